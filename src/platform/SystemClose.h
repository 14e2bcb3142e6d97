#pragma once

#include <QObject>

#include <functional>

class QSessionManager;
class QSocketNotifier;

namespace platform {

// Who asks a window to close, as its query-unload handler is told.
enum class CloseReason {
    User,   // its own close box or system menu
    System, // a signal asks the program to end, or the desktop session ends
};

// Blocks SIGTERM, SIGHUP and SIGINT in the calling thread. Threads inherit
// the mask, so main() calls it first, before any thread exists; the signals
// then wait, pending, until SystemCloseRequests reads them.
void blockCloseSignals();

// Runs `start`, which starts another program, with the close signals
// unblocked in the calling thread: the program started inherits the mask and
// would otherwise never end on them. A close signal that comes meanwhile is
// caught and made pending again afterwards, for SystemCloseRequests.
void startWithCloseSignalsOpen(const std::function<void()> &start);

// The system's requests to end the program: the blocked close signals, read
// through a signalfd on the event loop, and the desktop session's end. The
// first request calls onRequest, from the event loop and never from a
// signal handler; later ones are read and dropped, so a second signal changes
// nothing. A signal that came before this object was made is read on the
// event loop's next pass: the program makes it once its start-up can close.
// A signal that the program was started ignoring (nohup's SIGHUP, a
// background job's SIGINT) stays ignored. Should the signalfd fail, the
// signals are unblocked and end the program at once, as without this object.
class SystemCloseRequests final : public QObject
{
public:
    explicit SystemCloseRequests(std::function<void()> onRequest);
    ~SystemCloseRequests() override;

    SystemCloseRequests(const SystemCloseRequests &) = delete;
    SystemCloseRequests &operator=(const SystemCloseRequests &) = delete;

private:
    void readSignals();
    void commitData(QSessionManager &manager);
    void request();

    std::function<void()> m_onRequest;
    int m_signalFd = -1;
    QSocketNotifier *m_notifier = nullptr; // child of this object
    bool m_requested = false;
};

} // namespace platform
