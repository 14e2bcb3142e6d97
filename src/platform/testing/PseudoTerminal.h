#pragma once

#include <QByteArray>
#include <QString>

namespace platform::testing {

// A pseudo-terminal for byte protocols tested over the real serial backend:
// the program opens the slave side as its port, the test plays the far end
// on the master side.
class PseudoTerminal
{
public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    // Empty when no pseudo-terminal could be had.
    QString slavePath() const { return m_slavePath; }
    int master() const { return m_master; }

    // The far end goes away, as an unplugged device does.
    void closeMaster();

    // Reads until `count` bytes came or nothing more arrives within the bound,
    // running the event loop meanwhile.
    QByteArray readMaster(int count);

private:
    int m_master = -1;
    QString m_slavePath;
};

} // namespace platform::testing
