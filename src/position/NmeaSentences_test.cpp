/*
 * Checks the sentence handling mostly end to end: raw port bytes go in through
 * HandleIncomingBytes, and the calls made on a recording sink are compared as one ordered list. An
 * empty list means that the sentence was dropped or still waits for its line feed. The buffer,
 * field splitting, checksum and speed text are also tested directly.
 */
#include "position/NmeaSentences.h"
#include "position/TestSymbols.h"

#include <gtest/gtest.h>

namespace position::GPSModule {
namespace {

using position::testing::kComma;
using position::testing::kPoint;

const QByteArray kGGA = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";
const QByteArray kRMC = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A";

// What the actions hand on, one entry per call.
class RecordingSink final : public GpsSink
{
public:
    void ShowSatellites(const QString &count) override { calls << "sats " + count; }
    void NewPosition(const QString &latitude, const QString &longitude) override
    {
        calls << "position " + latitude + " / " + longitude;
    }
    void ShowCourse(const QString &course) override { calls << "course " + course; }
    void ShowSpeed(double knots) override { calls << "speed " + QString::number(knots); }
    QStringList calls;
};

// The arrivals of one call share an assembler, so a sentence may be split between them; each call
// starts with an empty buffer, so an unfinished line never reaches the next.
QStringList feed(const QList<QByteArray> &arrivals, const platform::NumberSymbols &symbols = kPoint)
{
    SentenceAssembler assembler;
    RecordingSink sink;
    for (const QByteArray &bytes : arrivals)
        HandleIncomingBytes(assembler, bytes, sink, symbols);
    return sink.calls;
}

// The seconds come from 7.038 minutes: times 60 is 422.28, rounded to 422, which is 7 minutes and
// 2 seconds.
const QString kPosition = "position 48 7' 2\" N / 11 31' 0\" E";
const QStringList kGGAActs = {"sats 8", kPosition};

TEST(NmeaSentences, AGgaActsOnceAtItsLineFeed)
{
    EXPECT_EQ(feed({kGGA.left(20), kGGA.mid(20) + "\r\n"}), kGGAActs);
    EXPECT_EQ(feed({kGGA.left(20), kGGA.mid(20) + "\n"}), kGGAActs);
    EXPECT_EQ(feed({kGGA}), QStringList{}); // no line feed yet
    // The count is formatted whole and the position text has no decimal sign, so a comma locale
    // changes nothing.
    EXPECT_EQ(feed({kGGA + "\n"}, kComma), kGGAActs);
}

TEST(NmeaSentences, TalkersAndTags)
{
    QByteArray gn = kGGA;
    gn.replace(0, 6, "$GNGGA");
    // The new talker needs a new checksum over the characters between the dollar sign and the
    // star: P to N flips 1E in hex, so 47 becomes 59.
    QByteArray body = gn.mid(1, gn.indexOf('*') - 1);
    char sum = 0;
    for (const char c : body)
        sum ^= c;
    gn = gn.left(gn.indexOf('*') + 1) +
         QByteArray::number(uchar(sum), 16).toUpper().rightJustified(2, '0');
    EXPECT_EQ(feed({gn + "\n"}), kGGAActs);
    // Without its checksum the GN sentence is taken as it stands.
    EXPECT_EQ(feed({"$GNGGA,1,4807.038,N,01131.000,E,1,8\n"}), kGGAActs);
    QByteArray lower = kGGA;
    lower.replace(0, 6, "$gpgga");
    // kindOf drops the lower-case tag before the checksum is looked at.
    EXPECT_EQ(feed({lower + "\n"}), QStringList{});
    // GSV has a known talker but a type that is not handled; XX fails on the talker.
    EXPECT_EQ(feed({"$GPGSV,3,1,11,03,03,111,00*74\n", "$XXGGA,1,4807.038,N,01131.000,E,1,8\n"}),
              QStringList{});
}

TEST(NmeaSentences, RmcGivesPositionCourseAndSpeed)
{
    // The course is handed on as text and keeps its leading zero, while the speed is parsed into a
    // number.
    EXPECT_EQ(feed({kRMC + "\r\n"}),
              (QStringList{kPosition, "course 084.4", "speed 22.4"}));
    QByteArray voided = "$GPRMC,123519,V,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W\n";
    EXPECT_EQ(feed({voided}), QStringList{});
    // An empty or unreadable speed leaves the speed box alone.
    EXPECT_EQ(feed({"$GPRMC,1,A,4807.038,N,01131.000,E,,084.4\n"}),
              (QStringList{kPosition, "course 084.4"}));
    EXPECT_EQ(feed({"$GPRMC,1,A,4807.038,N,01131.000,E,x\n"}),
              (QStringList{kPosition, "course "}));
    // 22.4 knots times 1.852 is 41.4848 km/h; divided by 1.609344 that gives the mph below, at 15
    // significant digits.
    EXPECT_EQ(SpeedText(22.4, false, kPoint), "41.4848");
    EXPECT_EQ(SpeedText(22.4, true, kPoint), "25.7774596357274");
    EXPECT_EQ(SpeedText(22.4, false, kComma), "41,4848");
}

TEST(NmeaSentences, NoiseIsHarmless)
{
    struct Case
    {
        const char *name;
        QList<QByteArray> arrivals;
        QStringList expected;
    };
    QByteArray badSum = kGGA;
    badSum.replace(badSum.size() - 2, 2, "48");
    QByteArray noSum = kGGA.left(kGGA.indexOf('*'));
    QByteArray highBytes;
    for (int c = 0x80; c <= 0xFF; ++c)
        highBytes += char(c);
    // Missing fields read as empty, so even a lone tag shows an empty satellite count. The NUL
    // case passes its length, 11, because the literal would otherwise end at its first NUL. In the
    // last case 1100 noise bytes pass the limit of 1024, so the first GGA is swallowed up to its
    // line feed and the second one acts.
    const Case cases[] = {
        {"fix 0", {"$GPGGA,123519,4807.038,N,01131.000,E,0,08,0.9\n"}, {}},
        {"empty latitude", {"$GPGGA,123519,,N,01131.000,E,1,08\n"}, {"sats 8"}},
        {"empty hemisphere", {"$GPGGA,123519,4807.038,,01131.000,E,1,08\n"}, {"sats 8"}},
        {"empty fix", {"$GPGGA,123519,,,,,,05\n"}, {"sats 5"}},
        {"short GGA", {"$GPGGA,123519,4807.038\n"}, {"sats "}},
        {"letter in longitude",
         {"$GPRMC,123519,A,4807.038,N,01x31.000,E,022.4,084.4\n"},
         {"course 084.4", "speed 22.4"}},
        {"two points", {"$GPGGA,1,48.07.038,N,01131.000,E,1,08\n"}, {"sats 8"}},
        {"wrong checksum", {badSum + "\n"}, {}},
        {"no checksum", {noSum + "\n"}, kGGAActs},
        {"NUL", {QByteArray("$GPGGA,\0,\0\n", 11)}, {"sats "}},
        {"high bytes", {highBytes + "\n" + highBytes}, {}},
        {"lone tag", {"$GPGGA\n"}, {"sats "}},
        {"200 commas", {"$GPGGA" + QByteArray(200, ',') + "\n"}, {"sats "}},
        {"5000 bytes, then a GGA", {QByteArray(5000, 'x'), "\n" + kGGA + "\n"}, kGGAActs},
        {"a GGA lost in a long line",
         {QByteArray(1100, 'x') + kGGA + "\n" + kGGA + "\n"},
         kGGAActs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(feed(c.arrivals), c.expected);
    }
}

QByteArray withChecksum(const QByteArray &sentence)
{
    char sum = 0;
    for (const char c : sentence.mid(1))
        sum ^= c;
    return sentence + '*' + QByteArray::number(uchar(sum), 16).toUpper().rightJustified(2, '0');
}

// A position off the globe is a corrupt sentence, dropped whole like a bad
// checksum; one on it keeps the seconds the receiver gave.
TEST(NmeaSentences, PositionsOffTheGlobeAndChecksumsThatAreNotHex)
{
    struct Case
    {
        const char *name;
        QByteArray latitude;
        QByteArray longitude;
        QStringList expected; // the RMC's acts
    };
    const auto acts = [](const char *position) {
        return QStringList{QString("position ") + position, "course 084.4", "speed 22.4"};
    };
    // The range is tested before rounding, so the carry cannot push a position off the globe:
    // 59.9999 minutes are 3599.994 seconds, rounded to 3600, and 47 degrees become 48 0' 0". The
    // latitude 42.5 has two digits before its point where four are needed, which counts as
    // corrupt, not as absent.
    const Case cases[] = {
        {"half a minute", "4221.5000,N", "07104.0000,W", acts("42 21' 30\" N / 71 4' 0\" W")},
        {"seconds round up to a degree", "4759.9999,S", "17959.9999,E",
         acts("48 0' 0\" S / 180 0' 0\" E")},
        {"the poles and the date line", "9000.0000,N", "18000.0000,W",
         acts("90 0' 0\" N / 180 0' 0\" W")},
        {"latitude beyond 90", "9512.000,N", "07104.0000,W", {}},
        {"just past the pole", "9000.0001,S", "07104.0000,W", {}},
        {"longitude beyond 180", "4221.5000,N", "18100.0000,E", {}},
        {"minutes of 60", "4260.0000,N", "07104.0000,W", {}},
        {"longitude minutes of 75", "4221.5000,N", "07175.0000,W", {}},
        {"degrees without minutes", "42.5,N", "07104.0000,W", {}},
        {"an empty latitude still gives course and speed", ",N", "07104.0000,W",
         {"course 084.4", "speed 22.4"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray rmc = "$GPRMC,123519,A," + c.latitude + "," + c.longitude + ",022.4,084.4";
        EXPECT_EQ(feed({withChecksum(rmc) + "\n"}), c.expected);
        EXPECT_EQ(feed({rmc + "\n"}), c.expected);
    }

    const QByteArray good = withChecksum("$GPRMC,123519,A,4221.5000,N,07104.0000,W,022.4,084.4");
    const QByteArray body = good.left(good.indexOf('*'));
    // Once a star is present the line no longer passes as one without a checksum; it must end in
    // that star and two hex digits.
    const QByteArray tails[] = {"*ZZ", "*4", "*", "*4G", "*123", "*ZZ,1"};
    for (const QByteArray &tail : tails) {
        SCOPED_TRACE(tail.constData());
        EXPECT_EQ(feed({body + tail + "\n"}), QStringList{});
        EXPECT_FALSE(ChecksumAccepts(QString::fromLatin1(body + tail)));
    }
    // With the matching checksum put back, the same body gives its three acts: position, course
    // and speed.
    EXPECT_EQ(feed({body + good.right(3).toLower() + "\n"}).size(), 3);
}

TEST(NmeaSentences, TheBufferHoldsAtMostALine)
{
    SentenceAssembler assembler;
    int lines = 0;
    for (int i = 0; i < 5; ++i) {
        // The second round passes the limit at its 25th byte, 1025 characters, which empties the
        // buffer; later bytes are ignored.
        assembler.feed(QByteArray(1000, 'x'), [&](const QString &) { ++lines; });
        EXPECT_LE(assembler.buffered(), kMaxSentenceChars);
    }
    EXPECT_EQ(assembler.buffered(), 0); // dropping until the line feed
    // This line feed ends the dropping without a callback, and abc starts a new line.
    assembler.feed("\nabc", [&](const QString &) { ++lines; });
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(assembler.buffered(), 3);
    QByteArray exact(kMaxSentenceChars, 'y');
    assembler.clear();
    QString got;
    assembler.feed(exact + "\n", [&](const QString &line) { got = line; });
    EXPECT_EQ(got.size(), kMaxSentenceChars);
}

TEST(NmeaSentences, SplittingFields)
{
    EXPECT_EQ(ParseSentence("$GPGGA,1,,3"), (QStringList{"$GPGGA", "1", "", "3"}));
    EXPECT_EQ(ParseSentence("$GPGGA,1,"), (QStringList{"$GPGGA", "1"}));
    EXPECT_EQ(ParseSentence(""), QStringList{""});
    // 100 commas give 101 fields; the one after the final comma is removed and the rest are cut to
    // 64.
    EXPECT_EQ(ParseSentence(QString(100, ',')).size(), kMaxSentenceFields);
    EXPECT_TRUE(ChecksumAccepts(QString::fromLatin1(kGGA)));
    EXPECT_TRUE(ChecksumAccepts(QString::fromLatin1(kRMC)));
    EXPECT_TRUE(IsPositionNumber("4807.038"));
    EXPECT_FALSE(IsPositionNumber("."));
    EXPECT_FALSE(IsPositionNumber("-4807"));
}

} // namespace
} // namespace position::GPSModule
