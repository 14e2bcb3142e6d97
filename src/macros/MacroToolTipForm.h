#pragma once

#include "common/SingleForm.h"

#include <QWidget>

namespace macros {

// The tooltip window of the macro buttons.
class MacroToolTipForm : public QWidget, public common::SingleForm<MacroToolTipForm>
{
private:
    friend class common::SingleForm<MacroToolTipForm>;
    static constexpr auto kUnloadRank = common::UnloadRank::MacroToolTipForm;
    MacroToolTipForm() { setObjectName(QStringLiteral("MacroToolTipForm")); }
};

} // namespace macros
