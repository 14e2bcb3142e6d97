#pragma once

#include "common/SingleForm.h"
#include "monitor/BroadbandMonitor.h"

#include <QString>
#include <QWidget>

#include <array>

class QLineEdit;
class QMenu;
class QAction;
class QTreeWidget;
class QTreeWidgetItem;

namespace monitor {

// The Channel Monitor window: one row per monitor channel 3-49 with its
// frequency, quality, strength, both calls and the decoded text, the
// channel number coloured by the channel's state.
class MonitorForm : public QWidget, public common::SingleForm<MonitorForm>, public MonitorRows
{
    Q_OBJECT

public:
    QTreeWidget *MonitorList = nullptr;
    QLineEdit *FocusTrap = nullptr;
    QMenu *popMonitor = nullptr;
    QAction *popReset = nullptr;

    // Width in twips that the data column gets: what the six columns and
    // "aaaa" leave of the list; 20 when nothing is left.
    qint32 DataWidth() const;
    void InitializeMonitorList();
    // The data column right-aligned while scrolling, left while painting.
    void ReformatMonitorList();

    // A row's cells by channel 3-49; other channels are reported and change
    // nothing. Empty texts show as a blank.
    void SetFrequency(qint16 channel, const QString &text) override;
    void SetQuality(qint16 channel, const QString &text) override;
    void SetStrength(qint16 channel, const QString &text) override;
    void SetCall1(qint16 channel, const QString &text) override;
    void SetCall2(qint16 channel, const QString &text) override;
    void SetData(qint16 channel, const QString &text) override;
    void SetColor(qint16 channel, qint32 colour) override; // 0x00BBGGRR

    // Handlers.
    void Form_Activate();
    // mode 0: the operator closes the window.
    void Form_QueryUnload(qint16 mode);
    void Form_Resize();
    void MonitorList_MouseDown(Qt::MouseButton button, qint16 shift, const QPoint &at);
    void MonitorList_DblClick();
    void popReset_Click();

    // Tests' view of a row.
    enum class Cell { Call1, Call2, Frequency, Quality, Strength, Data };
    QString cell(qint16 channel, Cell which) const;
    qint32 colour(qint16 channel) const;
    qint32 columnWidthTwips(int column) const; // column 1-7

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class common::SingleForm<MonitorForm>;
    static constexpr auto kUnloadRank = common::UnloadRank::MonitorForm;
    MonitorForm();
    void Form_Load();
    void Form_Unload();
    void connectSignals();
    QTreeWidgetItem *row(qint16 channel, const char *procedure) const;
    void setCell(qint16 channel, int column, const QString &text, const char *procedure);
    void saveColumnWidths();
    qint32 textTwips(const QString &text) const;
    void setColumnTwips(int column, qint32 twips);

    bool m_resizing = false;
    qint16 m_shift = 0; // of the last mouse press: 1 Shift, 2 Ctrl, 4 Alt
    std::array<qint16, 6> m_defaultWidths{};
    std::array<qint16, 6> m_loadedWidths{};
};

} // namespace monitor
