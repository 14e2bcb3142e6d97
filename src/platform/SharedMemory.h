#pragma once

#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <memory>

namespace platform {

// A named block of memory shared by the programs of one user: a POSIX
// shared-memory object "/quorrel.<uid>.<name>.<host, 8 hex>", mode 0600. The
// host's handle in the name keeps the blocks of different hosts apart. What
// a peer wrote into it is untrusted: readers bound every field.
class SharedMemory
{
public:
    ~SharedMemory();
    SharedMemory(const SharedMemory &) = delete;
    SharedMemory &operator=(const SharedMemory &) = delete;

    // Makes the block, or opens the one already there, at least bytes long;
    // empty when it cannot, or when the object is not this user's own.
    static std::unique_ptr<SharedMemory> create(const QString &name, quint32 host,
                                                std::size_t bytes);
    // Opens an existing block; one shorter than bytes counts as absent.
    static std::unique_ptr<SharedMemory> open(const QString &name, quint32 host,
                                              std::size_t bytes);
    // Removes the name; mappings stay valid until they are dropped.
    static void remove(const QString &name, quint32 host);
    static QString objectName(const QString &name, quint32 host);

    unsigned char *data() const { return m_data; }
    std::size_t size() const { return m_size; }

private:
    SharedMemory(unsigned char *data, std::size_t size);
    static std::unique_ptr<SharedMemory> map(int fd, std::size_t bytes);

    unsigned char *m_data;
    std::size_t m_size;
};

} // namespace platform
