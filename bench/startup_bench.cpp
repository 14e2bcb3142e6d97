// Start-up and shutdown of the main window with every later subsystem in its
// least form: from launch to MorvaneInitialized at most 1.5 s, from the
// close to the end of the program at most 0.5 s. Offscreen, no partners
// (in-memory bus), temporary folders. Prints both times; exits 1 when over.
#include "BenchHelp.h"
#include "BenchWindow.h"
#include "mainwindow/Forms.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/DdeInMemoryTransport.h"
#include "platform/EndProgram.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {
const char kUsage[] =
    "usage: startup_bench\n"
    "Launch to MorvaneInitialized (at most 1.5 s) and close to the program's end\n"
    "(at most 0.5 s), offscreen; exit status 1 when over.\n";
} // namespace

int main(int argc, char **argv)
{
    if (askedForHelp(argc, argv, kUsage))
        return 0;
    QElapsedTimer launch;
    launch.start();
    BenchHome home;
    QApplication app(argc, argv);
    BenchPartners partners;
    QElapsedTimer closing;
    double closeMs = -1;
    platform::installEndProgram([&] { closeMs = double(closing.nsecsElapsed()) / 1e6; });

    mainwindow::MorvaneMain &window = mainwindow::MorvaneMain::instance();
    window.Form_Load();
    const double startMs = double(launch.nsecsElapsed()) / 1e6;
    const bool initialized = window.GetMorvaneInitialized();
    window.show();
    closing.start();
    window.close();

    partners.release();
    std::printf("launch to MorvaneInitialized: %.1f ms (limit 1500)%s\n", startMs,
                initialized ? "" : " NOT INITIALIZED");
    std::printf("close to EndProgram:          %.1f ms (limit 500)\n", closeMs);
    if (!initialized || closeMs < 0)
        return 1;
    return judged(startMs <= 1500 && closeMs <= 500);
}
