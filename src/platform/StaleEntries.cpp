#include "platform/StaleEntries.h"
#include "platform/WindowMessages.h"
#include "platform/WindowSockets.h"

#include <QByteArray>
#include <QFile>
#include <QSet>
#include <QStringList>

#include <cerrno>
#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

QStringList namesIn(const QString &folder)
{
    QStringList names;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name != QLatin1String(".") && name != QLatin1String(".."))
            names.append(name);
    }
    ::closedir(dir);
    return names;
}

bool ownEntry(const QByteArray &path, struct stat &facts)
{
    return ::lstat(path.constData(), &facts) == 0 && facts.st_uid == ::getuid();
}

// A datagram socket file nobody has bound refuses a connection; a live
// endpoint accepts one at once. Any other answer proves nothing.
bool refusesConnection(const QString &path)
{
    sockaddr_un address;
    if (!windowsockets::fillAddress(path, address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool refused = ::connect(fd, reinterpret_cast<const sockaddr *>(&address),
                                   sizeof(address)) != 0
        && errno == ECONNREFUSED;
    ::close(fd);
    return refused;
}

// The paths of the candidates that some process has open or mapped. Only
// this user's processes (and root's, which this user cannot read) can reach
// a block made 0600; as root every process is read.
QSet<QString> pathsInUse(const QSet<QString> &candidates)
{
    QSet<QString> used;
    const uid_t uid = ::getuid();
    for (const QString &pid : namesIn(QStringLiteral("/proc"))) {
        bool numeric = false;
        pid.toInt(&numeric);
        if (!numeric)
            continue;
        const QString process = QStringLiteral("/proc/") + pid;
        struct stat facts{};
        if (::stat(QFile::encodeName(process).constData(), &facts) != 0
            || (uid != 0 && facts.st_uid != uid))
            continue;
        const QString fds = process + QStringLiteral("/fd");
        for (const QString &fd : namesIn(fds)) {
            char target[512];
            const QByteArray link = QFile::encodeName(fds + QLatin1Char('/') + fd);
            const ssize_t length = ::readlink(link.constData(), target, sizeof(target) - 1);
            if (length <= 0)
                continue;
            const QString path = QFile::decodeName(QByteArray(target, int(length)));
            if (candidates.contains(path))
                used.insert(path);
        }
        QFile maps(process + QStringLiteral("/maps"));
        if (!maps.open(QIODevice::ReadOnly))
            continue;
        // The path is the last field; a mapping of a removed name ends in
        // " (deleted)" and matches no candidate.
        for (const QByteArray &line : maps.readAll().split('\n')) {
            const qsizetype slash = line.indexOf('/');
            if (slash < 0)
                continue;
            const QString path = QFile::decodeName(line.mid(slash));
            if (candidates.contains(path))
                used.insert(path);
        }
    }
    return used;
}

} // namespace

int removeStaleEndpoints(const QString &folder)
{
    if (folder.isEmpty())
        return 0;
    int removed = 0;
    const QStringList names = namesIn(folder);
    for (const QString &name : names) {
        if (windowsockets::handleOfTarget(name) == 0)
            continue;
        const QString path = folder + QLatin1Char('/') + name;
        const QByteArray encoded = QFile::encodeName(path);
        struct stat facts{};
        if (ownEntry(encoded, facts) && S_ISSOCK(facts.st_mode) && refusesConnection(path)
            && ::unlink(encoded.constData()) == 0)
            ++removed;
    }
    // Titles after endpoints, so a title of an endpoint removed above goes too.
    const QString titlePrefix = windowsockets::titleName(QString());
    for (const QString &name : names) {
        if (!name.startsWith(titlePrefix))
            continue;
        const QByteArray link = QFile::encodeName(folder + QLatin1Char('/') + name);
        struct stat facts{};
        if (!ownEntry(link, facts) || !S_ISLNK(facts.st_mode))
            continue;
        char target[64];
        const ssize_t length = ::readlink(link.constData(), target, sizeof(target) - 1);
        if (length <= 0)
            continue;
        const QString endpoint = QString::fromLatin1(target, length);
        if (windowsockets::handleOfTarget(endpoint) == 0)
            continue;
        struct stat endpointFacts{};
        const QByteArray endpointPath = QFile::encodeName(folder + QLatin1Char('/') + endpoint);
        if (::lstat(endpointPath.constData(), &endpointFacts) != 0 && errno == ENOENT
            && ::unlink(link.constData()) == 0)
            ++removed;
    }
    return removed;
}

int removeStaleBlocks(const QString &folder, const QString &prefix)
{
    const QString start = QStringLiteral("quorrel.%1.%2").arg(::getuid()).arg(prefix);
    QSet<QString> candidates;
    for (const QString &name : namesIn(folder)) {
        if (!name.startsWith(start))
            continue;
        const QString path = folder + QLatin1Char('/') + name;
        struct stat facts{};
        if (ownEntry(QFile::encodeName(path), facts) && S_ISREG(facts.st_mode))
            candidates.insert(path);
    }
    if (candidates.isEmpty())
        return 0;
    // Listed before the processes are read: a block made meanwhile is no
    // candidate, and one opened meanwhile shows in its opener's files.
    candidates.subtract(pathsInUse(candidates));
    // One pass reads the processes one after another: a holder that handed
    // a block to a child it forked, and let go of it, between the listing
    // and its own turn, would leave it seen by nobody. A second pass lists
    // that child.
    if (!candidates.isEmpty())
        candidates.subtract(pathsInUse(candidates));
    int removed = 0;
    for (const QString &path : candidates)
        if (::unlink(QFile::encodeName(path).constData()) == 0)
            ++removed;
    return removed;
}

void removeStaleEntries()
{
    removeStaleEndpoints(endpointFolder());
    removeStaleBlocks();
}

} // namespace platform
