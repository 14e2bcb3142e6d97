/*
 * Exercises the Macros window, its editor, the expander that turns macro text into output, and the
 * main window's macro buttons, runner and popup. The fixtures build on one another: MacrosTest
 * reaches the settings store and the window, ExpanderTest adds run and preview, RunnerTest puts
 * fake transceivers behind the mode families, and PopupTest controls the foreground state. The
 * Macros window reads the store when it is made, so a test stores its values before the first
 * window(), buttons() or runIn(). Answers to message boxes and dialogs are queued in prompts
 * before the step that asks.
 */
#include "common/FakeTransceiver.h"
#include "config/LiveSettings.h"
#include "cw/CWXcvr.h"
#include "cw/CwPanel.h"
#include "cw/WinKeyModule.h"
#include "mainwindow/KeyActions.h"
#include "mainwindow/QSOFields.h"
#include "display/PSKDisplay.h"
#include "logging/PSKMinilog.h"
#include "macros/MacroPanel.h"
#include "macros/MacroToolTipForm.h"
#include "macros/RepeatMacroForm.h"
#include "psk/PSKXcvr.h"
#include "tuning/TuningPanel.h"
#include "macros/MorvaneMacroEditor.h"
#include "macros/MorvaneMacros.h"
#include "mainwindow/MainWindowFixture.h"
#include "mainwindow/Twips.h"
#include "platform/FakeSerialPort.h"
#include "platform/FakeShell.h"
#include "platform/Shell.h"
#include "rtty/modem/RTTYComm.h"
#include "rtty/RTTYXcvr.h"
#include "rtty/RttyPanel.h"

#include <QCheckBox>
#include <QDir>
#include <QFontDatabase>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <sys/stat.h>

namespace {

using macros::MorvaneMacros;
using mainwindow::MorvaneMain;

class MacrosTest : public MainWindowTest
{
protected:
    // The base must be set up first. The displayed bank is static state of PSKDisplay and some
    // tests end with the alt bank shown, so bank 1 is put back here; otherwise button i would
    // stand for another slot in the next test.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        common::Common::Initialize();
        display::PSKDisplay::DisplayNormalMacros();
    }
    // Not the mirror of SetUp: the base is torn down while Common is still initialised, and Common
    // ends last.
    void TearDown() override
    {
        MainWindowTest::TearDown();
        common::Common::Terminate();
    }

    // The default "(missing)" lets a test tell a key that was never written from one stored as
    // empty text.
    static QString stored(const QString &key)
    {
        return platform::settingsFor("Morvane").value("Macros", key, "(missing)");
    }
    // Writes straight to the store, past the window's controls. A window that already exists sees
    // the value only when InitializeMacros runs again.
    static void store(const QString &key, const QString &value)
    {
        platform::settingsFor("Morvane").setValue("Macros", key, value);
    }
    // The first call in a test makes the window, which loads the store, so the order of store()
    // and window() decides what a test sees.
    static MorvaneMacros &window() { return MorvaneMacros::instance(); }
    // The main window started, which loads the Macros window.
    macros::MacroPanel &buttons() { return start().macros(); }
    // Reads the palette and not the screen, so it works on a button that is not shown.
    static QColor foreOf(const QLabel *label) { return label->palette().color(QPalette::WindowText); }
    static QColor backOf(const QLabel *label) { return label->palette().color(QPalette::Window); }
    QTemporaryDir dir;
};

// With an empty store the PSK, RTTY and CW start-up slots 32 to 34 get a macro that picks bank 1
// and loads a sample file, and their boxes are ticked. The phone slot 35 stays empty and its box
// unticked.
TEST_F(MacrosTest, FirstStartFillsTheDefaults)
{
    MorvaneMacros &w = window();
    for (int slot = 0; slot < 36; ++slot)
        EXPECT_EQ(w.MacroTitle[slot]->text(), "") << slot;
    EXPECT_EQ(w.MacroContents[32]->text(), "<macrobank: 1><loadmacrobank: psk sample.txt>");
    EXPECT_EQ(w.MacroContents[33]->text(), "<macrobank: 1><loadmacrobank: rtty sample.txt>");
    EXPECT_EQ(w.MacroContents[34]->text(), "<macrobank: 1><loadmacrobank: cw sample.txt>");
    EXPECT_EQ(w.MacroContents[35]->text(), "");
    // 16711680 is 0xFF0000. In the 0x00BBGGRR order that is blue 255 with no green or red, so the
    // default font colour is blue.
    EXPECT_EQ(w.fontColor(0), 16711680);
    // As 32 bits this is 0x8000000F: the high bit marks a system colour, here the button face, and
    // not a BGR value.
    EXPECT_EQ(w.buttonColor(0), -2147483633);
    // Only slots 0 to 31 have an explanation box; the four start-up slots have no button to
    // explain.
    for (int slot = 0; slot < 32; ++slot)
        EXPECT_TRUE(w.MacroExplainCheck[slot]->isChecked()) << slot;
    EXPECT_TRUE(w.PSKStartupMacroCheck->isChecked());
    EXPECT_TRUE(w.RTTYStartupMacroCheck->isChecked());
    EXPECT_TRUE(w.CWStartupMacroCheck->isChecked());
    EXPECT_FALSE(w.PhoneStartupMacroCheck->isChecked());
    EXPECT_FALSE(w.SaveColorsCheck->isChecked());
    EXPECT_EQ(w.MacroFrame->title(), "Macro bank 1");
    EXPECT_TRUE(w.BankSel[1]->isChecked());
    // The default start-up macros name these files, so the first start must also have put them
    // into the Scripts folder.
    for (const char *sample : {"psk", "rtty", "cw"})
        EXPECT_TRUE(QFileInfo::exists(platform::userFolder() + "/Scripts/" + sample + " sample.txt"))
            << sample;
}

// Loading neither cuts nor rewrites a value. 40000 characters are more than the 32,767 a QLineEdit
// holds by default and more than a bank save accepts, yet they must survive a load.
TEST_F(MacrosTest, StoredValuesLoadWhole)
{
    const QString longText(40000, 'x');
    store("Content5", longText);
    // A start-up slot stored as empty text stays empty here, since the sample defaults come in
    // only when the stored contents are blank.
    store("Content32", "");
    store("Content6", "   ");
    MorvaneMacros &w = window();
    EXPECT_EQ(w.MacroContents[5]->text(), longText);
    EXPECT_EQ(stored("Content5"), longText);
    EXPECT_EQ(w.MacroContents[32]->text(), "");
    // Slot 5 is not blank, so the other start-up slots keep no sample either.
    EXPECT_EQ(w.MacroContents[33]->text(), "");
}

// Spaces and tabs alone do not count as contents, so the start-up slots still get their sample
// macros.
TEST_F(MacrosTest, BlankContentsCountAsBlank)
{
    store("Content5", "  \t ");
    EXPECT_EQ(window().MacroContents[33]->text(), "<macrobank: 1><loadmacrobank: rtty sample.txt>");
}

// 2147483647 is 0x7FFFFFFF, neither a 0x00BBGGRR value nor a system colour. Slot 3 keeps the
// default and one log entry is made, while the values that load after it, from a title up to the
// second bank's file name, still arrive.
TEST_F(MacrosTest, OneBadColourSkipsOnlyItsStep)
{
    store("FontColor3", "2147483647");
    store("Title4", "Four");
    store("Title35", "Last");
    store("PhoneStartupMacro", "1");
    store("BankFilename2", "/x/b.txt");
    MorvaneMacros &w = window();
    EXPECT_EQ(w.fontColor(3), 16711680);
    EXPECT_EQ(w.MacroTitle[4]->text(), "Four");
    EXPECT_EQ(w.MacroTitle[35]->text(), "Last");
    EXPECT_TRUE(w.PhoneStartupMacroCheck->isChecked());
    EXPECT_EQ(w.BankFilename[2], "/x/b.txt");
    EXPECT_EQ(logTexts().filter("MorvaneMacros.InitializeMacros").size(), 1);
}

// Follows the modified flag through a load, an edit and a bank change. The flag shows in the frame
// caption and in the store.
TEST_F(MacrosTest, EditsMarkTheSelectedBankModified)
{
    MorvaneMacros &w = window();
    const QString file = dir.filePath("contest.txt");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A slot takes two lines of a bank file: the title with its tags, then the contents. Here 255
    // is 0x0000FF, pure red in BGR order.
    f.write("CQ<font 255><explain False>\r\ncq de <mycall>\r\n");
    f.close();
    w.LoadMacroBank(file, 1);
    EXPECT_EQ(w.MacroTitle[0]->text(), "CQ");
    EXPECT_EQ(w.fontColor(0), 255);
    EXPECT_FALSE(w.MacroExplainCheck[0]->isChecked());
    EXPECT_EQ(w.MacroFrame->title(), "Macro bank 1: " + file);
    // Loading fills the same text boxes an operator edits, so the load must end with the flag
    // cleared, or a bank just read would count as modified.
    EXPECT_EQ(stored("BankModified1"), "False");

    w.MacroTitle[1]->setText("Two");
    EXPECT_EQ(w.MacroFrame->title(), "Macro bank 1: " + file + " (modified)");
    EXPECT_EQ(stored("BankModified1"), "True");
    EXPECT_EQ(stored("Title1"), "Two");

    // The arguments are colour, slot, bank: black for slot 2 of bank 1.
    w.SetFontColor(0, 2, 1);
    EXPECT_EQ(stored("FontColor2"), "0");
    // setChecked emits toggled but not clicked, so the bank change has to follow the button's
    // state and not a mouse click.
    w.BankSel[2]->setChecked(true);
    EXPECT_EQ(w.MacroFrame->title(), "Macro bank 2");
    // Slot 32 is a start-up slot and belongs to neither bank; editing it marks whichever bank is
    // selected, here bank 2.
    w.MacroContents[32]->setText("x");
    EXPECT_TRUE(w.BankModified[2]);
}

// The title shares its line in a bank file with tags such as <explain True>, so a bracket in it
// could be read as a tag. The contents need brackets for their commands. The text is typed key by
// key, since setText would not pass through the checks on typed input.
TEST_F(MacrosTest, TitleRefusesTagBrackets)
{
    MorvaneMacros &w = window();
    QTest::keyClicks(w.MacroTitle[0], "a<b>");
    QTest::keyClicks(w.MacroContents[0], "a<b>");
    EXPECT_EQ(w.MacroTitle[0]->text(), "ab");
    EXPECT_EQ(w.MacroContents[0]->text(), "a<b>");
}

// Neither a pipe nor a path that does not exist may touch the bank's macros, its file name or its
// modified flag.
TEST_F(MacrosTest, UnopenableBankChangesNothing)
{
    MorvaneMacros &w = window();
    const QString fifo = dir.filePath("pipe.txt");
    // Opening a pipe for reading would wait for a writer and hang the program, so the load has to
    // refuse what is not a regular file before it reads.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    w.MacroTitle[0]->setText("Kept");
    w.LoadMacroBank(fifo, 1);
    w.LoadMacroBank(dir.filePath("missing.txt"), 1);
    EXPECT_EQ(w.MacroTitle[0]->text(), "Kept");
    EXPECT_EQ(w.BankFilename[1], "");
    // The flag comes from the setText above; a refused load must not clear it.
    EXPECT_TRUE(w.BankModified[1]);
    EXPECT_EQ(logTexts().filter("Unable to open macro file " + fifo + " : ").size(), 1);
}

// A file saved with LF line ends loads whole; random bytes or an empty file
// are refused by name, and the bank keeps its macros and its own file.
TEST_F(MacrosTest, BankFilesFromElsewhere)
{
    MorvaneMacros &w = window();
    // Leaving the lambda destroys the QFile, which flushes and closes it, so the caller gets the
    // path of a complete file.
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return dir.filePath(name);
    };
    // Six lines make three slots. Only the first title carries a tag; the others show that tags
    // may be left out.
    const QString lf = write("lf.txt", "CQ<explain True>\ncq de <mycall>\nQRZ\nqrz?\nTU\ntu 73\n");
    w.LoadMacroBank(lf, 1);
    EXPECT_EQ(w.MacroTitle[0]->text(), "CQ");
    EXPECT_EQ(w.MacroContents[1]->text(), "qrz?");
    EXPECT_EQ(w.MacroTitle[2]->text(), "TU");
    EXPECT_EQ(w.MacroContents[2]->text(), "tu 73");
    EXPECT_EQ(w.BankFilename[1], lf);

    QByteArray noise(3000, '\0');
    // A fixed seed gives the same bytes in each run, so a failure can be repeated.
    quint32 seed = 83;
    for (char &c : noise) {
        seed = seed * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator, which wraps at 32 bits,
        // repeat after a short period.
        c = char(seed >> 24);
    }
    for (const QString &bad : {write("noise.txt", noise), write("empty.txt", "")}) {
        SCOPED_TRACE(bad.toStdString());
        // The box is asked for within LoadMacroBank, so its answer has to be waiting beforehand.
        prompts.answerNext(platform::Msg::Ok);
        w.LoadMacroBank(bad, 1);
        ASSERT_FALSE(prompts.asked().isEmpty());
        EXPECT_TRUE(prompts.asked().last().text.startsWith("The file " + bad +
                                                           " is not a macro bank: "));
        EXPECT_EQ(w.MacroTitle[0]->text(), "CQ");
        EXPECT_EQ(w.MacroContents[2]->text(), "tu 73");
        EXPECT_EQ(w.BankFilename[1], lf);
    }
}

// Saves bank 2 and loads the file into bank 1. A file holds the order within a bank and not slot
// numbers: slot 8, the first of bank 2, comes back as slot 0, and slot 9 as slot 1.
TEST_F(MacrosTest, BankFileRoundTrip)
{
    MorvaneMacros &w = window();
    w.BankSel[2]->setChecked(true);
    w.MacroTitle[8]->setText("CQ");
    // A real line break would split the contents over two lines of the file and shift the slots
    // after it. It is therefore written as <13><10>, and it stays in that form when loaded.
    w.MacroContents[8]->setText("a\r\nb");
    w.MacroExplainCheck[9]->setChecked(false);
    w.SetButtonColor(255, 20, 1);
    const QString file = dir.filePath("two.txt");
    ASSERT_TRUE(w.SaveMacroBank(file, 2));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // A bank has 16 slots of two lines each, which makes 32 line ends; empty slots are written
    // too.
    EXPECT_EQ(bytes.count("\r\n"), 32);
    EXPECT_TRUE(bytes.startsWith("CQ<explain True>\r\na<13><10>b\r\n<explain False>\r\n"));
    EXPECT_EQ(stored("BankModified2"), "False");

    w.LoadMacroBank(file, 1);
    EXPECT_EQ(w.MacroTitle[0]->text(), "CQ");
    EXPECT_EQ(w.MacroContents[0]->text(), "a<13><10>b");
    EXPECT_FALSE(w.MacroExplainCheck[1]->isChecked());
    EXPECT_EQ(w.buttonColor(20), 255); // no colours in the file: bank 1 keeps its own
    EXPECT_EQ(stored("BankModified1"), "False");

    // Colour tags are written only with this box ticked. They stand between the title and the
    // explain tag.
    w.SaveColorsCheck->setChecked(true);
    ASSERT_TRUE(w.SaveMacroBank(file, 1));
    // A QFile that is still open cannot be opened again, and the handle would not lead to the file
    // that replaced the old one.
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("CQ<font 16711680><button -2147483633><explain True>\r\n"));
}

// Covers two ways to fail, a text that is too long and a target that cannot be written. Neither
// may change the bank's recorded file name.
TEST_F(MacrosTest, FailedSaveKeepsTheOldFileAndRecords)
{
    MorvaneMacros &w = window();
    const QString file = dir.filePath("old.txt");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old\r\n");
    f.close();
    // One character over the limit of 32,767. Slot 20 is in bank 1's shifted row, which starts
    // with F5 at slot 16, so 20 - 16 = 4 gives F9 in the message.
    w.MacroContents[20]->setText(QString(32768, 'x'));
    prompts.answerNext(platform::Msg::Ok);
    EXPECT_FALSE(w.SaveMacroBank(file, 1));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "old\r\n");
    f.close();
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_TRUE(prompts.asked().last().text.contains("Macro SHIFT F9 is longer than 32,767"));
    EXPECT_EQ(w.BankFilename[1], "");

    w.MacroContents[20]->clear();
    // A folder standing at the target path makes the write fail whatever the user's rights are; a
    // file without write permission would not stop a privileged user.
    const QString folder = dir.filePath("folder.txt");
    ASSERT_TRUE(QDir().mkdir(folder));
    prompts.answerNext(platform::Msg::Ok);
    EXPECT_FALSE(w.SaveMacroBank(folder, 1));
    EXPECT_EQ(w.BankFilename[1], "");
    EXPECT_EQ(prompts.asked().size(), 2);
}

// The editor hands title and contents back together on OK, or neither of them on Cancel or when
// the text is too long.
TEST_F(MacrosTest, EditorWritesBackOrNothing)
{
    MorvaneMacros &w = window();
    macros::MorvaneMacroEditor &editor = macros::MorvaneMacroEditor::instance();
    w.MacroContents[3]->setText("x<13><10>y");
    editor.EditMacro(3);
    EXPECT_EQ(editor.windowTitle(), "Morvane F8 Macro Editor");
    // The control codes appear as typed and are not turned into line breaks on the way in.
    EXPECT_EQ(editor.MacroEditor->toPlainText(), "x<13><10>y");
    // On the way out a line break typed in the editor becomes <13><10>, since a slot's contents
    // are a single line.
    editor.MacroEditor->setPlainText("CQ CQ\nde");
    editor.TitleText->setText("Call");
    editor.OKCmd_Click();
    EXPECT_EQ(w.MacroContents[3]->text(), "CQ CQ<13><10>de");
    EXPECT_EQ(w.MacroTitle[3]->text(), "Call");
    EXPECT_TRUE(w.BankModified[1]);
    EXPECT_TRUE(editor.isHidden());

    // A start-up slot has no key, so the window title and the title box name its mode instead.
    editor.EditMacro(33);
    EXPECT_EQ(editor.windowTitle(), "Morvane RTTY Startup Macro Editor");
    EXPECT_EQ(editor.TitleText->text(), "RTTY Startup");
    editor.MacroEditor->setPlainText("changed");
    editor.CancelCmd_Click();
    EXPECT_EQ(w.MacroContents[33]->text(), "<macrobank: 1><loadmacrobank: rtty sample.txt>");

    editor.EditMacro(3);
    // Both the title and the text are changed, but the text is one character too long. The title
    // must stay "Call" as well, and the editor stays open so that the operator's work is not lost.
    editor.MacroEditor->setPlainText(QString(32768, 'x'));
    editor.TitleText->setText("New");
    prompts.answerNext(platform::Msg::Ok);
    editor.OKCmd_Click();
    EXPECT_EQ(w.MacroTitle[3]->text(), "Call");
    EXPECT_EQ(w.MacroContents[3]->text(), "CQ CQ<13><10>de");
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(prompts.asked().size(), 1);
}

// Covers the default font and a stored one whose face does not exist.
TEST_F(MacrosTest, ButtonFontFromTheStore)
{
    macros::MacroPanel &panel = buttons();
    for (const QLabel *button : panel.MacroCmd) {
        // QFont returns the family that was asked for and not the face used to draw, so this holds
        // on a machine without that font.
        EXPECT_EQ(button->font().family(), "Small Fonts");
        EXPECT_EQ(button->font().pointSizeF(), 7);
        EXPECT_FALSE(button->font().bold());
        EXPECT_FALSE(button->font().italic());
    }
    EXPECT_EQ(logTexts().filter("Missing Macro font").size(), 0);

    // The stored size 8.25 arrives as 8 points, whereas 10.5 from the font dialog is kept as it is
    // in the test of the font button.
    store("MacroFontSize", "8.25");
    store("MacroFontName", "No Such Face");
    store("MacroFontBold", "True");
    // buttons() has already made the window, so the changed store has to be read by an explicit
    // second load.
    window().InitializeMacros();
    EXPECT_EQ(panel.MacroCmd[15]->font().pointSizeF(), 8);
    EXPECT_TRUE(panel.MacroCmd[15]->font().bold());
    // Logged once, for the first button only.
    EXPECT_EQ(logTexts().filter("Missing Macro font: No Such Face").size(), 1);
}

// When the store already holds the window's values, a start has no defaults to add and must leave
// the settings file untouched, down to its inode and time stamp.
TEST_F(MacrosTest, PopulatedStoreIsNotRewritten)
{
    for (int slot = 0; slot < 36; ++slot) {
        store(QString("Title%1").arg(slot), QString("T%1").arg(slot));
        store(QString("Content%1").arg(slot), QString("c<13><10>%1").arg(slot));
        store(QString("FontColor%1").arg(slot), QString::number(slot * 1000));
        store(QString("ButtonColor%1").arg(slot), "-2147483633");
        if (slot < 32)
            store(QString("Explanation%1").arg(slot), slot % 2 ? "1" : "0");
    }
    for (const auto &[key, value] :
         std::initializer_list<std::pair<const char *, const char *>>{
             {"MacroFontName", "Small Fonts"}, {"MacroFontSize", "9"}, {"MacroFontBold", "True"},
             {"MacroFontItalic", "False"}, {"SaveColors", "1"}, {"PSKStartup", "0"},
             {"RTTYStartup", "1"}, {"CWStartupMacro", "0"}, {"PhoneStartupMacro", "1"},
             {"BankFilename1", "/x/a.txt"}, {"BankModified1", "True"},
             {"BankFilename2", "/x/b.txt"}, {"BankModified2", "False"}})
        store(key, value);
    // The values may still be waiting in memory; without this flush the copy read below would not
    // hold them.
    platform::settingsFor("Morvane").flush();
    const QString path = platform::settingsFilePath("Morvane");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    struct stat first {};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &first), 0);

    MorvaneMacros &w = window();
    // Forces out anything the load may have written, so that a needless write would show in the
    // file.
    platform::settingsFor("Morvane").flush();
    EXPECT_EQ(w.MacroTitle[35]->text(), "T35");
    EXPECT_EQ(w.BankFilename[2], "/x/b.txt");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    struct stat second {};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &second), 0);
    // A file replaced by an identical copy has the same bytes but another inode; the time stamps
    // below catch a rewrite in place.
    EXPECT_EQ(second.st_ino, first.st_ino);
    EXPECT_EQ(second.st_mtim.tv_sec, first.st_mtim.tv_sec);
    EXPECT_EQ(second.st_mtim.tv_nsec, first.st_mtim.tv_nsec);
}

// The main window's 16 buttons show half of the 32 slots at a time, and a change to a hidden slot
// appears only when its bank is shown.
TEST_F(MacrosTest, ButtonsShowTheDisplayedBank)
{
    for (int slot = 0; slot < 32; ++slot)
        store(QString("Title%1").arg(slot), QString("T%1").arg(slot));
    // The PSK start-up macro would load the sample bank over them.
    store("PSKStartup", "0");
    macros::MacroPanel &panel = buttons();
    MorvaneMacros &w = window();
    // The slots lie in groups of eight: F5 to F12 of bank 1, then of bank 2, then the shifted keys
    // in the same order. Button 2 is slot 2 or, with alt, 10; button 12 is slot 20 or 28. For the
    // shifted label, i = 12 gives F9.
    const auto expectBank = [&](bool alt) {
        for (int i = 0; i < 16; ++i) {
            const int slot = alt ? (i < 8 ? i + 8 : i + 16) : (i < 8 ? i : i + 8);
            const QString label = alt ? (i < 8 ? QString("alt F%1").arg(i + 5)
                                               : QString("alt sh F%1").arg(i - 3))
                                      : (i < 8 ? QString("F%1").arg(i + 5)
                                               : QString("sh F%1").arg(i - 3));
            EXPECT_EQ(panel.MacroCmd[i]->text(), QString("T%1").arg(slot)) << i;
            EXPECT_EQ(panel.MacroLabel[i]->text(), label) << i;
        }
        EXPECT_EQ(panel.AltCheckbox->ticked(), alt);
    };
    expectBank(false);
    EXPECT_EQ(panel.MacroCmd[0]->frameShadow(), QFrame::Raised);
    EXPECT_EQ(foreOf(panel.MacroCmd[0]), QColor(0, 0, 255));

    display::PSKDisplay::DisplayAltMacros();
    expectBank(true);
    display::PSKDisplay::DisplayNormalMacros();
    // Slot 10 is not shown with bank 1.
    w.MacroTitle[10]->setText("Ten");
    EXPECT_EQ(panel.MacroCmd[2]->text(), "T2");
    display::PSKDisplay::DisplayAltMacros();
    EXPECT_EQ(panel.MacroCmd[2]->text(), "Ten");
    // With the alt bank on display the same edit reaches the button at once.
    w.MacroTitle[10]->setText("T10");
    EXPECT_EQ(panel.MacroCmd[2]->text(), "T10");

    // Colours of a bank not shown wait for it.
    w.SetButtonColor(255, 20, 1);
    EXPECT_EQ(stored("ButtonColor20"), "255");
    // The Macros window paints the slot's title box at once, although the main window's button 12
    // shows slot 28 at this point.
    EXPECT_EQ(w.MacroTitle[20]->palette().color(QPalette::Base), QColor(255, 0, 0));
    EXPECT_NE(backOf(panel.MacroCmd[12]), QColor(255, 0, 0));
    display::PSKDisplay::DisplayNormalMacros();
    expectBank(false);
    EXPECT_EQ(backOf(panel.MacroCmd[12]), QColor(255, 0, 0));
    // Slot 1 belongs to the displayed bank, so its button changes without a switch of banks.
    w.SetFontColor(0x00FF00, 1, 1);
    EXPECT_EQ(foreOf(panel.MacroCmd[1]), QColor(0, 255, 0));
}

TEST_F(MacrosTest, AltBoxTogglesTheBankAndTheFrameCaption)
{
    macros::MacroPanel &panel = buttons();
    MorvaneMacros &w = window();
    // Setting the fields directly updates no caption; the new text appears with the next click on
    // the box.
    w.BankFilename[1] = "/banks/contest.txt";
    w.BankFilename[2] = "/banks/my.bank.txt";
    w.BankModified[2] = true;
    QTest::mouseClick(panel.AltCheckbox, Qt::LeftButton);
    EXPECT_TRUE(display::PSKDisplay::AltChecked());
    EXPECT_TRUE(panel.AltCheckbox->ticked());
    EXPECT_EQ(panel.MacroFrame->title(), "Macros: my.bank (modified)");
    QTest::mouseClick(panel.AltCheckbox, Qt::LeftButton);
    EXPECT_FALSE(panel.AltCheckbox->ticked());
    EXPECT_EQ(panel.MacroFrame->title(), "Macros: contest");

    // A bank without a file leaves the caption as it is.
    w.BankFilename[2].clear();
    QTest::mouseClick(panel.AltCheckbox, Qt::LeftButton);
    EXPECT_EQ(panel.MacroFrame->title(), "Macros: contest");
}

// The layout in twips must be the same whichever mode the program starts in.
TEST_F(MacrosTest, ButtonsStandAtTheirDesignPlacesInEveryMode)
{
    // Two groups of four, spaced 1080 apart. The fourth button ends at 3360 + 975 = 4335 and the
    // fifth starts at 4920, which leaves room for the alt box from 4480 to 4768.
    const int lefts[8] = {120, 1200, 2280, 3360, 4920, 6000, 7080, 8160};
    for (const char *mode : {"0", "1", "3", "4", "5"}) {
        SCOPED_TRACE(mode);
        // Stored before buttons() starts the main window, so that the window starts in this mode.
        setGeneral("Mode", mode);
        macros::MacroPanel &panel = buttons();
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(panel.MacroCmd[i]->parentWidget(), panel.MacroFrame);
            EXPECT_EQ(panel.MacroCmd[i]->geometry(),
                      mainwindow::twipsRect(lefts[i % 8], i < 8 ? 420 : 720, 975, 240))
                << i;
            EXPECT_TRUE(panel.MacroFrame->rect().contains(panel.MacroLabel[i]->geometry())) << i;
        }
        EXPECT_EQ(panel.AltCheckbox->geometry(), mainwindow::twipsRect(4480, 540, 288, 288));
        // The main window lives as long as the fixture, so a new start needs a whole teardown and
        // setup. The last SetUp is matched by the TearDown the test framework calls itself.
        TearDown();
        SetUp();
    }
}

// Ctrl alone sets the default without a dialog; a plain click or Ctrl with Shift opens the dialog.
TEST_F(MacrosTest, ColourButtons)
{
    MorvaneMacros &w = window();
    QTest::mouseClick(w.SetFontColorCmd[2], Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(w.fontColor(2), 0);
    EXPECT_EQ(stored("FontColor2"), "0");
    EXPECT_TRUE(prompts.colorRequests().isEmpty());

    // The first argument 1 stands for an accepted dialog, 255 further down for a cancelled one.
    // The colour 0x0000FF is red in BGR order.
    prompts.answerNextColor(1, 0x0000FF);
    QTest::mouseClick(w.SetButtonColorCmd[2], Qt::LeftButton,
                      Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.buttonColor(2), 0x0000FF);
    ASSERT_EQ(prompts.colorRequests().size(), 1);

    // A cancelled dialog keeps the colour.
    prompts.answerNextColor(255);
    QTest::mouseClick(w.SetButtonColorCmd[2], Qt::LeftButton);
    EXPECT_EQ(w.buttonColor(2), 0x0000FF);
    QTest::mouseClick(w.SetButtonColorCmd[2], Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(w.buttonColor(2), -2147483633);
    // With SaveColorsCheck unticked, as on a first start, these colour changes do not mark the
    // bank as modified.
    EXPECT_FALSE(w.BankModified[1]);
}

// The font belongs to the buttons and not to a bank, so it is saved on its own and leaves the
// bank's modified flag alone.
TEST_F(MacrosTest, FontButtonSetsEveryButtonAndSavesTheFont)
{
    store("PSKStartup", "0"); // no sample bank in the caption
    macros::MacroPanel &panel = buttons();
    MorvaneMacros &w = window();
    prompts.answerNextFont(255);
    w.MacroFontCmd_Click();
    // Still missing after a cancel, which also shows that loading uses the default font without
    // writing it to the store.
    EXPECT_EQ(stored("MacroFontName"), "(missing)");
    ASSERT_EQ(prompts.fontRequests().size(), 1);
    EXPECT_EQ(prompts.fontRequests().at(0).name, "Small Fonts");
    EXPECT_EQ(prompts.fontRequests().at(0).sizePoints, 7);

    // Takes a face that is installed on the machine at hand, since a fixed name might be absent.
    const QString face = QFontDatabase::families().value(0);
    prompts.answerNextFont(1, {face, 10.5, true, false});
    w.MacroFontCmd_Click();
    EXPECT_EQ(panel.MacroCmd[9]->font().pointSizeF(), 10.5);
    EXPECT_TRUE(panel.MacroCmd[9]->font().bold());
    EXPECT_EQ(stored("MacroFontName"), face);
    EXPECT_EQ(stored("MacroFontSize"), "10.5");
    EXPECT_EQ(stored("MacroFontBold"), "True");
    EXPECT_EQ(stored("MacroFontItalic"), "False");
    EXPECT_FALSE(w.BankModified[1]);
    EXPECT_EQ(w.MacroFrame->title(), "Macro bank 1");
}

// The key captions and the "set" buttons follow the selected bank, and the editor's window title
// uses the same key name.
TEST_F(MacrosTest, KeyCaptionsFollowTheBankAndNameTheEditor)
{
    MorvaneMacros &w = window();
    EXPECT_EQ(w.Flabel[0]->text(), "F5");
    EXPECT_EQ(w.Flabel[15]->text(), "shift F12");
    // The window has not been shown, so isVisible would be false for its children; isVisibleTo
    // asks whether the button would appear along with the window.
    EXPECT_TRUE(w.SetFontColorCmd[0]->isVisibleTo(&w));
    w.BankSel[2]->setChecked(true);
    EXPECT_EQ(w.Flabel[0]->text(), "alt F5");
    EXPECT_EQ(w.Flabel[15]->text(), "alt shift F12");
    EXPECT_FALSE(w.SetFontColorCmd[0]->isVisibleTo(&w));
    EXPECT_TRUE(w.SetButtonColorCmd[8]->isVisibleTo(&w));

    // A double-click opens the editor on the slot, named by the shown key.
    QTest::mouseDClick(w.MacroContents[27], Qt::LeftButton);
    // loaded() is asked and not instance(), which would make the editor and so hide a double-click
    // that did nothing. Slot 27 is the fourth of bank 2's shifted keys from slot 24 on, which is
    // F8.
    macros::MorvaneMacroEditor *editor = macros::MorvaneMacroEditor::loaded();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->editedSlot(), 27);
    EXPECT_EQ(editor->windowTitle(), "Morvane alt shift F8 Macro Editor");
}

// Below its design size the editor box stops shrinking; above it the box and the Cancel button
// follow the window's edges.
TEST_F(MacrosTest, EditorKeepsItsDesignWidth)
{
    window();
    macros::MorvaneMacroEditor &editor = macros::MorvaneMacroEditor::instance();
    editor.EditMacro(0);
    editor.resize(200, 60);
    // At 15 twips to the pixel 8892 is 592.8 pixels. That is rounded to 593, and 593 times 15 is
    // 8895.
    EXPECT_EQ(mainwindow::toTwips(editor.MacroEditor->width()), 8895); // 8892 in whole pixels
    EXPECT_GE(editor.MacroEditor->height(), mainwindow::toPixels(1452));
    editor.resize(1000, 400);
    // A margin of 240 twips is 16 pixels on both sides, which leaves 968 of the 1000.
    EXPECT_EQ(editor.MacroEditor->width(), 1000 - 2 * mainwindow::toPixels(240));
    // QRect::right() is the last pixel inside the rectangle, so 1 is added to get the edge: 1000
    // less 24 pixels for 360 twips.
    EXPECT_EQ(editor.CancelCmd->geometry().right() + 1, 1000 - mainwindow::toPixels(360));
}

TEST_F(MacrosTest, DroppedFileBecomesAFileCommand)
{
    MorvaneMacros &w = window();
    w.MacroContents[4]->setText("abc");
    // setText leaves the caret at the end, so it is moved to 0 by hand. At 0 the command is
    // appended after "abc"; at 1, further down, it goes in after the "a".
    w.MacroContents[4]->setCursorPosition(0);
    w.MacroContents_DragDrop(4, "x.txt");
    EXPECT_EQ(w.MacroContents[4]->text(), "abc<file: x.txt>");
    EXPECT_EQ(stored("Content4"), "abc<file: x.txt>");
    w.MacroContents[4]->setText("abc");
    w.MacroContents[4]->setCursorPosition(1);
    w.MacroContents_DragDrop(4, "x.txt");
    EXPECT_EQ(w.MacroContents[4]->text(), "a<file: x.txt>bc");

    // A dragged file from outside gives its local path.
    w.MacroContents[5]->setText("");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp/bank one.txt")});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Qt sends a drop only to a widget that accepted the drag as it entered. sendEvent goes round
    // that rule, so the acceptance is checked separately.
    QCoreApplication::sendEvent(w.MacroContents[5], &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.MacroContents[5], &drop);
    EXPECT_EQ(w.MacroContents[5]->text(), "<file: /tmp/bank one.txt>");
}

// A close is refused while the current mode sends, and the window title gives the reason. Once
// sending has ended, the close hides the window, restores the title and stores the place in twips.
TEST_F(MacrosTest, CloseHidesUnlessTheModeTransmits)
{
    startShown("3");
    MorvaneMacros &w = window();
    w.show();
    w.move(150, 90);
    cw::CWXcvr::SetCWTransmitting(true);
    // QWidget::close returns false when the close event was ignored.
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), "Morvane Macros (can't close while transmitting)");

    cw::CWXcvr::SetCWTransmitting(false);
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), "Morvane Macros");
    EXPECT_EQ(platform::settingsFor("Morvane").value("General", "MorvaneMacrosLeft", ""),
              QString::number(mainwindow::toTwips(w.frameGeometry().x())));
    EXPECT_EQ(platform::settingsFor("Morvane").value("General", "MorvaneMacrosTop", ""),
              QString::number(mainwindow::toTwips(w.frameGeometry().y())));

    // Shown again at the saved place.
    w.move(0, 0);
    w.showAtSavedPlace();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(mainwindow::toTwips(w.x()),
              platform::settingsFor("Morvane").value("General", "MorvaneMacrosLeft", "").toInt());
}

// The Help button opens a page whose path ends in /Help/Macros.htm, not the kMacroPageAddress that
// a macro can open.
TEST_F(MacrosTest, HelpOpensTheMacrosPage)
{
    platform::FakeShell shell;
    platform::installShell(&shell);
    window().HelpCmd_Click();
    // The fake is a local object, so it is taken out of use before it goes out of scope.
    platform::installShell(nullptr);
    EXPECT_TRUE(prompts.asked().isEmpty());
    ASSERT_EQ(shell.openedText().size(), 1);
    EXPECT_TRUE(shell.openedText().first().endsWith("/Help/Macros.htm"));
}

// Expansions of slot 0 unless said; the message boxes are the fake's.
class ExpanderTest : public MacrosTest
{
protected:
    // number is the slot plus one, so the default 1 stands for slot 0 and an error box names F5.
    QString run(const QString &text, qint16 number = 1)
    {
        return window().ExpandMacroContents(true, number, text);
    }
    // Number 0 stands for no macro. A preview carries out no command and reports an error only by
    // its empty result.
    QString preview(const QString &text) { return window().ExpandMacroContents(false, 0, text); }
    QStringList boxes() const
    {
        QStringList texts;
        for (const auto &asked : prompts.asked())
            texts << asked.text;
        return texts;
    }
};

// Runs one table through both ways of expanding. Commands lose their upper case letters on the
// way: <START> previews as <start>.
TEST_F(ExpanderTest, ScanInRunAndPreview)
{
    // In run output a transmit command becomes a control character between two NULs: <start> is
    // NUL, 19, NUL and <stop> has 17 in the middle. That is why <0> is refused as a reserved code.
    const QString nul(QChar(0));
    // A doubled < stands for one literal <, so "<<mycall>" is plain text. An error empties the
    // whole result, even the text in front of it: "x<" gives nothing and not "x". A code such as
    // <65> runs to "A" but previews as typed.
    const struct
    {
        const char *input;
        QString run;
        QString preview;
        const char *box; // after "Error in macro activated by F5: "
    } cases[] = {
        {"a > b", "a > b", "a > b", nullptr},
        {"<<mycall>", "<mycall>", "<mycall>", nullptr},
        {"x<<<", "", "", "malformed command"},
        {"x<", "", "", "< without matching >"},
        {"<>", "", "", nullptr},
        {"<65>", "A", "<65>", nullptr},
        {"<13><10>", "\r\n", "\r\n", nullptr},
        {"<256>", "", "", "control code larger than 255"},
        {"<start>a<0>b<stop>", "", "", "control code 0 is reserved"},
        {"<ab>", "", "", "unknown command: ab"},
        {"<start>Hello<stop>", nul + QChar(19) + nul + "Hello" + nul + QChar(17) + nul,
         "<start>Hello<stop>", nullptr},
        {"<START>", nul + QChar(19) + nul, "<start>", nullptr},
        {"<cwid>", nul + QChar(18) + nul, "<cwid>", nullptr},
        {"<enter>", "\r", "\r\n", nullptr},
        {"a<newline>b", "a\nb", "ab", nullptr},
        {"<comment: Hello>", "", "<comment: hello>", nullptr},
        {"<repeat:3,1>x", "x", "x", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        const qsizetype before = prompts.asked().size();
        if (c.box)
            prompts.answerNext(platform::Msg::Ok);
        EXPECT_EQ(run(c.input), c.run);
        if (c.box) {
            ASSERT_EQ(prompts.asked().size(), before + 1);
            EXPECT_EQ(prompts.asked().last().text,
                      QString("Error in macro activated by F5: ") + c.box);
        } else {
            EXPECT_EQ(prompts.asked().size(), before);
        }
        EXPECT_EQ(preview(c.input), c.preview);
        // Counted from before the run, so the one box of a failing text is the run's and the
        // preview has added none.
        EXPECT_EQ(prompts.asked().size(), before + (c.box ? 1 : 0));
    }
    prompts.answerNext(platform::Msg::Ok);
    // Number 24 is slot 23, the last shifted key of bank 1; 34 is slot 33, which has no key and is
    // named by its mode.
    run("<foo>", 24);
    prompts.answerNext(platform::Msg::Ok);
    run("<foo>", 34);
    EXPECT_EQ(boxes().mid(boxes().size() - 2),
              QStringList({"Error in macro activated by SHIFT F12: unknown command: foo",
                           "Error in RTTY startup macro: unknown command: foo"}));
}

// Commands act while the text is being scanned. When a later command fails, the expansion returns
// nothing, but the QSO that <beginqso> started stays started.
TEST_F(ExpanderTest, AnActionBeforeAnErrorStaysDone)
{
    start();
    prompts.answerNext(platform::Msg::Ok);
    EXPECT_EQ(run("<beginqso><foo>"), "");
    EXPECT_EQ(logging::PSKMinilog::GetQSOStatus(display::PSKDisplay::GetCurrentPane()), 1);
    EXPECT_EQ(preview("<beginqso><endqso>"), "<BeginQSO><EndQSO>");
}

TEST_F(ExpanderTest, EntriesAreTriedInTheirOrder)
{
    start();
    // No previous QSO known: the count's entry shows the command, the
    // sentence's entry the sentence.
    EXPECT_EQ(run("a<lastqsocounter>b"), "ab");
    EXPECT_EQ(preview("<lastqsocounter>"), "<lastqsocounter>");
    EXPECT_EQ(preview("<lastqsonotes>"), "This is the first time we've worked.");
    EXPECT_EQ(preview("<Greetings>"), "Good day");
    for (const char *unknown : {"<spot_localx>", "<log_eqsl_qsos>", "<optoffset >",
                                "<file:name.txt>", "<focus:call>"}) {
        prompts.answerNext(platform::Msg::Ok);
        EXPECT_EQ(run(unknown), "") << unknown;
        EXPECT_TRUE(prompts.asked().last().text.contains("unknown command: ")) << unknown;
    }
}

// Covers the focus commands, clearing the transmit pane in four mode families, and a keyer port
// command.
TEST_F(ExpanderTest, FocusAndTheTransmitPane)
{
    MorvaneMain &main = startShown("0");
    main.Keyboard->setPlainText("pending");
    EXPECT_EQ(run("<focus: rst_rcvd>"), "");
    EXPECT_EQ(main.focusWidget(), main.qsoFields.RSTreceived);
    EXPECT_TRUE(main.macros().MacroFocusChange);
    EXPECT_EQ(main.macros().MacroFocusItem, "rst_rcvd");
    // A space after the argument is dropped, and naming the call field clears the pending focus
    // change that the previous command set.
    run("<focus: call >");
    EXPECT_FALSE(main.macros().MacroFocusChange);
    EXPECT_EQ(preview("<focus: call>"), "<focus: call>");

    for (const auto family :
         {common::ModeFamily::PSK, common::ModeFamily::RTTY, common::ModeFamily::CW,
          common::ModeFamily::Phone}) {
        common::FakeTransceiver fake;
        mainwindow::keys::SetTransceiverFor(family, &fake);
        main.modes.setModeQuietly(family == common::ModeFamily::PSK    ? 0
                                  : family == common::ModeFamily::RTTY ? 1
                                  : family == common::ModeFamily::CW   ? 3
                                                                       : 4);
        main.Keyboard->setPlainText("pending");
        EXPECT_EQ(run("a<clear_transmit_pane>b"), "ab");
        EXPECT_EQ(main.Keyboard->toPlainText(), "");
        // The pane is cleared in all four families, but the phone transceiver is not asked to
        // clear a buffer.
        EXPECT_EQ(fake.calls.contains("ClearTXBuffer"), family != common::ModeFamily::Phone);
        // The fake belongs to this pass of the loop; leaving it registered would keep a pointer to
        // a destroyed object.
        mainwindow::keys::SetTransceiverFor(family, nullptr);
    }
    EXPECT_EQ(preview("<Clear_Transmit_Pane>"), "<clear_transmit_pane>");
    // A chip with output ports has port 2 turned off.
    cw::WinKeyModule::SetWinkeyVersion(23);
    config::setWinKeyCheck(config::WinKeyCheck::OutputPort2, true);
    run("<winkeyoutport: 2, d >");
    EXPECT_FALSE(config::winKeyCheck(config::WinKeyCheck::OutputPort2));
    // The version is static state and would otherwise reach later tests.
    cw::WinKeyModule::SetWinkeyVersion(0);
}

// A preview runs on a mere mouse move, so it must not read the speed through the modem: that would
// overwrite what the operator is typing and save it.
TEST_F(ExpanderTest, APreviewLeavesTheSpeedBox)
{
    MorvaneMain &main = startShown("3");
    main.cw().setWpmText("fast");
    const QString stored = platform::settingsFor("Morvane").value("CW", "CWWPM", "(none)");
    platform::CallJournal::Clear();
    // Only messages after this point count, since starting the window may have logged the same
    // text.
    const qsizetype logged = logTexts().size();
    preview("CQ");
    // The modem's speed would have put an unreadable box back to 15.
    EXPECT_EQ(main.cw().wpmText(), "fast");
    EXPECT_EQ(platform::settingsFor("Morvane").value("CW", "CWWPM", "(none)"), stored);
    EXPECT_TRUE(journal().filter(QRegularExpression("SaveWPM|SetCWSpeed|CWSpeed")).isEmpty());
    EXPECT_FALSE(logTexts().mid(logged).contains("CWXcvr.CWSpeedChange"));
    // The same text in a run does read the speed, and the unreadable "fast" becomes 15.
    run("CQ");
    EXPECT_EQ(main.cw().wpmText(), "15");
}

// Runs through fake transceivers, one per family, in a started main window.
class RunnerTest : public MacrosTest
{
protected:
    void SetUp() override
    {
        MacrosTest::SetUp();
        // Registers pointers into the fakes array, which is why the array must outlive the
        // registration.
        for (const auto family : kFamilies)
            mainwindow::keys::SetTransceiverFor(family, &fakes[std::size_t(family)]);
    }
    void TearDown() override
    {
        // Unregistered before the base takes the main window down; from here on no family points
        // at a fake.
        for (const auto family : kFamilies)
            mainwindow::keys::SetTransceiverFor(family, nullptr);
        MacrosTest::TearDown();
    }
    static constexpr common::ModeFamily kFamilies[] = {
        common::ModeFamily::PSK, common::ModeFamily::RTTY, common::ModeFamily::CW,
        common::ModeFamily::Phone};
    common::FakeTransceiver &fake(common::ModeFamily family)
    {
        return fakes[std::size_t(family)];
    }
    // Starts in PSK and then switches quietly to the wanted mode. The recorded calls and the
    // journal are cleared last, so a test sees only what its own steps cause.
    MorvaneMain &runIn(qint16 mode)
    {
        // The slots stay the tests' own: no sample bank loads at the start.
        store("PSKStartup", "0");
        MorvaneMain &main = startShown("0");
        main.modes.setModeQuietly(mode);
        for (auto &f : fakes)
            f.calls.clear();
        platform::CallJournal::Clear();
        return main;
    }
    // The text goes through the window's own text box, so the slot is filled as by an operator's
    // edit before it runs.
    void runSlot(MorvaneMain &main, qint16 slot, const QString &text)
    {
        window().MacroContents[std::size_t(slot)]->setText(text);
        main.macros().ExecuteMacro(slot, 1);
    }
    // Indexed by the family's numeric value; the four families in kFamilies use four of the five
    // places.
    std::array<common::FakeTransceiver, 5> fakes;
};

// Without <start> the text only lands in the transmit pane. After <start>, "Hi" goes out as its
// character codes 72 and 105.
TEST_F(RunnerTest, PskSendsOnlyAfterAStart)
{
    MorvaneMain &main = runIn(0);
    runSlot(main, 0, "ab");
    EXPECT_TRUE(fake(common::ModeFamily::PSK).calls.filter("TransmitCharacter").isEmpty());
    EXPECT_EQ(main.transmitPaneText(), "ab");
    runSlot(main, 1, "<start>Hi");
    // The anchored pattern keeps only these two kinds of call, so their order can be compared
    // without the others.
    EXPECT_EQ(fake(common::ModeFamily::PSK)
                  .calls.filter(QRegularExpression("^(StartTransmit|TransmitCharacter)")),
              QStringList({"StartTransmit", "TransmitCharacter 72", "TransmitCharacter 105"}));
    EXPECT_FALSE(main.macros().ExecutingMacroFlag);
    runSlot(main, 2, "<stop>");
    EXPECT_TRUE(journal().contains("PskEngine.fnSendTXCharacter(1, 1)"));
    // The stop applies at the end of the pane's text, after the characters already waiting there.
    EXPECT_EQ(display::PSKDisplay::GetAutostopKeyboardChar(), main.transmitPaneText().size());
    // A tab is dropped in PSK.
    fake(common::ModeFamily::PSK).calls.clear();
    runSlot(main, 3, "<start>\t");
    EXPECT_TRUE(fake(common::ModeFamily::PSK).calls.filter("TransmitCharacter").isEmpty());
}

// A logging macro refused for a missing DXCC entity says so and sends
// nothing of its text, as the macro's other errors do.
TEST_F(RunnerTest, ARefusedLoggingMacroSaysWhy)
{
    MorvaneMain &main = runIn(0);
    config::setLogCheck(config::LogCheck::RequireDXCC, 1);
    main.Callsign->setText("DL1ABC");
    main.qsoFields.LookupDXCCPrefix->setCurrentIndex(0);
    prompts.answerNext(platform::Msg::Ok);
    // The <start> stands before the refused command, yet nothing is sent: the whole text is
    // expanded before the runner transmits, and an abandoned expansion leaves it nothing to run.
    runSlot(main, 0, "<start>tu 73<log_qso><stop>");
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked()[0].text,
              "Error in macro activated by F5: QSO not logged: the DXCC entity is missing "
              "(\"refuse to log if missing DXCC\" is ticked, and no lookup has given one)");
    EXPECT_TRUE(fake(common::ModeFamily::PSK).calls.isEmpty());
    EXPECT_EQ(main.transmitPaneText(), "");
}

TEST_F(RunnerTest, RttyWithCmdTickedAndCwSpeeds)
{
    // Every serial port a fake, the external modem's among them.
    std::vector<platform::FakeSerialPort *> made;
    platform::installFakeSerialPorts(made);
    MorvaneMain &main = runIn(1);
    // With this box ticked RTTY sends macro text without a <start>; 114 and 121 are "r" and "y".
    main.rtty().RTTYModemImmediateTransmitCheck->setChecked(true);
    runSlot(main, 0, "ry");
    EXPECT_EQ(fake(common::ModeFamily::RTTY).calls.filter("TransmitCharacter"),
              QStringList({"TransmitCharacter 114", "TransmitCharacter 121"}));

    // Stray control characters go to the external modem on its channel only.
    rtty::RTTYComm &modemPort = rtty::RTTYComm::instance();
    modemPort.SetModemPort(1);
    ASSERT_TRUE(modemPort.OpenPort());
    // The main window may open several ports, so the modem's is found by the device it opened:
    // port 1 is /dev/ttyS0.
    const auto opened = std::find_if(made.begin(), made.end(), [](const auto *port) {
        return !port->calls.filter("open /dev/ttyS0").isEmpty();
    });
    ASSERT_NE(opened, made.end());
    const platform::FakeSerialPort &modem = **opened;
    // On channel 0 the tab must not reach the external modem; with channel 1 active the same macro
    // writes it to the port.
    runSlot(main, 1, "<9>");
    EXPECT_FALSE(modem.written.contains('\t'));
    rtty::RTTYXcvr::SetActiveChannel(1);
    runSlot(main, 1, "<9>");
    EXPECT_TRUE(modem.written.contains('\t'));
    rtty::RTTYXcvr::SetActiveChannel(0);
    modemPort.ClosePort();
    // From here new ports are plain fakes again and are no longer recorded in the local vector,
    // which ends with this test.
    platform::installSerialBackendFactory(
        [] { return std::make_unique<platform::FakeSerialPort>(); });

    // CW keyed locally: a speed triple becomes the speed character and "~".
    main.modes.setModeQuietly(3);
    config::setCwKeyingMode(config::CWKeyingMode::SerialPortRTS);
    // The character's code is 127 plus the speed: 20 gives 147 and 1 gives 128. 70 gives 191, the
    // code that 64 would have, so higher speeds are cut.
    for (const auto &[argument, code] : {std::pair{20, 147}, {1, 128}, {70, 191}}) {
        const qsizetype logged = logTexts().size();
        runSlot(main, 0, QString("<cwspeed: %1>").arg(argument));
        EXPECT_TRUE(logTexts().mid(logged).contains(
            QString("CWXcvr.TransmitCharacters, theCharacters = %1~").arg(QChar(char16_t(code)))))
            << argument;
    }
    // A running chip takes the speed command into its buffer.
    config::setCwKeyingMode(config::CWKeyingMode::WinKey);
    config::setCwAutoStart(false);
    cw::WinKeyModule::HostOpened(23);
    // The command goes into the chip's buffer as the byte 1 and the speed; "pot" is sent as speed
    // 0.
    for (const auto &[text, argument] : {std::pair{"20", 20}, {"pot", 0}}) {
        runSlot(main, 0, QString("<cwspeed: %1>").arg(text));
        EXPECT_TRUE(cw::WinKeyModule::TransmitBuffer().endsWith(
            QByteArray{1, char(argument)}))
            << text;
    }
    cw::WinKeyModule::Disable();
}

// Changes the mode in the middle of a run: "a" goes out through PSK and "b" through RTTY, so the
// runner must not keep the mode it started with.
TEST_F(RunnerTest, TheModeIsReadForEveryCharacter)
{
    MorvaneMain &main = runIn(0);
    // RTTY gets no <start> of its own here, so without this tick the "b" would not be sent.
    main.rtty().RTTYModemImmediateTransmitCheck->setChecked(true);
    // The second yield, after "a", switches the mode.
    bool switched = false;
    // The outer timer fires at the first yield and only then starts the inner one, which therefore
    // waits for the second.
    QTimer::singleShot(0, &main, [&] {
        QTimer::singleShot(0, &main, [&] {
            main.modes.setModeQuietly(1);
            switched = true;
        });
    });
    runSlot(main, 0, "<start>ab");
    EXPECT_TRUE(switched);
    EXPECT_EQ(fake(common::ModeFamily::PSK).calls.filter("TransmitCharacter"),
              QStringList({"TransmitCharacter 97"}));
    EXPECT_EQ(fake(common::ModeFamily::RTTY).calls.filter("TransmitCharacter"),
              QStringList({"TransmitCharacter 98"}));
}

// A logging command needs valid QSO fields. Without a callsign the macro is refused with a box,
// nothing is sent although <start> comes first, and no logging is traced. Upper case names are
// held to the same check.
TEST_F(RunnerTest, LoggingMacrosWaitForValidQsoInfo)
{
    MorvaneMain &main = runIn(0);
    // No callsign: the QSO fields are not valid.
    main.Callsign->clear();
    for (const char *macro : {"<start><log_qrz_qso>", "<start><LOG_LOTW_EQSL_QSO>"}) {
        fake(common::ModeFamily::PSK).calls.clear();
        platform::CallJournal::Clear();
        prompts.answerNext(platform::Msg::Ok);
        runSlot(main, 0, macro);
        EXPECT_TRUE(fake(common::ModeFamily::PSK).calls.isEmpty()) << macro;
        EXPECT_TRUE(logTexts().filter("PSKMinilog.LogQSO").isEmpty()) << macro;
        ASSERT_FALSE(prompts.asked().isEmpty());
        EXPECT_TRUE(prompts.asked().last().text.contains("the callsign is missing")) << macro;
    }
    // Other commands run without the check.
    runSlot(main, 0, "[1]");
    EXPECT_EQ(main.transmitPaneText(), "[1]");
}

// The tag gives a count and an interval in seconds. It may follow leading spaces and is cut from
// the text that is kept for the repetitions.
TEST_F(RunnerTest, RepeatTags)
{
    MorvaneMain &main = runIn(0);
    runSlot(main, 4, "  <repeat:3,10>CQ<start>de<stop>");
    EXPECT_TRUE(main.macros().RepeatMacroActive);
    EXPECT_EQ(main.macros().RepeatMacroReps, 3);
    EXPECT_EQ(main.macros().RepeatMacroInterval, 10);
    EXPECT_EQ(main.macros().RepeatMacroText, "CQ<start>de<stop>");
    // The first round is sent at once and not after the interval.
    EXPECT_EQ(fake(common::ModeFamily::PSK).calls.count("StartTransmit"), 1);
    runSlot(main, 4, "<REPEAT:40,100>CQ<start>de<stop>");
    // Values that are too large are cut and not refused: 40 repetitions become 25 and 100 seconds
    // become 30.
    EXPECT_EQ(main.macros().RepeatMacroReps, 25);
    EXPECT_EQ(main.macros().RepeatMacroInterval, 30);

    // Ends the repetition above, so that a false flag below shows the refusal.
    main.macros().TerminateRepeatMacro();
    // Refused are a count or an interval of 0, a tag without an interval, a <stop> before the
    // <start>, two starts, and a start without a stop. In these cases nothing is sent, not even a
    // first round.
    for (const char *macro :
         {"<REPEAT:0,10><start>x<stop>", "<REPEAT:3,0><start>x<stop>", "<REPEAT:3><start>x<stop>",
          "<REPEAT:3,10><stop><start>", "<REPEAT:3,10><start><start><stop>",
          "<REPEAT:3,10><start>"}) {
        fake(common::ModeFamily::PSK).calls.clear();
        runSlot(main, 5, macro);
        EXPECT_TRUE(fake(common::ModeFamily::PSK).calls.isEmpty()) << macro;
        EXPECT_FALSE(main.macros().RepeatMacroActive) << macro;
        EXPECT_FALSE(macros::RepeatMacroForm::instance().isVisible()) << macro;
    }
    EXPECT_TRUE(logTexts().contains("MorvaneMain.ExecuteMacro: terminating, RepeatMacroReps < 1"));
}

// Walks through a whole repetition: the first round goes out at once, a return to receive counts
// one off and starts the waiting timer, and the timer's end sends the next round.
TEST_F(RunnerTest, ARepeatingMacroCountsDownAtEachReturnToReceive)
{
    MorvaneMain &main = runIn(0);
    macros::MacroPanel &panel = main.macros();
    const auto starts = [&] { return fake(common::ModeFamily::PSK).calls.count("StartTransmit"); };
    runSlot(main, 4, "<REPEAT:3,10>CQ<start>de<stop>");
    macros::RepeatMacroForm *form = macros::RepeatMacroForm::loaded();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Morvane Repeating Macro");
    EXPECT_EQ(form->RepsRemaining->text(), "3");
    EXPECT_EQ(starts(), 1);
    // The repetitions send what the tag stored, not what the slot holds now.
    window().MacroContents[4]->setText("[4]");
    for (const char *left : {"2", "1"}) {
        SCOPED_TRACE(left);
        // Called directly in place of a real return to receive.
        panel.CheckRepeatMacro();
        EXPECT_EQ(form->RepsRemaining->text(), left);
        EXPECT_TRUE(form->MacroRepeatTimer.isActive());
        EXPECT_EQ(form->MacroRepeatTimer.interval(), 10000);
        // Calling the handler saves the ten seconds of waiting; it has to stop the timer itself,
        // as the next line checks.
        form->MacroRepeatTimer_Timer();
        EXPECT_FALSE(form->MacroRepeatTimer.isActive());
        EXPECT_TRUE(form->isVisible());
    }
    // The first round and two repetitions make the three that were asked for. The third return to
    // receive then finds none left and closes the window.
    EXPECT_EQ(starts(), 3);
    EXPECT_FALSE(main.transmitPaneText().contains("[4]"));
    panel.CheckRepeatMacro();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(panel.RepeatMacroActive);
    // Returns to receive after the end count nothing.
    panel.CheckRepeatMacro();
    EXPECT_EQ(panel.RepeatMacroReps, 0);

    runSlot(main, 4, "<REPEAT:40,100>CQ<start>de<stop>");
    panel.CheckRepeatMacro();
    EXPECT_EQ(form->MacroRepeatTimer.interval(), 30000);
    // The count of 40 was cut to 25, and one return to receive leaves 24.
    EXPECT_EQ(form->RepsRemaining->text(), "24");

    // Cancel while waiting: no timer, no window, the focus back.
    const int restores = focusRestores();
    QTest::mouseClick(form->CancelCmd, Qt::LeftButton);
    EXPECT_FALSE(form->MacroRepeatTimer.isActive());
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(panel.RepeatMacroActive);
    EXPECT_EQ(focusRestores(), restores + 1);

    // Esc in the transmit pane ends a repetition that waits.
    runSlot(main, 4, "<REPEAT:3,10>CQ<start>de<stop>");
    panel.CheckRepeatMacro();
    QTest::keyClick(main.Keyboard, Qt::Key_Escape);
    EXPECT_FALSE(form->MacroRepeatTimer.isActive());
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(panel.RepeatMacroActive);

    // A button's macro ends the repetition before it runs.
    runSlot(main, 4, "<REPEAT:3,10>CQ<start>de<stop>");
    QTest::mouseClick(panel.MacroCmd[0], Qt::LeftButton);
    EXPECT_FALSE(panel.RepeatMacroActive);
    EXPECT_FALSE(form->isVisible());
}

// A run yields to the event loop once for each character, three times for "abc". When started by
// F10, the loop timer and the F10 flag must be on during these yields and off afterwards.
TEST_F(RunnerTest, F10ArmsTheLoopTimerAroundEachYield)
{
    MorvaneMain &main = runIn(0);
    window().MacroContents[5]->setText("abc");
    int yields = 0;
    int armed = 0;
    int flagged = 0;
    // Counts the yields of the run, and in how many the loop timer runs and
    // the F10 flag is set.
    std::function<void()> probe = [&] {
        // Outside a run the probe does not post itself again, which ends the chain.
        if (!main.macros().ExecutingMacroFlag)
            return;
        ++yields;
        armed += main.macros().MacroLoopTimer.isActive() ? 1 : 0;
        flagged += main.transmit.ShiftF10Pressed ? 1 : 0;
        QTimer::singleShot(0, &main, probe);
    };
    // Posted now, it fires at the first yield of the run; posting itself again puts it into the
    // following one.
    QTimer::singleShot(0, &main, probe);
    main.Keyboard->setFocus();
    QTest::keyClick(main.Keyboard, Qt::Key_F10);
    EXPECT_EQ(main.transmitPaneText(), "abc");
    EXPECT_EQ(yields, 3);
    EXPECT_EQ(armed, 3);
    EXPECT_EQ(flagged, 3);
    EXPECT_FALSE(main.macros().MacroLoopTimer.isActive());
    EXPECT_FALSE(main.transmit.ShiftF10Pressed);

    // A button's run leaves the timer alone.
    QCoreApplication::processEvents();
    // The events processed just above include the probe left over from the last yield. It finds no
    // run and stops, so the counters start clean for the button's run.
    yields = armed = 0;
    QTimer::singleShot(0, &main, probe);
    QTest::mouseClick(main.macros().MacroCmd[5], Qt::LeftButton);
    EXPECT_EQ(yields, 3);
    EXPECT_EQ(armed, 0);
}

// Enabling PSK runs slot 32 when its box is ticked. The main window was started with the box
// unticked, so the characters 67 and 81, "CQ", come from this Enable alone.
TEST_F(RunnerTest, ThePskStartupMacroRunsOnceAsPskStarts)
{
    MorvaneMain &main = runIn(1);
    window().PSKStartupMacroCheck->setChecked(true);
    window().MacroContents[32]->setText("<start>CQ");
    main.modes.setModeQuietly(0);
    psk::PSKXcvr::Enable();
    EXPECT_EQ(fake(common::ModeFamily::PSK).calls.filter("TransmitCharacter"),
              QStringList({"TransmitCharacter 67", "TransmitCharacter 81"}));
}

TEST_F(RunnerTest, ANestedRunKeepsTheOuterRunsAbortAndHeldBackText)
{
    MorvaneMain &main = runIn(0);
    window().MacroContents[7]->setText("<setstationcall: n7run>");
    // During the outer run's first yield: the operator aborts, and a partner's
    // macro runs to its end.
    QTimer::singleShot(0, &main, [&] {
        main.macros().AbortMacro();
        main.macros().ExecuteMacro(7, 1);
    });
    // The outer run must still see the abort after the inner macro has finished; if the inner run
    // cleared it, "abc" would go on being sent.
    runSlot(main, 0, "<start>abc");
    EXPECT_EQ(config::myCallsign(0), "N7RUN");
    // Stopped before its next character.
    EXPECT_TRUE(fake(common::ModeFamily::PSK).calls.filter("TransmitCharacter").isEmpty());
    EXPECT_TRUE(fake(common::ModeFamily::PSK).calls.contains("AbortTransmit"));
    EXPECT_FALSE(main.macros().ExecutingMacroFlag);
    EXPECT_FALSE(main.macros().DelayCWRTTYTransmissionFlag);
}

TEST_F(RunnerTest, ButtonsRunTheDisplayedBanksSlot)
{
    MorvaneMain &main = runIn(0);
    for (int slot = 0; slot < 32; ++slot)
        window().MacroContents[slot]->setText(QString("[%1]").arg(slot));
    // Each slot's text names it in the transmit pane's echo.
    const auto ran = [&main](int slot) {
        // The brackets make the match exact: "[1]" is not found in "[11]".
        return main.transmitPaneText().contains(QString("[%1]").arg(slot));
    };
    macros::MacroPanel &panel = main.macros();
    display::PSKDisplay::DisplayAltMacros();
    // With the alt bank shown, button 3 runs slot 11 and button 12 slot 28. After the change back,
    // the same button 12 runs slot 20.
    QTest::mouseClick(panel.MacroCmd[3], Qt::LeftButton);
    QTest::mouseClick(panel.MacroCmd[12], Qt::LeftButton);
    EXPECT_TRUE(ran(11));
    EXPECT_TRUE(ran(28));
    EXPECT_EQ(panel.MacroCmd[3]->frameShadow(), QFrame::Raised);
    display::PSKDisplay::DisplayNormalMacros();
    QTest::mouseClick(panel.MacroCmd[12], Qt::LeftButton);
    EXPECT_TRUE(ran(20));
    EXPECT_FALSE(panel.MacroInProgress);

    // A click while a button's macro runs is ignored.
    platform::CallJournal::Clear();
    // Sets the guard by hand, as if another button's macro were still running.
    panel.MacroInProgress = true;
    panel.MacroCmd_Click(0);
    EXPECT_FALSE(ran(0));
    panel.MacroInProgress = false;

    // A press shows the pressed look until its release.
    QTest::mousePress(panel.MacroCmd[1], Qt::LeftButton);
    EXPECT_EQ(panel.MacroCmd[1]->frameShadow(), QFrame::Sunken);
    QTest::mouseRelease(panel.MacroCmd[1], Qt::LeftButton);
    EXPECT_EQ(panel.MacroCmd[1]->frameShadow(), QFrame::Raised);
}

// Ctrl-click and right click edit a slot where a plain click runs it. While transmitting, the
// gesture neither opens the window nor runs the macro.
TEST_F(RunnerTest, EditGestureOpensTheSlotUnlessTransmitting)
{
    MorvaneMain &main = runIn(0);
    window().MacroContents[10]->setText("[10]");
    macros::MacroPanel &panel = main.macros();
    display::PSKDisplay::DisplayAltMacros();
    pskStatus(1);
    QTest::mouseClick(panel.MacroCmd[2], Qt::LeftButton, Qt::ControlModifier);
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(main.transmitPaneText(), "");
    EXPECT_TRUE(panel.IgnoreMacrocmd_Click);
    // The function key path clears the refusal: F7 runs its slot.
    window().MacroContents[2]->setText("[2]");
    display::PSKDisplay::DisplayNormalMacros();
    // F7 stands for slot 2 in bank 1. It must run although the refused click has left
    // IgnoreMacrocmd_Click set.
    QTest::keyClick(main.Keyboard, Qt::Key_F7);
    EXPECT_EQ(main.transmitPaneText(), "[2]");
    display::PSKDisplay::DisplayAltMacros();
    main.clearTransmitPaneText();
    pskStatus(0);

    // The edit gesture also has to bring back a minimised window, pick bank 2 and put the focus on
    // slot 10, the alt slot of button 2.
    window().showMinimized();
    QTest::mouseClick(panel.MacroCmd[2], Qt::RightButton);
    QTest::mouseClick(panel.MacroCmd[2], Qt::LeftButton, Qt::ControlModifier);
    EXPECT_TRUE(window().isVisible());
    EXPECT_FALSE(window().isMinimized());
    EXPECT_TRUE(window().BankSel[2]->isChecked());
    EXPECT_EQ(window().focusWidget(), window().MacroContents[10]);
    EXPECT_EQ(main.transmitPaneText(), "");
}

TEST_F(RunnerTest, ABidirectionalMacroActsAtThePressAndAgainAtTheClick)
{
    MorvaneMain &main = runIn(0);
    window().MacroContents[0]->setText("<BIDIRECTIONAL><setstationcall: n1abc>");
    QTest::mousePress(main.macros().MacroCmd[0], Qt::LeftButton);
    EXPECT_EQ(config::myCallsign(0), "N1ABC");
    // Puts in another callsign between press and release, so that the second action can be told
    // from the first.
    config::setMyCallsign(0, "W9TST");
    QTest::mouseRelease(main.macros().MacroCmd[0], Qt::LeftButton);
    EXPECT_EQ(config::myCallsign(0), "N1ABC");
}

// The explanation popup, with the main window in the foreground unless a
// test says otherwise.
class PopupTest : public RunnerTest
{
protected:
    MorvaneMain &started()
    {
        MorvaneMain &main = runIn(0);
        // A test sets foreground itself, since the state of a real window depends on the desktop
        // it runs on.
        main.macros().mainWindowInForeground = [this] { return foreground; };
        config::setSetupCheck(config::SetupCheck::Tooltips, 1);
        for (QCheckBox *box : window().MacroExplainCheck)
            box->setChecked(true);
        return main;
    }
    static macros::MacroToolTipForm &popup() { return macros::MacroToolTipForm::instance(); }
    // A height or width measured in the popup's font, in twips.
    static float twips(double pixels) { return float(pixels * 15); }
    // Measured in the popup's own font, because its metrics differ from machine to machine.
    static double rowHeight() { return QFontMetricsF(popup().font()).height(); }
    bool foreground = true;
};

// Pointing at a button prepares the text and starts a one second timer; the timer shows the popup
// and then ticks every 250 ms to see whether it should go.
TEST_F(PopupTest, ArmingShowsThePreviewAndTheHint)
{
    MorvaneMain &main = started();
    macros::MacroPanel &panel = main.macros();
    window().MacroContents[0]->setText("CQ<start>");
    QTest::mouseMove(panel.MacroCmd[0]);
    EXPECT_EQ(panel.ToolTipMacroIndex, 0);
    EXPECT_EQ(panel.ToolTipText, "CQ<start>\r\n\r\n{control-click to edit this macro}");
    EXPECT_TRUE(main.ToolTipTimer.isActive());
    EXPECT_EQ(main.ToolTipTimer.interval(), 1000);
    EXPECT_FALSE(popup().isVisible());
    // Nothing runs in preview.
    EXPECT_TRUE(fake(common::ModeFamily::PSK).calls.isEmpty());

    panel.ToolTipTimer_Timer();
    ASSERT_TRUE(popup().isVisible());
    EXPECT_EQ(popup().Display->toPlainText(), "CQ<start>\n\n{control-click to edit this macro}");
    EXPECT_EQ(main.ToolTipTimer.interval(), 250);
    EXPECT_NEAR(popup().width(), panel.ToolTipWidth / 15, 1);
    EXPECT_NEAR(popup().y(), panel.ToolTipTop / 15, 1);
    EXPECT_EQ(popup().Display->size(), popup().size());
    // The popup's top meets the macro frame's bottom.
    EXPECT_EQ(popup().y(), panel.MacroFrame->mapToGlobal(QPoint(0, panel.MacroFrame->height())).y());
    // A move within the same button does not arm again.
    panel.MacroCmd_MouseMove(0, 0, 0, 3, 3);
    EXPECT_TRUE(popup().isVisible());

    foreground = false;
    // Such a tick notices that the main window has lost the foreground, hides the popup, stops the
    // timer and forgets the button.
    panel.ToolTipTimer_Timer();
    EXPECT_FALSE(popup().isVisible());
    EXPECT_FALSE(main.ToolTipTimer.isActive());
    EXPECT_EQ(panel.ToolTipMacroIndex, -1);
    // Not in the foreground: nothing arms.
    panel.MacroCmd_MouseMove(1, 0, 0, 3, 3);
    EXPECT_EQ(panel.ToolTipMacroIndex, -1);
}

// Checks the popup's size and place, which are kept in twips and worked out as the button is
// armed, before anything is shown.
TEST_F(PopupTest, SizeAndPlace)
{
    MorvaneMain &main = started();
    macros::MacroPanel &panel = main.macros();
    const float mainLeft = twips(main.frameGeometry().left());
    const float mainWidth = twips(main.frameGeometry().width());

    window().MacroContents[1]->setText("");
    panel.MacroCmd_MouseMove(1, 0, 0, 1, 1);
    EXPECT_EQ(panel.ToolTipText, "\r\n\r\n{control-click to edit this macro}");
    // The text has three rows, two empty ones and the hint, and the height allows one more.
    EXPECT_NEAR(panel.ToolTipHeight, 4 * twips(rowHeight()), 1);

    window().MacroContents[2]->setText(QString(10001, 'x'));
    panel.MacroCmd_MouseMove(2, 0, 0, 1, 1);
    EXPECT_EQ(panel.ToolTipText,
              "[too large to display!]\r\n\r\n{control-click to edit this macro}");

    // A line wider than the main window: as wide as the window, its wrapped
    // rows added, and never left of the window whichever group it belongs to.
    const QString wide(400, 'W');
    // Buttons 3 and 5 lie in the left and the right group, which are placed by different rules; a
    // popup as wide as the window starts at its left edge for both.
    for (const qint16 button : {qint16(3), qint16(5)}) {
        SCOPED_TRACE(button);
        window().MacroContents[std::size_t(button)]->setText(wide);
        panel.MacroCmd_MouseMove(button, 0, 0, 1, 1);
        EXPECT_EQ(panel.ToolTipWidth, mainWidth);
        // The unwrapped text would need four rows with the spare one, so more than five proves
        // that the wrapped rows were counted.
        EXPECT_GT(panel.ToolTipHeight, 5 * twips(rowHeight()));
        EXPECT_EQ(panel.ToolTipLeft, mainLeft);
    }
    // Short texts: a left-group popup starts at its button, a right-group
    // one ends at its button's right edge.
    window().MacroContents[3]->setText("x");
    panel.MacroCmd_MouseMove(3, 0, 0, 1, 1);
    EXPECT_EQ(panel.ToolTipLeft, mainLeft + twips(panel.MacroCmd[3]->x()));
    window().MacroContents[6]->setText("x");
    panel.MacroCmd_MouseMove(6, 0, 0, 1, 1);
    EXPECT_EQ(panel.ToolTipLeft + panel.ToolTipWidth,
              mainLeft + twips(panel.MacroCmd[6]->x() + panel.MacroCmd[6]->width()));
}

// An unticked box, for a single slot or for all popups in the setup, keeps the timer from
// starting.
TEST_F(PopupTest, UntickedBoxesArmNothing)
{
    MorvaneMain &main = started();
    macros::MacroPanel &panel = main.macros();
    window().MacroExplainCheck[2]->setChecked(false);
    panel.MacroCmd_MouseMove(2, 0, 0, 1, 1);
    EXPECT_FALSE(main.ToolTipTimer.isActive());
    // The button stays remembered: leaving it cancels nothing.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(panel.MacroCmd[2], &leave);
    EXPECT_EQ(panel.ToolTipMacroIndex, 2);

    config::setSetupCheck(config::SetupCheck::Tooltips, 0);
    panel.MacroCmd_MouseMove(0, 0, 0, 1, 1);
    EXPECT_FALSE(main.ToolTipTimer.isActive());
    // loaded() is asked first because popup() would make the window.
    EXPECT_FALSE(macros::MacroToolTipForm::loaded() && popup().isVisible());
}

TEST_F(PopupTest, MovingElsewhereHidesIt)
{
    MorvaneMain &main = started();
    macros::MacroPanel &panel = main.macros();
    // Off the button, before the second passes: nothing is shown.
    panel.MacroCmd_MouseMove(0, 0, 0, 1, 1);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(panel.MacroCmd[0], &leave);
    EXPECT_FALSE(main.ToolTipTimer.isActive());
    EXPECT_EQ(panel.ToolTipMacroIndex, -1);

    // Over the tuning display once shown.
    panel.MacroCmd_MouseMove(0, 0, 0, 1, 1);
    panel.ToolTipTimer_Timer();
    ASSERT_TRUE(popup().isVisible());
    main.tuning().FreqMarkers_MouseMove(0, 0, 10);
    EXPECT_FALSE(popup().isVisible());
    EXPECT_FALSE(main.ToolTipTimer.isActive());

    // Shown while another application came to the front: it stays.
    panel.MacroCmd_MouseMove(1, 0, 0, 1, 1);
    panel.ToolTipTimer_Timer();
    main.ToolTipTimer.stop();
    foreground = false;
    // Stopping the timer above keeps its tick from hiding the popup first. With another
    // application in front, the reset leaves both the popup and the remembered button as they are.
    panel.ResetMacroToolTipForm();
    EXPECT_TRUE(popup().isVisible());
    EXPECT_EQ(panel.ToolTipMacroIndex, 1);
}

} // namespace
