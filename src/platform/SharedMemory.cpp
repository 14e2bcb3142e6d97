#include "platform/SharedMemory.h"

#include <QFile>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

SharedMemory::SharedMemory(unsigned char *data, std::size_t size)
    : m_data(data)
    , m_size(size)
{
}

SharedMemory::~SharedMemory()
{
    ::munmap(m_data, m_size);
}

QString SharedMemory::objectName(const QString &name, quint32 host)
{
    return QStringLiteral("/quorrel.%1.%2.%3")
        .arg(::getuid())
        .arg(name)
        .arg(host, 8, 16, QLatin1Char('0'));
}

std::unique_ptr<SharedMemory> SharedMemory::map(int fd, std::size_t bytes)
{
    void *address = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (address == MAP_FAILED)
        return nullptr;
    return std::unique_ptr<SharedMemory>(
        new SharedMemory(static_cast<unsigned char *>(address), bytes));
}

namespace {

// Another user may have made an object of our name first: never use it.
bool ownBlock(int fd, struct stat &facts)
{
    return ::fstat(fd, &facts) == 0 && facts.st_uid == ::getuid() && (facts.st_mode & 077) == 0;
}

} // namespace

std::unique_ptr<SharedMemory> SharedMemory::create(const QString &name, quint32 host,
                                                   std::size_t bytes)
{
    const QByteArray object = QFile::encodeName(objectName(name, host));
    const int fd = ::shm_open(object.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    struct stat facts{};
    if (!ownBlock(fd, facts)
        || (facts.st_size < off_t(bytes) && ::ftruncate(fd, off_t(bytes)) != 0)) {
        ::close(fd);
        return nullptr;
    }
    return map(fd, bytes);
}

std::unique_ptr<SharedMemory> SharedMemory::open(const QString &name, quint32 host,
                                                 std::size_t bytes)
{
    const QByteArray object = QFile::encodeName(objectName(name, host));
    const int fd = ::shm_open(object.constData(), O_RDWR | O_CLOEXEC, 0);
    if (fd < 0)
        return nullptr;
    struct stat facts{};
    if (!ownBlock(fd, facts) || facts.st_size < off_t(bytes)) {
        ::close(fd);
        return nullptr;
    }
    return map(fd, bytes);
}

void SharedMemory::remove(const QString &name, quint32 host)
{
    ::shm_unlink(QFile::encodeName(objectName(name, host)).constData());
}

} // namespace platform
