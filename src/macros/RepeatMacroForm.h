#pragma once

#include "common/SingleForm.h"

#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace macros {

// The small window of a repeating macro: the repetitions left, a Cancel
// button and the timer that starts the next repetition.
class RepeatMacroForm : public QWidget, public common::SingleForm<RepeatMacroForm>
{
public:
    QLabel *Label1 = nullptr;        // "Reps remaining:"
    QLabel *RepsRemaining = nullptr; // the repetitions left
    QPushButton *CancelCmd = nullptr;
    QTimer MacroRepeatTimer; // one shot; only CheckRepeatMacro arms it

    void Form_Load();
    void Form_Unload();
    void CancelCmd_Click();
    void MacroRepeatTimer_Timer();
    // Saves the place and hides the window; the repetition's end.
    void closeWindow();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    friend class common::SingleForm<RepeatMacroForm>;
    static constexpr auto kUnloadRank = common::UnloadRank::RepeatMacroForm;
    RepeatMacroForm();
};

} // namespace macros
