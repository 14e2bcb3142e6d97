#pragma once

#include "common/SingleForm.h"

#include <QWidget>

class QCloseEvent;
class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace macros {

// The macro editor. Created hidden the first time one of its controls is
// used, and only hidden by its close box, so that its command list lasts the
// whole run. So far the command list and its "Insert" button.
class MorvaneMacroEditor : public QWidget, public common::SingleForm<MorvaneMacroEditor>
{
public:
    // The macro-language command templates, kept in case-insensitive order
    // (common::Common::AddSorted); the operator can only choose.
    QComboBox *MacroCombo = nullptr;
    QPlainTextEdit *MacroEditor = nullptr; // the macro's text
    QPushButton *InsertCmd = nullptr;      // "Insert"

    // Puts the chosen template at the caret, over the selection if any.
    void InsertCmd_Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    friend class common::SingleForm<MorvaneMacroEditor>;
    static constexpr auto kUnloadRank = common::UnloadRank::MorvaneMacroEditor;
    MorvaneMacroEditor();
};

} // namespace macros
