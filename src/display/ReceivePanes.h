#pragma once

#include "common/SharedTypes.h"

#include <QTimer>

#include <array>

class QLabel;
class QTextEdit;

namespace mainwindow {
class MorvaneMain;
}

namespace display {

// The main window's receive panes: the panes and their ID boxes, the mouse in
// them, the pane menu, the locks that hold a pane's received text back, the
// blink of held panes, and the archive's periodic time stamp. What is written
// into a pane comes through PSKDisplay, which owns the panes' text.
class ReceivePanes
{
public:
    explicit ReceivePanes(mainwindow::MorvaneMain &main);

    // The panes and ID boxes are made by the layout, in the window's tab
    // order; this adds the menu's wiring and the mouse filter.
    void createControls();
    void connectSignals();

    std::array<QTextEdit *, common::kReceivePaneCount> Display{}; // receive panes
    // The panes' ID boxes: the pane's number drawn on its receive colour.
    std::array<QLabel *, common::kReceivePaneCount> PanelID{};

    // The received characters' way into the panes: source 0-2 a receive
    // channel, 3 the echo into the active channel's pane. ShowNewChar is
    // false when the drain of the source's ring should end.
    bool ShowsNewChar(qint16 source) const;
    bool ShowNewChar(qint16 source, qint32 character);

    void LockPane(qint16 pane);
    void UnlockPane(qint16 pane);
    bool RTTYModemCharHandlerLocked() const;
    bool CWHandlerLocked() const;

    // Buttons 1 left, 2 right, 4 middle; shift bits 1 Shift, 2 Ctrl, 4 Alt; x and y
    // in pixels within the control.
    qint16 GetRightMousePane() const;
    void Display_MouseDown(qint16 Index, qint16 Button, qint16 Shift, qint32 X, qint32 Y);
    void Display_Click(qint16 Index);
    void Display_DblClick(qint16 Index);
    void Display_MouseUp(qint16 Index, qint16 Button, qint16 Shift, qint32 X, qint32 Y);
    void PanelID_MouseDown(qint16 Index, qint16 Button, qint16 Shift, qint32 X, qint32 Y);
    void PanelID_Click(qint16 Index);
    void popClear_Click();
    void popClearAll_Click();
    void popEqualize_Click();
    void popSave_Click();
    void popArchive_Click();
    void BlinkTimer_Timer();
    void SingleControlClickTimer_Timer();
    void DoSingleControlClick();
    // Restarts (true) or stops the archive's timestamp timer.
    void SetAutoArchiveTimeStamp(bool flag);
    void AutoArchiveTimestampTimer_Timer();

    QTimer AutoArchiveTimestampTimer;
    QTimer SingleControlClickTimer;

    qint16 RightMousePane = 0;     // the pane of the last right press without Ctrl alone
    bool PaneMenuShown = false;    // that press opened the menu or the copy window
    bool AltClick = false;         // shift at the last left or middle press: exactly Alt,
    bool CtrlClick = false;        // exactly Ctrl,
    bool CtrlAltClick = false;     // exactly Ctrl and Alt
    bool PaneWasSuspended = false; // the pressed pane's suspension before the press
    // Per pane: the caret of the last click without selection (0 before the
    // first character) and the colour (0x00BBGGRR) of the character after it.
    std::array<qint32, common::kReceivePaneCount> ClickPosition{};
    std::array<qint32, common::kReceivePaneCount> ClickColor{};
    qint16 PanelIDShift = 0; // shift at the last press on an ID box
    bool BlinkOn = false;
    qint16 ArchiveTickCount = 0; // timestamp-timer ticks since the last periodic stamp

    // The panes' locks: PSK's per character timer (3, the echo's, no pane
    // sets), RTTY's per source, CW's one.
    std::array<bool, 4> PaneCharTimerBusy{};
    std::array<bool, common::kReceivePaneCount> RTTYPaneLocks{}; // by common::RttyPane
    bool CWPaneLock = false;

private:
    // Labels of QSO fields in error blink red and their rows show; the
    // others are black and follow their rows.
    void blinkFieldsInError();
    bool *paneLock(qint16 pane);

    mainwindow::MorvaneMain &m_main;
};

} // namespace display
