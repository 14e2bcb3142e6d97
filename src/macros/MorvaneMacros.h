#pragma once

#include "common/SingleForm.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QPlainTextEdit;
class QRadioButton;

namespace macros {

// The Macros window: the 36 macro slots in two banks. So far only the
// controls that others select and focus; its own work fills the rest.
class MorvaneMacros : public QWidget, public common::SingleForm<MorvaneMacros>
{
public:
    // BankSel(1) and BankSel(2); index 0 does not exist.
    std::array<QRadioButton *, 3> BankSel{};
    std::array<QPlainTextEdit *, 36> MacroContents{};
    // Ticked: the PSK module runs slot PSKMacro() once each time it is enabled.
    QCheckBox *PSKStartupMacroCheck = nullptr;

    // The slot of the PSK start-up macro.
    static constexpr qint16 PSKMacro() { return 32; }

    // Sets the main window's macro frame caption for a bank (1 or 2).
    void UpdateMacroFrameCaption(qint16 bank);
    // The macro interpreter: the output text of a macro's text, whose
    // commands act only when ExecuteActions is set.
    QString ExpandMacroContents(bool ExecuteActions, qint16 MacroNumber, const QString &theInput);

private:
    friend class common::SingleForm<MorvaneMacros>;
    static constexpr auto kUnloadRank = common::UnloadRank::MorvaneMacros;
    MorvaneMacros();
};

} // namespace macros
