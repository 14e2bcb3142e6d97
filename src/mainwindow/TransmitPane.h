#pragma once

#include <QTimer>

class QAction;
class QMenu;
class QPushButton;

namespace mainwindow {

class MorvaneMain;

// The transmit pane: its key, character and mouse handlers, the "X" button,
// the pane's pop-up menu, its timers and the Alt and F10 state, and the key
// map that the window's other controls share with it. The pane's text box
// (MorvaneMain::Keyboard) is the layout's, which places it.
class TransmitPane
{
public:
    explicit TransmitPane(MorvaneMain &main);

    void createControls();
    void connectSignals();

    // Key codes and characters are in/out: 0 swallows the key or character.
    void Keyboard_KeyDown(qint16 &KeyCode, qint16 Shift);
    void Keyboard_KeyPress(qint16 &KeyAscii);
    void Keyboard_KeyUp(qint16 &KeyCode, qint16 Shift);
    void Keyboard_MouseDown(qint16 Button, qint16 Shift, float X, float Y); // X, Y in twips
    void KeyDownTimer_Timer();
    void ShiftInsTimer_Timer();
    void ClearXmitPaneCmd_Click();
    void popXclear_Click();
    void popPaste_Click();
    void popTransmit_Click();
    void TabTrap_GotFocus();
    qint32 GetPasteStart() const;
    void ProcessFunctionKeyDown(qint16 &KeyCode, qint16 Shift);
    void ProcessFunctionKeyUp(qint16 &KeyCode, qint16 Shift);
    void F10Timer_Timer();
    void HandleSendkeyTimer();

    QPushButton *ClearXmitPaneCmd = nullptr; // "X"
    QMenu *popPane = nullptr;                // "Pane actions", shared with the receive panes
    QAction *popPaste = nullptr;
    QAction *popSave = nullptr;
    QAction *popArchive = nullptr;
    QAction *popSep1 = nullptr;
    QAction *popEqualize = nullptr;
    QAction *popSep3 = nullptr;
    QAction *popTransmit = nullptr;
    QAction *popSep4 = nullptr;
    QAction *popClear = nullptr;
    QAction *popXclear = nullptr;
    QAction *popClearAll = nullptr;

    QTimer KeyDownTimer;
    QTimer ShiftInsTimer;
    QTimer F10Timer;

    qint16 LastKeyboardKeyCode = 0; // the pane's last key-down; 0 when consumed
    qint16 LastKeyCode = 0;         // the key map's last key-down
    qint32 PasteStart = -1;         // caret at Ctrl+V or Shift+Insert, else -1
    bool AltWasChecked = false;     // the alternate bank was shown when Alt went down
    bool AltNavigated = false;      // an Alt shortcut acted during this Alt press
    bool AltArrowUsed = false;      // an Alt+arrow key acted during this Alt press
    bool AltDisplayFlag = false;    // the display chose the alternate bank during this press
    bool SendkeyPending = false;    // a synthesized F10 is on its way
    bool ShiftF10Pressed = false;

private:
    MorvaneMain &m_main;
};

} // namespace mainwindow
