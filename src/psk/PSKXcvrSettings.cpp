// The PSK settings' loaders, in the order they must run: the sound cards
// before the modes, the receive modulation (which gives the sideband) before
// the frequencies, the receive settings before the transmit ones, the
// broadband monitor last. The PSK, PTT and Soundcard tabs' loaders are in
// PSKXcvrTabs.cpp; the channels' own keys and the transmit frequency here.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "common/Version.h"
#include "config/LiveSettings.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"
#include "psk/PSKXcvr.h"
#include "psk/PSKXcvrState.h"
#include "psk/PskPanel.h"
#include "psk/PskShellLinks.h"
#include "tuning/TuningPanel.h"
#include "pskengine/EngineCalls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <cmath>

namespace psk::PSKXcvr {

namespace {

using common::PskTabKeys;

// Carries the per-channel receive settings and the transmit frequency and lock between the
// settings store, the shared State and the panel. A loader reads its key, puts the value into
// State or a control, and then calls the matching saver, so a default taken for an absent key ends
// up stored as well. The frequency loaders do nothing until the sideband is known, and the receive
// one also waits for the waterfall's scale. Their "loaded" flags in State hold the savers back
// until then. Work runs inside trapErrors under the procedure's name, and bad channels and failed
// writes are thrown as error numbers.
constexpr double kDisplayTopHz = 4000.0;
// The threshold at the right end of the signal bar; the left end is 0, so a click in the middle
// gives 49.5, which rounds to 50.
constexpr qint16 kSquelchThresholdRange = 99;

struct SettingsKeys
{
    // The third text is the default settingsDouble passes on when nothing is stored: a first start
    // transmits at 1500 Hz with the lock ticked.
    static inline const platform::SettingKey XmitFrequency{"Transmitter", "Frequency", "1500"};
    static inline const platform::SettingKey XmitLock{"Transmitter", "Lock", "1"};
};

QString settingsName(const char *procedure)
{
    return QLatin1String("PSKXcvr.") + QLatin1String(procedure);
}

// A store that cannot be written is reported as the saver's error.
void settingsSave(const platform::SettingKey &key, const QString &value)
{
    if (!common::Common::SaveSetting(key, value))
        throw int(platform::Err::PathFileAccessError);
}

// Frequencies as the user's locale writes them, without grouping.
QString settingsFrequencyText(double hz)
{
    return platform::generalNumberText(hz, 15, platform::currentSymbols());
}

double settingsDouble(const platform::SettingKey &key)
{
    return common::Common::GetDoubleSetting(QString::fromLatin1(common::kProductName), key.section,
                                            key.name, key.fallback);
}

void settingsCheckChannel(qint16 channel)
{
    // Must come before the channel is cast to an array index: a negative number cast to size_t
    // would become a huge one.
    if (channel < 0 || channel >= common::kReceivePaneCount)
        throw int(platform::Err::SubscriptOutOfRange);
}

// The PSK offset box as a whole number, read with errors ignored.
qint32 settingsOffsetHz()
{
    // Any exception counts as an offset of 0, so that the transmit frequency still loads.
    try {
        return pskOffsetHz();
    } catch (...) {
        return 0;
    }
}

void settingsEnableQsoPane(bool enabled)
{
    PskPanel *p = panel();
    if (!p)
        return;
    // The label copies the combo's effective state, which in Qt stays disabled under a disabled
    // parent even after setEnabled(true).
    p->QSOPaneCombo->setEnabled(enabled);
    p->QSOPaneLabel->setEnabled(p->QSOPaneCombo->isEnabled());
}

} // namespace

void InitializeSettings()
{
    // The loaders below put their values into this window's controls, and many savers read them
    // back from there.
    config::loadWindow();
    // Must precede InitializeXmitCWIDString, which builds its default text from the callsign.
    InitializeCallsign();
    InitializeSoundCard();
    InitializeClockAdjust();
    InitializePSKMode();
    // Sets State's Sideband; while that is still -1, InitializeRcvFreq and InitializeXmitFrequency
    // return without loading.
    InitializeRcvModulation();
    InitializeRcvFreq();
    InitializeRcvIntensity();
    InitializeRcvClipping();
    InitializeRcvSmoothing();
    InitializeRcvAFCLimit();
    InitializeRcvAFCEnabled();
    InitializeRcvSearchLimit();
    InitializeTraceWidth();
    InitializeRcvSquelchThreshold();
    InitializeRcvSquelchSpeed();
    InitializeRcvSquelchSpeedSetting();
    InitializeRcvDisplay();
    InitializeRcvOptimalOffset();
    InitializeWaterfallColor();
    InitializeWaterfallChannelID();
    InitializeSpectrumDisplayColor();
    InitializeXmitModulation();
    InitializeXmitFrequency();
    InitializeXmitLock();
    InitializeXmitOffset();
    InitializeXmitCWIDSpeed();
    InitializeXmitCWIDString();
    InitializeXmitPTTMode();
    InitializeXmitPTTPort();
    InitializePSKOffset();
    InitializeIdleTXStop();
    InitializeMonitor();
}

// --- Receive channels ----------------------------------------------------------------

void InitializeRcvFreq()
{
    common::trapErrors(settingsName("InitializeRcvFreq"), [] {
        State &s = state();
        if (s.Sideband == -1)
            return;
        // HzPerBin is the divisor for the marker positions and is 0 until the waterfall is set up.
        // The flag records that the load is still owed, and the stored frequencies stay untouched
        // meanwhile.
        if (s.HzPerBin == 0.0f) {
            s.DeferRcvFreqLoad = true;
            return;
        }
        s.DeferRcvFreqLoad = false;
        // Set before the loop, because SaveRcvFreqParameter writes nothing while it is false.
        s.RcvFreqLoaded = true;
        for (qint16 channel = 0; channel < common::kReceivePaneCount; ++channel) {
            const std::size_t c = std::size_t(channel);
            const double hz = settingsDouble(PskTabKeys::RcvFrequency.at(channel));
            s.ReceiveFrequencyHz[c] = hz;
            SetReceiveFrequencyAndSearchLimit(channel, hz);
            // With sideband 0 the display runs downwards from 4000 Hz. At 4000 / 1024 = 3.90625 Hz
            // per bin, 1500 Hz lies at bin 384 on sideband 1 and at bin 640, which is 2500 /
            // 3.90625, on sideband 0.
            const double position =
                s.Sideband == 0 ? (kDisplayTopHz - hz) / s.HzPerBin : hz / s.HzPerBin;
            s.ChannelMarkerX[c] = qint32(std::nearbyint(position));
            SaveRcvFreqParameter(channel);
        }
    });
}

void SaveRcvFreqParameter(qint16 channel)
{
    common::trapErrors(settingsName("SaveRcvFreqParameter"), [channel] {
        settingsCheckChannel(channel);
        // Until the load has run, State holds its initial 1500 Hz, and saving that would overwrite
        // the user's stored frequency.
        if (!state().RcvFreqLoaded)
            return;
        settingsSave(PskTabKeys::RcvFrequency.at(channel),
                     settingsFrequencyText(state().ReceiveFrequencyHz[std::size_t(channel)]));
    });
}

void SaveRcvFreqParameters()
{
    for (qint16 channel = 0; channel < common::kReceivePaneCount; ++channel)
        SaveRcvFreqParameter(channel);
}

void InitializeRcvAFCEnabled()
{
    common::trapErrors(settingsName("InitializeRcvAFCEnabled"), [] {
        for (qint16 channel = 0; channel < common::kReceivePaneCount; ++channel) {
            // Kept as a number rather than a bool: SetReceiveAFCLimit takes any value but 0 as
            // enabled, and the saver writes the number back unchanged.
            state().AFCEnabled[std::size_t(channel)] =
                common::Common::GetIntegerSetting(PskTabKeys::AFCEnabled.at(channel));
            SaveRcvAFCEnabledParameter(channel);
        }
    });
}

void SaveRcvAFCEnabledParameter(qint16 channel)
{
    common::trapErrors(settingsName("SaveRcvAFCEnabledParameter"), [channel] {
        settingsCheckChannel(channel);
        settingsSave(PskTabKeys::AFCEnabled.at(channel),
                     QString::number(state().AFCEnabled[std::size_t(channel)]));
    });
}

void InitializeRcvSquelchThreshold()
{
    common::trapErrors(settingsName("InitializeRcvSquelchThreshold"), [] {
        for (qint16 channel = 0; channel < common::kReceivePaneCount; ++channel) {
            const qint16 threshold =
                common::Common::GetIntegerSetting(PskTabKeys::SquelchThreshold.at(channel));
            // State is filled first because the saver takes the threshold from there, not from the
            // display.
            state().SquelchThreshold[std::size_t(channel)] = threshold;
            DisplayRcvSquelchThreshold(channel);
            if (PskPanel *p = panel())
                p->RcvSquelchThresholdDisplay->setText(QString::number(threshold));
            SaveRcvSquelchThresholdParameter(channel);
        }
    });
}

void SaveRcvSquelchThresholdParameter(qint16 channel)
{
    common::trapErrors(settingsName("SaveRcvSquelchThresholdParameter"), [channel] {
        settingsCheckChannel(channel);
        settingsSave(PskTabKeys::SquelchThreshold.at(channel),
                     QString::number(state().SquelchThreshold[std::size_t(channel)]));
    });
}

qint16 GetRcvSquelchThresholdRange()
{
    return kSquelchThresholdRange;
}

// Turns a click at x on the signal bar into a threshold by its share of the bar's width: 0 at x =
// 0, 99 at the full width. Without a panel or tuning display nothing changes.
void UpdateSquelchThreshold(qint16 channel, float x)
{
    common::trapErrors(settingsName("UpdateSquelchThreshold"), [channel, x] {
        settingsCheckChannel(channel);
        tuning::TuningPanel *t = tuningPanel();
        PskPanel *p = panel();
        if (!t || !p)
            return;
        const double width = t->signalBarWidth();
        const qint16 threshold =
            qint16(std::nearbyint(double(x) / width * GetRcvSquelchThresholdRange()));
        p->RcvSquelchThresholdDisplay->setText(QString::number(threshold));
        // SetReceiveSquelch sends the thresholds of all receive channels from State, so the new
        // one has to be there before the call.
        state().SquelchThreshold[std::size_t(channel)] = threshold;
        SetReceiveSquelch();
        DisplayRcvSquelchThreshold(channel);
        SaveRcvSquelchThresholdParameter(channel);
    });
}

// --- Transmitter -------------------------------------------------------------------------

void InitializeXmitFrequency()
{
    common::trapErrors(settingsName("InitializeXmitFrequency"), [] {
        State &s = state();
        // While OptimalOffsetHold is set the load is skipped, so the stored frequency does not
        // replace the one in use.
        if (s.Sideband == -1 || s.OptimalOffsetHold)
            return;
        const double dial = dialKHz(true);
        const double offsetHz = settingsOffsetHz();
        const double hz = settingsDouble(SettingsKeys::XmitFrequency);
        s.TransmitFrequencyHz = hz;
        // Opens SaveXmitFreqParameter, called below; the frequency itself is already in State by
        // then.
        s.XmitFreqLoaded = true;
        if (s.Sideband == 0 || s.Sideband == 1) {
            // Audio and offset are in Hz, the dial in kHz. With a dial of 14070, 1500 Hz and no
            // offset the shift is 1.5, which gives 14,071.500 on sideband 1 and 14,068.500 on
            // sideband 0.
            const double shift = (hz + offsetHz) / 1000.0;
            const double rf = s.Sideband == 0 ? dial - shift : dial + shift;
            const QString text = platform::formatNumber(rf, QStringLiteral("#,###.000"));
            if (PskPanel *p = panel(); p && p->TXFreq->text() != text) {
                p->TXFreq->setText(text);
                p->TXFreq_Change();
            }
        }
        SaveXmitFreqParameter();
        SetTransmitFrequency();
    });
}

void SaveXmitFreqParameter()
{
    common::trapErrors(settingsName("SaveXmitFreqParameter"), [] {
        // Keeps State's initial 1500 Hz from replacing a stored frequency that was never read.
        if (!state().XmitFreqLoaded)
            return;
        settingsSave(SettingsKeys::XmitFrequency,
                     settingsFrequencyText(state().TransmitFrequencyHz));
    });
}

void InitializeXmitLock()
{
    common::trapErrors(settingsName("InitializeXmitLock"), [] {
        // Only a stored 1 ticks the box; any other number, 2 for instance, unticks it and is then
        // saved as 0.
        const bool ticked = common::Common::GetIntegerSetting(SettingsKeys::XmitLock) == 1;
        if (PskPanel *p = panel())
            p->TXFreqLock->setChecked(ticked);
        settingsEnableQsoPane(ticked);
        SaveXmitLockParameter();
    });
}

void SaveXmitLockParameter()
{
    common::trapErrors(settingsName("SaveXmitLockParameter"), [] {
        PskPanel *p = panel();
        // The box is the only source of the value, so without a panel the stored lock stays as it
        // is.
        if (!p)
            return;
        settingsSave(SettingsKeys::XmitLock,
                     p->TXFreqLock->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    });
}

QString CurrentModeTransmitPower()
{
    // Stays empty when the current mode is not an operating mode, or when the lookup throws before
    // assigning.
    QString power;
    common::trapErrors(settingsName("CurrentModeTransmitPower"), [&power] {
        const qint16 mode = shellLinks().currentMode();
        if (common::isOperatingMode(mode))
            power = config::modeTransmitPower(mode);
    });
    return power;
}

} // namespace psk::PSKXcvr
