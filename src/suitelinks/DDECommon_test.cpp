#include "SuiteLinksFixture.h"
#include "suitelinks/DDECommon.h"

#include <QWidget>

using namespace suitelinks;
using namespace suitelinks::DDECommon;

namespace {

using Tokens = QList<DDEToken>;

Tokens parsed()
{
    Tokens tokens;
    for (qint16 i = 1; i <= GetParsedTokenCount(); ++i)
        tokens << GetToken(i);
    return tokens;
}

QString fields(int count)
{
    QString record;
    for (int i = 1; i <= count; ++i)
        record += EncodeField(QStringLiteral("f%1").arg(i), QString::number(i));
    return record;
}

TEST(DDECommonTest, EncodeFieldWritesLengthPrefixedFields)
{
    EXPECT_EQ(EncodeField("call", "ABC"), "<call:3>ABC");
    EXPECT_EQ(EncodeField("x", ""), "<x:0>");
    EXPECT_EQ(EncodeField("", "v"), "");
    EXPECT_EQ(EncodeField("notes", "a<b:1>c"), "<notes:7>a<b:1>c");
    EXPECT_EQ(QString("000setusercmdname") + EncodeField("usercmdnumber", "7") +
                  EncodeField("usercmdname", "Tune"),
              "000setusercmdname<usercmdnumber:1>7<usercmdname:4>Tune");
}

TEST(DDECommonTest, ParseRecordReadsFieldsAsWritten)
{
    struct Case
    {
        const char *name;
        QString record;
        Tokens tokens;
    };
    const Case cases[] = {
        {"text around fields", "junk<a:1>X <b:2>YZ tail", {{"a", "X"}, {"b", "YZ"}}},
        {"end tag", "<a:1>X<EoR><b:1>Y", {{"a", "X"}}},
        {"end tag in lower case", "<a:1>X<eor>", {{"a", "X"}}},
        {"end tag inside a value", "<a:5><eor>", {{"a", "<eor>"}}},
        {"type letter", "<call:4:s>ABCD<x:1>Y", {{"call", ""}, {"x", "Y"}}},
        {"length past the end", "<a:10>abc", {{"a", "abc"}}},
        {"no colon ends it", "<a:1>X<junk><b:1>Y", {{"a", "X"}}},
        {"no closing bracket", "<a:1>X<b:1", {{"a", "X"}}},
        {"blanks around a length", "<a: 2 >XY", {{"a", "XY"}}},
        {"a half length rounds to even", "<a:2.5>XYZ", {{"a", "XY"}}},
        {"empty record", "", {}},
        // A negative length would read backwards: the reading ends there.
        {"negative length", "<a:1>X<b:-3>YYYY<c:1>Z", {{"a", "X"}}},
        {"empty name", "<:2>AB", {{"", "AB"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ParseRecord(c.record);
        EXPECT_EQ(parsed(), c.tokens);
        EXPECT_EQ(GetParsedTokenCount(), c.tokens.size());
    }
}

TEST(DDECommonTest, AtMostAHundredTokensAndOnlyTheLatestRecord)
{
    ParseRecord(fields(100));
    EXPECT_EQ(GetParsedTokenCount(), 100);
    EXPECT_EQ(GetToken(100), (DDEToken{"f100", "100"}));
    ParseRecord(fields(101));
    EXPECT_EQ(GetParsedTokenCount(), 100);
    EXPECT_EQ(GetToken(100), (DDEToken{"f100", "100"}));
    EXPECT_EQ(GetToken(101), DDEToken{});

    ParseRecord(fields(5));
    ParseRecord(fields(2));
    EXPECT_EQ(GetParsedTokenCount(), 2);
    EXPECT_EQ(GetToken(2), (DDEToken{"f2", "2"}));
    EXPECT_EQ(GetToken(3), DDEToken{});
}

TEST(DDECommonTest, ServerNamesAndNicknames)
{
    const char *roles[] = {"XcvrControlServer", "LogServer",  "QSLInfoServer",
                           "GloberinServer",    "SpotServer", "PropagationServer",
                           "ModeServer"};
    const char *nicks[] = {"TNW", "LGY", "WMW", "GLB", "SRL", "SFN", "MV"};
    for (qint16 n = 0; n < 7; ++n) {
        EXPECT_EQ(ServerName(n), roles[n]);
        EXPECT_EQ(ServerNickName(n), nicks[n]);
    }
    for (qint16 n : {-1, 7}) {
        EXPECT_EQ(ServerName(n), "");
        EXPECT_EQ(ServerNickName(n), "");
    }
}

// The failures that the reader and writer report.
using DDECommonReportTest = SuiteLinksTest;

TEST_F(DDECommonReportTest, OverlongValuesAndBadIndexesAreReported)
{
    EXPECT_EQ(EncodeField("a", QString(32768, 'x')), "");
    EXPECT_EQ(EncodeField("a", QString(32767, 'x')).size(), 32767 + 9);
    ParseRecord("<a:1>X");
    EXPECT_EQ(GetToken(0), DDEToken{});
    ParseRecord("<a:1>X" + QString(32767, ' ') + "<b:1>Y");
    EXPECT_EQ(parsed(), (Tokens{{"a", "X"}}));
    const QStringList log = logTexts();
    EXPECT_TRUE(log.contains("program error 6 in module DDECommon.EncodeField: Overflow"));
    EXPECT_TRUE(
        log.contains("program error 9 in module DDECommon.GetToken: Subscript out of range"));
    EXPECT_TRUE(log.contains("program error 6 in module DDECommon.ParseRecord: Overflow"));
}

TEST_F(DDECommonReportTest, ActivateRestoresAndIconifyMinimisesEveryWindow)
{
    // Windows of the program: the main window and one never shown.
    QWidget &first = mainwindow::MorvaneMain::instance();
    QWidget &hidden = monitor::HeardForm::instance();
    first.setWindowState(Qt::WindowMaximized);
    Activate(&first);
    EXPECT_FALSE(first.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
    Iconify();
    EXPECT_TRUE(first.windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(hidden.windowState() & Qt::WindowMinimized);
    Activate(nullptr);
    EXPECT_TRUE(logTexts().contains("program error 91 in module DDECommon.Activate: Object "
                                    "variable or With block variable not set"));
}

} // namespace
