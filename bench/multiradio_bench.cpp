// The Multiple Radios window's load (four radios, the FSK lists, the sound
// card copies) at most 150 ms, and a switch between radios, from the timer's
// tick to PSK enabled again, at most 100 ms. Offscreen, the recording PSK
// engine, the transceiver-control application on the in-memory bus. The
// limits hold with the settings on /dev/shm; the store syncs every write, so
// the figures with them on disk are printed beside. Prints the slowest of 20
// of each; exits 1 when a /dev/shm figure is over.
#include "BenchHelp.h"
#include "BenchWindow.h"
#include "config/LiveSettings.h"
#include "mainwindow/MorvaneMain.h"
#include "multiradio/MultiRadio.h"
#include "platform/AudioDevices.h"
#include "platform/CallJournal.h"
#include "platform/FakeAudioHost.h"
#include "platform/FakePartner.h"
#include "platform/SettingsStore.h"
#include "psk/PSKXcvr.h"
#include "pskengine/EngineCalls.h"
#include "suitelinks/PSKDDEClient.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Times how long the Multiple Radios window takes to load and how long PSK takes to come back
// after a change of radio. main builds what both depend on: fake sound cards, a fake
// transceiver-control partner and the loaded main window with PSK running. It then calls slowest
// twice, with the settings folder first on /dev/shm and then under the temporary home, and each
// call returns its worst times in a Figures. The second pass starts from the radio the first one
// left current.
const char kUsage[] =
    "usage: multiradio_bench\n"
    "The Multiple Radios window's load (at most 150 ms) and a switch between radios from\n"
    "the timer's tick to PSK enabled again (at most 100 ms), offscreen, the slowest of 20\n"
    "each, with the settings on /dev/shm and on disk; exit status 1 when a /dev/shm figure\n"
    "is over.\n";

// Both counts are even, so slowest ends with radio 0 current, as it began, and the next pass's
// first request, for radio 1, is again a real change.
const int kRuns = fullOrShort(20, 2);
constexpr double kLoadLimitMs = 150;
constexpr double kSwitchLimitMs = 100;

struct Figures
{
    double loadMs = 0;
    double switchMs = 0;
};

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

Figures slowest(const QString &configHome, platform::FakePartner &xcvr)
{
    // Set ahead of the first settingsFor call below, since this folder is what the two passes
    // differ in.
    qputenv("XDG_CONFIG_HOME", configHome.toLocal8Bit());
    // Every radio set, so that each switch changes every live setting.
    for (int n = 0; n < multiradio::kRadios; ++n) {
        const QString k = QString::number(n);
        platform::SettingsStore &store = platform::settingsFor(QStringLiteral("Morvane"));
        // Odd and even radios get opposite values: radio 0 has RTS, com3 and In A, radio 1 has
        // DTR, com4 and In B. The switches below go between these two.
        store.setValue("MultiRadio", "PTTMode" + k, n % 2 ? "DTR" : "RTS");
        store.setValue("MultiRadio", "PTTPort" + k, "com" + QString::number(3 + n));
        store.setValue("MultiRadio", "InputSoundcard" + k, n % 2 ? "In B" : "In A");
        store.setValue("MultiRadio", "PSKRTTYOutputSoundcard" + k, n % 2 ? "Out B" : "Out A");
        store.setValue("MultiRadio", "PhoneXcvrMode" + k, n % 2 ? "FM" : "AM");
        store.setValue("MultiRadio", "PSKStartupMacro" + k, "macro " + k);
    }
    Figures worst;
    for (int i = 0; i < kRuns; ++i) {
        // Dropped outside the timed part, so that instance() has to build the window anew each
        // time. The last one built stays and serves the switches.
        multiradio::MultiRadio::unload();
        QElapsedTimer timer;
        timer.start();
        multiradio::MultiRadio::instance();
        worst.loadMs = std::max(worst.loadMs, msSince(timer));
    }
    multiradio::MultiRadio &radios = multiradio::MultiRadio::instance();
    for (int i = 0; i < kRuns; ++i) {
        xcvr.pushItem("DDEServer", "CurrentXcvr", QString::number(i % 2 ? 0 : 1));
        QCoreApplication::processEvents();
        // The handler is called by hand, so the timer's own delay stays out of the figure and it
        // does not fire a second time.
        radios.CurrentXcvrChangeTimer.stop();
        QElapsedTimer timer;
        timer.start();
        radios.CurrentXcvrChangeTimer_Timer();
        const double ms = msSince(timer);
        // A switch that did nothing would look very fast, so the run ends here instead of
        // reporting it.
        if (!psk::PSKXcvr::GetPSKEnabled() || radios.GetCurrentTransceiver() != (i % 2 ? 0 : 1)) {
            std::fputs("multiradio_bench: the switch did not happen\n", stderr);
            std::exit(1);
        }
        worst.switchMs = std::max(worst.switchMs, ms);
        platform::CallJournal::Clear();
    }
    return worst;
}

} // namespace

int main(int argc, char **argv)
{
    if (askedForHelp(argc, argv, kUsage))
        return 0;
    BenchHome home;
    QTemporaryDir shm(QStringLiteral("/dev/shm/multiradio_bench-XXXXXX"));
    if (!shm.isValid()) {
        std::fputs("multiradio_bench: no /dev/shm\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    BenchPartners partners;
    auto host = std::make_unique<platform::FakeAudioHost>();
    // These names must match the sound cards that slowest writes into the settings, and must be
    // filled in before the host is moved away.
    host->inputs = {"In A", "In B"};
    host->outputs = {"Out A", "Out B"};
    platform::AudioDevices devices(std::move(host));
    pskengine::setProcessDevices(&devices);
    platform::DdeInMemoryTransport partnerEnd{partners.bus};
    platform::FakePartner xcvr(QStringLiteral("CI-V Tunewright"), partnerEnd);
    for (const char *item : {"DDECommand", "Mode", "RcvFreq", "XmitFreq", "RadioSplit", "RadioVFO"})
        xcvr.setItem("DDEServer", item, "0");
    xcvr.setItem("DDEServer", "RadioMode", "USB");
    xcvr.setItem("DDEServer", "CurrentXcvr", "0");

    qputenv("XDG_CONFIG_HOME", shm.path().toLocal8Bit());
    platform::settingsFor(QStringLiteral("Morvane"))
        .setValue(QStringLiteral("General"), QStringLiteral("Callsign"), QStringLiteral("W9TST"));
    mainwindow::MorvaneMain &window = mainwindow::MorvaneMain::instance();
    window.Form_Load();
    // Without the link and PSK running there is nothing to switch, so this stops before any
    // timing.
    if (!suitelinks::PSKDDEClient::ServerConnected(0) || !psk::PSKXcvr::GetPSKEnabled()) {
        std::fputs("multiradio_bench: PSK with the transceiver-control application did not start\n",
                   stderr);
        return 1;
    }

    const Figures memory = slowest(shm.path(), xcvr);
    const Figures onDisk = slowest(home.path() + QStringLiteral("/config"), xcvr);

    // The process holds a pointer to the local devices, so it is cleared before main returns and
    // destroys them.
    pskengine::setProcessDevices(nullptr);
    partners.release();
    platform::flushSettings();
    std::printf("| measure | /dev/shm | on disk | limit |\n|---|---|---|---|\n");
    std::printf("| window load, four radios | %.1f ms | %.1f ms | %.0f ms |\n", memory.loadMs,
                onDisk.loadMs, kLoadLimitMs);
    std::printf("| switch, tick to PSK enabled | %.1f ms | %.1f ms | %.0f ms |\n",
                memory.switchMs, onDisk.switchMs, kSwitchLimitMs);
    return judged(memory.loadMs <= kLoadLimitMs && memory.switchMs <= kSwitchLimitMs);
}
