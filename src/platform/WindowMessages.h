#pragma once

#include <QEvent>
#include <QObject>
#include <QString>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>

namespace platform {

// A window handle: a 32-bit number naming one receiving endpoint. 0 names
// nobody.
using WindowHandle = qint32;

// One posted message: a number and its two 32-bit parameters.
struct WindowMessage
{
    quint32 message = 0;
    qint32 wParam = 0;
    qint32 lParam = 0;
    bool operator==(const WindowMessage &) const = default;
};

// A sender's say over messages it already posted: while the flag is false at
// the moment of delivery the message is dropped. Lets a sender withdraw what
// is still queued without reaching into the receiver's event queue.
using PostGuard = std::shared_ptr<const std::atomic<bool>>;

// How a posted message reaches the receiving window: as this event, sent to
// the window object inside its own thread's event loop, so event filters on
// the window can intercept it. A window that does not handle it ignores it.
class WindowMessageEvent final : public QEvent
{
public:
    // senderPid 0 stands for this process.
    explicit WindowMessageEvent(const WindowMessage &message, qint64 senderPid = 0);
    static QEvent::Type eventType();
    const WindowMessage &message() const { return m_message; }
    // The process that posted it, as the kernel vouched for it.
    qint64 senderPid() const { return m_senderPid; }

private:
    WindowMessage m_message;
    qint64 m_senderPid;
};

// A request to show or hide a window of another program, in place of the
// system's show-window call: the show command in wParam (0 hide, 1 show
// normally, 6 minimise), posted like any message. Below the registered range.
constexpr quint32 kShowWindowMessage = 0x0018;
namespace ShowCommand {
constexpr int Hide = 0;
constexpr int Normal = 1;
constexpr int Minimize = 6;
} // namespace ShowCommand

// The same number in every program for the same name, case-blind; in the
// registered range 0xC000 to 0xFFFF.
quint32 registerMessage(const QString &name);

// How a message travels between processes: 16 bytes, little-endian: tag,
// message, wParam, lParam.
constexpr std::size_t kDatagramBytes = 16;
void encodeDatagram(const WindowMessage &message, unsigned char (&out)[kDatagramBytes]);
// Empty for any other size or tag.
std::optional<WindowMessage> decodeDatagram(const unsigned char *data, std::size_t size);

// The per-user folder of endpoints and titles, made 0700 when missing; empty
// (after one log line) when it is not ours or is open to others.
QString endpointFolder();
// The folder endpointFolder() uses or refuses: $XDG_RUNTIME_DIR/quorrel, or
// <temp>/quorrel-<uid> without that variable.
QString endpointFolderPath();
// What the operator is told, once for each refused folder, about it and what
// to do; "" while the folder is usable and after the first time.
QString endpointFolderNotice();

// Posting messages to windows by handle. Posting never delivers
// synchronously: the message becomes an event in the receiver's event loop.
// A handle nobody owns drops the message. Safe from any thread. Handles of
// this process are served in-process; others go through their endpoint's
// socket. A post never waits: what a busy receiver's socket cannot take yet
// is held in this process, in order, until the receiver reads it; only a
// receiver that is gone (or unread for a million posts) loses posts.
class WindowMessages
{
public:
    virtual ~WindowMessages() = default;

    // False when the handle names no window (the message is dropped).
    virtual bool post(WindowHandle window, const WindowMessage &message,
                      PostGuard guard = nullptr) = 0;
};

// The in-process form: windows of this process register for a handle.
class LocalWindowMessages final : public WindowMessages
{
public:
    LocalWindowMessages();
    ~LocalWindowMessages() override;

    // A new handle for the window, valid until the window is destroyed or
    // unregistered. Call from the window's own thread.
    WindowHandle registerWindow(QObject *window);
    // The same, reachable from other processes of this user through a
    // socket in endpointFolder(): a random handle, unique on the machine.
    // Without a usable folder the window is reachable only in-process.
    WindowHandle registerEndpoint(QObject *window);
    // Makes the endpoint findable by title; false without an endpoint.
    bool registerTitle(WindowHandle window, const QString &title);
    // True while the handle names a window of this process or a live endpoint.
    bool isWindow(WindowHandle window) const;
    // A live endpoint of that title, or 0; a dead one's files are removed.
    WindowHandle findWindow(const QString &title) const;
    // A title registered for the endpoint, or empty when it has none.
    QString titleOf(WindowHandle window) const;
    // Datagrams from another uid are dropped; tests set another value.
    void setExpectedUid(quint32 uid);
    // Posts held for a receiver that went away, or past the holding limit.
    quint64 droppedPosts() const;
    // Waits until every post held for a busy receiver has been handed over,
    // for the limit at most; true when none is held. The layer's end waits
    // so as well, for a few seconds, so a program may post and then end.
    bool flushPosts(std::chrono::milliseconds limit);
    void unregisterWindow(WindowHandle window);
    // The window of a handle, or nullptr. Only for the window's own thread.
    QObject *window(WindowHandle handle) const;

    bool post(WindowHandle window, const WindowMessage &message,
              PostGuard guard = nullptr) override;

private:
    struct Registry;
    std::unique_ptr<Registry> m_registry;
};

// The process's window-message layer.
LocalWindowMessages &windowMessages();

} // namespace platform
