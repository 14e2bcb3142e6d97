#include "macros/MorvaneMacros.h"
#include "mainwindow/MainWindowFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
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

} // namespace
