#include "platform/SystemClose.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/signalfd.h>
#include <unistd.h>

namespace platform {

namespace {

sigset_t closeSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    sigaddset(&set, SIGINT);
    return set;
}

} // namespace

void blockCloseSignals()
{
    const sigset_t set = closeSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

namespace {

constexpr int kCloseSignals[] = {SIGTERM, SIGHUP, SIGINT};
volatile sig_atomic_t caughtWhileOpen[3];

void catchWhileOpen(int signal)
{
    for (int i = 0; i < 3; ++i) {
        if (kCloseSignals[i] == signal)
            caughtWhileOpen[i] = 1;
    }
}

} // namespace

void startWithCloseSignalsOpen(const std::function<void()> &start)
{
    const sigset_t set = closeSignals();
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, nullptr, &before);
    bool blocked = false;
    for (const int signal : kCloseSignals)
        blocked = blocked || sigismember(&before, signal) == 1;
    if (!blocked) {
        start();
        return;
    }
    // Caught, not acted on: the default action would end the program at
    // once. A signal the program ignores (nohup's SIGHUP) stays ignored.
    struct sigaction kept[3];
    struct sigaction catcher {};
    catcher.sa_handler = catchWhileOpen;
    sigemptyset(&catcher.sa_mask);
    for (int i = 0; i < 3; ++i) {
        caughtWhileOpen[i] = 0;
        sigaction(kCloseSignals[i], nullptr, &kept[i]);
        if (kept[i].sa_handler != SIG_IGN)
            sigaction(kCloseSignals[i], &catcher, nullptr);
    }
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    start();
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    for (int i = 0; i < 3; ++i) {
        sigaction(kCloseSignals[i], &kept[i], nullptr);
        if (caughtWhileOpen[i])
            raise(kCloseSignals[i]); // pending again while blocked
    }
}

SystemCloseRequests::SystemCloseRequests(std::function<void()> onRequest)
    : m_onRequest(std::move(onRequest))
{
    const sigset_t set = closeSignals();
    m_signalFd = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (m_signalFd < 0) {
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    } else {
        m_notifier = new QSocketNotifier(m_signalFd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &SystemCloseRequests::readSignals);
    }
    // Without a graphical application (an engine program) only the signals apply.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::commitDataRequest, this, &SystemCloseRequests::commitData);
}

SystemCloseRequests::~SystemCloseRequests()
{
    if (m_signalFd >= 0)
        ::close(m_signalFd);
}

void SystemCloseRequests::readSignals()
{
    // Every queued signal is taken, so the notifier does not fire again for
    // them; one or many, they make one request.
    bool any = false;
    signalfd_siginfo info;
    for (;;) {
        const ssize_t got = read(m_signalFd, &info, sizeof info);
        if (got == ssize_t(sizeof info)) {
            any = true;
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        break;
    }
    if (any)
        request();
}

void SystemCloseRequests::commitData(QSessionManager &)
{
    // No dialog: the session is ending and nobody may be there to answer.
    request();
}

void SystemCloseRequests::request()
{
    if (m_requested)
        return;
    m_requested = true;
    if (m_onRequest)
        m_onRequest();
}

} // namespace platform
