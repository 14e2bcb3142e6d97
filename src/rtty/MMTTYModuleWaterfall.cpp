// The RTTY engine link's side of the "Opt" click on the tuning display, as a
// least form until the radio frequencies are the link's own.
#include "platform/CallJournal.h"
#include "rtty/MMTTYModule.h"

namespace rtty::MMTTYModule {

namespace {

void waterfallRecord(const char *procedure, const QString &argument)
{
    platform::CallJournal::Record(QLatin1String("MMTTYModule.") + QLatin1String(procedure),
                                  {argument});
}

} // namespace

void SetOptimalRcvFrequency(bool flag)
{
    waterfallRecord("SetOptimalRcvFrequency", platform::CallJournal::Flag(flag));
}

} // namespace rtty::MMTTYModule
