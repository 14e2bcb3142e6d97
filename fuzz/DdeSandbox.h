// The process that the suite-link fuzz targets run in: a widget application
// under the offscreen platform, fake machine services, and a folder of its
// own under /dev/shm that holds the settings and the log, so that no input
// reaches the user's files.
#pragma once

#include "common/Common.h"
#include "common/FormRegistry.h"
#include "platform/FakeMachine.h"
#include "ShmFolder.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>

namespace ddesandbox {

inline QString logPath()
{
    return fuzzing::shmFolder() + QStringLiteral("/ErrorLog.txt");
}

inline void start()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QByteArray home = fuzzing::shmFolder().toLocal8Bit();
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

// The windows loaded by the inputs go at the program's end before the
// statics they use. A thread-local's destructor runs at exit before any
// static's and any exit handler: Qt creates some of its statics lazily (the
// window-context storage when a shown window first goes), and an exit handler
// registered before them would run after they are gone.
inline void unloadWindowsAtExit()
{
    struct WindowsGo
    {
        ~WindowsGo() { common::FormRegistry::unloadThrough(common::UnloadRank::MorvaneMain); }
    };
    static thread_local WindowsGo windowsGo;
    (void)windowsGo;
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
