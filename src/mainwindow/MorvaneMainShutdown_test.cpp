#include "MainWindowFixture.h"
#include "config/LiveSettings.h"
#include "mainwindow/Timers.h"
#include "multiradio/MultiRadio.h"
#include "phone/QSOAudioConfig.h"
#include "position/GPSSetup.h"
#include "qsoinfo/Dispatcher.h"
#include "rtty/PTTComm.h"
#include "suitelinks/DDEClient.h"
#include "suitelinks/DDEServer.h"

#include <QCheckBox>
#include <QRadioButton>

namespace {

using mainwindow::MorvaneMain;
using platform::CallJournal::Entries;

using ShutdownTest = MainWindowTest;

const QStringList kTerminateOrder = {
    "MorvaneMain.ShutdownAudioRecording",
    "PSKDDEClient.SetInhibitXcvrCommands(True)",
    "MMTTYModule.AbortStartPSKCWOnMMTTYSTermination",
    "PSKDDEClient.UpdateGloberinOpMode(\"\")",
    "DDEServerModule.Terminate",
    "PSKMinilog.Terminate",
    "RTTYXcvr.ShutDown",
    "RTTYXcvr.Terminate",
    "PSKXcvr.Disable",
    "PSKXcvr.Terminate",
    "CWXcvr.Terminate",
    "PhoneXcvr.Terminate",
    "PSKDDEClient.Terminate",
    "PositionModule.Terminate",
    "GPSModule.Terminate",
    "SorrelinModule.StopSorrelin",
};

TEST_F(ShutdownTest, CloseWithoutEngineTerminatesEverythingOnceAndEnds)
{
    MorvaneMain &main = startShown("4");
    ASSERT_TRUE(main.GetMorvaneInitialized());
    ASSERT_TRUE(rtty::PTTComm::loaded());
    platform::CallJournal::Clear();

    EXPECT_TRUE(main.close());
    EXPECT_TRUE(platform::CallJournal::ContainsInOrder(kTerminateOrder))
        << Entries().join('\n').toStdString();
    EXPECT_FALSE(Entries().contains("PSKDDEClient.DisableXcvrSplit(sent)"));
    EXPECT_FALSE(main.clock.ClockTimer.isActive());
    EXPECT_FALSE(main.clock.BlinkTimer.isActive());
    EXPECT_FALSE(main.TuneCheckbox->isChecked());
    EXPECT_TRUE(main.ShuttingDown);
    EXPECT_FALSE(config::windowLoaded());
    EXPECT_FALSE(rtty::PTTComm::loaded());
    EXPECT_EQ(mainwindow::Timers::loaded(), nullptr);
    EXPECT_EQ(qsoinfo::Dispatcher::loaded(), nullptr);
    EXPECT_EQ(phone::QSOAudioConfig::loaded(), nullptr);
    EXPECT_EQ(multiradio::MultiRadio::loaded(), nullptr);
    EXPECT_EQ(position::GPSSetup::loaded(), nullptr);
    EXPECT_EQ(suitelinks::DDEServer::loaded(), nullptr);
    EXPECT_EQ(suitelinks::DDEClient::loaded(), nullptr);
    EXPECT_TRUE(
        inOrder(logTexts(), {"MorvaneMain.Form_QueryUnload: beginning shutdown",
                             "Common.Terminate: Morvane shutdown",
                             "MorvaneMain.Form_QueryUnload: ExternalShutdownFlag = False",
                             "MorvaneMain.Form_QueryUnload: ShutdownTimer.Enabled = false"}))
        << logTexts().join('\n').toStdString();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(Entries().count("PSKDDEClient.Terminate"), 1); // no Form_Unload after the end
}

TEST_F(ShutdownTest, ClosingInPskWithSplitTurnsTheSplitOffFirst)
{
    platform::FakePartner &transceiver = addTransceiver();
    // A transceiver in USB keeps the saved PSK31 when PSK uses SSB.
    transceiver.setItem("DDEServer", "RadioMode", "USB");
    setGeneral("PSKSplit", "1");
    MorvaneMain &main = startShown("0");
    ASSERT_TRUE(main.modes.ModeButton[0]->isChecked());
    platform::CallJournal::Clear();
    main.close();
    EXPECT_TRUE(platform::CallJournal::ContainsInOrder(
        {"PSKDDEClient.DisableXcvrSplit(sent)", "MorvaneMain.ShutdownAudioRecording",
         "PSKDDEClient.SetInhibitXcvrCommands(True)"}));
    EXPECT_TRUE(transceiver.executes().contains("DDEServer 000setsplitOFF"));
    EXPECT_EQ(ends, 1);
}

TEST_F(ShutdownTest, PartnersShutdownRunsTheUnloadPathOneSecondLater)
{
    MorvaneMain &main = startShown("4");
    qint16 cancel = 1;
    suitelinks::DDEServer::instance().Form_LinkExecute("006SHUTDOWN", cancel);
    EXPECT_EQ(cancel, 0);
    EXPECT_TRUE(main.ShutdownTimer.isActive());
    EXPECT_EQ(main.ShutdownTimer.interval(), 1000);
    EXPECT_EQ(ends, 0);

    platform::CallJournal::Clear();
    main.ShutdownTimer_Timer();
    EXPECT_TRUE(inOrder(logTexts(),
                        {"MorvaneMain.ShutdownTimer_Timer", "Common.Terminate: Morvane shutdown",
                         "MorvaneMain.Form_unload: ExternalShutdownFlag = True",
                         "MorvaneMain.Form_unload: shutdown complete"}))
        << logTexts().join('\n').toStdString();
    EXPECT_TRUE(Entries().contains("SorrelinModule.StopSorrelin"));
    EXPECT_FALSE(main.ShutdownTimer.isActive());
    EXPECT_EQ(ends, 1);
}

TEST_F(ShutdownTest, CloseWhileShutdownIsPendingLeavesTheEndToTheTimer)
{
    MorvaneMain &main = startShown("4");
    qint16 cancel = 1;
    suitelinks::DDEServer::instance().Form_LinkExecute("006shutdown", cancel);
    main.close();
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(logTexts().contains("MorvaneMain.Form_QueryUnload: no shutdown"));
    EXPECT_TRUE(logTexts().contains("MorvaneMain.Form_unload: no shutdown"));

    main.ShutdownTimer_Timer();
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(logTexts().contains("MorvaneMain.Form_unload: shutdown complete"));
    EXPECT_EQ(logTexts().count("Common.Terminate: Morvane shutdown"), 1);
    EXPECT_EQ(Entries().count("PSKDDEClient.Terminate"), 1);
}

TEST_F(ShutdownTest, CloseWhileTheEngineRunsWaitsForItsWindow)
{
    rtty::MMTTYModule::SetEnabled(true);
    rtty::MMTTYModule::SetEngineWindowPresent(true);
    MorvaneMain &main = startShown("1");

    EXPECT_FALSE(main.close());
    EXPECT_TRUE(main.isVisible());
    EXPECT_NE(MorvaneMain::loaded(), nullptr);
    EXPECT_TRUE(config::windowLoaded());
    EXPECT_TRUE(main.MMTTYEndTimer.isActive());
    EXPECT_EQ(main.MMTTYEndTimer.interval(), 100);
    EXPECT_TRUE(logTexts().contains("MorvaneMain.Form_QueryUnload: MMTTYEndTime enabled"));
    EXPECT_TRUE(logTexts().contains("MorvaneMain.Form_QueryUnload: no shutdown"));
    EXPECT_EQ(ends, 0);

    main.MMTTYEndTimer_Timer();
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(logTexts().contains("MMTTYModule.EndOnMMTTYTermination: MMTTYHwnd not 0"));

    rtty::MMTTYModule::SetEngineWindowPresent(false);
    main.MMTTYEndTimer_Timer();
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(main.MMTTYEndTimer.isActive());
}

TEST_F(ShutdownTest, AFurtherCloseOnlyLooksAtTheEngineAgain)
{
    rtty::MMTTYModule::SetSuspended(true);
    rtty::MMTTYModule::SetEngineWindowPresent(true);
    MorvaneMain &main = startShown("1");
    EXPECT_FALSE(main.close());
    EXPECT_FALSE(main.close());
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(Entries().count("PSKDDEClient.Terminate"), 1);
    EXPECT_EQ(logTexts().count("Common.Terminate: Morvane shutdown"), 1);
    EXPECT_EQ(logTexts().count("MorvaneMain.Form_QueryUnload: beginning shutdown"), 1);

    rtty::MMTTYModule::SetEngineWindowPresent(false);
    EXPECT_TRUE(main.close());
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(Entries().count("PSKDDEClient.Terminate"), 1);
}

TEST_F(ShutdownTest, AHungEngineIsWaitedForTenSecondsAtMost)
{
    rtty::MMTTYModule::SetEnabled(true);
    rtty::MMTTYModule::SetEngineWindowPresent(true);
    MorvaneMain &main = startShown("1");
    main.close();
    for (int tick = 1; tick < 100; ++tick)
        main.MMTTYEndTimer_Timer();
    EXPECT_EQ(ends, 0);
    main.MMTTYEndTimer_Timer(); // 100 ticks of 100 ms
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(logTexts().contains("MorvaneMain.MMTTYEndTimer_Timer: the RTTY engine has not "
                                    "ended within 10 seconds; ending anyway"));
    EXPECT_FALSE(main.MMTTYEndTimer.isActive());
}

TEST_F(ShutdownTest, WithDebuggingOffTheSequenceWritesNoLine)
{
    setGeneral("Mode", "4");
    MorvaneMain &main = start();
    main.show();
    main.close();
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(QFile::exists(logPath()));
}

} // namespace
