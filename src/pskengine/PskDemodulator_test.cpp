#include "pskengine/BpskSequenceDetector.h"
#include "pskengine/ConvolutionalEncoder.h"
#include "pskengine/PskDemodulator.h"
#include "pskengine/PskSignal.h"
#include "pskengine/QpskViterbi.h"
#include "pskengine/VaricodeDecoder.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <string>

using namespace pskengine;

namespace {

struct Decoded
{
    std::string text;
    std::vector<int> imd;
};

Decoded demodulate(PskDemodulator &demodulator, const std::vector<float> &samples)
{
    Decoded decoded;
    std::vector<RxEvent> events;
    for (size_t at = 0; at < samples.size(); at += 512) {
        events.clear();
        const size_t count = std::min<size_t>(512, samples.size() - at);
        demodulator.process(std::span<const float>(samples.data() + at, count), events);
        for (const RxEvent &event : events) {
            if (event.kind == RxEvent::Kind::Character)
                decoded.text += static_cast<char>(event.value);
            else
                decoded.imd.push_back(event.value);
        }
    }
    return decoded;
}

std::vector<float> noise(double seconds, std::uint64_t seed)
{
    std::vector<float> samples(static_cast<size_t>(seconds * 8000.0));
    std::mt19937_64 random(seed);
    std::normal_distribution<float> gauss(0.0f, 0.1f);
    for (float &sample : samples)
        sample = gauss(random);
    return samples;
}

} // namespace

TEST(VaricodeDecoder, WordsEndAtDoubleZeroAndOverlongRunsAreDropped)
{
    VaricodeDecoder decoder;
    std::string out;
    const auto feed = [&](std::string_view bits) {
        for (const char bit : bits) {
            const int c = decoder.push(bit == '1');
            if (c >= 0)
                out += static_cast<char>(c);
        }
    };
    feed("0000");
    for (const char c : std::string("Hi e\xE9"))
        feed(std::string(Varicode::word(static_cast<std::uint8_t>(c))) + "00");
    EXPECT_EQ(out, "Hi e\xE9");
    out.clear();
    feed("1111111111111100"); // longer than any word
    feed(std::string(Varicode::word('a')) + "000");
    EXPECT_EQ(out, "a");
}

// By the phase changes, and coherently by the symbols themselves on a
// turned, slowly drifting carrier: a hit of noise is corrected either way.
TEST(QpskViterbi, CorrectsAWrongSymbolInAnEncodedStream)
{
    std::mt19937 random(3);
    std::vector<int> bits(200);
    for (int &bit : bits)
        bit = static_cast<int>(random() & 1u);
    const std::array<std::complex<double>, 4> steps{
        std::complex<double>{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
    for (const bool coherent : {false, true}) {
        SCOPED_TRACE(coherent ? "coherent" : "differential");
        ConvolutionalEncoder encoder;
        QpskViterbi viterbi;
        std::vector<int> out;
        std::complex<double> symbol = std::polar(1.0, 2.0);
        for (size_t i = 0; i < bits.size() + QpskViterbi::kDelayBits; ++i) {
            const int code = encoder.encode(i < bits.size() ? bits[i] : 0);
            std::complex<double> change = steps[static_cast<size_t>(code)];
            if (i == 50)
                change = -change; // a hit of noise
            symbol *= change * std::polar(1.0, 0.01); // the carrier drifts
            const int bit = coherent ? viterbi.pushSymbol(symbol, 0.7, 0.0) : viterbi.push(change);
            if (i == 50)
                symbol *= -1.0; // only this symbol was hit
            if (bit >= 0)
                out.push_back(bit);
        }
        ASSERT_GE(out.size(), bits.size() - 1);
        EXPECT_TRUE(std::equal(bits.begin() + 1, bits.end(), out.begin()));
    }
}

// Symbols spread onto their neighbours almost half their size, in mild noise
// on a turned carrier: sign by sign some would flip (as they do with the
// spread left out of the metric); the sequence comes back whole, a fixed
// delay late, and a symbol next to silence reads as idle.
TEST(BpskSequenceDetector, UndoesTheNeighboursSpreadAndReadsSilenceAsIdle)
{
    constexpr double kIsi = 0.45;
    std::mt19937 random(9);
    std::normal_distribution<double> gauss(0.0, 0.12);
    std::vector<int> bits(400);
    for (int &bit : bits)
        bit = static_cast<int>(random() & 1u);
    std::vector<double> signs{1.0};
    for (const int bit : bits)
        signs.push_back(bit ? signs.back() : -signs.back());
    const auto at = [&](long i) {
        return i >= 0 && i < static_cast<long>(signs.size()) ? signs[static_cast<size_t>(i)] : 0.0;
    };
    const std::complex<double> carrier = std::polar(1.0, 2.0);
    BpskSequenceDetector detector(kIsi, 0.7);
    std::vector<int> out;
    const long end = static_cast<long>(signs.size()) + BpskSequenceDetector::kDelaySymbols;
    for (long k = 0; k <= end; ++k) {
        const bool silent = k >= static_cast<long>(signs.size());
        const double spread = at(k) + kIsi * (at(k - 1) + at(k + 1));
        const std::complex<double> noise =
            silent ? std::complex<double>{} : std::complex<double>{gauss(random), gauss(random)};
        const int bit = detector.push(carrier * (spread + noise), silent);
        if (bit >= 0)
            out.push_back(bit);
    }
    ASSERT_GE(out.size(), bits.size() + 1);
    // The first symbols set the carrier reference; from there every bit.
    EXPECT_TRUE(std::equal(bits.begin() + 4, bits.end(), out.begin() + 4));
    EXPECT_EQ(out.back(), 0) << "next to silence";
}

TEST(PskDemodulator, DecodesInNoiseFromTheGenerator)
{
    const std::string text = "CQ CQ de TEST pse k";
    for (const int code : {0, 2, 8, 17}) { // every mode: the engine's loopback test
        PskSignalOptions options;
        options.code = code;
        options.frequencyHz = 1500.0;
        options.text = text;
        options.idleSeconds = 0.6;
        options.snrDb = 10.0;
        PskDemodulator demodulator;
        demodulator.setCode(code);
        demodulator.setFrequencyHz(1500.0);
        const Decoded decoded = demodulate(demodulator, generatePskSignal(options));
        EXPECT_NE(decoded.text.find(text), std::string::npos) << code << ": " << decoded.text;
    }
}

// Near the noise floor a symbol's amplitude often dips well below its
// neighbour's; BPSK must still decide it by phase, not read it as silence.
TEST(PskDemodulator, BpskDecodesCleanlyNearTheNoiseFloor)
{
    const std::string text = "the quick brown fox jumps over the lazy dog 0123456789 "
                             "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG, again and again";
    const struct
    {
        int code;
        double snrDb;
    } kCases[] = {{0, -9.0}, {16, -3.0}}; // 2 dB or more above where 1 % of characters fail
    for (const auto &c : kCases) {
        size_t errors = 0;
        for (const std::uint64_t seed : {11u, 12u}) {
            PskSignalOptions options;
            options.code = c.code;
            options.frequencyHz = 1500.0;
            options.text = text;
            options.idleSeconds = 0.6;
            options.snrDb = c.snrDb;
            options.seed = seed;
            PskDemodulator demodulator;
            demodulator.setCode(c.code);
            demodulator.setFrequencyHz(1500.0);
            demodulator.setAfc(true, 1450.0, 1550.0);
            std::vector<float> samples = generatePskSignal(options);
            samples.resize(samples.size() + 8000, 0.0f); // the decoder's delay
            errors += editDistance(demodulate(demodulator, samples).text, text);
        }
        EXPECT_LE(errors, 1u) << "code " << c.code << " at " << c.snrDb << " dB";
    }
}

TEST(PskDemodulator, LevelSquelchImdAndVectorOnCleanSignalAndNoise)
{
    PskSignalOptions options;
    options.text = "";
    options.idleSeconds = 2.0;
    options.frequencyHz = 1000.0;
    std::vector<float> clean = generatePskSignal(options);
    clean.resize(12000); // idle only
    PskDemodulator demodulator;
    demodulator.setFrequencyHz(1000.0);
    demodulator.setImdEnabled(true);
    const Decoded decoded = demodulate(demodulator, clean);
    EXPECT_GE(demodulator.level(), 90);
    ASSERT_FALSE(decoded.imd.empty());
    EXPECT_LE(decoded.imd.front(), -25);
    // At most one reading each 16 symbols of the 2 s idle.
    EXPECT_LE(decoded.imd.size(), static_cast<size_t>(1.5 * 31.25 / 16 + 1));
    const std::array<int, 16> pairs = demodulator.vector();
    for (size_t i = 0; i < 8; ++i) {
        const double length = std::hypot(pairs[2 * i], pairs[2 * i + 1]);
        EXPECT_LE(length, 1100.0);
        EXPECT_GE(length, 500.0);
        EXPECT_LT(pairs[2 * i], 0) << "idle reversals point left";
    }

    PskDemodulator quiet;
    quiet.setSquelch(0, 20); // slow, so that noise reads steadily low
    demodulate(quiet, noise(3.0, 7));
    EXPECT_LE(quiet.level(), 20);

    options.text = "squelched";
    PskDemodulator closed;
    closed.setFrequencyHz(1000.0);
    closed.setSquelch(99, 0);
    EXPECT_EQ(demodulate(closed, generatePskSignal(options)).text, "");
}

TEST(PskDemodulator, CarrierLoopFollowsWithinItsBounds)
{
    PskSignalOptions options;
    options.text = "abc";
    options.frequencyHz = 1004.0;
    const std::vector<float> signal = generatePskSignal(options);
    PskDemodulator tracking;
    tracking.setFrequencyHz(1000.0);
    tracking.setAfc(true, 950.0, 1050.0);
    demodulate(tracking, signal);
    EXPECT_NEAR(tracking.frequencyHz(), 1004.0, 0.5);

    PskDemodulator bounded;
    bounded.setFrequencyHz(1000.0);
    bounded.setAfc(true, 998.0, 1002.0);
    demodulate(bounded, signal);
    EXPECT_NEAR(bounded.frequencyHz(), 1002.0, 1e-9);

    PskDemodulator fixed;
    fixed.setFrequencyHz(1000.0);
    demodulate(fixed, signal);
    EXPECT_EQ(fixed.frequencyHz(), 1000.0);
}

TEST(PskDemodulator, TimeBaseFollowsTheClockAdjustment)
{
    PskSignalOptions options;
    options.code = 16;
    options.text = "clock adjusted";
    options.idleSeconds = 0.5;
    options.frequencyHz = 1000.0;
    options.clockPpm = 20000.0;
    PskDemodulator demodulator;
    demodulator.setCode(16);
    demodulator.setClockPpm(20000.0);
    demodulator.setFrequencyHz(1000.0);
    EXPECT_EQ(demodulate(demodulator, generatePskSignal(options)).text, "clock adjusted");
}

// QPSK31 on one text from -6 to -13 dB, each point with its own noise:
// fewer characters may fail only as the noise grows. At the start the
// carrier loop's band-edge average has not yet filled, and its noisy reading
// must not throw the loop into a false lock (here at -9 dB).
TEST(PskDemodulator, QpskErrorsGrowSteadilyAsTheNoiseRises)
{
    const std::string source =
        "It was a bright cold day in April and the wind came over the hills from the west. "
        "The station had been on the air since dawn, working stations across the ocean on "
        "twenty metres, and the log was already full of calls from places he had never seen. "
        "Conditions were good: signals came and went with the slow fading of the path, but "
        "most reports were five by nine. At noon he turned the beam to the south, called CQ "
        "again, and waited for the next answer to come out of the noise. ";
    std::string text;
    for (size_t at = 97; text.size() < 140; at = (at + 1) % source.size())
        text += source[at];
    size_t previous = 0;
    for (int snrDb = -6; snrDb >= -13; --snrDb) {
        PskSignalOptions options;
        options.code = 1;
        options.frequencyHz = 1500.0;
        options.text = text;
        options.idleSeconds = 1.0;
        options.snrDb = snrDb;
        options.seed = static_cast<std::uint64_t>(1100 + snrDb);
        PskDemodulator demodulator;
        demodulator.setCode(1);
        demodulator.setFrequencyHz(1500.0);
        demodulator.setAfc(true, 1450.0, 1550.0);
        std::vector<float> samples = generatePskSignal(options);
        samples.resize(samples.size() + 8000, 0.0f); // the decoder's delay
        const size_t errors = editDistance(demodulate(demodulator, samples).text, text);
        EXPECT_GE(errors + 2, previous) << snrDb << " dB";
        EXPECT_LE(errors, snrDb >= -9 ? 0u : text.size() / 20) << snrDb << " dB";
        previous = errors;
    }
}
