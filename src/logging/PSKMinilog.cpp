#include "logging/PSKMinilog.h"
#include "logging/PSKMinilogSetup.h"

#include "mainwindow/MorvaneMain.h"
#include "platform/CallJournal.h"

#include <QRadioButton>

#include <array>

namespace logging::PSKMinilog {

namespace {

using platform::CallJournal::Flag;

bool s_valid = false;
bool s_logged = false;
std::array<bool, 14> s_fieldErrors{}; // by QSO label index

void record(const char *procedure, const QStringList &arguments = {})
{
    platform::CallJournal::Record(QLatin1String("PSKMinilog.") + QLatin1String(procedure),
                                  arguments);
}

} // namespace

void Initialize()
{
    record("Initialize");
    InitializeLogTab();
}

void Terminate()
{
    record("Terminate");
    TerminateLogTab();
}

void GetLedgerlyQSLMessages(bool loadOption)
{
    record("GetLedgerlyQSLMessages", {Flag(loadOption)});
    LoadLedgerlyQSLMessages(loadOption);
}

void ClearQSOInfo(bool keepFocus) { record("ClearQSOInfo", {Flag(keepFocus)}); }
void IncrementTXSerialNumber()
{
    record("IncrementTXSerialNumber");
    AdvanceTXSerialNumber();
}

bool LogQSO(qint16 pane, bool eQSL, bool LoTW, bool ClubLog, bool QRZ, qint16 shift)
{
    record("LogQSO", {QString::number(pane), Flag(eQSL), Flag(LoTW), Flag(ClubLog), Flag(QRZ),
                      QString::number(shift)});
    return s_logged;
}

void StartQSO(qint16 pane) { record("StartQSO", {QString::number(pane)}); }

void StopQSO(qint16 pane) { record("StopQSO", {QString::number(pane)}); }

void ClearCallsignDependentInfo() { record("ClearCallsignDependentInfo"); }

bool ValidQSOInfo()
{
    record("ValidQSOInfo");
    return s_valid;
}

void SetValidQSOInfo(bool valid)
{
    s_valid = valid;
}

void SetLogQSOResult(bool logged)
{
    s_logged = logged;
}

bool LogFieldError(qint16 field)
{
    return field >= 0 && field < qint16(s_fieldErrors.size()) && s_fieldErrors[std::size_t(field)];
}

void SetLogFieldError(qint16 field, bool inError)
{
    if (field >= 0 && field < qint16(s_fieldErrors.size()))
        s_fieldErrors[std::size_t(field)] = inError;
}

void ClearFieldErrors()
{
    record("ClearFieldErrors");
    s_fieldErrors.fill(false);
}

// --- Callsigns without lookups -----------------------------------------------------

namespace {

bool mobileWithSuffix(const QString &callsign, QLatin1String suffix)
{
    constexpr qsizetype kShortest = 6;
    if (callsign.size() < kShortest)
        return false;
    const QString lower = callsign.toLower();
    return lower.endsWith(suffix) ||
           (lower.at(lower.size() - 1).isDigit() && lower.chopped(1).endsWith(suffix));
}

} // namespace

bool MaritimeQSO(const QString &callsign)
{
    return mobileWithSuffix(callsign, QLatin1String("/mm"));
}

bool AeronauticalQSO(const QString &callsign)
{
    return mobileWithSuffix(callsign, QLatin1String("/am"));
}

bool IgnoreQSO(const QString &callsign)
{
    return callsign.startsWith(QLatin1Char('!'));
}

// --- What the suite links' spot directives read ------------------------------------

namespace {

std::array<bool, common::kReceivePaneCount> &minilogQsoStarted()
{
    static std::array<bool, common::kReceivePaneCount> started{};
    return started;
}

} // namespace

bool InQSO(qint16 pane)
{
    return pane >= 0 && pane < common::kReceivePaneCount && minilogQsoStarted()[std::size_t(pane)];
}

void SetInQSO(qint16 pane, bool started)
{
    if (pane >= 0 && pane < common::kReceivePaneCount)
        minilogQsoStarted()[std::size_t(pane)] = started;
}

QString CurrentMode()
{
    // Button index order: 0 PSK31, 1 RTTY, 2 PSK63, 3 CW, 4 Phone, 5 PSK125.
    static constexpr const char *kNames[] = {"PSK31", "RTTY", "PSK63", "CW", "Phone", "PSK125"};
    const qint16 mode = mainwindow::MorvaneMain::instance().modes.currentMode();
    return common::isOperatingMode(mode) ? QLatin1String(kNames[mode]) : QString();
}

} // namespace logging::PSKMinilog
