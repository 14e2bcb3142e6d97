#pragma once

#include "platform/SettingKey.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class QTimer;

namespace platform {

// One application's settings: an INI file of sections and keys, every value
// a text. Section and key names are found ignoring letter case and keep the
// case they were first written in. A read re-reads the file when another
// process changed it, keeping this store's changes not yet written. Nothing
// is ever deleted.
//
// A changed value is seen by every reader of the store at once and reaches
// the file within writeDelay: a write that finds nothing waiting goes to disk
// at once, later ones within writeDelay of it are gathered into one write, at
// the latest when the delay ends (a timer on the application's thread; without
// an event loop, at the next write after it, at flush() or at destruction).
// The file is always replaced whole. A killed program loses at most the last
// writeDelay of changes, never the file.
class SettingsStore
{
public:
    static constexpr std::chrono::milliseconds kWriteDelay{300};

    explicit SettingsStore(QString filePath, std::chrono::milliseconds writeDelay = kWriteDelay);
    // Writes what is waiting. Destroy a store on the thread of the
    // application's event loop, or once it has ended.
    ~SettingsStore();
    SettingsStore(const SettingsStore &) = delete;
    SettingsStore &operator=(const SettingsStore &) = delete;

    QString filePath() const { return m_filePath; }

    // The stored text; nullopt when the key was never saved ("" is a value).
    std::optional<QString> value(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key, const QString &fallback) const;
    QString value(const SettingKey &key) const
    {
        return value(key.section, key.name, key.fallback);
    }

    // False when the file could not be written; the value is kept in memory
    // either way so the next read sees it. An unchanged value writes nothing;
    // while the last write failed, every change is written at once, so that a
    // failing file keeps answering false.
    bool setValue(const QString &section, const QString &key, const QString &value);
    bool setValue(const SettingKey &key, const QString &value)
    {
        return setValue(key.section, key.name, value);
    }

    // Writes the changes still waiting now; false when the file could not be
    // written. For readers in other processes, before they read.
    bool flush();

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

    struct Change
    {
        QString section;
        QString key;
        QString value;
    };
    using Clock = std::chrono::steady_clock;

    FileStamp stampOnDisk() const;
    void refreshLocked() const;
    void parseLocked(const QByteArray &content) const;
    void putLocked(const QString &section, const QString &key, const QString &value) const;
    QByteArray serializeLocked() const;
    bool writeLocked();
    void armTimerLocked(Clock::duration wait);
    void timerFired();
    static QString indexKey(const QString &section, const QString &key);

    QString m_filePath;
    const std::chrono::milliseconds m_writeDelay;
    mutable QMutex m_mutex;
    mutable QList<Section> m_sections;
    // index key -> (section index, entry index)
    mutable QHash<QString, std::pair<int, int>> m_index;
    mutable FileStamp m_stamp;
    mutable bool m_loaded = false;
    // Changes not yet in the file, by index key, applied again over a file
    // that another process rewrote meanwhile.
    QList<Change> m_waiting;
    QHash<QString, qsizetype> m_waitingAt; // index key -> place in m_waiting
    bool m_lastWriteFailed = false;
    Clock::time_point m_gatherUntil{}; // writes before this wait for the timer
    std::unique_ptr<QTimer> m_timer;   // lives on the application's thread
    bool m_timerArmed = false;
};

// The store of an application: $XDG_CONFIG_HOME/Quorrel/<application>.ini.
// Partner applications' stores are reached the same way.
SettingsStore &settingsFor(const QString &application);
QString settingsFilePath(const QString &application);
// Writes what every store of settingsFor() has waiting: at a clean exit and
// before starting a program that may read the files. False when one failed.
bool flushSettings();

// INI text escapes: "\" "\\", CR "\r", LF "\n", NUL "\0".
QString escapeSettingText(const QString &text);
QString unescapeSettingText(const QString &text);

} // namespace platform
