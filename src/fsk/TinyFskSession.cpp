/*
 * Runs the talk with a TinyFSK device: opening its port, checking its settings, and keying one
 * transmission. Everything but the opening goes through TinyFskPeer, so waits, bytes and messages
 * are the peer's. The set-up check sends its question, waits, and sends the corrections
 * CheckTinyReply asks for. A transmission waits for the owner's configured flag, then polls: it
 * sends at most one character of text a round and hands the device's echo on. The atomic
 * transmitting state is shared with the owner, who may change it between any two steps.
 */
#include "fsk/TinyFskSession.h"

#include "fsk/TinyFsk.h"
#include "platform/SerialPort.h"

#include <array>
#include <span>

namespace fsk {

namespace {
constexpr double kSettleMs = 2000.0; // the device restarts when its port opens
constexpr double kReplyMs = 500.0;
constexpr double kPollMs = 33.0;
constexpr double kLookMs = 10.0;
constexpr int kLooks = 20;
constexpr int kReplyBytes = 499;
constexpr int kPollBytes = 490;

void send(TinyFskPeer &peer, const QByteArray &bytes, const char *failure)
{
    // A failed write is only reported; the session goes on to its next step.
    if (!peer.write(bytes))
        peer.message(QString::fromLatin1(failure));
}
} // namespace

std::unique_ptr<platform::SerialPort> openTinyFskPort(int portNumber, int *error,
                                                      QString *description)
{
    auto port = std::make_unique<platform::SerialPort>();
    *error = platform::SerialErr::PortInvalid;
    // A number outside 1 to 32767 would not fit the qint16 below; it keeps PortInvalid and the
    // port is never opened.
    if (portNumber >= 1 && portNumber <= 0x7FFF) {
        port->setCommPort(qint16(portNumber));
        port->setSettings(QStringLiteral("9600,n,8,1"));
        *error = port->openForBytes();
    }
    if (*error == 0)
        return port;
    if (description)
        *description = port->lastErrorDescription().isEmpty() ? QStringLiteral("no such port")
                                                               : port->lastErrorDescription();
    return nullptr;
}

bool ConfigureTinyFsk(TinyFskPeer &peer, int baudIndex, QChar markPolarity)
{
    if (!peer.sleepMs(kSettleMs))
        return false;
    std::array<char, kReplyBytes> buffer{};
    // Empties what the device sent while it restarted, so that it is not read as part of the
    // reply; a failed read (-1) ends the loop too.
    while (peer.read(buffer.data(), kReplyBytes) > 0) {
    }
    send(peer, "~?", "Error in Writefile sending ~? to Tiny");
    if (!peer.sleepMs(kReplyMs))
        return false;
    // A failed read counts as an empty reply, which CheckTinyReply answers with its "SPEED not
    // found" message.
    const int got = std::max(0, peer.read(buffer.data(), kReplyBytes));
    const TinySetup setup = CheckTinyReply(std::span<const char>(buffer.data(), std::size_t(got)),
                                           baudIndex, markPolarity);
    for (const QByteArray &command : setup.commands) {
        const char *failure = command == "~1"   ? "Tiny TX WriteFile ~1 error"
                              : command == "~0" ? "Tiny TX WriteFile ~0 error"
                                                : "Tiny TX WriteFile ~4 error";
        send(peer, command, failure);
    }
    for (const QString &message : setup.messages)
        peer.message(message);
    return setup.done;
}

void TransmitTinyFsk(TinyFskPeer &peer, std::atomic<int> &transmitting,
                     const std::atomic<int> &configured)
{
    for (int look = 1; configured.load() == 0; ++look) {
        // Gives up at the twentieth look, after 19 waits of 10 ms, about 190 ms. The state goes
        // back to Receiving before ended() is called.
        if (look == kLooks) {
            peer.message(QStringLiteral("Sorrelin TinyFSK config taking too long\nTinyFSK connected?"));
            transmitting = TinyTx::Receiving;
            peer.ended();
            return;
        }
        if (!peer.sleepMs(kLookMs))
            return;
    }
    std::array<char, kPollBytes> buffer{};
    // Discards bytes left from before this transmission; old status letters would otherwise count
    // towards its end.
    peer.read(buffer.data(), kPollBytes);
    send(peer, "[", "Tiny TX WriteFile [ error");
    // A stop or an abort that came while the set-up was awaited stands.
    int starting = TinyTx::Starting;
    transmitting.compare_exchange_strong(starting, TinyTx::Characters);
    // Starts as Characters even when the exchange failed, so a stop asked during the wait is seen
    // as a change and "]" goes out in the first round.
    int remembered = TinyTx::Characters;
    TinyEcho echo;
    for (;;) {
        if (!peer.sleepMs(kPollMs))
            return;
        // Reached by the owner's abort or by the finish noted in the round before. cancel() comes
        // first, so that a write still waiting does not hold up the "\".
        if (transmitting.load() == TinyTx::Receiving) {
            peer.cancel();
            send(peer, "\\", "Tiny TX WriteFile \\ error 67");
            peer.ended();
            return;
        }
        // Comparing with the last state seen sends "]" once, on the change from Characters to
        // StopAsked; later rounds remember StopAsked and send nothing more.
        if (remembered == TinyTx::Characters && transmitting.load() == TinyTx::StopAsked)
            send(peer, "]", "Tiny TX WriteFile ] error");
        remembered = transmitting.load();
        const char c = TinyCharacter(peer.nextCharacter());
        if (c != 0) {
            send(peer, QByteArray(1, c), "Tiny TX WriteFile character send error");
        } else {
            // Looks again for a stop that came since the check above, so that with no text waiting
            // "]" need not wait for the next round.
            if (remembered == TinyTx::Characters && transmitting.load() == TinyTx::StopAsked)
                send(peer, "]", "Tiny TX WriteFile ] error");
            remembered = transmitting.load();
        }
        const int got = peer.read(buffer.data(), kPollBytes);
        if (got < 0) {
            // The device went away (unplugged): no poll can reach it again.
            peer.portFailed();
            transmitting = TinyTx::Receiving;
            peer.ended();
            return;
        }
        // A negative count must have returned above: the cast would turn -1 into a huge length.
        const TinyEcho::Result result = echo.take(std::span<const char>(buffer.data(), std::size_t(got)));
        for (const char byte : result.forHost)
            peer.echo(byte);
        // The loop is not left here: the next round finds Receiving at its top, sends "\" and
        // calls ended().
        if (result.finished)
            transmitting = TinyTx::Receiving;
        if (remembered == TinyTx::Receiving) {
            transmitting = TinyTx::Receiving;
            return;
        }
    }
}

} // namespace fsk
