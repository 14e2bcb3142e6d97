/*
 * Opens the master side of a pseudo-terminal and collects what the slave side writes. The
 * descriptor is -1 while none is open, and the constructor, closeMaster and the destructor go by
 * that.
 */
#include "platform/testing/PseudoTerminal.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

namespace platform::testing {

PseudoTerminal::PseudoTerminal()
{
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_master >= 0 && grantpt(m_master) == 0 && unlockpt(m_master) == 0)
        m_slavePath = QString::fromLocal8Bit(ptsname(m_master));
}

PseudoTerminal::~PseudoTerminal()
{
    if (m_master >= 0)
        ::close(m_master);
}

void PseudoTerminal::closeMaster()
{
    if (m_master >= 0)
        ::close(m_master);
    // Keeps the destructor from closing a number that may since belong to another file.
    m_master = -1;
}

QByteArray PseudoTerminal::readMaster(int count)
{
    QByteArray got;
    // At most 200 waits of 10 ms, about two seconds of silence; the result can fall short of
    // count, or exceed it by part of a 512-byte read.
    for (int round = 0; round < 200 && got.size() < count; ++round) {
        QCoreApplication::processEvents();
        pollfd fd{m_master, POLLIN, 0};
        if (::poll(&fd, 1, 10) <= 0)
            continue;
        char buffer[512];
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n > 0)
            got.append(buffer, n);
    }
    return got;
}

} // namespace platform::testing
