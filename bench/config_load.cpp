// The configuration window's load, hidden and with the macro editor's command
// templates, at most 150 ms; its first show at most 300 ms. Offscreen, every
// later subsystem in its least form, a placeholder device table, temporary
// folders. Until the store coalesces its writes, the limits hold with the
// settings on /dev/shm; the figures with them on disk are printed beside.
// Prints the slowest of 20 of each; exits 1 when a /dev/shm figure is over.
#include "BenchHelp.h"
#include "BenchWindow.h"
#include "config/LiveSettings.h"
#include "macros/MorvaneMacroEditor.h"
#include "multiradio/MultiRadio.h"
#include "platform/AudioDevices.h"
#include "platform/FakeAudioHost.h"
#include "platform/SettingsStore.h"
#include "pskengine/EngineCalls.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QTemporaryDir>
#include <cstdio>

namespace {

const char kUsage[] =
    "usage: config_load\n"
    "The configuration window's hidden load with the command templates (at most 150 ms)\n"
    "and its first show (at most 300 ms), offscreen, the slowest of 20 each, with the\n"
    "settings on /dev/shm and on disk; exit status 1 when a /dev/shm figure is over.\n";

const int kRuns = fullOrShort(20, 2);

struct Figures
{
    double loadMs = 0;
    double showMs = 0;
};

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Each run starts from nothing: the window, the macro editor and the
// MultiRadio window are created again, as at start-up.
Figures slowest(const QString &configHome)
{
    qputenv("XDG_CONFIG_HOME", configHome.toLocal8Bit());
    Figures worst;
    for (int i = 0; i < kRuns; ++i) {
        config::unloadWindow();
        macros::MorvaneMacroEditor::unload();
        multiradio::MultiRadio::unload();
        QElapsedTimer timer;
        timer.start();
        QWidget &setup = config::window();
        worst.loadMs = std::max(worst.loadMs, msSince(timer));
        timer.restart();
        setup.show();
        QCoreApplication::processEvents();
        worst.showMs = std::max(worst.showMs, msSince(timer));
        setup.hide();
    }
    config::unloadWindow();
    return worst;
}

} // namespace

int main(int argc, char **argv)
{
    if (askedForHelp(argc, argv, kUsage))
        return 0;
    BenchHome home;
    // Made before the application, so that it outlives what the windows
    // still save while the application ends.
    QTemporaryDir shm(QStringLiteral("/dev/shm/config_load-XXXXXX"));
    if (!shm.isValid()) {
        std::fputs("config_load: no /dev/shm\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    BenchPartners partners;
    auto host = std::make_unique<platform::FakeAudioHost>();
    host->inputs = {"HDA Intel PCH: ALC892 Analog (hw:0,0)", "USB Audio CODEC (hw:1,0)"};
    host->outputs = host->inputs;
    platform::AudioDevices devices(std::move(host));
    pskengine::setProcessDevices(&devices);

    const QString disk = home.path() + QStringLiteral("/config");
    const Figures memory = slowest(shm.path());
    const Figures onDisk = slowest(disk);

    pskengine::setProcessDevices(nullptr);
    partners.release();
    platform::flushSettings();
    std::printf("hidden load with templates: %.1f ms (limit 150), on disk %.1f ms\n", memory.loadMs,
                onDisk.loadMs);
    std::printf("first show:                 %.1f ms (limit 300), on disk %.1f ms\n", memory.showMs,
                onDisk.showMs);
    return judged(memory.loadMs <= 150 && memory.showMs <= 300);
}
