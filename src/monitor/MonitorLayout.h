#pragma once

#include <QtGlobal>

// Where the 47 monitor channels sit in the audio passband.
namespace monitor {

inline constexpr qint16 kFirstChannel = 3;
inline constexpr qint16 kLastChannel = 49;
inline constexpr int kChannels = kLastChannel - kFirstChannel + 1;

inline constexpr bool isMonitorChannel(qint32 channel)
{
    return channel >= kFirstChannel && channel <= kLastChannel;
}

// Index of a monitor channel's records: channel - 3.
inline constexpr std::size_t slotOf(qint32 channel)
{
    return std::size_t(channel - kFirstChannel);
}

// The channel's centre in Hz for the sideband (0 lower, 1 upper); 0 with no
// sideband set. Upper sideband: channel 3 at 136 Hz, 49 at 3464 Hz; lower
// mirrors it so that channels ascend with radio frequency.
qint16 CenterFreq(qint16 channel, qint16 sideband);
// Half a channel's slot, 36 Hz: how far a channel searches and AFC keeps it.
qint16 MonitorSearchRange();
// Strictly closer than the search range to the channel's centre.
bool NearCenterFreq(qint16 channel, qint16 frequencyHz, qint16 sideband);

} // namespace monitor
