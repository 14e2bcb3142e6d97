/*
 * Routes RTTY transmit requests to the transmitter that owns the active channel, and steps the
 * RTTY modules through their lifecycle. The active channel is a number in a shared State;
 * activeSource turns it into one of two adapters, and the request runs on that adapter inside an
 * error trap. Initialize comes first, because it resets this state and holds back channel updates
 * while the modules load; Enable then starts the sources and evaluates the channels. A stop
 * request leaves a pending flag that ClearKeyboardOnTXStop later consumes. The transceiver object
 * at the end offers the same functions through the common interface.
 */
#include "rtty/RTTYXcvr.h"

#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/modem/RTTYModemModule.h"
#include "rtty/engine/MMTTYMsgHandler.h"
#include "rtty/RTTYXcvrState.h"
#include "rtty/RttyPanel.h"
#include "rtty/RttyShellLinks.h"
#include "suitelinks/radio/RadioControl.h"
#include "rtty/RttyLifecycle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTextEdit>

namespace rtty::RTTYXcvr {

namespace {

void debug(const QString &text)
{
    common::Common::DebugLog(text);
}

QString name(const char *procedure)
{
    return QLatin1String("RTTYXcvr.") + QLatin1String(procedure);
}

// Forwards to free functions and holds no state of its own, so one instance serves the whole
// program. The text given to a start or stop travels on to the message handler, whereas the
// modem's adapter drops it.
class EngineSource final : public RttySource
{
public:
    bool GetEnabled() override { return MMTTYModule::GetEnabled(); }
    void StartTransmit(const QString &text) override { MMTTYMsgHandler::StartTransmission(text); }
    void StopTransmit(const QString &text) override { MMTTYMsgHandler::StopTransmission(text); }
    void AbortTransmit() override { MMTTYMsgHandler::AbortTransmission(); }
    bool Transmitting() override { return MMTTYModule::Transmitting(); }
    void ClearTransmitBuffer() override { MMTTYMsgHandler::ClearTransmitBuffer(); }
    // The engine sends no CW identification of its own.
    void TransmitID() override {}
    void TransmitCharacter(qint16 code) override { MMTTYModule::TransmitCharacter(code); }
};

class ModemSource final : public RttySource
{
public:
    bool GetEnabled() override { return RTTYModemModule::GetEnabled(); }
    // The modem has no auto-format texts.
    void StartTransmit(const QString &) override { RTTYModemModule::StartTransmit(); }
    void StopTransmit(const QString &) override { RTTYModemModule::StopTransmit(); }
    void AbortTransmit() override { RTTYModemModule::AbortTransmit(); }
    bool Transmitting() override { return RTTYModemModule::Transmitting(); }
    void ClearTransmitBuffer() override { RTTYModemModule::ClearTransmitBuffer(); }
    void TransmitID() override { RTTYModemModule::TransmitID(); }
    // Typed ahead: the modem applies its own rule to characters sent while idle.
    void TransmitCharacter(qint16 code) override { RTTYModemModule::TransmitCharacter(code, false); }
};

// Owns the two real adapters and points at the ones in use. The default pointers refer to members
// of the same object, so a copy would still point into the original; use it by reference through
// sources().
struct Sources
{
    EngineSource realEngine;
    ModemSource realModem;
    RttySource *engine = &realEngine;
    RttySource *modem = &realModem;
};

Sources &sources()
{
    // Built on first use, so it is ready whatever order the program's other static objects are
    // constructed in.
    static Sources s;
    return s;
}

RttySource &engine()
{
    return engineSource();
}

RttySource &modem()
{
    return modemSource();
}

// Asked of the modem module on each call instead of being cached, so comparisons follow the
// module's current answer.
qint16 modemPane()
{
    return RTTYModemModule::GetReceivePane();
}

// The source of the active channel; none for the decoder's pane.
RttySource *activeSource()
{
    // With the modem on pane 1, channel 1 gives the modem, 0 the engine and 2 a null pointer.
    // Callers must test for null; for them it means there is nothing to do.
    const qint16 active = state().ActiveChannel;
    if (active == modemPane())
        return &modem();
    if (active == 0)
        return &engine();
    return nullptr;
}

} // namespace

// The one State instance that the channel and frequency code also reads and writes. References to
// it stay valid for the life of the program.
State &state()
{
    static State s;
    return s;
}

RttySource &engineSource()
{
    return *sources().engine;
}

RttySource &modemSource()
{
    return *sources().modem;
}

// Each argument is handled separately: installSources(x, nullptr) replaces the engine and restores
// the real modem. The pointers are not owned, so an installed source must outlive its use here.
void installSources(RttySource *engine, RttySource *modem)
{
    Sources &s = sources();
    s.engine = engine ? engine : &s.realEngine;
    s.modem = modem ? modem : &s.realModem;
}

// --- Lifecycle ---------------------------------------------------------------------

void Initialize()
{
    // Announced ahead of the trapped body, so the observer hears of the step even if the body
    // fails.
    announceStep(QStringLiteral("RTTYXcvr.Initialize"));
    common::trapErrors(name("Initialize"), [] {
        debug(name("Initialize"));
        State &s = state();
        s.ActiveChannel = 0;
        s.CurrentXcvrMode = -1;
        s.ShuttingDown = false;
        // While this is set, UpdateChannelSelection returns early. A module load below that
        // triggers it therefore cannot plan the panes from half-loaded sources.
        s.Initializing = true;
        s.StopPending = false;
        // The RTTY and External Modem tabs, in the order their loads depend on.
        LoadRTTYOffsetSettings();
        RTTYModemModule::Initialize();
        MMTTYModule::Initialize();
        SorrelinModule::Initialize();
        s.Initializing = false;
        if (RttyPanel *panel = shellLinks().panel()) {
            panel->RTTYStartCmd->setEnabled(true);
            panel->RTTYIdCmd->setEnabled(false);
            panel->RTTYStopCmd->setEnabled(false);
            panel->RTTYAbortCmd->setEnabled(false);
        }
        // Forgetting the last finding lets CheckSubmodeConsistency show the same message again
        // after a new initialization.
        s.LastSubmodeMessage.clear();
        InitializeRTTYXmitPaneCombo();
        debug(name("Initialize: complete"));
    });
}

void Enable()
{
    announceStep(QStringLiteral("RTTYXcvr.Enable"));
    common::trapErrors(name("Enable"), [] {
        debug(name("Enable"));
        state().StopPending = false;
        SetRTTYControlVisibility(true);
        display::PSKDisplay::UpdatePanelID(MMTTYModule::GetReceivePane());
        display::PSKDisplay::UpdatePanelID(RTTYModemModule::GetReceivePane());
        // Both sources are enabled before UpdateChannelSelection runs further down, because that
        // function asks each one whether it is enabled and lays out the panes from the answers.
        RTTYModemModule::Enable();
        MMTTYModule::Enable(shellLinks().window());
        config::UpdatePTTPortFrameCaption();
        UpdateChannelSelection(false);
        UpdateReceiveFrequency();
        suitelinks::radio::trackMorvaneFreq();
        // Without a panel there is no start button to enable, and the startup macro is not run
        // either. It comes last, when the channels are already settled.
        if (shellLinks().panel()) {
            shellLinks().setStartEnabled(true);
            shellLinks().runStartupMacro();
        }
        debug(name("Enable: complete"));
    });
}

void Disable()
{
    announceStep(QStringLiteral("RTTYXcvr.Disable"));
    common::trapErrors(name("Disable"), [] {
        debug(name("Disable"));
        // A stop still pending is dropped, so a later return to receive does not empty the
        // transmit pane. The active channel and the transceiver mode are left as they were.
        state().StopPending = false;
        SetRTTYControlVisibility(false);
        RTTYModemModule::Disable();
        MMTTYModule::Disable(shellLinks().window());
        debug(name("Disable: complete"));
    });
}

void ShutDown()
{
    announceStep(QStringLiteral("RTTYXcvr.ShutDown"));
    common::trapErrors(name("ShutDown"), [] {
        // Raised before the modem is disabled, so a channel update caused by the steps below
        // returns early instead of laying out panes that are going away. Initialize lowers it
        // again.
        state().ShuttingDown = true;
        SetRTTYControlVisibility(false);
        RTTYModemModule::Disable();
        MMTTYModule::StartShutdown(shellLinks().window());
    });
}

void SetRTTYControlVisibility(bool visible)
{
    if (RttyPanel *panel = shellLinks().panel()) {
        panel->RTTYReceiveFrame->setVisible(visible);
        panel->RTTYTransmitFrame->setVisible(visible);
    }
}

void Terminate()
{
    announceStep(QStringLiteral("RTTYXcvr.Terminate"));
    common::trapErrors(name("Terminate"), [] {
        RTTYModemModule::Terminate();
        MMTTYModule::Terminate();
    });
}

// --- Transmit dispatch ---------------------------------------------------------------

void StartTransmit(const QString &text)
{
    common::trapErrors(name("StartTransmit"), [&text] {
        debug(name("StartTransmit"));
        State &s = state();
        s.StopPending = false;
        // The selector names the source, and moves the active channel to it
        // with everything a channel selection brings.
        const RttyPanel *panel = shellLinks().panel();
        const QComboBox *selector = panel ? panel->RTTYXmitPaneCombo : nullptr;
        // A missing or hidden selector counts as a blank choice, which leaves the decision to the
        // active channel. isHidden is true for a widget that was itself hidden, not for one whose
        // window is merely not shown yet.
        const QString choice =
            selector && !selector->isHidden() ? selector->currentText() : QString();
        if (choice == QLatin1String("S")) {
            // The channel is stored first because UpdateChannelSelection reads it to set captions,
            // mode and frequencies before the transmission starts. With "S" chosen while channel 1
            // is active, the channel becomes 0 and the engine gets the text.
            s.ActiveChannel = 0;
            UpdateChannelSelection(false);
            engine().StartTransmit(text);
            return;
        }
        if (choice == QLatin1String("X")) {
            s.ActiveChannel = modemPane();
            UpdateChannelSelection(false);
            modem().StartTransmit(text);
            return;
        }
        // Reached when the selector is blank or out of use. On the decoder's pane there is no
        // source, so nothing is sent.
        if (RttySource *source = activeSource())
            source->StartTransmit(text);
        debug(name("StartTransmit complete"));
    });
}

void StopTransmit(const QString &text)
{
    common::trapErrors(name("StopTransmit"), [&text] {
        State &s = state();
        // Raised before the source is called, so a source that reports the return to receive
        // during the call already finds it set.
        s.StopPending = true;
        if (s.ActiveChannel == modemPane())
            modem().StopTransmit(text);
        if (s.ActiveChannel == 0)
            engine().StopTransmit(text);
    });
}

void AbortTransmit()
{
    common::trapErrors(name("AbortTransmit"), [] {
        State &s = state();
        // Unlike a stop, an abort cancels the pending clear, so the text in the transmit pane
        // survives.
        s.StopPending = false;
        if (s.ActiveChannel == modemPane())
            modem().AbortTransmit();
        if (s.ActiveChannel == 0)
            engine().AbortTransmit();
        // Runs on any channel, even one without a transmitter; otherwise a repeating macro could
        // start the next transmission after the abort.
        shellLinks().terminateRepeatMacro();
    });
}

void ClearKeyboardOnTXStop()
{
    common::trapErrors(name("ClearKeyboardOnTXStop"), [] {
        State &s = state();
        if (!s.StopPending)
            return;
        // Consumed here, so one stop request clears the pane once. Later returns to receive leave
        // newly typed text alone until another stop is requested.
        s.StopPending = false;
        shellLinks().clearTransmitPane();
    });
}

void ClearTransmitBuffer()
{
    common::trapErrors(name("ClearTransmitBuffer"), [] {
        if (RttySource *source = activeSource())
            source->ClearTransmitBuffer();
    });
}

void TransmitID()
{
    common::trapErrors(name("TransmitID"), [] {
        if (RttySource *source = activeSource())
            source->TransmitID();
    });
}

void TransmitCharacter(qint16 code)
{
    common::trapErrors(name("TransmitCharacter"), [code] {
        // Logs both the character and its number: code 65 appears as "RTTYXcvr.TransmitCharacter:
        // A (65)".
        debug(name("TransmitCharacter: ") + QChar(ushort(code)) + QStringLiteral(" (") +
              QString::number(code) + QLatin1Char(')'));
        const qint16 active = state().ActiveChannel;
        // Unlike the other requests, a character reaches only an enabled source.
        if (modem().GetEnabled() && active == modemPane())
            modem().TransmitCharacter(code);
        else if (engine().GetEnabled() && active == 0)
            engine().TransmitCharacter(code);
    });
}

bool Transmitting()
{
    // Declared outside the trapped body, which returns nothing itself; it stays false when the
    // active channel has no source.
    bool transmitting = false;
    common::trapErrors(name("Transmitting"), [&transmitting] {
        if (RttySource *source = activeSource())
            transmitting = source->Transmitting();
    });
    return transmitting;
}

// --- The active channel ----------------------------------------------------------------

qint16 GetActiveChannel()
{
    return state().ActiveChannel;
}

bool MMTTYSelected()
{
    return state().ActiveChannel == 0;
}

void SetActiveChannel(qint16 channel)
{
    // Stored without a range check. A number that belongs to no source makes activeSource return
    // null, so a start then sends nothing unless the selector names a source.
    state().ActiveChannel = channel;
}

qint16 GetCurrentXcvrMode()
{
    return state().CurrentXcvrMode;
}

void SelectActiveChannel(qint16 pane)
{
    common::trapErrors(name("SelectActiveChannel"), [pane] {
        // The pane is a request, not a guarantee: the channel plan may force another channel
        // during the update. Outside RTTY mode the update returns early and just the number is
        // kept.
        state().ActiveChannel = pane;
        UpdateChannelSelection(true);
    });
}

// Replaces both suppliers at once. They are called at each start or stop rather than here, so the
// text reflects the settings at that moment; whatever they capture must live as long as this
// object.
void RTTYTransceiver::setAutoFormat(std::function<QString()> beginText,
                                    std::function<QString()> endText)
{
    m_beginText = std::move(beginText);
    m_endText = std::move(endText);
}

void RTTYTransceiver::Initialize()
{
    // The namespace qualifier is needed in these forwarders: inside the class, the bare name finds
    // the member itself, and the call would recurse without end.
    RTTYXcvr::Initialize();
}
void RTTYTransceiver::Enable()
{
    RTTYXcvr::Enable();
}
void RTTYTransceiver::Disable()
{
    RTTYXcvr::Disable();
}
void RTTYTransceiver::Terminate()
{
    RTTYXcvr::Terminate();
}
void RTTYTransceiver::StartTransmit()
{
    RTTYXcvr::StartTransmit(m_beginText ? m_beginText() : QString());
}
void RTTYTransceiver::StopTransmit()
{
    RTTYXcvr::StopTransmit(m_endText ? m_endText() : QString());
}
void RTTYTransceiver::AbortTransmit()
{
    RTTYXcvr::AbortTransmit();
}
void RTTYTransceiver::ClearTXBuffer()
{
    RTTYXcvr::ClearTransmitBuffer();
}
void RTTYTransceiver::TransmitCharacter(qint16 code)
{
    RTTYXcvr::TransmitCharacter(code);
}
bool RTTYTransceiver::Transmitting()
{
    return RTTYXcvr::Transmitting();
}

// One shared instance, so suppliers set through setAutoFormat hold for every caller that starts or
// stops through it.
RTTYTransceiver &transceiver()
{
    static RTTYTransceiver instance;
    return instance;
}

} // namespace rtty::RTTYXcvr
