#pragma once

#include "pskengine/PskEngine.h"

namespace platform {
class AudioDevices;
}

// The engine's calls as free functions, forwarding to the process's engine.
namespace pskengine {

// The engine the free functions reach: the one installed here, else the
// built-in sound-card engine (sound devices, the window-message layer and
// the serial ports of this machine), made on first use. nullptr reinstates
// the built-in one.
void setProcessEngine(PskEngine *engine);
PskEngine &processEngine();

// The sound devices the built-in engine numbers, so that whoever lists them
// numbers them alike: the one installed here, else this machine's, made on
// first use. nullptr reinstates the machine's.
void setProcessDevices(platform::AudioDevices *devices);
platform::AudioDevices &processDevices();

qint32 fnStartRXTXSoundCard(qint32 window, qint32 inputCard, qint32 outputCard, qint32 channels);
qint32 fnStopSoundCard();
qint32 fnEnableRXChannel(qint32 channel, qint32 on);
qint32 fnSetRXFrequency(qint32 frequencyHz, qint32 searchRangeHz, qint32 channel);
qint32 fnGetRXFrequency(qint32 channel);
qint32 fnSetRXPSKMode(qint32 code, qint32 channel);
qint32 fnSetFFTMode(qint32 averaging, qint32 gainTimes64, qint32 clipping);
qint32 fnGetFFTData(qint32 *bins, qint32 first, qint32 last);
qint32 fnGetClosestPeak(qint32 fromHz, qint32 limitHz);
qint32 fnGetVectorData(qint32 *pairs, qint32 channel);
qint32 fnSetAFCLimit(qint32 limitHz, qint32 channel);
qint32 fnSetSquelchThreshold(qint32 threshold, qint32 speed, qint32 channel);
qint32 fnGetSignalLevel(qint32 channel);
qint32 fnStartTX(qint32 code);
qint32 fnStopTX();
qint32 fnAbortTX();
qint32 fnSetTXFrequency(qint32 frequencyHz);
qint32 fnSetCWIDString(const char *text);
qint32 fnSendTXCharacter(qint32 code, qint32 control);
qint32 fnClearTXBuffer();
qint32 fnSetCWIDSpeed(qint32 speed);
qint32 fnSetComPort(qint32 port, qint32 mode);
qint32 fnSetClockErrorAdjustment(qint32 ppm);
qint32 fnGetDLLVersion();
qint32 fnRewindInput(qint32 seconds);

} // namespace pskengine
