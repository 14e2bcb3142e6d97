/*
 * Delivers numbered messages to QObject windows by handle, within the process or over Unix
 * datagram sockets. A registered window gets a child courier: a post from this layer is queued as
 * an event on the courier, one from elsewhere arrives on its socket and is checked for uid and
 * form. Both end as a WindowMessageEvent sent to the window in its own thread. Posts to handles
 * outside the registry go to the outbox. The registry maps handles to couriers under one mutex;
 * couriers refer to it weakly and take themselves out when they die. Titles are symbolic links to
 * a socket's name.
 */
#include "platform/WindowMessages.h"
#include "platform/WindowOutbox.h"
#include "platform/WindowSockets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QRandomGenerator>
#include <QSet>
#include <QSocketNotifier>
#include <QtDebug>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

using namespace windowsockets;

constexpr int kLargeReceiveBuffer = 64 * 1024 * 1024; // the kernel caps it

// A message on its way: the courier checks the sender's guard at delivery.
class CourierEvent final : public QEvent
{
public:
    CourierEvent(const WindowMessage &message, PostGuard guard)
        : QEvent(type())
        , message(message)
        , guard(std::move(guard))
    {
    }
    static QEvent::Type type()
    {
        static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
        return registered;
    }
    WindowMessage message;
    PostGuard guard;
};

// The handles and their couriers; shared with the couriers, which may
// outlive the layer at process exit.
struct RegistryShared
{
    // Guards couriers, next and loggedForeignPids; the two atomics are read without it.
    QMutex mutex;
    // Plain pointers that own nothing: a courier belongs to its window and removes its own entry.
    QHash<WindowHandle, QObject *> couriers;
    WindowHandle next = 0x10000;
    std::atomic<quint32> expectedUid{static_cast<quint32>(::getuid())};
    std::atomic<quint64> dropped{0};
    QSet<qint64> loggedForeignPids; // under mutex
};

// Lives as a child of the registered window, so it shares the window's
// thread and dies with it; dying, it takes its handle out of the registry
// before Qt drops the events still queued for it.
class Courier final : public QObject
{
public:
    Courier(QObject *window, WindowHandle handle, std::weak_ptr<RegistryShared> shared)
        : QObject(window)
        , m_handle(handle)
        , m_shared(std::move(shared))
    {
    }

    // Must come before openEndpoint(), which names the socket file after the handle;
    // closeEndpoint() rebuilds the same name to remove it.
    void setHandle(WindowHandle handle) { m_handle = handle; }

    ~Courier() override
    {
        // Out of the registry first, waiting for a post or registerTitle() that holds the mutex,
        // and only then the files: nobody can reach this courier by its handle while they go.
        unregister();
        closeEndpoint();
    }

    // Binds the endpoint's socket; false when the name is taken or the
    // folder refuses.
    bool openEndpoint(const QString &folder)
    {
        sockaddr_un address;
        const QString path = folder + QLatin1Char('/') + handleName(m_handle);
        if (!fillAddress(path, address))
            return false;
        // Datagrams keep message boundaries, so one recvmsg() yields one post. Close-on-exec
        // matters for liveness too: a child that inherited the descriptor would keep the socket
        // answering connects after this process died.
        const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            return false;
        const int bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address));
        if (bound != 0) {
            // close() may overwrite errno, and registerEndpoint() reads it to tell a taken name
            // from other failures.
            const int error = errno;
            ::close(fd);
            errno = error;
            return false;
        }
        // Not through umask, which is the whole process's; the 0700 folder
        // keeps others out meanwhile.
        ::chmod(QFile::encodeName(path).constData(), 0600);
        // Makes the kernel attach the sender's pid and uid to the datagrams; readDatagrams() drops
        // one that comes without them.
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof(on));
        const int size = kLargeReceiveBuffer;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof(size));
        m_fd = fd;
        m_folder = folder;
        m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &Courier::readDatagrams);
        return true;
    }

    bool hasEndpoint() const { return m_fd >= 0; }

    bool addTitle(const QString &title)
    {
        if (m_fd < 0)
            return false;
        // Points the title at this endpoint by way of a temporary link: symlink() refuses an
        // existing name, whereas rename() replaces it in one step, so a reader finds the old owner
        // or the new one. The handle in the temporary name keeps two claimants apart.
        const QString link = m_folder + QLatin1Char('/') + titleName(title);
        const QString temporary = link + QStringLiteral(".new") + handleName(m_handle);
        const QByteArray target = QFile::encodeName(handleName(m_handle));
        ::unlink(QFile::encodeName(temporary).constData());
        if (::symlink(target.constData(), QFile::encodeName(temporary).constData()) != 0)
            return false;
        if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(link).constData())
            != 0) {
            ::unlink(QFile::encodeName(temporary).constData());
            return false;
        }
        m_titles.append(link);
        return true;
    }

    void closeEndpoint()
    {
        if (m_fd < 0)
            return;
        // Before close(): a live notifier would go on watching a descriptor number that the next
        // opened file may get.
        delete m_notifier;
        m_notifier = nullptr;
        ::close(m_fd);
        m_fd = -1;
        const QString own = handleName(m_handle);
        for (const QString &link : std::as_const(m_titles)) {
            // A later owner of the title keeps it.
            const QByteArray path = QFile::encodeName(link);
            char target[64];
            const ssize_t length = ::readlink(path.constData(), target, sizeof(target) - 1);
            if (length > 0 && QLatin1String(target, length) == own)
                ::unlink(path.constData());
        }
        ::unlink(QFile::encodeName(m_folder + QLatin1Char('/') + own).constData());
    }

    void unregister()
    {
        if (const auto shared = m_shared.lock()) {
            QMutexLocker lock(&shared->mutex);
            // The entry may be gone or never made: unregisterWindow() takes it out beforehand, and
            // registerEndpoint() can give up on a courier whose last number was never entered.
            if (shared->couriers.value(m_handle) == this)
                shared->couriers.remove(m_handle);
        }
    }

    bool event(QEvent *event) override
    {
        if (event->type() != CourierEvent::type())
            return QObject::event(event);
        const auto *courierEvent = static_cast<CourierEvent *>(event);
        // Read at delivery, so a flag cleared after the post still stops it; true means handled,
        // though the window saw nothing.
        if (courierEvent->guard && !courierEvent->guard->load())
            return true;
        WindowMessageEvent delivery(courierEvent->message);
        if (QObject *window = parent())
            QCoreApplication::sendEvent(window, &delivery);
        return true;
    }

private:
    void readDatagrams()
    {
        // The window's handler may destroy the window and this courier with it. The loop therefore
        // asks self before it touches m_fd again.
        const QPointer<Courier> self(this);
        while (self && m_fd >= 0) {
            // One byte of room beyond a full message: 17 bytes arrive whole and fail
            // decodeDatagram()'s size check, while 18 are cut and marked MSG_TRUNC.
            unsigned char data[kDatagramBytes + 1];
            alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
            iovec vector{data, sizeof(data)};
            msghdr header{};
            header.msg_iov = &vector;
            header.msg_iovlen = 1;
            header.msg_control = control;
            header.msg_controllen = sizeof(control);
            const ssize_t size = ::recvmsg(m_fd, &header, MSG_DONTWAIT);
            if (size < 0)
                return; // drained (EAGAIN) or failed: the notifier fires again
            const ucred *credentials = nullptr;
            for (cmsghdr *c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c))
                if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS)
                    credentials = reinterpret_cast<const ucred *>(CMSG_DATA(c));
            if (!credentials || (header.msg_flags & MSG_TRUNC))
                continue;
            if (!senderAllowed(*credentials))
                continue;
            const std::optional<WindowMessage> message
                = decodeDatagram(data, static_cast<std::size_t>(size));
            if (!message)
                continue;
            WindowMessageEvent delivery(*message, credentials->pid);
            if (QObject *window = parent())
                QCoreApplication::sendEvent(window, &delivery);
        }
    }

    bool senderAllowed(const ucred &credentials)
    {
        const auto shared = m_shared.lock();
        if (!shared)
            return false;
        if (credentials.uid == shared->expectedUid.load())
            return true;
        QMutexLocker lock(&shared->mutex);
        if (!shared->loggedForeignPids.contains(credentials.pid)) {
            shared->loggedForeignPids.insert(credentials.pid);
            qWarning("window messages: dropping posts of pid %d, uid %u", int(credentials.pid),
                     unsigned(credentials.uid));
        }
        return false;
    }

    WindowHandle m_handle;
    std::weak_ptr<RegistryShared> m_shared;
    // -1 while the window is reachable in-process only, and again after closeEndpoint(), which
    // makes a second call return at once.
    int m_fd = -1;
    QString m_folder;
    QSocketNotifier *m_notifier = nullptr; // child
    QStringList m_titles;
};

} // namespace

struct LocalWindowMessages::Registry
{
    std::shared_ptr<RegistryShared> shared = std::make_shared<RegistryShared>();
    // Declared after what it counts into, so it goes first.
    Outbox outbox{shared->dropped};
};

WindowMessageEvent::WindowMessageEvent(const WindowMessage &message, qint64 senderPid)
    : QEvent(eventType())
    , m_message(message)
    , m_senderPid(senderPid != 0 ? senderPid : static_cast<qint64>(::getpid()))
{
}


QEvent::Type WindowMessageEvent::eventType()
{
    static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
    return registered;
}

LocalWindowMessages::LocalWindowMessages()
    : m_registry(std::make_unique<Registry>())
{
}

LocalWindowMessages::~LocalWindowMessages() = default;

WindowHandle LocalWindowMessages::registerWindow(QObject *window)
{
    if (!window)
        return 0;
    RegistryShared &shared = *m_registry->shared;
    WindowHandle handle = 0;
    {
        QMutexLocker lock(&shared.mutex);
        // Numbers go up by 4: 0x10000, 0x10004, 0x10008. next moves on before the lock is let go,
        // so two threads registering at once get different ones.
        handle = shared.next;
        shared.next += 4;
        if (shared.next <= 0) // wrapped after two billion windows
            shared.next = 0x10000;
    }
    auto *courier = new Courier(window, handle, m_registry->shared);
    QMutexLocker lock(&shared.mutex);
    shared.couriers.insert(handle, courier);
    return handle;
}

WindowHandle LocalWindowMessages::registerEndpoint(QObject *window)
{
    if (!window)
        return 0;
    RegistryShared &shared = *m_registry->shared;
    const QString folder = endpointFolder();
    auto *courier = new Courier(window, 0, m_registry->shared);
    for (int attempt = 0; attempt < 64; ++attempt) {
        // Drawn at random because processes share no counter: the registry shows clashes within
        // this layer, and bind() shows those with other processes.
        const auto handle = static_cast<WindowHandle>(QRandomGenerator::system()->generate());
        if (handle == 0)
            continue;
        {
            QMutexLocker lock(&shared.mutex);
            if (shared.couriers.contains(handle))
                continue;
        }
        courier->setHandle(handle);
        // A taken name calls for another number. Without a folder the window is registered all the
        // same, for in-process posts.
        if (!folder.isEmpty() && !courier->openEndpoint(folder) && errno == EADDRINUSE)
            continue; // another process owns that number
        QMutexLocker lock(&shared.mutex);
        shared.couriers.insert(handle, courier);
        return handle;
    }
    // The registry does not list this courier under its last number, so the destructor removes no
    // other window's entry.
    delete courier;
    return 0;
}

bool LocalWindowMessages::registerTitle(WindowHandle window, const QString &title)
{
    // Held across addTitle(): a dying courier waits in unregister() for this mutex, so it stays
    // whole until the link is made. addTitle() itself takes no lock.
    QMutexLocker lock(&m_registry->shared->mutex);
    auto *courier = static_cast<Courier *>(m_registry->shared->couriers.value(window));
    return courier && courier->addTitle(title);
}

QString LocalWindowMessages::titleOf(WindowHandle window) const
{
    const QString folder = endpointFolder();
    if (folder.isEmpty() || window == 0)
        return {};
    const QString own = handleName(window);
    const QString prefix = titleName(QString());
    // QDir::System is needed because the links lead to sockets, which are not regular files.
    // Sorted by name, so an endpoint with several titles answers with the first of them.
    const QStringList links = QDir(folder).entryList({prefix + QLatin1Char('*')}, QDir::System
                                                          | QDir::Files | QDir::NoDotAndDotDot,
                                                      QDir::Name);
    for (const QString &name : links) {
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
        char target[64];
        const ssize_t length = ::readlink(path.constData(), target, sizeof(target) - 1);
        if (length > 0 && QLatin1String(target, length) == own)
            return QString::fromLatin1(QByteArray::fromPercentEncoding(name.mid(prefix.size()).toLatin1()));
    }
    return {};
}

WindowHandle LocalWindowMessages::findWindow(const QString &title) const
{
    const QString folder = endpointFolder();
    if (folder.isEmpty() || title.isEmpty())
        return 0;
    const QString link = folder + QLatin1Char('/') + titleName(title);
    const QByteArray linkPath = QFile::encodeName(link);
    char target[64];
    const ssize_t length = ::readlink(linkPath.constData(), target, sizeof(target) - 1);
    if (length <= 0)
        return 0;
    // The link alone proves nothing, since it outlives a killed owner; connecting shows whether a
    // socket is still open behind the name.
    const WindowHandle handle = handleOfTarget(QString::fromLatin1(target, length));
    const QString socketPath = folder + QLatin1Char('/') + handleName(handle);
    const int fd = handle != 0 ? connectTo(socketPath) : -1;
    if (fd >= 0) {
        ::close(fd);
        return handle;
    }
    // Its owner died without cleaning up.
    ::unlink(linkPath.constData());
    if (handle != 0)
        ::unlink(QFile::encodeName(socketPath).constData());
    return 0;
}

bool LocalWindowMessages::isWindow(WindowHandle window) const
{
    {
        QMutexLocker lock(&m_registry->shared->mutex);
        // Asked first, since a window from registerWindow() has no socket to connect to.
        if (m_registry->shared->couriers.contains(window))
            return true;
    }
    const QString folder = endpointFolder();
    if (window == 0 || folder.isEmpty())
        return false;
    const int fd = connectTo(folder + QLatin1Char('/') + handleName(window));
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

void LocalWindowMessages::setExpectedUid(quint32 uid)
{
    // Takes effect at the next read, also for datagrams already queued, because senderAllowed()
    // checks on receipt. In-process posts are not compared.
    m_registry->shared->expectedUid = uid;
}

quint64 LocalWindowMessages::droppedPosts() const
{
    // Counted by the outbox; posts stopped by a guard or by the uid check are not in it.
    return m_registry->shared->dropped.load();
}

void LocalWindowMessages::unregisterWindow(WindowHandle window)
{
    QObject *courier = nullptr;
    {
        QMutexLocker lock(&m_registry->shared->mutex);
        // Taken out under the lock but deleted after it: the destructor locks the same mutex,
        // which is not recursive, and would hang. An unknown handle gives nullptr, which delete
        // ignores.
        courier = m_registry->shared->couriers.take(window);
    }
    delete courier;
}

QObject *LocalWindowMessages::window(WindowHandle handle) const
{
    QMutexLocker lock(&m_registry->shared->mutex);
    const QObject *courier = m_registry->shared->couriers.value(handle);
    return courier ? courier->parent() : nullptr;
}

bool LocalWindowMessages::post(WindowHandle window, const WindowMessage &message, PostGuard guard)
{
    {
        QMutexLocker lock(&m_registry->shared->mutex);
        if (QObject *courier = m_registry->shared->couriers.value(window)) {
            // Posted under the lock, so the courier cannot die half-way through.
            QCoreApplication::postEvent(courier, new CourierEvent(message, std::move(guard)));
            return true;
        }
    }
    if (window == 0)
        return false;
    const QString folder = endpointFolder();
    if (folder.isEmpty())
        return false;
    // True means accepted, not read. The guard stays behind: once a post goes to the outbox,
    // clearing the flag does not call it back.
    return m_registry->outbox.post(window, folder + QLatin1Char('/') + handleName(window), message);
}

bool LocalWindowMessages::flushPosts(std::chrono::milliseconds limit)
{
    return m_registry->outbox.flush(limit);
}

LocalWindowMessages &windowMessages()
{
    static LocalWindowMessages layer;
    return layer;
}

} // namespace platform
