/*
 * Keeps the error log and the run-wide state behind it. Initialize has to come first, as it resets
 * that state and chooses the log's path. Lines then pass through WriteLogLine, which queues those
 * logged while another is being written, to WriteOneLine, which checks the file on disk, opens it
 * when needed and puts the header before the run's first line. Terminate adds a closing line if
 * anything was logged and closes the file.
 */
#include "common/Common.h"

#include "common/CommonState.h"
#include "common/LocaleInfo.h"
#include "common/SettingsKeys.h"
#include "common/UTC.h"
#include "common/UTCStamp.h"
#include "common/Version.h"
#include "platform/AppFolders.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"
#include "platform/Screens.h"
#include "platform/Services.h"
#include "platform/SingleByte.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace common {

namespace detail {

// Built on first use, so code that runs before main can call it too.
CommonState &state()
{
    static CommonState s;
    return s;
}

// Matches a word anywhere in the key, ignoring case: "MailPassword2" is secret, and so is a key
// that merely contains "token".
bool IsSecretKey(const QString &key)
{
    static const char *const words[] = {"password", "passwd", "pwd", "token", "secret"};
    for (const char *word : words) {
        if (key.contains(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace detail

namespace Common {

using detail::state;

namespace {

// WriteOneLine stops writing above this size, and Initialize sets such a file aside. A log of
// exactly this size is still written to.
constexpr qint64 kMaxLogBytes = 100'000'000;

// The hooks are empty until InstallLogHooks is called, so test each one before calling it.
LogHooks &logHooks()
{
    static LogHooks hooks;
    return hooks;
}

QString VersionText()
{
    return QStringLiteral("%1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision);
}

QString HeaderPrefix(double time)
{
    return platform::formatDate(UTC::ToDateTime(time), QStringLiteral("yyyy-mm-dd hh:nn:ss"))
           + QStringLiteral("     > ");
}

// A line goes in whole or not at all: one that a full disk cut would run
// into the next line written, and the log would end in half a line.
void WriteRaw(const QString &line)
{
    // Null unless WriteOneLine has a line under way, in which case the text is dropped without a
    // report.
    QFile *file = HeaderLogFile();
    if (!file)
        return;
    const QByteArray bytes = platform::toSingleByte(line) + "\r\n";
    // If the log holds 1000 bytes and only 30 of an 80-byte line go in, it is cut back to 1000.
    // This relies on the file being opened unbuffered, so that the count returned by write is what
    // the system accepted.
    const qint64 before = file->size();
    if (file->write(bytes) != bytes.size())
        file->resize(before);
}

// Stamps a log line without reporting through the log while it writes; a
// broken clock is reported once per run, its lines queued behind this one.
QString LogStamp()
{
    platform::SystemTime reading;
    int step = 0;
    if (const auto stamp = UTC::ComputeStamp(reading, step))
        return UTC::FormatStamp(*stamp);
    if (!state().stampFailureReported) {
        state().stampFailureReported = true;
        UTC::ReportStampFailure(reading, step);
    }
    // A clock failure costs the line its time but not its text.
    return QStringLiteral("0000-00-00 00:00:00.000");
}

// Must run inside WriteOneLine, with LogFileOpen set, or WriteRaw drops its lines. Most of them
// carry the start time of the run and not the time of writing.
void WriteHeader()
{
    LocaleInfo::GetLocaleID();
    const QString prefix = HeaderPrefix(state().RunStartTime);
    WriteRaw(QString());
    WriteRaw(prefix + QString::fromLatin1(kProductName) + QStringLiteral(" version ") + VersionText());
    WriteRaw(prefix + QStringLiteral("App.Path          : ") + platform::executableFolder());
    WriteRaw(prefix + QStringLiteral("App.exe           : ") + platform::executableBaseName());
    WriteRaw(prefix + QStringLiteral("Module            : ") + GetModuleFilename());
    WriteRaw(prefix + QStringLiteral("Operating System  : ") + GetOSName() + QStringLiteral(" (")
             + QString::number(GetOSWordLength()) + QStringLiteral("-bit) build ")
             + QString::number(GetOSBuild()));
    // Shown in decimal and hexadecimal: 1033 becomes "1033 (0x409)".
    const qint32 id = LocaleInfo::GetLocaleID();
    WriteRaw(prefix + QStringLiteral("Locale ID         : ") + QString::number(id)
             + QStringLiteral(" (0x") + QString::number(quint32(id), 16).toUpper()
             + QLatin1Char(')'));
    WriteRaw(prefix + QStringLiteral("ANSI CodePage     : ") + LocaleInfo::GetLocaleANSICodePage());
    WriteRaw(prefix + QStringLiteral("OEM CodePage      : ") + LocaleInfo::GetLocaleOEMCodePage());
    WriteRaw(prefix + QStringLiteral("Country           : ") + LocaleInfo::GetLocaleCountry());
    WriteRaw(prefix + QStringLiteral("Language          : ") + LocaleInfo::GetLocaleLanguage());
    WriteRaw(prefix + QStringLiteral("DecimalSeparator  : ") + LocaleInfo::GetLocaleDecimalSeparator()
             + QLatin1Char(' ') + LocaleInfo::GetLocaleDecimalSeparatorBytes());
    WriteRaw(prefix + QStringLiteral("ThousandSeparator : ")
             + LocaleInfo::GetLocaleThousandSeparator() + QLatin1Char(' ')
             + LocaleInfo::GetLocaleThousandSeparatorBytes());
    WriteRaw(prefix + QStringLiteral("Quorrel Apps      : ")
             + (logHooks().suiteAppsCaption ? logHooks().suiteAppsCaption().trimmed() : QString()));
    // The hidden CommonUI window's load writes the monitors, once per run.
    if (!state().CommonUILoaded) {
        state().CommonUILoaded = true;
        LogMonitors();
    }
    // Lines logged while the header is being built wait in nestedLines, so they cannot start a
    // second header before this flag is set.
    state().LogHeaderWritten = true;
    state().ErrorLogExists = true;
}

// Clearing the name as well makes the next line take up ErrorLogPathname and encode it afresh.
void CloseLogFile()
{
    detail::CommonState &s = state();
    s.LogFile.reset();
    s.LogFileName.clear();
    s.LogFileEncodedName.clear();
}

// The file stays open from line to line; every line still looks at the name
// on disk, and a file under it that is not the open one (the log removed or
// replaced, or another name given) is opened in its place, as a line that
// opened the name each time would find it.
void WriteOneLine(const QString &text)
{
    detail::CommonState &s = state();
    // The encoded name is kept beside the plain one, so that the look at the disk for each line
    // need not convert it again.
    if (s.LogFileName != s.ErrorLogPathname) {
        CloseLogFile();
        s.LogFileName = s.ErrorLogPathname;
        s.LogFileEncodedName = QFile::encodeName(s.ErrorLogPathname);
    }
    struct stat onDisk{};
    const bool exists = ::stat(s.LogFileEncodedName.constData(), &onDisk) == 0;
    // Above the limit every line is dropped, not only debug output. The size is checked before
    // writing, so the last line accepted may carry the file past the limit.
    if (exists && onDisk.st_size > kMaxLogBytes) {
        s.Debug = false;
        return;
    }
    // Device and inode together identify a file whatever its name, which is how a removed or
    // replaced log is noticed.
    if (s.LogFile
        && !(exists && onDisk.st_dev == s.LogFileDevice && onDisk.st_ino == s.LogFileInode)) {
        s.LogFile.reset();
    }
    if (!s.LogFile) {
        auto file = std::make_unique<QFile>(s.ErrorLogPathname);
        struct stat opened{};
        // fstat asks about the handle just opened, so the identity stored below belongs to this
        // file even if the name has since passed to another one.
        if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)
            || ::fstat(file->handle(), &opened) != 0) {
            // A failed first open counts the header as done: if a later line does open the file,
            // it goes in without one.
            if (!s.LogHeaderWritten) {
                s.LogHeaderWritten = true;
                s.ErrorLogExists = true;
            }
            return;
        }
        s.LogFile = std::move(file);
        s.LogFileDevice = opened.st_dev;
        s.LogFileInode = opened.st_ino;
    }
    // Lets HeaderLogFile hand out the file, and only while this line is being written.
    s.LogFileOpen = true;
    // The flag belongs to the run and not to the file, so a log replaced in mid-run continues
    // without a new header.
    const bool headerNow = !s.LogHeaderWritten;
    if (headerNow)
        WriteHeader();
    WriteRaw(LogStamp() + QStringLiteral(" > ") + LogLineText(text));
    s.LogFileOpen = false;
    // Called once the line is complete. Anything the hook logs is queued, because WriteLogLine is
    // still at work.
    if (headerNow && logHooks().errorLogExists)
        logHooks().errorLogExists();
}

} // namespace

// Replaces both hooks together; Initialize leaves them in place.
void InstallLogHooks(LogHooks hooks)
{
    logHooks() = std::move(hooks);
}

void Initialize(const QString &logPath)
{
    detail::CommonState &s = state();
    // Closes the file of an earlier run before the path changes.
    CloseLogFile();
    s.LogHeaderWritten = false;
    s.Debug = false;
    s.ErrorLogExists = false;
    s.LogFileOpen = false;
    s.CommonUILoaded = false;
    s.writingLine = false;
    s.nestedLines.clear();
    s.stampFailureReported = false;
    s.OSName = QStringLiteral("Unknown");
    s.OSBuild = 0;
    if (logPath.isEmpty()) {
        platform::ensureUserFolder();
        s.ErrorLogPathname = platform::joinPath(platform::userFolder(), QStringLiteral("ErrorLog.txt"));
    } else {
        s.ErrorLogPathname = logPath;
    }
    // A log left above the size limit would silence every later run: set it aside.
    const QFileInfo info(s.ErrorLogPathname);
    if (info.exists() && info.size() > kMaxLogBytes) {
        const QString old = platform::joinPath(info.absolutePath(), QStringLiteral("ErrorLog.old.txt"));
        // QFile::rename does not overwrite an existing file, so the previous old log has to go
        // first. Only one old log is kept.
        QFile::remove(old);
        if (!QFile::rename(s.ErrorLogPathname, old))
            ReportProgramError(platform::Err::PathFileAccessError, QStringLiteral("Common.Initialize"));
    }
    // Read now because the header that shows it is written only with the first line, which may
    // come much later.
    s.RunStartTime = UTC::CurrentTime();
    GetOSVersion();
    s.DualMonitor = GetBooleanSetting(WindowsSettings::DualMonitor);
    // The parts are joined without dots: 3.12.1 is stored as "3121".
    SaveSetting(GeneralSettings::Version,
                QString::number(kVersionMajor) + QString::number(kVersionMinor)
                    + QString::number(kVersionRevision));
    s.BrowserPathname.clear();
    s.WindowCascadeLeft = 0;
    s.WindowCascadeTop = 0;
}

void Terminate()
{
    // A run that logged nothing writes no shutdown line either, so it does not create a log just
    // to say that it ended.
    if (state().LogHeaderWritten)
        WriteLogLine(QStringLiteral("Common.Terminate: ") + QString::fromLatin1(kProductName)
                     + QStringLiteral(" shutdown"));
    CloseLogFile();
    state().CommonUILoaded = false;
}

void SetDebug(bool flag)
{
    state().Debug = flag;
}

bool GetDebug()
{
    return state().Debug;
}

void DebugLog(const QString &text)
{
    if (state().Debug)
        WriteLogLine(text);
}

// Keeps each entry on one line of the file: a line break becomes the visible characters \r\n, and
// other control characters, tabs among them, become blanks.
QString LogLineText(const QString &text)
{
    QString line;
    line.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\r': line += QLatin1String("\\r"); break;
        case '\n': line += QLatin1String("\\n"); break;
        case 0: line += QLatin1String("\\0"); break;
        default: line += c.unicode() < 32 ? QChar(u' ') : c;
        }
    }
    return line;
}

void WriteLogLine(const QString &text)
{
    detail::CommonState &s = state();
    // A line written from inside a line (a broken clock, a display report)
    // follows the current one instead of reopening the file under it.
    if (s.writingLine) {
        s.nestedLines.append(text);
        return;
    }
    s.writingLine = true;
    WriteOneLine(text);
    // Lines queued during this loop are written by it too, in the order they came. The flag is
    // cleared only when the queue is empty.
    while (!s.nestedLines.isEmpty())
        WriteOneLine(s.nestedLines.takeFirst());
    s.writingLine = false;
}

// Does not depend on the debug flag, unlike DebugLog.
void ReportProgramError(int errorNumber, const QString &procedureName)
{
    WriteLogLine(QStringLiteral("program error ") + QString::number(errorNumber)
                 + QStringLiteral(" in module ") + procedureName + QStringLiteral(": ")
                 + platform::ErrorText(errorNumber));
}

bool GetErrorLogExists()
{
    return state().ErrorLogExists;
}

void SetErrorLogExists(bool flag)
{
    state().ErrorLogExists = flag;
}

QString GetErrorLogPathname()
{
    return state().ErrorLogPathname;
}

QFile *HeaderLogFile()
{
    return state().LogFileOpen ? state().LogFile.get() : nullptr;
}

// Writes only while the log is open for a line, as it is during the header; at other times
// WriteRaw drops the text.
void LogMonitors()
{
    const QList<QRect> monitors = platform::screens().screens();
    const QString prefix = HeaderPrefix(UTC::CurrentTime());
    WriteRaw(prefix + QStringLiteral("Monitors          : ") + QString::number(monitors.size()));
    for (int i = 0; i < monitors.size(); ++i) {
        const QRect &r = monitors.at(i);
        // QRect::right() would be one less: a screen at 0 with width 1920 is logged as ending at
        // 1920, not 1919.
        const int right = r.x() + r.width();
        const int bottom = r.y() + r.height();
        const QString at = HeaderPrefix(UTC::CurrentTime());
        WriteRaw(at + QStringLiteral("Monitor ") + QString::number(i + 1));
        WriteRaw(at + QStringLiteral("   width          : ") + QString::number(r.width()));
        WriteRaw(at + QStringLiteral("   height         : ") + QString::number(r.height()));
        WriteRaw(at + QStringLiteral("   dimensions     : (%1, %2)-(%3, %4)")
                          .arg(r.x()).arg(r.y()).arg(right).arg(bottom));
    }
}

bool GetDualMonitor()
{
    return state().DualMonitor;
}

// Saved at once as "True" or "False", the setting that Initialize reads back at the next start.
void SetDualMonitor(bool flag)
{
    state().DualMonitor = flag;
    SaveSetting(WindowsSettings::DualMonitor,
                flag ? QStringLiteral("True") : QStringLiteral("False"));
}

QString ProgramFolder()
{
    return platform::userFolder();
}

} // namespace Common
} // namespace common
