#pragma once

#include "common/SharedTypes.h"
#include "display/LineFolder.h"
#include "display/PaneSource.h"

#include <QTimer>

#include <array>

class QColor;
class QFont;
class QLabel;
class QTextEdit;
class QWidget;

namespace mainwindow {
class MorvaneMain;
}

namespace display {

// Which receive path's locks a hold takes: PSK's per character timer (0-2
// the channels', 3 the echo's), RTTY's per pane (by common::RttyPane), CW's
// one whatever the pane.
enum class PaneOwner : quint8 { Psk, Rtty, Cw };

// The main window's receive panes: the panes and their ID boxes, the one
// writer of received and echoed text into them, the mouse in them, the pane
// menu, the locks that hold a pane's received text back, the blink of held
// panes, and the archive's periodic time stamp.
class ReceivePanes
{
public:
    // Built by the main window; what the panes ask of it goes through the
    // display's shell links.
    explicit ReceivePanes(mainwindow::MorvaneMain &window);
    ~ReceivePanes();
    ReceivePanes(const ReceivePanes &) = delete;
    ReceivePanes &operator=(const ReceivePanes &) = delete;

    // The main window's panes while it exists: the writers that are no part
    // of a window reach them here.
    static ReceivePanes *current();

    // The panes and ID boxes are made by the layout, in the window's tab
    // order; this adds the menu's wiring and the mouse filter.
    void createControls();
    void connectSignals();

    std::array<QTextEdit *, common::kReceivePaneCount> Display{}; // receive panes
    // The panes' ID boxes: the pane's number drawn on its receive colour.
    std::array<QLabel *, common::kReceivePaneCount> PanelID{};

    // Every received or echoed character's way into a pane: folded into
    // lines by the source's writer, drawn in the sent-text colour or the
    // pane's, and archived. False when there is no such pane, which ends a
    // drain.
    bool write(qint16 pane, qint32 character, PaneSource source);
    // The writer's lines as at the start: its first text, no line end waiting.
    void resetLines(PaneWriter writer);

    // A drain holds its pane while it writes, and the operator holds one to
    // read it; a held pane's characters wait. tryHold is false when the pane
    // is already held (or there is no such lock).
    bool tryHold(qint16 pane, PaneOwner owner);
    void release(qint16 pane, PaneOwner owner);
    bool held(qint16 pane, PaneOwner owner) const;
    void releaseAll(PaneOwner owner);

    // The operator's hold, in the current mode's locks; the release delivers
    // what waited meanwhile.
    void LockPane(qint16 pane);
    void UnlockPane(qint16 pane);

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

    // What the other rooms ask of this one.
    // A receive pane's font and background, its ID box's colours (colours
    // 0x00BBGGRR).
    QFont paneFont(qint16 pane) const;
    void setPaneFont(qint16 pane, const QFont &font);
    qint32 paneBackColor(qint16 pane) const;
    void setPaneBackColor(qint16 pane, qint32 color);
    void setPanelIDBackColor(qint16 pane, qint32 color);
    void setPanelIDTextColor(qint16 pane, qint32 color);
    // The panes and their ID boxes, made on the window in its creation order
    // at their design places.
    void createPanes(QWidget *window);
    // Pixels: the top of pane 0, the bottom of pane 2.
    int panesTop() const;
    int panesBottom() const;
    // The pane's ID box colour, which its channel's signal bar takes.
    QColor panelColour(qint16 pane) const;
    void clearPane(qint16 pane);
    // Replaces a pane's text with one coloured text (0x00BBGGRR), the caret after it.
    void replacePaneText(qint16 pane, const QString &text, qint32 colour);
    // The text selected in a pane, and the selection cleared (the caret stays).
    QString paneSelection(qint16 pane) const;
    void clearPaneSelection(qint16 pane);

private:
    // Labels of QSO fields in error blink red and their rows show; the
    // others are black and follow their rows.
    void blinkFieldsInError();
    bool *lockOf(qint16 pane, PaneOwner owner);
    const bool *lockOf(qint16 pane, PaneOwner owner) const;
    // The current mode's locks; none in Phone.
    bool modeOwner(PaneOwner &owner) const;
    LineFolder &folderOf(qint16 pane, PaneWriter writer);

    // PSK's character timers' (3, the echo's, no pane sets), RTTY's per
    // pane, CW's one.
    std::array<bool, 4> m_pskLocks{};
    std::array<bool, common::kReceivePaneCount> m_rttyLocks{};
    bool m_cwLock = false;

    // PSK folds per pane, each pane first showing its own channel; the other
    // writers one each.
    std::array<LineFolder, common::kReceivePaneCount> m_pskFolders;
    std::array<LineFolder, kPaneWriterCount> m_folders;
};

} // namespace display
