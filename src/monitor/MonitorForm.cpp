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

void MonitorForm::setCell(qint16 channel, Cell which, const QString &text)
{
    if (channel >= kFirstChannel && channel <= kLastChannel)
        m_rows[std::size_t(channel - kFirstChannel)][std::size_t(which)] = text;
}

QString MonitorForm::cell(qint16 channel, Cell which) const
{
    if (channel < kFirstChannel || channel > kLastChannel)
        return {};
    return m_rows[std::size_t(channel - kFirstChannel)][std::size_t(which)];
}

void MonitorForm::clearRow(qint16 channel)
{
    if (channel >= kFirstChannel && channel <= kLastChannel)
        m_rows[std::size_t(channel - kFirstChannel)] = {};
}

void MonitorForm::SetCall1(qint16 channel, const QString &text)
{
    setCell(channel, Cell::Call1, text);
}

void MonitorForm::SetCall2(qint16 channel, const QString &text)
{
    setCell(channel, Cell::Call2, text);
}

void MonitorForm::SetFrequency(qint16 channel, const QString &text)
{
    setCell(channel, Cell::Frequency, text);
}

void MonitorForm::SetQuality(qint16 channel, const QString &text)
{
    setCell(channel, Cell::Quality, text);
}

void MonitorForm::SetStrength(qint16 channel, const QString &text)
{
    setCell(channel, Cell::Strength, text);
}

void MonitorForm::SetData(qint16 channel, const QString &text)
{
    setCell(channel, Cell::Data, text);
}

} // namespace monitor
