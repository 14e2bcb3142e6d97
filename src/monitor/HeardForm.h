#pragma once

#include "common/SingleForm.h"
#include "monitor/StationsHeard.h"

#include <QHash>
#include <QIcon>
#include <QTimer>
#include <QWidget>

#include <array>

class QAction;
class QCheckBox;
class QMenu;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace monitor {

// The Stations Heard window: the stations heard list, one row per callsign,
// kept in step with its value (StationsHeard), ageing on its own timer.
class HeardForm : public QWidget, public common::SingleForm<HeardForm>
{
    Q_OBJECT

public:
    QPushButton *OptimalOffsetCmd = nullptr; // "Opt"
    QPushButton *SetupCmd = nullptr;         // "Config"
    QTreeWidget *HeardList = nullptr;        // the stations heard, in its own font
    QTimer AgeTimer;                         // 1 ms at load, then 60000 ms; 2 ms asks for a pass
    QLabel *SearchLabel = nullptr;
    QLineEdit *SearchCallsign = nullptr;     // rows concerning it get the search mark
    QCheckBox *DataSearchCheck = nullptr;    // shown with the decoded-text column
    QLabel *DataSearchLabel = nullptr;
    QPushButton *HelpCmd = nullptr;

    // Opens the configuration window on its "Broadband Decode" tab.
    void SetupCmd_Click();
    // Shows or hides the optional columns per the configuration window: a
    // hidden column is 0 wide and comes back at its remembered width; the
    // data column is never narrower than 20 "X", and without it the window
    // fits the shown columns.
    void SetOptionalHeardListColumns();
    // Remember (and save under Heard) the widths of the quality and strength
    // columns, or of the prefix column, while they are shown.
    void UpdateQualityStrengthWidth();
    void UpdateDXCCPrefixWidth();
    qint32 DataWidth() const; // twips: what the other columns and the margin leave
    // Re-marks the rows: 2 the search callsign (its call, with or, with
    // DataSearchCheck, its text), 3 calling the own callsign, else 1.
    void UpdateHighlight();
    // The width table from the current widths, hidden columns as 0.
    void UpdateColumnWidths();
    // The data column right-aligned while scrolling, left while painting.
    void AlignHeardList();
    void HelpCmd_Click();
    // Saves the place and every column's width under Heard; a close by the
    // operator (mode 0) only hides the window.
    void Form_QueryUnload(qint16 mode);
    // A row's icon: 1 plain, 2 the search mark, 3 calling us; 0 unlisted.
    qint16 icon(const QString &call) const;

    // --- The rows' channels, which the optimal-offset retune moves ------------------
    void ClearHeardListChannels();
    // The rows within 0.01 kHz of the frequency get the channel.
    void UpdateHeardListChannel(double frequencyKHz, qint16 channel);
    // Rows without a channel are removed by a pass 2 ms later.
    void ClearDeadHeardListEntries();
    void QSYHeardList(qint16 shift);

    // --- What the monitor's capture hands the list -----------------------------------
    // The decoded text of the rows on the channel.
    void SetData(qint16 channel, const QString &text);
    void ReportStation(const QString &call, const QString &frequency, const QString &channel,
                       const QString &quality, const QString &strength, const QString &withCall);
    void ReinforceStation(const QString &call);
    void AgeTimer_Timer();
    void SortHeardList();
    // A header click: the same column again turns the order, another sorts
    // ascending; both are saved.
    void HeardList_ColumnClick(int column);
    // The selected row's frequency and channel become the selected heard ones.
    void HeardList_Click();
    // The row's station into the QSO pane; with Shift alone the transmitter follows.
    void HeardList_DblClick(const QString &call);
    // Remembers the shift state; the right button selects the row under the
    // mouse (none: nothing to delete) and opens popHeard.
    void HeardList_MouseDown(Qt::MouseButton button, qint16 shift, QTreeWidgetItem *under,
                             const QPoint &at = {});
    // "Opt": retunes; with Ctrl alone also empties the list and resets the monitor.
    void OptimalOffsetCmd_MouseDown(qint16 shift);
    void OptimalOffsetCmd_Click();

    QMenu *popHeard = nullptr; // "Stations heard actions"
    QAction *popChannelMonitorEnable = nullptr;
    QAction *popChannelMonitorDisable = nullptr;
    QAction *popDelete = nullptr;
    QAction *popReset = nullptr;
    // Refreshes the width table, then aligns the data column.
    void ReformatHeardList();
    // The Delete key: the selected row goes; nothing without a selection.
    void HeardList_KeyDown(int key);
    // Every row gone; one row gone.
    void clearList();
    void deleteEntry(const QString &call);

    enum HeardColumn { Call, Pfx, Frequency, Chan, Qual, Strength, Age, Count, With, Last, Data };
    // The list as a value, and a row's cell as the window shows it ("" when unlisted).
    StationsHeard &stations() { return m_stations; }
    QString cell(const QString &call, HeardColumn column) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The operator's close hides the window; the list goes on ageing.
    void closeEvent(QCloseEvent *event) override;
    // Form_Resize: the list follows the window, the buttons align right.
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The width a column starts with when none is saved: its padded title in
    // the window's font, or its widest value in the list's font if wider.
    qint32 defaultColumnTwips(int column) const;

    friend class common::SingleForm<HeardForm>;
    static constexpr auto kUnloadRank = common::UnloadRank::HeardForm;
    HeardForm();
    void Form_Load();
    void Form_Unload();
    void InitializeHeardList();
    void setIcon(QTreeWidgetItem *item, qint16 index);
    QString searchText() const;
    void showRow(const HeardRow &row);
    void showAll();
    void removeRow(const QString &call);
    qint32 dataColumnTwips() const;
    qint32 columnTwips(int column) const;
    void setColumnTwips(int column, qint32 twips);

    std::array<qint32, 11> m_widths{}; // twips, the width table
    std::array<QIcon, 3> m_icons;      // none, a red dot, a green dot
    bool m_resizing = false;
    StationsHeard m_stations;
    QHash<QString, QTreeWidgetItem *> m_items;
    qint32 m_qualityWidth = 0; // twips
    qint32 m_strengthWidth = 0;
    qint32 m_prefixWidth = 0;
    qint32 m_minimumDataWidth = 0; // 20 "X"
    qint32 m_margin = 0;           // "aa"
    qint16 m_listShift = 0; // of the last mouse press on the list
    qint16 m_optShift = 0;  // of the last mouse press on "Opt"
    qint16 m_sortColumn = HeardColumn::Age;
    qint32 m_sortOrder = 0; // 0 ascending, 1 descending
};

} // namespace monitor
