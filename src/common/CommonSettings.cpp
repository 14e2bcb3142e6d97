#include "common/Common.h"

#include "common/CommonState.h"
#include "common/Version.h"
#include "platform/Numbers.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSet>

namespace common::Common {

namespace {

QString Shown(const QString &key, const QString &value)
{
    return detail::IsSecretKey(key) ? QStringLiteral("(hidden)") : value;
}

QString ReadSetting(const QString &application, const QString &section, const QString &key,
                    const QString &defaultValue)
{
    return platform::settingsFor(application).value(section, key, defaultValue);
}

template<typename T>
using Converter = platform::Result<T> (*)(const QString &, const platform::NumberSymbols &);

// The five converting getters share these steps: a default that does not
// convert is the caller's fault and is reported; a stored text that does not
// convert silently yields the default.
template<typename T>
T GetConverted(const char *debugPrefix, const char *errorPrefix, Converter<T> convert,
               QString (*asText)(T), const QString &application, const QString &SectionName,
               const QString &Key, const QString &DefaultValue)
{
    const QString theSetting = ReadSetting(application, SectionName, Key, DefaultValue);
    const platform::NumberSymbols symbols = platform::currentSymbols();
    const platform::Result<T> fallback = convert(DefaultValue, symbols);
    if (!fallback) {
        ReportProgramError(fallback.error(),
                           QString::fromLatin1(errorPrefix) + SectionName + QStringLiteral(", Key = ")
                               + Key + QStringLiteral(", theSetting = ") + Shown(Key, theSetting)
                               + QStringLiteral(", DefaultValue = ") + DefaultValue);
        return T{};
    }
    const T result = convert(theSetting, symbols).valueOr(*fallback);
    if (GetDebug())
        WriteLogLine(QString::fromLatin1(debugPrefix) + SectionName + QStringLiteral(", Key = ") + Key
                     + QStringLiteral(", Result = ") + Shown(Key, asText(result)));
    return result;
}

QString IntegerText(qint16 v) { return QString::number(v); }
QString LongText(qint32 v) { return QString::number(v); }
QString BooleanText(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }
QString SingleText(float v) { return platform::generalNumberText(v, 7, platform::currentSymbols()); }
QString DoubleText(double v) { return platform::generalNumberText(v, 15, platform::currentSymbols()); }

} // namespace

qint16 GetIntegerSetting(const QString &application, const QString &SectionName, const QString &Key,
                         const QString &DefaultValue)
{
    return GetConverted<qint16>("GetIntegerSetting, Section = ",
                                "Common.GetIntegerSetting, SectionName = ", platform::textToInt16,
                                IntegerText, application, SectionName, Key, DefaultValue);
}

qint32 GetLongSetting(const QString &application, const QString &SectionName, const QString &Key,
                      const QString &DefaultValue)
{
    return GetConverted<qint32>("GetLongSetting,    Section = ",
                                "Common.GetLongSetting, SectionName = ", platform::textToInt32,
                                LongText, application, SectionName, Key, DefaultValue);
}

bool GetBooleanSetting(const QString &application, const QString &SectionName, const QString &Key,
                       const QString &DefaultValue)
{
    return GetConverted<bool>("GetBooleanSetting, Section = ",
                              "Common.GetBooleanSetting, SectionName = ", platform::textToBoolean,
                              BooleanText, application, SectionName, Key, DefaultValue);
}

float GetSingleSetting(const QString &application, const QString &SectionName, const QString &Key,
                       const QString &DefaultValue)
{
    return GetConverted<float>("GetSingleSetting,  Section = ",
                               "Common.GetSingleSetting, SectionName = ", platform::textToSingle,
                               SingleText, application, SectionName, Key, DefaultValue);
}

double GetDoubleSetting(const QString &application, const QString &SectionName, const QString &Key,
                        const QString &DefaultValue)
{
    return GetConverted<double>("GetDoubleSetting,  Section = ",
                                "Common.GetDoubleSetting, SectionName = ", platform::textToDouble,
                                DoubleText, application, SectionName, Key, DefaultValue);
}

QString GetStringSetting(const QString &application, const QString &SectionName, const QString &Key,
                         const QString &DefaultValue)
{
    const QString theSetting = ReadSetting(application, SectionName, Key, DefaultValue);
    if (GetDebug())
        WriteLogLine(QStringLiteral("GetstringSetting,  Section = ") + SectionName
                     + QStringLiteral(", Key = ") + Key + QStringLiteral(", Result = ")
                     + Shown(Key, theSetting));
    return theSetting;
}

bool SaveSetting(const QString &application, const QString &SectionName, const QString &Key,
                 const QString &value)
{
    return platform::settingsFor(application).setValue(SectionName, Key, value);
}

namespace {

QString ownStore()
{
    return QString::fromLatin1(kProductName);
}

} // namespace

qint16 GetIntegerSetting(const platform::SettingKey &key)
{
    return GetIntegerSetting(ownStore(), key);
}

qint32 GetLongSetting(const platform::SettingKey &key)
{
    return GetLongSetting(ownStore(), key.section, key.name, key.fallback);
}

bool GetBooleanSetting(const platform::SettingKey &key)
{
    return GetBooleanSetting(ownStore(), key.section, key.name, key.fallback);
}

QString GetStringSetting(const platform::SettingKey &key)
{
    return GetStringSetting(ownStore(), key.section, key.name, key.fallback);
}

qint16 GetIntegerSetting(const QString &application, const platform::SettingKey &key)
{
    return GetIntegerSetting(application, key.section, key.name, key.fallback);
}

bool SaveSetting(const platform::SettingKey &key, const QString &value)
{
    return SaveSetting(ownStore(), key.section, key.name, value);
}

namespace {

// The files whose trouble the operator has been told of in this run.
struct ToldFiles
{
    QMutex mutex;
    QSet<QString> paths;
    // False when the file was told already.
    bool tell(const QString &path)
    {
        QMutexLocker lock(&mutex);
        if (paths.contains(path))
            return false;
        paths.insert(path);
        return true;
    }
};

// Of a failed save, once a run for each file; a file whose start notice said
// that nothing will be saved counts as told.
ToldFiles &toldFailures()
{
    static ToldFiles told;
    return told;
}

ToldFiles &toldAtStart()
{
    static ToldFiles told;
    return told;
}

QString quoted(const QString &path)
{
    return QLatin1Char('"') + path + QLatin1Char('"');
}

void tellOperator(const QString &text)
{
    WriteLogLine(text);
    platform::prompts().messageBox(QString::fromLatin1(kProductName), text,
                                   platform::Msg::OkOnly | platform::Msg::Exclamation);
}

// Called with the failing store locked: the box waits for the event loop.
void settingsWriteFailed(const QString &path, const QString &reason)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app,
        [path, reason] {
            if (!toldFailures().tell(path))
                return;
            const QString text =
                QString::fromLatin1(kProductName)
                + QStringLiteral(" cannot save its settings to %1 (%2). Changes are kept while it "
                                 "runs and saved as soon as the file can be written again (free "
                                 "some disk space, for example); they are lost if it ends before "
                                 "then.")
                      .arg(quoted(path), reason);
            tellOperator(text);
        },
        Qt::QueuedConnection);
}

} // namespace

void ReportSettingsFileProblems()
{
    platform::SettingsStore::setWriteFailureHandler(settingsWriteFailed);
    const platform::SettingsStore &store = platform::settingsFor(ownStore());
    const QString notice = platform::settingsFileNotice(ownStore(), store);
    if (notice.isEmpty() || !toldAtStart().tell(store.filePath()))
        return;
    using Problem = platform::SettingsStore::FileProblem;
    const Problem problem = store.fileState().problem;
    if (problem == Problem::Unreadable || problem == Problem::ReadOnly)
        toldFailures().tell(store.filePath());
    tellOperator(notice);
}

} // namespace common::Common
