#include "psk/PSKXcvr.h"

#include "common/Common.h"
#include "common/SettingsKeys.h"
#include "common/Version.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "macros/MacroPanel.h"
#include "macros/MorvaneMacros.h"
#include "mainwindow/MorvaneMain.h"
#include "monitor/HeardForm.h"
#include "monitor/MonitorForm.h"
#include "platform/CallJournal.h"
#include "platform/EndProgram.h"
#include "platform/ErrorNumbers.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "psk/PSKCore.h"
#include "psk/PSKCoreMsgHandler.h"
#include "psk/PSKSpec.h"
#include "psk/PSKXcvrState.h"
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

State &state()
{
    static State s;
    return s;
}

namespace {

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
    const bool intercepting = state().InterceptionStarted;
    common::Common::ReportProgramError(error, QLatin1String(procedure) +
                                                  QStringLiteral("; InterceptionStarted = ") +
                                                  flagText(intercepting));
    if (ends == EndsProgram::Always || (ends == EndsProgram::BeforeInterception && !intercepting))
        platform::EndProgram();
}

mainwindow::MorvaneMain &main()
{
    return mainwindow::MorvaneMain::instance();
}

bool pskModeSet()
{
    return main().modes.family() == common::ModeFamily::PSK;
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
        mainwindow::MorvaneMain &m = main();
        m.psk().ReceiveStatus->hide();
        for (qint16 pane = 0; pane < common::kReceivePaneCount; ++pane) {
            m.psk().XmitStatus[std::size_t(pane)]->hide();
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
        macros::MorvaneMacros::instance();
        QCoreApplication::processEvents();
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
        if (!pskModeSet())
            return;
        State &s = state();
        mainwindow::MorvaneMain &m = main();
        debug(QStringLiteral("PSKXcvr.Enable: QSOFrequency = ") + m.frequency.QSOFrequency->text());
        s.ClearPaneOnReceive = false;
        UpdateXCVRMode(s.Sideband);
        SetPSKControlVisibility(true);

        s.PreviousWindowProc =
            common::MsgInterceptor::StartInterception(&m, &PSKCoreMsgHandler::MessageHandler);
        s.InterceptionStarted = true;

        const qint32 result = pskengine::fnStartRXTXSoundCard(m.windowHandle(), s.Soundcard,
                                                              s.OutputSoundcard, kEngineChannels);
        if (result != 0) {
            platform::prompts().messageBox(
                QString::fromLatin1(common::kProductName),
                QStringLiteral("unable to start soundcard - ") + PSKSpec::ErrorCodeText(result) +
                    QStringLiteral(" (") + QString::number(result) + QLatin1Char(')'),
                platform::Msg::OkOnly);
            return;
        }
        for (qint32 channel = 0; channel < kEngineChannels; ++channel)
            pskengine::fnEnableRXChannel(channel, channel < kPaneChannels ? 1 : 0);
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
        m.SetStartEnabled(true);
        macros::MorvaneMacros &macroWindow = macros::MorvaneMacros::instance();
        if (macroWindow.PSKStartupMacroCheck->isChecked())
            m.macros().ExecuteMacro(macros::MorvaneMacros::PSKMacro(), 1);
        s.PSKEnabled = true;

        // The monitor switches its channels on only while PSK is enabled.
        s.SelectedHeardChannel = -1;
        RestoreMonitorBoxes();
        SetCurrentBandIndexValue(
            config::setupCheck(config::SetupCheck::BandSegment) == 1
                ? display::PSKDisplay::GetBandIndex(m.frequency.BandCombo->currentText())
                : qint16(-1));
        InitializeBandLimits();
        if (m.psk().PSKSplitCheck->isChecked()) {
            suitelinks::radio::equalizeVFOs();
            suitelinks::radio::enableXcvrSplit();
        }
        const QString anyModeZoom =
            common::Common::GetStringSetting(common::DisplaySettings::TuningDisplayHorizontalZoom);
        display::PSKDisplay::SetHZoom(common::Common::GetIntegerSetting(
            common::DisplaySettings::TuningDisplayHorizontalZoomPSK.orElse(anyModeZoom)));
        const platform::SettingKey &panKey = common::DisplaySettings::TuningDisplayHorizontalPanPSK;
        const float pan =
            common::Common::GetSingleSetting(QString::fromLatin1(common::kProductName),
                                             panKey.section, panKey.name, panKey.fallback);
        // 1.0 or less (the default -1) is no pan of PSK's own.
        if (pan > 1.0f)
            m.tuning().HorizontalPanSlider->setLeft(std::nearbyint(pan));
        debug(QStringLiteral("PSKXcvr.Enable: complete"));
    });
}

void Disable()
{
    runLifecycle("PSKXcvr.Disable", EndsProgram::Always, [] {
        State &s = state();
        mainwindow::MorvaneMain &m = main();
        debug(QStringLiteral("PSKXcvr.Disable: TransmitPTTPort = ") +
              QString::number(s.TransmitPTTPort));
        m.MonitorTimer.stop();
        s.ClearPaneOnReceive = false;
        s.PSKEnabled = false;
        if (s.SoundcardStarted) {
            pskengine::fnStopSoundCard();
            s.SoundcardStarted = false;
            // A stopped engine sends no status 0: a transmission it cut off
            // returns to receive here, or the transceiver stays keyed.
            if (s.Transmitting) {
                SetReceive();
                m.MonitorTimer.stop();
            }
            debug(QStringLiteral("   setting PTTMode to XmitPTTNone"));
            pskengine::fnSetComPort(s.TransmitPTTPort, 0);
            SaveRcvFreqParameters();
            SaveXmitFreqParameter();
        }
        if (s.InterceptionStarted) {
            common::MsgInterceptor::StopInterception(&m, s.PreviousWindowProc);
            s.InterceptionStarted = false;
        }
        SetPSKControlVisibility(false);
        s.MonitorState = 0;
        monitor::HeardForm::unload();
        if (s.ChannelMonitorVisible) {
            s.ChannelMonitorVisible = false;
            monitor::MonitorForm::unload();
        }
        debug(QStringLiteral("PSKXcvr.Disable: Complete"));
    });
}

void Terminate()
{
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
    mainwindow::MorvaneMain &m = main();
    m.psk().ReceiveStatusTimer.stop();
    const auto reset = [](QTimer &timer, int intervalMs) {
        timer.stop();
        timer.setInterval(intervalMs);
    };
    reset(m.psk().DataTimer, 1);
    for (QTimer &timer : m.psk().CharTimer)
        reset(timer, 1);
    reset(m.psk().MonitorCharTimer, 1);
    InitializeIdentificationTimers();
    reset(m.psk().IMDTimer, 1);
    reset(m.psk().StatusTimer, 1);
    reset(m.psk().IMDBlankingTimer, 3000);
}

void InitializeIdentificationTimer(qint16 pane)
{
    if (pane < 0 || pane >= common::kReceivePaneCount) {
        common::Common::ReportProgramError(platform::Err::SubscriptOutOfRange,
                                           QStringLiteral("PSKXcvr.InitializeIdentificationTimer"));
        return;
    }
    QTimer &timer = main().psk().IdentificationTimer[std::size_t(pane)];
    timer.stop();
    timer.setInterval(60000);
    state().IdentificationTicks[std::size_t(pane)] = 0;
}

void InitializeIdentificationTimers()
{
    for (qint16 pane = 0; pane < common::kReceivePaneCount; ++pane)
        InitializeIdentificationTimer(pane);
}

void InitializeQSOPaneCombo()
{
    QComboBox *combo = main().psk().QSOPaneCombo;
    combo->clear();
    combo->addItems({QString(), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    combo->setCurrentIndex(0);
}

void SetPSKControlVisibility(bool visible)
{
    mainwindow::MorvaneMain &m = main();
    m.ReceiveFrame->setVisible(visible);
    m.psk().TransmitFrame->setVisible(visible);
    m.tuning().Frequency->setVisible(visible);
    m.tuning().Waterfall->setVisible(visible);
    if (visible)
        m.tuning().TuningFrame->resize(m.tuning().TuningFrame->width(), m.psk().TransmitFrame->height());
    m.tuning().TuningFrame->setVisible(visible);
    m.psk().IMDShading->lower();
}

void SetPaneEnabled(qint16 pane, bool flag)
{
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
    main().psk().TransmitFrame->setTitle(QStringLiteral("Transmit (") + TransmitModulationName() +
                                   QLatin1Char(')'));
}

namespace {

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
    bool Transmitting() override { return PSKXcvr::Transmitting(); }
};

} // namespace

common::Transceiver &transceiver()
{
    static PSKTransceiver instance;
    return instance;
}

} // namespace psk::PSKXcvr
