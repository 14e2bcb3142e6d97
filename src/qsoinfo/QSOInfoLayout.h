#pragma once

#include "common/SingleForm.h"

#include <QCheckBox>
#include <QWidget>
#include <array>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace qsoinfo {

// The window that chooses the rows of the QSO info panel: twelve row boxes
// (rows 1 to 3 hidden and always checked), all on or off at once, and four
// saved layouts. Its row boxes are the live record of the panel's rows;
// every change of one is saved, grows or shrinks the main window by a row
// in its normal state, and lays the panel out again. Loaded hidden at
// start-up; its close box only hides it.
class QSOInfoLayout : public QWidget, public common::SingleForm<QSOInfoLayout>
{
public:
    // "Enable row 1" ... "Enable row 12"; index 0 is unused.
    std::array<QCheckBox *, 13> QSOInfoRowEnable{};
    QPushButton *EnableAllCmd = nullptr;  // "Enable All Rows"
    QPushButton *DisableAllCmd = nullptr; // "Disable All Rows"
    QGroupBox *SavedLayoutsFrame = nullptr;
    std::array<QPushButton *, 4> SelectLayoutCmd{}; // "1" to "4"
    std::array<QLineEdit *, 4> LayoutNotes{};
    std::array<QPushButton *, 4> SaveLayoutCmd{}; // "1" to "4"

    // Shows the window, not modal.
    static void CustomizeQSOInfo();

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

    // Applies saved layout n (0 to 3): each of rows 4 to 12 on when the
    // layout holds it. A layout never saved holds every row.
    void SelectLayoutCmd_Click(qint16 n);
    void SetIgnoreQSORowEnableClick(bool value);

    void Form_Load();
    void Form_Unload();
    void QSOInfoRowEnable_Click(qint16 row);
    void EnableAllCmd_Click();
    void DisableAllCmd_Click();
    void SaveLayoutCmd_Click(qint16 n);
    void LayoutNotes_Change(qint16 n);

    // Of the rows r of 4 to 12 it holds, the sum of 2 to the power of r;
    // -1 for a layout never saved.
    std::array<qint32, 4> LayoutEnables{-1, -1, -1, -1};

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    friend class common::SingleForm<QSOInfoLayout>;
    static constexpr auto kUnloadRank = common::UnloadRank::QSOInfoLayout;
    QSOInfoLayout();
    void createPicture();
    void setAllRows(bool on);

    bool IgnoreQSORowEnableClick = false;
    // Each row box's value when its change last reached the main window's height.
    std::array<qint16, 13> PrevRowEnable{};
    bool m_unloading = false;
};

} // namespace qsoinfo
