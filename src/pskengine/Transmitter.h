#pragma once

#include "common/SharedTypes.h"
#include "pskengine/ConvolutionalEncoder.h"
#include "pskengine/CwKeyer.h"
#include "pskengine/PskModulator.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pskengine {

// What a transmission does at a sample: starts (status 1, or 3 for tune),
// has sent a character with its gap (the echo), or has ended.
struct TxEvent
{
    enum class Kind { Started, Echo, Finished };
    Kind kind = Kind::Started;
    int value = 0;        // status, or character code
    long long sample = 0; // the sample index where it happens
    bool operator==(const TxEvent &) const = default;
};

// Whether an engine mode code can start a transmission: every code the
// engine knows, tune and tune after the CW ID included.
bool isTransmitCode(int code);

// The transmitter of one engine: a queue of characters, stop markers and CW
// identifications turned into samples, with the events they cause. Pure
// signal processing, used by one thread.
class Transmitter
{
public:
    static constexpr int kPreambleSymbols = 32;
    static constexpr int kPostambleSymbols = 32;
    static constexpr int kFlushBits = 32;  // zeros through the QPSK encoder at the end
    static constexpr double kEdgeMs = 5.0; // CW, tune and abort ramps

    explicit Transmitter(double nominalRateHz = common::kEngineRateHz);

    void setFrequencyHz(double frequencyHz) { m_modulator.setFrequencyHz(frequencyHz); }
    void setClockPpm(double ppm);
    // The CW identification's text (single-byte) and speed code 1-4.
    void setCwId(std::string text, int speedCode);
    static double cwWordsPerMinute(int speedCode); // 37, 19, 12, 9

    // A new transmission; false (nothing changes) while one is running.
    bool start(int code);
    // Queue operations; ignored unless a transmission runs that has no stop
    // queued yet.
    void sendCharacter(std::uint8_t character);
    void sendAutoStop();
    void sendCwId();
    // Drops the queued characters and identifications; a queued stop holds.
    void clearQueue();
    // Fades out within 5 ms, the queue dropped unsent.
    void abort();

    bool active() const { return m_state != State::Idle; }

    // The next samples (silence when idle) and the events inside them;
    // `firstSample` numbers out[0].
    void render(std::span<float> out, long long firstSample, std::vector<TxEvent> &events);

private:
    enum class State { Idle, Psk, CwId, Tune, Stopping };
    struct Item
    {
        enum class Kind { Character, AutoStop, CwId } kind;
        std::uint8_t character = 0;
    };

    bool tuneMode() const { return m_mode.tune(); }
    bool qpsk() const { return m_mode.qpsk(); }
    bool lsb() const { return m_mode.lsb(); }
    double edgeSamples() const;

    void nextPskSymbol();
    void sendBit(int bit);
    void beginCwId();
    void finish(std::vector<TxEvent> &events, long long sample);
    void renderPsk(std::span<float> out, size_t &position, long long firstSample,
                   std::vector<TxEvent> &events);
    void renderKeyed(std::span<float> out, size_t &position, long long firstSample,
                     std::vector<TxEvent> &events);
    void applyFade(std::span<float> out, long long firstSample, std::vector<TxEvent> &events,
                   size_t eventsBefore);

    PskModulator m_modulator;
    ConvolutionalEncoder m_encoder;
    std::string m_cwIdText;
    int m_cwIdSpeed = 1;

    State m_state = State::Idle;
    common::PskModeCode m_mode;
    bool m_startPending = false;
    std::deque<Item> m_queue;
    bool m_stopQueued = false;

    // PSK symbol source.
    std::complex<double> m_reference{1.0, 0.0}; // last unit symbol
    std::string m_bits;                         // bits still to send of the current character
    std::uint8_t m_character = 0;               // whose bits they are
    std::optional<std::uint8_t> m_echoAtEnd;    // echoed when the symbol in flight ends
    int m_preambleLeft = 0;
    int m_flushLeft = 0;
    int m_postambleLeft = 0;
    bool m_rampingDown = false; // the last symbol (to zero) is in flight
    bool m_pauseForCw = false;  // PSK is fading for a CW identification

    // Keyed carrier (CW identification, tune) and the abort fade.
    std::unique_ptr<CwKeyer> m_keyer;
    double m_tuneLevel = 0.0; // tune carrier edge position, 0-1
    bool m_fading = false;       // aborting
    double m_fadePosition = 0.0; // samples into the abort fade
};

} // namespace pskengine
