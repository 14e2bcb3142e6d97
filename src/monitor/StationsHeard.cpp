/*
 * Holds the heard stations as rows in a vector, with a hash from callsign to row position for
 * lookup. Reports add or refresh rows, and reinforcement raises only the count. Losing a channel
 * does not delete a row: clearDead and shift set its count to "-1", and the next ageing pass takes
 * it out. Numbers are kept as text and parsed when needed, and a text that does not read throws an
 * int. Whatever erases a row must rebuild the hash.
 */
#include "monitor/StationsHeard.h"

#include "common/Common.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"

#include <cmath>

namespace monitor {

namespace {

constexpr int kLeastLevel = 10;
constexpr double kNearKHz = 0.01;
constexpr double kStrengthMargin = 0.9;

double number(const QString &text)
{
    const platform::Result<double> value = platform::textToDouble(text);
    if (!value)
        throw int(platform::Err::TypeMismatch);
    return *value;
}

qint32 whole(const QString &text)
{
    return qint32(std::trunc(number(text)));
}

} // namespace

QString countText(qint32 count)
{
    return QStringLiteral("%1").arg(count, 2, 10, QLatin1Char('0'));
}

qint64 minutesBetween(const QDateTime &from, const QDateTime &to)
{
    // Both times are cut to the whole minute before subtracting, so seconds can tip the result:
    // 10:00:30 to 10:01:59 gives 1, and one second later gives 2.
    return to.toSecsSinceEpoch() / 60 - from.toSecsSinceEpoch() / 60;
}

const HeardRow *StationsHeard::find(const QString &call) const
{
    const auto it = m_index.constFind(call);
    return it == m_index.cend() ? nullptr : &m_rows[std::size_t(*it)];
}

HeardRow *StationsHeard::findRow(const QString &call)
{
    const auto it = m_index.constFind(call);
    return it == m_index.cend() ? nullptr : &m_rows[std::size_t(*it)];
}

// Erasing from the vector moves the later rows down, so their stored positions are stale until
// this has run.
void StationsHeard::reindex()
{
    m_index.clear();
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        m_index.insert(m_rows[i].call, int(i));
}

StationsHeard::ReportResult StationsHeard::report(const HeardReport &r, const QString &prefix,
                                                  const QDateTime &nowUtc,
                                                  const QString &lastText)
{
    ReportResult result;
    HeardRow *row = findRow(r.call);
    if (!row) {
        // A new callsign needs 10 or more in both figures. They are parsed before the eviction
        // below, so a bad number cannot cost another row its place.
        if (number(r.quality) < kLeastLevel || number(r.strength) < kLeastLevel)
            return result;
        if (size() >= kMaxRows) {
            // The row heard longest ago makes room.
            auto oldest = std::min_element(m_rows.begin(), m_rows.end(),
                                           [](const HeardRow &a, const HeardRow &b) {
                                               return a.lastUtc < b.lastUtc;
                                           });
            result.evicted = oldest->call;
            common::Common::DebugLog(
                QStringLiteral("HeardForm.ReportStation: list full, removing ") + oldest->call);
            m_rows.erase(oldest);
            reindex();
        }
        HeardRow added;
        added.call = r.call;
        added.pfx = prefix;
        added.frequency = r.frequency;
        added.chan = r.channel;
        added.qual = r.quality;
        added.strength = r.strength;
        added.with = r.withCall;
        added.last = lastText;
        added.lastUtc = nowUtc;
        m_rows.push_back(added);
        m_index.insert(r.call, int(m_rows.size() - 1));
        result.outcome = Outcome::Added;
        return result;
    }
    // On a different channel the new strength must reach nine tenths of the stored one, cut to a
    // whole number: stored 50 gives 45, so 44 is ignored and 45 is taken. On the same channel no
    // strength is read.
    if (row->chan != r.channel &&
        qint32(std::trunc(number(row->strength) * kStrengthMargin)) > whole(r.strength))
        return result;
    // The count is parsed before the row is touched, so a throw leaves the row unchanged.
    const qint32 count = whole(row->count) + 1;
    row->frequency = r.frequency;
    row->chan = r.channel;
    row->qual = r.quality;
    row->strength = r.strength;
    row->age = QStringLiteral("000");
    row->count = countText(count);
    row->with = r.withCall;
    row->last = lastText;
    row->lastUtc = nowUtc;
    result.outcome = Outcome::Updated;
    return result;
}

bool StationsHeard::reinforce(const QString &call)
{
    HeardRow *row = findRow(call);
    if (!row)
        return false;
    row->count = countText(whole(row->count) + 1);
    return true;
}

QStringList StationsHeard::age(const QDateTime &nowUtc, qint32 onceMinutes,
                               qint32 multipleMinutes)
{
    QStringList marked;
    for (HeardRow &row : m_rows) {
        const qint64 minutes = minutesBetween(row.lastUtc, nowUtc);
        row.age = QStringLiteral("%1").arg(minutes, 3, 10, QLatin1Char('0'));
        const qint32 count = whole(row.count);
        // A station heard once has its own, separate limit. A count of "-1" fails the first test
        // and goes whatever its age.
        if (count <= 0 || (count == 1 && minutes >= onceMinutes) ||
            (count > 1 && minutes >= multipleMinutes))
            marked << row.call;
    }
    // Removal waits until the loop is over, because remove erases from the vector being walked.
    for (const QString &call : marked)
        remove(call);
    return marked;
}

void StationsHeard::clearChannels()
{
    for (HeardRow &row : m_rows)
        row.chan = QStringLiteral("-1");
}

QStringList StationsHeard::updateChannel(double frequencyKHz, qint16 channel)
{
    QStringList changed;
    for (HeardRow &row : m_rows) {
        // An unreadable frequency becomes -1, which the next test rejects.
        const double khz = platform::textToDouble(row.frequency).valueOr(-1.0);
        if (khz > -1 && std::abs(khz - frequencyKHz) < kNearKHz) {
            row.chan = QString::number(channel);
            changed << row.call;
        }
    }
    return changed;
}

bool StationsHeard::clearDead()
{
    bool marked = false;
    for (HeardRow &row : m_rows) {
        if (row.chan == QLatin1String("-1")) {
            row.count = QStringLiteral("-1");
            marked = true;
        }
    }
    return marked;
}

bool StationsHeard::shift(qint16 shift)
{
    bool marked = false;
    for (HeardRow &row : m_rows) {
        const platform::Result<qint16> chan = platform::textToInt16(row.chan);
        if (!chan || *chan < 0)
            continue;
        // With a shift of -3, channel 10 becomes 7, while channel 5 would become 2 and is marked
        // dead. Rows already at "-1" were skipped above.
        const int moved = *chan + shift;
        if (moved < 3 || moved > 49) {
            row.chan = QStringLiteral("-1");
            row.count = QStringLiteral("-1");
            marked = true;
        } else {
            row.chan = QString::number(moved);
        }
    }
    return marked;
}

bool StationsHeard::remove(const QString &call)
{
    const auto it = m_index.constFind(call);
    if (it == m_index.cend())
        return false;
    m_rows.erase(m_rows.begin() + *it);
    reindex();
    return true;
}

void StationsHeard::clear()
{
    m_rows.clear();
    m_index.clear();
}

} // namespace monitor
