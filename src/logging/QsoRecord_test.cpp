/*
 * Turns filled QsoRecordFields into record text and reads it back through the ADIF reader, so the
 * checks see fields by name. One test pins the whole record of a standard contact; a second
 * changes a fresh copy of that contact per case and looks only at the fields named there. The
 * number formatters and the choice between a label's frequency and the stored one are called
 * directly.
 */
#include "logging/QsoRecord.h"

#include "logging/AdifReader.h"

#include <gtest/gtest.h>

#include <functional>

using namespace logging;

namespace {

// A contact with no looked-up position, so LAT and LON must come from the grid: FN42 covers 42 to
// 43 N and 72 to 70 W, and its centre, 42.5 N 71 W, reads N042 30.000 and W071 00.000. Own seconds
// become decimal minutes: 43' 45" gives 43.750.
QsoRecordFields fixture()
{
    QsoRecordFields f;
    f.callsign = "DL1ABC";
    f.transmitMHz = 14071.650 / 1000;
    f.band = "20M";
    f.receiveMHz = 14070.150 / 1000;
    f.receiveBand = "20M";
    f.mode = "PSK31";
    f.start = QDateTime(QDate(2025, 3, 7), QTime(9, 15, 42), Qt::UTC);
    f.stop = f.start;
    f.grid = "FN42";
    f.myLatitude = "41 43' 45\" N";
    f.myLongitude = "72 42' 30\" W";
    f.myGrid = "FN31pr";
    f.antPath = "S";
    return f;
}

// The record's fields by upper-case name, as another reader sees them.
QMap<QByteArray, QByteArray> read(const QsoRecordFields &f)
{
    const adiftest::AdifFile file =
        adiftest::readAdif(buildQsoRecord(f, platform::NumberSymbols{}).text().toLatin1());
    EXPECT_EQ(file.records.size(), 1);
    QMap<QByteArray, QByteArray> map;
    for (const adiftest::Field &field : file.records.value(0)) {
        // insert() would replace the earlier value, so a field written twice has to be caught
        // here.
        EXPECT_FALSE(map.contains(field.first)) << field.first.toStdString();
        map.insert(field.first, field.second);
    }
    return map;
}

TEST(QsoRecordTest, TheFixturesRecord)
{
    const auto m = read(fixture());
    const std::pair<const char *, const char *> expected[] = {
        {"CALL", "DL1ABC"},           {"FREQ", "14.07165"},        {"BAND", "20M"},
        {"FREQ_RX", "14.07015"},      {"BAND_RX", "20M"},          {"MODE", "PSK31"},
        {"QSO_DATE", "20250307"},     {"TIME_ON", "091542"},       {"TIME_OFF", "091542"},
        {"GRIDSQUARE", "FN42"},       {"LAT", "N042 30.000"},      {"LON", "W071 00.000"},
        {"MY_LAT", "N041 43.750"},    {"MY_LON", "W072 42.500"},   {"MY_GRIDSQUARE", "FN31pr"},
        {"ANT_PATH", "S"},            {"DISTANCE", "165.20"},      {"ANT_AZ", "58"},
    };
    for (const auto &[name, value] : expected)
        EXPECT_EQ(m.value(name), value) << name;
    // Without the count a surplus field would pass, as the loop looks only at the expected names.
    EXPECT_EQ(m.size(), std::size(expected));
    // The map is sorted by name and has lost the order, hence the raw text; the 11 in LAT counts
    // the characters of "N042 30.000".
    const QString text = buildQsoRecord(fixture(), {}).text();
    EXPECT_TRUE(text.startsWith("<CALL:6>DL1ABC <GRIDSQUARE:4>FN42 <LAT:11>N042 30.000 "));
    EXPECT_TRUE(text.endsWith(" <EOR>"));
}

TEST(QsoRecordTest, Variants)
{
    struct Case
    {
        const char *name;
        std::function<void(QsoRecordFields &)> change;
        std::vector<std::pair<const char *, const char *>> present; // "" value: absent
    };
    // The frequency pattern forces no digit: 0.4725 MHz starts with the point and 14 MHz ends with
    // it. A grid that is no locator (FN4, XN42) also drops the callbook position, distance and
    // azimuth. A rotor heading replaces only the computed azimuth, a number rounded (45.6 to 46)
    // and a text as it is; the distance stays 165.20.
    const Case cases[] = {
        {"14080.5 kHz", [](auto &f) { f.transmitMHz = 14080.5 / 1000; }, {{"FREQ", "14.0805"}}},
        {"472.5 kHz", [](auto &f) { f.transmitMHz = 472.5 / 1000; }, {{"FREQ", ".4725"}}},
        {"14000 kHz", [](auto &f) { f.transmitMHz = 14000.0 / 1000; }, {{"FREQ", "14."}}},
        {"receive off band", [](auto &f) { f.receiveBand = ""; }, {{"BAND_RX", ""}}},
        {"grid FN4 with callbook",
         [](auto &f) { f.grid = "FN4"; f.lookupLatitude = "42 N"; f.lookupLongitude = "71 W"; },
         {{"GRIDSQUARE", ""}, {"LAT", ""}, {"LON", ""}, {"DISTANCE", ""}, {"ANT_AZ", ""}}},
        {"grid XN42 with callbook",
         [](auto &f) { f.grid = "XN42"; f.lookupLatitude = "42 N"; f.lookupLongitude = "71 W"; },
         {{"GRIDSQUARE", ""}, {"LAT", ""}, {"DISTANCE", ""}, {"ANT_AZ", ""}}},
        {"callbook position",
         [](auto &f) { f.lookupLatitude = "42 30' 0\" N"; f.lookupLongitude = "71 0' 0\" W"; },
         {{"LAT", "N042 30.000"}, {"LON", "W071 00.000"}, {"ANT_AZ", "58"}}},
        {"path G", [](auto &f) { f.antPath = "G"; },
         {{"ANT_PATH", "G"}, {"DISTANCE", "0.01"}, {"ANT_AZ", "-1"}}},
        {"no path", [](auto &f) { f.antPath = " "; },
         {{"ANT_PATH", ""}, {"DISTANCE", ""}, {"ANT_AZ", ""}}},
        {"heading 45.6", [](auto &f) { f.rotorHeading = "45.6"; },
         {{"ANT_AZ", "46"}, {"DISTANCE", "165.20"}}},
        {"heading text", [](auto &f) { f.rotorHeading = "NE"; }, {{"ANT_AZ", "NE"}}},
        {"own place", [](auto &f) { f.grid = "FN31pr"; f.myLatitude = ""; f.myLongitude = "";
                                    // The position set here is the centre of FN31pr: 41 degrees +
                                    // 42.5' + 1.25' gives 41 43' 45" N. With both ends in one
                                    // place the distance is 0.01 and no azimuth is written.
                                    f.myLatitude = "41 43' 45\" N"; f.myLongitude = "72 42' 30\" W"; },
         {{"DISTANCE", "0.01"}, {"ANT_AZ", ""}}},
        {"contest info off",
         [](auto &f) { f.contestInfo = false; f.rxSerial = "1"; f.txSerial = "2"; f.contestName = "X"; },
         {{"SRX", ""}, {"STX", ""}, {"CONTEST_ID", ""}}},
        {"contest info on",
         [](auto &f) { f.rxSerial = "1"; f.txSerial = "2"; f.contestName = "X"; },
         {{"SRX", "1"}, {"STX", "2"}, {"CONTEST_ID", "X"}}},
        {"region Area", [](auto &f) { f.regionField = regionFieldName("Area"); f.award = "NORTH"; },
         {{"APP_LEDGERLY_REGION", "NORTH"}}},
        {"region DOK", [](auto &f) { f.regionField = regionFieldName("dok"); f.award = "A01"; },
         {{"APP_LEDGERLY_DOK", "A01"}}},
        {"QSL, buro, QTH ID",
         [](auto &f) { f.qslRequested = true; f.buro = true; f.myQthId = true; },
         {{"QSL_SENT", "R"}, {"QSL_RCVD", "R"}, {"QSL_SENT_VIA", "B"},
          {"APP_LEDGERLY_MY_QTHID", "Mobile_FN31pr"}}},
        {"province for entity 1",
         [](auto &f) { f.dxcc = "1"; f.province = "ON"; f.stateReplica = "MA"; },
         {{"STATE", "ON"}, {"DXCC", "1"}}},
        {"state for entity 291",
         [](auto &f) { f.dxcc = "291"; f.province = "ON"; f.stateReplica = "MA"; },
         {{"STATE", "MA"}}},
        {"invalid own grid", [](auto &f) { f.myGrid = "FN3"; },
         {{"MY_LAT", ""}, {"MY_GRIDSQUARE", ""}, {"DISTANCE", ""}, {"ANT_AZ", ""}}},
        {"user item 2", [](auto &f) { f.userItems[2] = " picked "; },
         {{"APP_LEDGERLY_USER_DEFINED_2", "picked"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QsoRecordFields f = fixture();
        c.change(f);
        const auto m = read(f);
        for (const auto &[name, value] : c.present) {
            // value() returns an empty array for a missing key too, so comparing with "" could not
            // tell an empty field from one left out; contains() can.
            if (*value)
                EXPECT_EQ(m.value(name), value) << name;
            else
                EXPECT_FALSE(m.contains(name)) << name;
        }
    }
    EXPECT_EQ(adifDistance(5912.347), "5912.35");
    EXPECT_EQ(adifDistance(0.5), ".50");
    // 0.4 rounds to 0, for which the pattern shows no digit, so the text is empty; -1 below keeps
    // its sign.
    EXPECT_EQ(adifAzimuth(0.4), "");
    EXPECT_EQ(adifAzimuth(-1), "-1");
    EXPECT_EQ(adifFrequency(7.035), "7.035");
}

// Without a sound card the mode's labels hold no frequency; the contact is
// logged on the stored one all the same.
TEST(QsoRecordTest, LoggedFrequencyNeverNeedsTheCard)
{
    const platform::NumberSymbols symbols{};
    // The label wins when it holds a number, its grouping comma accepted: 14,071.650 gives
    // 14.07165 although 14070 is stored. A label of "---" falls back to 7035.5 / 1000.
    const struct
    {
        const char *label;
        const char *stored;
        double megahertz;
    } cases[] = {
        {"14,071.650", "14070", 14.07165},
        {"", "14070", 14.070},
        {"---", "7035.5", 7.0355},
        {"Freq", "", 0},
        {"", "abc", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_DOUBLE_EQ(loggedMegahertz(c.label, c.stored, symbols), c.megahertz);
    }
}

} // namespace
