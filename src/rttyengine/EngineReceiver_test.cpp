// The engine's receiver fed straight from sample vectors.
#include "rttyengine/EngineReceiver.h"

#include "decoder/testing/RttySignal.h"
#include "platform/Resampler.h"
#include "rtty/protocol/EngineProtocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>

using namespace rttyengine;
namespace rtty = decoder::signal;

namespace {

// A test looks for these 28 characters at the very end of the posted text, so a stray character
// decoded after the final K fails it.
const QString kText = QStringLiteral("CQ CQ DE N0CALL N0CALL PSE K");
// Twenty characters the receiver may still be locking on to.
const QString kPreamble = QStringLiteral("RYRYRYRYRYRYRYRYRYR ");

// Gives the switch or display word with the one bit n set: bit(3) is 8. Words for several options
// are or-ed together from these.
constexpr qint32 bit(int n)
{
    // The shift is done unsigned so that bit 31 can be asked for without overflowing a signed int.
    return qint32(1u << n);
}

// How the receiver gets the parameters: set after it starts, as the host
// sets them, or given as it starts.
enum class Given { Later, AtStart };

// A receiver together with the host's side of it: the posts it makes, in order, and optionally a
// zeroed shared block. The poster captures this, so a Rig has to stay where it was built.
struct Rig
{
    explicit Rig(ReceiverParameters p = {}, bool withBlock = false, Given given = Given::Later)
        : block(withBlock ? Block::kBytes : 0, 0)
        , receiver([this](int code, qint32 value) { posts.push_back({code, value}); },
                   withBlock ? block.data() : nullptr,
                   given == Given::AtStart ? p : ReceiverParameters{})
    {
        // With Later the receiver was built on default parameters and changes over here; with
        // AtStart it already has p and setParameters is not called at all.
        if (given == Given::Later)
            receiver.setParameters(p);
    }

    // Takes samples on the 16-bit scale and hands them over as the receiver wants them, in blocks
    // of 240 (5 ms at 48 kHz), far below kMaxBlock. State carries over between calls, so a signal
    // may be fed in several pieces.
    void feed(const std::vector<double> &samples)
    {
        std::vector<float> chunk;
        for (std::size_t at = 0; at < samples.size(); at += 240) {
            // The last block is shorter when the length is no multiple of 240: 500 samples go in
            // as 240, 240 and 20.
            const std::size_t n = std::min<std::size_t>(240, samples.size() - at);
            chunk.assign(samples.begin() + std::ptrdiff_t(at),
                         samples.begin() + std::ptrdiff_t(at + n));
            // 32768 is the 16-bit full scale, so a sample of 8000 becomes about 0.244 and one of
            // 32767 stays just below 1.
            for (float &v : chunk)
                v /= 32768.0f;
            receiver.process(chunk);
        }
    }
    void feedSilence(double seconds) { feed(std::vector<double>(std::size_t(seconds * 48000), 0.0)); }

    QString text() const
    {
        QString t;
        for (const auto &[code, value] : posts)
            if (code == Report::MMTTY_CHAR)
                t.append(QChar(char16_t(value)));
        return t;
    }
    std::vector<qint32> values(int code) const
    {
        std::vector<qint32> v;
        for (const auto &[c, value] : posts)
            if (c == code)
                v.push_back(value);
        return v;
    }

    // The order of these three members matters: the receiver is built last because it takes the
    // block's address and its poster writes to posts, and it is destroyed first for the same
    // reason. The block must not be resized afterwards, or the receiver's pointer would dangle.
    std::vector<unsigned char> block;
    std::vector<std::pair<int, qint32>> posts;
    EngineReceiver receiver;
};

// The text and nothing after it; what comes while the preamble is sent
// (the receiver locking on) is not counted.
bool decodedExactly(const QString &posted)
{
    // At most 28 + 20 + 2 = 50 characters may be posted. The preamble may come out garbled or
    // short, but the text must be whole, and a run of extra characters breaks the limit.
    return posted.endsWith(kText) && posted.size() <= kText.size() + kPreamble.size() + 2;
}

// The preamble and the text between half a second and, while the chain's
// delay passes, 1.5 s of steady mark; in noise unless snrDb is above 100.
std::vector<double> rttySignal(const rtty::RttyTone &tone, double snrDb, unsigned seed = 1)
{
    // The last argument counts bits, so 1.5 times the baud rate is 1.5 s at any speed. Without
    // that tail the final characters would still be inside the chain's delay when the samples end.
    auto s = rtty::AfskModulate(rtty::Ita2Encode(kPreamble + kText), tone, 0.5, 1.5 * tone.baud);
    if (snrDb < 100.0)
        rtty::AddInto(s, rtty::BandLimitedNoise(s.size(), snrDb, tone.amplitude, seed));
    return s;
}

// A sine at 48 kHz that starts at phase zero, on whatever scale the amplitude is given in; feed()
// expects the 16-bit one.
std::vector<double> tone(double hz, double amplitude, std::size_t samples)
{
    std::vector<double> s(samples);
    for (std::size_t n = 0; n < samples; ++n)
        s[n] = amplitude * std::sin(2.0 * std::numbers::pi * hz * double(n) / 48000.0);
    return s;
}

// Runs one signal at 10 dB through a fresh receiver per case, so that no lock, tone or shift state
// leaks from one setting into the next.
TEST(EngineReceiver, DecodesTheTextAsTheHostSetsIt)
{
    struct Case
    {
        const char *name;
        double markHz, shiftHz, baud;
        bool swapTones;
        double offsetHz; // the signal's tones above the receiver's
        ReceiverParameters p;
    };
    ReceiverParameters base;
    // Works on a copy of base, so a case differs from the defaults in just the field its lambda
    // changes.
    const auto with = [&](auto change) {
        ReceiverParameters p = base;
        change(p);
        return p;
    };
    // Signal and receiver settings have to agree in each row: shift 850 needs the space tone at
    // 2125 + 850 = 2975, and the reversed row swaps the sent tones as well as setting the bit. The
    // AFC row alone disagrees, by 40 Hz.
    const Case cases[] = {
        {"45.45 Bd", 2125, 170, rtty::kBaud45, false, 0, base},
        {"50 Bd", 2125, 170, rtty::kBaud50, false, 0, with([](auto &p) { p.speedCenti = 5000; })},
        {"75 Bd", 2125, 170, rtty::kBaud75, false, 0, with([](auto &p) { p.speedCenti = 7500; })},
        {"shift 850", 2125, 850, rtty::kBaud45, false, 0, with([](auto &p) { p.spaceHz = 2975; })},
        {"reversed", 2125, 170, rtty::kBaud45, true, 0,
         with([](auto &p) { p.switchWord = bit(SwitchBit::Reverse); })},
        {"AFC", 2165, 170, rtty::kBaud45, false, 40,
         with([](auto &p) { p.switchWord = bit(SwitchBit::Afc); })},
        {"DPF", 2125, 170, rtty::kBaud45, false, 0,
         with([](auto &p) { p.switchWord = bit(SwitchBit::Dpf); })},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        rtty::RttyTone t;
        t.markHz = c.markHz;
        t.shiftHz = c.shiftHz;
        t.baud = c.baud;
        t.swapTones = c.swapTones;
        Rig rig(c.p);
        rig.feed(rttySignal(t, 10.0));
        EXPECT_TRUE(decodedExactly(rig.text())) << rig.text().toStdString();
        const auto marks = rig.values(Report::MMTTY_MARK);
        if (c.offsetHz != 0.0) {
            // Stops the test here when nothing was posted, since back() on an empty vector is
            // undefined.
            ASSERT_FALSE(marks.empty());
            // The host's mark is 2125 and the signal sits 40 Hz higher, so the last mark posted
            // must have followed it to 2165.
            EXPECT_NEAR(marks.back(), 2165, 5);
        } else {
            EXPECT_TRUE(marks.empty()); // AFC off: the tones are the host's
        }
        // The decoder's heartbeat value is not a level reading and must not reach the host as one.
        for (const qint32 level : rig.values(Report::MMTTY_LEVEL))
            ASSERT_NE(level, decoder::kLevelHeartbeat);
    }
}

TEST(EngineReceiver, SquelchHoldsTextBelowTheThreshold)
{
    // A signal at 0 dB reads about 750.
    ReceiverParameters p;
    p.switchWord = bit(SwitchBit::Squelch);
    // The two thresholds lie on either side of the signal's reading of about 750: at 500 the text
    // must pass, at 1000 none of it may.
    for (const int threshold : {500, 1000}) {
        p.squelch = threshold;
        Rig rig(p);
        rig.feed(rttySignal({}, 0.0));
        if (threshold == 500) {
            EXPECT_TRUE(rig.text().endsWith(kText)) << rig.text().toStdString();
        } else {
            EXPECT_EQ(rig.text(), QString());
        }
    }
    p.squelch = 500;
    Rig rig(p);
    // Ten seconds of noise with no signal, where a squelch of 500 must keep every random character
    // back.
    rig.feed(rtty::BandLimitedNoise(10 * 48000, 0.0, 8000.0, 7));
    EXPECT_EQ(rig.text(), QString());
    const auto levels = rig.values(Report::MMTTY_LEVEL);
    // Ten seconds at 50 ms make 200 readings; ten may be missing. The check also keeps max_element
    // below from being dereferenced on an empty list.
    ASSERT_GE(levels.size(), 190u); // one every 50 ms
    EXPECT_LT(*std::max_element(levels.begin(), levels.end()), 150);
}

TEST(EngineReceiver, UnshiftOnSpaceFollowsItsBit)
{
    // FIGS 1 space 2, with no second FIGS; "2" in letters is "W".
    const std::vector<int> codes{31, 31, 27, 23, 4, 19, 31, 31};
    for (const bool usos : {true, false}) {
        ReceiverParameters p;
        p.switchWord = usos ? bit(SwitchBit::USOS) : 0;
        Rig rig(p);
        rig.feed(rtty::AfskModulate(codes, {}, 0.5, 3.0));
        // Pushes the last codes through the chain's delay, as the signal itself ends after only
        // three bits of tail.
        rig.feedSilence(1.5);
        EXPECT_EQ(rig.text().trimmed(), usos ? QString("1 W") : QString("1 2"));
    }
}

// The median level over 30 s of signal and noise at each S/N.
TEST(EngineReceiver, LevelFollowsTheSignalToNoiseRatio)
{
    struct Case
    {
        double snrDb; // above 100: noise alone
        int low, high;
    };
    // From -5 to 0 dB the middle of the range rises from 500 to 750, or 50 per dB. That slope
    // would give 1250 at 10 dB, where the reading must be exactly 1023.
    const Case cases[] = {{1000, 0, 149}, {-5, 450, 550}, {0, 700, 800}, {10, 1023, 1023}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.snrDb);
        rtty::RttyTone t;
        std::vector<double> s;
        const std::size_t samples = 30 * 48000;
        if (c.snrDb > 100.0) {
            s = rtty::BandLimitedNoise(samples, 0.0, t.amplitude, 3);
        } else {
            // At 7.5 bits a code and 45.45 Bd, 200 characters last about 33 s or more, so the
            // resize below cuts the signal to 30 s and the tone is present to the end.
            s = rtty::AfskModulate(rtty::Ita2Encode(rtty::RandomRttyText(5, 200)), t, 0.1);
            s.resize(samples, 0.0);
            rtty::AddInto(s, rtty::BandLimitedNoise(samples, c.snrDb, t.amplitude, 3));
        }
        // The meter alone, on the input at its rate, as the receiver feeds it.
        LevelMeter meter;
        meter.setup(2125, 2295, rtty::kBaud45);
        platform::Resampler down(48000.0, LevelMeter::kRateHz);
        std::vector<float> wide(s.begin(), s.end()), narrow;
        for (float &v : wide)
            v /= 32768.0f;
        down.process(wide, narrow);
        std::vector<int> levels;
        // step() returns true when a new reading is due, so the list holds one level per reading
        // and not one per sample.
        for (const float x : narrow)
            if (meter.step(x))
                levels.push_back(meter.level());
        // The median needs only the middle element in place, so a partial sort is enough.
        std::nth_element(levels.begin(), levels.begin() + std::ptrdiff_t(levels.size() / 2),
                         levels.end());
        const int median = levels[levels.size() / 2];
        EXPECT_GE(median, c.low);
        EXPECT_LE(median, c.high);
    }
}

TEST(EngineReceiver, FiltersMeetTheirMasks)
{
    const Biquad notch = designNotch(2210.0, 40.0, 48000.0);
    // Takes a span so that one section and a whole cascade go through the same formula; -40 dB
    // means a hundredth of the amplitude.
    const auto db = [](std::span<const Biquad> s, double hz) {
        return 20.0 * std::log10(std::abs(response(s, hz, 48000.0)));
    };
    EXPECT_LE(db({&notch, 1}, 2210.0), -40.0);
    // The notch may take at most 1 dB from 2150 Hz down and from 2270 Hz up. The default tones,
    // 2125 and 2295, are each 85 Hz from its centre and so fall in the checked range.
    for (double hz = 100.0; hz <= 4000.0; hz += 5.0) {
        if (std::abs(hz - 2210.0) >= 60.0) {
            ASSERT_GE(db({&notch, 1}, hz), -1.0) << hz;
        }
    }

    // Two baud widths are 90.9 Hz, which puts the band edges at about 2034 and 2386 Hz. The flat
    // part checked below, 2080 to 2340, reaches 45 Hz beyond each tone, room for the keying
    // sidebands.
    const double widen = 2.0 * rtty::kBaud45;
    const auto bpf = designBandPass(2125.0 - widen, 2295.0 + widen, 10, 48000.0);
    for (double hz = 2080.0; hz <= 2340.0; hz += 2.0)
        ASSERT_NEAR(db(bpf, hz), 0.0, 1.0) << hz;
    for (double hz = 50.0; hz <= 1900.0; hz += 10.0)
        ASSERT_LE(db(bpf, hz), -40.0) << hz;
    for (double hz = 2520.0; hz <= 23000.0; hz += 10.0)
        ASSERT_LE(db(bpf, hz), -40.0) << hz;
}

TEST(EngineReceiver, NotchAndBandPassLetTheTextThroughAnInterferer)
{
    struct Case
    {
        const char *name;
        double carrierHz, carrierDb;
        qint32 switchWord;
    };
    // The first carrier lies midway between the tones, 10 dB above them, where the band-pass could
    // not remove it; the second is 20 dB above, well outside the band.
    const Case cases[] = {
        {"notch", 2210.0, 10.0, bit(SwitchBit::Notch) | bit(SwitchBit::NotchSecond)},
        {"band-pass", 1000.0, 20.0, bit(SwitchBit::Bpf)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        rtty::RttyTone t;
        auto s = rttySignal(t, 10.0);
        rtty::AddInto(s, tone(c.carrierHz, t.amplitude * std::pow(10.0, c.carrierDb / 20.0), s.size()));
        ReceiverParameters p;
        p.switchWord = c.switchWord;
        // Set in both cases; the switch word alone decides which filter is in use.
        p.notchHz = 2210;
        Rig rig(p);
        rig.feed(s);
        EXPECT_TRUE(decodedExactly(rig.text())) << rig.text().toStdString();
    }
}

// The ready flag is the handshake with the host: the receiver writes a spectrum only while it is 0
// and then sets it to 1, and the host clears it after reading.
TEST(EngineReceiver, SpectrumIsWrittenOnlyWhenTheHostHasTakenTheLast)
{
    Rig rig({}, true);
    unsigned char *block = rig.block.data();
    writeInt(block, Block::SpectrumReady, 1);
    // A marker in bin 100 (values are four bytes apart) that any write to the spectrum would
    // replace.
    writeInt(block, Block::Spectrum + 4 * 100, 4242);
    rig.feed(tone(1500.0, 8000.0, 48000));
    EXPECT_EQ(readInt(block, Block::Spectrum + 4 * 100), 4242); // untouched while 1
    EXPECT_EQ(readInt(block, Block::SpectrumReady), 1);

    writeInt(block, Block::SpectrumReady, 0);
    rig.feed(tone(1500.0, 8000.0, 4800));
    ASSERT_EQ(readInt(block, Block::SpectrumReady), 1);
    int peak = 0;
    for (int i = 0; i < 1024; ++i)
        if (readInt(block, Block::Spectrum + 4 * std::size_t(i))
            > readInt(block, Block::Spectrum + 4 * std::size_t(peak)))
            peak = i;
    // The bins are 3.90625 Hz wide, so 1500 Hz falls on bin 384; one bin either way is accepted.
    EXPECT_NEAR(peak, 384, 1); // 1500 / 3.90625
}

TEST(EngineReceiver, SpectrumScaleSuitsTheHostsPalette)
{
    Rig rig({}, true);
    unsigned char *block = rig.block.data();
    // Noise 30 dB under the tone in one bin: 3 dB in 3000 Hz.
    auto s = tone(1500.0, 8000.0, 5 * 48000);
    rtty::AddInto(s, rtty::BandLimitedNoise(s.size(), 2.9, 8000.0, 11));
    rig.feed(s);
    // The flag has been 1 since the first spectrum, so the block still holds an early one.
    // Clearing it and feeding 0.1 s more brings in one averaged over settled input. Those 4800
    // samples are 150 whole cycles of 1500 Hz, so the tone continues without a jump in phase.
    writeInt(block, Block::SpectrumReady, 0);
    rig.feed(std::vector<double>(s.end() - 4800, s.end()));
    ASSERT_EQ(readInt(block, Block::SpectrumReady), 1);
    std::vector<int> noise;
    // The five bins on each side of the tone are left out, as its skirt would raise the noise
    // figure.
    for (int i = 100; i < 800; ++i) // 390-3125 Hz
        if (std::abs(i - 384) > 5)
            noise.push_back(readInt(block, Block::Spectrum + 4 * std::size_t(i)));
    std::nth_element(noise.begin(), noise.begin() + std::ptrdiff_t(noise.size() / 2), noise.end());
    // The factor 4 is the host's default gain, so these limits are palette indices: the noise must
    // land between 40 and 90, around the intended 60, and the tone at 200 or more.
    EXPECT_GE(noise[noise.size() / 2] * 4, 40);
    EXPECT_LE(noise[noise.size() / 2] * 4, 90);
    EXPECT_GE(readInt(block, Block::Spectrum + 4 * 384) * 4, 200);
}

TEST(EngineReceiver, XYDataOnlyWhileItsBitIsSet)
{
    {
        Rig rig({}, true);
        rig.feed(tone(2125.0, 30000.0, 48000));
        EXPECT_EQ(readInt(rig.block.data(), Block::XYReady), 0);
    }
    ReceiverParameters p;
    p.displayWord = bit(DisplayBit::XY);
    Rig rig(p, true);
    unsigned char *block = rig.block.data();
    // Holds back writing for the first half second, so the pairs checked below are written after
    // the tone has been on for a while and not from the start-up.
    writeInt(block, Block::XYReady, 1);
    rig.feed(tone(2125.0, 32767.0, 24000));
    writeInt(block, Block::XYReady, 0);
    rig.feed(tone(2125.0, 32767.0, 24000));
    ASSERT_EQ(readInt(block, Block::XYReady), 1);
    double x = 0.0, y = 0.0;
    int largest = 0;
    for (int i = 0; i < EngineReceiver::kXYPairs; ++i) {
        const int xi = readInt(block, Block::XYFirst + 4 * std::size_t(i));
        const int yi = readInt(block, Block::XYSecond + 4 * std::size_t(i));
        // 20000 is kXYFullScale, the bound for either axis.
        ASSERT_LE(std::abs(xi), 20000);
        ASSERT_LE(std::abs(yi), 20000);
        largest = std::max(largest, std::abs(xi));
        // Squares reach 4e8 and 512 of them would overflow an int, so the sums are kept in double.
        x += double(xi) * xi;
        y += double(yi) * yi;
    }
    // A steady mark tone must show almost entirely on the first axis: ten times the energy of the
    // second.
    EXPECT_GE(x, 10.0 * y);
    EXPECT_GE(largest, 19000); // a full-scale tone reaches full scale
}

// Feeds two receivers the same signal, one given its parameters at construction and one through
// setParameters, and requires identical posts and identical block contents.
TEST(EngineReceiver, ParametersGivenAtStartActAsIfSetAfter)
{
    struct Case
    {
        const char *name;
        rtty::RttyTone tone;
        ReceiverParameters p;
    };
    // Speeds that rebuild the chain when set after, and one that does not.
    ReceiverParameters fast;
    fast.speedCenti = 7500;
    fast.switchWord = bit(SwitchBit::Afc) | bit(SwitchBit::Squelch) | bit(SwitchBit::Bpf)
                    | bit(SwitchBit::Notch) | bit(SwitchBit::NotchSecond);
    fast.squelch = 300;
    fast.notchHz = 1000;
    fast.displayWord = bit(DisplayBit::XY);
    ReceiverParameters dpf;
    dpf.speedCenti = 5000;
    dpf.switchWord = bit(SwitchBit::Dpf) | bit(SwitchBit::Reverse);
    dpf.squelch = 5000; // beyond the range: clamped alike
    ReceiverParameters wide;
    wide.spaceHz = 2975;
    wide.switchWord = bit(SwitchBit::Afc);
    // With AFC the signal is off the receiver's 2125 Hz mark, by 20 Hz in the first row and 15 Hz
    // in the last, so that there is something to follow.
    const Case cases[] = {
        {"75 Bd, AFC, squelch, filters, XY", {2145.0, 170.0, rtty::kBaud75}, fast},
        {"50 Bd, DPF, reversed", {2125.0, 170.0, rtty::kBaud50, 8000.0, true}, dpf},
        {"45.45 Bd, shift 850, AFC", {2140.0, 850.0, rtty::kBaud45}, wide},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Rig later(c.p, true, Given::Later);
        Rig atStart(c.p, true, Given::AtStart);
        const std::vector<double> signal = rttySignal(c.tone, 10.0);
        // In half-second pieces, the host taking the spectrum and XY data
        // after each, so that every write is compared.
        constexpr std::size_t kPiece = 24000;
        // A piece is exactly 100 blocks of 240 samples, so cutting the signal up does not shift
        // the block boundaries.
        for (std::size_t at = 0; at < signal.size(); at += kPiece) {
            const auto end = signal.begin() + std::ptrdiff_t(std::min(at + kPiece, signal.size()));
            const std::vector<double> piece(signal.begin() + std::ptrdiff_t(at), end);
            later.feed(piece);
            atStart.feed(piece);
            // Compares the whole block byte by byte, ready flags included, so a write made by just
            // one of the two receivers shows up as well.
            ASSERT_TRUE(later.block == atStart.block) << "at sample " << at;
            // Both flags are cleared in both rigs; left at 1, they would stop further writes and
            // the later comparisons would see old data.
            for (Rig *rig : {&later, &atStart}) {
                writeInt(rig->block.data(), Block::SpectrumReady, 0);
                writeInt(rig->block.data(), Block::XYReady, 0);
            }
        }
        EXPECT_EQ(atStart.posts, later.posts);
        // Worth comparing: the text came through, and AFC moved where on.
        EXPECT_TRUE(later.text().endsWith(kText)) << later.text().toStdString();
        EXPECT_EQ(later.values(Report::MMTTY_MARK).empty(),
                  !bitSet(c.p.switchWord, SwitchBit::Afc));
    }
}

} // namespace

namespace {

// Where the received text lost the sent one: the positions in sent that the
// cheapest alignment substitutes or drops (what comes before is free).
std::vector<int> lostCharacters(const QString &sent, const QString &received)
{
    // d[i][j] is the least cost of matching the first i sent characters to received text ending at
    // j. Row 0 stays zero, which makes a received lead-in free. Example: sent "AB", received "XAC"
    // gives a cost of 1, and position 1 is reported lost.
    const int n = int(sent.size());
    const int m = int(received.size());
    std::vector<std::vector<int>> d(std::size_t(n + 1), std::vector<int>(std::size_t(m + 1), 0));
    for (int i = 1; i <= n; ++i) {
        d[std::size_t(i)][0] = i;
        for (int j = 1; j <= m; ++j)
            d[std::size_t(i)][std::size_t(j)] =
                std::min({d[std::size_t(i - 1)][std::size_t(j)] + 1,
                          d[std::size_t(i)][std::size_t(j - 1)] + 1,
                          d[std::size_t(i - 1)][std::size_t(j - 1)]
                              + (sent.at(i - 1) == received.at(j - 1) ? 0 : 1)});
    }
    std::vector<int> lost;
    // Ending at the cheapest column makes whatever was received after the text free too; of equal
    // columns the first is taken.
    int j = int(std::min_element(d[std::size_t(n)].begin(), d[std::size_t(n)].end())
                - d[std::size_t(n)].begin());
    // Walks back from the end, so positions come out highest first. A match or substitution is
    // preferred to a dropped character, and an extra received character costs something but is not
    // listed as lost.
    for (int i = n; i > 0;) {
        const int here = d[std::size_t(i)][std::size_t(j)];
        if (j > 0 && here == d[std::size_t(i - 1)][std::size_t(j - 1)]
                                 + (sent.at(i - 1) == received.at(j - 1) ? 0 : 1)) {
            if (sent.at(i - 1) != received.at(j - 1))
                lost.push_back(i - 1);
            --i;
            --j;
        } else if (here == d[std::size_t(i - 1)][std::size_t(j)] + 1) {
            lost.push_back(--i);
        } else {
            --j; // an extra character received
        }
    }
    return lost;
}

// A tone's gain through the channel, in dB against the mean, every 10 ms.
std::vector<double> toneGainDb(double hz, std::size_t samples, const pskengine::HfChannelModel &model,
                               std::uint64_t seed)
{
    // The caller passes the model, seed and length it used for the signal, so that these gains
    // describe the same fading.
    const std::vector<double> faded = rtty::ThroughHfChannel(tone(hz, 1.0, samples), model, seed);
    constexpr std::size_t kWindow = 480;
    std::vector<double> gains;
    for (std::size_t at = 0; at + kWindow <= faded.size(); at += kWindow) {
        std::complex<double> sum = 0.0;
        for (std::size_t n = at; n < at + kWindow; ++n)
            sum += faded[n] * std::polar(1.0, -2.0 * std::numbers::pi * hz * double(n) / 48000.0);
        // A sine of amplitude A correlates to about A times half the window, hence the factor 2.
        // The unit tone reads 0 dB at gain 1 and about -6 dB at half; the tiny addend keeps the
        // logarithm finite in a complete fade.
        gains.push_back(20.0 * std::log10(2.0 * std::abs(sum) / double(kWindow) + 1e-9));
    }
    return gains;
}

} // namespace

TEST(EngineReceiver, CopiesThroughSelectiveFadingAndFlutter)
{
    // No noise: what is lost is the fading's doing. Selective fading sinks
    // one tone while the other stays; flutter fades both within a bit.
    struct Case
    {
        const char *channel;
        double baud;
        qint32 speedCenti;
    };
    const Case cases[] = {
        {"moderate", rtty::kBaud45, 4545},
        {"moderate", rtty::kBaud75, 7500},
        {"flutter", rtty::kBaud45, 4545},
        {"flutter", rtty::kBaud75, 7500},
    };
    constexpr int kCharacters = 300;
    constexpr double kLeadSeconds = 0.5;
    constexpr std::uint64_t kFading = 3;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.channel << ' ' << c.baud << " Bd");
        rtty::RttyTone t;
        t.baud = c.baud;
        // An amplitude of 3000 is about 21 dB below full scale, which leaves room for the peaks
        // where fading adds up.
        t.amplitude = 3000.0;
        const QString text = rtty::RandomRttyText(17, kCharacters);
        const auto model = pskengine::hfChannelPreset(c.channel);
        // Must come before the model is dereferenced, since a name without a preset gives none.
        ASSERT_TRUE(model);
        std::vector<double> audio = rtty::AfskModulate(rtty::Ita2Encode(kPreamble + text), t,
                                                       kLeadSeconds, 1.5 * c.baud);
        audio = rtty::ThroughHfChannel(audio, *model, kFading);
        ReceiverParameters p;
        p.speedCenti = c.speedCenti;
        p.switchWord = bit(SwitchBit::USOS); // the sender counts on it
        Rig rig(p);
        rig.feed(audio);
        // As a reader compares: case and line breaks aside.
        const QString received = rig.text().toUpper().simplified();
        const std::vector<int> lost = lostCharacters(text, received);
        const double cer = double(lost.size()) / double(text.size());
        std::printf("%s, %.2f Bd: CER %.2f %% (%zu of %lld)\n", c.channel, c.baud, 100.0 * cer,
                    lost.size(), static_cast<long long>(text.size()));
        if (!lost.empty()) {
            const auto mark = toneGainDb(t.markHz, audio.size(), *model, kFading);
            const auto space = toneGainDb(t.markHz + t.shiftHz, audio.size(), *model, kFading);
            // A code takes a start bit, five data bits and one and a half stop bits: 165 ms at
            // 45.45 Bd, 100 ms at 75 Bd.
            const double codeSeconds = 7.5 / c.baud;
            // The list runs from the end of the text, so it is read backwards to print the losses
            // in the order sent.
            for (auto k = lost.rbegin(); k != lost.rend(); ++k) {
                // Where the character was sent, shift codes counted.
                const auto codes = rtty::Ita2Encode(kPreamble + text.left(*k + 1)).size();
                // Takes the middle of the character's own code. With 40 codes up to and including
                // it at 75 Bd, that is 0.5 + 39.5 × 0.1 = 4.45 s.
                const double at = kLeadSeconds + (double(codes) - 0.5) * codeSeconds;
                // Gains are 10 ms apart, so seconds times 100 is the index, held to the last
                // window in case the time falls beyond it.
                const std::size_t w = std::min(std::size_t(at * 100.0), mark.size() - 1);
                std::printf("  lost '%c' at %.2f s: mark %+.1f dB, space %+.1f dB\n",
                            text.at(*k).toLatin1(), at, mark[w], space[w]);
            }
        }
        // Of 300 characters, one lost (0.33 %) passes and two (0.67 %) fail.
        EXPECT_LE(cer, 0.005);
    }
}
