/*
 * Drives the configuration window through load, show, close and unload, and checks what each
 * leaves in its lists, the settings, the log and the prompts. Stored settings and device names are
 * put in place before the load, because the load reads them and fills the window from them.
 * Answers to dialogs are likewise queued on the prompts before the call that opens the dialog.
 * Results are read back from the window while it exists and from the settings store after an
 * unload. Tests that loop over a table restart the program between cases, so that no case sees the
 * window or settings of the one before.
 */
#include "common/Combos.h"
#include "config/LiveSettings.h"
#include "config/SetupFixture.h"
#include "config/tabs/PttTab.h"
#include "config/tabs/SoundcardTab.h"
#include "config/tabs/GeneralTab.h"
#include "macros/MorvaneMacroEditor.h"
#include "multiradio/MultiRadio.h"
#include "platform/FakeShell.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QWindow>

namespace {

using config::MorvaneSetup;

TEST_F(SetupTest, TheLoadListsTheSoundDevicesByTheirNumbers)
{
    struct Case
    {
        const char *name;
        QStringList inputs, outputs;
        QStringList input, output; // the lists' entries
    };
    const Case cases[] = {
        {"devices",
         {"Mic A", "", "Line 2"},
         {"Spk"},
         {"Windows Default Soundcard -1", "Mic A 0", "Line 2 2"},
         {"Windows Default Soundcard -1", "Spk 0"}},
        {"none", {}, {}, {"Windows Default Soundcard -1"}, {"Windows Default Soundcard -1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is already fresh for the first case; only the later ones need a restart, so
        // the element's address is compared with the start of the array.
        if (&c != cases)
            restart();
        host->inputs = c.inputs;
        host->outputs = c.outputs;
        MorvaneSetup &setup = loadWindowOnly();
        EXPECT_EQ(entries(setup.soundcard().InputSoundcardCombo), c.input);
        EXPECT_EQ(entries(setup.soundcard().PSKRTTYOutputSoundcardCombo), c.output);
        EXPECT_EQ(entries(setup.soundcard().PhoneOutputSoundcardCombo), c.output);
        // An index of -1 is the combo box's own "nothing selected", not the default soundcard's
        // number -1: the lists are filled at this point but no entry has been chosen.
        for (const QComboBox *list :
             {setup.soundcard().InputSoundcardCombo, setup.soundcard().PSKRTTYOutputSoundcardCombo,
              setup.soundcard().PhoneOutputSoundcardCombo, setup.ptt().XmitPTTPortSel, config::rttyList(config::RttyList::ModemPort)})
            EXPECT_EQ(list->currentIndex(), -1) << list->objectName().toStdString();
    }
}

// Showing the window must not fill the lists again: after three rounds of show and close they
// still hold 65 entries, "none" and then COM1 to COM64.
TEST_F(SetupTest, ThePortListsHoldNoneAndSixtyFourPortsHoweverOftenShown)
{
    MorvaneSetup &setup = load();
    for (int i = 0; i < 3; ++i) {
        mainwindow::MorvaneMain::instance().ShowConfig(2);
        setup.windowHandle()->close();
    }
    QStringList expected{"none"};
    for (int n = 1; n <= 64; ++n)
        expected << QStringLiteral("COM%1").arg(n);
    for (const QComboBox *list : {setup.ptt().XmitPTTPortSel, config::rttyList(config::RttyList::ModemPort)}) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
        EXPECT_EQ(texts, expected);
    }
}

// The stored number is the entry's index in that row's own list. In row 2 a stored 5 selects
// "Phone", the sixth entry counting the blank one. Anything that is no valid index, whether too
// large, negative, text or missing, selects the blank entry, and the load itself writes "0" back
// over it.
TEST_F(SetupTest, EachOperatingModeListSelectsItsStoredEntryOrTheBlankOne)
{
    struct Case
    {
        const char *name;
        int row;
        const char *stored; // nullptr: missing
        const char *shown;
        const char *written;
    };
    const Case cases[] = {
        {"not an entry", 3, "9", "", "0"}, {"missing", 2, nullptr, "", "0"},
        {"minus one", 2, "-1", "", "0"},   {"text", 2, "abc", "", "0"},
        {"phone", 2, "5", "Phone", "5"},   {"cw", 0, "1", "CW", "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != cases)
            restart();
        const QString key = QStringLiteral("OpMode%1").arg(c.row);
        // A null `stored` leaves the key out of the settings altogether, which is a different case
        // from storing an empty text.
        if (c.stored)
            setGeneral(key, c.stored);
        MorvaneSetup &setup = load();
        const QComboBox *list = setup.general().OpModeSelectCombo[std::size_t(c.row)];
        EXPECT_EQ(list->currentText(), c.shown);
        EXPECT_EQ(general(key), c.written);
    }
}

// The order of entries is part of the settings format, since OpMode keys store an index. The same
// mode has different numbers in different rows: PSK31 is 1 in row 2 but 2 in row 4. Reordering a
// list would change what existing settings select.
TEST_F(SetupTest, TheListsHoldTheirModesAfterTheBlankEntry)
{
    MorvaneSetup &setup = load();
    const QStringList rows[] = {{"", "CW"},
                                {"", "CW"},
                                {"", "PSK31", "PSK63", "PSK125", "RTTY", "Phone"},
                                {"", "PSK31", "PSK63", "PSK125", "RTTY", "Phone"},
                                {"", "RTTY", "PSK31", "PSK63", "PSK125"},
                                {"", "RTTY", "PSK31", "PSK63", "PSK125"},
                                {"", "PSK31", "PSK63", "PSK125", "RTTY"},
                                {"", "PSK31", "PSK63", "PSK125", "RTTY"},
                                {"", "Phone"},
                                {"", "Phone"}};
    // The bound comes from the window's array, so `rows` needs one list for each of its combo
    // boxes.
    for (std::size_t i = 0; i < setup.general().OpModeSelectCombo.size(); ++i) {
        QStringList texts;
        for (int e = 0; e < setup.general().OpModeSelectCombo[i]->count(); ++e)
            texts << setup.general().OpModeSelectCombo[i]->itemText(e);
        EXPECT_EQ(texts, rows[i]) << i;
    }
}

TEST_F(SetupTest, TheCloseBoxHidesAndSavesAndShowConfigBringsTheSameWindowBack)
{
    setGeneral("Debug", "1"); // so that the focus restores show in the log
    MorvaneSetup &setup = load();
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    main.ShowConfig(0);
    setup.move(100, 50);
    setup.general().DiagModeCheck->setChecked(true);
    config::setWaveFileFolder("/tmp/voice");

    // Counted after the window was shown, so that the difference below belongs to the close alone.
    const int restores = focusRestores();
    setup.windowHandle()->close();
    EXPECT_FALSE(setup.isVisible());
    EXPECT_EQ(MorvaneSetup::loaded(), &setup);
    EXPECT_EQ(focusRestores(), restores + 1);
    // Positions are saved at fifteen units to the pixel: left 100 becomes 1500 and top 50 becomes
    // 750. Showing the window converts them back, as the check for (100, 50) below proves.
    EXPECT_EQ(general("MorvaneSetupLeft"), "1500");
    EXPECT_EQ(general("MorvaneSetupTop"), "750");
    EXPECT_EQ(general("Debug"), "1");
    EXPECT_EQ(general("WaveFileFolderPath"), "/tmp/voice");

    setup.move(0, 0); // the place comes back from the saved keys
    main.ShowConfig(7);
    EXPECT_EQ(MorvaneSetup::loaded(), &setup);
    EXPECT_TRUE(setup.isVisible());
    EXPECT_EQ(setup.SetupTab->currentIndex(), 7);
    EXPECT_EQ(setup.frameGeometry().topLeft(), QPoint(100, 50));
    EXPECT_EQ(config::waveFileFolder(), "/tmp/voice");
}

// An unload saves what a close saves and the spot propagation too, but then destroys the window,
// where a close keeps it for the next show.
TEST_F(SetupTest, TheUnloadSavesTheSameKeysThenTheSpotPropagationAndDestroysTheWindow)
{
    MorvaneSetup &setup = load();
    setup.move(30, 20);
    // The saved number is not Qt's enum value: Qt counts partially checked as 1 and checked as 2,
    // while the Debug key holds 2 for partially checked and 1 for checked. Casting the check state
    // directly would swap the two.
    setup.general().DiagModeCheck->setCheckState(Qt::PartiallyChecked); // as loaded from a stored 2
    config::setWaveFileFolder("/srv/phone");
    setup.SetSpotPropagation("S3");

    // `setup` refers to a destroyed window from here on, so the checks below read only the
    // settings store.
    MorvaneSetup::unload();
    EXPECT_EQ(MorvaneSetup::loaded(), nullptr);
    EXPECT_EQ(general("MorvaneSetupLeft"), "450");
    EXPECT_EQ(general("MorvaneSetupTop"), "300");
    EXPECT_EQ(general("Debug"), "2");
    EXPECT_EQ(general("WaveFileFolderPath"), "/srv/phone");
    EXPECT_EQ(platform::settingsFor("Morvane").value("Display", "SpotPropagation"), "S3");
}

// One failing save must not stop the ones after it, nor keep the window open.
TEST_F(SetupTest, ACloseWhoseSavesFailStillHidesAndMakesEverySave)
{
    MorvaneSetup &setup = load();
    mainwindow::MorvaneMain::instance().ShowConfig(0);
    config::setWaveFileFolder("/media/messages");
    // The load's writes reach the file first: a write that finds others
    // waiting joins them, and its failure would come only with theirs.
    platform::flushSettings();
    // A folder where the settings file goes: no write can replace it, as root neither.
    const QString file = platform::settingsFilePath("Morvane");
    // The file must exist by now, thanks to the flush above; if it did not, the removal would fail
    // and end the test here. The folder then made bears the file's own name.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkpath(file));

    // The answer is queued before the close, ready for the one box that the failures bring up.
    prompts.answerNext(platform::Msg::Ok);
    setup.windowHandle()->close();
    EXPECT_FALSE(setup.isVisible());
    EXPECT_EQ(MorvaneSetup::loaded(), &setup);
    // Four reports match the four keys that a close writes: left, top, Debug and the wave file
    // folder. Stopping at the first failure would leave just one.
    EXPECT_EQ(errorsOf("MorvaneSetup.Form_QueryUnload").size(), 4)
        << logTexts().join('\n').toStdString();
    // The operator hears of it once, in one box naming the file.
    QCoreApplication::processEvents();
    // Boxes are counted by their text, so that an unrelated prompt does not disturb the result:
    // four failed saves, one box.
    qsizetype told = 0;
    for (const auto &asked : prompts.asked())
        told += asked.text.contains("cannot save its settings to \"" + file + '"') ? 1 : 0;
    EXPECT_EQ(told, 1);
    // The new value is still readable although it never reached the disk, where a folder now
    // stands in the file's place.
    EXPECT_EQ(general("WaveFileFolderPath"), "/media/messages");
    QDir(file).removeRecursively();
}

// An exception while listing the devices costs one error report and the device names, nothing
// more. The default soundcard entry remains, and the later steps still run: the mode lists,
// MultiRadio's load, the spot propagation and the macro templates.
TEST_F(SetupTest, AFailingDeviceHostIsReportedAndTheRestOfTheLoadIsStillMade)
{
    host->listingThrows = true;
    platform::settingsFor("Morvane").setValue("Display", "SpotPropagation", "S9");
    setGeneral("OpMode4", "2");
    MorvaneSetup &setup = load();

    EXPECT_EQ(errorsOf("MorvaneSetup.Form_Load").size(), 1) << logTexts().join('\n').toStdString();
    EXPECT_EQ(entries(setup.soundcard().InputSoundcardCombo), QStringList{"Windows Default Soundcard -1"});
    // Row 4 holds blank, RTTY, PSK31 and so on, so the stored 2 gives PSK31.
    EXPECT_EQ(setup.general().OpModeSelectCombo[4]->currentText(), "PSK31");
    EXPECT_EQ(setup.general().OpModeSelectCombo[0]->currentIndex(), 0);
    EXPECT_EQ(journal().count("MultiRadio.Form_Load"), 1);
    EXPECT_EQ(setup.GetSpotPropagation(), "S9");
    EXPECT_EQ(macros::MorvaneMacroEditor::instance().MacroCombo->count(), 170);
    EXPECT_FALSE(multiradio::MultiRadio::instance().GetXcvrChangeInProgress());
}

TEST_F(SetupTest, TheLoadReadsItsSettingsAndLogsTheDeviceListsWhileDebugging)
{
    host->inputs = {"Mic A"};
    host->outputs = {"Spk"};
    setGeneral("Debug", "1");
    platform::settingsFor("Morvane").setValue("Windows", "DualMonitor", "True");
    MorvaneSetup &setup = load();
    EXPECT_TRUE(setup.general().DiagModeCheck->isChecked());
    EXPECT_TRUE(setup.general().DualMonitorCheck->isChecked());
    // No wave file folder is stored in this test, so the load falls back to "Phone" under the
    // program folder.
    EXPECT_EQ(config::waveFileFolder(),
              platform::joinPath(common::Common::ProgramFolder(), "Phone"));
    EXPECT_FALSE(setup.DialogBusy);
    // Each logged line begins with the row in the list, where the default soundcard takes row 0.
    // The device's own number is therefore one less: "Mic A" stands in row 1 as device 0.
    EXPECT_TRUE(inOrder(logTexts(), {"MorvaneSetup.Form_Load", "   0 Windows Default Soundcard",
                                     "   1 WaveInName(0) = Mic A", "   0 Windows Default Soundcard",
                                     "   1 WaveOutName(0) = Spk"}))
        << logTexts().join('\n').toStdString();
}

TEST_F(SetupTest, TheCommandListHoldsEachTemplateOnceInTheListsOrder)
{
    load();
    EXPECT_FALSE(logTexts().contains("MorvaneSetup.Form_Load")); // debugging is off
    QComboBox *list = macros::MorvaneMacroEditor::instance().MacroCombo;
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    EXPECT_EQ(texts.size(), 170);
    // The call returns how many entries it removed, so 0 means that no template occurs twice.
    EXPECT_EQ(texts.removeDuplicates(), 0);
    // Comparing neighbours is enough to prove the order: no entry may sort before the one in front
    // of it.
    for (int i = 1; i < texts.size(); ++i)
        EXPECT_FALSE(common::Common::SortsBefore(texts[i], texts[i - 1])) << i;
    EXPECT_EQ(texts.first(), "<advance_tx_serial_number>");
    // The editor closes to hidden; the list lives on unchanged.
    macros::MorvaneMacroEditor &editor = macros::MorvaneMacroEditor::instance();
    editor.show();
    editor.windowHandle()->close();
    EXPECT_EQ(macros::MorvaneMacroEditor::loaded(), &editor);
    EXPECT_EQ(editor.MacroCombo->count(), 170);
}

TEST_F(SetupTest, InsertPutsTheChosenTemplateAtTheCaretOverTheSelection)
{
    load();
    macros::MorvaneMacroEditor &editor = macros::MorvaneMacroEditor::instance();
    editor.MacroEditor->setPlainText("CQ de X pse K");
    QTextCursor caret = editor.MacroEditor->textCursor();
    // Position 6 is just before the "X" and 7 just after it, so the selection is that one letter
    // and the inserted template replaces it.
    caret.setPosition(6);
    caret.setPosition(7, QTextCursor::KeepAnchor);
    // `textCursor()` hands out a copy; the editor's selection does not change until the cursor is
    // set back.
    editor.MacroEditor->setTextCursor(caret);
    editor.MacroCombo->setCurrentIndex(editor.MacroCombo->findText("<mycall>"));
    editor.InsertCmd_Click();
    EXPECT_EQ(editor.MacroEditor->toPlainText(), "CQ de <mycall> pse K");
}

// Calls do not nest. Two calls to ignore changes are undone by a single save, and a further save
// leaves the flag off, so an inner bracket ends the outer one too.
TEST_F(SetupTest, TheBracketIsOneFlag)
{
    MorvaneSetup &setup = load();
    setup.IgnoreParameterChanges();
    setup.IgnoreParameterChanges();
    EXPECT_TRUE(setup.IgnoreChangesFlag);
    setup.SaveParameterChanges();
    EXPECT_FALSE(setup.IgnoreChangesFlag);
    setup.SaveParameterChanges();
    EXPECT_FALSE(setup.IgnoreChangesFlag);
    EXPECT_EQ(setup.RcvSquelchSpeedMaxButtonIndex(), 2);
}

TEST_F(SetupTest, ACancelledColourKeepsTheStartColourSilentlyAndFreesTheDialog)
{
    MorvaneSetup &setup = load();
    const QStringList before = logTexts();
    // The first argument is the dialog's result code. In these tests 1 means a choice was made,
    // 255 a cancel that is not logged, and 9 a failure that is.
    prompts.answerNextColor(255);
    setup.SelectColor(0x123456);
    EXPECT_EQ(setup.GetSelectedColor(), 0x123456u);
    EXPECT_EQ(logTexts(), before);
    EXPECT_FALSE(setup.DialogBusy);
    ASSERT_EQ(prompts.colorRequests().size(), 1);
    EXPECT_EQ(prompts.colorRequests().at(0).color, 0x123456u);
    EXPECT_TRUE(prompts.colorRequests().at(0).showCustom);

    prompts.answerNextColor(1, 0x00FF00);
    setup.SelectColor(0x123456);
    EXPECT_EQ(setup.GetSelectedColor(), 0x00FF00u);
    EXPECT_EQ(prompts.colorRequests().size(), 2);
}

TEST_F(SetupTest, WhileADialogIsOpenTheOthersDoNothing)
{
    MorvaneSetup &setup = load();
    const qsizetype asked = prompts.asked().size();
    setup.DialogBusy = true;
    setup.SelectColor(0x0000FF);
    // The start colour is taken over before the busy check matters, so a refused call still gives
    // its caller the colour it passed in.
    EXPECT_EQ(setup.GetSelectedColor(), 0x0000FFu);
    bool applied = false;
    setup.runFontDialog("FontSelector_DblClick", {"Sans", 10.5, false, false},
                        [&](const platform::FontChoice &) { applied = true; });
    setup.runFileDialog("SelectArchiveFolderCmd_Click", {},
                        [&](const QString &) { applied = true; });
    EXPECT_FALSE(applied);
    EXPECT_EQ(prompts.asked().size(), asked);
    // The flag belongs to the dialog that is already open. A refused call must leave it set, or a
    // third dialog could open over the first.
    EXPECT_TRUE(setup.DialogBusy);
}

// The failures run one after another in the same window, so each also depends on the one before
// having cleared `DialogBusy`: a flag left set would make the next dialog do nothing, and its
// error would be absent from the log.
TEST_F(SetupTest, ADialogFailureIsReportedUnderItsHandlerAndFreesTheDialog)
{
    MorvaneSetup &setup = load();
    prompts.answerNextFont(1, {"Serif", 10.5, true, false});
    platform::FontChoice got;
    setup.runFontDialog("FontSelector_DblClick", {"Sans", 9, false, true},
                        [&](const platform::FontChoice &font) { got = font; });
    EXPECT_EQ(got.name, "Serif");
    EXPECT_EQ(got.sizePoints, 10.5);
    EXPECT_EQ(prompts.fontRequests().at(0).name, "Sans");

    prompts.answerNextFont(3);
    setup.runFontDialog("FontSelector_DblClick", {}, [](const platform::FontChoice &) {});
    prompts.answerNextFile(7, {});
    setup.runFileDialog("LogFileCmd_Click", {}, [](const QString &) {});
    prompts.answerNextColor(9);
    setup.SelectColor(0x10);
    EXPECT_EQ(setup.GetSelectedColor(), 0x10u);
    // Font and file dialogs report under the handler name passed to them, while the colour dialog
    // reports under its own method's name.
    EXPECT_EQ(errorsOf("MorvaneSetup.FontSelector_DblClick").size(), 1);
    EXPECT_EQ(errorsOf("MorvaneSetup.LogFileCmd_Click").size(), 1);
    EXPECT_EQ(errorsOf("MorvaneSetup.SelectColor").size(), 1);
    EXPECT_FALSE(setup.DialogBusy);
}

TEST_F(SetupTest, EachHelpButtonOpensItsTabsPage)
{
    QTemporaryDir share;
    QDir().mkpath(share.path() + "/Help");
    // Empty files will do, as the test looks only at which address is opened.
    for (const char *page :
         {"GeneralSettings.htm", "SoundcardSettings.htm", "ContestSettings.htm"}) {
        QFile f(share.path() + "/Help/" + page);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    platform::setShareFolderOverride(share.path());
    platform::FakeShell shell;
    platform::installShell(&shell);
    MorvaneSetup &setup = load();

    setup.SetupHelpCmd[3]->click();
    setup.SetupHelpCmd_Click(0);
    setup.SetupHelpCmd_Click(11);
    // The last tab is number 11, so 12 has no page and must open nothing: four requests, three
    // pages opened.
    setup.SetupHelpCmd_Click(12);
    // The shell is a local object, so it is taken out before the checks: a failing ASSERT returns
    // at once and would otherwise leave a pointer to a destroyed shell installed for later tests.
    platform::installShell(nullptr);
    platform::setShareFolderOverride({});
    ASSERT_EQ(shell.opened.size(), 3);
    EXPECT_TRUE(shell.opened[0].toString().endsWith("/Help/SoundcardSettings.htm"));
    EXPECT_TRUE(shell.opened[1].toString().endsWith("/Help/GeneralSettings.htm"));
    EXPECT_TRUE(shell.opened[2].toString().endsWith("/Help/ContestSettings.htm"));
}

} // namespace
