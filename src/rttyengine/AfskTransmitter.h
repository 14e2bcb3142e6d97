#pragma once

#include "rttyengine/BaudotEncoder.h"

#include <QtGlobal>

#include <deque>
#include <span>
#include <vector>

namespace rttyengine {

// What the transmitter did at an output sample.
struct TxEvent
{
    enum class Kind {
        Keyed,   // the first sample of a transmission
        Bit,     // a bit starts: value 1 mark, 0 space
        Echo,    // a character's last stop bit ends: value the character
        Unkeyed, // the transmission ended before this sample
    };
    Kind kind;
    qint64 sample;
    int value = 0;
    bool operator==(const TxEvent &) const = default;
};

// ITA2 RTTY as continuous-phase AFSK: 150 ms of mark, two LTRS, then the
// queued characters, LTRS while none waits; 1 start, 5 data, 1.5 stop bits
// unless set otherwise.
// Belongs to one thread; the engine hands it its commands between blocks.
class AfskTransmitter
{
public:
    static constexpr int kMaxQueued = 4096;
    // An abort fades the tone out over 2 ms; a stop once empty fades over
    // the last stop bit's final 2 ms.
    static constexpr int kRampSamples = 96;

    explicit AfskTransmitter(double rateHz);

    void setBaud(double baud) { m_baud = baud; }
    // 1, 1.5 or 2; applies from the next character framed.
    void setStopBits(double bits) { m_stopBits = bits; }
    // While transmitting, the new tones start with the next sample.
    void setTones(double markHz, double spaceHz);
    // Peak, as a fraction of full scale.
    void setLevel(double peak) { m_level = peak; }
    void setUsos(bool on) { m_encoder.setUsos(on); }
    // Characters wait until a space, CR, LF or the stop.
    void setWordMode(bool on) { m_wordMode = on; }

    void start();
    void stopWhenEmpty();
    // Silent within 2 ms, the buffer emptied, no further echo.
    void abort();
    void clearBuffer();
    // False when the buffer is full (the character is dropped).
    bool queue(char16_t character);

    bool keyed() const { return m_keyed; }
    qint64 samplesGenerated() const { return m_sample; }
    std::size_t queued() const { return m_queue.size(); }

    // The next samples; events are appended with their absolute sample.
    void generate(std::span<float> out, std::vector<TxEvent> &events);

private:
    struct Segment
    {
        bool mark = true;
        double samples = 0.0;
        int echo = -1; // the character to echo once this segment has played
    };
    void pushFrame(int code, int echo);
    void refill();
    bool releasable() const;
    void finishSegment(std::vector<TxEvent> &events);
    // The next sample of the current bit's tone.
    double tone();

    double m_rateHz;
    double m_baud = 45.45;
    double m_stopBits = 1.5;
    double m_markHz = 2125.0;
    double m_spaceHz = 2295.0;
    double m_level = 0.5;
    bool m_wordMode = false;

    BaudotEncoder m_encoder;
    std::deque<char16_t> m_queue;
    int m_separators = 0; // spaces, CRs and LFs waiting
    std::deque<Segment> m_segments;
    bool m_keyed = false;
    bool m_starting = false;
    bool m_stopping = false;
    bool m_inSegment = false;
    bool m_aborted = false; // the Unkeyed event is still to be told
    int m_rampLeft = 0;     // samples of the abort's fade still to come
    Segment m_current;
    double m_segmentEnd = 0.0;
    qint64 m_sample = 0;
    double m_phase = 0.0;
};

} // namespace rttyengine
