// The transceiver's mode, the optimal-offset retune, split, frequency and
// mode from outside, and the publishing of the RF frequencies.
#include "config/LiveSettings.h"
#include "logging/OutgoingSpot.h"
#include "macros/MacroPanel.h"
#include "monitor/HeardForm.h"
#include "monitor/MonitorForm.h"
#include "psk/PSKXcvrState.h"
#include "psk/PskFixture.h"
#include "psk/PskPanel.h"
#include "suitelinks/DDEClient.h"
#include "suitelinks/DDEServer.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

namespace {

using mainwindow::MorvaneMain;
namespace PSKXcvr = psk::PSKXcvr;

// The tests run the real functions against a fake partner that records the transceiver commands
// and an engine that records its calls, then compare both lists. A test must call
// startWithTransceiver before it uses markSent or sent.
class PskOffsetsTest : public PskTest
{
protected:
    // PSK31 in USB with the transceiver at 14070 kHz; the commands sent
    // from here on are what sent() gives.
    MorvaneMain &startWithTransceiver(const char *mode = "0", bool debug = false)
    {
        transceiver = &addTransceiver();
        // A mode no operating mode is chosen for: the stored mode starts.
        transceiver->setItem("DDEServer", "RadioMode", "USB");
        MorvaneMain &main = startIn(mode, false, debug);
        main.frequency.XCVR_RXFreq->setText("14070");
        QCoreApplication::processEvents();
        // Start-up and the new dial text cause traffic of their own. Marking and clearing after
        // the events have run keeps that out of the tests' expectations.
        markSent();
        engine.calls.clear();
        return main;
    }

    void markSent() { mark = transceiver->executes().size(); }

    // The commands to the transceiver since the mark, without topic and server.
    QStringList sent() const
    {
        QStringList commands;
        // Keeps what follows the first space and drops three more characters, so the expected
        // strings begin with the command itself.
        for (const QString &e : transceiver->executes().mid(mark))
            commands << e.section(' ', 1).mid(3);
        return commands;
    }

    // Channels 0-2 on these audio frequencies, channel 0 active.
    static void channelsAt(double hz0, double hz1, double hz2)
    {
        PSKXcvr::state().ReceiveFrequencyHz = {hz0, hz1, hz2};
    }

    static QString stored(const char *section, const char *key)
    {
        // The fallback text tells a key that was not written from one stored with an empty value.
        return platform::settingsFor("Morvane").value(section, key).value_or("<none>");
    }

    static void mouse(QWidget *widget, QEvent::Type type, Qt::KeyboardModifiers modifiers = {})
    {
        // Near the left edge: a check box takes clicks on its box and caption only.
        const QPointF at(4, widget->height() / 2.0);
        // The press reports the left button as held and the release reports none, as Qt does for a
        // real click.
        QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          modifiers);
        QCoreApplication::sendEvent(widget, &event);
    }

    static void click(QWidget *widget)
    {
        mouse(widget, QEvent::MouseButtonPress);
        mouse(widget, QEvent::MouseButtonRelease);
    }

    platform::FakePartner *transceiver = nullptr;
    qsizetype mark = 0;
};

TEST_F(PskOffsetsTest, TheTransceiversModeFollowsTheSidebandForSsbOnly)
{
    // Debug logging is on because the case without a mode button shows itself in the log.
    startWithTransceiver("0", true);
    struct Case
    {
        qint16 pskMode; // -1: no button set
        qint16 sideband;
        QStringList sent;
    };
    // The number after each colon is the length of the value behind it: 5 for 14070, 6 for RTTY-R.
    // Button 0 follows the sideband and button 2 ignores it. The last two cases send nothing, one
    // for the unknown sideband and one for the missing button.
    const Case cases[] = {
        {0, 1, {"xcvrfreqmode<xcvrfreq:5>14070<xcvrmode:3>USB"}},
        {0, 0, {"xcvrfreqmode<xcvrfreq:5>14070<xcvrmode:3>LSB"}},
        {2, 0, {"xcvrfreqmode<xcvrfreq:5>14070<xcvrmode:6>RTTY-R"}},
        {2, 1, {"xcvrfreqmode<xcvrfreq:5>14070<xcvrmode:6>RTTY-R"}},
        {3, -1, {}},
        {-1, 1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.pskMode << " " << c.sideband);
        if (c.pskMode >= 0) {
            config::selectPskOption(config::PskOption::PSKMode, c.pskMode);
        } else {
            config::clearPskOption(config::PskOption::PSKMode);
        }
        markSent();
        // Remembers the length of the log so that a message left by an earlier case cannot satisfy
        // the check below.
        const qsizetype logged = logTexts().size();
        PSKXcvr::UpdateXCVRMode(c.sideband);
        EXPECT_EQ(sent(), c.sent);
        // The sideband is stored in all cases, including those that send nothing.
        EXPECT_EQ(PSKXcvr::GetSideband(), c.sideband);
        EXPECT_EQ(
            logTexts().mid(logged).contains("PSKXcvr.UpdateXCVRMode: no PSKModeButton selected"),
            c.pskMode < 0);
    }
}

TEST_F(PskOffsetsTest, OptPutsTheActiveSignalOnTheOptimalOffsetAndTheOthersFollow)
{
    MorvaneMain &main = startWithTransceiver();
    // The signal at 1850 Hz lies 350 Hz above the offset of 1500, so the dial moves up by 0.35 kHz
    // in USB and down by as much in LSB.
    for (const auto &[sideband, qsy] : {std::pair{1, "qsy14070.35"}, {0, "qsy14069.65"}}) {
        SCOPED_TRACE(sideband);
        PSKXcvr::UpdateXCVRMode(qint16(sideband));
        channelsAt(1850, 600, 2000);
        markSent();
        engine.calls.clear();
        // 0 stands for a click without Ctrl; further down, a press with Ctrl sets 2.
        main.psk().PSKOptShift = 0;
        main.psk().OptimalOffsetCmd_Click();
        // The list is compared in order: AFC off first, then the active channel with search range
        // 0, then the other two, moved down by 350 Hz with the normal range of 50. The audio moves
        // the same way in both sidebands.
        EXPECT_EQ(engine.calls,
                  QStringList({"fnSetAFCLimit 0 0", "fnSetRXFrequency 1500 0 0",
                               "fnSetRXFrequency 250 50 1", "fnSetRXFrequency 1650 50 2"}));
        EXPECT_EQ(sent().filter("qsy"), QStringList(qsy));
        EXPECT_TRUE(main.PSKOptRestoreTimer.isActive());
        EXPECT_EQ(main.PSKOptRestoreTimer.interval(), 5000);
    }
    // Its tick restores the search range and, with AFC on, the AFC limit.
    engine.calls.clear();
    // Released and cut to an interval of 0, the timer fires within one processEvents instead of
    // after 5 seconds.
    timerHold.release(main.PSKOptRestoreTimer);
    main.PSKOptRestoreTimer.setInterval(0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(main.PSKOptRestoreTimer.isActive());
    EXPECT_EQ(engine.calls, QStringList({"fnSetRXFrequency 1500 50 0", "fnSetAFCLimit 50 0"}));

    // Ctrl+Opt turns the active channel's AFC off for good.
    PSKXcvr::UpdateXCVRMode(1);
    channelsAt(1850, 600, 2000);
    ASSERT_TRUE(main.psk().RcvAFCEnabledCheckbox->isChecked());
    mouse(main.psk().OptimalOffsetCmd, QEvent::MouseButtonPress, Qt::ControlModifier);
    EXPECT_EQ(main.psk().PSKOptShift, 2);
    markSent();
    main.psk().OptimalOffsetCmd_Click(); // as from the keyboard, with the press's keys
    EXPECT_FALSE(main.psk().RcvAFCEnabledCheckbox->isChecked());
    EXPECT_EQ(stored("Receiver", "AFCEnabled0"), "0");
    EXPECT_EQ(sent().filter("qsy"), QStringList("qsy14070.35"));
    engine.calls.clear();
    // With AFC switched off the restore must leave the active channel alone, so not even the
    // search range is sent.
    PSKXcvr::OptRestoreSearchAFC();
    EXPECT_EQ(engine.calls, QStringList());
}

TEST_F(PskOffsetsTest, TheOptimalOffsetIsBoundedAndNeedsAValueAndADial)
{
    MorvaneMain &main = startWithTransceiver();
    struct Case
    {
        const char *offset;
        const char *rewritten;
        double channel1Hz;
        const char *channel1Sent;
    };
    // With the active signal at 1900 Hz the bounded offsets give deltas of 1800, -1600 and 400 Hz.
    // Channel 1 thus comes to -1200, 2200 and -100 before it is bounded.
    const Case cases[] = {
        {"50", "100", 600, "fnSetRXFrequency 100 50 1"},     // 1800 down, held at 100
        {"9000", "3500", 600, "fnSetRXFrequency 2200 50 1"}, // 1600 up
        {"1500", "1500", 300, "fnSetRXFrequency 100 50 1"},  // -100 held at 100
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.offset);
        channelsAt(1900, c.channel1Hz, 2000);
        config::setPskText(config::PskText::OptimalOffset, c.offset);
        engine.calls.clear();
        PSKXcvr::SetOptimalRcvFrequency();
        EXPECT_EQ(config::pskText(config::PskText::OptimalOffset), c.rewritten);
        // The bounded text also has to reach the stored settings, which happens through the
        // field's change handler.
        EXPECT_EQ(stored("Receiver", "OptimalOffset"), c.rewritten);
        EXPECT_TRUE(engine.calls.contains(c.channel1Sent));
    }
    // Nothing to aim at: no offset, or no dial (which would send the
    // transceiver to about 0 kHz).
    for (const auto &[offset, dial] : {std::pair{"", "14070"}, {"1500", ""}}) {
        config::setPskText(config::PskText::OptimalOffset, offset);
        main.frequency.XCVR_RXFreq->setText(dial);
        markSent();
        engine.calls.clear();
        PSKXcvr::SetOptimalRcvFrequency();
        EXPECT_EQ(sent(), QStringList());
        EXPECT_EQ(engine.calls, QStringList());
    }
}

TEST_F(PskOffsetsTest, WithTheTransceiverSplitOnItsSubVfoTheRetuneLeavesSplitAroundTheQsy)
{
    startWithTransceiver();
    config::setSetupCheck(config::SetupCheck::SplitEnabled, 1);
    suitelinks::DDEClient &client = suitelinks::DDEClient::instance();
    // The radio is split in both cases and the setup allows it, so the VFO alone decides whether
    // split is switched off around the qsy.
    client.RadioSplit.setText("1");
    for (const auto &[vfo, expected] :
         {std::pair{"1", QStringList({"setsplitOFF", "qsy14070.35", "setsplitON"})},
          {"0", QStringList({"qsy14070.35"})}}) {
        SCOPED_TRACE(vfo);
        client.RadioVFO.setText(vfo);
        channelsAt(1850, 600, 2000);
        markSent();
        PSKXcvr::SetOptimalRcvFrequency();
        EXPECT_EQ(sent(), expected);
    }
}

TEST_F(PskOffsetsTest, MonitorChannelsMoveByWholeSpacingsWithTheirSignals)
{
    startWithTransceiver();
    struct Case
    {
        double activeHz; // with the optimal offset 1500: DeltaFreq
        qint16 to;       // 0: every channel stays cleared
        const char *tuned;
    };
    // Channel 10 holds a signal at 1000 Hz. A delta of 350 Hz is 4.84 spacings, rounded to 5,
    // which gives channel 5 at 650 Hz; -350 gives channel 15 at 1350 Hz; 30 Hz rounds to no shift
    // at all.
    const Case cases[] = {
        {1850, 5, "fnSetRXFrequency 650 36 5"},
        {1150, 15, "fnSetRXFrequency 1350 36 15"},
        {1530, 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.to);
        // The retune leaves the monitor's channels alone unless this flag is set.
        PSKXcvr::state().ChannelMonitorVisible = true;
        monitor::MonitorForm::instance().show();
        monitor::MonitorForm::instance().resize(1600, 400); // room for the text
        PSKXcvr::ResetMonitor();
        // The arrays begin with channel 3, so channel 10 is found at index 7.
        PSKXcvr::MonitorChannelRecord &record = PSKXcvr::MonitorChannelArray()[10 - 3];
        record.State = 2;
        record.Frequency = 1000;
        record.Call1 = "K1ABC";
        record.Call2 = "W1XYZ";
        record.Data = "cq test";
        PSKXcvr::MonitorWordHistory()[10 - 3][0] = {"test", true};
        // The retune works out the new tuning from the engine's frequency, not from the one in the
        // record, so the fake engine needs it too.
        engine.rxFrequencyHz[10] = 1000;
        monitor::HeardForm &heard = monitor::HeardForm::instance();
        heard.clearList();
        // The station starts out on channel 10; the last check of the loop expects it on the new
        // channel.
        heard.ReportStation("W1XYZ", "14071.000", "10", "30", "30", "K1ABC");
        channelsAt(c.activeHz, 600, 2000);
        platform::CallJournal::Clear();
        engine.calls.clear();
        PSKXcvr::SetOptimalRcvFrequency();
        // The old slot must be empty in all three cases, or the same signal would be listed twice.
        EXPECT_EQ(PSKXcvr::MonitorChannelArray()[10 - 3].State, 0);
        for (qint16 ch = 3; ch <= 49; ++ch) {
            if (ch != c.to) {
                EXPECT_EQ(PSKXcvr::MonitorChannelArray()[std::size_t(ch - 3)].State, 0) << ch;
            }
        }
        if (!c.tuned) {
            // 36 is the monitor's search range. The three receive channels are tuned with other
            // numbers here, so a match would mean that a monitor channel was tuned.
            EXPECT_TRUE(engine.calls.filter("36").isEmpty());
            continue;
        }
        EXPECT_TRUE(engine.calls.contains(c.tuned));
        const std::size_t to = std::size_t(c.to - 3);
        EXPECT_EQ(PSKXcvr::MonitorChannelArray()[to].Call1, "K1ABC");
        EXPECT_EQ(PSKXcvr::MonitorWordHistory()[to][0].word, "test");
        const monitor::MonitorForm &rows = monitor::MonitorForm::instance();
        using Cell = monitor::MonitorForm::Cell;
        EXPECT_EQ(rows.cell(c.to, Cell::Call1), "K1ABC");
        EXPECT_EQ(rows.cell(c.to, Cell::Call2), "W1XYZ");
        EXPECT_EQ(rows.cell(c.to, Cell::Frequency), "1000");
        EXPECT_EQ(rows.cell(c.to, Cell::Data), "cq test");
        // The station heard on the moved signal follows it to its new channel.
        EXPECT_EQ(heard.stations().find("W1XYZ")->chan, QString::number(c.to));
    }
}

TEST_F(PskOffsetsTest, ASplitTransmissionGoesOutOnTheOptimalOffsetAndComesBack)
{
    MorvaneMain &main = startWithTransceiver();
    main.psk().TXFreqLock->setChecked(false);
    PSKXcvr::UpdateTransmitFrequency(1850);
    main.psk().PSKSplitCheck->setChecked(true);
    markSent();
    engine.calls.clear();
    PSKXcvr::StartTransmit();
    // The transmit side gets 14070 plus 0.35 kHz, and the receive dial is sent again unchanged.
    EXPECT_EQ(sent(), QStringList({"monosplit14070.35", "qsy14070"}));
    EXPECT_TRUE(engine.calls.contains("fnSetTXFrequency 1500"));
    EXPECT_EQ(PSKXcvr::state().PaneTraceFlags, (std::array<bool, 3>{false, false, false}));
    // The two status reports play a transmission that starts and ends. The end must bring back the
    // frequency of 1850 Hz and the trace flags saved at the start.
    pskStatus(1);
    pskStatus(0);
    EXPECT_EQ(PSKXcvr::state().TransmitFrequencyHz, 1850);
    EXPECT_EQ(engine.calls.filter("fnSetTXFrequency").last(), "fnSetTXFrequency 1850");
    EXPECT_EQ(PSKXcvr::state().PaneTraceFlags, (std::array<bool, 3>{true, true, true}));

    // Without a dial there is no hold, so the end changes nothing.
    main.frequency.XCVR_RXFreq->setText("");
    engine.calls.clear();
    PSKXcvr::StartTransmit();
    // SetOptimalTXFrequency raises the flag before it looks at the dial, so this checks that the
    // early return has lowered it again.
    EXPECT_FALSE(PSKXcvr::state().OptimalOffsetHold);
    EXPECT_TRUE(engine.calls.filter("fnSetTXFrequency").isEmpty());
}

TEST_F(PskOffsetsTest, AFrequencyAndModeFromOutsideTunesTheStationOntoTheOptimalOffset)
{
    MorvaneMain &main = startWithTransceiver("2");
    PSKXcvr::SetFreqMode(6, "14071.5", "");
    // 14071.5 kHz less the optimal offset of 1.5 kHz puts the dial at 14070.0, and the station is
    // heard at 1500 Hz.
    EXPECT_EQ(main.frequency.QSOFrequency->text(), "14070.0");
    EXPECT_EQ(main.frequency.XCVR_RXFreq->text(), "14070.0");
    EXPECT_TRUE(main.modes.isMode(common::OperatingMode::PSK31));
    EXPECT_EQ(PSKXcvr::GetReceiveAudioFrequency(), 1500);
    EXPECT_EQ(config::pskOption(config::PskOption::RcvModulation), 1);

    config::selectPskOption(config::PskOption::RcvModulation, 5); // BPSK LSB
    // Now in LSB, the offset is added instead: 14071.5 plus 1.5 gives 14073.0. Mode 0 in LSB
    // selects modulation 5 again.
    PSKXcvr::SetFreqMode(0, "14071.5", "");
    EXPECT_EQ(main.frequency.QSOFrequency->text(), "14073.0");
    EXPECT_EQ(config::pskOption(config::PskOption::RcvModulation), 5);

    // Another mode retunes and names the transceiver's mode, nothing more.
    config::selectPskOption(config::PskOption::RcvModulation, 0);
    markSent();
    // Mode 1 belongs to neither group of known numbers, so the operating mode and the modulation
    // must stay as they were.
    PSKXcvr::SetFreqMode(1, "14071.5", "");
    EXPECT_EQ(sent(), QStringList("xcvrfreqmode<xcvrfreq:7>14070.0<xcvrmode:3>USB"));
    EXPECT_TRUE(main.modes.isMode(common::OperatingMode::PSK31));
    EXPECT_EQ(config::pskOption(config::PskOption::RcvModulation), 0);

    // Not a frequency, or no sideband yet: nothing changes.
    for (const char *text : {"abc", "14071.5x", "", "0", "-5", "1e9", "nan"}) {
        SCOPED_TRACE(text);
        PSKXcvr::SetFreqMode(6, text, "");
        EXPECT_EQ(main.frequency.QSOFrequency->text(), "14070.0");
        EXPECT_EQ(config::pskOption(config::PskOption::RcvModulation), 0);
    }
    // From here the frequency is a valid one, and the unknown sideband alone makes the command
    // void.
    PSKXcvr::UpdateXCVRMode(-1);
    PSKXcvr::SetFreqMode(6, "7040", "");
    EXPECT_EQ(main.frequency.QSOFrequency->text(), "14070.0");
}

TEST_F(PskOffsetsTest, TheRfFrequenciesArePublishedOnceEach)
{
    MorvaneMain &main = startIn("0");
    suitelinks::DDEServer &server = suitelinks::DDEServer::instance();
    // Each refresh of the shown Outgoing Spot window reads the spot anew.
    common::Common::SetDebug(true);
    logging::OutgoingSpot::instance().show();
    const qsizetype from = logTexts().size();
    // Counts the log lines written when the spot is read, which is why debug logging is on and the
    // window is shown.
    const auto spots = [&] { return logTexts().mid(from).count("MorvaneMain.GetSpotInfo"); };
    platform::CallJournal::Clear();
    main.psk().RXFreq->setText("14,071.500");
    main.psk().RXFreq_Change();
    // The panel shows kHz with a thousands comma and the server gets MHz: 14,071.500 becomes
    // 14.0715.
    EXPECT_EQ(server.RXFreq->text(), "14.0715");
    EXPECT_EQ(logging::OutgoingSpot::instance().Freq->text(), "14,071.5");
    EXPECT_EQ(spots(), 1);
    // The field is emptied by hand. If it is still empty after a second change event with the same
    // frequency, nothing was published again.
    server.RXFreq->clear();
    main.psk().RXFreq_Change();
    EXPECT_EQ(server.RXFreq->text(), "");
    EXPECT_EQ(spots(), 1);
    main.psk().RXFreq->setText("14,000.000");
    main.psk().RXFreq_Change();
    // A whole number of MHz keeps its decimal point.
    EXPECT_EQ(server.RXFreq->text(), "14.");

    main.psk().TXFreq->setText("14,071.600");
    main.psk().TXFreq_Change();
    EXPECT_EQ(server.Freq->text(), "14.0716");
    // Three readings: two for the different receive frequencies and one for the transmit
    // frequency. The repeated event added none.
    EXPECT_EQ(spots(), 3);
}

TEST_F(PskOffsetsTest, SplitNetAndSetFreqActForTheOperator)
{
    MorvaneMain &main = startWithTransceiver();
    ASSERT_TRUE(main.ModeIsPSK());
    PSKXcvr::SetTuningDisplayFrequencyVFO(1);
    click(main.psk().PSKSplitCheck);
    EXPECT_TRUE(main.psk().PSKSplitCheck->isChecked());
    // A click with the mouse that turns split on also commands the transceiver. The click that
    // turns it off, and the change made by the program, are stored without a command.
    EXPECT_EQ(sent(), QStringList({"setvboequal", "setsplitON"}));
    // It was set to 1 before the click, so this shows that turning split on puts it back to 0.
    EXPECT_EQ(PSKXcvr::state().TuningDisplayFrequencyVFO, 0);
    EXPECT_FALSE(main.psk().SplitClickByMouse);
    EXPECT_EQ(stored("General", "PSKSplit"), "1");
    markSent();
    click(main.psk().PSKSplitCheck);
    EXPECT_EQ(sent(), QStringList());
    EXPECT_EQ(stored("General", "PSKSplit"), "0");
    main.psk().PSKSplitCheck->setChecked(true); // by the program
    EXPECT_EQ(sent(), QStringList());
    EXPECT_EQ(stored("General", "PSKSplit"), "1");

    for (const bool ticked : {false, true}) {
        // The box for the QSO pane and its label can be used only while the lock is ticked.
        main.psk().TXFreqLock->setChecked(ticked);
        EXPECT_EQ(stored("Transmitter", "Lock"), ticked ? "1" : "0");
        EXPECT_EQ(main.psk().QSOPaneCombo->isEnabled(), ticked);
        EXPECT_EQ(main.psk().QSOPaneLabel->isEnabled(), ticked);
    }

    main.psk().TXFreqLock->setChecked(false);
    channelsAt(1850, 600, 2000);
    // With a transmit offset of 0 the new transmit frequency has to equal the active channel's
    // 1850 Hz exactly.
    config::setPskText(config::PskText::XmitOffset, "0");
    platform::CallJournal::Clear();
    engine.calls.clear();
    // Set so that the check after the click can show that taking over the receive frequency ends a
    // repeating macro.
    main.macros().RepeatMacroActive = true;
    main.psk().SetTXFreqFromRXFreqCmd->click();
    EXPECT_FALSE(main.macros().RepeatMacroActive);
    EXPECT_EQ(engine.calls.filter("fnSetTXFrequency"), QStringList("fnSetTXFrequency 1850"));
}

} // namespace
