// Which RTTY sources serve which receive panes, and what the RTTY panel shows
// for the active one.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "common/SharedTypes.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/modem/RTTYModemModule.h"
#include "rtty/RTTYXcvr.h"
#include "rtty/RTTYXcvrState.h"
#include "rtty/RttyChannels.h"
#include "rtty/RttyPanel.h"
#include "rtty/RttyShellLinks.h"
#include "suitelinks/radio/RadioControl.h"
#include "rtty/RttyLifecycle.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace rtty::RTTYXcvr {

namespace {

using config::RttyCheck;
using config::RttyOption;

constexpr const char *kSelection = "RTTYXcvr.UpdateChannelSelection";

void selectionDebug(const QString &text)
{
    common::Common::DebugLog(text);
}

QString trueFalse(bool flag)
{
    return flag ? QStringLiteral("True") : QStringLiteral("False");
}

// Modes 0 and 2 are AFSK, 1 and 3 are FSK. Any other value, such as the -1 used before a mode is
// known, is neither, so !isAFSK does not imply isFSK.
bool isAFSK(qint16 mode)
{
    return mode == 0 || mode == 2;
}

bool isFSK(qint16 mode)
{
    return mode == 1 || mode == 3;
}

// An empty tool tip leaves the box's previous one in place; the calls for a disabled source rely
// on this default.
void setReverse(QCheckBox *box, bool value, bool enabled, const QString &toolTip = {})
{
    box->setChecked(value);
    box->setEnabled(enabled);
    if (!toolTip.isEmpty())
        box->setToolTip(toolTip);
}

// Captions, mode, frequencies and Reverse boxes of the active channel.
void showActiveChannel(RttyPanel &panel, bool engineOn, bool modemOn)
{
    State &s = state();
    // Whatever is not the modem's pane takes the engine part below, the decoder's pane included.
    if (s.ActiveChannel == RTTYModemModule::GetReceivePane()) {
        // With its source off, the channel still shows the saved Reverse values but greyed. Titles
        // and CurrentXcvrMode are left alone, so the caller's comparison of old and new mode sees
        // no change from here.
        if (!modemOn) {
            setReverse(panel.RTTYTXInvCheck, config::rttyCheck(RttyCheck::ModemReverseXmit), false);
            setReverse(panel.RTTYRXInvCheck, config::rttyCheck(RttyCheck::ModemReverseRcv), false);
            return;
        }
        const QString model = config::rttyModemModel();
        const QString named = QStringLiteral(" (") + model + QLatin1Char(')');
        // The doubled ampersand is Qt's escape: a single one in a group box title would mark a
        // shortcut key. With the engine on, the title reads "RTTY receive & transmit" followed by
        // the model in brackets.
        panel.RTTYTransmitFrame->setTitle(
            (engineOn ? QStringLiteral("RTTY receive && transmit") : QStringLiteral("RTTY transmit")) +
            named);
        // The model name joins only the second text, since + binds tighter than the conditional
        // operator. With the engine on, receiving is credited to the soundcard; with it off, to
        // the named modem.
        panel.RTTYReceiveFrame->setTitle(engineOn ? QStringLiteral("RTTY receive (soundcard)")
                                              : QStringLiteral("RTTY receive") + named);
        s.CurrentXcvrMode = RTTYModemModule::GetRTTYXcvrMode();
        RTTYModemModule::UpdateReceiveFrequency();
        MMTTYModule::SetDefaultTransmitFrequency();
        setReverse(panel.RTTYTXInvCheck, config::rttyCheck(RttyCheck::ModemReverseXmit), true,
                   QStringLiteral("check to reverse ") + model + QStringLiteral(" transmit tones"));
        setReverse(panel.RTTYRXInvCheck, config::rttyCheck(RttyCheck::ModemReverseRcv), true,
                   QStringLiteral("check to reverse ") + model + QStringLiteral(" receive tones"));
        return;
    }
    if (!engineOn) {
        setReverse(panel.RTTYTXInvCheck, config::rttyCheck(RttyCheck::ReverseXmit), false);
        setReverse(panel.RTTYRXInvCheck, config::rttyCheck(RttyCheck::ReverseRcv), false);
        return;
    }
    const qint16 mode = config::rttyOption(RttyOption::EngineMode);
    panel.RTTYTransmitFrame->setTitle(
        isAFSK(mode)  ? QStringLiteral("RTTY transmit (soundcard AFSK)")
        : isFSK(mode) ? QStringLiteral("RTTY transmit (soundcard FSK)")
                      : QStringLiteral("RTTY transmit (soundcard)"));
    panel.RTTYReceiveFrame->setTitle(QStringLiteral("RTTY receive (soundcard)"));
    s.CurrentXcvrMode = MMTTYModule::GetRTTYXcvrMode();
    MMTTYModule::UpdateReceiveFrequency();
    MMTTYModule::SetTransmitFrequency();
    // Reversing the transmit tones is offered for AFSK alone: in modes 1 and 3 the box is greyed
    // but keeps its saved value. The receive box stays usable in each mode.
    setReverse(panel.RTTYTXInvCheck, config::rttyCheck(RttyCheck::ReverseXmit), isAFSK(mode),
               QStringLiteral("check to reverse soundcard RTTY transmit tones"));
    setReverse(panel.RTTYRXInvCheck, config::rttyCheck(RttyCheck::ReverseRcv), true,
               QStringLiteral("check to reverse soundcard RTTY receive tones"));
}

} // namespace

void UpdateChannelSelection(bool adjustLayout)
{
    announceStep(QStringLiteral("RTTYXcvr.UpdateChannelSelection"),
                 adjustLayout ? QStringLiteral("True") : QStringLiteral("False"));
    common::trapErrors(QLatin1String(kSelection), [adjustLayout] {
        selectionDebug(QLatin1String(kSelection));
        RttyPanel *shown = shellLinks().panel();
        // A missing panel and another operating mode end the same way, with the same log line. The
        // active channel already stored by a caller remains and is applied by the next update that
        // gets past this point.
        if (!shown || !shellLinks().isMode(common::OperatingMode::RTTY)) {
            selectionDebug(QLatin1String(kSelection) +
                  QStringLiteral(": operating mode not set to RTTY"));
            return;
        }
        State &s = state();
        if (s.Initializing || s.ShuttingDown) {
            selectionDebug(QLatin1String(kSelection) + QStringLiteral(", Initializing = ") +
                  trueFalse(s.Initializing) + QStringLiteral(", ShuttingDown = ") +
                  trueFalse(s.ShuttingDown));
            return;
        }
        RttyPanel &panel = *shown;
        // Saved before showActiveChannel overwrites the mode; UpdateXCVRMode needs both values to
        // command the change.
        const qint16 oldMode = s.CurrentXcvrMode;
        const bool modemOn = modemSource().GetEnabled();
        const bool engineOn = engineSource().GetEnabled();
        const bool decoderOn = SorrelinModule::GetSorrelinEnabled();
        // Off until the plan decides, so equalizing is not offered while the shares are being
        // changed.
        shellLinks().enableEqualize(false);

        PaneShares shares{};
        // The current shares go into the plan because the new ones are derived from them as well
        // as from the three enabled flags. All three are written back below.
        for (qint16 pane = 0; pane < 3; ++pane)
            shares[std::size_t(pane)] = display::PSKDisplay::GetRTTYPanePercentage(pane);
        // The decisions are made here, on plain values; the lines that follow merely carry out the
        // returned plan.
        const ChannelPlan plan = planChannels(engineOn, modemOn, decoderOn, shares);
        selectionDebug(QLatin1String(kSelection) + QStringLiteral(": ") + QLatin1String(plan.debugText));
        for (qint16 pane = 0; pane < 3; ++pane)
            display::PSKDisplay::SetRTTYPanePercentage(pane, plan.shares[std::size_t(pane)]);
        panel.RTTYXmitPaneCombo->setVisible(plan.selectorVisible);
        panel.RTTYXmitPaneLabel->setVisible(plan.selectorVisible);
        shellLinks().enableEqualize(plan.equalizeEnabled);
        // When the plan forces no channel, the present one stays. This has to be settled before
        // the receive pane and the captions below, since both are taken from ActiveChannel.
        if (plan.forcedChannel)
            s.ActiveChannel = *plan.forcedChannel;
        if (plan.makeActiveCurrent)
            display::PSKDisplay::SetReceivePane(s.ActiveChannel);

        SetRTTYControlVisibility(plan.framesVisible);
        // Raised before any Reverse box is touched, so that the programmatic changes are not taken
        // for the user's own.
        panel.SetIgnoreRTTYInversionFlag(true);
        showActiveChannel(panel, engineOn, modemOn);
        // The Reverse boxes' clicks queued by the changes above find the flag raised.
        QCoreApplication::processEvents();
        // Lowered only once the queued events have been handled; lowering it before that pass
        // would let them through as real changes.
        panel.SetIgnoreRTTYInversionFlag(false);

        // Reads the mode from the state again, because the event pass above may have run handlers
        // that changed it.
        UpdateXCVRMode(s.CurrentXcvrMode, oldMode);
        UpdateRTTYIDVisibility();
        // Must follow showActiveChannel: it sets the enabled state of the Reverse boxes anew and
        // so has the last word on them.
        UpdateNetInvertAvailability();
        // SelectActiveChannel asks for the new layout; Enable and StartTransmit do not, so
        // starting a transmission leaves the panes where they are.
        if (adjustLayout)
            display::PSKDisplay::AdjustWindowControls();
        MMTTYModule::DrawFrequencyScale();
        UpdateTuneVisibility();
        selectionDebug(QLatin1String(kSelection) + QStringLiteral(" complete"));
    });
}

void UpdateNetInvertAvailability()
{
    common::trapErrors(QStringLiteral("RTTYXcvr.UpdateNetInvertAvailability"), [] {
        RttyPanel *shown = shellLinks().panel();
        if (!shown)
            return;
        RttyPanel &panel = *shown;
        // Here every channel but 0 follows the modem's settings, the decoder's pane included,
        // whereas showActiveChannel groups that pane with the engine.
        if (state().ActiveChannel != 0) {
            panel.RTTYTXInvCheck->setEnabled(
                config::rttyCheckAvailable(RttyCheck::ModemReverseXmit));
            panel.RTTYRXInvCheck->setEnabled(
                config::rttyCheckAvailable(RttyCheck::ModemReverseRcv));
            // Net belongs to the engine, so on other channels it is cleared as well as greyed.
            panel.MMTTYNet->setChecked(false);
            panel.MMTTYNet->setEnabled(false);
        } else {
            const bool afsk = isAFSK(config::rttyOption(RttyOption::EngineMode));
            panel.RTTYTXInvCheck->setEnabled(afsk);
            panel.RTTYRXInvCheck->setEnabled(true);
            if (afsk) {
                // Under AFSK, Net is greyed only when the radio is both connected and split; its
                // check mark is not touched. Without a connection the split state is not even
                // asked for.
                panel.MMTTYNet->setEnabled(!(suitelinks::radio::serverConnected(0) &&
                                          suitelinks::radio::radioIsSplit()));
            } else {
                // Outside the two AFSK modes Net is forced on and cannot be changed. Going back to
                // AFSK enables the box but leaves it checked.
                panel.MMTTYNet->setChecked(true);
                panel.MMTTYNet->setEnabled(false);
            }
        }
        // Read back from the widget after both branches, so the stored availability matches what
        // the panel shows. Qt also reports a box as disabled when one of its parents is.
        config::setRttyCheckAvailable(RttyCheck::ReverseXmit, panel.RTTYTXInvCheck->isEnabled());
    });
}

void UpdateRTTYIDVisibility()
{
    common::trapErrors(QStringLiteral("RTTYXcvr.UpdateRTTYIDVisibility"), [] {
        RttyPanel *panel = shellLinks().panel();
        if (!panel)
            return;
        // The order matters: the modem's CW ID ability is looked up only when the modem is both on
        // the active pane and enabled.
        const bool shown = state().ActiveChannel == RTTYModemModule::GetReceivePane() &&
                           modemSource().GetEnabled() && RTTYModemModule::ModemHandlesCWID();
        panel->RTTYIdCmd->setVisible(shown);
        panel->RTTYIdLabel->setVisible(shown);
    });
}

void UpdateTuneVisibility()
{
    common::trapErrors(QStringLiteral("RTTYXcvr.UpdateTuneVisibility"), [] {
        RttyPanel *panel = shellLinks().panel();
        if (!panel)
            return;
        // Tuning is offered for FSK only.
        const qint16 active = state().ActiveChannel;
        const bool engineFSK = config::mmttyEnabled() && active == 0 &&
                               isFSK(config::rttyOption(RttyOption::EngineMode));
        const bool modemFSK = config::rttyModemEnabled() && active == 1 &&
                              isFSK(config::rttyOption(RttyOption::ModemMode));
        // PTT mode 0 rules tuning out whatever the source. With another PTT mode, channel 0 active
        // and the engine enabled, engine mode 1 enables the box and engine mode 2 greys it. The
        // check mark is not changed.
        panel->RTTYTuneCheck->setEnabled(config::pttMode() != 0 && (engineFSK || modemFSK));
    });
}

void InitializeRTTYXmitPaneCombo()
{
    common::trapErrors(QStringLiteral("RTTYXcvr.InitializeRTTYXmitPaneCombo"), [] {
        RttyPanel *panel = shellLinks().panel();
        if (!panel)
            return;
        QComboBox *selector = panel->RTTYXmitPaneCombo;
        // Clearing and refilling a combo box changes its current text several times. Blocking the
        // signals until the end of this body keeps handlers from acting on those passing values.
        const QSignalBlocker quiet(selector);
        selector->clear();
        // The blank first entry means no explicit choice; StartTransmit then uses the active
        // channel.
        selector->addItems({QString(), QStringLiteral("S"), QStringLiteral("X")});
        // In a non-editable combo box, a saved text that matches no entry changes nothing, so the
        // blank entry added first stays selected.
        selector->setCurrentText(
            common::Common::GetStringSetting(common::RTTYTabKeys::RTTYXmitPane));
    });
}

} // namespace rtty::RTTYXcvr
