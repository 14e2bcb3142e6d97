/*
 * Runs the main window's load against fakes and checks its order, its early exits and the state it
 * leaves. Tests write settings, install fake components or hook actions first, then call start(),
 * since the load reads them while it runs. Evidence comes from the call journal, the debug log,
 * the prompts asked and the commands that reached a fake transceiver. PSK's disable is looked for
 * in the debug log, so tests that check it must set Debug to 1. Tests that start more than once
 * call TearDown and SetUp themselves between starts.
 */
#include "MainWindowFixture.h"
#include "psk/PSKSpec.h"
#include "common/FakeComponentEnvironment.h"
#include "config/LiveSettings.h"
#include "cw/CwPanel.h"
#include "macros/MacroPanel.h"
#include "mainwindow/Timers.h"
#include "phone/PhonePanel.h"
#include "platform/ErrorNumbers.h"
#include "platform/SerialPort.h"
#include "psk/PskPanel.h"
#include "tuning/TuningPanel.h"
#include "qsoinfo/QSOInfoPanel.h"
#include "qsoinfo/UserDefinedFieldsModule.h"
#include "rtty/RttyPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

namespace {

using mainwindow::MorvaneMain;
using platform::CallJournal::Entries;

// PSK's disable stops nothing that is not running; it shows in the debug log.
const char kPskDisabled[] = "PSKXcvr.Disable: Complete";

// The start-up module of each saved mode: the placeholders disabled (PSK
// too, outside PSK), the PSK variant (none for RTTY, CW, Phone), and the
// module enabled.
struct ModeRow
{
    // The text saved under the Mode setting, which is also the index of the button expected to be
    // checked.
    const char *mode;
    // In call order: the test hooks its checks to the first and the last entry.
    QStringList disabled;
    qint16 variant; // -1: none
    // The module's mode rather than the button: the rows for "2" and "5" both expect 0.
    qint16 prevMode;
    // The whole journal entry, arguments included; procedureOf cuts it down where an action is to
    // be hooked.
    const char *enabled;
};

// In the PSK rows the enable is recognised by the engine call that starts the sound card, in the
// others by an Enable entry.
const ModeRow kModeRows[] = {
    {"0", {"RTTYXcvr.Disable", "CWXcvr.Disable", "PhoneXcvr.Disable"}, 0, 0,
     "PskEngine.fnStartRXTXSoundCard(-1, -1, 50)"},
    {"2", {"RTTYXcvr.Disable", "CWXcvr.Disable", "PhoneXcvr.Disable"}, 1, 0,
     "PskEngine.fnStartRXTXSoundCard(-1, -1, 50)"},
    {"5", {"RTTYXcvr.Disable", "CWXcvr.Disable", "PhoneXcvr.Disable"}, 2, 0,
     "PskEngine.fnStartRXTXSoundCard(-1, -1, 50)"},
    {"1", {"CWXcvr.Disable", "PhoneXcvr.Disable"}, -1, 1, "RTTYXcvr.Enable"},
    {"3", {"RTTYXcvr.Disable", "PhoneXcvr.Disable"}, -1, 3, "CWXcvr.Enable"},
    {"4", {"RTTYXcvr.Disable", "CWXcvr.Disable"}, -1, 4, "PhoneXcvr.Enable"},
};

// The procedure of a journal entry, as SetAction names it.
QString procedureOf(const QString &entry)
{
    // "PskEngine.fnStartRXTXSoundCard(-1, -1, 50)" gives "PskEngine.fnStartRXTXSoundCard"; an
    // entry without a bracket comes back whole.
    return entry.section('(', 0, 0);
}

using StartupTest = MainWindowTest;

// The actions take snapshots in the middle of the load, and the expectations compare them once
// start() has returned. Looking only at the end could not show when a command was dropped or a box
// was filled.
TEST_F(StartupTest, PhoneStartsEveryModuleInOrderAndCommandsFlowOnlyFromTheEnable)
{
    setGeneral("Mode", "4");
    setGeneral("Debug", "1");
    platform::FakePartner &transceiver = addTransceiver();
    // The suite links as the neighbouring placeholders find them.
    QHash<QString, QString> links;
    watchSuiteLinksAt({"MultiRadio.Initialize", "PSKDisplay.InitializeTooltips",
                       "QSOAudioModule.Initialize"},
                      links);
    // A command from a module's initialisation, and one from the enable.
    QStringList sentAtInitialize{"not called"};
    // The placeholder text tells an action that never ran from one that ran and found no commands.
    QStringList sentAtEnable{"not called"};
    // PSK initialises between the display and RTTY: its receive-channel box
    // is filled then; its disable comes before the placeholders'.
    int pskChannelsAtDisplay = -1;
    // -1 is no possible count, so a missed action cannot pass for an empty box.
    int pskChannelsAtRtty = -1;
    // This flag and the next start at the opposite of what is expected, so each check fails if its
    // action is never run.
    bool pskDisabledAtSetMode = true;
    bool pskDisabledAtRtty = false;
    platform::CallJournal::SetAction("PSKDisplay.Initialize", [&] {
        links["PSKDisplay.Initialize"] = suiteLinks();
        pskChannelsAtDisplay = MorvaneMain::instance().psk().QSOPaneCombo->count();
    });
    // The command is tried while the client is inhibited, so the transceiver must still have
    // received nothing.
    platform::CallJournal::SetAction("RTTYXcvr.Initialize", [&] {
        pskChannelsAtRtty = MorvaneMain::instance().psk().QSOPaneCombo->count();
        suitelinks::PSKDDEClient::SelectMainVFO();
        sentAtInitialize = transceiver.executes();
    });
    platform::CallJournal::SetAction("PSKDisplay.SetMode", [&] {
        pskDisabledAtSetMode = logTexts().contains(kPskDisabled);
    });
    platform::CallJournal::SetAction("RTTYXcvr.Disable", [&] {
        pskDisabledAtRtty = logTexts().contains(kPskDisabled);
    });
    // The same command as in RTTY's initialisation, now with the inhibition lifted, so the two
    // snapshots differ only through the moment at which they were taken.
    platform::CallJournal::SetAction("PhoneXcvr.Enable", [&] {
        links["PhoneXcvr.Enable"] = suiteLinks();
        suitelinks::PSKDDEClient::SelectMainVFO();
        sentAtEnable = transceiver.executes();
    });
    MorvaneMain &main = start();

    EXPECT_TRUE(platform::CallJournal::ContainsInOrder({
        "PSKDisplay.Initialize",
        "RTTYXcvr.Initialize",
        "CWXcvr.Initialize",
        "PhoneXcvr.Initialize",
        "PSKDisplay.SetMode(4)",
        "RTTYXcvr.Disable",
        "CWXcvr.Disable",
        "MultiRadio.Initialize",
        "PhoneXcvr.Enable",
        "PSKMinilog.Initialize",
        "PSKDisplay.InitializeTooltips",
        "QSOAudioModule.Initialize",
    })) << Entries().join('\n').toStdString();
    // From 0 to 4 between these two points places PSK's initialisation after the display's and
    // before RTTY's.
    EXPECT_EQ(pskChannelsAtDisplay, 0);
    EXPECT_EQ(pskChannelsAtRtty, 4);
    // PSK must not be disabled yet when the display is given its mode, but must be by the time
    // RTTY's disable is reached.
    EXPECT_FALSE(pskDisabledAtSetMode);
    EXPECT_TRUE(pskDisabledAtRtty);
    // The client starts first and drops transceiver commands until the
    // module's enable; the server comes after the tooltips.
    EXPECT_EQ(links.value("PSKDisplay.Initialize"), "client inhibited");
    EXPECT_EQ(sentAtInitialize, QStringList());
    EXPECT_EQ(links.value("MultiRadio.Initialize"), "client inhibited");
    EXPECT_EQ(links.value("PhoneXcvr.Enable"), "client");
    EXPECT_EQ(sentAtEnable, QStringList({"DDEServer 000setvfoa"}));
    EXPECT_EQ(links.value("PSKDisplay.InitializeTooltips"), "client");
    EXPECT_EQ(links.value("QSOAudioModule.Initialize"), "client server");
    // The module being started is left out of its own row's disables.
    EXPECT_FALSE(Entries().contains("PhoneXcvr.Disable"));
    // Enabling Phone then commands the transceiver's mode.
    ASSERT_EQ(transceiver.executes().size(), 2);
    EXPECT_EQ(transceiver.executes()[0], "DDEServer 000setvfoa");
    EXPECT_TRUE(transceiver.executes()[1].startsWith("DDEServer 000xcvrsetmodecmd"));
    EXPECT_TRUE(main.modes.ModeButton[4]->isChecked());
    EXPECT_EQ(main.modes.PrevMode, 4);
    EXPECT_EQ(main.GetCurrentMode(), 4);
    EXPECT_TRUE(main.GetMorvaneInitialized());
    EXPECT_EQ(main.QSOStatus->text(), "");
    // Selecting the start-up button names the mode, even with the switch
    // suppressed: in Phone the phone-mode box's text, still empty then,
    // since the button is set before the Phone module lists its modes.
    EXPECT_EQ(main.GetCurrentOperatingMode(), "");
    EXPECT_EQ(config::phoneXcvrMode(), "SSB");
    EXPECT_EQ(ends, 0);
}

// Each row gets a full start of its own. The slice of the journal from the first disable to the
// enable must match exactly, so an extra, missing or swapped call fails, not just a wrong module.
TEST_F(StartupTest, EachSavedModeDisablesTheOthersThenEnablesItsModule)
{
    for (const ModeRow &row : kModeRows) {
        SCOPED_TRACE(row.mode);
        // The fixture has already been set up for the test itself, so the first pass sets it up a
        // second time, and the loop's last TearDown is followed by the fixture's own. Both must
        // bear being repeated.
        SetUp();
        setGeneral("Mode", row.mode);
        setGeneral("Debug", "1");
        QHash<QString, QString> links;
        watchSuiteLinksAt({"MultiRadio.Initialize", procedureOf(row.enabled)}, links);
        // Outside PSK, PSK is disabled first of all.
        bool pskDisabledFirst = false;
        // A count of exactly 1 also catches PSK being disabled twice. In the PSK rows the flag has
        // to stay false.
        platform::CallJournal::SetAction(row.disabled.first(), [&] {
            pskDisabledFirst = logTexts().count(kPskDisabled) == 1;
        });
        // The PSK variant is set after the disables: one put out of the way
        // at the last (no variant is 7) is set again.
        constexpr qint16 kNoVariant = 7;
        // Remembered because the variant outlives a single start, and the rows without a variant
        // leave the 7 in place.
        const qint16 variantBefore = psk::PSKSpec::GetPsk();
        bool variantCleared = false;
        // Only the first call writes the 7. A repeated disable after the load had set its variant
        // would otherwise overwrite the value under test.
        platform::CallJournal::SetAction(row.disabled.last(), [&] {
            if (!variantCleared)
                psk::PSKSpec::SetPsk(kNoVariant);
            variantCleared = true;
        });
        MorvaneMain &main = start();
        EXPECT_EQ(pskDisabledFirst, !common::isPskMode(QString(row.mode).toShort()));
        EXPECT_TRUE(variantCleared);
        // For RTTY, CW and Phone the 7 must survive, which shows that the load leaves the variant
        // alone; for PSK it must have been replaced by 0, 1 or 2.
        EXPECT_EQ(psk::PSKSpec::GetPsk(), row.variant < 0 ? kNoVariant : row.variant);
        if (row.variant < 0)
            psk::PSKSpec::SetPsk(variantBefore);
        // For mode "1" this becomes CWXcvr.Disable, PhoneXcvr.Disable, MultiRadio.Initialize,
        // RTTYXcvr.Enable.
        QStringList expected = row.disabled;
        expected << "MultiRadio.Initialize" << row.enabled;
        QStringList entries = Entries();
        // The RTTY disable's own work: the decoder stopped, the engine's
        // controls hidden, the RTTY sources looked at again. CW's: its
        // keying devices released or made ready, its panel put in receive.
        entries.removeIf([](const QString &e) {
            // The lookahead spares exactly CWXcvr.Enable and CWXcvr.Disable, which the comparison
            // needs; other CWXcvr entries, such as CWXcvr.Initialize, are dropped.
            static const QRegularExpression cwOwn(QStringLiteral(
                "^(CWXcvr\\.(?!Enable$|Disable$)|WinKeyModule\\.|RTTYModemModule\\.|"
                "MorvaneMain\\.(Check|Terminate)RepeatMacro)"));
            return e.startsWith(QLatin1String("SorrelinModule.")) ||
                   e.startsWith(QLatin1String("MMTTYModule.SetMMTTYControlVisibility")) ||
                   e.startsWith(QLatin1String("RTTYXcvr.UpdateChannelSelection")) ||
                   cwOwn.match(e).hasMatch();
        });
        // indexOf gives -1 for a missing entry, so the positions are asserted before they are used
        // to cut the list.
        const qsizetype setMode =
            entries.indexOf(QStringLiteral("PSKDisplay.SetMode(%1)").arg(row.mode));
        const qsizetype from = entries.indexOf(row.disabled.first());
        const qsizetype to = entries.indexOf("PSKMinilog.Initialize");
        ASSERT_TRUE(setMode >= 0 && from > setMode && to > from);
        // Between the mode's selection and the disables no module is switched.
        for (const QString &entry : entries.mid(setMode + 1, from - setMode - 1))
            EXPECT_FALSE(entry.endsWith(".Enable") || entry.endsWith(".Disable"))
                << entry.toStdString();
        const qsizetype enabledAt = entries.indexOf(row.enabled);
        ASSERT_TRUE(enabledAt > from && to > enabledAt);
        // The slice includes both ends: with the first disable at 10 and the enable at 13 it takes
        // 4 entries.
        EXPECT_EQ(entries.mid(from, enabledAt + 1 - from), expected);
        // What follows up to the next module is the enabled module's own work.
        for (const QString &entry : entries.mid(enabledAt + 1, to - enabledAt - 1))
            EXPECT_FALSE(entry.endsWith(".Enable") || entry.endsWith(".Disable"))
                << entry.toStdString();
        // Transceiver commands flow again between the radio and the enable.
        EXPECT_EQ(links.value("MultiRadio.Initialize"), "client inhibited");
        // Hooked under the bare procedure name, so it is looked up the same way.
        EXPECT_EQ(links.value(procedureOf(row.enabled)), "client");
        EXPECT_EQ(main.modes.PrevMode, row.prevMode);
        EXPECT_TRUE(main.modes.ModeButton[QString(row.mode).toUInt()]->isChecked());
        TearDown();
    }
}

// The buttons run from 0 to 5, so 9 matches none. startModule looks only at checked buttons, so
// Phone's must already be checked when it runs.
TEST_F(StartupTest, SavedModeOutOfRangeStartsPhone)
{
    setGeneral("Mode", "9");
    MorvaneMain &main = start();
    EXPECT_TRUE(main.modes.ModeButton[4]->isChecked());
    EXPECT_EQ(main.modes.PrevMode, 4);
    EXPECT_TRUE(Entries().contains("PhoneXcvr.Enable"));
}

// The value 2 is the telling case: a test for non-zero instead of equality with 1 would turn the
// log on.
TEST_F(StartupTest, DebugSettingSwitchesTheLogLinesOnOnlyAtOne)
{
    const QString versionLine =
        "MorvaneMain.Form_Load, Scomm32 version = " + platform::SerialPort::versionText();
    setGeneral("Debug", "1");
    start();
    EXPECT_TRUE(common::Common::GetDebug());
    EXPECT_TRUE(inOrder(logTexts(), {versionLine, "MorvaneMain.Form_Load: complete"}))
        << logTexts().join('\n').toStdString();
    // The version is kept in the settings as well as logged.
    EXPECT_EQ(config::scommVersion(), platform::SerialPort::versionText());
    TearDown();

    // A fresh fixture, so that lines from the first start cannot be found in the second log.
    SetUp();
    setGeneral("Debug", "2");
    start();
    EXPECT_FALSE(common::Common::GetDebug());
    EXPECT_FALSE(logTexts().contains(versionLine));
    EXPECT_FALSE(logTexts().contains("MorvaneMain.Form_Load: complete"));
}

TEST_F(StartupTest, EngineVersionDecidesTheReplayButtonAndSplitComesFromTheSettings)
{
    // One below the first version that keeps the button, so the boundary itself is tested.
    engine.version = 105;
    setGeneral("PSKSplit", "1");
    MorvaneMain &main = start();
    // isHidden reports the button's own hiding even if its window is not on screen, which
    // isVisible would not.
    EXPECT_TRUE(main.psk().ReplayCmd->isHidden());
    EXPECT_EQ(main.psk().ReplayCmd->text(), "W25");
    EXPECT_TRUE(main.psk().PSKSplitCheck->isChecked());
    EXPECT_EQ(platform::settingsFor("Morvane").value("General", "PSKSplit", ""), "1");
    TearDown();

    // Without the two overrides the button stays and split is off.
    SetUp();
    MorvaneMain &again = start();
    EXPECT_FALSE(again.psk().ReplayCmd->isHidden());
    EXPECT_FALSE(again.psk().PSKSplitCheck->isChecked());
}

TEST_F(StartupTest, UnregistrableComponentEndsBeforeAnythingIsSetUp)
{
    common::FakeComponentEnvironment multimedia;
    // An error number other than 0 is what makes the load give up; the text with it is used in the
    // message as it stands.
    multimedia.loads = {{53, "File not found: mci32.ocx"}};
    MorvaneMain::installStartupComponents(&multimedia, nullptr);
    // Queued before start(), as the message box is asked from inside the load.
    prompts.answerNext(platform::Msg::Ok);
    start();
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked()[0].title, "Morvane");
    EXPECT_EQ(prompts.asked()[0].text,
              "Fatal error: cannot register the component MCI32.OCX: File not found: mci32.ocx");
    EXPECT_EQ(prompts.asked()[0].buttons, platform::Msg::OkOnly);
    EXPECT_EQ(ends, 1);
    // No journal entry and no log file: the exit comes before the log and the modules are touched.
    EXPECT_TRUE(Entries().isEmpty());
    EXPECT_FALSE(QFile::exists(logPath()));
}

TEST_F(StartupTest, SerialControlFailureShowsItsTextThenEnds)
{
    setGeneral("Debug", "1");
    common::FakeComponentEnvironment serial;
    // Here the error goes through ScommModule, which returns a text of its own instead of the
    // fake's.
    serial.loads = {{339, "not registered"}};
    MorvaneMain::installStartupComponents(nullptr, &serial);
    prompts.answerNext(platform::Msg::Ok);
    // The user-defined items' start-up would make every item plain text again.
    qsoinfo::UserDefinedFieldsModule::UpdateParameter("UDFStyle-0", "List");
    start();
    ASSERT_EQ(prompts.asked().size(), 1);
    // The 0 is the Scomm version number the load puts between the product name and "upgrade".
    EXPECT_EQ(prompts.asked()[0].title, "Morvane Scomm 0 upgrade");
    EXPECT_TRUE(prompts.asked()[0].text.startsWith("SComm32x.ocx failed to registered after"));
    EXPECT_EQ(ends, 1);
    // This exit goes through Common::Terminate, which leaves the shutdown line as the last in the
    // log.
    EXPECT_EQ(logTexts().last(), "Common.Terminate: Morvane shutdown");
    // The list style set above is still there, so the load ended before the user-defined fields
    // were initialised.
    EXPECT_TRUE(qsoinfo::UserDefinedFieldsModule::ListStyle(0));
    // Clears the style again, since it is kept outside the fixture's window.
    qsoinfo::UserDefinedFieldsModule::Initialize();
}

TEST_F(StartupTest, SerialControlTerminateEndsWithoutAMessage)
{
    setGeneral("Debug", "1");
    const QString folder = common::Common::ProgramFolder();
    common::FakeComponentEnvironment serial;
    // The installed copy is older than the one in Components and is locked, so it cannot be
    // replaced while the program runs. That leads to the "terminate" result.
    serial.versions.insert(platform::joinPath(folder, "Scomm32x.ocx"), "1.0.0");
    serial.versions.insert(platform::joinPath(folder, "Components/Scomm32x.ocx"), "2.0.0");
    serial.locked.insert(platform::joinPath(folder, "Scomm32x.ocx"));
    MorvaneMain::installStartupComponents(nullptr, &serial);
    prompts.answerNext(platform::Msg::Ok); // "terminate Morvane so that ... can be upgraded"
    start();
    // The one prompt is the serial module's own; the load must not add a second for "terminate".
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked()[0].title, "Morvane updating Scomm32x.ocx");
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(logTexts().last(), "Common.Terminate: Morvane shutdown");
}

TEST_F(StartupTest, SavedWindowStateAndInitialValues)
{
    // The load builds this key from the window's object name, so renaming the window would lose
    // the saved state.
    setGeneral("MorvaneMainWindowState", "2");
    MorvaneMain &main = start();
    EXPECT_TRUE(main.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(main.GetMainWindowState(), 2);
    // Read back from the window after the saved state was applied, hence 2 and not the initial 0.
    EXPECT_EQ(main.PrevWindowState, 2);
    EXPECT_EQ(main.CaptionHeight, 0); // no frame offscreen
    EXPECT_FALSE(main.ResizeGuard);
    EXPECT_EQ(main.macros().ToolTipMacroIndex, -1);
    EXPECT_EQ(main.tuning().PanDragOffset, -1.0f);
    EXPECT_FLOAT_EQ(main.tuning().PanSliderRatio, 0.1f);
    EXPECT_EQ(main.tuning().MaxDisplayFreq, 4000.0f);
    // The load turns these three off and the start and macro buttons on.
    EXPECT_FALSE(main.psk().OptimalOffsetCmd->isEnabled());
    EXPECT_FALSE(main.rtty().RTTYOptimalOffsetCmd->isEnabled());
    EXPECT_FALSE(main.qsoInfo().SpotCmd->isEnabled());
    EXPECT_TRUE(main.psk().StartXmitCmd->isEnabled());
    EXPECT_TRUE(main.macros().MacroCmd[15]->isEnabled());

    main.SetMainWindowState(0);
    EXPECT_FALSE(main.windowState() & Qt::WindowMaximized);
    // Written straight to the member, so the window does not change until RestoreMainWindowState
    // applies it.
    main.MainWindowState = 1;
    main.RestoreMainWindowState();
    EXPECT_TRUE(main.windowState() & Qt::WindowMinimized);
}

// Switched off after a complete start, because the load itself switches them on.
TEST_F(StartupTest, SetStartEnabledSwitchesStartAndMacroButtonsTogether)
{
    MorvaneMain &main = start();
    main.SetStartEnabled(false);
    // The casts give the list one element type, as the four buttons belong to different panels.
    for (QWidget *w : {static_cast<QWidget *>(main.psk().StartXmitCmd),
                       static_cast<QWidget *>(main.cw().CWStartCmd),
                       static_cast<QWidget *>(main.rtty().RTTYStartCmd),
                       static_cast<QWidget *>(main.phone().PhoneStartCmd)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // The macro buttons are labels, so they are checked apart from the start buttons.
    for (QLabel *macro : main.macros().MacroCmd)
        EXPECT_FALSE(macro->isEnabled());
}

} // namespace
