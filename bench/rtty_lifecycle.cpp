// The RTTY engine's life as the main window drives it, against the real
// engine program on its "loopback" audio, offscreen: entering RTTY to the
// engine's first handle report (at most 1 s), the engine's window gone to
// the RTTY mode button enabled again (150 ms), leaving RTTY to PSK enabled
// (150 ms), and a close with the engine running to the program's end after
// the engine's window has gone (200 ms). Prints each figure; exits 1 when
// one is over its limit.
#include "BenchHelp.h"
#include "BenchWindow.h"
#include "config/LiveSettings.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/AppFolders.h"
#include "platform/CallJournal.h"
#include "platform/EndProgram.h"
#include "platform/WindowMessages.h"
#include "rtty/engine/EngineLauncher.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/RttyPanel.h"
#include "rtty/protocol/EngineProtocol.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRadioButton>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>

namespace {

const char kUsage[] =
    "usage: rtty_lifecycle\n"
    "The RTTY engine started, ended, left and closed by the main window, against\n"
    "the real engine program on loopback audio; exit status 1 when a figure is\n"
    "over its limit.\n";

constexpr double kHandleLimitMs = 1000.0;
constexpr double kModeButtonLimitMs = 150.0;
constexpr double kPskLimitMs = 150.0;
constexpr double kEndLimitMs = 200.0;
constexpr int kWaitLimitMs = 10000;

// The engine program where the build put it.
class BuiltEngineLauncher final : public rtty::EngineLauncher
{
public:
    qint64 start(const QString &, const QStringList &arguments) override
    {
        return m_real.start(QDir(platform::executableFolder()).filePath(MORVANE_RTTY_ENGINE),
                            arguments);
    }
    void end(qint64 pid) override { m_real.end(pid); }
    void release() { m_real.release(); }

private:
    rtty::ProcessLauncher m_real;
};

// Runs the event loop until the condition holds; the elapsed ms, or -1.
double waitFor(const QElapsedTimer &clock, const std::function<bool()> &done)
{
    while (!done()) {
        if (clock.elapsed() > kWaitLimitMs)
            return -1;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

bool engineWindowGone()
{
    return platform::windowMessages().findWindow(rttyengine::kEngineTitle) == 0;
}

bool enterRtty(mainwindow::MorvaneMain &window, double &handleMs)
{
    QElapsedTimer clock;
    clock.start();
    window.modes.setMode(common::OperatingMode::RTTY);
    handleMs = waitFor(clock, [] { return rtty::MMTTYModule::MMTTYhWnd() != 0; });
    return handleMs >= 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (askedForHelp(argc, argv, kUsage))
        return 0;
    // Before any window: the library ends the program on some flags.
    benchmark::Initialize(&argc, argv);
    BenchHome home;
    QApplication app(argc, argv);
    BenchPartners partners;
    platform::ensureUserFolder();
    QFile ini(platform::userFile(QStringLiteral("mmtty.ini")));
    if (ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
        ini.write("[Define]\nSoundDevice=-1\nSoundOutDevice=-1\nSoundStereo=0\n[Engine]\n"
                  "InputDevice=loopback\nOutputDevice=loopback\nClock=free\n");
    ini.close();
    BuiltEngineLauncher launcher;
    rtty::MMTTYModule::installLauncher(&launcher);
    QElapsedTimer endClock;
    double endMs = -1;
    double goneAtMs = -1;
    platform::installEndProgram([&] { endMs = double(endClock.nsecsElapsed()) / 1e6; });

    mainwindow::MorvaneMain &window = mainwindow::MorvaneMain::instance();
    window.Form_Load();
    window.modes.setMode(common::OperatingMode::PSK31);
    platform::CallJournal::Clear();

    bool ok = true;
    double handleMs = -1;
    ok = enterRtty(window, handleMs) && ok;

    // The engine ended: from its window gone to the mode button back.
    rtty::MMTTYModule::StartShutdown(&window);
    QElapsedTimer clock;
    clock.start();
    double goneMs = waitFor(clock, engineWindowGone);
    const double buttonMs = waitFor(clock, [&window] {
        return window.modes.button(common::OperatingMode::RTTY)->isEnabled();
    });
    const double modeButtonMs = goneMs >= 0 && buttonMs >= 0 ? buttonMs - goneMs : -1;

    // Back to RTTY (a new engine), then out of it to PSK.
    config::setMmttyEnabled(true);
    window.modes.setMode(common::OperatingMode::PSK31);
    double secondHandleMs = -1;
    ok = enterRtty(window, secondHandleMs) && ok;
    clock.restart();
    window.modes.setMode(common::OperatingMode::PSK31);
    const double pskMs = waitFor(clock, [&window] {
        return !window.rtty().MMTTYSuspendTimer.isActive() &&
               window.modes.PrevMode == common::OperatingMode::PSK31;
    });

    // Closed in RTTY with the engine running.
    ok = enterRtty(window, secondHandleMs) && ok;
    endClock.start();
    window.close();
    goneAtMs = waitFor(endClock, engineWindowGone);
    waitFor(endClock, [&endMs] { return endMs >= 0; });
    const double closeMs = endMs >= 0 && goneAtMs >= 0 ? endMs - goneAtMs : -1;

    launcher.release();
    rtty::MMTTYModule::installLauncher(nullptr);
    partners.release();
    platform::installEndProgram({});
    std::printf("entering RTTY to the engine's handle: %.1f ms (limit %.0f)\n", handleMs,
                kHandleLimitMs);
    std::printf("engine window gone to RTTY button enabled: %.1f ms (limit %.0f)\n",
                modeButtonMs, kModeButtonLimitMs);
    std::printf("leaving RTTY to PSK enabled: %.1f ms (limit %.0f)\n", pskMs, kPskLimitMs);
    std::printf("engine window gone to the program's end at close: %.1f ms (limit %.0f)\n",
                closeMs, kEndLimitMs);
    const auto within = [](double ms, double limit) { return ms >= 0 && ms <= limit; };
    return judged(ok && within(handleMs, kHandleLimitMs) &&
                  within(modeButtonMs, kModeButtonLimitMs) && within(pskMs, kPskLimitMs) &&
                  within(closeMs, kEndLimitMs));
}
