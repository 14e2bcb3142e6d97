#include "monitor/MonitorForm.h"

#include "common/SettingsKeys.h"
#include "monitor/ListFont.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace monitor {

MonitorForm::MonitorForm()
{
    setObjectName(QStringLiteral("MonitorForm"));
    MonitorList = new QListWidget(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(MonitorList);
    setFont(loadListFont(common::BroadbandKeys::MonitorChannelFont));
    UpdateListFont();
}

void MonitorForm::UpdateListFont()
{
    MonitorList->setFont(font());
}

} // namespace monitor
