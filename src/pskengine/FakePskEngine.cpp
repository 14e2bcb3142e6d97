#include "pskengine/FakePskEngine.h"

#include "platform/WindowMessages.h"

#include <algorithm>

namespace pskengine {

void FakePskEngine::record(const char *name, std::initializer_list<qint32> arguments)
{
    QString line = QString::fromLatin1(name);
    for (const qint32 argument : arguments)
        line += QLatin1Char(' ') + QString::number(argument);
    calls.append(line);
    if (onCall)
        onCall(line);
    if (!throwOnce.isEmpty() && line == throwOnce) {
        throwOnce.clear();
        throw int(5); // invalid procedure call
    }
}

qint32 FakePskEngine::fnStartRXTXSoundCard(qint32 window, qint32 inputCard, qint32 outputCard,
                                           qint32 channels)
{
    record("fnStartRXTXSoundCard", {window, inputCard, outputCard, channels});
    m_window = window;
    return startResult;
}

qint32 FakePskEngine::fnStopSoundCard()
{
    record("fnStopSoundCard", {});
    return 0;
}

qint32 FakePskEngine::fnEnableRXChannel(qint32 channel, qint32 on)
{
    record("fnEnableRXChannel", {channel, on});
    return 0;
}

qint32 FakePskEngine::fnSetRXFrequency(qint32 frequencyHz, qint32 searchRangeHz, qint32 channel)
{
    record("fnSetRXFrequency", {frequencyHz, searchRangeHz, channel});
    return 0;
}

qint32 FakePskEngine::fnGetRXFrequency(qint32 channel)
{
    record("fnGetRXFrequency", {channel});
    return channel >= 0 && channel < 50 ? rxFrequencyHz[static_cast<size_t>(channel)] : -1;
}

qint32 FakePskEngine::fnSetRXPSKMode(qint32 code, qint32 channel)
{
    record("fnSetRXPSKMode", {code, channel});
    return 0;
}

qint32 FakePskEngine::fnSetAFCLimit(qint32 limitHz, qint32 channel)
{
    record("fnSetAFCLimit", {limitHz, channel});
    return 0;
}

qint32 FakePskEngine::fnSetSquelchThreshold(qint32 threshold, qint32 speed, qint32 channel)
{
    record("fnSetSquelchThreshold", {threshold, speed, channel});
    return 0;
}

qint32 FakePskEngine::fnGetSignalLevel(qint32 channel)
{
    record("fnGetSignalLevel", {channel});
    if (channel >= 0 && channel < 50 && signalLevels[static_cast<size_t>(channel)] >= 0)
        return signalLevels[static_cast<size_t>(channel)];
    return signalLevel;
}

qint32 FakePskEngine::fnGetVectorData(qint32 *pairs, qint32 channel)
{
    record("fnGetVectorData", {channel});
    if (!pairs)
        return -1;
    std::copy(vectorData.begin(), vectorData.end(), pairs);
    return 0;
}

qint32 FakePskEngine::fnGetClosestPeak(qint32 fromHz, qint32 limitHz)
{
    record("fnGetClosestPeak", {fromHz, limitHz});
    return closestPeakHz < 0 ? fromHz : closestPeakHz;
}

qint32 FakePskEngine::fnRewindInput(qint32 seconds)
{
    record("fnRewindInput", {seconds});
    return 0;
}

qint32 FakePskEngine::fnSetFFTMode(qint32 averaging, qint32 gainTimes64, qint32 clipping)
{
    record("fnSetFFTMode", {averaging, gainTimes64, clipping});
    return 0;
}

qint32 FakePskEngine::fnGetFFTData(qint32 *bins, qint32 first, qint32 last)
{
    record("fnGetFFTData", {first, last});
    if (!bins || first > last || first < 0 || last > 1023)
        return -1;
    std::copy(fftData.begin() + first, fftData.begin() + last + 1, bins);
    return fftResult;
}

qint32 FakePskEngine::fnStartTX(qint32 code)
{
    record("fnStartTX", {code});
    return 0;
}

qint32 FakePskEngine::fnStopTX()
{
    record("fnStopTX", {});
    return 0;
}

qint32 FakePskEngine::fnAbortTX()
{
    record("fnAbortTX", {});
    return 0;
}

qint32 FakePskEngine::fnSetTXFrequency(qint32 frequencyHz)
{
    record("fnSetTXFrequency", {frequencyHz});
    return 0;
}

qint32 FakePskEngine::fnSetCWIDString(const char *text)
{
    calls.append(QStringLiteral("fnSetCWIDString ") + QString::fromLatin1(text ? text : ""));
    return text ? 0 : -1;
}

qint32 FakePskEngine::fnSendTXCharacter(qint32 code, qint32 control)
{
    record("fnSendTXCharacter", {code, control});
    return 0;
}

qint32 FakePskEngine::fnClearTXBuffer()
{
    record("fnClearTXBuffer", {});
    return 0;
}

qint32 FakePskEngine::fnSetCWIDSpeed(qint32 speed)
{
    record("fnSetCWIDSpeed", {speed});
    return 0;
}

qint32 FakePskEngine::fnSetComPort(qint32 port, qint32 mode)
{
    record("fnSetComPort", {port, mode});
    return mode == 0 || port == 0 ? 0 : comPortResult;
}

qint32 FakePskEngine::fnSetClockErrorAdjustment(qint32 ppm)
{
    record("fnSetClockErrorAdjustment", {ppm});
    return 0;
}

qint32 FakePskEngine::fnGetDLLVersion()
{
    record("fnGetDLLVersion", {});
    return version;
}

void FakePskEngine::post(quint32 message, qint32 wParam, qint32 lParam)
{
    platform::windowMessages().post(m_window, {message, wParam, lParam});
}

} // namespace pskengine
