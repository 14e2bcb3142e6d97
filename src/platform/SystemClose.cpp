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
