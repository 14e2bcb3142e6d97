#pragma once

#include "pskengine/PskEngine.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace pskengine {

// An engine that records every call as text ("fnStartTX 16",
// "fnSetCWIDString de W1AW  ") and answers from what the test set; for
// testing the PSK transceiver without sound.
class FakePskEngine final : public PskEngine
{
public:
    QStringList calls;
    // Runs after each call is recorded, with its line: a test sees the
    // moment the transceiver drives the engine.
    std::function<void(const QString &call)> onCall;

    qint32 startResult = 0;
    qint32 comPortResult = 1;
    qint32 fftResult = 0;
    qint32 signalLevel = 0;
    // A channel's own level; -1 answers signalLevel.
    std::array<qint32, 50> signalLevels = [] {
        std::array<qint32, 50> levels{};
        levels.fill(-1);
        return levels;
    }();
    // A call line ("fnGetSignalLevel 20") that throws an error number once,
    // after it is recorded.
    QString throwOnce;
    qint32 closestPeakHz = -1; // -1: answer `from`
    qint32 version = 106;
    std::array<qint32, 50> rxFrequencyHz{};
    std::array<qint32, 1024> fftData{};
    std::array<qint32, 16> vectorData{};

    qint32 fnStartRXTXSoundCard(qint32 window, qint32 inputCard, qint32 outputCard,
                                qint32 channels) override;
    qint32 fnStopSoundCard() override;
    qint32 fnEnableRXChannel(qint32 channel, qint32 on) override;
    qint32 fnSetRXFrequency(qint32 frequencyHz, qint32 searchRangeHz, qint32 channel) override;
    qint32 fnGetRXFrequency(qint32 channel) override;
    qint32 fnSetRXPSKMode(qint32 code, qint32 channel) override;
    qint32 fnSetAFCLimit(qint32 limitHz, qint32 channel) override;
    qint32 fnSetSquelchThreshold(qint32 threshold, qint32 speed, qint32 channel) override;
    qint32 fnGetSignalLevel(qint32 channel) override;
    qint32 fnGetVectorData(qint32 *pairs, qint32 channel) override;
    qint32 fnGetClosestPeak(qint32 fromHz, qint32 limitHz) override;
    qint32 fnRewindInput(qint32 seconds) override;
    qint32 fnSetFFTMode(qint32 averaging, qint32 gainTimes64, qint32 clipping) override;
    qint32 fnGetFFTData(qint32 *bins, qint32 first, qint32 last) override;
    qint32 fnStartTX(qint32 code) override;
    qint32 fnStopTX() override;
    qint32 fnAbortTX() override;
    qint32 fnSetTXFrequency(qint32 frequencyHz) override;
    qint32 fnSetCWIDString(const char *text) override;
    qint32 fnSendTXCharacter(qint32 code, qint32 control) override;
    qint32 fnClearTXBuffer() override;
    qint32 fnSetCWIDSpeed(qint32 speed) override;
    qint32 fnSetComPort(qint32 port, qint32 mode) override;
    qint32 fnSetClockErrorAdjustment(qint32 ppm) override;
    qint32 fnGetDLLVersion() override;

    // Posts a message, as the engine would, to the window of the last
    // fnStartRXTXSoundCard; it arrives through the event loop.
    void post(quint32 message, qint32 wParam, qint32 lParam);

private:
    qint32 m_window = 0;
    void record(const char *name, std::initializer_list<qint32> arguments);
};

} // namespace pskengine
