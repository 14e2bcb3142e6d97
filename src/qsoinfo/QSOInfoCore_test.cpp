/*
 * Checks the panel's rules that need no window, from band lookup and the reading of the entity
 * list to key filters and log filter expressions. Most tests walk a local table of inputs and
 * expected results and hand each row to the function under test, so a changed rule usually means a
 * changed row. Because the rows of a table share their assertions, a trace or a message carries
 * the row's input to show which one failed. The tests share nothing but a constant month list and
 * can run in any order.
 */
#include "tuning/PSKBands.h"
#include "qsoinfo/DXCCList.h"
#include "qsoinfo/EntityLabels.h"
#include "qsoinfo/FieldKeys.h"
#include "qsoinfo/LogFilter.h"
#include "qsoinfo/PaneFields.h"
#include "qsoinfo/PrevQSOText.h"
#include "qsoinfo/UDFRules.h"

#include <gtest/gtest.h>

#include <set>

using namespace qsoinfo;

namespace {

// Calendar order matters, because lastQSOText picks the name by month number: 03 in a stored date
// must come out as the third entry, Mar.
const QStringList kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

} // namespace

TEST(Bands, FrequencyEdgesBelongToTheirBand)
{
    struct Case
    {
        double kHz;
        const char *band;
    };
    // Both edges count as inside a band: 1800 and 2000 are 160M, while 2000.001 is already
    // outside. Zero, a negative value and 12000, which falls between bands, give an empty name.
    constexpr Case kCases[] = {
        {1800, "160M"}, {2000, "160M"},     {2000.001, ""}, {5332, "60M"},
        {5405, "60M"},  {10125.5, "30M"},   {148000, "2M"}, {148000.5, ""},
        {0, ""},        {12000, ""},        {-7000, ""},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.kHz);
        EXPECT_EQ(tuning::bandForFrequency(c.kHz), QString::fromLatin1(c.band));
    }
    // Lower-case "20m" is found although names come back in capitals. An unknown band gives -1,
    // and index 12, one past "2M", gives an empty name instead of failing.
    EXPECT_EQ(tuning::bandIndex("20m"), 5);
    EXPECT_EQ(tuning::bandIndex("4M"), -1);
    EXPECT_EQ(tuning::bandName(11), "2M");
    EXPECT_EQ(tuning::bandName(12), "");
}

TEST(DXCCList, ReadsQuotedAndPlainItems)
{
    // One input mixes the accepted forms. A comma inside quotes stays in the name, blanks before
    // an item and after a plain one are trimmed, a blank line makes no record, and the x after the
    // closing quote is dropped. CR LF and a bare LF both end a record.
    const DXCCList list =
        readDXCCList("\"VP2E\", 12,\"Anguilla, UK\"\r\nK,291,United States  \n\n 1A,246,\"Sov Mil Order\"x\n");
    ASSERT_EQ(list.records.size(), 3u);
    EXPECT_TRUE(list.error.isEmpty());
    EXPECT_EQ(list.records[0].prefix, "VP2E");
    EXPECT_EQ(list.records[0].id, "12");
    EXPECT_EQ(list.records[0].name, "Anguilla, UK");
    EXPECT_EQ(list.records[1].name, "United States");
    EXPECT_EQ(list.records[2].prefix, "1A");
    EXPECT_EQ(list.records[2].name, "Sov Mil Order");
}

TEST(DXCCList, LimitEmptyAndCutRecords)
{
    QByteArray many;
    // Of 600 records the first 499 are kept, numbered from P0, so the last one is P498. Records
    // past the limit are dropped and do not push out earlier ones.
    for (int i = 0; i < 600; ++i)
        many += "P" + QByteArray::number(i) + "," + QByteArray::number(i) + ",Name\r\n";
    const DXCCList limited = readDXCCList(many);
    EXPECT_EQ(limited.records.size(), 499u);
    EXPECT_EQ(limited.records.back().prefix, "P498");

    // Input with nothing in it, or with only blank lines, is not an error; it just yields no
    // records.
    EXPECT_TRUE(readDXCCList("").records.empty());
    EXPECT_TRUE(readDXCCList("\r\n  \r\n").error.isEmpty());

    // The last record ends after two of its three items. The two complete records survive and the
    // error text is set as well, so a filled list alone does not prove that the whole input was
    // read.
    const DXCCList cut = readDXCCList("A,1,One\r\nB,2,Two\r\nC,3");
    EXPECT_EQ(cut.records.size(), 2u);
    EXPECT_EQ(cut.error, "Input past end of file");

    // High bytes stay single-byte characters.
    EXPECT_EQ(readDXCCList("OH0,5,\xc5land").records.at(0).name, QString::fromLatin1("\xc5land"));
}

TEST(EntityLabels, RelabelsByEntity)
{
    struct Case
    {
        const char *code;
        CountyItem county;
        PrimaryItem primary;
        const char *region, *tooltip, *primaryButton, *secondaryButton;
    };
    // Codes are matched as exact text: "291" gives State and County, but " 291" with a leading
    // blank gets the general captions, as do "" and "0". Entity 1 hides the county and leaves its
    // button without a caption. Entities 202, 230, 81, 296 and 336 differ from the general row
    // only in region caption and tooltip.
    const Case kCases[] = {
        {"291", CountyItem::County, PrimaryItem::State, "ARRL", "ARRL section", "State", "County"},
        {"6", CountyItem::County, PrimaryItem::State, "ARRL", "ARRL section", "State", "County"},
        {"1", CountyItem::Hidden, PrimaryItem::Province, "ARRL", "ARRL section", "Province", ""},
        {"202", CountyItem::Secondary, PrimaryItem::Primary, "ARRL", "ARRL section", "Pri sub",
         "Sec"},
        {"230", CountyItem::Secondary, PrimaryItem::Primary, "DOK", "DARC DOK", "Pri sub", "Sec"},
        {"81", CountyItem::Secondary, PrimaryItem::Primary, "DOK", "DARC DOK", "Pri sub", "Sec"},
        {"296", CountyItem::Secondary, PrimaryItem::Primary, "Region", "CQ/WAE region", "Pri sub",
         "Sec"},
        {"336", CountyItem::Secondary, PrimaryItem::Primary, "Area", "Holyland Area", "Pri sub",
         "Sec"},
        {"", CountyItem::Secondary, PrimaryItem::Primary, "", "", "Pri sub", "Sec"},
        {"0", CountyItem::Secondary, PrimaryItem::Primary, "", "", "Pri sub", "Sec"},
        {" 291", CountyItem::Secondary, PrimaryItem::Primary, "", "", "Pri sub", "Sec"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.code);
        const EntityLabels labels = entityLabels(c.code);
        EXPECT_EQ(labels.county, c.county);
        EXPECT_EQ(labels.primary, c.primary);
        EXPECT_EQ(labels.regionCaption, c.region);
        EXPECT_EQ(labels.regionTooltip, c.tooltip);
        EXPECT_EQ(labels.primaryButton, c.primaryButton);
        EXPECT_EQ(labels.secondaryButton, c.secondaryButton);
    }
}

TEST(PrevQSOText, DescribesTheLastQSO)
{
    struct Case
    {
        const char *freq, *qsl, *expected;
    };
    // A frequency that reads as a nonzero number is shown as it stands; "0", an empty string and
    // "abc" fall back to the band. The QSL letter works in lower case too: "r" adds the request,
    // "Y" and "v" the received card, and "N" adds nothing.
    constexpr Case kCases[] = {
        {"7035.5", "Y", "05-Mar-2008 at 1423Z on 7035.5 in PSK31, QSL card rcvd"},
        {"0", "r", "05-Mar-2008 at 1423Z on 40M in PSK31, QSL requested"},
        {"", "N", "05-Mar-2008 at 1423Z on 40M in PSK31"},
        {"abc", "v", "05-Mar-2008 at 1423Z on 40M in PSK31, QSL card rcvd"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.freq);
        EXPECT_EQ(lastQSOText("2008-03-05 14:23", c.freq, "40M", "PSK31", c.qsl, kMonths),
                  c.expected);
    }
    // Text that is not a number counts as 0, and so does 40000, which is above 32767, the largest
    // signed 16-bit value.
    EXPECT_EQ(reportedCount("3"), 3);
    EXPECT_EQ(reportedCount("x"), 0);
    EXPECT_EQ(reportedCount(""), 0);
    EXPECT_EQ(reportedCount("40000"), 0);
}

TEST(LocalTime, OffsetsInEitherDecimalForm)
{
    const QDateTime noon(QDate(2024, 1, 1), QTime(12, 0), Qt::UTC);
    // With these symbols a point is the grouping mark, yet "-9.5" must still mean nine and a half
    // hours and not 95, just like "-9,5".
    platform::NumberSymbols comma;
    comma.decimal = ",";
    comma.group = ".";
    struct Case
    {
        const char *zone;
        const char *caption; // "" when none
    };
    // Hours are subtracted from UTC, so positive zones lie to the west: noon with 5 gives 07:00,
    // with 5.75 gives 06:15, and with -9.5 gives 21:30. Empty, non-numeric and absurdly large
    // offsets end in no caption.
    constexpr Case kCases[] = {
        {"5", " local: 2024-01-01 07:00 "},   {"-9.5", " local: 2024-01-01 21:30 "},
        {"-9,5", " local: 2024-01-01 21:30 "}, {"0", " local: 2024-01-01 12:00 "},
        {"5.75", " local: 2024-01-01 06:15 "}, {"", ""},
        {"abc", ""},                          {"1e30", ""},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.zone);
        const std::optional<float> hours = timeZoneHours(c.zone, comma);
        // An offset that cannot be read becomes an empty caption here, so the table can describe
        // it in the same way as a time that has no caption.
        const QString caption = hours ? localTimeCaption(stationLocalTime(noon, *hours)) : "";
        EXPECT_EQ(caption, c.caption);
    }
}

TEST(PaneFields, EveryFieldOnceInBothOrders)
{
    std::set<PaneField> saved, restored;
    for (std::size_t i = 0; i < kPaneFieldCount; ++i) {
        // The table is indexed by the field's numeric value, so entry i must describe field i;
        // inserting an entry out of step with the enum fails here.
        EXPECT_EQ(std::size_t(kPaneFields[i].field), i);
        saved.insert(kPaneFields[i].field);
        restored.insert(kRestoreOrder[i]);
    }
    // A set drops duplicates, so a full-sized set proves that no field is saved twice. Equality
    // with the restored set then shows that the restore order, whatever its sequence, neither
    // misses nor repeats a field.
    EXPECT_EQ(saved.size(), kPaneFieldCount);
    EXPECT_EQ(restored, saved);
    EXPECT_EQ(fieldKind(PaneField::LotWMemberCheck), FieldKind::Check);
    EXPECT_EQ(fieldKind(PaneField::CallsignColor), FieldKind::Color);
}

TEST(FieldKeys, EachRuleLetsThroughOrConvertsItsCharacters)
{
    using R = KeyPressRule;
    struct Case
    {
        R rule;
        qint16 typed, result;
    };
    // A result of 0 means the key is swallowed. DigitsOnly lets backspace (8) through but not
    // Ctrl+V (22), while ControlFilter passes 3, 8, 22 and 24 and drops other control codes such
    // as 13. UpperAll turns 0xE9 into 0xC9 but drops 0xFF, whose capital does not exist in
    // Latin-1; UpperForm keeps 0xFF, and UpperLetters leaves accented letters alone.
    constexpr Case kCases[] = {
        {R::Plain, 'a', 'a'},         {R::Plain, 13, 13},           {R::DigitsOnly, '7', '7'},
        {R::DigitsOnly, 8, 8},        {R::DigitsOnly, 'a', 0},      {R::DigitsOnly, '-', 0},
        {R::DigitsOnly, 22, 0},       {R::DigitsOnly, 13, 0},       {R::ControlFilter, 'n', 'n'},
        {R::ControlFilter, ' ', ' '}, {R::ControlFilter, 3, 3},     {R::ControlFilter, 8, 8},
        {R::ControlFilter, 22, 22},   {R::ControlFilter, 24, 24},   {R::ControlFilter, 13, 0},
        {R::ControlFilter, 1, 0},     {R::UpperAll, 'a', 'A'},      {R::UpperAll, '1', '1'},
        {R::UpperAll, ' ', ' '},      {R::UpperAll, 0xE9, 0xC9},    {R::UpperAll, 0xFF, 0},
        {R::UpperLetters, 'z', 'Z'},  {R::UpperLetters, 0xE9, 0xE9}, {R::UpperLetters, '/', '/'},
        {R::UpperForm, 'n', 'N'},     {R::UpperForm, 0xFF, 0xFF},   {R::UpperForm, 13, 13},
    };
    for (const Case &c : kCases)
        EXPECT_EQ(filterFieldKey(c.rule, c.typed), c.result) << int(c.rule) << " " << c.typed;
}

TEST(FieldKeys, CtrlDigitsGiveReportsAndWhichKeysStartTheQSO)
{
    struct Case
    {
        qint16 code, shift, digit;
        bool starts;
    };
    // A report digit needs a shift state of exactly 2 and a code from '1' to '9': '7' with 6 gives
    // 0, and so does '0' with 2. Starting a QSO is judged separately, so a plain '7' starts one
    // without giving a report, while Ctrl+A, backspace and Enter do neither.
    constexpr Case kCases[] = {
        {'7', 2, 7, true},  {'1', 2, 1, true}, {'9', 2, 9, true},  {'0', 2, 0, false},
        {'7', 0, 0, true},  {'7', 6, 0, true}, {103, 2, 0, false}, {'V', 2, 0, true},
        {'A', 2, 0, false}, {8, 0, 0, false},  {13, 0, 0, false},  {0, 0, 0, false},
        {46, 0, 0, true},   {'V', 3, 0, true}, {112, 0, 0, true},
    };
    for (const Case &c : kCases) {
        EXPECT_EQ(reportDigit(c.code, c.shift), c.digit) << c.code << "/" << c.shift;
        EXPECT_EQ(startsQSO(c.code, c.shift), c.starts) << c.code << "/" << c.shift;
    }
}

TEST(UserItems, EveryStyleFiltersKeys)
{
    struct Case
    {
        qint16 style, key;
        const char *text;
        qint16 result;
    };
    // The text already in the field matters: style 2 accepts a comma after "1" but refuses a
    // second one after "1,5". The separator is the one passed in, so a point is refused here.
    // Styles 1 and 3 refuse the minus sign, 5 and 8 lower the case, 6 and 9 raise it, and 7, 8 and
    // 9 take only plain letters. Control codes such as 8 and 22 pass so that editing keeps
    // working.
    const Case kCases[] = {
        {0, '-', "1-", '-'},  {0, '7', "", '7'},    {0, 'a', "", 0},      {0, '.', "", 0},
        {0, 22, "", 22},      {1, '-', "", 0},      {1, 8, "", 8},        {1, '3', "", '3'},
        {2, ',', "1", ','},   {2, ',', "1,5", 0},   {2, '.', "", 0},      {2, '-', "1,5", '-'},
        {3, '-', "", 0},      {3, ',', "", ','},    {3, 24, "", 24},      {4, 0xE9, "", 0xE9},
        {5, 'A', "", 'a'},    {5, '1', "", '1'},    {6, 'a', "", 'A'},    {6, 0xFF, "", 0},
        {7, 'a', "", 'a'},    {7, 'Z', "", 'Z'},    {7, '1', "", 0},      {7, ' ', "", 0},
        {7, 0xE9, "", 0},     {7, 3, "", 3},        {7, '[', "", 0},      {8, 'Q', "", 'q'},
        {8, '5', "", 0},      {9, 'q', "", 'Q'},    {9, 0xE9, "", 0},     {9, 8, "", 8},
        {10, '%', "", '%'},
    };
    for (const Case &c : kCases)
        EXPECT_EQ(filterUDFKey(c.style, c.key, QString::fromLatin1(c.text), QLatin1Char(',')),
                  c.result)
            << c.style << " " << c.key << " " << c.text;
    // A separator above "9" in the code table never passes.
    EXPECT_EQ(filterUDFKey(2, 0xB7, "", QChar(0xB7)), 0);
}

TEST(UserItems, ParameterNamesAndStyleNames)
{
    // Just the first character after the hyphen counts as the item number, so "-25" gives item 2.
    const auto name = parseUDFParameterName("UDFStyle-25");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->kind, "UDFStyle");
    EXPECT_EQ(name->item, 2);
    // A missing hyphen, nothing after it, a letter, or the digit 8 must give no result, so such a
    // name is never taken for some item.
    for (const char *bad : {"UDFStyle", "UDFStyle-", "UDFStyle-8", "UDFStyle-x"})
        EXPECT_FALSE(parseUDFParameterName(bad)) << bad;
    // Style names are matched with case, unlike band names: "List" is 10 and "list" is unknown.
    EXPECT_EQ(udfStyleCode("Positive Number"), 3);
    EXPECT_EQ(udfStyleCode("List"), 10);
    EXPECT_FALSE(udfStyleCode("list"));
}

TEST(UserItems, TheReferenceItemFollowsTheCaptions)
{
    struct Case
    {
        qint16 index, item;
        const char *current, *value;
        qint16 result;
    };
    // The result is the item whose caption is the reference name, or -1 for none. Naming item 6
    // "pota" makes it 6, since case is ignored; renaming an item away from "POTA" gives -1, and an
    // unrelated change from "x" to "y" keeps 6. The whole caption must match, so "NPOTA" does not
    // count.
    const Case kCases[] = {
        {-1, 6, "user-defined 6", "pota", 6}, {6, 6, "POTA", "Park", -1},
        {6, 2, "POTA", "Other", -1},          {6, 2, "x", "y", 6},
        {6, 6, "pota", "POTA", 6},            {-1, 3, "NPOTA", "x", -1},
    };
    for (const Case &c : kCases)
        EXPECT_EQ(captionIndex(c.index, c.item, c.current, c.value, "POTA"), c.result)
            << c.current << " -> " << c.value;
}

TEST(LogFilters, EachLabelFiltersByItsItem)
{
    struct Case
    {
        qint16 label;
        QString value;
        qint16 check;
        const char *region;
        const char *expression; // null: no filter
    };
    // Values are trimmed, lose control characters and have quotes doubled before they enter an
    // expression. Wildcards are bracketed in LIKE patterns but stay plain after "=", as K1*X?
    // shows. A grid is cut to four characters before bracketing, so "f#[1" still counts as four,
    // and three characters give no filter. An empty azimuth searches for -1, and label 39 picks
    // its column by the region caption.
    const Case kCases[] = {
        {0, "dl1abc/p", 0, "",
         "(Call = 'DL1ABC/P') or (Call LIKE '*/DL1ABC/P') or (Call LIKE 'DL1ABC/P/*') or "
         "(Call LIKE '*/DL1ABC/P/*')"},
        {0, "K1*X?", 0, "",
         "(Call = 'K1*X?') or (Call LIKE '*/K1[*]X[?]') or (Call LIKE 'K1[*]X[?]/*') or "
         "(Call LIKE '*/K1[*]X[?]/*')"},
        {1, " O'Brien ", 0, "", "NAME = 'O''Brien'"},
        {2, "Ber\rlin", 0, "", "QTH = 'Berlin'"},
        {2, "", 0, "", "QTH = ''"},
        {8, "fn31pr", 0, "", "GRIDSQUARE LIKE 'FN31*'"},
        {8, "fn31", 0, "", "GRIDSQUARE LIKE 'FN31*'"},
        {8, "FN3", 0, "", nullptr},
        {8, "f#[1", 0, "", "GRIDSQUARE LIKE 'F[#][[]1*'"},
        {9, "", 1, "", "QSL_SENT = 'Y'"},
        {9, "", 2, "", "NOT(QSL_SENT = 'Y')"},
        {21, "", 0, "", "NOT(QSL_SENT_VIA ='B')"},
        {37, "", 0, "", "ANT_AZ = -1"},
        {37, " 270 ", 0, "", "ANT_AZ = 270"},
        {37, "27a", 0, "", nullptr},
        {39, "n12", 0, "DOK", "APP_LEDGERLY_DOK = 'N12'"},
        {39, "ENY", 0, "ARRL", "ARRL_SECT = 'ENY'"},
        {39, "x", 0, "Area", nullptr},
        {47, "w1/hb-001", 0, "", "SOTA_REF = 'W1/HB-001'"},
        {44, "FN31", 0, "", nullptr},
        {5, "x", 0, "", nullptr},
        {52, "x", 0, "", nullptr},
    };
    for (const Case &c : kCases) {
        const std::optional<LogFilter> filter = logFilter(c.label, c.value, c.check, c.region);
        if (!c.expression) {
            EXPECT_FALSE(filter) << c.label << " " << c.value.toStdString();
            continue;
        }
        // This has to be an ASSERT: the lines below read through the optional, which is undefined
        // when it is empty.
        ASSERT_TRUE(filter) << c.label << " " << c.value.toStdString();
        EXPECT_EQ(filter->expression, c.expression);
        // The callsign filter has a long expression, so its caption shows the call in capitals;
        // the other labels show the expression itself.
        if (c.label == 0)
            EXPECT_EQ(filter->caption, "Filter: Previous QSOs with " + c.value.toUpper());
        else
            EXPECT_EQ(filter->caption, "Filter: " + QString(c.expression));
    }
}
