#pragma once

#include "common/Transceiver.h"
#include "monitor/BroadbandMonitor.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <functional>

namespace tuning {
class TuningPanel;
}

namespace psk {

// The PSK transceiver: its lifecycle on the engine, the engine's messages,
// the received-character rings, status and IMD, transmit, the channels,
// settings, displays and offsets. It reaches the main window and the other
// modes through psk/PskShellLinks.h.
namespace PSKXcvr {

// --- Lifecycle ---------------------------------------------------------------------
void Initialize();
void Enable();
void Disable();
void Terminate();
bool GetPSKEnabled();
bool GetInterceptionStarted();
void InitializeNewCharBuffer();
void InitializeTimers();
void InitializeSettings();
void InitializeIdentificationTimer(qint16 pane);
void InitializeIdentificationTimers();
void InitializeQSOPaneCombo();
void SetPSKControlVisibility(bool visible);
void SetPaneEnabled(qint16 pane, bool flag);
qint16 GetSideband(); // -1 not set, 0 LSB, 1 USB

// --- Engine messages, rings, status and IMD --------------------------------------
// Channel -1 is the echo of a transmitted character, 0-2 the receive channels.
// A code 0 is dropped: the reader takes 0 for an empty ring.
void SaveNewChar(qint32 character, qint32 channel);
// The next character of the channel, or 0 when it holds none.
qint32 GetNewChar(qint32 channel);
// Whether GetNewChar would give a character; reads nothing.
bool HoldsNewChar(qint32 channel);
void SaveNewStatus(qint32 status);
void HandleNewStatus();
void SaveNewIMD(qint32 reading, qint32 channel);
void HandleNewIMDInfo();
void ClearIMDInfo();
void ResetPeakImd();
// Logs "from PSKCore.DLL: " and the text whether or not debugging is on.
void ReportError(const QString &text);

// --- Transmit -----------------------------------------------------------------------
void StartTransmit();
void StopTransmit();
void AbortTransmit();
void TransmitCharacter(qint16 code);
bool Transmitting();
// Transmitting, or started and the engine's status still to come: a
// character given now goes out after the pane's text.
bool TakesCharacters();
void SetTransmit();
void SetReceive();

// --- Receive channels -------------------------------------------------------------
// Makes the channel active unless transmitting.
void SelectActiveChannel(qint16 channel, bool copyToTransmit);
qint16 ActiveChannel();
void SetReceiveModulation();
void SetOptimalTXFrequency();
void SetOptimalRcvFrequency();
// Whether the sound cards start and the PTT port opens; both are released.
bool PTTandSoundCardAvailable();
void UpdateXCVRMode(qint16 sideband);

// The signal bar and the tuning display after a data message.
void UpdateSignalQuality(qint32 level);
void Update();

void ClearReceiveDisplay();
void DrawFrequencyScale();
// The tuning display's selector (0, 1 or 2) and whether the scale follows
// the transmit frequency by it.
void SetTuningDisplayFrequencyVFO(qint16 selector);
bool FollowsTransmitFrequency();
void UpdateTransmitPanelCaption();

// --- The broadband monitor's channels (3 to 49) -------------------------------------
void UpdateMonitorModulation();
void ScanMonitorChannels();
void MonitorTimerTick();
void OptRestoreSearchAFC();
void SaveMonitorChar(qint32 character, qint32 channel);
void HandleNewMonitorChar();

// The operations above as the common transceiver interface; clearing the
// transmit buffer goes straight to the engine.
common::Transceiver &transceiver();

// --- The configuration window's General and Display tabs ------------------------
// Loads the identity boxes from section General, asking for the station
// callsign while it is empty, and writes the Display tab's sample texts.
void InitializeCallsign();
void SaveStationCallsignParameter(); // trimmed
void SaveOpCallsignParameter();
void SaveOwnerCallsignParameter();
void SaveOpFirstNameParameter();
// The identification the transmitter looks for in the sent characters.
void SetIdentification(const QString &text);
QString GetIdentification();
void InitializeIdleTXStop();
void SaveIdleTXStop();
// The spectrum and vector displays' trace colour, 0x00BBGGRR.
qint32 GetSpectrumDisplayColor();
void SetSpectrumDisplayColor(qint32 color);
void InitializeSpectrumDisplayColor();
// The active receive channel 0-2.
qint16 ActiveChannel();

// --- The configuration window's PSK, PTT, Soundcard and Broadband Decode tabs ----
// Appliers send the tab's values to the engine; savers write them to the
// settings store; loaders (inside the ignore-changes bracket) set the tab's
// controls at start-up, in InitializeSettings' order.
void InitializeSoundCard();
void InitializeClockAdjust();
void InitializePSKMode();
void InitializeRcvModulation();
void InitializeRcvIntensity();
void InitializeRcvClipping();
void InitializeRcvSmoothing();
void InitializeRcvAFCLimit();
void InitializeRcvSearchLimit();
void InitializeTraceWidth();
void InitializeRcvSquelchSpeed();
void InitializeRcvSquelchSpeedSetting();
void InitializeRcvDisplay();
void InitializeRcvOptimalOffset();
void InitializeWaterfallColor();
void InitializeWaterfallChannelID();
void InitializeXmitModulation();
void InitializeXmitOffset();
void InitializeXmitCWIDSpeed();
void InitializeXmitCWIDString();
void InitializeXmitPTTMode();
void InitializeXmitPTTPort();
// Told the port InitializeXmitPTTPort reads, after the CW and phone
// transceivers: the RTTY engine link and the external modem key on it too.
void SetXmitPTTPortListener(std::function<void(qint16)> listener);
void InitializePSKOffset();
void InitializeMonitor();
// On entering PSK: the broadband boxes from their stored values, or their
// handlers run again when already ticked.
void RestoreMonitorBoxes();

// For channels 0-2: the AFC limit (0 where the channel's AFC is off), the
// stored frequency with the search range, the squelch threshold with the
// squelch speed, the stored receive modulation. The forms without a value
// apply the live settings' values.
void SetReceiveAFCLimit(qint16 limitHz);
void SetReceiveAFCLimit();
void SetReceiveSearchLimits(qint16 rangeHz);
void SetReceiveSearchLimits();
void SetReceiveSquelch(qint16 squelchSpeed); // as config::GetReceiveSquelchSpeed gives it
void SetReceiveSquelch();
// Averaging, 64 x the gain of the chosen display kind, 10 x the clipping (1 for 0).
void SetReceiveDisplayParameters(qint16 smoothing, qint16 gain, qint16 clipping);
void SetReceiveDisplayParameters();
qint16 GetAFCDopplerValue(); // 3000 Hz
void SetNonDopplerAFC(qint16 limitHz); // the limit the Doppler AFC button restores
void SetNonDopplerAFC();               // the slider's value becomes the remembered limit
qint16 GetNonDopplerAFC();
void UpdateReceiveModulation(qint16 index); // 0, 1, 2 or 5; stored, not sent
qint16 GetReceiveModulation();
void UpdateTransmitModulation(qint16 index); // 0-5; stored, the transmit frame captioned
qint16 GetTransmitModulation();
void UpdateTransmitCWIDSpeed(qint16 code); // 1 = 37, 2 = 19, 3 = 12, 4 = 9 wpm; sent
void SetTransmitCWIDSpeed();               // the stored code again
void SetTransmitCWID(const QString &text); // the identification text and two blanks
void SetTransmitCWID();
// Both normalise the clock-adjust box first (psk::clockAdjustment) and do
// nothing while a negative number is being typed.
void SetClockAdjust();
void SaveClockAdjustParameter();
void InitializeWaterfallSpectrum();
void InitializePSKWaterfallColorTable(qint16 choice);
const std::array<qint32, 256> &WaterfallColorTable();
void UpdateReceiveFrequency();
void RecomputeTransmitFrequency();

void SaveRcvAFCLimitParameter();
void SaveRcvSearchLimitParameter();
void SaveRcvIntensityParameter();
void SaveRcvClippingParameter();
void SaveRcvSmoothingParameter();
void SaveTraceWidthParameter();
void SaveRcvSquelchSpeedSettingParameter();
void SaveRcvSquelchSpeedParameter();
void SaveRcvDisplayParameter(qint16 index);
void SaveWaterfallColorParameter(qint16 index);
void SaveWaterfallChannelIDParameter(qint16 index);
void SaveRcvModulationParameter();
void SaveXmitModulationParameter();
void SaveXmitCWIDSpeedParameter();
void SaveOptimalOffsetParameter();
void SaveXmitOffsetParameter();
void SaveXmitCWIDStringParameter();
void SavePSKOffset();
void SavePSKModeSetting(qint16 index);

// Sound devices (-1 the default device) and the PTT (mode 0-4, port 0 none).
void SetSoundCard(qint16 device, const QString &name);
void SetOutputSoundCard(qint16 device, const QString &name);
void SaveSoundcardParameter();
void SaveSoundcardOutputParameter();
void UpdateTransmitPTTMode(qint16 mode);
void UpdateTransmitPTTPort(qint16 port);
void SetTransmitPTTPortMode();
void SaveXmitPTTModeParameter();
void SaveXmitPTTPortParameter();

// The broadband monitor's settings.
void UpdateMonitorEnable(bool on);
void SetChannelMonitor(bool visible);
void UpdateMonitorAFC(qint16 &limit); // bounded to 1000, also in the caller's variable
void UpdateMonitorSquelch(qint16 level, qint16 speed);
void UpdateMonitorDecodingStartTrigger(qint16 value);
void UpdateMonitorDecodingStopTrigger(qint16 value);
void UpdateMonitorTimeout(qint16 value);
void UpdateHeardSingleAgeLimit();
void UpdateHeardMultipleAgeLimit();
void UpdateAutoSpot();
void UpdateAlwaysShowChannelMarkers();
void UpdateDisplayHeardText();
void UpdateDisplayHeardQualityStrength();
void UpdateDisplayHeardDXCCPrefix();
void UpdateTextDisplayMode(qint16 mode);
void UpdateChannelMonitorFont();

// --- Transmit frequency, PTT, identification ------------------------------------------
// The transmit audio frequency (Hz) stored and shown as RF on TXFreq; nothing
// happens while the sideband is unknown. Nothing goes to the engine.
void UpdateTransmitFrequency(double hz);
// The transmit frequency moved to the active channel, less the RX-TX offset.
void UpdateTransmitToReceiveFrequency();
void SetTransmitFrequency(); // the stored frequency to the engine
// The engine stops by itself once what is queued before this is sent.
void TransmitAutoStop();
qint16 GetTransmitPTTPort();
qint16 GetTransmitPTTMode();
// Counts a reminder tick of the channel: 1 required, 2 overdue.
void IdentificationTimerTick(qint16 channel);
// The active channel's reminder hidden and its minute started afresh.
void Identify();
void Replay(); // the engine decodes its recent input again

// --- Receive channels ----------------------------------------------------------------
// Frequencies are clamped to 100-3500 Hz. SetReceiveFrequency tunes the
// active channel without storing: the stored value follows the engine.
double GetReceiveAudioFrequency();
void SetReceiveFrequency(double hz);
void SetChannelReceiveFrequency(qint16 channel, double hz);
void SetReceiveFrequencyAndSearchLimit(qint16 channel, double hz);
void SetReceiveAFCEnabled(qint16 value);
// True: the slider goes to the Doppler limit, remembering the old one; False
// restores it. Nothing goes to the engine until SetReceiveAFCLimit.
void SelectAFC(bool doppler);
void SaveRcvAFCEnabledParameter(qint16 channel);
// The channel's squelch threshold as a blue mark on the signal bar.
void DisplayRcvSquelchThreshold(qint16 channel);
// "BPSK31 USB" ... by the PSK mode button set; "" for no name.
QString ReceiveModulationName();
QString TransmitModulationName();

// --- Settings: the loaders and savers of the transceiver's own keys ---------------
// Receive frequencies load only once a sideband is known and the tuning
// display gives Hz per bin; before that the load is put off until
// InitializeWaterfallSpectrum. Frequencies never loaded are never saved.
void InitializeRcvFreq();
void InitializeRcvAFCEnabled();
void InitializeRcvSquelchThreshold();
void InitializeXmitFrequency();
void InitializeXmitLock();
// Channel 0-2; any other is reported and writes nothing.
void SaveRcvFreqParameter(qint16 channel);
void SaveRcvFreqParameters();
void SaveXmitFreqParameter();
void SaveRcvSquelchThresholdParameter(qint16 channel);
void SaveXmitLockParameter();
// The threshold from a click at x (the bar's scale units) on the signal bar.
void UpdateSquelchThreshold(qint16 channel, float x);
qint16 GetRcvSquelchThresholdRange(); // 99
// The typed default power of the operating mode set; "" with none set.
QString CurrentModeTransmitPower();

// --- Optimal offsets, split and the transceiver's frequency and mode --------------
// The split transmission's hold undone: the transmit frequency before it,
// also in the engine.
void ResetOptimalTXFrequency();
// A station on `frequency` (kHz text) put on the optimal offset: mode 0, 2, 5
// BPSK and 6, 7, 8 QPSK in PSK31, PSK63, PSK125; others retune only.
void SetFreqMode(qint16 mode, const QString &frequency, const QString &qsx);

// --- The broadband monitor's channels 3-49, their records and their windows ---------
inline constexpr qint16 kMonitorFirstChannel = monitor::kFirstChannel;
inline constexpr qint16 kMonitorLastChannel = monitor::kLastChannel;
inline constexpr int kMonitorChannels = monitor::kChannels;
using MonitorChannelRecord = monitor::MonitorChannelRecord;
// The monitor's records, samples, ring and words; module state.
monitor::BroadbandMonitor &MonitorCore();
// By channel - 3.
std::array<MonitorChannelRecord, kMonitorChannels> &MonitorChannelArray();
std::array<monitor::WordSlots, kMonitorChannels> &MonitorWordHistory();
// Every monitor channel idle, its calls, words and text cleared; the
// Channel Monitor's cells blanked while it is shown.
void ResetMonitor();
qint16 MonitorSearchRange(); // 36 Hz
qint16 CenterFreq(qint16 channel); // in the current sideband; 0 with none
bool NearCenterFreq(qint16 channel, qint16 frequencyHz);
// The monitor state: 0 off, 1 waiting, 2 running, 3 transmitting, 4 back from it.
qint16 MonitorState();
// While the monitor shows the Channel Monitor.
bool ChannelMonitorVisible();
void SetMonitorTransmit();
void SetMonitorReceive();
void SetMonitorSquelch();

// --- The tuning display: waterfall, spectrum, vector and signal displays, --------
// --- the frequency scale and band segments, clicks on the display ---------------
void InitializeVectorDisplay();
void UpdateWaterfallDisplay();
void UpdateVectorDisplay();
void ComputeSignalStrength();
// 4000 / the waterfall's scale width once InitializeWaterfallSpectrum has run; 0 before.
float GetHzPerBin();
// Receive channels 0-2 in bins, as the last data message placed them.
const std::array<qint32, 3> &ChannelMarkerX();
// VerticalHeight's caption as a number; 0 hides the tuning display.
float GetHeightFactor();
// Re-reads the band-segment file; the current band is set beforehand.
void InitializeBandLimits();
void SetCurrentBandIndex(const QString &band);
qint16 GetCurrentBandIndex();
void SetCurrentBandIndexValue(qint16 band); // the index itself, as PSK's enabling sets it
bool BandDefined(qint16 band);
qint32 BandLowKHz(qint16 band);
qint32 BandHighKHz(qint16 band);
// x in the picture's scale units; channel -1 the active one, else 0-2 made active first.
void SetReceiveFrequencyFromWaterfall(float x, qint16 channel);
void SetTransmitFrequencyFromWaterfall(float x);
// PSK's scale and mouse on the tuning display.
void AttachTuningDisplay(tuning::TuningPanel &panel);

} // namespace PSKXcvr
} // namespace psk
