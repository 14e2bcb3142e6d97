#pragma once

#include <QtGlobal>

namespace logging {

// The minilog module. Until its own work fills it, its operations record
// their calls in the call journal and return their defaults.
namespace PSKMinilog {

void Initialize();
void Terminate();

// Fills the candidate QSL messages from the logging application's settings.
void GetLedgerlyQSLMessages(bool loadOption);

void ClearQSOInfo(bool keepFocus);
void IncrementTXSerialNumber();
bool LogQSO(qint16 pane, bool eQSL, bool LoTW, bool ClubLog, bool QRZ, qint16 shift);
void StartQSO(qint16 pane);
bool ValidQSOInfo();

// What ValidQSOInfo and LogQSO answer until the minilog's own work decides.
void SetValidQSOInfo(bool valid);
void SetLogQSOResult(bool logged);

// The log-validation error marks of QSO fields 0 to 13; another field has
// none. Until the validation sets them, SetLogFieldError does.
bool LogFieldError(qint16 field);
void SetLogFieldError(qint16 field, bool inError);
void ClearFieldErrors();

// Clears what a callsign lookup filled.
void ClearCallsignDependentInfo();

} // namespace PSKMinilog
} // namespace logging
