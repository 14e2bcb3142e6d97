// The engine's detector on generated AFSK, code by code.
#include "rttyengine/FrameDetector.h"

#include "decoder/testing/RttySignal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

using namespace rttyengine;
namespace rtty = decoder::signal;

namespace {

std::vector<int> detect(const std::vector<double> &audio, const rtty::RttyTone &tone)
{
    std::vector<int> codes;
    FrameDetector detector([&](int code) { codes.push_back(code); });
    detector.setup(tone.markHz, tone.markHz + tone.shiftHz, tone.baud, rtty::kRateHz);
    std::vector<float> block;
    for (std::size_t at = 0; at < audio.size(); at += 240) {
        const std::size_t n = std::min<std::size_t>(240, audio.size() - at);
        block.assign(audio.begin() + std::ptrdiff_t(at), audio.begin() + std::ptrdiff_t(at + n));
        for (float &v : block)
            v /= 32768.0f;
        detector.process(block);
    }
    return codes;
}

// What was sent, after at most two characters read from the carrier's rise.
::testing::AssertionResult endsWith(const std::vector<int> &received, const std::vector<int> &sent)
{
    if (received.size() >= sent.size() && received.size() <= sent.size() + 2
        && std::equal(sent.rbegin(), sent.rend(), received.rbegin()))
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << "received";
    for (const int c : received)
        failure << ' ' << c;
    return failure;
}

// Every code twice, each after each.
std::vector<int> everyCode()
{
    std::vector<int> codes;
    for (int round = 0; round < 2; ++round)
        for (int c = 0; c < 32; ++c)
            codes.push_back(c);
    return codes;
}

std::vector<int> randomCodes(unsigned seed, int count)
{
    std::mt19937 random(seed);
    std::vector<int> codes(std::size_t(count), 0);
    for (int &c : codes)
        c = int(random() % 32);
    return codes;
}

// Edit distance of what was received against what was sent; what the
// detector reads before the first character is not counted.
int codeErrors(const std::vector<int> &sent, const std::vector<int> &received)
{
    std::vector<int> row(received.size() + 1, 0);
    for (std::size_t i = 1; i <= sent.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (std::size_t j = 1; j <= received.size(); ++j) {
            const int up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1,
                               diagonal + (sent[i - 1] == received[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row.back();
}

// AFSK from a sender whose phase jumps at every element, as when it
// switches between two free-running oscillators or restarts one.
std::vector<double> phaseBreakingAfsk(const std::vector<int> &codes, const rtty::RttyTone &tone,
                                      unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> turn(0.0, 1.0);
    const double bitSamples = rtty::kRateHz / tone.baud;
    std::vector<double> out;
    double end = 0.0;
    auto element = [&](bool mark, double bits) {
        end += bits * bitSamples;
        const double step = (mark ? tone.markHz : tone.markHz + tone.shiftHz) / rtty::kRateHz;
        double phase = turn(random);
        while (double(out.size()) < end) {
            out.push_back(tone.amplitude * std::sin(2.0 * std::numbers::pi * phase));
            phase += step;
        }
    };
    element(true, 20.0);
    for (const int code : codes) {
        element(false, 1.0);
        for (int bit = 0; bit < 5; ++bit)
            element(((code >> bit) & 1) != 0, 1.0);
        element(true, 1.5);
    }
    element(true, 3.0);
    return out;
}

} // namespace

TEST(FrameDetector, DecodesEveryCodeAtEachSpeedAndShift)
{
    struct Row
    {
        const char *name;
        double baud;
        double shiftHz;
    };
    const Row rows[] = {
        {"45.45 Bd", rtty::kBaud45, 170.0},
        {"50 Bd", rtty::kBaud50, 170.0},
        {"75 Bd", rtty::kBaud75, 170.0},
        {"850 Hz shift", rtty::kBaud45, 850.0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        rtty::RttyTone tone;
        tone.baud = row.baud;
        tone.shiftHz = row.shiftHz;
        const std::vector<int> sent = everyCode();
        EXPECT_TRUE(endsWith(detect(rtty::AfskModulate(sent, tone, 0.5, 3.0), tone), sent));
    }
}

TEST(FrameDetector, PicksUpAgainAfterAPauseOffTheCharacterClock)
{
    // The timing carried from the last character must not hold the next
    // one to a clock the sender has left.
    rtty::RttyTone tone;
    const std::vector<int> first = randomCodes(1, 20);
    const std::vector<int> second = randomCodes(2, 20);
    std::vector<double> audio = rtty::AfskModulate(first, tone, 0.5, 1.0);
    const std::vector<double> more = rtty::AfskModulate(second, tone, 0.377, 3.0);
    // Without the carrier's fall and rise between: steady mark.
    constexpr std::ptrdiff_t kRamp = rtty::kRateHz / 100;
    audio.resize(audio.size() - std::size_t(kRamp));
    audio.insert(audio.end(), more.begin() + kRamp, more.end());
    std::vector<int> sent = first;
    sent.insert(sent.end(), second.begin(), second.end());
    EXPECT_TRUE(endsWith(detect(audio, tone), sent));
}

TEST(FrameDetector, CopiesThroughNoiseWithFewErrors)
{
    // At -5 dB in 3 kHz the bit error rate of non-coherent FSK is about 1e-5:
    // a detector that slips its framing shows here.
    rtty::RttyTone tone;
    tone.amplitude = 3000.0;
    const std::vector<int> sent = randomCodes(7, 400);
    std::vector<double> audio = rtty::AfskModulate(sent, tone, 0.5, 3.0);
    rtty::AddInto(audio, rtty::BandLimitedNoise(audio.size(), -5.0, tone.amplitude, 11));
    EXPECT_LE(codeErrors(sent, detect(audio, tone)), 1);
}

TEST(FrameDetector, CopiesASenderWhosePhaseBreaks)
{
    // The phase model gathers little of such a signal; the detector falls
    // back to deciding bit by bit.
    rtty::RttyTone tone;
    tone.amplitude = 3000.0;
    const std::vector<int> sent = randomCodes(9, 300);
    std::vector<double> audio = phaseBreakingAfsk(sent, tone, 5);
    EXPECT_TRUE(endsWith(detect(audio, tone), sent));
    rtty::AddInto(audio, rtty::BandLimitedNoise(audio.size(), -4.0, tone.amplitude, 13));
    EXPECT_LE(codeErrors(sent, detect(audio, tone)), 2);
}
