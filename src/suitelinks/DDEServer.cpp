#include "suitelinks/DDEServer.h"

#include "common/Common.h"
#include "config/LiveSettings.h"
#include "mainwindow/MorvaneMain.h"
#include "mainwindow/Timers.h"
#include "platform/CallJournal.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"
#include "suitelinks/DDECommon.h"

#include <QLineEdit>

namespace suitelinks {

namespace {

using common::Common::DebugLog;

constexpr int kShutdownDelayMs = 1000;
constexpr int kUDFSettingsDelayMs = 5;
constexpr qint16 kAccepted = 0;
constexpr qint16 kRefused = -1;

QString &conveyedRecord()
{
    static QString record;
    return record;
}

// Enabling a running timer leaves it running as it was.
void enable(QTimer &timer, int intervalMs)
{
    timer.setInterval(intervalMs);
    if (!timer.isActive())
        timer.start();
}

} // namespace

DDEServer::DDEServer()
{
    setObjectName(QStringLiteral("DDEServer"));
    Mode = new QLineEdit(this);
    MainWindowState = new QLineEdit(this);
    ContestMode = new QLineEdit(this);
    RXFreq = new QLineEdit(this);
    Freq = new QLineEdit(this);
}

void DDEServer::Form_LinkExecute(const QString &command, qint16 &cancel)
{
    cancel = kRefused;
    if (!platform::textToInt16(command.left(3), platform::standardSymbols())) {
        common::Common::ReportProgramError(platform::Err::TypeMismatch,
                                           QStringLiteral("DDEServer.Form_LinkExecute"));
        return;
    }
    DebugLog(QStringLiteral("DDEServer.Form_LinkExecute, DDECommand = ") + command);
    const QString rest = command.mid(3);
    const auto is = [&rest](const char *keyword) {
        return rest.left(qsizetype(qstrlen(keyword))).toLower() == QLatin1String(keyword);
    };
    if (is("shutdown")) {
        enable(mainwindow::MorvaneMain::instance().ShutdownTimer, kShutdownDelayMs);
        cancel = kAccepted;
    } else if (is("conveyalludfparameters")) {
        DDEServerModule::ConveyUDFSettings(rest.mid(qsizetype(qstrlen("conveyalludfparameters"))));
        enable(mainwindow::Timers::instance().UDFSettingsDDETimer, kUDFSettingsDelayMs);
        cancel = kAccepted;
    } else if (is("conveyqslmsg")) {
        // Field 1 the candidate's index, field 2 its text; the configuration
        // window checks both before it takes them.
        const DDECommon::RecordReading record =
            DDECommon::readRecord(rest.mid(qsizetype(qstrlen("conveyqslmsg"))));
        const auto field = [&record](qsizetype i) {
            return i < record.tokens.size() ? record.tokens.at(i).value : QString();
        };
        config::UpdateCandidateQSLMsg(field(0), field(1));
        cancel = kAccepted;
    }
    DebugLog(QStringLiteral("DDEServer.Form_LinkExecute complete, Cancel = ") +
             QString::number(cancel));
}

namespace DDEServerModule {

void Initialize()
{
    DDEServer::instance();
}

void Terminate()
{
    DDEServer::unload();
}

void ConveyUDFSettings(const QString &record)
{
    conveyedRecord() = record;
}

QString ConveyedUDFSettings()
{
    return conveyedRecord();
}

void HandleUDFSettingsTimer()
{
    platform::CallJournal::Record("DDEServerModule.HandleUDFSettingsTimer", {});
}

void UpdateOpMode()
{
    platform::CallJournal::Record("DDEServerModule.UpdateOpMode", {});
}

} // namespace DDEServerModule
} // namespace suitelinks
