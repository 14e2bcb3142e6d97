#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

const NumberSymbols kStandard{".", ","};
const NumberSymbols kGerman{",", "."};

TEST(Numbers, RoundHalfEven)
{
    EXPECT_EQ(roundHalfEven(2.5), 2.0);
    EXPECT_EQ(roundHalfEven(3.5), 4.0);
    EXPECT_EQ(roundHalfEven(-2.5), -2.0);
    EXPECT_EQ(roundHalfEven(2.6), 3.0);
}

TEST(Numbers, TextToInt16)
{
    struct Case { const char *text; int value; int error; };
    const Case cases[] = {
        {" 1,234 ", 1234, 0}, {"32767", 32767, 0}, {"32768", 0, Err::Overflow},
        {"-32768", -32768, 0}, {"abc", 0, Err::TypeMismatch}, {"", 0, Err::TypeMismatch},
        {"2.5", 2, 0}, {"3.5", 4, 0}, {"+7", 7, 0}, {"1e3", 1000, 0},
        {"12abc", 0, Err::TypeMismatch}, {"-", 0, Err::TypeMismatch},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const Result<qint16> r = textToInt16(QString::fromLatin1(c.text), kStandard);
        EXPECT_EQ(r.error(), c.error);
        if (r) {
            EXPECT_EQ(*r, c.value);
        }
    }
}

TEST(Numbers, LocaleConversionsFollowTheSymbols)
{
    EXPECT_EQ(*textToDouble("1.234,5", kGerman), 1234.5);
    EXPECT_EQ(textToDouble("1,234.5", kGerman).error(), Err::TypeMismatch);
    EXPECT_EQ(*textToInt32("32768", kStandard), 32768);
    EXPECT_EQ(textToInt32("2147483648", kStandard).error(), Err::Overflow);
    EXPECT_EQ(textToSingle("1e39", kStandard).error(), Err::Overflow);
    EXPECT_TRUE(*textToBoolean("true", kStandard));
    EXPECT_TRUE(*textToBoolean("-1", kStandard));
    EXPECT_FALSE(*textToBoolean("False", kStandard));
    EXPECT_FALSE(*textToBoolean("0", kStandard));
    EXPECT_EQ(textToBoolean("yes", kStandard).error(), Err::TypeMismatch);
}

TEST(Numbers, LeadingNumber)
{
    EXPECT_EQ(leadingNumber("14O70"), 14.0);
    EXPECT_EQ(leadingNumber("  14070.5 kHz"), 14070.5);
    EXPECT_EQ(leadingNumber("1 2 3"), 123.0);
    EXPECT_EQ(leadingNumber("-3.5e2x"), -350.0);
    EXPECT_EQ(leadingNumber("&HFF"), 255.0);
    EXPECT_EQ(leadingNumber("abc"), 0.0);
    EXPECT_EQ(leadingNumber(""), 0.0);
}

TEST(Numbers, FormatNumber)
{
    struct Case { double value; const char *pattern; const char *expected; };
    const Case cases[] = {
        {14.0805, "###.######", "14.0805"},
        {0.4725, "###.######", ".4725"},
        {14, "###.######", "14."},
        {14070.5, "#,###.000", "14,070.500"},
        {1234.5, "#,###.000", "1,234.500"},
        {2.5, "00", "03"},          // half away from zero
        {7, "00", "07"},
        {0.125, "0.00", "0.13"},
        {-1.5, "0", "-2"},
        {-0.0001, "0.00", "0.00"},
        {3.14159, "##0.000", "3.142"},
        {999.9996, "##0.000", "1000.000"},
        {5, "0 Hz", "5 Hz"},
        {7, "000", "007"},
        {1234, "000", "1234"},
        {12.34, "##.#", "12.3"},
        {0.25, "##.#", ".3"},
        {14070.25, "#######.#", "14070.3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(formatNumber(c.value, c.pattern, kStandard), QString::fromLatin1(c.expected));
    }
    EXPECT_EQ(formatNumber(14.0805, "###.######", kGerman), "14,0805");
}

TEST(Numbers, FormatDate)
{
    const QDateTime t(QDate(2025, 3, 5), QTime(9, 5, 3), Qt::UTC);
    const QStringList months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    struct Case { const char *pattern; const char *expected; };
    const Case cases[] = {
        {"yyyy-mm-dd hh:nn:ss", "2025-03-05 09:05:03"},
        {"dd-mmm-yyyy", "05-Mar-2025"},
        {"hhnn", "0905"},
        {"hh:mm", "09:05"},
        {"YYYY-MM-DD", "2025-03-05"},
        {"yymmdd", "250305"},
        {"ddddd hh:nn", "3/5/2025 09:05"},
        {"hh", "09"},
        {"nn", "05"},
        {"hh:nn", "09:05"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(formatDate(t, c.pattern, months), QString::fromLatin1(c.expected));
    }
    EXPECT_EQ(formatDate(t, "ddddd", months, "dd.MM.yyyy"), "05.03.2025");
}

TEST(Numbers, ErrorTexts)
{
    EXPECT_EQ(ErrorText(6), "Overflow");
    EXPECT_EQ(ErrorText(13), "Type mismatch");
    EXPECT_EQ(ErrorText(5), "Invalid procedure call or argument");
}

} // namespace
