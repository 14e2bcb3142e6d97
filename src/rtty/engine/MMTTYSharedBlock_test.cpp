/*
 * Checks the start of the engine as the host sees it: the shared block is made and filled afresh,
 * display data changes hands only under its ready flag, and the command line carries the window
 * options and the handle. The block tests play the engine's part themselves by writing data and
 * flags straight into the mapped bytes.
 */
#include "rtty/engine/MMTTYSharedBlock.h"

#include "platform/SharedMemory.h"
#include "rtty/protocol/EngineProtocol.h"

#include <gtest/gtest.h>

namespace rtty {
namespace {

namespace Block = rttyengine::Block;
constexpr quint32 kMainWindow = 0x0000A0F2;

class MMTTYSharedBlockTest : public ::testing::Test
{
protected:
    // Both block tests use the same name and handle, so the named object is removed after each one
    // and neither meets the other's block.
    void TearDown() override { platform::SharedMemory::remove(rttyengine::kBlockName, kMainWindow); }
};

TEST_F(MMTTYSharedBlockTest, AFreshBlockIsZeroedAndFilledAgainOnEachStart)
{
    auto block = CreateEngineBlock(kMainWindow);
    ASSERT_TRUE(block);
    unsigned char *data = block->data();
    data[Block::Spectrum] = 7;
    rttyengine::writeText(data, Block::PortName, Block::PortNameBytes, "COM3");
    // The first block is still held here, so this second call meets an existing object. The checks
    // below read through the old pointer, which shows that both map the same memory.
    auto again = CreateEngineBlock(kMainWindow);
    ASSERT_TRUE(again);
    EXPECT_EQ(data[Block::Spectrum], 0) << "the same object, zeroed";
    // The 12 letters and their NUL take 13 bytes, and 51 blanks fill the field to 64.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(data) + Block::Title, 64),
              QByteArray("MMTTY Engine\0", 13) + QByteArray(51, ' '));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(data) + Block::PortName, 8),
              QByteArray("NONE\0   ", 8));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(data) + Block::SecondPortName, 8),
              QByteArray("NONE\0   ", 8));
    EXPECT_EQ(rttyengine::readInt(data, Block::One), 1);
}

TEST_F(MMTTYSharedBlockTest, DisplayDataIsTakenOnlyWhenTheEngineFlaggedIt)
{
    auto block = CreateEngineBlock(kMainWindow);
    ASSERT_TRUE(block);
    unsigned char *data = block->data();
    std::array<qint32, 1024> spectrum{};
    EXPECT_FALSE(TakeSpectrum(data, spectrum));
    // The last of the 1024 values, at byte 4092 of the array, shows that the copy reaches the end
    // and keeps the sign.
    rttyengine::writeInt(data, Block::Spectrum + 4 * 1023, -5);
    rttyengine::writeInt(data, Block::SpectrumReady, 1);
    ASSERT_TRUE(TakeSpectrum(data, spectrum));
    EXPECT_EQ(spectrum[1023], -5);
    EXPECT_EQ(rttyengine::readInt(data, Block::SpectrumReady), 0);

    std::array<unsigned char, 1024> first{}, second{};
    // The data is in place but its flag is still 0, so the first take must fail.
    data[Block::XYSecond + 1023] = 9;
    EXPECT_FALSE(TakeXY(data, first, second));
    rttyengine::writeInt(data, Block::XYReady, 1);
    ASSERT_TRUE(TakeXY(data, first, second));
    EXPECT_EQ(second[1023], 9);
    EXPECT_EQ(rttyengine::readInt(data, Block::XYReady), 0);
}

TEST(MMTTYCommandLine, WindowOptionsAndTheHandleInEightDigits)
{
    // The on-top choice matters only for a shown window: the "-m" row has it set and gets no extra
    // option.
    const struct
    {
        bool shown, onTop;
        QStringList arguments;
    } rows[] = {
        {true, true, {"-t", "-h", "0000A0F2"}},
        {true, false, {"-t", "-a", "-h", "0000A0F2"}},
        {false, true, {"-m", "-h", "0000A0F2"}},
    };
    for (const auto &row : rows) {
        const EngineCommandLine line = BuildEngineCommandLine("/opt/radio", row.shown, row.onTop,
                                                              kMainWindow);
        EXPECT_EQ(line.program, "/opt/radio/morvane-rtty-engine");
        EXPECT_EQ(line.arguments, row.arguments);
    }
    // The top bit is set here, so the handle must be printed as an unsigned number.
    EXPECT_EQ(BuildEngineCommandLine("/r", false, false, 0xFEDCBA98).arguments.last(), "FEDCBA98");
}

} // namespace
} // namespace rtty
