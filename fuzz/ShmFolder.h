#pragma once

// A folder of this process's own in memory (/dev/shm): files there cost no
// disk writes and parallel fuzzers never share one. It is removed at a clean
// exit; a run that crashed or was stopped leaves it behind, so its name
// carries the process id and the next run removes those whose process is gone.
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace fuzzing {

inline QString shmFolder()
{
    static const QTemporaryDir folder = [] {
        const QString prefix = QStringLiteral("morvane-fuzz-");
        QDir shm(QStringLiteral("/dev/shm"));
        for (const QString &name : shm.entryList({prefix + QLatin1Char('*')}, QDir::Dirs)) {
            const qint64 pid =
                name.mid(prefix.size()).section(QLatin1Char('-'), 0, 0).toLongLong();
            if (pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
                QDir(shm.filePath(name)).removeRecursively();
        }
        return QTemporaryDir(
            shm.filePath(prefix + QString::number(::getpid()) + QStringLiteral("-XXXXXX")));
    }();
    return folder.path();
}

} // namespace fuzzing
