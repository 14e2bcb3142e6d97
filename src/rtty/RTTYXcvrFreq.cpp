// Moving to a requested RTTY frequency, and the transceiver's RTTY submode
// against the sources' configured modulation.
#include "rtty/RTTYXcvr.h"

#include "platform/CallJournal.h"

namespace rtty::RTTYXcvr {

void SetFreqMode(const QString &frequency, const QString &qsx)
{
    platform::CallJournal::Record(
        "RTTYXcvr.SetFreqMode",
        {platform::CallJournal::Quote(frequency), platform::CallJournal::Quote(qsx)});
}

void CheckSubmodeConsistency()
{
    platform::CallJournal::Record("RTTYXcvr.CheckSubmodeConsistency", {});
}

} // namespace rtty::RTTYXcvr
