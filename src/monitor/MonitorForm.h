#pragma once

#include "common/SingleForm.h"

#include <QWidget>

namespace monitor {

// The Channel Monitor window of the broadband monitor.
class MonitorForm : public QWidget, public common::SingleForm<MonitorForm>
{
private:
    friend class common::SingleForm<MonitorForm>;
    static constexpr auto kUnloadRank = common::UnloadRank::MonitorForm;
    MonitorForm() { setObjectName(QStringLiteral("MonitorForm")); }
};

} // namespace monitor
