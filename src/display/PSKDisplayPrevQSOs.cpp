// The QSO info panel's last row (the previous QSOs with the partner, kept
// per receive pane) and its head (pane, QSO start or end, local time).
#include "common/Common.h"
#include "common/UTC.h"
#include "display/DisplayShellLinks.h"
#include "display/PSKDisplay.h"
#include "display/PaneColors.h"
#include "display/PaneHolds.h"
#include "platform/ErrorNumbers.h"
#include "platform/LiteralText.h"
#include "platform/LocaleProvider.h"
#include "platform/Numbers.h"
#include "platform/Services.h"
#include "qsoinfo/PrevQSOText.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>

namespace display::PSKDisplay {

namespace {

// The row number asked of qsoInfoRowShown before the duplicate flag may show. The panel numbers
// its rows from 1, so this is the twelfth.
constexpr int kPrevQSORow = 12;

// The summary kept for one receive pane. The date, frequency, band, mode and QSL texts are stored
// as the caller passed them; only the two counts are converted. A fresh entry has counts of 0 and
// empty texts, which UpdatePrevQSOInfo shows as an empty row.
struct PrevQSOs
{
    qint16 QSOCount = 0;
    qint16 QSODupCount = 0;
    QString LastQSODateTime;
    QString LastQSOFreq;
    QString LastQSOBand;
    QString LastQSOMode;
    QString LastQSOQSLRcvd;
};

// The one store behind every setter and getter here, indexed by pane 0 to 2. It is built on first
// use and lives until the program ends, so pointers and references into it stay valid.
std::array<PrevQSOs, 3> &summaries()
{
    static std::array<PrevQSOs, 3> s;
    return s;
}

bool isPane(qint16 pane)
{
    return pane >= 0 && pane <= 2;
}

// Gives null for a pane outside 0 to 2, so callers must test the result before using it. Pane 2
// gives the third entry, pane 3 gives null.
PrevQSOs *summaryOf(qint16 pane)
{
    return isPane(pane) ? &summaries()[std::size_t(pane)] : nullptr;
}

const PrevQSOs &currentSummary()
{
    // A static empty summary, because the function returns a reference that must outlive the call.
    // With no valid current pane the getters below thus yield 0 or an empty text and report
    // nothing.
    static const PrevQSOs none;
    const PrevQSOs *s = summaryOf(detail::currentPane());
    return s ? *s : none;
}

// Writes the stored values to the log after a failed update. For a pane without a summary only the
// pane number is written.
void logSummary(qint16 pane)
{
    using common::Common::WriteLogLine;
    WriteLogLine(QStringLiteral("   thePane = ") + QString::number(pane));
    const PrevQSOs *s = summaryOf(pane);
    if (!s)
        return;
    WriteLogLine(QStringLiteral("   QSOCount(thePane) = ") + QString::number(s->QSOCount));
    WriteLogLine(QStringLiteral("   QSODupCount(thePane) = ") + QString::number(s->QSODupCount));
    WriteLogLine(QStringLiteral("   LastQSOQSLRcvd(thePane) = ") + s->LastQSOQSLRcvd);
    WriteLogLine(QStringLiteral("   LastQSOFreq(thePane) = ") + s->LastQSOFreq);
    WriteLogLine(QStringLiteral("   LastQSOBand(thePane)=") + s->LastQSOBand);
}

} // namespace

void detail::resetPrevQSOs()
{
    // Clears the store alone. The controls keep their old text until UpdatePrevQSOInfo runs.
    summaries() = {};
}

void detail::copyPrevQSOs(qint16 from, qint16 to)
{
    // The target pane's whole summary is overwritten and the source keeps its own. If either index
    // is out of range nothing is copied and no error is reported, and the controls are not
    // refreshed here.
    if (isPane(from) && isPane(to))
        summaries()[std::size_t(to)] = summaries()[std::size_t(from)];
}

void SetPrevQSOInfo(qint16 pane, const QString &count, const QString &lastDateTime,
                    const QString &lastFreq, const QString &lastBand, const QString &lastMode,
                    const QString &lastQSLRcvd, const QString &dupCount)
{
    common::Common::DebugLog(QStringLiteral("PSKDisplay.SetPrevQSOInfo, thePane = ")
                             + QString::number(pane) + QStringLiteral(", theCount = ") + count);
    // A bad pane is reported and dropped before anything is stored, so the other panes' summaries
    // and the row on screen stay as they were.
    PrevQSOs *s = summaryOf(pane);
    if (!s) {
        common::Common::ReportProgramError(platform::Err::SubscriptOutOfRange,
                                           QStringLiteral("PSKDisplay.SetPrevQSOInfo"));
        return;
    }
    s->QSOCount = qsoinfo::reportedCount(count);
    s->LastQSODateTime = lastDateTime;
    s->LastQSOFreq = lastFreq;
    s->LastQSOBand = lastBand;
    s->LastQSOMode = lastMode;
    s->LastQSOQSLRcvd = lastQSLRcvd;
    s->QSODupCount = qsoinfo::reportedCount(dupCount);
    // The fields must all be set by now, since the row is drawn from the store and not from the
    // arguments.
    UpdatePrevQSOInfo(pane);
}

void UpdatePrevQSOInfo(qint16 pane)
{
    common::Common::DebugLog(QStringLiteral("PSKDisplay.UpdatePrevQSOInfo, thePane = ")
                             + QString::number(pane));
    // Counts the stages reached, so that the error report's State tells where it failed: 0 while
    // getting the controls and the summary, 1 while clearing, 2 for the flag and count, 3 for the
    // last QSO's text.
    int step = 0;
    try {
        const ShellControls f = shellLinks().controls();
        const PrevQSOs *s = summaryOf(pane);
        if (!s)
            throw platform::Err::SubscriptOutOfRange;
        step = 1;
        // Hidden first, so that the early return for a count of 0 cannot leave the flag of an
        // earlier partner showing.
        f.dupFlag->setVisible(false);
        if (s->QSOCount == 0) {
            f.prevQSOs->setText(QString());
            f.lastQSOInfo->setText(QString());
            return;
        }
        step = 2;
        const bool rowShown = shellLinks().qsoInfoRowShown(kPrevQSORow);
        // The flag needs both a duplicate and an enabled row. With 2 duplicates and row 12 off it
        // stays hidden, though the texts below are still set.
        f.dupFlag->setVisible(s->QSODupCount > 0 && rowShown);
        f.prevQSOs->setText(QString::number(s->QSOCount));
        step = 3;
        f.lastQSOInfo->setText(qsoinfo::lastQSOText(
            s->LastQSODateTime, s->LastQSOFreq, s->LastQSOBand, s->LastQSOMode, s->LastQSOQSLRcvd,
            platform::locale().monthAbbreviations()));
    } catch (int error) {
        common::Common::ReportProgramError(
            error, QStringLiteral("PSKDisplay.UpdatePrevQSOInfo, State =") + QString::number(step));
        logSummary(pane);
    } catch (...) {
        // Anything thrown that is not an int carries no usable number, so it is reported under a
        // general one.
        common::Common::ReportProgramError(
            platform::Err::InvalidProcedureCall,
            QStringLiteral("PSKDisplay.UpdatePrevQSOInfo, State =") + QString::number(step));
        logSummary(pane);
    }
}

// Returns the duplicate count, which the panel's layout takes as its duplicateCount; the number of
// previous QSOs comes from GetLastQSOCount. An invalid pane is reported as an error and gives 0.
qint16 GetQSOCount(qint16 pane)
{
    const PrevQSOs *s = summaryOf(pane);
    if (!s) {
        common::Common::ReportProgramError(platform::Err::SubscriptOutOfRange,
                                           QStringLiteral("PSKDisplay.GetQSOCount"));
        return 0;
    }
    return s->QSODupCount;
}

qint16 GetLastQSOCount()
{
    return currentSummary().QSOCount;
}

QString GetLastQSODateTime()
{
    return currentSummary().LastQSODateTime;
}

QString GetLastQSOFreq()
{
    return currentSummary().LastQSOFreq;
}

QString GetLastQSOBand()
{
    return currentSummary().LastQSOBand;
}

QString GetLastQSLRcvd()
{
    return currentSummary().LastQSOQSLRcvd;
}

// A zone that reads neither in the partners' form nor in the locale's
// counts as none: the label is hidden and nothing is reported, so that a
// bad value does not fill the log at every tick of the clock.
void UpdateQSOInfoCaption()
{
    try {
        const ShellLinks &shell = shellLinks();
        const ShellControls m = shell.controls();
        QLabel *local = m.localTimeLabel;
        const std::optional<float> zone =
            qsoinfo::timeZoneHours(m.timeZone->text(), platform::currentSymbols());
        // Tests whether a zone was read, not its value: an offset of 0 hours still shows the
        // label.
        if (zone) {
            const QDateTime utc = common::UTC::ToDateTime(common::UTC::CurrentTime());
            local->setText(qsoinfo::localTimeCaption(qsoinfo::stationLocalTime(utc, *zone)));
            local->setToolTip(
                platform::literalText(QStringLiteral("local time at ") + m.callsign->text()));
            local->setVisible(true);
        } else {
            local->setVisible(false);
        }
        const qint16 pane = detail::currentPane();
        m.qsoInfoFrame->setTitle(QStringLiteral("QSO Info (Receive Pane ")
                                    + QString::number(pane) + QStringLiteral(")"));
        QLabel *status = m.qsoStatus;
        // A missing time gives an empty text, so the status then ends after the @ sign.
        const auto stamp = [](const std::optional<QDateTime> &time) {
            return time ? platform::formatDate(*time, QStringLiteral("dd-mmm-yyyy hh:nn:ss"),
                                               platform::locale().monthAbbreviations())
                        : QString();
        };
        // Only status 1, a QSO under way, enables the stop button. Any value other than 1 or 2
        // clears the text and disables the button, leaving the text colour as it was.
        switch (shell.qsoStatus(pane)) {
        case 1:
            setTextColor(status, 0x0000FF);
            status->setText(QStringLiteral(" started @ ")
                            + stamp(shell.qsoStartTime(pane)));
            m.stopCmd->setEnabled(true);
            break;
        case 2:
            setTextColor(status, 0xFF0000);
            status->setText(QStringLiteral(" stopped @ ")
                            + stamp(shell.qsoStopTime(pane)));
            m.stopCmd->setEnabled(false);
            break;
        default:
            status->setText(QString());
            m.stopCmd->setEnabled(false);
            break;
        }
    } catch (...) {
        common::Common::ReportProgramError(platform::Err::InvalidProcedureCall,
                                           QStringLiteral("PSKDisplay.UpdateQSOInfoCaption"));
    }
}

} // namespace display::PSKDisplay
