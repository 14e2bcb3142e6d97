// The commands to the transceiver-control application that the main window
// sends, and the two notices to the logging and lookup applications.
#include "common/Common.h"
#include "common/SharedTypes.h"
#include "config/LiveSettings.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"
#include "suitelinks/DDEClient.h"
#include "suitelinks/DDECommon.h"
#include "suitelinks/PSKDDEClient.h"

#include <QLineEdit>

namespace suitelinks::PSKDDEClient {

namespace {

using common::Common::DebugLog;

// The error the user's Escape gives on Windows; it leaves the partner connected.
constexpr int kUserCancelled = 287;
constexpr int kCommandTimeoutTenths = 10;
constexpr int kGeneralDigits = 15;

// Opens the command conversation and executes; 0 or the DDE error number.
int executeOnTransceiver(const QString &command)
{
    platform::DdeLink &link = DDEClient::instance().DDETransceiverControl;
    link.setLinkTopic(QStringLiteral("CI-V Tunewright|DDEServer"));
    link.setLinkItem(QStringLiteral("DDECommand"));
    if (const int error = link.setLinkMode(1))
        return error;
    link.setLinkTimeout(kCommandTimeoutTenths);
    return link.LinkExecute(command);
}

// Whether a failed command leaves the partner connected; writes the error line.
void transceiverFailed(const QString &errorName, int error)
{
    if (error == kUserCancelled)
        return;
    DebugLog(errorName + QStringLiteral(": ") + platform::ErrorText(error));
    SetServerConnected(common::Server::XcvrControl, false);
}

// The plain command pattern: inhibited drops silently, a lost partner drops
// with a line, else the debug line and the command.
void sendPlain(const QString &logName, const QString &errorName, const QString &debugLine,
               const QString &command)
{
    if (state().InhibitXcvrCommandFlag)
        return;
    if (!ServerConnected(common::Server::XcvrControl)) {
        DebugLog(logName + QStringLiteral(": XcvrControlServer not connected"));
        return;
    }
    DebugLog(debugLine);
    if (const int error =
            executeOnTransceiver(common::commandPrefix(common::Server::XcvrControl) + command))
        transceiverFailed(errorName, error);
}

} // namespace

void DisableXcvrSplit()
{
    sendPlain(QStringLiteral("PSKDDEClient.DisableXcvrSplit"),
              QStringLiteral("PSKDDEClient.DisableXCVRSplit"),
              QStringLiteral("PSKDDEClient.DisableXcvrSplit"), QStringLiteral("setsplitOFF"));
}

void SelectMainVFO()
{
    sendPlain(QStringLiteral("PSKDDEClient.SelectMainVFO"),
              QStringLiteral("PSKDDEClient.SelectMainVFO"),
              QStringLiteral("PSKDDEClient.SelectMainVFO"), QStringLiteral("setvfoa"));
}

void ExecuteNamedUserSequence(const QString &theName)
{
    sendPlain(QStringLiteral("PSKDDEClient.ExecuteNamedUserSequence"),
              QStringLiteral("PSKDDEClient.ExecuteNamedUserSequence"),
              QStringLiteral("PSKDDEClient.ExecuteNamedUserSequence: theName = ") + theName,
              QStringLiteral("seqname") + theName);
}

void QSY(double frequencyKHz)
{
    const QString text =
        platform::generalNumberText(frequencyKHz, kGeneralDigits, platform::standardSymbols());
    DebugLog(QStringLiteral("PSKDDEClient.QSY: ") + text);
    if (state().InhibitXcvrCommandFlag) {
        DebugLog(QStringLiteral("PSKDDEClient.QSY: inhibited"));
    } else if (!ServerConnected(common::Server::XcvrControl)) {
        DebugLog(QStringLiteral("PSKDDEClient.QSY: XcvrControlServer not connected"));
    } else if (const int error =
                   executeOnTransceiver(common::commandPrefix(common::Server::XcvrControl) +
                                        QStringLiteral("qsy") + text)) {
        transceiverFailed(QStringLiteral("PSKDDEClient.QSY"), error);
    } else {
        const QString sequence = config::postQsyCommand().trimmed();
        if (!sequence.isEmpty())
            ExecuteNamedUserSequence(sequence);
        DebugLog(QStringLiteral("PSKDDEClient.QSY: completed"));
    }
}

int RequestRxFreq()
{
    return mainwindow::MorvaneMain::instance().frequency.XCVR_RXFreqLink->LinkRequest();
}

void ClearCapture()
{
    if (!ServerConnected(common::Server::Logging))
        return;
    // Errors are of no consequence here: the capture window is a courtesy.
    DDEClient::instance().DDELog.LinkExecute(common::commandPrefix(common::Server::Logging) +
                                             QStringLiteral("clearcapture"));
}

void UpdateGloberinOpMode(const QString &mode)
{
    if (!ServerConnected(common::Server::Lookup))
        return;
    const int error = DDEClient::instance().DDELookup.LinkExecute(
        common::commandPrefix(common::Server::Lookup) + QStringLiteral("newopmode") +
        DDECommon::EncodeField(QStringLiteral("opmode"), mode));
    if (error != 0) {
        DebugLog(QStringLiteral("PSKDDEClient.UpdateGloberinOpMode: ") +
                 platform::ErrorText(error));
        SetServerConnected(common::Server::Lookup, false);
    }
}

} // namespace suitelinks::PSKDDEClient
