#include "platform/AppFolders.h"
#include "platform/SourceData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <vector>

namespace platform {

namespace {

QString envFolder(const char *name, const QString &fallbackBelowHome)
{
    const QString value = qEnvironmentVariable(name);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + fallbackBelowHome);
}

QString &shareOverride()
{
    static QString folder;
    return folder;
}

} // namespace

QString xdgDataHome()
{
    return envFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

QString xdgConfigHome()
{
    return envFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

QString executablePath()
{
    // /proc/self/exe has no fixed length; grow the buffer until the link fits.
    std::vector<char> buffer(1024);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return {};
        if (static_cast<size_t>(n) < buffer.size())
            return QString::fromLocal8Bit(buffer.data(), n);
        buffer.resize(buffer.size() * 2);
    }
}

QString executableFolder()
{
    return QFileInfo(executablePath()).absolutePath();
}

QString executableBaseName()
{
    return QFileInfo(executablePath()).completeBaseName();
}

QString shareFolder()
{
    if (!shareOverride().isEmpty())
        return shareOverride();
    const QString installed = QDir::cleanPath(executableFolder() + "/../share/morvane");
    if (QFileInfo(installed).isDir())
        return installed;
    return QStringLiteral(MORVANE_SOURCE_DATA_DIR);
}

void setShareFolderOverride(const QString &folder)
{
    shareOverride() = folder;
}

QString userFolder()
{
    return xdgDataHome() + QStringLiteral("/Morvane");
}

bool ensureUserFolder()
{
    return QDir().mkpath(userFolder());
}

QString programIniPath(const QString &programBaseName)
{
    return joinPath(userFolder(), programBaseName + QStringLiteral(".ini"));
}

QString userFile(const QString &relativePath)
{
    const QString target = resolvePath(joinPath(userFolder(), relativePath));
    if (!QFileInfo::exists(target)) {
        const QString shipped = resolvePath(joinPath(shareFolder(), relativePath));
        if (QFileInfo(shipped).isFile()) {
            QDir().mkpath(QFileInfo(target).absolutePath());
            QFile::copy(shipped, target);
            QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                         | QFile::ReadOther);
        }
    }
    return target;
}

QString resolvePath(const QString &path)
{
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    const QStringList parts = QDir::cleanPath(path).split(QLatin1Char('/'));
    QString current = path.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QStringLiteral(".");
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        if (part.isEmpty())
            continue;
        const QString exact = joinPath(current, part);
        if (QFileInfo::exists(exact)) {
            current = exact;
            continue;
        }
        const QDir dir(current);
        const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                  | QDir::NoDotAndDotDot);
        auto match = std::find_if(entries.begin(), entries.end(), [&](const QString &entry) {
            return entry.compare(part, Qt::CaseInsensitive) == 0;
        });
        if (match == entries.end())
            return path;
        current = joinPath(current, *match);
    }
    if (!path.startsWith(QLatin1Char('/')) && current.startsWith(QStringLiteral("./")))
        current = current.mid(2);
    return current;
}

QString joinPath(const QString &folder, const QString &name)
{
    if (folder.isEmpty())
        return name;
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

} // namespace platform
