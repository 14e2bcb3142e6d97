#pragma once

// The minilog's part of the configuration window's Log and Contest tabs,
// which the module's procedures of the same purpose run.
namespace logging::PSKMinilog {

void InitializeLogTab();
void TerminateLogTab();
void LoadLedgerlyQSLMessages(bool loadOption);
void AdvanceTXSerialNumber();

} // namespace logging::PSKMinilog
