/*
 * Runs the text, callsign, date and colour helpers over tables of inputs and expected results, so
 * a new case is usually one more row. Inputs are narrow literals read as Latin-1, which turns a
 * byte such as \xD8 into the single character 216. The loops name the current row with
 * SCOPED_TRACE, and the EXPECT macros let the remaining rows run after a failure.
 */
#include "common/Checks.h"

#include <gtest/gtest.h>

namespace common::Common {
namespace {

struct TextCase
{
    const char *in;
    const char *expected;
};

struct FlagCase
{
    const char *in;
    bool expected;
};

TEST(Checks, WPXPrefix)
{
    // In "AB12CD345X" the rightmost digit is the 5, nine characters in, so the result is cut to
    // eight. "123" has no letter before its last digit and falls back to its first two characters
    // plus "0", giving "120".
    const TextCase cases[] = {
        {"K1ABC", "K1"},  {"VP2E", "VP2"}, {"2E0XYZ", "2E0"}, {"AB12CD345X", "AB12CD34"},
        {"XYZQ", "XY0"},  {"9A", "9A0"},   {"123", "120"},     {"", ""},
        {"K", "K0"},
    };
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(WPXPrefix(QString::fromLatin1(c.in)), QString::fromLatin1(c.expected));
    }
}

TEST(Checks, GetWPXPrefix)
{
    // A single-digit designator replaces only the last digit of the prefix: "S59XYZ/7" turns S59
    // into S57. Otherwise the shorter part supplies the prefix, and between parts of equal length
    // the first one does, as the two orders of VP2E and K1AB show. Suffixes such as P, QRP, AM and
    // "mobile" leave the home prefix alone.
    const TextCase cases[] = {
        {"K1ABC/4", "K4"},      {"S59XYZ/7", "S57"},    {"K8Q/1", "K1"},
        {"XYZQ/3", "XY3"},      {"K1ABC/P", "K1"},      {"K1ABC/KH6", "KH6"},
        {"KH6/K1ABC", "KH6"},   {"VP2E/K1AB", "VP2"},   {"K1AB/VP2E", "K1"},
        {"K1ABC/VE", "VE0"},    {"K1ABC/MM2", "K1"},    {"K1ABC/MMX", "MM0"},
        {"PA/K1ABC/P", "PA0"},  {"K1ABC/4/P", "K4"},    {"K1ABC/4/QRP", "K1"},
        {"!K1ABC", "K1"},       {"K1 ABC", "K1"},       {"K1\tABC", "K1"},
        {"/K1ABC", ""},         {"K1ABC/", ""},         {"!", ""},
        {"   ", ""},            {"K1ABC/qrp", "K1"},    {"K1ABC/mobile", "K1"},
        {"K1ABC/AM", "K1"},     {"K1ABC/12", "K1"},     {"K1/4", "K1"},
        {"DL1ABC/OE", "OE0"},   {"K1ABC/X/Y", "K1"},
    };
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(GetWPXPrefix(QString::fromLatin1(c.in)), QString::fromLatin1(c.expected));
    }
}

TEST(Checks, IsInteger)
{
    // The range is judged by value and not by the number of digits: a long run of zeros before 7
    // passes, while the row of nines, too big for a signed 64-bit integer, has to be refused and
    // not wrap into range.
    const FlagCase cases[] = {
        {"", false},      {"   ", false},    {"7", true},       {"+", false},
        {"-", false},     {"  42", true},    {"42 ", false},    {"32767", true},
        {"-32768", true}, {"32768", false},  {"-32769", false}, {"4x", false},
        {"1-2", true},    {"000000000000000000007", true},      {"99999999999999999999", false},
    };
    for (const FlagCase &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(IsInteger(QString::fromLatin1(c.in)), c.expected);
    }
}

TEST(Checks, IsCallsign)
{
    // The limit of 13 counts outer blanks too: " K1ABC " passes, but the same callsign with nine
    // blanks around it is 14 characters long and fails. In "K\xD8" "ABC" the slashed zero is the
    // only digit. The literal is split because the hex escape would otherwise take in the letters
    // A, B and C.
    const FlagCase cases[] = {
        {"K1ABC", true},          {"k1abc/p", true},        {" K1ABC ", true},
        {"K1AB CD", false},       {"KABC", false},          {"1234", false},
        {"K1-ABC", false},        {"", false},              {"ABCDEFGHIJ123", true},
        {"ABCDEFGHIJ1234", false}, {"    K1ABC     ", false}, {"K\xD8" "ABC", true},
    };
    for (const FlagCase &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(IsCallsign(QString::fromLatin1(c.in)), c.expected);
    }
}

TEST(Checks, ValidCallsign)
{
    // Unlike IsCallsign, this test refuses the slashed zero and accepts an inner blank. A check
    // made after upper-casing would see the sharp s row as "SS1" and let it through.
    const FlagCase cases[] = {
        {"k1abc", true},  {"K1 ABC", true},  {"K1ABC/P", true},  {"K1-ABC", false},
        {"K1.ABC", false}, {"", false},      {"K\xD8" "ABC", false}, {"KABC", false},
        {"K1\xC4" "BC", false}, {"\xDF" "1", false}, // the sharp s upper-cases to "SS"
    };
    for (const FlagCase &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(ValidCallsign(QString::fromLatin1(c.in)), c.expected);
    }
}

TEST(Checks, ColoursAndModes)
{
    EXPECT_FALSE(CloseColors(0x000000, 0x000080));        // red 128 apart
    EXPECT_FALSE(CloseColors(0x7F7F7F, 0x7FFF7F));        // green 128 apart
    // One component 128 apart is enough for a refusal, so these three rows each vary a different
    // one.
    EXPECT_FALSE(CloseColors(0x800000, 0x000000));        // blue 128 apart
    EXPECT_TRUE(CloseColors(0x000000, 0x7F7F7F));         // 127 apart in each
    EXPECT_TRUE(CloseColors(-2147483633, -2147483633));   // a system colour equals itself

    const FlagCase modes[] = {{"SSB", true}, {"Am", true},   {"digvoice", true},
                              {"PSK31", false}, {"CW", false}, {"", false}};
    for (const FlagCase &c : modes) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(IsPhoneMode(QString::fromLatin1(c.in)), c.expected);
    }
}

TEST(Checks, GetSignalReport)
{
    struct Case { const char *report, *mode, *expected; };
    // A separator with nothing after it gives an empty report and not the built-in "599", which
    // stands in only for a blank default. A default without a separator, such as "5NN", serves
    // voice and other modes alike.
    const Case cases[] = {
        {"", "SSB", "59"},       {"  ", "usb", "59"},    {"", "RTTY", "599"},
        {" 5NN ", "CW", "5NN"},  {"5NN", "SSB", "5NN"},  {"59/", "PSK31", ""},
        {"59\\599", "CW", "599"}, {"57/579", "FM", "57"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.report);
        EXPECT_EQ(GetSignalReport(QString::fromLatin1(c.report), QString::fromLatin1(c.mode)),
                  QString::fromLatin1(c.expected));
    }
}

TEST(Checks, SelectAntennaDescription)
{
    // The band matches whatever its case but is not trimmed, so " 20m" finds nothing, while the
    // blanks around the Yagi text are removed.
    const QString description = QStringLiteral("Rig [ant20m: 3-element Yagi ] and [ant40m:dipole]");
    struct Case { const char *band, *expected; };
    const Case cases[] = {
        {"20M", "3-element Yagi"}, {"40m", "dipole"}, {"15m", ""}, {"  ", ""}, {" 20m", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.band);
        EXPECT_EQ(SelectAntennaDescription(description, QString::fromLatin1(c.band)),
                  QString::fromLatin1(c.expected));
    }
    // A tag that is never closed counts as absent. QString compares null and empty texts as equal,
    // so either one passes here.
    EXPECT_EQ(SelectAntennaDescription(QStringLiteral("[ant20m: open"), QStringLiteral("20m")),
              QString());
}

TEST(Checks, SmallTests)
{
    EXPECT_EQ(Max(3, -4), 3);
    EXPECT_EQ(Max(-4, -4), -4);
    EXPECT_TRUE(IsDigit(QStringLiteral("7up")));
    EXPECT_FALSE(IsDigit(QStringLiteral("")));
    EXPECT_FALSE(IsDigit(QStringLiteral("x7")));
    EXPECT_TRUE(IsURL(QStringLiteral("HTTPS://example.org")));
    EXPECT_TRUE(IsURL(QStringLiteral("Www.example.org")));
    EXPECT_FALSE(IsURL(QStringLiteral("ftp://example.org")));
    EXPECT_EQ(RemoveBlanks(QStringLiteral(" K1\tA B ")), QStringLiteral("K1AB"));

    // A fixed locale keeps the short and long date formats independent of the machine's settings.
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    EXPECT_TRUE(IsDate(QStringLiteral("2024-05-01"), us));
    EXPECT_TRUE(IsDate(us.toString(QDate(2024, 5, 1), QLocale::ShortFormat), us));
    EXPECT_TRUE(IsDate(us.toString(QDate(2024, 5, 1), QLocale::LongFormat), us));
    EXPECT_FALSE(IsDate(QStringLiteral("2024-13-01"), us));
    EXPECT_FALSE(IsDate(QStringLiteral("K1ABC"), us));
    const struct
    {
        const char *text;
        QDateTime read; // invalid: not a date
    } dates[] = {
        {"2009-05-01 14:05", QDateTime(QDate(2009, 5, 1), QTime(14, 5))},
        {" 2009-05-01  9:05:30 ", QDateTime(QDate(2009, 5, 1), QTime(9, 5, 30))},
        {"2009-05-01", QDateTime(QDate(2009, 5, 1), QTime(0, 0))},
        {"2009-05-01 25:00", QDateTime()},
        {"", QDateTime()},
    };
    for (const auto &d : dates) {
        SCOPED_TRACE(d.text);
        const std::optional<QDateTime> read = ParseDate(QString::fromLatin1(d.text), us);
        EXPECT_EQ(read.has_value(), d.read.isValid());
        // EXPECT_EQ does not stop the test, so an empty optional must be kept from being
        // dereferenced here.
        if (read && d.read.isValid()) {
            EXPECT_EQ(*read, d.read);
        }
    }
    EXPECT_FALSE(IsDate(QStringLiteral(""), us));
}

} // namespace
} // namespace common::Common
