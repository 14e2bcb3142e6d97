// The engine's life as Morvane drives it: start and kickoff, port name,
// suspension, shutdown with its follow-up requests, and the time limits.
#include "common/SettingsKeys.h"
#include "config/LiveSettings.h"
#include "cw/CWXcvr.h"
#include "display/FrameCaption.h"
#include "display/PSKDisplay.h"
#include "display/ReceivePanes.h"
#include "mainwindow/MainWindowFixture.h"
#include "mainwindow/MorvaneMain.h"
#include "mainwindow/Timers.h"
#include "platform/AppFolders.h"
#include "platform/CallJournal.h"
#include "platform/SharedMemory.h"
#include "psk/PSKXcvr.h"
#include "tuning/PictureBox.h"
#include "rtty/engine/FakeEngineProgram.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/engine/MMTTYMsgHandler.h"
#include "rtty/engine/ProfileEditor.h"
#include "rtty/engine/ProfileNames.h"
#include "rtty/RTTYXcvr.h"
#include "rtty/RttyPanel.h"
#include "rtty/engine/SoundcardRTTYPTTErrorForm.h"
#include "decoder/testing/RttySignal.h"
#include "rttyengine/EngineCommands.h"
#include "rtty/protocol/EngineProtocol.h"
#include "rttyengine/EngineReceiver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTextCursor>
#include <QTextEdit>
#include <QTemporaryDir>
#include <QDir>
#include <gtest/gtest.h>
#include <map>
#include <span>
#include <unistd.h>

namespace rtty {
namespace {

using mainwindow::MorvaneMain;
using platform::CallJournal::ContainsInOrder;
using platform::CallJournal::Entries;
using Posted = std::vector<rttyengine::FakeMMTTYEngine::Received>;
namespace Block = rttyengine::Block;

constexpr qint64 kPastTheLimitMs = 10'001;

// Base of the engine tests. A fake engine program stands in for the launched process: a test
// decides when its window appears, what it reports and when it leaves, then reads back the code
// and value pairs Morvane posted to it. Most tests call the timer handlers and advance the clock
// by hand, so a time limit is reached without waiting for it.
class EngineLinkTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The serial ports' fakes, to make one busy.
        platform::installFakeSerialPorts(ports);
    }

    // Morvane started in RTTY with the engine box ticked; the engine's
    // window appears at its launch unless told otherwise.
    MorvaneMain &startInRtty(bool appearAtLaunch = true)
    {
        // The fake has to hook the launcher before the window starts, because the launch takes
        // place inside the start. Built afterwards, it would miss the launch and have no window to
        // show.
        program = std::make_unique<FakeEngineProgram>(engineLauncher, appearAtLaunch);
        // "1" starts with the engine box ticked. Tests that need Morvane up without an engine call
        // startShown("0") themselves and never make a fake program.
        MorvaneMain &main = startShown("1");
        // Enable only begins a start; this carries it through to its end. For the same reason each
        // test that calls Enable for a fresh start calls completeStart before it looks at the
        // result.
        FakeEngineProgram::completeStart(main);
        return main;
    }
    static std::string journal() { return Entries().join('\n').toStdString(); }
    // Reads the stored setting, not the live box, so a test can tell a value that was saved from
    // one that is only shown. A key that was never written gives a null string, which equals
    // neither "0" nor "1".
    static QString mmtty(const char *key)
    {
        return platform::settingsFor("Morvane").value("MMTTY", key, QString());
    }
    // Reads the name from the shared block, where the engine itself picks it up, so the tests
    // check what the engine would see and not a copy kept on Morvane's side.
    QString portName() const
    {
        return rttyengine::readPortName(MMTTYModule::SharedBlock());
    }

    std::unique_ptr<FakeEngineProgram> program;
    // Filled by installFakeSerialPorts. Tests reach through these pointers to make the next open
    // of a port fail, or to count how often a port was opened.
    std::vector<platform::FakeSerialPort *> ports;
};

TEST_F(EngineLinkTest, EnteringRttyLaunchesTheEngineAndTheKickoffFindsItsWindow)
{
    // The window is held back here, so the launch and the wait for the window can be checked as
    // two separate steps.
    MorvaneMain &main = startInRtty(false);
    ASSERT_EQ(engineLauncher.launches.size(), 1u);
    const auto &launch = engineLauncher.launches.front();
    EXPECT_EQ(launch.program, platform::joinPath(platform::executableFolder(), "morvane-rtty-engine"));
    // The argument after "-h" is the main window's handle as eight upper-case hexadecimal digits
    // filled up with zeros: a handle of 0x1A2B is passed as "00001A2B".
    EXPECT_EQ(launch.arguments,
              (QStringList{"-m", "-h",
                           QString("%1").arg(quint32(main.windowHandle()), 8, 16, QChar('0')).toUpper()}));
    // The engine counts as enabled from its launch on, before its window is known. Only the
    // kickoff timer, ticking once a second, shows that the start is still open.
    EXPECT_TRUE(MMTTYModule::GetEnabled());
    EXPECT_TRUE(MMTTYModule::GetInterceptionStarted());
    EXPECT_TRUE(main.rtty().MMTTYKickoffTimer.isActive());
    EXPECT_EQ(main.rtty().MMTTYKickoffTimer.interval(), 1000);

    // Ticks without the window do nothing more.
    main.rtty().MMTTYKickoffTimer_Timer();
    main.rtty().MMTTYKickoffTimer_Timer();
    EXPECT_TRUE(main.rtty().MMTTYKickoffTimer.isActive());
    EXPECT_EQ(MMTTYModule::MMTTYhWnd(), 0);

    program->appear();
    // The first tick that finds the window does all that is left of the start: it posts Morvane's
    // own handle with code 0, announces the port name with code 21, stops the kickoff timer and
    // arms the two-second timer for the default tones.
    main.rtty().MMTTYKickoffTimer_Timer();
    // The start's first posts (7, 15, 12, 27, 9, 10) reached no window.
    EXPECT_EQ(program->commands(), (Posted{{0, main.windowHandle()}, {21, 0}}));
    EXPECT_EQ(MMTTYModule::MMTTYhWnd(), program->window()->handle());
    EXPECT_EQ(portName(), "NONE");
    EXPECT_FALSE(main.rtty().MMTTYKickoffTimer.isActive());
    EXPECT_TRUE(main.rtty().MMTTYDefaultFreqTimer.isActive());
    EXPECT_EQ(main.rtty().MMTTYDefaultFreqTimer.interval(), 2000);
    EXPECT_TRUE(config::rttyCheckAvailable(config::RttyCheck::EngineWindow));
    EXPECT_TRUE(config::rttyCheckAvailable(config::RttyCheck::OnTop));

    // A second Enable while it runs launches nothing.
    MMTTYModule::Enable(&main);
    FakeEngineProgram::completeStart(main);
    EXPECT_EQ(engineLauncher.launches.size(), 1u);
}

TEST_F(EngineLinkTest, AMissingProgramUnticksTheBoxAndGivesTheWindowBack)
{
    engineLauncher.failStart = true;
    // The answer is queued before the start because the message box is asked during it; the test
    // gets no turn between the failed launch and the question.
    prompts.answerNext(1);
    startInRtty();
    ASSERT_FALSE(prompts.asked().isEmpty());
    EXPECT_EQ(prompts.asked().back().title, "Morvane");
    EXPECT_EQ(prompts.asked().back().text, "Unable to start MMTTY engine");
    // A failed launch has to be undone in three places: the running state, the box and the stored
    // setting. Were the setting left at "1", the next run of Morvane would try the same launch
    // again.
    EXPECT_FALSE(MMTTYModule::GetEnabled());
    EXPECT_FALSE(config::mmttyEnabled());
    EXPECT_EQ(mmtty("MMTTYEnabled"), "0");
    EXPECT_FALSE(MMTTYModule::GetInterceptionStarted());
    EXPECT_TRUE(Entries().contains("MMTTYModule.SetMMTTYControlVisibility(False)")) << journal();
}

// A shared folder planted by another user: the engine
// could never find this window. Said once, naming the folder; the box stays
// ticked for the start after the folder is put right.
TEST_F(EngineLinkTest, ARefusedSharedFolderIsNamedOnceAndLaunchesNothing)
{
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir runtime;
    const QString folder = runtime.path() + "/quorrel";
    ASSERT_TRUE(QDir().mkpath(folder));
    // Made first by another user; this program may still use its own files in it.
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
    // The variable belongs to the whole process. It is changed only after the checks that could
    // end the test early, and put back before the next ones, so a failed check cannot leave the
    // other tests with this folder.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    prompts.answerNext(platform::Msg::Ok);
    MorvaneMain &main = startInRtty();
    // Two more entries into RTTY after the first start make three attempts in all. One question
    // asked at the end therefore proves that the later refusals stayed silent.
    for (int entry = 0; entry < 2; ++entry) {
        main.modes.setMode(common::OperatingMode::CW);
        main.modes.setMode(common::OperatingMode::RTTY);
        FakeEngineProgram::completeStart(main);
    }
    qputenv("XDG_RUNTIME_DIR", saved);
    EXPECT_TRUE(engineLauncher.launches.empty());
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_TRUE(prompts.asked().front().text.contains('"' + folder + '"'))
        << prompts.asked().front().text.toStdString();
    EXPECT_TRUE(prompts.asked().front().text.contains("XDG_RUNTIME_DIR"));
    // The wish and the state part here: the box stays ticked while the engine is not enabled. A
    // failed launch, by contrast, clears both.
    EXPECT_TRUE(config::mmttyEnabled());
    EXPECT_FALSE(MMTTYModule::GetEnabled());
}

TEST_F(EngineLinkTest, EachStartRezeroesTheOneBlockOfTheRun)
{
    MorvaneMain &main = startInRtty();
    unsigned char *block = MMTTYModule::SharedBlock();
    ASSERT_NE(block, nullptr);
    const QString object =
        platform::SharedMemory::objectName(rttyengine::kBlockName, quint32(main.windowHandle()));
    // Ten rounds on top of the first start. In each, the engine must have left before the
    // termination check, or the check would go on waiting and Enable would meet a shutdown still
    // under way.
    for (int cycle = 0; cycle < 10; ++cycle) {
        // Fills bytes 200 to 4199 with a pattern that no start writes. Any byte a start failed to
        // zero shows up in the comparison of the whole block below.
        std::memset(block + 200, 0x5A, 4000); // what a run left behind
        MMTTYModule::StartShutdown(&main);
        program->leave();
        // The check is made by hand on the next line, so the timer is stopped first and cannot
        // make a second one later.
        main.rtty().MMTTYShutdownTimer.stop();
        MMTTYModule::CheckForMMTTYTermination(); // restarts nothing: no request
        config::setMmttyEnabled(true);
        MMTTYModule::Enable(&main);
        FakeEngineProgram::completeStart(main);
        ASSERT_TRUE(MMTTYModule::GetEnabled());
        // The address must not change from start to start: pointers taken from SharedBlock earlier
        // in the run, like the one held here, stay usable.
        ASSERT_EQ(MMTTYModule::SharedBlock(), block);
    }
    // The block is expected to be zero apart from what a start writes. Text fields hold the text,
    // a zero byte and then spaces up to the field's length: the title takes 12 + 1 + 51 = 64
    // bytes, and "NONE" takes 4 + 1 + 3 = 8 bytes at each of its two places.
    QByteArray expected(Block::kBytes, '\0');
    const QByteArray title = QByteArray("MMTTY Engine") + '\0' + QByteArray(51, ' ');
    expected.replace(Block::Title, title.size(), title);
    const QByteArray none = QByteArray("NONE") + '\0' + QByteArray(3, ' ');
    expected.replace(132, none.size(), none);
    expected.replace(12464, none.size(), none);
    expected[148] = 1;
    // The kickoff wrote the port name again: still "NONE".
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(block), Block::kBytes), expected);

    // The process's own map has a line with the path of each mapped object. The block's name, less
    // its first character, must occur once: eleven starts made a single mapping, and no older one
    // was left behind.
    QFile maps("/proc/self/maps");
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(maps.readAll()).count(object.mid(1)), 1);
}

TEST_F(EngineLinkTest, AKickoffThatNeverFindsTheWindowEndsTheStartAfterTenSeconds)
{
    MorvaneMain &main = startInRtty(false);
    // The limit is measured on the clock and judged at a tick, so both are needed: 9,000 ms with a
    // tick still waits, and 1,001 ms more makes 10,001 ms, where the next tick gives up.
    monotonic.advanceMs(9'000);
    main.rtty().MMTTYKickoffTimer_Timer();
    EXPECT_TRUE(engineLauncher.ended.empty());
    // Drops whatever was asked during the start, so the count of one below covers the giving up
    // alone.
    prompts.clear();
    prompts.answerNext(1);
    monotonic.advanceMs(1'001);
    main.rtty().MMTTYKickoffTimer_Timer();
    // The process was launched even though its window never came, so it is ended by its process
    // number. Without that it would live on unseen after Morvane had given up on it.
    EXPECT_EQ(engineLauncher.ended, std::vector<qint64>{FakeEngineLauncher::kPid});
    EXPECT_FALSE(main.rtty().MMTTYKickoffTimer.isActive());
    EXPECT_FALSE(MMTTYModule::GetEnabled());
    EXPECT_FALSE(config::mmttyEnabled());
    EXPECT_EQ(mmtty("MMTTYEnabled"), "0");
    EXPECT_FALSE(MMTTYModule::GetInterceptionStarted());
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked().front().text, "Unable to start MMTTY engine");
}

TEST_F(EngineLinkTest, LeavingRttySuspendsAndReturningResumesTheSameEngine)
{
    MorvaneMain &main = startInRtty();
    // The start's own posts are forgotten first, so the list compared below holds only what
    // leaving RTTY sends.
    program->window()->clear();
    platform::CallJournal::Clear();
    main.modes.setMode(common::OperatingMode::CW);
    // Code 22 with 1 suspends the engine and with 0 resumes it. The process stays alive
    // throughout, which is why the return further down finds a single launch in the list.
    EXPECT_EQ(program->commands(), (Posted{{22, 1}}));
    EXPECT_TRUE(MMTTYModule::GetSuspended());
    EXPECT_FALSE(MMTTYModule::GetEnabled());
    EXPECT_FALSE(MMTTYModule::GetInterceptionStarted());
    EXPECT_TRUE(ContainsInOrder({"SorrelinModule.StopSorrelin",
                                 "MMTTYModule.SetMMTTYControlVisibility(False)",
                                 "RTTYXcvr.UpdateChannelSelection(True)"}))
        << journal();
    // CW waits for the port behind its notice, and starts at the first free tick.
    EXPECT_TRUE(main.rtty().MMTTYSuspendTimer.isActive());
    // While the port is reported as taken, a tick changes nothing and the timer keeps running. The
    // tick that finds it free stops the timer and lets the change to CW finish.
    cw::CWXcvr::SetPTTPortAvailable(false);
    MMTTYModule::CheckForMMTTYSuspension();
    EXPECT_TRUE(main.rtty().MMTTYSuspendTimer.isActive());
    cw::CWXcvr::SetPTTPortAvailable(true);
    MMTTYModule::CheckForMMTTYSuspension();
    EXPECT_FALSE(main.rtty().MMTTYSuspendTimer.isActive());
    EXPECT_EQ(main.modes.PrevMode, common::OperatingMode::CW);

    program->window()->clear();
    main.modes.setMode(common::OperatingMode::RTTY);
    EXPECT_TRUE(MMTTYModule::GetEnabled());
    EXPECT_FALSE(MMTTYModule::GetSuspended());
    EXPECT_TRUE(MMTTYModule::GetInterceptionStarted());
    EXPECT_EQ(engineLauncher.launches.size(), 1u);
    // A switch word and a speed come in together. The speed is in hundredths, so 4545 stands for
    // 45.45. Both reports are queued as events and take effect only when sendPostedEvents delivers
    // them.
    ASSERT_TRUE(program->window()->report(rttyengine::Report::MMTTY_SWITCH, 644));
    ASSERT_TRUE(program->window()->report(rttyengine::Report::MMTTY_SPEED, 4545));
    QCoreApplication::sendPostedEvents();
    // The resume, then (after the parameter load of this engine's first
    // switch report) one request for the engine's parameters.
    const Posted posted = program->commands();
    ASSERT_GE(posted.size(), 2u);
    EXPECT_EQ(posted.front(), (rttyengine::FakeMMTTYEngine::Received{22, 0}));
    EXPECT_EQ(posted.back(), (rttyengine::FakeMMTTYEngine::Received{7, 0}));
    // Counted because two reports arrived: a request sent for each would have the engine answer
    // twice.
    EXPECT_EQ(std::count(posted.begin(), posted.end(),
                         rttyengine::FakeMMTTYEngine::Received{7, 0}),
              1);
}

TEST_F(EngineLinkTest, ASuspendedEngineWithTheDecoderWantedIsEndedToStartTheDecoderFirst)
{
    MorvaneMain &main = startInRtty();
    main.modes.setMode(common::OperatingMode::CW);
    config::setRttyCheck(config::RttyCheck::SorrelinEnabled, true);
    platform::CallJournal::Clear();
    // As a return to RTTY would, with the decoder ticked.
    main.modes.setModeQuietly(common::OperatingMode::RTTY);
    // With the decoder ticked, Enable does not resume the suspended engine. It records the wish
    // for the decoder first and only then starts the shutdown, as the termination check acts on
    // requests already recorded when it finds the engine gone.
    MMTTYModule::Enable(&main);
    EXPECT_TRUE(ContainsInOrder(
        {"MMTTYModule.ActivateSorrelinOnShutdown", "MMTTYModule.StartShutdown(MorvaneMain)"}))
        << journal();
    EXPECT_TRUE(main.rtty().MMTTYShutdownTimer.isActive());
}

TEST_F(EngineLinkTest, WithTheDecoderWantedItIsActivatedAndTheEngineWaits)
{
    MorvaneMain &main = startShown("0");
    config::setRttyCheck(config::RttyCheck::SorrelinEnabled, true);
    platform::CallJournal::Clear();
    main.modes.setModeQuietly(common::OperatingMode::RTTY);
    // Here no engine is running, so nothing has to be ended first: Enable activates the decoder
    // directly and the launcher is left alone, even after the start has been carried through.
    MMTTYModule::Enable(&main);
    FakeEngineProgram::completeStart(main);
    EXPECT_TRUE(ContainsInOrder({"Sorrelin.MonitorStartup", "SorrelinModule.ActivateSorrelin"}))
        << journal();
    EXPECT_TRUE(engineLauncher.launches.empty());
}

TEST_F(EngineLinkTest, ShutdownAsksTheEngineToExitAndTheControlsComeBackWhenItHasGone)
{
    MorvaneMain &main = startInRtty();
    program->window()->clear();
    MMTTYModule::StartShutdown(&main);
    // Code 2 asks the engine to exit. The post is only a request; the process may take its time,
    // which is what the timer and the locked controls below are for.
    EXPECT_EQ(program->commands(), (Posted{{2, 0}}));
    // The RTTY button and the engine box are locked while the engine is on its way out. Otherwise
    // a new start could begin while the old process still holds the block and the sound card.
    EXPECT_FALSE(main.modes.button(common::OperatingMode::RTTY)->isEnabled());
    EXPECT_FALSE(config::mmttyEnabledAvailable());
    EXPECT_TRUE(main.rtty().MMTTYShutdownTimer.isActive());
    EXPECT_FALSE(MMTTYModule::GetInterceptionStarted());

    // A check made while the engine still runs changes nothing.
    MMTTYModule::CheckForMMTTYTermination();
    EXPECT_FALSE(config::mmttyEnabledAvailable());
    program->leave();
    // The engine's leaving does not unlock the controls by itself; it is the next check that
    // notices it, unlocks them and stops the timer.
    MMTTYModule::CheckForMMTTYTermination();
    EXPECT_TRUE(main.modes.button(common::OperatingMode::RTTY)->isEnabled());
    EXPECT_TRUE(config::mmttyEnabledAvailable());
    EXPECT_FALSE(main.rtty().MMTTYShutdownTimer.isActive());
}

TEST_F(EngineLinkTest, OnlyTheFirstPendingRequestActsAtEachEnd)
{
    MorvaneMain &main = startInRtty();
    // mmtty.ini with the input device differing from the settings' choice.
    QFile ini(platform::userFile("mmtty.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write("[Define]\r\nSoundDevice=3\r\nSoundOutDevice=-1\r\nSoundStereo=0\r\n");
    ini.close();
    // Two requests are recorded before one shutdown. A check serves one of them and leaves the
    // other for the next end, because each leads to its own kind of restart and both at once would
    // have engine and decoder compete.
    MMTTYModule::UpdateSoundcardRestartMMTTYOnMMTTYShutdown();
    MMTTYModule::ActivateSorrelinOnShutdown();
    MMTTYModule::StartShutdown(&main);
    program->leave();
    platform::CallJournal::Clear();
    // The first end serves the sound card request: mmtty.ini is brought into line with the
    // settings, SoundDevice going from 3 to -1, and the engine is enabled again. The wish for the
    // decoder must survive this untouched.
    MMTTYModule::CheckForMMTTYTermination();
    EXPECT_FALSE(Entries().contains("SorrelinModule.ActivateSorrelin")) << journal();
    EXPECT_TRUE(Entries().contains("MMTTYModule.Enable(MorvaneMain)")) << journal();
    EXPECT_TRUE(MMTTYModule::GetActivateSorrelinOnShutdown());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().contains("SoundDevice=-1\r\n"));
    ini.close();

    // The engine switch started it again; its next end activates the decoder.
    FakeEngineProgram::completeStart(main);
    ASSERT_TRUE(MMTTYModule::GetEnabled());
    MMTTYModule::StartShutdown(&main);
    program->leave();
    platform::CallJournal::Clear();
    MMTTYModule::CheckForMMTTYTermination();
    // Now the request left over is served, once, and its flag is cleared. A flag that stayed set
    // would bring the decoder up after later shutdowns that nobody meant for it.
    EXPECT_EQ(Entries().count("SorrelinModule.ActivateSorrelin"), 1) << journal();
    EXPECT_FALSE(MMTTYModule::GetActivateSorrelinOnShutdown());
}

TEST_F(EngineLinkTest, ShutdownWithoutAnEngineKeepsTheRequestForLater)
{
    MorvaneMain &main = startShown("0");
    platform::CallJournal::Clear();
    MMTTYModule::RestartOnMMTTYShutdown();
    // With no engine to wait for, the shutdown hides the controls but arms no timer and locks
    // nothing; a lock set here would have no termination to lift it.
    MMTTYModule::StartShutdown(&main);
    EXPECT_FALSE(main.rtty().MMTTYShutdownTimer.isActive());
    EXPECT_TRUE(Entries().contains("MMTTYModule.SetMMTTYControlVisibility(False)"));
    EXPECT_TRUE(main.modes.button(common::OperatingMode::RTTY)->isEnabled());
    // Called by hand with no shutdown under way, the check must not act on the recorded request,
    // so no Enable appears in the journal.
    MMTTYModule::CheckForMMTTYTermination();
    EXPECT_FALSE(Entries().contains("MMTTYModule.Enable(MorvaneMain)"));
}

TEST_F(EngineLinkTest, AnEngineThatWillNotGoIsEndedAfterTenSeconds)
{
    MorvaneMain &main = startInRtty();
    program->window()->clear();
    // It stays: the exit request is taken but not obeyed.
    engineLauncher.onEnd = {};
    MMTTYModule::StartShutdown(&main);
    // Just under the limit first, then over it: 9,900 ms leaves the process alone, and 200 ms more
    // makes 10,100 ms, at which the check ends it.
    monotonic.advanceMs(9'900);
    MMTTYModule::CheckForMMTTYTermination();
    EXPECT_TRUE(engineLauncher.ended.empty());
    monotonic.advanceMs(200);
    MMTTYModule::CheckForMMTTYTermination();
    EXPECT_EQ(engineLauncher.ended, std::vector<qint64>{FakeEngineLauncher::kPid});
    // Ending the process and tidying up are two separate ticks. The timer has to stay active after
    // the first, or the controls would remain locked.
    EXPECT_TRUE(main.rtty().MMTTYShutdownTimer.isActive());
    // The next tick goes on as for a gone engine.
    MMTTYModule::CheckForMMTTYTermination();
    EXPECT_FALSE(main.rtty().MMTTYShutdownTimer.isActive());
    EXPECT_TRUE(main.modes.button(common::OperatingMode::RTTY)->isEnabled());
}

TEST_F(EngineLinkTest, AnEngineThatEndsByItselfIsLoggedOnce)
{
    startInRtty();
    // The engine leaves with status 3 although no shutdown was asked for. The status goes into the
    // log line, and the line must appear once however the end is noticed.
    engineLauncher.exitOnItsOwn(3);
    EXPECT_EQ(logTexts().count("MMTTY engine ended unexpectedly, exit status 3"), 1);
}

// The port name as the engine gets it, from the modulation, the FSK
// selector and the PTT port.
TEST_F(EngineLinkTest, ThePortNameFollowsModulationSelectorAndPttPort)
{
    ASSERT_TRUE(platform::ensureUserFolder());
    // An empty file under the plug-in's name stands in for it. It is made before
    // PopulateFSKSelector fills the list, so that the entry "EXTFSK64" can be chosen below.
    QFile plugIn(platform::joinPath(platform::userFolder(), "extfsk64.fsk"));
    ASSERT_TRUE(plugIn.open(QIODevice::WriteOnly));
    plugIn.close();
    MorvaneMain &main = startInRtty();
    QComboBox *selector = config::rttyList(config::RttyList::FSKPort);
    MMTTYModule::PopulateFSKSelector(selector);
    // Sets the three inputs together between the Ignore and Save calls, so the port name is judged
    // from the finished set and not from a half-changed one. The order at the end matters: posts
    // still queued are delivered, the record is cleared, and only then is the setting updated,
    // which leaves that update's own posts in the list.
    const auto set = [&](qint16 modulation, const QString &entry, qint16 port) {
        config::IgnoreParameterChanges();
        config::selectRttyOption(config::RttyOption::EngineMode, modulation);
        selector->setCurrentIndex(selector->findText(entry));
        config::setPttPort(port);
        config::SaveParameterChanges();
        psk::PSKXcvr::UpdateTransmitPTTPort(port);
        QCoreApplication::sendPostedEvents(); // what the set-up posted arrives first
        program->window()->clear();
        MMTTYModule::UpdatePTTSetting();
    };

    set(1, "COM2", 5); // FSK on a serial port follows the PTT port
    // The PTT port wins over the entry picked: "COM2" was chosen, port 5 was set, and both the
    // selector and the block end up at "COM5".
    EXPECT_EQ(selector->currentText(), "COM5");
    EXPECT_EQ(portName(), "COM5");
    EXPECT_EQ(program->commands(), (Posted{{21, 0}, {21, 0}}));
    EXPECT_EQ(MMTTYModule::GetMMTTYPTTPort(), 5);

    set(0, "EXTFSK", 3); // AFSK: the selector plays no part
    EXPECT_EQ(portName(), "COM3");

    set(1, "EXTFSK64", 3);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(MMTTYModule::SharedBlock()) + 132, 8),
              "EXTFSK64");
    // With the plug-in selected the engine keeps no PTT port of its own: the result is 0 although
    // port 3 was set. The name fills its field to the last byte, 8 characters in 8 bytes, so there
    // is no closing zero and the raw bytes are compared.
    EXPECT_EQ(MMTTYModule::GetMMTTYPTTPort(), 0);

    set(1, "none", 0);
    EXPECT_EQ(portName(), "NONE");

    // Port 4 busy in another program: "NONE", and the error window says so.
    for (platform::FakeSerialPort *port : ports)
        port->failNextOpen = platform::SerialErr::PortAlreadyOpen;
    set(0, "none", 4);
    // A port that cannot be opened must not be handed to the engine, so the name falls back to
    // "NONE" in place of "COM4".
    EXPECT_EQ(portName(), "NONE");
    ASSERT_NE(SoundcardRTTYPTTErrorForm::loaded(), nullptr);
    EXPECT_TRUE(SoundcardRTTYPTTErrorForm::loaded()->isVisible());
    EXPECT_EQ(SoundcardRTTYPTTErrorForm::loaded()->Message->text(), "Port 4 is not available");
    // OK does more than hide the form: loaded() gives null afterwards, so pointers to the form
    // must not be kept across this call.
    SoundcardRTTYPTTErrorForm::loaded()->OKCmd_Click();
    EXPECT_EQ(SoundcardRTTYPTTErrorForm::loaded(), nullptr);

    // The engine's own port is not tried again.
    for (platform::FakeSerialPort *port : ports)
        port->calls.clear();
    set(0, "none", 3);
    set(0, "none", 3);
    EXPECT_EQ(portName(), "COM3");
    // Two updates for port 3 may open it once at most. A fake that saw calls must show exactly one
    // open, and those that saw none are expected to show zero.
    for (platform::FakeSerialPort *port : ports)
        EXPECT_EQ(port->calls.filter("open").size(), port->calls.isEmpty() ? 0 : 1);
    (void)main;
}

// Pane 0: what the engine reports, drained by MMTTYCharTimer after each burst.
class EnginePaneTest : public EngineLinkTest
{
protected:
    // Clears pane 0 after the start, so that a test can compare the whole text of the pane with
    // what its own reports should produce.
    MorvaneMain &start()
    {
        MorvaneMain &main = startInRtty();
        main.panes().Display[0]->clear();
        return main;
    }
    // Sends the reports, lets the queued events arrive and drains the characters with a single
    // tick. It returns nothing because the ASSERT macros need a void function; a failed one leaves
    // this helper but not the calling test.
    void burst(MorvaneMain &main, std::initializer_list<std::pair<int, qint32>> reports)
    {
        for (const auto &[code, value] : reports)
            ASSERT_TRUE(program->window()->report(code, value));
        QCoreApplication::sendPostedEvents();
        // The timer is armed when there is something to drain. A burst of switch or speed reports
        // can leave it idle, and then there is no tick to make.
        if (main.rtty().MMTTYCharTimer.isActive())
            main.rtty().MMTTYCharTimer_Timer();
    }
    static QString pane(MorvaneMain &main) { return main.panes().Display[0]->toPlainText(); }
};

constexpr int kChar = rttyengine::Report::MMTTY_CHAR;

TEST_F(EnginePaneTest, CharactersReachPaneZeroWithLineEndsFolded)
{
    MorvaneMain &main = start();
    // A carriage return starts the new line and the line feed right after it is swallowed, so 65,
    // 13, 10, 66 gives "A", one line break and "B". Two carriage returns in a row, as in the next
    // burst, are two line breaks.
    burst(main, {{kChar, 65}, {kChar, 13}, {kChar, 10}, {kChar, 66}});
    EXPECT_EQ(pane(main), "A\nB");
    main.panes().Display[0]->clear();
    burst(main, {{kChar, 13}, {kChar, 13}, {kChar, 67}});
    EXPECT_EQ(pane(main), "\n\nC");
    main.panes().Display[0]->clear();
    // The backspace takes back the line break before it, so only "D" is left. It works on what is
    // already shown and is never shown itself.
    burst(main, {{kChar, 13}, {kChar, 8}, {kChar, 68}});
    EXPECT_EQ(pane(main), "D");
    // A code 0 between characters ends nothing.
    main.panes().Display[0]->clear();
    burst(main, {{kChar, 97}, {kChar, 0}, {kChar, 98}});
    EXPECT_EQ(pane(main), "ab");

    // The echo of sent text on its own line, in the transmitted-text colour.
    main.panes().Display[0]->clear();
    burst(main, {{kChar, 'a'}, {kChar, 'b'}, {rttyengine::Report::MMTTY_TX_STATE, 1},
                 {kChar, 'c'}, {kChar, 'd'}});
    EXPECT_EQ(pane(main), "ab\ncd");
    QTextCursor cursor(main.panes().Display[0]->document());
    // At the end of the document charFormat gives the format of the character before the cursor,
    // here the "d" of the echoed text.
    cursor.movePosition(QTextCursor::End);
    // The colour is kept with red in the lowest byte, then green, then blue: 0x0000FF is pure red.
    // That is the reverse of Qt's own packing, so the parts are taken out one by one.
    const quint32 transmitted = quint32(display::PSKDisplay::GetTransmittedTextColor());
    const QColor expected(int(transmitted & 0xFF), int((transmitted >> 8) & 0xFF),
                          int((transmitted >> 16) & 0xFF));
    EXPECT_EQ(cursor.charFormat().foreground().color(), expected);
}

TEST_F(EnginePaneTest, AFullRingDropsTheNextCharacterAndHeldOnesShowAtUnlock)
{
    MorvaneMain &main = start();
    // Holding the pane keeps the timer from showing anything, so the characters pile up in the
    // ring.
    ASSERT_TRUE(main.panes().tryHold(0, display::PaneOwner::Rtty));
    // The ring takes 4096 characters. When it is full the newcomer is dropped and logged, and the
    // older text is kept: the pane ends with 4096 times "x" and no "y".
    for (int i = 0; i < 4096; ++i)
        MMTTYModule::SaveNewChar('x');
    MMTTYModule::SaveNewChar('y');
    EXPECT_TRUE(logTexts().contains("MMTTYModule.SaveNewChar: buffer overflow"));
    main.rtty().MMTTYCharTimer_Timer(); // locked: nothing shown
    EXPECT_EQ(pane(main), "");

    // Unlocking has to arm the timer itself. With no new character coming in, nothing else would
    // bring the held text to the pane.
    main.panes().UnlockPane(0);
    ASSERT_TRUE(main.rtty().MMTTYCharTimer.isActive()) << "the unlock alone shows them";
    main.rtty().MMTTYCharTimer_Timer();
    EXPECT_EQ(pane(main), QString(4096, 'x'));
}

// Text transmission through the engine, from the transmit pane.
TEST_F(EnginePaneTest, StartStopAndAbortPostTheirCommands)
{
    MorvaneMain &main = start();
    config::selectRttyOption(config::RttyOption::KeyboardMode, 0); // "character"
    config::setRttyCheck(config::RttyCheck::AutoStop, true);
    // Character 216 is the slashed zero. It is not sent as it stands but goes out as the digit 0,
    // code 48, after 67 and 81 for "CQ".
    main.Keyboard->setPlainText(QString("CQ") + QChar(216));
    const qint32 word = MMTTYModule::GetSwitchWord();
    // Built from the current word so that the other switches pass through unchanged: character
    // mode sets bit 15 and clears bits 17 and 18. It is worked out before the start, which posts
    // it as its first command.
    const qint32 withCharacterMode = (word | (1 << 15)) & ~((1 << 17) | (1 << 18));
    program->window()->clear();

    // The order of the posts is part of the contract: the keyboard mode first, then {3, 2} to
    // begin transmitting, then the text. "<13><10>" becomes the codes 13 and 10 and goes ahead of
    // the text in the pane.
    MMTTYMsgHandler::StartTransmission("<13><10>");
    EXPECT_EQ(program->commands(), (Posted{{11, withCharacterMode}, {3, 2}, {4, 13}, {4, 10},
                                           {4, 67}, {4, 81}, {4, 48}}));
    EXPECT_TRUE(main.rtty().MMTTYAutoStopTimer.isActive());

    // A stop before the engine says it transmits waits for that report.
    program->window()->clear();
    MMTTYMsgHandler::StopTransmission(QString());
    EXPECT_TRUE(program->commands().empty());
    burst(main, {{rttyengine::Report::MMTTY_TX_STATE, 1}});
    // The stop was remembered while the engine had not yet said it transmits. Its report now arms
    // a 10 ms timer, and that timer's handler, called by hand below, sends {3, 1}.
    ASSERT_TRUE(main.rtty().MMTTYSendStopTimer.isActive());
    EXPECT_EQ(main.rtty().MMTTYSendStopTimer.interval(), 10);
    main.rtty().MMTTYSendStopTimer.stop();
    MMTTYMsgHandler::SendStopTimer();
    // The transmit state's report sent the switch word (reverse) first.
    const qint32 transmitWord = MMTTYModule::GetSwitchWord();
    EXPECT_EQ(program->commands(), (Posted{{11, transmitWord}, {3, 1}}));

    program->window()->clear();
    // An abort does not wait as a stop does: {3, 0} goes out at once. Code 3 thus begins with 2,
    // stops with 1 and aborts with 0.
    MMTTYMsgHandler::AbortTransmission();
    EXPECT_EQ(program->commands(), (Posted{{3, 0}}));
}

TEST_F(EnginePaneTest, AStopWhileIdleDoesNotCutTheNextTransmissionShort)
{
    MorvaneMain &main = start();
    main.Keyboard->clear();
    // A stop asked for while nothing is sent must not linger as a waiting one. If it did, the
    // transmit report of the next start would arm the stop timer and end that transmission at its
    // beginning.
    MMTTYMsgHandler::StopTransmission(QString());
    MMTTYMsgHandler::StartTransmission(QString());
    program->window()->clear();
    burst(main, {{rttyengine::Report::MMTTY_TX_STATE, 1}});
    EXPECT_FALSE(main.rtty().MMTTYSendStopTimer.isActive());
    for (const auto &posted : program->commands())
        EXPECT_FALSE(posted.code == 3 && posted.value == 1);
}

TEST_F(EnginePaneTest, TuningTransmitsNoTextAndArmsNoAutoStop)
{
    MorvaneMain &main = start();
    config::setRttyCheck(config::RttyCheck::AutoStop, true);
    // Tuning needs the box both available and ticked; the last part of this test shows that a
    // ticked but unavailable box gives an ordinary text transmission.
    main.rtty().RTTYTuneCheck->setEnabled(true);
    main.rtty().RTTYTuneCheck->setChecked(true);
    // Text is put in the pane on purpose: the list of posts below has no code 4, which proves that
    // tuning leaves it unsent.
    main.Keyboard->setPlainText("CQ");
    program->window()->clear();
    config::setRttyCheck(config::RttyCheck::ReverseXmit, true);
    MMTTYMsgHandler::StartTransmission(QString());
    // Transmitting at once: the transmit reverse box drives bit 8.
    EXPECT_EQ(program->commands(),
              (Posted{{3, 2}, {11, MMTTYModule::GetSwitchWord() | 256}}));
    EXPECT_TRUE(MMTTYMsgHandler::Tuning());
    EXPECT_FALSE(main.rtty().MMTTYAutoStopTimer.isActive());
    EXPECT_EQ(display::frameCaptionColour(main.rtty().RTTYTransmitFrame), QColor(255, 0, 0));
    EXPECT_TRUE(main.rtty().RTTYStopCmd->isEnabled());
    EXPECT_FALSE(main.rtty().RTTYStartCmd->isEnabled());
    // A stop while tuning takes effect at once, without waiting for the engine's transmit report:
    // the caption, the buttons and the switch word are back in the receive state before the next
    // line.
    MMTTYMsgHandler::StopTransmission(QString());
    EXPECT_FALSE(MMTTYMsgHandler::Tuning());
    EXPECT_EQ(display::frameCaptionColour(main.rtty().RTTYTransmitFrame), QColor(0, 0, 0));
    EXPECT_TRUE(main.rtty().RTTYStartCmd->isEnabled());
    EXPECT_EQ(MMTTYModule::GetSwitchWord() & 256, 0) << "the receive box again";

    // Ticked but not available: a text transmission.
    main.rtty().RTTYTuneCheck->setEnabled(false);
    program->window()->clear();
    MMTTYMsgHandler::StartTransmission(QString());
    EXPECT_FALSE(MMTTYMsgHandler::Tuning());
    // 81 is the "Q" of "CQ", the last character in the pane, so the text was sent to its end this
    // time.
    EXPECT_EQ(program->commands().back(), (rttyengine::FakeMMTTYEngine::Received{4, 81}));
}

TEST_F(EnginePaneTest, AutoStopEndsTheTransmissionWithTheFinalText)
{
    MorvaneMain &main = start();
    // Channel 0 is the engine's. Automatic stopping acts only while it is active, as the end of
    // this test shows with channel 2.
    RTTYXcvr::SetActiveChannel(0);
    config::setRttyCheck(config::RttyCheck::AutoStop, true);
    config::setRttyCheck(config::RttyCheck::AutoFormatEnable, true);
    config::setRttyText(config::RttyText::AutoFormatFinal, " <13> ");
    main.Keyboard->setPlainText("CQ");
    MMTTYMsgHandler::StartTransmission(QString());
    // The transmit report has to come first. Without it the stop would only be remembered, and the
    // record would stay empty.
    burst(main, {{rttyengine::Report::MMTTY_TX_STATE, 1}});
    ASSERT_TRUE(main.rtty().MMTTYAutoStopTimer.isActive());
    program->window()->clear();
    main.rtty().MMTTYAutoStopTimer_Timer();
    EXPECT_FALSE(main.rtty().MMTTYAutoStopTimer.isActive());
    const Posted posted = program->commands();
    // The final text " <13> " is trimmed before it is sent, so the carriage return goes out as {4,
    // 13} while neither of the spaces around it appears as {4, 32}.
    EXPECT_NE(std::find(posted.begin(), posted.end(), Posted::value_type{4, 13}), posted.end())
        << "the trimmed final text goes out";
    EXPECT_EQ(std::find(posted.begin(), posted.end(), Posted::value_type{4, 32}), posted.end());

    // With the decoder's channel active nothing is stopped.
    RTTYXcvr::SetActiveChannel(2);
    program->window()->clear();
    main.rtty().MMTTYAutoStopTimer_Timer();
    EXPECT_TRUE(program->commands().empty());
    RTTYXcvr::SetActiveChannel(0);
}

// The engine's switch word: the first report loads the parameters, later
// ones show the word, and a profile recall keeps the operator's switches.
class EngineSwitchTest : public EnginePaneTest
{
protected:
    // Brings the engine to its running state, where most switch tests begin: the first report sets
    // off the parameter load, leaving the switch word at 644 and the state at 2, and the load's
    // many posts are then forgotten.
    MorvaneMain &loaded()
    {
        MorvaneMain &main = start();
        burst(main, {{kSwitch, 0}});
        program->window()->clear();
        return main;
    }
    static constexpr int kSwitch = rttyengine::Report::MMTTY_SWITCH;
};

TEST_F(EngineSwitchTest, TheFirstReportLoadsTheParametersAndEntersRunning)
{
    MorvaneMain &main = start();
    program->window()->clear();
    burst(main, {{kSwitch, 0}});
    const Posted posted = program->commands();
    ASSERT_GE(posted.size(), 11u);
    // The load sends the switch word ten times as it is built up, and only the tenth is the
    // finished one: 644, that is 512 + 128 + 4. The speed follows it, 4545 for 45.45.
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_EQ(posted[i].code, 11) << i;
    EXPECT_EQ(posted[9].value, 644);
    EXPECT_EQ(posted[10], (Posted::value_type{8, 4545}));
    // Counting over the whole list, not just the first ten, catches an extra switch word sent for
    // a control that nobody set.
    EXPECT_EQ(std::count_if(posted.begin(), posted.end(), [](auto p) { return p.code == 11; }),
              10) << "nothing more without a pending control";
    EXPECT_EQ(MMTTYModule::GetMMTTYState(), 2);
    EXPECT_TRUE(main.rtty().MMTTYAFCEnabledCheck->isChecked());
}

TEST_F(EngineSwitchTest, MacroControlsWaitingForTheEngineApplyAtItsReport)
{
    // Given before the first report: after the load's posts, once more.
    MorvaneMain &main = start();
    // Control 0 is AFC, bit 2 of the word. Switched off before the first report, it is kept until
    // the load is done and then applied to its result: 644 - 4 = 640, sent as the last post.
    MMTTYModule::SetControl(0, 0);
    MMTTYModule::SetControl(4, 1); // out of range: reported, nothing stored
    MMTTYModule::SetControl(-1, 1);
    program->window()->clear();
    burst(main, {{kSwitch, 0}});
    EXPECT_EQ(program->commands().back(), (Posted::value_type{11, 640}));
    EXPECT_EQ(MMTTYModule::GetMMTTYState(), 2);

    // After a resume (state 0): at the first report.
    MMTTYModule::SetMMTTYState(0);
    // Control 1 is the BPF box, worth 32. In state 0 there is no load to wait for, so the report's
    // own word is changed and sent back once: 644 + 32 = 676. Afterwards -1 marks the control as
    // having nothing pending.
    MMTTYModule::SetControl(1, 1);
    program->window()->clear();
    burst(main, {{kSwitch, 644}});
    EXPECT_EQ(program->commands(), (Posted{{11, 644 | 32}}));
    EXPECT_EQ(MMTTYModule::GetMMTTYState(), 2);
    EXPECT_EQ(MMTTYModule::GetPendingControl(1), -1);
}

TEST_F(EngineSwitchTest, LaterReportsShowTheWordInTheBoxes)
{
    MorvaneMain &main = loaded();
    // Only bit 6 is set here. The Notch box goes by bit 13, so 64 alone does not tick it; the next
    // report adds 8192 and does.
    burst(main, {{kSwitch, 64}});
    EXPECT_FALSE(main.rtty().MMTTYNotchEnabledCheck()->isChecked()) << "bit 13 is clear";
    EXPECT_FALSE(main.rtty().MMTTYAFCEnabledCheck->isChecked());
    burst(main, {{kSwitch, 64 | 8192 | 32 | 8}});
    EXPECT_TRUE(main.rtty().MMTTYNotchEnabledCheck()->isChecked());
    EXPECT_TRUE(main.rtty().MMTTYBPFEnabledCheck->isChecked());
    EXPECT_TRUE(main.rtty().MMTTYNet->isChecked());
    // Setting a box from code would normally run the handler that posts a new word. If that
    // happened here, each report would be answered with a command and engine and Morvane could go
    // round in circles.
    EXPECT_TRUE(program->commands().empty()) << "the boxes do not echo the report";
    EXPECT_EQ(mmtty("Notch"), "1");
    EXPECT_EQ(mmtty("BPF"), "1");

    // While transmitting, bit 8 goes to the transmit box only.
    config::setRttyCheck(config::RttyCheck::ReverseRcv, false);
    MMTTYModule::SetTransmitting(true);
    burst(main, {{kSwitch, 256}});
    MMTTYModule::SetTransmitting(false);
    EXPECT_TRUE(config::rttyCheck(config::RttyCheck::ReverseXmit));
    // The receive box keeps the operator's choice, so the setting is still right when reception
    // starts again.
    EXPECT_FALSE(config::rttyCheck(config::RttyCheck::ReverseRcv));

    // While the restore timer runs only the word changes.
    mainwindow::Timers::instance().RestoreMMTTYSwitchTimer.start();
    burst(main, {{kSwitch, 4}});
    mainwindow::Timers::instance().RestoreMMTTYSwitchTimer.stop();
    EXPECT_EQ(MMTTYModule::GetSwitchWord(), 4);
    // The word now has the AFC bit but the box stays unticked. The reports of a recall in progress
    // hold the profile's switches, and showing them would overwrite the choices about to be put
    // back.
    EXPECT_FALSE(main.rtty().MMTTYAFCEnabledCheck->isChecked());

    // Ticking Notch sets both bits and clears bit 14.
    burst(main, {{kSwitch, 16384}});
    program->window()->clear();
    main.rtty().MMTTYNotchEnabledCheck()->setChecked(true);
    EXPECT_EQ(program->commands().back(), (Posted::value_type{11, 64 | 8192}));
}

TEST_F(EngineSwitchTest, AProfileRecallKeepsTheOperatorsSwitches)
{
    MorvaneMain &main = loaded();
    ASSERT_EQ(MMTTYModule::GetSwitchWord(), 644);
    // Remembers the operator's 644 before the profile's own word arrives. It has to be called
    // before that report, which replaces the current word.
    MMTTYModule::PreserveSwitchBits();
    burst(main, {{kSwitch, 8288}});
    mainwindow::Timers &timers = mainwindow::Timers::instance();
    ASSERT_TRUE(timers.RestoreMMTTYSwitchTimer.isActive());
    EXPECT_EQ(timers.RestoreMMTTYSwitchTimer.interval(), 1);
    // State 1 is the wait between the profile's report and the restored word. Nothing is posted
    // yet; the one-millisecond timer does it after the report has been handled.
    EXPECT_EQ(MMTTYModule::GetMMTTYState(), 1);
    EXPECT_TRUE(program->commands().empty());
    timers.RestoreMMTTYSwitchTimer_Timer();
    // The profile's 8288 (8192 + 64 + 32) and the operator's 644 (512 + 128 + 4) share no bit, so
    // together they make 8932. Code 7 then asks the engine to report again, which brings the state
    // back to running.
    EXPECT_EQ(program->commands(), (Posted{{11, 8932}, {7, 0}}));

    // The report that follows applies the pending controls and runs.
    MMTTYModule::SetControl(0, 0);
    // Controls 0 and 1 are both switched off while the restored word is awaited. Its report then
    // clears 4 and 32 in one go, 8932 - 36 = 8896, with a single post and not one per control.
    MMTTYModule::SetControl(1, 0);
    program->window()->clear();
    burst(main, {{kSwitch, 8932}});
    EXPECT_EQ(program->commands(), (Posted{{11, 8896}}));
    EXPECT_EQ(MMTTYModule::GetMMTTYState(), 2);
}

// The whole road of unshift on space: the RTTY tab's box (or a recalled
// profile) -> the switch words Morvane posts -> the engine's command table,
// from its own default -> its receiver -> the text of a figures word followed
// by a letters word with no LTRS between them.
TEST_F(EngineSwitchTest, UnshiftOnSpaceReachesTheEnginesReceiver)
{
    const QString sent = QStringLiteral("574 OQSGF UTZFD 146 K1ABC CQ");
    // A real command table with its own defaults takes the place of the fake's record, so the
    // words Morvane posts are judged by what the engine makes of them.
    rttyengine::EngineCommands engine;
    // Dispatches everything recorded since the last clear. The record is not emptied between the
    // calls, so a later replay repeats the earlier posts, and the last word in the list decides.
    const auto replay = [&] {
        for (const auto &p : program->commands())
            engine.dispatch(p.code, p.value);
    };
    // The audio hangs on the tones alone: each pair is rendered once.
    std::map<std::pair<qint32, qint32>, std::vector<float>> rendered;
    // Each call makes a new receiver, so no shift state or half-received character carries over
    // from the previous decoding. It takes its tones, speed and switch word from the engine as the
    // commands left them.
    const auto decode = [&engine, &sent, &rendered] {
        QString decoded;
        rttyengine::EngineReceiver receiver(
            [&decoded](int code, qint32 value) {
                if (code == kChar)
                    decoded.append(QChar(char16_t(value)));
            },
            nullptr);
        const rttyengine::EngineParameters &p = engine.parameters();
        rttyengine::ReceiverParameters r;
        r.markHz = p.rxMark;
        r.spaceHz = p.rxSpace;
        r.speedCenti = p.speedCenti;
        r.switchWord = p.switchWord;
        receiver.setParameters(r);
        std::vector<float> &audio = rendered[{p.rxMark, p.rxSpace}];
        if (audio.empty()) {
            decoder::signal::RttyTone tone;
            tone.markHz = p.rxMark;
            tone.shiftHz = p.rxSpace - p.rxMark;
            // The fixture's samples are on a 16-bit scale; dividing by 32768 brings them to the
            // range of -1 to 1 that the receiver is fed with.
            for (const double sample : decoder::signal::RttyFixture(sent, tone, 0.5, 1.5))
                audio.push_back(float(sample / 32768.0));
        }
        const std::span<const float> all(audio);
        // The audio is handed over in blocks of 240 samples, and the last one may be shorter: 1000
        // samples make four full blocks and one of 40. Without the min the last subspan would
        // reach past the end.
        for (std::size_t at = 0; at < all.size(); at += 240)
            receiver.process(all.subspan(at, std::min<std::size_t>(240, all.size() - at)));
        return decoded.trimmed();
    };

    // The tab's defaults, over the engine's own first report.
    MorvaneMain &main = start();
    program->window()->clear();
    // The report carries the engine's own default word, as a real engine's first report would, and
    // sets off the load whose posts are replayed next.
    burst(main, {{kSwitch, engine.parameters().switchWord}});
    replay();
    EXPECT_EQ(decode(), sent);

    // The box unticked: the letters words stay in figures.
    config::setRttyCheck(config::RttyCheck::USOS, false);
    replay();
    const QString figures = decode();
    // "574" was sent in figures and reads the same either way. After the space no letters shift
    // follows, so without the switch the receiver stays in figures and "OQSGF" cannot come out.
    EXPECT_TRUE(figures.startsWith("574 ") && !figures.contains("OQSGF")) << figures.toStdString();

    // Ticked again, then a profile recalled whose own word lacks the bit:
    // the operator's choice is put back.
    config::setRttyCheck(config::RttyCheck::USOS, true);
    replay();
    MMTTYModule::PreserveSwitchBits();
    // Stands for the recall itself: the profile's word takes the place of the operator's in the
    // engine. Only the word posted by the restore timer can bring the switch back.
    engine.parameters().switchWord = 0;
    burst(main, {{kSwitch, 0}});
    mainwindow::Timers::instance().RestoreMMTTYSwitchTimer_Timer();
    replay();
    EXPECT_EQ(decode(), sent);
}

TEST_F(EngineSwitchTest, DefWithCtrlAloneSwitchesAfcOff)
{
    MorvaneMain &main = loaded();
    main.rtty().HamCmd_MouseDown(2 | 1); // Ctrl and Shift
    main.rtty().HamCmd_Click();
    EXPECT_EQ(MMTTYModule::GetSwitchWord() & 4, 4);
    // The mouse press records which keys are held and the click that follows acts on them, so the
    // two calls belong together in this order. Ctrl alone clears AFC; with Shift as well it stayed
    // on.
    main.rtty().HamCmd_MouseDown(2);
    main.rtty().HamCmd_Click();
    EXPECT_EQ(MMTTYModule::GetSwitchWord() & 4, 0);
    EXPECT_TRUE(main.rtty().MMTTYAFCEnabledCheck->isChecked()) << "until the engine reports it";
}

TEST_F(EngineSwitchTest, ThePanelsReverseBoxesMirrorTheActiveChannelsTabBoxes)
{
    MorvaneMain &main = loaded();
    RTTYXcvr::SetActiveChannel(0);
    config::setRttyCheck(config::RttyCheck::ReverseRcv, true);
    EXPECT_TRUE(main.rtty().RTTYRXInvCheck->isChecked());
    // The flag keeps the panel's box from passing its own update back to the tab. It must be down
    // again afterwards, or the operator's click on the panel below would be ignored.
    EXPECT_FALSE(main.rtty().IgnoreRTTYInversionFlag);
    main.rtty().RTTYTXInvCheck->setChecked(true);
    EXPECT_TRUE(config::rttyCheck(config::RttyCheck::ReverseXmit));
    EXPECT_EQ(mmtty("ReverseXmit"), "1");

    // The decoder's channel: the panel's box changes nothing else.
    RTTYXcvr::SetActiveChannel(2);
    main.rtty().RTTYTXInvCheck->setChecked(false);
    EXPECT_TRUE(config::rttyCheck(config::RttyCheck::ReverseXmit));
    config::setRttyCheck(config::RttyCheck::ReverseRcv, false);
    // On channel 2 the mirroring stops in both directions: the panel did not change the tab's
    // transmit box, and the tab's receive box does not change the panel's.
    EXPECT_TRUE(main.rtty().RTTYRXInvCheck->isChecked());
    RTTYXcvr::SetActiveChannel(0);
}

TEST_F(EngineSwitchTest, KeyboardModeAndTheBoxesAreSaved)
{
    MorvaneMain &main = loaded();
    config::selectRttyOption(config::RttyOption::KeyboardMode, 0);
    MMTTYModule::SaveMMTTYParameters();
    EXPECT_EQ(mmtty("KeyboardMode"), "0");
    config::selectRttyOption(config::RttyOption::KeyboardMode, 1);
    MMTTYModule::SaveMMTTYParameters();
    EXPECT_EQ(mmtty("KeyboardMode"), "1");
    // AFC saves at once; BPF waits for the next save.
    main.rtty().MMTTYBPFEnabledCheck->setChecked(true);
    // The two boxes save differently. Ticking BPF leaves the stored "0" alone; changing AFC saves
    // the whole set, and the new BPF value goes along with it.
    EXPECT_EQ(mmtty("BPF"), "0");
    main.rtty().MMTTYAFCEnabledCheck->setChecked(false);
    EXPECT_EQ(mmtty("AFC"), "0");
    EXPECT_EQ(mmtty("BPF"), "1");
}

TEST_F(EngineSwitchTest, TheEnginesSpeedReportIsShownAndNotSentBack)
{
    MorvaneMain &main = loaded();
    // Set beforehand so that its clearing can be seen: a speed that came from the engine itself is
    // no longer marked as doubtful.
    config::setMmttySpeedRed(true);
    burst(main, {{rttyengine::Report::MMTTY_SPEED, 5000}});
    EXPECT_FLOAT_EQ(MMTTYModule::GetSpeed(), 50.0f);
    EXPECT_EQ(config::rttyText(config::RttyText::Speed), "50");
    EXPECT_FALSE(config::mmttySpeedRed());
    // The guard that keeps the speed box from sending the value back must be released again, or
    // the operator's own changes would be ignored from then on.
    EXPECT_FALSE(MMTTYModule::IgnoreMMTTYControlClick());
    EXPECT_TRUE(program->commands().empty());
    EXPECT_EQ(mmtty("MMTTYSpeed"), "45.45") << "saved with the next parameters";
}

TEST_F(EngineLinkTest, TheDpfBoxFollowsTheEnginesVersion)
{
    const struct
    {
        const char *written;
        bool shown;
    } rows[] = {{"Ver1.70", true}, {"Ver1.66", false}, {"", false}};
    for (const auto &row : rows) {
        program = std::make_unique<FakeEngineProgram>(engineLauncher);
        // Keeps the fake's own launch action so that the replacement can still run it. It goes
        // first there: the window appears, then the version is written and the box ticked.
        const auto appear = engineLauncher.onStart;
        // At the launch: the engine writes its version; the box is ticked.
        engineLauncher.onStart = [&] {
            appear();
            rttyengine::writeText(MMTTYModule::SharedBlock(), Block::Version, Block::VersionBytes,
                                  row.written);
            // The box is ticked in each row, so the rows with an older or no version prove that it
            // is unticked as well as hidden.
            MorvaneMain::instance().rtty().MMTTYDPFEnabledCheck->setChecked(true);
        };
        MorvaneMain &main = startShown("1");
        FakeEngineProgram::completeStart(main);
        ASSERT_EQ(engineLauncher.launches.size(), 1u);
        const QCheckBox *dpf = main.rtty().MMTTYDPFEnabledCheck;
        // isHidden tells whether the box itself was hidden. isVisible would also depend on its
        // parents and could be false for a shown box on a tab that is not in front.
        EXPECT_EQ(!dpf->isHidden(), row.shown) << row.written;
        EXPECT_EQ(dpf->isChecked(), row.shown) << row.written;
        // Each row needs a fresh start. The launch list is emptied for the count of one, the fake
        // and the windows go, and the engine state, which outlives the windows, is set back last.
        engineLauncher.launches.clear();
        program.reset();
        mainwindow::ReleaseWindows();
        MMTTYModule::InitializeEngineState();
    }
}

// The tones: the defaults around the optimal offset, clicks on the tuning
// display, the engine's reports and what is stored.
class EngineToneTest : public EngineSwitchTest
{
protected:
    // Mode 2 stands for the upper sideband and 0 for the lower. The setting is saved as well,
    // since the choice in the tab alone is not the whole change.
    static void sideband(bool usb)
    {
        config::selectRttyOption(config::RttyOption::EngineMode, usb ? 2 : 0);
        MMTTYModule::SaveRTTYXcvrModeSetting();
    }
    static void shiftBox(const QString &text)
    {
        config::setRttyText(config::RttyText::Shift, text);
    }
    // What was posted so far is delivered, then forgotten.
    void forget()
    {
        program->commands();
        program->window()->clear();
    }
    static constexpr float kColumn544 = 544.0f; // 2125 Hz at zoom 1 with no pan
};

TEST_F(EngineToneTest, TheDefaultsSitAroundTheOptimalOffset)
{
    MorvaneMain &main = loaded();
    shiftBox("170");
    forget();
    main.rtty().HamCmd_MouseDown(0);
    main.rtty().HamCmd_Click();
    // Code 27 packs the transmit pair into one number, shift times 65536 plus mark: 170 * 65536 +
    // 2125 = 11143245. The pair lies around 2210, half the shift of 170 on either side.
    EXPECT_EQ(program->commands(), (Posted{{9, 2125}, {10, 2295}, {27, 11143245}}));
    EXPECT_FLOAT_EQ(MMTTYModule::GetXmitMarkFreq(), 2125.0f);

    // Two seconds after the kickoff, the timer does the same.
    forget();
    ASSERT_TRUE(main.rtty().MMTTYDefaultFreqTimer.isActive());
    // This one timer is released and allowed to run, so the test also covers its connection to the
    // handler and not just the handler. An interval of 0 makes it fire in the next round of
    // events.
    timerHold.release(main.rtty().MMTTYDefaultFreqTimer);
    main.rtty().MMTTYDefaultFreqTimer.setInterval(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(program->commands(), (Posted{{9, 2125}, {10, 2295}, {27, 11143245}}));

    // Half a shift of 85: the receive mark rounds to even, the transmit mark does not.
    shiftBox("85");
    MMTTYModule::SetDefaultFrequencies();
    // 2210 - 42.5 gives 2167.5. The receive mark becomes a whole number and a half goes to the
    // even neighbour, 2168; the transmit mark keeps its fraction.
    EXPECT_FLOAT_EQ(MMTTYModule::GetMarkFreq(), 2168.0f);
    EXPECT_FLOAT_EQ(MMTTYModule::GetXmitMarkFreq(), 2167.5f);

    // A shift box that holds no number gives 170 and shows it.
    shiftBox("abc");
    MMTTYModule::SetDefaultFrequencies();
    EXPECT_EQ(config::rttyText(config::RttyText::Shift), "170");
    EXPECT_EQ(MMTTYModule::GetShift(), 170);
}

TEST_F(EngineToneTest, ClicksOnTheDisplaySetThePairsByTheSideband)
{
    MorvaneMain &main = loaded();
    shiftBox("170");
    MMTTYModule::SetDefaultFrequencies();
    const struct
    {
        bool usb;
        float mark, space;
    } rows[] = {{true, 1955, 2125}, {false, 1875, 2045}};
    // One click at 2125 Hz gives different pairs. On the upper sideband it becomes the space tone
    // with the mark 170 below, 1955; on the lower one the mark lands on 1875. The space is 170
    // above the mark in both.
    for (const auto &row : rows) {
        sideband(row.usb);
        MMTTYModule::SetFrequencyFromWaterfall(kColumn544);
        EXPECT_FLOAT_EQ(MMTTYModule::GetMarkFreq(), row.mark) << row.usb;
        EXPECT_FLOAT_EQ(MMTTYModule::GetSpaceFreq(), row.space) << row.usb;
        EXPECT_EQ(mmtty("Mark"), QString::number(row.mark)) << "saved";
    }

    // A notch click: two posts of one value.
    sideband(true);
    forget();
    MMTTYModule::SetNotchFromWaterfall(kColumn544);
    EXPECT_EQ(program->commands(), (Posted{{23, 2125}, {23, 2125}}));

    // A transmit click: the default tones, net off, the receive pair again; saved.
    main.rtty().MMTTYNet->setChecked(true);
    // Clearing after Net is ticked keeps that box's own post out of the list, which must hold
    // exactly four commands.
    forget();
    MMTTYModule::SetTransmitFrequencyFromWaterfall(kColumn544);
    const Posted posted = program->commands();
    ASSERT_EQ(posted.size(), 4u);
    EXPECT_EQ(posted[0], (Posted::value_type{27, 170 * 65536 + 1955}));
    EXPECT_EQ(posted[1].code, 11);
    EXPECT_EQ(posted[1].value & 8, 0) << "net off";
    // The receive pair is still 1875 and 2045 from the lower sideband click above. It is sent
    // again unchanged, because a transmit click must not move the receiver.
    EXPECT_EQ(posted[2], (Posted::value_type{9, 1875}));
    EXPECT_EQ(posted[3], (Posted::value_type{10, 2045}));
    EXPECT_EQ(mmtty("XmitMark"), "1955");
    EXPECT_EQ(MMTTYModule::GetFreqPos(3), 544);
}

TEST_F(EngineToneTest, ReportsWhileTransmittingAndAnUnchangedShiftLeaveTheTones)
{
    MorvaneMain &main = loaded();
    shiftBox("170");
    MMTTYModule::SetDefaultFrequencies();
    MMTTYModule::SetTransmitting(true);
    // While transmitting, the reported tones are not the ones to receive on, so they are ignored.
    // After the transmission the same kind of report is taken again.
    MMTTYModule::NewMark(1000);
    MMTTYModule::NewSpace(1170);
    EXPECT_FLOAT_EQ(MMTTYModule::GetMarkFreq(), 2125.0f);
    EXPECT_FLOAT_EQ(MMTTYModule::GetSpaceFreq(), 2295.0f);
    MMTTYModule::SetTransmitting(false);
    MMTTYModule::NewMark(2000);
    EXPECT_FLOAT_EQ(MMTTYModule::GetMarkFreq(), 2000.0f);

    // The same shift again moves nothing and sends nothing, but saves.
    forget();
    // The stored mark is spoiled on purpose. Finding "2000" there afterwards proves that an
    // unchanged shift still saves, although it posts nothing.
    platform::settingsFor("Morvane").setValue("MMTTY", "Mark", "1");
    MMTTYModule::NewShift(170);
    EXPECT_TRUE(program->commands().empty());
    EXPECT_EQ(mmtty("Mark"), "2000");
    // A new one moves both space tones and tells the engine.
    MMTTYModule::NewShift(200);
    // The mark stays at 2000 and the space moves to 2000 + 200.
    EXPECT_FLOAT_EQ(MMTTYModule::GetSpaceFreq(), 2200.0f);
    EXPECT_EQ(program->commands(), (Posted{{9, 2000}, {10, 2200}}));
    (void)main;
}

TEST_F(EngineToneTest, StoredTonesComeBackAsTheyWereSaved)
{
    loaded();
    shiftBox("170");
    MMTTYModule::SetDefaultFrequencies();
    MMTTYModule::SaveFreqs();
    EXPECT_EQ(mmtty("Mark"), "2125");
    MMTTYModule::InitializeInternalFreqs();
    EXPECT_FLOAT_EQ(MMTTYModule::GetMarkFreq(), 2125.0f);
    EXPECT_FLOAT_EQ(MMTTYModule::GetXmitMarkFreq(), 2125.0f);
    EXPECT_FLOAT_EQ(MMTTYModule::GetSpaceFreq(), 2295.0f);
}

// The level bar: the engine's level against the squelch threshold.
class EngineLevelTest : public EngineSwitchTest
{
protected:
    // Takes x in the bar's own scale units and reads the colour half way up, so the tests do not
    // depend on the size of the control in pixels.
    QColor pixel(MorvaneMain &main, double x)
    {
        const tuning::PictureBox &bar = *main.rtty().MMTTYSignalStrengthControl;
        return bar.picture().pixelColor(bar.toPixelX(x), bar.toPixelY(bar.scaleHeight() / 2));
    }
    // The report only stores the level and arms the timer; the bar is drawn at the tick. Reading a
    // pixel before it would show the previous picture.
    void levelReport(MorvaneMain &main, qint32 value)
    {
        burst(main, {{rttyengine::Report::MMTTY_LEVEL, value}});
        ASSERT_TRUE(main.rtty().MMTTYLevelTimer.isActive());
        main.rtty().MMTTYLevelTimer_Timer();
    }
    static constexpr double kLeft = 5; // clear of the squelch marker
    static constexpr double kRight = 110;
};

TEST_F(EngineLevelTest, TheBarIsYellowFromTheThresholdUpAndRedBelowIt)
{
    MorvaneMain &main = loaded();
    ASSERT_EQ(MMTTYModule::GetRcvSquelchThreshold(), 500);
    levelReport(main, 0x7FFF7FFF);
    EXPECT_EQ(pixel(main, kLeft), QColor(255, 255, 0));
    EXPECT_EQ(pixel(main, kRight), QColor(255, 255, 0)) << "a full bar";
    EXPECT_EQ(pixel(main, 60), QColor(0, 0, 255)) << "the marker at 500";
    // A level equal to the threshold counts as open: 500 is yellow and 499 is red. At this level
    // the bar ends before the right-hand point, which stays black, and a full bar covers it.
    levelReport(main, 500);
    EXPECT_EQ(pixel(main, kLeft), QColor(255, 255, 0));
    EXPECT_EQ(pixel(main, kRight), QColor(0, 0, 0));
    levelReport(main, 499);
    EXPECT_EQ(pixel(main, kLeft), QColor(255, 0, 0));
}

TEST_F(EngineLevelTest, AClickSetsShowsSendsAndSavesTheThreshold)
{
    MorvaneMain &main = loaded();
    const double width = main.rtty().MMTTYSignalStrengthControl->scaleWidth();
    // The position is scaled to 0 to 1000 over the bar's width, and the display shows a tenth of
    // it without a fraction: a click at 0.505 of the width sets 505 and shows "50".
    const struct
    {
        double x;
        qint16 threshold;
        const char *shown;
    } rows[] = {{0, 0, "0"}, {width, 1000, "100"}, {width * 0.505, 505, "50"}};
    for (const auto &row : rows) {
        program->commands();
        program->window()->clear();
        main.rtty().MMTTYSignalStrengthControl_MouseDown(1, 0, float(row.x));
        EXPECT_EQ(MMTTYModule::GetRcvSquelchThreshold(), row.threshold) << row.x;
        EXPECT_EQ(main.rtty().MMTTYSquelchThresholdDisplay->text(), row.shown) << row.x;
        EXPECT_EQ(program->commands(), (Posted{{15, row.threshold}})) << row.x;
        EXPECT_EQ(mmtty("SquelchThreshold"), QString::number(row.threshold)) << row.x;
    }
}

TEST_F(EngineSwitchTest, TheDisplayWordReachesOnlyAnEnabledEngine)
{
    MorvaneMain &main = start();
    burst(main, {{kSwitch, 0}});
    const Posted load = program->commands();
    ASSERT_FALSE(load.empty());
    EXPECT_EQ(load.back(), (Posted::value_type{14, 4096})) << "XY display on";
    program->window()->clear();
    MMTTYModule::SetMMTTYEngineFFTWidth(5);
    MMTTYModule::SetXYQuality(3);
    // Both settings live in one word, and each change sends it whole: 4096 + 5 = 4101, then the
    // quality is added in steps of 1024, 4096 + 3 * 1024 + 5 = 7173. The width set before is kept.
    EXPECT_EQ(program->commands(), (Posted{{14, 4101}, {14, 7173}}));

    main.modes.setMode(common::OperatingMode::PSK31);
    ASSERT_FALSE(MMTTYModule::GetEnabled());
    // Delivers and forgets what leaving RTTY posted. The engine's window is still there, so an
    // empty list below means that Morvane held the posts back, not that they had nowhere to go.
    program->commands();
    program->window()->clear();
    MMTTYModule::SetMMTTYEngineFFTWidth(1);
    MMTTYModule::SetXYQuality(0);
    MMTTYModule::SetDisplay(12, false);
    MMTTYModule::SetMMTTYEngineFFTGain(1);
    MMTTYModule::SetMMTTYEngineFFTResponse(1);
    EXPECT_TRUE(program->commands().empty());
}

// The engine's profiles: names in the block, the panel's list, the editor.
class EngineProfileTest : public EngineSwitchTest
{
protected:
    // Names in the block as the engine keeps them, read as its start reads them.
    static void names(std::initializer_list<std::pair<int, const char *>> entries)
    {
        for (const auto &[slot, name] : entries)
            ProfileNames::Write(MMTTYModule::SharedBlock(), slot, name);
        MMTTYModule::GetProfiles();
    }
    // Setting the index from code does not emit activated, which Qt keeps for a choice made by the
    // user, so it is emitted by hand. The queued events then bring in the engine's scripted
    // answer.
    static void choose(QComboBox *list, int index)
    {
        list->setCurrentIndex(index);
        emit list->activated(index);
        QCoreApplication::sendPostedEvents();
    }
};

TEST_F(EngineProfileTest, TheListHoldsTheDefinedSlotsAndAChoiceRecallsIt)
{
    MorvaneMain &main = loaded();
    names({{3, "Contest"}, {5, "<x"}, {7, "DX"}});
    QComboBox *list = main.rtty().ProfileCombo;
    // Three rows from four candidates: the entry for the current settings, slot 3 and slot 7. Slot
    // 5 is left out because its name begins with "<", the mark of an undefined slot. A row's data
    // holds the slot number, since rows and slots do not match.
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(0), "<current settings>");
    EXPECT_EQ(list->itemData(0).toInt(), -1);
    EXPECT_EQ(list->itemText(1), "Contest");
    EXPECT_EQ(list->itemData(1).toInt(), 3);
    EXPECT_EQ(list->itemData(2).toInt(), 7);
    ProfileEditor *editor = ProfileEditor::loaded();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(editor->ProfileName[3]->text(), "Contest");
    EXPECT_EQ(editor->ProfileName[5]->text(), "<undefined 5>");
    EXPECT_EQ(editor->ProfileName[0]->text(), "<undefined 0>");
    EXPECT_TRUE(program->commands().empty()) << "filling the list recalls nothing";
    // A double click on the list's label shows the editor.
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(main.rtty().ProfileLabel, &twice);
    EXPECT_TRUE(editor->isVisible());
    editor->close();
    EXPECT_EQ(ProfileEditor::loaded(), editor) << "its close only hides it";
    EXPECT_FALSE(editor->isVisible());

    // The engine answers the parameter request with the profile's switches.
    program->window()->script(7, {{kSwitch, 8288}});
    // Row 1 is slot 3, so {24, 3} is posted and then the request for the parameters. The scripted
    // reply to that request is the profile's word, which starts the return of the operator's
    // switches.
    choose(list, 1);
    EXPECT_EQ(program->commands(), (Posted{{24, 3}, {7, 0}}));
    EXPECT_EQ(mmtty("MMTTYProfile"), "3");
    EXPECT_EQ(MMTTYModule::GetMMTTYState(), 1) << "the operator's switches come back next";
    EXPECT_TRUE(mainwindow::Timers::instance().RestoreMMTTYSwitchTimer.isActive());

    program->window()->clear();
    // The first row stands for no profile at all: -1 is stored and the engine is left as it is.
    choose(list, 0);
    EXPECT_EQ(mmtty("MMTTYProfile"), "-1");
    EXPECT_TRUE(program->commands().empty());
}

TEST_F(EngineProfileTest, AStoreNamesTheSlotAndShowsItWithoutRecallingIt)
{
    MorvaneMain &main = loaded();
    MMTTYModule::GetProfiles();
    ProfileEditor &editor = *ProfileEditor::loaded();
    // The name is trimmed first and then cut: 70 letters between spaces become 63, which leaves
    // the last of the slot's 64 bytes for the closing zero.
    editor.ProfileName[3]->setText("  " + QString(70, 'n') + " ");
    editor.StoreCmd_Click(3);
    // A store uses the same code as a recall, told apart by 65536 added to the slot: 65536 + 3 =
    // 65539. Without it, {24, 3} would load the slot in place of saving to it.
    EXPECT_EQ(program->commands(), (Posted{{24, 65539}}));
    const unsigned char *block = MMTTYModule::SharedBlock();
    EXPECT_EQ(rttyengine::readProfileName(block, 3), QString(63, 'n'));
    EXPECT_EQ(block[Block::profileName(3) + 63], 0);
    EXPECT_EQ(editor.ProfileName[3]->text(), QString(63, 'n'));
    QComboBox *list = main.rtty().ProfileCombo;
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_EQ(mmtty("MMTTYProfile"), "3");
    // The flag was up while the list was refilled and the new row chosen, so that showing the slot
    // did not recall it. Left up, it would make the list deaf to the operator.
    EXPECT_FALSE(main.rtty().IgnoreProfileComboClick);

    // A name beginning with "<" stores the settings but leaves the slot undefined.
    program->window()->clear();
    editor.ProfileName[5]->setText("<x");
    editor.StoreCmd_Click(5);
    EXPECT_EQ(program->commands(), (Posted{{24, 65541}}));
    EXPECT_EQ(editor.ProfileName[5]->text(), "<undefined 5>");
    // The chosen profile stays at slot 3: an undefined slot has no row in the list that could be
    // selected or remembered.
    EXPECT_EQ(mmtty("MMTTYProfile"), "3");
    EXPECT_EQ(list->currentIndex(), 1);
}

TEST_F(EngineProfileTest, TheStoredProfileIsRecalledOnceTheEngineHasReported)
{
    platform::settingsFor("Morvane").setValue("MMTTY", "MMTTYProfile", "3");
    MorvaneMain &main = start();
    names({{3, "Contest"}});
    // Before the first report the timer only waits.
    MMTTYModule::HandleProfileTimer();
    EXPECT_TRUE(main.rtty().SelectMMTTYProfileTimer.isActive());
    // The posts of the start may still be in the list, so only code 24, the recall, is looked for.
    const Posted early = program->commands();
    EXPECT_TRUE(std::none_of(early.begin(), early.end(), [](auto p) { return p.code == 24; }));
    burst(main, {{kSwitch, 0}});

    const struct
    {
        const char *stored;
        Posted recall;
    } rows[] = {
        {"3", {{24, 3}, {7, 0}}},
        {"9", {}},   // no longer defined: nothing is recalled
        {"-1", {}},  // the engine's own settings
        {"abc", {}}, // unreadable: the default, -1
    };
    for (const auto &row : rows) {
        platform::settingsFor("Morvane").setValue("MMTTY", "MMTTYProfile", row.stored);
        program->window()->clear();
        // Stopped before the call, so a timer found active afterwards could only have been armed
        // by the handler. It must stay off in each row, including those that recall nothing.
        main.rtty().SelectMMTTYProfileTimer.stop();
        MMTTYModule::HandleProfileTimer();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(program->commands(), row.recall) << row.stored;
        EXPECT_FALSE(main.rtty().SelectMMTTYProfileTimer.isActive()) << row.stored;
    }
}

class EngineSoundcardTest : public EngineLinkTest
{
protected:
    void SetUp() override
    {
        EngineLinkTest::SetUp();
        path = platform::joinPath(platform::userFolder(), "mmtty.ini");
    }
    void write(const QByteArray &text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    // Gives an empty array when the file cannot be opened, so a comparison with the expected text
    // fails plainly and does not crash.
    QByteArray read() const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void sound(const char *key, const QString &value)
    {
        platform::settingsFor("Morvane").setValue("SoundCard", key, value);
    }
    QString path;
};

TEST_F(EngineSoundcardTest, OnlyADifferingKeyIsRewritten)
{
    startShown("0");
    // The comment line, the unrelated key X and the CR LF line ends are there to be kept: a
    // rewrite may change the one differing value and nothing around it.
    const QByteArray original = "; engine settings\r\n[Define]\r\nSoundDevice=2\r\nX=1\r\n"
                                "SoundOutDevice=-1\r\nSoundStereo=0\r\n";
    write(original);
    sound("SoundcardName", "WINDOWS DEFAULT SOUNDCARD");
    sound("OutputSoundcardName", "");
    sound("OutputSoundcard", "-1");
    sound("RTTYSoundSource", "Mono");
    MMTTYModule::UpdateMMTTYSoundcardSettings();
    QByteArray expected = original;
    expected.replace("SoundDevice=2", "SoundDevice=-1");
    EXPECT_EQ(read(), expected);

    // Nothing differs now: the file is not touched.
    const QDateTime long_ago = QDateTime::currentDateTimeUtc().addDays(-1);
    {
        // The inner block closes the file before the next update. The time is set a day back so
        // that a rewrite would show even if it happened within the same second as the first.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(long_ago, QFileDevice::FileModificationTime));
    }
    MMTTYModule::UpdateMMTTYSoundcardSettings();
    EXPECT_EQ(QFileInfo(path).lastModified().toSecsSinceEpoch(), long_ago.toSecsSinceEpoch());
    EXPECT_EQ(read(), expected);

    // A name that matches no device falls back to the device number.
    sound("SoundcardName", "no such card");
    // The name is tried first and the number only when no device has that name, so "1" is what
    // reaches SoundDevice here. No question is asked about the failed match.
    sound("Soundcard", "1");
    MMTTYModule::UpdateMMTTYSoundcardSettings();
    EXPECT_TRUE(read().contains("SoundDevice=1\r\n"));
    EXPECT_TRUE(prompts.asked().isEmpty());
}

TEST_F(EngineSoundcardTest, AMissingFileGetsNothingAndNothingIsSaid)
{
    startShown("0");
    // Points the shared folder at a path that does not exist, so that no shipped mmtty.ini can be
    // taken from there once the user's own is removed.
    platform::setShareFolderOverride(platform::userFolder() + "/nothing-shipped");
    QFile::remove(path);
    sound("SoundcardName", "Windows Default Soundcard");
    MMTTYModule::UpdateMMTTYSoundcardSettings();
    // The override holds for the whole process, so it is lifted before the checks and does not
    // reach the tests that follow.
    platform::setShareFolderOverride(QString());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(prompts.asked().isEmpty());
}

} // namespace
} // namespace rtty
