#pragma once

#include "common/SingleForm.h"

#include <QString>
#include <QWidget>

#include <array>

class QListWidget;

namespace monitor {

// The Channel Monitor window of the broadband monitor: one row per monitor
// channel in the window's own font.
class MonitorForm : public QWidget, public common::SingleForm<MonitorForm>
{
    Q_OBJECT

public:
    QListWidget *MonitorList = nullptr;

    // The window's font copied to its list.
    void UpdateListFont();

    // --- A monitor channel's row (3-49), until the monitor's own work draws it ---
    enum class Cell { Call1, Call2, Frequency, Quality, Strength, Data };
    static constexpr int kCells = 6;
    static constexpr qint16 kFirstChannel = 3;
    static constexpr qint16 kLastChannel = 49;
    void SetCall1(qint16 channel, const QString &text);
    void SetCall2(qint16 channel, const QString &text);
    void SetFrequency(qint16 channel, const QString &text);
    void SetQuality(qint16 channel, const QString &text);
    void SetStrength(qint16 channel, const QString &text);
    void SetData(qint16 channel, const QString &text);
    // A cell's text; "" outside 3-49.
    QString cell(qint16 channel, Cell which) const;
    void clearRow(qint16 channel);

private:
    friend class common::SingleForm<MonitorForm>;
    static constexpr auto kUnloadRank = common::UnloadRank::MonitorForm;
    MonitorForm();
    void setCell(qint16 channel, Cell which, const QString &text);

    std::array<std::array<QString, kCells>, kLastChannel - kFirstChannel + 1> m_rows{};
};

} // namespace monitor
