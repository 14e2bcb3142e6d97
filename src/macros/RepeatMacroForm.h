#pragma once

#include "common/SingleForm.h"

#include <QWidget>

namespace macros {

// The small window of a repeating macro.
class RepeatMacroForm : public QWidget, public common::SingleForm<RepeatMacroForm>
{
private:
    friend class common::SingleForm<RepeatMacroForm>;
    static constexpr auto kUnloadRank = common::UnloadRank::RepeatMacroForm;
    RepeatMacroForm()
    {
        setObjectName(QStringLiteral("RepeatMacroForm"));
        setWindowTitle(QStringLiteral("Morvane Repeating Macro"));
    }
};

} // namespace macros
