// The main window's spotting procedures.
#include "logging/LoggingPanel.h"

#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "logging/LoggingShellLinks.h"
#include "logging/ModeLabels.h"
#include "logging/OutgoingSpot.h"
#include "logging/SpotNotes.h"
#include "mainwindow/QSOFields.h"
#include "position/DXGridModule.h"
#include "position/GPSSetup.h"
#include "qsoinfo/UserDefinedFieldsModule.h"
#include "suitelinks/DDEClient.h"
#include "suitelinks/PSKDDEClient.h"

#include <QLabel>
#include <QLineEdit>

namespace logging {

namespace {

using common::Common::DebugLog;

constexpr qint16 kPhone = 4;
constexpr int kPreviewModeChars = 29;

// An item outside 0 to 7 names no box and gives an empty text.
QString udfText(const mainwindow::QSOFields &fields, qint16 item)
{
    return item >= 0 && item < 8 ? fields.CaptureUDFBox[std::size_t(item)]->text() : QString();
}

// The GPS window's grid when it is a locator, else the logging application's.
QString ownGrid()
{
    // The text counts only if it passes as a grid locator, so a half-typed one falls through to
    // the linked application's grid. With neither valid the result is empty.
    const QString gps = position::GPSSetup::instance().MyGridSquare->text();
    if (position::DXGridModule::IsGridSquare(gps))
        return gps;
    const QString linked = suitelinks::DDEClient::instance().MyGrid.text();
    return position::DXGridModule::IsGridSquare(linked) ? linked : QString();
}

// A missing label counts as 0 kHz, but a label that is present and cannot be read throws. The
// throw ends the GetSpotInfo() in progress through its trapErrors.
double kiloHertz(const std::optional<QString> &label)
{
    if (!label)
        return 0;
    const auto value = platform::textToDouble(*label);
    if (!value)
        throw value.error();
    return *value;
}

} // namespace

LoggingPanel::LoggingPanel(QWidget &)
{
}

QString LoggingPanel::GetIOTAPOTASOTAWWFFNotes()
{
    if (config::setupCheck(config::SetupCheck::SpotIOTAPOTASOTAWWFF) != 1)
        return QString();
    const mainwindow::QSOFields &fields = *shellLinks().qsoFields();
    return referenceNote(fields.LookupIOTA->text(), fields.SOTA->text(),
                         udfText(fields, qsoinfo::UserDefinedFieldsModule::GetPOTAField()),
                         udfText(fields, qsoinfo::UserDefinedFieldsModule::GetWWFFField()));
}

void LoggingPanel::GetSpotInfo()
{
    common::trapErrors(QStringLiteral("MorvaneMain.GetSpotInfo"), [this] {
        DebugLog(QStringLiteral("MorvaneMain.GetSpotInfo"));
        // Both labels are read into locals before a member is written, so an unreadable frequency
        // leaves the previous spot values in place.
        const ModeLabels labels = modeLabels();
        const double receive = kiloHertz(labels.receive);
        const double transmit = kiloHertz(labels.transmit);
        if (labels.mode == kPhone && labels.word.isEmpty())
            return;
        DebugLog(QStringLiteral("   theMode = ") + labels.word + QStringLiteral(", theRXFreq = ") +
                 QString::number(receive));
        // Null when the window is not loaded. Notes typed there win over the configured ones, but
        // blank ones do not; SpotCmd_Click() relies on this when it empties the box.
        const OutgoingSpot *window = OutgoingSpot::loaded();
        QString own = window ? window->SpotNotes->text().trimmed() : QString();
        if (own.isEmpty())
            own = config::spotNotes().trimmed();
        // Unlike the notes there is no fallback for an empty text: once the window is loaded its
        // propagation stands, even if blank.
        const QString propagation =
            window ? window->SpotPropagation->text() : config::spotPropagation();
        const bool split = config::setupCheck(config::SetupCheck::SpotSplit) == 1;
        const QString partnerGrid = shellLinks().qsoFields()->GridSquare->text();
        // The order here is the order in the finished notes: own text, grids, split, references. A
        // part that does not apply goes in as an empty string.
        m_spotNotes = joinNotes({own,
                                 gridNote(receive, ownGrid(), partnerGrid, propagation,
                                          config::spotGridsFormat()),
                                 split ? splitNote(labels.mode, receive, transmit) : QString(),
                                 GetIOTAPOTASOTAWWFFNotes()});
        m_spotFreq = spotFrequencyText(receive, platform::currentSymbols());
        m_spotMode = labels.word;
    });
}

void LoggingPanel::GenerateSpot(qint16 theShift)
{
    common::trapErrors(QStringLiteral("MorvaneMain.GenerateSpot"), [this, theShift] {
        DebugLog(QStringLiteral("MorvaneMain.GenerateSpot"));
        // The labels follow the transceiver only once it has synchronised.
        suitelinks::PSKDDEClient::SyncIcom();
        GetSpotInfo();
        // Bits are tested, so other modifiers do not matter: 5 (Shift and Alt) and 3 (Shift and
        // Ctrl) give 1, while 0 and 2 give 0.
        const qint16 kind = (theShift & 1) || (theShift & 4) ? 1 : 0;
        display::PSKDisplay::Spot(shellLinks().callsignBox()->text(), m_spotFreq, m_spotMode, kind,
                                  m_spotNotes);
    });
}

void LoggingPanel::SpotCmd_MouseDown(qint16, qint16 shift, qint32, qint32)
{
    // SpotCmd_Click() gets no modifiers of its own, so the press that comes before it leaves them
    // here.
    m_spotCmdShift = shift;
}

void LoggingPanel::SpotCmd_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.SpotCmd_Click"), [this] {
        DebugLog(QStringLiteral("MorvaneMain.SpotCmd_Click"));
        constexpr qint16 kCtrl = 2;
        OutgoingSpot &window = OutgoingSpot::instance();
        // An exact comparison, not a bit test: Ctrl with Shift is 3 and goes on to spot at once.
        if (m_spotCmdShift == kCtrl) {
            // Shown before the refresh below, which does nothing for a window that is not visible.
            window.show();
            window.SpotCall->setText(shellLinks().callsignBox()->text());
            UpdateOutgoingSpot();
            return;
        }
        // The default notes go out; the window's own wait for it.
        const QString kept = window.SpotNotes->text();
        // Clearing the box makes GetSpotInfo() take the configured notes. The signals stay blocked
        // until the text is back, so the box's own change handlers do not see the brief empty
        // state.
        window.SpotNotes->blockSignals(true);
        window.SpotNotes->clear();
        // Traps its own errors, so the kept notes are put back even when the spot fails.
        GenerateSpot(m_spotCmdShift);
        window.SpotNotes->setText(kept);
        window.SpotNotes->blockSignals(false);
        shellLinks().restoreFocus();
    });
}

void LoggingPanel::UpdateOutgoingSpot()
{
    // Uses loaded() and not instance(), so a refresh does not depend on the window being there.
    OutgoingSpot *window = OutgoingSpot::loaded();
    if (!window || !window->isVisible())
        return;
    common::trapErrors(QStringLiteral("MorvaneMain.UpdateOutgoingSpot"), [this, window] {
        GetSpotInfo();
        // The spot frequency is already a text, so it is parsed again to be grouped for display,
        // 14070 giving "14,070.0" with a decimal point. A text that is no number is shown
        // unchanged.
        const auto kHz = platform::textToDouble(m_spotFreq);
        window->Freq->setText(kHz ? platform::formatNumber(*kHz, QStringLiteral("###,###.0"))
                                  : m_spotFreq);
        window->Mode->setText(m_spotMode);
        // Only the mode is cut, to 29 characters; the notes follow in full after one blank.
        window->OutgoingModeAndNotes->setText(m_spotMode.left(kPreviewModeChars) +
                                              QLatin1Char(' ') + m_spotNotes);
        window->OutgoingNotes->setText(m_spotNotes);
    });
}

} // namespace logging
