// A shared block as a peer may leave it: the bounded readers of its texts,
// the profile names as the engine keeps them, and the host's display
// handshake, all on a mapped file of the fuzzer's own /dev/shm folder.
#include "ShmFolder.h"

#include "rtty/engine/MMTTYSharedBlock.h"
#include "rtty/protocol/EngineProtocol.h"
#include "rttyengine/EngineSettings.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

namespace Block = rttyengine::Block;

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "engine_block: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QByteArray path = QFile::encodeName(fuzzing::shmFolder() + "/block");
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::ftruncate(fd, off_t(Block::kBytes)) != 0)
        fail("the block file could not be made");
    // The input fills the block from its start and repeats, so that short
    // inputs still reach the far fields.
    auto *block = static_cast<unsigned char *>(
        ::mmap(nullptr, Block::kBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    ::close(fd);
    if (block == MAP_FAILED)
        fail("the block file could not be mapped");
    if (size > 0)
        for (std::size_t i = 0; i < Block::kBytes; ++i)
            block[i] = data[i % size];

    if (rttyengine::readTitle(block).size() > 63 || rttyengine::readPortName(block).size() > 8
        || rttyengine::readVersion(block).size() > 15)
        fail("a text read past its field");
    for (int n = 0; n < rttyengine::kProfiles; ++n) {
        const QString name = rttyengine::EngineProfiles::cleanName(rttyengine::readProfileName(block, n));
        if (name.size() > 63 || name.contains(QChar(u'\n')) || name.contains(QChar(u'\r')))
            fail("a profile name keeps a line break or its length");
    }
    std::array<qint32, 1024> spectrum{};
    std::array<unsigned char, 1024> first{}, second{};
    const bool spectrumReady = rttyengine::readInt(block, Block::SpectrumReady) == 1;
    if (rtty::TakeSpectrum(block, spectrum) != spectrumReady
        || rttyengine::readInt(block, Block::SpectrumReady) == 1)
        fail("the spectrum flag was not handled");
    (void)rtty::TakeXY(block, first, second);
    ::munmap(block, Block::kBytes);
    return 0;
}
