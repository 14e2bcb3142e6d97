#include "decoder/PathA.h"

#include "decoder/FilterDesign.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace decoder {

namespace {

constexpr int kNyquistTaps = 511;
constexpr double kAfcLimitHz = 61.0;
// Mark's amplitude carries a small bias so that a balanced signal leans to mark.
constexpr double kMarkEnvelopeBias = 1.06;

// Symbol rate 700/11 Hz at 3000 S/s: the band edge keeps its place relative to
// the quarter rate at every speed.
const std::array<double, kNyquistTaps> &NyquistTapsA()
{
    static const std::array<double, kNyquistTaps> taps = [] {
        std::array<double, kNyquistTaps> t{};
        DesignNyquistFilter(t, 700.0 / 11.0, 1.0, 3000.0);
        return t;
    }();
    return taps;
}

// Step gain by the size of the measured phase step, radians per sample.
double afcGain(double v)
{
    const double a = std::abs(v);
    if (a > 1.0)
        return 10.0;
    if (a > 0.5)
        return 5.0;
    if (a > 0.25)
        return 3.0;
    if (a > 0.05)
        return 2.0;
    if (a > 0.03)
        return 1.5;
    return 1.0;
}

} // namespace

PathA::PathA(DecoderState &state, DecoderOutput &output)
    : m_state(state)
    , m_output(output)
{
    NyquistTapsA();
}

void PathA::NyquistDemodulate(double x)
{
    const DecoderSettings &s = m_state.settings;
    const double rate = s.SampleRate.load();
    m_markPhase += (s.MarkTone.load() - m_state.afc.MarkAfcOffset.load()) / rate;
    if (m_markPhase >= 1.0)
        m_markPhase -= 1.0;
    m_spacePhase += (s.SpaceTone.load() - m_state.afc.SpaceAfcOffset.load()) / rate;
    if (m_spacePhase >= 1.0)
        m_spacePhase -= 1.0;

    const bool reverse = s.Reverse.load() == 1;
    const double markPhase = reverse ? m_spacePhase : m_markPhase;
    const double spacePhase = reverse ? m_markPhase : m_spacePhase;
    m_mixRing[0].set(m_mixIndex, x * std::cos(kTwoPi * markPhase));
    m_mixRing[1].set(m_mixIndex, x * std::sin(kTwoPi * markPhase));
    m_mixRing[2].set(m_mixIndex, x * std::cos(kTwoPi * spacePhase));
    m_mixRing[3].set(m_mixIndex, x * std::sin(kTwoPi * spacePhase));

    if (m_mixIndex % 4 == 3)
        decimatedStep();
    m_mixIndex = (m_mixIndex + 1) % 128;
}

double PathA::NyquistFilter(const MirroredRing<512> &ring) const
{
    return dotProduct(ring.window(m_w, kNyquistTaps), NyquistTapsA().data(), kNyquistTaps);
}

void PathA::decimatedStep()
{
    const int w = m_w;
    for (int ch = 0; ch < 4; ++ch)
        m_basebandRing[ch].set(
            w, dotProduct(m_mixRing[ch].window(m_mixIndex, 128), BasebandTaps().data(), 128));
    for (int ch = 0; ch < 4; ++ch)
        m_nyquistRing[ch].set(w, NyquistFilter(m_basebandRing[ch]));

    const double m = kMarkEnvelopeBias * std::hypot(m_nyquistRing[0][w], m_nyquistRing[1][w]);
    const double s = std::hypot(m_nyquistRing[2][w], m_nyquistRing[3][w]);
    m_markEnvelope.set(w, m);
    m_spaceEnvelope.set(w, s);

    if (w % 3 == 0) {
        const double *markRecent = m_markEnvelope.window(w, 256);
        const double *spaceRecent = m_spaceEnvelope.window(w, 256);
        const auto [markLow, markHigh] = std::minmax_element(markRecent, markRecent + 256);
        const auto [spaceLow, spaceHigh] = std::minmax_element(spaceRecent, spaceRecent + 256);
        m_markReference = ((*markHigh * 0.97 + *markLow) * 0.5 + m_markReference) * 0.5;
        m_spaceReference = ((*spaceHigh + *spaceLow) * 0.5 + m_spaceReference * 0.97) * 0.5;
    }

    int d = 0;
    if (m_state.settings.RxPath.load() == 0) {
        const double dm = m - m_markReference;
        const double ds = s - m_spaceReference;
        d = std::abs(dm) * dm - std::abs(ds) * ds < 0.0 ? 1 : 0;
    } else {
        d = m - s < 0.0 ? 1 : 0;
    }

    bitTiming(d);
    m_w = (w + 1) % 512;
}

void PathA::afcForDecision(int d)
{
    if (d == 1)
        AfcUpdate(1, m_nyquistRing[2], m_nyquistRing[3]);
    else
        AfcUpdate(0, m_nyquistRing[0], m_nyquistRing[1]);
}

void PathA::bitTiming(int d)
{
    if (m_bitPosition != 0) {
        ++m_bitPosition;
        if (m_bitPosition < 34 && d == 0) {
            if (m_startMarkCount >= 8) {
                // Too much mark in the first half of the start bit: not a start.
                m_bitPosition = 0;
                m_startMarkCount = 0;
            } else {
                ++m_startMarkCount;
            }
        }
    }

    switch (m_bitPosition) {
    case 0:
        m_startMarkCount = 0;
        if (d == 1)
            m_bitPosition = 1;
        break;
    case 33:
        if (d == 1)
            AfcUpdate(1, m_nyquistRing[2], m_nyquistRing[3]);
        else
            m_bitPosition = 0;
        m_startMarkCount = 0;
        break;
    case 99:
    case 231:
    case 297:
    case 363: afcForDecision(d); break;
    case 165:
        afcForDecision(d);
        m_output.PostToHost(HostCode::MMTTY_LEVEL, kLevelHeartbeat);
        break;
    case 441: {
        if (d == 0)
            AfcUpdate(0, m_nyquistRing[0], m_nyquistRing[1]);
        const DecoderSettings &s = m_state.settings;
        if (m_state.HostLink.OptionCount.load() > 2) {
            const double offset = s.AfcOffset.load();
            m_output.PostToHost(HostCode::MMTTY_MARK,
                                static_cast<std::int32_t>(std::trunc(s.MarkTone.load() - offset)));
            m_output.PostToHost(HostCode::MMTTY_SPACE,
                                static_cast<std::int32_t>(std::trunc(s.SpaceTone.load() - offset)));
        }
        if (m_state.run.Transmitting.load() != 0) {
            m_bitPosition = 0;
        } else {
            const double mean = (m_state.afc.SpaceAfcOffset.load()
                                 + m_state.afc.MarkAfcOffset.load())
                                / 2.0;
            m_output.SetStatusText(0,
                                   QString::asprintf(" %3.2dHz", static_cast<int>(std::trunc(mean))));
        }
        break;
    }
    case 470: m_bitPosition = 0; break;
    default: break;
    }
}

void PathA::AfcUpdate(int selector, const MirroredRing<512> &inPhase,
                      const MirroredRing<512> &quadrature)
{
    if (!m_afcStarted) {
        m_markErrorHistory.fill(0.0);
        m_spaceErrorHistory.fill(0.0);
        m_afcStarted = true;
    }
    // Reversed, the first mixer pair runs at the space tone: its measurement
    // must move the space offset, or the loop pulls each mixer off its tone.
    if (m_state.settings.Reverse.load() == 1)
        selector = 1 - selector;
    const int w = m_w;
    const int previous = (w + 511) % 512;
    // Positive when the mixer lies above the received tone.
    const double e = std::atan2(inPhase[previous], quadrature[previous])
                     - std::atan2(inPhase[w], quadrature[w]);

    auto &history = selector == 0 ? m_markErrorHistory : m_spaceErrorHistory;
    int &index = selector == 0 ? m_markErrorIndex : m_spaceErrorIndex;
    history[index] = e;
    index = (index + 1) % 9;

    double sum = 0.0;
    for (const double v : history)
        sum += v;
    const auto [low, high] = std::minmax_element(history.begin(), history.end());
    const double v = std::clamp((sum - *low - *high) / 7.0, -5.0, 5.0);
    const double stepHz = v * afcGain(v) * 30.0;

    const DecoderSettings &s = m_state.settings;
    const double mark = m_state.afc.MarkAfcOffset.load();
    const double space = m_state.afc.SpaceAfcOffset.load();
    if (std::abs(space + mark) <= std::abs(s.MarkTone.load() - s.SpaceTone.load()) + kAfcLimitHz) {
        // A step that would cross the limit is dropped whole.
        if (selector == 0) {
            if (std::abs(mark + stepHz) <= kAfcLimitHz)
                m_state.afc.MarkAfcOffset.store(mark + stepHz * 0.5);
        } else if (std::abs(space + stepHz) <= kAfcLimitHz) {
            m_state.afc.SpaceAfcOffset.store(space + stepHz);
        }
    }
    m_state.settings.AfcOffset.store(
        (m_state.afc.SpaceAfcOffset.load() + m_state.afc.MarkAfcOffset.load()) / 2.0);
}

} // namespace decoder
