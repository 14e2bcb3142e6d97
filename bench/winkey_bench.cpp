// The keyer chip over a pseudo-terminal and the real serial backend, the fake
// chip on its own thread answering each command after 5 ms: the enable to a
// running chip; from a reply the chip sends to the first byte of the next
// piece at the chip; a chip that falls silent, reconnected by the watchdog;
// 500 characters in character mode with every echo back.
#include "BenchHelp.h"
#include "BenchWindow.h"
#include "config/LiveSettings.h"
#include "cw/CWForm.h"
#include "cw/FakeWinKeyChip.h"
#include "cw/WinKeyModule.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/CallJournal.h"
#include "platform/SerialPort.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#include <cstdio>
#include <poll.h>
#include <thread>
#include <vector>

namespace {

const char kUsage[] =
    "usage: winkey_bench\n"
    "Offscreen, the keyer chip faked on a pseudo-terminal, answering after 5 ms:\n"
    "the enable to a running chip (limit 50 ms); from a reply to the next piece at\n"
    "the chip (median 3 ms, 99th percentile 10 ms); the reconnection's echo test\n"
    "5.0-5.6 s after a silent chip's last reply; 500 characters in character mode\n"
    "with no echo lost. Exit status 1 when a figure is over its limit.\n";

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Runs the program's events until `done` or the bound.
template <typename Done> bool runUntil(Done done, int boundMs)
{
    QElapsedTimer t;
    t.start();
    while (!done() && msSince(t) < boundMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return done();
}

double percentile(std::vector<double> values, int p)
{
    if (values.empty())
        return -1.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, values.size() * std::size_t(p) / 100)];
}

} // namespace

int main(int argc, char **argv)
{
    if (askedForHelp(argc, argv, kUsage))
        return 0;
    BenchHome home;
    QApplication app(argc, argv);
    // The chip's side of a pseudo-terminal; the program opens the other.
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::puts("no pseudo-terminal");
        return 1;
    }
    const QString slavePath = QString::fromLocal8Bit(ptsname(master));
    cw::FakeWinKeyChip chip(master);
    chip.setReplyDelay(std::chrono::milliseconds(5));
    std::atomic<bool> stop = false;
    std::thread chipThread([&] {
        while (!stop) {
            pollfd fd{master, POLLIN, 0};
            ::poll(&fd, 1, 1);
            chip.poll();
        }
    });

    bool within = true;
    {
        BenchPartners partners;
        platform::SettingsStore &store = platform::settingsFor("Morvane");
        store.setValue("SerialPorts", "COM4", slavePath);
        store.setValue("CW", "CWKeyingMode", "4");
        store.setValue("CW", "CWSerialPort", "4");
        store.setValue("CW", "CWKeyboardMode", "0");
        store.setValue("General", "Mode", "3");
        mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
        main.Form_Load();
        namespace wkm = cw::WinKeyModule;
        runUntil([] { return wkm::State() == 3; }, 2000);

        // The enable, from a chip at rest.
        std::vector<double> enableMs;
        for (int i = 0; i < fullOrShort(10, 2); ++i) {
            wkm::Disable();
            runUntil([] { return false; }, 20); // the chip's answers to the close
            QElapsedTimer t;
            t.start();
            wkm::Enable();
            runUntil([] { return wkm::State() == 3; }, 2000);
            enableMs.push_back(msSince(t));
        }
        const double enableMedian = percentile(enableMs, 50);
        std::printf("enable to a running chip: median %.1f ms, slowest %.1f ms (limit 50)\n",
                    enableMedian, percentile(enableMs, 100));
        within = within && enableMedian <= 50.0;

        // Character mode: each echo moves the next character.
        const int count = fullOrShort(500, 40);
        runUntil([] { return false; }, 50);
        chip.setAutoKey(true);
        wkm::StartTransmit();
        wkm::TransmitCharacters(QString(count, u'E'));
        const bool allEchoed = runUntil(
            [] { return wkm::TransmitBuffer().isEmpty() && wkm::TransmitEchoCharsOutstanding() == 0; },
            count * 50 + 2000);
        wkm::StopTransmit();
        runUntil([] { return !wkm::Transmitting(); }, 2000);
        const std::vector<double> latency = chip.replyToText();
        std::printf("%d characters: %s, %d outstanding, %s; reply to next piece: median %.2f ms, "
                    "99th percentile %.2f ms over %zu (limits 3 and 10)\n",
                    count, allEchoed ? "all echoed" : "NOT all echoed",
                    wkm::TransmitEchoCharsOutstanding(),
                    wkm::Transmitting() ? "still transmitting" : "in receive",
                    percentile(latency, 50), percentile(latency, 99), latency.size());
        within = within && allEchoed && !wkm::Transmitting() && percentile(latency, 50) <= 3.0 &&
                 percentile(latency, 99) <= 10.0;

        // A chip that falls silent: the watchdog's tenth silent tick reconnects.
        if (!shortRun()) {
            chip.setSilent(true);
            const auto echoTestBefore = chip.lastEchoTest();
            runUntil([&] { return chip.lastEchoTest() != echoTestBefore; }, 8000);
            const double silentS =
                std::chrono::duration<double>(chip.lastEchoTest() - chip.lastReply()).count();
            std::printf("silent chip: echo test %.2f s after its last reply (limits 5.0-5.6)\n",
                        silentS);
            within = within && silentS >= 5.0 && silentS <= 5.6;
            chip.setSilent(false);
        }
        wkm::Disable();
        runUntil([] { return false; }, 20);
        cw::CWForm::instance().ClosePort();
        platform::CallJournal::Clear();
        partners.release();
    }
    stop = true;
    chipThread.join();
    ::close(master);
    return judged(within);
}
