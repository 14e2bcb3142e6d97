#include "monitor/MonitorLayout.h"

#include <cmath>
#include <cstdlib>

namespace monitor {

namespace {

// 3400 Hz from 100 to 3500 Hz, 47 slots.
constexpr double kPassbandHz = 3400;
constexpr double kLowEdgeHz = 100;

} // namespace

qint16 CenterFreq(qint16 channel, qint16 sideband)
{
    int k = 0;
    if (sideband == 1)
        k = channel - kFirstChannel;
    else if (sideband == 0)
        k = kLastChannel - channel;
    else
        return 0;
    // Evaluated in this order so that halves land as the layout table has them.
    const double hz =
        k * kPassbandHz / kChannels + kLowEdgeHz + (kPassbandHz / kChannels) / 2;
    return qint16(std::nearbyint(hz));
}

qint16 MonitorSearchRange()
{
    return qint16((kPassbandHz / kChannels) / 2 + 0.5);
}

bool NearCenterFreq(qint16 channel, qint16 frequencyHz, qint16 sideband)
{
    return std::abs(int(frequencyHz) - int(CenterFreq(channel, sideband))) < MonitorSearchRange();
}

} // namespace monitor
