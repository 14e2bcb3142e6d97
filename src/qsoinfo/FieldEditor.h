#pragma once

#include "common/SingleForm.h"

#include <QTextEdit>
#include <QWidget>

namespace qsoinfo {

// The notes editor of the QSO info panel.
class FieldEditor : public QWidget, public common::SingleForm<FieldEditor>
{
public:
    QTextEdit *FieldText = nullptr; // the comment being edited

private:
    friend class common::SingleForm<FieldEditor>;
    static constexpr auto kUnloadRank = common::UnloadRank::FieldEditor;
    FieldEditor()
    {
        setObjectName(QStringLiteral("FieldEditor"));
        FieldText = new QTextEdit(this);
        FieldText->setObjectName(QStringLiteral("FieldText"));
    }
};

} // namespace qsoinfo
