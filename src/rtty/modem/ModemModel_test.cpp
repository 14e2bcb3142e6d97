/*
 * Checks how model files are read, from single escapes up to whole files held in byte arrays. The
 * decoding tests go through a helper that supplies a fixed call and time, so the expected texts
 * are constant. The file tests then look at parameter numbering, the tables filled from the keys,
 * the messages, and the limit on the number of parameters.
 */
#include "rtty/modem/ModemModel.h"

#include <gtest/gtest.h>

namespace rtty {
namespace {

// A fixed UTC moment with single-digit month, day and minute, so the expected texts also show the
// zero padding.
ModemEscapes escapes()
{
    return {QStringLiteral("W9TST"), QDateTime(QDate(2026, 3, 7), QTime(14, 5), Qt::UTC)};
}

// decodeModemValue writes errors through its pointer without testing it, so a caller that wants no
// message gets a local string to take it.
QString decoded(const QString &value, QString *message = nullptr)
{
    QString dropped;
    return decodeModemValue(value, escapes(), message ? message : &dropped);
}

TEST(ModemModel, EscapesExpand)
{
    struct Case
    {
        const char *value;
        QString expected;
    };
    // Covers both ends of the code range, leading zeros, a word in mixed case, and brackets that
    // expand to nothing. The last row shows that a ">" with no "<" before it is ordinary text.
    const Case cases[] = {
        {"<3><13>", QString(QChar(3)) + QChar(13)},
        {"a<<b", "a<b"},
        {"x<>y<foo>z", "xyz"},
        {"<0>", QString(QChar(0))},
        {"<007>", QString(QChar(7))},
        {"<255>", QString(QChar(255))},
        {"de <MyCall> k", "de W9TST k"},
        {"<utc> <date>", "14:05 07-Mar-2026"},
        {"a>b<10>", "a>b\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        QString message;
        EXPECT_EQ(decoded(c.value, &message), c.expected);
        EXPECT_TRUE(message.isEmpty());
    }
}

// The "ab<3>" part has already been consumed when 256 is met, so the message quotes only
// "cd<256>ef" and the decoded beginning is lost. In "k<" nothing was consumed, so the whole value
// is quoted.
TEST(ModemModel, EscapeErrorsEmptyTheValueAndQuoteTheRest)
{
    QString message;
    EXPECT_EQ(decoded("ab<3>cd<256>ef", &message), "");
    EXPECT_EQ(message, "Parameter error: control code greater than 255 in cd<256>ef");
    EXPECT_EQ(decoded("k<", &message), "");
    EXPECT_EQ(message, "Parameter error: < without matching > in k<");
}

TEST(ModemModel, LinesKeysAndSlots)
{
    // Eleven of these lines take a number. The comment, the empty line and the two lines without a
    // key take none, which makes "baud45" number 2 and "xmitcmd" number 3.
    const QByteArray file = "initcmd = <3><13>\n"
                            "' comment\n"
                            "\n"
                            "no equals here\n"
                            "=starts with equals\n"
                            "  baud45 = <3>HB 45<13>  \r\n"
                            "XmitCmd = K\n"
                            "a=b=c\n"
                            "rcvcmd=b=c\n"
                            "baud = plain\n"
                            "shift170 = s170\n"
                            "cwwpm05 = five\n"
                            "cwwpm50 = fifty\n"
                            "txrevoncmd = t\n"
                            "initcmd = later\n";
    // The line without "=" is added a second time to show that its message is not repeated.
    const ModemModel m = readModemModel(file + "no equals here\n", "/m/x.txt", escapes());
    // A line with no key or no "=" is shown once and skipped; a key of no
    // use counts as a parameter.
    EXPECT_EQ(m.messages, (QStringList{"Parameter error: no equals here",
                                       "Parameter error: =starts with equals"}));
    ASSERT_EQ(m.parameters.size(), 11u);
    EXPECT_EQ(m.parameters[2].key, "xmitcmd");
    EXPECT_EQ(m.parameters[3].key, "a");
    // Only the first "=" separates key from value; later ones belong to the value.
    EXPECT_EQ(m.parameters[3].value, "b=c");
    EXPECT_EQ(m.commands[ModemSlot::RcvCmd], "b=c");
    // The file names initcmd twice, and the later line is the one that counts.
    EXPECT_EQ(m.commands[ModemSlot::InitCmd], "later");
    EXPECT_EQ(m.commands[ModemSlot::XmitCmd], "k");
    EXPECT_EQ(m.commands[ModemSlot::TypeAhead], "y");
    ASSERT_EQ(m.speeds.size(), 2u);
    EXPECT_EQ(m.speeds[0].text, "45");
    // Follows the path a caller takes: the speed entry gives a parameter number, and the number
    // gives the command. The literal letters arrive in lower case while the control codes are
    // untouched.
    EXPECT_EQ(m.parameterValue(m.speeds[0].parameter), QString(QChar(3)) + "hb 45" + QChar(13));
    EXPECT_EQ(m.speeds[1].text, "");
    ASSERT_EQ(m.shifts.size(), 1u);
    EXPECT_EQ(m.parameterValue(m.shifts[0].parameter), "s170");
    EXPECT_EQ(m.cwSpeedCommands[5], "five");
    EXPECT_EQ(m.cwSpeedCommands[50], "fifty");
    EXPECT_TRUE(m.transmitReverse);
    EXPECT_FALSE(m.receiveReverse);
}

TEST(ModemModel, SixtyFourParametersAtMost)
{
    // The 64th line ends with a line feed. If the reader took the empty piece after it for a line,
    // the exact case would already report an excess.
    QByteArray file;
    for (int i = 1; i <= 64; ++i)
        file += "shift" + QByteArray::number(i) + " = v\n";
    const ModemModel exact = readModemModel(file, "/m/x.txt", escapes());
    EXPECT_EQ(exact.parameters.size(), 64u);
    EXPECT_TRUE(exact.messages.isEmpty());

    // Any further line, a comment included, is one too many, and is told once.
    const ModemModel over =
        readModemModel(file + "' a comment\nshift65 = v\nshift66 = v\n", "/m/x.txt", escapes());
    EXPECT_EQ(over.parameters.size(), 64u);
    EXPECT_EQ(over.messages, QStringList{"Too many parameters in /m/x.txt - ignoring excess"});
}

TEST(ModemModel, ABadCwSpeedKeyIsSkippedWithItsLineAndTheRestIsRead)
{
    // The first key fails because "x1" is no number, the second because 51 lies beyond the table's
    // last entry, 50.
    for (const char *key : {"cwwpmx1", "CwWpm51"}) {
        SCOPED_TRACE(key);
        const QByteArray line = QByteArray(key) + " = v";
        const ModemModel m = readModemModel("initcmd = i\n  " + line + "  \ncwwpm20 = w\nrttycmd = r\n",
                                            "/m/x.txt", escapes());
        // The message quotes the line with its outer blanks removed but its capitals kept, since
        // only the key and value are lower-cased.
        EXPECT_EQ(m.messages, QStringList{"Parameter error: " + QString::fromLatin1(line)});
        EXPECT_EQ(m.commands[ModemSlot::InitCmd], "i");
        EXPECT_EQ(m.commands[ModemSlot::RttyCmd], "r");
        EXPECT_EQ(m.cwSpeedCommands[20], "w");
        EXPECT_EQ(m.parameters.size(), 4u); // the bad line still counts toward the 64
    }
}

} // namespace
} // namespace rtty
