// The Broadband Decode tab's controls as the monitor and PSK read them.
#include "config/LiveSettings.h"
#include "config/SetupPage.h"
#include "monitor/BroadbandTab.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

namespace config {

namespace {

// Gives the position of the first checked button, or -1 when none is checked. Null entries are
// skipped, so an array with gaps still yields the true array position.
template <std::size_t N> qint16 broadbandSetIndex(const std::array<QRadioButton *, N> &buttons)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (buttons[i] && buttons[i]->isChecked())
            return qint16(i);
    }
    return -1;
}

// An index outside the array, or one whose entry is null, leaves the selection as it was. The -1
// that broadbandSetIndex returns for "none checked" can therefore be passed back in without
// effect.
template <std::size_t N>
void broadbandSetButton(std::array<QRadioButton *, N> &buttons, qint16 index)
{
    if (index >= 0 && std::size_t(index) < N && buttons[std::size_t(index)])
        buttons[std::size_t(index)]->setChecked(true);
}

// Looks the page up on each call and keeps no pointer between calls. monitorBox and setMonitorBox
// both go through here, so a new MonitorBox value needs its case in this switch alone.
QLineEdit *liveMonitorLine(MonitorBox box)
{
    switch (box) {
    case MonitorBox::AFC:
        return registeredPage<BroadbandTab>().MonitorChannelAFC;
    case MonitorBox::SquelchLevel:
        return registeredPage<BroadbandTab>().MonitorSquelchLevel;
    case MonitorBox::StartTrigger:
        return registeredPage<BroadbandTab>().MonitorDecodingStartTrigger;
    case MonitorBox::StopTrigger:
        return registeredPage<BroadbandTab>().MonitorDecodingStopTrigger;
    case MonitorBox::Timeout:
        return registeredPage<BroadbandTab>().MonitorTimeout;
    case MonitorBox::HeardOnceAge:
        return registeredPage<BroadbandTab>().HeardOnceAge;
    case MonitorBox::HeardMultipleAge:
        return registeredPage<BroadbandTab>().HeardMultipleAge;
    }
    // A value that matches no case, such as one cast from a number, ends at the AFC box.
    return registeredPage<BroadbandTab>().MonitorChannelAFC;
}

// The check box counterpart of liveMonitorLine, shared by monitorCheck and setMonitorCheck; a
// value that matches no case ends at AutoSpotCheck.
QCheckBox *liveMonitorCheckBox(MonitorCheck box)
{
    switch (box) {
    case MonitorCheck::AutoSpot:
        return registeredPage<BroadbandTab>().AutoSpotCheck;
    case MonitorCheck::DisplayHeardText:
        return registeredPage<BroadbandTab>().DisplayHeardTextCheck;
    case MonitorCheck::DisplayHeardQualityStrength:
        return registeredPage<BroadbandTab>().DisplayHeardQualityStrengthCheck;
    case MonitorCheck::DisplayDXCCPrefix:
        return registeredPage<BroadbandTab>().DisplayDXCCPrefixCheck;
    case MonitorCheck::AlwaysShowChannelMarkers:
        return registeredPage<BroadbandTab>().AlwaysShowChannelMarkersCheck;
    }
    return registeredPage<BroadbandTab>().AutoSpotCheck;
}

} // namespace

bool monitorEnabled()
{
    return registeredPage<BroadbandTab>().MonitorEnable->isChecked();
}

// setChecked emits toggled when the state changes but never clicked, so work tied to a click has
// to be started through MonitorEnable_Click.
void setMonitorEnabled(bool on)
{
    registeredPage<BroadbandTab>().MonitorEnable->setChecked(on);
}

bool channelMonitorChecked()
{
    return registeredPage<BroadbandTab>().ChannelMonitorCheck->isChecked();
}

void setChannelMonitorChecked(bool on)
{
    registeredPage<BroadbandTab>().ChannelMonitorCheck->setChecked(on);
}

// Returns the text just as it stands in the box, which may be empty or no number; converting it is
// left to the caller.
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

// Returns the button's position in the page's array, or -1 with none checked.
qint16 monitorSquelchSpeed()
{
    return broadbandSetIndex(registeredPage<BroadbandTab>().MonitorSquelchSpeed);
}

void setMonitorSquelchSpeed(qint16 speed)
{
    broadbandSetButton(registeredPage<BroadbandTab>().MonitorSquelchSpeed, speed);
}

qint16 textDisplayMode()
{
    return broadbandSetIndex(registeredPage<BroadbandTab>().TextDisplayModeButton);
}

void setTextDisplayMode(qint16 mode)
{
    broadbandSetButton(registeredPage<BroadbandTab>().TextDisplayModeButton, mode);
}

// Runs the page's click handler directly; nothing here changes the check state first, so a caller
// sets that beforehand if the handler is to see a new one.
void MonitorEnable_Click()
{
    registeredPage<BroadbandTab>().MonitorEnable_Click();
}

void ChannelMonitorCheck_Click()
{
    registeredPage<BroadbandTab>().ChannelMonitorCheck_Click();
}

} // namespace config
