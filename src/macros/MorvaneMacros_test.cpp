#include "macros/MorvaneMacroEditor.h"
#include "macros/MorvaneMacros.h"
#include "mainwindow/MainWindowFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

using macros::MorvaneMacros;

class MacrosTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        common::Common::Initialize();
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        common::Common::Terminate();
    }

    static QString stored(const QString &key)
    {
        return platform::settingsFor("Morvane").value("Macros", key, "(missing)");
    }
    static void store(const QString &key, const QString &value)
    {
        platform::settingsFor("Morvane").setValue("Macros", key, value);
    }
    static MorvaneMacros &window() { return MorvaneMacros::instance(); }
    QTemporaryDir dir;
};

TEST_F(MacrosTest, FirstStartFillsTheDefaults)
{
    MorvaneMacros &w = window();
    for (int slot = 0; slot < 36; ++slot)
        EXPECT_EQ(w.MacroTitle[slot]->text(), "") << slot;
    EXPECT_EQ(w.MacroContents[32]->text(), "<macrobank: 1><loadmacrobank: psk sample.txt>");
    EXPECT_EQ(w.MacroContents[33]->text(), "<macrobank: 1><loadmacrobank: rtty sample.txt>");
    EXPECT_EQ(w.MacroContents[34]->text(), "<macrobank: 1><loadmacrobank: cw sample.txt>");
    EXPECT_EQ(w.MacroContents[35]->text(), "");
    EXPECT_EQ(w.fontColor(0), 16711680);
    EXPECT_EQ(w.buttonColor(0), -2147483633);
    for (int slot = 0; slot < 32; ++slot)
        EXPECT_TRUE(w.MacroExplainCheck[slot]->isChecked()) << slot;
    EXPECT_TRUE(w.PSKStartupMacroCheck->isChecked());
    EXPECT_TRUE(w.RTTYStartupMacroCheck->isChecked());
    EXPECT_TRUE(w.CWStartupMacroCheck->isChecked());
    EXPECT_FALSE(w.PhoneStartupMacroCheck->isChecked());
    EXPECT_FALSE(w.SaveColorsCheck->isChecked());
    EXPECT_EQ(w.MacroFrame->title(), "Macro bank 1");
    EXPECT_TRUE(w.BankSel[1]->isChecked());
    for (const char *sample : {"psk", "rtty", "cw"})
        EXPECT_TRUE(QFileInfo::exists(platform::userFolder() + "/Scripts/" + sample + " sample.txt"))
            << sample;
}

TEST_F(MacrosTest, StoredValuesLoadWhole)
{
    const QString longText(40000, 'x');
    store("Content5", longText);
    store("Content32", "");
    store("Content6", "   ");
    MorvaneMacros &w = window();
    EXPECT_EQ(w.MacroContents[5]->text(), longText);
    EXPECT_EQ(stored("Content5"), longText);
    EXPECT_EQ(w.MacroContents[32]->text(), "");
    // Slot 5 is not blank, so the other start-up slots keep no sample either.
    EXPECT_EQ(w.MacroContents[33]->text(), "");
}

TEST_F(MacrosTest, BlankContentsCountAsBlank)
{
    store("Content5", "  \t ");
    EXPECT_EQ(window().MacroContents[33]->text(), "<macrobank: 1><loadmacrobank: rtty sample.txt>");
}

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

TEST_F(MacrosTest, EditsMarkTheSelectedBankModified)
{
    MorvaneMacros &w = window();
    const QString file = dir.filePath("contest.txt");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("CQ<font 255><explain False>\r\ncq de <mycall>\r\n");
    f.close();
    w.LoadMacroBank(file, 1);
    EXPECT_EQ(w.MacroTitle[0]->text(), "CQ");
    EXPECT_EQ(w.fontColor(0), 255);
    EXPECT_FALSE(w.MacroExplainCheck[0]->isChecked());
    EXPECT_EQ(w.MacroFrame->title(), "Macro bank 1: " + file);
    EXPECT_EQ(stored("BankModified1"), "False");

    w.MacroTitle[1]->setText("Two");
    EXPECT_EQ(w.MacroFrame->title(), "Macro bank 1: " + file + " (modified)");
    EXPECT_EQ(stored("BankModified1"), "True");
    EXPECT_EQ(stored("Title1"), "Two");

    w.SetFontColor(0, 2, 1);
    EXPECT_EQ(stored("FontColor2"), "0");
    w.BankSel[2]->setChecked(true);
    EXPECT_EQ(w.MacroFrame->title(), "Macro bank 2");
    w.MacroContents[32]->setText("x");
    EXPECT_TRUE(w.BankModified[2]);
}

TEST_F(MacrosTest, TitleRefusesTagBrackets)
{
    MorvaneMacros &w = window();
    QTest::keyClicks(w.MacroTitle[0], "a<b>");
    QTest::keyClicks(w.MacroContents[0], "a<b>");
    EXPECT_EQ(w.MacroTitle[0]->text(), "ab");
    EXPECT_EQ(w.MacroContents[0]->text(), "a<b>");
}

TEST_F(MacrosTest, UnopenableBankChangesNothing)
{
    MorvaneMacros &w = window();
    const QString fifo = dir.filePath("pipe.txt");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    w.MacroTitle[0]->setText("Kept");
    w.LoadMacroBank(fifo, 1);
    w.LoadMacroBank(dir.filePath("missing.txt"), 1);
    EXPECT_EQ(w.MacroTitle[0]->text(), "Kept");
    EXPECT_EQ(w.BankFilename[1], "");
    EXPECT_TRUE(w.BankModified[1]);
    EXPECT_EQ(logTexts().filter("Unable to open macro file " + fifo + " : ").size(), 1);
}

TEST_F(MacrosTest, BankFileRoundTrip)
{
    MorvaneMacros &w = window();
    w.BankSel[2]->setChecked(true);
    w.MacroTitle[8]->setText("CQ");
    w.MacroContents[8]->setText("a\r\nb");
    w.MacroExplainCheck[9]->setChecked(false);
    w.SetButtonColor(255, 20, 1);
    const QString file = dir.filePath("two.txt");
    ASSERT_TRUE(w.SaveMacroBank(file, 2));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes.count("\r\n"), 32);
    EXPECT_TRUE(bytes.startsWith("CQ<explain True>\r\na<13><10>b\r\n<explain False>\r\n"));
    EXPECT_EQ(stored("BankModified2"), "False");

    w.LoadMacroBank(file, 1);
    EXPECT_EQ(w.MacroTitle[0]->text(), "CQ");
    EXPECT_EQ(w.MacroContents[0]->text(), "a<13><10>b");
    EXPECT_FALSE(w.MacroExplainCheck[1]->isChecked());
    EXPECT_EQ(w.buttonColor(20), 255); // no colours in the file: bank 1 keeps its own
    EXPECT_EQ(stored("BankModified1"), "False");

    w.SaveColorsCheck->setChecked(true);
    ASSERT_TRUE(w.SaveMacroBank(file, 1));
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("CQ<font 16711680><button -2147483633><explain True>\r\n"));
}

TEST_F(MacrosTest, FailedSaveKeepsTheOldFileAndRecords)
{
    MorvaneMacros &w = window();
    const QString file = dir.filePath("old.txt");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old\r\n");
    f.close();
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
    const QString folder = dir.filePath("folder.txt");
    ASSERT_TRUE(QDir().mkdir(folder));
    prompts.answerNext(platform::Msg::Ok);
    EXPECT_FALSE(w.SaveMacroBank(folder, 1));
    EXPECT_EQ(w.BankFilename[1], "");
    EXPECT_EQ(prompts.asked().size(), 2);
}

TEST_F(MacrosTest, EditorWritesBackOrNothing)
{
    MorvaneMacros &w = window();
    macros::MorvaneMacroEditor &editor = macros::MorvaneMacroEditor::instance();
    w.MacroContents[3]->setText("x<13><10>y");
    editor.EditMacro(3);
    EXPECT_EQ(editor.windowTitle(), "Morvane F8 Macro Editor");
    EXPECT_EQ(editor.MacroEditor->toPlainText(), "x<13><10>y");
    editor.MacroEditor->setPlainText("CQ CQ\nde");
    editor.TitleText->setText("Call");
    editor.OKCmd_Click();
    EXPECT_EQ(w.MacroContents[3]->text(), "CQ CQ<13><10>de");
    EXPECT_EQ(w.MacroTitle[3]->text(), "Call");
    EXPECT_TRUE(w.BankModified[1]);
    EXPECT_TRUE(editor.isHidden());

    editor.EditMacro(33);
    EXPECT_EQ(editor.windowTitle(), "Morvane RTTY Startup Macro Editor");
    EXPECT_EQ(editor.TitleText->text(), "RTTY Startup");
    editor.MacroEditor->setPlainText("changed");
    editor.CancelCmd_Click();
    EXPECT_EQ(w.MacroContents[33]->text(), "<macrobank: 1><loadmacrobank: rtty sample.txt>");

    editor.EditMacro(3);
    editor.MacroEditor->setPlainText(QString(32768, 'x'));
    editor.TitleText->setText("New");
    prompts.answerNext(platform::Msg::Ok);
    editor.OKCmd_Click();
    EXPECT_EQ(w.MacroTitle[3]->text(), "Call");
    EXPECT_EQ(w.MacroContents[3]->text(), "CQ CQ<13><10>de");
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(prompts.asked().size(), 1);
}

} // namespace
