#include "pskengine/Transmitter.h"

#include "pskengine/Varicode.h"

#include <algorithm>
#include <cmath>

namespace pskengine {

namespace {

// Phase steps of the QPSK symbols 0-3 in USB: 180, -90, 0 and +90 degrees.
// LSB turns the other way.
std::complex<double> quarterTurn(int symbol, bool lsb)
{
    switch (symbol & 3) {
    case 0:
        return {-1.0, 0.0};
    case 1:
        return {0.0, lsb ? 1.0 : -1.0};
    case 2:
        return {1.0, 0.0};
    default:
        return {0.0, lsb ? -1.0 : 1.0};
    }
}

} // namespace

bool isTransmitCode(int code)
{
    return common::PskModeCode::parse(code).has_value();
}

Transmitter::Transmitter(double nominalRateHz)
    : m_modulator(nominalRateHz)
{
}

void Transmitter::setClockPpm(double ppm)
{
    m_modulator.setClockPpm(ppm);
}

void Transmitter::setCwId(std::string text, int speedCode)
{
    m_cwIdText = std::move(text);
    m_cwIdSpeed = std::clamp(speedCode, 1, 4);
}

double Transmitter::cwWordsPerMinute(int speedCode)
{
    constexpr double kWpm[] = {37.0, 19.0, 12.0, 9.0};
    return kWpm[std::clamp(speedCode, 1, 4) - 1];
}

double Transmitter::edgeSamples() const
{
    return kEdgeMs / 1000.0 * m_modulator.trueRateHz();
}

bool Transmitter::start(int code)
{
    const auto mode = common::PskModeCode::parse(code);
    if (active() || !mode)
        return false;
    m_mode = *mode;
    m_queue.clear();
    m_stopQueued = false;
    m_bits.clear();
    m_echoAtEnd.reset();
    m_rampingDown = false;
    m_pauseForCw = false;
    m_fading = false;
    m_startPending = true;
    m_modulator.setBaud(m_mode.baud());
    m_modulator.restartSymbols({0.0, 0.0});
    m_tuneLevel = 0.0;
    if (m_mode.modulation() == common::PskModeCode::Modulation::Tune) {
        m_state = State::Tune;
    } else if (m_mode.modulation() == common::PskModeCode::Modulation::TuneId) {
        beginCwId();
    } else {
        m_state = State::Psk;
        m_encoder.reset();
        m_reference = {1.0, 0.0};
        m_preambleLeft = kPreambleSymbols;
    }
    return true;
}

void Transmitter::sendCharacter(std::uint8_t character)
{
    if (active() && !m_stopQueued && !tuneMode())
        m_queue.push_back({Item::Kind::Character, character});
}

void Transmitter::sendAutoStop()
{
    if (active() && !m_stopQueued) {
        m_queue.push_back({Item::Kind::AutoStop});
        m_stopQueued = true;
    }
}

void Transmitter::sendCwId()
{
    if (active() && !m_stopQueued)
        m_queue.push_back({Item::Kind::CwId});
}

void Transmitter::clearQueue()
{
    std::erase_if(m_queue, [](const Item &item) { return item.kind != Item::Kind::AutoStop; });
}

void Transmitter::abort()
{
    if (!active())
        return;
    m_queue.clear();
    m_stopQueued = true;
    m_bits.clear();
    m_echoAtEnd.reset();
    if (!m_fading) {
        m_fading = true;
        m_fadePosition = 0.0;
    }
}

void Transmitter::sendBit(int bit)
{
    if (qpsk())
        m_reference *= quarterTurn(m_encoder.encode(bit), lsb());
    else if (bit == 0)
        m_reference = -m_reference;
    m_modulator.beginSymbol(m_reference);
}

void Transmitter::beginCwId()
{
    const double dotSamples =
        1200.0 / cwWordsPerMinute(m_cwIdSpeed) / 1000.0 * m_modulator.trueRateHz();
    m_keyer = std::make_unique<CwKeyer>(m_cwIdText, dotSamples, edgeSamples());
    m_state = State::CwId;
}

void Transmitter::finish(std::vector<TxEvent> &events, long long sample)
{
    events.push_back({TxEvent::Kind::Finished, 0, sample});
    m_state = State::Idle;
    m_queue.clear();
    m_stopQueued = false;
    m_fading = false;
    m_keyer.reset();
}

void Transmitter::nextPskSymbol()
{
    if (m_state == State::Stopping) {
        if (m_flushLeft > 0) {
            --m_flushLeft;
            sendBit(0);
        } else if (m_postambleLeft > 0) {
            --m_postambleLeft;
            m_modulator.beginSymbol(m_reference); // steady carrier
        } else {
            m_rampingDown = true;
            m_modulator.beginSymbol({0.0, 0.0});
        }
        return;
    }
    if (m_preambleLeft > 0) {
        --m_preambleLeft;
        sendBit(0);
        return;
    }
    if (m_bits.empty()) {
        if (m_queue.empty()) {
            sendBit(0); // idle: reversals
            return;
        }
        const Item item = m_queue.front();
        m_queue.pop_front();
        switch (item.kind) {
        case Item::Kind::Character:
            m_bits = std::string(Varicode::word(item.character)) + "00";
            m_character = item.character;
            break;
        case Item::Kind::AutoStop:
            m_state = State::Stopping;
            m_flushLeft = qpsk() ? kFlushBits : 0;
            m_postambleLeft = kPostambleSymbols;
            nextPskSymbol();
            return;
        case Item::Kind::CwId:
            // Fade the PSK out over one symbol, key the ID, then go on.
            m_pauseForCw = true;
            m_rampingDown = true;
            m_modulator.beginSymbol({0.0, 0.0});
            return;
        }
    }
    const int bit = m_bits.front() == '1' ? 1 : 0;
    m_bits.erase(0, 1);
    sendBit(bit);
    if (m_bits.empty())
        m_echoAtEnd = m_character;
}

void Transmitter::renderPsk(std::span<float> out, size_t &position, long long firstSample,
                            std::vector<TxEvent> &events)
{
    if (!m_modulator.inSymbol())
        nextPskSymbol();
    position += m_modulator.renderSymbol(out.subspan(position));
    if (m_modulator.inSymbol())
        return;
    const long long end = firstSample + static_cast<long long>(position);
    if (m_echoAtEnd) {
        events.push_back({TxEvent::Kind::Echo, *m_echoAtEnd, end});
        m_echoAtEnd.reset();
    }
    if (m_rampingDown) {
        m_rampingDown = false;
        if (m_pauseForCw) {
            m_pauseForCw = false;
            beginCwId();
        } else {
            finish(events, end);
        }
    }
}

void Transmitter::renderKeyed(std::span<float> out, size_t &position, long long firstSample,
                              std::vector<TxEvent> &events)
{
    const double step = 1.0 / edgeSamples();
    while (position < out.size()) {
        if (m_state == State::CwId) {
            if (m_keyer->done()) {
                m_keyer.reset();
                if (tuneMode()) {
                    m_state = State::Tune;
                } else {
                    m_state = State::Psk;
                    m_modulator.restartSymbols({0.0, 0.0}); // PSK idle rises from silence
                }
                return;
            }
            out[position++] = m_modulator.carrierSample(m_keyer->nextEnvelope());
            continue;
        }
        // Tune: a steady carrier; a queued identification or stop waits until
        // the carrier has faded (and a cleared queue lets it rise again).
        const bool fadingOut = !m_queue.empty();
        m_tuneLevel = std::clamp(m_tuneLevel + (fadingOut ? -step : step), 0.0, 1.0);
        out[position++] = m_modulator.carrierSample(0.5 * (1.0 - std::cos(M_PI * m_tuneLevel)));
        if (fadingOut && m_tuneLevel <= 1e-9) {
            const Item item = m_queue.front();
            m_queue.pop_front();
            if (item.kind == Item::Kind::CwId) {
                beginCwId();
            } else {
                finish(events, firstSample + static_cast<long long>(position));
                return;
            }
        }
    }
}

void Transmitter::render(std::span<float> out, long long firstSample, std::vector<TxEvent> &events)
{
    const size_t eventsBefore = events.size();
    const bool fading = m_fading;
    if (m_startPending) {
        events.push_back({TxEvent::Kind::Started, tuneMode() ? 3 : 1, firstSample});
        m_startPending = false;
    }
    size_t position = 0;
    while (position < out.size()) {
        switch (m_state) {
        case State::Idle:
            std::fill(out.begin() + static_cast<std::ptrdiff_t>(position), out.end(), 0.0f);
            position = out.size();
            break;
        case State::Psk:
        case State::Stopping:
            renderPsk(out, position, firstSample, events);
            break;
        case State::CwId:
        case State::Tune:
            renderKeyed(out, position, firstSample, events);
            break;
        }
    }
    if (fading)
        applyFade(out, firstSample, events, eventsBefore);
}

void Transmitter::applyFade(std::span<float> out, long long firstSample,
                            std::vector<TxEvent> &events, size_t eventsBefore)
{
    const double length = edgeSamples();
    size_t i = 0;
    for (; i < out.size() && m_fadePosition < length; ++i) {
        out[i] *= static_cast<float>(0.5 * (1.0 + std::cos(M_PI * m_fadePosition / length)));
        m_fadePosition += 1.0;
    }
    const bool endedByItself =
        std::any_of(events.begin() + static_cast<std::ptrdiff_t>(eventsBefore), events.end(),
                    [](const TxEvent &event) { return event.kind == TxEvent::Kind::Finished; });
    if (m_fadePosition < length && !endedByItself)
        return; // the fade goes on in the next block
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(i), out.end(), 0.0f);
    if (!endedByItself)
        finish(events, firstSample + static_cast<long long>(i));
    m_fading = false;
}

} // namespace pskengine
