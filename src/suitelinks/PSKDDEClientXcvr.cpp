// The commands to the transceiver-control application, and the two notices
// to the logging and lookup applications.
#include "common/Common.h"
#include "common/SharedTypes.h"
#include "config/LiveSettings.h"
#include "cw/CwPanel.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"
#include "suitelinks/DDEClient.h"
#include "suitelinks/DDECommon.h"
#include "suitelinks/PSKDDEClient.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>

namespace suitelinks::PSKDDEClient {

namespace {

using common::Common::DebugLog;

// The error the user's Escape gives on Windows; it leaves the partner connected.
constexpr int kUserCancelled = 287;
// Ten tenths make one second, the longest a command waits for its acknowledgement.
constexpr int kCommandTimeoutTenths = 10;
constexpr int kGeneralDigits = 15;

// Opens the command conversation and executes; 0 or the DDE error number.
int executeOnTransceiver(const QString &command)
{
    // The link is shared by all transceiver commands, so topic and item are set again each time
    // before mode 1 opens the conversation. A failed opening returns its error and nothing is
    // executed.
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
    // A cancelled command leaves no line in the log, and later commands still go out.
    if (error == kUserCancelled)
        return;
    DebugLog(errorName + QStringLiteral(": ") + platform::ErrorText(error));
    // Once the partner is marked as not connected, the following commands stop at the
    // ServerConnected test instead of each waiting for a timeout.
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
    // A null text means that the command has no debug line; an empty but non-null text would still
    // be logged.
    if (!debugLine.isNull())
        DebugLog(debugLine);
    if (const int error =
            executeOnTransceiver(common::commandPrefix(common::Server::XcvrControl) + command))
        transceiverFailed(errorName, error);
}

} // namespace

// The error line spells the name with XCVR while the other lines use Xcvr, so a search of the log
// for one spelling misses the other.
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

// The name follows the keyword directly, without a field header, so the partner receives
// everything after "seqname" as the name. Runs after a frequency command too, through
// runPostQsySequence.
void ExecuteNamedUserSequence(const QString &theName)
{
    sendPlain(QStringLiteral("PSKDDEClient.ExecuteNamedUserSequence"),
              QStringLiteral("PSKDDEClient.ExecuteNamedUserSequence"),
              QStringLiteral("PSKDDEClient.ExecuteNamedUserSequence: theName = ") + theName,
              QStringLiteral("seqname") + theName);
}

// After a frequency command: the user's command sequence, when one is named.
static void runPostQsySequence()
{
    // Trimming makes a setting of blanks alone count as no sequence.
    const QString sequence = config::postQsyCommand().trimmed();
    if (!sequence.isEmpty())
        ExecuteNamedUserSequence(sequence);
}

// Has its own chain of tests instead of sendPlain because an inhibited call is logged here and
// because the user's sequence must follow only an acknowledged command.
void QSY(double frequencyKHz)
{
    // The same text goes to the log and into the command, so the log shows exactly what the
    // partner was sent.
    const QString text =
        platform::generalNumberText(frequencyKHz, kGeneralDigits, platform::currentSymbols());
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
        // The sequence makes its own inhibit and connection tests and returns no result, so
        // "completed" is logged even when the sequence was dropped or failed.
        runPostQsySequence();
        DebugLog(QStringLiteral("PSKDDEClient.QSY: completed"));
    }
}

// Asks for the current value over the existing link of the receive-frequency box and hands the DDE
// error number, 0 for success, to the caller. Neither the inhibit flag nor the connection is
// tested, and an error does not mark the partner as lost.
int RequestRxFreq()
{
    return mainwindow::MorvaneMain::instance().frequency.XCVR_RXFreqLink->LinkRequest();
}

// Tells the lookup application about a new operating mode. The inhibit flag plays no part, as it
// concerns transceiver commands only. The lookup link is used as it stands: topic, item and mode
// are not set here, so it must have been opened before.
void UpdateGloberinOpMode(const QString &mode)
{
    if (!ServerConnected(common::Server::Lookup))
        return;
    const int error = DDEClient::instance().DDELookup.LinkExecute(
        common::commandPrefix(common::Server::Lookup) + QStringLiteral("newopmode") +
        DDECommon::EncodeField(QStringLiteral("opmode"), mode));
    // Any error marks the lookup partner as lost; the cancel exception of the transceiver commands
    // does not apply here.
    if (error != 0) {
        DebugLog(QStringLiteral("PSKDDEClient.UpdateGloberinOpMode: ") +
                 platform::ErrorText(error));
        SetServerConnected(common::Server::Lookup, false);
    }
}

// --- Further commands to the transceiver-control application -----------------

namespace {

// Needs a QString constructed at program start, so sendNamed must not be called from the
// initialiser of another static object.
const QString kPrefix = QStringLiteral("PSKDDEClient.");

QString xcvrCommand(const QString &keywordAndArgument)
{
    return common::commandPrefix(common::Server::XcvrControl) + keywordAndArgument;
}

// The pattern under one log name for both lines.
void sendNamed(const char *procedure, const QString &debugLine, const QString &command)
{
    // Suits commands whose drop and error lines share one spelling; those with two spellings call
    // sendPlain directly.
    const QString name = kPrefix + QLatin1String(procedure);
    sendPlain(name, name, debugLine, command);
}

// Plain digits without grouping, whatever the user's locale, with a minus sign for negative
// values: -1 gives "-1".
QString decimal(qint16 value)
{
    return QString::number(value);
}

// Used for log lines only; the commands themselves carry Y and N or separate keywords.
QString boolWord(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// Executes a prepared command; a failure runs the pattern's error handling.
// True when it was acknowledged.
bool executeOrFail(const QString &errorName, const QString &command)
{
    // The partner's prefix is added here, so callers pass just the keyword and its argument.
    if (const int error = executeOnTransceiver(xcvrCommand(command))) {
        transceiverFailed(errorName, error);
        return false;
    }
    return true;
}

// The inhibit and connection tests of the commands whose debug line comes
// first; true when the command may go out.
bool allowed(const QString &notConnectedName)
{
    // An inhibited command returns without a line. Callers that want one in the log test the flag
    // themselves before calling.
    if (state().InhibitXcvrCommandFlag)
        return false;
    if (!ServerConnected(common::Server::XcvrControl)) {
        DebugLog(notConnectedName + QStringLiteral(": XcvrControlServer not connected"));
        return false;
    }
    return true;
}

} // namespace

void Transmit()
{
    sendNamed("Transmit", QStringLiteral("PSKDDEClient.Transmit"), QStringLiteral("transmit"));
}

void Receive()
{
    sendNamed("Receive", QStringLiteral("PSKDDEClient.Receive"), QStringLiteral("receive"));
}

// The index follows the keyword directly: 3 gives "seqindex3".
void ExecuteUserSequenceIndex(qint16 theIndex)
{
    sendNamed("ExecuteUserSequenceIndex",
              QStringLiteral("PSKDDEClient.ExecuteUserSequenceIndex: theIndex = ") +
                  decimal(theIndex),
              QStringLiteral("seqindex") + decimal(theIndex));
}

// Two arguments travel in one command, so each is encoded as its own field, the number first and
// then the name.
void SetCommandSequenceName(qint16 theIndex, const QString &theName)
{
    sendNamed("SetCommandSequenceName",
              QStringLiteral("PSKDDEClient.SetCommandSequenceName: theIndex = ") +
                  decimal(theIndex) + QStringLiteral(", theName = ") + theName,
              QStringLiteral("setusercmdname") +
                  DDECommon::EncodeField(QStringLiteral("usercmdnumber"), decimal(theIndex)) +
                  DDECommon::EncodeField(QStringLiteral("usercmdname"), theName));
}

// The null debug line keeps successful calls out of the log; a lost partner or an error is still
// logged.
void SetCommandSequenceLEDColor(qint16 number, const QString &color)
{
    sendNamed("SetCommandSequenceLEDColor", QString(),
              QStringLiteral("setusercmdledcolor") +
                  DDECommon::EncodeField(QStringLiteral("usercmdnumber"), decimal(number)) +
                  DDECommon::EncodeField(QStringLiteral("usercmdledcolor"), color));
}

// Both values are passed on as given, so keeping them in the slider's range is up to the caller.
void SetSlider(qint16 theSlider, qint16 theSliderValue)
{
    sendNamed("SetSlider",
              QStringLiteral("PSKDDEClient.SetSlider: theSlider = ") + decimal(theSlider) +
                  QStringLiteral(", theSliderValue = ") + decimal(theSliderValue),
              QStringLiteral("setslidercmd") +
                  DDECommon::EncodeField(QStringLiteral("setsliderId"), decimal(theSlider)) +
                  DDECommon::EncodeField(QStringLiteral("setslidervalue"),
                                         decimal(theSliderValue)));
}

// Logs at every stage, unlike the plain pattern: the command on entry, then whether it was
// inhibited, failed or completed.
void ExecuteXcvrCommand(const QString &theCommand)
{
    DebugLog(QStringLiteral("PSKDDEClient.ExecuteXcvrCommand, theCommand = ") + theCommand);
    // Tested before allowed, which would drop an inhibited command without a line.
    if (state().InhibitXcvrCommandFlag) {
        DebugLog(QStringLiteral("PSKDDEClient.ExecuteXcvrCommand: inhibited"));
        return;
    }
    if (!allowed(QStringLiteral("PSKDDEClient.ExecuteXcvrCommand")))
        return;
    const int error =
        executeOnTransceiver(xcvrCommand(QStringLiteral("xcvrcommand") + theCommand));
    // A cancelled command ends here with neither an error line nor the "complete" line.
    if (error == kUserCancelled)
        return;
    if (error != 0) {
        // The error line also names the command, which the shared transceiverFailed cannot do, so
        // the failure is handled here.
        DebugLog(QStringLiteral("PSKDDEClient.ExecuteXcvrCommand error: ") +
                 platform::ErrorText(error) + QStringLiteral(", theCommand = ") + theCommand);
        SetServerConnected(common::Server::XcvrControl, false);
        return;
    }
    DebugLog(QStringLiteral("PSKDDEClient.ExecuteXcvrCommand complete"));
}

// Sets frequency and mode in one command. The order matters: the operating mode is recorded first,
// then the drop tests run, then the mode change is marked, and only after that is the command
// sent.
void XCVRFreqMode(const QString &theFreq, const QString &theMode,
                  const QString &preserveSplitAndDual)
{
    DebugLog(QStringLiteral("PSKDDEClient.XCVRFreqMode, theFreq = ") + theFreq +
             QStringLiteral(", theMode = ") + theMode);
    // Recorded even when the command is dropped: callers compare it to decide
    // whether to send again.
    if (mainwindow::MorvaneMain *main = mainwindow::MorvaneMain::loaded())
        state().XcvrOperatingMode = main->GetCurrentOperatingMode();
    if (state().InhibitXcvrCommandFlag) {
        DebugLog(QStringLiteral("PSKDDEClient.XCVRFreqMode: inhibited"));
        return;
    }
    if (!allowed(QStringLiteral("PSKDDEClient.XcvrFreqMode")))
        return;
    if (common::Common::GetDebug())
        DebugLog(QStringLiteral("PSKDDEClient.XcvrFreqMode: theFreq = ") + theFreq +
                 QStringLiteral(", theMode = ") + theMode +
                 QStringLiteral(", PreserveSplitDual = ") + preserveSplitAndDual);
    // The mark stands its 5 s even when the command then fails.
    DDEClient::instance().SetModeChangeInprogress(theMode);
    QString command = QStringLiteral("xcvrfreqmode") +
                      DDECommon::EncodeField(QStringLiteral("xcvrfreq"), theFreq) +
                      DDECommon::EncodeField(QStringLiteral("xcvrmode"), theMode);
    // An empty text leaves the field out altogether instead of sending it empty;
    // BooleanParamString returns just such a text for false.
    if (!preserveSplitAndDual.isEmpty())
        command += DDECommon::EncodeField(QStringLiteral("preservesplitanddual"),
                                          preserveSplitAndDual);
    // A cancelled command counts as not acknowledged too, so the user's sequence is skipped in
    // that case as well.
    if (!executeOrFail(QStringLiteral("PSKDDEClient.XCVRFreqMode"), command))
        return;
    runPostQsySequence();
    DebugLog(QStringLiteral("PSKDDEClient.XCVRFreqMode: completed"));
}

// The short command serves when nothing is to be suppressed: "split" and the frequency. Either
// flag selects the long one, which then states both: suppressDual alone gives Y for suppressdual
// and N for suppressmodeupdate.
void SetXcvrSplit(const QString &theFreq, bool suppressDual, bool suppressModeUpdate)
{
    const auto yesNo = [](bool value) { return value ? QStringLiteral("Y") : QStringLiteral("N"); };
    const QString command =
        !suppressDual && !suppressModeUpdate
            ? QStringLiteral("split") + theFreq
            : QStringLiteral("xcvrsplitsuppressdualupdatemode") +
                  DDECommon::EncodeField(QStringLiteral("xcvrfreq"), theFreq) +
                  DDECommon::EncodeField(QStringLiteral("suppressdual"), yesNo(suppressDual)) +
                  DDECommon::EncodeField(QStringLiteral("suppressmodeupdate"),
                                         yesNo(suppressModeUpdate));
    sendPlain(QStringLiteral("PSKDDEClient.SetXcvrSplit"), QStringLiteral("PSKDDEClient.SetXcvrSplit"),
              QStringLiteral("PSKDDEClient.SetXCVRSplit , theFreq = ") + theFreq, command);
}

// An error is only logged here: the partner stays connected, and a cancelled command gets its line
// like any other error. The debug line comes after the tests, so a dropped command does not show
// as sent.
void SetXCVRMonoSplit(const QString &theFreq)
{
    if (!allowed(QStringLiteral("PSKDDEClient.SetXCVRMonoSplit")))
        return;
    DebugLog(QStringLiteral("PSKDDEClient.SetXCVRMonoSplit , theFreq = ") + theFreq);
    if (const int error = executeOnTransceiver(xcvrCommand(QStringLiteral("monosplit") + theFreq)))
        DebugLog(QStringLiteral("PSKDDEClient.SetXCVRMonoSplit: ") + platform::ErrorText(error));
}

void EnableXcvrDual()
{
    sendPlain(QStringLiteral("PSKDDEClient.EnableXcvrDual"),
              QStringLiteral("PSKDDEClient.EnableXCVRDual"),
              QStringLiteral("PSKDDEClient.EnableXcvrDual"), QStringLiteral("setdualON"));
}

void SetFilterGroup(const QString &theFilter)
{
    sendNamed("SetFilterGroup", QStringLiteral("PSKDDEClient.SetFilterGroup: theFilter = ") + theFilter,
              QStringLiteral("setfilter") + theFilter);
}

void SelectSubVFO()
{
    sendNamed("SelectSubVFO", QStringLiteral("PSKDDEClient.SelectSubVFO"), QStringLiteral("setvfob"));
}

void EqualizeVFOs()
{
    sendNamed("EqualizeVFOs", QStringLiteral("PSKDDEClient.EqualizeVFOs"),
              QStringLiteral("setvboequal"));
}

void SwapVFOs()
{
    sendNamed("SwapVFOs", QStringLiteral("PSKDDEClient.SwapVFOs"), QStringLiteral("setvfoswap"));
}

void EnableXcvrSplit()
{
    sendPlain(QStringLiteral("PSKDDEClient.EnableXcvrSplit"),
              QStringLiteral("PSKDDEClient.EnableXCVRSplit"),
              QStringLiteral("PSKDDEClient.EnableXcvrSplit"), QStringLiteral("setsplitON"));
}

// Changes the mode alone, without touching the frequency and without running the user's sequence
// afterwards. An empty mode is ignored silently.
void SetXCVRMode(const QString &theMode)
{
    if (state().InhibitXcvrCommandFlag || theMode.isEmpty())
        return;
    if (!allowed(QStringLiteral("PSKDDEClient.SetXcvrMode")))
        return;
    // RadioMode holds the mode as the transceiver last reported it, and the comparison is exact,
    // including upper and lower case.
    DDEClient &client = DDEClient::instance();
    // Already in that mode: no command, and no mark either.
    if (theMode == client.RadioMode.text())
        return;
    DebugLog(QStringLiteral("PSKDDEClient.SetXcvrMode: theMode = ") + theMode);
    // Marked before the command is sent, so the mark already stands when the transceiver's answer
    // arrives.
    client.SetModeChangeInprogress(theMode);
    executeOrFail(QStringLiteral("PSKDDEClient.SetXCVRMode"),
                  QStringLiteral("xcvrsetmodecmd") +
                      DDECommon::EncodeField(QStringLiteral("xcvrsetmodearg"), theMode));
}

void SelectXcvr(qint16 Index)
{
    sendNamed("SelectXcvr", QStringLiteral("PSKDDEClient.SelectXcvr: Index = ") + decimal(Index),
              QStringLiteral("selectprimary") + decimal(Index));
}

// Returns what XCVRFreqMode recorded from the main window, which can differ from the mode that the
// transceiver is in now.
QString GetXcvrOperatingMode()
{
    return state().XcvrOperatingMode;
}

// False gives a null string, not "N", so that an optional field can be left out by testing for
// empty text.
QString BooleanParamString(bool value)
{
    return value ? QStringLiteral("Y") : QString();
}

// --- CW and RTTY ----------------------------------------------------------------

void TransmitCharacters(const QString &theChars)
{
    if (common::Common::GetDebug())
        DebugLog(QStringLiteral("PSKDDEClient.TransmitCharacters: theChars = ") + theChars);
    // Logged here because allowed would drop the characters silently.
    if (state().InhibitXcvrCommandFlag) {
        DebugLog(QStringLiteral("PSKDDEClient.TransmitCharacters: InhibitXcvrCommandFlag=True"));
        return;
    }
    if (allowed(QStringLiteral("PSKDDEClient.TransmitCharacters")))
        executeOrFail(QStringLiteral("PSKDDEClient.TransmitCharacters"),
                      QStringLiteral("cwchars") + theChars);
}

// Sends a new speed unless one update is to be swallowed. After SuppressDDECWSpeedUpdate(true), a
// call with "25" sends nothing and clears the flag; the next call with "25" sends "cwspeed25".
void UpdateCWSpeed(const QString &theSpeed)
{
    State &s = state();
    if (common::Common::GetDebug())
        DebugLog(QStringLiteral("PSKDDEClient.UpdateCWSpeed, theSpeed = ") + theSpeed +
                 QStringLiteral(", InhibitXcvrCommandFlag = ") +
                 boolWord(s.InhibitXcvrCommandFlag) +
                 QStringLiteral(", SuppressDDECWSpeedUpdateFlag = ") +
                 boolWord(s.SuppressDDECWSpeedUpdateFlag));
    // Comes before the suppression test, so an inhibited call does not use up the suppression.
    if (s.InhibitXcvrCommandFlag)
        return;
    if (s.SuppressDDECWSpeedUpdateFlag) {
        s.SuppressDDECWSpeedUpdateFlag = false;
        return;
    }
    if (allowed(QStringLiteral("PSKDDEClient.UpdateCWSpeed")))
        executeOrFail(QStringLiteral("PSKDDEClient.UpdateCWSpeed"),
                      QStringLiteral("cwspeed") + theSpeed);
}

void SuppressDDECWSpeedUpdate(bool value)
{
    state().SuppressDDECWSpeedUpdateFlag = value;
}

// Sends key down, key up or tune, one command at a time. CWKeyingInProgress is the latch that
// marks a command as outstanding; while it is set, further calls are dropped, key up included,
// which is why AbortCW clears it first.
void KeyCW(bool theState)
{
    State &s = state();
    if (!allowed(QStringLiteral("PSKDDEClient.KeyCW")))
        return;
    if (s.CWKeyingInProgress)
        return;
    // Timers, input and link events already queued run before this key command.
    QCoreApplication::processEvents();
    DebugLog(QStringLiteral("PSKDDEClient.KeyCW, theState = ") + boolWord(theState));
    // Key up has one keyword whatever the tune state, so the tune button is consulted only for key
    // down.
    const QString keyword = !theState ? QStringLiteral("cwkeyoff")
                            : mainwindow::MorvaneMain::instance().cw().tuneOn()
                                ? QStringLiteral("cwtuneon")
                                : QStringLiteral("cwkeyon");
    // Set before the command goes out, so a call arriving while this one waits for its
    // acknowledgement is turned away.
    s.CWKeyingInProgress = true;
    // A failure leaves the latch set; AbortCW or a reconnection clears it.
    if (executeOrFail(QStringLiteral("PSKDDEClient.KeyCW"), keyword))
        s.CWKeyingInProgress = false;
}

// Forces key up even when an earlier key command is stuck. KeyCW makes its usual tests, so with
// commands inhibited or the partner lost, no key up is sent.
void AbortCW()
{
    DebugLog(QStringLiteral("PSKDDEClient.AbortCW"));
    State &s = state();
    if (s.CWKeyingInProgress) {
        // Without this the KeyCW call below would return at its latch test.
        s.CWKeyingInProgress = false;
        platform::DdeLink &link = DDEClient::instance().DDETransceiverControl;
        link.setLinkTopic(QStringLiteral("CI-V Tunewright|DDEServer"));
        link.setLinkItem(QStringLiteral("DDECommand"));
        // Mode 0 ends the conversation in which the stuck command was waiting; the key up then
        // opens a new one.
        link.setLinkMode(0);
    }
    KeyCW(false);
}

void ClearCWBuffer()
{
    // The flag is written out because an inhibited command is otherwise dropped without a trace.
    DebugLog(QStringLiteral("PSKDDEClient.ClearCWBuffer: InhibitXcvrCommandFlag = ") +
             boolWord(state().InhibitXcvrCommandFlag));
    if (allowed(QStringLiteral("PSKDDEClient.ClearCWBuffer")))
        executeOrFail(QStringLiteral("PSKDDEClient.ClearCWBuffer"), QStringLiteral("cwclear"));
}

void StopRTTYTransmission()
{
    // Logged before the tests, so the request shows in the log even when no command follows.
    DebugLog(QStringLiteral("PSKDDEClient.StopRTTYTransmission"));
    if (allowed(QStringLiteral("PSKDDEClient.StopRTTYTransmission")))
        executeOrFail(QStringLiteral("PSKDDEClient.StopRTTYTransmission"),
                      QStringLiteral("rttystop"));
}

} // namespace suitelinks::PSKDDEClient
