#include "logging/MinilogFile.h"

#include "platform/WholeFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace logging {

namespace {

MinilogWrite failed(MinilogWrite::Failure failure, int error)
{
    return {failure, error};
}

bool writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, std::size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            errno = EIO;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// The last bytes are read to see whether the file ends a line: the file is
// opened for reading too, which an append-only open would not allow.
bool endsLine(int fd, off_t size, bool &ends)
{
    ends = true;
    if (size == 0)
        return true;
    char tail[2] = {};
    const off_t from = size >= 2 ? size - 2 : 0;
    const std::size_t want = std::size_t(size - from);
    ssize_t got = -1;
    do {
        got = ::pread(fd, tail, want, from);
    } while (got < 0 && errno == EINTR);
    if (got != ssize_t(want))
        return false;
    ends = want == 2 && tail[0] == '\r' && tail[1] == '\n';
    return true;
}

bool syncFolder(const QByteArray &folder)
{
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return false;
    const bool synced = ::fsync(dir) == 0;
    const int error = errno;
    ::close(dir);
    errno = error;
    return synced;
}

} // namespace

QString MinilogWrite::description() const
{
    return QString::fromLocal8Bit(std::strerror(error));
}

MinilogWrite appendToMinilog(const QString &path, const QByteArray &lines)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat before{};
    const bool existed = ::stat(name.constData(), &before) == 0;
    const int fd = ::open(name.constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return failed(MinilogWrite::Failure::Open, errno);

    struct stat opened{};
    if (::fstat(fd, &opened) != 0) {
        const int error = errno;
        ::close(fd);
        return failed(MinilogWrite::Failure::Open, error);
    }
    const off_t size = opened.st_size;
    bool ends = true;
    if (!endsLine(fd, size, ends)) {
        const int error = errno ? errno : EIO;
        ::close(fd);
        return failed(MinilogWrite::Failure::Write, error);
    }
    const QByteArray bytes = ends ? lines : QByteArrayLiteral("\r\n") + lines;
    const bool written = writeAll(fd, bytes.constData(), bytes.size()) && ::fsync(fd) == 0 &&
                         (existed ||
                          syncFolder(QFile::encodeName(QFileInfo(path).absolutePath())));
    if (!written) {
        const int error = errno;
        // Undo what part of the lines got in, so no cut record stays.
        while (::ftruncate(fd, size) != 0 && errno == EINTR) {
        }
        ::fsync(fd);
        ::close(fd);
        return failed(MinilogWrite::Failure::Write, error);
    }
    if (::close(fd) != 0)
        return failed(MinilogWrite::Failure::Write, errno);
    return {};
}

bool replaceMinilog(const QString &path, const QByteArray &content)
{
    return platform::writeWholeFile(path, content);
}

} // namespace logging
