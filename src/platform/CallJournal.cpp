#include "platform/CallJournal.h"

#include <QHash>
#include <QMutex>

namespace platform::CallJournal {

namespace {

struct Journal
{
    QMutex mutex;
    QStringList entries;
    QHash<QString, std::function<void()>> actions;
};

Journal &journal()
{
    static Journal j;
    return j;
}

} // namespace

void Record(const QString &entry)
{
    std::function<void()> action;
    {
        QMutexLocker lock(&journal().mutex);
        QStringList &entries = journal().entries;
        entries.append(entry);
        // The running program records into the journal too (every received
        // character while the archive stands in): keep the newest calls only.
        constexpr qsizetype kMaxEntries = 100000;
        if (entries.size() > kMaxEntries)
            entries.remove(0, entries.size() - kMaxEntries / 2);
        const qsizetype open = entry.indexOf(QLatin1Char('('));
        action = journal().actions.value(open < 0 ? entry : entry.left(open));
    }
    // Outside the lock: the action may record calls of its own.
    if (action)
        action();
}

void Record(const QString &procedure, const QStringList &arguments)
{
    Record(arguments.isEmpty() ? procedure
                               : procedure + QLatin1Char('(') + arguments.join(QStringLiteral(", "))
                                     + QLatin1Char(')'));
}

QStringList Entries()
{
    QMutexLocker lock(&journal().mutex);
    return journal().entries;
}

void Clear()
{
    QMutexLocker lock(&journal().mutex);
    journal().entries.clear();
}

bool ContainsInOrder(const QStringList &expected)
{
    return ContainsInOrder(Entries(), expected);
}

bool ContainsInOrder(const QStringList &lines, const QStringList &expected)
{
    qsizetype at = 0;
    for (const QString &wanted : expected) {
        at = lines.indexOf(wanted, at);
        if (at < 0)
            return false;
        ++at;
    }
    return true;
}

void SetAction(const QString &procedure, std::function<void()> action)
{
    QMutexLocker lock(&journal().mutex);
    if (action)
        journal().actions.insert(procedure, std::move(action));
    else
        journal().actions.remove(procedure);
}

void ClearActions()
{
    QMutexLocker lock(&journal().mutex);
    journal().actions.clear();
}

QString Quote(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString Flag(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace platform::CallJournal
