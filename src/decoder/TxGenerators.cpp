/*
 * Fills one output buffer per call with the sound of the current transmit state, as a
 * frequency-shifted sine, two separately keyed tones or a tone keyed on and off. A transmission
 * runs through a space buffer, a mark buffer, character buffers and an ending. The generators make
 * each of these moves themselves except the one into the ending, which the ring makes when it is
 * asked for a code, has nothing queued and a stop is pending. Oscillator phases and filter lines
 * are members, so buffers must be generated one at a time and in playing order.
 */
#include "decoder/TxGenerators.h"

#include "decoder/DecoderOutput.h"
#include "decoder/DecoderSettings.h"
#include "decoder/Transmitters.h"
#include "decoder/TxRing.h"

#include <cmath>
#include <numbers>

namespace decoder {

namespace {

constexpr double kTxTwoPi = 2.0 * std::numbers::pi;
constexpr double kTxAmplitude = 24000.0;
constexpr double kPseudoAmplitude = 32760.0;
constexpr double kPseudoToneHz = 5000.0;
constexpr int kGlideSamples = 80;
constexpr int kRiseSamples = 396;
constexpr int kFallSamples = 264;
// The stop element starts at sample 1584 and takes the remaining 396 samples, which is one and a
// half bits.
constexpr int kStopStart = 6 * kSamplesPerBit;
constexpr double kEnvelopeCutoff = 1.5 / kSamplesPerBit; // cycles a sample, -6 dB
constexpr double kRollOff = 0.5;
constexpr double kEnvelopeCentre = (kDookTaps - 1) / 2.0;

// The ring and the keyboard use the same numbers as plain integers: the keyboard stores 1 and 4,
// and the ring stores 5 when it runs empty at 4 or above. Renumbering here must be matched there.
enum TxState { Receiving = 0, FirstStart = 1, SecondStart = 2, Characters = 3, StopAsked = 4, Ending = 5 };

// Truncates towards zero without clamping, so callers keep the value within 16 bits; the
// single-tone peaks of 24000 and 32760 both fit under 32767.
std::int16_t sample(double value)
{
    return static_cast<std::int16_t>(std::trunc(value));
}

// One subtraction is enough to wrap the phase because a step stays below a full turn while hz is
// below the sample rate.
void advance(double &phase, double hz, int rate)
{
    phase += kTxTwoPi * hz / rate;
    if (phase > kTxTwoPi)
        phase -= kTxTwoPi;
}

// Plain division would give 7 from sample 1848 on, outside the seven-entry layout, so everything
// from 1584 up is folded into slot 6.
int slotOf(int i)
{
    return i >= kStopStart ? 6 : i / kSamplesPerBit;
}

} // namespace

std::array<double, kDookTaps> designDookEnvelope()
{
    std::array<double, kDookTaps> h{};
    const double w = 2.0 * kEnvelopeCutoff; // the first zero of the sinc at 1/w
    double sum = 0.0;
    for (int k = 0; k < kDookTaps; ++k) {
        // With 1024 taps the centre lies between taps 511 and 512, so t takes the values ±0.5,
        // ±1.5 and so on. The x == 0 case matters only for an odd number of taps.
        const double t = k - kEnvelopeCentre;
        const double x = std::numbers::pi * w * t;
        const double sinc = x == 0.0 ? 1.0 : std::sin(x) / x;
        const double d = 2.0 * kRollOff * w * t;
        // At |d| = 1 the cosine term's limit is pi/4.
        const double shape = std::abs(1.0 - d * d) < 1e-12
                                 ? std::numbers::pi / 4.0
                                 : std::cos(std::numbers::pi * kRollOff * w * t) / (1.0 - d * d);
        h[std::size_t(k)] = w * sinc * shape;
        sum += h[std::size_t(k)];
    }
    // Scaling to unit sum makes a target held at 1 settle at exactly full tone amplitude, since
    // the filter output is then the sum of the coefficients.
    for (double &v : h)
        v /= sum;
    return h;
}

void CopyToFrames(std::span<const std::int16_t> samples, std::span<std::int16_t> frames,
                  int txChannel)
{
    // Stops at the shorter of the two spans and writes whole frames only; any frames left over
    // keep their old contents.
    for (std::size_t i = 0; i < samples.size() && 2 * i + 1 < frames.size(); ++i) {
        frames[2 * i] = txChannel == 2 ? 0 : samples[i];
        frames[2 * i + 1] = txChannel == 1 ? 0 : samples[i];
    }
}

TxGenerators::TxGenerators(DecoderState &state, TxRing &ring, Transmitters &transmitters,
                           DecoderOutput &output, std::function<void()> startPttRelease)
    : m_state(state)
    , m_ring(ring)
    , m_transmitters(transmitters)
    , m_output(output)
    , m_startPttRelease(std::move(startPttRelease))
    , m_dookTable(designDookEnvelope())
{}

// The offset is fixed by the keyboard when a transmission starts and is taken from both tones
// alike, so the shift between mark and space stays the same.
double TxGenerators::markHz() const
{
    return m_state.settings.MarkTone.load() - m_state.settings.TxToneOffset.load();
}

double TxGenerators::spaceHz() const
{
    return m_state.settings.SpaceTone.load() - m_state.settings.TxToneOffset.load();
}

// The opening shift is produced here without asking the ring, so nothing is taken from the queue
// for it. Later calls may also change the transmit state, because the ring moves it to 5 when it
// has run dry after a stop request.
int TxGenerators::characterCode()
{
    if (!m_firstSent) {
        m_firstSent = true;
        return 0; // a letters shift first
    }
    return m_ring.TXBufferCommand(0, TxRing::kNextCode);
}

// Bits go out lowest first and a 1 bit is sent as space. Code 30, binary 11110, gives slots 1 to 5
// as mark, space, space, space, space, between a space start slot and a mark stop slot. Each call
// uses up one code, so it must run just once per buffer.
TxGenerators::Layout TxGenerators::characterLayout()
{
    const int code = characterCode();
    Layout layout;
    layout.space[0] = true;
    for (int bit = 0; bit < 5; ++bit)
        layout.space[std::size_t(bit + 1)] = (code >> bit) & 1;
    layout.space[6] = false;
    return layout;
}

// Clearing the flag makes every transmission begin with its own letters shift, even when the
// previous one was cut short.
void TxGenerators::enterStart()
{
    m_transmitters.PttOn();
    m_firstSent = false;
}

// The release callback is started before the state returns to 0; an empty callback is skipped.
void TxGenerators::enterEnd()
{
    if (m_startPttRelease)
        m_startPttRelease();
    m_state.run.Transmitting = Receiving;
}

// Runs for each buffer requested while no transmission is active, so the line release and the host
// message repeat with every such buffer.
void TxGenerators::silence(Buffer buffer)
{
    std::fill(buffer.begin(), buffer.end(), std::int16_t(0));
    m_transmitters.PttOff();
    m_output.PostToHost(HostCode::MMTTY_TX_STATE, 0);
}

void TxGenerators::GenerateAFSK(Buffer buffer)
{
    const int rate = m_state.settings.SampleRate.load();
    const double fm = markHz();
    const double fs = spaceHz();
    // A half-cosine move from one frequency to the other over 80 samples, then constant. From 2295
    // to 2125 Hz it gives 2295 at n = 0, 2210 at n = 40 and 2125 from n = 80 on.
    const auto glide = [](double from, double to, int n) {
        const int m = std::min(n, kGlideSamples);
        return to + (from - to) * (1.0 + std::cos(std::numbers::pi * m / kGlideSamples)) / 2.0;
    };
    switch (m_state.run.Transmitting.load()) {
    case FirstStart:
        enterStart();
        for (int i = 0; i < kTxBufferSamples; ++i) {
            const double rise = i < kRiseSamples ? 0.5 - 0.5 * std::cos(std::numbers::pi * i / kRiseSamples) : 1.0;
            // The sample is taken before the phase moves on, and the phase is never reset, so the
            // first sample of a buffer continues directly from the last one of the buffer before.
            buffer[std::size_t(i)] = sample(rise * kTxAmplitude * std::sin(m_afskPhase));
            m_afskFrequency[std::size_t(i)] = fs;
            advance(m_afskPhase, fs, rate);
        }
        m_state.run.Transmitting = SecondStart;
        return;
    case SecondStart:
        for (int i = 0; i < kTxBufferSamples; ++i) {
            const double f = glide(fs, fm, i);
            buffer[std::size_t(i)] = sample(kTxAmplitude * std::sin(m_afskPhase));
            m_afskFrequency[std::size_t(i)] = f;
            advance(m_afskPhase, f, rate);
        }
        m_state.run.Transmitting = Characters;
        return;
    case Characters:
    case StopAsked: {
        const Layout layout = characterLayout();
        // The buffer before always ended on mark, either from the second start buffer or from a
        // stop slot. Starting from mark therefore makes the start slot glide away from the
        // frequency really in use.
        bool previousSpace = false; // the stop element or state 2's mark
        for (int slot = 0; slot < 7; ++slot) {
            const int first = slot * kSamplesPerBit;
            const int last = slot == 6 ? kTxBufferSamples : first + kSamplesPerBit;
            const bool isSpace = layout.space[std::size_t(slot)];
            const double from = previousSpace ? fs : fm;
            const double to = isSpace ? fs : fm;
            for (int i = first; i < last; ++i) {
                const double f = from == to ? to : glide(from, to, i - first);
                buffer[std::size_t(i)] = sample(kTxAmplitude * std::sin(m_afskPhase));
                m_afskFrequency[std::size_t(i)] = f;
                advance(m_afskPhase, f, rate);
            }
            previousSpace = isSpace;
        }
        // The state is left alone here: if the ring has just set it to 5, this buffer still goes
        // out complete and the next call plays the ending.
        return;
    }
    case Ending:
        std::fill(buffer.begin(), buffer.end(), std::int16_t(0));
        for (int j = 0; j < kFallSamples; ++j) {
            // Falls from 1 at j = 0 through 0.5 at j = 132 towards 0, so the mark tone fades out
            // instead of clicking off.
            const double fall = 0.5 - 0.5 * std::cos(std::numbers::pi * (kFallSamples - j) / kFallSamples);
            buffer[std::size_t(j)] = sample(fall * kTxAmplitude * std::sin(m_afskPhase));
            m_afskFrequency[std::size_t(j)] = fm;
            advance(m_afskPhase, fm, rate);
        }
        enterEnd();
        return;
    default:
        silence(buffer);
        return;
    }
}

// Adds one target to a tone's circular delay line and returns the weighted sum over the last 1024
// targets. It must be called once per sample for both tones, also with a target of 0, or the two
// envelopes drift apart in time.
double TxGenerators::DookEnvelopeFilter(int tone, double target)
{
    auto &line = m_dookLine[std::size_t(tone)];
    int &newest = m_dookNewest[std::size_t(tone)];
    // The newest entry moves down one place per call, so older entries lie at rising indices;
    // adding kDookTaps first keeps the remainder from going negative.
    newest = (newest + kDookTaps - 1) % kDookTaps;
    line[std::size_t(newest)] = target;
    // Place p of the line (0 newest) meets coefficient p.
    double sum = 0.0;
    // Splitting the sum at the wrap avoids a remainder per tap. With newest at 1020, the first
    // loop reads places 1020 to 1023 and the second reads 0 to 1019.
    const int firstRun = kDookTaps - newest;
    for (int p = 0; p < firstRun; ++p)
        sum += line[std::size_t(newest + p)] * m_dookTable[std::size_t(p)];
    for (int p = firstRun; p < kDookTaps; ++p)
        sum += line[std::size_t(p - firstRun)] * m_dookTable[std::size_t(p)];
    return sum;
}

void TxGenerators::GenerateDOOK(Buffer buffer)
{
    const int rate = m_state.settings.SampleRate.load();
    const double fm = markHz();
    const double fs = spaceHz();
    const int state = m_state.run.Transmitting.load();
    if (state == Receiving) {
        silence(buffer);
        return;
    }
    Layout layout;
    if (state == FirstStart)
        enterStart();
    if (state == Characters || state == StopAsked)
        layout = characterLayout();
    // The envelope lags its target by 511.5 samples, nearly two bits, so the end of each character
    // sounds in the next buffer. In the ending both targets are 0: the last character's tail comes
    // out first, and since 1980 samples exceed the 1024 taps, both lines hold only zeros
    // afterwards.
    for (int i = 0; i < kTxBufferSamples; ++i) {
        bool spaceOn = false;
        bool markOn = false;
        switch (state) {
        case FirstStart: spaceOn = true; break;
        case SecondStart: markOn = true; break;
        case Characters:
        case StopAsked:
            spaceOn = layout.space[std::size_t(slotOf(i))];
            markOn = !spaceOn;
            break;
        default: break;
        }
        const double space = DookEnvelopeFilter(1, spaceOn ? 1.0 : 0.0);
        const double mark = DookEnvelopeFilter(0, markOn ? 1.0 : 0.0);
        buffer[std::size_t(i)] = sample(std::sin(m_dookPhase[1]) * (space * kTxAmplitude)
                                        + std::sin(m_dookPhase[0]) * (mark * kTxAmplitude));
        // Both oscillators run on through their silent stretches, so a tone comes back in step
        // with its own earlier phase.
        for (int tone = 0; tone < 2; ++tone) {
            double &phase = m_dookPhase[std::size_t(tone)];
            phase += kTxTwoPi * (tone == 0 ? fm : fs) / rate;
            if (phase >= kTxTwoPi)
                phase -= kTxTwoPi;
        }
    }
    // Tests the state read at entry, not the current one, so a move to 5 made by the ring during a
    // character buffer is not overwritten.
    if (state == FirstStart)
        m_state.run.Transmitting = SecondStart;
    else if (state == SecondStart)
        m_state.run.Transmitting = Characters;
    else if (state == Ending)
        enterEnd();
}

void TxGenerators::GeneratePseudoFSK(Buffer buffer, int state)
{
    const int rate = m_state.settings.SampleRate.load();
    // Each space slot restarts at phase 0. At 12000 samples a second a slot holds 110 whole cycles
    // of the 5000 Hz tone, so neighbouring space slots still join without a jump.
    const auto tone = [&](int first, int last) {
        m_pseudoPhase = 0.0;
        for (int i = first; i < last; ++i) {
            buffer[std::size_t(i)] = sample(kPseudoAmplitude * std::sin(m_pseudoPhase));
            advance(m_pseudoPhase, kPseudoToneHz, rate);
        }
    };
    switch (state) {
    case FirstStart:
        enterStart();
        tone(0, kTxBufferSamples);
        m_state.run.Transmitting = SecondStart;
        return;
    case SecondStart:
        std::fill(buffer.begin(), buffer.end(), std::int16_t(0));
        m_state.run.Transmitting = Characters;
        return;
    case Characters:
    case StopAsked: {
        std::fill(buffer.begin(), buffer.end(), std::int16_t(0));
        const Layout layout = characterLayout();
        // Slot 6 is left out because the stop element is mark, and mark is silence in this
        // waveform.
        for (int slot = 0; slot < 6; ++slot)
            if (layout.space[std::size_t(slot)])
                tone(slot * kSamplesPerBit, (slot + 1) * kSamplesPerBit);
        return;
    }
    case Ending:
        std::fill(buffer.begin(), buffer.end(), std::int16_t(0));
        enterEnd();
        return;
    default:
        silence(buffer);
        return;
    }
}

// Every mode other than the two named gets AFSK, so a new sound mode needs its own case here.
void TxGenerators::Generate(Buffer buffer)
{
    switch (m_state.settings.TxMode.load()) {
    case TxModes::Dook: GenerateDOOK(buffer); return;
    case TxModes::PseudoFsk: GeneratePseudoFSK(buffer, m_state.run.Transmitting.load()); return;
    default: GenerateAFSK(buffer); return;
    }
}

} // namespace decoder
