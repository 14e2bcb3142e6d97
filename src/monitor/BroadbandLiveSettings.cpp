// The Broadband Decode tab's controls as the monitor and PSK read them.
#include "config/LiveSettings.h"
#include "config/MorvaneSetup.h"
#include "monitor/BroadbandTab.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

namespace config {

namespace {

MorvaneSetup &broadbandWindow()
{
    return MorvaneSetup::instance();
}

template <std::size_t N> qint16 broadbandSetIndex(const std::array<QRadioButton *, N> &buttons)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (buttons[i] && buttons[i]->isChecked())
            return qint16(i);
    }
    return -1;
}

template <std::size_t N>
void broadbandSetButton(std::array<QRadioButton *, N> &buttons, qint16 index)
{
    if (index >= 0 && std::size_t(index) < N && buttons[std::size_t(index)])
        buttons[std::size_t(index)]->setChecked(true);
}

QLineEdit *liveMonitorLine(MonitorBox box)
{
    MorvaneSetup &s = broadbandWindow();
    switch (box) {
    case MonitorBox::AFC:
        return s.page<BroadbandTab>().MonitorChannelAFC;
    case MonitorBox::SquelchLevel:
        return s.page<BroadbandTab>().MonitorSquelchLevel;
    case MonitorBox::StartTrigger:
        return s.page<BroadbandTab>().MonitorDecodingStartTrigger;
    case MonitorBox::StopTrigger:
        return s.page<BroadbandTab>().MonitorDecodingStopTrigger;
    case MonitorBox::Timeout:
        return s.page<BroadbandTab>().MonitorTimeout;
    case MonitorBox::HeardOnceAge:
        return s.page<BroadbandTab>().HeardOnceAge;
    case MonitorBox::HeardMultipleAge:
        return s.page<BroadbandTab>().HeardMultipleAge;
    }
    return s.page<BroadbandTab>().MonitorChannelAFC;
}

QCheckBox *liveMonitorCheckBox(MonitorCheck box)
{
    MorvaneSetup &s = broadbandWindow();
    switch (box) {
    case MonitorCheck::AutoSpot:
        return s.page<BroadbandTab>().AutoSpotCheck;
    case MonitorCheck::DisplayHeardText:
        return s.page<BroadbandTab>().DisplayHeardTextCheck;
    case MonitorCheck::DisplayHeardQualityStrength:
        return s.page<BroadbandTab>().DisplayHeardQualityStrengthCheck;
    case MonitorCheck::DisplayDXCCPrefix:
        return s.page<BroadbandTab>().DisplayDXCCPrefixCheck;
    case MonitorCheck::AlwaysShowChannelMarkers:
        return s.page<BroadbandTab>().AlwaysShowChannelMarkersCheck;
    }
    return s.page<BroadbandTab>().AutoSpotCheck;
}

} // namespace

bool monitorEnabled()
{
    return broadbandWindow().page<BroadbandTab>().MonitorEnable->isChecked();
}

void setMonitorEnabled(bool on)
{
    broadbandWindow().page<BroadbandTab>().MonitorEnable->setChecked(on);
}

bool channelMonitorChecked()
{
    return broadbandWindow().page<BroadbandTab>().ChannelMonitorCheck->isChecked();
}

void setChannelMonitorChecked(bool on)
{
    broadbandWindow().page<BroadbandTab>().ChannelMonitorCheck->setChecked(on);
}

QString monitorBox(MonitorBox box)
{
    return liveMonitorLine(box)->text();
}

void setMonitorBox(MonitorBox box, const QString &text)
{
    liveMonitorLine(box)->setText(text);
}

bool monitorCheck(MonitorCheck box)
{
    return liveMonitorCheckBox(box)->isChecked();
}

void setMonitorCheck(MonitorCheck box, bool on)
{
    liveMonitorCheckBox(box)->setChecked(on);
}

qint16 monitorSquelchSpeed()
{
    return broadbandSetIndex(broadbandWindow().page<BroadbandTab>().MonitorSquelchSpeed);
}

void setMonitorSquelchSpeed(qint16 speed)
{
    broadbandSetButton(broadbandWindow().page<BroadbandTab>().MonitorSquelchSpeed, speed);
}

qint16 textDisplayMode()
{
    return broadbandSetIndex(broadbandWindow().page<BroadbandTab>().TextDisplayModeButton);
}

void setTextDisplayMode(qint16 mode)
{
    broadbandSetButton(broadbandWindow().page<BroadbandTab>().TextDisplayModeButton, mode);
}

void MonitorEnable_Click()
{
    broadbandWindow().page<BroadbandTab>().MonitorEnable_Click();
}

void ChannelMonitorCheck_Click()
{
    broadbandWindow().page<BroadbandTab>().ChannelMonitorCheck_Click();
}

} // namespace config
