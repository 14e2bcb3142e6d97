// The broadband monitor's channel records as the optimal-offset retune
// moves them; the monitor's own work fills them.
#include "monitor/MonitorForm.h"
#include "psk/PSKXcvr.h"

namespace psk::PSKXcvr {

namespace {

constexpr qint16 kMonitorSearchRangeHz = 36;

// The braces value-initialise the arrays, so a fresh set has State 0 in its channels, which the
// retune takes as idle.
struct MonitorRecords
{
    std::array<MonitorChannelRecord, kMonitorChannels> channels{};
    std::array<std::array<QString, kMonitorWords>, kMonitorChannels> words{};
};

MonitorRecords &monitorRecords()
{
    static MonitorRecords records;
    return records;
}

} // namespace

std::array<MonitorChannelRecord, kMonitorChannels> &MonitorChannelArray()
{
    return monitorRecords().channels;
}

std::array<std::array<QString, kMonitorWords>, kMonitorChannels> &MonitorWordHistory()
{
    return monitorRecords().words;
}

void ResetMonitor()
{
    // Assigns over the one static object: references handed out earlier stay valid but now show
    // empty records, so a caller that still needs the old ones must copy them first. The rows are
    // cleared only while the form is loaded.
    monitorRecords() = MonitorRecords{};
    if (monitor::MonitorForm *form = monitor::MonitorForm::loaded()) {
        for (qint16 channel = kMonitorFirstChannel; channel <= kMonitorLastChannel; ++channel)
            form->clearRow(channel);
    }
}

qint16 MonitorSearchRange()
{
    return kMonitorSearchRangeHz;
}

} // namespace psk::PSKXcvr
