/*
 * Pins down, case by case, how phone frequencies, radio modes, spots, announcement texts and PTT
 * lines are worked out, with no window or radio involved. The table-driven tests put each case in
 * a scoped trace, so a failure names its row. Where a result comes in an optional, an ASSERT
 * precedes the dereference, as reading an empty one is undefined. The tests share no state and can
 * run in any order.
 */
#include "phone/PhoneLogic.h"

#include <gtest/gtest.h>

namespace phone {
namespace {

// The edges are exact: 10000 itself is not upper sideband while 10000.001 is. Lower down, 5000 is
// inside and both 4999.999 and 6000 are outside.
TEST(PhoneLogicTest, SidebandFollowsTheBandEdges)
{
    struct Case
    {
        double kHz;
        bool usb;
    };
    constexpr Case kCases[] = {
        {10000, false},    {6000, false}, {7100, false}, {3800, false}, {4999.999, false},
        {10000.001, true}, {5000, true},  {5357, true},  {14200, true},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.kHz);
        EXPECT_EQ(FreqIsUSB(c.kHz), c.usb);
    }
}

TEST(PhoneLogicTest, LabelsAreShiftedByTheOffsetOnTheReceiveSide)
{
    struct Case
    {
        const char *mode, *offset, *receive, *qso, *receiveLabel, *transmitLabel;
    };
    // The offset is in hertz, the labels in kHz: 1500 moves 14200 down to 14198.5 on the upper
    // sideband and 7100 up to 7101.5 on the lower. AM adds the offset even at 14200. An unreadable
    // offset counts as zero, and so does the unreadable QSO frequency of the last row: 0 - 1.5 =
    // -1.500.
    constexpr Case kCases[] = {
        {"SSB", "1500", "14200", "14200", "14,198.500", "14,198.500"},
        {"SSB", "1500", "7100", "7100", "7,101.500", "7,101.500"},
        {"AM", "1500", "14200", "14200", "14,201.500", "14,201.500"},
        {"SSB", "", "14200", "14200", "14,200.000", "14,200.000"},
        {"SSB", "abc", "14200", "14200", "14,200.000", "14,200.000"},
        // the receive frequency alone picks the side
        {"SSB", "1500", "7100", "14200", "7,101.500", "14,201.500"},
        {"ssb", "1500", "14200", "x", "14,198.500", "-1.500"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.offset + " " + c.receive);
        const PhoneFrequencies f = phoneFrequencies(QString::fromLatin1(c.mode),
                                                    QString::fromLatin1(c.receive),
                                                    QString::fromLatin1(c.qso),
                                                    QString::fromLatin1(c.offset));
        EXPECT_EQ(f.receive, QLatin1String(c.receiveLabel));
        EXPECT_EQ(f.transmit, QLatin1String(c.transmitLabel));
    }
}

TEST(PhoneLogicTest, PublishingNeedsAPositiveNumber)
{
    // The thousands comma is accepted on the way in and trailing zeros are dropped on the way out,
    // so 14,198.500 kHz gives 14.1985 MHz.
    const std::optional<PublishedFrequency> p = publishedFrequency(QStringLiteral("14,198.500"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->mhz, QLatin1String("14.1985"));
    EXPECT_EQ(p->spotKHz, QLatin1String("14,198.5"));
    EXPECT_FALSE(publishedFrequency(QStringLiteral("0")));
    EXPECT_FALSE(publishedFrequency(QStringLiteral("-3")));
    EXPECT_FALSE(publishedFrequency(QStringLiteral("abc")));
}

TEST(PhoneLogicTest, RadioModesMapToTheComboEntries)
{
    struct Case
    {
        const char *radio, *entry;
    };
    // Letter case does not matter. FM-N folds into FM, but USB-D gives no entry, so a shared
    // beginning is not enough to match.
    constexpr Case kCases[] = {
        {"FM-N", "FM"}, {"AMS", "AM"}, {"lsb", "SSB"}, {"USB", "SSB"}, {"ssb", "SSB"},
        {"USB-D", ""},  {"CW", ""},    {"", ""},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.radio);
        EXPECT_EQ(phoneModeForRadioMode(QString::fromLatin1(c.radio)), QLatin1String(c.entry));
    }
    // The frequency turns SSB into a sideband, and an unreadable one ends up as LSB; AM passes
    // unchanged.
    EXPECT_EQ(xcvrModeToSend(QStringLiteral("SSB"), QStringLiteral("7100")), QLatin1String("LSB"));
    EXPECT_EQ(xcvrModeToSend(QStringLiteral("SSB"), QStringLiteral("14200")), QLatin1String("USB"));
    EXPECT_EQ(xcvrModeToSend(QStringLiteral("SSB"), QStringLiteral("abc")), QLatin1String("LSB"));
    EXPECT_EQ(xcvrModeToSend(QStringLiteral("AM"), QStringLiteral("14200")), QLatin1String("AM"));
}

TEST(PhoneLogicTest, SpotsShiftTheQsoFrequencyAndSplitOnAQsx)
{
    const QString offset = QStringLiteral("1500");
    // The result has two layers: the outer one can fail with an error number, the inner one can be
    // empty. Here 14250 - 1.5 = 14248.5, and a QSX of "0" means no split.
    auto usb = spotMove(QStringLiteral("USB"), QStringLiteral("14250"), QStringLiteral("0"), offset);
    ASSERT_TRUE(usb && *usb);
    EXPECT_EQ((*usb)->comboMode, QLatin1String("SSB"));
    EXPECT_EQ((*usb)->qsoKHz, QLatin1String("14248.5"));
    EXPECT_EQ((*usb)->receiveKHz, QLatin1String("14248.5"));
    EXPECT_FALSE((*usb)->split);
    EXPECT_FALSE((*usb)->phoneBeforeFrequency);

    // A QSX frequency is used for receive as given, 14255.0, without the offset.
    auto split = spotMove(QStringLiteral("usb"), QStringLiteral("14250"), QStringLiteral("14255"), offset);
    ASSERT_TRUE(split && *split);
    EXPECT_EQ((*split)->receiveKHz, QLatin1String("14255.0"));
    EXPECT_TRUE((*split)->split);

    auto am = spotMove(QStringLiteral("AM"), QStringLiteral("14250"), QString(), offset);
    ASSERT_TRUE(am && *am);
    EXPECT_EQ((*am)->comboMode, QLatin1String("AM"));
    EXPECT_EQ((*am)->qsoKHz, QLatin1String("14251.5"));
    EXPECT_TRUE((*am)->phoneBeforeFrequency);
    auto lsb = spotMove(QStringLiteral("LSB"), QStringLiteral("3750"), QString(), QStringLiteral("x"));
    ASSERT_TRUE(lsb && *lsb);
    EXPECT_EQ((*lsb)->qsoKHz, QLatin1String("3750.0"));
    EXPECT_TRUE((*lsb)->phoneBeforeFrequency);

    // CW succeeds with an empty move although its frequency is unreadable, while the same text
    // under USB is error 13: the mode is judged first.
    auto cw = spotMove(QStringLiteral("CW"), QStringLiteral("abc"), QString(), offset);
    ASSERT_TRUE(cw);
    EXPECT_FALSE(*cw);
    auto bad = spotMove(QStringLiteral("USB"), QStringLiteral("abc"), QString(), offset);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error(), 13);
}

TEST(PhoneLogicTest, TextsAreSpeltFileByFile)
{
    // Characters without a sound file, such as the hyphen below, are left out and leave no gap.
    // Only letters take the phonetic suffix.
    EXPECT_EQ(announceFileNames(QStringLiteral("AB 1/C"), false),
              QStringList({"a", "b", "space", "1", "slash", "c"}));
    EXPECT_EQ(announceFileNames(QStringLiteral("AB 1/C"), true),
              QStringList({"a_phonetic", "b_phonetic", "space", "1", "slash", "c_phonetic"}));
    EXPECT_EQ(announceFileNames(QStringLiteral("A-1"), false), QStringList({"a", "1"}));
    EXPECT_EQ(announceFileNames(QString(QChar(216)), true), QStringList({"0"}));
    EXPECT_EQ(announceFileNames(QString::fromUtf8("é?"), false), QStringList());
}

TEST(PhoneLogicTest, TextsAreCutAtTheirFirstNul)
{
    const QString abcNulDef = QStringLiteral("abc") + QChar(0) + QStringLiteral("def");
    EXPECT_EQ(DeNull(abcNulDef), QLatin1String("abc"));
    EXPECT_EQ(DeNull(QString(QChar(0)) + QStringLiteral("x")), QString());
    EXPECT_EQ(DeNull(QStringLiteral("abc")), QLatin1String("abc"));
    // Without a NUL the two functions part: DeNull returns the whole text, StripAtNull an empty
    // one.
    EXPECT_EQ(MixerModule::StripAtNull(abcNulDef), QLatin1String("abc"));
    EXPECT_EQ(MixerModule::StripAtNull(QStringLiteral("abc")), QString());
}

TEST(PhoneLogicTest, TheRingHolds256WaitingBesidesThePlayingOne)
{
    AnnounceRing ring;
    ASSERT_TRUE(ring.enqueue(QStringLiteral("first")));
    EXPECT_EQ(ring.takeNext(), QLatin1String("first")); // now playing
    // The text already taken no longer counts, so kSize more fit before one is refused.
    for (int i = 0; i < AnnounceRing::kSize; ++i)
        ASSERT_TRUE(ring.enqueue(QString::number(i))) << i;
    EXPECT_FALSE(ring.enqueue(QStringLiteral("dropped")));
    for (int i = 0; i < AnnounceRing::kSize; ++i) {
        ASSERT_TRUE(ring.hasNext());
        EXPECT_EQ(ring.takeNext(), QString::number(i)); // in order across the wrap
    }
    EXPECT_FALSE(ring.hasNext());
    ring.enqueue(QStringLiteral("x"));
    ring.reset();
    EXPECT_FALSE(ring.hasNext());
}

TEST(PhoneLogicTest, PttLinesLeaveCwItsLineOfThePttPort)
{
    using common::PttMethod;
    using L = PttLine;
    struct Case
    {
        PttMethod method;
        qint16 cwKeying;
        std::vector<PttLine> lines;
    };
    // The vectors allocate memory, so this table cannot be constexpr. Only RTSAndDTR gives up a
    // line to CW; RTS alone keeps its line even when CW keys on it.
    const Case kCases[] = {
        {PttMethod::RTSAndDTR, kCwKeyingPttPortRts, {L::Dtr}},
        {PttMethod::RTSAndDTR, kCwKeyingPttPortDtr, {L::Rts}},
        {PttMethod::RTSAndDTR, 1, {L::Rts, L::Dtr}},
        {PttMethod::RTS, kCwKeyingPttPortRts, {L::Rts}},
        {PttMethod::DTR, 0, {L::Dtr}},
        {PttMethod::None, 0, {}},
        {PttMethod::XcvrControl, 0, {}},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(int(c.method) * 100 + c.cwKeying);
        EXPECT_EQ(pttLines(c.method, c.cwKeying), c.lines);
    }
    EXPECT_TRUE(isSerialPtt(PttMethod::DTR));
    EXPECT_FALSE(isSerialPtt(PttMethod::XcvrControl));
}

} // namespace
} // namespace phone
