/*
 * Takes the PSK engine's monitor channels through a four-state signal detector and keeps a record
 * and a row of cells for each. MonitorTimerTick drives it: a pass reads every channel's frequency
 * and level, moves the channel between idle, candidate, decoding and fading, and derives quality
 * and strength from the sample tables. ScanMonitorChannels works beside it, counting down the
 * Timeout that decoding renews and calling ResetChannel when it runs out. Both share the records,
 * which carry the state from pass to pass. The static set-up methods talk to the engine alone and
 * touch no record.
 */
#include "monitor/BroadbandMonitor.h"

#include "common/Common.h"
#include "monitor/MonitorTrap.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"
#include "pskengine/PskEngine.h"

#include <cmath>
#include <cstdlib>

namespace monitor {

namespace {

constexpr qint16 kClosedSquelch = 99;
constexpr int kRecentreTicks = 10;
constexpr int kNeighbourHz = 10;
constexpr double kStrengthPercentPerUnit = 0.390625; // 100 / 256

// "###": 0 shows as an empty text.
QString wholeNumber(qint16 value)
{
    return value == 0 ? QString() : QString::number(value);
}

} // namespace

// --- Set-up -------------------------------------------------------------------------

void BroadbandMonitor::clearQualitySamples(qint16 channel)
{
    // The table is indexed by slot first, so one channel's samples are a column through all 20
    // slots.
    for (auto &slot : QualitySamples)
        slot[slotOf(channel)] = 0;
}

// Puts a record back to idle without touching the engine or the row. Frequency, MarkerX and
// Timeout stay in either case; with withCapture false the calls, the capture state and the word
// history stay too.
void BroadbandMonitor::clearChannel(qint16 channel, bool withCapture)
{
    MonitorChannelRecord &r = record(channel);
    r.Count = 0;
    r.State = 0;
    r.Data.clear();
    r.Quality = 0;
    r.Strength = 0;
    clearQualitySamples(channel);
    if (!withCapture)
        return;
    r.Call1.clear();
    r.Call2.clear();
    r.PrevCall1.clear();
    r.CaptureState = 0;
    // Only the flags drop. The old words remain in their slots, so filled has to be tested before
    // a word is used.
    for (MonitorWord &w : MonitorWordHistory[slotOf(channel)])
        w.filled = false;
}

void BroadbandMonitor::initialize()
{
    // The tick advances the index before it samples, so the first samples after this go to slot 4.
    QualityIndex = 3;
    for (qint16 n = kFirstChannel; n <= kLastChannel; ++n) {
        clearChannel(n, true);
        record(n).Timeout = QStringLiteral("0");
        for (auto &slot : StrengthSamples)
            slot[slotOf(n)] = 0;
    }
    StrengthIndex = 0;
    StrengthUpdateCount = 0;
}

void BroadbandMonitor::ResetMonitor(const MonitorPorts &ports)
{
    trapped("PSKXcvr.ResetMonitor", [&] {
        // Read once, so that all rows in the loop are treated alike.
        const bool visible = ports.inputs.channelMonitorVisible();
        for (qint16 n = kFirstChannel; n <= kLastChannel; ++n) {
            clearChannel(n, true);
            if (visible) {
                ports.rows.SetData(n, QString());
                ports.rows.SetFrequency(n, QString());
                ports.rows.SetCall1(n, QString());
                ports.rows.SetCall2(n, QString());
                ports.rows.SetQuality(n, QString());
                ports.rows.SetStrength(n, QString());
            }
        }
    });
}

// Each channel gets its AFC limit, centre frequency, mode and threshold before it is enabled. The
// threshold starts at 99 with speed 0 and stays there until setSquelch replaces it.
void BroadbandMonitor::switchOn(pskengine::PskEngine &engine, qint16 afcLimitHz,
                                std::optional<qint32> modeCode, qint16 sideband)
{
    for (qint16 n = kFirstChannel; n <= kLastChannel; ++n) {
        engine.fnSetAFCLimit(afcLimitHz, n);
        engine.fnSetRXFrequency(CenterFreq(n, sideband), MonitorSearchRange(), n);
        if (modeCode)
            engine.fnSetRXPSKMode(*modeCode, n);
        engine.fnSetSquelchThreshold(kClosedSquelch, 0, n);
        engine.fnEnableRXChannel(n, 1);
    }
}

void BroadbandMonitor::switchOff(pskengine::PskEngine &engine)
{
    for (qint16 n = kFirstChannel; n <= kLastChannel; ++n) {
        engine.fnSetSquelchThreshold(kClosedSquelch, 0, n);
        engine.fnEnableRXChannel(n, 0);
    }
}

void BroadbandMonitor::setSquelch(pskengine::PskEngine &engine, qint16 level, qint16 speed)
{
    for (qint16 n = kFirstChannel; n <= kLastChannel; ++n)
        engine.fnSetSquelchThreshold(level, speed, n);
}

void BroadbandMonitor::setAFCLimit(pskengine::PskEngine &engine, qint16 limitHz)
{
    for (qint16 n = kFirstChannel; n <= kLastChannel; ++n)
        engine.fnSetAFCLimit(limitHz, n);
}

// Returns the channels to their centre frequencies, for instance after a change of sideband or
// mode, and enables them again. The AFC limit and squelch threshold are left as they are.
void BroadbandMonitor::recentre(pskengine::PskEngine &engine, std::optional<qint32> modeCode,
                                qint16 sideband)
{
    for (qint16 n = kFirstChannel; n <= kLastChannel; ++n) {
        engine.fnSetRXFrequency(CenterFreq(n, sideband), MonitorSearchRange(), n);
        if (modeCode)
            engine.fnSetRXPSKMode(*modeCode, n);
        engine.fnEnableRXChannel(n, 1);
    }
}

// --- The channel state machine --------------------------------------------------------

void BroadbandMonitor::sample(qint16 channel, qint16 level)
{
    // All channels write to the same slot during a pass; a second call for a channel in that pass
    // overwrites the first.
    QualitySamples[std::size_t(QualityIndex)][slotOf(channel)] = level;
}

// The divisor is always 20, however few slots are filled, so quality climbs after a signal
// appears: five samples of 40 and fifteen zeros give 200 / 20 = 10. Halves go to the even number,
// so a sum of 50 gives 2.5 and then 2.
void BroadbandMonitor::ComputeMonitorQuality(qint16 channel)
{
    float sum = 0;
    for (const auto &slot : QualitySamples)
        sum += float(slot[slotOf(channel)]);
    record(channel).Quality = qint16(platform::roundHalfEven(double(sum / 20.0f)));
}

void BroadbandMonitor::ComputeMonitorStrength(qint16 channel)
{
    qint16 sum = 0;
    for (const auto &slot : StrengthSamples) {
        // The sum is checked in int before it is stored in 16 bits. Five samples of 8000 reach
        // 32000 after four and 40000 at the fifth, which throws Overflow and leaves Strength
        // unchanged.
        const int next = int(sum) + int(slot[slotOf(channel)]);
        if (next > 32767 || next < -32768)
            throw int(platform::Err::Overflow);
        sum = qint16(next);
    }
    // Scales the mean of the five slots from 256 units to percent: five samples of 128 give 128 *
    // 0.390625 = 50.
    record(channel).Strength =
        qint16(platform::roundHalfEven(double(sum) / 5.0 * kStrengthPercentPerUnit));
}

QString BroadbandMonitor::stationFrequency(qint16 channel, double dialKHz, float pskOffsetHz,
                                           qint16 sideband) const
{
    const double audioKHz = MonitorChannelArray[slotOf(channel)].Frequency / 1000;
    const double offsetKHz = double(pskOffsetHz) / 1000;
    if (sideband == 1)
        return platform::formatNumber(dialKHz + audioKHz + offsetKHz, QStringLiteral("######.000"));
    if (sideband == 0)
        return platform::formatNumber(dialKHz - audioKHz - offsetKHz, QStringLiteral("######.000"));
    return QString();
}

// Frequency, quality and strength cells of a decoding or fading channel.
void BroadbandMonitor::writeCells(const MonitorPorts &ports, qint16 channel, double dialKHz)
{
    const qint16 sideband = ports.inputs.sideband();
    // Without a sideband the frequency cell keeps its earlier text instead of being blanked.
    if (sideband == 0 || sideband == 1)
        ports.rows.SetFrequency(channel, stationFrequency(channel, dialKHz,
                                                          ports.inputs.pskOffsetHz(), sideband));
    ports.rows.SetQuality(channel, wholeNumber(record(channel).Quality));
    ports.rows.SetStrength(channel, wholeNumber(record(channel).Strength));
}

bool BroadbandMonitor::NeighborAlreadyLocked(pskengine::PskEngine &engine, qint16 channel,
                                             qint32 frequencyHz)
{
    // Stays false if the check below fails, so a failure counts as no neighbour found.
    bool locked = false;
    trapped("PSKXcvr.NeighborAlreadyLocked", [&] {
        const auto near = [&](qint16 neighbour) {
            // The range test comes first because channels 3 and 49 have a neighbour outside the
            // array. Only a decoding neighbour counts, and the distance must be under 10 Hz: 9
            // matches, 10 does not.
            return isMonitorChannel(neighbour) && record(neighbour).State == 2 &&
                   std::abs(engine.fnGetRXFrequency(neighbour) - frequencyHz) < kNeighbourHz;
        };
        locked = near(qint16(channel - 1)) || near(qint16(channel + 1));
    });
    return locked;
}

// Returns a channel to its centre frequency and to idle. The record keeps its calls, capture state
// and words even though the row's call cells go blank, and Timeout runs on.
void BroadbandMonitor::ResetChannel(const MonitorPorts &ports, qint16 channel)
{
    trapped("PSKXcvr.ResetChannel", [&] {
        // Must precede every use of the channel, since record() indexes the array with it
        // unchecked here.
        if (!isMonitorChannel(channel))
            throw int(platform::Err::SubscriptOutOfRange);
        ports.engine.fnSetRXFrequency(CenterFreq(channel, ports.inputs.sideband()),
                                      MonitorSearchRange(), channel);
        clearChannel(channel, false);
        if (ports.inputs.channelMonitorVisible()) {
            ports.rows.SetColor(channel, RowColor::kBlack);
            ports.rows.SetData(channel, QString());
            ports.rows.SetFrequency(channel, QString());
            ports.rows.SetQuality(channel, QString());
            ports.rows.SetStrength(channel, QString());
            ports.rows.SetCall1(channel, QString());
            ports.rows.SetCall2(channel, QString());
        }
    });
}

bool BroadbandMonitor::MonitorTimerTick(const MonitorPorts &ports)
{
    return trapped("PSKXcvr.MonitorTimerTick", [&] {
        // One step per pass, not per channel, wrapping from 19 to 0, so the table holds the latest
        // 20 passes.
        QualityIndex = qint16((QualityIndex + 1) % 20);
        pskengine::PskEngine &engine = ports.engine;
        const MonitorInputs &in = ports.inputs;
        const qint16 squelch = in.squelchLevel();
        // 32 bits: 16 would overflow above 546 minutes.
        const qint32 timeoutSeconds = qint32(in.timeoutMinutes()) * 60;
        const double dial = in.transceiverKHz(true);
        const qint16 sideband = in.sideband();
        const bool visible = in.channelMonitorVisible();
        MonitorRows &rows = ports.rows;
        for (qint16 n = kFirstChannel; n <= kLastChannel; ++n) {
            MonitorChannelRecord &r = record(n);
            // Refreshed before the state is looked at, because the centre check, the fading check
            // and stationFrequency all work from this value.
            r.Frequency = engine.fnGetRXFrequency(n);
            const qint32 level = engine.fnGetSignalLevel(n);
            const qint16 L = qint16(std::clamp(level, -32768, 32767));
            const bool above = L >= squelch;
            switch (r.State) {
            case 0:
                if (above) {
                    r.Count = 1;
                    sample(n, L);
                    // The strength slots are zeroed so that the mean does not carry over values
                    // from an earlier signal.
                    for (auto &slot : StrengthSamples)
                        slot[slotOf(n)] = 0;
                    if (visible)
                        rows.SetColor(n, RowColor::kMagenta);
                    r.State = 1;
                } else {
                    // Every tenth tick below the squelch tunes the channel back to its centre, as
                    // the engine's receive frequency may have moved away from it.
                    if (++r.Count >= kRecentreTicks) {
                        r.Count = 0;
                        engine.fnSetRXFrequency(CenterFreq(n, sideband), MonitorSearchRange(), n);
                    }
                    // The test keeps an idle channel from rewriting its empty text cell at every
                    // tick.
                    if (!r.Data.isEmpty()) {
                        r.Data.clear();
                        if (visible)
                            rows.SetData(n, QString());
                    }
                }
                break;
            case 1:
                if (!above) {
                    r.Count = 0;
                    r.Data.clear();
                    if (visible) {
                        rows.SetColor(n, RowColor::kBlack);
                        rows.SetData(n, QString());
                    }
                    clearQualitySamples(n);
                    // One tick below the squelch ends a candidacy; its samples were cleared above
                    // so they cannot count towards the next signal's quality.
                    r.State = 0;
                } else if (!NearCenterFreq(n, qint16(std::clamp(r.Frequency, -32768.0, 32767.0)),
                                           sideband)) {
                    ResetChannel(ports, n);
                } else if (r.Count + 1 < in.startTrigger()) {
                    ++r.Count;
                    sample(n, L);
                } else if (NeighborAlreadyLocked(engine, n, engine.fnGetRXFrequency(n))) {
                    ++r.Count;
                    sample(n, L);
                    ResetChannel(ports, n);
                } else {
                    sample(n, L);
                    r.Count = 0;
                    if (visible) {
                        rows.SetColor(n, RowColor::kRed);
                        if (sideband == 0 || sideband == 1)
                            rows.SetFrequency(n, stationFrequency(n, dial, in.pskOffsetHz(),
                                                                  sideband));
                    }
                    r.State = 2;
                }
                break;
            case 2:
                sample(n, L);
                if (above) {
                    // Renewed at every decoding tick above the squelch, so the countdown
                    // effectively starts when the signal drops. With 0 minutes this writes "0",
                    // which ScanMonitorChannels ignores.
                    r.Timeout = QString::number(timeoutSeconds);
                } else {
                    r.Count = 1;
                    r.State = 3;
                }
                // Also done on the tick that turns to fading. While the signal then stays low,
                // quality and strength are not recomputed, so these last values remain.
                ComputeMonitorQuality(n);
                ComputeMonitorStrength(n);
                if (visible) {
                    if (!above)
                        rows.SetColor(n, RowColor::kBlue);
                    writeCells(ports, n, dial);
                }
                break;
            case 3:
                if (above) {
                    sample(n, L);
                    // While this channel was fading, a neighbour may have locked on the same
                    // signal; going back to decoding would show the station twice.
                    if (NeighborAlreadyLocked(engine, n, qint32(r.Frequency))) {
                        ResetChannel(ports, n);
                        break;
                    }
                    r.Count = 0;
                    ComputeMonitorQuality(n);
                    ComputeMonitorStrength(n);
                    if (visible) {
                        rows.SetColor(n, RowColor::kRed);
                        writeCells(ports, n, dial);
                    }
                    r.State = 2;
                } else if (r.Count + 1 < in.stopTrigger()) {
                    sample(n, L);
                    ++r.Count;
                } else {
                    sample(n, L);
                    r.Count = 0;
                    r.Quality = 0;
                    clearQualitySamples(n);
                    r.Strength = 0;
                    if (visible) {
                        rows.SetColor(n, RowColor::kBlack);
                        rows.SetData(n, QString());
                        rows.SetQuality(n, QString());
                        rows.SetStrength(n, QString());
                        // A row with a captured call keeps its frequency, so the station can still
                        // be found after its signal has gone.
                        if (r.Call1.isEmpty() && r.Call2.isEmpty())
                            rows.SetFrequency(n, QString());
                    }
                    r.State = 0;
                }
                break;
            default:
                throw int(platform::Err::InvalidProcedureCall);
            }
        }
    });
}

void BroadbandMonitor::ScanMonitorChannels(const MonitorPorts &ports)
{
    trapped("PSKXcvr.ScanMonitorChannels", [&] {
        for (qint16 n = kFirstChannel; n <= kLastChannel; ++n) {
            MonitorChannelRecord &r = record(n);
            bool ok = false;
            const qint32 t = r.Timeout.toInt(&ok);
            // A Timeout that is not a number ends the scan here, and the channels after this one
            // are not counted down in this pass.
            if (!ok)
                throw int(platform::Err::TypeMismatch);
            // A count of 0 means no countdown is running. From "60" the channel is reset on the
            // sixtieth scan, when t is 1 and "0" has been stored, so it is not reset again until
            // decoding renews the count.
            if (t > 0) {
                r.Timeout = QString::number(t - 1);
                if (t <= 1)
                    ResetChannel(ports, n);
            }
        }
    });
}

} // namespace monitor
