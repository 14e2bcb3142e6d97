#pragma once

#include "platform/SettingKey.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace platform {

bool looksLikeSettingsText(const QByteArray &content);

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
//
// A file that is not valid UTF-8 was written in a single-byte code page
// (Latin-1, or Windows-1252 by older programs): it is read byte for byte as
// Latin-1 and written back the same way, so no byte this store did not change
// changes. Only a value no single byte can hold turns the file into UTF-8.
//
// A file that cannot be read is never written over: the store runs on the
// defaults and keeps its changes in memory. A file whose lines are mostly not
// settings (a binary, another program's file) counts as empty; before the
// first write it is kept aside under a dated name.
class SettingsStore
{
public:
    static constexpr std::chrono::milliseconds kWriteDelay{300};

    enum class FileProblem {
        None,
        Unreadable, // defaults in use; nothing will be written
        ReadOnly,   // its settings in use; writes will fail
        Garbage,    // defaults in use; the file goes to keptAside at the first write
    };
    struct FileState
    {
        FileProblem problem = FileProblem::None;
        QString reason;    // the system's words, for Unreadable and ReadOnly
        QString keptAside; // for Garbage
    };
    // The file as this store found it, loading it first if need be.
    FileState fileState() const;

    // Told once for each store, the first time a write fails, with the
    // file and the system's words. Called with the store locked: it may only
    // queue work, never use the store.
    using WriteFailureHandler = std::function<void(const QString &filePath, const QString &reason)>;
    static void setWriteFailureHandler(WriteFailureHandler handler);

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
    friend bool looksLikeSettingsText(const QByteArray &content);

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
    // False when the content is mostly not settings; the store is then empty.
    bool parseLocked(const QByteArray &content) const;
    void checkWritableLocked() const;
    void putLocked(const QString &section, const QString &key, const QString &value) const;
    QByteArray serializeLocked() const;
    bool writeLocked();
    QString keptAsideName() const;
    void armTimerLocked(Clock::duration wait);
    void timerFired();
    static QString indexKey(const QString &section, const QString &key);

    QString m_filePath;
    const QByteArray m_encodedPath; // m_filePath as the system takes it
    const std::chrono::milliseconds m_writeDelay;
    mutable QMutex m_mutex;
    mutable QList<Section> m_sections;
    // index key -> (section index, entry index)
    mutable QHash<QString, std::pair<int, int>> m_index;
    mutable FileStamp m_stamp;
    mutable bool m_loaded = false;
    mutable bool m_singleByte = false; // the file on disk is not UTF-8
    // Changes not yet in the file, by index key, applied again over a file
    // that another process rewrote meanwhile.
    QList<Change> m_waiting;
    QHash<QString, qsizetype> m_waitingAt; // index key -> place in m_waiting
    bool m_lastWriteFailed = false;
    bool m_writeFailureTold = false;
    mutable FileState m_fileState;
    mutable bool m_garbageKeptAside = false;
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

// What the operator is told about the store's file when something is wrong
// with it: which file, what, and what the program does about it; "" when
// nothing is. `program` names the program in the text.
QString settingsFileNotice(const QString &program, const SettingsStore &store);

// True for text whose lines are mostly settings (section headers and
// "key=value"), blank lines and comments: the rule by which a store takes a
// file as settings.
bool looksLikeSettingsText(const QByteArray &content);

// INI text escapes: "\" "\\", CR "\r", LF "\n", NUL "\0".
QString escapeSettingText(const QString &text);
QString unescapeSettingText(const QString &text);

} // namespace platform
