/*
 * Drives the message handler with a fake engine whose reports travel through the window-message
 * layer to the main window. The fixture installs the handler as an interceptor and names the
 * fake's window as the engine's, so traffic flows both ways. Results are read from the call
 * journal, the commands the fake received, the settings and the main window's timers. The
 * handler's flags outlive a single test, so the fixture puts them back afterwards.
 */
#include "rtty/MMTTYMsgHandler.h"

#include "config/LiveSettings.h"
#include "mainwindow/MainWindowFixture.h"
#include "mainwindow/MorvaneMain.h"
#include "rtty/RttyPanel.h"
#include "platform/CallJournal.h"
#include "common/MsgInterceptor.h"
#include "rtty/MMTTYModule.h"
#include "rttyengine/EngineProtocol.h"
#include "rttyengine/FakeMMTTYEngine.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <unistd.h>

namespace rtty {
namespace {

using mainwindow::MorvaneMain;
using platform::CallJournal::ContainsInOrder;
using platform::CallJournal::Entries;
using Posted = std::vector<rttyengine::FakeMMTTYEngine::Received>;
namespace Report = rttyengine::Report;

class MMTTYMsgHandlerTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        mainPtr = &MorvaneMain::instance();
        engine.setHost(main().windowHandle());
        // A token of 0 means that the interception was not installed; no report would then reach
        // the handler.
        token = common::MsgInterceptor::StartInterception(&main(), MMTTYMsgHandler::MMTTYMessageHandler);
        ASSERT_NE(token, 0u);
        MMTTYMsgHandler::Initialize();
        MMTTYModule::SetMMTTYhWnd(engine.handle());
        // Cleared last, so that calls journaled during the set-up do not count in a test's
        // expectations.
        platform::CallJournal::Clear();
    }
    void TearDown() override
    {
        // The interception ends while the main window is still there, before the base class tears
        // its part down.
        common::MsgInterceptor::StopInterception(&main(), token);
        MMTTYModule::SetMMTTYhWnd(0);
        // These values sit in a static of the handler, and Initialize does not reset them, so they
        // would leak into the next test.
        MMTTYMsgHandler::SetTransmitRequested(false);
        MMTTYMsgHandler::SetUnexecutedStopFlag(false);
        MMTTYMsgHandler::SetEnginePid(0);
        // A timer left running could fire during a later test.
        for (QTimer *t : {&main().rtty().MMTTYInitTimer, &main().rtty().MMTTYCharTimer,
                          &main().rtty().MMTTYLevelTimer, &main().rtty().MMTTYSendStopTimer})
            t->stop();
        MainWindowTest::TearDown();
    }
    // The engine reports, and the main window's loop takes the report.
    void report(int code, qint32 value)
    {
        // A failed assertion here leaves only this helper, not the calling test. The next line
        // delivers the posted report at once but fires no timers, which is why a started timer can
        // still be seen as active.
        ASSERT_TRUE(engine.report(code, value));
        QCoreApplication::sendPostedEvents();
    }

    MorvaneMain *mainPtr = nullptr;
    MorvaneMain &main() { return *mainPtr; }
    rttyengine::FakeMMTTYEngine engine;
    common::MsgInterceptor::Token token = 0;
};

TEST_F(MMTTYMsgHandlerTest, EachReportReachesItsTarget)
{
    // Each row pairs a report with the journal entries it must cause, in that order; other entries
    // may stand between them. The journal writes numbers in decimal, so 0x1234 appears as 4660,
    // and a speed of 4545 arrives as 45.45.
    const struct
    {
        int code;
        qint32 value;
        QStringList journaled;
    } rows[] = {
        // First: the parameter load it starts lets pending events run.
        {Report::MMTTY_SWITCH, 0x1234, {"MMTTYModule.UpdateSwitch(4660)"}},
        {Report::MMTTY_CHAR, 65, {"MMTTYModule.SaveNewChar(65)"}},
        {Report::MMTTY_TX_STATE, 0, {"MMTTYModule.SetReceive", "RTTYXcvr.ClearKeyboardOnTXStop"}},
        {Report::MMTTY_TX_STATE, 1, {"MMTTYModule.SetTransmit"}},
        {Report::MMTTY_SPEED, 4545, {"MMTTYModule.UpdateSpeed(45.45)"}},
        {Report::MMTTY_MARK, 2125, {"MMTTYModule.NewMark(2125)"}},
        {Report::MMTTY_SPACE, 2295, {"MMTTYModule.NewSpace(2295)"}},
        {Report::MMTTY_LEVEL, 321, {"MMTTYModule.SaveSquelchAndSignalStrength(321)"}},
    };
    for (const auto &row : rows) {
        // Cleared for each row, so an entry from an earlier report cannot satisfy a later one.
        platform::CallJournal::Clear();
        report(row.code, row.value);
        // What the target does after being reached is its own tests' matter.
        EXPECT_TRUE(platform::CallJournal::ContainsInOrder(row.journaled))
            << std::hex << row.code << ' ' << Entries().join(' ').toStdString();
        // The drain waits for the next turn of the loop, which later reports may give it.
        if (row.code == Report::MMTTY_CHAR) {
            EXPECT_TRUE(main().rtty().MMTTYCharTimer.isActive());
        }
    }
    // Still active from the level row, which comes last in the table.
    EXPECT_TRUE(main().rtty().MMTTYLevelTimer.isActive());
    EXPECT_TRUE(main().rtty().MMTTYLevelTimer.isSingleShot());

    // Codes without a meaning, and a transmit state of neither 0 nor 1, do nothing.
    platform::CallJournal::Clear();
    engine.commands(); // what the reports above sent is delivered, then forgotten
    engine.clear();
    // These codes fall through to the default case. The value 1 shows that the code decides, since
    // 1 is a meaningful transmit state.
    for (int code : {0x8001, 0x8005, 0x800C, 0x8013, 0x7FFF})
        report(code, 1);
    report(Report::MMTTY_TX_STATE, 2);
    EXPECT_TRUE(Entries().isEmpty()) << Entries().join('\n').toStdString();
    EXPECT_TRUE(engine.commands().empty());
}

TEST_F(MMTTYMsgHandlerTest, TheShiftReportGoesIntoTheShiftBox)
{
    // Unlike the speed, the shift is not scaled: 200 is stored as the text "200".
    report(Report::MMTTY_SHIFT, 200);
    EXPECT_EQ(config::rttyText(config::RttyText::Shift), "200");
}

TEST_F(MMTTYMsgHandlerTest, TheHandleReportRetargetsAndAnswers)
{
    // With no window known at the start, the reply can reach the fake only if the handler stores
    // the reported handle before it answers.
    MMTTYModule::SetMMTTYhWnd(0);
    MMTTYMsgHandler::SetTransmitRequested(true);
    MMTTYMsgHandler::SetUnexecutedStopFlag(true);
    report(Report::MMTTY_HANDLE, engine.handle());
    EXPECT_EQ(MMTTYModule::MMTTYhWnd(), engine.handle());
    // The answer is command 0 carrying the main window's handle, and nothing else is sent.
    EXPECT_EQ(engine.commands(), (Posted{{0, main().windowHandle()}}));
    EXPECT_TRUE(Entries().contains("MMTTYModule.UpdatePTTSetting"));
    EXPECT_FALSE(MMTTYMsgHandler::TransmitRequested());
    EXPECT_FALSE(MMTTYMsgHandler::UnexecutedStopFlag());
}

TEST_F(MMTTYMsgHandlerTest, TonesWaitForTheTransmitStateWhileTransmitIsRequested)
{
    // Stands for a transmission that was asked for, and already asked to stop, before the engine
    // confirmed it.
    MMTTYMsgHandler::SetTransmitRequested(true);
    MMTTYMsgHandler::SetUnexecutedStopFlag(true);
    report(Report::MMTTY_MARK, 2125);
    report(Report::MMTTY_SPACE, 2295);
    EXPECT_TRUE(Entries().isEmpty());
    report(Report::MMTTY_TX_STATE, 1);
    EXPECT_TRUE(main().rtty().MMTTYSendStopTimer.isActive()) << "the stop asked early now runs";
    EXPECT_EQ(main().rtty().MMTTYSendStopTimer.interval(), 10);
    EXPECT_FALSE(MMTTYMsgHandler::UnexecutedStopFlag());
    // The same mark report that was dropped above now gets through, because transmit state 1 has
    // cleared the request.
    report(Report::MMTTY_MARK, 2125);
    EXPECT_TRUE(ContainsInOrder({"MMTTYModule.SetTransmit", "MMTTYModule.NewMark(2125)"}));
}

TEST_F(MMTTYMsgHandlerTest, OneParameterRequestFollowsTheFirstReportAfterAResume)
{
    MMTTYMsgHandler::UnSuspend();
    // Command 22 with value 0 is the resume. The parameter request, command 7, is not sent yet.
    EXPECT_EQ(engine.commands(), (Posted{{22, 0}}));
    // The first report has no meaning of its own but still releases the request. The two after it
    // add no second one, so the list ends at {7, 0}.
    report(0x8005, 0);
    report(0x800C, 0);
    report(Report::MMTTY_MARK, 2125);
    EXPECT_EQ(engine.commands(), (Posted{{22, 0}, {7, 0}}));

    engine.clear();
    MMTTYMsgHandler::UnSuspend();
    MMTTYMsgHandler::Suspend();
    // Without the suspend this report would have released a {7, 0}.
    report(0x8005, 0);
    EXPECT_EQ(engine.commands(), (Posted{{22, 0}, {22, 1}})) << "a suspend drops the request";
    EXPECT_TRUE(ContainsInOrder({"MMTTYModule.SetMMTTYStateStoppedl"}));

    engine.clear();
    MMTTYMsgHandler::SetReceiveSquelch(300);
    MMTTYMsgHandler::RequestParameters();
    EXPECT_EQ(engine.commands(), (Posted{{15, 300}, {7, 0}}));
}

TEST_F(MMTTYMsgHandlerTest, UserMessagesStartTheEngineLaterAndOthersPassThrough)
{
    // A wParam of 3 is taken by the handler but must not start the timer; only 0 does.
    platform::windowMessages().post(main().windowHandle(), {MMTTYMsgHandler::kWmUser, 3, 0});
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(main().rtty().MMTTYInitTimer.isActive());
    platform::windowMessages().post(main().windowHandle(),
                                    {MMTTYMsgHandler::kWmUser, 0, main().windowHandle()});
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(main().rtty().MMTTYInitTimer.isActive());
    EXPECT_TRUE(main().rtty().MMTTYInitTimer.isSingleShot());
    // The handler passes no interval, so this is the one the timer was set up with.
    EXPECT_EQ(main().rtty().MMTTYInitTimer.interval(), 1);

    // 2025 is neither the registered message nor kWmUser, so the handler must refuse it and leave
    // its contents as they were.
    platform::WindowMessageEvent other({2025, 1, 2});
    EXPECT_FALSE(MMTTYMsgHandler::MMTTYMessageHandler(&main(), &other));
    EXPECT_EQ(other.message(), (platform::WindowMessage{2025, 1, 2}));
}

TEST_F(MMTTYMsgHandlerTest, OnlyTheEnginesProcessIsHeard)
{
    // Any number other than this process's own will do, because reports from the test process
    // itself are accepted.
    const qint64 stranger = qint64(::getpid()) + 4321;
    platform::WindowMessageEvent mark({MMTTYModule::MMTTYMessage(), Report::MMTTY_MARK, 2125},
                                      stranger);
    QCoreApplication::sendEvent(&main(), &mark);
    EXPECT_TRUE(Entries().isEmpty());
    // The same event is sent twice, and only the known process id changes in between, so that
    // alone decides whether the mark is heard.
    MMTTYMsgHandler::SetEnginePid(stranger);
    QCoreApplication::sendEvent(&main(), &mark);
    EXPECT_EQ(Entries().value(0), "MMTTYModule.NewMark(2125)");
}

TEST_F(MMTTYMsgHandlerTest, TheSoundSourceReachesAnEnabledEngineOnly)
{
    MMTTYModule::SendSoundSource(1);
    config::setMmttyEnabled(true);
    main().modes.setMode(1);
    QCoreApplication::sendPostedEvents();
    // Called directly rather than waiting for the timer; the setting and the mode above are in
    // place first.
    main().rtty().MMTTYInitTimer_Timer();
    ASSERT_TRUE(MMTTYModule::GetEnabled());
    // Points the module at the fake again after the start-up, so that the next command arrives
    // there.
    MMTTYModule::SetMMTTYhWnd(engine.handle());
    engine.clear();
    MMTTYModule::SendSoundSource(2);
    // Only what was sent after the clear is compared: command 31 with the source value 2, for
    // right.
    EXPECT_EQ(engine.commands(), (Posted{{31, 2}}));
}

} // namespace
} // namespace rtty
