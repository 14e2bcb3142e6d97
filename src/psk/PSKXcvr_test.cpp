/*
 * Checks the PSK transceiver around its engine: starting and stopping with the mode, restored
 * settings, error reports, message interception, the receive ring, pane locks, and the status and
 * IMD readouts. The window tests open the main window with startIn, which runs Enable in a PSK
 * mode. They then post engine messages and run the event loop, or call a timer's handler directly,
 * and compare engine calls, log and controls. Several loops call SetUp and TearDown themselves to
 * give each case a fresh window. This happens inside the framework's own pair, so both must stand
 * being run twice in a row.
 */
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "display/ReceivePanes.h"
#include "platform/ErrorNumbers.h"
#include "common/MsgInterceptor.h"
#include "psk/PSKSpec.h"
#include "tuning/PanTrack.h"
#include "tuning/PictureBox.h"
#include "psk/PskFixture.h"
#include "psk/PskPanel.h"
#include "psk/PskShellLinks.h"
#include "tuning/TuningPanel.h"

#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTextEdit>

namespace {

// Slot 32 loads the PSK sample bank into bank 1 when the start-up macro runs.
bool startupMacroRan()
{
    return macros::MorvaneMacros::instance().BankFilename[1].endsWith("Scripts/psk sample.txt");
}

// Forgets the bank file, so that a later run shows again.
void forgetStartupBank()
{
    macros::MorvaneMacros::instance().BankFilename[1].clear();
}


using mainwindow::MorvaneMain;
namespace Msg = pskengine::Msg;

// Expects all 50 channels to be set in order, with the first three, which have receive panes,
// switched on and the rest off.
QStringList channelOpenings()
{
    QStringList calls;
    for (int c = 0; c < 50; ++c)
        calls << QStringLiteral("fnEnableRXChannel %1 %2").arg(c).arg(c < 3 ? 1 : 0);
    return calls;
}

// isHidden reads a widget's own hidden state, so the answer does not depend on the main window
// being on screen.
bool pskControlsShown(const MorvaneMain &main)
{
    return !main.ReceiveFrame->isHidden() && !main.psk().TransmitFrame->isHidden() &&
           !main.tuning().Frequency->isHidden() && !main.tuning().Waterfall->isHidden();
}

// Not the opposite of pskControlsShown: a mix of shown and hidden controls fails both.
bool pskControlsHidden(const MorvaneMain &main)
{
    return main.ReceiveFrame->isHidden() && main.psk().TransmitFrame->isHidden() &&
           main.tuning().Frequency->isHidden() && main.tuning().Waterfall->isHidden();
}

} // namespace

TEST_F(PskTest, EnableStartsTheEngineOnTheWindowAndDisableStopsIt)
{
    QTemporaryDir archive;
    // Archiving is switched on as the engine starts, so only Enable's lines go there.
    platform::CallJournal::SetAction("PskEngine.fnStartRXTXSoundCard", [&] {
        if (journal().last().endsWith(", 50)"))
            archiveInto(archive.path());
    });
    MorvaneMain &main = startIn("0", true);
    // The action refers to the local archive directory, so it must not outlive this test.
    platform::CallJournal::ClearActions();
    QStringList expected{
        QStringLiteral("fnStartRXTXSoundCard %1 -1 -1 50").arg(main.windowHandle())};
    expected << channelOpenings();
    EXPECT_NE(main.windowHandle(), 0);
    // The filter keeps the recorded order, so this also proves that the sound card starts before
    // the first channel is set.
    EXPECT_EQ(engine.calls.filter(QRegularExpression("^fn(StartRX|EnableRX)")), expected);
    // The fake clock's time.
    for (qint16 pane = 0; pane < 3; ++pane)
        EXPECT_EQ(archivedIn(archive.path(), pane), "\r\n01-May-2024 12:00:00 mode: PSK\r\n");
    EXPECT_TRUE(startupMacroRan());
    EXPECT_TRUE(pskControlsShown(main));
    EXPECT_TRUE(psk::PSKXcvr::GetPSKEnabled());
    EXPECT_TRUE(psk::PSKXcvr::GetInterceptionStarted());
    // Installed: the engine's messages are taken.
    receive({'a'});
    QCoreApplication::processEvents();
    EXPECT_TRUE(psk::PSKXcvr::HoldsNewChar(0));
    // Reading takes the character out, and the check after Disable depends on the ring being
    // empty.
    EXPECT_EQ(psk::PSKXcvr::GetNewChar(0), 'a');

    engine.calls.clear();
    psk::PSKXcvr::Disable();
    EXPECT_EQ(engine.calls, QStringList({"fnStopSoundCard", "fnSetComPort 0 0"}));
    EXPECT_FALSE(psk::PSKXcvr::GetInterceptionStarted());
    EXPECT_FALSE(psk::PSKXcvr::GetPSKEnabled());
    EXPECT_TRUE(pskControlsHidden(main));
    // Removed: a message now reaches the window, which drops it.
    receive({'b'});
    QCoreApplication::processEvents();
    EXPECT_FALSE(psk::PSKXcvr::HoldsNewChar(0));
    EXPECT_EQ(ends, 0);
}

TEST_F(PskTest, EnableOutsidePskOrWithoutTheMacroBox)
{
    // These modes lie outside the PSK family. Calling Enable directly must leave without an engine
    // call or an interception.
    for (const char *mode : {"1", "3", "4"}) {
        SCOPED_TRACE(mode);
        SetUp();
        startIn(mode, true);
        engine.calls.clear();
        psk::PSKXcvr::Enable();
        EXPECT_EQ(engine.calls, QStringList());
        EXPECT_FALSE(psk::PSKXcvr::GetInterceptionStarted());
        TearDown();
    }
    // The loop ended with a TearDown, so the fixture is built again. Mode 2 belongs to the PSK
    // family and starts the engine, but with the macro box off the sample bank is not loaded.
    SetUp();
    startIn("2", false);
    EXPECT_EQ(engineCalls("fnStartRXTXSoundCard").size(), 1);
    EXPECT_FALSE(startupMacroRan());
}

TEST_F(PskTest, EnableRestoresPsksZoomAndAPanAboveOne)
{
    struct Case
    {
        const char *pan; // nullptr: none stored
        const char *zoomPSK;
        int sliderX;
        const char *zoom;
    };
    // No pan or a pan of 1.0 leaves the slider at 0; above one it is rounded to a whole position,
    // so 1.5 and 2.5 both give 2. A stored PSK zoom wins over the general zoom of 2, which
    // otherwise takes its place.
    const Case cases[] = {
        {nullptr, nullptr, 0, "2"},
        {"1.0", "4", 0, "4"},
        {"1.5", nullptr, 2, "2"},
        {"2.5", nullptr, 2, "2"}, // half to even
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pan ? c.pan : "none");
        SetUp();
        // The settings have to be stored before startIn, because Enable reads them while the
        // window opens.
        platform::SettingsStore &store = platform::settingsFor("Morvane");
        store.setValue("Display", "TuningDisplayHorizontalZoom", "2");
        if (c.zoomPSK)
            store.setValue("Display", "TuningDisplayHorizontalZoomPSK", c.zoomPSK);
        if (c.pan)
            store.setValue("Display", "TuningDisplayHorizontalPanPSK", c.pan);
        MorvaneMain &main = startIn("0");
        EXPECT_EQ(main.tuning().HorizontalPanSlider->left(), c.sliderX);
        EXPECT_EQ(QString::number(display::PSKDisplay::GetHZoom()), c.zoom);
        EXPECT_EQ(main.tuning().HorizontalZoom->text(), c.zoom);
        // Kept as PSK's own zoom.
        EXPECT_EQ(store.value("Display", "TuningDisplayHorizontalZoomPSK", "missing"), c.zoom);
        TearDown();
    }
}

TEST_F(PskTest, EnableTakesTheQSOBandForTheSubBandsOnlyWhenTicked)
{
    MorvaneMain &main = startIn("0");
    {
        // The signals are blocked so that choosing the band does not set off the combo box's
        // handlers.
        const QSignalBlocker quiet(main.frequency.BandCombo);
        main.frequency.BandCombo->setCurrentText("20M");
    }
    for (const qint16 ticked : {1, 0}) {
        SCOPED_TRACE(ticked);
        config::withoutHandlers(
            [ticked] { config::setSetupCheck(config::SetupCheck::BandSegment, ticked); });
        // The index is cleared first, so a 5 must come from the Enable below, which runs again
        // under the new setting. Unticked, the index stays at -1, meaning no band.
        psk::PSKXcvr::SetCurrentBandIndex("");
        psk::PSKXcvr::Disable();
        psk::PSKXcvr::Enable();
        EXPECT_EQ(psk::PSKXcvr::GetCurrentBandIndex(), ticked ? 5 : -1);
    }
}

TEST_F(PskTest, TheModeSwitchStartsAndStopsTheEngineOnlyBetweenFamilies)
{
    MorvaneMain &main = startIn("4", true);
    EXPECT_EQ(engineCalls("fnStartRXTXSoundCard").size(), 0);
    main.modes.setMode(common::OperatingMode::PSK31);
    EXPECT_EQ(engineCalls("fnStartRXTXSoundCard").size(), 1);
    EXPECT_EQ(engineCalls("fnEnableRXChannel"), channelOpenings());
    EXPECT_TRUE(psk::PSKXcvr::GetPSKEnabled());
    EXPECT_TRUE(startupMacroRan());
    // The bank name is wiped so that another run of the macro, on the switch to PSK63 or to Phone,
    // would show in the last check.
    forgetStartupBank();

    // Both modes are in the PSK family, so the engine runs on: still one start, and no stop.
    main.modes.setMode(common::OperatingMode::PSK63);
    EXPECT_EQ(engineCalls("fnStartRXTXSoundCard").size(), 1);
    EXPECT_EQ(engineCalls("fnStopSoundCard").size(), 0);

    main.modes.setMode(common::OperatingMode::Phone);
    EXPECT_EQ(engineCalls("fnStopSoundCard").size(), 1);
    EXPECT_FALSE(psk::PSKXcvr::GetInterceptionStarted());
    // Only entering the PSK family runs it.
    EXPECT_FALSE(startupMacroRan());
}

TEST_F(PskTest, AFailedStartSaysWhyAndLeavesOnlyTheInterceptionForDisable)
{
    struct Case
    {
        qint32 result;
        const char *text;
    };
    // Code 34 has no text of its own, so the message goes from the dash and two spaces straight to
    // the number.
    const Case cases[] = {
        {21, "unable to start soundcard -  Bad Device ID, Soundcard Not Present (21)"},
        {34, "unable to start soundcard -  (34)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.result);
        SetUp();
        engine.startResult = c.result;
        // The answer has to be waiting before startIn, because the failing Enable asks while the
        // window is still opening.
        prompts.answerNext(platform::Msg::Ok);
        const qsizetype asked = prompts.asked().size();
        startIn("0", true);
        ASSERT_EQ(prompts.asked().size(), asked + 1);
        EXPECT_EQ(prompts.asked().last().title, "Morvane");
        EXPECT_EQ(prompts.asked().last().text, c.text);
        EXPECT_EQ(prompts.asked().last().buttons, platform::Msg::OkOnly);
        EXPECT_TRUE(engineCalls("fnEnableRXChannel").isEmpty());
        EXPECT_FALSE(startupMacroRan());
        EXPECT_FALSE(psk::PSKXcvr::GetPSKEnabled());
        // The interception is installed before the sound card starts, so a failed start leaves it
        // in place although PSK is not enabled. Disable then removes it without calling the
        // engine, as nothing is running there.
        EXPECT_TRUE(psk::PSKXcvr::GetInterceptionStarted());

        engine.calls.clear();
        psk::PSKXcvr::Disable();
        EXPECT_EQ(engine.calls, QStringList());
        EXPECT_FALSE(psk::PSKXcvr::GetInterceptionStarted());
        TearDown();
    }
}

TEST_F(PskTest, RunTimeErrorsNameTheInterceptionAndEndTheProgramWhereTheyMust)
{
    struct Case
    {
        const char *failing; // the engine call that fails, or the logger's command, as a pattern
        bool disable;        // within Disable, else within Enable
        const char *report;
        int ends;
    };
    // A failure within Enable is logged and the program goes on; one within Disable is logged and
    // ends it. The interception is still in place in all three cases, which is why the reports say
    // True.
    const Case cases[] = {
        {"^fnStartRXTXSoundCard \\S+ -1 -1 50$", false,
         "PSKXcvr.Enable; InterceptionStarted = True", 0},
        {"trackmorvanefreq$", false, "PSKXcvr.Enable; InterceptionStarted = True", 0},
        {"^fnStopSoundCard$", true, "PSKXcvr.Disable; InterceptionStarted = True", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.failing);
        SetUp();
        const QRegularExpression failing(QString::fromLatin1(c.failing));
        // The logger is told to follow the frequency once PSK is running.
        addLogger().onExecute = [failing](const QString &, const QString &command) {
            if (failing.match(command).hasMatch())
                throw platform::Err::Overflow;
        };
        // For Enable the window opens in mode 4, where the engine is not started, so the failure
        // can be set up before the mode switch. For Disable it opens in a PSK mode, and onCall is
        // set afterwards so that the start itself goes through.
        MorvaneMain &main = startIn(c.disable ? "0" : "4");
        const int endsBefore = ends;
        engine.onCall = [failing](const QString &call) {
            if (failing.match(call).hasMatch())
                throw platform::Err::Overflow;
        };
        if (c.disable)
            psk::PSKXcvr::Disable();
        else
            main.modes.setMode(common::OperatingMode::PSK31);
        EXPECT_TRUE(logTexts().contains(
            QStringLiteral("program error 6 in module %1: Overflow").arg(c.report)))
            << logTexts().join('\n').toStdString();
        EXPECT_EQ(ends - endsBefore, c.ends);
        TearDown();
    }
}

TEST_F(PskTest, TheVariantMovesTheEngineCodesExceptTune)
{
    struct Case
    {
        qint16 variant;
        bool receive;
        qint32 mode;
        const char *call;
    };
    // The variant adds 8 per step to the code: 1 x 8 + 2 = 10 and 2 x 8 + 0 = 16. Transmit mode 3,
    // the tune code, stays 3 even with variant 2.
    const Case cases[] = {
        {1, true, 2, "fnSetRXPSKMode 10 1"}, {2, false, 3, "fnStartTX 3"},
        {2, false, 0, "fnStartTX 16"},       {0, false, 4, "fnStartTX 4"},
        {0, true, 1, "fnSetRXPSKMode 1 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.call);
        engine.calls.clear();
        psk::PSKSpec::SetPsk(c.variant);
        if (c.receive)
            psk::PSKSpec::SetRXPSKMode(c.mode, 1);
        else
            psk::PSKSpec::StartTx(c.mode);
        EXPECT_EQ(engine.calls, QStringList(c.call));
    }
    engine.calls.clear();
    // With variant 3 neither call reaches the engine.
    psk::PSKSpec::SetPsk(3);
    psk::PSKSpec::StartTx(0);
    psk::PSKSpec::SetRXPSKMode(0, 0);
    EXPECT_TRUE(engine.calls.isEmpty());
    // The variant is kept between calls, so it is set back to 0 here.
    psk::PSKSpec::SetPsk(0);
    // A known text begins with a space so that it can follow other words; a code without one gives
    // an empty string.
    EXPECT_EQ(psk::PSKSpec::ErrorCodeText(10), " Memory Allocation error");
    EXPECT_EQ(psk::PSKSpec::ErrorCodeText(33), " Unknown Error");
    EXPECT_EQ(psk::PSKSpec::ErrorCodeText(9), "");
}

TEST_F(PskTest, TheInterceptorTakesOnlyWhatItsHandlerConsumes)
{
    QWidget window;
    QList<QEvent::Type> seen;
    // Returning true takes the event away from the window, false lets it through.
    const auto handler = [&](QObject *, QEvent *event) {
        seen << event->type();
        return event->type() == QEvent::User;
    };
    const common::MsgInterceptor::Token token =
        common::MsgInterceptor::StartInterception(&window, handler);
    ASSERT_NE(token, 0u);
    // Without a window nothing is installed: the caller gets token 0 and error 5 is logged.
    EXPECT_EQ(common::MsgInterceptor::StartInterception(nullptr, handler), 0u);
    EXPECT_TRUE(logTexts().contains("program error 5 in module MsgInterceptor.StartInterception: "
                                    "Invalid procedure call or argument"));

    QEvent consumed(QEvent::User);
    QEvent passed(QEvent::Type(QEvent::User + 1));
    EXPECT_TRUE(QCoreApplication::sendEvent(&window, &consumed));
    QCoreApplication::sendEvent(&window, &passed);
    EXPECT_EQ(seen, QList<QEvent::Type>({QEvent::User, QEvent::Type(QEvent::User + 1)}));

    common::MsgInterceptor::StopInterception(&window, token);
    QCoreApplication::sendEvent(&window, &consumed);
    EXPECT_EQ(seen.size(), 2);
    EXPECT_NE(common::MsgInterceptor::StartInterception(&window, handler), 0u);
}

// The PSK transceiver and the RTTY engine link each hold one on the main
// window; either may stop first, and each stop removes only its own.
TEST_F(PskTest, TwoInterceptorsOnOneWindowStopInEitherOrder)
{
    QWidget window;
    QStringList seen;
    const auto named = [&](const QString &name) {
        // Returning false passes the event on; with true, the interceptor installed last, which is
        // asked first, would hide it from the earlier one.
        return [&seen, name](QObject *, QEvent *event) {
            if (event->type() == QEvent::User)
                seen << name;
            return false;
        };
    };
    const auto first = common::MsgInterceptor::StartInterception(&window, named("psk"));
    const auto second = common::MsgInterceptor::StartInterception(&window, named("rtty"));
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_NE(first, second);
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&window, &event);
    EXPECT_EQ(seen, QStringList({"rtty", "psk"}));

    common::MsgInterceptor::StopInterception(&window, first);
    seen.clear();
    QCoreApplication::sendEvent(&window, &event);
    EXPECT_EQ(seen, QStringList({"rtty"}));
    // Stopping the same token again is refused with error 5 instead of being silently accepted.
    common::MsgInterceptor::StopInterception(&window, first);
    EXPECT_TRUE(logTexts().contains("program error 5 in module MsgInterceptor.StopInterception: "
                                    "Invalid procedure call or argument"));
    common::MsgInterceptor::StopInterception(&window, second);
    seen.clear();
    QCoreApplication::sendEvent(&window, &event);
    EXPECT_TRUE(seen.isEmpty());
}

TEST_F(PskTest, AFullRingDropsAndShowsTheOverflowUntilOneIsRead)
{
    MorvaneMain &main = startIn("0");
    main.panes().LockPane(1);
    // The pane is locked, so nothing drains the ring while it fills. It takes 4096 characters
    // without complaint; the next one, x, is dropped and turns the status red.
    for (int i = 0; i < 4096; ++i)
        post(Msg::Character, 'a' + i % 26, 1);
    deliver();
    EXPECT_TRUE(main.psk().ReceiveStatus->isHidden());
    post(Msg::Character, 'x', 1);
    deliver();
    EXPECT_FALSE(main.psk().ReceiveStatus->isHidden());
    EXPECT_EQ(main.psk().ReceiveStatus->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_EQ(main.psk().ReceiveStatus->toolTip(), "input buffer overflow");
    EXPECT_TRUE(main.psk().ReceiveStatusTimer.isActive());
    EXPECT_EQ(main.psk().ReceiveStatusTimer.interval(), 10000);
    main.psk().ReceiveStatusTimer_Timer();
    EXPECT_TRUE(main.psk().ReceiveStatus->isHidden());

    // Reading a frees one place, and y takes it. The ring then holds 4095 older characters and y,
    // again 4096, with x missing.
    EXPECT_EQ(psk::PSKXcvr::GetNewChar(1), 'a');
    post(Msg::Character, 'y', 1);
    deliver();
    QString drained;
    // GetNewChar returns 0 for an empty ring, which ends the loop.
    while (const qint32 c = psk::PSKXcvr::GetNewChar(1))
        drained += QChar(c);
    EXPECT_EQ(drained.size(), 4096);
    EXPECT_TRUE(drained.endsWith("y"));
    EXPECT_TRUE(main.panes().Display[1]->toPlainText().isEmpty());
}

TEST_F(PskTest, ALockedPaneHoldsReceivedTextButNotEchoesAndTheUnlockDeliversIt)
{
    MorvaneMain &main = startIn("0");
    main.panes().LockPane(0);
    receive({'a', 'b'});
    // Channel -1 carries echoes, which go to pane 0 in spite of its lock, while a and b wait in
    // the ring.
    receive({'z'}, -1);
    deliver();
    EXPECT_EQ(main.panes().Display[0]->toPlainText(), "\nz");
    EXPECT_FALSE(main.psk().CharTimer[0].isActive());

    main.panes().UnlockPane(0);
    // Unlocking arms the timer because characters are waiting. The held text then follows the echo
    // on a line of its own.
    EXPECT_TRUE(main.psk().CharTimer[0].isActive());
    deliver();
    EXPECT_EQ(main.panes().Display[0]->toPlainText(), "\nz\nab");
    main.panes().UnlockPane(0); // nothing waits now
    EXPECT_FALSE(main.psk().CharTimer[0].isActive());
}

TEST_F(PskTest, EngineStatusIsShownAndLoggedAndOnlyTheLastOneCounts)
{
    struct Case
    {
        qint32 status;
        const char *logged;
        bool shown;
    };
    // Each status is logged, an unlisted one as unknown. Status 2 also lights the indicator, with
    // its text as the tool tip; 17 and 42 leave it hidden.
    const Case cases[] = {
        {2, "from PSKCore.DLL: CPU too slow in responding; soundcard has been reset", true},
        {17, "from PSKCore.DLL: soundcard doesn't support 16-bit 8000hz mono sampling", false},
        {42, "from PSKCore.DLL: unknown status change", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        SetUp();
        MorvaneMain &main = startIn("0");
        post(Msg::Status, c.status);
        // Posted events only: the 1 ms timer this arms must not fire yet.
        QCoreApplication::sendPostedEvents();
        ASSERT_TRUE(main.psk().StatusTimer.isActive());
        main.psk().StatusTimer_Timer();
        EXPECT_TRUE(logTexts().contains(c.logged));
        EXPECT_EQ(!main.psk().ReceiveStatus->isHidden(), c.shown);
        if (c.shown) {
            EXPECT_EQ(main.psk().ReceiveStatus->toolTip(),
                      "CPU too slow in responding; soundcard has been reset");
            EXPECT_TRUE(main.psk().ReceiveStatusTimer.isActive());
        }
        TearDown();
    }

    SetUp();
    MorvaneMain &main = startIn("0", false, true);
    // The second status replaces the first before the timer handles it, so just 0 reaches the log.
    // Statuses are not queued.
    post(Msg::Status, 3);
    post(Msg::Status, 0);
    QCoreApplication::processEvents();
    main.psk().StatusTimer_Timer();
    EXPECT_EQ(logTexts().filter("PSKXcvr.HandleNewStatus").join('|'), "PSKXcvr.HandleNewStatus: 0");
}

TEST_F(PskTest, ImdOfTheActiveChannelOnlyRaisesThePeak)
{
    MorvaneMain &main = startIn("0");
    struct Case
    {
        qint32 reading;
        qint32 channel;
        const char *shown;
        const char *peak;
    };
    // The cases build on each other in one window. Channel 0 is the active one, so readings for 1,
    // 128 and 2 change nothing. -25 raises the peak from -30, while -35 is shown but leaves the
    // peak at -25.
    const Case cases[] = {
        {-20, 1, "", ""},       {-20, 128, "", ""},     {-30, 0, "-30", "-30"},
        {-25, 0, "-25", "-25"}, {-35, 0, "-35", "-25"}, {-10, 2, "-35", "-25"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reading);
        post(Msg::Imd, c.reading, c.channel);
        QCoreApplication::processEvents();
        main.psk().IMDTimer_Timer();
        EXPECT_EQ(main.psk().RcvIMD->text(), c.shown);
        EXPECT_EQ(main.psk().PeakIMD->text(), c.peak);
    }
    // After a reset the next reading sets the peak whatever its size, so even -60 is taken. The
    // blanking timer later empties the current reading.
    main.psk().ResetIMDcmd_Click();
    EXPECT_EQ(main.psk().PeakIMD->text(), "");
    post(Msg::Imd, -60, 0);
    QCoreApplication::processEvents();
    main.psk().IMDTimer_Timer();
    EXPECT_EQ(main.psk().PeakIMD->text(), "-60");
    main.psk().IMDBlankingTimer_Timer();
    EXPECT_EQ(main.psk().RcvIMD->text(), "");
}

TEST_F(PskTest, TheActiveChannelsCharactersStartTheImdBlankingWithoutRestartingIt)
{
    MorvaneMain &main = startIn("0");
    receive({'a'}, 1);
    deliver();
    EXPECT_FALSE(main.psk().IMDBlankingTimer.isActive());
    receive({'a'});
    deliver();
    ASSERT_TRUE(main.psk().IMDBlankingTimer.isActive());
    EXPECT_EQ(main.psk().IMDBlankingTimer.interval(), 3000);
    EXPECT_FALSE(main.psk().IMDBlankingTimer.isSingleShot());
    // A restart would put the remaining time back to 3000 ms, so after more characters it may not
    // be above this value.
    const int left = main.psk().IMDBlankingTimer.remainingTime();
    receive({'b', 'c'});
    deliver();
    EXPECT_LE(main.psk().IMDBlankingTimer.remainingTime(), left);
}

// The hooks lead into the window that set them and go with it: what the
// engine's late messages and the timers reach afterwards runs on no window
// and brings none back.
TEST_F(PskTest, TheShellLinksGoWithTheWindow)
{
    mainwindow::MorvaneMain &main = startIn("0");
    EXPECT_EQ(psk::shellLinks().panel(), &main.psk());
    EXPECT_EQ(psk::shellLinks().tuning(), &main.tuning());
    EXPECT_EQ(psk::shellLinks().window(), &main);

    // From here on main refers to a window that is gone, so the checks go through the links and
    // PSKXcvr instead.
    mainwindow::MorvaneMain::unload();
    EXPECT_EQ(psk::shellLinks().panel(), nullptr);
    EXPECT_EQ(psk::shellLinks().tuning(), nullptr);
    EXPECT_EQ(psk::shellLinks().currentMode(), common::OperatingMode::NoMode);
    // The ring does not belong to the window, so this character is still stored and is read back
    // at the end. The calls after it lead to controls and have to return without them.
    psk::PSKXcvr::SaveNewChar('a', 0);
    psk::PSKXcvr::SaveNewIMD(12, psk::PSKXcvr::ActiveChannel());
    psk::PSKXcvr::HandleNewIMDInfo();
    psk::PSKXcvr::ClearIMDInfo();
    psk::PSKXcvr::UpdateSignalQuality(80);
    psk::PSKXcvr::IdentificationTimerTick(0);
    psk::PSKXcvr::DrawFrequencyScale();
    // Shows that none of the calls above loaded a new window.
    EXPECT_EQ(mainwindow::MorvaneMain::loaded(), nullptr);
    EXPECT_EQ(psk::PSKXcvr::GetNewChar(0), 'a');
}
