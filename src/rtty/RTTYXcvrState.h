#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

namespace rtty::RTTYXcvr {

// The RTTY transceiver's own state, shared by its files only.
struct State
{
    qint16 ActiveChannel = 0;    // pane: 0 engine, 1 modem, 2 decoder
    qint16 CurrentXcvrMode = -1; // 0 AFSK LSB, 1 FSK LSB, 2 AFSK USB, 3 FSK USB; -1 none yet
    bool Initializing = false;
    bool ShuttingDown = false;
    bool StopPending = false;
    std::array<qint16, 2> OptimalOffset{2210, 2210};      // Hz; 0 AFSK, 1 FSK
    std::array<qint16, 2> ModemOptimalOffset{2210, 2210}; // Hz; 0 AFSK, 1 FSK
    QString LastSubmodeMessage;
};

State &state();

class RttySource;
// The transmitters installed behind channel 0 and the modem's pane.
RttySource &engineSource();
RttySource &modemSource();

} // namespace rtty::RTTYXcvr
