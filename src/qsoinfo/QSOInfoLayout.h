#pragma once

#include "common/SingleForm.h"

#include <QCheckBox>
#include <QWidget>
#include <array>

namespace qsoinfo {

// The window that chooses the rows of the QSO info panel.
class QSOInfoLayout : public QWidget, public common::SingleForm<QSOInfoLayout>
{
public:
    // "Enable row 1" ... "Enable row 12"; index 0 is unused. Every row is
    // shown until the layout's own settings arrive.
    std::array<QCheckBox *, 13> QSOInfoRowEnable{};

private:
    friend class common::SingleForm<QSOInfoLayout>;
    static constexpr auto kUnloadRank = common::UnloadRank::QSOInfoLayout;
    QSOInfoLayout()
    {
        setObjectName(QStringLiteral("QSOInfoLayout"));
        for (std::size_t row = 1; row < QSOInfoRowEnable.size(); ++row) {
            QSOInfoRowEnable[row] = new QCheckBox(QStringLiteral("Enable row %1").arg(row), this);
            QSOInfoRowEnable[row]->setChecked(true);
        }
    }
};

} // namespace qsoinfo
