#pragma once

#include "common/SingleForm.h"

#include <QWidget>

namespace qsoinfo {

// The notes editor of the QSO info panel.
class FieldEditor : public QWidget, public common::SingleForm<FieldEditor>
{
private:
    friend class common::SingleForm<FieldEditor>;
    static constexpr auto kUnloadRank = common::UnloadRank::FieldEditor;
    FieldEditor() { setObjectName(QStringLiteral("FieldEditor")); }
};

} // namespace qsoinfo
