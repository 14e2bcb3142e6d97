// The RTTY engine link's side of clicks on the tuning display, as least
// forms until the link itself is built.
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

void SetNotchFromWaterfall(float x)
{
    waterfallRecord("SetNotchFromWaterfall", QString::number(double(x)));
}

void SetFrequencyFromWaterfall(float x)
{
    waterfallRecord("SetFrequencyFromWaterfall", QString::number(double(x)));
}

void SetTransmitFrequencyFromWaterfall(float x)
{
    waterfallRecord("SetTransmitFrequencyFromWaterfall", QString::number(double(x)));
}

void SetOptimalRcvFrequency(bool flag)
{
    waterfallRecord("SetOptimalRcvFrequency", platform::CallJournal::Flag(flag));
}

} // namespace rtty::MMTTYModule
