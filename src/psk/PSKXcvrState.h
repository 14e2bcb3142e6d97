#pragma once

// The PSK transceiver's module state, shared by its source files only.

#include "common/SharedTypes.h"
#include "psk/CharRing.h"
#include "common/MsgInterceptor.h"

#include <QString>
#include <array>

namespace tuning {
class TuningPanel;
}

namespace psk {
class PskPanel;
}

namespace psk::PSKXcvr {

struct State
{
    bool PSKEnabled = false;
    bool SoundcardStarted = false;
    bool InterceptionStarted = false;
    common::MsgInterceptor::Token PreviousWindowProc = 0;
    qint16 Sideband = -1;
    bool ClearPaneOnReceive = false;
    std::array<bool, common::kReceivePaneCount> PaneTraceFlags{true, true, true};
    qint16 MonitorState = 0;
    bool ChannelMonitorVisible = false; // the monitor shows the Channel Monitor
    bool DeferRcvFreqLoad = false;
    bool OptimalOffsetHold = false;
    // What the tuning display's scale follows: 0 the receive frequency, 1 the
    // transmit (QSO) frequency when the transceiver receives on both VFOs,
    // 2 the transmit frequency always.
    qint16 TuningDisplayFrequencyVFO = 0;
    QString LastTransmittedChars;
    std::array<qint16, common::kReceivePaneCount> IdentificationTicks{};
    qint16 SelectedHeardChannel = -1;

    // Sound cards (-1 the default device) and the PTT port (0 none), which
    // the settings loaders fill.
    qint32 Soundcard = -1;
    qint32 OutputSoundcard = -1;
    qint32 TransmitPTTPort = 0;

    qint16 ActiveChannel = 0;
    bool Transmitting = false; // from engine status 1 or 3 until status 0
    // A stop-when-empty given while receiving (a macro's stop before the
    // start): the start sends it again at its place in the pane.
    bool StopBeforeStart = false;
    // From a start's hand-over of the pane until the engine's first status:
    // the engine has the start and takes characters after the pane's.
    bool StartPending = false;
    double TransmitFrequencyHz = 1500;
    bool SoundCardAvailable = false;

    // The configuration window's PSK, PTT and Soundcard tabs.
    qint16 ReceiveModulationIndex = 0;
    qint16 TransmitModulationIndex = 0;
    qint16 TransmitCWIDSpeed = 2;
    qint16 NonDopplerAFCLimit = 50;
    qint16 XmitPTTMode = 0;
    QString SoundcardName;
    QString OutputSoundcardName;
    std::array<qint16, common::kReceivePaneCount> AFCEnabled{1, 1, 1};
    std::array<qint16, common::kReceivePaneCount> SquelchThreshold{50, 50, 50};
    std::array<double, common::kReceivePaneCount> ReceiveFrequencyHz{1500, 1500, 1500};
    std::array<qint32, 256> WaterfallColorTable{};

    // Rings by channel + 1: the echo, then receive channels 0-2.
    std::array<CharRing, 4> NewCharBuffer;
    qint32 Status = 0;
    qint32 IMDReading = 0;
    qint32 IMDChannel = 0;
    float PeakIMD = -999.0f;

    // --- Settings loading and the optimal offsets --------------------------------
    float HzPerBin = 0.0f; // 4000 / the waterfall's 1024 units; 0 until it is set up
    std::array<qint32, common::kReceivePaneCount> ChannelMarkerX{}; // bins
    // Whether the stored frequencies were loaded, so that a stop never
    // writes back frequencies it did not read.
    bool RcvFreqLoaded = false;
    bool XmitFreqLoaded = false;
    double SavedTransmitFrequency = 0; // Hz, before a split transmission's hold
    std::array<bool, common::kReceivePaneCount> SavedPaneTraceFlags{true, true, true};
};

State &state();

// The PSK panel and the tuning display; null while no main window is loaded.
PskPanel *panel();
tuning::TuningPanel *tuningPanel();

// The transceiver's dial in kHz: the transmit side follows QSOFrequency while
// transmitting or while the tuning display follows the transmit VFO; else
// XCVR_RXFreq. A text that does not convert counts as 0.
double dialKHz(bool transmitSide);
// The PSK offset box as a 16-bit whole number (0 when it does not convert).
qint32 pskOffsetHz();

} // namespace psk::PSKXcvr
