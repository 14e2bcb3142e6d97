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

    // The panel row 1 to 7 that holds the QSO label, -1 for a label in no row.
    static qint16 QSOInfoRow(qint16 label)
    {
        switch (label) {
        case 0: case 1: case 3: case 4: case 13: return 1;
        case 2: case 9: case 10: case 16: case 17: case 34: return 2;
        case 8: case 21: case 28: case 30: case 31: case 39: case 43: return 3;
        case 11: case 12: case 20: case 35: case 37: case 38: return 4;
        case 7: case 14: case 15: case 18: case 36: return 5;
        case 25: case 44: case 45: case 46: case 47: return 6;
        case 50: case 51: return 7;
        default: return -1;
        }
    }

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
