// The DDE server's module: its start with the program's announcements, its
// stop, the window cascade, the user-defined items and the mode's name.
#include "suitelinks/DDEServer.h"

#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/FormRegistry.h"
#include "common/SharedTypes.h"
#include "config/LiveSettings.h"
#include "logging/PSKMinilog.h"
#include "mainwindow/MorvaneInfo.h"
#include "mainwindow/MorvaneMain.h"
#include "monitor/HeardForm.h"
#include "monitor/MonitorForm.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"
#include "position/GPSSetup.h"
#include "qsoinfo/Dispatcher.h"
#include "qsoinfo/UserDefinedFieldsModule.h"
#include "rtty/engine/CWDelayedStart.h"
#include "rtty/engine/PSKDelayedStart.h"
#include "rtty/engine/PhoneDelayedStart.h"
#include "rtty/engine/SoundcardRTTYPTTErrorForm.h"
#include "suitelinks/DDEClient.h"
#include "suitelinks/DDECommon.h"
#include "suitelinks/PSKDDEClient.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QRadioButton>

namespace suitelinks::DDEServerModule {

namespace {

using common::Common::DebugLog;

// From a top of 150 twips the windows land at 150, 175 and 200 twips, which come out as 10, 12 and
// 13 pixels.
constexpr qint32 kCascadeStepTwips = 25;
constexpr qint32 kTwipsPerPixel = 15;

// Holds a single record: a later one replaces an earlier one that the timer has not yet handed
// over.
QString &moduleConveyedRecord()
{
    static QString record;
    return record;
}

QString ownServerCommand(const char *keyword)
{
    return common::commandPrefix(common::Server::ThisProgram) + QLatin1String(keyword);
}

// The announcements' label: the client window's RequestDDEConnection, aimed
// at the application's topic "DDEClient". Re-aiming closes the previous
// conversation. Returns 0 or the DDE error number.
int moduleAnnounce(const QString &application, const char *keyword)
{
    platform::DdeLink &label = DDEClient::instance().RequestDDEConnection;
    label.setLinkTopic(application + QStringLiteral("|DDEClient"));
    label.setLinkItem(QStringLiteral("RequestDDEConnection"));
    const int error = label.setLinkMode(1);
    // A failed connection returns its own error number and sends nothing.
    return error != 0 ? error : label.LinkExecute(ownServerCommand(keyword));
}

// Divides as double, since integer division would cut 175 / 15 down to 11 where rounding gives 12.
int moduleTwipsToPixels(qint64 twips)
{
    return int(platform::roundHalfEven(double(twips) / kTwipsPerPixel));
}

} // namespace

// Serves the topic and fills in ContestMode before the announcements, so a partner that reacts to
// "start" by linking back finds both ready. A refused topic is logged and does not stop the
// announcements.
void Initialize()
{
    common::trapErrors(QStringLiteral("DDEServerModule.Initialize"), [] {
        DebugLog(QStringLiteral("DDEServerModule.Initialize"));
        DDEServer &server = DDEServer::instance();
        const QString refused = server.ServeTopic();
        if (!refused.isEmpty())
            DebugLog(QStringLiteral("DDEServerModule.Initialize: ") + refused);
        server.ContestMode->setText(
            QString::number(config::setupCheck(config::SetupCheck::ContestMode)));
        namespace Server = common::Server;
        if (PSKDDEClient::ServerConnected(Server::Spots))
            InformClient(QStringLiteral("Sightrell"));
        if (PSKDDEClient::ServerConnected(Server::Logging))
            InformClient(QStringLiteral("Ledgerly"));
        // The launcher is tried without asking ServerConnected, unlike the three partners around
        // it.
        InformClient(QStringLiteral("QuorrelLauncher"));
        if (PSKDDEClient::ServerConnected(Server::Lookup))
            InformClient(QStringLiteral("Globerin"));
        QCoreApplication::processEvents();
        DebugLog(QStringLiteral("DDEServerModule.Initialize: complete"));
    });
}

// The caller gets no result: a DDE error number only becomes a log line, so Initialize goes on to
// the next partner.
void InformClient(const QString &application)
{
    int error = 0;
    common::trapErrors(QStringLiteral("DDEServerModule.InformClient"), [&] {
        DebugLog(QStringLiteral("DDEServerModule.InformClient: ") + application);
        error = moduleAnnounce(application, "start");
    });
    // A partner that is not running is no program error.
    if (error == 0)
        DebugLog(QStringLiteral("DDEServerModule.InformClient: ") + application +
                 QStringLiteral(" succeeded"));
    else
        DebugLog(QStringLiteral("DDEServerModule.InformClient: ") + application +
                 QLatin1Char(' ') + platform::ErrorText(error));
}

// Can run more than once: each run clears the QSO info, sends "stop" again and ends by unloading
// the server. The error number of the announcement is dropped, so an absent launcher does not hold
// up the unload.
void Terminate()
{
    // Every step runs whatever the one before did.
    try {
        logging::PSKMinilog::ClearQSOInfo(false);
    } catch (...) {
    }
    try {
        moduleAnnounce(QStringLiteral("QuorrelLauncher"), "stop");
    } catch (...) {
    }
    DDEServer::unload();
}

// Takes the first position in twips, used for both x and y. Eleven windows are shown, but the
// cascade covers every window in the registry, so a loaded one that was hidden is moved without
// being shown.
void ResetWindows(qint32 top)
{
    common::trapErrors(QStringLiteral("DDEServer.ResetWindows"), [top] {
        for (QWidget *window :
             std::initializer_list<QWidget *>{&rtty::CWDelayedStart::instance(),
                                              &qsoinfo::Dispatcher::instance(),
                                              &position::GPSSetup::instance(),
                                              &monitor::HeardForm::instance(),
                                              &monitor::MonitorForm::instance(),
                                              &rtty::PhoneDelayedStart::instance(),
                                              &rtty::PSKDelayedStart::instance(),
                                              &rtty::SoundcardRTTYPTTErrorForm::instance(),
                                              &mainwindow::MorvaneInfo::instance(),
                                              &mainwindow::MorvaneMain::instance(),
                                              &config::window()})
            window->show();
        // Wider than top, so adding steps to a value near the qint32 limit does not overflow.
        qint64 y = top;
        // Restoring a window can lay it out and so load another one (the
        // main window loads its QSO layout window): those join the cascade.
        std::size_t i = 0;
        // The index is kept between passes: each pass takes a fresh list and places only the
        // entries beyond it, until no more have been loaded. This relies on the registry adding
        // new windows at the end.
        for (auto windows = common::FormRegistry::loadedWindows(); i < windows.size();
             windows = common::FormRegistry::loadedWindows()) {
            for (; i < windows.size(); ++i) {
                QWidget *window = windows[i];
                window->setWindowState(window->windowState()
                                       & ~(Qt::WindowMinimized | Qt::WindowMaximized));
                // A top-level window's position is its outer frame's.
                window->move(moduleTwipsToPixels(y), moduleTwipsToPixels(y));
                y += kCascadeStepTwips;
            }
        }
    });
}

void ConveyUDFSettings(const QString &record)
{
    moduleConveyedRecord() = record;
}

QString ConveyedUDFSettings()
{
    return moduleConveyedRecord();
}

void HandleUDFSettingsTimer()
{
    common::trapErrors(QStringLiteral("DDEServer.HandleUDFSettingsTimer"), [] {
        namespace Udf = qsoinfo::UserDefinedFieldsModule;
        DDECommon::ParseRecord(moduleConveyedRecord());
        // Taken first: the item handlers below may parse records of their own.
        QList<DDEToken> fields;
        // Tokens are numbered from 1, so a record with a caption and a style field is read with n
        // = 1 and n = 2.
        for (qint16 n = 1; n <= DDECommon::GetParsedTokenCount(); ++n)
            fields.append(DDECommon::GetToken(n));
        // The combos are cleared before the first parameter and processed after the last, so keep
        // the updates between these two calls.
        Udf::ClearNewUDFCombos();
        for (const DDEToken &field : fields)
            Udf::UpdateParameter(field.name, field.value);
        Udf::ProcessNewUDFCombos();
    });
}

// Finds the mode from the main window's buttons and passes it on twice: to the server's Mode item,
// if the server is loaded, and through PSKDDEClient in either case. With no button set the name
// stays empty and is passed on as such.
void UpdateOpMode()
{
    common::trapErrors(QStringLiteral("DDEServerModule.UpdateOpMode"), [] {
        mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
        // Rows are tried from the top and the first set button wins. Button numbers do not follow
        // the row order: button 2 is PSK63, button 1 is RTTY.
        static constexpr struct
        {
            int button;
            const char *name; // null: the phone transceiver mode
        } kOrder[] = {{0, "PSK31"}, {2, "PSK63"}, {5, "PSK125"},
                      {1, "RTTY"},  {3, "CW"},    {4, nullptr}};
        QString name;
        for (const auto &row : kOrder) {
            if (main.modes.isMode(row.button)) {
                // Button 4 has no fixed name, so the configured phone mode is read at each call.
                name = row.name ? QLatin1String(row.name) : config::phoneXcvrMode();
                break;
            }
        }
        // A tick before the start-up loads the server, or after its end,
        // publishes nothing rather than loading the server out of turn.
        if (DDEServer *server = DDEServer::loaded())
            server->Mode->setText(name);
        PSKDDEClient::UpdateGloberinOpMode(name);
    });
}

} // namespace suitelinks::DDEServerModule
