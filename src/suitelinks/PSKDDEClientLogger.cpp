// The commands to the logging application, the callbook search with its one
// retry, and the station's own QTH record that the logger publishes.
#include "common/Common.h"
#include "common/SharedTypes.h"
#include "display/PSKDisplay.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/Dde.h"
#include "platform/ErrorNumbers.h"
#include "platform/InputHold.h"
#include "platform/Services.h"
#include "qsoinfo/QSOInfoPanel.h"
#include "suitelinks/DDEClient.h"
#include "suitelinks/DDECommon.h"
#include "suitelinks/PSKDDEClient.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace suitelinks::PSKDDEClient {

namespace {

using common::Common::DebugLog;

// Sends after the first one: a command that is refused each time goes out four times in all.
constexpr int kResends = 3;
// Milliseconds between a failed callbook search and its one retry.
constexpr int kRetrySearchMs = 500;
constexpr qint16 kConfigTabCount = 10;

// Every command to the logger is built here, so that each starts with the prefix for the logging
// server.
QString loggerCommand(const QString &keywordAndArgument)
{
    return common::commandPrefix(common::Server::Logging) + keywordAndArgument;
}

// Topic, item and automatic mode again before each command: on an open
// conversation this only fetches the value once more.
int prepareLog()
{
    platform::DdeLink &link = DDEClient::instance().DDELog;
    link.setLinkTopic(QStringLiteral("Ledgerly|DDEServer"));
    link.setLinkItem(QStringLiteral("DDECommand"));
    // The callbook search and its retry stop on this error; sendSimple ignores it and sends
    // anyway.
    return link.setLinkMode(1);
}

// The simple commands: a failed step is skipped, nothing is noticed.
void sendSimple(const QString &keywordAndArgument)
{
    // Without a connection the command is dropped without a message and is not kept for later.
    if (!ServerConnected(common::Server::Logging))
        return;
    prepareLog();
    // The result is ignored, so a failure here does not mark the logger as lost. That is left to
    // the log and search commands.
    DDEClient::instance().DDELog.LinkExecute(loggerCommand(keywordAndArgument));
}

// Used where the user waits for a result, which is logging a QSO and the retried search. The
// simple commands never show a message.
void tell(const QString &text)
{
    platform::prompts().messageBox(QString::fromLatin1(common::kProductName), text,
                                   platform::Msg::OkOnly);
}

// Errors that prove the logger never received the command, so that sending
// it again cannot log the QSO twice.
bool notDelivered(int error)
{
    // A timeout is not in this list: the logger may have taken the command and just not answered,
    // so a resend could log the QSO twice.
    return error == platform::DdeErr::Refused || error == platform::DdeErr::NoApplication ||
           error == platform::DdeErr::NoChannel;
}

QString field(const char *name, const QString &value)
{
    return DDECommon::EncodeField(QLatin1String(name), value);
}

QString flagField(const char *name, bool value)
{
    return field(name, BooleanParamString(value));
}

} // namespace

// Sends one QSO to the logger and returns true only if the command was taken and the server is
// still connected after pending events have run. Undelivered commands are sent again at once; any
// other error is shown to the user and marks the logger lost.
bool SendLogNewQSO(const QString &ADIF, bool UploadeQSL, bool UploadLoTW, bool UploadClubLog,
                   bool UploadQRZ, bool DeduceMissing, bool QueryCallbook, bool UpdateeQSL,
                   bool UpdateLoTW, bool CheckOverrides)
{
    DebugLog(QStringLiteral("PSKDDEClient.SendLogNewQSO, ADIF = ") + ADIF);
    // A second press of Log must not log again while this one waits.
    const platform::InputHold hold;
    // Built once, before the loop, so that each resend carries exactly the same text.
    const QString command =
        loggerCommand(QStringLiteral("externallog")) + field("ExternalLogADIF", ADIF) +
        flagField("UploadeQSL", UploadeQSL) + flagField("UploadLoTW", UploadLoTW) +
        flagField("DeduceMissing", DeduceMissing) + flagField("QueryCallbook", QueryCallbook) +
        flagField("UpdateeQSL", UpdateeQSL) + flagField("UpdateLoTW", UpdateLoTW) +
        flagField("CheckOverrides", CheckOverrides) + flagField("UploadClubLog", UploadClubLog) +
        flagField("UploadQRZ", UploadQRZ);
    // The counter runs 3, 2, 1, 0 and drops only through the continue below. At 0 an undelivered
    // command is reported instead of being sent again.
    for (int resends = kResends;; --resends) {
        // Checked before every send. On this path the caller gets false and no message is shown.
        if (!ServerConnected(common::Server::Logging))
            return false;
        const int error = DDEClient::instance().DDELog.LinkExecute(command);
        // A partner that quit during the command is handled like a success at first; the
        // connection state after the dispatch decides between the two.
        if (error == 0 || error == platform::DdeErr::PartnerQuit) {
            // The close of a partner that quit is posted; it marks server 1 lost here.
            platform::dispatchPendingExceptInput();
            // Must be read after the dispatch. Before it the close is still waiting, and the
            // server would look connected.
            const bool logged = ServerConnected(common::Server::Logging);
            if (!logged)
                tell(QStringLiteral("Unable to log QSO in Ledgerly: no longer connected; try "
                                    "again after it reconnects"));
            return logged;
        }
        if (notDelivered(error) && resends > 0)
            continue;
        tell(QStringLiteral("Unable to log QSO in Ledgerly: ") + platform::ErrorText(error));
        DebugLog(QStringLiteral("PSKDDEClient.SendLogNewQSO failed: ") + QString::number(error) +
                 QLatin1Char(' ') + platform::ErrorText(error));
        // Comes after the message and the log line. From then on the commands in this file are
        // held back until the logger is connected again.
        SetServerConnected(common::Server::Logging, false);
        return false;
    }
}

void TrackMorvaneFreq()
{
    sendSimple(QStringLiteral("trackmorvanefreq"));
}

void FilterLog(const QString &filterexpression, const QString &filtercaption)
{
    sendSimple(QStringLiteral("filterlog") + field("filterexpression", filterexpression) +
               field("filtercaption", filtercaption));
}

// Errors are of no consequence here: the capture window is a courtesy.
void ClearCapture()
{
    sendSimple(QStringLiteral("clearcapture"));
}

void InitializeCapture()
{
    sendSimple(QStringLiteral("initializecapture"));
}

void UpdateCaptureItem(const QString &name, const QString &value)
{
    sendSimple(QStringLiteral("updatecaptureitem") + field("updatecaptureitemname", name) +
               field("updatecaptureitemvalue", value));
}

void ShowConfigTab(qint16 tab)
{
    // Tab 9 is the highest that is sent, as showconfigtab9; 10 and above are ignored.
    if (tab >= kConfigTabCount)
        return;
    sendSimple(QStringLiteral("showconfigtab") + QString::number(tab));
}

// Starts a search for a callsign by one of two routes. With the logger connected the request goes
// there, and a failure leaves it to the timer for one more try. Without the logger, the lookup
// partner and, for a callsign that is not empty, Waymarrow are asked directly.
void SearchCallbook(const QString &SearchCallbookCallsign, const QString &SearchCallbookGrid,
                    qint16 SearchCallbookPane, bool TrackFreqAfterSearch)
{
    DebugLog(QStringLiteral("PSKDDEClient.SearchCallbook: SearchCallbookCallsign = ") +
             SearchCallbookCallsign + QStringLiteral(", SearchCallbookGrid = ") +
             SearchCallbookGrid + QStringLiteral(", SearchCallbookPane = ") +
             QString::number(SearchCallbookPane));
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    DDEClient &client = DDEClient::instance();
    State &s = state();
    // Lookup stays disabled when this returns on the logger route, whether the request was sent or
    // a retry is due. The direct route enables it again at its end.
    main.qsoInfo().setLookupEnabled(false);
    s.TrackFreqAfterSearch = TrackFreqAfterSearch;
    s.LastSearchCallsign = SearchCallbookCallsign;
    // Selects the first entry, or -1 for no selection when the list is empty.
    main.qsoFields.LookupCont->setCurrentIndex(main.qsoFields.LookupCont->count() > 0 ? 0 : -1);
    main.qsoFields.LookupDXCCPrefix->setToolTip(
        QStringLiteral("DXCC prefix of the station with whom you are in QSO"));
    // Clears what the logger reported for the previous callsign, so that it cannot be taken for
    // the new one's. The links themselves stay open.
    for (platform::DdeLink *item : {&client.LastQSODateTime, &client.LastQSOFreq,
                                    &client.LastQSOBand, &client.LastQSOMode,
                                    &client.LastQSOQSLRcvd, &client.PrevQSOCount, &client.DupCount})
        item->setText(QString());

    if (ServerConnected(common::Server::Logging)) {
        DebugLog(QStringLiteral("PSKDDEClient.SearchCallbook: conveying request to Ledgerly"));
        main.LookupField[2]->setText(QString());
        // The command is sent only if the link could be prepared, and a failure of either step
        // leads to the same retry.
        int error = prepareLog();
        if (error == 0)
            error = client.DDELog.LinkExecute(loggerCommand(QStringLiteral("searchcallbook")) +
                                              SearchCallbookCallsign.toUpper());
        if (error != 0) {
            // The arguments are kept in the shared state because this call has ended by the time
            // the timer fires. A later failed search overwrites them, so the retry is for the
            // latest one.
            s.RetrySearchCallsign = SearchCallbookCallsign;
            s.RetrySearchGrid = SearchCallbookGrid;
            s.RetrySearchPane = SearchCallbookPane;
            client.RetrySearchCallbookTimer.setSingleShot(true);
            client.RetrySearchCallbookTimer.setInterval(kRetrySearchMs);
            client.RetrySearchCallbookTimer.start();
            return;
        }
        display::PSKDisplay::UpdateQSOInfoCaption();
        DebugLog(QStringLiteral("PSKDDEClient.SearchCallbook: complete"));
        return;
    }
    Lookup(SearchCallbookCallsign, SearchCallbookGrid, SearchCallbookPane);
    // Waymarrow gets the callsign in capitals, while Lookup gets it as entered. An empty callsign
    // is not sent to Waymarrow.
    if (!SearchCallbookCallsign.isEmpty())
        WaymarrowLookup(SearchCallbookCallsign.toUpper());
    main.qsoInfo().setLookupEnabled(true);
    DebugLog(QStringLiteral("PSKDDEClient.SearchCallbook: complete"));
}

// The second and last try of a search, using the arguments that SearchCallbook saved. It starts no
// timer, so another failure is final.
void RetryLookup()
{
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    State &s = state();
    const QString callsign = s.RetrySearchCallsign;
    // The logger may have been lost while the timer ran. The search then takes the direct route,
    // as it would have without a logger from the start.
    if (!ServerConnected(common::Server::Logging)) {
        DebugLog(QStringLiteral("PSKDDEClient.RetryLookup: ") + callsign +
                 QStringLiteral(", LogServer not connected"));
        s.LastSearchCallsign.clear();
        Lookup(callsign, s.RetrySearchGrid, s.RetrySearchPane);
        if (!callsign.isEmpty())
            WaymarrowLookup(callsign.toUpper());
        main.qsoInfo().setLookupEnabled(true);
        DebugLog(QStringLiteral("PSKDDEClient.RetryLookup complete"));
        return;
    }
    DebugLog(QStringLiteral("PSKDDEClient.RetryLookup: ") + callsign +
             QStringLiteral(", LogServer connected"));
    int error = prepareLog();
    if (error == 0)
        error = DDEClient::instance().DDELog.LinkExecute(
            loggerCommand(QStringLiteral("searchcallbook")) + callsign.toUpper());
    // Unlike the first failure, this one is shown to the user. Lookup is enabled again, the logger
    // is marked lost, and the last callsign is forgotten.
    if (error != 0) {
        tell(QStringLiteral("Unable perform callbook lookup via Ledgerly: ") +
             platform::ErrorText(error));
        main.qsoInfo().setLookupEnabled(true);
        SetServerConnected(common::Server::Logging, false);
        s.LastSearchCallsign.clear();
        return;
    }
    DebugLog(QStringLiteral("PSKDDEClient.RetryLookup complete"));
}

QString GetLastSearchCallbookCallsign()
{
    return state().LastSearchCallsign;
}

void LastSearchCallbookCallsign(const QString &callsign)
{
    state().LastSearchCallsign = callsign;
}

void SetMyQTHInfo(qint16 index, const QString &value)
{
    // Indexes count from 1 up to the size of the array. Anything else is reported as a program
    // error and the value is dropped.
    if (index < 1 || index > qint16(state().MyQTHInfo.size())) {
        common::Common::ReportProgramError(platform::Err::SubscriptOutOfRange,
                                           QStringLiteral("PSKDDEClient.SetMyQTHInfo"));
        return;
    }
    // Index 1 is stored in element 0.
    state().MyQTHInfo[std::size_t(index - 1)] = value;
}

QString GetMyQTHInfo(qint16 index)
{
    // The same range as in SetMyQTHInfo; outside it the error is reported and an empty string is
    // returned.
    if (index < 1 || index > qint16(state().MyQTHInfo.size())) {
        common::Common::ReportProgramError(platform::Err::SubscriptOutOfRange,
                                           QStringLiteral("PSKDDEClient.GetMyQTHInfo"));
        return {};
    }
    return state().MyQTHInfo[std::size_t(index - 1)];
}

} // namespace suitelinks::PSKDDEClient
