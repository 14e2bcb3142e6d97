#include "rttyengine/FrameDetector.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rttyengine {

namespace {

constexpr int kDataBits = 5;
constexpr int kStopStep = (kDataBits + 1) * FrameDetector::kStepsPerBit;
// The hunt for the next start bit opens a quarter bit into the stop bit's
// second half, so that a sender with one stop bit is caught too.
constexpr int kHuntAfterStart = kStopStep + FrameDetector::kStepsPerBit / 4;
// A start seen late (noise held the decision on mark) may have ended earlier.
constexpr int kSearchBefore = 8;
// A frame reaches back this far before its start bit's end: the mark bit
// before it and where that bit's window begins.
constexpr int kFrameLead = 2 * FrameDetector::kStepsPerBit;
// The timing prior: an alignment this many steps or more from the predicted
// one pays kPriorWeight bit amplitudes.
constexpr double kPriorSteps = 16.0;
constexpr double kPriorWeight = 2.0;
// Where the hunt saw no start bit, the mark envelope over the start bit
// is below this share of the one over the bit before.
constexpr double kFallenShare = 0.5;
// Per character, for the bit amplitude and the period.
constexpr double kAmplitudeSmoothing = 0.1;
// Tuning errors the frame decision tries, Hz.
constexpr double kTrialOffsetsHz[] = {-3.0, -2.0, -1.0, 0.0, 1.0, 2.0, 3.0};
// The coherence is measured over the trial offsets this close; wider ones
// fit flutter's turning phase too.
constexpr double kCoherenceOffsetHz = 2.0;
// Per trial step between the two tones' offsets, in noise powers (the mean
// square of one bit's filter output on noise alone).
constexpr double kOffsetApartNoise = 2.0;
constexpr double kNoiseSmoothing = 0.1; // per character
// Per character; and the phase model decides from when the mean coherence
// reaches kCoherentEnough until it falls below kCoherenceLost. A
// phase-continuous sender keeps about 0.95 at -10 dB and 0.87 at -12 dB at
// 45.45 Bd, 0.97 at -7 dB at 75 Bd, and about 0.99 through slow fading.
// Flutter gives about 0.80 at 45.45 Bd but 0.85 at 75 Bd, with swings to
// 0.90, and the phase model loses a character in three when it decides
// through flutter; a sender whose phase breaks at every bit gives about 0.67.
constexpr double kCoherenceSmoothing = 0.0625;
constexpr double kCoherentEnough = 0.93;
constexpr double kCoherenceLost = 0.88;
// Back to back with 1.5 stop bits.
constexpr double kNominalPeriod = 7.5 * FrameDetector::kStepsPerBit;

// Bit k of a frame (mark before, start, five data bits, stop) under a code.
constexpr bool isMarkBit(int code, int k)
{
    return k == 0 || k == kDataBits + 2 || (k >= 2 && ((code >> (k - 2)) & 1));
}

} // namespace

void FrameDetector::Tone::tune(double hz, double rateHz)
{
    rotation = std::polar(1.0, -2.0 * std::numbers::pi * hz / rateHz);
}

FrameDetector::FrameDetector(CodeSink sink)
    : m_sink(std::move(sink))
    , m_history(kHistory)
{}

void FrameDetector::setup(double markHz, double spaceHz, double baud, double rateHz)
{
    m_rateHz = rateHz;
    m_blockSamples = std::max(1, int(std::lround(rateHz / baud / kStepsPerBit)));
    m_blockFill = 0;
    m_mark = Tone{};
    m_space = Tone{};
    m_ringAt = 0;
    m_step = 0;
    std::fill(m_history.begin(), m_history.end(), Envelopes{});
    m_startSeen = -1;
    m_huntFrom = 0;
    m_lastStart = -1;
    m_period = kNominalPeriod;
    m_coherence = 0.0;
    m_coherent = false;
    m_framesSeen = 0;
    m_noisePower = 0.0;
    m_bitAmplitude = 0.0;
    retune(markHz, spaceHz);
}

void FrameDetector::retune(double markHz, double spaceHz)
{
    m_mark.tune(markHz, m_rateHz);
    m_space.tune(spaceHz, m_rateHz);
    const double bitSeconds = double(m_blockSamples * kStepsPerBit) / m_rateHz;
    m_spaceTurn = std::polar(1.0, -2.0 * std::numbers::pi * (spaceHz - markHz) * bitSeconds);
}

void FrameDetector::process(std::span<const float> samples)
{
    for (const float x : samples) {
        m_mark.block += double(x) * m_mark.phasor;
        m_space.block += double(x) * m_space.phasor;
        m_mark.phasor *= m_mark.rotation;
        m_space.phasor *= m_space.rotation;
        if (++m_blockFill == m_blockSamples)
            endBlock();
    }
}

void FrameDetector::endBlock()
{
    m_blockFill = 0;
    for (Tone *t : {&m_mark, &m_space}) {
        t->phasor /= std::abs(t->phasor); // no drift in the oscillator's amplitude
        t->sum += t->block - t->ring[std::size_t(m_ringAt)];
        t->ring[std::size_t(m_ringAt)] = t->block;
        t->block = 0.0;
    }
    m_ringAt = (m_ringAt + 1) % kStepsPerBit;
    if (m_ringAt == 0) // rounding in the running sums stays bounded
        for (Tone *t : {&m_mark, &m_space}) {
            t->sum = 0.0;
            for (const auto &b : t->ring)
                t->sum += b;
        }

    const double m = std::abs(m_mark.sum);
    const double s = std::abs(m_space.sum);
    const std::size_t last = std::size_t((m_ringAt + kStepsPerBit - 1) % kStepsPerBit);
    m_history[std::size_t(m_step % kHistory)] = {m,
                                                  s,
                                                  m_mark.sum,
                                                  m_space.sum,
                                                  m_mark.phasor * std::conj(m_space.phasor),
                                                  m_mark.ring[last],
                                                  m_space.ring[last]};
    ++m_step;

    // Hunting: the first step from m_huntFrom on that leans to space.
    if (m_startSeen < 0) {
        for (std::int64_t k = std::max(m_huntFrom, m_step - kHistory / 2); k < m_step; ++k)
            if (at(k) < 0.0) {
                m_startSeen = k;
                break;
            }
        if (m_startSeen < 0)
            m_huntFrom = m_step;
    }
    if (m_startSeen >= 0 && m_step > m_startSeen + kSearchSteps + kStopStep)
        frame();
}

void FrameDetector::frame()
{
    // The start bit's end that fits the whole frame best: mark before the
    // start bit (the last stop bit or idle), start on space, data bits as
    // decided as they can be, stop on mark. The mark before keeps a frame
    // from sliding a bit late when the character ends in a long space run.
    // Characters sent back to back keep the sender's bit clock: near where
    // the last one predicts, an alignment needs less evidence.
    std::int64_t best = m_startSeen;
    double bestScore = -1e300;
    const bool predicting = m_lastStart >= 0;
    const double predicted = double(m_lastStart) + m_period;
    // A start bit with the space tone in a notch shows only as the mark
    // falling to the faded space, where the envelopes may not cross: the
    // hunt then first sees a later space bit. So the search reaches back
    // to where the last character predicts this one, if the hunt has not
    // passed the next; there only where the mark tone falls away over the
    // start bit, so that a carrier's last mark does not make a character.
    const std::int64_t seenFrom = m_startSeen - kSearchBefore;
    std::int64_t from = seenFrom;
    if (predicting && double(from) > predicted - kPriorSteps
        && double(m_startSeen) < predicted + m_period - kPriorSteps)
        from = std::int64_t(predicted - kPriorSteps);
    const std::int64_t first =
        std::max({from, m_step - kHistory + 1 + kFrameLead, std::int64_t(kFrameLead)});
    if (first > m_startSeen + kSearchSteps) { // too close to the beginning
        m_startSeen = -1;
        m_huntFrom = first;
        return;
    }
    for (std::int64_t t = first; t <= m_startSeen + kSearchSteps; ++t) {
        if (t < seenFrom && envelopes(t).mark >= kFallenShare * envelopes(t - kStepsPerBit).mark)
            continue;
        double score = at(t - kStepsPerBit) - at(t) + at(t + kStopStep);
        for (int i = 1; i <= kDataBits; ++i)
            score += std::abs(at(t + i * kStepsPerBit));
        if (predicting)
            score -= m_bitAmplitude * kPriorWeight
                     * std::min(std::abs(double(t) - predicted), kPriorSteps) / kPriorSteps;
        if (score > bestScore) {
            bestScore = score;
            best = t;
        }
    }
    double amplitude = 0.0;
    for (int i = 0; i < kDataBits; ++i)
        amplitude += std::abs(at(best + (i + 1) * kStepsPerBit)) / kDataBits;
    const int code = frameCode(best);
    m_bitAmplitude = m_lastStart < 0 ? amplitude
                                     : m_bitAmplitude + kAmplitudeSmoothing * (amplitude - m_bitAmplitude);
    m_sink(code);
    const double period = double(best - m_lastStart);
    if (m_lastStart >= 0 && std::abs(period - m_period) <= kPriorSteps)
        m_period += kAmplitudeSmoothing * (period - m_period);
    m_lastStart = best;
    m_startSeen = -1;
    m_huntFrom = best + kHuntAfterStart;
}

int FrameDetector::frameCode(std::int64_t startEnd)
{
    // The sender's phase runs on through the frame: unchanged against the
    // mark oscillator over a mark bit, turned by m_spaceTurn over a space
    // bit. So each of the 32 codes predicts how the eight bits' filter
    // outputs (mark before, start, data, stop) line up in phase; the code
    // whose outputs add up largest wins (multiple-bit non-coherent
    // detection). A few trial frequency offsets keep a residual tuning
    // error from spoiling the sum.
    // Each tone's gain is the channel's own: with a path a millisecond or
    // two late the two tones fade apart, and one may sit in a notch. So a
    // code scores each tone's sum as the energy it gathers for a gain of
    // its own, |sum|^2 / bits (the best fit of amplitude and phase): a tone
    // in a notch gathers next to nothing whichever code is tried and leaves
    // the decision to the other, where summing magnitudes let it pull.
    constexpr int kBits = kDataBits + 3;
    std::array<std::complex<double>, kBits> mark{}, space{};
    for (int k = 0; k < kBits; ++k) {
        const std::int64_t end = startEnd + (k - 1) * kStepsPerBit;
        const Envelopes &e = envelopes(end);
        mark[std::size_t(k)] = e.markSum;
        space[std::size_t(k)] = e.spaceSum * envelopes(end - kStepsPerBit).spaceToMark;
    }
    // Bit by bit, each with a phase of its own: plainCode on the whole bit
    // (what the coherence is measured on), bitCode on its two halves, which
    // keeps a bit whose phase turns within it (flutter) from cancelling.
    int plainCode = 0;
    int bitCode = 0;
    double bitMetric = std::abs(mark[0]) + std::abs(space[1]) + std::abs(mark[kBits - 1]);
    for (int i = 0; i < kDataBits; ++i) {
        const double m = std::abs(mark[std::size_t(i + 2)]);
        const double s = std::abs(space[std::size_t(i + 2)]);
        if (m > s)
            plainCode |= 1 << i;
        bitMetric += std::max(m, s);
        const std::int64_t end = startEnd + (i + 1) * kStepsPerBit;
        if (halvesAt(end, true) > halvesAt(end, false))
            bitCode |= 1 << i;
    }
    const double bitSeconds = double(m_blockSamples * kStepsPerBit) / m_rateHz;
    double bitCodeMetric = 0.0; // the bit-by-bit code's, along the phase model
    // Each tone's fit for each code and trial offset: near a notch a tone's
    // phase turns on its own, so the two tones may take different offsets.
    // An offset apart costs what noise alone gains by it, so that steady
    // tones keep one offset between them.
    constexpr int kOffsets = int(std::size(kTrialOffsetsHz));
    std::array<std::array<double, kOffsets>, 32> markFit{}, spaceFit{};
    for (int o = 0; o < kOffsets; ++o) {
        const std::complex<double> drift =
            std::polar(1.0, -2.0 * std::numbers::pi * kTrialOffsetsHz[o] * bitSeconds);
        for (int code = 0; code < 32; ++code) {
            std::complex<double> markSum = 0.0, spaceSum = 0.0, turn = 1.0;
            int markBits = 0;
            for (int k = 0; k < kBits; ++k) {
                if (isMarkBit(code, k)) {
                    ++markBits;
                    markSum += mark[std::size_t(k)] * turn;
                } else {
                    spaceSum += space[std::size_t(k)] * turn;
                    turn *= m_spaceTurn;
                }
                turn *= drift;
            }
            if (code == plainCode && std::abs(kTrialOffsetsHz[o]) <= kCoherenceOffsetHz)
                bitCodeMetric = std::max(bitCodeMetric, std::abs(markSum) + std::abs(spaceSum));
            // At least the mark before and the stop are on mark, the start
            // on space.
            markFit[std::size_t(code)][std::size_t(o)] = std::norm(markSum) / markBits;
            spaceFit[std::size_t(code)][std::size_t(o)] = std::norm(spaceSum) / (kBits - markBits);
        }
    }
    const double apartCost = kOffsetApartNoise * m_noisePower;
    int bestCode = 0;
    double bestMetric = -1.0;
    for (int code = 0; code < 32; ++code)
        for (int a = 0; a < kOffsets; ++a)
            for (int b = 0; b < kOffsets; ++b) {
                const double metric = markFit[std::size_t(code)][std::size_t(a)]
                                      + spaceFit[std::size_t(code)][std::size_t(b)]
                                      - apartCost * std::abs(a - b);
                if (metric > bestMetric) {
                    bestMetric = metric;
                    bestCode = code;
                }
            }
    // How much of the bits' energy the phase model gathers for the code the
    // bits say (not for the best of 32 codes, which fits noise and scrambled
    // phase too): near 1 for a phase-continuous sender, well below when the
    // phase breaks (a sender that switches oscillators, flutter).
    if (bitMetric > 0.0) {
        // A running mean at first, so that the choice is soon made.
        ++m_framesSeen;
        const double weight = std::max(kCoherenceSmoothing, 1.0 / double(m_framesSeen));
        m_coherence += weight * (bitCodeMetric / bitMetric - m_coherence);
    }
    if (m_coherent ? m_coherence < kCoherenceLost : m_coherence >= kCoherentEnough)
        m_coherent = !m_coherent;
    const int code = m_coherent ? bestCode : bitCode;
    // The noise: what the filter of the tone not sent gathers.
    double noise = 0.0;
    for (int k = 0; k < kBits; ++k)
        noise += std::norm(isMarkBit(code, k) ? space[std::size_t(k)] : mark[std::size_t(k)]) / kBits;
    m_noisePower = m_framesSeen <= 1 ? noise : m_noisePower + kNoiseSmoothing * (noise - m_noisePower);
    return code;
}

double FrameDetector::halvesAt(std::int64_t end, bool mark) const
{
    std::complex<double> late = 0.0, early = 0.0;
    for (int j = 0; j < kStepsPerBit; ++j) {
        const Envelopes &e = envelopes(end - j);
        (j < kStepsPerBit / 2 ? late : early) += mark ? e.markBlock : e.spaceBlock;
    }
    return std::abs(late) + std::abs(early);
}

} // namespace rttyengine
