#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace logging {

// The minilog module: the QSO state of each receive pane, the checks before
// logging, the logging itself and the minilog file.
namespace PSKMinilog {

// Among their work, Initialize loads the configuration window's Log tab
// (minilog path, QSL messages, defaults, refusal and upload boxes) and
// Terminate saves what of it has no saving handler.
void Initialize();
void Terminate();
// Start-up and shutdown place Initialize and Terminate among the other
// modules' calls; an observer hears each ("Initialize") as it begins.
void setLifecycleObserver(std::function<void(const char *procedure)> observer);

// Fills the candidate QSL messages from the logging application's settings
// while that option is ticked and the application is connected; loadOption
// first loads the option itself.
void GetLedgerlyQSLMessages(bool loadOption);

// Appends the ADIF header to the minilog file (created when missing); a file
// that cannot be opened is reported to the operator.
void CreateNewLog();
// Replaces the minilog with one holding the header only, in one step.
void ClearLog();
// A candidate QSL message changed: both QSL-message lists are rebuilt from
// the candidates and the configuration window's default becomes the edited
// one, unless the minilog itself is filling the candidates.
void UpdateCandidateQSLMsg(qint16 index);
// The minilog's path when none is stored: the station callsign made safe,
// ".ADI", in the per-user folder.
QString DefaultMinilogPathname(const QString &stationCallsign);

// Empties the current pane's QSO info for the next contact: its QSO ended
// and reset, every field, the lookups and what the logging application last
// linked; keepFocus false gives the focus back. The field-error flags stay.
void ClearQSOInfo(bool keepFocus);
// With contest mode and "increment TX#" ticked, a 16-bit TX# goes up by one;
// anything else (not a number, 32767) stays.
void IncrementTXSerialNumber();
// TX# minus one, "" when it is not a 16-bit number.
QString PreviousTXSerialNumber();

// --- Logging a QSO ------------------------------------------------------------
// Logs the pane's QSO: one record appended to the minilog (synced before
// true is answered) and handed to the logging application with the uploads
// asked for. keys: 1 Shift, 4 Alt settle the QSO audio. A record whose
// hand-off failed is kept: logging that pane's callsign again re-sends it
// and writes no second record. False while another log is under way.
bool LogQSO(qint16 pane, bool eQSL, bool LoTW, bool ClubLog, bool QRZ, qint16 keys);
// Why the last ValidQSOInfo refused the QSO, for a message; "" when it did not.
QString RefusalText();
// The last record built, "<EOR>" included.
QString ADIFRecord();

// --- QSO state per receive pane (0 to 2) ----------------------------------------
// Another pane is reported and changes nothing; getters then give 0, false
// or an empty time.
void StartQSO(qint16 pane);
void StartQSOIfNotStarted(qint16 pane);
// Sending or taking a report: a started QSO keeps its start time.
void ContinueQSO(qint16 pane);
void StopQSO(qint16 pane);
qint16 GetQSOStatus(qint16 pane); // 0 none, 1 started, 2 ended
bool InQSO(qint16 pane);          // started
std::optional<QDateTime> GetQSOStartTime(qint16 pane);
std::optional<QDateTime> GetQSOStopTime(qint16 pane);
QString GetPrevQSOCallsign();
// Start-up: every pane without a QSO, and no callsign logged yet.
void InitializeQSOStates();

// --- Checks -----------------------------------------------------------------------
// Flags every faulty field of the panel (the labels blink); true when none is.
bool ValidQSOInfo();
// The error flags of QSO fields 0 to 13; another index is reported.
bool LogFieldError(qint16 field);
void SetLogFieldError(qint16 field, bool inError);
bool FieldErrors();
// Clears the flags and shows the labels of the rows shown again.
void ClearFieldErrors();
bool ValidReport(const QString &report);
// The selected operating mode's name: PSK31, PSK63, PSK125, RTTY, CW or Phone.
QString CurrentMode();
// Empty report boxes take the default report of the mode.
void PresetRST();
QString ExpandSignalReport(qint16 strength);

// Callsigns that no lookup is made for: maritime ("/mm") or aeronautical
// ("/am") mobile, longer than five characters, the suffix optionally
// followed by a digit, in any case; or marked to be ignored by a leading "!".
bool MaritimeQSO(const QString &callsign);
bool AeronauticalQSO(const QString &callsign);
bool IgnoreQSO(const QString &callsign);
// Clears what a callsign lookup filled.
void ClearCallsignDependentInfo();

} // namespace PSKMinilog
} // namespace logging
