/*
 * Turns queued characters into two-tone audio, sample by sample. Characters wait in one queue;
 * refill() encodes the next one into mark and space segments when the segment queue has run dry,
 * and generate() plays the segments and reports events stamped with the running sample number.
 * Taking characters this late lets clearBuffer() still drop those not yet encoded. start() has to
 * come before stopWhenEmpty(), which does nothing while unkeyed.
 */
#include "rttyengine/AfskTransmitter.h"

#include <QChar>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rttyengine {

namespace {
constexpr double kPreambleSeconds = 0.150;

bool separator(char16_t c)
{
    return c == u' ' || c == u'\r' || c == u'\n';
}
} // namespace

AfskTransmitter::AfskTransmitter(double rateHz)
    : m_rateHz(rateHz)
{
}

void AfskTransmitter::setTones(double markHz, double spaceHz)
{
    m_markHz = markHz;
    m_spaceHz = spaceHz;
}

void AfskTransmitter::start()
{
    if (m_keyed)
        return;
    m_keyed = true;
    m_starting = true;
    m_stopping = false;
    m_inSegment = false;
    m_segments.clear();
    m_encoder.reset();
    // A steady mark, then two letters frames, go out ahead of the first character.
    m_segments.push_back({true, kPreambleSeconds * m_rateHz, -1});
    pushFrame(BaudotEncoder::kLetters, -1);
    pushFrame(BaudotEncoder::kLetters, -1);
}

void AfskTransmitter::stopWhenEmpty()
{
    if (m_keyed)
        m_stopping = true;
}

void AfskTransmitter::abort()
{
    clearBuffer();
    m_segments.clear();
    m_stopping = false;
    // Only a segment already sounding needs the fade. Otherwise the state is cleared at once and
    // the next generate() reports Unkeyed.
    if (m_keyed && !m_starting && m_inSegment) {
        // Faded out rather than cut, so that the stop does not click.
        m_rampLeft = kRampSamples;
        // The character cut short must not be echoed as sent.
        m_current.echo = -1;
        return;
    }
    m_inSegment = false;
    m_starting = false;
    m_keyed = false;
    m_aborted = true;
}

void AfskTransmitter::clearBuffer()
{
    m_queue.clear();
    m_separators = 0;
}

bool AfskTransmitter::queue(char16_t character)
{
    if (m_queue.size() >= kMaxQueued)
        return false;
    m_queue.push_back(character);
    if (separator(character))
        ++m_separators;
    return true;
}

// One start bit of space, five data bits with the lowest first, then the mark stop bit, which
// carries the echo. At 8000 samples a second and 50 baud a bit is 160 samples.
void AfskTransmitter::pushFrame(int code, int echo)
{
    const double bit = m_rateHz / m_baud;
    m_segments.push_back({false, bit, -1});
    for (int i = 0; i < 5; ++i)
        m_segments.push_back({((code >> i) & 1) != 0, bit, -1});
    m_segments.push_back({true, bit * m_stopBits, echo});
}

// In word mode a word waits for its separator: of "AB C", A, B and the space go out, while C waits
// for another separator or for the stop.
bool AfskTransmitter::releasable() const
{
    return !m_queue.empty() && (!m_wordMode || m_stopping || m_separators > 0);
}

void AfskTransmitter::refill()
{
    while (releasable()) {
        const char16_t c = m_queue.front();
        m_queue.pop_front();
        if (separator(c))
            --m_separators;
        const std::vector<int> codes = m_encoder.encode(c);
        if (codes.empty())
            continue; // no ITA2 code: dropped, never echoed
        // A character may need a shift code first, so the echo hangs on its last frame.
        for (std::size_t i = 0; i < codes.size(); ++i)
            pushFrame(codes[i], i + 1 == codes.size() ? int(QChar(c).toUpper().unicode()) : -1);
        return;
    }
    // Idle letters frames keep the signal going while no character is ready; once stopping, the
    // empty queue ends it.
    if (!m_stopping)
        pushFrame(BaudotEncoder::kLetters, -1);
}

void AfskTransmitter::finishSegment(std::vector<TxEvent> &events)
{
    if (m_current.echo >= 0)
        events.push_back({TxEvent::Kind::Echo, m_sample, m_current.echo});
    m_inSegment = false;
}

void AfskTransmitter::generate(std::span<float> out, std::vector<TxEvent> &events)
{
    if (m_aborted) {
        events.push_back({TxEvent::Kind::Unkeyed, m_sample, 0});
        m_aborted = false;
    }
    for (float &sample : out) {
        if (m_rampLeft > 0) {
            sample = static_cast<float>(tone() * double(m_rampLeft) / double(kRampSamples));
            if (--m_rampLeft == 0) {
                m_keyed = false;
                m_inSegment = false;
                // Stamped with the first sample after the fade.
                events.push_back({TxEvent::Kind::Unkeyed, m_sample + 1, 0});
            }
            ++m_sample;
            continue;
        }
        if (m_keyed && m_inSegment && double(m_sample) >= m_segmentEnd)
            finishSegment(events);
        if (m_keyed && !m_inSegment) {
            if (m_segments.empty())
                refill();
            if (m_segments.empty()) { // stopped once empty
                m_keyed = false;
                m_stopping = false;
                events.push_back({TxEvent::Kind::Unkeyed, m_sample, 0});
            } else {
                if (m_starting) {
                    events.push_back({TxEvent::Kind::Keyed, m_sample, 1});
                    m_starting = false;
                    m_segmentEnd = double(m_sample);
                    m_phase = 0.0;
                }
                m_current = m_segments.front();
                m_segments.pop_front();
                // Added to the previous end and not to the current sample, so fractions do not
                // pile up: bits of 220.5 samples end at samples 221 and 441.
                m_segmentEnd += m_current.samples;
                m_inSegment = true;
                events.push_back({TxEvent::Kind::Bit, m_sample, m_current.mark ? 1 : 0});
            }
        }
        double gain = 1.0;
        if (m_keyed && m_stopping && m_segments.empty() && !releasable()) {
            // The last stop bit's final 2 ms fade, so that the stop does not
            // click; the carrier still ends with the bit.
            gain = std::clamp((m_segmentEnd - double(m_sample)) / kRampSamples, 0.0, 1.0);
        }
        sample = m_keyed ? static_cast<float>(tone() * gain) : 0.0f;
        ++m_sample;
    }
}

double AfskTransmitter::tone()
{
    const double hz = m_current.mark ? m_markHz : m_spaceHz;
    // The phase runs on across a change of tone, so the wave has no jump between bits.
    m_phase += 2.0 * std::numbers::pi * hz / m_rateHz;
    if (m_phase > 2.0 * std::numbers::pi)
        m_phase -= 2.0 * std::numbers::pi;
    return m_level * std::sin(m_phase);
}

} // namespace rttyengine
