/*
 * Tracks the QSO of each pane and checks the entered fields before a QSO is logged. Everything
 * works on the one MinilogState: the start and stop procedures change a pane's state with the
 * current UTC time, then bring the caption, the identification timer and the End button into line.
 * ValidQSOInfo stores one error flag per field, and RefusalText, FieldErrors and LogFieldError
 * read those flags, so they describe the latest check or whatever was set since. A pane or field
 * number out of range is reported as a program error and gets a neutral answer.
 */
#include "logging/PSKMinilog.h"

#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/UTC.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "logging/LoggingShellLinks.h"
#include "logging/PSKMinilogSetup.h"
#include "logging/PSKMinilogState.h"
#include "logging/QsoChecks.h"
#include "mainwindow/FrequencyBoxes.h"
#include "mainwindow/QSOFields.h"
#include "platform/ErrorNumbers.h"
#include "psk/PSKXcvr.h"
#include "psk/PskPanel.h"
#include "qsoinfo/QSOInfoLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace logging::PSKMinilog {

namespace {

// Built on first use and empty until setLifecycleObserver fills it; announce skips an empty one,
// so setting an empty function turns the announcements off.
std::function<void(const char *)> &lifecycleObserver()
{
    static std::function<void(const char *)> observer;
    return observer;
}

void announce(const char *procedure)
{
    if (lifecycleObserver())
        lifecycleObserver()(procedure);
}

QString dottedName(const char *name)
{
    return QStringLiteral("PSKMinilog.") + QLatin1String(name);
}

// A pane outside 0 to 2 is reported under the operation's name.
bool checkedPane(qint16 pane, const char *name)
{
    if (QsoStates::validPane(pane))
        return true;
    common::Common::ReportProgramError(platform::Err::SubscriptOutOfRange, dottedName(name));
    return false;
}

// The QSO's start: its reminder runs and "End" can end it.
void armPane(qint16 pane)
{
    const LoggingShellLinks &m = shellLinks();
    // The pane is used as an index without a check here, so callers must have passed it through
    // checkedPane.
    m.psk()->IdentificationTimer[std::size_t(pane)].start();
    m.qsoFields()->StopCmd->setEnabled(true);
}

// The fields a QSO is checked on before it is logged.
QsoCheckFields checkFields(const LoggingShellLinks &m)
{
    // The values fill QsoCheckFields by position, so their order must follow its members. The
    // prefix is passed as a list index, which is -1 while nothing is selected.
    const mainwindow::QSOFields &q = *m.qsoFields();
    return {m.callsignBox()->text(), m.frequencyBoxes()->QSOFrequency->text(), q.RSTsent->text(),
            q.RSTreceived->text(), q.LookupDXCCPrefix->currentIndex()};
}

// The row must not be negative: the cast would turn -1 into a huge index. ClearFieldErrors skips
// such rows before it asks.
bool rowShown(qint16 row)
{
    return qsoinfo::QSOInfoLayout::instance().QSOInfoRowEnable[std::size_t(row)]->isChecked();
}

} // namespace

// Returns a reference to the single instance, made on the first call, so a change through it is
// seen by every later caller.
MinilogState &minilogState()
{
    static MinilogState s;
    return s;
}

QDateTime now()
{
    return common::UTC::ToDateTime(common::UTC::CurrentTime());
}

void setLifecycleObserver(std::function<void(const char *procedure)> observer)
{
    lifecycleObserver() = std::move(observer);
}

void Initialize()
{
    announce("Initialize");
    InitializeQSOStates();
    ClearQSOInfo(false);
    ClearFieldErrors();
    InitializeLogTab();
}

void Terminate()
{
    announce("Terminate");
    TerminateLogTab();
}

void GetLedgerlyQSLMessages(bool loadOption)
{
    LoadLedgerlyQSLMessages(loadOption);
}

void IncrementTXSerialNumber()
{
    AdvanceTXSerialNumber();
}

// --- QSO state ---------------------------------------------------------------------

void InitializeQSOStates()
{
    // Forgets the QSOs of all panes at once, together with the previous callsign and the unsent
    // entries, so nothing from an earlier run carries over.
    minilogState().states = {};
    minilogState().prevQSOCallsign.clear();
    for (auto &unsent : minilogState().unsent)
        unsent.reset();
}

void StartQSO(qint16 pane)
{
    if (!checkedPane(pane, "StartQSO"))
        return;
    // The timer and the End button are touched only when start answers true; the caption is
    // refreshed either way.
    if (minilogState().states.start(pane, now()))
        armPane(pane);
    display::PSKDisplay::UpdateQSOInfoCaption();
}

void StartQSOIfNotStarted(qint16 pane)
{
    if (!checkedPane(pane, "StartQSOIfNotStarted"))
        return;
    // Unlike in StartQSO, a refused start leaves the caption alone too, as it does in ContinueQSO.
    if (!minilogState().states.startIfNotStarted(pane, now()))
        return;
    armPane(pane);
    display::PSKDisplay::UpdateQSOInfoCaption();
}

void ContinueQSO(qint16 pane)
{
    if (!checkedPane(pane, "ContinueQSO"))
        return;
    if (!minilogState().states.startUnlessStarted(pane, now()))
        return;
    armPane(pane);
    display::PSKDisplay::UpdateQSOInfoCaption();
}

void StopQSO(qint16 pane)
{
    if (!checkedPane(pane, "StopQSO"))
        return;
    // The answer of stop is not looked at, so the steps below run even for a pane that had no QSO.
    // They take back what armPane did: the timer is initialized again and the End button disabled.
    minilogState().states.stop(pane, now());
    display::PSKDisplay::UpdateQSOInfoCaption();
    psk::PSKXcvr::InitializeIdentificationTimer(pane);
    const LoggingShellLinks &m = shellLinks();
    m.psk()->hideTransmitStatus(pane);
    m.qsoFields()->StopCmd->setEnabled(false);
}

qint16 GetQSOStatus(qint16 pane)
{
    // A pane out of range reads as state 0, so callers cannot tell the two apart from the answer
    // alone.
    return checkedPane(pane, "GetQSOStatus") ? minilogState().states.state(pane) : qint16(0);
}

bool InQSO(qint16 pane)
{
    // State 1 is a running QSO. The pane is checked first, so state is not asked about a pane such
    // as 3.
    return checkedPane(pane, "InQSO") && minilogState().states.state(pane) == 1;
}

std::optional<QDateTime> GetQSOStartTime(qint16 pane)
{
    // No value also stands for a pane out of range, after the error has been reported.
    if (!checkedPane(pane, "GetQSOStartTime"))
        return std::nullopt;
    return minilogState().states.startTime(pane);
}

std::optional<QDateTime> GetQSOStopTime(qint16 pane)
{
    if (!checkedPane(pane, "GetQSOStopTime"))
        return std::nullopt;
    return minilogState().states.stopTime(pane);
}

QString GetPrevQSOCallsign()
{
    return minilogState().prevQSOCallsign;
}

bool MaritimeQSO(const QString &callsign)
{
    // The qualifier is needed: without it the name would find this very function and call it
    // without end. The same holds for the two below.
    return logging::MaritimeQSO(callsign);
}

bool AeronauticalQSO(const QString &callsign)
{
    return logging::AeronauticalQSO(callsign);
}

bool IgnoreQSO(const QString &callsign)
{
    return logging::IgnoreQSO(callsign);
}

// --- Checks ---------------------------------------------------------------------------

namespace {

QsoCheckOptions checkOptions()
{
    using config::LogCheck;
    // Only a stored 1 switches a check on; any other value counts as off. The settings are read on
    // each call, so a change applies from the next check.
    return {config::logCheck(LogCheck::FlagInvalidCallsigns) == 1,
            config::logCheck(LogCheck::FlagNonstandardReports) == 1,
            config::logCheck(LogCheck::RequireDXCC) == 1};
}

} // namespace

bool ValidQSOInfo()
{
    // Becomes true only when the checks run to their end without a flag, so an error trapped on
    // the way refuses the QSO.
    bool valid = false;
    common::trapErrors(dottedName("ValidQSOInfo"), [&valid] {
        // Brings the labels back to their normal visibility; the flags it clears are replaced as a
        // whole by checkQso's result.
        ClearFieldErrors();
        const LoggingShellLinks &m = shellLinks();
        const QsoCheckFields fields = checkFields(m);
        minilogState().fieldErrors = checkQso(fields, checkOptions(), platform::currentSymbols());
        valid = !FieldErrors();
        common::Common::DebugLog(QStringLiteral("PSKMinilog.ValidQSOInfo ") +
                                 (valid ? QStringLiteral("True") : QStringLiteral("False")));
    });
    return valid;
}

QString RefusalText()
{
    const LoggingShellLinks &m = shellLinks();
    // The boxes are read again while the flags are those already stored, so call this right after
    // ValidQSOInfo, before a field is edited.
    const QsoCheckFields fields = checkFields(m);
    return refusalText(minilogState().fieldErrors, fields, checkOptions());
}

bool LogFieldError(qint16 field)
{
    // Valid fields run from 0 to kQsoFields - 1; kQsoFields itself is refused.
    if (field < 0 || field >= kQsoFields) {
        common::Common::ReportProgramError(platform::Err::SubscriptOutOfRange,
                                           dottedName("LogFieldError"));
        return false;
    }
    return minilogState().fieldErrors[std::size_t(field)];
}

void SetLogFieldError(qint16 field, bool inError)
{
    if (field < 0 || field >= kQsoFields) {
        common::Common::ReportProgramError(platform::Err::SubscriptOutOfRange,
                                           dottedName("SetLogFieldError"));
        return;
    }
    minilogState().fieldErrors[std::size_t(field)] = inError;
}

bool FieldErrors()
{
    for (const bool flagged : minilogState().fieldErrors) {
        if (flagged)
            return true;
    }
    return false;
}

void ClearFieldErrors()
{
    common::trapErrors(dottedName("ClearFieldErrors"), [] {
        minilogState().fieldErrors.fill(false);
        // Null while no fields are loaded. The flags are cleared before this test, so they are
        // reset in that case too.
        mainwindow::QSOFields *fields = shellLinks().loadedQsoFields();
        if (!fields)
            return;
        constexpr qint16 kCommentLabel = 11;
        constexpr qint16 kQslMsgLabel = 12;
        for (qint16 i = 0; i < kQsoFields; ++i) {
            QLabel *label = fields->qsolabel[std::size_t(i)];
            const qint16 row = qsoinfo::QSOInfoLayout::QSOInfoRow(i);
            // A field may have no label or no row in the layout; a negative row must not reach
            // rowShown.
            if (!label || row < 0)
                continue;
            // The comment and QSL message labels exclude each other: with notes visible, 11 can
            // show and 12 is hidden, otherwise the reverse. The remaining labels are only ever
            // made visible here, so a label whose row is off stays as it was.
            if (i == kCommentLabel)
                label->setVisible(rowShown(row) && display::PSKDisplay::GetNotesVisible());
            else if (i == kQslMsgLabel)
                label->setVisible(rowShown(row) && !display::PSKDisplay::GetNotesVisible());
            else if (rowShown(row))
                label->setVisible(true);
        }
    });
}

bool ValidReport(const QString &report)
{
    return logging::ValidReport(report, checkOptions().flagNonstandardReports);
}

QString CurrentMode()
{
    return modeName(shellLinks().currentMode());
}

void PresetRST()
{
    common::trapErrors(dottedName("PresetRST"), [] {
        const LoggingShellLinks &m = shellLinks();
        // Both boxes are read before either is written, so the preset rests on the reports as they
        // stood, whatever the first setText sets off.
        const Reports preset =
            presetReports({m.qsoFields()->RSTsent->text(), m.qsoFields()->RSTreceived->text()},
                          config::defaultRst(), CurrentMode());
        m.qsoFields()->RSTreceived->setText(preset.received);
        m.qsoFields()->RSTsent->setText(preset.sent);
    });
}

QString ExpandSignalReport(qint16 strength)
{
    // Mode number 4 is phone, the same number modeLabels maps to the phone panel.
    constexpr qint16 kPhone = 4;
    return logging::ExpandSignalReport(strength, shellLinks().currentMode() == kPhone);
}

} // namespace logging::PSKMinilog
