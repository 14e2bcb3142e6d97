// The RTTY channels, the panel they set, transmit dispatch, the transceiver's
// mode and the modem port's receive dispatch, on the main window with fake
// RTTY transmitters.
#include "common/SharedTypes.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "display/ReceivePanes.h"
#include "macros/MacroPanel.h"
#include "mainwindow/KeyActions.h"
#include "mainwindow/MainWindowFixture.h"
#include "mainwindow/MorvaneMain.h"
#include "mainwindow/TransmitPane.h"
#include "platform/FakeSerialPort.h"
#include "rtty/FakeRttySource.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/modem/RTTYModemModule.h"
#include "rtty/modem/RTTYComm.h"
#include "rtty/RTTYXcvr.h"
#include "rtty/RTTYXcvrState.h"
#include "rtty/RttyPanel.h"
#include "suitelinks/DDEClient.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextEdit>

namespace rtty {
namespace {

using mainwindow::MorvaneMain;
namespace X = RTTYXcvr;

} // namespace
} // namespace rtty

// The test framework finds a PrintTo by argument-dependent lookup, so this one has to sit in the
// namespace of QString. With it, a failed comparison prints the text in quotes instead of raw
// bytes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace rtty {
namespace {

using mainwindow::MorvaneMain;
namespace X = RTTYXcvr;

// Puts two recording fakes in the place of the RTTY transmitters, so the tests can read from their
// call lists which source was reached and with what text.
class RttyXcvrTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and taken down last, so the program's environment
        // exists while the fakes are installed and removed.
        MainWindowTest::SetUp();
        X::installSources(&engine, &modem);
        RTTYModemModule::SetReceivePane(1);
    }

    void TearDown() override
    {
        // The installed pointers refer to members of this object, so they are withdrawn before it
        // is destroyed.
        X::installSources(nullptr, nullptr);
        // These settings belong to modules, not to the fixture, and would otherwise carry over
        // into the next test.
        SorrelinModule::SetSorrelinEnabled(false);
        RTTYModemModule::SetRTTYXcvrMode(-1);
        RTTYModemModule::SetModemHandlesCWID(false);
        MainWindowTest::TearDown();
    }

    // Started in RTTY with debugging on and the modem model "KAM"; the
    // sources and the decoder as given, then one channel selection.
    MorvaneMain &startRtty(bool engineOn, bool modemOn, bool decoderOn = false)
    {
        MorvaneMain &main = startShown("1");
        QComboBox *models = config::rttyList(config::RttyList::ModemModel);
        {
            // Keeps the box's handlers quiet while the model is added, so a half-prepared
            // selection starts nothing.
            const QSignalBlocker quiet(models);
            models->addItem("KAM");
            models->setCurrentIndex(models->count() - 1);
        }
        // The selection on the next line works from the enabled flags, so they are set first.
        sources(engineOn, modemOn, decoderOn);
        X::UpdateChannelSelection(false);
        return main;
    }

    // Sets the flags alone; a test has to call UpdateChannelSelection before shares, frames and
    // channel follow them.
    void sources(bool engineOn, bool modemOn, bool decoderOn = false)
    {
        engine.enabled = engineOn;
        modem.enabled = modemOn;
        SorrelinModule::SetSorrelinEnabled(decoderOn);
    }

    static void shares(float s0, float s1, float s2)
    {
        display::PSKDisplay::SetRTTYPanePercentage(0, s0);
        display::PSKDisplay::SetRTTYPanePercentage(1, s1);
        display::PSKDisplay::SetRTTYPanePercentage(2, s2);
    }

    static float share(qint16 pane) { return display::PSKDisplay::GetRTTYPanePercentage(pane); }

    // Selects the engine's mode button: 0 is AFSK LSB and 1 and 3 are FSK. The panel picks it up
    // at its next update.
    static void engineMode(qint16 mode)
    {
        config::selectRttyOption(config::RttyOption::EngineMode, mode);
    }

    // An empty text selects the entry that leaves the choice of transmitter to the active channel.
    static void selector(MorvaneMain &main, const QString &text)
    {
        main.rtty().RTTYXmitPaneCombo->setCurrentIndex(
            main.rtty().RTTYXmitPaneCombo->findText(text));
    }

    FakeRttySource engine;
    FakeRttySource modem;
};

TEST_F(RttyXcvrTest, TheEnabledSourcesShareTheReceiveArea)
{
    MorvaneMain &main = startRtty(false, true);
    EXPECT_EQ(share(0), 0.0f);
    EXPECT_EQ(share(1), 1.0f);
    EXPECT_EQ(share(2), 0.0f);
    EXPECT_EQ(X::GetActiveChannel(), 1);
    EXPECT_EQ(display::PSKDisplay::GetCurrentPane(), 1);
    EXPECT_TRUE(main.rtty().RTTYXmitPaneCombo->isHidden());
    EXPECT_TRUE(main.rtty().RTTYXmitPaneLabel->isHidden());
    EXPECT_FALSE(main.transmit.popEqualize->isEnabled());

    // Shares as the channels leave them, before a layout makes its own of them.
    sources(true, true);
    shares(0.6f, 0.3f, 0.1f);
    X::UpdateChannelSelection(false);
    // The decoder is off, so its 0.1 is dropped and the rest is scaled to a sum of 1: 0.6 / 0.9 =
    // 0.6667 and 0.3 / 0.9 = 0.3333.
    EXPECT_NEAR(share(0), 0.6667f, 1e-3);
    EXPECT_NEAR(share(1), 0.3333f, 1e-3);
    EXPECT_EQ(share(2), 0.0f);
    EXPECT_FALSE(main.rtty().RTTYXmitPaneCombo->isHidden());
    EXPECT_FALSE(main.rtty().RTTYXmitPaneLabel->isHidden());
    EXPECT_TRUE(main.transmit.popEqualize->isEnabled());
    EXPECT_EQ(X::GetActiveChannel(), 1); // kept

    // Nothing enabled: the frames go, the channel and the pane stay.
    sources(false, false, true);
    // The decoder is switched on here, but it cannot transmit, and by itself it neither gets a
    // share nor keeps the frames visible.
    X::UpdateChannelSelection(false);
    EXPECT_EQ(share(0) + share(1) + share(2), 0.0f);
    EXPECT_TRUE(main.rtty().RTTYReceiveFrame->isHidden());
    EXPECT_TRUE(main.rtty().RTTYTransmitFrame->isHidden());
    EXPECT_EQ(X::GetActiveChannel(), 1);
    EXPECT_EQ(display::PSKDisplay::GetCurrentPane(), 1);
}

TEST_F(RttyXcvrTest, ThePanelShowsTheActiveChannelsSource)
{
    MorvaneMain &main = startRtty(false, true);
    EXPECT_EQ(main.rtty().RTTYTransmitFrame->title(), "RTTY transmit (KAM)");
    EXPECT_EQ(main.rtty().RTTYReceiveFrame->title(), "RTTY receive (KAM)");
    EXPECT_EQ(main.rtty().RTTYTXInvCheck->toolTip(), "check to reverse KAM transmit tones");

    sources(true, true);
    X::UpdateChannelSelection(false);
    // "&&" shows as one "&".
    EXPECT_EQ(main.rtty().RTTYTransmitFrame->title(), "RTTY receive && transmit (KAM)");
    // The receive title is the engine's although the modem is active: with two sources, the
    // modem's receiving is named in the other frame.
    EXPECT_EQ(main.rtty().RTTYReceiveFrame->title(), "RTTY receive (soundcard)");

    engineMode(1);
    // Selecting the channel redraws the panel at once, while the change of engine mode further
    // down needs UpdateChannelSelection.
    X::SelectActiveChannel(0);
    EXPECT_EQ(main.rtty().RTTYTransmitFrame->title(), "RTTY transmit (soundcard FSK)");
    // Under FSK the transmit inversion is locked while the receive inversion stays free, and the
    // net box is ticked and locked. With AFSK both locked boxes open again.
    EXPECT_FALSE(main.rtty().RTTYTXInvCheck->isEnabled());
    EXPECT_TRUE(main.rtty().RTTYRXInvCheck->isEnabled());
    EXPECT_TRUE(main.rtty().MMTTYNet->isChecked());
    EXPECT_FALSE(main.rtty().MMTTYNet->isEnabled());
    // The flag must be down once the panel is drawn, or later changes of the inversion boxes could
    // still be ignored.
    EXPECT_FALSE(main.rtty().IgnoreRTTYInversionFlag);
    engineMode(0);
    X::UpdateChannelSelection(false);
    EXPECT_EQ(main.rtty().RTTYTransmitFrame->title(), "RTTY transmit (soundcard AFSK)");
    EXPECT_TRUE(main.rtty().RTTYTXInvCheck->isEnabled());
    EXPECT_TRUE(main.rtty().MMTTYNet->isEnabled());
}

TEST_F(RttyXcvrTest, TuneIsForFskWithAPttAndCwIdForAModemThatHasIt)
{
    MorvaneMain &main = startRtty(true, false);
    config::setMmttyEnabled(true);
    config::setPttMode(1);
    struct Case
    {
        const char *name;
        qint16 mode, ptt, channel;
        bool tune;
    };
    // The first row meets the three conditions: an FSK mode, a PTT other than 0 and the engine's
    // channel. The other rows each break one of them.
    const Case cases[] = {
        {"FSK", 1, 1, 0, true},
        {"AFSK", 0, 1, 0, false},
        {"PTT none", 3, 0, 0, false},
        {"decoder's pane", 3, 1, 2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        engineMode(c.mode);
        config::setPttMode(c.ptt);
        // Changes the channel without relying on a redraw, so the tune box is updated by the
        // explicit call that follows.
        X::SetActiveChannel(c.channel);
        X::UpdateTuneVisibility();
        EXPECT_EQ(main.rtty().RTTYTuneCheck->isEnabled(), c.tune);
    }

    sources(true, true);
    X::SetActiveChannel(1);
    X::UpdateChannelSelection(false);
    EXPECT_TRUE(main.rtty().RTTYIdCmd->isHidden()); // no CW-ID command in the model
    // The flag has no effect on the buttons until the next selection, which is why
    // UpdateChannelSelection follows.
    RTTYModemModule::SetModemHandlesCWID(true);
    X::UpdateChannelSelection(false);
    EXPECT_FALSE(main.rtty().RTTYIdCmd->isHidden());
    EXPECT_FALSE(main.rtty().RTTYIdLabel->isHidden());
    // The modem can still send a CW ID, but the engine's channel is active now, so the button and
    // its label go.
    X::SelectActiveChannel(0);
    EXPECT_TRUE(main.rtty().RTTYIdCmd->isHidden());
    EXPECT_TRUE(main.rtty().RTTYIdLabel->isHidden());
}

TEST_F(RttyXcvrTest, TheDecodersPaneGivesWayToTheEngine)
{
    startRtty(true, false, true);
    // Channel and displayed pane are two separate settings; both are put on 2 to match what a
    // click leaves behind.
    X::SetActiveChannel(2); // a click on pane 2
    display::PSKDisplay::SetReceivePane(2);
    EXPECT_EQ(X::GetActiveChannel(), 2);
    X::UpdateChannelSelection(false);
    // The decoder is enabled and yet loses the channel, because a new selection prefers a pane
    // that can transmit.
    EXPECT_EQ(X::GetActiveChannel(), 0);
    EXPECT_EQ(display::PSKDisplay::GetCurrentPane(), 0);
}

TEST_F(RttyXcvrTest, ASelectionWhileStartingOrEndingOnlyLogs)
{
    MorvaneMain &main = startRtty(true, false);
    shares(0.2f, 0.3f, 0.5f);
    // The flag is set directly on the shared state, so the selection meets a program that is
    // ending while the window is still there to check.
    X::state().ShuttingDown = true;
    sources(false, true);
    X::UpdateChannelSelection(true);
    // Put back before the checks, so that the rest of the test and the teardown run in the normal
    // state.
    X::state().ShuttingDown = false;
    // With the guard missing, the modem as the single enabled source would have taken the full
    // share of 1 and the active channel.
    EXPECT_EQ(share(1), 0.3f);
    EXPECT_EQ(X::GetActiveChannel(), 0);
    EXPECT_TRUE(logTexts().contains(
        "RTTYXcvr.UpdateChannelSelection, Initializing = False, ShuttingDown = True"));
    EXPECT_FALSE(main.rtty().RTTYReceiveFrame->isHidden());
}

TEST_F(RttyXcvrTest, TheSavedSelectorTextWaitsForBothSources)
{
    setGeneral("Mode", "1");
    // Stored before the start, because the selector's text is loaded then. It is kept in the
    // hidden box until a second source is enabled.
    platform::settingsFor("Morvane").setValue("RTTY", "RTTYXmitPane", "X");
    MorvaneMain &main = startRtty(true, false);
    EXPECT_EQ(main.rtty().RTTYXmitPaneCombo->currentText(), "X");
    EXPECT_TRUE(main.rtty().RTTYXmitPaneCombo->isHidden());
    sources(true, true);
    X::UpdateChannelSelection(false);
    EXPECT_FALSE(main.rtty().RTTYXmitPaneCombo->isHidden());
    EXPECT_EQ(main.rtty().RTTYXmitPaneCombo->currentText(), "X");

    selector(main, "S");
    // The handler is called directly, so the check covers the saving and does not depend on how
    // the box's signals are connected.
    main.rtty().RTTYXmitPaneCombo_Click();
    EXPECT_EQ(platform::settingsFor("Morvane").value("RTTY", "RTTYXmitPane"), "S");
}

TEST_F(RttyXcvrTest, TheSelectorNamesTheTransmitterAndMovesTheChannel)
{
    MorvaneMain &main = startRtty(true, true);
    X::SelectActiveChannel(1);
    // The selector outranks the active channel: channel 1 is the modem, but "S" sends the text to
    // the engine and brings its channel and pane to the front.
    selector(main, "S");
    X::StartTransmit("RYRY ");
    EXPECT_EQ(engine.calls, QStringList{"start RYRY "});
    EXPECT_TRUE(modem.calls.isEmpty());
    EXPECT_EQ(X::GetActiveChannel(), 0);
    EXPECT_EQ(display::PSKDisplay::GetCurrentPane(), 0);
    EXPECT_EQ(main.rtty().RTTYReceiveFrame->title(), "RTTY receive (soundcard)");

    engine.calls.clear();
    selector(main, "X");
    // Remembers the length of the log, so that the check below looks just at the lines of this one
    // transmission.
    const qsizetype logged = logTexts().size();
    X::StartTransmit("RYRY ");
    EXPECT_EQ(modem.calls, QStringList{"start RYRY "});
    EXPECT_TRUE(engine.calls.isEmpty());
    EXPECT_EQ(X::GetActiveChannel(), 1);
    EXPECT_FALSE(logTexts().mid(logged).contains("RTTYXcvr.StartTransmit complete"));

    modem.calls.clear();
    // With an empty selector the active channel decides, and channel 2 has no transmitter, so text
    // and ID go nowhere.
    selector(main, "");
    X::SelectActiveChannel(2);
    X::StartTransmit("x");
    X::TransmitID();
    EXPECT_TRUE(engine.calls.isEmpty());
    EXPECT_TRUE(modem.calls.isEmpty());
    // Both fakes claim to be transmitting, which shows that the answer depends on the active
    // channel and not on the sources in general.
    engine.transmitting = modem.transmitting = true;
    EXPECT_FALSE(X::Transmitting());
}

TEST_F(RttyXcvrTest, StopEmptiesThePaneOnlyWhenTheSourceEndsIt)
{
    MorvaneMain &main = startRtty(true, false);
    main.Keyboard->setPlainText("CQ CQ");
    X::StopTransmit("73");
    EXPECT_EQ(engine.calls, QStringList{"stop 73"});
    // Stands for the source reporting the end of its transmission. The stop before it is what
    // allows the keyboard pane to be emptied.
    X::ClearKeyboardOnTXStop();
    EXPECT_EQ(main.Keyboard->toPlainText(), "");

    main.Keyboard->setPlainText("CQ CQ");
    X::StopTransmit("");
    // A new start cancels the pending stop. The end reported afterwards then leaves the text,
    // which may belong to the new transmission.
    X::StartTransmit("");
    X::ClearKeyboardOnTXStop();
    EXPECT_EQ(main.Keyboard->toPlainText(), "CQ CQ");

    main.macros().RepeatMacroActive = true;
    X::StopTransmit("");
    // An abort also cancels the pending stop, so the text stays. The repeating macro is off after
    // the two calls.
    X::AbortTransmit();
    X::ClearKeyboardOnTXStop();
    EXPECT_FALSE(main.macros().RepeatMacroActive);
    EXPECT_EQ(main.Keyboard->toPlainText(), "CQ CQ");
    EXPECT_EQ(engine.calls.last(), "abort");
}

TEST_F(RttyXcvrTest, ThePanelButtonsReachTheActiveSource)
{
    MorvaneMain &main = startRtty(true, true);
    config::setMmttyAutoFormatEnabled(true);
    config::setMmttyAutoFormatChars(config::AutoFormat::Initial, " RYRY ");
    config::setMmttyAutoFormatChars(config::AutoFormat::Final, "73");
    X::SelectActiveChannel(0);
    // QAbstractButton::click() does nothing on a disabled button, so the four are enabled first
    // regardless of what the panel chose.
    for (QAbstractButton *control :
         std::initializer_list<QAbstractButton *>{main.rtty().RTTYStartCmd, main.rtty().RTTYStopCmd,
                                                  main.rtty().RTTYAbortCmd, main.rtty().RTTYIdCmd})
        control->setEnabled(true);
    // Drops calls left by the start and the channel selection, so the comparison below holds just
    // what the buttons caused.
    engine.calls.clear();

    main.macros().RepeatMacroActive = true;
    main.rtty().RTTYStartCmd->click();
    EXPECT_FALSE(main.macros().RepeatMacroActive);
    main.rtty().RTTYStopCmd->click();
    main.Keyboard->setPlainText("CQ CQ");
    main.rtty().RTTYAbortCmd->click();
    // The automatic texts go with the buttons: " RYRY " arrives trimmed at the start, and "73" is
    // handed over with the stop.
    EXPECT_EQ(engine.calls, (QStringList{"start RYRY", "stop 73", "abort"}));
    // The abort button empties the pane itself, without waiting for the source to report an end.
    EXPECT_EQ(main.Keyboard->toPlainText(), "");

    X::SelectActiveChannel(1);
    main.rtty().RTTYIdCmd->click();
    EXPECT_EQ(modem.calls.filter("id"), QStringList{"id"});
    EXPECT_FALSE(engine.calls.contains("id"));
}

TEST_F(RttyXcvrTest, ACharacterReachesOnlyAnEnabledSourceOnItsPane)
{
    startRtty(true, true);
    X::SelectActiveChannel(1);
    modem.enabled = false;
    X::TransmitCharacter('A');
    // A disabled modem on its own pane swallows the character; it is not passed on to the enabled
    // engine.
    EXPECT_TRUE(modem.calls.isEmpty());
    EXPECT_TRUE(engine.calls.isEmpty());
    modem.enabled = true;
    X::TransmitCharacter('A');
    // The fake records character codes, so 'A' appears as 65 and 'B' below as 66.
    EXPECT_EQ(modem.calls, QStringList{"char 65"});

    // The keys' common interface reaches the same dispatch.
    X::SelectActiveChannel(0);
    common::Transceiver *rtty = mainwindow::keys::TransceiverFor(common::ModeFamily::RTTY);
    ASSERT_NE(rtty, nullptr);
    rtty->TransmitCharacter('B');
    rtty->StartTransmit();
    EXPECT_EQ(engine.calls, (QStringList{"char 66", "start "}));
}

// --- The transceiver's mode -----------------------------------------------------------

class RttyModeTest : public RttyXcvrTest
{
protected:
    // RTTY with only the engine, the transceiver at 14085 kHz in "USB"; the
    // engine's modes 0 and 1 want "LSB" and "RTTY", with marks "" and -2125.
    MorvaneMain &startWithTransceiver(const char *radioMode = "USB", const char *submode = nullptr)
    {
        // The fake and its items are in place before the start, so the program finds the mode when
        // it connects.
        transceiver = &addTransceiver();
        transceiver->setItem("DDEServer", "RadioMode", radioMode);
        // Without a value the item is never created, and UpdateXCVRMode then treats the submode as
        // "-1".
        if (submode)
            transceiver->setItem("DDEServer", "RadioRTTYSubmode", submode);
        MorvaneMain &main = startRtty(true, false);
        pick(0, "LSB");
        pick(1, "RTTY");
        config::setRttyText(config::RttyText::ModeOffset0, "");
        config::setRttyText(config::RttyText::ModeOffset1, "-2125");
        main.frequency.XCVR_RXFreq->setText("14085.000");
        // Lets queued work finish before the mark is set, so that commands from starting up do not
        // count as results of the test.
        QCoreApplication::processEvents();
        mark = transceiver->executes().size();
        return main;
    }

    // Adds the text if the list lacks it, since findText would otherwise give -1 and clear the
    // selection. Signals are blocked so that choosing an entry sends no command of its own.
    static void pick(qint16 mode, const QString &text)
    {
        QComboBox *list = config::rttyList(config::RttyList::EngineXcvrMode, mode);
        const QSignalBlocker quiet(list);
        if (list->findText(text) < 0)
            list->addItem(text);
        list->setCurrentIndex(list->findText(text));
    }

    // Returns the commands since the last call and moves the mark on, so a bare call discards what
    // is pending. The first word and the three digits before the command are cut off: "DDEServer
    // 000split" gives "split".
    QStringList sent()
    {
        QStringList commands;
        for (const QString &e : transceiver->executes().mid(mark))
            commands << e.section(' ', 1).mid(3);
        mark = transceiver->executes().size();
        return commands;
    }

    platform::FakePartner *transceiver = nullptr;
    qsizetype mark = 0;
};

TEST_F(RttyModeTest, AModulationChangeKeepsTheSignalWhereItWas)
{
    MorvaneMain &main = startWithTransceiver();
    // The two marks lie 2125 Hz apart, so the dial moves from 14085 to 14082.875 and is sent as
    // 14082.88. The number after the colon is the length of the value: 8 for "14082.88" and 4 for
    // "RTTY".
    X::UpdateXCVRMode(1, 0);
    EXPECT_EQ(sent(), QStringList{"xcvrfreqmode<xcvrfreq:8>14082.88<xcvrmode:4>RTTY"});
    // The box still reads 14085, so the opposite change gives 14087.125. A half goes to the even
    // digit, hence .12 here but .88 above.
    X::UpdateXCVRMode(0, 1);
    EXPECT_EQ(sent(), QStringList{"xcvrfreqmode<xcvrfreq:8>14087.12<xcvrmode:3>LSB"});
    // An old mode of -1 means no earlier mark to compare with, so the dial goes out unshifted.
    X::UpdateXCVRMode(0, -1);
    EXPECT_EQ(sent(), QStringList{"xcvrfreqmode<xcvrfreq:5>14085<xcvrmode:3>LSB"});

    main.frequency.XCVR_RXFreq->setText("14080.2345");
    X::state().CurrentXcvrMode = 0;
    // The same mode twice gives no shift, just rounding to 10 Hz. A command still goes out,
    // because the transceiver reports "USB" while "LSB" is needed.
    X::NewXcvrModeString();
    EXPECT_EQ(sent(), QStringList{"xcvrfreqmode<xcvrfreq:8>14080.23<xcvrmode:3>LSB"});

    // The modem's pane with the modem disabled: nothing to ask for.
    X::SetActiveChannel(1);
    modem.enabled = false;
    X::UpdateXCVRMode(1, 0);
    EXPECT_EQ(sent(), QStringList{});
}

TEST_F(RttyModeTest, WithSplitOnTheModeGoesWithSplitOffAndBothComeBack)
{
    startWithTransceiver();
    config::setSetupCheck(config::SetupCheck::SplitEnabled, 1);
    suitelinks::DDEClient &client = suitelinks::DDEClient::instance();
    const QString command = "xcvrfreqmode<xcvrfreq:8>14082.88<xcvrmode:4>RTTY";
    struct Case
    {
        const char *split, *dual;
        QStringList expected;
    };
    const Case cases[] = {
        {"1", "1", {"setsplitOFF", command, "setsplitON", "setdualON"}},
        {"1", "0", {"setsplitOFF", command, "setsplitON"}},
        {"0", "1", {command}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.split) + c.dual);
        client.RadioSplit.setText(c.split);
        client.RadioDual.setText(c.dual);
        X::UpdateXCVRMode(1, 0);
        EXPECT_EQ(sent(), c.expected);
    }
}

TEST_F(RttyModeTest, TheNeededModeIsSentAgainOnlyToATransceiverWithASubmode)
{
    startWithTransceiver("LSB");
    // The needed and the reported mode are both "LSB" and no submode is known, so there is nothing
    // to send.
    X::UpdateXCVRMode(0, 0);
    EXPECT_EQ(sent(), QStringList{});
    suitelinks::PSKDDEClient::XCVRFreqMode("14085", "LSB", QString()); // recorded in RTTY
    // Discards the command just sent; what matters is that it recorded RTTY as the transceiver's
    // operating mode.
    sent();
    // Recorded and current operating mode now differ, which would send the mode again if a submode
    // were reported.
    mainwindow::MorvaneMain::instance().modes.CurrentOperatingMode = "CW";
    X::UpdateXCVRMode(0, 0);
    EXPECT_EQ(sent(), QStringList{}); // submode "-1"
}

TEST_F(RttyModeTest, ASubmodeAndAnotherOperatingModeSendTheModeAgain)
{
    MorvaneMain &main = startWithTransceiver("LSB", "0");
    suitelinks::PSKDDEClient::XCVRFreqMode("14085", "LSB", QString());
    sent();
    main.modes.CurrentOperatingMode = "CW";
    // The mode matches as in the test before, but the submode is "0" and RTTY differs from "CW",
    // so the command is repeated with the dial unshifted.
    X::UpdateXCVRMode(0, 0);
    EXPECT_EQ(sent(), QStringList{"xcvrfreqmode<xcvrfreq:5>14085<xcvrmode:3>LSB"});
}

TEST_F(RttyModeTest, OptimalOffsetsFollowTheModulation)
{
    startWithTransceiver();
    X::state().CurrentXcvrMode = -1;
    EXPECT_EQ(X::GetCurrentOptimalOffset(), 0);
    EXPECT_FALSE(X::InAFSKModulation());
    // Index 2 is outside the AFSK and FSK pair; it gives 0 and a log entry that names the
    // procedure.
    EXPECT_EQ(X::GetOptimalOffset(2), 0);
    EXPECT_TRUE(logTexts().last().contains("RTTYXcvr.GetOptimalOffset"));

    // The number at the start of the text counts, so saving makes the FSK offset 12. Mode 3 below
    // reads the same value as mode 1 would, while mode 2 reads the untouched AFSK value.
    config::setRttyText(config::RttyText::OptimalOffset1, "12abc");
    X::SaveMMTTYOptimalOffsets();
    X::state().CurrentXcvrMode = 3;
    EXPECT_EQ(X::GetCurrentOptimalOffset(), 12);
    EXPECT_EQ(X::GetOptimalOffset(1), 12);
    X::state().CurrentXcvrMode = 2;
    EXPECT_TRUE(X::InAFSKModulation());
    EXPECT_EQ(X::GetCurrentOptimalOffset(), 2210);
}

// --- The modem port's receive dispatch ---------------------------------------------------

class ModemReceiveTest : public RttyXcvrTest
{
protected:
    void SetUp() override
    {
        RttyXcvrTest::SetUp();
        platform::installFakeSerialPorts(ports);
    }

    void TearDown() override
    {
        // The handler captures this object, so it has to be removed before the object goes. The
        // loaded() check avoids asking for the instance in a test that had not used it.
        if (RTTYComm::loaded())
            RTTYComm::instance().setReceiveHandler({});
        RttyXcvrTest::TearDown();
        // Empties the list of pointers that the fake factory filled; the ports themselves are not
        // deleted here.
        ports.clear();
    }

    // The modem's port open on COM3 in RTTY; what OnComm hands on is kept.
    platform::FakeSerialPort &openModem(const QString &model = "KAM")
    {
        startRtty(false, true);
        QComboBox *models = config::rttyList(config::RttyList::ModemModel);
        {
            // The model is switched without its handlers, and before the port is opened, because
            // the receive dispatch depends on it.
            const QSignalBlocker quiet(models);
            models->addItem(model);
            models->setCurrentIndex(models->count() - 1);
        }
        RTTYComm &comm = RTTYComm::instance();
        comm.setReceiveHandler([this](const QString &text) { handed << text; });
        comm.SetModemPort(3);
        // Setting the port may have opened it already, so it is opened here only if that has not
        // happened.
        if (!comm.PortOpened())
            comm.OpenPort();
        EXPECT_TRUE(comm.PortOpened());
        for (platform::FakeSerialPort *port : ports) {
            // Other ports may be in the list, so the modem's is recognised by its open call. COM3
            // maps to ttyS2, as the device numbers start at 0.
            if (port->calls.contains("open /dev/ttyS2 9600,N,8,1"))
                return *port;
        }
        ADD_FAILURE() << "the modem's port did not open";
        return *ports.back();
    }

    std::vector<platform::FakeSerialPort *> ports;
    QStringList handed;
};

TEST_F(ModemReceiveTest, ALockedPaneKeepsTheBytesInThePort)
{
    platform::FakeSerialPort &port = openModem();
    MorvaneMain &main = MorvaneMain::instance();
    // While the pane is held, arriving bytes are neither read nor handed on, so the two characters
    // of "OK" stay in the input buffer.
    ASSERT_TRUE(main.panes().tryHold(common::RttyPane::ExternalModem, display::PaneOwner::Rtty));
    port.arrive("OK");
    EXPECT_TRUE(handed.isEmpty());
    EXPECT_EQ(RTTYComm::instance().CommControl.InBufferCount(), 2);
    main.panes().release(common::RttyPane::ExternalModem, display::PaneOwner::Rtty);
    // Releasing the pane does not read the buffer by itself. The next arrival does, and it hands
    // over old and new bytes together as one text.
    port.arrive("!");
    EXPECT_EQ(handed, QStringList{"OK!"});
    EXPECT_TRUE(logTexts().contains("RTTYComm.ReadPort: OK! <79><75><33>"));

    // An event with nothing waiting still reaches the modem, empty.
    RTTYComm::instance().OnComm();
    EXPECT_EQ(handed, (QStringList{"OK!", ""}));

    // A line error is logged, and the port stays open for what follows.
    port.lineError(platform::CommEv::Overrun);
    EXPECT_EQ(logTexts().last(), "RTTYComm.CommError: Overrun");
    EXPECT_TRUE(RTTYComm::instance().PortOpened());
}

TEST_F(ModemReceiveTest, ADecoderModelIsNeverRead)
{
    platform::FakeSerialPort &port = openModem("decoder app");
    // With a decoder model selected the bytes stay in the buffer as under a held pane, but here
    // without a lock.
    port.arrive("OK");
    EXPECT_TRUE(handed.isEmpty());
    EXPECT_EQ(RTTYComm::instance().CommControl.InBufferCount(), 2);
}

TEST_F(ModemReceiveTest, PortAndSpeedChangesReopenOnlyAnOpenPort)
{
    platform::FakeSerialPort &port = openModem();
    RTTYComm &comm = RTTYComm::instance();
    // The open port is opened again on the same device with the new speed; index 4 stands for 2400
    // baud.
    comm.SetModemSpeed(4);
    EXPECT_EQ(port.calls.filter("open").last(), "open /dev/ttyS2 2400,N,8,1");
    // Port 0 means no port, so the open one is closed.
    comm.SetModemPort(0);
    EXPECT_FALSE(comm.PortOpened());
    const std::size_t made = ports.size();
    config::setRttyModemEnabled(false);
    // With the modem disabled and the port closed, the number is just stored. The unchanged count
    // of ports and the missing open call for ttyS4, which is COM5, show that nothing was opened.
    comm.SetModemPort(5);
    EXPECT_FALSE(comm.PortOpened());
    EXPECT_EQ(comm.GetModemPort(), 5);
    EXPECT_EQ(ports.size(), made);
    EXPECT_EQ(port.calls.filter("open /dev/ttyS4").size(), 0);
}

} // namespace
} // namespace rtty
