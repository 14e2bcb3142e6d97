// The transceiver's mode for PSK, the optimal-offset retune ("Opt") that
// moves every channel and the monitor's with the dial, the split
// transmission's hold at the optimal offset, and tuning to a frequency and
// mode commanded from outside.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "config/LiveSettings.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"
#include "psk/PSKXcvr.h"
#include "psk/PSKXcvrState.h"
#include "psk/PskShellLinks.h"
#include "pskengine/EngineCalls.h"
#include "suitelinks/radio/RadioControl.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <cmath>
#include <optional>

namespace psk::PSKXcvr {

namespace {

using config::PskText;

// Audio range for the optimal offset and the receive channels; a value outside it is held at the
// nearer end.
constexpr double kRcvMinFreqHz = 100.0;
constexpr double kRcvMaxFreqHz = 3500.0;
// About 72.34 Hz from one monitor channel to the next.
constexpr double kMonitorSpacingHz = 3400.0 / 47.0;
// How long the active channel stays without search and AFC after a retune, before
// OptRestoreSearchAFC gives them back.
constexpr int kOptRestoreDelayMs = 5000;
// The dial of any amateur band lies far below this; a command beyond it is not a frequency.
constexpr double kHighestDialKHz = 100000000.0;

void offsetsDebug(const QString &text)
{
    common::Common::DebugLog(text);
}

QString offsetsNumber(double value)
{
    return platform::generalNumberText(value, 15, platform::currentSymbols());
}

// Unreadable text becomes 0.0, which the callers below take as "no dial" and refuse to tune from.
double offsetsTextValue(const QString &text)
{
    return platform::textToDouble(text).valueOr(0.0);
}

double offsetsBounded(double hz)
{
    return std::clamp(hz, kRcvMinFreqHz, kRcvMaxFreqHz);
}

// The transceiver mode for PSK by the first transceiver-mode button set.
std::optional<QString> offsetsXcvrMode(qint16 sideband)
{
    // Only button 0 depends on the sideband, and there every value but 1 gives LSB. An unknown
    // sideband of -1 must therefore be turned away before this point, as both paths that lead here
    // do.
    switch (config::pskOption(config::PskOption::PSKMode)) {
    case 0:
        return sideband == 1 ? QStringLiteral("USB") : QStringLiteral("LSB");
    case 1:
        return QStringLiteral("RTTY");
    case 2:
        return QStringLiteral("RTTY-R");
    case 3:
        return QStringLiteral("PKT");
    case 4:
        return QStringLiteral("PKT-R");
    default:
        return std::nullopt;
    }
}

void offsetsSendXcvrMode(const QString &dial, qint16 sideband)
{
    const std::optional<QString> mode = offsetsXcvrMode(sideband);
    if (!mode) {
        offsetsDebug(QStringLiteral("PSKXcvr.UpdateXCVRMode: no PSKModeButton selected"));
        return;
    }
    suitelinks::radio::xcvrFreqMode(dial, *mode, QString());
    // Pending events run before this returns, so handlers may already have changed texts or state
    // when the caller goes on.
    QCoreApplication::processEvents();
}

// The optimal offset written back bounded: its change handler saves it.
double offsetsBoundedOptimalOffset(double hz)
{
    const double bounded = offsetsBounded(hz);
    const QString text = offsetsNumber(bounded);
    // Written only when the text differs, so an offset already in range does not set off the
    // change handler. An offset of 50 is written back as 100, and 9000 as 3500.
    if (config::pskText(PskText::OptimalOffset) != text)
        config::setPskText(PskText::OptimalOffset, text);
    return bounded;
}

// The monitor channels follow the dial's move of deltaHz: each non-idle
// record moves by whole channel spacings and its engine channel is tuned
// where its signal now lies.
void offsetsShiftMonitorChannels(double deltaHz)
{
    const ShellLinks &links = shellLinks();
    links.clearHeardChannels();
    // These two are copies, not references: ResetMonitor below empties the live arrays, and the
    // loop then fills them again from what was copied here.
    const auto records = MonitorChannelArray();
    const auto words = MonitorWordHistory();
    std::array<qint32, kMonitorChannels> engineHz{};
    for (int i = 0; i < kMonitorChannels; ++i) {
        // Read before the reset, while the engine channels still stand on their signals. Idle
        // channels keep 0 here and are skipped later by the same State test.
        if (records[std::size_t(i)].State != 0)
            engineHz[std::size_t(i)] = pskengine::fnGetRXFrequency(kMonitorFirstChannel + i);
    }
    ResetMonitor();
    // Rounds to the nearest whole spacing. A delta of 350 Hz is 4.84 spacings and gives 5, so the
    // signal on channel 10 goes to channel 5; -350 gives -5 and channel 15; 30 is 0.41 spacings
    // and gives 0.
    const auto shift = qint32(std::floor(deltaHz / kMonitorSpacingHz + 0.5));
    // For a move of less than about half a spacing the channels stay cleared and are not tuned
    // again.
    if (shift == 0) {
        links.clearDeadHeardEntries();
        return;
    }
    const double dial = dialKHz(true);
    const double pskOffset = double(
        platform::textToSingle(config::pskText(PskText::PSKOffset), platform::currentSymbols())
            .valueOr(0.0f));
    const bool usb = state().Sideband == 1;
    // The loop runs over the destinations, each taking its record from channel + shift. The bounds
    // keep that source inside the array: with channels 3 to 49, a shift of 5 fills 3 to 44 from 8
    // to 49, and -5 fills 8 to 49 from 3 to 44. Signals pushed past either end are dropped.
    const qint32 first = shift > 0 ? kMonitorFirstChannel : kMonitorFirstChannel - shift;
    const qint32 last = shift > 0 ? kMonitorLastChannel - shift : kMonitorLastChannel;
    monitor::MonitorRows &rows = links.openedChannelMonitorRows();
    for (qint32 channel = first; channel <= last; ++channel) {
        const std::size_t from = std::size_t(channel + shift - kMonitorFirstChannel);
        const std::size_t to = std::size_t(channel - kMonitorFirstChannel);
        const MonitorChannelRecord &record = records[from];
        if (record.State == 0)
            continue;
        MonitorChannelArray()[to] = record;
        MonitorWordHistory()[to] = words[from];
        // The remainder of the rounding is not lost: the engine gets the signal's exact new audio
        // frequency, not the channel's centre. A signal at 1000 Hz with a delta of 350 is tuned to
        // 650 Hz on its new channel.
        pskengine::fnSetRXFrequency(qint32(std::nearbyint(engineHz[from] - deltaHz)),
                                    MonitorSearchRange(), channel);
        const qint16 ch = qint16(channel);
        rows.SetCall1(ch, record.Call1);
        rows.SetCall2(ch, record.Call2);
        rows.SetFrequency(ch, offsetsNumber(record.Frequency));
        rows.SetQuality(ch, QString::number(record.Quality));
        rows.SetStrength(ch, QString::number(record.Strength));
        rows.SetData(ch, record.Data);
        // A record without a second call has no station to move in the heard list, so just its row
        // is filled.
        if (!record.Call2.trimmed().isEmpty()) {
            const double shiftKHz = (record.Frequency + pskOffset) / 1000.0;
            links.updateHeardChannel(usb ? dial + shiftKHz : dial - shiftKHz, ch);
        }
    }
    links.clearDeadHeardEntries();
}

} // namespace

// --- The transceiver's mode ------------------------------------------------------------

void UpdateXCVRMode(qint16 sideband)
{
    // Read ahead of the trap because the text is also part of the name under which an error is
    // reported.
    const QString dial = shellLinks().rigFrequencyText();
    offsetsDebug(QStringLiteral("PSKXcvr.UpdateXCVRMode, theSideband = ") +
                 QString::number(sideband));
    common::trapErrors(
        QStringLiteral("PSKXcvr.UpdateXCVRMode, MorvaneMain.XCVR_RXFreq.Text = ") + dial,
        [sideband, dial] {
            // Stored even when it is -1, which means that the sideband is unknown. Nothing is sent
            // then, and the retune, the split hold and SetFreqMode refuse to act until a sideband
            // is set.
            state().Sideband = sideband;
            if (sideband == -1)
                return;
            offsetsSendXcvrMode(dial, sideband);
        });
}

// --- The optimal receive offset -------------------------------------------------------

void SetOptimalRcvFrequency()
{
    // Moves the dial by the distance between the active signal and the optimal offset, so the
    // signal keeps its radio frequency but is heard at the offset. With the dial at 14070 kHz, a
    // signal at 1850 Hz and an offset of 1500 Hz, delta is 350 Hz and the dial goes to 14070.35 in
    // USB or 14069.65 in LSB.
    offsetsDebug(QStringLiteral("PSKXcvr.SetOptimalRcvFrequency"));
    common::trapErrors(QStringLiteral("PSKXcvr.SetOptimalRcvFrequency"), [] {
        State &s = state();
        if (s.Sideband == -1) {
            offsetsDebug(QStringLiteral("PSKXcvr.SetOptimalRcvFrequency: unknown sideband"));
            return;
        }
        const QString offsetText = config::pskText(PskText::OptimalOffset);
        // An empty offset ends the retune. Text that is not a number gets past this test, counts
        // as 0 and is then bounded to 100.
        if (offsetText.isEmpty()) {
            offsetsDebug(QStringLiteral("PSKXcvr.SetOptimalRcvFrequency: Optimal Offset is 0"));
            return;
        }
        const ShellLinks &links = shellLinks();
        // Without a dial the move would send the transceiver to about 0 kHz.
        const double dial = offsetsTextValue(links.rigFrequencyText());
        if (dial == 0.0) {
            offsetsDebug(
                QStringLiteral("PSKXcvr.SetOptimalRcvFrequency: no transceiver frequency"));
            return;
        }
        const qint16 active = ActiveChannel();
        const std::size_t a = std::size_t(active);
        // With a limit of 0 the AFC cannot pull the active channel away while the dial and the
        // audio frequencies are moving. OptRestoreSearchAFC sets the limit again when the restore
        // timer fires.
        pskengine::fnSetAFCLimit(0, active);
        const double wanted = offsetsTextValue(offsetText);
        offsetsDebug(QStringLiteral("   ReceiveChannel = ") + QString::number(active));
        offsetsDebug(QStringLiteral("   XCVR frequency = ") + links.qsoFrequencyText());
        offsetsDebug(QStringLiteral("   OptimalReceiveOffset = ") + offsetsNumber(wanted));
        offsetsDebug(QStringLiteral("   RcvMinFreq = ") + offsetsNumber(kRcvMinFreqHz));
        offsetsDebug(QStringLiteral("   RcvMaxFreq = ") + offsetsNumber(kRcvMaxFreqHz));
        const double optimal = offsetsBoundedOptimalOffset(wanted);
        offsetsDebug(QStringLiteral("   Bounded OptimalReceiveOffset = ") + offsetsNumber(optimal));
        const double signal = s.ReceiveFrequencyHz[a];
        const double delta = signal - optimal;
        offsetsDebug(QStringLiteral("   SignalOffset = ") + offsetsNumber(signal));
        offsetsDebug(QStringLiteral("   DeltaFreq = ") + offsetsNumber(delta));
        // In USB a higher dial lowers the audio frequency of a signal, in LSB it raises it, hence
        // the opposite signs.
        const double rig = s.Sideband == 1 ? dial + delta / 1000.0 : dial - delta / 1000.0;
        offsetsDebug(QStringLiteral("   OptimalRigFrequency = ") + offsetsNumber(rig));

        // A search range of 0 holds the channel exactly on the optimal offset until the restore;
        // the other channels below get the normal range at once.
        pskengine::fnSetRXFrequency(qint32(std::nearbyint(optimal)), 0, active);
        s.ReceiveFrequencyHz[a] = optimal;

        // Split is left for the retune only when it is enabled in the setup, the radio reports
        // split and the reported VFO is not "0". Otherwise the plain qsy is enough.
        const bool onSubVfo =
            config::setupCheck(config::SetupCheck::SplitEnabled) == 1 &&
            suitelinks::radio::radioIsSplit() &&
            suitelinks::radio::itemText(suitelinks::radio::ClientItem::RadioVFO) !=
                QLatin1String("0");
        if (onSubVfo) {
            // The order matters: the qsy has to go out while split is off, and split must come
            // back afterwards.
            suitelinks::radio::disableXcvrSplit();
            suitelinks::radio::qsy(rig);
            suitelinks::radio::enableXcvrSplit();
        } else {
            suitelinks::radio::qsy(rig);
        }
        links.frequenciesChanged();
        links.startOptRestoreTimer(kOptRestoreDelayMs);

        // Every signal's audio moved by -delta in both sidebands.
        const qint32 range = config::pskSlider(config::PskSlider::SearchLimit);
        for (qint16 channel = 0; channel < common::kReceivePaneCount; ++channel) {
            if (channel == active)
                continue;
            const std::size_t c = std::size_t(channel);
            const QString n = QString::number(channel);
            double hz = s.ReceiveFrequencyHz[c];
            offsetsDebug(QStringLiteral("   original ReceiveFrequency(") + n +
                         QStringLiteral(") = ") + offsetsNumber(hz));
            // With a delta of 350, a channel at 600 Hz goes to 250 and one at 2000 to 1650. A
            // result outside 100 to 3500 Hz is held at the edge, where the channel no longer sits
            // on its signal.
            hz -= delta;
            offsetsDebug(QStringLiteral("   Adjusted ReceiveFrequency(") + n +
                         QStringLiteral(") = ") + offsetsNumber(hz));
            hz = offsetsBounded(hz);
            offsetsDebug(QStringLiteral("   Bounded ReceiveFrequency(") + n +
                         QStringLiteral(") = ") + offsetsNumber(hz));
            s.ReceiveFrequencyHz[c] = hz;
            pskengine::fnSetRXFrequency(qint32(std::nearbyint(hz)), range, channel);
        }
        // While the Channel Monitor is not visible the monitor's records and engine channels stay
        // as they are.
        if (s.ChannelMonitorVisible)
            offsetsShiftMonitorChannels(delta);
        offsetsDebug(QStringLiteral("PSKXcvr.SetOptimalRcvFrequency: complete"));
    });
}

void OptRestoreSearchAFC()
{
    offsetsDebug(QStringLiteral("PSKXcvr.OptRestoreSearchAFC"));
    common::trapErrors(QStringLiteral("PSKXcvr.OptRestoreSearchAFC"), [] {
        const qint16 active = ActiveChannel();
        // The retune has already written the offset back bounded, so this is the frequency the
        // active channel was pinned to.
        const double optimal = offsetsTextValue(config::pskText(PskText::OptimalOffset));
        // With AFC off the channel stays pinned where the retune put it.
        if (state().AFCEnabled[std::size_t(active)] != 0) {
            const qint32 range = config::pskSlider(config::PskSlider::SearchLimit);
            offsetsDebug(QStringLiteral("   restoring search: ") + QString::number(range));
            // First the search range at the same frequency, then the AFC limit; both come from the
            // sliders as they stand now, not as they were at the retune.
            pskengine::fnSetRXFrequency(qint32(std::nearbyint(optimal)), range, active);
            const qint32 limit = config::pskSlider(config::PskSlider::AFCLimit);
            offsetsDebug(QStringLiteral("   restoring AFC: ") + QString::number(limit));
            pskengine::fnSetAFCLimit(limit, active);
        }
        offsetsDebug(QStringLiteral("PSKXcvr.OptRestoreSearchAFC: complete"));
    });
}

// --- The split transmission's hold ----------------------------------------------------

void SetOptimalTXFrequency()
{
    common::trapErrors(QStringLiteral("PSKXcvr.SetOptimalTXFrequency"), [] {
        State &s = state();
        const QString offsetText = config::pskText(PskText::OptimalOffset);
        if (s.Sideband == -1 || offsetText.isEmpty())
            return;
        // Raised before the dial is known, so the early returns below must lower it again. While
        // it is set, the saved frequency and trace flags wait for ResetOptimalTXFrequency.
        s.OptimalOffsetHold = true;
        const ShellLinks &links = shellLinks();
        const double dial = offsetsTextValue(links.rigFrequencyText());
        if (dial == 0.0) {
            s.OptimalOffsetHold = false;
            return;
        }
        const double wanted = offsetsTextValue(offsetText);
        offsetsDebug(QStringLiteral("PSKXcvr.SetOptimalTXFrequency"));
        offsetsDebug(QStringLiteral("   XCVR RX frequency = ") + offsetsNumber(dial));
        offsetsDebug(QStringLiteral("   OptimalTransmitOffset = ") + offsetsNumber(wanted));
        offsetsDebug(QStringLiteral("   RcvMinFreq = ") + offsetsNumber(kRcvMinFreqHz));
        offsetsDebug(QStringLiteral("   RcvMaxFreq = ") + offsetsNumber(kRcvMaxFreqHz));
        const double optimal = offsetsBoundedOptimalOffset(wanted);
        const double delta = s.TransmitFrequencyHz - optimal;
        offsetsDebug(QStringLiteral("   Bounded OptimalTransmitOffset = ") +
                     offsetsNumber(optimal));
        offsetsDebug(QStringLiteral("   TransmitFrequency = ") +
                     offsetsNumber(s.TransmitFrequencyHz));
        offsetsDebug(QStringLiteral("   DeltaFreq = ") + offsetsNumber(delta));
        // With the dial at 14070 kHz in USB, a transmit frequency of 1850 Hz and an offset of 1500
        // Hz, the transmit side goes to 14070.35 and the same radio frequency is sent with 1500 Hz
        // audio.
        const double rigTx = s.Sideband == 1 ? dial + delta / 1000.0 : dial - delta / 1000.0;
        if (rigTx == 0.0) {
            s.OptimalOffsetHold = false;
            return;
        }
        offsetsDebug(QStringLiteral("   OptimalRigTXFrequency = ") + offsetsNumber(rigTx));
        suitelinks::radio::setXcvrMonoSplit(offsetsNumber(rigTx));
        // Sends the unchanged receive dial after the split command, so reception stays where it
        // was.
        suitelinks::radio::qsy(dial);
        links.frequenciesChanged();
        // Both values must be saved before the lines below overwrite them, as
        // ResetOptimalTXFrequency has no other source for them.
        s.SavedTransmitFrequency = s.TransmitFrequencyHz;
        s.SavedPaneTraceFlags = s.PaneTraceFlags;
        s.PaneTraceFlags.fill(false);
        s.TransmitFrequencyHz = optimal;
        pskengine::fnSetTXFrequency(qint32(std::nearbyint(optimal)));
    });
}

// Does not look at OptimalOffsetHold itself. Without a hold it would bring back whatever was saved
// last, so the flag has to be tested before the call.
void ResetOptimalTXFrequency()
{
    common::trapErrors(QStringLiteral("PSKXcvr.ResetOptimalTXFrequency"), [] {
        State &s = state();
        s.TransmitFrequencyHz = s.SavedTransmitFrequency;
        s.PaneTraceFlags = s.SavedPaneTraceFlags;
        s.OptimalOffsetHold = false;
        // Else the next ordinary transmission would go out on the optimal
        // offset, which TXFreq does not show.
        pskengine::fnSetTXFrequency(qint32(std::nearbyint(s.TransmitFrequencyHz)));
    });
}

// --- Frequency and mode from outside ---------------------------------------------------

void SetFreqMode(qint16 mode, const QString &frequency, const QString &qsx)
{
    const QString line = QStringLiteral("PSKXcvr.SetFreqMode, thePSKMode = ") +
                         QString::number(mode) + QStringLiteral(", theFreq = ") + frequency +
                         QStringLiteral(", theQSX = ") + qsx;
    offsetsDebug(line);
    common::trapErrors(line, [mode, &frequency] {
        const State &s = state();
        if (s.Sideband == -1)
            return;
        // Any peer of the suite may send this: only a whole, plausible
        // frequency retunes the transceiver.
        const platform::Result<double> kHz = platform::textToDouble(frequency);
        // The order counts: the value is looked at only once the conversion has succeeded. NaN and
        // infinity fall to isfinite, and zero, negative numbers and anything from 1e8 kHz up to
        // the range tests.
        if (!kHz || !std::isfinite(*kHz) || !(*kHz > 0.0) || !(*kHz < kHighestDialKHz)) {
            offsetsDebug(QStringLiteral("PSKXcvr.SetFreqMode: not a frequency: ") + frequency);
            return;
        }
        const bool usb = s.Sideband == 1;
        const double pskOffset = pskOffsetHz();
        const double optimal = offsetsTextValue(config::pskText(PskText::OptimalOffset));
        // The distance in kHz from the dial to the wanted signal. With an offset of 1500 Hz and no
        // PSK offset it is 1.5, so 14071.5 needs a dial of 14070.0 in USB and 14073.0 in LSB.
        const double shift = optimal / 1000.0 + pskOffset / 1000.0;
        const double dial = usb ? *kHz - shift : *kHz + shift;
        // One decimal, so the dial is set to the nearest 0.1 kHz.
        const QString dialText = platform::formatNumber(dial, QStringLiteral("#######.0"));
        const ShellLinks &links = shellLinks();
        links.setQsoFrequencyText(dialText);
        // Lets the work queued by the first text run before the second one is set; the same is
        // done after each of the steps that follow.
        QCoreApplication::processEvents();
        links.setRigFrequencyText(dialText);
        QCoreApplication::processEvents();

        // Modes 0 and 6 select PSK31, 2 and 7 PSK63, 5 and 8 PSK125. Any other number leaves -1,
        // so the operating mode stays and the transceiver just gets its dial and mode.
        qint16 button = -1;
        if (mode == 0 || mode == 6)
            button = common::OperatingMode::PSK31;
        else if (mode == 2 || mode == 7)
            button = common::OperatingMode::PSK63;
        else if (mode == 5 || mode == 8)
            button = common::OperatingMode::PSK125;
        if (button >= 0 && !links.isMode(button)) {
            links.setMode(button);
            QCoreApplication::processEvents();
            SelectActiveChannel(ActiveChannel(), false);
        } else {
            offsetsSendXcvrMode(dialText, state().Sideband);
        }
        // The dial was chosen so that the station lies at the optimal offset, so the active
        // channel is put there whatever the mode number was.
        SetChannelReceiveFrequency(ActiveChannel(), optimal);
        // Modes 0, 2 and 5 select modulation 0 in USB and 5 in LSB; modes 6, 7 and 8 select 1 in
        // USB and 2 in LSB. For other modes the selection stays untouched.
        qint16 modulation = -1;
        if (mode == 0 || mode == 2 || mode == 5)
            modulation = usb ? 0 : 5;
        else if (mode == 6 || mode == 7 || mode == 8)
            modulation = usb ? 1 : 2;
        if (modulation >= 0)
            config::selectPskOption(config::PskOption::RcvModulation, modulation);
    });
}

} // namespace psk::PSKXcvr
