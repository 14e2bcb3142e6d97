#include "pskengine/EngineCalls.h"

#include "platform/AudioDevices.h"
#include "platform/SampleClock.h"
#include "platform/WindowMessages.h"
#include "pskengine/MessageSink.h"
#include "pskengine/PttLine.h"
#include "pskengine/SoundCardEngine.h"

namespace pskengine {

namespace {

// The machine's own engine and what it works through.
struct BuiltInEngine
{
    platform::MonotonicSampleClock clock;
    WindowMessageSink sink{platform::windowMessages()};
    std::unique_ptr<PttLine> ptt = makeSerialPttLine();
    SoundCardEngine engine{EngineServices{&processDevices(), &clock, &sink, ptt.get()}};
};

PskEngine *&installed()
{
    static PskEngine *engine = nullptr;
    return engine;
}

platform::AudioDevices *&installedDevices()
{
    static platform::AudioDevices *devices = nullptr;
    return devices;
}

} // namespace

void setProcessEngine(PskEngine *engine)
{
    installed() = engine;
}

void setProcessDevices(platform::AudioDevices *devices)
{
    installedDevices() = devices;
}

platform::AudioDevices &processDevices()
{
    if (platform::AudioDevices *devices = installedDevices())
        return *devices;
    static platform::AudioDevices machine{platform::makePortAudioHost()};
    return machine;
}

PskEngine &processEngine()
{
    if (PskEngine *engine = installed())
        return *engine;
    static BuiltInEngine builtIn;
    return builtIn.engine;
}

qint32 fnStartRXTXSoundCard(qint32 window, qint32 inputCard, qint32 outputCard, qint32 channels)
{
    return processEngine().fnStartRXTXSoundCard(window, inputCard, outputCard, channels);
}
qint32 fnStopSoundCard()
{
    return processEngine().fnStopSoundCard();
}
qint32 fnEnableRXChannel(qint32 channel, qint32 on)
{
    return processEngine().fnEnableRXChannel(channel, on);
}
qint32 fnSetRXFrequency(qint32 frequencyHz, qint32 searchRangeHz, qint32 channel)
{
    return processEngine().fnSetRXFrequency(frequencyHz, searchRangeHz, channel);
}
qint32 fnGetRXFrequency(qint32 channel)
{
    return processEngine().fnGetRXFrequency(channel);
}
qint32 fnSetRXPSKMode(qint32 code, qint32 channel)
{
    return processEngine().fnSetRXPSKMode(code, channel);
}
qint32 fnSetFFTMode(qint32 averaging, qint32 gainTimes64, qint32 clipping)
{
    return processEngine().fnSetFFTMode(averaging, gainTimes64, clipping);
}
qint32 fnGetFFTData(qint32 *bins, qint32 first, qint32 last)
{
    return processEngine().fnGetFFTData(bins, first, last);
}
qint32 fnGetClosestPeak(qint32 fromHz, qint32 limitHz)
{
    return processEngine().fnGetClosestPeak(fromHz, limitHz);
}
qint32 fnGetVectorData(qint32 *pairs, qint32 channel)
{
    return processEngine().fnGetVectorData(pairs, channel);
}
qint32 fnSetAFCLimit(qint32 limitHz, qint32 channel)
{
    return processEngine().fnSetAFCLimit(limitHz, channel);
}
qint32 fnSetSquelchThreshold(qint32 threshold, qint32 speed, qint32 channel)
{
    return processEngine().fnSetSquelchThreshold(threshold, speed, channel);
}
qint32 fnGetSignalLevel(qint32 channel)
{
    return processEngine().fnGetSignalLevel(channel);
}
qint32 fnStartTX(qint32 code)
{
    return processEngine().fnStartTX(code);
}
qint32 fnStopTX()
{
    return processEngine().fnStopTX();
}
qint32 fnAbortTX()
{
    return processEngine().fnAbortTX();
}
qint32 fnSetTXFrequency(qint32 frequencyHz)
{
    return processEngine().fnSetTXFrequency(frequencyHz);
}
qint32 fnSetCWIDString(const char *text)
{
    return processEngine().fnSetCWIDString(text);
}
qint32 fnSendTXCharacter(qint32 code, qint32 control)
{
    return processEngine().fnSendTXCharacter(code, control);
}
qint32 fnClearTXBuffer()
{
    return processEngine().fnClearTXBuffer();
}
qint32 fnSetCWIDSpeed(qint32 speed)
{
    return processEngine().fnSetCWIDSpeed(speed);
}
qint32 fnSetComPort(qint32 port, qint32 mode)
{
    return processEngine().fnSetComPort(port, mode);
}
qint32 fnSetClockErrorAdjustment(qint32 ppm)
{
    return processEngine().fnSetClockErrorAdjustment(ppm);
}
qint32 fnGetDLLVersion()
{
    return processEngine().fnGetDLLVersion();
}
qint32 fnRewindInput(qint32 seconds)
{
    return processEngine().fnRewindInput(seconds);
}

} // namespace pskengine
