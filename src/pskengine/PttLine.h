#pragma once

#include <memory>

namespace pskengine {

// The serial line that keys the transmitter through RTS and DTR.
class PttLine
{
public:
    virtual ~PttLine() = default;
    // Opens serial port `portNumber` with both lines off; false when the
    // port is absent, busy or refused.
    virtual bool open(int portNumber) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Called from the engine's processing thread as well as the caller's;
    // the engine never calls it from two threads at once.
    virtual void setLines(bool rts, bool dtr) = 0;
    // TXD held at space while on: FSK keyed through the data line.
    virtual void setBreak(bool on) = 0;
};

// Over the platform's serial ports (device from the port-number table).
std::unique_ptr<PttLine> makeSerialPttLine();

} // namespace pskengine
