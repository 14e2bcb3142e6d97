#include "psk/PSKBands.h"
#include "qsoinfo/DXCCList.h"
#include "qsoinfo/EntityLabels.h"
#include "qsoinfo/PaneFields.h"
#include "qsoinfo/PrevQSOText.h"

#include <gtest/gtest.h>

#include <set>

using namespace qsoinfo;

namespace {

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
    constexpr Case kCases[] = {
        {1800, "160M"}, {2000, "160M"},     {2000.001, ""}, {5332, "60M"},
        {5405, "60M"},  {10125.5, "30M"},   {148000, "2M"}, {148000.5, ""},
        {0, ""},        {12000, ""},        {-7000, ""},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.kHz);
        EXPECT_EQ(psk::bandForFrequency(c.kHz), QString::fromLatin1(c.band));
    }
    EXPECT_EQ(psk::bandIndex("20m"), 5);
    EXPECT_EQ(psk::bandIndex("4M"), -1);
    EXPECT_EQ(psk::bandName(11), "2M");
    EXPECT_EQ(psk::bandName(12), "");
}

TEST(DXCCList, ReadsQuotedAndPlainItems)
{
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
    for (int i = 0; i < 600; ++i)
        many += "P" + QByteArray::number(i) + "," + QByteArray::number(i) + ",Name\r\n";
    const DXCCList limited = readDXCCList(many);
    EXPECT_EQ(limited.records.size(), 499u);
    EXPECT_EQ(limited.records.back().prefix, "P498");

    EXPECT_TRUE(readDXCCList("").records.empty());
    EXPECT_TRUE(readDXCCList("\r\n  \r\n").error.isEmpty());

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
    EXPECT_EQ(reportedCount("3"), 3);
    EXPECT_EQ(reportedCount("x"), 0);
    EXPECT_EQ(reportedCount(""), 0);
    EXPECT_EQ(reportedCount("40000"), 0);
}

TEST(LocalTime, OffsetsInEitherDecimalForm)
{
    const QDateTime noon(QDate(2024, 1, 1), QTime(12, 0), Qt::UTC);
    platform::NumberSymbols comma;
    comma.decimal = ",";
    comma.group = ".";
    struct Case
    {
        const char *zone;
        const char *caption; // "" when none
    };
    constexpr Case kCases[] = {
        {"5", " local: 2024-01-01 07:00 "},   {"-9.5", " local: 2024-01-01 21:30 "},
        {"-9,5", " local: 2024-01-01 21:30 "}, {"0", " local: 2024-01-01 12:00 "},
        {"5.75", " local: 2024-01-01 06:15 "}, {"", ""},
        {"abc", ""},                          {"1e30", ""},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.zone);
        const std::optional<float> hours = timeZoneHours(c.zone, comma);
        const QString caption = hours ? localTimeCaption(stationLocalTime(noon, *hours)) : "";
        EXPECT_EQ(caption, c.caption);
    }
}

TEST(PaneFields, EveryFieldOnceInBothOrders)
{
    std::set<PaneField> saved, restored;
    for (std::size_t i = 0; i < kPaneFieldCount; ++i) {
        EXPECT_EQ(std::size_t(kPaneFields[i].field), i);
        saved.insert(kPaneFields[i].field);
        restored.insert(kRestoreOrder[i]);
    }
    EXPECT_EQ(saved.size(), kPaneFieldCount);
    EXPECT_EQ(restored, saved);
    EXPECT_EQ(fieldKind(PaneField::LotWMemberCheck), FieldKind::Check);
    EXPECT_EQ(fieldKind(PaneField::CallsignColor), FieldKind::Color);
}
