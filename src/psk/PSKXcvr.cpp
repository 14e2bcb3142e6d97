/*
 * Brings PSK operation up and takes it down again: it resets the shared state, routes the window's
 * messages to the PSK handler, starts the engine's sound card and sets up its channels. Enable
 * builds on the state that Initialize resets. It records its progress in InterceptionStarted and
 * SoundcardStarted, and Disable undoes just the stages those flags show as done. The object
 * returned by transceiver() offers these steps through the common interface.
 */
#include "psk/PSKXcvr.h"

#include "common/Common.h"
#include "common/SettingsKeys.h"
#include "common/Version.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "platform/EndProgram.h"
#include "platform/ErrorNumbers.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "psk/PSKCore.h"
#include "psk/PSKCoreMsgHandler.h"
#include "psk/PSKSpec.h"
#include "psk/PSKXcvrState.h"
#include "psk/PskPanel.h"
#include "psk/PskShellLinks.h"
#include "tuning/PanTrack.h"
#include "tuning/PictureBox.h"
#include "tuning/TuningPanel.h"
#include "pskengine/EngineCalls.h"
#include "suitelinks/radio/RadioControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <cmath>
#include <new>

namespace psk::PSKXcvr {

// The one state object, built on the first call. Callers get a reference, so a write through it is
// seen by all of them.
State &state()
{
    static State s;
    return s;
}

// Null while the shell has no panel, so callers test the result before they touch a widget.
PskPanel *panel()
{
    return shellLinks().panel();
}

tuning::TuningPanel *tuningPanel()
{
    return shellLinks().tuning();
}

namespace {

// Of the 50 channels asked of the engine, 0 to 2 belong to the receive panes; the message handler
// sends characters of higher ones to the monitor.
constexpr qint32 kEngineChannels = 50;
constexpr qint32 kPaneChannels = 3;

void debug(const QString &text)
{
    common::Common::DebugLog(text);
}

QString flagText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// When a run-time error of a lifecycle step ends the program.
enum class EndsProgram { Never, BeforeInterception, Always };

// After a run-time error the lifecycle's report names the interception flag.
template <typename Body> void runLifecycle(const char *procedure, EndsProgram ends, Body &&body)
{
    // A run-time error arrives as a thrown int holding its number. Other exceptions are mapped to
    // such a number, so none leaves this function from the body.
    int error = 0;
    try {
        body();
        return;
    } catch (int errorNumber) {
        error = errorNumber;
    } catch (const std::bad_alloc &) {
        error = platform::Err::OutOfMemory;
    } catch (...) {
        error = platform::Err::InvalidProcedureCall;
    }
    // Read after the failure, so it tells how far the step got: for Enable, false means the
    // message handler was not yet in place.
    const bool intercepting = state().InterceptionStarted;
    common::Common::ReportProgramError(error, QLatin1String(procedure) +
                                                  QStringLiteral("; InterceptionStarted = ") +
                                                  flagText(intercepting));
    // The report comes first, because EndProgram follows it. With BeforeInterception, an error
    // after the handler is in place is reported and the program goes on.
    if (ends == EndsProgram::Always || (ends == EndsProgram::BeforeInterception && !intercepting))
        platform::EndProgram();
}

bool pskModeSet()
{
    return common::familyOf(shellLinks().currentMode()) == common::ModeFamily::PSK;
}


} // namespace

// --- Lifecycle ---------------------------------------------------------------------

void Initialize()
{
    runLifecycle("PSKXcvr.Initialize", EndsProgram::Never, [] {
        debug(QStringLiteral("PSKXcvr.Initialize"));
        State &s = state();
        s.PSKEnabled = false;
        s.MonitorState = 0;
        s.ChannelMonitorVisible = false;
        s.ClearPaneOnReceive = false;
        s.DeferRcvFreqLoad = false;
        s.RcvFreqLoaded = false;
        s.XmitFreqLoaded = false;
        s.Sideband = -1;
        SetPSKControlVisibility(false);
        s.SoundcardStarted = false;
        s.InterceptionStarted = false;
        s.OptimalOffsetHold = false;
        s.TuningDisplayFrequencyVFO = 0;
        PskPanel *p = panel();
        // Without a panel only the widgets are skipped; the state is still reset in full.
        if (p)
            p->ReceiveStatus->hide();
        for (qint16 pane = 0; pane < common::kReceivePaneCount; ++pane) {
            if (p)
                p->XmitStatus[std::size_t(pane)]->hide();
            s.PaneTraceFlags[std::size_t(pane)] = true;
        }
        ResetPeakImd();
        s.LastTransmittedChars.clear();
        InitializeNewCharBuffer();
        InitializeTimers();
        SetReceive();
        SelectActiveChannel(0, false);

        config::IgnoreParameterChanges();
        InitializeSettings();
        shellLinks().loadMacros();
        // Runs the events queued so far while still between IgnoreParameterChanges and
        // SaveParameterChanges. Moving it below the second of these would change which side they
        // fall on.
        QCoreApplication::processEvents();
        // Channel 0 is selected again because the settings, the macros and the queued events have
        // all run since the first selection.
        SelectActiveChannel(0, false);
        config::SaveParameterChanges();

        InitializeVectorDisplay();
        InitializeQSOPaneCombo();
        debug(QStringLiteral("PSKXcvr.Initialize: complete"));
    });
}

void Enable()
{
    runLifecycle("PSKXcvr.Enable", EndsProgram::BeforeInterception, [] {
        // In a mode outside the PSK family nothing is touched, and PSKEnabled keeps its value.
        if (!pskModeSet())
            return;
        State &s = state();
        const ShellLinks &links = shellLinks();
        debug(QStringLiteral("PSKXcvr.Enable: QSOFrequency = ") + links.qsoFrequencyText());
        s.ClearPaneOnReceive = false;
        UpdateXCVRMode(s.Sideband);
        SetPSKControlVisibility(true);

        // The handler goes in before the sound card starts, because the engine is given this
        // window's handle and its messages must find the handler there. The previous procedure is
        // kept for Disable to hand back.
        s.PreviousWindowProc =
            common::MsgInterceptor::StartInterception(links.window(),
                                                      &PSKCoreMsgHandler::MessageHandler);
        s.InterceptionStarted = true;

        const qint32 result = pskengine::fnStartRXTXSoundCard(links.windowHandle(), s.Soundcard,
                                                              s.OutputSoundcard, kEngineChannels);
        // A failed start leaves the handler in place and SoundcardStarted false, so Disable later
        // removes the handler and skips the engine's shutdown. The number is shown too, since
        // ErrorCodeText is empty for a code outside its table.
        if (result != 0) {
            platform::prompts().messageBox(
                QString::fromLatin1(common::kProductName),
                QStringLiteral("unable to start soundcard - ") + PSKSpec::ErrorCodeText(result) +
                    QStringLiteral(" (") + QString::number(result) + QLatin1Char(')'),
                platform::Msg::OkOnly);
            return;
        }
        // Each channel is set explicitly: 0 to 2 on, 3 to 49 off.
        for (qint32 channel = 0; channel < kEngineChannels; ++channel)
            pskengine::fnEnableRXChannel(channel, channel < kPaneChannels ? 1 : 0);
        // Set before the remaining setup, so that if a later step throws, Disable still stops the
        // sound card.
        s.SoundcardStarted = true;

        SetReceiveSearchLimits();
        SetReceiveModulation();
        SetReceiveDisplayParameters();
        SetReceiveSquelch();
        SetTransmitCWID();
        SetTransmitCWIDSpeed();
        SetTransmitPTTPortMode();
        config::UpdatePTTPortFrameCaption();

        for (qint16 pane = 0; pane < common::kReceivePaneCount; ++pane) {
            display::PSKDisplay::UpdatePanelID(pane);
            display::PSKDisplay::Archive(pane, QStringLiteral("mode: PSK"), true);
        }
        suitelinks::radio::trackMorvaneFreq();
        links.setStartEnabled(true);
        links.runStartupMacro();
        // An error before this line leaves PSK reported as disabled although the sound card may be
        // running; Disable therefore goes by SoundcardStarted and not by this flag.
        s.PSKEnabled = true;

        // The monitor switches its channels on only while PSK is enabled.
        s.SelectedHeardChannel = -1;
        RestoreMonitorBoxes();
        // The band index is looked up only while the band segment box is checked; otherwise -1 is
        // passed.
        SetCurrentBandIndexValue(
            config::setupCheck(config::SetupCheck::BandSegment) == 1
                ? display::PSKDisplay::GetBandIndex(links.bandText())
                : qint16(-1));
        InitializeBandLimits();
        if (PskPanel *p = panel(); p && p->PSKSplitCheck->isChecked()) {
            suitelinks::radio::equalizeVFOs();
            suitelinks::radio::enableXcvrSplit();
        }
        const QString anyModeZoom =
            common::Common::GetStringSetting(common::DisplaySettings::TuningDisplayHorizontalZoom);
        display::PSKDisplay::SetHZoom(common::Common::GetIntegerSetting(
            common::DisplaySettings::TuningDisplayHorizontalZoomPSK.orElse(anyModeZoom)));
        const platform::SettingKey &panKey = common::DisplaySettings::TuningDisplayHorizontalPanPSK;
        // The stored pan is a fraction-capable number, and nearbyint makes it whole hertz; in the
        // default rounding mode a half goes to the even side, so 1200.5 becomes 1200.
        const float pan =
            common::Common::GetSingleSetting(QString::fromLatin1(common::kProductName),
                                             panKey.section, panKey.name, panKey.fallback);
        // 1.0 or less (the default -1) is no pan of PSK's own.
        if (tuning::TuningPanel *t = tuningPanel(); t && pan > 1.0f)
            t->setPanHz(std::nearbyint(pan));
        debug(QStringLiteral("PSKXcvr.Enable: complete"));
    });
}

void Disable()
{
    // An error in here ends the program after the report, whether or not the handler was still in
    // place.
    runLifecycle("PSKXcvr.Disable", EndsProgram::Always, [] {
        State &s = state();
        const ShellLinks &links = shellLinks();
        debug(QStringLiteral("PSKXcvr.Disable: TransmitPTTPort = ") +
              QString::number(s.TransmitPTTPort));
        links.stopMonitorTimer();
        s.ClearPaneOnReceive = false;
        s.PSKEnabled = false;
        // Skipped when Enable never got the sound card running, so the port and the saved
        // frequencies are then left alone.
        if (s.SoundcardStarted) {
            pskengine::fnStopSoundCard();
            s.SoundcardStarted = false;
            s.StartPending = false;
            // A stopped engine sends no status 0: a transmission it cut off
            // returns to receive here, or the transceiver stays keyed.
            if (s.Transmitting) {
                SetReceive();
                // Stopped a second time because SetReceive has run since the first stop.
                links.stopMonitorTimer();
            }
            debug(QStringLiteral("   setting PTTMode to XmitPTTNone"));
            pskengine::fnSetComPort(s.TransmitPTTPort, 0);
            SaveRcvFreqParameters();
            SaveXmitFreqParameter();
        }
        // The handler is removed after the engine has stopped, the reverse of the order in Enable.
        // Clearing the flag keeps a second Disable from handing back the same procedure twice.
        if (s.InterceptionStarted) {
            common::MsgInterceptor::StopInterception(links.window(), s.PreviousWindowProc);
            s.InterceptionStarted = false;
        }
        SetPSKControlVisibility(false);
        s.MonitorState = 0;
        links.unloadHeard();
        if (s.ChannelMonitorVisible) {
            // Cleared before the unload, so code that runs during it already finds the monitor
            // marked as not visible.
            s.ChannelMonitorVisible = false;
            links.unloadChannelMonitor();
        }
        debug(QStringLiteral("PSKXcvr.Disable: Complete"));
    });
}

void Terminate()
{
    // Ends the display only; stopping the sound card and removing the handler is left to Disable.
    display::PSKDisplay::Terminate();
}

bool GetPSKEnabled()
{
    return state().PSKEnabled;
}

bool GetInterceptionStarted()
{
    return state().InterceptionStarted;
}

void InitializeTimers()
{
    PskPanel *p = panel();
    // The identification tick counts live in the state and not on the panel, so they are reset
    // even without one.
    if (!p) {
        InitializeIdentificationTimers();
        return;
    }
    p->ReceiveStatusTimer.stop();
    // Leaves the timer stopped with its interval set. The engine message handler starts the data,
    // character, status and IMD timers when there is something to do, and 1 ms then lets that work
    // run almost at once.
    const auto reset = [](QTimer &timer, int intervalMs) {
        timer.stop();
        timer.setInterval(intervalMs);
    };
    reset(p->DataTimer, 1);
    for (QTimer &timer : p->CharTimer)
        reset(timer, 1);
    reset(p->MonitorCharTimer, 1);
    InitializeIdentificationTimers();
    reset(p->IMDTimer, 1);
    reset(p->StatusTimer, 1);
    reset(p->IMDBlankingTimer, 3000);
}

void InitializeIdentificationTimer(qint16 pane)
{
    // A bad pane is reported without throwing, so the caller carries on. The check must come
    // before both array accesses.
    if (pane < 0 || pane >= common::kReceivePaneCount) {
        common::Common::ReportProgramError(platform::Err::SubscriptOutOfRange,
                                           QStringLiteral("PSKXcvr.InitializeIdentificationTimer"));
        return;
    }
    if (PskPanel *p = panel()) {
        QTimer &timer = p->IdentificationTimer[std::size_t(pane)];
        timer.stop();
        // One minute per timeout. The timer is not started here.
        timer.setInterval(60000);
    }
    state().IdentificationTicks[std::size_t(pane)] = 0;
}

void InitializeIdentificationTimers()
{
    for (qint16 pane = 0; pane < common::kReceivePaneCount; ++pane)
        InitializeIdentificationTimer(pane);
}

void InitializeQSOPaneCombo()
{
    PskPanel *p = panel();
    if (!p)
        return;
    QComboBox *combo = p->QSOPaneCombo;
    combo->clear();
    // The blank entry comes first and is the initial choice, so each pane number sits one past its
    // own index: pane 1 is index 2.
    combo->addItems({QString(), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    combo->setCurrentIndex(0);
}

void SetPSKControlVisibility(bool visible)
{
    PskPanel *p = panel();
    if (!p)
        return;
    // The receive frame comes from the shell and may be missing even when the panel exists.
    if (QGroupBox *frame = shellLinks().receiveFrame())
        frame->setVisible(visible);
    p->TransmitFrame->setVisible(visible);
    if (tuning::TuningPanel *t = tuningPanel())
        t->showModeDisplay(visible, p->TransmitFrame->height());
    // Puts the shading behind its sibling widgets, on hiding as well as on showing.
    p->IMDShading->lower();
}

void SetPaneEnabled(qint16 pane, bool flag)
{
    // An invalid pane is reported and leaves the flags as they were.
    if (pane < 0 || pane >= common::kReceivePaneCount) {
        common::Common::ReportProgramError(platform::Err::SubscriptOutOfRange,
                                           QStringLiteral("PSKXcvr.SetPaneEnabled"));
        return;
    }
    state().PaneTraceFlags[std::size_t(pane)] = flag;
}

qint16 GetSideband()
{
    return state().Sideband;
}

void UpdateTransmitPanelCaption()
{
    if (PskPanel *p = panel())
        p->TransmitFrame->setTitle(QStringLiteral("Transmit (") + TransmitModulationName() +
                                   QLatin1Char(')'));
}

namespace {

// Adapts the free functions to the common interface and holds no data of its own. The PSKXcvr::
// prefix is essential: inside the class a bare Enable() would find the member itself and recurse
// without end.
class PSKTransceiver final : public common::Transceiver
{
public:
    void Initialize() override { PSKXcvr::Initialize(); }
    void Enable() override { PSKXcvr::Enable(); }
    void Disable() override { PSKXcvr::Disable(); }
    void Terminate() override { PSKXcvr::Terminate(); }
    void StartTransmit() override { PSKXcvr::StartTransmit(); }
    void StopTransmit() override { PSKXcvr::StopTransmit(); }
    void AbortTransmit() override { PSKXcvr::AbortTransmit(); }
    void ClearTXBuffer() override { PSKCore::fnClearTXBuffer(); }
    void TransmitCharacter(qint16 code) override { PSKXcvr::TransmitCharacter(code); }
    // The macros and the transmit pane ask whether a character goes out now.
    bool Transmitting() override { return PSKXcvr::TakesCharacters(); }
};

} // namespace

common::Transceiver &transceiver()
{
    // Built on the first call and kept until the program exits. Callers share this one object and
    // must not delete it.
    static PSKTransceiver instance;
    return instance;
}

} // namespace psk::PSKXcvr
