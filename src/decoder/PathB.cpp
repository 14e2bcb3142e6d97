#include "decoder/PathB.h"

#include "decoder/FilterDesign.h"

#include <cmath>
#include <numbers>

namespace decoder {

namespace {

constexpr int kBlockTaps = 512;

// Symbol rate 500/11 Hz at 1500 S/s: half amplitude at 1/33 of the reduced
// rate, one bit being 33 reduced samples at every speed.
const std::array<double, kBlockTaps> &BlockTapsB()
{
    static const std::array<double, kBlockTaps> taps = [] {
        std::array<double, kBlockTaps> t{};
        DesignNyquistFilter(t, 500.0 / 11.0, 1.0, 1500.0);
        return t;
    }();
    return taps;
}

// The pulse tables in the order of a ring window (oldest first), so that the
// newest value meets tap 0.
std::array<double, 128> reversed(const std::array<double, 128> &taps)
{
    std::array<double, 128> r{};
    for (int k = 0; k < 128; ++k)
        r[k] = taps[127 - k];
    return r;
}

} // namespace

SpreadPulseShaper::SpreadPulseShaper(const DecoderSettings &settings,
                                     const SharedDecodeState &shared)
    : m_settings(settings)
    , m_shared(shared)
{}

double SpreadPulseShaper::SpreadPulseFilter(int channel, double a)
{
    if (m_settings.DecodeMode.load() != Mode::Spread)
        return a;
    static const std::array<double, 128> wide = reversed(SpreadPulseWide());
    static const std::array<double, 128> narrow = reversed(SpreadPulseNarrow());

    if (m_shared.DecoderSnr != m_lastSnr) {
        m_lastSnr = m_shared.DecoderSnr;
        m_smoothedSnr = (m_shared.DecoderSnr * 0.3 + m_smoothedSnr) / 1.3;
    }
    if (m_smoothedSnr < 13.0)
        m_useNarrowPulse = 1;
    else if (m_smoothedSnr > 16.0)
        m_useNarrowPulse = 0;

    int &newest = m_newest[channel];
    newest = (newest + 1) % 128;
    m_registers[channel].set(newest, a);
    const auto &taps = m_useNarrowPulse ? narrow : wide;
    return dotProduct(m_registers[channel].window(newest, 128), taps.data(), 128);
}

PathB::PathB(DecoderState &state, DecoderOutput &output, SavedTextFile *savedText)
    : m_state(state)
    , m_sinks{state, output, savedText}
    , m_pulse(state.settings, m_shared)
    , m_block(m_shared, m_pulse, m_sinks)
    , m_selectiv(m_shared, m_sinks)
{
    BlockTapsB();
}

double PathB::BlockPathFilter(const MirroredRing<512> &ring) const
{
    return dotProduct(ring.window(m_c, kBlockTaps), BlockTapsB().data(), kBlockTaps);
}

double PathB::SpreadFilter(const MirroredRing<512> &ring) const
{
    return dotProduct(ring.window(m_c, kBlockTaps), SpreadTaps().data(), kBlockTaps);
}

void PathB::DemodulateBlockPath(double x)
{
    const DecoderSettings &s = m_state.settings;
    const double rate = s.SampleRate.load();
    const bool afcOn = s.AfcOff.load() == 0;
    const double markOffset = afcOn ? m_state.afc.MarkAfcOffset.load() : 0.0;
    const double spaceOffset = afcOn ? m_state.afc.SpaceAfcOffset.load() : 0.0;
    m_markPhase += (s.MarkTone.load() - markOffset) / rate;
    if (m_markPhase >= 1.0)
        m_markPhase -= 1.0;
    m_spacePhase += (s.SpaceTone.load() - spaceOffset) / rate;
    if (m_spacePhase >= 1.0)
        m_spacePhase -= 1.0;

    const bool reverse = s.Reverse.load() == 1;
    const double markPhase = reverse ? m_spacePhase : m_markPhase;
    const double spacePhase = reverse ? m_markPhase : m_spacePhase;
    m_mixRing[0].set(m_mixIndex, x * std::cos(kTwoPi * markPhase));
    m_mixRing[1].set(m_mixIndex, x * std::sin(kTwoPi * markPhase));
    m_mixRing[2].set(m_mixIndex, x * std::cos(kTwoPi * spacePhase));
    m_mixRing[3].set(m_mixIndex, x * std::sin(kTwoPi * spacePhase));

    if (m_mixIndex % 8 == 7) {
        const int c = m_c;
        for (int ch = 0; ch < 4; ++ch)
            m_basebandRing[ch].set(
                c, dotProduct(m_mixRing[ch].window(m_mixIndex, 128), BasebandTaps().data(), 128));

        const int mode = s.DecodeMode.load();
        for (int ch = 0; ch < 4; ++ch) {
            if (mode == Mode::Selectiv)
                m_selectivRing[ch].set(c, BlockPathFilter(m_basebandRing[ch]));
            else if (mode == Mode::Spread)
                m_filteredRing[ch].set(c, SpreadFilter(m_basebandRing[ch]));
            else
                m_filteredRing[ch].set(c, BlockPathFilter(m_basebandRing[ch]));
        }

        if (m_state.run.Transmitting.load() == 0 && (c == 256 || c == 0)) {
            const int first = c == 256 ? 0 : 256;
            if (mode == Mode::Selectiv)
                m_selectiv.DecodeBlockSelectiv(m_selectivRing, first);
            else
                m_block.DecodeBlock(m_filteredRing, first);
        }
        m_c = (c + 1) % 512;
    }
    m_mixIndex = (m_mixIndex + 1) % 128;
}

} // namespace decoder
