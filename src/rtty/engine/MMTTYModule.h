#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <functional>
#include <optional>
#include <utility>

class QComboBox;
class QWidget;

namespace tuning {
class TuningPanel;
}

namespace rtty {

class EngineLauncher;

// The link to the outside RTTY engine program: its start, suspension,
// shutdown and restart, the port it keys and its sound-card settings.
namespace MMTTYModule {

// Where the engine program is started; nullptr brings back the real
// launcher (a QProcess of this module).
void installLauncher(EngineLauncher *launcher);

bool GetEnabled(); // started and not suspended
// The RTTY band segments: read from the band file at each enable, the
// current band's highlighted on the RTTY frequency scale (-1 none).
void InitializeBandLimits();
void SetCurrentBandIndex(const QString &band); // by name, "" none; redraws in RTTY
void SetCurrentBandIndexValue(qint16 band);
qint16 GetCurrentBandIndex();
// A band's RTTY segment in kHz; empty while it is not defined.
std::optional<std::pair<qint32, qint32>> BandLimits(qint16 band);
bool GetSuspended();
qint32 GetMMTTYEnable(); // MMTTY\MMTTYEnabled, default 1
QString GetMMTTYVersion();
bool MMTTYHasSerialPort();
// The engine window's handle; 0 while the engine has no window.
qint32 MMTTYhWnd();
void SetMMTTYhWnd(qint32 window);
// The registered message both sides speak, "MMTTY".
quint32 MMTTYMessage();
// Posts a command to the engine's window; the result is not acted on, and
// while the window is not known the command reaches nobody.
void postToEngine(int code, qint32 value);

// The targets of the engine's reports.
// Pane 0's ring: a character with the transmit state at its arrival.
void SaveNewChar(qint32 character);
bool HoldsNewChar();
// Shows what the ring holds in pane 0.
void HandleNewChar();
void SetReceive();
void SetTransmit();
void UpdateSpeed(float baud);
void NewMark(qint32 mark);
void NewSpace(qint32 space);
void SaveSquelchAndSignalStrength(qint32 level);
qint32 GetSquelchAndSignalStrength();
// The level bar and the squelch marker from the last level report, then
// the waterfall or spectrum and the XY scope when the engine flagged new data.
void UpdateSignalStrength();
// One waterfall row or one spectrum picture with the tone traces; the
// XY scope. Each clears its ready flag once drawn.
void UpdateWaterfallDisplay();
void UpdateXYDisplay();
// The XY scope's centre and scale, from its size.
void InitializeXYDisplay();
// Shows or hides the XY scope (display bit 12).
void ShowXYDisplay(bool visible);
// The receive squelch threshold: from the setting at each engine start, or
// from a click at x on the level bar; shown, sent, drawn and saved.
void InitializeRcvSquelchThreshold();
void ComputeSquelchThreshold(float x);
void UpdateSquelchThreshold();
void DisplayRcvSquelchThreshold();
void SaveRcvSquelchThresholdSetting();
qint16 GetRcvSquelchThreshold();
void SetMMTTYStateStoppedl();
// Applies the pending engine controls, sends the switch word and enters
// state 2 (running).
void SetMMTTYStateRunning();
// 0 stopped, 1 switch bits being restored, 2 running.
qint16 GetMMTTYState();
// Entered by the switch restore after a profile recall (1) and its end (2).
void SetMMTTYState(qint16 state);
// What a macro's change of control 0 AFC, 1 BPF, 2 Notch or 3 DPF waits as
// while the state is not 2: -1 none, 1 on, any other value off.
qint16 GetPendingControl(qint16 control);
void SetPendingControl(qint16 control, qint16 value);

// The engine's start: Enable in RTTY posts WM_USER to the form, whose
// MMTTYInitTimer runs CompleteEnable, which launches the program; each
// MMTTYKickoffTimer tick looks for its window.
void CompleteEnable();
void KickoffMMTTY();
void HandleProfileTimer();

// The engine's profiles, numbered 0-15; -1 is the engine's current settings.
// Reads the name table into the panel's list and the Profile Editor.
void GetProfiles();
// The stored profile (MMTTY\MMTTYProfile) becomes the current one and is chosen.
void SelectRegistryProfile();
// Chooses the list's entry of the current profile, which recalls it.
void SelectCurrentProfile();
qint16 GetCurrentProfile();
// Keeps and saves the current profile.
void SetCurrentProfile(qint16 profile);
// Writes a slot's name into the block; nothing without a block.
void SetProfileName(qint16 slot, const QString &name);
void DecodeMMTTYVersion();
bool GetInterceptionStarted();
// The shared block of this run; nullptr before the first start.
unsigned char *SharedBlock();
// Shows or hides the engine's main-window controls.
void SetMMTTYControlVisibility(bool visible);

// Leaving RTTY: the engine frees its sound card and port but keeps running.
void Disable(QWidget *form);
// Asks a running or suspended engine to exit; its end is then polled.
void ShutDown(QWidget *form);
// True from the close's shutdown request until the engine's window has gone.
bool EngineEnding();
// Ends the launched engine process outright (it would not go by itself).
void EndEngineProcess();

// The after-shutdown requests, acted on in this order once the engine has gone.
void UpdateSoundcardRestartMMTTYOnMMTTYShutdown();
void ActivateSorrelinOnShutdown();
bool GetActivateSorrelinOnShutdown();

void AbortStartPSKCWOnMMTTYSTermination();
// Each MMTTYSuspendTimer tick: once the selected mode's resources are free,
// completes the switch that waited for the engine to suspend.
void CheckForMMTTYSuspension();
// Each MMTTYShutdownTimer tick: once the engine's window has gone, performs
// the pending start of PSK or restart of RTTY.
void CheckForMMTTYTermination();
// Drops a start that waits for the engine (MMTTYSuspendTimer running or the
// start-PSK flag set): stops the timer, clears the flag, hides the three
// notices. True when a start was waiting.
bool CancelDelayedStart();
void DrawFrequencyScale();
// What the RTTY frequency scale follows: 2 the QSO frequency, 1 the QSO
// frequency while the transceiver receives on both VFOs, else the receive
// frequency. Kept as set until the macro interpreter sets it.
qint16 GetTuningDisplayFrequencyVFO();
void SetTuningDisplayFrequencyVFO(qint16 vfo);
// The switch word kept across a profile recall (restore mask), put back by
// Timers.RestoreMMTTYSwitchTimer after the profile's report.
void PreserveSwitchBits();
void RestoreSwitchBits();
// The engine's report of its switch bits: the first loads the parameters,
// later ones show the word in the boxes.
void UpdateSwitch(qint32 switchBits);
void SendSwitch();
// Both notch bits on or off, bit 14 cleared; only while the engine is enabled.
void SetNotchSwitches(bool on);
bool SwitchIsSet(qint16 bit);
qint16 SwitchIsChecked(qint16 bit);
// A macro's engine control 0 AFC, 1 BPF, 2 Notch, 3 DPF, held until state 2.
void SetControl(qint16 index, qint16 value);
// The speed to the engine (hundredths of a baud), only while it is enabled.
void SendSpeed();
bool GetParametersInitialized();
void StartPSKOnMMTTYShutdown();
void StartPSKOnMMTTYSuspension();
void StartCWOnMMTTYSuspension();
void StartPhoneOnMMTTYSuspension();
void StartShutdown(QWidget *form);
// Posts one character to the engine (216, the slashed zero, as "0").
void TransmitCharacter(qint16 code);
// Restarts the 2 s auto stop, unless tuning or auto stop is off.
void ExtendAutoStopTimer();
bool KeyboardModeSet();
void UpdateSoundcardRestartRTTYOnMMTTYShutdown();

// While the engine's window exists, logs and returns; once it has gone,
// ends the program.
void EndOnMMTTYTermination();

// Shows (command 1) or hides (command 0) the engine's window through the
// window-message layer; until the link is built it only records the call.
void ShowWindow(qint32 window, qint32 command);

// The configuration window's PTT and Soundcard tabs.
// Hands the engine its PTT or FSK port: the name at offset 132 and code 21.
void UpdatePTTSetting();
// The PTT port, tried once when it is not the engine's already; 0 (and the
// port error window) when it cannot be opened.
qint16 GetVerifiedPTTPort();
void SetPTTPort(qint16 port);
qint16 GetMMTTYPTTPort();
// Sets the keyboard-mode switch bits (character or word) and sends the word.
void SetKeyboardMode();
void SendSoundSource(qint16 source); // 0 mono, 1 left, 2 right
void UpdateSoundcardOnMMTTYShutdown();
// Writes the engine's sound devices and audio channel into mmtty.ini.
void UpdateMMTTYSoundcardSettings();

// The engine's receive pane (0), and its tone positions on the tuning
// display, recomputed after every layout.
qint16 GetReceivePane();
void UpdateFreqPos();

// --- The RTTY tab's settings: loaded, saved and applied to the engine's words.
// Flags that tests set: the engine-control ignore flag (set while the module
// sets engine controls itself), the initialising flag (while Initialize
// runs), and whether the engine transmits or tunes.
bool IgnoreMMTTYControlClick();
void SetIgnoreMMTTYControlClick(bool ignore);
bool GetInitializingMMTTY();
void SetInitializingMMTTY(bool initializing);
bool Transmitting();
void SetTransmitting(bool transmitting);

// Start-up: fills the RTTY tab's engine controls from section MMTTY.
void Initialize();
// The engine's part of start-up: nothing started, nothing pending.
void InitializeEngineState();
// Program end: a running engine is told to exit.
void ShutDownAtTerminate();
// Removes the block's name; its mapping stays for whoever still reads it.
void ReleaseSharedBlock();
// Set once the engine's first switch report has been taken.
void SetParametersInitialized(bool initialized);
void InitializeMMTTYParameters();
void EnableClick();
void Enable(QWidget *form);
void RestartOnMMTTYShutdown();
void ShowConfigWindow();
// The RTTY receive and transmit frequencies from the transceiver's, the
// tones, the modulation, the mark offset, net and split; shown and published.
void UpdateReceiveFrequency();
// The transceiver frequency that puts a wanted receive frequency (kHz) on
// the optimal tones, which become the receive tones.
double ComputeXcvrFreq(double wantedKHz);

void SaveMMTTYParameters();
// The engine's RTTY transceiver-mode index: its selected mode button (-1 none).
qint16 GetRTTYXcvrMode();
void SaveRTTYXcvrModeSetting();
void SaveMMTTYEngineWindowEnabled();
void SaveMMTTYEngineOnTop();
void SaveMMTTYAutoMinimize();
void SaveMMTTYEngineXYSize();
void SaveXYQuality(qint16 quality);
void SaveMMTTYEngineFFTWidth(qint16 width);
void SaveRcvIntensitySetting();
void SaveTraceWidthParameter();
void SaveRcvDisplaySetting();
void SaveWaterfallColorParameter(qint16 index);
void InitializeMMTTYWaterfallColorTable(qint16 index);
// The table the tuning display draws with, 0x00BBGGRR by signal level.
const std::array<quint32, 256> &WaterfallColorTable();

// The speed in baud (45.45 while the box is not a number) and the shift in Hz.
void NewSpeed();
float GetSpeed();
void NewShift(qint16 shift);
qint16 GetShift();
// The shift alone; the tones and the shift box are left as they are.
void SetShift(qint16 shift);

// The tones in Hz: the receive pair (the mark always the lower audio tone)
// and the transmit pair, and their tuning-display columns at zoom 1 and no
// pan (0 mark, 1 space, 2 transmit mark, 3 transmit space).
float GetMarkFreq();
float GetSpaceFreq();
float GetXmitMarkFreq();
float GetXmitSpaceFreq();
qint16 GetFreqPos(int tone);
// Sets a pair as it stands; the columns and the engine are left to the caller.
void SetReceiveTones(float mark, float space);
void SetTransmitTones(float mark, float space);
// The stored tones and shift, nothing sent; then, at the engine's start,
// the same sent to the engine.
void InitializeInternalFreqs();
void InitializeFreqs();
void SaveFreqs();
// True while the tone code itself fills the shift box.
bool FillingShiftBox();
// A new shift: both space tones move, the engine is told.
void ShiftTones(qint16 shift);
void SetMMTTYFreqs(qint16 mark, qint16 shift);
// The receive pair to the engine (codes 9 and 10).
void UpdateMMTTYFreqs();
void SetTransmitFrequencyFromReceiveFrequency();
void SetTransmitFrequency();
void SetDefaultTransmitFrequency();
// Both pairs around the current optimal offset ("Def", and 2 s after each start).
void SetDefaultFrequencies();
// True while the engine's sideband is USB (modulations 2 and 3).
bool GetUSB();

// The engine's switch and display words; changed and sent only while the
// engine is enabled.
void SetSwitch(int bit, bool state);
void SetDisplay(int bit, bool state);
void SetXYQuality(qint16 quality);
void SetMMTTYEngineFFTWidth(qint16 width);
void SetMMTTYEngineXYSize();
// The engine's FFT gain and response, 0-3; sent only while the engine is enabled.
void SetMMTTYEngineFFTGain(qint16 gain);
void SetMMTTYEngineFFTResponse(qint16 response);
qint32 GetSwitchWord();
qint32 GetDisplayWord();

// Rebuilds an FSK-control list from the per-user folder's "*.fsk" plug-ins,
// keeping its choice where it still exists.
void PopulateFSKSelector(QComboBox *list);
void InitializeFSKPort();
// Program end: saves the four transceiver-mode choices (once the lists are
// filled). Ending a running engine is the link's own work.
void Terminate();

// Clicks on the tuning display (x in its 1024 units, zoom and pan applied by
// the engine link); least forms recording their calls until the link is built.
void SetNotchFromWaterfall(float x);
void SetFrequencyFromWaterfall(float x);
void SetTransmitFrequencyFromWaterfall(float x);
// Retunes for the RTTY optimal offset; a False flag turns the engine's AFC on again.
void SetOptimalRcvFrequency(bool flag);
// The engine's scale and mouse on the tuning display.
void AttachTuningDisplay(tuning::TuningPanel &panel);

// What the engine link asks of the PSK transceiver, handed in by the main
// window: the PTT line the sound-card modes share, and PSK's start once the
// engine has let the sound card go. Until then: port and mode 0, nothing
// available, starts that do nothing.
struct PskLink
{
    std::function<qint16()> pttPort;
    std::function<qint16()> pttMode;
    std::function<bool()> pttAndSoundCardAvailable;
    std::function<void()> enable;
    std::function<void()> clearReceiveDisplay;
};
void SetPskLink(PskLink link);
const PskLink &GetPskLink();

} // namespace MMTTYModule

// The decoder program Sorrelin, started through the engine-client control.
namespace SorrelinModule {

// The link's status: the decoder's box ticked and the decoder connected.
bool GetSorrelinEnabled();
// What GetSorrelinEnabled answers, set directly (tests of the layout).
void SetSorrelinEnabled(bool enabled);
void StopSorrelin();
// Starts the chosen decoder through the engine-client control.
void ActivateSorrelin();
bool GetSorrelinRunning();
void SetRunning(bool running);
// True once a start-up watch ran out without a connection: the decoder is
// left out until RTTY is left or its box is clicked.
bool GetSorrelinSkipped();
void GiveUpStartup();
void UpdateStatus();
// One poll for the decoder's error window.
void CheckForError();
// The decoder's receive pane (2).
qint16 GetReceivePane();
// The decoded characters: the ring and its drain into pane 2.
void InitializeNewCharBuffer();
void SaveNewChar(qint16 code);
bool HoldsNewChar();
quint8 GetNewChar();
void HandleNewChar();
void StartCharTimer();

// --- The RTTY tab's decoder frame.
void Initialize();
// The decoders of the program's folder: regular executable files named
// "Sorrelin*" (any case) but not the decoder's "Sorrelin_*" tools, without a
// path.
QStringList FindSorrelinPrograms(const QString &folder);
// The chosen decoder's settings file; "" unless the selector shows one of its
// own entries and that is a plain file name.
QString DecoderSettingsFile();
// Rewrites the decoder's input device (key "RXnameid") in its settings file,
// an existing line only; with createFile a missing file is made holding it.
void WriteDecoderInput(const QString &device, bool createFile);
void PopulateSorrelinSelector();
void SaveSorrelinEnabled();
void StartSorrelin();
void SaveSorrelinFilename();
void ShowSetup();

} // namespace SorrelinModule

} // namespace rtty
