#include "rtty/engine/MMTTYEngineWords.h"

#include <gtest/gtest.h>

namespace rtty {
namespace {

TEST(EngineWords, BitsAndFieldsChangeOnlyTheirOwnBits)
{
    EXPECT_EQ(withBit(0, EngineWord::ReverseBit, true), 0x100);
    EXPECT_EQ(withBit(0x300, EngineWord::USOSBit, false), 0x100);
    EXPECT_EQ(withBit(0, 31, true), qint32(0x80000000u)); // the top bit is a bit like any
    // Bits 10 and 11 hold the quality; everything else stays.
    EXPECT_EQ(withXYQuality(0x1FFF, 1), 0x17FF);
    EXPECT_EQ(withXYQuality(0, 3), 0xC00);
    EXPECT_EQ(withFFTWidth(0x1FFF, 5), 0x1FFD);
    EXPECT_EQ(withFFTWidth(0x1000, 0), 0x1000);
    // Bits 4-5 the FFT gain, 6-7 its response.
    EXPECT_EQ(withFFTGain(0xFFF, 0), 0xFCF);
    EXPECT_EQ(withFFTGain(0, 3), 0x30);
    EXPECT_EQ(withFFTResponse(0xFFF, 0), 0xF3F);
    EXPECT_EQ(withFFTResponse(0x1000, 2), 0x1080);
}

TEST(EngineWords, RestoreAndPendingControls)
{
    // The operator's switches come back; the profile's filters stay.
    EXPECT_EQ(restoredSwitchWord(8288, 644), 8932);
    EXPECT_EQ(restoredSwitchWord(-1, 0), ~EngineWord::RestoreMask);
    EXPECT_TRUE(notchOn(64 | 8192));
    EXPECT_FALSE(notchOn(64));
    EXPECT_EQ(withNotch(16384, true), 64 | 8192);
    EXPECT_EQ(withNotch(64 | 8192 | 16384 | 4, false), 4);

    std::array<qint16, 4> pending{0, 7, 1, -1}; // AFC off, BPF off (not 1), Notch on
    EXPECT_EQ(withPendingControls(4 | 32 | 16384 | 524288, pending), 64 | 8192 | 524288);
    EXPECT_EQ(pending, (std::array<qint16, 4>{-1, -1, -1, -1}));
    EXPECT_EQ(withPendingControls(123, pending), 123);
}

TEST(EngineWords, WaterfallColourTables)
{
    const auto rgb = [](quint32 c) {
        return std::array<int, 3>{int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)};
    };
    using C = std::array<int, 3>;
    const std::array<quint32, 256> mono = waterfallColorTable(0);
    EXPECT_EQ(rgb(mono[0]), (C{0, 0, 0}));
    EXPECT_EQ(rgb(mono[200]), (C{200, 200, 200}));

    const std::array<quint32, 256> synthetic = waterfallColorTable(1);
    struct Case
    {
        int entry;
        C colour;
    };
    const Case cases[] = {
        {0, {0, 0, 0}},       {62, {0, 0, 248}},     {63, {0, 0, 255}},   // black to blue
        {64, {0, 0, 255}},    {65, {0, 4, 255}},     {127, {0, 255, 255}}, // blue to cyan
        {128, {0, 255, 255}}, {129, {4, 255, 252}},  {191, {255, 255, 0}}, // cyan to yellow
        {192, {255, 255, 0}}, {254, {255, 255, 248}}, {255, {255, 255, 255}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(rgb(synthetic[std::size_t(c.entry)]), c.colour);
    }
}

} // namespace
} // namespace rtty
