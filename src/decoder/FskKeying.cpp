#include "decoder/FskKeying.h"

#include "decoder/DecoderOutput.h"
#include "decoder/DecoderSettings.h"
#include "decoder/TxRing.h"

#include <cstdint>
#include <cstdio>
#include <ctime>

namespace decoder {

namespace {
constexpr std::int64_t kNsPerMs = 1000000;
constexpr int kEndPauseMs = 53;
enum State { Aborted = 0, FirstStart = 1, SecondStart = 2, Characters = 3, Ending = 5 };
} // namespace

std::int64_t MonotonicFskClock::nowNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void MonotonicFskClock::waitUntilNs(std::int64_t deadlineNs)
{
    // Sleep to within a millisecond of the deadline, then read the counter.
    const std::int64_t sleepTo = deadlineNs - kNsPerMs;
    if (sleepTo > nowNs()) {
        const timespec until{time_t(sleepTo / 1000000000), long(sleepTo % 1000000000)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) != 0) {
        }
    }
    while (nowNs() < deadlineNs) {
    }
}

void MonotonicFskClock::sleepMs(int ms)
{
    waitUntilNs(nowNs() + ms * kNsPerMs);
}

FskKeying::FskKeying(DecoderState &state, TxRing &ring, DecoderOutput &output, FskLines &lines,
                     FskClock &clock, fsk::FskPriority *priority)
    : m_state(state), m_ring(ring), m_output(output), m_lines(lines), m_clock(clock),
      m_priority(priority)
{}

void FskKeying::raise()
{
    if (!m_priority)
        return;
    // The timing loop lies beside this file's other functions.
    const auto code = reinterpret_cast<const void *>(&FskKeying::bitNs);
    if (!m_priority->lockCode(code, kLockedCodeBytes) && m_priority->firstLockRefusal())
        m_output.MessageBox(QStringLiteral("Virtual lock error"), kDefaultCaption, 0, true);
    if (!m_priority->raiseThread() && m_priority->firstThreadRefusal())
        m_output.MessageBox(QStringLiteral("Unable to change thread priority"), kDefaultCaption, 0,
                            true);
}

void FskKeying::lower()
{
    if (!m_priority)
        return;
    m_priority->restoreThread();
    m_priority->unlockCode();
}

std::int64_t FskKeying::bitNs(int baudIndex)
{
    switch (baudIndex) {
    case 1: return 20000 * 1000;
    case 2: return 13333 * 1000;
    default: return 22000 * 1000;
    }
}

void FskKeying::endOnFailedPort()
{
    std::fprintf(stderr, "Sorrelin: the FSK port failed (unplugged?); transmission ended\n");
    m_lines.ptt(false);
    m_output.PostToHost(HostCode::MMTTY_TX_STATE, 0);
    m_state.run.Transmitting = Aborted;
    lower();
}

void FskKeying::FskKeyingThread()
{
    std::atomic<int> &transmitting = m_state.run.Transmitting;
    const std::int64_t bit = bitNs(m_state.settings.BaudIndex.load());
    std::int64_t previousEnd = 0;
    raise();
    for (;;) {
        const int now = transmitting.load();
        if (now < Characters)
            m_latched = now;
        const int state = now < Characters ? now : m_latched;
        std::array<bool, 7> space{};
        std::int64_t base = previousEnd;
        switch (state) {
        case Aborted:
            m_output.PostToHost(HostCode::MMTTY_TX_STATE, 0);
            m_lines.ptt(false);
            m_lines.key(false);
            lower();
            return;
        case FirstStart:
            m_lines.ptt(true);
            base = m_clock.nowNs();
            space.fill(true);
            transmitting = SecondStart;
            break;
        case SecondStart:
            transmitting = Characters;
            break;
        case Ending:
            m_clock.sleepMs(kEndPauseMs);
            m_output.PostToHost(HostCode::MMTTY_TX_STATE, 0);
            m_lines.ptt(false);
            m_lines.key(false);
            transmitting = Aborted;
            lower();
            return;
        default: // characters, and the stop asked
            space[0] = true;
            for (int k = 0; k < 5; ++k)
                space[std::size_t(k + 1)] = (m_nextCode >> k) & 1;
            break;
        }
        std::array<std::int64_t, 7> deadline{};
        for (int k = 0; k < 6; ++k)
            deadline[std::size_t(k)] = base + (k + 1) * bit;
        deadline[6] = deadline[5] + bit / 2 + bit;
        for (int k = 0; k < 7; ++k) {
            if (!m_lines.key(space[std::size_t(k)])) {
                endOnFailedPort();
                return;
            }
            if (k == 6 && transmitting.load() > SecondStart) {
                // The next code (and its echo) is taken during the stop element.
                m_latched = transmitting.load();
                m_nextCode = m_ring.TXBufferCommand(0, TxRing::kNextCode);
            }
            m_clock.waitUntilNs(deadline[std::size_t(k)]);
        }
        previousEnd = deadline[6];
    }
}

} // namespace decoder
