// The receive panes' procedures: the pane locks that hold a pane's received
// text back, the pane menu's commands, the single Ctrl-click and the blink of
// held panes and of QSO labels in error. The mouse in the panes is in
// ReceivePanesMouse.cpp.
#include "display/ReceivePanes.h"

#include "common/Combos.h"
#include "common/Common.h"
#include "common/CommonShell.h"
#include "common/ErrorTrap.h"
#include "config/LiveSettings.h"
#include "display/DisplayShellLinks.h"
#include "display/PSKDisplay.h"
#include "display/PaneColors.h"

#include <QComboBox>
#include <QLabel>
#include <QTextDocumentFragment>
#include <QTextEdit>

#include <utility>

namespace display {

bool *ReceivePanes::lockOf(qint16 pane, PaneOwner owner)
{
    return const_cast<bool *>(std::as_const(*this).lockOf(pane, owner));
}

const bool *ReceivePanes::lockOf(qint16 pane, PaneOwner owner) const
{
    switch (owner) {
    case PaneOwner::Psk:
        if (pane < 0 || pane >= qint16(m_pskLocks.size()))
            return nullptr;
        return &m_pskLocks[std::size_t(pane)];
    case PaneOwner::Rtty:
        if (pane < 0 || pane >= qint16(m_rttyLocks.size()))
            return nullptr;
        return &m_rttyLocks[std::size_t(pane)];
    case PaneOwner::Cw:
        return &m_cwLock;
    }
    return nullptr;
}

bool ReceivePanes::tryHold(qint16 pane, PaneOwner owner)
{
    bool *lock = lockOf(pane, owner);
    if (!lock || *lock)
        return false;
    *lock = true;
    return true;
}

void ReceivePanes::release(qint16 pane, PaneOwner owner)
{
    if (bool *lock = lockOf(pane, owner))
        *lock = false;
}

bool ReceivePanes::held(qint16 pane, PaneOwner owner) const
{
    const bool *lock = lockOf(pane, owner);
    return lock && *lock;
}

void ReceivePanes::releaseAll(PaneOwner owner)
{
    switch (owner) {
    case PaneOwner::Psk:
        m_pskLocks.fill(false);
        break;
    case PaneOwner::Rtty:
        m_rttyLocks.fill(false);
        break;
    case PaneOwner::Cw:
        m_cwLock = false;
        break;
    }
}

// PSK's and RTTY's locks are per pane, CW's one whatever the pane; Phone has none.
bool ReceivePanes::modeOwner(PaneOwner &owner) const
{
    const ShellLinks &shell = shellLinks();
    if (shell.modeIsPSK())
        owner = PaneOwner::Psk;
    else if (shell.modeIsRTTY())
        owner = PaneOwner::Rtty;
    else if (shell.isMode(common::OperatingMode::CW))
        owner = PaneOwner::Cw;
    else
        return false;
    return true;
}

void ReceivePanes::LockPane(qint16 pane)
{
    common::trapErrors(QStringLiteral("MorvaneMain.LockPane"), [&] {
        PaneOwner owner{};
        if (modeOwner(owner))
            tryHold(pane, owner);
    });
}

// In PSK and RTTY the characters that waited meanwhile are delivered now, not
// at the next character received, which on a quiet channel may never come.
void ReceivePanes::UnlockPane(qint16 pane)
{
    common::trapErrors(QStringLiteral("MorvaneMain.UnlockPane"), [&] {
        PaneOwner owner{};
        if (!modeOwner(owner) || !lockOf(pane, owner))
            return;
        release(pane, owner);
        if (owner == PaneOwner::Psk) {
            shellLinks().startPskDrain(pane);
        } else if (owner == PaneOwner::Rtty) {
            // The engine's and the decoder's characters wait in their rings.
            shellLinks().startRttyDrain(pane);
        } else if (config::cwDisplayTransmittedCharacters() == config::CheckValue::Ticked) {
            shellLinks().cwDequeue();
        }
    });
}

qint16 ReceivePanes::GetRightMousePane() const
{
    return RightMousePane;
}

// The pane menu's commands act on the pane last right-pressed.
void ReceivePanes::popClear_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.popClear_Click"), [this] {
        PSKDisplay::Clear(RightMousePane);
        shellLinks().restoreFocus();
    });
}

void ReceivePanes::popClearAll_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.popClearAll_Click"), [this] {
        for (qint16 pane = 0; pane < common::kReceivePaneCount; ++pane)
            PSKDisplay::Clear(pane);
        shellLinks().clearTransmitPane();
    });
}

void ReceivePanes::popEqualize_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.popEqualize_Click"), [this] {
        PSKDisplay::EqualizeAllPaneSplits();
        shellLinks().restoreFocus();
    });
}

void ReceivePanes::popSave_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.popSave_Click"), [this] {
        PSKDisplay::SaveFile(RightMousePane);
        shellLinks().restoreFocus();
    });
}

// A missing archive, or one nothing opens, shows nothing.
void ReceivePanes::popArchive_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.popArchive_Click"), [this] {
        common::Common::RunShellExecute(QStringLiteral("Open"),
                                        PSKDisplay::ArchiveFilename(RightMousePane),
                                        QString(), QString(), 1);
        shellLinks().restoreFocus();
    });
}

void ReceivePanes::SingleControlClickTimer_Timer()
{
    common::trapErrors(QStringLiteral("MorvaneMain.SingleControlClickTimer_Timer"), [this] {
        SingleControlClickTimer.stop();
        DoSingleControlClick();
    });
}

// Every 250 ms: held panes' ID boxes blink from the start; once the start-up
// has finished, the labels of QSO fields in error blink red and their rows
// are switched on, the others are black and follow their rows.
void ReceivePanes::BlinkTimer_Timer()
{
    common::trapErrors(QStringLiteral("MorvaneMain.BlinkTimer_Timer"), [this] {
        // The fields' rows first: a row switched on lays the window out
        // again, which numbers the ID boxes anew.
        const bool initialized = shellLinks().morvaneInitialized();
        if (initialized)
            blinkFieldsInError();
        for (qint16 pane = 0; pane < common::kReceivePaneCount; ++pane) {
            if (!PSKDisplay::PaneSuspended(pane))
                continue;
            if (BlinkOn)
                PSKDisplay::UpdatePanelID(pane);
            else
                PanelID[std::size_t(pane)]->clear();
        }
        if (initialized)
            BlinkOn = !BlinkOn;
    });
}

void ReceivePanes::blinkFieldsInError()
{
    constexpr qint16 kQSOLabels = 14;
    constexpr qint16 kNotesLabel = 11;
    constexpr qint16 kQSLMsgLabel = 12;
    constexpr qint16 kNotesRow = 4;
    constexpr qint32 kRed = 255;
    constexpr qint32 kBlack = 0;
    const ShellLinks &shell = shellLinks();
    const std::vector<QLabel *> labels = shell.controls().fieldLabels;
    for (qint16 field = 0; field < kQSOLabels; ++field) {
        QLabel *label = labels[std::size_t(field)];
        const qint16 row = shell.qsoInfoRowOf(field);
        if (shell.logFieldError(field)) {
            if (row >= 0)
                shell.showQSOInfoRow(row, true);
            display::setTextColor(label, kRed);
            label->setVisible(BlinkOn);
            continue;
        }
        display::setTextColor(label, kBlack);
        const bool notesRowOn = shell.qsoInfoRowShown(kNotesRow);
        if (field == kNotesLabel)
            label->setVisible(notesRowOn && PSKDisplay::GetNotesVisible());
        else if (field == kQSLMsgLabel)
            label->setVisible(notesRowOn && !PSKDisplay::GetNotesVisible());
        else if (row >= 0 && shell.qsoInfoRowShown(row))
            label->setVisible(true);
    }
}

// The channel that a netted transmission makes active is the one clicked.
void ReceivePanes::DoSingleControlClick()
{
    common::trapErrors(QStringLiteral("MorvaneMain.DoSingleControlClick"), [this] {
        shellLinks().showActiveChannelInPaneCombo();
    });
}

// --- What the other rooms ask of this one ------------------------------------------

void ReceivePanes::createPanes(QWidget *window)
{
    for (std::size_t i = 0; i < Display.size(); ++i) {
        Display[i] = new QTextEdit(window);
        Display[i]->setObjectName(QStringLiteral("Display%1").arg(i));
        Display[i]->setGeometry(24, 334 + int(i) * 80, 864, 76);
        // Only received text is written here; the operator types in the transmit pane.
        Display[i]->setReadOnly(true);
        PanelID[i] = new QLabel(QString::number(i), window);
        PanelID[i]->setObjectName(QStringLiteral("PanelID%1").arg(i));
        PanelID[i]->setAlignment(Qt::AlignCenter);
        PanelID[i]->setAutoFillBackground(true);
        // The ID box stands left of its pane, as tall as the pane.
        PanelID[i]->setGeometry(8, 334 + int(i) * 80, 16, 76);
    }
}

int ReceivePanes::panesTop() const
{
    return Display[0]->y();
}

int ReceivePanes::panesBottom() const
{
    return Display[2]->y() + Display[2]->height();
}

// --- What the other rooms ask of this one ---------------------------------------------

QColor ReceivePanes::panelColour(qint16 pane) const
{
    return PanelID[std::size_t(pane)]->palette().color(QPalette::Window);
}

// What the other rooms ask of this one.

void ReceivePanes::clearPane(qint16 pane)
{
    Display[std::size_t(pane)]->clear();
}

void ReceivePanes::replacePaneText(qint16 pane, const QString &text, qint32 colour)
{
    QTextEdit &display = *Display[std::size_t(pane)];
    display.clear();
    QTextCursor cursor(display.document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
    cursor.insertText(text, format);
    display.setTextCursor(cursor);
}

QString ReceivePanes::paneSelection(qint16 pane) const
{
    return Display.at(std::size_t(pane))->textCursor().selection().toPlainText();
}

void ReceivePanes::clearPaneSelection(qint16 pane)
{
    QTextEdit &display = *Display.at(std::size_t(pane));
    QTextCursor cursor = display.textCursor();
    cursor.clearSelection();
    display.setTextCursor(cursor);
}

QFont ReceivePanes::paneFont(qint16 pane) const
{
    return Display[std::size_t(pane)]->font();
}

void ReceivePanes::setPaneFont(qint16 pane, const QFont &font)
{
    Display[std::size_t(pane)]->setFont(font);
}

qint32 ReceivePanes::paneBackColor(qint16 pane) const
{
    return backColor(Display[std::size_t(pane)]);
}

void ReceivePanes::setPaneBackColor(qint16 pane, qint32 color)
{
    setBackColor(Display[std::size_t(pane)], color);
}

void ReceivePanes::setPanelIDBackColor(qint16 pane, qint32 color)
{
    setBackColor(PanelID[std::size_t(pane)], color);
}

void ReceivePanes::setPanelIDTextColor(qint16 pane, qint32 color)
{
    setTextColor(PanelID[std::size_t(pane)], color);
}

} // namespace display
