#include "platform/WindowSockets.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSet>
#include <QUrl>
#include <QtDebug>

#include <array>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr quint32 kDatagramTag = 0x314D5751; // "QWM1"

void putLe32(unsigned char *out, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<unsigned char>(value >> (8 * i));
}

quint32 getLe32(const unsigned char *in)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | in[i];
    return value;
}

quint32 crc32(const QByteArray &bytes)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (char ch : bytes)
        crc = table[(crc ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

} // namespace

namespace windowsockets {

QString handleName(WindowHandle handle)
{
    return QStringLiteral("w%1").arg(static_cast<quint32>(handle), 8, 16, QLatin1Char('0'));
}

QString titleName(const QString &title)
{
    return QStringLiteral("t.") + QString::fromLatin1(QUrl::toPercentEncoding(title));
}

bool fillAddress(const QString &path, sockaddr_un &address)
{
    const QByteArray bytes = QFile::encodeName(path);
    if (bytes.size() >= static_cast<qsizetype>(sizeof(address.sun_path)))
        return false;
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}

int connectTo(const QString &path)
{
    sockaddr_un address;
    if (!fillAddress(path, address))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

WindowHandle handleOfTarget(const QString &target)
{
    if (target.size() != 9 || !target.startsWith(QLatin1Char('w')))
        return 0;
    bool ok = false;
    const quint32 value = target.mid(1).toUInt(&ok, 16);
    return ok ? static_cast<WindowHandle>(value) : 0;
}

} // namespace windowsockets

quint32 registerMessage(const QString &name)
{
    return 0xC000u + crc32(name.toUpper().toUtf8()) % 0x4000u;
}

void encodeDatagram(const WindowMessage &message, unsigned char (&out)[kDatagramBytes])
{
    putLe32(out, kDatagramTag);
    putLe32(out + 4, message.message);
    putLe32(out + 8, static_cast<quint32>(message.wParam));
    putLe32(out + 12, static_cast<quint32>(message.lParam));
}

std::optional<WindowMessage> decodeDatagram(const unsigned char *data, std::size_t size)
{
    if (!data || size != kDatagramBytes || getLe32(data) != kDatagramTag)
        return std::nullopt;
    return WindowMessage{getLe32(data + 4), static_cast<qint32>(getLe32(data + 8)),
                         static_cast<qint32>(getLe32(data + 12))};
}

QString endpointFolderPath()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    return runtime.isEmpty()
        ? QDir::tempPath() + QStringLiteral("/quorrel-") + QString::number(::getuid())
        : QFile::decodeName(runtime) + QStringLiteral("/quorrel");
}

QString endpointFolderNotice()
{
    if (!endpointFolder().isEmpty())
        return {};
    const QString folder = endpointFolderPath();
    static QMutex guard;
    static QSet<QString> told;
    QMutexLocker lock(&guard);
    if (told.contains(folder))
        return {};
    told.insert(folder);
    return QStringLiteral("Morvane cannot use the folder \"%1\": it belongs to another user or "
                          "others may write to it, so Morvane and its RTTY engine and Sorrelin "
                          "cannot reach each other, and RTTY will not start.\n\n"
                          "Remove that folder (this may need the administrator), or set "
                          "XDG_RUNTIME_DIR to a folder that only you can use, then start "
                          "Morvane again.")
        .arg(folder);
}

QString endpointFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QString folder = endpointFolderPath();
    const QByteArray path = QFile::encodeName(folder);
    if (!runtime.isEmpty())
        ::mkdir(runtime.constData(), 0700);
    ::mkdir(path.constData(), 0700);
    struct stat facts{};
    const bool ours = ::lstat(path.constData(), &facts) == 0 && S_ISDIR(facts.st_mode)
        && facts.st_uid == ::getuid() && (facts.st_mode & 077) == 0;
    if (ours)
        return folder;
    static QMutex logged;
    static QSet<QString> refused;
    QMutexLocker lock(&logged);
    if (!refused.contains(folder)) {
        refused.insert(folder);
        qWarning("window messages: %s is not this user's own 0700 folder; no endpoints",
                 path.constData());
    }
    return {};
}

} // namespace platform
