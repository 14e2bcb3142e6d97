/*
 * Checks the ADIF writer from single fields up to a whole file. Field texts and the header are
 * compared with exact strings, and the number check with accepted and refused inputs. The last
 * test appends a header and fifty records to a minilog in a temporary directory, reads the file
 * back with the test's own reader and compares each record's fields in order. Its values stay
 * within Latin-1, so that no character is lost on the way to the file.
 */
#include "logging/AdifRecord.h"

#include "logging/AdifReader.h"
#include "logging/MinilogFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace logging;

namespace {

// The record is not closed, so the text returned holds the fields alone, without "<EOR>".
QString fields(std::initializer_list<std::pair<const char *, QString>> list, bool raw = false)
{
    AdifRecord r;
    for (const auto &[name, value] : list) {
        if (raw)
            r.AppendRawField(QLatin1String(name), value);
        else
            r.AppendField(QLatin1String(name), value);
    }
    return r.text();
}

TEST(AdifRecordTest, FieldsCountTheBytesWrittenAndDropWhatTheWriterSays)
{
    AdifRecord r;
    r.AppendField("CALL", "N0CALL");
    r.AppendField("NAME", "Jo");
    r.close();
    EXPECT_EQ(r.text(), "<CALL:6>N0CALL <NAME:2>Jo <EOR>");

    struct Case
    {
        const char *name;
        QString written;
        QString expected;
    };
    // The blank value ends in two spaces, the value itself and the separator after the field.
    // "Łukasz" keeps length 6, because Ł turns into a single "?", while é lies below 256 and
    // stays.
    const Case cases[] = {
        {"< removed", fields({{"NAME", "a<b"}}), "<NAME:2>ab "},
        {"raw keeps brackets", fields({{"Comment", "see <here>"}}, true), "<Comment:10>see <here> "},
        {"only <", fields({{"NAME", "<<"}}), ""},
        {"a blank is a value", fields({{"NAME", " "}}), "<NAME:1>  "},
        {"empty never written", fields({{"NAME", ""}}), ""},
        {"empty raw never written", fields({{"Comment", ""}}, true), ""},
        {"beyond one byte", fields({{"NAME", QString::fromUtf8("Łukasz")}}), "<NAME:6>?ukasz "},
        {"one byte kept", fields({{"NAME", QString::fromUtf8("José")}}),
         "<NAME:4>" + QString::fromUtf8("José") + " "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.written, c.expected);
    }
}

TEST(AdifRecordTest, HeaderAndNumbers)
{
    const QStringList months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDateTime when(QDate(2025, 3, 7), QTime(9, 15, 42), Qt::UTC);
    // Only the "<" goes from the callsign, so its ">" is still there. The time is written without
    // a colon between hours and minutes: 09:15:42 gives 0915:42.
    EXPECT_EQ(minilogHeader("<N0CALL>", "Morvane 1.2.3", when, months),
              "ADIF export file for N0CALL>\r\ncreated by Morvane 1.2.3 on 07-Mar-2025 0915:42 "
              "UTC\r\n<EOH>\r\n");
    EXPECT_TRUE(minilogHeader("", "v", when, months).startsWith("ADIF export file for \r\n"));

    const platform::NumberSymbols dot;
    EXPECT_TRUE(ValidNumber("", dot));
    EXPECT_TRUE(ValidNumber("7.5", dot));
    EXPECT_TRUE(ValidNumber("450000", dot)); // no upper bound: 70 cm stays loggable
    EXPECT_FALSE(ValidNumber("7.070.5", dot));
    EXPECT_FALSE(ValidNumber("abc", dot));
}

// Fifty records of awkward values, appended as the program appends them and
// read back by a reader that shares nothing with the writer.
TEST(AdifRecordTest, AnotherReaderGetsEveryFieldBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("log.adi");
    const QStringList months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The time is left null, since only the header's first line is compared below.
    const QString header = minilogHeader("N0CALL", "Morvane 1.0.0", QDateTime(), months);
    ASSERT_TRUE(appendToMinilog(path, header.toLatin1()).ok());
    // These hold the format's own marks. "x <EOR> y" can only come back whole if the reader skips
    // by the length instead of looking for the next "<".
    const QString awkward[] = {"<", ">", "x <EOR> y", QString(QChar(216)), QString::fromUtf8("é"),
                               "\"quoted\" 'too'", " ", "a:b>c"};
    QList<adiftest::Record> expected;
    for (int i = 0; i < 50; ++i) {
        AdifRecord r;
        adiftest::Record fields;
        const QString call = "N" + QString::number(i) + "CALL";
        r.AppendField("CALL", call);
        fields.append({"CALL", call.toLatin1()});
        // The number makes each comment different and never empty. Record 2 holds "x <EOR> y2",
        // with length 10.
        const QString comment = awkward[i % std::size(awkward)] + QString::number(i);
        r.AppendRawField("Comment", comment);
        // The reader upper-cases names, so "Comment" is expected back as "COMMENT".
        fields.append({"COMMENT", comment.toLatin1()});
        // The shift by 3 gives the name another value than the comment has in the same record.
        const QString name = awkward[(i + 3) % std::size(awkward)];
        r.AppendField("NAME", name);
        // Of the eight values only "<" ends up empty. It falls to the name when i + 3 is a
        // multiple of 8, as at 5 and 13, and those records have two fields.
        if (!RemoveLeadingAngleBrackets(name).isEmpty())
            fields.append({"NAME", RemoveLeadingAngleBrackets(name).toLatin1()});
        r.close();
        // The line ends lie between fields, where the reader ignores them.
        ASSERT_TRUE(appendToMinilog(path, r.text().toLatin1() + "\r\n\r\n").ok());
        expected.append(fields);
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const adiftest::AdifFile file = adiftest::readAdif(f.readAll());
    EXPECT_FALSE(file.malformed);
    EXPECT_TRUE(file.header.startsWith("ADIF export file for N0CALL\r\n"));
    // No field may be left after the last "<EOR>"; one here would mean a record that was not
    // closed.
    EXPECT_TRUE(file.open.isEmpty());
    // Has to stop the test on a mismatch, as the loop below indexes both lists by the expected
    // size.
    ASSERT_EQ(file.records.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(file.records[i], expected[i]) << i;
}

} // namespace
