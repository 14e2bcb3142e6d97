#include "monitor/MonitorChannels.h"

#include "common/SharedTypes.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/CallJournal.h"

#include <QRadioButton>
#include <cmath>

namespace psk::PSKXcvr {

namespace {

void monitorRecord(const char *procedure, const QStringList &arguments)
{
    platform::CallJournal::Record(QLatin1String("PSKXcvr.") + QLatin1String(procedure),
                                  arguments);
}

} // namespace

qint16 GetClosestMonitorChannel(float x)
{
    const mainwindow::ModeSelector &modes = mainwindow::MorvaneMain::instance().modes;
    double rangeHz = 16;
    if (modes.isMode(common::OperatingMode::PSK63))
        rangeHz = 32;
    else if (modes.isMode(common::OperatingMode::PSK125))
        rangeHz = 64;
    // The strip's units are bins at zoom 1.
    const double range = rangeHz / 3.90625;
    qint16 closest = -1;
    double best = range;
    for (qint16 i = 0; i < kMonitorChannels; ++i) {
        const float marker = MonitorChannelArray()[std::size_t(i)].MarkerX;
        if (marker <= -1.0f)
            continue;
        const double distance = std::abs(double(marker) - x);
        if (distance <= best) {
            best = distance;
            closest = qint16(i + kMonitorFirstChannel);
        }
    }
    return closest;
}

void SetSelectedHeardFreqFromChannel(qint16 channel)
{
    monitorRecord("SetSelectedHeardFreqFromChannel", {QString::number(channel)});
}

void SetSelectedHeardFreq(double frequencyKHz)
{
    monitorRecord("SetSelectedHeardFreq", {QString::number(frequencyKHz, 'f', 3)});
}

void ActivateMonitoredChannel(qint16 channel, const QString &callsign, bool flag)
{
    monitorRecord("ActivateMonitoredChannel",
                  {QString::number(channel), callsign, platform::CallJournal::Flag(flag)});
}

QString GetMonitorTooltip(qint16 channel)
{
    if (channel < kMonitorFirstChannel || channel >= kMonitorFirstChannel + kMonitorChannels)
        return QStringLiteral("?");
    const MonitorChannelRecord &r = MonitorChannelArray()[std::size_t(channel - kMonitorFirstChannel)];
    if (!r.Call1.isEmpty() && !r.Call2.isEmpty())
        return r.Call1 + QStringLiteral(" de ") + r.Call2;
    if (!r.Call1.isEmpty())
        return r.Call1 + QStringLiteral(" de ?");
    if (!r.Call2.isEmpty())
        return QStringLiteral("de ") + r.Call2;
    return QStringLiteral("?");
}

} // namespace psk::PSKXcvr
