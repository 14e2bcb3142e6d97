#pragma once

#include "common/SingleForm.h"

#include <QWidget>

class QCloseEvent;
class QComboBox;
class QLineEdit;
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
    QLineEdit *TitleText = nullptr;        // the slot's title
    QPushButton *OKCmd = nullptr;
    QPushButton *CancelCmd = nullptr;

    // Opens the editor on a slot (0-35), replacing whatever it showed.
    void EditMacro(qint16 index);
    qint16 editedSlot() const { return m_slot; }
    // Writes title and contents back; over 32,767 characters nothing is
    // written and the editor stays open.
    void OKCmd_Click();
    void CancelCmd_Click();

    // Puts the chosen template at the caret, over the selection if any.
    void InsertCmd_Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class common::SingleForm<MorvaneMacroEditor>;
    static constexpr auto kUnloadRank = common::UnloadRank::MorvaneMacroEditor;
    MorvaneMacroEditor();
    void clearAndHide();
    qint16 m_slot = 0;
};

} // namespace macros
