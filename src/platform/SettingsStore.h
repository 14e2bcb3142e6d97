#pragma once

#include "platform/SettingKey.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

#include <optional>

namespace platform {

// One application's settings: an INI file of sections and keys, every value
// a text. Section and key names are found ignoring letter case and keep the
// case they were first written in. Every write reaches the disk atomically
// before it returns; a read re-reads the file when another process changed it.
// Nothing is ever deleted.
class SettingsStore
{
public:
    explicit SettingsStore(QString filePath);

    QString filePath() const { return m_filePath; }

    // The stored text; nullopt when the key was never saved ("" is a value).
    std::optional<QString> value(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key, const QString &fallback) const;
    QString value(const SettingKey &key) const
    {
        return value(key.section, key.name, key.fallback);
    }

    // False when the file could not be written; the value is kept in memory
    // either way so the next read sees it.
    bool setValue(const QString &section, const QString &key, const QString &value);
    bool setValue(const SettingKey &key, const QString &value)
    {
        return setValue(key.section, key.name, value);
    }

    QStringList sections() const;
    QStringList keys(const QString &section) const;

private:
    struct Entry
    {
        QString key;
        QString value;
    };
    struct Section
    {
        QString name;
        QList<Entry> entries;
    };
    struct FileStamp
    {
        bool exists = false;
        qint64 size = 0;
        qint64 mtimeNs = 0;
        quint64 inode = 0;
        bool operator==(const FileStamp &) const = default;
    };

    FileStamp stampOnDisk() const;
    void refreshLocked() const;
    void parseLocked(const QByteArray &content) const;
    QByteArray serializeLocked() const;
    static QString indexKey(const QString &section, const QString &key);

    QString m_filePath;
    mutable QMutex m_mutex;
    mutable QList<Section> m_sections;
    // index key -> (section index, entry index)
    mutable QHash<QString, std::pair<int, int>> m_index;
    mutable FileStamp m_stamp;
    mutable bool m_loaded = false;
};

// The store of an application: $XDG_CONFIG_HOME/Quorrel/<application>.ini.
// Partner applications' stores are reached the same way.
SettingsStore &settingsFor(const QString &application);
QString settingsFilePath(const QString &application);

// INI text escapes: "\" "\\", CR "\r", LF "\n", NUL "\0".
QString escapeSettingText(const QString &text);
QString unescapeSettingText(const QString &text);

} // namespace platform
