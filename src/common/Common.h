#pragma once

#include "platform/SettingKey.h"

#include <QString>

#include <functional>

class QFile;

namespace common {

// The module every other module calls: the error and debug log, typed
// settings, OS facts, INI files, file names and the data folder.
namespace Common {

// --- Log -------------------------------------------------------------------
// What the log asks of the windows, installed by the window layer at start-up
// so that this module links none: the connected partners' caption suffix for
// the header, and the note that the log file exists now. Unset parts do nothing.
struct LogHooks
{
    std::function<QString()> suiteAppsCaption;
    std::function<void()> errorLogExists;
};
void InstallLogHooks(LogHooks hooks);

// logPath empty: "ErrorLog.txt" in the per-user folder.
void Initialize(const QString &logPath = QString());
void Terminate();
void SetDebug(bool flag);
bool GetDebug();
void DebugLog(const QString &text);
void WriteLogLine(const QString &text);
// The text as a log line holds it: CR, LF and NUL written as "\r", "\n" and
// "\0", the other characters below 32 as blanks, so that a partner's text
// can neither end a line nor forge the next.
QString LogLineText(const QString &text);
void ReportProgramError(int errorNumber, const QString &procedureName);
bool GetErrorLogExists();
void SetErrorLogExists(bool flag);
QString GetErrorLogPathname();

// The log file while the header block is being written; null otherwise.
// Monitor lines go straight into it.
QFile *HeaderLogFile();

// --- Monitors and window placement state ----------------------------------
void LogMonitors();
bool GetDualMonitor();
void SetDualMonitor(bool flag);

// --- Operating system and files ------------------------------------------
struct FileVersionInfo
{
    QString text;
    qint16 Major = 0;
    qint16 Minor = 0;
    qint16 Revision = 0;
};

void GetOSVersion();
qint32 GetOSPlatform();
qint32 GetOSBuild();
QString GetOSName();
QString ShortOSName();
qint16 GetOSWordLength();
QString CSDVersionTrim(const QString &text);
FileVersionInfo GetFileVersion(const QString &path);
// The version-text rule alone: "2.0.0.15" gives ("2.0.15", 2, 0, 15).
// Returns false on a part that is not a 16-bit integer, with what was set so far.
bool ParseVersionText(const QString &versionText, FileVersionInfo &info);
bool MoveFile(const QString &sourcePath, const QString &destPath);

// --- Typed settings --------------------------------------------------------
qint16 GetIntegerSetting(const QString &application, const QString &SectionName,
                         const QString &Key, const QString &DefaultValue);
qint32 GetLongSetting(const QString &application, const QString &SectionName, const QString &Key,
                      const QString &DefaultValue);
bool GetBooleanSetting(const QString &application, const QString &SectionName, const QString &Key,
                       const QString &DefaultValue);
float GetSingleSetting(const QString &application, const QString &SectionName, const QString &Key,
                       const QString &DefaultValue);
double GetDoubleSetting(const QString &application, const QString &SectionName,
                        const QString &Key, const QString &DefaultValue);
QString GetStringSetting(const QString &application, const QString &SectionName,
                         const QString &Key, const QString &DefaultValue);
// Owners save their settings as text; false when the store could not be written.
bool SaveSetting(const QString &application, const QString &SectionName, const QString &Key,
                 const QString &value);
// The same through a key of common/SettingsKeys.h, in Morvane's own store
// unless another application is named.
qint16 GetIntegerSetting(const platform::SettingKey &key);
qint32 GetLongSetting(const platform::SettingKey &key);
bool GetBooleanSetting(const platform::SettingKey &key);
QString GetStringSetting(const platform::SettingKey &key);
qint16 GetIntegerSetting(const QString &application, const platform::SettingKey &key);
bool SaveSetting(const platform::SettingKey &key, const QString &value);

// Once at start: what is wrong with Morvane's own settings file (unreadable,
// read-only, not settings at all) and what follows from it, in one box; and
// from then on the first failed save of each settings file, once.
void ReportSettingsFileProblems();

// --- INI files of outside programs -----------------------------------------
QString GetIniFileSetting(const QString &path, const QString &section, const QString &setting,
                          bool upperCase);
// A settings file of this suite's own form (another program of the suite
// reads it) that exists but holds no settings is named in one log line, once a
// run, with `usedInstead`: what that program does without it. False then.
bool CheckOwnIniFile(const QString &path, const QString &usedInstead);
// True when the update failed (callers tell the user), false when done.
bool UpdateIniFileSetting(const QString &path, const QString &section, const QString &setting,
                          const QString &newValue);

// --- File names and the data folder ------------------------------------------
QString StripExtension(const QString &name);
QString Safefilename(const QString &text);
QString ContainingDirectory(const QString &path);
QString SimpleName(const QString &path);
QString FilenameExtension(const QString &name);
QString GetModuleFilename();
void CreateDataFolder();
void EnsureDataFolder();
QString GetDataFolderPathname();

// The program folder for written files (the per-user folder).
QString ProgramFolder();

} // namespace Common
} // namespace common
