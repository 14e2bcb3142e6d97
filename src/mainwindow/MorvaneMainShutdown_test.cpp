/*
 * Drives the terminate sequence from its three entrances, a window close, a partner's shutdown
 * command and the timer procedures, and checks what happened and in which order. The evidence
 * comes from the call journal, the debug log, the state of the suite links and the counter of
 * program ends, which replaces a real exit so that a test can go on after it. Timer procedures are
 * called directly, so no test waits for real time. The engine tests use a fake engine that stays
 * present until it is told to leave or is ended.
 */
#include "MainWindowFixture.h"
#include "rtty/engine/FakeEngineProgram.h"
#include "config/LiveSettings.h"
#include "mainwindow/Timers.h"
#include "multiradio/MultiRadio.h"
#include "phone/QSOAudioConfig.h"
#include "position/GPSSetup.h"
#include "psk/PskPanel.h"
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

// Follows the order of runTerminateSequence, so moving one of these steps past another breaks the
// tests that use the list. Steps without an entry here, such as the inhibit and the end of the
// client, are checked through the state of the suite links instead.
const QStringList kTerminateOrder = {
    "MorvaneMain.ShutdownAudioRecording",
    "MMTTYModule.AbortStartPSKCWOnMMTTYSTermination",
    "PSKMinilog.Terminate",
    "RTTYXcvr.ShutDown",
    "RTTYXcvr.Terminate",
    "PSKDisplay.Terminate", // PSK's terminate; its disable stops nothing outside PSK
    "CWXcvr.Terminate",
    "PhoneXcvr.Terminate",
    "SorrelinModule.StopSorrelin",
};

TEST_F(ShutdownTest, CloseWithoutEngineTerminatesEverythingOnceAndEnds)
{
    platform::FakePartner &lookup = addLookup();
    MorvaneMain &main = startShown("4");
    ASSERT_TRUE(main.GetMorvaneInitialized());
    ASSERT_TRUE(rtty::PTTComm::loaded());
    ASSERT_TRUE(suitelinks::PSKDDEClient::ServerConnected(3));
    // Start-up makes journal entries too; clearing them leaves only what the close records.
    platform::CallJournal::Clear();
    // The suite links as the neighbouring placeholders find them, and as
    // they stand when the lookup application is told that no mode is on.
    QHash<QString, QString> links;
    // Takes a snapshot of the suite links at the moment each named entry is recorded. Looking at
    // them after the close would show just the final state, not the order in which they went down.
    watchSuiteLinksAt({"MorvaneMain.ShutdownAudioRecording",
                       "MMTTYModule.AbortStartPSKCWOnMMTTYSTermination", "PSKMinilog.Terminate",
                       "PhoneXcvr.Terminate", "SorrelinModule.StopSorrelin"},
                      links);
    // A starting text that no snapshot can produce, so a command that never arrives fails the
    // comparison below with a readable value.
    QString linksAtNoMode = "not told";
    bool noModeAfterAbort = false;
    // The lookup partner receives other commands as well; the snapshot is taken for this one
    // alone. It also notes whether the abort step had already been recorded, which fixes the place
    // of the mode update after that step.
    lookup.onExecute = [&](const QString &, const QString &command) {
        if (command != "003newopmode<opmode:0>")
            return;
        linksAtNoMode = suiteLinks();
        noModeAfterAbort = Entries().contains("MMTTYModule.AbortStartPSKCWOnMMTTYSTermination");
    };

    // The query ends the program and the event is accepted, so close() returns true.
    EXPECT_TRUE(main.close());
    EXPECT_TRUE(platform::CallJournal::ContainsInOrder(kTerminateOrder))
        << Entries().join('\n').toStdString();
    // Commands are inhibited right after the recording stops, the lookup
    // hears of no mode before the server goes, and the client ends after
    // the last module.
    EXPECT_EQ(links.value("MorvaneMain.ShutdownAudioRecording"), "client server");
    EXPECT_EQ(links.value("MMTTYModule.AbortStartPSKCWOnMMTTYSTermination"),
              "client inhibited server");
    EXPECT_EQ(linksAtNoMode, "client inhibited server");
    EXPECT_TRUE(noModeAfterAbort);
    // The server has gone by now, since its step comes between the mode update and the minilog.
    EXPECT_EQ(links.value("PSKMinilog.Terminate"), "client inhibited");
    EXPECT_EQ(links.value("PhoneXcvr.Terminate"), "client inhibited");
    // The client was terminated earlier in the sequence, yet the inhibit flag still stands after
    // it.
    EXPECT_EQ(links.value("SorrelinModule.StopSorrelin"), "inhibited");
    // The split step asks for PSK mode with the split box ticked; this start does not meet that,
    // so no split command may be logged.
    EXPECT_FALSE(logTexts().contains("PSKDDEClient.DisableXcvrSplit"));
    EXPECT_FALSE(main.clock.ClockTimer.isActive());
    EXPECT_FALSE(main.clock.BlinkTimer.isActive());
    EXPECT_FALSE(main.psk().TuneCheckbox->isChecked());
    EXPECT_TRUE(main.ShuttingDown);
    // With no engine pending, the settings window is unloaded in the sequence itself, and the
    // windows checked below must be gone as well.
    EXPECT_FALSE(config::windowLoaded());
    EXPECT_FALSE(rtty::PTTComm::loaded());
    EXPECT_EQ(mainwindow::Timers::loaded(), nullptr);
    EXPECT_EQ(qsoinfo::Dispatcher::loaded(), nullptr);
    EXPECT_EQ(phone::QSOAudioConfig::loaded(), nullptr);
    EXPECT_EQ(multiradio::MultiRadio::loaded(), nullptr);
    EXPECT_EQ(position::GPSSetup::loaded(), nullptr);
    EXPECT_EQ(suitelinks::DDEServer::loaded(), nullptr);
    EXPECT_EQ(suitelinks::DDEClient::loaded(), nullptr);
    // The last line comes from the second case of decideEnd: no external shutdown was asked for
    // and ShutdownTimer is idle.
    EXPECT_TRUE(
        inOrder(logTexts(), {"MorvaneMain.Form_QueryUnload: beginning shutdown",
                             "Common.Terminate: Morvane shutdown",
                             "MorvaneMain.Form_QueryUnload: ExternalShutdownFlag = False",
                             "MorvaneMain.Form_QueryUnload: ShutdownTimer.Enabled = false"}))
        << logTexts().join('\n').toStdString();
    EXPECT_EQ(ends, 1);
    // No Form_Unload after the end: the client's neighbour ends once.
    EXPECT_EQ(Entries().count("SorrelinModule.StopSorrelin"), 1);
}

TEST_F(ShutdownTest, AFailingStepIsReportedAndTheSequenceGoesOnToTheEnd)
{
    MorvaneMain &main = startShown("4");
    platform::CallJournal::Clear();
    // The action throws the plain number 5 from inside the step, after the entry is recorded, so
    // the full order list can still be expected below.
    platform::CallJournal::SetAction("CWXcvr.Terminate", [] { throw 5; });
    main.closeFor(platform::CloseReason::System);
    // The journal is shared between tests, so the throwing action is taken away again before this
    // one finishes.
    platform::CallJournal::SetAction("CWXcvr.Terminate", {});
    EXPECT_TRUE(platform::CallJournal::ContainsInOrder(kTerminateOrder))
        << Entries().join('\n').toStdString();
    // The error carries the path of the running unload procedure, not the name of the failing
    // module, because each step is trapped under the sequence's own prefix.
    EXPECT_TRUE(logTexts().contains(
        "program error 5 in module MorvaneMain.Form_QueryUnload: Invalid procedure call or argument"))
        << logTexts().join('\n').toStdString();
    EXPECT_EQ(ends, 1);
}

TEST_F(ShutdownTest, ClosingInPskWithSplitTurnsTheSplitOffFirst)
{
    platform::FakePartner &transceiver = addTransceiver();
    // A transceiver in USB keeps the saved PSK31 when PSK uses SSB.
    transceiver.setItem("DDEServer", "RadioMode", "USB");
    // "1" is the value PSKSplitCheck_Click stores for a ticked box, so the program starts with the
    // split on.
    setGeneral("PSKSplit", "1");
    MorvaneMain &main = startShown("0");
    ASSERT_TRUE(main.modes.ModeButton[0]->isChecked());
    platform::CallJournal::Clear();
    bool splitOffAtRecording = false;
    QString linksAtRecording;
    // The recording step directly follows the split step. Looking at the transceiver's commands
    // from inside its entry proves that the split command had already been sent, which a check
    // after the close could not.
    platform::CallJournal::SetAction("MorvaneMain.ShutdownAudioRecording", [&] {
        splitOffAtRecording = transceiver.executes().contains("DDEServer 000setsplitOFF");
        linksAtRecording = suiteLinks();
    });
    main.close();
    // The split goes off while commands still flow, before the recording stops.
    EXPECT_TRUE(splitOffAtRecording);
    EXPECT_EQ(linksAtRecording, "client server");
    // The inhibit was set after the split command and remains set once the sequence is over.
    EXPECT_TRUE(suitelinks::PSKDDEClient::state().InhibitXcvrCommandFlag);
    EXPECT_TRUE(transceiver.executes().contains("DDEServer 000setsplitOFF"));
    // PSK stops its engine and terminates between RTTY and CW.
    EXPECT_TRUE(inOrder(Entries(), {"RTTYXcvr.Terminate", "PskEngine.fnStopSoundCard",
                                    "PSKDisplay.Terminate", "CWXcvr.Terminate"}))
        << Entries().join('\n').toStdString();
    EXPECT_EQ(ends, 1);
}

TEST_F(ShutdownTest, PartnersShutdownRunsTheUnloadPathOneSecondLater)
{
    MorvaneMain &main = startShown("4");
    // Starts at 1 so that the 0 expected below proves the handler wrote the value.
    qint16 cancel = 1;
    // Upper case here and lower case in the next test: the command is accepted in both spellings.
    suitelinks::DDEServer::instance().Form_LinkExecute("006SHUTDOWN", cancel);
    EXPECT_EQ(cancel, 0);
    EXPECT_TRUE(main.ShutdownTimer.isActive());
    EXPECT_EQ(main.ShutdownTimer.interval(), 1000);
    // The command merely starts the timer; the program goes on until the tick.
    EXPECT_EQ(ends, 0);

    platform::CallJournal::Clear();
    // Stands in for the tick one second later. The procedure stops the timer itself, which is why
    // it is expected to be inactive below.
    main.ShutdownTimer_Timer();
    // The lines carry the Form_unload prefix because the timer calls the unload directly and skips
    // the query.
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
    platform::CallJournal::Clear();
    qint16 cancel = 1;
    suitelinks::DDEServer::instance().Form_LinkExecute("006shutdown", cancel);
    // The query runs the whole sequence but finds the timer active and the external flag still
    // false, so it does not end. The unload then takes the path for a finished sequence and
    // decides the same, which gives one "no shutdown" line for each of the two.
    main.close();
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(logTexts().contains("MorvaneMain.Form_QueryUnload: no shutdown"));
    EXPECT_TRUE(logTexts().contains("MorvaneMain.Form_unload: no shutdown"));

    // The tick sets the external flag, so the third pass through terminate ends the program
    // without terminating the subsystems again.
    main.ShutdownTimer_Timer();
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(logTexts().contains("MorvaneMain.Form_unload: shutdown complete"));
    EXPECT_EQ(logTexts().count("Common.Terminate: Morvane shutdown"), 1);
    EXPECT_EQ(Entries().count("SorrelinModule.StopSorrelin"), 1); // the terminate sequence ran once
}

TEST_F(ShutdownTest, CloseWhileTheEngineRunsWaitsForItsWindow)
{
    rtty::FakeEngineProgram program(engineLauncher);
    MorvaneMain &main = startShown("1");
    rtty::FakeEngineProgram::completeStart(main);
    ASSERT_TRUE(rtty::MMTTYModule::GetEnabled());

    // The engine is still ending, so Cancel is 1, the event is ignored and close() returns false
    // with the window left on screen.
    EXPECT_FALSE(main.close());
    EXPECT_TRUE(main.isVisible());
    EXPECT_NE(MorvaneMain::loaded(), nullptr);
    // The sequence skips unloading the settings window while it waits for the engine.
    EXPECT_TRUE(config::windowLoaded());
    EXPECT_TRUE(main.MMTTYEndTimer.isActive());
    EXPECT_EQ(main.MMTTYEndTimer.interval(), 100);
    EXPECT_TRUE(logTexts().contains("MorvaneMain.Form_QueryUnload: MMTTYEndTime enabled"));
    EXPECT_TRUE(logTexts().contains("MorvaneMain.Form_QueryUnload: no shutdown"));
    EXPECT_EQ(ends, 0);

    // The engine is still present, so this tick only counts up to 1 of 100.
    main.MMTTYEndTimer_Timer();
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(logTexts().contains("MMTTYModule.EndOnMMTTYTermination: MMTTYHwnd not 0"));

    EXPECT_EQ(program.commands().back(), (rttyengine::FakeMMTTYEngine::Received{2, 0}));
    // Once the engine has left, the next tick ends the program and, in the same call, stops the
    // timer.
    program.leave();
    main.MMTTYEndTimer_Timer();
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(main.MMTTYEndTimer.isActive());
}

TEST_F(ShutdownTest, AFurtherCloseOnlyLooksAtTheEngineAgain)
{
    rtty::FakeEngineProgram program(engineLauncher);
    MorvaneMain &main = startShown("1");
    rtty::FakeEngineProgram::completeStart(main);
    // A suspended engine is still a running one, so the close has to wait for it although the mode
    // is no longer RTTY.
    main.modes.ModeButton[3]->setChecked(true); // the engine is suspended for CW
    ASSERT_TRUE(rtty::MMTTYModule::GetSuspended());
    platform::CallJournal::Clear();
    EXPECT_FALSE(main.close());
    // The first close ran the sequence and was refused; this one goes to the path for a finished
    // sequence, which refuses it again as long as the engine is ending.
    EXPECT_FALSE(main.close());
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(Entries().count("SorrelinModule.StopSorrelin"), 1); // the terminate sequence ran once
    EXPECT_EQ(logTexts().count("Common.Terminate: Morvane shutdown"), 1);
    EXPECT_EQ(logTexts().count("MorvaneMain.Form_QueryUnload: beginning shutdown"), 1);

    program.leave();
    // With the engine gone the same path lets the program end, and the counts below stay at one.
    EXPECT_TRUE(main.close());
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(Entries().count("SorrelinModule.StopSorrelin"), 1); // the terminate sequence ran once
}

TEST_F(ShutdownTest, AHungEngineIsWaitedForTenSecondsAtMost)
{
    rtty::FakeEngineProgram program(engineLauncher);
    MorvaneMain &main = startShown("1");
    rtty::FakeEngineProgram::completeStart(main);
    main.close();
    // Calls the procedure 99 times, for ticks 1 to 99. The close set the counter to 0, so it now
    // stands at 99, one short of the limit.
    for (int tick = 1; tick < 100; ++tick)
        main.MMTTYEndTimer_Timer();
    EXPECT_EQ(ends, 0);
    main.MMTTYEndTimer_Timer(); // 100 ticks of 100 ms
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(logTexts().contains("MorvaneMain.MMTTYEndTimer_Timer: the RTTY engine has not "
                                    "ended within 10 seconds; ending anyway"));
    // The timer is stopped on the forced end too, since that check follows the limit in the same
    // procedure.
    EXPECT_FALSE(main.MMTTYEndTimer.isActive());
    // Only the launched engine is ended, and it is.
    EXPECT_EQ(engineLauncher.ended, std::vector<qint64>{rtty::FakeEngineLauncher::kPid});
    EXPECT_FALSE(program.present());
}

TEST_F(ShutdownTest, WithDebuggingOffTheSequenceWritesNoLine)
{
    // Starts the program by hand instead of through startShown. The sequence still makes its
    // DebugLog calls, and the missing file shows that they leave nothing on disk.
    setGeneral("Mode", "4");
    MorvaneMain &main = start();
    main.show();
    main.close();
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(QFile::exists(logPath()));
}

} // namespace
