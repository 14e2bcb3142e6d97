/*
 * Checks the DDE server from both ends: commands go in directly through Form_LinkExecute or over a
 * fake bus from partner applications, and the results are read from the debug log, the call
 * journal, the windows and what the partners received. Much of the work is deferred to timers, so
 * a test first checks that the command was accepted and the timer armed, then calls the timer's
 * slot by hand instead of waiting. The server and the windows are process-wide instances, which is
 * why the fixture takes them down after each test.
 */
#include "SuiteLinksFixture.h"
#include "common/FormRegistry.h"
#include "cw/CWXcvr.h"
#include "macros/MorvaneMacros.h"
#include "mainwindow/Forms.h"
#include "mainwindow/Timers.h"
#include "platform/CallJournal.h"
#include "platform/Dde.h"
#include "pskengine/EngineCalls.h"
#include "phone/PhonePanel.h"
#include "pskengine/FakePskEngine.h"
#include "rtty/FakeRttySource.h"
#include "rtty/RTTYXcvr.h"
#include "suitelinks/DDEServer.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>

using namespace suitelinks;
using platform::CallJournal::Entries;

namespace {

// Adds to the suite-links fixture the shortcuts for sending a command, choosing a mode and
// recording announcements. Tests that send commands directly need no Initialize; those that go
// over the bus call it first, because it serves the topic.
class DDEServerTest : public SuiteLinksTest
{
protected:
    // The server goes first, then the windows, and the base fixture last, the reverse of the order
    // in which a test builds on them.
    void TearDown() override
    {
        DDEServer::unload();
        mainwindow::ReleaseWindows();
        SuiteLinksTest::TearDown();
    }

    static qint16 execute(const QString &command)
    {
        // Starts at 1, which is neither of the expected answers, so a 0 (accepted) or -1 (refused)
        // must have been written by the handler.
        qint16 cancel = 1;
        DDEServer::instance().Form_LinkExecute(command, cancel);
        return cancel;
    }

    static mainwindow::MorvaneMain &main() { return mainwindow::MorvaneMain::instance(); }

    // The macro slots run since the log's mark, as each run names its slot.
    QStringList slotsRan() const
    {
        return newLogTexts().filter("MorvaneMain.ExecuteMacro, Index = ");
    }

    // Sets a mode button without running the mode switch.
    static void setModeButton(int index)
    {
        main().modes.setModeQuietly(qint16(index));
    }

    // A partner that offers its topic "DDEClient", on which the program
    // announces itself; `order` collects every announcement it receives.
    platform::FakePartner &announcedTo(platform::FakePartner &p, QStringList &order)
    {
        // The item has to exist on the partner, because the program's announcing label links to it
        // before it sends its command.
        p.setItem("DDEClient", "RequestDDEConnection", "");
        // Holds references to the partner and the list, so both must outlive the last
        // announcement; a test declares its list before it adds partners. The topic is checked
        // because a partner may also be sent commands on other topics, such as the lookup
        // application's mode message on "DDEServer".
        p.onExecute = [&p, &order](const QString &topic, const QString &command) {
            if (topic == "DDEClient")
                order << p.application() + " " + command;
        };
        return p;
    }
};

// Sends the command twice, in different case, and expects the second to leave the running
// one-second timer alone. A restart would push the shutdown back with every repeat.
TEST_F(DDEServerTest, ShutdownArmsTheMainWindowsTimerWithoutRestartingIt)
{
    DDEServerModule::Initialize();
    ASSERT_NE(DDEServer::loaded(), nullptr);
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    qint16 cancel = 1;
    DDEServer::instance().Form_LinkExecute("000Shutdown", cancel);
    EXPECT_EQ(cancel, 0);
    EXPECT_TRUE(main.ShutdownTimer.isActive());
    EXPECT_EQ(main.ShutdownTimer.interval(), 1000);
    // The unchanged timer id after the second command is the sign that the timer was not started
    // again.
    const int id = main.ShutdownTimer.timerId();
    DDEServer::instance().Form_LinkExecute("000shutdown", cancel);
    EXPECT_EQ(main.ShutdownTimer.timerId(), id);
    EXPECT_TRUE(logTexts().contains("DDEServer.Form_LinkExecute, DDECommand = 000Shutdown"));
    EXPECT_TRUE(logTexts().contains("DDEServer.Form_LinkExecute complete, Cancel = 0"));

    DDEServerModule::Terminate();
    EXPECT_EQ(DDEServer::loaded(), nullptr);
}

// Two records arrive before the tick; the second replaces the first, and the tick stops its own
// timer and hands over the one field A with the value x.
TEST_F(DDEServerTest, TheLastUdfRecordWinsAndTheTimerHandsItOver)
{
    qint16 cancel = 1;
    DDEServer::instance().Form_LinkExecute("006conveyalludfparametersfirst", cancel);
    DDEServer::instance().Form_LinkExecute("006conveyalludfparameters<A:1>x", cancel);
    EXPECT_EQ(DDEServerModule::ConveyedUDFSettings(), "<A:1>x");
    mainwindow::Timers &timers = mainwindow::Timers::instance();
    EXPECT_TRUE(timers.UDFSettingsDDETimer.isActive());
    markLog();
    timers.UDFSettingsDDETimer_Timer();
    EXPECT_FALSE(timers.UDFSettingsDDETimer.isActive());
    // Each parameter handed over names itself in the debug log.
    EXPECT_EQ(newLogTexts().filter("UserDefinedFieldsModule.UpdateParameter"),
              QStringList("UserDefinedFieldsModule.UpdateParameter, ParamNameIndex = A, "
                          "ParamValue = x"));
    DDEServer::unload();
}

// Acceptance and completion are separate: an unknown keyword is refused but runs to the end, while
// a command that cannot be read breaks off with error 13 before the closing line.
struct DispatchCase
{
    const char *command;
    bool accepted;
    bool completes; // writes the "complete" line
};

// The same answers whether the command comes from inside the program or
// from a partner on the bus.
TEST_F(DDEServerTest, CommandsAreRecognisedAtTheirKeywordWhateverTheServerNumberAndCase)
{
    // The number in front may be 006 or 123 but must be numeric, so "abctest" and the empty
    // command break off. The keyword is matched at its start, so "testing" passes as "test".
    // "resetwindowsX" is known but its argument is no number, which also ends in the type
    // mismatch.
    const DispatchCase cases[] = {
        {"006test", true, true},           {"006TEST", true, true},
        {"123test", true, true},           {"006testing", true, true},
        {"abctest", false, false},         {"", false, false},
        {"006bogus", false, true},         {"006resetwindowsX", false, false},
        {"006newspotcolors", true, true},
    };
    // Serves the topic; without it the commands sent over the bus would find nobody to answer.
    DDEServerModule::Initialize();
    platform::FakePartner &spots = addPartner("Sightrell");
    for (const DispatchCase &c : cases) {
        SCOPED_TRACE(c.command);
        for (const bool viaBus : {false, true}) {
            markLog();
            if (viaBus) {
                // The partner sees a refusal as a DDE error number, where the direct call below
                // sees -1 in its cancel argument.
                EXPECT_EQ(spots.execute("Morvane", "DDEServer", c.command),
                          c.accepted ? 0 : platform::DdeErr::Refused);
            } else {
                EXPECT_EQ(execute(c.command), c.accepted ? 0 : -1);
            }
            const QStringList log = newLogTexts();
            const QString complete = QString("DDEServer.Form_LinkExecute complete, Cancel = %1")
                                         .arg(c.accepted ? 0 : -1);
            EXPECT_EQ(log.contains(complete), c.completes) << log.join('\n').toStdString();
            // Exactly one of the two lines is expected per command: the closing line or the type
            // mismatch.
            EXPECT_EQ(log.contains("program error 13 in module DDEServer.Form_LinkExecute: "
                                   "Type mismatch"),
                      !c.completes);
        }
    }
    // Two runs, one from the direct call and one over the bus, show that the accepted command did
    // its work each time.
    EXPECT_EQ(logTexts().filter("PSKDDEClient.UpdateSpotColors, UseSightrellColors = ").size(), 2);
    EXPECT_TRUE(Entries().filter("ResetWindows").isEmpty());
}

// Both commands answer at once. The callsign is put in the panel in capitals during the command,
// but its entry is processed only at the tick one millisecond later.
TEST_F(DDEServerTest, ShutdownAndSetmvcallAreAcceptedAndTheirWorkDeferred)
{
    EXPECT_EQ(execute("006SHUTDOWN"), 0);
    EXPECT_TRUE(main().ShutdownTimer.isActive());
    EXPECT_EQ(main().ShutdownTimer.interval(), 1000);

    DDEServer &server = DDEServer::instance();
    EXPECT_EQ(execute("006setmvcallk1abc"), 0);
    EXPECT_EQ(main().Callsign->text(), "K1ABC");
    EXPECT_TRUE(server.SetMVCallTimer.isActive());
    EXPECT_EQ(server.SetMVCallTimer.interval(), 1);
    // The entry runs once, at the tick, and keeps what the panel holds.
    main().qsoFields.OperatorName->setText("Hans");
    const QString entered = "MorvaneMain.ProcessCallsignEnter, Callsign = K1ABC";
    EXPECT_FALSE(logTexts().contains(entered));
    server.SetMVCallTimer_Timer();
    EXPECT_FALSE(server.SetMVCallTimer.isActive());
    EXPECT_EQ(logTexts().count(entered), 1);
    EXPECT_EQ(main().qsoFields.OperatorName->text(), "Hans");
}

// The macro must not run inside the command, as the partner would then wait for its answer until
// the macro ended. The command only notes the number and arms a 5 ms timer.
TEST_F(DDEServerTest, AMacroRunsOnceAfterTheAnswerWithTheLastNumberGiven)
{
    DDEServerModule::Initialize();
    DDEServer &server = DDEServer::instance();
    platform::FakePartner &spots = addPartner("Sightrell");
    // Each run names its slot in the debug log.
    const auto ran = [](int slot) {
        return QStringLiteral("MorvaneMain.ExecuteMacro, Index = %1").arg(slot);
    };
    markLog();
    EXPECT_EQ(spots.execute("Morvane", "DDEServer", "006invokemacro5"), 0);
    EXPECT_TRUE(slotsRan().isEmpty()); // nothing before the answer
    EXPECT_TRUE(server.MacroTimer.isActive());
    EXPECT_EQ(server.MacroTimer.interval(), 5);
    server.MacroTimer_Timer();
    EXPECT_FALSE(server.MacroTimer.isActive());
    EXPECT_EQ(slotsRan(), QStringList{ran(5)});

    markLog();
    // Two commands before one tick: the second number replaces the first, so slot 4 runs once and
    // slot 3 not at all.
    EXPECT_EQ(execute("006invokemacro3"), 0);
    EXPECT_EQ(execute("006invokemacro4"), 0);
    server.MacroTimer_Timer();
    EXPECT_EQ(slotsRan(), QStringList{ran(4)});
}

// Here a number that cannot be read is not refused, unlike in resetwindows: both -1 and X are
// accepted and stop the transmission of the mode that is set. With no mode set, nothing is stopped
// and no macro runs.
TEST_F(DDEServerTest, ANegativeOrUnreadableMacroNumberAbortsTheCurrentModesTransmission)
{
    DDEServer &server = DDEServer::instance();
    pskengine::FakePskEngine engine;
    // The engine pointer is process-wide and the fake lives on the stack, so the test sets it back
    // to null before it ends.
    pskengine::setProcessEngine(&engine);
    rtty::FakeRttySource rtty;
    rtty::RTTYXcvr::installSources(&rtty, &rtty);
    rtty::RTTYXcvr::SetActiveChannel(0);
    // CW's stop shows in its debug line.
    common::Common::SetDebug(true);
    // Remembers the log length so that the later check looks only at lines written by the two
    // commands.
    const qsizetype logged = logTexts().size();
    for (const char *command : {"006invokemacro-1", "006invokemacroX"}) {
        SCOPED_TRACE(command);
        platform::CallJournal::Clear();
        EXPECT_EQ(execute(command), 0);
        server.MacroTimer_Timer();
        // No mode button set.
        EXPECT_TRUE(Entries().filter("AbortTransmit").isEmpty());
        EXPECT_TRUE(slotsRan().isEmpty());
    }
    rtty::RTTYXcvr::installSources(nullptr, nullptr);
    EXPECT_FALSE(rtty.calls.contains("abort"));
    EXPECT_TRUE(logTexts().mid(logged).filter("AbortTransmit").isEmpty());
    EXPECT_FALSE(engine.calls.contains("fnAbortTX"));
    // Button 0 is PSK31, so the abort now has to reach the PSK engine.
    setModeButton(0);
    for (const char *command : {"006invokemacro-1", "006invokemacroX"}) {
        SCOPED_TRACE(command);
        platform::CallJournal::Clear();
        // Emptied for each command, so the count of 1 holds for each one by itself and not for the
        // pair.
        engine.calls.clear();
        execute(command);
        server.MacroTimer_Timer();
        EXPECT_EQ(engine.calls.count("fnAbortTX"), 1);
        EXPECT_TRUE(slotsRan().isEmpty());
    }
    pskengine::setProcessEngine(nullptr);
}

// The command is accepted in either mode; only the growth of the display queue tells whether the
// text was taken.
TEST_F(DDEServerTest, CWTextIsQueuedForDisplayOnlyInCWWithTheDisplayBoxTicked)
{
    config::setCwDisplayTransmittedCharacters(true);
    setModeButton(0);
    cw::CWXcvr::Initialize(); // sets the display queue up
    const qint32 queued = cw::CWXcvr::DisplayQueueCount();
    EXPECT_EQ(execute("006displaycwCQ"), 0);
    EXPECT_EQ(cw::CWXcvr::DisplayQueueCount(), queued);
    // Button 3 is CW. The queue is counted again after the switch, so the comparison covers only
    // what the command adds.
    setModeButton(3);
    const qint32 queuedInCw = cw::CWXcvr::DisplayQueueCount();
    EXPECT_EQ(execute("006displaycwCQ"), 0);
    // One entry per character: "CQ" adds two.
    EXPECT_EQ(cw::CWXcvr::DisplayQueueCount(), queuedInCw + 2);
}

// The first record names field 0 and the second field 1, so a merge of the two would show up as a
// changed caption on field 0.
TEST_F(DDEServerTest, TwoUdfRecordsWithinTheDelayApplyOnlyTheSecondFieldByField)
{
    execute("006conveyalludfparameters<UDFCaption-0:4>Park");
    execute("006conveyalludfparameters<UDFCaption-1:3>Ref<UDFStyle-1:2>10");
    const QString captionBefore = main().qsoFields.CaptureUDFLabel[0]->text();
    markLog();
    mainwindow::Timers::instance().UDFSettingsDDETimer_Timer();
    // The whole list is compared, which also fixes the order: caption before style, as in the
    // record. The numbers after the colons are lengths, 3 for "Ref" and 2 for "10".
    EXPECT_EQ(newLogTexts().filter("UserDefinedFieldsModule.UpdateParameter"),
              QStringList({"UserDefinedFieldsModule.UpdateParameter, ParamNameIndex = "
                           "UDFCaption-1, ParamValue = Ref",
                           "UserDefinedFieldsModule.UpdateParameter, ParamNameIndex = "
                           "UDFStyle-1, ParamValue = 10"}));
    EXPECT_EQ(main().qsoFields.CaptureUDFLabel[0]->text(), captionBefore);
    EXPECT_EQ(main().qsoFields.CaptureUDFLabel[1]->text(), "Ref");
}

// Shown and cascaded are two different sets: the timers' window is loaded but not among those
// shown, so it must be moved and still stay invisible.
TEST_F(DDEServerTest, ResetWindowsShowsTheMainWindowsAndCascadesEveryLoadedOne)
{
    mainwindow::Timers::instance(); // loaded and never shown
    // Minimised beforehand, so the state check in the loop has something to find if the cascade
    // fails to restore a window.
    main().setWindowState(Qt::WindowMinimized);
    EXPECT_EQ(execute("006resetwindows150"), 0);
    EXPECT_TRUE(main().isVisible());
    EXPECT_TRUE(config::window().isVisible());
    EXPECT_TRUE(monitor::HeardForm::instance().isVisible());
    EXPECT_FALSE(mainwindow::Timers::instance().isVisible());
    const std::vector<QWidget *> windows = common::FormRegistry::loadedWindows();
    // The eleven windows the command shows plus the timers' window make at least twelve.
    ASSERT_GE(windows.size(), 12u);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        SCOPED_TRACE(windows[i]->objectName().toStdString());
        // Position i is 150 + 25 * i twips at 15 twips per pixel: 10 for the first window, 175 /
        // 15 = 11.67 and so 12 for the second, 200 / 15 = 13.33 and so 13 for the third.
        const int pixels = int(std::lrint((150 + 25.0 * double(i)) / 15));
        EXPECT_EQ(windows[i]->pos(), QPoint(pixels, pixels));
        EXPECT_FALSE(windows[i]->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
    }
}

TEST_F(DDEServerTest, ActivateRestoresTheMainWindowLaterAndIconifyLeavesPopupsAlone)
{
    DDEServer &server = DDEServer::instance();
    main().setWindowState(Qt::WindowMinimized);
    EXPECT_EQ(execute("006activate"), 0);
    // Still minimised after the command has been accepted: restoring is left to the timer.
    EXPECT_TRUE(main().windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(server.ActivateCmdTimer.isActive());
    EXPECT_EQ(server.ActivateCmdTimer.interval(), 1);
    server.ActivateCmdTimer_Timer();
    EXPECT_FALSE(main().windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(logTexts().contains("DDEServer.ActivateCmdTimer_Timer"));

    // A plain Qt popup that is not one of the program's registered forms; iconify must not touch
    // it.
    QMenu popup;
    popup.popup(QPoint(10, 10));
    // Loaded but not shown by this test, to check that iconify reaches such a window too.
    monitor::HeardForm &hidden = monitor::HeardForm::instance();
    EXPECT_EQ(execute("006iconify"), 0);
    for (const QWidget *window : common::FormRegistry::loadedWindows())
        EXPECT_TRUE(window->windowState() & Qt::WindowMinimized) << window->objectName().toStdString();
    EXPECT_TRUE(hidden.windowState() & Qt::WindowMinimized);
    EXPECT_FALSE(popup.windowState() & Qt::WindowMinimized);
}

TEST_F(DDEServerTest, StartIsAnnouncedToThePartnersUpInTheirOrderAndAlwaysToTheLauncher)
{
    QStringList order;
    announcedTo(addSpots(), order);
    announcedTo(addLogger(), order);
    announcedTo(addLookup(), order);
    announcedTo(addPartner("QuorrelLauncher"), order);
    // Finds the running partners. It has to come before the server's Initialize, which asks
    // ServerConnected before each announcement except the launcher's.
    PSKDDEClient::Initialize();
    ASSERT_TRUE(PSKDDEClient::ServerConnected(1));
    ASSERT_TRUE(PSKDDEClient::ServerConnected(3));
    ASSERT_TRUE(PSKDDEClient::ServerConnected(4));
    DDEServerModule::Initialize();
    // The launcher was added last but is told third, so the order comes from Initialize and not
    // from the order in which the partners appeared.
    EXPECT_EQ(order, QStringList({"Sightrell 006start", "Ledgerly 006start",
                                  "QuorrelLauncher 006start", "Globerin 006start"}));
    EXPECT_TRUE(logTexts().contains("DDEServerModule.InformClient: Globerin succeeded"));
}

// The partners' client is not initialised here, so no partner counts as connected. The launcher's
// failed announcement is logged and start-up still reaches its last line.
TEST_F(DDEServerTest, WithNoPartnerOnlyTheLauncherIsTriedAndStartUpGoesOn)
{
    config::setSetupCheck(config::SetupCheck::ContestMode, 1);
    DDEServerModule::Initialize();
    EXPECT_TRUE(inOrder(logTexts(),
                        {"DDEServerModule.Initialize",
                         "DDEServerModule.InformClient: QuorrelLauncher",
                         "DDEServerModule.InformClient: QuorrelLauncher No foreign application "
                         "responded to a DDE initiate",
                         "DDEServerModule.Initialize: complete"}));
    // Two lines for the launcher, the attempt and its failure, and none for another partner.
    EXPECT_EQ(logTexts().filter("DDEServerModule.InformClient: ").size(), 2);
    EXPECT_EQ(DDEServer::instance().ContestMode->text(), "1");
    // A partner that links after start-up gets the current value as its first push, so it need not
    // wait for a change.
    platform::FakePartner &reader = addPartner("Sightrell");
    EXPECT_EQ(reader.link("Morvane", "DDEServer", "ContestMode"), 0);
    EXPECT_EQ(reader.pushes().value(0), qMakePair(QString("ContestMode"), QString("1")));
}

TEST_F(DDEServerTest, TheModeIsPublishedToLinkedPartnersAndToTheLookupApplication)
{
    platform::FakePartner &lookup = addLookup();
    PSKDDEClient::Initialize();
    DDEServerModule::Initialize();
    platform::FakePartner &reader = addPartner("Sightrell");
    ASSERT_EQ(reader.link("Morvane", "DDEServer", "Mode"), 0);
    // Set quietly, so the mode's name is published by the call below and not by a mode switch.
    setModeButton(2);
    DDEServerModule::UpdateOpMode();
    // Lets the pending push reach the linked partner before its last one is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(DDEServer::instance().Mode->text(), "PSK63");
    EXPECT_EQ(reader.pushes().last(), qMakePair(QString("Mode"), QString("PSK63")));
    // The lookup application gets the mode as a command, with the length of the name in front: 5
    // for PSK63.
    EXPECT_TRUE(lookup.executes().contains("DDEServer 003newopmode<opmode:5>PSK63"));
}

// Runs Terminate twice, with a linked partner and a callsign in the panel, to show that it clears,
// announces and closes, and that a second run with the server gone still tells the launcher.
TEST_F(DDEServerTest, TerminateClearsTellsTheLauncherAndWithdrawsTheTopicEveryTime)
{
    QStringList order;
    platform::FakePartner &launcher = announcedTo(addPartner("QuorrelLauncher"), order);
    DDEServerModule::Initialize();
    platform::FakePartner &reader = addPartner("Sightrell");
    ASSERT_EQ(reader.link("Morvane", "DDEServer", "MainWindowState"), 0);
    mainwindow::MorvaneMain::instance().Callsign->setText("K1ABC");
    QStringList audioSteps;
    // The observer writes to a local list, so it is taken off again once Terminate has run.
    phone::PhonePanel::setAudioStepObserver(
        [&audioSteps](const char *procedure) { audioSteps << procedure; });
    DDEServerModule::Terminate();
    QCoreApplication::processEvents();
    phone::PhonePanel::setAudioStepObserver({});
    // The QSO info was cleared, to its end.
    EXPECT_EQ(mainwindow::MorvaneMain::instance().Callsign->text(), "");
    EXPECT_EQ(audioSteps, QStringList{"ClearCaptureAudio"});
    EXPECT_EQ(DDEServer::loaded(), nullptr);
    // A mode tick after the end loads no server again.
    DDEServerModule::UpdateOpMode();
    EXPECT_EQ(DDEServer::loaded(), nullptr);
    EXPECT_EQ(reader.linkCloses(), 1);
    // With the topic withdrawn, a partner gets the same error as if the program were not running.
    EXPECT_EQ(reader.execute("Morvane", "DDEServer", "006test"), platform::DdeErr::NoApplication);
    DDEServerModule::Terminate();
    // One start, then a stop for each of the two Terminate calls.
    EXPECT_EQ(order, QStringList({"QuorrelLauncher 006start", "QuorrelLauncher 006stop",
                                  "QuorrelLauncher 006stop"}));
    EXPECT_EQ(launcher.executes().filter("006stop").size(), 2);
}

// A partner's text goes whole into the log, but cannot start a line of its own.
TEST_F(DDEServerTest, ACommandHoldingALineBreakStaysInItsLogLine)
{
    markLog();
    // The line break does not make the command invalid: the keyword "test" is matched at the start
    // and the rest is ignored.
    EXPECT_EQ(execute("006test\r\n2024-01-01 00:00:00.000 > forged"), 0);
    const QStringList log = newLogTexts();
    EXPECT_EQ(log.filter("forged").size(), 1);
    EXPECT_FALSE(log.contains("forged"));
    // The carriage return and line feed are written as visible escapes, which keeps the whole
    // command in one entry.
    EXPECT_TRUE(log.filter("forged").value(0).startsWith(
        "DDEServer.Form_LinkExecute, DDECommand = 006test\\r\\n2024-01-01"));
}

} // namespace
