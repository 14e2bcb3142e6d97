#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <span>
#include <vector>

namespace fsk {

// What the set-up check does with the device's reply to "~?": the commands
// to send (in order), the messages to show, and whether the check finished.
struct TinySetup
{
    std::vector<QByteArray> commands;
    QStringList messages;
    bool done = false;
};

// The reply is read within its length, letter case ignored: SPEED, then a
// digit 4, 5 or 7, then MARK and HIGH or LOW.
TinySetup CheckTinyReply(std::span<const char> reply, int baudIndex, QChar markPolarity);

// The device's bytes during a transmission: its echo for the host and its
// status letters; three of them (with other bytes only below "!" or above
// the grave accent between) end the transmission.
class TinyEcho
{
public:
    struct Result
    {
        QByteArray forHost; // each to be posted as MMTTY_CHAR
        bool finished = false;
    };
    Result take(std::span<const char> bytes);

private:
    int m_statusCount = 0;
};

// A character as the device is sent it: a to z upper-cased.
char TinyCharacter(char c);

} // namespace fsk
