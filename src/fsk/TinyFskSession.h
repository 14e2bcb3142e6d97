#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>

namespace platform {
class SerialPort;
} // namespace platform

namespace fsk {

// The TinyFSK device on COM port `portNumber`, opened for its bytes at
// 9600,n,8,1; null with the serial layer's error number in *error and, when
// asked, the facility's words for it in *description.
std::unique_ptr<platform::SerialPort> openTinyFskPort(int portNumber, int *error,
                                                      QString *description = nullptr);

// A transmission's states as the session reads and sets them; the owner
// sets 1 to start one, the stop request and the abort as below.
namespace TinyTx {
constexpr int Receiving = 0; // ended, or aborted by the owner
constexpr int Starting = 1;
constexpr int Characters = 3;
constexpr int StopAsked = 4;
} // namespace TinyTx

// What a TinyFSK session reaches: the device's bytes, the text to send, the
// host that hears of it, the operator's messages and time.
class TinyFskPeer
{
public:
    virtual ~TinyFskPeer() = default;
    // False when not every byte was written.
    virtual bool write(const QByteArray &bytes) = 0;
    // What has arrived, at most `most` bytes: 0 none, -1 the port failed.
    virtual int read(char *into, int most) = 0;
    // Lets a write that waits on the device go.
    virtual void cancel() = 0;
    // False when the session must end at once (a shut-down).
    virtual bool sleepMs(double ms) = 0;
    // The next character of the text, 0 while none waits.
    virtual char nextCharacter() = 0;
    // A character the device keyed, as it echoes it.
    virtual void echo(char c) = 0;
    // The transmission is over (MMTTY_TX_STATE 0 for the host).
    virtual void ended() = 0;
    virtual void message(const QString &text) = 0;
    // The port failed mid-transmission (unplugged); ended() follows.
    virtual void portFailed() = 0;
};

// The set-up check after an opening: asks for the device's settings and
// corrects its speed (baudIndex 0 45.45, 1 50, 2 75 baud) and its mark
// polarity ('H' or 'L'). True when it got that far.
bool ConfigureTinyFsk(TinyFskPeer &peer, int baudIndex, QChar markPolarity);

// One transmission, once `configured` holds (given up after about 0.2 s):
// "[", the text one character a poll, "]" at the stop request, "\" once the
// device reports its end or the owner aborted.
void TransmitTinyFsk(TinyFskPeer &peer, std::atomic<int> &transmitting,
                     const std::atomic<int> &configured);

} // namespace fsk
