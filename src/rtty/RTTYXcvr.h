#pragma once

#include "common/Transceiver.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace rtty {

// The RTTY transceiver. Until its own work fills it, every operation records
// its call in the call journal and does nothing else.
namespace RTTYXcvr {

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
// Empty while the active pane belongs to no transmitter.
std::optional<bool> Transmitting();
// What Transmitting answers until the module's own work keeps the state.
void SetTransmitting(std::optional<bool> transmitting);

qint16 GetActiveChannel(); // 1 is the external modem's channel
// True while the engine (channel 0) is the active RTTY channel.
bool MMTTYSelected();
// The active channel until the RTTY work keeps it.
void SetActiveChannel(qint16 channel);
// Makes the pane's source the active channel.
void SelectActiveChannel(qint16 pane);
// Moves to an RTTY spot; frequency and QSX are kHz texts.
void SetFreqMode(const QString &frequency, const QString &qsx);
// The transceiver-mode index (0-3) SetFreqMode last used; -1 before.
qint16 GetCurrentXcvrMode();
// The engine's dial frequency (kHz) for a wanted RTTY frequency; until the
// engine link supplies its tones, the wanted frequency itself.
void SetEngineDialFormula(std::function<double(double)> formula);
void UpdateReceiveFrequency();

// Enables the RTTY reverse and net boxes from the channel and split state.
void UpdateNetInvertAvailability();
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
// Hz; 0 AFSK, 1 FSK.
qint16 GetMMTTYOptimalOffset(qint16 index);
qint16 GetRTTYModemOptimalOffset(qint16 index);
// The engine's optimal offset for its transceiver mode: the FSK one (box 1)
// for modes 1 and 3 (FSK LSB, FSK USB), else the AFSK one (box 0).
qint16 GetCurrentOptimalOffset();
// Re-evaluates the RTTY sources; with the flag the receive panes are laid out again.
void UpdateChannelSelection(bool relayout);
// Sends the current RTTY transceiver mode again, with the chosen text.
void NewXcvrModeString();

} // namespace RTTYXcvr
} // namespace rtty
