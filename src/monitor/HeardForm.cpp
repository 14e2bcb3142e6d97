#include "monitor/HeardForm.h"

#include "common/Common.h"
#include "common/SettingsKeys.h"
#include "config/LiveSettings.h"
#include "monitor/ListFont.h"
#include "platform/CallJournal.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <memory>

namespace monitor {

HeardForm::HeardForm()
{
    setObjectName(QStringLiteral("HeardForm"));
    OptimalOffsetCmd = new QPushButton(QStringLiteral("Opt"), this);
    SetupCmd = new QPushButton(QStringLiteral("Config"), this);
    HeardList = new QListWidget(this);
    DataSearchCheck = new QCheckBox(this);
    DataSearchLabel = new QLabel(QStringLiteral("data search"), this);
}

void HeardForm::Form_Load()
{
    using common::BroadbandKeys;
    using common::Common::GetIntegerSetting;
    using common::Common::GetStringSetting;
    config::setMonitorBox(config::MonitorBox::HeardOnceAge,
                          GetStringSetting(BroadbandKeys::HeardOnceAge));
    config::setMonitorBox(config::MonitorBox::HeardMultipleAge,
                          GetStringSetting(BroadbandKeys::HeardMultipleAge));
    config::setMonitorCheck(config::MonitorCheck::AutoSpot,
                            GetIntegerSetting(BroadbandKeys::AutoSpot) != 0);
    const bool text = GetIntegerSetting(BroadbandKeys::DisplayHeardText) != 0;
    config::setMonitorCheck(config::MonitorCheck::DisplayHeardText, text);
    DataSearchCheck->setVisible(text);
    DataSearchLabel->setVisible(text);
    config::setMonitorCheck(config::MonitorCheck::DisplayHeardQualityStrength,
                            GetIntegerSetting(BroadbandKeys::DisplayHeardQualityStrength) != 0);
    config::setMonitorCheck(config::MonitorCheck::DisplayDXCCPrefix,
                            GetIntegerSetting(BroadbandKeys::DisplayHeardDXCCPrefix) != 0);
    HeardList->setFont(loadListFont(BroadbandKeys::StationsHeardFont));
}

void HeardForm::SetupCmd_Click()
{
    platform::CallJournal::Record("HeardForm.SetupCmd_Click", {});
}

void HeardForm::SetOptionalHeardListColumns()
{
    platform::CallJournal::Record("HeardForm.SetOptionalHeardListColumns", {});
}

void HeardForm::UpdateHighlight()
{
    platform::CallJournal::Record("HeardForm.UpdateHighlight", {});
}

void HeardForm::ClearHeardListChannels()
{
    platform::CallJournal::Record("HeardForm.ClearHeardListChannels", {});
}

void HeardForm::UpdateHeardListChannel(double frequencyKHz, qint16 channel)
{
    platform::CallJournal::Record(
        "HeardForm.UpdateHeardListChannel",
        {QString::number(frequencyKHz, 'f', 4), QString::number(channel)});
}

void HeardForm::ClearDeadHeardListEntries()
{
    platform::CallJournal::Record("HeardForm.ClearDeadHeardListEntries", {});
}

void HeardForm::SetData(qint16 channel, const QString &text)
{
    platform::CallJournal::Record("HeardForm.SetData",
                                  {QString::number(channel), platform::CallJournal::Quote(text)});
}

void HeardForm::ReportStation(const QString &call, const QString &frequency,
                              const QString &channel, const QString &quality,
                              const QString &strength, const QString &withCall)
{
    platform::CallJournal::Record("HeardForm.ReportStation",
                                  {call, frequency, channel, quality, strength, withCall});
}

void HeardForm::ReinforceStation(const QString &call)
{
    platform::CallJournal::Record("HeardForm.ReinforceStation", {call});
}

} // namespace monitor
