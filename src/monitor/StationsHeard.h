#pragma once

// The stations heard list as a value: one row per callsign, what a report,
// a reinforcement, an ageing pass, a channel re-map and a shift do to the
// rows, and the bound on their number. The Stations Heard window keeps its
// list in step with it.

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace monitor {

struct HeardRow
{
    QString call;
    QString pfx;
    QString frequency; // kHz text as reported
    QString chan;      // "3" ... "49", "-1" once the channel is lost
    QString qual;
    QString strength;
    QString age = QStringLiteral("000");
    QString count = QStringLiteral("01"); // "-1" marks the row for removal
    QString with;
    QString last;     // the time of the last report as the window shows it
    QDateTime lastUtc; // the same time as a value: ageing reads this, never the text
};

struct HeardReport
{
    QString call, frequency, channel, quality, strength, withCall;
};

class StationsHeard
{
public:
    static constexpr int kMaxRows = 1000;

    enum class Outcome { Ignored, Added, Updated };
    struct ReportResult
    {
        Outcome outcome = Outcome::Ignored;
        QString evicted; // the oldest row removed to make room, if any
    };

    // A report at `nowUtc`; `lastText` is how the window shows that time.
    // Throws error 13 when a number it needs does not read.
    ReportResult report(const HeardReport &r, const QString &prefix, const QDateTime &nowUtc,
                        const QString &lastText);
    // # + 1 for a listed callsign; false when it is not listed.
    bool reinforce(const QString &call);
    // One pass at `nowUtc`: ages rewritten, rows past their limit or with a
    // count of 0 or less removed; the removed callsigns. Throws error 13 on
    // a count that does not read, rows marked so far staying.
    QStringList age(const QDateTime &nowUtc, qint32 onceMinutes, qint32 multipleMinutes);
    void clearChannels();
    // Rows strictly closer than 0.01 kHz to the frequency take the channel;
    // the callsigns changed.
    QStringList updateChannel(double frequencyKHz, qint16 channel);
    // Rows without a channel get # "-1"; true when one did.
    bool clearDead();
    // Channels moved by `shift`; rows leaving 3-49 get chan and # "-1".
    bool shift(qint16 shift);
    bool remove(const QString &call);
    void clear();

    const std::vector<HeardRow> &rows() const { return m_rows; }
    const HeardRow *find(const QString &call) const;
    int size() const { return int(m_rows.size()); }

private:
    HeardRow *findRow(const QString &call);
    void reindex();

    std::vector<HeardRow> m_rows;
    QHash<QString, int> m_index; // callsign -> row
};

// Two digits at least: "01", "99", "100".
QString countText(qint32 count);
// Minute boundaries between two times (each taken to the whole minute).
qint64 minutesBetween(const QDateTime &from, const QDateTime &to);

} // namespace monitor
