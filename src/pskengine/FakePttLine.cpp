#include "pskengine/FakePttLine.h"

namespace pskengine {

bool FakePttLine::open(int portNumber)
{
    if (unopenable.count(portNumber))
        return false;
    {
        std::lock_guard lock(m_mutex);
        m_port = portNumber;
        m_lines = {};
    }
    record("open " + std::to_string(portNumber));
    return true;
}

void FakePttLine::close()
{
    {
        std::lock_guard lock(m_mutex);
        m_port = 0;
        m_lines = {};
    }
    record("close");
}

bool FakePttLine::isOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_port != 0;
}

void FakePttLine::setLines(bool rts, bool dtr)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_lines == Lines{rts, dtr})
            return;
        m_lines = {rts, dtr};
    }
    record(std::string("RTS ") + (rts ? "on" : "off") + " DTR " + (dtr ? "on" : "off"));
}

void FakePttLine::setBreak(bool on)
{
    const auto at = breakClock ? breakClock() : std::chrono::steady_clock::now();
    std::lock_guard lock(m_mutex);
    m_breaks.push_back({on, at});
}

std::vector<FakePttLine::BreakChange> FakePttLine::breaks() const
{
    std::lock_guard lock(m_mutex);
    return m_breaks;
}

int FakePttLine::openPort() const
{
    std::lock_guard lock(m_mutex);
    return m_port;
}

FakePttLine::Lines FakePttLine::lines() const
{
    std::lock_guard lock(m_mutex);
    return m_lines;
}

std::vector<std::string> FakePttLine::history() const
{
    std::lock_guard lock(m_mutex);
    return m_history;
}

void FakePttLine::record(const std::string &entry)
{
    {
        std::lock_guard lock(m_mutex);
        m_history.push_back(entry);
    }
    if (onChange)
        onChange(entry);
}

} // namespace pskengine
