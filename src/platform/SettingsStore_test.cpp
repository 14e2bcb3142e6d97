#include "platform/SettingsStore.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;

namespace {

class SettingsStoreTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path() const { return dir.path() + "/App.ini"; }
    QByteArray fileBytes() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(SettingsStoreTest, KeysAndSectionsIgnoreCaseAndKeepTheirFirstSpelling)
{
    SettingsStore store(path());
    ASSERT_TRUE(store.setValue("Windows", "XWindowState", "2"));
    EXPECT_EQ(store.value("windows", "XWindowstate"), "2");
    ASSERT_TRUE(store.setValue("WINDOWS", "xwindowstate", "1"));
    EXPECT_TRUE(fileBytes().contains("XWindowState=1"));
    EXPECT_TRUE(fileBytes().contains("[Windows]"));
    EXPECT_FALSE(fileBytes().contains("xwindowstate"));
}

TEST_F(SettingsStoreTest, EmptyTextIsAValueAndMissingIsNot)
{
    SettingsStore store(path());
    EXPECT_FALSE(store.value("General", "K").has_value());
    store.setValue("General", "K", "");
    ASSERT_TRUE(store.value("General", "K").has_value());
    EXPECT_EQ(*store.value("General", "K"), "");
    EXPECT_EQ(store.value("General", "Other", "dflt"), "dflt");
}

TEST_F(SettingsStoreTest, EscapedTextSurvivesAndCannotInjectLines)
{
    SettingsStore store(path());
    const QString tricky = "a\\b\r\n[Evil]\nX=1\0end";
    store.setValue("General", "K", tricky);
    store.setValue("Odd=Section]", "Key=With[", "v");
    SettingsStore reread(path());
    EXPECT_EQ(reread.value("General", "K"), tricky);
    EXPECT_FALSE(reread.value("Evil", "X").has_value());
    EXPECT_EQ(reread.value("Odd=Section]", "Key=With["), "v");
    EXPECT_EQ(reread.sections().size(), 2);
}

TEST_F(SettingsStoreTest, KeysThatLookLikeCommentsSurvive)
{
    SettingsStore store(path());
    ASSERT_TRUE(store.setValue("General", ";", "1"));
    ASSERT_TRUE(store.setValue("General", " ;Key", "2"));
    SettingsStore reread(path());
    EXPECT_EQ(reread.value("General", ";"), "1");
    EXPECT_EQ(reread.value("General", " ;Key"), "2");
}

TEST_F(SettingsStoreTest, SectionAndKeyNamesNeverRunTogether)
{
    const QString unitSeparator(QChar(0x1F));
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QString("[a" + unitSeparator + "b]\nc=1\n[a]\nb" + unitSeparator + "c=2\n").toUtf8());
    f.close();
    SettingsStore store(path());
    EXPECT_EQ(store.value("a" + unitSeparator + "b", "c"), "1");
    EXPECT_EQ(store.value("a", "b" + unitSeparator + "c"), "2");
}

TEST_F(SettingsStoreTest, AnotherWritersChangeIsSeenAtTheNextRead)
{
    SettingsStore mine(path());
    SettingsStore theirs(path());
    mine.setValue("General", "Mode", "1");
    EXPECT_EQ(theirs.value("General", "Mode"), "1");
    theirs.setValue("General", "Mode", "3");
    EXPECT_EQ(mine.value("General", "Mode"), "3");
    mine.setValue("General", "Debug", "1");
    EXPECT_EQ(theirs.value("General", "Mode"), "3"); // nothing lost across writers
}

TEST_F(SettingsStoreTest, HandWrittenFileIsRead)
{
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("; comment\r\n[General]\r\n Debug = 1\r\nName=K1ABC\r\n\r\n[general]\r\nMode=3\r\n");
    f.close();
    SettingsStore store(path());
    EXPECT_EQ(store.value("GENERAL", "Name"), "K1ABC");
    EXPECT_EQ(store.value("General", "mode"), "3");
    EXPECT_EQ(store.value("General", " Debug "), " 1");
}

TEST_F(SettingsStoreTest, UnwritableFolderKeepsTheValueInMemory)
{
    SettingsStore store("/proc/no-such-folder/App.ini");
    EXPECT_FALSE(store.setValue("General", "K", "v"));
    EXPECT_EQ(store.value("General", "K"), "v");
}

TEST(SettingsFor, OneFilePerApplicationUnderQuorrel)
{
    const QString path = settingsFilePath("Morvane");
    EXPECT_TRUE(path.endsWith("/Quorrel/Morvane.ini"));
    EXPECT_EQ(&settingsFor("Morvane"), &settingsFor("Morvane"));
    EXPECT_FALSE(settingsFilePath("../../etc/x").contains("../"));
}

} // namespace
