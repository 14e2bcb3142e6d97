// The audio transmitter's three waveforms and the DOOK envelope.
#include "decoder/DecoderSettings.h"
#include "decoder/FakeDecoderOutput.h"
#include "decoder/FakeTransmitters.h"
#include "decoder/TxGenerators.h"
#include "decoder/TxRing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>
#include <complex>
#include <numbers>

namespace decoder {
namespace {

// The ring and the generators hold references to the members above them, so the declaration order
// matters. The releases counter stands in for the thread that would drop the PTT line.
class Generators : public ::testing::Test
{
protected:
    using Samples = std::array<std::int16_t, kTxBufferSamples>;

    DecoderState state;
    FakeDecoderOutput output;
    RecordingTransmitters tx;
    TxRing ring{state.run.Transmitting, output};
    int releases = 0;
    TxGenerators gen{state, ring, tx, output, [this] { ++releases; }};

    // Generates the next buffer for whatever state is in force, so successive calls walk through a
    // transmission.
    Samples afsk()
    {
        Samples s{};
        gen.GenerateAFSK(s);
        return s;
    }
    // Through the two start buffers and the first letters shift.
    void startAfsk()
    {
        // The first call plays the space buffer, the second glides to mark, and the third sends
        // the generator's own shift without touching the ring. The state is then 3.
        state.run.Transmitting = 1;
        afsk();
        afsk();
        afsk();
    }
};

TEST_F(Generators, AfskCharacterGlidesAndHolds)
{
    startAfsk();
    ring.TXBufferCommand('E', TxRing::kStore);
    // Taken by hand so that the next generated buffer carries E and not a second shift.
    EXPECT_EQ(ring.TXBufferCommand(0, TxRing::kNextCode), 0) << "the ring's own start shift";
    const Samples e = afsk();
    EXPECT_EQ(output.text(), "E");
    const auto &f = gen.afskFrequencies();
    // E is 30: bits 0 to 4 are 0, 1, 1, 1, 1; a 1 bit is space.
    const bool space[7] = {true, false, true, true, true, true, false};
    // The previous character ended on its mark stop slot, so the start slot is expected to glide.
    bool previous = false;
    for (int slot = 0; slot < 7; ++slot) {
        const int first = slot * 264;
        const int last = slot == 6 ? 1980 : first + 264;
        const double target = space[slot] ? 2295.0 : 2125.0;
        const bool changes = space[slot] != previous;
        for (int i = first; i < last; ++i) {
            const int n = i - first;
            // Even the last gliding sample, n = 79, is still about 0.07 Hz away from its target on
            // a 170 Hz shift, well above the limit used here.
            if (changes && n < 80) {
                EXPECT_GT(std::abs(f[std::size_t(i)] - target), 1e-6) << "gliding at " << i;
            }
            if (!changes || n >= 80) {
                EXPECT_NEAR(f[std::size_t(i)], target, 0.5) << "held at " << i;
            }
        }
        previous = space[slot];
    }
    for (const std::int16_t v : e)
        EXPECT_LE(std::abs(int(v)), 24000);
}

TEST_F(Generators, AfskHasNoPhaseJumpBetweenCharacters)
{
    startAfsk();
    ring.TXBufferCommand('R', TxRing::kStore);
    ring.TXBufferCommand('Y', TxRing::kStore);
    // Removes the ring's start shift. R and Y are both letters-case codes, so no shift comes
    // between them and the two buffers are adjacent characters.
    ring.TXBufferCommand(0, TxRing::kNextCode);
    const Samples a = afsk();
    const Samples b = afsk();
    // At most one step of the highest tone, plus truncation.
    const double largestStep = 24000.0 * 2.0 * std::numbers::pi * 2295.0 / 12000.0 + 2.0;
    // A sine cannot change by more than its amplitude times the phase step, about 28840 here,
    // while a jump in phase could reach 48000.
    EXPECT_LE(std::abs(int(b[0]) - int(a[1979])), largestStep);
}

TEST_F(Generators, AfskStartAndEndBuffers)
{
    state.run.Transmitting = 1;
    const Samples rise = afsk();
    EXPECT_EQ(tx.calls(), QStringList{"PttOn"});
    EXPECT_EQ(state.run.Transmitting.load(), 2);
    // The samples must stay under the rising half-cosine, which is 0 at the start and half the
    // amplitude at sample 198.
    for (int i = 0; i < 396; ++i)
        EXPECT_LE(std::abs(int(rise[std::size_t(i)])),
                  24000.0 * (0.5 - 0.5 * std::cos(std::numbers::pi * i / 396)) + 1.0);
    afsk();
    EXPECT_EQ(state.run.Transmitting.load(), 3);

    // Forces the ending directly, without a stop request or a drained ring.
    state.run.Transmitting = 5;
    const Samples end = afsk();
    EXPECT_EQ(state.run.Transmitting.load(), 0);
    EXPECT_EQ(releases, 1);
    int loud = 0;
    for (int i = 0; i < 264; ++i)
        loud += end[std::size_t(i)] != 0;
    // Not all 264 samples can count, since truncation turns those near a zero crossing or the end
    // of the fade into 0.
    EXPECT_GT(loud, 200) << "the mark tail";
    for (int i = 264; i < 1980; ++i)
        ASSERT_EQ(end[std::size_t(i)], 0) << i;
}

TEST_F(Generators, ChannelsOfTheFrames)
{
    Samples mono{};
    mono.fill(1000);
    std::array<std::int16_t, 2 * kTxBufferSamples> frames{};
    struct Row
    {
        int channel;
        std::int16_t left;
        std::int16_t right;
    };
    for (const Row row : {Row{0, 1000, 1000}, Row{1, 1000, 0}, Row{2, 0, 1000}}) {
        CopyToFrames(mono, frames, row.channel);
        EXPECT_EQ(frames[0], row.left) << row.channel;
        EXPECT_EQ(frames[1], row.right) << row.channel;
        // Positions 3958 and 3959 are the two halves of frame 1979, the last one, which proves
        // that the copy runs to the end.
        EXPECT_EQ(frames[3958], row.left);
        EXPECT_EQ(frames[3959], row.right);
    }
}

TEST(DookEnvelope, TableAndResponse)
{
    const auto h = designDookEnvelope();
    double sum = 0.0;
    for (int k = 0; k < kDookTaps; ++k) {
        sum += h[std::size_t(k)];
        // Symmetry about 511.5 gives every frequency the same delay, which is what lets the
        // envelope be treated as a pure lag.
        EXPECT_NEAR(h[std::size_t(k)], h[std::size_t(kDookTaps - 1 - k)], 1e-15);
    }
    EXPECT_NEAR(sum, 1.0, 1e-12);
    const std::pair<int, double> telling[] = {{0, -2.057905561e-05}, {100, -1.54465117e-05},
                                             {300, 0.0002410720813}, {400, -0.001426595483},
                                             {480, 0.008846711663}, {511, 0.01136674673}};
    for (const auto &[k, value] : telling)
        EXPECT_NEAR(h[std::size_t(k)], value, 1.1e-5) << k;

    // Magnitude of the filter's response at a multiple of the bit rate. The raised cosine falls
    // from 0.75 to 2.25 times that rate, so at 1.0 it stands at 0.5 × (1 + cos 30°) = 0.933, or
    // -0.6 dB, and at 1.5 at one half, or -6 dB.
    const auto responseDb = [&](double baudMultiple) {
        const double f = baudMultiple / 264.0; // cycles a sample
        std::complex<double> sumC;
        for (int k = 0; k < kDookTaps; ++k)
            sumC += h[std::size_t(k)] * std::polar(1.0, -2.0 * std::numbers::pi * f * k);
        return 20.0 * std::log10(std::abs(sumC));
    };
    EXPECT_NEAR(responseDb(1.0), -0.6, 0.3);
    EXPECT_NEAR(responseDb(1.5), -6.0, 0.3);
    // The raised cosine's own value at twice the baud: 20 log10(0.067).
    EXPECT_NEAR(responseDb(2.0), -23.5, 0.3);
    // Cut to 1024 taps, the first side lobe (near 2.55 x baud) stands at -59.2 dB.
    for (double m = 2.5; m <= 20.0; m += 0.05)
        EXPECT_LT(responseDb(m), -59.0) << m;
    // Beyond the top of the first side lobe the tighter limit applies all the way up.
    for (double m = 2.6; m <= 20.0; m += 0.05)
        EXPECT_LT(responseDb(m), -60.0) << m;
}

TEST_F(Generators, DookEnvelopeStepsAboutTwoBitsLate)
{
    // The line starts out all zero and is full of ones after 1024 calls, so 2048 steps show both
    // the rise and the settled value.
    std::vector<double> step;
    for (int i = 0; i < 2048; ++i)
        step.push_back(gen.DookEnvelopeFilter(0, 1.0));
    // Half of a symmetric table: the step is half way after 512 samples.
    EXPECT_LT(step[510], 0.5);
    EXPECT_NEAR(step[511], 0.5, 1e-12);
    EXPECT_GT(step[512], 0.5);
    // The negative lobes of the table push the step above 1 before it settles, by 5 to 9 per cent.
    const double overshoot = *std::max_element(step.begin(), step.end()) - 1.0;
    EXPECT_GT(overshoot, 0.05);
    EXPECT_LT(overshoot, 0.09);
    EXPECT_NEAR(step.back(), 1.0, 1e-12);
    // A tolerance of 0 demands an exact zero although the mark line is full of ones by now, so any
    // sharing between the lines would show.
    EXPECT_NEAR(gen.DookEnvelopeFilter(1, 0.0), 0.0, 0.0) << "each tone has its own line";
}

TEST_F(Generators, DookStatesMoveOn)
{
    state.settings.TxMode = TxModes::Dook;
    state.run.Transmitting = 1;
    Samples s{};
    gen.Generate(s);
    EXPECT_EQ(tx.calls(), QStringList{"PttOn"});
    gen.Generate(s);
    EXPECT_EQ(state.run.Transmitting.load(), 3);
    // The third buffer is the opening shift: one space slot, then mark long enough for its
    // envelope to reach full height despite the delay.
    gen.Generate(s);
    int peak = 0;
    for (const std::int16_t v : s)
        peak = std::max(peak, std::abs(int(v)));
    EXPECT_GT(peak, 20000);
    EXPECT_LE(peak, 2 * 24000);
    state.run.Transmitting = 5;
    gen.Generate(s);
    EXPECT_EQ(state.run.Transmitting.load(), 0);
    EXPECT_EQ(releases, 1);
}

TEST_F(Generators, PseudoFskTonesOnSpace)
{
    state.settings.TxMode = TxModes::PseudoFsk;
    // Starting at state 3 skips the two start buffers. The generator still sends its own shift,
    // because its flag is initially clear.
    state.run.Transmitting = 3;
    ring.TXBufferCommand('E', TxRing::kStore); // after the first letters shift
    Samples s{};
    gen.Generate(s); // the letters shift, 0: only the start bit sounds
    gen.Generate(s); // the ring's start shift
    gen.Generate(s); // E
    const bool space[7] = {true, false, true, true, true, true, false};
    for (int slot = 0; slot < 7; ++slot) {
        const int first = slot * 264;
        const int last = slot == 6 ? 1980 : first + 264;
        // At 12000 samples a second the 5000 Hz tone repeats every 12 samples and crosses zero
        // twice in them, so 220 of the 264 samples are non-zero.
        int loud = 0;
        for (int i = first; i < last; ++i)
            loud += s[std::size_t(i)] != 0;
        if (space[slot]) {
            EXPECT_GT(loud, 200) << slot;
            EXPECT_EQ(s[std::size_t(first)], 0) << "each tone slot starts at phase 0";
            EXPECT_EQ(s[std::size_t(first + 1)],
                      std::int16_t(std::trunc(32760.0 * std::sin(2.0 * std::numbers::pi * 5000 / 12000))));
        } else {
            EXPECT_EQ(loud, 0) << slot;
        }
    }
}

} // namespace
} // namespace decoder
