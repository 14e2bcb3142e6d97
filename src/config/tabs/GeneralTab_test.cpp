/*
 * Drives the General settings page through its widgets and checks the results in the boxes, the
 * settings store, the log and the main window. Stored values and the answers to start-up prompts
 * have to be in place before load(), because start-up reads them; a test that needs another start
 * calls restart() and seeds again. Signals do the work between a widget and its effect, so a tick,
 * click or typed key is enough to run the page's handlers. Several tests also look at what is not
 * stored or not shown, since some choices reach the store only through SaveDisplaySetup.
 */
#include "common/Common.h"
#include "config/SetupFixture.h"
#include "config/tabs/DisplayTab.h"
#include "config/tabs/GeneralTab.h"
#include "logging/PSKMinilog.h"
#include "display/PSKDisplay.h"
#include "display/ReceivePanes.h"
#include "mainwindow/FrequencyBoxes.h"
#include "mainwindow/MorvaneInfo.h"
#include "platform/FakeShell.h"
#include "psk/PSKXcvr.h"
#include "platform/DdeLink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <utility>
#include <vector>

namespace {

using config::MorvaneSetup;

class GeneralTabTest : public SetupTest
{
protected:
    // The fallback text tells a key that was never written apart from one stored as empty, which
    // several tests rely on to prove that nothing was saved.
    static QString displayKey(const QString &key)
    {
        return platform::settingsFor("Morvane").value("Display", key).value_or("(missing)");
    }
    // Sends press and release straight to the box, so it needs neither focus nor a visible window,
    // and both handlers have run when it returns. The release matters as much as the press: the
    // power boxes store their value on it. A line edit inserts the text argument, so the key code
    // may be 0 for plain characters.
    static void press(QWidget *box, int key, Qt::KeyboardModifiers mods = {},
                      const QString &text = {})
    {
        QKeyEvent down(QEvent::KeyPress, key, mods, text);
        QCoreApplication::sendEvent(box, &down);
        QKeyEvent up(QEvent::KeyRelease, key, mods, text);
        QCoreApplication::sendEvent(box, &up);
    }
};

TEST_F(GeneralTabTest, APresetBoxTakesDigitsAndOneSeparatorOfTheLocale)
{
    struct Case
    {
        const char *decimal, *other;
    };
    // The two passes swap the characters: the comma refused as a group separator in the first is
    // the decimal separator accepted in the second.
    for (const Case &c : {Case{".", ","}, Case{",", "."}}) {
        SCOPED_TRACE(c.decimal);
        // Only the second pass needs a new start; the first uses the one the fixture provides.
        if (c.decimal[0] == ',')
            restart();
        locale.decimal = c.decimal;
        locale.group = c.other;
        MorvaneSetup &setup = load();
        QLineEdit *box = setup.general().FreqPreset[5];
        const QString sep = c.decimal;
        for (const QString &key : {QString("1"), QString("4"), sep, QString("0"), QString("7")})
            press(box, 0, {}, key);
        EXPECT_EQ(box->text(), "14" + sep + "07");
        // None of these may alter the text: a second decimal separator, the group separator, a
        // letter, Return, and the control characters 3, 22 and 24 that Ctrl+C, Ctrl+V and Ctrl+X
        // deliver as text.
        press(box, 0, {}, sep);
        press(box, 0, {}, c.other);
        press(box, Qt::Key_A, {}, "a");
        press(box, Qt::Key_Return, {}, "\r");
        press(box, Qt::Key_C, Qt::ControlModifier, QString(QChar(3)));
        press(box, Qt::Key_V, Qt::ControlModifier, QString(QChar(22)));
        press(box, Qt::Key_X, Qt::ControlModifier, QString(QChar(24)));
        EXPECT_EQ(box->text(), "14" + sep + "07");
        // Backspace also arrives as a control character, 8, but has to keep editing: 07 after the
        // separator becomes 0.
        press(box, Qt::Key_Backspace, {}, QString(QChar(8)));
        EXPECT_EQ(box->text(), "14" + sep + "0");
    }
}

TEST_F(GeneralTabTest, APresetFillsItsListEntryAndKeyAndKeepsTheFrequencyShown)
{
    MorvaneSetup &setup = load();
    QComboBox *combo = mainwindow::MorvaneMain::instance().frequency.FreqCombo;
    // Twelve empty presets stored: the list stays empty.
    EXPECT_EQ(combo->count(), 0);
    // Qt makes the first item added to an empty combo box current, which replaces the edit text. A
    // frequency entered beforehand shows that filling the list puts it back or leaves it alone.
    combo->setEditText("7040");
    setup.general().FreqPreset[3]->setText("14070");
    // One changed preset brings in all twelve entries, empty ones included, so that the position
    // in the list equals the preset's index.
    ASSERT_EQ(combo->count(), 12);
    EXPECT_EQ(combo->itemText(3), "14070");
    EXPECT_EQ(combo->itemText(0), "");
    EXPECT_EQ(general("PresetFreq3"), "14070");
    EXPECT_EQ(combo->currentText(), "7040");
}

TEST_F(GeneralTabTest, StoredPresetsFillTheListAtStartUp)
{
    // Index 11 is the last of the twelve, so finding it at position 11 proves that the empty
    // presets before it keep their places.
    setGeneral("PresetFreq11", "50313");
    load();
    QComboBox *combo = mainwindow::MorvaneMain::instance().frequency.FreqCombo;
    ASSERT_EQ(combo->count(), 12);
    EXPECT_EQ(combo->itemText(11), "50313");
    EXPECT_EQ(combo->currentText(), "");
}

TEST_F(GeneralTabTest, TheStationCallsignFillsThePreviewsTheIdentificationAndItsKey)
{
    MorvaneSetup &setup = load();
    // Emptied first so that the typed characters are the whole text, whatever start-up put there.
    setup.general().MyCallsign[0]->clear();
    platform::CallJournal::Clear();
    // The trailing blank separates the three results: the previews show the text as typed, the
    // identification is upper-cased with its blank kept, and the stored key is trimmed but stays
    // in lower case.
    QTest::keyClicks(setup.general().MyCallsign[0], "k1abc ");
    for (QLineEdit *preview : setup.display().TrialTransmit)
        EXPECT_EQ(preview->text(), "de k1abc ");
    EXPECT_EQ(setup.display().KeyboardTrialTransmit->text(), "de k1abc ");
    EXPECT_EQ(psk::PSKXcvr::GetIdentification(), "K1ABC ");
    EXPECT_EQ(general("Callsign"), "k1abc");
    // The other three keep their text as typed.
    QTest::keyClicks(setup.general().MyCallsign[3], "Ann ");
    EXPECT_EQ(general("OpFirstName"), "Ann ");
}

TEST_F(GeneralTabTest, TheFirstStartAsksForTheStationCallsignOnceAndACancelGoesOn)
{
    // A cancel ends the asking for this start: start-up completes without a
    // callsign and the next start asks again.
    setGeneral("Callsign", "");
    prompts.answerNextInput(""); // a cancel
    MorvaneSetup &declined = load();
    // Exactly one prompt: an empty answer must not make start-up ask again in a loop.
    EXPECT_EQ(prompts.asked().size(), 1);
    EXPECT_TRUE(mainwindow::MorvaneMain::instance().GetMorvaneInitialized());
    EXPECT_EQ(declined.general().MyCallsign[0]->text(), "");
    EXPECT_EQ(general("Callsign"), "");

    restart();
    // Forgets the prompt of the first start, so the counts below belong to this one.
    prompts.clear();
    setGeneral("Callsign", "");
    // The leading blank stays in the box and is trimmed only for the key, which is why the
    // transmit preview below has two blanks after "de".
    prompts.answerNextInput(" w1xyz");
    MorvaneSetup &setup = load();
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked().at(0).kind, "input");
    EXPECT_EQ(prompts.asked().at(0).title, "Morvane initialization");
    EXPECT_EQ(prompts.asked().at(0).text,
              "Welcome to Morvane - please specify your station callsign: ");
    EXPECT_EQ(setup.general().MyCallsign[0]->text(), " w1xyz");
    EXPECT_EQ(general("Callsign"), "w1xyz");
    EXPECT_EQ(setup.display().TrialReceive[1]->text(), "de W1AW");
    EXPECT_EQ(setup.display().TrialTransmit[1]->text(), "de  w1xyz");

    // Blanks are an answer: the run goes on with them, the trimmed callsign
    // saved is empty, so the next start asks again.
    restart();
    prompts.clear();
    setGeneral("Callsign", "");
    prompts.answerNextInput("   ");
    MorvaneSetup &blank = load();
    EXPECT_EQ(prompts.asked().size(), 1);
    EXPECT_TRUE(mainwindow::MorvaneMain::instance().GetMorvaneInitialized());
    EXPECT_EQ(blank.general().MyCallsign[0]->text(), "   ");
    EXPECT_EQ(general("Callsign"), "");

    // Stored, it asks nothing and defaults the operator and owner to it.
    restart();
    prompts.clear();
    setGeneral("Callsign", " g4abc ");
    MorvaneSetup &again = load();
    // The operator and owner boxes are checked after this call, and so is the prompt list, so it
    // may not ask for anything either.
    psk::PSKXcvr::InitializeCallsign();
    EXPECT_TRUE(prompts.asked().isEmpty());
    EXPECT_EQ(again.general().MyCallsign[0]->text(), "g4abc");
    EXPECT_EQ(again.general().MyCallsign[1]->text(), "g4abc");
    EXPECT_EQ(again.general().MyCallsign[2]->text(), "g4abc");
}

TEST_F(GeneralTabTest, SplitIsTickedAfterEveryStartAndRelinksTheFrequency)
{
    platform::settingsFor("Morvane").setValue("Display", "SplitEnabled", "0");
    // Debug has to be on before load(), because the line counted below is written to the log
    // during start-up.
    setGeneral("Debug", "1");
    addTransceiver();
    MorvaneSetup &setup = load();
    EXPECT_TRUE(setup.general().SplitEnabledCheckbox->isChecked());
    EXPECT_EQ(displayKey("SplitEnabled"), "1");
    // The stored 0 changed nothing; the tick ran the handler, which linked
    // the QSO frequency to the transceiver's transmit frequency.
    EXPECT_EQ(logTexts().count("PSKDDEClient.UpdateSplit, split enabled"), 1);
    EXPECT_EQ(mainwindow::MorvaneMain::instance().frequency.QSOFrequencyLink->LinkItem(),
              "XmitFreq");
}

TEST_F(GeneralTabTest, TickingDebugLoggingStartsDebugLinesAtOnceAndStoresIt)
{
    MorvaneSetup &setup = load();
    // Debugging is still off here, so this line must be dropped rather than held back and written
    // after the tick.
    common::Common::DebugLog("before");
    setup.general().DiagModeCheck->setChecked(true);
    common::Common::DebugLog("after");
    EXPECT_FALSE(logTexts().contains("before"));
    EXPECT_TRUE(logTexts().contains("after"));
    EXPECT_EQ(general("Debug"), "1");
}

TEST_F(GeneralTabTest, TheArchiveBoxActsOutsideTheBracketAndResetsTheCaption)
{
    MorvaneSetup &setup = load();
    QTemporaryDir folder;
    setup.general().ArchiveFoldername->setText(folder.path());
    // Returns the archive messages of the first pane in file order, cutting whatever precedes
    // "AutoArchive" in a line. A file that cannot be opened gives an empty list, the same as one
    // without messages.
    const auto stamps = [&folder] {
        QFile pane1(folder.filePath("Pane1.txt"));
        if (!pane1.open(QIODevice::ReadOnly))
            return QStringList();
        QStringList texts;
        for (const QByteArray &line : pane1.readAll().split('\n'))
            if (line.contains("AutoArchive"))
                texts << QString::fromLatin1(line.mid(line.indexOf("AutoArchive")).trimmed());
        return texts;
    };
    // Between these two calls the box changes but its handler does not act, so no message reaches
    // the file.
    setup.IgnoreParameterChanges();
    setup.general().AutoArchiveCheckbox[0]->setChecked(true);
    setup.SaveParameterChanges();
    EXPECT_EQ(stamps(), QStringList());

    setup.general().AutoArchiveFrame->setTitle("Auto Archiving: no archive folder specified");
    // The bracket left the box ticked, and a check box signals only real changes, so it is cleared
    // first. That gives one "disabled" and then one "enabled" message.
    setup.general().AutoArchiveCheckbox[0]->setChecked(false);
    setup.general().AutoArchiveCheckbox[0]->setChecked(true);
    EXPECT_EQ(stamps(), QStringList({"AutoArchive disabled", "AutoArchive enabled"}));
    EXPECT_EQ(setup.general().AutoArchiveFrame->title(), "Auto Archiving");
    setup.general().AutoArchiveCheckbox[1]->setChecked(true);
    EXPECT_TRUE(mainwindow::MorvaneMain::instance().panes().AutoArchiveTimestampTimer.isActive());
}

TEST_F(GeneralTabTest, TheArchiveFolderPromptChangesNothingWhenCancelled)
{
    MorvaneSetup &setup = load();
    setup.general().ArchiveFoldername->setText("/old/archive");
    prompts.answerNextFolder("");
    setup.general().ArchiveFoldernameSelectCmd->click();
    // The prompt starts from the folder in the box. Setting that text from code stored nothing, so
    // the key is still missing after the cancel.
    EXPECT_EQ(prompts.asked().last().text, "/old/archive");
    EXPECT_EQ(setup.general().ArchiveFoldername->text(), "/old/archive");
    EXPECT_EQ(displayKey("AutoArchiveFolder"), "(missing)");

    QTemporaryDir folder;
    prompts.answerNextFolder(folder.path());
    setup.general().ArchiveFoldernameSelectCmd->click();
    EXPECT_EQ(setup.general().ArchiveFoldername->text(), folder.path());
    EXPECT_EQ(displayKey("AutoArchiveFolder"), folder.path());
}

TEST_F(GeneralTabTest, TheBrowserButtonWaitsForOtherDialogsAndPassesTheChosenProgramOn)
{
    setGeneral("Debug", "1");
    MorvaneSetup &setup = load();
    // While this flag is set the button must not open a file prompt; after a completed choice it
    // is clear again.
    setup.DialogBusy = true;
    setup.general().BrowserSelectCmd->click();
    EXPECT_TRUE(prompts.fileRequests().isEmpty());
    setup.DialogBusy = false;

    prompts.answerNextFile(1, "/usr/bin/surfer");
    setup.general().BrowserSelectCmd->click();
    ASSERT_EQ(prompts.fileRequests().size(), 1);
    EXPECT_EQ(prompts.fileRequests().at(0).filters, QStringList({"Application (*)", "*"}));
    EXPECT_FALSE(setup.DialogBusy);
    EXPECT_EQ(setup.general().BrowserPathname->text(), "/usr/bin/surfer");
    EXPECT_TRUE(logTexts().contains("Common.SetBrowserPathname, thePath = /usr/bin/surfer"));
    // Kept for the next start by the program's end.
    display::PSKDisplay::SaveDisplaySetup();
    EXPECT_EQ(general("HelpBrowser"), "/usr/bin/surfer");
}

TEST_F(GeneralTabTest, TheWindowButtonsOpenTheLogAndTheWindows)
{
    platform::FakeShell shell;
    // Installed before the first click, so the request to open the log is recorded in the fake.
    platform::installShell(&shell);
    setGeneral("MorvaneInfoLeft", "99999");
    MorvaneSetup &setup = load();
    common::Common::WriteLogLine("a line, so that the log exists");
    setup.general().ConfigCmd[0]->click();
    ASSERT_EQ(shell.opened.size(), 1);
    EXPECT_EQ(shell.opened[0].toLocalFile(), common::Common::GetErrorLogPathname());
    EXPECT_TRUE(common::Common::GetErrorLogPathname().endsWith("/ErrorLog.txt"));

    setup.general().ConfigCmd[3]->click();
    // The stored left position of 99999 is not used as it stands; the window ends up at 0.
    EXPECT_EQ(mainwindow::MorvaneInfo::instance().x(), 0);
    for (qint16 i : {1, 2, 4, 5})
        setup.general().ConfigCmd[std::size_t(i)]->click();
    for (const char *name : {"MorvaneTimedMacros", "GPSSetup", "MultiRadio", "QSOAudioConfig"}) {
        bool shown = false;
        for (QWidget *w : QApplication::topLevelWidgets())
            shown = shown || (w->objectName() == name && w->isVisible());
        EXPECT_TRUE(shown) << name;
    }
    // The installed pointer refers to a local object, so it is withdrawn here before that object
    // goes out of scope.
    platform::installShell(nullptr);
}

TEST_F(GeneralTabTest, APowerBoxRunsTheMainWindowsShortcutsAndStoresEachRelease)
{
    MorvaneSetup &setup = load();
    QLineEdit *box = setup.ModeTransmitPower[2];
    platform::CallJournal::Clear();
    // Old flags are cleared so that the callsign error checked below can only come from the Ctrl+L
    // press.
    logging::PSKMinilog::ClearFieldErrors();
    press(box, Qt::Key_L, Qt::ControlModifier, QString(QChar(12)));
    EXPECT_EQ(box->text(), "");
    // The QSO check ran: the empty callsign is flagged.
    EXPECT_TRUE(logging::PSKMinilog::LogFieldError(0));
    press(box, Qt::Key_1, {}, "1");
    press(box, Qt::Key_0, {}, "0");
    EXPECT_EQ(box->text(), "10");
    EXPECT_EQ(displayKey("TransmitPower2"), "10");
}

TEST_F(GeneralTabTest, StartUpLoadsTheDisplaysOptionsAndThePowersWithTheirCommonDefault)
{
    platform::SettingsStore &store = platform::settingsFor("Morvane");
    // The key without a number is the default for boxes that have none of their own: box 0 shows
    // 100, while box 3 takes its own 25.
    store.setValue("Display", "TransmitPower", "100");
    store.setValue("Display", "TransmitPower3", "25");
    store.setValue("Display", "ShowSlashedZero", "1");
    store.setValue("Display", "SpotGridsFormat", "1");
    store.setValue("Display", "AutoArchive", "1");
    setGeneral("PostQSYCommand", "after");
    MorvaneSetup &setup = load();
    EXPECT_EQ(setup.ModeTransmitPower[0]->text(), "100");
    EXPECT_EQ(setup.ModeTransmitPower[3]->text(), "25");
    EXPECT_TRUE(setup.general().SlashZeroCheckbox->isChecked());
    EXPECT_TRUE(setup.general().SpotGridsFormat[1]->isChecked());
    EXPECT_TRUE(setup.general().AutoArchiveCheckbox[0]->isChecked());
    EXPECT_EQ(setup.general().PostQSYCommand->text(), "after");
    // Loading the archive box does not switch archiving: no message, no stamp.
    EXPECT_TRUE(prompts.asked().isEmpty());
    for (qint16 pane = 0; pane < 3; ++pane) {
        // A missing file passes too, since no file means no message was written.
        QFile file(display::PSKDisplay::ArchiveFilename(pane));
        EXPECT_FALSE(file.open(QIODevice::ReadOnly) &&
                     file.readAll().contains("AutoArchive enabled"));
    }
    EXPECT_EQ(displayKey("SpotGridsFormat"), "1");
}

TEST_F(GeneralTabTest, ExplanationsSwitchAtOnceAndAreStoredOnlyAtTheEnd)
{
    MorvaneSetup &setup = load();
    // The explanations each switch shows: the designed ones or none.
    std::vector<std::pair<QWidget *, QString>> designed;
    for (QWidget *control : setup.findChildren<QWidget *>()) {
        if (!control->toolTip().isEmpty())
            designed.emplace_back(control, control->toolTip());
    }
    // With no explanations collected, the list comparisons below would compare empty lists and
    // prove nothing.
    ASSERT_FALSE(designed.empty());
    const auto shown = [&designed] {
        QStringList tips;
        for (const auto &[control, tip] : designed)
            tips << control->toolTip();
        return tips;
    };
    QStringList designedTips;
    for (const auto &entry : designed)
        designedTips << entry.second;
    const QStringList none(designedTips.size(), QString());
    setup.general().TooltipsCheckbox->setChecked(false);
    EXPECT_EQ(shown(), none);
    setup.general().TooltipsCheckbox->setChecked(true);
    EXPECT_EQ(shown(), designedTips);
    setup.general().TooltipsCheckbox->setChecked(false);
    EXPECT_EQ(shown(), none);
    // Three switches have written nothing yet; SaveDisplaySetup stores the last state, which is
    // off.
    EXPECT_EQ(displayKey("ShowTooltips"), "(missing)");
    display::PSKDisplay::SaveDisplaySetup();
    EXPECT_EQ(displayKey("ShowTooltips"), "False");
}

} // namespace
