#include "CommonTestFixture.h"
#include "common/SettingsKeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace common;

namespace {

class TypedSettingsTest : public CommonTest
{
protected:
    void SetUp() override
    {
        CommonTest::SetUp();
        Common::SetDebug(true);
        Common::WriteLogLine("start"); // header out of the way
    }
    void store(const QString &value) { Common::SaveSetting("Morvane", section, key, value); }
    QString lastLine() const { return logLines().last().mid(26); }

    // A key of its own per test, so one test's store never leaks into another.
    const QString section = "General";
    const QString key = QString::fromLatin1(
        ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(TypedSettingsTest, MissingKeyGivesTheDefaultAndIsLogged)
{
    EXPECT_EQ(Common::GetIntegerSetting("Morvane", section, key, "5"), 5);
    EXPECT_EQ(lastLine(), "GetIntegerSetting, Section = General, Key = " + key + ", Result = 5");
    EXPECT_EQ(Common::GetStringSetting("Morvane", section, key, "dflt"), "dflt");
    EXPECT_EQ(lastLine(), "GetstringSetting,  Section = General, Key = " + key + ", Result = dflt");
}

// Morvane's own file: a start with a file of no settings says so once, in
// one box naming it; a later save that fails is told once more, however many
// saves fail after it.
TEST_F(TypedSettingsTest, SettingsFileTroubleIsToldOnceInOneBox)
{
    platform::SettingsStore &settings = platform::settingsFor("Morvane");
    const QString path = settings.filePath();
    ASSERT_TRUE(settings.flush());
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(300, '\x01') + "\nnot settings\nat all\n");
    }
    prompts.answerNext(platform::Msg::Ok);
    Common::ReportSettingsFileProblems();
    Common::ReportSettingsFileProblems();
    ASSERT_EQ(prompts.asked().size(), 1);
    const QString notice = prompts.asked().front().text;
    EXPECT_TRUE(notice.contains('"' + path + '"')) << notice.toStdString();
    EXPECT_TRUE(notice.contains("default settings")) << notice.toStdString();
    EXPECT_EQ(lastLine(), notice);
    store("1"); // the old file goes aside, a new one is written
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList({"Morvane.ini.*.bad"}).size(), 1);

    // Now every save fails: a folder stands where the file was.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path + "/x"));
    prompts.answerNext(platform::Msg::Ok);
    for (int i = 0; i < 5; ++i)
        store(QString::number(i));
    EXPECT_FALSE(settings.flush());
    QCoreApplication::processEvents();
    ASSERT_EQ(prompts.asked().size(), 2);
    EXPECT_TRUE(prompts.asked().back().text.contains("cannot save its settings to \"" + path))
        << prompts.asked().back().text.toStdString();
    store("9");
    EXPECT_FALSE(settings.flush());
    QCoreApplication::processEvents();
    EXPECT_EQ(prompts.asked().size(), 2);
    QDir(path).removeRecursively();
    for (const QString &aside : QDir(QFileInfo(path).path()).entryList({"Morvane.ini.*.bad"}))
        QFile::remove(QFileInfo(path).path() + "/" + aside);
}

TEST_F(TypedSettingsTest, ConversionTable)
{
    struct Case { const char *stored; const char *getter; const char *dflt; const char *result; };
    const Case cases[] = {
        {"abc", "long", "1", "1"},
        {"32768", "integer", "0", "0"},
        {"32768", "long", "0", "32768"},
        {"-32768", "integer", "0", "-32768"},
        {"2.5", "integer", "0", "2"},
        {"3.5", "integer", "0", "4"},
        {"", "integer", "5", "5"},
        {"", "string", "5", ""},
        {"1", "boolean", "False", "True"},
        {"-1", "boolean", "False", "True"},
        {"true", "boolean", "False", "True"},
        {"0", "boolean", "True", "False"},
        {"False", "boolean", "True", "False"},
        {"maybe", "boolean", "True", "True"},
        {"2.5", "double", "0", "2.5"},
        {"1e400", "double", "7", "7"},
        {"0.1", "single", "0", "0.1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.getter) + " of " + c.stored);
        store(c.stored);
        const QString g = c.getter, d = c.dflt;
        QString result;
        if (g == "integer")
            result = QString::number(Common::GetIntegerSetting("Morvane", section, key, d));
        else if (g == "long")
            result = QString::number(Common::GetLongSetting("Morvane", section, key, d));
        else if (g == "boolean")
            result = Common::GetBooleanSetting("Morvane", section, key, d) ? "True" : "False";
        else if (g == "double")
            result = QString::number(Common::GetDoubleSetting("Morvane", section, key, d));
        else if (g == "single")
            result = QString::number(Common::GetSingleSetting("Morvane", section, key, d));
        else
            result = Common::GetStringSetting("Morvane", section, key, d);
        EXPECT_EQ(result, QString::fromLatin1(c.result));
        EXPECT_FALSE(lastLine().startsWith("program error"));
    }
}

TEST_F(TypedSettingsTest, DefaultThatDoesNotConvertIsReported)
{
    store("7");
    const int lines = logLines().size();
    EXPECT_EQ(Common::GetIntegerSetting("Morvane", section, key, "abc"), 0);
    EXPECT_EQ(logLines().size(), lines + 1); // the error line, no debug line
    EXPECT_EQ(lastLine(), "program error 13 in module Common.GetIntegerSetting, SectionName = General, "
                          "Key = " + key + ", theSetting = 7, DefaultValue = abc: Type mismatch");
    EXPECT_FALSE(Common::GetBooleanSetting("Morvane", section, key, "perhaps"));
    EXPECT_EQ(Common::GetIntegerSetting("Morvane", section, key, "40000"), 0);
    EXPECT_TRUE(lastLine().startsWith("program error 6 in module Common.GetIntegerSetting"));
}

TEST_F(TypedSettingsTest, KeysIgnoreCase)
{
    Common::SaveSetting("Morvane", "Windows", "XWindowState", "2");
    EXPECT_EQ(Common::GetIntegerSetting("Morvane", "windows", "XWindowstate", "0"), 2);
    ASSERT_TRUE(platform::settingsFor("Morvane").flush());
    QFile f(platform::settingsFilePath("Morvane"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("XWindowState=2"));
}

TEST_F(TypedSettingsTest, SectionKeysComposeTheStoredNamesAndKeepTheirDefaults)
{
    EXPECT_EQ(Common::GetLongSetting(GeneralSettings::WindowLeft.of("MorvaneSetup")), -1);
    EXPECT_EQ(lastLine(),
              "GetLongSetting,    Section = General, Key = MorvaneSetupLeft, Result = -1");
    EXPECT_TRUE(Common::SaveSetting(DisplaySettings::LastWindowHeight.at(3), "6000"));
    EXPECT_EQ(Common::GetLongSetting("Morvane", "Display", "LastWindowHeight3", "0"), 6000);
    // A current value stands in for the default of a key never saved.
    EXPECT_EQ(Common::GetLongSetting(DisplaySettings::LastWindowHeight.at(4).orElse("4500")),
              4500);
    Common::SaveSetting("CI-V Tunewright", "General", "Version", "12");
    EXPECT_EQ(Common::GetIntegerSetting(QString::fromLatin1(TunewrightGeneralSettings::application),
                                        TunewrightGeneralSettings::Version),
              12);
}

TEST_F(TypedSettingsTest, SecretValuesStayOutOfTheLog)
{
    Common::SaveSetting("Morvane", "Cluster", "ClusterPassword", "hunter2");
    EXPECT_EQ(Common::GetStringSetting("Morvane", "Cluster", "ClusterPassword", ""), "hunter2");
    EXPECT_EQ(Common::GetLongSetting("Morvane", "Cluster", "ClusterPassword", "x"), 0);
    EXPECT_FALSE(logBytes().contains("hunter2"));
    EXPECT_TRUE(logBytes().contains("Key = ClusterPassword, Result = (hidden)"));
}

TEST_F(TypedSettingsTest, LocaleDecimalSymbolIsUsed)
{
    locale.decimal = ",";
    locale.group = ".";
    store("2,5");
    EXPECT_DOUBLE_EQ(Common::GetDoubleSetting("Morvane", section, key, "0"), 2.5);
    EXPECT_EQ(lastLine(), "GetDoubleSetting,  Section = General, Key = " + key + ", Result = 2,5");
}

} // namespace
