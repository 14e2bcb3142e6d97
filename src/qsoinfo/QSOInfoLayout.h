#pragma once

#include "common/SingleForm.h"
#include "platform/CallJournal.h"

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

    // Shows the window; recorded in the call journal until the layout's own
    // work fills it.
    static void CustomizeQSOInfo()
    {
        platform::CallJournal::Record(QStringLiteral("QSOInfoLayout.CustomizeQSOInfo"));
    }

    // The panel row 1 to 7 that holds the QSO label, -1 for a label in no row.
    static qint16 QSOInfoRow(qint16 label)
    {
        // Labels 0 to 51 in tens; 0 stands for no row.
        static constexpr std::array<qint8, 52> kRows{1, 1, 2, 1, 1, 0, 0, 5, 3, 2, //
                                                     2, 4, 4, 1, 5, 5, 2, 2, 5, 0, //
                                                     4, 3, 0, 0, 0, 6, 0, 0, 3, 0, //
                                                     3, 3, 0, 0, 2, 4, 5, 4, 4, 3, //
                                                     0, 0, 0, 3, 6, 6, 6, 6, 0, 0, //
                                                     7, 7};
        if (label < 0 || label >= qint16(kRows.size()) || kRows[std::size_t(label)] == 0)
            return -1;
        return kRows[std::size_t(label)];
    }

    // The panel row 8 to 11 of user-defined item 0 to 7, two items a row;
    // -1 for another number.
    static qint16 QSOInfoUserRow(qint16 item)
    {
        return item >= 0 && item < 8 ? qint16(8 + (item & 3)) : qint16(-1);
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
