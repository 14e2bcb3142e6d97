#include "SuiteLinksFixture.h"
#include "mainwindow/Timers.h"
#include "platform/CallJournal.h"
#include "suitelinks/DDEServer.h"

using namespace suitelinks;

namespace {

using DDEServerTest = SuiteLinksTest;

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
    const int id = main.ShutdownTimer.timerId();
    DDEServer::instance().Form_LinkExecute("000shutdown", cancel);
    EXPECT_EQ(main.ShutdownTimer.timerId(), id);
    EXPECT_TRUE(logTexts().contains("DDEServer.Form_LinkExecute, DDECommand = 000Shutdown"));
    EXPECT_TRUE(logTexts().contains("DDEServer.Form_LinkExecute complete, Cancel = 0"));

    DDEServerModule::Terminate();
    EXPECT_EQ(DDEServer::loaded(), nullptr);
}

TEST_F(DDEServerTest, TheLastUdfRecordWinsAndTheTimerHandsItOver)
{
    qint16 cancel = 1;
    DDEServer::instance().Form_LinkExecute("006conveyalludfparametersfirst", cancel);
    DDEServer::instance().Form_LinkExecute("006conveyalludfparameters<A:1>x", cancel);
    EXPECT_EQ(DDEServerModule::ConveyedUDFSettings(), "<A:1>x");
    mainwindow::Timers &timers = mainwindow::Timers::instance();
    EXPECT_TRUE(timers.UDFSettingsDDETimer.isActive());
    platform::CallJournal::Clear();
    timers.UDFSettingsDDETimer_Timer();
    EXPECT_FALSE(timers.UDFSettingsDDETimer.isActive());
    EXPECT_EQ(platform::CallJournal::Entries(),
              QStringList({"DDEServerModule.HandleUDFSettingsTimer"}));
    DDEServer::unload();
}

} // namespace
