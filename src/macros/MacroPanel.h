#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>

class QGroupBox;
class QLabel;

namespace macros {

// The main window's Alt box: a white square that shows a bold tick while the
// second bank is displayed. A click is the operator's; setTicked is not.
class AltBox : public QWidget
{
public:
    explicit AltBox(QWidget *parent);
    void setTicked(bool ticked);
    bool ticked() const { return m_ticked; }
    std::function<void()> onClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_ticked = false;
};

// The macro buttons of the main window and the macro runner's state; the
// procedures record their calls until the macro interpreter fills them.
class MacroPanel
{
public:
    // The main window, which the panel's connections live with.
    explicit MacroPanel(QWidget &window);

    // The buttons, their key labels and the Alt box, inside MacroFrame.
    void createMacroControls();
    // Puts them at their design places in the frame and sizes the frame's
    // height to hold them; the layout engine places the frame.
    void placeMacroControls();
    void connectSignals();

    QGroupBox *MacroFrame = nullptr; // "Macros"
    std::array<QLabel *, 16> MacroCmd{};   // the buttons: the shown slots' titles
    std::array<QLabel *, 16> MacroLabel{}; // "F5" ... or "alt sh F12"
    AltBox *AltCheckbox = nullptr;
    QLabel *AltLabel = nullptr; // "ALT"
    QTimer MacroLoopTimer;

    // Shows a bank's key labels, titles and colours on the buttons (bank 2
    // when altBank), and the tick while it is bank 2.
    void showBank(bool altBank);
    void setButtonTitle(qint16 button, const QString &title);
    // Colours are 0x00BBGGRR or a system colour.
    void setButtonForeColor(qint16 button, qint32 color);
    void setButtonBackColor(qint16 button, qint32 color);
    // The one font of all sixteen buttons; button 0 holds it.
    void setButtonFont(const QFont &font);
    QFont buttonFont() const;
    void AltCheckbox_Click();

    void TerminateRepeatMacro();
    // Continues a repeating macro once a transmitter is back in receive.
    void CheckRepeatMacro();
    // Runs the slot the button shows once; refused while a button's macro
    // runs or after an edit gesture.
    void MacroCmd_Click(qint16 index);
    // button 1 left, 2 right; shift bits 1 Shift, 2 Ctrl, 4 Alt. A right or
    // Ctrl press opens the slot in the Macros window unless the mode transmits.
    void MacroCmd_MouseDown(qint16 index, qint16 button, qint16 shift);
    void MacroCmd_MouseUp(qint16 index);
    // Arms the explanation popup of a newly entered button.
    void MacroCmd_MouseMove(qint16 index, qint16 button, qint16 shift, float x, float y);
    // Shows the armed popup, then hides it once the main window loses the
    // foreground.
    void ToolTipTimer_Timer();
    // Runs macro slot 0-35 the given number of times.
    void ExecuteMacro(qint16 slot, qint16 repetitions);
    void MacroLoopTimer_Timer();
    void SetMacroFocusChange(bool flag, const QString &item);
    // Cancels a pending popup and hides a shown one, unless another
    // application has the foreground.
    void ResetMacroToolTipForm();

    // True while a run's send loop goes on and no abort was asked for.
    bool ExecutingMacro() const;
    // The CW transmitter's abort: the run stops before its next character.
    void AbortMacro();
    // While set, the CW transmitter and the external modem hold a run's
    // text back; the run's end has it sent.
    bool DelayCWRTTYTransmission() const;

    bool MacroInProgress = false;
    bool AbortMacroFlag = false;
    bool ExecutingMacroFlag = false;
    bool DelayCWRTTYTransmissionFlag = false;
    bool IgnoreMacrocmd_Click = false;
    QString RepeatMacroText;
    qint16 RepeatMacroSlot = 0;
    qint16 RepeatMacroReps = 0;
    qint16 RepeatMacroInterval = 0;
    bool RepeatMacroActive = false;
    bool EditMacroGesture = false;
    bool MacroFocusChange = false;
    QString MacroFocusItem;
    // The explanation popup: the button whose popup is pending or shown (-1
    // none), its text, and its size and screen place in twips.
    qint16 ToolTipMacroIndex = -1;
    QString ToolTipText;
    float ToolTipWidth = 0;
    float ToolTipHeight = 0;
    float ToolTipTop = 0;
    float ToolTipLeft = 0;
    // Whether the main window (or the popup) is the foreground window.
    std::function<bool()> mainWindowInForeground;

    // What the other rooms ask of this one.
    // The frame, made on the window in its creation order at its design place.
    void createFrame(QWidget *window);
    // The frame's place: its left edge and width (its top the layout
    // engine's), and where it is now, in pixels.
    void placeFrame(int left, int width);
    QRect frameGeometry() const;
    void placeFrameTop(int top);
    void setButtonsEnabled(bool enabled);

private:
    // Steps of a run before its send loop; false ends the run.
    bool chooseText(qint16 &slot, QString &text);
    bool holdsBackOutput() const;
    // The slot a button runs with the bank displayed now.
    static qint16 slotOfButton(qint16 index);
    void sendHeldBack();
    void hidePopup();

    QWidget &m_window;
    int m_runDepth = 0; // runs under way, nested through a yield
};

} // namespace macros
