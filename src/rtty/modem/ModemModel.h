#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace rtty {

// An external modem's model file: "key = value" lines whose values are the
// modem's commands. Keys and values are lower-cased; a value's escapes are
// expanded once, when the file is read: "<<" a "<", "<n>" the byte n (0 to
// 255), "<mycall>", "<utc>", "<date>", anything else in brackets nothing.
namespace ModemSlot {
enum : int {
    InitCmd,
    RttyCmd,
    XmitCmd,
    RcvCmd,
    AbortCmd,
    IdCmd,
    TxRevOnCmd,
    TxRevOffCmd,
    RxRevOnCmd,
    RxRevOffCmd,
    UsosOnCmd,
    UsosOffCmd,
    CmdCmd,
    TermCmd,
    CwCmd,
    CwLockCmd,
    CwUnlockCmd,
    CwInitialXmitCrLf,
    RttyDelayedCmd,
    RttyCmdDelay,
    CwDelayedCmd,
    CwCmdDelay,
    TypeAhead,
    ExternalRcv,
    Count
};
} // namespace ModemSlot

// What the escapes stand for, fixed when the file is read.
struct ModemEscapes
{
    QString myCall; // trimmed, slashed zeros already turned back into "0"
    QDateTime utc;
};

struct ModemModel
{
    static constexpr int kMaxParameters = 64;
    static constexpr int kCWSpeeds = 51; // 0 to 50 wpm

    struct Parameter
    {
        QString key;
        QString value;
    };
    // A speed or shift entry: its text and the number (1-64) of its parameter.
    struct Entry
    {
        QString text;
        int parameter = 0;
    };

    std::vector<Parameter> parameters;
    std::array<QString, ModemSlot::Count> commands{};
    std::array<QString, kCWSpeeds> cwSpeedCommands{};
    std::vector<Entry> speeds;
    std::vector<Entry> shifts;
    // The file names a reversal command, so its box can be used.
    bool transmitReverse = false;
    bool receiveReverse = false;
    // The messages to show, in order, each once.
    QStringList messages;

    // The value of parameter number n (1-64); empty for another number.
    QString parameterValue(int number) const;
};

// The slot a key names; -1 for none.
int modemSlotOf(const QString &key);

// A value with its escapes expanded; empty with a message in `message` after
// a "<" without ">" or a code above 255.
QString decodeModemValue(const QString &value, const ModemEscapes &escapes, QString *message);

// Reads a model file's bytes (single-byte text). `path` is quoted by the
// too-many message.
ModemModel readModemModel(const QByteArray &bytes, const QString &path,
                          const ModemEscapes &escapes);

} // namespace rtty
