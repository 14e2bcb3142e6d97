/*
 * Tables of cases pin down the texts that macro commands put into a transmission: distances, path
 * names, serial numbers, a sentence on an earlier QSO, greetings and the standard form of a
 * logging command. The tests build no window and read no settings; a row holds plain inputs beside
 * the exact output. Where number symbols are passed they are default-constructed, and the expected
 * decimal points rest on that.
 */
#include "macros/MacroValues.h"

#include <gtest/gtest.h>

namespace {

using namespace macros;

TEST(MacroValues, Distance)
{
    // Distances are cut, not rounded, to one decimal: 3456.78 gives 3456.7 and 0.75 gives 0.7. A
    // zero distance is a case of its own, shown as 0.1 with no blank before the unit, while 0.02
    // miles still gives 0.0 mi.
    const struct
    {
        float miles;
        bool km;
        const char *decimal;
        const char *text;
    } cases[] = {
        {3456.78f, false, ".", "3456.7 mi"},
        {3456.78f, true, ".", "5563.1 km"}, // 5563.148 in single precision
        {0.75f / 1.609344f, true, ".", "0.7 km"},
        {0.75f, false, ".", "0.7 mi"},
        {0.02f, false, ".", "0.0 mi"},
        {0.0f, false, ".", "0.1mi"},
        {0.0f, true, ",", "0,1km"},
        {12.0f, false, ",", "12.0 mi"}, // only the zero distance takes the locale's symbol
    };
    for (const auto &c : cases)
        EXPECT_EQ(distanceText(c.miles, c.km, c.decimal), c.text) << c.miles << (c.km ? " km" : "");
}

TEST(MacroValues, AntennaPath)
{
    // The letter is matched by case: S is the short path, but s is unknown, as is an empty text.
    const char *const cases[][2] = {{"S", "short path"}, {"L", "long path"}, {"G", "grayline"},
                                    {"O", "indirect path"}, {"", "unknown"}, {"s", "unknown"}};
    for (const auto &c : cases)
        EXPECT_EQ(antennaPathName(c[0]), c[1]) << c[0];
}

TEST(MacroValues, SerialForm)
{
    const platform::NumberSymbols symbols;
    // A counted number is padded to three places, so 7 becomes 007; 1234 is long enough, and texts
    // holding another character come back unchanged.
    const struct
    {
        const char *text;
        bool counted;
        const char *form;
    } cases[] = {{"7", true, "007"},      {"42", true, "042"}, {"1234", true, "1234"},
                 {"7", false, "7"},       {"", true, ""},      {"x1", true, "x1"},
                 {"1\xd8", true, "1\xd8"}};
    for (const auto &c : cases)
        EXPECT_EQ(serialForm(QString::fromLatin1(c.text), c.counted, symbols),
                  QString::fromLatin1(c.form))
            << c.text;
}

TEST(MacroValues, PreviousQsoSentence)
{
    const platform::NumberSymbols symbols;
    const QDateTime may(QDate(2009, 5, 1), QTime(14, 5));
    const QDateTime november(QDate(2008, 11, 2), QTime(21, 30));
    const struct
    {
        // With frequency -1 the sentence leaves the frequency out, yet the frequency function
        // gives the band; an empty or zero frequency gives the band in both.
        PreviousQso qso;
        const char *sentence;
        const char *frequency;
    } cases[] = {
        {{may, 3, "14.07", "20M", "PSK31", " y "},
         "The last of our 3 QSOs was at 14:05 UTC of 2009-05-01 on 14.070 MHz in PSK31; tnx for "
         "the QSL!",
         "14.070"},
        {{november, 1, "", "20M", "RTTY", "R"},
         "Our only previous QSO was at 21:30 UTC of 2008-11-02 on 20M in RTTY.", "20M"},
        {{may, 0, "0", "20M", "", "V"},
         "The last of our 0 QSOs was at 14:05 UTC of 2009-05-01 on 20M ; tnx for the QSL!", "20M"},
        {{may, 2, "-1", "20M", "CW", ""},
         "The last of our 2 QSOs was at 14:05 UTC of 2009-05-01 in CW.", "20M"},
        {{may, 2, "7.035", "40M", "", "n"},
         "The last of our 2 QSOs was at 14:05 UTC of 2009-05-01 on 7.035 MHz .", "7.035"},
        {{std::nullopt, 4, "14.07", "20M", "CW", "Y"}, "This is the first time we've worked.",
         "14.070"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(previousQsoSentence(c.qso, symbols), c.sentence);
        EXPECT_EQ(previousQsoFrequency(c.qso, symbols), c.frequency);
    }
    // Blanks and case don't count: " y " above confirms as S does here, while R and n don't.
    EXPECT_TRUE(qslConfirmed(" S"));
    EXPECT_FALSE(qslConfirmed(""));

    // Afternoon runs from 12 to 17; an unknown hour has a greeting of its own.
    const struct
    {
        std::optional<int> hour;
        const char *word, *abbreviation;
    } greetings[] = {{11, "Good morning", "GM"},   {12, "Good afternoon", "GA"},
                     {17, "Good afternoon", "GA"}, {18, "Good evening", "GE"},
                     {0, "Good morning", "GM"},    {std::nullopt, "Good day", "GD"}};
    for (const auto &g : greetings) {
        EXPECT_EQ(greeting(g.hour, false), g.word);
        EXPECT_EQ(greeting(g.hour, true), g.abbreviation);
    }
}

TEST(MacroValues, UploadFlagsAndTheStandardForm)
{
    // Upload words are accepted in another order and written back in the standard one; other words
    // and the part after the colon are dropped.
    const struct
    {
        const char *cmd;
        bool eqsl, lotw, clublog, qrz;
        const char *form;
    } cases[] = {
        {"log_qso", false, false, false, false, "log_qso"},
        {"log_lotw_eqsl_qso", true, true, false, false, "log_eqsl_lotw_qso"},
        {"log_clublog_qrz_qso", false, false, true, true, "log_clublog_qrz_qso"},
        {"log_my_qrz_qso: audio", false, false, false, true, "log_qrz_qso"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cmd);
        const UploadFlags f = uploadFlags(c.cmd);
        EXPECT_EQ(f.eQSL, c.eqsl);
        EXPECT_EQ(f.LoTW, c.lotw);
        EXPECT_EQ(f.ClubLog, c.clublog);
        EXPECT_EQ(f.QRZ, c.qrz);
        EXPECT_EQ(standardLogForm(f), c.form);
    }
}

} // namespace
