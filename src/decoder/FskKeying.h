#pragma once

#include "fsk/FskPriority.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace decoder {

struct DecoderState;
class DecoderOutput;
class TxRing;

// The keying thread's time: a counter in nanoseconds and a wait that ends
// exactly at a deadline (the real one sleeps to within a millisecond, then
// reads the counter until it has passed).
class FskClock
{
public:
    virtual ~FskClock() = default;
    virtual std::int64_t nowNs() = 0;
    virtual void waitUntilNs(std::int64_t deadlineNs) = 0;
    virtual void sleepMs(int ms) = 0;
};

class MonotonicFskClock final : public FskClock
{
public:
    std::int64_t nowNs() override;
    void waitUntilNs(std::int64_t deadlineNs) override;
    void sleepMs(int ms) override;
};

// The port's lines as the keying thread drives them.
class FskLines
{
public:
    virtual ~FskLines() = default;
    // The keying line at mark (false) or space (true), by line and polarity;
    // false when the port has failed (unplugged).
    virtual bool key(bool space) = 0;
    virtual void ptt(bool on) = 0;
};

// The FSK keying of one transmission: 7.5 bits of space, 7.5 of mark, then
// the ring's codes, each bit on an absolute deadline so that nothing
// drifts; after the final letters shift, 53 ms, the end reported, PTT off
// and the line at mark. An abort ends it at the next character boundary.
class FskKeying
{
public:
    FskKeying(DecoderState &state, TxRing &ring, DecoderOutput &output, FskLines &lines,
              FskClock &clock, fsk::FskPriority *priority = nullptr);

    // The thread's body: returns when the transmission has ended.
    void FskKeyingThread();

    // The bit length in ns and the sleep threshold in ms, by speed.
    static std::int64_t bitNs(int baudIndex);
    // How much of the code around the timing loop is held in memory.
    static constexpr std::size_t kLockedCodeBytes = 50000;

private:
    void raise();
    void lower();
    void endOnFailedPort();

    DecoderState &m_state;
    TxRing &m_ring;
    DecoderOutput &m_output;
    FskLines &m_lines;
    FskClock &m_clock;
    fsk::FskPriority *m_priority;
    int m_latched = 0;
    int m_nextCode = 0;
};

} // namespace decoder
