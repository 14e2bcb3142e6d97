/*
 * Fills the hooks through which the PSK code reaches the main window, the macros, the spot, the
 * sound devices and the monitor windows. Four helpers each fill one group of the same set, which
 * linkPsk then moves across. Hooks on the main window hold a reference to it and may run only
 * while it exists. Hooks on the monitor windows hold none: they look the form up at each call,
 * through loaded() where a missing form means nothing to do, and through instance() where the form
 * is needed.
 */
#include "mainwindow/LinkPsk.h"

#include "cw/CWXcvr.h"
#include "display/ReceivePanes.h"
#include "logging/LoggingPanel.h"
#include "logging/OutgoingSpot.h"
#include "macros/MacroPanel.h"
#include "macros/MorvaneMacros.h"
#include "mainwindow/MorvaneMain.h"
#include "monitor/HeardForm.h"
#include "monitor/MonitorChannels.h"
#include "monitor/MonitorForm.h"
#include "multiradio/MultiRadio.h"
#include "phone/MixerModule.h"
#include "phone/PhoneXcvr.h"
#include "psk/PskPanel.h"
#include "psk/PskShellLinks.h"
#include "tuning/TuningPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeWidget>

namespace mainwindow {

namespace {

// The Channel Monitor's rows: while its window is loaded, or loading it.
template <bool Load> class ChannelRows final : public monitor::MonitorRows
{
public:
    // Each override wraps its arguments in a generic lambda and leaves it to with() to find the
    // form. Capturing by reference is enough, since the lambda runs before the override returns.
    void SetFrequency(qint16 n, const QString &t) override { with([&](auto &f) { f.SetFrequency(n, t); }); }
    void SetQuality(qint16 n, const QString &t) override { with([&](auto &f) { f.SetQuality(n, t); }); }
    void SetStrength(qint16 n, const QString &t) override { with([&](auto &f) { f.SetStrength(n, t); }); }
    void SetCall1(qint16 n, const QString &t) override { with([&](auto &f) { f.SetCall1(n, t); }); }
    void SetCall2(qint16 n, const QString &t) override { with([&](auto &f) { f.SetCall2(n, t); }); }
    void SetData(qint16 n, const QString &t) override { with([&](auto &f) { f.SetData(n, t); }); }
    void SetColor(qint16 n, qint32 c) override { with([&](auto &f) { f.SetColor(n, c); }); }

private:
    template <typename Write> static void with(Write &&write)
    {
        // The choice is made at compile time. ChannelRows<true> writes through instance() every
        // time, while ChannelRows<false> drops the write when no form is loaded.
        if constexpr (Load) {
            write(monitor::MonitorForm::instance());
        } else if (monitor::MonitorForm *form = monitor::MonitorForm::loaded()) {
            write(*form);
        }
    }
};

// Passes every call on to HeardForm::instance(), with no variant that skips a form not yet loaded.
// It holds no state of its own, so one object can serve all callers.
class HeardList final : public monitor::MonitorHeard
{
public:
    void SetData(qint16 n, const QString &text) override
    {
        monitor::HeardForm::instance().SetData(n, text);
    }
    void ReportStation(const QString &call, const QString &frequency, const QString &channel,
                       const QString &quality, const QString &strength,
                       const QString &withCall) override
    {
        monitor::HeardForm::instance().ReportStation(call, frequency, channel, quality, strength,
                                                     withCall);
    }
    void ReinforceStation(const QString &call) override
    {
        monitor::HeardForm::instance().ReinforceStation(call);
    }
};

std::optional<qint16> soundcard(qint16 number)
{
    // The mixer's marker for an unknown device becomes an empty optional, so callers need not know
    // the marker. Every other number passes through unchanged.
    if (number == phone::MixerModule::kNoSuchDevice)
        return std::nullopt;
    return number;
}

// These hooks capture the window by reference and do not test for its absence, so they must be
// replaced before it is destroyed. Members are read when a hook runs: currentMode gives the mode
// of that moment, not the one at linking.
void linkAreas(MorvaneMain &m, psk::ShellLinks &l)
{
    l.panel = [&m] { return &m.psk(); };
    l.tuning = [&m] { return &m.tuning(); };
    l.panes = [&m] { return &m.panes(); };
    l.window = [&m]() -> QWidget * { return &m; };
    l.receiveFrame = [&m] { return m.ReceiveFrame; };
    l.windowHandle = [&m] { return m.windowHandle(); };

    l.currentMode = [&m] { return m.modes.currentMode(); };
    l.isMode = [&m](qint16 mode) { return m.modes.isMode(mode); };
    l.setMode = [&m](qint16 mode) { m.modes.setMode(mode); };
    l.modeIsPsk = [&m] { return m.ModeIsPSK(); };
    l.setModeLabel = [&m](const QString &text) { m.modes.ModeLabel->setText(text); };
    l.setStartEnabled = [&m](bool enabled) { m.SetStartEnabled(enabled); };

    l.qsoFrequencyText = [&m] { return m.frequency.QSOFrequency->text(); };
    l.rigFrequencyText = [&m] { return m.frequency.XCVR_RXFreq->text(); };
    l.setQsoFrequencyText = [&m](const QString &text) {
        m.frequency.QSOFrequency->setText(text);
    };
    l.setRigFrequencyText = [&m](const QString &text) {
        m.frequency.XCVR_RXFreq->setText(text);
    };
    // Runs both change handlers in a fixed order, the QSO frequency before the rig frequency.
    l.frequenciesChanged = [&m] {
        m.QSOFrequency_Change();
        m.XCVR_RXFreq_Change();
    };
    l.bandText = [&m] { return m.frequency.BandCombo->currentText(); };

    l.restoreFocus = [&m] { m.RestoreFocus(); };
    l.transmitPaneText = [&m] { return m.Keyboard->toPlainText(); };
    // QTextDocument counts the closing paragraph separator too, so an empty pane gives 1 and a
    // pane holding "CQ" gives 3.
    l.transmitPaneCharacterCount = [&m] { return m.Keyboard->document()->characterCount(); };
    l.clearTransmitPane = [&m] { m.Keyboard->clear(); };
    l.extendIdleTimer = [&m] { m.ExtendIdleTimer(); };
    l.stopIdleTimer = [&m] { m.clock.TransmitIdleTimer.stop(); };
    l.stopMonitorTimer = [&m] { m.MonitorTimer.stop(); };
    l.restartMonitorTimer = [&m](int intervalMs) {
        QTimer &timer = m.MonitorTimer;
        // Stopped first because a running QTimer would restart by itself on a new interval. The
        // count then begins once, at start(), and runs for the full intervalMs.
        timer.stop();
        timer.setInterval(intervalMs);
        timer.start();
    };
    l.startOptRestoreTimer = [&m](int intervalMs) {
        m.PSKOptRestoreTimer.setInterval(intervalMs);
        m.PSKOptRestoreTimer.start();
    };
}

void linkMacrosAndSpot(MorvaneMain &m, psk::ShellLinks &l)
{
    // Called for its effect alone: the macros window exists afterwards, and the returned reference
    // is dropped.
    l.loadMacros = [] { macros::MorvaneMacros::instance(); };
    l.runStartupMacro = [&m] {
        // Going through instance() means the check box can always be read, so it alone decides
        // whether the macro runs. The phone hook in LinkPhone.cpp skips its macro when the macros
        // window is not loaded.
        macros::MorvaneMacros &macroWindow = macros::MorvaneMacros::instance();
        if (macroWindow.PSKStartupMacroCheck->isChecked())
            m.macros().ExecuteMacro(macros::MorvaneMacros::PSKMacro(), 1);
    };
    l.terminateRepeatMacro = [&m] { m.macros().TerminateRepeatMacro(); };
    l.checkRepeatMacro = [&m] { m.macros().CheckRepeatMacro(); };
    l.setSpotFrequency = [](const QString &text) {
        logging::OutgoingSpot::instance().Freq->setText(text);
    };
    l.updateOutgoingSpot = [&m] { m.logging().UpdateOutgoingSpot(); };
}

void linkModesAndDevices(psk::ShellLinks &l)
{
    // One port change is passed to both CW and phone, so both are told the same port.
    l.pttPortChanged = [](qint16 port) {
        cw::CWXcvr::UpdatePTTPort(port);
        phone::PhoneXcvr::UpdatePTTPort(port);
    };
    l.radioChangeInProgress = [] {
        // Without a loaded radio switch no change can be under way, so the answer is false and the
        // switch is not created for the question.
        const multiradio::MultiRadio *radios = multiradio::MultiRadio::loaded();
        return radios && radios->GetXcvrChangeInProgress();
    };
    // Both lookups by name go through soundcard(), so a name the mixer does not know comes back as
    // an empty optional rather than as a number.
    l.inputSoundcardNumber = [](const QString &name) {
        return soundcard(phone::MixerModule::GetInputSoundcardNumber(name));
    };
    l.outputSoundcardNumber = [](const QString &name) {
        return soundcard(phone::MixerModule::GetOutputSoundcardNumber(name));
    };
    l.inputSoundcardName = &phone::MixerModule::GetWaveInName;
    l.outputSoundcardName = &phone::MixerModule::GetWaveOutName;
}

void linkMonitorWindows(psk::ShellLinks &l)
{
    l.loadHeard = [] { monitor::HeardForm::instance(); };
    l.setHeardOptionalColumns = [] {
        monitor::HeardForm &heard = monitor::HeardForm::instance();
        // A disabled heard window keeps its columns as they are.
        if (heard.isEnabled())
            heard.SetOptionalHeardListColumns();
    };
    l.showHeard = [] { monitor::HeardForm::instance().show(); };
    l.bringUpHeard = [] {
        monitor::HeardForm &heard = monitor::HeardForm::instance();
        // showNormal() brings the window back from a minimized or maximized state, and raise()
        // then puts it on top; neither call does the work of the other.
        heard.showNormal();
        heard.raise();
    };
    l.unloadHeard = [] { monitor::HeardForm::unload(); };
    l.setHeardOptimalOffsetEnabled = [](bool enabled) {
        monitor::HeardForm *heard = monitor::HeardForm::loaded();
        // The button changes only on a window that is on show. A hidden or unloaded one is
        // skipped, so the state passed here is not remembered for later.
        if (heard && heard->isVisible())
            heard->OptimalOffsetCmd->setEnabled(enabled);
    };
    l.clearHeardChannels = [] { monitor::HeardForm::instance().ClearHeardListChannels(); };
    l.updateHeardChannel = [](double kHz, qint16 channel) {
        monitor::HeardForm::instance().UpdateHeardListChannel(kHz, channel);
    };
    l.clearDeadHeardEntries = [] { monitor::HeardForm::instance().ClearDeadHeardListEntries(); };
    // The two width hooks ask loaded(): with no heard window there are no columns to adjust, and
    // none is loaded for it.
    l.updateHeardQualityStrengthWidth = [] {
        if (monitor::HeardForm *heard = monitor::HeardForm::loaded())
            heard->UpdateQualityStrengthWidth();
    };
    l.updateHeardDXCCPrefixWidth = [] {
        if (monitor::HeardForm *heard = monitor::HeardForm::loaded())
            heard->UpdateDXCCPrefixWidth();
    };
    l.reformatMonitorLists = [] {
        // Each list is tested on its own, so a missing or disabled channel window does not keep
        // the heard list from being reformatted.
        if (monitor::MonitorForm *channels = monitor::MonitorForm::loaded();
            channels && channels->isEnabled())
            channels->ReformatMonitorList();
        if (monitor::HeardForm *heard = monitor::HeardForm::loaded(); heard && heard->isEnabled())
            heard->ReformatHeardList();
    };
    l.showChannelMonitor = [] { monitor::MonitorForm::instance().show(); };
    l.hideChannelMonitor = [] {
        if (monitor::MonitorForm *form = monitor::MonitorForm::loaded())
            form->hide();
    };
    l.unloadChannelMonitor = [] { monitor::MonitorForm::unload(); };
    l.refontChannelMonitor = [] {
        monitor::MonitorForm &form = monitor::MonitorForm::instance();
        // The list takes the form's font before it is reformatted, so the reformatting finds the
        // new font in place.
        form.MonitorList->setFont(form.font());
        form.ReformatMonitorList();
    };
    l.channelMonitorRows = []() -> monitor::MonitorRows & {
        // Built at the first call and shared by later ones, so the returned reference stays valid
        // after the hook ends. The object remembers no form, so unloading the window leaves
        // nothing stale in it.
        static ChannelRows<false> rows;
        return rows;
    };
    l.openedChannelMonitorRows = []() -> monitor::MonitorRows & {
        // Brings the window up at once, even if the caller then writes no row. The rows returned
        // go through instance() again at each write, instead of keeping this form.
        monitor::MonitorForm::instance();
        static ChannelRows<true> rows;
        return rows;
    };
    l.heardList = []() -> monitor::MonitorHeard & {
        static HeardList heard;
        return heard;
    };
    // Plain function addresses: these four hooks capture nothing and do not depend on the window
    // passed to linkPsk.
    l.closestMonitorChannel = &psk::PSKXcvr::GetClosestMonitorChannel;
    l.selectHeardFreqFromChannel = &psk::PSKXcvr::SetSelectedHeardFreqFromChannel;
    l.activateMonitoredChannel = &psk::PSKXcvr::ActivateMonitoredChannel;
    l.monitorTooltip = &psk::PSKXcvr::GetMonitorTooltip;
}

} // namespace

// The hooks hold the window; its PSK panel puts the defaults back as the
// window goes.
void linkPsk(MorvaneMain &main)
{
    // The set stays local until all four groups are in it, so the PSK code receives it complete.
    // The first two helpers take the window because their hooks refer to it; the other two do
    // without.
    psk::ShellLinks links;
    linkAreas(main, links);
    linkMacrosAndSpot(main, links);
    linkModesAndDevices(links);
    linkMonitorWindows(links);
    psk::setShellLinks(std::move(links));
}

} // namespace mainwindow
