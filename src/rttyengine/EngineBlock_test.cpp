/*
 * Exercises the shared memory block that carries engine data between processes, through real
 * shared memory objects. The tests create or open a block by name and host, write through one
 * mapping and read through another, and check permissions, size and field bounds.
 */
#include "platform/SharedMemory.h"
#include "rtty/protocol/EngineProtocol.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::SharedMemory;
namespace Block = rttyengine::Block;

namespace {

class EngineBlock : public ::testing::Test
{
protected:
    static constexpr quint32 kHost = 0x0000A0F2;
    static constexpr quint32 kDecoderHost = 0x12345678;

    void TearDown() override
    {
        // Shared memory objects outlast their mappings, so all three names are removed after each
        // test, whether or not it made them; otherwise one test would find another's bytes.
        for (quint32 host : {kHost, kDecoderHost, kShortHost})
            SharedMemory::remove(rttyengine::kBlockName, host);
    }
    static constexpr quint32 kShortHost = 0x0BADBEEF;
};

struct stat factsOf(const QString &object)
{
    // Zeroed first, so an object that cannot be opened shows mode 0 and size 0 and fails the
    // expectations.
    struct stat facts{};
    const int fd = ::shm_open(QFile::encodeName(object).constData(), O_RDONLY, 0);
    if (fd >= 0) {
        ::fstat(fd, &facts);
        ::close(fd);
    }
    return facts;
}

} // namespace

TEST_F(EngineBlock, MadeOnceAndFoundOnlyUnderItsHost)
{
    const auto made = SharedMemory::create(rttyengine::kBlockName, kHost, Block::kBytes);
    ASSERT_TRUE(made);
    const struct stat facts = factsOf(SharedMemory::objectName(rttyengine::kBlockName, kHost));
    // The mask drops the file type bits; what remains must allow the owner alone to read and
    // write.
    EXPECT_EQ(facts.st_mode & 07777, 0600u);
    EXPECT_EQ(facts.st_size, off_t(Block::kBytes));
    EXPECT_TRUE(SharedMemory::objectName(rttyengine::kBlockName, kHost).endsWith(".MMTTY.0000a0f2"));

    rttyengine::initializeBlock(made->data());
    // Creating an existing name must give the same memory: the title written through the first
    // mapping is read through this one.
    const auto again = SharedMemory::create(rttyengine::kBlockName, kHost, Block::kBytes);
    ASSERT_TRUE(again);
    EXPECT_EQ(rttyengine::readTitle(again->data()), "MMTTY Engine");
    const auto peer = SharedMemory::open(rttyengine::kBlockName, kHost, Block::kBytes);
    ASSERT_TRUE(peer);
    EXPECT_EQ(rttyengine::readPortName(peer->data()), "NONE");
    EXPECT_EQ(rttyengine::readInt(peer->data(), Block::One), 1);

    EXPECT_FALSE(SharedMemory::open(rttyengine::kBlockName, kHost + 1, Block::kBytes));
    // One byte short is enough for open() to refuse the block.
    ASSERT_TRUE(SharedMemory::create(rttyengine::kBlockName, kShortHost, Block::kBytes - 1));
    EXPECT_FALSE(SharedMemory::open(rttyengine::kBlockName, kShortHost, Block::kBytes))
        << "a truncated block counts as absent";
}

TEST_F(EngineBlock, FieldsWithoutTheirNulReadBackBounded)
{
    const auto block = SharedMemory::create(rttyengine::kBlockName, kHost, Block::kBytes);
    ASSERT_TRUE(block);
    unsigned char *data = block->data();
    // No NUL is left anywhere, so only the field widths can stop the readers.
    std::memset(data, 'X', Block::kBytes);
    EXPECT_EQ(rttyengine::readPortName(data), QString(8, 'X'));
    EXPECT_EQ(rttyengine::readTitle(data), QString(63, 'X'));
    EXPECT_EQ(rttyengine::readProfileName(data, 15), QString(63, 'X'));
    EXPECT_EQ(rttyengine::readVersion(data), QString(15, 'X'));

    // A name of eight characters fills its field with no NUL.
    rttyengine::writeText(data, Block::PortName, Block::PortNameBytes, QStringLiteral("EXTFSK64"));
    // The ninth byte lies past the field and must keep its X.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(data) + Block::PortName, 9), "EXTFSK64X");
    rttyengine::writeText(data, Block::PortName, Block::PortNameBytes, QStringLiteral("COM3"));
    // The shorter name is followed by a NUL and then spaces, which wipe out the "K64" left by the
    // longer one. The explicit length keeps the bytes after the NUL in the comparison.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(data) + Block::PortName, 8),
              QByteArray("COM3\0   ", 8));
    EXPECT_EQ(rttyengine::readPortName(data), "COM3");
}

// The engine's block and a decoder client's block under the same name, of
// different hosts, do not touch each other.
TEST_F(EngineBlock, TwoHostsKeepTwoBlocks)
{
    const auto engine = SharedMemory::create(rttyengine::kBlockName, kHost, Block::kBytes);
    const auto decoder = SharedMemory::create(rttyengine::kBlockName, kDecoderHost, Block::kBytes);
    ASSERT_TRUE(engine && decoder);
    rttyengine::initializeBlock(decoder->data());
    rttyengine::writeInt(decoder->data(), Block::SpectrumReady, 1);
    rttyengine::initializeBlock(engine->data());
    rttyengine::writeText(engine->data(), Block::Version, Block::VersionBytes, "Ver2.00");
    // The decoder's flag was set before the other block was initialized, so a shared block would
    // read 0 here.
    EXPECT_EQ(rttyengine::readInt(decoder->data(), Block::SpectrumReady), 1);
    EXPECT_EQ(rttyengine::readVersion(decoder->data()), "");
    EXPECT_EQ(rttyengine::readInt(engine->data(), Block::SpectrumReady), 0);
}
