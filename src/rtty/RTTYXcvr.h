#pragma once

#include "common/Transceiver.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace rtty {

// The RTTY transceiver: the RTTY channels (pane 0 the engine, the modem's
// pane, pane 2 the decoder), transmit dispatch to the active channel's
// source, the offsets and the transceiver's mode. Its lifecycle steps also
// name themselves to the RTTY lifecycle observer, which the main window's
// tests follow.
namespace RTTYXcvr {

// A transmitter behind an RTTY channel: the engine link (channel 0) or the
// external modem (its pane).
class RttySource
{
public:
    virtual ~RttySource() = default;
    virtual bool GetEnabled() = 0;
    virtual void StartTransmit(const QString &initialText) = 0;
    virtual void StopTransmit(const QString &finalText) = 0;
    virtual void AbortTransmit() = 0;
    virtual bool Transmitting() = 0;
    virtual void ClearTransmitBuffer() = 0;
    virtual void TransmitID() = 0;
    virtual void TransmitCharacter(qint16 code) = 0;
};
// Tests put their own transmitters here; nullptr brings the real one back.
void installSources(RttySource *engine, RttySource *modem);

void Initialize();
void Enable();
void Disable();
void ShutDown();
void Terminate();
// Shows or hides both RTTY frames of the main window.
void SetRTTYControlVisibility(bool visible);

void StartTransmit(const QString &text);
void StopTransmit(const QString &text);
void AbortTransmit();
void ClearTransmitBuffer();
// The engine is back to receiving: a pending stop empties the transmit pane.
void ClearKeyboardOnTXStop();
void TransmitCharacter(qint16 code);
// False while the active pane belongs to no transmitter.
bool Transmitting();
void TransmitID();

qint16 GetActiveChannel(); // 1 is the external modem's channel
// True while the engine (channel 0) is the active RTTY channel.
bool MMTTYSelected();
// Sets the active channel without re-evaluating the sources.
void SetActiveChannel(qint16 channel);
// RTTY transceiver-mode index of the active source; -1 before any.
qint16 GetCurrentXcvrMode();
// Makes the pane's source the active channel.
void SelectActiveChannel(qint16 pane);
// Moves to an RTTY spot; frequency and QSX are kHz texts.
void SetFreqMode(const QString &frequency, const QString &qsx);
// Test stand-in for the engine's dial frequency (kHz) of a wanted RTTY
// frequency; empty brings back the engine's own computation.
void SetEngineDialFormula(std::function<double(double)> formula);
void UpdateReceiveFrequency();

// Enables the RTTY reverse and net boxes from the channel and split state.
void UpdateNetInvertAvailability();
// Shows CW ID only for a modem whose model has a CW-ID command.
void UpdateRTTYIDVisibility();
// Fills the transmit-pane selector and restores its saved text.
void InitializeRTTYXmitPaneCombo();
// Compares the transceiver's RTTY submode with the engines' mode buttons.
void CheckSubmodeConsistency();

// The operations above as the common transceiver interface. A start and a
// stop send the texts that setAutoFormat supplies (none until it is called);
// not transmitting includes having no transmitter on the active pane.
class RTTYTransceiver final : public common::Transceiver
{
public:
    void setAutoFormat(std::function<QString()> beginText, std::function<QString()> endText);

    void Initialize() override;
    void Enable() override;
    void Disable() override;
    void Terminate() override;
    void StartTransmit() override;
    void StopTransmit() override;
    void AbortTransmit() override;
    void ClearTXBuffer() override;
    void TransmitCharacter(qint16 code) override;
    bool Transmitting() override;

private:
    std::function<QString()> m_beginText;
    std::function<QString()> m_endText;
};

RTTYTransceiver &transceiver();


// Re-evaluates the main window's RTTY tune box after a PTT change.
void UpdateTuneVisibility();

// --- The offsets of the RTTY and External Modem tabs (section RTTY).
void LoadRTTYOffsetSettings();
void SaveMMTTYModeOffsets();
void SaveRTTYModemModeOffsets();
void SaveMMTTYOptimalOffsets();
void SaveRTTYModemOptimalOffsets();
// Hz; index 0 AFSK, 1 FSK. Any other index is a program error and gives 0.
qint16 GetOptimalOffset(qint16 index);
qint16 GetOptimalModemOffset(qint16 index);
// The engine's optimal offset for the current transceiver mode: the FSK one
// for modes 1 and 3, the AFSK one for 0 and 2, 0 before any mode.
qint16 GetCurrentOptimalOffset();
bool InAFSKModulation();
// Re-evaluates the RTTY sources; with the flag the receive panes are laid out again.
void UpdateChannelSelection(bool relayout);
// Commands the transceiver's mode for a change of RTTY transceiver-mode
// index, moving its frequency so that the signal stays put.
void UpdateXCVRMode(qint16 newMode, qint16 oldMode);
// Sends the current RTTY transceiver mode again, with the chosen text.
void NewXcvrModeString();

} // namespace RTTYXcvr
} // namespace rtty
