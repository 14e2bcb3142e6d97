/*
 * Keeps settings in INI-style text files, with an in-memory copy that is checked against the
 * file's stamp at each read and parsed again when they differ. A change goes into that copy and
 * into a waiting list, which is laid over a file another process has changed and cleared after a
 * successful write. The first change is written at once; later ones within the delay are gathered
 * for a timer, flush() or the destructor. Methods ending in Locked expect the store's mutex to be
 * held, and refreshLocked() must run before the copy is used.
 */
#include "platform/SettingsStore.h"

#include "platform/AppFolders.h"
#include "platform/WholeFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>

namespace platform {

// Makes the text fit on one line: backslash, carriage return, line feed and null become
// two-character escapes, which unescapeSettingText() turns back. Escaping the backslash too keeps
// a literal backslash followed by n apart from a line feed.
QString escapeSettingText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case 0: out += QStringLiteral("\\0"); break;
        default: out += c; break;
        }
    }
    return out;
}

// The character after a backslash is consumed together with it, so a doubled backslash followed by
// n gives a backslash and an n, not a line feed.
QString unescapeSettingText(const QString &text)
{
    if (!text.contains(QLatin1Char('\\')))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A backslash at the very end has nothing to escape and is kept as it stands.
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar next = text.at(++i);
        switch (next.unicode()) {
        case 'r': out += QLatin1Char('\r'); break;
        case 'n': out += QLatin1Char('\n'); break;
        case '0': out += QChar(0); break;
        default: out += next; break; // "\\", "\=", "\]"
        }
    }
    return out;
}

namespace {

// The text of bytes that are valid UTF-8; none for any other bytes.
std::optional<QString> decodedUtf8(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end of the bytes count as an error instead of
    // being held for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

// Where an unreadable file is kept; a second one within the same second must
// not be refused for want of a name.
QString asideName(const QString &path)
{
    const QString stem = path + QLatin1Char('.')
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    QString name = stem + QStringLiteral(".bad");
    // The second name tried within one second ends in -2.bad, the third in -3.bad, until one is
    // free.
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = stem + QLatin1Char('-') + QString::number(n) + QStringLiteral(".bad");
    return name;
}

// Names may not hold the characters that end them on a line, and a key may
// not read as a section header or, starting with ";", as a comment.
QString escapeName(const QString &name, QChar terminator)
{
    // The general escapes come first: done after the terminator's, they would double its
    // backslash. The key a=b becomes a\=b, and findUnescaped() then passes over that equals sign.
    QString out = escapeSettingText(name);
    out.replace(terminator, QStringLiteral("\\") + terminator);
    if (terminator == QLatin1Char('=')) {
        out.replace(QLatin1Char('['), QStringLiteral("\\["));
        out.replace(QLatin1Char(';'), QStringLiteral("\\;"));
    }
    return out;
}

// Index of the first occurrence of c not preceded by an escaping backslash.
qsizetype findUnescaped(const QString &line, QChar c, qsizetype from = 0)
{
    for (qsizetype i = from; i < line.size(); ++i) {
        // Skipping the character after a backslash also handles doubled ones. In a\=b=c the
        // backslash at 1 hides the sign at 2, and the result is 4.
        if (line.at(i) == QLatin1Char('\\'))
            ++i;
        else if (line.at(i) == c)
            return i;
    }
    return -1;
}

QMutex &writeFailureMutex()
{
    static QMutex mutex;
    return mutex;
}

SettingsStore::WriteFailureHandler &writeFailureSlot()
{
    static SettingsStore::WriteFailureHandler handler;
    return handler;
}

// Returns a copy, so this mutex is free again by the time the handler runs.
SettingsStore::WriteFailureHandler writeFailureHandler()
{
    QMutexLocker lock(&writeFailureMutex());
    return writeFailureSlot();
}

} // namespace

// m_encodedPath is built from the member because the parameter has been moved from, so m_filePath
// must be declared before it.
SettingsStore::SettingsStore(QString filePath, std::chrono::milliseconds writeDelay)
    : m_filePath(std::move(filePath)), m_encodedPath(QFile::encodeName(m_filePath)),
      m_writeDelay(writeDelay)
{}

SettingsStore::~SettingsStore()
{
    flush();
    if (m_timer && QCoreApplication::instance()
        && m_timer->thread() != QThread::currentThread()) {
        // Its thread may still be running it: that thread deletes it, cut off from this store.
        QObject::disconnect(m_timer.get(), nullptr, nullptr, nullptr);
        m_timer.release()->deleteLater();
    }
}

QString SettingsStore::indexKey(const QString &section, const QString &key)
{
    // The section's length, not a separator character, marks where the key
    // begins: names may hold any character.
    const QString folded = section.toCaseFolded();
    // Section "ab" with key "c" gives 2:abc, while section "a" with key "bc" gives 1:abc. Case
    // folding makes lookups ignore case.
    return QString::number(folded.size()) + QLatin1Char(':') + folded + key.toCaseFolded();
}

SettingsStore::FileStamp SettingsStore::stampOnDisk() const
{
    // Run at every read: it is how a change by another process, or a file
    // removed behind the store's back, is seen.
    struct stat st{};
    // Any failure of stat counts as no file.
    if (::stat(m_encodedPath.constData(), &st) != 0)
        return {};
    // The inode tells apart a file replaced by another of the same size and time.
    return {true, static_cast<qint64>(st.st_size),
            static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec,
            static_cast<quint64>(st.st_ino)};
}

void SettingsStore::refreshLocked() const
{
    // The stamp is taken before the file is read: if the file changes during the read, this stamp
    // no longer matches and the next call reads again.
    const FileStamp stamp = stampOnDisk();
    if (m_loaded && stamp == m_stamp)
        return;
    QByteArray content;
    m_fileState = {};
    m_garbageKeptAside = false;
    if (stamp.exists) {
        QFile file(m_filePath);
        if (file.open(QIODevice::ReadOnly)) {
            content = file.readAll();
            if (file.error() != QFileDevice::NoError)
                m_fileState = {FileProblem::Unreadable, file.errorString(), {}};
        } else {
            m_fileState = {FileProblem::Unreadable, file.errorString(), {}};
        }
    }
    // What was read before an error is dropped. The empty content then parses as valid, so the
    // state stays Unreadable and does not turn into Garbage.
    if (m_fileState.problem == FileProblem::Unreadable)
        content.clear();
    if (!parseLocked(content)) {
        m_sections.clear();
        m_index.clear();
        m_fileState = {FileProblem::Garbage, {}, asideName(m_filePath)};
    }
    if (m_fileState.problem == FileProblem::None)
        checkWritableLocked();
    // Another writer's file, with this store's changes that wait for the disk.
    for (const Change &change : m_waiting)
        putLocked(change.section, change.key, change.value);
    m_stamp = stamp;
    m_loaded = true;
}

// Changes a known key in place and appends a new one, so entries keep their order and first
// spelling. m_index holds positions in m_sections; they stay valid because sections and entries
// are only appended, or cleared together with the index.
void SettingsStore::putLocked(const QString &section, const QString &key,
                              const QString &value) const
{
    const QString ik = indexKey(section, key);
    const auto found = m_index.constFind(ik);
    if (found != m_index.constEnd()) {
        m_sections[found->first].entries[found->second].value = value;
        return;
    }
    int s = -1;
    for (int i = 0; i < m_sections.size(); ++i) {
        if (m_sections.at(i).name.compare(section, Qt::CaseInsensitive) == 0) {
            s = i;
            break;
        }
    }
    if (s < 0) {
        m_sections.append({section, {}});
        s = m_sections.size() - 1;
    }
    m_sections[s].entries.append({key, value});
    m_index.insert(ik, {s, int(m_sections.at(s).entries.size() - 1)});
}

void SettingsStore::checkWritableLocked() const
{
    // The file is replaced through a new file beside it: both the file and
    // its folder (or the nearest folder that exists) must take writes.
    const QFileInfo file(m_filePath);
    // For /a/b/c/x.ini where just /a exists, the loop climbs from /a/b/c to /a, in which
    // writeLocked() would create the rest. It ends at the root, whose parent path is itself.
    QString folder = file.absolutePath();
    while (!QFileInfo::exists(folder) && folder != QFileInfo(folder).absolutePath())
        folder = QFileInfo(folder).absolutePath();
    const auto writable = [](const QString &path) {
        return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
    };
    // ReadOnly feeds the notice and does not block anything: writeLocked() still tries.
    if (file.exists() && !writable(m_filePath))
        m_fileState = {FileProblem::ReadOnly, QStringLiteral("the file is read-only"), {}};
    else if (!writable(folder))
        m_fileState = {FileProblem::ReadOnly,
                       QStringLiteral("the folder \"%1\" is read-only").arg(folder), {}};
}

// Rebuilds sections and index from the bytes and returns whether they look like settings. Keys
// before the first header go to a section with an empty name, a repeated header continues the
// earlier section, and a repeated key keeps its place but takes the later value.
bool SettingsStore::parseLocked(const QByteArray &content) const
{
    m_sections.clear();
    m_index.clear();
    int current = -1;
    int settingLines = 0;
    int otherLines = 0;
    std::optional<QString> asUtf8 = decodedUtf8(content);
    // Bytes that are not valid UTF-8 are read as Latin-1, which has a character for every byte;
    // the flag lets serializeLocked() keep that form.
    m_singleByte = !asUtf8;
    const QString text = m_singleByte ? QString::fromLatin1(content) : *std::move(asUtf8);
    for (QStringView rawLine : QStringTokenizer(text, u'\n')) {
        QString line = rawLine.toString();
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Trimming serves to recognise the kind of line. Keys and values are cut from the
        // untrimmed line, so their spaces survive.
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
            continue;
        if (trimmed.startsWith(QLatin1Char('['))) {
            ++settingLines;
            const qsizetype close = findUnescaped(trimmed, QLatin1Char(']'), 1);
            // A header without its closing bracket takes the rest of the line: "[Main" gives
            // "Main".
            const QString name = unescapeSettingText(
                trimmed.mid(1, close < 0 ? trimmed.size() - 1 : close - 1));
            current = -1;
            for (int i = 0; i < m_sections.size(); ++i) {
                if (m_sections.at(i).name.compare(name, Qt::CaseInsensitive) == 0) {
                    current = i;
                    break;
                }
            }
            if (current < 0) {
                m_sections.append({name, {}});
                current = m_sections.size() - 1;
            }
            continue;
        }
        const qsizetype eq = findUnescaped(line, QLatin1Char('='));
        if (eq < 0) {
            ++otherLines;
            continue;
        }
        ++settingLines;
        if (current < 0) {
            m_sections.append({QString(), {}});
            current = m_sections.size() - 1;
        }
        const QString key = unescapeSettingText(line.left(eq));
        const QString value = unescapeSettingText(line.mid(eq + 1));
        const QString ik = indexKey(m_sections.at(current).name, key);
        const auto found = m_index.constFind(ik);
        if (found != m_index.constEnd()) {
            m_sections[found->first].entries[found->second].value = value;
            continue;
        }
        m_sections[current].entries.append({key, value});
        m_index.insert(ik, {current, int(m_sections.at(current).entries.size() - 1)});
    }
    // Headers and key lines must at least equal the other lines: three against three passes, three
    // against four is garbage. Comments and blank lines do not count, so an empty file passes.
    return otherLines <= settingLines;
}

QByteArray SettingsStore::serializeLocked() const
{
    QString out;
    for (const Section &section : m_sections) {
        out += QLatin1Char('[') + escapeName(section.name, QLatin1Char(']'))
               + QStringLiteral("]\n");
        for (const Entry &entry : section.entries)
            out += escapeName(entry.key, QLatin1Char('=')) + QLatin1Char('=')
                   + escapeSettingText(entry.value) + QLatin1Char('\n');
        out += QLatin1Char('\n');
    }
    if (m_singleByte) {
        const bool fits = std::all_of(out.cbegin(), out.cend(),
                                      [](QChar c) { return c.unicode() <= 0xFF; });
        // Without the line that made the file single-byte, its bytes may
        // happen to be valid UTF-8 and would be read back as other text.
        if (fits) {
            const QByteArray bytes = out.toLatin1();
            const std::optional<QString> asUtf8 = decodedUtf8(bytes);
            // Plain ASCII decodes to itself and can stay as it is. The two characters "Ã©" would
            // give the bytes C3 A9, which are valid UTF-8 for "é", so such text goes out as UTF-8
            // below.
            if (!asUtf8 || *asUtf8 == out)
                return bytes;
        }
    }
    return out.toUtf8();
}

std::optional<QString> SettingsStore::value(const QString &section, const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    refreshLocked();
    const auto found = m_index.constFind(indexKey(section, key));
    // No value means the key is absent; a stored empty text comes back as an empty text.
    if (found == m_index.constEnd())
        return std::nullopt;
    return m_sections.at(found->first).entries.at(found->second).value;
}

QString SettingsStore::value(const QString &section, const QString &key,
                             const QString &fallback) const
{
    return value(section, key).value_or(fallback);
}

// True says the change was written, is gathered for a later write or altered nothing; false says a
// write failed and the value still waits.
bool SettingsStore::setValue(const QString &section, const QString &key, const QString &value)
{
    QMutexLocker lock(&m_mutex);
    refreshLocked();
    const QString ik = indexKey(section, key);
    const auto found = m_index.constFind(ik);
    if (found != m_index.constEnd()
        && m_sections.at(found->first).entries.at(found->second).value == value)
        return !(m_lastWriteFailed && m_waitingAt.contains(ik));

    putLocked(section, key, value);
    // A key changed again while it waits keeps one entry in the list, with its latest value.
    if (const auto at = m_waitingAt.constFind(ik); at != m_waitingAt.constEnd()) {
        m_waiting[*at].value = value;
    } else {
        m_waitingAt.insert(ik, m_waiting.size());
        m_waiting.append({section, key, value});
    }
    const Clock::time_point now = Clock::now();
    // With a delay of 500 ms, a change 200 ms after the last write is held and the timer gets the
    // remaining 300. After a failed write nothing is held back, so each change tries the disk
    // again and its caller learns the result.
    if (m_lastWriteFailed || now >= m_gatherUntil)
        return writeLocked();
    armTimerLocked(m_gatherUntil - now);
    return true;
}

bool SettingsStore::flush()
{
    QMutexLocker lock(&m_mutex);
    // A flush ends the gathering, also when the timer has written already:
    // the next change finds nothing waiting and goes to disk at once, so its
    // failure reaches its caller.
    if (m_waiting.isEmpty()) {
        m_gatherUntil = {};
        return true;
    }
    // A file changed by another process is read in first and the waiting changes are laid over it,
    // so this write does not undo that process's other settings.
    refreshLocked();
    const bool written = writeLocked();
    // writeLocked() has just started a new delay, so the reset must come after it.
    m_gatherUntil = {};
    return written;
}

// The name told at load, so that a notice shown before the first write names
// the file the write keeps; another only if that one was taken since.
QString SettingsStore::keptAsideName() const
{
    if (m_fileState.keptAside.isEmpty() || QFileInfo::exists(m_fileState.keptAside))
        return asideName(m_filePath);
    return m_fileState.keptAside;
}

// Writes the whole store and starts a new delay whether or not that works; after a failure the
// waiting changes are kept. An unreadable file is left untouched. A garbage file is renamed first,
// and if the rename fails nothing is written.
bool SettingsStore::writeLocked()
{
    QString error;
    bool written = false;
    if (m_fileState.problem == FileProblem::Unreadable) {
        error = QStringLiteral("the file could not be read, so it is not written over");
    } else if (m_fileState.problem == FileProblem::Garbage && !m_garbageKeptAside
               && QFileInfo::exists(m_filePath)
               && !QFile::rename(m_filePath, m_fileState.keptAside = keptAsideName())) {
        error = QStringLiteral("the unreadable file could not be kept aside as \"%1\"")
                    .arg(m_fileState.keptAside);
    } else {
        // The state stays Garbage until the file is loaded again, so this flag is what keeps the
        // next write from renaming the new file as well.
        m_garbageKeptAside = m_fileState.problem == FileProblem::Garbage;
        QDir().mkpath(QFileInfo(m_filePath).absolutePath());
        written = writeWholeFile(m_filePath, serializeLocked(), &error);
    }
    // Told at most once per store, at the first failure that finds a handler set, and with the
    // store's mutex held.
    if (!written && !m_writeFailureTold) {
        if (const WriteFailureHandler handler = writeFailureHandler()) {
            m_writeFailureTold = true;
            handler(m_filePath, error);
        }
    }
    m_lastWriteFailed = !written;
    m_gatherUntil = Clock::now() + m_writeDelay;
    if (written) {
        m_waiting.clear();
        m_waitingAt.clear();
        // Taking the new stamp keeps the next read from parsing the store's own write again.
        m_stamp = stampOnDisk();
    }
    return written;
}

void SettingsStore::armTimerLocked(Clock::duration wait)
{
    // Without an application no event loop will run the timer: the next
    // write after the delay, flush() or the destructor writes instead.
    QCoreApplication *app = QCoreApplication::instance();
    // A timer already armed is left alone, since it writes whatever waits when it fires.
    if (m_timerArmed || !app)
        return;
    if (!m_timer) {
        m_timer = std::make_unique<QTimer>();
        m_timer->setSingleShot(true);
        m_timer->setTimerType(Qt::PreciseTimer);
        // The timer is also the context object, so the lambda runs on the timer's thread.
        QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(), [this] { timerFired(); });
        if (m_timer->thread() != app->thread())
            m_timer->moveToThread(app->thread());
    }
    m_timerArmed = true;
    // Rounded up, so that 299.2 ms becomes 300 and the timer is not set short of the delay.
    const int ms = int(std::chrono::ceil<std::chrono::milliseconds>(wait).count());
    QTimer *timer = m_timer.get();
    // Started on its own thread, whichever thread wrote.
    QMetaObject::invokeMethod(timer, [timer, ms] { timer->start(ms); });
}

void SettingsStore::timerFired()
{
    QMutexLocker lock(&m_mutex);
    // Cleared before the early return, or no later change could arm the timer again. Nothing waits
    // here if flush() or a direct write came first.
    m_timerArmed = false;
    if (m_waiting.isEmpty())
        return;
    refreshLocked();
    writeLocked();
}

SettingsStore::FileState SettingsStore::fileState() const
{
    QMutexLocker lock(&m_mutex);
    // Loads the file if nothing has read it yet, so a notice can be made before the first setting
    // is asked for.
    refreshLocked();
    return m_fileState;
}

// One handler serves every store. It runs with locks held, including the one in Stores when
// flushSettings() is the caller, so it must not call settingsFor() or flushSettings(): a QMutex
// would block its own thread.
void SettingsStore::setWriteFailureHandler(WriteFailureHandler handler)
{
    QMutexLocker lock(&writeFailureMutex());
    writeFailureSlot() = std::move(handler);
}

QStringList SettingsStore::sections() const
{
    QMutexLocker lock(&m_mutex);
    refreshLocked();
    QStringList names;
    for (const Section &section : m_sections)
        names << section.name;
    return names;
}

QStringList SettingsStore::keys(const QString &section) const
{
    QMutexLocker lock(&m_mutex);
    refreshLocked();
    QStringList names;
    for (const Section &s : m_sections) {
        // Section names are unique apart from case, so at most one matches; an unknown section
        // gives an empty list.
        if (s.name.compare(section, Qt::CaseInsensitive) == 0) {
            for (const Entry &entry : s.entries)
                names << entry.key;
        }
    }
    return names;
}

// An empty result means there is nothing to tell. Each message fills its places with a single
// arg() call, so a percent sign in a path is not taken for a place marker.
QString settingsFileNotice(const QString &program, const SettingsStore &store)
{
    using Problem = SettingsStore::FileProblem;
    const SettingsStore::FileState state = store.fileState();
    const auto quoted = [](const QString &path) { return QLatin1Char('"') + path + QLatin1Char('"'); };
    const QString path = quoted(store.filePath());
    switch (state.problem) {
    case Problem::None:
        break;
    case Problem::Unreadable:
        return QStringLiteral("%1 cannot read its settings file %2 (%3). It runs on the default "
                              "settings, and changes made in this run will not be saved: the "
                              "file is left as it is.")
            .arg(program, path, state.reason);
    case Problem::ReadOnly:
        return QStringLiteral("%1 cannot write its settings file %2 (%3). It runs on the settings "
                              "in the file, but changes made in this run will not be saved.")
            .arg(program, path, state.reason);
    case Problem::Garbage:
        return QStringLiteral("The settings file %1 does not hold settings that %2 can read. It "
                              "runs on the default settings and saves them in a new file; the "
                              "old file is kept as %3.")
            .arg(path, program, quoted(state.keptAside));
    }
    return {};
}

bool looksLikeSettingsText(const QByteArray &content)
{
    // The scratch store is local, so parseLocked() needs no lock here, and nothing waits in it, so
    // its destructor writes no file.
    SettingsStore scratch(QString{});
    return scratch.parseLocked(content);
}

QString settingsFilePath(const QString &application)
{
    // An application name is one file name, never a path.
    QString name = application;
    // The name a/b gives a_b.ini, and the names "." and ".." give _.ini.
    name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QChar(0), QLatin1Char('_'));
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        name = QStringLiteral("_");
    return xdgConfigHome() + QStringLiteral("/Quorrel/") + name + QStringLiteral(".ini");
}

namespace {

struct Stores
{
    QMutex mutex;
    std::map<QString, std::unique_ptr<SettingsStore>> byPath;
    // The stores settingsFor() found, by application, while the variables
    // that place the folder keep these values.
    QByteArray configHome;
    QByteArray home;
    QHash<QString, SettingsStore *> byApplication;
};

Stores &stores()
{
    // The stores live until static destruction, where their destructors flush what still waits.
    static Stores stores;
    return stores;
}

} // namespace

SettingsStore &settingsFor(const QString &application)
{
    Stores &all = stores();
    QMutexLocker lock(&all.mutex);
    // Every setting read comes here: the file's name is worked out again
    // only after XDG_CONFIG_HOME or HOME changed (tests move them).
    QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    QByteArray home = qgetenv("HOME");
    if (configHome != all.configHome || home != all.home) {
        // This drops just the shortcuts. The stores stay in byPath, so references given out
        // earlier remain valid.
        all.byApplication.clear();
        all.configHome = std::move(configHome);
        all.home = std::move(home);
    }
    if (SettingsStore *known = all.byApplication.value(application))
        return *known;
    // Keyed by path, so a test that moves XDG_CONFIG_HOME gets fresh stores.
    const QString path = settingsFilePath(application);
    // Paths that differ in case alone share one store, under the spelling asked for first.
    const QString key = path.toCaseFolded();
    auto it = all.byPath.find(key);
    if (it == all.byPath.end())
        it = all.byPath.emplace(key, std::make_unique<SettingsStore>(path)).first;
    all.byApplication.insert(application, it->second.get());
    return *it->second;
}

bool flushSettings()
{
    Stores &all = stores();
    QMutexLocker lock(&all.mutex);
    bool written = true;
    // flush() stands on the left so that it still runs for the remaining stores after one has
    // failed.
    for (const auto &[path, store] : all.byPath)
        written = store->flush() && written;
    return written;
}

} // namespace platform
