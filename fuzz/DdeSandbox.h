// The process that the suite-link fuzz targets run in: a widget application
// under the offscreen platform, fake machine services, and a folder of its
// own under /dev/shm that holds the settings and the log, so that no input
// reaches the user's files.
#pragma once

#include "common/Common.h"
#include "platform/FakeMachine.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace ddesandbox {

// Folders carry their process id: a run that crashed or was stopped leaves
// its folder behind, and the next run removes those whose process is gone.
inline QString folderTemplate()
{
    const QString prefix = QStringLiteral("morvane-dde-fuzz-");
    QDir shm(QStringLiteral("/dev/shm"));
    for (const QString &name : shm.entryList({prefix + QLatin1Char('*')}, QDir::Dirs)) {
        const qint64 pid = name.mid(prefix.size()).section(QLatin1Char('-'), 0, 0).toLongLong();
        if (pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            QDir(shm.filePath(name)).removeRecursively();
    }
    return shm.filePath(prefix + QString::number(::getpid()) + QStringLiteral("-XXXXXX"));
}

inline QTemporaryDir &folder()
{
    static QTemporaryDir dir(folderTemplate()); // removed at a normal exit
    return dir;
}

inline QString logPath()
{
    return folder().path() + QStringLiteral("/ErrorLog.txt");
}

inline void start()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QByteArray home = folder().path().toLocal8Bit();
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", home + "/config");
    qputenv("XDG_DATA_HOME", home + "/data");
    qputenv("XDG_RUNTIME_DIR", home + "/runtime");
    // libFuzzer's own arguments are no business of Qt's. Application and
    // services live to the end: windows still loaded at exit refer to them.
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv);
    auto *machine = new platform::FakeMachine;
    machine->install();
    common::Common::Initialize(logPath());
    common::Common::SetDebug(true);
}

// Each input starts with an empty log, so that it cannot reach its size limit.
inline void clearLog()
{
    QFile::remove(logPath());
}

inline QByteArray logBytes()
{
    QFile log(logPath());
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

} // namespace ddesandbox
