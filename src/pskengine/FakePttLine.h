#pragma once

#include "pskengine/PttLine.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace pskengine {

// A PTT line that records what it is told; pseudo-terminals carry no RTS or
// DTR, so tests watch the lines here.
class FakePttLine final : public PttLine
{
public:
    struct Lines
    {
        bool rts = false;
        bool dtr = false;
        bool operator==(const Lines &) const = default;
    };

    // Port numbers whose open fails (absent, busy or refused).
    std::set<int> unopenable;
    // Told of every change as "open 3", "close", "RTS on DTR off".
    std::function<void(const std::string &)> onChange;

    bool open(int portNumber) override;
    void close() override;
    bool isOpen() const override;
    void setLines(bool rts, bool dtr) override;
    // Recorded with the time the caller's clock gives (steady_clock unless set).
    void setBreak(bool on) override;
    struct BreakChange
    {
        bool on = false;
        std::chrono::steady_clock::time_point at;
    };
    std::vector<BreakChange> breaks() const;
    std::function<std::chrono::steady_clock::time_point()> breakClock;

    int openPort() const;
    Lines lines() const;
    std::vector<std::string> history() const;

private:
    void record(const std::string &entry);

    mutable std::mutex m_mutex;
    int m_port = 0;
    Lines m_lines;
    std::vector<std::string> m_history;
    std::vector<BreakChange> m_breaks;
};

} // namespace pskengine
