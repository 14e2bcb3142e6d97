#pragma once

#include "common/SingleForm.h"

#include <QWidget>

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

private:
    friend class common::SingleForm<MonitorForm>;
    static constexpr auto kUnloadRank = common::UnloadRank::MonitorForm;
    MonitorForm();
};

} // namespace monitor
