#pragma once

#include <QString>
#include <QtGlobal>

namespace logging {

// The minilog module. Until its own work fills it, its operations record
// their calls in the call journal and return their defaults.
namespace PSKMinilog {

// Among their work, Initialize loads the configuration window's Log tab
// (minilog path, QSL messages, defaults, refusal and upload boxes) and
// Terminate saves what of it has no saving handler.
void Initialize();
void Terminate();

// Fills the candidate QSL messages from the logging application's settings
// while that option is ticked and the application is connected; loadOption
// first loads the option itself.
void GetLedgerlyQSLMessages(bool loadOption);

// Appends the ADIF header to the minilog file (created when missing); a file
// that cannot be opened is reported to the operator.
void CreateNewLog();
// Deletes the minilog, then writes a new one holding the header only.
void ClearLog();
// A candidate QSL message changed: its entry (index + 1) of both QSL-message
// lists follows it, unless the minilog itself is filling the candidates.
void UpdateCandidateQSLMsg(qint16 index);
// The minilog's path when none is stored: the station callsign made safe,
// ".ADI", in the per-user folder.
QString DefaultMinilogPathname(const QString &stationCallsign);

void ClearQSOInfo(bool keepFocus);
// With contest mode and "increment TX#" ticked, a whole-number TX# goes up by one.
void IncrementTXSerialNumber();
bool LogQSO(qint16 pane, bool eQSL, bool LoTW, bool ClubLog, bool QRZ, qint16 shift);
void StartQSO(qint16 pane);
// Ends the pane's QSO, its stop time now.
void StopQSO(qint16 pane);
bool ValidQSOInfo();

// What ValidQSOInfo and LogQSO answer until the minilog's own work decides.
void SetValidQSOInfo(bool valid);
void SetLogQSOResult(bool logged);

// The log-validation error marks of QSO fields 0 to 13; another field has
// none. Until the validation sets them, SetLogFieldError does.
bool LogFieldError(qint16 field);
void SetLogFieldError(qint16 field, bool inError);
void ClearFieldErrors();

// Callsigns that no lookup is made for: maritime ("/mm") or aeronautical
// ("/am") mobile, longer than five characters, the suffix optionally
// followed by a digit, in any case; or marked to be ignored by a leading "!".
bool MaritimeQSO(const QString &callsign);
bool AeronauticalQSO(const QString &callsign);
bool IgnoreQSO(const QString &callsign);
// Clears what a callsign lookup filled.
void ClearCallsignDependentInfo();

// --- What the suite links' spot directives read ------------------------------------
// The pane's QSO has been started; until the minilog's work keeps it, the
// setter decides.
bool InQSO(qint16 pane);
void SetInQSO(qint16 pane, bool started);
// The selected operating mode's name: PSK31, PSK63, PSK125, RTTY, CW or Phone.
QString CurrentMode();

} // namespace PSKMinilog
} // namespace logging
