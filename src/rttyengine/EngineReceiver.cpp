/*
 * Turns blocks of received audio into characters, level, spectrum and XY data for the host.
 * process() sends the audio through notch and band-pass to the decoder chain and, with DPF off,
 * also to a detector of its own; characters from both arrive in PostToHost(), which lets one
 * source through and applies mute and squelch. The unfiltered audio, at a lower rate, feeds the
 * level meter, the spectrum and the XY picture, the last two handed over in the shared block under
 * ready flags. setParameters() retunes the parts, and builds a new chain when the speed class
 * changes.
 */
#include "rttyengine/EngineReceiver.h"

#include "decoder/ReceiveProcessing.h"
#include "rtty/protocol/EngineProtocol.h"

#include <QLoggingCategory>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace rttyengine {

namespace {

// From Info upwards by default: message boxes are logged, while status texts and menu checks need
// the category's debug level.
Q_LOGGING_CATEGORY(receiverLog, "rttyengine.receiver", QtInfoMsg)

// The band-pass: Butterworth of this order, widened by this many baud on
// each side of the pair; at 45.45 Bd on 170 Hz it keeps 2080-2340 Hz within
// 1 dB and lies 40 dB down below 1900 and above 2520 Hz.
constexpr int kBandPassOrder = 10;
constexpr double kBandPassWideningBaud = 2.0;
// The notch's -3 dB width: 1 dB from ±60 Hz on.
constexpr double kNotchWidthHz = 40.0;
// A notch frequency outside these limits leaves the notch out.
constexpr int kLowestNotchHz = 100;
constexpr int kHighestNotchHz = 3900;
// Extra input samples muted after a transmission, beyond the chain's delay.
constexpr qint64 kMuteMarginSamples = 2400;
// AFC moves the detector's tones once they are this far off.
constexpr double kDetectorRetuneHz = 0.25;

// Picks one of three speeds with limits about halfway between them: 4545 gives 0, 5000 gives 1 and
// 7500 gives 2. Zero or a negative speed also ends at 0.
int baudIndexFor(qint32 speedCenti)
{
    if (speedCenti >= 6250)
        return 2;
    return speedCenti >= 4770 ? 1 : 0;
}

double baudFor(int baudIndex)
{
    switch (baudIndex) {
    case 1: return 50.0;
    case 2: return 75.0;
    // 45.45 Bd, from an element of 22 ms.
    default: return 1000.0 / 22.0;
    }
}

std::int32_t readFlag(const unsigned char *block, std::size_t offset)
{
    std::atomic_thread_fence(std::memory_order_acquire);
    return readInt(block, offset);
}

void raiseFlag(unsigned char *block, std::size_t offset)
{
    // The data before the flag, for the reader that sees the flag.
    std::atomic_thread_fence(std::memory_order_release);
    writeInt(block, offset, 1);
}

} // namespace

// The parameters are stored first because startChain() reads the speed from them. It leaves
// m_haveParameters false, so setParameters() applies the whole set although it equals the stored
// one. The detector's callback holds this object's address, so the object must stay where it is.
EngineReceiver::EngineReceiver(Poster post, unsigned char *block,
                               const ReceiverParameters &parameters)
    : m_post(std::move(post))
    , m_block(block)
    , m_parameters(parameters)
    , m_detector([this](int code) { detectedCode(code); })
{
    // Room for the largest block in advance, so that process() need not allocate for these while
    // audio runs.
    m_filtered.reserve(kMaxBlock);
    m_pcm.reserve(kMaxBlock);
    m_narrow.reserve(kMaxBlock);
    m_spectrum.setMode(kSpectrumAveraging, kSpectrumGainTimes64, kSpectrumClipping);
    startChain(); // at the speed given
    setParameters(parameters);
}

EngineReceiver::~EngineReceiver() = default;

void EngineReceiver::startChain()
{
    // The chain refers to the state, so it must go before the state is replaced.
    m_chain.reset();
    m_state = std::make_unique<decoder::DecoderState>();
    decoder::DecoderSettings &s = m_state->settings;
    const int index = baudIndexFor(m_parameters.speedCenti);
    s.BaudIndex = index;
    s.SampleRate = decoder::SampleRateForBaudIndex(index);
    s.SquelchOn = 0; // the engine's own squelch decides
    // Path A reports the tones it follows.
    m_state->HostLink.OptionCount = 3;
    m_chain = std::make_unique<decoder::ReceiveProcessing>(*m_state, *this, nullptr);
    m_chain->setSpectrumEnabled(false);
    m_feedPhase = 0.0;
    // No valid index, so the next retuneDetector() does a full setup.
    m_detectorBaudIndex = -1;
    m_framing = {};
    m_shared = {};
    // The mute limit and the readings are sample counts of the old chain and mean nothing to the
    // new one.
    m_muteUntil = 0;
    m_readings.fill({});
    // Makes setParameters() set the tones and filters again, as the new state has none of them.
    m_haveParameters = false;
}

void EngineReceiver::setParameters(const ReceiverParameters &parameters)
{
    if (m_haveParameters && parameters == m_parameters)
        return;
    const ReceiverParameters old = m_parameters;
    // Stored before startChain(), which must see the new speed.
    m_parameters = parameters;
    m_parameters.squelch = std::clamp(m_parameters.squelch, 0, 1000);
    const bool fresh = !m_haveParameters;
    // 4545 to 5000 changes the class and rebuilds the chain; 4545 to 4600 stays in class 0 and
    // keeps it.
    if (!fresh && baudIndexFor(old.speedCenti) != baudIndexFor(parameters.speedCenti))
        startChain(); // the chain's rates follow the speed
    decoder::DecoderSettings &s = m_state->settings;
    const qint32 word = m_parameters.switchWord;
    s.AfcOff = bitSet(word, SwitchBit::Afc) ? 0 : 1;
    s.Reverse = bitSet(word, SwitchBit::Reverse) ? 1 : 0;
    // DPF chooses who decodes: on, the chain's own characters count; off, those of the detector.
    const bool dpf = bitSet(word, SwitchBit::Dpf);
    s.DecodeMode = dpf ? decoder::Mode::Selectiv : decoder::Mode::Flutter;
    s.RxPath = dpf ? 0 : 1;
    s.UnshiftOnSpace = bitSet(word, SwitchBit::USOS) ? 1 : 0;
    retuneMeter(); // reversal swaps the level's tones
    // Asks m_haveParameters again and not "fresh", because startChain() may have cleared it just
    // above.
    if (!m_haveParameters || old.markHz != m_parameters.markHz
        || old.spaceHz != m_parameters.spaceHz)
        applyTones();
    if (!m_haveParameters || old.markHz != m_parameters.markHz
        || old.spaceHz != m_parameters.spaceHz || old.speedCenti != m_parameters.speedCenti
        || old.switchWord != m_parameters.switchWord || old.notchHz != m_parameters.notchHz)
        designFilters();
    m_haveParameters = true;
}

void EngineReceiver::applyTones()
{
    decoder::DecoderState &state = *m_state;
    state.settings.MarkTone = double(m_parameters.markHz);
    state.settings.SpaceTone = double(m_parameters.spaceHz);
    // Set tones end whatever AFC has followed so far. The last reported values start at the same
    // tones, so the host hears of AFC only once it moves away from them.
    state.settings.AfcOffset = 0.0;
    state.afc.MarkAfcOffset = 0.0;
    state.afc.SpaceAfcOffset = 0.0;
    m_lastMark = m_parameters.markHz;
    m_lastSpace = m_parameters.spaceHz;
    // Zero is far from the real tones and so forces a new setup of the meter.
    m_meterMarkHz = m_meterSpaceHz = 0.0;
    retuneMeter();
}

std::pair<double, double> EngineReceiver::followedTones() const
{
    const decoder::DecoderState &state = *m_state;
    // The offset is subtracted: mark 2125 with an offset of -5 is followed at 2130 Hz. With
    // reversal the pair is swapped, so the first value is the tone that acts as mark.
    double mark = state.settings.MarkTone.load() - state.afc.MarkAfcOffset.load();
    double space = state.settings.SpaceTone.load() - state.afc.SpaceAfcOffset.load();
    if (state.settings.Reverse.load() == 1)
        std::swap(mark, space);
    return {mark, space};
}

bool EngineReceiver::detectorDecodes() const
{
    return !bitSet(m_parameters.switchWord, SwitchBit::Dpf);
}

void EngineReceiver::retuneDetector()
{
    const auto [mark, space] = followedTones();
    const int index = m_state->settings.BaudIndex.load();
    if (index != m_detectorBaudIndex) {
        m_detectorBaudIndex = index;
        m_detector.setup(mark, space, baudFor(index), kRateHz);
    } else if (std::abs(mark - m_detectorMarkHz) >= kDetectorRetuneHz
               || std::abs(space - m_detectorSpaceHz) >= kDetectorRetuneHz) {
        m_detector.retune(mark, space);
    } else {
        // The stored tones stay as they were, so slow drift adds up: steps of 0.1 Hz lead to a
        // retune at the third.
        return;
    }
    m_detectorMarkHz = mark;
    m_detectorSpaceHz = space;
}

void EngineReceiver::detectedCode(int code)
{
    m_framing.CharCode = code;
    // Set just for this call, during which the decoded character comes back through PostToHost(),
    // which tells the two sources apart by it.
    m_fromDetector = true;
    decoder::DecodeCharacter(m_framing, m_shared, {*m_state, *this, nullptr});
    m_fromDetector = false;
}

void EngineReceiver::retuneMeter()
{
    // The level's filters follow the tones that AFC follows.
    const decoder::DecoderState &state = *m_state;
    const auto [mark, space] = followedTones();
    // A change below 1 Hz leaves the meter alone.
    if (std::abs(mark - m_meterMarkHz) >= 1.0 || std::abs(space - m_meterSpaceHz) >= 1.0
        || m_meterBaudIndex != state.settings.BaudIndex.load()) {
        m_meterMarkHz = mark;
        m_meterSpaceHz = space;
        m_meterBaudIndex = state.settings.BaudIndex.load();
        m_meter.setup(mark, space, baudFor(m_meterBaudIndex));
    }
}

void EngineReceiver::designFilters()
{
    const qint32 word = m_parameters.switchWord;
    const int notch = m_parameters.notchHz;
    // Both switch bits and a frequency within the limits are needed.
    if (bitSet(word, SwitchBit::Notch) && bitSet(word, SwitchBit::NotchSecond)
        && notch >= kLowestNotchHz && notch <= kHighestNotchHz) {
        m_notch.setSections({designNotch(notch, kNotchWidthHz, kRateHz)});
    } else {
        m_notch.setSections({});
    }
    if (bitSet(word, SwitchBit::Bpf)) {
        const double baud = baudFor(baudIndexFor(m_parameters.speedCenti));
        // At 45.45 Bd this is 90.9 Hz, so the pair 2125/2295 gets band edges near 2034 and 2386
        // Hz. Minimum and maximum below allow for a mark above the space.
        const double widen = kBandPassWideningBaud * baud;
        const double low = std::min(m_parameters.markHz, m_parameters.spaceHz) - widen;
        const double high = std::max(m_parameters.markHz, m_parameters.spaceHz) + widen;
        m_bandPass.setSections(
            designBandPass(std::max(50.0, low), std::min(kRateHz / 2.0 - 100.0, high),
                           kBandPassOrder, kRateHz));
    } else {
        m_bandPass.setSections({});
    }
}

// Takes at most kMaxBlock samples per call and leaves out what goes beyond, so longer audio has to
// be split by the caller.
void EngineReceiver::process(std::span<const float> samples)
{
    if (samples.size() > std::size_t(kMaxBlock))
        samples = samples.first(std::size_t(kMaxBlock));
    m_filtered.assign(samples.begin(), samples.end());
    m_notch.process(m_filtered);
    m_bandPass.process(m_filtered);
    m_pcm.resize(m_filtered.size());
    // Full scale of 1.0 would give 32768, one more than 16 bits hold, so it is clamped to 32767;
    // 0.5 gives 16384.
    for (std::size_t i = 0; i < m_filtered.size(); ++i)
        m_pcm[i] = std::int16_t(std::lround(std::clamp(m_filtered[i] * 32768.0f, -32768.0f, 32767.0f)));
    {
        auto lock = m_chain->lockFeed();
        m_chain->Feed(m_pcm.data(), int(m_pcm.size()), 1, m_feedPhase);
    }
    if (detectorDecodes()) {
        // After the feed, so that the detector uses the tones AFC has just arrived at.
        retuneDetector();
        m_detector.process(m_filtered);
    } else {
        m_detectorBaudIndex = -1; // afresh when it takes over again
    }
    // What the chain holds of a transmission comes out after its delay.
    if (m_transmitting)
        m_muteUntil = m_chain->InputSamplesConsumed() + chainDelaySamples();

    m_narrow.clear();
    // Takes the input and not m_filtered: level and spectrum show the band as it comes in.
    m_down.process(samples, m_narrow);
    const bool xy = m_block && bitSet(m_parameters.displayWord, DisplayBit::XY);
    for (const float x : m_narrow) {
        if (m_meter.step(x))
            report();
        if (xy)
            collectXY();
        m_hop[std::size_t(m_hopFill++)] = x;
        if (m_hopFill == pskengine::Spectrum::kHop) {
            m_spectrum.push(m_hop);
            m_hopFill = 0;
            m_spectrumReady = true;
        }
    }
}

qint64 EngineReceiver::chainDelaySamples() const
{
    // Path B's batch and the block decoder's look-ahead, in decoder samples.
    constexpr double kDecoderSamples = decoder::kPathBBatch + 532.0 * 8.0;
    // Decoder samples are converted to input samples by the ratio of the two rates, since
    // InputSamplesConsumed() is compared with the result.
    return qint64(kDecoderSamples * kRateHz / m_state->settings.SampleRate.load())
           + kMuteMarginSamples;
}

// A character appears well after its audio, when the signal may already be gone. With squelch 300,
// a level now at 100 and a reading of 450 within the delay, 450 is returned and the character
// passes.
int EngineReceiver::levelOverChainDelay() const
{
    const qint64 since = m_chain->InputSamplesConsumed() - chainDelaySamples();
    int top = m_meter.level();
    for (const Reading &r : m_readings)
        if (r.sample >= since)
            top = std::max(top, r.level);
    return top;
}

void EngineReceiver::collectXY()
{
    // Asked at the start of a picture only; one that has begun is completed from consecutive
    // samples.
    if (m_xyFill == 0 && readFlag(m_block, Block::XYReady) != 0)
        return; // the host has not taken the last
    const auto scaled = [](double v) {
        return std::int32_t(std::clamp<long>(std::lround(v * kXYFullScale), -kXYFullScale,
                                              kXYFullScale));
    };
    m_x[std::size_t(m_xyFill)] = scaled(m_meter.mark().realOutput());
    m_y[std::size_t(m_xyFill)] = scaled(m_meter.space().realOutput());
    if (++m_xyFill < kXYPairs)
        return;
    m_xyFill = 0;
    for (int i = 0; i < kXYPairs; ++i) {
        writeInt(m_block, Block::XYFirst + 4 * std::size_t(i), m_x[std::size_t(i)]);
        writeInt(m_block, Block::XYSecond + 4 * std::size_t(i), m_y[std::size_t(i)]);
    }
    raiseFlag(m_block, Block::XYReady);
}

void EngineReceiver::report()
{
    m_post(Report::MMTTY_LEVEL, m_meter.level());
    m_readings[m_readingAt] = {m_chain->InputSamplesConsumed(), m_meter.level()};
    // A ring: the newest reading replaces the oldest.
    m_readingAt = (m_readingAt + 1) % m_readings.size();
    writeSpectrum();
    retuneMeter();
}

void EngineReceiver::writeSpectrum()
{
    // While the host has not taken the last spectrum, m_spectrumReady stays set and the next
    // report tries again with the values of that time.
    if (!m_block || !m_spectrumReady || readFlag(m_block, Block::SpectrumReady) != 0)
        return;
    const auto &values = m_spectrum.values();
    for (int i = 0; i < pskengine::Spectrum::kBins; ++i)
        writeInt(m_block, Block::Spectrum + 4 * std::size_t(i), values[std::size_t(i)]);
    raiseFlag(m_block, Block::SpectrumReady);
    m_spectrumReady = false;
}

void EngineReceiver::PostToHost(int code, std::int32_t value)
{
    switch (code) {
    case Report::MMTTY_CHAR:
        // Both decoders run side by side while the detector decodes; without this the host would
        // get characters twice.
        if (detectorDecodes() != m_fromDetector)
            return; // the other decoder's
        // While transmitting the echo comes from the transmitter.
        if (m_transmitting || m_chain->InputSamplesConsumed() < m_muteUntil)
            return;
        // The level of the audio the character came from, not of the latest.
        if (bitSet(m_parameters.switchWord, SwitchBit::Squelch)
            && levelOverChainDelay() < m_parameters.squelch)
            return;
        m_post(code, value);
        break;
    case Report::MMTTY_MARK:
    case Report::MMTTY_SPACE: {
        if (!bitSet(m_parameters.switchWord, SwitchBit::Afc))
            return;
        std::int32_t &last = code == Report::MMTTY_MARK ? m_lastMark : m_lastSpace;
        // Repeated values are dropped; the difference is taken in 64 bits so that it cannot
        // overflow.
        if (std::abs(qint64(value) - last) < 1)
            return;
        last = value;
        m_post(code, value);
        break;
    }
    default: // the chain's level heartbeat and anything else stay here
        break;
    }
}

void EngineReceiver::SetStatusText(int part, const QString &text)
{
    qCDebug(receiverLog, "status %d: %s", part, qPrintable(text));
}

// No dialog is shown and nobody is asked: the text goes to the log and the caller gets 0 at once.
int EngineReceiver::MessageBox(const QString &text, const QString &caption, int, bool)
{
    qCInfo(receiverLog, "%s: %s", qPrintable(caption), qPrintable(text));
    return 0;
}

void EngineReceiver::SetMenuCheck(int commandId, bool checked)
{
    qCDebug(receiverLog, "menu %d checked %d", commandId, int(checked));
}

} // namespace rttyengine
