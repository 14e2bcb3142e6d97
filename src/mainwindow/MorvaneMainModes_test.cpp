/*
 * Drives the main window's mode selector and checks what follows when a mode is picked at
 * start-up, by a button, by a caption or while another start is still waiting. A test starts the
 * window in a saved mode, sets what the port and sound card probes answer, selects a mode, then
 * reads the call journal for the order of steps and the window for its final state. Hooks on
 * journal entries sample values in the middle of a switch, where the end state could not show the
 * order. Modes are numbered 0 PSK31, 1 RTTY, 2 PSK63, 3 CW, 4 Phone and 5 PSK125, and the PSK
 * variant behind them is 0, 1 or 2. The journal, the settings and the port answers are shared
 * through static calls, so their contents have to be reset between steps and between tests.
 */
#include "MainWindowFixture.h"
#include "rtty/engine/FakeEngineProgram.h"
#include "config/LiveSettings.h"
#include "cw/CWXcvr.h"
#include "display/ReceivePanes.h"
#include "logging/OutgoingSpot.h"
#include "macros/MacroPanel.h"
#include "phone/PhoneXcvr.h"
#include "psk/PSKSpec.h"
#include "psk/PSKXcvr.h"
#include "rtty/engine/CWDelayedStart.h"
#include "rtty/engine/PSKDelayedStart.h"
#include "rtty/engine/PhoneDelayedStart.h"
#include "rtty/RttyPanel.h"
#include "suitelinks/DDEClient.h"
#include "suitelinks/DDEServer.h"
#include "tuning/PictureBox.h"
#include "tuning/TuningPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>

namespace {

using mainwindow::MorvaneMain;
using platform::CallJournal::Entries;

// The probes of the ports answer "in use" unless a test frees them, and so
// does PSK's probe of the sound card after a start in RTTY; nothing waits for
// the RTTY engine between tests.
class ModesTest : public MainWindowTest
{
protected:
    // The ports are marked in use after the base set-up, so a CW or Phone start that leaves RTTY
    // stays waiting until the test itself frees what it needs.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        freeResources(false);
    }

    // A start still waiting is cancelled while the window exists, since the timer behind it
    // belongs to the window's RTTY panel. The port answers are set through static calls and would
    // otherwise carry over into the next test.
    void TearDown() override
    {
        if (MorvaneMain::loaded())
            rtty::MMTTYModule::CancelDelayedStart();
        // CW asks its port again; the Phone stand-in holds none.
        cw::CWXcvr::SetPTTPortAvailable(std::nullopt);
        phone::PhoneXcvr::SetPTTPortAvailable(true);
        MainWindowTest::TearDown();
    }

    // Covers the two ports only. The sound card is answered separately through the fake engine's
    // start result, so a test that needs both has to free both.
    static void freeResources(bool free)
    {
        cw::CWXcvr::SetPTTPortAvailable(free);
        phone::PhoneXcvr::SetPTTPortAvailable(free);
    }

    // Started in the saved mode, with debugging on and an empty journal.
    MorvaneMain &startIn(const char *mode)
    {
        // The mode has to be stored before start(), because start-up reads it to choose the
        // module. The journal is emptied last, so entries seen by a test come from its own actions
        // and not from start-up.
        setGeneral("Mode", mode);
        setGeneral("Debug", "1");
        MorvaneMain &main = start();
        // The RTTY engine holds the sound card, which PSK's probe finds in use.
        if (QByteArray(mode) == "1")
            freePskSoundCard(false);
        platform::CallJournal::Clear();
        return main;
    }

    // Writes to the same store that savedMode() reads, for sections other than General. Values are
    // text, so a switch is passed as "0" or "1".
    static void setSetting(const char *section, const char *key, const QString &value)
    {
        platform::settingsFor("Morvane").setValue(section, key, value);
    }

    // The default "missing" keeps a mode that was never written apart from a stored "0", which is
    // PSK31.
    static QString savedMode()
    {
        return platform::settingsFor("Morvane").value("General", "Mode", "missing");
    }

    // Asks for the enabled state alone, so the buttons of hidden mode panels count too. One
    // disabled Start button or macro label is enough for false.
    static bool startControlsEnabled(const MorvaneMain &main)
    {
        bool all = true;
        for (const QWidget *w : {static_cast<const QWidget *>(main.psk().StartXmitCmd),
                                 static_cast<const QWidget *>(main.cw().CWStartCmd),
                                 static_cast<const QWidget *>(main.rtty().RTTYStartCmd),
                                 static_cast<const QWidget *>(main.phone().PhoneStartCmd)})
            all = all && w->isEnabled();
        for (const QLabel *macro : main.macros().MacroCmd)
            all = all && macro->isEnabled();
        return all;
    }

    // A Start button of a hidden mode panel counts as off: CW's return to
    // receive turns its own on as it leaves.
    static bool anyStartControlEnabled(const MorvaneMain &main)
    {
        // This is not the negation of startControlsEnabled(): with some controls on and some off,
        // that one gives false and this one true. isVisibleTo() asks whether the button would show
        // if the window did, so the answer does not depend on the window being on screen.
        bool any = false;
        for (const QWidget *w : {static_cast<const QWidget *>(main.psk().StartXmitCmd),
                                 static_cast<const QWidget *>(main.cw().CWStartCmd),
                                 static_cast<const QWidget *>(main.rtty().RTTYStartCmd),
                                 static_cast<const QWidget *>(main.phone().PhoneStartCmd)})
            any = any || (w->isEnabled() && w->isVisibleTo(&main));
        for (const QLabel *macro : main.macros().MacroCmd)
            any = any || macro->isEnabled();
        return any;
    }

    // A notice that has not been loaded counts as not shown, so a test may ask about a notice
    // before any wait has brought it up.
    template <typename Notice> static bool shown()
    {
        return Notice::loaded() && Notice::loaded()->isVisible();
    }

    // Pane 0's explanation enters the journal as it changes, as
    // "Pane0.ToolTip(<text>)": where a switch explains the panes for the new
    // mode among the other modules' calls. The old text is made stale first,
    // so that a switch between variants shows too.
    void watchPaneTips(MorvaneMain &main)
    {
        QTextEdit *pane = main.panes().Display[0];
        pane->setToolTip("stale");
        // The filter goes on after the stale text is set, so that this preparation leaves no entry
        // of its own in the journal.
        pane->installEventFilter(&tipWatch);
    }
    // Builds the entry with the same Quote() call that the event filter uses, so the expected text
    // and the recorded text are quoted alike.
    static QString tipEntry(const QString &tip)
    {
        return "Pane0.ToolTip(" + platform::CallJournal::Quote(tip) + ")";
    }
    static inline const QString kChannelZeroTip =
        tipEntry("information received from channel 0");

    // Compares whole entries, arguments included. "CWXcvr.Enable" is found as it stands, but
    // "PSKDisplay.SetPaneSuspended" would not match the entry "PSKDisplay.SetPaneSuspended(0,
    // False)"; for such calls the tests filter by substring instead.
    static bool journaled(const QString &entry) { return Entries().contains(entry); }
    // The procedure of a journal entry, as SetAction names it.
    static QString procedureOf(const QString &entry) { return entry.section('(', 0, 0); }
    // A colour the tuning display never shows: its loss shows the display blanked.
    static constexpr QRgb kUntouched = qRgb(1, 2, 3);
    static bool journaledAny(const QStringList &entries)
    {
        for (const QString &e : entries)
            if (journaled(e))
                return true;
        return false;
    }

    // Keeps in `height` the window's height when the placeholder `procedure`
    // is called.
    static void watchHeightAt(const QString &procedure, qint32 &height)
    {
        // The action writes on each call, so after several calls the height at the last one
        // remains. The variable is captured by reference and must outlive the action.
        platform::CallJournal::SetAction(procedure, [&height] {
            height = MorvaneMain::instance().outerHeightTwips();
        });
    }

    // One tick of MMTTYSuspendTimer, as the timer gives it: only while it runs.
    // The PSK probe's sound card: 23 is "in use".
    void freePskSoundCard(bool free) { engine.startResult = free ? 0 : 23; }

    // Calls the check directly instead of running the event loop, so the timer's interval costs no
    // time and the test decides what is free at each tick. With the timer stopped it does nothing,
    // which is how a late tick is tried.
    static void tickSuspendTimer()
    {
        if (MorvaneMain::instance().rtty().MMTTYSuspendTimer.isActive())
            rtty::MMTTYModule::CheckForMMTTYSuspension();
    }

    static const QStringList kModuleSwitches;

private:
    struct TipWatch : QObject
    {
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            // Qt sends ToolTipChange after the new text has been stored, so toolTip() already
            // gives the new explanation here.
            if (event->type() == QEvent::ToolTipChange)
                platform::CallJournal::Record(
                    "Pane0.ToolTip",
                    {platform::CallJournal::Quote(static_cast<QWidget *>(watched)->toolTip())});
            // False lets the event go on to the pane; the filter only listens.
            return false;
        }
    } tipWatch;
};

// Starts and stops of the four modules, used to show that an operation merely set a mode without
// switching anything. PSK has no Enable or Disable entry, so its sound card start and stop stand
// in their place.
const QStringList ModesTest::kModuleSwitches = {
    kPskStarted,     kPskStopped,      "RTTYXcvr.Enable",  "RTTYXcvr.Disable",
    "CWXcvr.Enable", "CWXcvr.Disable", "PhoneXcvr.Enable", "PhoneXcvr.Disable",
};

// --- Start-up mode --------------------------------------------------------------

TEST_F(ModesTest, StartupModeWeighsTheTransceiversModeAgainstTheSavedMode)
{
    // One start-up situation and the mode it must give. The mmtty and modem columns do double
    // duty: an empty text also turns that path off, since the loop derives the enabled setting
    // from it.
    struct Row
    {
        qint16 saved;   // S
        const char *radio; // R
        const char *pskMode; // P
        const char *mmtty; // M: the engine's transceiver mode, "" engine off
        const char *modem; // D: the modem's, "" modem off
        qint16 expected; // N
    };
    // The first three rows share a saved RTTY and a radio in LSB. With the engine on and its own
    // mode also LSB, RTTY stays (1). With the engine off the result is PSK31 (0), and with PSKMode
    // 3 instead of 0 it is Phone (4). PSKMode decides for a radio in RTTY too: 2 keeps PSK31,
    // while 0 gives RTTY.
    const Row rows[] = {
        {1, "LSB", "0", "LSB", "", 1},
        {1, "LSB", "0", "", "", 0},
        {1, "LSB", "3", "", "", 4},
        {0, "RTTY", "2", "", "", 0},
        {0, "RTTY", "0", "", "", 1},
        {2, "USB", "0", "", "", 2},
        {2, "usb", "1", "", "usb", 1}, // both sides upper-cased
        {3, "DATA-U", "0", "", "", 3},
        {0, "CW-R", "0", "", "", 3},
        {0, "FM", "0", "", "", 4},
        {0, "INIT", "0", "", "", 4},
    };
    addTransceiver();
    MorvaneMain &main = startIn("0");
    // The rows mean something only with the transceiver link up; without it the saved mode alone
    // decides, as the next test shows.
    ASSERT_TRUE(suitelinks::PSKDDEClient::ServerConnected(0));
    for (const Row &r : rows) {
        SCOPED_TRACE(QStringLiteral("S %1, R %2, P %3").arg(r.saved).arg(r.radio).arg(r.pskMode)
                         .toStdString());
        setGeneral("Mode", QString::number(r.saved));
        setGeneral("PSKMode", r.pskMode);
        // Modulation index 2 is AFSK USB for both paths; its transceiver mode
        // is what the row names.
        setSetting("MMTTY", "MMTTYEnabled", QString::fromLatin1(r.mmtty).isEmpty() ? "0" : "1");
        setSetting("MMTTY", "RTTYXcvrMode", "2");
        setSetting("MMTTY", "MMTTYXcvrMode2", r.mmtty);
        setSetting("RTTYModem", "RTTYModemEnabled", QString::fromLatin1(r.modem).isEmpty() ? "0" : "1");
        setSetting("RTTYModem", "RTTYMode", "2");
        setSetting("RTTYModem", "RTTYModemXcvrMode2", r.modem);
        // Puts the radio's mode straight into the client's box, as if the transceiver had just
        // reported it.
        suitelinks::DDEClient::instance().RadioMode.setText(r.radio);
        platform::CallJournal::Clear();

        display::PSKDisplay::InitializeMode();

        // InitializeMode only works out the mode. In the third row CurrentMode becomes 4, while
        // PrevMode and the checked button still say 1, the saved mode, and no module is started or
        // stopped.
        EXPECT_EQ(main.modes.CurrentMode, r.expected);
        EXPECT_EQ(main.modes.PrevMode, r.saved);
        EXPECT_TRUE(main.modes.ModeButton[std::size_t(r.saved)]->isChecked());
        EXPECT_FALSE(journaledAny(kModuleSwitches));
    }
    // These lines fit a pass with saved mode 0, PSKMode 0 and a radio still at INIT. The logged
    // NewMode is then -1, which is no mode number.
    EXPECT_TRUE(inOrder(logTexts(), {"PSKDisplay.InitializeMode", "   PreviousSessionMode = 0",
                                     "   Tunewright running", "   PSKXcvrModeIndex = 0",
                                     "   current transceiver mode = INIT", "   NewMode = -1",
                                     "PSKDisplay.InitializeMode complete"}))
        << logTexts().join('\n').toStdString();
}

TEST_F(ModesTest, WithoutTheTransceiverTheSavedModeStartsAndSetsTheEqualizeItem)
{
    // Nothing saved: PSK31.
    MorvaneMain &main = start();
    EXPECT_EQ(main.GetCurrentMode(), 0);
    EXPECT_TRUE(main.modes.ModeButton[0]->isChecked());
    EXPECT_TRUE(main.transmit.popEqualize->isEnabled());
    // Start-up writes the mode it chose back to the settings; had it not, savedMode() would answer
    // "missing".
    EXPECT_EQ(savedMode(), "0");

    struct Row
    {
        const char *saved;
        qint16 current;
        qint16 prev;
        bool equalize;
    };
    // Saved values outside 0 to 5 give Phone as the current mode and -1 as the previous one, so
    // there is no module to leave. Text that is not a number reads as 0 and so counts as a valid
    // PSK31. The equalize item is on for PSK and RTTY, off for CW and Phone.
    const Row rows[] = {{"1", 1, 1, true}, {"3", 3, 3, false}, {"4", 4, 4, false},
                        {"9", 4, -1, false}, {"-1", 4, -1, false}, {"x", 0, 0, true}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.saved);
        setGeneral("Mode", r.saved);
        display::PSKDisplay::InitializeMode();
        EXPECT_EQ(main.modes.CurrentMode, r.current);
        EXPECT_EQ(main.modes.PrevMode, r.prev);
        EXPECT_EQ(main.transmit.popEqualize->isEnabled(), r.equalize);
        // A previous mode of -1 has no button, and cast to an unsigned index it would reach far
        // outside the array.
        if (r.prev >= 0) {
            EXPECT_TRUE(main.modes.ModeButton[std::size_t(r.prev)]->isChecked());
        }
    }
}

TEST_F(ModesTest, StartupWithNoSavedModeSelectsTheStartupButtonOnlyInSetMode)
{
    setGeneral("Mode", "7");
    // Uses start() directly, because startIn() would clear the very journal entries this test
    // reads.
    MorvaneMain &main = start();
    const QStringList entries = Entries();
    const qsizetype setMode = entries.indexOf("PSKDisplay.SetMode(4)");
    ASSERT_GE(setMode, 0);
    // The only switch raised is SetMode's, under the ignore flag; the CW
    // transceiver's start-up applies its keying mode, and the rule with it,
    // before the mode is set.
    const qsizetype keying = entries.indexOf("CWXcvr.UpdateCWKeyingMode");
    ASSERT_GE(keying, 0);
    EXPECT_LT(keying, setMode);
    // Two runs in all, and one of them from SetMode onwards, leave exactly one for the keying mode
    // before it. A button selected earlier in start-up would add a third.
    EXPECT_EQ(entries.count("CWXcvr.UpdateCWAutoStartStop"), 2);
    EXPECT_EQ(entries.mid(setMode).count("CWXcvr.UpdateCWAutoStartStop"), 1);
    EXPECT_TRUE(main.modes.ModeButton[4]->isChecked());
    EXPECT_EQ(main.modes.PrevMode, 4);
    EXPECT_EQ(savedMode(), "4");
}

TEST_F(ModesTest, SetModeSetsVariantLabelAndEngineBoxThenPublishesLaterAndSaves)
{
    platform::FakePartner &lookup = addLookup();
    MorvaneMain &main = startIn("0");
    // A QPSK modulation is chosen first so that the label has to combine it with the variant: mode
    // 5 then reads QPSK125.
    config::setXmitModulation(config::PskModulation::QpskLsb);
    for (QTextEdit *pane : main.panes().Display)
        pane->setToolTip("stale");
    // Mode 5 maps to PSK variant 2. The mode number and the variant number differ for PSK63 and
    // PSK125, so they must not be exchanged.
    display::PSKDisplay::SetMode(5);
    EXPECT_EQ(main.modes.ModeLabel->text(), "QPSK125");
    EXPECT_EQ(psk::PSKSpec::GetPsk(), 2);
    EXPECT_FALSE(config::mmttyEnabledAvailable());
    EXPECT_EQ(savedMode(), "5");
    const QTimer &publish = suitelinks::DDEClient::instance().OpModeTimer;
    EXPECT_TRUE(publish.isActive());
    EXPECT_EQ(publish.interval(), 500);
    // The panes explain their channels again.
    for (std::size_t i = 0; i < main.panes().Display.size(); ++i)
        EXPECT_EQ(main.panes().Display[i]->toolTip(),
                  "information received from channel " + QString::number(i));
    // The lookup application has heard nothing yet: SetMode has only started the 500 ms timer, and
    // the test does not let it run out.
    EXPECT_TRUE(lookup.executes().filter("PSK125").isEmpty()); // published later

    display::PSKDisplay::SetMode(1);
    EXPECT_EQ(main.modes.ModeLabel->text(), "RTTY");
    EXPECT_TRUE(config::mmttyEnabledAvailable());
    EXPECT_EQ(savedMode(), "1");
    EXPECT_FALSE(journaledAny(kModuleSwitches));

    // Out of range selects nothing and keeps the saved mode.
    display::PSKDisplay::SetMode(6);
    EXPECT_TRUE(main.modes.ModeButton[1]->isChecked());
    EXPECT_EQ(savedMode(), "1");
    // The rejected number is still logged, and once only, so the log shows the request although
    // nothing was selected.
    EXPECT_TRUE(logTexts().filter("PSKDisplay.SetMode, NewMode = 6").size() == 1)
        << logTexts().join('\n').toStdString();
}

// --- The switch ------------------------------------------------------------------

TEST_F(ModesTest, Psk31ToPsk63KeepsTheEngineAndChangesOnlyTheVariant)
{
    // The two cases vary the modulation and the monitor together. The first decides the label and
    // the modulation code sent to the engine, the second whether a monitor channel is enabled
    // again.
    struct Case
    {
        const char *name;
        bool qpsk;
        bool monitor;
        const char *label;
    };
    const Case cases[] = {{"bpsk, no monitor", false, false, "PSK63"},
                          {"qpsk, monitor on", true, true, "QPSK63"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp and TearDown run around each case, in addition to the calls the test framework
        // makes, so a case does not inherit the mode or window of the one before.
        SetUp();
        platform::FakePartner &lookup = addLookup();
        MorvaneMain &main = startIn("0");
        config::setXmitModulation(c.qpsk ? config::PskModulation::QpskUsb
                                         : config::PskModulation::BpskUsb);
        config::setMonitorEnabled(c.monitor);
        // The shown Outgoing Spot window is refreshed after the tooltips,
        // and the focus restored after that.
        int restoresAtSpot = -1;
        common::Common::SetDebug(true);
        logging::OutgoingSpot::instance().show();
        // Remembers how long the log was when the tooltip changed. Taking the log from that
        // position on later shows that the spot window's refresh was logged after it.
        qsizetype logAtTooltips = -1;
        watchPaneTips(main);
        platform::CallJournal::SetAction("Pane0.ToolTip", [&] {
            restoresAtSpot = focusRestores();
            logAtTooltips = logTexts().size();
        });
        // The lookup application hears the mode's name between the CW
        // automation's update and the panes' release.
        const QString named = "DDEServer 003newopmode<opmode:5>PSK63";
        // The sampled values start as the opposite of what is expected, or at -1. A hook that is
        // not reached therefore fails the test instead of passing unnoticed.
        bool namedAtAutoStartStop = true;
        bool namedAtFirstPane = false;
        platform::CallJournal::SetAction("CWXcvr.UpdateCWAutoStartStop", [&] {
            namedAtAutoStartStop = lookup.executes().contains(named);
        });
        // The variant is set after the panes are let go, before the modulation.
        qint16 variantAtUnsuspend = -1;
        platform::CallJournal::SetAction("PSKDisplay.SetPaneSuspended", [&] {
            // The count picks out a single release, so the name must already have been sent when
            // the first pane is let go. The variant below is read at each release, and the last
            // reading remains.
            if (Entries().filter("PSKDisplay.SetPaneSuspended").size() == 1)
                namedAtFirstPane = lookup.executes().contains(named);
            variantAtUnsuspend = psk::PSKSpec::GetPsk();
        });
        // The held panes are released with their suspension, before the
        // variant changes.
        using display::PaneOwner;
        // Two panes are held, and these same two must appear in the journal as released, each with
        // False.
        main.panes().tryHold(0, PaneOwner::Psk);
        main.panes().tryHold(2, PaneOwner::Psk);
        // The transmit panel is captioned for the variant between the receive
        // modulation (channel 0's mode to the engine) and the channel
        // selection (channel 0's AFC to the engine).
        QString captionAtModulation;
        QString captionAtChannel;
        qint16 variantAtModulation = -1;
        bool heldAtModulation = true;
        engine.onCall = [&](const QString &call) {
            // The replaced hook has to pass calls on to journalEngineCall, since the journal is
            // where the start and stop of PSK's sound card are looked for afterwards.
            journalEngineCall(call);
            if (call.startsWith("fnSetRXPSKMode ") && call.endsWith(" 0")) {
                captionAtModulation = main.psk().TransmitFrame->title();
                variantAtModulation = psk::PSKSpec::GetPsk();
                heldAtModulation =
                    main.panes().held(0, PaneOwner::Psk) || main.panes().held(2, PaneOwner::Psk);
                // Takes the second word of the call as the argument: "fnSetRXPSKMode 9 0" becomes
                // the entry "PskEngine.fnSetRXPSKMode(9)". The channel at the end is dropped
                // because the condition has already limited it to 0.
                platform::CallJournal::Record("PskEngine.fnSetRXPSKMode", {call.section(' ', 1, 1)});
            } else if (call.startsWith("fnSetAFCLimit ") && call.endsWith(" 0")) {
                captionAtChannel = main.psk().TransmitFrame->title();
                platform::CallJournal::Record("PskEngine.fnSetAFCLimit");
            }
        };
        // Forgets the engine calls made at start-up, so the monitor check below sees only those of
        // the switch.
        engine.calls.clear();
        main.modes.ModeButton[2]->setChecked(true);
        // At the modulation call the frame still had its old caption; at the AFC call it already
        // had the final one. The caption must therefore have changed between the two.
        EXPECT_NE(captionAtModulation, main.psk().TransmitFrame->title());
        EXPECT_EQ(captionAtChannel, main.psk().TransmitFrame->title());
        EXPECT_TRUE(main.psk().TransmitFrame->title().contains("63"));
        EXPECT_FALSE(namedAtAutoStartStop);
        EXPECT_TRUE(namedAtFirstPane);
        EXPECT_EQ(lookup.executes().count(named), 1);

        EXPECT_FALSE(journaled(kPskStopped));
        EXPECT_FALSE(journaled(kPskStarted));
        // PSK63's BPSK or QPSK code.
        const QString modulation = c.qpsk ? "PskEngine.fnSetRXPSKMode(9)"
                                          : "PskEngine.fnSetRXPSKMode(8)";
        EXPECT_TRUE(inOrder(Entries(),
                            {"CWXcvr.UpdateCWAutoStartStop",
                             "PSKDisplay.SetPaneSuspended(0, False)",
                             "PSKDisplay.SetPaneSuspended(2, False)",
                             modulation, "PskEngine.fnSetAFCLimit",
                             "PSKDisplay.UpdateFreqmarkerDisplay", kChannelZeroTip}))
            << Entries().join('\n').toStdString();
        EXPECT_FALSE(heldAtModulation);
        ASSERT_GE(logAtTooltips, 0);
        EXPECT_TRUE(logTexts().mid(logAtTooltips).contains("MorvaneMain.GetSpotInfo"));
        EXPECT_GT(focusRestores(), restoresAtSpot);
        // Read together, the two samples fix the moment of the change: still 0 at the last pane's
        // release, already 1 when the modulation goes to the engine.
        EXPECT_EQ(variantAtUnsuspend, 0);
        EXPECT_EQ(variantAtModulation, 1);
        // The monitor's channels take the new variant only while it runs.
        EXPECT_EQ(engine.calls.contains("fnEnableRXChannel 3 1"), c.monitor);
        EXPECT_EQ(main.modes.ModeLabel->text(), c.label);
        EXPECT_EQ(main.modes.PrevMode, 2);
        EXPECT_EQ(main.GetCurrentMode(), 2);
        EXPECT_EQ(savedMode(), "2");
        // The modulation shows in the label only. Even with QPSK63 on the label, the published
        // name and the operating mode stay PSK63.
        EXPECT_EQ(suitelinks::DDEServer::instance().Mode->text(), "PSK63");
        EXPECT_EQ(main.GetCurrentOperatingMode(), "PSK63");
        EXPECT_TRUE(startControlsEnabled(main));
        EXPECT_FALSE(main.GetModeButtonClickInProgress());
        EXPECT_TRUE(inOrder(logTexts(), {"MorvaneMain.ModeButton_Click: PSK63",
                                         "MorvaneMain.ModeButton_Click complete"}));
        TearDown();
    }
}

TEST_F(ModesTest, SwitchesBetweenFamiliesDisableTheOldModuleThenEnableTheNew)
{
    // One switch from a started mode to another, with the journal entries that must come in this
    // order. The start is text because it goes into the settings; the target is a button index.
    struct Case
    {
        const char *from;
        std::size_t to;
        QStringList steps;
        qint16 prevMode;
        bool clearsDisplay = false; // the tuning display blanked after the layout
        qint16 variant = -1;        // the PSK variant set after the layout
    };
    // Every layout transition ends in the display's layout engine
    // (PSKDisplay.ResizeWindow); between families the window has its new
    // height before the new module is enabled.
    const Case cases[] = {
        {"0", 3,
         {"MMTTYModule.AbortStartPSKCWOnMMTTYSTermination",
          kPskStopped, "MultiRadio.NewTransceiver", "PSKDisplay.ResizeWindow",
          "CWXcvr.Enable"},
         3},
        {"3", 4,
         {"CWXcvr.Disable", "MultiRadio.NewTransceiver", "PSKDisplay.ResizeWindow",
          "PhoneXcvr.Enable"},
         4},
        {"4", 5,
         {"PhoneXcvr.Disable", "MultiRadio.NewTransceiver", "PSKDisplay.ResizeWindow",
          kPskStarted},
         5, true, 2},
        {"2", 1,
         {"MMTTYModule.AbortStartPSKCWOnMMTTYSTermination", kPskStopped,
          "MultiRadio.NewTransceiver", "PSKDisplay.ResizeWindow", "RTTYXcvr.Enable"},
         1, true},
        {"3", 1,
         {"MMTTYModule.AbortStartPSKCWOnMMTTYSTermination", "CWXcvr.Disable",
          "MultiRadio.NewTransceiver", "PSKDisplay.ResizeWindow", "RTTYXcvr.Enable"},
         1},
        {"4", 0,
         {"PhoneXcvr.Disable", "MultiRadio.NewTransceiver", "PSKDisplay.ResizeWindow",
          kPskStarted},
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 to %2").arg(c.from).arg(c.to).toStdString());
        SetUp();
        MorvaneMain &main = startIn(c.from);
        // The Start and macro buttons are off before the old module goes.
        bool offAtDisable = false;
        // Picks the step that ends the old module and the one that starts the new out of the
        // expected list. first() needs a match, so a new case must name one of each. The
        // alternatives with the sound card serve PSK, which has no Enable or Disable entry.
        const QString disabled = c.steps.filter(QRegularExpression("\\.Disable|fnStopSoundCard")).first();
        const QString enabled =
            c.steps.filter(QRegularExpression("\\.Enable|fnStartRXTXSoundCard")).first();
        platform::CallJournal::SetAction(procedureOf(disabled), [&] {
            offAtDisable = !anyStartControlEnabled(main);
        });
        qint32 heightAtNew = -1;
        qint32 heightAtEnable = -1;
        watchHeightAt("MultiRadio.NewTransceiver", heightAtNew);
        // PSK's probe of the sound card comes first; its enable is the last start.
        watchHeightAt(procedureOf(enabled), heightAtEnable);
        QImage &waterfall = main.tuning().Waterfall->canvas();
        // Marks the canvas with a colour that a blanking would overwrite. Looking at pixel (0, 0)
        // during the layout and again at the end tells on which side of the layout the blanking
        // happened.
        waterfall.fill(kUntouched);
        bool clearedAtLayout = true;
        qint16 variantAtLayout = -1;
        platform::CallJournal::SetAction("PSKDisplay.ResizeWindow", [&] {
            clearedAtLayout = waterfall.pixel(0, 0) != kUntouched;
            variantAtLayout = psk::PSKSpec::GetPsk();
        });
        main.modes.ModeButton[c.to]->setChecked(true);
        EXPECT_TRUE(inOrder(Entries(), c.steps)) << Entries().join('\n').toStdString();
        if (c.clearsDisplay) {
            EXPECT_FALSE(clearedAtLayout);
            EXPECT_NE(main.tuning().Waterfall->canvas().pixel(0, 0), kUntouched);
        }
        // With -1 the case makes no claim about the variant. Otherwise the old variant must still
        // be in force during the layout and the new one afterwards.
        if (c.variant >= 0) {
            EXPECT_NE(variantAtLayout, c.variant);
            EXPECT_EQ(psk::PSKSpec::GetPsk(), c.variant);
        }
        EXPECT_TRUE(offAtDisable);
        if (c.from != QLatin1String("2")) { // PSK to RTTY keeps the display family
            EXPECT_NE(heightAtEnable, heightAtNew);
        }
        // The window has its final height by the time the new module is enabled, so nothing in the
        // enable may change it again.
        EXPECT_EQ(heightAtEnable, main.outerHeightTwips());
        EXPECT_EQ(main.modes.PrevMode, c.prevMode);
        EXPECT_EQ(savedMode(), QString::number(c.to));
        // Every mode's enable turns them on again.
        EXPECT_TRUE(anyStartControlEnabled(main));
        // The setting that turns the RTTY engine on can be changed only while the window is in
        // RTTY.
        EXPECT_EQ(config::mmttyEnabledAvailable(), c.to == 1);
        // RTTY leaves the equalize item to its channel selection.
        if (c.to != 1) {
            EXPECT_EQ(main.transmit.popEqualize->isEnabled(), c.to != 3 && c.to != 4);
        }
        TearDown();
    }
}

TEST_F(ModesTest, SameModePassesRunTheSwitchAgain)
{
    MorvaneMain &main = startIn("3");
    // A user click on the selected button, and the multiple-radio timer's
    // direct call, both enable CW once more.
    main.modes.ModeButton[3]->click();
    EXPECT_EQ(Entries().count("CWXcvr.Enable"), 1);
    // Calls the handler without touching a button, so no change of selection is involved; CW must
    // be enabled a second time all the same.
    main.ModeButton_Click(main.GetCurrentMode());
    EXPECT_EQ(Entries().count("CWXcvr.Enable"), 2);
    // Staying in the same mode enables the module again without first disabling it. Code in an
    // Enable must therefore cope with a module that is already on.
    EXPECT_FALSE(journaled("CWXcvr.Disable"));

    // A click on another button runs the switch once.
    platform::CallJournal::Clear();
    // Focus restores are counted from here, since the two passes above have restored it as well.
    const int restores = focusRestores();
    main.modes.ModeButton[4]->click();
    EXPECT_EQ(Entries().count("PhoneXcvr.Enable"), 1);
    // Once from the Phone layout, once from the switch, and once from the
    // layout engine's ResizeWindow inside the Phone layout.
    EXPECT_EQ(focusRestores() - restores, 3);
}

TEST_F(ModesTest, WithoutAnEnabledModuleOnlyCwAndPhoneAreEnabled)
{
    struct Case
    {
        std::size_t to;
        const char *enabled; // nullptr: nothing
    };
    const Case cases[] = {{2, nullptr}, {1, nullptr}, {3, "CWXcvr.Enable"}, {4, "PhoneXcvr.Enable"}};
    MorvaneMain &main = startIn("5");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.to);
        // -1 tells the switch that no module is on, so there is nothing to disable. Starting in
        // mode 5, which is not among the cases, makes each selection below a real change of
        // button.
        main.SetPrevMode(-1);
        platform::CallJournal::Clear();
        main.modes.ModeButton[c.to]->setChecked(true);
        QStringList enables = Entries().filter(".Enable");
        // Compares the whole list and not just one entry, so an additional enable fails too. PSK63
        // and RTTY must leave the list empty.
        EXPECT_EQ(enables, c.enabled ? QStringList{c.enabled} : QStringList{});
        EXPECT_FALSE(journaledAny({kPskStarted, kPskStopped, "RTTYXcvr.Disable", "CWXcvr.Disable"}));
    }
}

TEST_F(ModesTest, TheSelectorAnswersWhetherAModeTakesAPress)
{
    MorvaneMain &main = startIn("5");
    for (qint16 mode = 0; mode < common::OperatingMode::kCount; ++mode) {
        SCOPED_TRACE(mode);
        // The order matters: ending with true leaves the buttons themselves enabled, so the
        // refusal further down can come only from their frame.
        for (const bool enabled : {false, true}) {
            main.modes.setModeEnabled(mode, enabled);
            EXPECT_EQ(main.modes.isModeEnabled(mode), enabled);
        }
    }
    // The buttons' frame disabled disables each button with it.
    main.modes.ModeFrame->setEnabled(false);
    EXPECT_FALSE(main.modes.isModeEnabled(1));
    main.modes.ModeFrame->setEnabled(true);
    // Numbers just below and just above the range are answered with false, so a caller need not
    // check the range first.
    EXPECT_FALSE(main.modes.isModeEnabled(-1));
    EXPECT_FALSE(main.modes.isModeEnabled(common::OperatingMode::kCount));
}

TEST_F(ModesTest, AClickDuringASwitchDoesNothing)
{
    MorvaneMain &main = startIn("0");
    // Setting the flag by hand imitates a switch that is under way.
    main.modes.ModeButtonClickInProgress = true;
    main.modes.ModeButton[3]->setChecked(true);
    // Not even the CW automation's update may appear: the handler has to leave before its first
    // step, and the mode and its name stay as they were.
    EXPECT_TRUE(Entries().isEmpty()) << Entries().join('\n').toStdString();
    EXPECT_EQ(main.GetCurrentMode(), 0);
    EXPECT_EQ(main.GetCurrentOperatingMode(), "PSK31");
    EXPECT_TRUE(main.modes.ModeButton[3]->isChecked()); // the selection itself stays
    EXPECT_TRUE(main.GetModeButtonClickInProgress());

    // A click raised from inside a switch (here by a module's Disable) is
    // ignored the same way, and the outer switch completes.
    main.modes.ModeButtonClickInProgress = false;
    // Puts the selection back on PSK31 with a real pass. Button 3 is still checked from above, and
    // selecting it again would otherwise be no change and raise no switch.
    main.modes.ModeButton[0]->setChecked(true);
    platform::CallJournal::Clear();
    platform::CallJournal::SetAction(kPskStopped,
                                     [&main] { main.modes.ModeButton[4]->setChecked(true); });
    main.modes.ModeButton[3]->setChecked(true);
    // The inner click on Phone comes while PSK is being stopped. CW is still enabled once, Phone
    // is not, and PrevMode ends at 3, so the outer switch was neither restarted nor diverted.
    EXPECT_EQ(Entries().count("CWXcvr.Enable"), 1);
    EXPECT_FALSE(journaled("PhoneXcvr.Enable"));
    EXPECT_EQ(main.modes.PrevMode, 3);
    EXPECT_FALSE(main.GetModeButtonClickInProgress());
}

TEST_F(ModesTest, AButtonSelectedUnderTheIgnoreFlagOnlyNamesTheMode)
{
    // In Phone the operating mode's name comes from the phone-mode box. With FM selected it is FM;
    // with an empty list it is an empty text, which the code has to accept as well.
    struct Case
    {
        QStringList phoneModes; // the phone-mode box's list; "" none
        const char *name;
    };
    const Case cases[] = {{{"AM", "FM", "SSB"}, "FM"}, {{}, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        MorvaneMain &main = startIn("0");
        config::setPhoneXcvrModes(c.phoneModes, c.name);
        // The published name is set by hand so that the check below can show it was left alone.
        suitelinks::DDEServer::instance().Mode->setText("PSK31");
        setGeneral("Mode", "4");
        platform::CallJournal::Clear();
        // A repeating macro is the one thing this path must stop: naming a new mode clears the
        // flag even though no module is switched.
        main.macros().RepeatMacroActive = true;

        // InitializeMode selects the saved Phone button under the flag.
        display::PSKDisplay::InitializeMode();

        EXPECT_TRUE(main.modes.ModeButton[4]->isChecked());
        EXPECT_EQ(main.GetCurrentMode(), 4);
        EXPECT_EQ(main.GetCurrentOperatingMode(), c.name);
        EXPECT_TRUE(journaled("CWXcvr.UpdateCWAutoStartStop"));
        EXPECT_FALSE(main.macros().RepeatMacroActive);
        EXPECT_FALSE(journaledAny(kModuleSwitches));
        EXPECT_TRUE(Entries().filter("UpdateGloberinOpMode").isEmpty());
        EXPECT_TRUE(Entries().filter("SetPaneSuspended").isEmpty());
        EXPECT_EQ(suitelinks::DDEServer::instance().Mode->text(), "PSK31");
        EXPECT_TRUE(startControlsEnabled(main));
        EXPECT_FALSE(main.GetModeButtonClickInProgress());
        EXPECT_FALSE(display::PSKDisplay::IgnoreModeChange());
        TearDown();
    }
}

// --- Leaving RTTY ------------------------------------------------------------------

TEST_F(ModesTest, RttyToCwWaitsForTheEngineThenTheLinkCompletesTheSwitch)
{
    MorvaneMain &main = startIn("1");
    const int restores = focusRestores();
    // Stands for a mode selection that came from outside and is not finished yet. The flag has to
    // stay up through the wait and drop only when CW has started.
    suitelinks::DDEClient::instance().OpSelectionInProgress = true;
    cw::CWXcvr::SetPTTPortAvailable(true); // free already: CW still waits
    main.modes.ModeButton[3]->setChecked(true);

    EXPECT_TRUE(inOrder(Entries(), {"RTTYXcvr.Disable", "MMTTYModule.StartCWOnMMTTYSuspension"}));
    EXPECT_TRUE(shown<rtty::CWDelayedStart>());
    EXPECT_EQ(rtty::CWDelayedStart::instance().Message->text(),
              "CW operation will commence as soon as the Soundcard RTTY engine completes its "
              "shutdown");
    EXPECT_TRUE(main.rtty().MMTTYSuspendTimer.isActive());
    EXPECT_EQ(main.rtty().MMTTYSuspendTimer.interval(), 100);
    EXPECT_FALSE(anyStartControlEnabled(main));
    EXPECT_FALSE(config::mmttyEnabledAvailable());
    // During the wait the state is split on purpose: the name CW is already published, while the
    // saved and the previous mode still say RTTY. A new click can thus still treat the window as
    // being in RTTY.
    EXPECT_EQ(savedMode(), "1");
    EXPECT_EQ(main.modes.PrevMode, 1);
    EXPECT_FALSE(journaled("CWXcvr.Enable"));
    EXPECT_EQ(focusRestores(), restores);
    EXPECT_EQ(suitelinks::DDEServer::instance().Mode->text(), "CW"); // published at once
    EXPECT_FALSE(main.GetModeButtonClickInProgress());

    // While the port is held, ticks change nothing.
    cw::CWXcvr::SetPTTPortAvailable(false);
    // The tick finds the port in use, so it leaves the timer running to ask again.
    tickSuspendTimer();
    EXPECT_FALSE(journaled("CWXcvr.Enable"));
    EXPECT_TRUE(main.rtty().MMTTYSuspendTimer.isActive());

    cw::CWXcvr::SetPTTPortAvailable(true);
    platform::CallJournal::Clear();
    int restoresAtLayout = -1;
    // Notes the number of focus restores when the window's controls are adjusted; a higher number
    // at the end proves that the focus was restored after that step.
    countFocusRestoresAt("PSKDisplay.AdjustWindowControls", restoresAtLayout);
    watchPaneTips(main);
    tickSuspendTimer();
    EXPECT_TRUE(inOrder(Entries(), {"MultiRadio.NewTransceiver",
                                    "PSKDisplay.ResizeWindow", "CWXcvr.Enable",
                                    tipEntry("information received from the CW modem"),
                                    "PSKDisplay.AdjustWindowControls"}))
        << Entries().join('\n').toStdString();
    EXPECT_GT(focusRestores(), restoresAtLayout);
    platform::CallJournal::ClearActions();
    EXPECT_EQ(main.modes.PrevMode, 3);
    EXPECT_EQ(savedMode(), "3");
    EXPECT_FALSE(main.rtty().MMTTYSuspendTimer.isActive());
    EXPECT_FALSE(shown<rtty::CWDelayedStart>());
    EXPECT_FALSE(suitelinks::DDEClient::instance().OpSelectionInProgress);
}

TEST_F(ModesTest, RttyToPhoneWaitsForThePortAndTheSoundCard)
{
    MorvaneMain &main = startIn("1");
    main.modes.ModeButton[4]->setChecked(true);
    EXPECT_TRUE(shown<rtty::PhoneDelayedStart>());
    // Phone needs both resources, so the port alone changes nothing at the first tick. CW, in the
    // test before, started with the sound card still held.
    phone::PhoneXcvr::SetPTTPortAvailable(true);
    tickSuspendTimer();
    EXPECT_FALSE(journaled("PhoneXcvr.Enable"));
    freePskSoundCard(true);
    tickSuspendTimer();
    EXPECT_TRUE(inOrder(Entries(), {"MultiRadio.NewTransceiver",
                                    "PSKDisplay.ResizeWindow", "PhoneXcvr.Enable"}));
    EXPECT_EQ(main.modes.PrevMode, 4);
    EXPECT_EQ(savedMode(), "4");
    EXPECT_FALSE(shown<rtty::PhoneDelayedStart>());
}

TEST_F(ModesTest, RttyToPskCompletesInTheClickWhenTheSoundCardIsFree)
{
    MorvaneMain &main = startIn("1");
    suitelinks::DDEClient::instance().OpSelectionInProgress = true;
    // Freed before the click, so PSK's probe succeeds and the whole switch runs without a notice
    // or a timer.
    freePskSoundCard(true);
    int restoresAtMarkers = -1;
    countFocusRestoresAt("PSKDisplay.UpdateFreqmarkerDisplay", restoresAtMarkers);
    // The variant comes before RTTY's disable; the display is blanked once
    // PSK has started.
    psk::PSKSpec::SetPsk(2);
    qint16 variantAtRttyDisable = -1;
    platform::CallJournal::SetAction("RTTYXcvr.Disable",
                                     [&] { variantAtRttyDisable = psk::PSKSpec::GetPsk(); });
    QImage &waterfall = main.tuning().Waterfall->canvas();
    waterfall.fill(kUntouched);
    bool clearedAtStart = true;
    engine.onCall = [&](const QString &call) {
        journalEngineCall(call);
        // The probe has its own entry ahead of the real start, so only start calls ending in 50
        // are sampled for the state of the display.
        if (call.startsWith("fnStartRXTXSoundCard ") && call.endsWith(" 50"))
            clearedAtStart = waterfall.pixel(0, 0) != kUntouched;
    };
    main.modes.ModeButton[0]->setChecked(true);
    // The layout comes before the probe here. If the probe then fails, the PSK layout is already
    // in place while RTTY is still the previous mode, which is why a return to RTTY has to restore
    // its layout.
    EXPECT_TRUE(inOrder(Entries(), {"RTTYXcvr.Disable", "PSKDisplay.ResizeWindow",
                                    kPskProbed, "MultiRadio.NewTransceiver",
                                    kPskStarted, "PSKDisplay.UpdateFreqmarkerDisplay"}))
        << Entries().join('\n').toStdString();
    EXPECT_EQ(variantAtRttyDisable, 0);
    EXPECT_FALSE(clearedAtStart);
    EXPECT_NE(main.tuning().Waterfall->canvas().pixel(0, 0), kUntouched);
    EXPECT_GT(focusRestores(), restoresAtMarkers);
    platform::CallJournal::ClearActions();
    EXPECT_FALSE(suitelinks::DDEClient::instance().OpSelectionInProgress);
    EXPECT_EQ(main.modes.PrevMode, 0);
    EXPECT_EQ(savedMode(), "0");
    EXPECT_FALSE(shown<rtty::PSKDelayedStart>());
    EXPECT_FALSE(main.rtty().MMTTYSuspendTimer.isActive());
    EXPECT_TRUE(inOrder(logTexts(), {"MorvaneMain.ModeButton_Click: PSK31",
                                     "MorvaneMain.ModeButton_Click: from RTTY",
                                     "MorvaneMain.ModeButton_Click complete"}));
}

TEST_F(ModesTest, RttyToPskWithTheSoundCardHeldShowsTheNoticeAndWaits)
{
    MorvaneMain &main = startIn("1");
    main.modes.ModeButton[2]->setChecked(true);
    EXPECT_TRUE(logTexts().contains("MorvaneMain.ModeButton_Click: PTT or soundcard not available"))
        << logTexts().join('\n').toStdString();
    EXPECT_TRUE(shown<rtty::PSKDelayedStart>());
    EXPECT_TRUE(main.rtty().MMTTYSuspendTimer.isActive());
    EXPECT_FALSE(journaled(kPskStarted));
    // As with CW, the previous and saved modes move only when the start completes, at the tick
    // below.
    EXPECT_EQ(main.modes.PrevMode, 1);
    EXPECT_EQ(savedMode(), "1");
    EXPECT_EQ(psk::PSKSpec::GetPsk(), 1); // the variant is already in place

    freePskSoundCard(true);
    platform::CallJournal::Clear();
    int restoresAtMarkers = -1;
    countFocusRestoresAt("PSKDisplay.UpdateFreqmarkerDisplay", restoresAtMarkers);
    // The display is blanked between the tooltips and the window's controls.
    QImage &waterfall = main.tuning().Waterfall->canvas();
    waterfall.fill(kUntouched);
    // The two flags start with the wrong answers, so both hooks have to run. Together they place
    // the blanking after the tooltip and before the controls are adjusted.
    bool clearedAtTooltips = true;
    bool clearedAtControls = false;
    watchPaneTips(main);
    platform::CallJournal::SetAction("Pane0.ToolTip", [&] {
        clearedAtTooltips = waterfall.pixel(0, 0) != kUntouched;
    });
    platform::CallJournal::SetAction("PSKDisplay.AdjustWindowControls", [&] {
        clearedAtControls = waterfall.pixel(0, 0) != kUntouched;
    });
    tickSuspendTimer();
    EXPECT_TRUE(inOrder(Entries(), {"MultiRadio.NewTransceiver", kPskStarted, kChannelZeroTip,
                                    "PSKDisplay.AdjustWindowControls",
                                    "PSKDisplay.UpdateFreqmarkerDisplay"}));
    EXPECT_FALSE(clearedAtTooltips);
    EXPECT_TRUE(clearedAtControls);
    EXPECT_GT(focusRestores(), restoresAtMarkers);
    platform::CallJournal::ClearActions();
    EXPECT_EQ(main.modes.PrevMode, 2);
    EXPECT_EQ(savedMode(), "2");
    EXPECT_FALSE(shown<rtty::PSKDelayedStart>());
}

TEST_F(ModesTest, RttyToPskWhileTheEngineEndsWithASerialPortWaitsForItsWindow)
{
    // Stands in for the engine's program and is set up before the window starts, so that the
    // launch reaches it.
    rtty::FakeEngineProgram program(engineLauncher);
    MorvaneMain &main = startIn("1");
    rtty::FakeEngineProgram::completeStart(main);
    freePskSoundCard(true);
    config::setPttMode(3); // RTS + DTR: the engine keys a serial port
    // The engine is already ending when the click comes. The start must then wait for the shutdown
    // and not for a suspension, which the journal entry below tells apart.
    rtty::MMTTYModule::StartShutdown(&main);
    main.modes.ModeButton[5]->setChecked(true);
    EXPECT_TRUE(journaled("MMTTYModule.StartPSKOnMMTTYShutdown"));
    EXPECT_TRUE(shown<rtty::PSKDelayedStart>());
    // The sound card is free, so it is the engine's end alone that holds PSK back.
    EXPECT_FALSE(journaled(kPskStarted));

    rtty::MMTTYModule::CheckForMMTTYTermination();
    EXPECT_FALSE(journaled(kPskStarted));
    // The same check is made before and after the program leaves. The first must start nothing;
    // the second must start PSK once and stop the shutdown timer.
    program.leave();
    rtty::MMTTYModule::CheckForMMTTYTermination();
    EXPECT_EQ(Entries().count(kPskStarted), 1);
    EXPECT_EQ(main.modes.PrevMode, 5);
    EXPECT_EQ(savedMode(), "5");
    EXPECT_FALSE(main.rtty().MMTTYShutdownTimer.isActive());
    EXPECT_FALSE(shown<rtty::PSKDelayedStart>());
    // After this route the engine's setting is available again although the mode is PSK, unlike
    // after a switch that only suspends the engine.
    EXPECT_TRUE(config::mmttyEnabledAvailable());
}

// A new click cancels the start that waits for the engine.
TEST_F(ModesTest, ANewClickCancelsTheWaitingStart)
{
    MorvaneMain &main = startIn("1");
    main.modes.ModeButton[3]->setChecked(true);
    main.modes.ModeButton[4]->setChecked(true);
    EXPECT_FALSE(shown<rtty::CWDelayedStart>());
    EXPECT_TRUE(shown<rtty::PhoneDelayedStart>());
    EXPECT_TRUE(main.rtty().MMTTYSuspendTimer.isActive());
    // Neither waiting start has completed, so both clicks were switches away from RTTY and
    // PrevMode has not moved.
    EXPECT_EQ(main.modes.PrevMode, 1);

    platform::CallJournal::Clear();
    // CW and Phone take their layout only when they really start, so the height noted here has to
    // survive the return to RTTY unchanged.
    const qint32 height = main.outerHeightTwips();
    main.modes.ModeButton[1]->setChecked(true);
    EXPECT_FALSE(shown<rtty::PSKDelayedStart>() || shown<rtty::CWDelayedStart>() ||
                 shown<rtty::PhoneDelayedStart>());
    EXPECT_FALSE(main.rtty().MMTTYSuspendTimer.isActive());
    EXPECT_TRUE(journaled("RTTYXcvr.Enable"));
    // CW's and Phone's layouts never came: no layout to undo.
    EXPECT_FALSE(journaled("PSKDisplay.ResizeWindow"));
    EXPECT_EQ(main.outerHeightTwips(), height);
    EXPECT_TRUE(config::mmttyEnabledAvailable());
    EXPECT_EQ(main.modes.PrevMode, 1);
    EXPECT_EQ(savedMode(), "1");

    // A late tick finds nothing to start.
    phone::PhoneXcvr::SetPTTPortAvailable(true);
    freePskSoundCard(true);
    // The ports and the card are free by now, so Phone could start if anything still waited. The
    // timer is stopped, so the tick does not even reach the check.
    tickSuspendTimer();
    EXPECT_FALSE(journaled("PhoneXcvr.Enable"));
}

TEST_F(ModesTest, BackToRttyFromAWaitingPskStartRestoresTheRttyLayout)
{
    MorvaneMain &main = startIn("1");
    main.modes.ModeButton[0]->setChecked(true);
    // Without the notice there would be no waiting start, and the steps below would prove nothing
    // about leaving one.
    ASSERT_TRUE(shown<rtty::PSKDelayedStart>());
    platform::CallJournal::Clear();
    main.modes.ModeButton[1]->setChecked(true);
    // The waiting start is dropped first, then the layout goes back from PSK to RTTY, and only
    // then is RTTY enabled in a window of the right size.
    EXPECT_TRUE(inOrder(Entries(), {"MMTTYModule.CancelDelayedStart", "PSKDisplay.ResizeWindow",
                                    "RTTYXcvr.Enable"}));
    EXPECT_FALSE(shown<rtty::PSKDelayedStart>());
    EXPECT_EQ(main.modes.PrevMode, 1);
}

TEST_F(ModesTest, APskSwitchThatNowCompletesLeavesNoWaitingTimer)
{
    MorvaneMain &main = startIn("1");
    main.modes.ModeButton[0]->setChecked(true); // waits: the sound card is held
    freePskSoundCard(true);
    main.modes.ModeButton[2]->setChecked(true); // free now: completes in the click
    EXPECT_FALSE(main.rtty().MMTTYSuspendTimer.isActive());
    EXPECT_FALSE(shown<rtty::PSKDelayedStart>());
    EXPECT_EQ(main.modes.PrevMode, 2);
    tickSuspendTimer();
    // The journal has not been cleared since the first click, so the count covers both clicks and
    // the tick. One start means that the first click started nothing and that the tick did not
    // repeat the second.
    EXPECT_EQ(Entries().count(kPskStarted), 1);
    EXPECT_EQ(Entries().count("MultiRadio.NewTransceiver"), 1);
}

// --- Captions ------------------------------------------------------------------------

TEST_F(ModesTest, ACaptionClickSelectsItsModeWhenTheTimerFires)
{
    MorvaneMain &main = startIn("0");
    // A single click only starts a one-shot timer and selects nothing yet. The 250 ms leave room
    // for a second click that turns it into a double click.
    main.modes.ModeCaption_Click(3);
    EXPECT_TRUE(main.modes.ModeCaptionTimer.isActive());
    EXPECT_EQ(main.modes.ModeCaptionTimer.interval(), 250);
    EXPECT_TRUE(main.modes.ModeCaptionTimer.isSingleShot());
    EXPECT_FALSE(main.modes.ModeButton[3]->isChecked());
    main.modes.ModeCaptionTimer_Timer();
    // The handler is called by hand before the interval is over, so it must stop the timer itself
    // or the selection would come twice.
    EXPECT_FALSE(main.modes.ModeCaptionTimer.isActive());
    EXPECT_TRUE(main.modes.ModeButton[3]->isChecked());
    EXPECT_EQ(main.modes.PrevMode, 3);
}

TEST_F(ModesTest, ACaptionDoubleClickOpensItsTabWithoutASwitch)
{
    // Indexed by mode: the three PSK modes share tab 5, RTTY opens 7, CW 9 and Phone 4. The
    // position in this table must follow the mode numbers.
    const int tabs[] = {5, 7, 5, 9, 4, 5};
    MorvaneMain &main = startIn("0");
    QWidget &setup = config::window();
    for (qint16 i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        // Hiding the window and going back to tab 0 ensures that what is found afterwards comes
        // from this double click and not from the previous round.
        setup.hide();
        config::setCurrentTab(0);
        // A double click arrives after a first single click, which has already started the timer.
        // The second call has to stop it, or the mode would change behind the setup window.
        main.modes.ModeCaption_Click(i);
        main.modes.ModeCaption_DblClick(i);
        EXPECT_FALSE(main.modes.ModeCaptionTimer.isActive());
        EXPECT_TRUE(setup.isVisible());
        EXPECT_EQ(config::currentTab(), tabs[i]);
        EXPECT_TRUE(main.modes.ModeButton[0]->isChecked());
    }
    setup.hide();
    config::setCurrentTab(0);
    // One past the last caption: the setup window stays hidden and its tab is left alone.
    main.modes.ModeCaption_DblClick(6);
    EXPECT_FALSE(setup.isVisible());
    EXPECT_EQ(config::currentTab(), 0);
}

TEST_F(ModesTest, TheCaptionLabelsTakeTheMouse)
{
    MorvaneMain &main = startIn("0");
    QLabel *caption = main.modes.ModeCaption[1];
    const QPointF at(2, 2);
    const auto send = [&](QEvent::Type type) {
        // Follows Qt's convention for the held buttons: on a release the left button is the cause
        // but is no longer held, on a press or double click it is both.
        QMouseEvent event(type, at, caption->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(caption, &event);
    };
    send(QEvent::MouseButtonPress);
    send(QEvent::MouseButtonRelease);
    EXPECT_TRUE(main.modes.ModeCaptionTimer.isActive());
    EXPECT_EQ(main.modes.ModeCaptionIndex, 1);
    // Sends the rest of a real double click, including its final release. That release must not
    // count as another click, or the timer would run again and select RTTY.
    send(QEvent::MouseButtonDblClick);
    send(QEvent::MouseButtonRelease);
    EXPECT_FALSE(main.modes.ModeCaptionTimer.isActive());
    EXPECT_TRUE(config::window().isVisible());
    EXPECT_EQ(config::currentTab(), 7);
    EXPECT_FALSE(main.modes.ModeButton[1]->isChecked());
}

} // namespace
