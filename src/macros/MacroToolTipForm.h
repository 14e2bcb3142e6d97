#pragma once

#include "common/SingleForm.h"

#include <QWidget>

class QPlainTextEdit;

namespace macros {

// The borderless popup below the macro buttons that shows what a button
// would send. It never takes the focus.
class MacroToolTipForm : public QWidget, public common::SingleForm<MacroToolTipForm>
{
public:
    QPlainTextEdit *Display = nullptr; // read-only; long lines wrap

private:
    friend class common::SingleForm<MacroToolTipForm>;
    static constexpr auto kUnloadRank = common::UnloadRank::MacroToolTipForm;
    MacroToolTipForm();
};

} // namespace macros
