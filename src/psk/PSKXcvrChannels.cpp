// The receive channels: the active channel, each channel's frequency, AFC
// and squelch mark, and the modulation names.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"
#include "psk/PSKXcvr.h"
#include "psk/PSKXcvrState.h"
#include "psk/PskPanel.h"
#include "psk/PskShellLinks.h"
#include "tuning/TuningPanel.h"
#include "pskengine/EngineCalls.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <cmath>
#include <limits>

namespace psk::PSKXcvr {

namespace {

// Holds the three receive channels' tuning, AFC and squelch mark, and builds the modulation names.
// What it keeps lives in the shared state, indexed by channel, while the active channel selects
// the entry that calls without a channel argument work on. Selecting a channel makes it active
// first and then brings the transmit frequency, panel, AFC and IMD display into line with it.
// Frequency calls clamp their value and end in one engine call that sends the frequency together
// with the search range.
constexpr double kLowestHz = 100.0;
constexpr double kHighestHz = 3500.0;
constexpr double kSquelchRange = 99.0;

void checkChannel(qint16 channel)
{
    // Must run before a channel is used as an array index or sent to the engine, since the lookups
    // that follow do no bounds check.
    if (channel < 0 || channel >= common::kReceivePaneCount)
        throw int(platform::Err::SubscriptOutOfRange);
}

// Not a number counts as too low.
double clampedHz(double hz)
{
    // Negated on purpose: a comparison with NaN is false, so NaN lands here, whereas hz <
    // kLowestHz would let it through. 50 gives 100 and 4000 gives 3500.
    if (!(hz >= kLowestHz))
        return kLowestHz;
    return std::min(hz, kHighestHz);
}

qint16 toInt16(double value)
{
    // Rounding comes before the range test, so 32767.4 is accepted as 32767 while 32767.6 throws
    // Overflow. NaN fails the negated test and throws too, which keeps the cast below within
    // range. In the default rounding mode halves go to the even number: 2.5 gives 2.
    const double rounded = std::nearbyint(value);
    if (!(rounded >= std::numeric_limits<qint16>::min() &&
          rounded <= std::numeric_limits<qint16>::max()))
        throw int(platform::Err::Overflow);
    return qint16(rounded);
}

// Needs one of the three PSK modes set; otherwise even the tune names come back empty, because the
// rate is settled before the code is looked at. Code 1 in PSK63 gives "QPSK63 USB".
QString modulationName(qint16 code, bool transmit)
{
    const std::function<bool(qint16)> &isMode = shellLinks().isMode;
    QString rate;
    if (isMode(common::OperatingMode::PSK31))
        rate = QStringLiteral("31");
    else if (isMode(common::OperatingMode::PSK63))
        rate = QStringLiteral("63");
    else if (isMode(common::OperatingMode::PSK125))
        rate = QStringLiteral("125");
    else
        return {};
    switch (code) {
    case 0:
        return QStringLiteral("BPSK") + rate + QStringLiteral(" USB");
    case 1:
        return QStringLiteral("QPSK") + rate + QStringLiteral(" USB");
    case 2:
        return QStringLiteral("QPSK") + rate + QStringLiteral(" LSB");
    // The two tune codes exist for transmitting only, so the receive side gets an empty name. Code
    // 5, out of sequence, is BPSK on the lower sideband.
    case 3:
        return transmit ? QStringLiteral("Tune") : QString();
    case 4:
        return transmit ? QStringLiteral("Tune ID") : QString();
    case 5:
        return QStringLiteral("BPSK") + rate + QStringLiteral(" LSB");
    default:
        return {};
    }
}

} // namespace

// The receive side takes the rig's frequency text in all cases. The transmit side takes the QSO's
// text while transmitting or while the scale follows the transmit frequency. Text that is not a
// number gives 0.
double dialKHz(bool transmitSide)
{
    const State &s = state();
    const bool followQso = transmitSide && (s.Transmitting || FollowsTransmitFrequency());
    const QString text =
        followQso ? shellLinks().qsoFrequencyText() : shellLinks().rigFrequencyText();
    return platform::textToDouble(text).valueOr(0.0);
}

qint32 pskOffsetHz()
{
    const auto hz = platform::textToDouble(config::pskText(config::PskText::PSKOffset));
    // Text that is not a number counts as no offset, but a number beyond the 16-bit range throws,
    // so callers must expect that.
    return hz ? toInt16(*hz) : 0;
}

// --- The active channel ---------------------------------------------------------------

void SelectActiveChannel(qint16 channel, bool copyToTransmit)
{
    common::trapErrors(QStringLiteral("PSKXcvr.SelectActiveChannel"), [=] {
        common::Common::DebugLog(QStringLiteral("PSKXcvr.SelectActiveChannel, theChannel = ") +
                                 QString::number(channel) + QStringLiteral(", UpdateXmitFreq = ") +
                                 (copyToTransmit ? QStringLiteral("True") : QStringLiteral("False")));
        State &s = state();
        // The channel stays fixed during a transmission, and the request is dropped before its
        // number is even checked.
        if (s.Transmitting)
            return;
        checkChannel(channel);
        // The peak belongs to one channel's signal, so it survives selecting the same channel
        // again.
        if (channel != s.ActiveChannel)
            ResetPeakImd();
        // Set before the steps below, because the transmit frequency and the AFC flag are both
        // worked out for whichever channel is active.
        s.ActiveChannel = channel;
        PskPanel *p = panel();
        // A ticked lock box forces the copy even when the caller did not ask for it. The first
        // call stores the frequency and the second sends the stored one, so their order matters.
        if (copyToTransmit || (p && p->TXFreqLock->isChecked())) {
            UpdateTransmitToReceiveFrequency();
            SetTransmitFrequency();
        }
        display::PSKDisplay::SetReceivePane(channel);
        const std::size_t c = std::size_t(channel);
        if (p)
            p->RcvSquelchThresholdDisplay->setText(QString::number(s.SquelchThreshold[c]));
        const bool afc = s.AFCEnabled[c] != 0;
        // Setting a checkbox to the value it already has emits no signal, so its handler would not
        // run; in that case, or without a panel, the AFC is applied directly. The flag goes first
        // because the limit sent depends on it.
        if (!p || p->RcvAFCEnabledCheckbox->isChecked() == afc) {
            SetReceiveAFCEnabled(s.AFCEnabled[c]);
            SetReceiveAFCLimit();
        } else {
            p->RcvAFCEnabledCheckbox->setChecked(afc); // its handler applies it
        }
        ClearIMDInfo();
    });
}

qint16 ActiveChannel()
{
    return state().ActiveChannel;
}

// --- Frequencies -----------------------------------------------------------------------

double GetReceiveAudioFrequency()
{
    return state().ReceiveFrequencyHz[std::size_t(state().ActiveChannel)];
}

void SetReceiveFrequency(double hz)
{
    common::trapErrors(QStringLiteral("PSKXcvr.SetReceiveFrequency"), [hz] {
        SetReceiveFrequencyAndSearchLimit(ActiveChannel(), clampedHz(hz));
    });
}

void SetChannelReceiveFrequency(qint16 channel, double hz)
{
    common::trapErrors(QStringLiteral("PSKXcvr.SetChannelReceiveFrequency"), [=] {
        checkChannel(channel);
        const double clamped = clampedHz(hz);
        // Stored at once, clamped, so that readers of the state see the new frequency without
        // waiting for the engine to report it.
        state().ReceiveFrequencyHz[std::size_t(channel)] = clamped;
        SetReceiveFrequencyAndSearchLimit(channel, clamped);
    });
}

void SetReceiveFrequencyAndSearchLimit(qint16 channel, double hz)
{
    common::trapErrors(QStringLiteral("PSKXcvr.SetReceiveFrequencyAndSearchLimit"), [=] {
        checkChannel(channel);
        // The engine takes whole Hz, so 1000.6 is sent as 1001. The search range is read from the
        // slider at the time of the call.
        pskengine::fnSetRXFrequency(qint32(std::nearbyint(hz)),
                                    config::pskSlider(config::PskSlider::SearchLimit), channel);
    });
}

// --- AFC ----------------------------------------------------------------------------------

void SetReceiveAFCEnabled(qint16 value)
{
    state().AFCEnabled[std::size_t(state().ActiveChannel)] = value;
}

void SelectAFC(bool doppler)
{
    common::trapErrors(QStringLiteral("PSKXcvr.SelectAFC"), [doppler] {
        if (doppler) {
            // Remembered before the slider is overwritten: a limit of 50 is kept here, the slider
            // goes to 3000, and selecting non-Doppler puts 50 back.
            state().NonDopplerAFCLimit = config::pskSlider(config::PskSlider::AFCLimit);
            config::loadPskSlider(config::PskSlider::AFCLimit, GetAFCDopplerValue());
        } else {
            config::loadPskSlider(config::PskSlider::AFCLimit, state().NonDopplerAFCLimit);
        }
        SaveRcvAFCLimitParameter();
    });
}

// --- Squelch mark ----------------------------------------------------------------------

void DisplayRcvSquelchThreshold(qint16 channel)
{
    common::trapErrors(QStringLiteral("PSKXcvr.DisplayRcvSquelchThreshold"), [channel] {
        checkChannel(channel);
        // The mark's position is a fraction of the bar: a threshold of 33 gives 33 / 99, about
        // 0.33. The divisor is a double, so nothing is truncated.
        if (tuning::TuningPanel *t = tuningPanel())
            t->markSquelch(state().SquelchThreshold[std::size_t(channel)] / kSquelchRange);
    });
}

// --- Names ---------------------------------------------------------------------------------

QString ReceiveModulationName()
{
    return modulationName(state().ReceiveModulationIndex, false);
}

QString TransmitModulationName()
{
    return modulationName(state().TransmitModulationIndex, true);
}

} // namespace psk::PSKXcvr
