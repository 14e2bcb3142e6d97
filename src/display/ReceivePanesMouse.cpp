// The mouse in the receive panes and their ID boxes: holding a pane while a
// button is down, channel selection, word capture, copying a selection into
// the QSO fields, the clipboard or the copy window, the pane menu, and
// suspending, maximising and restoring panes.
#include "common/Checks.h"
#include "common/Combos.h"
#include "common/Common.h"
#include "common/CommonShell.h"
#include "common/ErrorTrap.h"
#include "config/LiveSettings.h"
#include "display/DisplayShellLinks.h"
#include "display/PSKDisplay.h"
#include "display/PaneColors.h"
#include "display/PaneLayout.h"
#include "display/PaneMouseFilter.h"
#include "display/ReceivePanes.h"
#include "platform/ErrorNumbers.h"
#include "platform/Services.h"
#include "platform/Sleeper.h"
#include "position/DXGridModule.h"
#include "suitelinks/radio/RadioControl.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextEdit>

namespace display {

namespace {

constexpr qint16 kLeft = 1;
constexpr qint16 kRight = 2;
constexpr qint16 kMiddle = 4;
constexpr qint16 kCtrl = 2;
constexpr qint16 kAlt = 4;
constexpr qint16 kCtrlAlt = 6;
constexpr int kClipboardPauseMs = 100;
constexpr qint32 kCopyWindowOffsetTwips = 120; // right of the pressed point

std::size_t paneIndex(qint16 index)
{
    if (index < 0 || index >= common::kReceivePaneCount)
        throw int(platform::Err::SubscriptOutOfRange);
    return std::size_t(index);
}

QString selectedText(const QTextEdit &pane)
{
    return pane.textCursor().selection().toPlainText();
}

void clearSelection(QTextEdit &pane)
{
    QTextCursor cursor = pane.textCursor();
    cursor.clearSelection();
    pane.setTextCursor(cursor);
}

// The colour (0x00BBGGRR) of the character after a position; the pane's text
// colour where the character keeps it.
qint32 colourAfter(const QTextEdit &pane, int position)
{
    QTextCursor probe(pane.document());
    probe.setPosition(position);
    probe.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    const QTextCharFormat format = probe.charFormat();
    return display::colorValue(format.hasProperty(QTextFormat::ForegroundBrush)
                                   ? format.foreground().color()
                                   : pane.palette().color(QPalette::Text));
}

} // namespace

void ReceivePanes::createControls()
{
    for (QTextEdit *pane : Display)
        pane->setContextMenuPolicy(Qt::PreventContextMenu);
    new PaneMouseFilter(*this, shellLinks().controls().window);
}

void ReceivePanes::connectSignals()
{
    const ShellControls transmit = shellLinks().controls();
    QWidget *window = transmit.window;
    QObject::connect(transmit.popClear, &QAction::triggered, window, [this] { popClear_Click(); });
    QObject::connect(transmit.popSave, &QAction::triggered, window, [this] { popSave_Click(); });
    QObject::connect(transmit.popArchive, &QAction::triggered, window,
                     [this] { popArchive_Click(); });
    QObject::connect(&SingleControlClickTimer, &QTimer::timeout, window,
                     [this] { SingleControlClickTimer_Timer(); });
    QObject::connect(&AutoArchiveTimestampTimer, &QTimer::timeout, window,
                     [this] { AutoArchiveTimestampTimer_Timer(); });
}

void ReceivePanes::Display_MouseDown(qint16 Index, qint16 Button, qint16 Shift, qint32 X, qint32 Y)
{
    common::trapErrors(QStringLiteral("MorvaneMain.Display_MouseDown"), [&] {
        const std::size_t i = paneIndex(Index);
        const ShellControls main = shellLinks().controls();
        if (main.window->isMinimized())
            return;
        PSKDisplay::SetAsyncLookup(true);
        PaneWasSuspended = PSKDisplay::PaneSuspended(Index);
        if (Button == kLeft || Button == kMiddle) {
            LockPane(Index);
            PSKDisplay::SetPaneSuspended(Index, true);
            PaneMenuShown = false;
            AltClick = Shift == kAlt;
            CtrlAltClick = Shift == kCtrlAlt;
            CtrlClick = Shift == kCtrl;
            PSKDisplay::SelectReceivePane(Index, X, Y, Button, Shift);
        } else if (Button == kRight && Shift == kCtrl) {
            PSKDisplay::ResetPaneSplits();
        } else if (Button == kRight) {
            RightMousePane = Index;
            QTextEdit &pane = *Display[i];
            if (pane.textCursor().hasSelection()) {
                QWidget &copy = *shellLinks().copyWindow();
                copy.show();
                copy.setWindowTitle(QStringLiteral("Morvane: copy \"") +
                                    selectedText(pane).trimmed() + QStringLiteral("\" to ..."));
                // Below the pressed point by a line of text and a little to its
                // right. The platform places the point on the screen; a sum of the
                // window's top and its frame height would also count the frame's
                // lower edge.
                const QPoint pressed = pane.mapToGlobal(QPoint(X, Y));
                using PSKDisplay::detail::toPixels;
                using PSKDisplay::detail::toTwips;
                const qint32 top = toTwips(pressed.y()) + toTwips(QFontMetrics(main.window->font()).height());
                const qint32 left = toTwips(pressed.x()) + kCopyWindowOffsetTwips;
                copy.move(toPixels(left), toPixels(top));
                copy.raise();
                copy.activateWindow();
                common::Common::MakeTopMostZOrder(&copy);
            } else {
                const QString n = QString::number(Index);
                for (QAction *item : {main.popClear, main.popSave, main.popArchive})
                    item->setVisible(true);
                for (QAction *item : {main.popPaste, main.popTransmit, main.popSep4, main.popXclear})
                    item->setVisible(false);
                main.popClear->setText(QStringLiteral("Clear receive pane ") + n);
                main.popSave->setText(QStringLiteral("Save receive pane ") + n +
                                      QStringLiteral(" to file"));
                main.popArchive->setText(QStringLiteral("View pane ") + n +
                                         QStringLiteral("'s archive"));
                // Never exec(): the menu's commands arrive through the event loop.
                main.paneMenu->popup(pane.mapToGlobal(QPoint(X, Y)));
            }
            PaneMenuShown = true;
        }
    });
    PSKDisplay::SetAsyncLookup(false);
}

void ReceivePanes::Display_Click(qint16 Index)
{
    common::trapErrors(QStringLiteral("MorvaneMain.Display_Click"), [&] {
        const std::size_t i = paneIndex(Index);
        if (PaneMenuShown)
            return;
        PSKDisplay::SetAsyncLookup(true);
        suitelinks::radio::trackMorvaneFreq();
        const ShellLinks &shell = shellLinks();
        QTextEdit &pane = *Display[i];
        const auto resume = [&] {
            UnlockPane(Index);
            PSKDisplay::SetPaneSuspended(Index, false);
        };

        if (!pane.textCursor().hasSelection()) {
            ClickPosition[i] = pane.textCursor().position();
            ClickColor[i] = colourAfter(pane, ClickPosition[i]);
            if (shell.modeIsPSK()) {
                shell.selectPskChannel(Index, false);
                if (CtrlClick && shell.pskNetLocked())
                    SingleControlClickTimer.start();
                resume();
            } else if (shell.modeIsRTTY()) {
                if (Index != shell.rttyActiveChannel())
                    shell.selectRttyChannel(Index);
                if (CtrlClick) {
                    PSKDisplay::RTTYShiftClickedWord(Index, ClickPosition[i], ClickColor[i]);
                    // A pane held before the press stays held.
                    if (!PaneWasSuspended)
                        resume();
                } else {
                    resume();
                }
            } else if (shell.isMode(common::OperatingMode::CW)) {
                shell.selectPskChannel(Index, false);
                resume();
            } else {
                // Phone holds no text back, but a held pane would go on blinking.
                resume();
            }
        } else {
            const QString selected = selectedText(pane);
            const QString trimmed = selected.trimmed();
            const QString deslashed = PSKDisplay::DeSlash(trimmed);
            if (AltClick) {
                if (PSKDisplay::IsGridSquare(deslashed)) {
                    shell.controls().gridSquare->setText(position::DXGridModule::formatgrid(deslashed));
                    suitelinks::radio::showGrid(deslashed);
                } else if (common::Common::IsURL(trimmed)) {
                    // Received text: only a web address opens, never a program.
                    common::Common::Browse(trimmed);
                } else {
                    shell.controls().qth->setText(PSKDisplay::Capitalize(trimmed));
                }
                clearSelection(pane);
                resume();
            } else if (CtrlAltClick) {
                if (config::contestMode()) {
                    shell.controls().rxSerialNumber->setText(deslashed);
                } else {
                    QLineEdit &notes = *shell.controls().notes;
                    notes.setText(notes.text().isEmpty()
                                      ? deslashed
                                      : notes.text() + QLatin1Char(' ') + deslashed);
                }
                clearSelection(pane);
                resume();
            } else {
                // The pane stays held with its selection until a click without one.
                QClipboard &clipboard = *QGuiApplication::clipboard();
                clipboard.clear();
                platform::sleeper().sleep(kClipboardPauseMs);
                clipboard.setText(selected);
            }
        }
        shell.stopKeyDownTimer();
        shell.restoreFocus();
    });
    PSKDisplay::SetAsyncLookup(false);
}

// The first click of a double click has already released the pane.
void ReceivePanes::Display_DblClick(qint16 Index)
{
    common::trapErrors(QStringLiteral("MorvaneMain.Display_DblClick"), [&] {
        const std::size_t i = paneIndex(Index);
        if (PaneMenuShown)
            return;
        SingleControlClickTimer.stop();
        const ShellLinks &shell = shellLinks();
        if (shell.modeIsRTTY() && CtrlClick)
            PSKDisplay::RestoreRTTYShiftedWord(Index);
        PSKDisplay::SelectClickedWord(Index, ClickPosition[i], ClickColor[i]);
        shell.stopKeyDownTimer();
        shell.restoreFocus();
    });
}

void ReceivePanes::Display_MouseUp(qint16 Index, qint16 Button, qint16 Shift, qint32 X, qint32 Y)
{
    Q_UNUSED(Index)
    Q_UNUSED(Button)
    Q_UNUSED(Shift)
    Q_UNUSED(X)
    Q_UNUSED(Y)
}

void ReceivePanes::PanelID_MouseDown(qint16 Index, qint16 Button, qint16 Shift, qint32 X, qint32 Y)
{
    Q_UNUSED(Index)
    Q_UNUSED(Button)
    Q_UNUSED(X)
    Q_UNUSED(Y)
    PanelIDShift = Shift;
}

void ReceivePanes::PanelID_Click(qint16 Index)
{
    common::trapErrors(QStringLiteral("MorvaneMain.PanelID_Click"), [&] {
        paneIndex(Index);
        common::Common::DebugLog(QStringLiteral("MorvaneMain.PanelID_Click, Index = ") +
                                 QString::number(Index));
        if (PanelIDShift != 0) {
            if (shellLinks().modeIsPSK()) {
                if (PSKDisplay::GetMaxPane() == -1) {
                    PSKDisplay::SetMaxPane(Index);
                    PSKDisplay::SavePSKPaneSplits();
                    for (qint16 pane = 0; pane < common::kReceivePaneCount; ++pane)
                        PSKDisplay::SetPanePercentage(0, pane, pane == Index ? 1.0 : 0.0);
                    PSKDisplay::UpdatePanelToolTip(Index);
                } else {
                    PSKDisplay::SetMaxPane(-1);
                    for (qint16 pane = 0; pane < common::kReceivePaneCount; ++pane)
                        PSKDisplay::UpdatePanelToolTip(pane);
                    if (PanelIDShift & kAlt)
                        PSKDisplay::EqualizeActivePSKPaneSplits();
                    else
                        PSKDisplay::RestorePSKPaneSplits();
                }
            }
            PSKDisplay::AdjustWindowControls();
            PSKDisplay::SetReceivePane(Index);
        } else if (PSKDisplay::PaneSuspended(Index)) {
            clearSelection(*Display[std::size_t(Index)]);
            UnlockPane(Index);
            PSKDisplay::SetPaneSuspended(Index, false);
        } else {
            LockPane(Index);
            PSKDisplay::SetPaneSuspended(Index, true);
        }
    });
}

} // namespace display
