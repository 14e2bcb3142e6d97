/*
 * Drives the message handler with a fake engine and the main window fixture. The fake posts a
 * report to the window, the interceptor passes it to MMTTYMessageHandler, and the tests look at
 * the module's values, the panel's timers, the settings and the commands the fake received.
 * Handler and module state outlives a single test, so the fixture puts back the flags, handle and
 * process id it touches.
 */
#include "rtty/engine/MMTTYMsgHandler.h"

#include "config/LiveSettings.h"
#include "mainwindow/MainWindowFixture.h"
#include "mainwindow/MorvaneMain.h"
#include "rtty/RttyPanel.h"
#include "common/MsgInterceptor.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/RTTYXcvrState.h"
#include "rtty/protocol/EngineProtocol.h"
#include "rttyengine/FakeMMTTYEngine.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

namespace rtty {
namespace {

using mainwindow::MorvaneMain;
using Posted = std::vector<rttyengine::FakeMMTTYEngine::Received>;
namespace Report = rttyengine::Report;

class MMTTYMsgHandlerTest : public MainWindowTest
{
protected:
    // The interceptor must be in place before a report is delivered, or the handler would not see
    // it. The fake's handle is set last, and commands posted from then on go to the fake.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        mainPtr = &MorvaneMain::instance();
        engine.setHost(main().windowHandle());
        token = common::MsgInterceptor::StartInterception(&main(), MMTTYMsgHandler::MMTTYMessageHandler);
        ASSERT_NE(token, 0u);
        MMTTYMsgHandler::Initialize();
        MMTTYModule::SetMMTTYhWnd(engine.handle());
    }
    // Interception ends first, so a late report cannot change the flags while they are being
    // reset. The timers are stopped so that none of them fires during a later test.
    void TearDown() override
    {
        common::MsgInterceptor::StopInterception(&main(), token);
        MMTTYModule::SetMMTTYhWnd(0);
        MMTTYMsgHandler::SetTransmitRequested(false);
        MMTTYMsgHandler::SetUnexecutedStopFlag(false);
        MMTTYMsgHandler::SetEnginePid(0);
        for (QTimer *t : {&main().rtty().MMTTYInitTimer, &main().rtty().MMTTYCharTimer,
                          &main().rtty().MMTTYLevelTimer, &main().rtty().MMTTYSendStopTimer})
            t->stop();
        MainWindowTest::TearDown();
    }
    // The engine reports, and the main window's loop takes the report.
    void report(int code, qint32 value)
    {
        ASSERT_TRUE(engine.report(code, value));
        // Delivers the queued report before returning, so a test can check its effect on the next
        // line. A failed assertion above ends only this helper, not the test that called it.
        QCoreApplication::sendPostedEvents();
    }

    MorvaneMain *mainPtr = nullptr;
    MorvaneMain &main() { return *mainPtr; }
    rttyengine::FakeMMTTYEngine engine;
    common::MsgInterceptor::Token token = 0;
};

TEST_F(MMTTYMsgHandlerTest, EachReportReachesItsTarget)
{
    // Each target's first mark of having been reached; what it does after
    // that is its own tests' matter. The values differ from the defaults.
    const auto panel = [this] { return &main().rtty(); };
    // The rows run in order and build on each other. The transmit state 1 row leaves the module
    // transmitting, for example, so the mark row first switches that off; otherwise the tone would
    // not be taken. The speed row shows the scaling: 5000 hundredths are stored as "50".
    const struct
    {
        int code;
        qint32 value;
        std::function<void()> before;
        std::function<bool()> reached;
    } rows[] = {
        // First: the parameter load it starts lets pending events run.
        {Report::MMTTY_SWITCH, 0x1234, [] { MMTTYModule::SetParametersInitialized(false); },
         [] { return MMTTYModule::GetParametersInitialized(); }},
        {Report::MMTTY_CHAR, 65, {}, [] { return MMTTYModule::HoldsNewChar(); }},
        {Report::MMTTY_TX_STATE, 0,
         [this] {
             // Sets up the opposite of what the report should leave behind: transmitting, with
             // text in the keyboard box and a stop pending.
             MMTTYModule::SetTransmitting(true);
             main().Keyboard->setPlainText(QStringLiteral("RYRY"));
             RTTYXcvr::state().StopPending = true;
         },
         [this, panel] {
             return !MMTTYModule::Transmitting() && panel()->RTTYStartCmd->isEnabled() &&
                    main().Keyboard->toPlainText().isEmpty();
         }},
        {Report::MMTTY_TX_STATE, 1, {},
         [panel] { return MMTTYModule::Transmitting() && panel()->RTTYStopCmd->isEnabled(); }},
        {Report::MMTTY_SPEED, 5000, {},
         [] { return config::rttyText(config::RttyText::Speed) == QLatin1String("50"); }},
        {Report::MMTTY_MARK, 1275, [] { MMTTYModule::SetTransmitting(false); },
         [] { return MMTTYModule::GetMarkFreq() == 1275.0f; }},
        {Report::MMTTY_SPACE, 1445, {}, [] { return MMTTYModule::GetSpaceFreq() == 1445.0f; }},
        {Report::MMTTY_LEVEL, 321, {},
         [] { return MMTTYModule::GetSquelchAndSignalStrength() == 321; }},
    };
    for (const auto &row : rows) {
        // Rows without preparation hold an empty function, and calling one would throw.
        if (row.before)
            row.before();
        report(row.code, row.value);
        EXPECT_TRUE(row.reached()) << std::hex << row.code;
        // The drain waits for the next turn of the loop, which later reports may give it.
        if (row.code == Report::MMTTY_CHAR) {
            EXPECT_TRUE(main().rtty().MMTTYCharTimer.isActive());
        }
    }
    EXPECT_TRUE(main().rtty().MMTTYLevelTimer.isActive());
    EXPECT_TRUE(main().rtty().MMTTYLevelTimer.isSingleShot());

    // Codes without a meaning, and a transmit state of neither 0 nor 1, do nothing.
    engine.commands(); // what the reports above sent is delivered, then forgotten
    engine.clear();
    // The log's length is kept so that the check below can compare it and, on failure, print only
    // the lines added since.
    const qsizetype logged = logTexts().size();
    const qint32 word = MMTTYModule::GetSwitchWord();
    const bool transmitting = MMTTYModule::Transmitting();
    for (int code : {0x8001, 0x8005, 0x800C, 0x8013, 0x7FFF})
        report(code, 1);
    report(Report::MMTTY_TX_STATE, 2);
    EXPECT_EQ(logTexts().size(), logged) << logTexts().mid(logged).join('\n').toStdString();
    EXPECT_EQ(MMTTYModule::GetSwitchWord(), word);
    EXPECT_EQ(MMTTYModule::Transmitting(), transmitting);
    EXPECT_EQ(MMTTYModule::GetMarkFreq(), 1275.0f);
    EXPECT_EQ(MMTTYModule::GetSpaceFreq(), 1445.0f);
    EXPECT_TRUE(engine.commands().empty());
}

TEST_F(MMTTYMsgHandlerTest, TheShiftReportGoesIntoTheShiftBox)
{
    report(Report::MMTTY_SHIFT, 200);
    EXPECT_EQ(config::rttyText(config::RttyText::Shift), "200");
}

TEST_F(MMTTYMsgHandlerTest, TheHandleReportRetargetsAndAnswers)
{
    // With no handle set beforehand, the reply can reach the fake only if the handler stores the
    // reported handle before it answers.
    MMTTYModule::SetMMTTYhWnd(0);
    MMTTYMsgHandler::SetTransmitRequested(true);
    // Both flags are raised so that the checks at the end can show the handle report clearing
    // them.
    MMTTYMsgHandler::SetUnexecutedStopFlag(true);
    // The engine link's PTT update shows in the debug log.
    common::Common::Initialize();
    common::Common::SetDebug(true);
    report(Report::MMTTY_HANDLE, engine.handle());
    EXPECT_EQ(MMTTYModule::MMTTYhWnd(), engine.handle());
    EXPECT_EQ(engine.commands(), (Posted{{0, main().windowHandle()}}));
    EXPECT_TRUE(logTexts().contains("MMTTYModule.UpdatePTTSetting"));
    EXPECT_FALSE(MMTTYMsgHandler::TransmitRequested());
    EXPECT_FALSE(MMTTYMsgHandler::UnexecutedStopFlag());
}

TEST_F(MMTTYMsgHandlerTest, TonesWaitForTheTransmitStateWhileTransmitIsRequested)
{
    // The flags are set directly instead of through StartTransmission and StopTransmission, so no
    // text or command is sent and only the reports are under test.
    MMTTYMsgHandler::SetTransmitRequested(true);
    MMTTYMsgHandler::SetUnexecutedStopFlag(true);
    const float mark = MMTTYModule::GetMarkFreq();
    const float space = MMTTYModule::GetSpaceFreq();
    report(Report::MMTTY_MARK, 1275);
    report(Report::MMTTY_SPACE, 1445);
    EXPECT_EQ(MMTTYModule::GetMarkFreq(), mark);
    EXPECT_EQ(MMTTYModule::GetSpaceFreq(), space);
    EXPECT_FALSE(MMTTYModule::Transmitting());
    report(Report::MMTTY_TX_STATE, 1);
    // State 1 finds the waiting stop, starts the timer with its 10 ms interval and lowers the
    // flag.
    EXPECT_TRUE(main().rtty().MMTTYSendStopTimer.isActive()) << "the stop asked early now runs";
    EXPECT_EQ(main().rtty().MMTTYSendStopTimer.interval(), 10);
    EXPECT_FALSE(MMTTYMsgHandler::UnexecutedStopFlag());
    EXPECT_TRUE(MMTTYModule::Transmitting());
    // While transmitting the engine's tone reports are not taken.
    report(Report::MMTTY_MARK, 1275);
    // The handler's own guard is down by now, since state 1 cleared transmitRequested. It is the
    // module that refuses the tone while transmitting.
    EXPECT_EQ(MMTTYModule::GetMarkFreq(), mark);
}

TEST_F(MMTTYMsgHandlerTest, OneParameterRequestFollowsTheFirstReportAfterAResume)
{
    MMTTYMsgHandler::UnSuspend();
    EXPECT_EQ(engine.commands(), (Posted{{22, 0}}));
    report(0x8005, 0);
    report(0x800C, 0);
    report(Report::MMTTY_MARK, 2125);
    // Three reports yield one request. The first, 0x8005, has no case in the handler's switch and
    // still sets it off; the other two find the flag cleared.
    EXPECT_EQ(engine.commands(), (Posted{{22, 0}, {7, 0}}));

    engine.clear();
    MMTTYMsgHandler::UnSuspend();
    // A state other than 0, so that the check for 0 below proves that Suspend changed it.
    MMTTYModule::SetMMTTYState(2);
    MMTTYMsgHandler::Suspend();
    report(0x8005, 0);
    EXPECT_EQ(engine.commands(), (Posted{{22, 0}, {22, 1}})) << "a suspend drops the request";
    EXPECT_EQ(MMTTYModule::GetMMTTYState(), 0);

    engine.clear();
    MMTTYMsgHandler::SetReceiveSquelch(300);
    MMTTYMsgHandler::RequestParameters();
    EXPECT_EQ(engine.commands(), (Posted{{15, 300}, {7, 0}}));
}

TEST_F(MMTTYMsgHandlerTest, UserMessagesStartTheEngineLaterAndOthersPassThrough)
{
    // A user message with a wParam other than 0 must not start the timer.
    platform::windowMessages().post(main().windowHandle(), {MMTTYMsgHandler::kWmUser, 3, 0});
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(main().rtty().MMTTYInitTimer.isActive());
    platform::windowMessages().post(main().windowHandle(),
                                    {MMTTYMsgHandler::kWmUser, 0, main().windowHandle()});
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(main().rtty().MMTTYInitTimer.isActive());
    EXPECT_TRUE(main().rtty().MMTTYInitTimer.isSingleShot());
    EXPECT_EQ(main().rtty().MMTTYInitTimer.interval(), 1);

    // Calls the handler directly with a message number it does not handle: it must return false
    // and leave the message as it was.
    platform::WindowMessageEvent other({2025, 1, 2});
    EXPECT_FALSE(MMTTYMsgHandler::MMTTYMessageHandler(&main(), &other));
    EXPECT_EQ(other.message(), (platform::WindowMessage{2025, 1, 2}));
}

TEST_F(MMTTYMsgHandlerTest, OnlyTheEnginesProcessIsHeard)
{
    // Differs from this process's id, so the sender can pass only by matching the engine's process
    // id.
    const qint64 stranger = qint64(::getpid()) + 4321;
    platform::WindowMessageEvent mark({MMTTYModule::MMTTYMessage(), Report::MMTTY_MARK, 1275},
                                      stranger);
    MMTTYModule::SetTransmitting(false);
    // The starting tone differs from the reported 1275, so a dropped report and an accepted one
    // give different values.
    MMTTYModule::NewMark(1300);
    ASSERT_EQ(MMTTYModule::GetMarkFreq(), 1300.0f);
    QCoreApplication::sendEvent(&main(), &mark);
    EXPECT_EQ(MMTTYModule::GetMarkFreq(), 1300.0f);
    // The same event is sent again. Only the known engine process has changed, so the new result
    // comes from the sender check alone.
    MMTTYMsgHandler::SetEnginePid(stranger);
    QCoreApplication::sendEvent(&main(), &mark);
    EXPECT_EQ(MMTTYModule::GetMarkFreq(), 1275.0f);
}

TEST_F(MMTTYMsgHandlerTest, TheSoundSourceReachesAnEnabledEngineOnly)
{
    MMTTYModule::SendSoundSource(1);
    config::setMmttyEnabled(true);
    main().modes.setMode(1);
    QCoreApplication::sendPostedEvents();
    // Runs the timer's work directly instead of waiting for it to fire.
    main().rtty().MMTTYInitTimer_Timer();
    ASSERT_TRUE(MMTTYModule::GetEnabled());
    MMTTYModule::SetMMTTYhWnd(engine.handle());
    // Forgets what the fake has received so far, so the comparison below sees only the second
    // sound source, 2.
    engine.clear();
    MMTTYModule::SendSoundSource(2);
    EXPECT_EQ(engine.commands(), (Posted{{31, 2}}));
}

} // namespace
} // namespace rtty
