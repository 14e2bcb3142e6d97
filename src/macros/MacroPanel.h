#pragma once

#include <QString>
#include <QTimer>

#include <array>

class QGroupBox;
class QLabel;

namespace mainwindow {
class MorvaneMain;
}

namespace macros {

// The macro buttons of the main window and the macro runner's state; the
// procedures record their calls until the macro interpreter fills them.
class MacroPanel
{
public:
    explicit MacroPanel(mainwindow::MorvaneMain &main);

    void connectSignals();

    QGroupBox *MacroFrame = nullptr; // "Macros"
    std::array<QLabel *, 16> MacroCmd{};
    QTimer MacroLoopTimer;

    void TerminateRepeatMacro();
    // Continues a repeating macro once a transmitter is back in receive.
    void CheckRepeatMacro();
    void MacroCmd_Click(qint16 index);
    // Runs macro slot 0-35 the given number of times.
    void ExecuteMacro(qint16 slot, qint16 repetitions);
    void MacroLoopTimer_Timer();
    void SetMacroFocusChange(bool flag, const QString &item);
    // Least form until the macro explanations' work fills it.
    void ResetMacroToolTipForm();

    bool MacroInProgress = false;
    bool AbortMacroFlag = false;
    bool RepeatMacroActive = false;
    bool EditMacroGesture = false;
    bool MacroFocusChange = false;
    QString MacroFocusItem;
    qint16 macroToolTipSlot = -1; // the macro button whose tooltip is pending

private:
    mainwindow::MorvaneMain &m_main;
};

} // namespace macros
