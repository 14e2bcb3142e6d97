/*
 * Exercises the CW settings tab together with the PTT tab and the main window's CW controls, by
 * working the widgets as a user would. A test stores settings, loads the setup window, changes a
 * control, then compares what is shown, what is saved, what is logged and what reached the ports.
 * Those ports are fakes that record their calls or, for WinKey, a pseudo-terminal whose far end is
 * read. The parser and WinKey command tests need no window and compare plain results from tables.
 * The windows, port objects and transmit flags are reached through singletons and static calls, so
 * several tests put a value back before they end.
 */
#include "config/LiveSettings.h"
#include "config/SetupFixture.h"
#include "cw/settings/CwTab.h"
#include "config/tabs/PttTab.h"
#include "cw/CWForm.h"
#include "cw/CWXcvr.h"
#include "cw/CwPanel.h"
#include "cw/ParallelPortBase.h"
#include "cw/WinKeyCommands.h"
#include "cw/WinKeyModule.h"
#include "platform/FakeParallelPort.h"
#include "platform/FakeSerialPort.h"
#include "rtty/PTTComm.h"
#include "platform/testing/PseudoTerminal.h"
#include "suitelinks/DDEClient.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalBlocker>

namespace {

using config::MorvaneSetup;

// Holds what the tab's tests share: loading with logging on, direct access to the CW section of
// the settings store, and a reader for new message boxes. Stored values have to be in place before
// loadCw(), since loading is what brings them into the tab.
class CWTabTest : public SetupTest
{
protected:
    // Debug goes on before the load, so that start-up's own log lines are there for the tests that
    // search logTexts(). The reference returned is the setup window whose pages the tests then
    // work.
    MorvaneSetup &loadCw()
    {
        setGeneral("Debug", "1");
        return load();
    }

    // Reads the store itself and not the widget, so a handler that changed the display but failed
    // to save is caught. A key never written gives "(missing)", which keeps it distinct from one
    // saved as an empty string.
    static QString cw(const QString &key)
    {
        return platform::settingsFor("Morvane").value("CW", key).value_or("(missing)");
    }

    // Writes to the store behind the tab's back: no widget changes and no handler runs. That makes
    // it suitable for preparing a start-up, not for imitating a user's entry.
    static void setCw(const QString &key, const QString &value)
    {
        platform::settingsFor("Morvane").setValue("CW", key, value);
    }

    // CW made the current mode without running the mode switch.
    static void makeCwCurrent()
    {
        mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
        main.modes.setModeQuietly(common::OperatingMode::CW);
    }

    // The message boxes shown since the last call, as "title: text".
    QStringList newMessages()
    {
        QStringList texts;
        // The prompt list holds everything asked so far, so reading starts at the count already
        // seen. With two seen and three asked, only the third is returned.
        for (const auto &asked : prompts.asked().mid(m_seen))
            texts << asked.title + ": " + asked.text;
        // Moved on after reading, so calling this and ignoring the result discards the boxes shown
        // up to then. Tests do that before the step they want to check.
        m_seen = prompts.asked().size();
        return texts;
    }

    // Number of prompts already handed out by newMessages(). It begins at 0, so the first call
    // also returns boxes shown while loading.
    qsizetype m_seen = 0;
};

// Checks that loading corrects a stored value, fills in those not stored and leaves the keying
// mode applied without the full switch a user's click would cause.
TEST_F(CWTabTest, StartUpLoadsTheTabAndAppliesTheKeyingModeOnce)
{
    // The weight boxes are numbered, with 0 the dot, 1 the dash and 4 the word space.
    setCw("CWWeight1", "1"); // below the dash's minimum
    setCw("CWPTTLead", "40");
    setCw("CWPTTEnable", "0");
    setCw("CWKeyingMode", "6");
    setCw("XcvrMode", "cw-r");
    MorvaneSetup &setup = loadCw();

    // No value was stored here for boxes 0 and 4, so "1" and "7" come from the load itself, while
    // box 1 shows the stored "1" raised to 2.
    EXPECT_EQ(setup.page<config::CwTab>().CWWeight[0]->text(), "1");
    EXPECT_EQ(setup.page<config::CwTab>().CWWeight[1]->text(), "2");
    EXPECT_EQ(setup.page<config::CwTab>().CWWeight[4]->text(), "7");
    // The corrected weight is written back as well as shown, so the store and the box agree after
    // start-up.
    EXPECT_EQ(cw("CWWeight1"), "2");
    // Box 0 is the lead, taken from the store, and box 1 is the lag, which shows 100 with nothing
    // stored for it.
    EXPECT_EQ(setup.page<config::CwTab>().CWPTTOffsets[0]->text(), "40");
    EXPECT_EQ(setup.page<config::CwTab>().CWPTTOffsets[1]->text(), "100");
    // The stored "0" for PTT disables the time boxes, but they still show their values.
    EXPECT_FALSE(setup.page<config::CwTab>().CWPTTOffsets[0]->isEnabled());
    // Stored in lower case, yet matched to the combo's "CW-R" entry.
    EXPECT_EQ(setup.page<config::CwTab>().CWXcvrModeCombo->currentText(), "CW-R");
    EXPECT_TRUE(setup.page<config::CwTab>().CWKeyingMode[6]->isChecked());
    // The keying handler ran under the flag and took its short path.
    EXPECT_TRUE(logTexts().contains(
        "MorvaneSetup.CWKeyingMode_Click: terminating with IgnoreCWSettingChange = true"));
    EXPECT_FALSE(logTexts().contains(
        "MorvaneSetup.CWKeyingMode_Click: initiating CWXcvr.UpdateCWKeyingMode"));
    EXPECT_FALSE(setup.page<config::CwTab>().CWEngineConfigFrame[1]->isEnabled());
    // The flag that sent the handler down its short path has to be lowered once loading ends. Left
    // up, it would send the user's later clicks the same way.
    EXPECT_FALSE(cw::CWXcvr::GetIgnoreCWSettingChange());
    EXPECT_EQ(journal().count("CWXcvr.Initialize"), 1);
}

// Checks the limits on the weight boxes, both for typed text and for the step buttons. The word
// space has a narrower range under WinKey, and boxes 2 and 3 are not available there at all.
TEST_F(CWTabTest, WeightsAreNormalisedAndSavedAndWinKeyHoldsTheWordSpaceToSixOrSeven)
{
    MorvaneSetup &setup = loadCw();
    struct Case
    {
        const char *name;
        config::CWKeyingMode keying;
        qint16 box;
        const char *input; // "+" and "-" click the buttons
        // Expected both in the box and in the store, since the normalised weight is what gets
        // saved.
        const char *after;
    };
    using K = config::CWKeyingMode;
    const Case cases[] = {
        {"dash emptied", K::SerialPortRTS, 1, "", "3"},
        {"dash below its minimum", K::SerialPortRTS, 1, "0", "2"},
        {"word space +", K::WinKey, 4, "+", "7"},
        {"word space -", K::WinKey, 4, "-", "6"},
        {"word space 9", K::WinKey, 4, "9", "7"},
        {"word space 5", K::WinKey, 4, "5", "6"},
        {"word space emptied", K::WinKey, 4, "", "7"},
        {"dot +", K::SerialPortRTS, 0, "+", "2"},
    };
    // The rows share the boxes, so a click starts from whatever an earlier row left. The minus row
    // steps down from the 7 of the plus row and gives 6, and a different order of rows would need
    // different results.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The keying mode comes before the input, because it decides which limits the entry is
        // held to: 9 becomes 7 and 5 becomes 6 under WinKey.
        config::setCwKeyingMode(c.keying);
        QLineEdit *box = setup.page<config::CwTab>().CWWeight[std::size_t(c.box)];
        const QString input = QString::fromLatin1(c.input);
        if (input == "+")
            setup.page<config::CwTab>().WeightUpCmd[std::size_t(c.box)]->click();
        else if (input == "-")
            setup.page<config::CwTab>().WeightDownCmd[std::size_t(c.box)]->click();
        else
            box->setText(input);
        EXPECT_EQ(box->text(), c.after);
        EXPECT_EQ(cw(QStringLiteral("CWWeight%1").arg(c.box)), c.after);
    }
    // Emptied boxes pass through the change handler too, and must be replaced by a default without
    // an error being logged.
    EXPECT_TRUE(errorsOf("MorvaneSetup.CWWeight_Change").isEmpty());

    config::setCwKeyingMode(K::WinKey);
    for (std::size_t i : {2, 3}) {
        EXPECT_FALSE(setup.page<config::CwTab>().CWWeight[i]->isEnabled());
        EXPECT_FALSE(setup.page<config::CwTab>().WeightUpCmd[i]->isEnabled());
        EXPECT_FALSE(setup.page<config::CwTab>().WeightDownCmd[i]->isEnabled());
    }
    config::setCwKeyingMode(K::SerialPortDTR);
    // Leaving WinKey gives the boxes back, so the disabling is tied to the mode and is not a
    // lasting state.
    EXPECT_TRUE(setup.page<config::CwTab>().CWWeight[2]->isEnabled());
}

// Follows the lead and lag through stepping, typing and the PTT box, including text that is no
// number and a step down from zero.
TEST_F(CWTabTest, PttTimesStepWithinRangeSaveAsTypedAndFollowTheBox)
{
    MorvaneSetup &setup = loadCw();
    QLineEdit *lead = setup.page<config::CwTab>().CWPTTOffsets[0];
    lead->setText("0");
    // Zero is the floor: a step down from it leaves 0 and does not go negative.
    setup.page<config::CwTab>().CWPTTOffsetsDownCmd[0]->click();
    EXPECT_EQ(lead->text(), "0");
    lead->setText("abc");
    // Typed text is stored as it stands, even when it is not a number. It is a click on a step
    // button that turns it into one.
    EXPECT_EQ(cw("CWPTTLead"), "abc");
    setup.page<config::CwTab>().CWPTTOffsetsUpCmd[0]->click();
    // Text that does not convert counts as 0 for stepping and a step is 2, so up from "abc" gives
    // 2. Down from "abc" is held at 0.
    EXPECT_EQ(lead->text(), "2");
    lead->setText("abc");
    setup.page<config::CwTab>().CWPTTOffsetsDownCmd[0]->click();
    EXPECT_EQ(lead->text(), "0");
    setup.page<config::CwTab>().CWPTTOffsets[1]->setText("250");
    EXPECT_EQ(cw("CWPTTLag"), "250");
    // The lead is read again after the lag was changed, to show that the two boxes save under
    // separate keys.
    EXPECT_EQ(cw("CWPTTLead"), "0");

    setup.page<config::CwTab>().CWPTTEnableCheck->setChecked(false);
    EXPECT_EQ(cw("CWPTTEnable"), "0");
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_FALSE(setup.page<config::CwTab>().CWPTTOffsets[i]->isEnabled());
        EXPECT_FALSE(setup.page<config::CwTab>().CWPTTOffsetsUpCmd[i]->isEnabled());
        EXPECT_FALSE(setup.page<config::CwTab>().CWPTTOffsetsDownCmd[i]->isEnabled());
    }
    // The main window has its own PTT box, tied to the tab's in both directions. Clearing the
    // tab's box clears this one, and ticking this one ticks the tab's and makes the time boxes
    // usable again.
    QCheckBox *mirror = mainwindow::MorvaneMain::instance().cw().MainCWPTTCheck;
    EXPECT_FALSE(mirror->isChecked());
    mirror->setChecked(true);
    EXPECT_TRUE(setup.page<config::CwTab>().CWPTTEnableCheck->isChecked());
    EXPECT_TRUE(setup.page<config::CwTab>().CWPTTOffsets[0]->isEnabled());
}

// Lead and lag hold 0 to 32767 ms: a longer number is clamped as it is
// entered, so that what is stored loads back as it was shown.
TEST_F(CWTabTest, PttTimesBeyondTheirRangeAreClampedAtEntry)
{
    MorvaneSetup &setup = loadCw();
    const struct
    {
        // The rows sit on both sides of the limit: 32768 is the first value over it and 32767 the
        // last within it. 99999999999 does not even fit in 32 bits, so a conversion that overflows
        // must still end at the maximum.
        const char *typed, *shown;
    } cases[] = {{"99999999999", "32767"}, {"32768", "32767"}, {"32767", "32767"}, {"0", "0"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        setup.page<config::CwTab>().CWPTTOffsets[1]->setText(c.typed);
        EXPECT_EQ(setup.page<config::CwTab>().CWPTTOffsets[1]->text(), c.shown);
        EXPECT_EQ(cw("CWPTTLag"), c.shown);
    }
}

// Checks which groups of controls each keying path leaves usable, and that paths which do not use
// the program's PTT switch it off in both windows.
TEST_F(CWTabTest, KeyingModesEnableTheFramesTheyUse)
{
    MorvaneSetup &setup = loadCw();
    QCheckBox *mirror = mainwindow::MorvaneMain::instance().cw().MainCWPTTCheck;
    using K = config::CWKeyingMode;
    for (K path : {K::XcvrCtrlApp, K::ExternalModem}) {
        SCOPED_TRACE(int(path));
        // Ticked again in each pass, because the path under test has to clear it. Starting from an
        // unticked box, the check below would pass without the handler doing anything.
        setup.page<config::CwTab>().CWPTTEnableCheck->setChecked(true);
        config::setCwKeyingMode(path);
        EXPECT_FALSE(setup.page<config::CwTab>().CWPTTEnableCheck->isChecked());
        EXPECT_FALSE(setup.page<config::CwTab>().CWPTTEnableCheck->isEnabled());
        EXPECT_FALSE(mirror->isChecked());
        EXPECT_FALSE(mirror->isEnabled());
        EXPECT_EQ(cw("CWKeyingMode"), QString::number(int(path)));
        config::setCwKeyingMode(K::SerialPortRTS);
        EXPECT_TRUE(setup.page<config::CwTab>().CWPTTEnableCheck->isEnabled());
        EXPECT_TRUE(mirror->isEnabled());
        // Returning to serial keying makes the PTT box available but does not bring back its tick,
        // so the user has to choose PTT again.
        EXPECT_FALSE(setup.page<config::CwTab>().CWPTTEnableCheck->isChecked());
    }
    // The two paths share the PTT rule above but differ here: an external modem leaves both engine
    // frames disabled, the transceiver-control application leaves both enabled.
    config::setCwKeyingMode(K::ExternalModem);
    EXPECT_FALSE(setup.page<config::CwTab>().CWEngineConfigFrame[0]->isEnabled());
    EXPECT_FALSE(setup.page<config::CwTab>().CWEngineConfigFrame[1]->isEnabled());
    config::setCwKeyingMode(K::XcvrCtrlApp);
    EXPECT_TRUE(setup.page<config::CwTab>().CWEngineConfigFrame[0]->isEnabled());
    EXPECT_TRUE(setup.page<config::CwTab>().CWEngineConfigFrame[1]->isEnabled());
    // The counterpart of the start-up test: a change made after loading goes the full way through
    // the handler, where loading takes the short path.
    EXPECT_TRUE(logTexts().contains(
        "MorvaneSetup.CWKeyingMode_Click: initiating CWXcvr.UpdateCWKeyingMode"));

    // Parallel keying alone uses the parallel controls.
    config::setCwKeyingMode(K::ParallelPort);
    EXPECT_TRUE(setup.page<config::CwTab>().CWKeyerParallelPortCombo->isEnabled());
    EXPECT_TRUE(setup.page<config::CwTab>().CWKeyerParallelPortSignal->isEnabled());
    // With parallel keying no serial port stays selected, which the combo shows as index -1.
    EXPECT_EQ(setup.page<config::CwTab>().CWKeyerSerialPort->currentIndex(), -1);
    config::setCwKeyingMode(K::SerialPortDTR);
    EXPECT_FALSE(setup.page<config::CwTab>().CWKeyerParallelPortCombo->isEnabled());
}

// Walks through the conflict between the CW port and the PTT port. Each refusal has its own
// message, and the saved port number, the keying mode and the ports actually opened are checked
// apart from one another.
TEST_F(CWTabTest, ACwPortThatIsThePttPortIsNotOpenedAndWarns)
{
    // Every port's backend, whichever window owns it.
    std::vector<platform::FakeSerialPort *> ports;
    // Installed before the load, so that ports the windows create while loading get fakes and are
    // recorded. The list holds plain pointers and does not own the ports.
    platform::installFakeSerialPorts(ports);
    // Gathers the open calls of all recorded ports, so an open by an unexpected window would show
    // up as an extra entry.
    auto opens = [&ports] {
        QStringList texts;
        for (platform::FakeSerialPort *port : ports)
            texts += port->calls.filter(QRegularExpression("^open "));
        return texts;
    };
    MorvaneSetup &setup = loadCw();
    // PTT takes port 3 with its DTR line first, so that the later choice of the same port for CW
    // is the one that meets the conflict. RTS is then the line left over for keying.
    setup.ptt().XmitPTTPortSel->setCurrentIndex(3);
    setup.ptt().XmitPTTButton[2]->setChecked(true); // DTR
    config::setCwKeyingMode(config::CWKeyingMode::SerialPortRTS);
    platform::CallJournal::Clear();
    // Throws away boxes shown during the set-up above, so the comparisons below see just those of
    // their own step.
    newMessages();

    // The answer has to be queued before the change, because the box is shown while
    // setCurrentIndex() is still running and needs its reply there.
    prompts.answerNext(platform::Msg::Ok);
    setup.page<config::CwTab>().CWKeyerSerialPort->setCurrentIndex(3);
    EXPECT_EQ(newMessages(), QStringList{"Morvane: port 3 is being used for PTT; CW keying will "
                                         "be accomplished through via its RTS signal"});
    // Keying with RTS on the CW port becomes keying with RTS on the PTT port, button 7, whose
    // caption now names the port.
    EXPECT_TRUE(setup.page<config::CwTab>().CWKeyingMode[7]->isChecked());
    EXPECT_EQ(setup.page<config::CwTab>().CWKeyingMode[7]->text(), "PTT port (com 3) RTS");
    EXPECT_EQ(cw("CWSerialPort"), "3");

    config::setCwKeyingMode(config::CWKeyingMode::WinKey);
    // The move to port 4 is needed first: the combo already stands at 3, and choosing the same
    // index again raises no change. This is also the single open that the check below expects.
    setup.page<config::CwTab>().CWKeyerSerialPort->setCurrentIndex(4);
    prompts.answerNext(platform::Msg::Ok);
    setup.page<config::CwTab>().CWKeyerSerialPort->setCurrentIndex(3);
    EXPECT_EQ(
        newMessages(),
        QStringList{"Morvane: port 3 is being used for PTT; it cannot also be used by a WinKey"});
    // The choice is saved even though the port was refused. What is withheld is the opening, not
    // the setting.
    EXPECT_EQ(cw("CWSerialPort"), "3");
    // Only COM4, for the chip.
    EXPECT_EQ(opens(), QStringList{"open /dev/ttyS3 1200,N,8,2"});
    EXPECT_TRUE(mainwindow::MorvaneMain::instance().cw().CWStartCmd->isEnabled());

    // PTT by DTR leaves no PTT-port DTR keying to fall back on.
    prompts.answerNext(platform::Msg::Ok);
    config::setCwKeyingMode(config::CWKeyingMode::SerialPortDTR);
    EXPECT_EQ(newMessages(), QStringList{"Morvane: port 3 is being used for PTT; its DTR signal "
                                         "is not available for CW keying"});
    EXPECT_TRUE(setup.page<config::CwTab>().CWKeyingMode[1]->isChecked());

    // A port that cannot be opened leaves no serial keying chosen.
    for (platform::FakeSerialPort *port : ports) {
        // The recorded ports belong to several windows, so the CW port's backend is picked by what
        // it did: it is the one that opened /dev/ttyS3 for the chip. A failure planted on another
        // port would never be met.
        if (port->calls.contains("open /dev/ttyS3 1200,N,8,2")) {
            port->failNextOpen = platform::SerialErr::PortInvalid;
            port->failDescription = "no such device";
        }
    }
    prompts.answerNext(platform::Msg::Ok);
    // COM numbers count from 1 and the device names from 0, so port 5 is /dev/ttyS4 in the
    // message.
    setup.page<config::CwTab>().CWKeyerSerialPort->setCurrentIndex(5);
    EXPECT_EQ(newMessages(),
              QStringList{"Morvane: Error while opening CW serial port: 8002 no such device "
                          "(/dev/ttyS4)"});
    // A failed open drops the keying mode to none, so the program does not go on as if it could
    // key through a port it does not hold.
    EXPECT_EQ(config::cwKeyingMode(), config::CWKeyingMode::None);
}

// Checks which of the two PTT-port keying buttons can be chosen and what their captions say. With
// PTT on one line the other is spare; with PTT on both, either may be used for keying; without PTT
// by a line, or without a port, neither is offered.
TEST_F(CWTabTest, ThePttPortOffersItsSpareLineForKeying)
{
    MorvaneSetup &setup = loadCw();
    struct Case
    {
        int pttMode; // 0 none, 1 RTS, 2 DTR, 3 both, 4 Xcvr Ctrl App
        int port;
        // Button 7 keys by RTS and button 8 by DTR. PTT by DTR, as in the first row, therefore
        // enables 7 and disables 8.
        bool rtsOffered;
        bool dtrOffered;
        const char *rtsCaption;
        const char *dtrCaption;
    };
    // Each row changes both the mode and the port, so both handlers run.
    const Case cases[] = {
        {2, 3, true, false, "PTT port (com 3) RTS", "PTT port (com 3) DTR"},
        {1, 4, false, true, "PTT port (com 4) RTS", "PTT port (com 4) DTR"},
        {3, 5, true, true, "PTT port (com 5) RTS", "PTT port (com 5) DTR"},
        {0, 6, false, false, "PTT port RTS", "PTT port DTR"},
        {4, 7, false, false, "PTT port RTS", "PTT port DTR"},
        {1, 0, false, false, "PTT port (com 0) RTS", "PTT port (com 0) DTR"},
        {2, 0, false, false, "PTT port RTS", "PTT port DTR"},
    };
    // The mode is set before the port, so a row's result depends on which handler ran last. In the
    // last row the port already stands at 0, so setCurrentIndex() raises no change and the
    // captions are those of the mode's handler, without "(com 0)". In the row before, the port
    // went from 7 to 0 and its handler wrote the number.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.pttMode) + " on " + std::to_string(c.port));
        setup.ptt().XmitPTTButton[std::size_t(c.pttMode)]->setChecked(true);
        setup.ptt().XmitPTTPortSel->setCurrentIndex(c.port);
        EXPECT_EQ(cw::CWXcvr::PTTPort(), c.port);
        EXPECT_EQ(setup.page<config::CwTab>().CWKeyingMode[7]->isEnabled(), c.rtsOffered);
        EXPECT_EQ(setup.page<config::CwTab>().CWKeyingMode[8]->isEnabled(), c.dtrOffered);
        EXPECT_EQ(setup.page<config::CwTab>().CWKeyingMode[7]->text(), c.rtsCaption);
        EXPECT_EQ(setup.page<config::CwTab>().CWKeyingMode[8]->text(), c.dtrCaption);
    }
    // Outside CW the PTT port is only recorded; in CW with PTT by a line it
    // is reopened.
    rtty::PTTComm &ptt = rtty::PTTComm::instance();
    // The rows above chose several ports, and none may have been opened while the current mode was
    // not CW.
    EXPECT_FALSE(ptt.PortOpened());
    makeCwCurrent();
    // The last row left PTT on the DTR line, so this change of port in CW is one that does open
    // it. The index is the port number itself, here 9.
    setup.ptt().XmitPTTPortSel->setCurrentIndex(9);
    EXPECT_TRUE(ptt.PortOpened());
    EXPECT_EQ(ptt.CommControl.CommPort(), 9);
    EXPECT_EQ(ptt.CommControl.Settings(), "2400,N,8,1");
}

// Checks that the main window shows the controls the keying path can use. The last part covers
// keying by another application, where the result depends on what that application can do.
TEST_F(CWTabTest, KeyingModesShowTheMainWindowControlsTheyUse)
{
    loadCw();
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    using K = config::CWKeyingMode;
    struct Case
    {
        K mode;
        bool command;  // the "cmd" box and its label
        bool speedPot; // the WinKey speed-pot box and its label
        bool keyLed;
        bool tune;
    };
    const Case cases[] = {
        {K::SerialPortRTS, false, false, true, true}, {K::ParallelPort, false, false, true, true},
        {K::WinKey, false, true, false, true},        {K::ExternalModem, true, false, false, false},
        {K::PTTPortRTS, false, false, true, true},    {K::SerialPortDTR, false, false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.mode));
        config::setCwKeyingMode(c.mode);
        // isHidden() tells whether the widget itself was hidden. isVisible() would also be false
        // for a child of a window that is not on the screen, and so would say nothing about the
        // keying mode.
        EXPECT_EQ(!main.cw().CWModemImmediateTransmitCheck->isHidden(), c.command);
        EXPECT_EQ(!main.cw().CWModemImmediateTransmitLabel->isHidden(), c.command);
        EXPECT_EQ(!main.cw().CWWinKeySpeedPotCheck->isHidden(), c.speedPot);
        EXPECT_EQ(!main.cw().WinKeyPotLabel->isHidden(), c.speedPot);
        EXPECT_EQ(!main.cw().CWLED->isHidden(), c.keyLed);
        EXPECT_EQ(main.cw().CWTuneCheck->isEnabled(), c.tune);
        EXPECT_TRUE(main.cw().WPM->isEnabled());
        EXPECT_TRUE(main.cw().WPMUpCmd->isEnabled());
    }
    // Keying by the transceiver-control application: its keyer decides.
    config::setXcvrCtrlAppKeyingAvailable(false);
    // Availability is set before the switch to this path, so the switch already finds that no
    // keying is on offer. The speed controls are then disabled, unlike in the table above, where
    // they stay usable for each mode.
    config::setCwKeyingMode(K::XcvrCtrlApp);
    EXPECT_TRUE(main.cw().CWLED->isHidden());
    EXPECT_FALSE(main.cw().CWTuneCheck->isEnabled());
    EXPECT_FALSE(main.cw().WPM->isEnabled());
    EXPECT_FALSE(main.cw().WPMDownCmd->isEnabled());
    EXPECT_EQ(main.modes.button(common::OperatingMode::CW)->toolTip(),
              "transmit CW; ctrl-double-click label 'CW' to configure CW");

    // A transceiver that keys and reports its own speed: the speed box takes it.
    suitelinks::DDEClient &client = suitelinks::DDEClient::instance();
    // Fills in what the other application would report: a capability value and its speed, 28. Both
    // must be there before the path is chosen again, since the speed box is expected to take them
    // up on the switch.
    client.XCVRCWCapability.setText("2");
    client.XCVRCWSpeed.setText("28");
    // The path is already the transceiver-control one, so the test leaves it and comes back to
    // make the second choice a real change of mode.
    config::setCwKeyingMode(K::SerialPortRTS);
    config::setXcvrCtrlAppKeyingAvailable(true);
    config::setCwKeyingMode(K::XcvrCtrlApp);
    EXPECT_EQ(main.cw().WPM->text(), "28");
    EXPECT_TRUE(main.cw().WPM->isEnabled());
    EXPECT_TRUE(main.cw().WPMDownCmd->isEnabled());
}

// Switching keying paths in mid-transmission has to stop the sender of the path being left, once
// and by its own means. The flags below stand in for a transmission, so nothing is really keyed.
TEST_F(CWTabTest, ASwitchStopsWhatThePreviousPathIsSending)
{
    loadCw();
    using K = config::CWKeyingMode;
    // The stops, as their debug lines show them, since the log's line `from`.
    const auto aborts = [](qsizetype from) {
        // Matched by its beginning, because the rest of the line carries a varying value. The
        // WinKey stop below has a fixed text and can be counted as a whole line.
        return logTexts().mid(from).filter(QRegularExpression("^CWXcvr\\.AbortTransmit, Tuning = ")).size();
    };
    const auto winKeyDisables = [](qsizetype from) {
        return logTexts().mid(from).count("WinKeyModule.Disable");
    };
    config::setCwKeyingMode(K::SerialPortRTS);
    cw::CWXcvr::SetCWTransmitting(true);
    // The log is never emptied, so its length is noted before each switch and just the lines added
    // after it are counted.
    qsizetype logged = logTexts().size();
    config::setCwKeyingMode(K::WinKey);
    EXPECT_EQ(aborts(logged), 1);
    // Lowered by hand, so that the next switch finds WinKey alone sending and an abort there would
    // be a mistake.
    cw::CWXcvr::SetCWTransmitting(false);

    cw::WinKeyModule::SetTransmitting(true);
    logged = logTexts().size();
    config::setCwKeyingMode(K::ParallelPort);
    EXPECT_EQ(winKeyDisables(logged), 1);
    // The chip's own stop replaces the general abort here: leaving WinKey disables the module, and
    // running both would stop the same transmission twice.
    EXPECT_EQ(aborts(logged), 0);
    // No test code lowers this flag, so the switch itself must have done it. Left up, it would
    // make the next switch stop a sender that is idle.
    EXPECT_FALSE(cw::WinKeyModule::Transmitting());

    // Nothing sending: nothing stopped.
    logged = logTexts().size();
    config::setCwKeyingMode(K::SerialPortDTR);
    EXPECT_EQ(aborts(logged), 0);
    EXPECT_EQ(winKeyDisables(logged), 0);
}

// Checks the main window's speed and speed-pot settings at start-up, and what is stored for a
// speed that is not a number.
TEST_F(CWTabTest, StartUpLoadsTheSpeedAndTheSpeedPotBox)
{
    setCw("CWWPM", "22");
    setCw("WinKeySpeedPot", "0");
    loadCw();
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    EXPECT_EQ(main.cw().WPM->text(), "22");
    EXPECT_FALSE(main.cw().CWWinKeySpeedPotCheck->isChecked());
    EXPECT_EQ(cw("WinKeySpeedPot"), "0");
    main.cw().WPM->setText("x");
    // Neither "x" nor an empty box is stored as typed: both save 15, so the next start finds a
    // usable speed. The PTT times differ, as they keep the typed text.
    EXPECT_EQ(cw("CWWPM"), "15");
    main.cw().WPM->setText("");
    EXPECT_EQ(cw("CWWPM"), "15");

    restart();
    loadCw();
    // The window is asked for again after the restart instead of going through `main`, which was
    // bound before it.
    EXPECT_EQ(mainwindow::MorvaneMain::instance().cw().WPM->text(), "15");
    EXPECT_TRUE(mainwindow::MorvaneMain::instance().cw().CWWinKeySpeedPotCheck->isChecked());
    EXPECT_EQ(cw("WinKeySpeedPot"), "1");
    // The letter is given in lower case, so the lookup must not depend on capitals.
    EXPECT_EQ(cw::CWXcvr::MorsePattern(u'k'), QByteArray("-.-"));
}

// Checks the address parser by itself. Surrounding blanks and leading zeros are accepted, and
// digits may be in either case.
TEST(ParallelPortBase, ParsesHexadecimalUpToFFF8)
{
    struct Case
    {
        const char *text;
        quint32 base;
        // Base 0 comes back both for empty text and for a refused one, so this text is what tells
        // them apart: empty input is no error. The row of twenty digits is too long for 64 bits
        // and must still be reported as too large, not as something other than hexadecimal.
        const char *error;
    };
    const Case cases[] = {
        {"3bc", 0x3BC, ""},
        {" 0378 ", 0x378, ""},
        {"", 0, ""},
        {"FFF8", 0xFFF8, ""},
        {"3G", 0, "3G is not a hexadecimal value"},
        {"FFF9", 0,
         "Morvane does not support parallel port base addresses larger than FFF8 "
         "(hexadecimal)"},
        {"10000000000000000000", 0,
         "Morvane does not support parallel port base addresses larger than FFF8 (hexadecimal)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const cw::ParallelPortBase parsed = cw::parseParallelPortBase(c.text);
        EXPECT_EQ(parsed.base, c.base);
        EXPECT_EQ(parsed.error, c.error);
    }
}

// Goes through the port combo, the address box and the signal combo, and follows the effect on the
// base in use, the stored address and the device opened.
TEST_F(CWTabTest, ParallelPortChoicesSetTheAddressAndRefuseBadOnes)
{
    // The ports made so far; only the last one made is still held.
    std::vector<platform::FakeParallelPort *> made;
    // The test keeps a plain pointer while ownership passes to the caller. A port that has been
    // replaced is gone, so of this list just the last entry may be looked into; the others serve
    // for counting.
    platform::installParallelPortFactory([&made] {
        auto port = std::make_unique<platform::FakeParallelPort>();
        made.push_back(port.get());
        return port;
    });
    MorvaneSetup &setup = loadCw();
    config::setCwKeyingMode(config::CWKeyingMode::ParallelPort);
    newMessages();
    QLineEdit *address = setup.page<config::CwTab>().CWKeyerParallelPortAddress;

    // Entry 2 has a fixed address, so the box shows it but cannot be edited. Entry 5, further
    // down, is the one that lets the user type.
    setup.page<config::CwTab>().CWKeyerParallelPortCombo->setCurrentIndex(2);
    EXPECT_EQ(address->text(), "0278");
    EXPECT_FALSE(address->isEnabled());
    EXPECT_EQ(cw("CWParallelPort"), "2");
    EXPECT_EQ(cw::CWXcvr::CWParallelPortBase(), 0x278u);
    // The signal's choice opens the base's device with the key up.
    made.clear();
    setup.page<config::CwTab>().CWKeyerParallelPortSignal->setCurrentIndex(3);
    // Stops here if no port or more than one was made, since made.back() on an empty list would be
    // undefined.
    ASSERT_EQ(made.size(), 1u);
    // Opening ends at rest: all data lines low, then the control register written as 0a and 0b,
    // which differ in bit 0 alone.
    EXPECT_EQ(made.back()->calls,
              (QStringList{"open /dev/parport1", "data 00", "control 0a", "control 0b"}));

    setup.page<config::CwTab>().CWKeyerParallelPortCombo->setCurrentIndex(5);
    EXPECT_TRUE(address->isEnabled());
    address->setText("3bc");
    // Saved in capitals whatever was typed, while the base in use is the number 0x3BC.
    EXPECT_EQ(cw("CWParallelPortAddress"), "3BC");
    EXPECT_EQ(cw::CWXcvr::CWParallelPortBase(), 0x3BCu);
    // A base that maps to no device opens nothing.
    address->setText("300");
    made.clear();
    // The signal moves from 3 to 4 so that its handler runs. The base parses correctly, but as no
    // device belongs to it the factory is not even called.
    setup.page<config::CwTab>().CWKeyerParallelPortSignal->setCurrentIndex(4);
    EXPECT_TRUE(made.empty());
    EXPECT_TRUE(logTexts().contains("CWXcvr.ActivateParallelPort: no device for base 300"));
    // A good address again, so the refused entries below have a valid one in the store to leave
    // untouched.
    address->setText("3bc");

    prompts.answerNext(platform::Msg::Ok);
    address->setText("3G");
    EXPECT_EQ(newMessages(),
              QStringList{"CW Parallel Port specification: 3G is not a hexadecimal value"});
    // A refused entry clears the base in use but keeps the last good address stored. Keying cannot
    // then go to an address the box no longer shows.
    EXPECT_EQ(cw::CWXcvr::CWParallelPortBase(), 0u);
    EXPECT_EQ(cw("CWParallelPortAddress"), "3BC");

    prompts.answerNext(platform::Msg::Ok);
    // Hexadecimal 10000 is 65536, above the limit FFF8, so this entry is refused for its size
    // where "3G" was refused for its digits.
    address->setText("10000");
    EXPECT_EQ(newMessages(), QStringList{"CW Parallel Port specification: Morvane does not support "
                                         "parallel port base addresses larger than FFF8 "
                                         "(hexadecimal)"});
    EXPECT_EQ(cw::CWXcvr::CWParallelPortBase(), 0u);
}

// Checks the bytes written for key down and key up on each kind of line, then the transmit state
// on the control register, and lastly that the port is left at rest.
TEST_F(CWTabTest, ParallelKeyingWritesTheChosenLineWhileApplied)
{
    platform::FakeParallelPort *port = nullptr;
    // `port` follows the newest port made. It does not own it, and stays null until the first one
    // is created.
    platform::installParallelPortFactory([&port] {
        auto made = std::make_unique<platform::FakeParallelPort>();
        port = made.get();
        return made;
    });
    MorvaneSetup &setup = loadCw();
    config::setCwKeyingMode(config::CWKeyingMode::ParallelPort);
    setup.page<config::CwTab>().CWKeyerParallelPortCombo->setCurrentIndex(1);
    // Returns the register writes since the last call and empties the record, opens included. Each
    // comparison therefore covers one step, and a bare call discards what the set-up wrote.
    auto writes = [&port] {
        const QStringList calls =
            port ? port->calls.filter(QRegularExpression("^(data|control)")) : QStringList();
        if (port)
            port->calls.clear();
        return calls;
    };
    struct Case
    {
        int signal;
        QStringList downUp;
    };
    // Signals 0 to 7 are data bits, so 3 gives 1 << 3 = 08 and 0 gives 01. Signals 8 and 9 change
    // one bit of the resting control value 0b: Init sets bit 2 and gives 0f, Select In clears bit
    // 3 and gives 03, as that pin is inverted in the port. The -1 row must come after the 9 row,
    // whose line it keeps.
    const Case cases[] = {
        {3, {"data 08", "data 00"}},        {0, {"data 01", "data 00"}},
        {8, {"control 0f", "control 0b"}},  // Init, pin 16
        {9, {"control 03", "control 0b"}},  // Select In, pin 17
        {-1, {"control 03", "control 0b"}}, // nothing chosen: the line stays
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.signal);
        setup.page<config::CwTab>().CWKeyerParallelPortSignal->setCurrentIndex(c.signal);
        cw::CWXcvr::SetCWParallelPortSignalIndex(qint16(c.signal)); // -1 raises no Click
        // Choosing a signal can itself write to the port, and those writes are not part of the
        // key's down and up.
        writes();
        cw::CWXcvr::SetParallelKey(true);
        cw::CWXcvr::SetParallelKey(false);
        EXPECT_EQ(writes(), c.downUp);
    }
    EXPECT_EQ(cw("CWParallelPortSignal"), "-1");

    // With the radio and PTT on the control register, the transmit state too.
    setup.page<config::CwTab>().CWKeyerParallelPortSignal->setCurrentIndex(2);
    setup.page<config::CwTab>().CWKeyerParallelPortRadioPTT->setChecked(true);
    writes();
    cw::CWXcvr::SetMorvaneTransmitting(true);
    // Transmitting clears bit 3 of the control register, 02 and 03 in place of the resting 0a and
    // 0b. The data lines are written as 00, since the key is up.
    EXPECT_EQ(writes(), (QStringList{"data 00", "control 02", "control 03"}));
    cw::CWXcvr::SetMorvaneTransmitting(true);
    // Reporting the same state twice writes nothing, so the port is touched on a change and not on
    // each call.
    EXPECT_TRUE(writes().isEmpty());
    cw::CWXcvr::SetMorvaneTransmitting(false);
    EXPECT_EQ(writes(), (QStringList{"data 00", "control 0a", "control 0b"}));

    // Leaving parallel keying rests the port, which is then left alone.
    config::setCwKeyingMode(config::CWKeyingMode::SerialPortRTS);
    // The closing order is the reverse of the opening one: 0b first, then 0a, which leaves bit 0
    // low.
    EXPECT_EQ(writes(), (QStringList{"data 00", "control 0b", "control 0a"}));
    cw::CWXcvr::SetParallelKey(true);
    cw::CWXcvr::SetMorvaneTransmitting(true);
    EXPECT_TRUE(writes().isEmpty());
    // The transmit flag was raised to show that the port is left alone. It is set through a static
    // call and not through this test's objects, so it is lowered again here.
    cw::CWXcvr::SetMorvaneTransmitting(false);
}

// Keys through the general Key() call instead of the parallel one, so that the choice of route by
// keying mode is tested along with the write.
TEST_F(CWTabTest, TheKeyWritesTheParallelLineOnlyWhileThePortIsUsable)
{
    platform::FakeParallelPort *port = nullptr;
    platform::installParallelPortFactory([&port] {
        auto made = std::make_unique<platform::FakeParallelPort>();
        port = made.get();
        return made;
    });
    MorvaneSetup &setup = loadCw();
    config::setCwKeyingMode(config::CWKeyingMode::ParallelPort);
    // lpt2: a device of its own, whatever an earlier test left claimed.
    setup.page<config::CwTab>().CWKeyerParallelPortCombo->setCurrentIndex(2);
    setup.page<config::CwTab>().CWKeyerParallelPortSignal->setCurrentIndex(3);
    cw::CWXcvr::SetCWParallelPortSignalIndex(3);
    auto writes = [&port] {
        const QStringList calls =
            port ? port->calls.filter(QRegularExpression("^(data|control)")) : QStringList();
        if (port)
            port->calls.clear();
        return calls;
    };
    // Called after each change of keying mode here and before Key(), so that the route matches the
    // mode just set. The writes of the set-up are then thrown away.
    cw::CWXcvr::RefreshKeyRoute();
    writes();
    EXPECT_TRUE(cw::CWXcvr::Key(true));
    EXPECT_TRUE(cw::CWXcvr::Key(false));
    EXPECT_EQ(writes(), (QStringList{"data 08", "data 00"}));

    // Another mode keys nothing here, whatever the port.
    config::setCwKeyingMode(config::CWKeyingMode::Unused);
    cw::CWXcvr::RefreshKeyRoute();
    writes();
    // The result is not checked for this mode. What counts is that neither key down nor key up
    // reaches the parallel port.
    cw::CWXcvr::Key(true);
    cw::CWXcvr::Key(false);
    EXPECT_TRUE(writes().isEmpty());
}

// PTT raises the lines its mode names, except one that CW keying uses on the same port. Raising
// that one would hold the key down for the whole transmission.
TEST_F(CWTabTest, PttRaisesTheLinesOfItsModeAndLeavesTheKeyingLineAlone)
{
    MorvaneSetup &setup = loadCw();
    // These are the PTT port's lines. Keying by SerialPortRTS or SerialPortDTR belongs to the CW
    // port and so takes nothing away from them.
    platform::SerialPort &lines = rtty::PTTComm::instance().CommControl;
    struct Case
    {
        int pttMode;
        config::CWKeyingMode keying;
        bool rts, dtr;
    };
    // Mode 3 is PTT by both lines. It raises both for SerialPortRTS keying, but DTR alone when the
    // key is on the PTT port's RTS, and RTS alone when it is on its DTR. Mode 0 raises neither.
    const Case cases[] = {
        {2, config::CWKeyingMode::SerialPortRTS, false, true},
        {1, config::CWKeyingMode::SerialPortRTS, true, false},
        {3, config::CWKeyingMode::PTTPortRTS, false, true},
        {3, config::CWKeyingMode::PTTPortDTR, true, false},
        {3, config::CWKeyingMode::SerialPortRTS, true, true},
        {0, config::CWKeyingMode::SerialPortRTS, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pttMode);
        setup.ptt().XmitPTTButton[std::size_t(c.pttMode)]->setChecked(true);
        config::setCwKeyingMode(c.keying);
        // Both lines start low, so a line found high afterwards was raised by SetPTT() and not by
        // choosing the mode.
        lines.setRTSEnable(false);
        lines.setDTREnable(false);
        cw::CWXcvr::SetPTT(true);
        EXPECT_EQ(lines.RTSEnable(), c.rts);
        EXPECT_EQ(lines.DTREnable(), c.dtr);
        cw::CWXcvr::SetPTT(false);
        EXPECT_FALSE(lines.RTSEnable());
        EXPECT_FALSE(lines.DTREnable());
    }
    config::setCwKeyingMode(config::CWKeyingMode::SerialPortRTS);
}

// With the radio and PTT on the control register, its two pins can no longer serve for keying. The
// signal list shrinks from ten to eight, and a choice that is no longer there has to be replaced.
TEST_F(CWTabTest, RadioSelectionRefillsTheSignalsAndKeepsTheChosenPinWhenOffered)
{
    MorvaneSetup &setup = loadCw();
    QComboBox *signal = setup.page<config::CwTab>().CWKeyerParallelPortSignal;
    ASSERT_EQ(signal->count(), 10);
    signal->setCurrentIndex(5);
    setup.page<config::CwTab>().CWKeyerParallelPortRadioPTT->setChecked(true);
    EXPECT_EQ(signal->count(), 8);
    // Data line n is on pin n + 2. This one is in both lists, so refilling the combo must not lose
    // it.
    EXPECT_EQ(signal->currentText(), "Data 5 (pin 7)");
    EXPECT_EQ(cw("ParallelPortRadioPTT"), "1");

    // The full list has to return first, since index 9 does not exist in the short one.
    setup.page<config::CwTab>().CWKeyerParallelPortRadioPTT->setChecked(false);
    signal->setCurrentIndex(9);
    EXPECT_EQ(cw("CWParallelPortSignal"), "9");
    setup.page<config::CwTab>().CWKeyerParallelPortRadioPTT->setChecked(true);
    EXPECT_EQ(signal->currentText(), "Data 0 (pin 2)");
    // The replacement is saved as well. A stored 9 would otherwise name a signal that the list
    // does not offer.
    EXPECT_EQ(cw("CWParallelPortSignal"), "0");
}

// Each command is its code followed by values held to a range. A switchpoint of 5 becomes 0a (10),
// a compensation of 300 becomes fa (250), Farnsworth 120 becomes 63 (99), and ratios of 20 and 70
// become 21 (33) and 42 (66). Text that does not convert gives a usable value: the ratio "x" sends
// 32 (50).
TEST(WinKeyCommands, HoldValuesWithinWhatTheChipTakes)
{
    namespace W = cw::WinKeyCommands;
    // The pot command sends its minimum and a span, not its maximum: 3 to 80 is held to 5 to 64,
    // so the bytes are 05 and 3b (59). A maximum below the minimum gives a span of 0. PTT times go
    // out in tens of milliseconds, so 95 becomes 0a (10) and 3000, which would be 300, is held to
    // fa (250).
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QByteArray expected;
    };
    // In the pin rows the two lowest bits show that PTT wins over sidetone: b9 and bd end in 01
    // with PTT, be ends in 10 without it. For version 19 the second port and the hang time are not
    // sent and the byte is 05. The paddle-only sidetone likewise adds 80 for version 23 alone, not
    // for 10.
    const Case cases[] = {
        {"pot 3-80, 3-wire", W::speedPot("3", "80", true), QByteArray::fromHex("05053bff")},
        {"pot maximum below minimum, 2-wire", W::speedPot("30", "20", false),
         QByteArray::fromHex("051e007f")},
        {"pot unconverted", W::speedPot("", "x", true), QByteArray::fromHex("05053bff")},
        {"ratio 20", W::dotDashRatio("20"), QByteArray::fromHex("1721")},
        {"ratio 70", W::dotDashRatio("70"), QByteArray::fromHex("1742")},
        {"ratio unconverted", W::dotDashRatio("x"), QByteArray::fromHex("1732")},
        {"switchpoint 5", W::paddleSwitchpoint("5"), QByteArray::fromHex("120a")},
        {"compensation 300", W::compensation("300"), QByteArray::fromHex("11fa")},
        {"first extension 12", W::firstExtension("12"), QByteArray::fromHex("100c")},
        {"Farnsworth 120", W::farnsworth("120"), QByteArray::fromHex("0d63")},
        {"weight 100", W::weight(100), QByteArray::fromHex("035a")},
        {"PTT 95 / 3000 ms", W::pttTimes("95", "3000"), QByteArray::fromHex("040afa")},
        {"sidetone 752 paddle-only, old chip", W::sidetone(4, true, 10),
         QByteArray::fromHex("0105")},
        {"sidetone 752 paddle-only, new chip", W::sidetone(4, true, 23),
         QByteArray::fromHex("0185")},
        {"pins: PTT, port 2, hang 8, dit", W::pinConfig({true, false, false, true, "8", "dit"}, 23),
         QByteArray::fromHex("09b9")},
        {"pins: both ports, hang 8, DIT, PTT and sidetone",
         W::pinConfig({true, true, true, true, "8", "DIT"}, 20), QByteArray::fromHex("09bd")},
        {"pins: sidetone without PTT", W::pinConfig({false, true, true, true, "8", "dit"}, 20),
         QByteArray::fromHex("09be")},
        {"pins: chip of version 19", W::pinConfig({true, false, false, true, "8", "dit"}, 19),
         QByteArray::fromHex("0905")},
        {"mode: echo, ultimatic, swap, short space", W::paddleMode({true, 2, true, false, true}),
         QByteArray::fromHex("0e6d")},
        {"mode: echo, iambic A, autospace", W::paddleMode({true, 1, false, true, false}),
         QByteArray::fromHex("0e56")},
        {"speed 25", W::speed(25), QByteArray::fromHex("0219")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Compared as spaced hexadecimal text, so that a failure prints readable bytes.
        EXPECT_EQ(c.bytes.toHex(' '), c.expected.toHex(' '));
    }
}

// The weight is 50 when the dash is three times the dot, and otherwise 150 times dot over dash:
// 1.5 to 3 gives 75. The result is held between 10 and 90, so 3 to 1, which would be 450, gives 90
// and 1 to 30, which would be 5, gives 10. Unusable or zero input falls back to 50.
TEST(WinKeyCommands, WeightIsTheDotToDashRatio)
{
    struct Case
    {
        const char *dot;
        const char *dash;
        int weight;
    };
    const Case cases[] = {
        {"1", "3", 50}, {"1.5", "3", 75}, {"3", "1", 90}, {"1", "30", 10},
        {"x", "", 50},  {"0", "3", 50},   {"1", "8", 19}, // 18.75 rounds up
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.dot) + "/" + c.dash);
        EXPECT_EQ(cw::WinKeyCommands::chipWeight(c.dot, c.dash), c.weight);
    }
}

// Replaces the fake ports with a pseudo-terminal, so that the bytes sent to a WinKey pass through
// a real serial device and can be read at its other end.
class WinKeyFrameTest : public CWTabTest
{
protected:
    // CW current, WinKey keying on COM2, a pseudo-terminal whose far end
    // the test reads.
    MorvaneSetup &loadOnPort()
    {
        // An empty factory puts no fake in the way, so the port opens the device path stored for
        // COM2. Both this and the path must be set before port 2 is chosen.
        platform::installSerialBackendFactory({});
        platform::settingsFor("Morvane").setValue("SerialPorts", "COM2", pty.slavePath());
        MorvaneSetup &setup = loadCw();
        makeCwCurrent();
        config::setCwKeyingMode(config::CWKeyingMode::WinKey);
        // Chosen last: by now CW is current and WinKey is the keying mode, so this is the choice
        // that opens the port for the chip.
        setup.page<config::CwTab>().CWKeyerSerialPort->setCurrentIndex(2);
        return setup;
    }

    static bool portOpen() { return cw::CWForm::instance().CommControl.PortOpen(); }

    // The next `count` bytes the chip receives, and any that came with them,
    // without the host's echo probes ("00 04 x"): a chip that stays silent
    // gets one whenever the host tires of waiting, on a busy machine between
    // any two changes.
    QByteArray takeWritten(int count)
    {
        // The length is given because the text begins with a zero byte, which would otherwise end
        // it at once.
        static const QByteArray kProbe("\x00\x04", 2);
        QByteArray got;
        // Limited to eight reads, so a chip command that never comes makes the comparison fail
        // instead of hanging the test. The result can then be shorter than `count`.
        for (int reads = 0; got.size() < count && reads < 8; ++reads) {
            got += pty.readMaster(count - int(got.size()));
            // A probe is cut out once its third byte is in. The loop then reads again for the
            // bytes still lacking, so probes do not count towards `count`.
            for (qsizetype at = got.indexOf(kProbe); at >= 0 && at + 3 <= got.size();
                 at = got.indexOf(kProbe))
                got.remove(at, 3);
        }
        return got;
    }

    // The far end stands for the chip. Its path is empty when no pseudo-terminal could be made,
    // which the tests check before they load.
    platform::testing::PseudoTerminal pty;
};

// What is sent is held to the chip's range while the box and the store keep the typed text. The
// test also separates settings that are sent in CW only from the paddle mode, which is sent at
// once.
TEST_F(WinKeyFrameTest, ChangesReachTheChipAsCommandsAndAreSavedAsTyped)
{
    ASSERT_FALSE(pty.slavePath().isEmpty());
    MorvaneSetup &setup = loadOnPort();
    ASSERT_TRUE(portOpen());
    {
        // The wiring last, so that the command carries both bounds.
        const QSignalBlocker quiet(setup.page<config::CwTab>().SpeedPotBound[0]);
        // With the signals blocked, setting the bounds sends nothing. Otherwise their own commands
        // would arrive ahead of the one read below.
        const QSignalBlocker quietToo(setup.page<config::CwTab>().SpeedPotBound[1]);
        setup.page<config::CwTab>().SpeedPotBound[0]->setText("3");
        setup.page<config::CwTab>().SpeedPotBound[1]->setText("80");
    }
    setup.page<config::CwTab>().SpeedPotConnection[0]->setChecked(true);
    // The bounds 3 and 80 arrive as 05 and 3b. The last byte carries the wiring, 7f for the first
    // button and ff for the second.
    EXPECT_EQ(takeWritten(4).toHex(' '), "05 05 3b 7f");
    setup.page<config::CwTab>().SpeedPotConnection[1]->setChecked(true);
    EXPECT_EQ(takeWritten(4).toHex(' '), "05 05 3b ff");

    struct Case
    {
        QLineEdit *box;
        const char *text;
        const char *bytes;
    };
    const Case cases[] = {
        {setup.page<config::CwTab>().WinKeyDotDashRatio, "70", "17 42"},     {setup.page<config::CwTab>().WinKeyDotDashRatio, "20", "17 21"},
        {setup.page<config::CwTab>().WinKeyPaddleSwitchPoint, "5", "12 0a"}, {setup.page<config::CwTab>().WinKeyCompensation, "300", "11 fa"},
        {setup.page<config::CwTab>().FarnsworthWPM, "120", "0d 63"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        c.box->setText(c.text);
        EXPECT_EQ(takeWritten(2).toHex(' '), c.bytes);
        // 300 was sent as fa (250), yet the box still reads 300: the limit applies to the command
        // and not to the user's entry.
        EXPECT_EQ(c.box->text(), c.text);
    }
    // The ratio was typed as 70 and then 20, so the later entry is the one stored.
    EXPECT_EQ(cw("CWWinKeyDotDashRatio"), "20");
    EXPECT_EQ(cw("WinKeySpeedPotLowerBound"), "3");
    EXPECT_EQ(cw("CWWinKeyCompensation"), "300");

    // Outside CW the timing only saves; the paddle still goes at once.
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    {
        main.modes.setModeQuietly(common::OperatingMode::Phone);
    }
    // No read follows this change. Had the ratio been sent, its two bytes would be the first ones
    // returned by the read after the paddle box.
    setup.page<config::CwTab>().WinKeyDotDashRatio->setText("40");
    EXPECT_EQ(cw("CWWinKeyDotDashRatio"), "40");
    // The mode command is the first and only thing the chip receives.
    setup.page<config::CwTab>().WinKeyPaddleSwapCheck->setChecked(true);
    // Swapping the paddles sets bit 3 of the mode byte, turning the default 54 into 5c.
    EXPECT_EQ(takeWritten(2).toHex(' '), "0e 5c");
    EXPECT_EQ(cw("CWWinKeySwapKey"), "1");
}

// Plays the chip's answer by calling HostOpened() with a version, then checks the full run of
// settings sent and what the frame offers for that version.
TEST_F(WinKeyFrameTest, AChipAnsweringGetsEverySettingAndTheFrameShowsItsVersion)
{
    ASSERT_FALSE(pty.slavePath().isEmpty());
    MorvaneSetup &setup = loadOnPort();
    ASSERT_TRUE(portOpen());
    EXPECT_FALSE(logTexts().filter(QRegularExpression("^WinKeyModule\\.Enable, WinKeyState = ")).isEmpty());
    // Clear buffer, status, pot, weight, PTT, first extension, compensation,
    // ratio, switchpoint, Farnsworth, mode, sidetone, pot speed, then the pins.
    cw::WinKeyModule::HostOpened(23);
    // The values are the defaults in the chip's units: weight 32 is 50, and PTT 0a 0a is 100 ms
    // for lead and for lag. Speed 02 00 leaves the speed to the pot, and the lone 07 asks for the
    // pot's setting.
    const QByteArray expected = QByteArray::fromHex(
        "0a 15 05053bff 0332 040a0a 1000 1100 1732 1232 0d00 0e54 0105 0200 07 0905");
    EXPECT_EQ(takeWritten(int(expected.size())).toHex(' '), expected.toHex(' '));
    EXPECT_EQ(setup.page<config::CwTab>().WinKeyConfigFrame->title(), "WinKey (version 23)");
    EXPECT_TRUE(setup.page<config::CwTab>().WinKeyOutputPortFrame->isEnabled());
    EXPECT_TRUE(setup.page<config::CwTab>().CWWinKeySideTone->isEnabled());

    // An older chip: no output ports. Every host open sends every setting, the
    // weight too, as a chip that reset keys with its own weight.
    cw::WinKeyModule::HostOpened(19);
    const QByteArray older = QByteArray::fromHex(
        "0a 15 05053bff 0332 040a0a 1000 1100 1732 1232 0d00 0e54 0105 0200 07 0905");
    EXPECT_EQ(takeWritten(int(older.size())).toHex(' '), older.toHex(' '));
    EXPECT_EQ(setup.page<config::CwTab>().WinKeyConfigFrame->title(), "WinKey (version 19)");
    // The bytes are the same for both versions, but the controls for output ports and sidetone are
    // withdrawn for version 19, while PTT is on.
    EXPECT_FALSE(setup.page<config::CwTab>().WinKeyOutputPortFrame->isEnabled());
    EXPECT_FALSE(setup.page<config::CwTab>().CWWinKeySideTone->isEnabled());

    // The main window's speed-pot box hands the speed to the program and back.
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    EXPECT_FALSE(main.cw().CWWinKeySpeedPotCheck->isHidden());
    main.cw().WPM->setText("25");
    EXPECT_EQ(takeWritten(2).toHex(' '), "02 19"); // a new speed goes to the chip at once
    main.cw().CWWinKeySpeedPotCheck->setChecked(false);
    // Unticking the pot box sends the program's own speed, 19 for 25 words per minute, because the
    // chip was following the pot until now.
    EXPECT_EQ(takeWritten(2).toHex(' '), "02 19");
    EXPECT_EQ(cw("WinKeySpeedPot"), "0");
    main.cw().CWWinKeySpeedPotCheck->setChecked(true);
    // Ticking it again sends speed 0, which returns control to the pot, and then 07 to learn where
    // the pot stands.
    EXPECT_EQ(takeWritten(3).toHex(' '), "02 00 07");
    EXPECT_EQ(cw("WinKeySpeedPot"), "1");
    // The version is kept by the module and not by the window, so it is cleared for the tests that
    // follow.
    cw::WinKeyModule::SetWinkeyVersion(0);
}

// With PTT on, an old chip offers no sidetone at all. Without PTT the box is available on either
// version. The selector also needs the box ticked, and the paddle-only choice needs a newer chip
// besides.
TEST_F(WinKeyFrameTest, SidetoneControlsFollowPttAndTheChipsVersion)
{
    MorvaneSetup &setup = loadCw();
    struct Case
    {
        int version;
        bool ptt;
        bool sidetone;
        bool boxAvailable;
        bool selectorAvailable;
        bool paddleOnlyAvailable;
    };
    const Case cases[] = {
        {10, true, true, false, false, false},
        {23, true, true, true, true, true},
        {23, true, false, true, false, false},
        {10, false, true, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        cw::WinKeyModule::SetWinkeyVersion(c.version);
        setup.page<config::CwTab>().CWWinKeySideTone->setChecked(c.sidetone);
        // Set to the opposite first, so that the next line is a real change and its handler runs.
        // The first three rows all want PTT on, and setting the same state again would raise no
        // signal.
        setup.page<config::CwTab>().CWPTTEnableCheck->setChecked(!c.ptt);
        setup.page<config::CwTab>().CWPTTEnableCheck->setChecked(c.ptt);
        EXPECT_EQ(setup.page<config::CwTab>().CWWinKeySideTone->isEnabled(), c.boxAvailable);
        EXPECT_EQ(setup.page<config::CwTab>().CWWinkKeySidetoneSelector->isEnabled(), c.selectorAvailable);
        EXPECT_EQ(setup.page<config::CwTab>().CWWinKeyPaddleOnlySideTone->isEnabled(), c.paddleOnlyAvailable);
    }
    // The box's own click applies the rules too.
    setup.page<config::CwTab>().CWWinKeySideTone->setChecked(false);
    EXPECT_FALSE(setup.page<config::CwTab>().CWWinKeyPaddleOnlySideTone->isEnabled());
    // The last row left the selector available, so this is the check that shows the box's click at
    // work. The paddle-only box was already disabled for version 10.
    EXPECT_FALSE(setup.page<config::CwTab>().CWWinkKeySidetoneSelector->isEnabled());
    cw::WinKeyModule::SetWinkeyVersion(0);
}

} // namespace
