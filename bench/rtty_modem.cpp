// The external RTTY modem on a pseudo-terminal, through the real serial
// backend, with the main window offscreen:
// - 60 s of 19200-baud input (115,200 bytes) reach pane 1 with no byte lost;
// - the last echo of a transmission to the return to receive: median at most 5 ms;
// - the program's end with the modem port stalled (the far end reads nothing):
//   at most 3 s.
// Prints each figure; exits 1 when one is over its limit or a byte was lost.
#include "BenchHelp.h"
#include "BenchWindow.h"
#include "display/ReceivePanes.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/SettingsStore.h"
#include "platform/SerialPort.h"
#include "platform/testing/EventWait.h"
#include "platform/testing/PseudoTerminal.h"
#include "rtty/modem/RTTYComm.h"
#include "rtty/modem/RTTYModemModule.h"
#include "rtty/RTTYXcvr.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

const char kUsage[] =
    "usage: rtty_modem [--short]\n"
    "The external RTTY modem on a pseudo-terminal: 60 s of 19200-baud input to\n"
    "pane 1 with no byte lost, the last echo to the return to receive (median at\n"
    "most 5 ms) and the program's end with a stalled modem port (at most 3 s);\n"
    "exit status 1 when a figure is over its limit.\n";

constexpr int kBytesPerSecond = 19200 / 10; // 8 data bits with start and stop
const int kSeconds = fullOrShort(60, 2);
const int kEchoRuns = fullOrShort(50, 3);
constexpr double kEchoLimitMs = 5.0;
constexpr double kEndLimitS = 3.0;
constexpr int kLineLength = 64;

namespace Modem = rtty::RTTYModemModule;

QString pane1()
{
    return mainwindow::MorvaneMain::instance().panes().Display[1]->toPlainText();
}

using platform::testing::waitFor;

// Reads whatever the modem port sent, so that later reads start clean.
void drain(int master)
{
    char buffer[4096];
    while (::read(master, buffer, sizeof buffer) > 0) {
    }
}

// The text a modem would copy off the air: printable lines of kLineLength
// characters ended CR LF.
QByteArray offTheAir(int bytes)
{
    QByteArray text;
    text.reserve(bytes);
    int column = 0;
    for (int i = 0; text.size() < bytes; ++i) {
        if (column == kLineLength) {
            text += "\r\n";
            column = 0;
            continue;
        }
        text += char('A' + i % 26);
        ++column;
    }
    text.truncate(bytes);
    return text;
}

// 19200-baud input to pane 1; the count of letters shown against those sent.
bool receive(int master, double &seconds)
{
    const QByteArray input = offTheAir(kBytesPerSecond * kSeconds);
    const qsizetype letters = input.size() - input.count('\r') - input.count('\n');
    std::atomic<bool> failed{false};
    QElapsedTimer t;
    t.start();
    std::thread farEnd([&] {
        qsizetype sent = 0;
        while (sent < input.size()) {
            const ssize_t n = ::write(master, input.constData() + sent,
                                      size_t(std::min<qsizetype>(512, input.size() - sent)));
            if (n > 0) {
                sent += n;
            } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                failed = true;
                return;
            } else {
                std::this_thread::yield();
            }
        }
    });
    auto shown = [letters] {
        const QString text = pane1();
        return text.size() - text.count('\n') >= letters;
    };
    const bool done = waitFor(shown, 60000 + kSeconds * 1000);
    farEnd.join();
    seconds = double(t.nsecsElapsed()) / 1e9;
    QString text = pane1();
    text.remove('\n');
    const bool whole = done && !failed && text == QString::fromLatin1(input).remove('\r').remove('\n');
    if (!whole)
        std::fprintf(stderr, "pane 1 shows %lld of %lld letters, or not in order\n",
                     static_cast<long long>(text.size()), static_cast<long long>(letters));
    return whole;
}

// A short transmission echoed by the far end; the time from the last echo's
// write to the return to receive.
std::vector<double> echoToReceive(int master)
{
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    std::vector<double> ms;
    for (int run = 0; run < kEchoRuns; ++run) {
        main.Keyboard->setPlainText("de");
        Modem::StartTransmit();
        Modem::StopTransmit();
        waitFor([] { return Modem::EchoCharsOutstanding() == 2; }, 2000);
        QCoreApplication::processEvents();
        drain(master);
        if (::write(master, "d", 1) != 1)
            break;
        waitFor([] { return Modem::EchoCharsOutstanding() == 1; }, 2000);
        QElapsedTimer t;
        t.start();
        if (::write(master, "e", 1) != 1)
            break;
        if (!waitFor([] { return !Modem::Transmitting(); }, 2000)) {
            std::fprintf(stderr, "the modem stayed in transmit after its last echo\n");
            return {};
        }
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    if (askedForHelp(argc, argv, kUsage))
        return 0;
    BenchHome home;
    QApplication app(argc, argv);
    BenchPartners partners;

    platform::testing::PseudoTerminal pty;
    if (pty.slavePath().isEmpty()) {
        std::fprintf(stderr, "no pseudo-terminal could be had\n");
        return 2;
    }
    const QString models = home.path() + "/models";
    QDir().mkpath(models);
    QFile model(models + "/bench.txt");
    if (!model.open(QIODevice::WriteOnly) ||
        model.write("initcmd = i\nxmitcmd = x\nrcvcmd = r\ntermcmd = t\n") < 0)
        return 2;
    model.close();
    Modem::SetModemsFolder(models);
    platform::SettingsStore &store = platform::settingsFor("Morvane");
    store.setValue(platform::SerialPortSettings::section, "COM1", pty.slavePath());
    store.setValue("RTTYModem", "RTTYModemModel", "bench");
    store.setValue("RTTYModem", "RTTYModemEnabled", "1");
    store.setValue("RTTYModem", "RTTYModemPort", "1");
    store.setValue("RTTYModem", "RTTYModemSpeed", "1"); // 19200
    store.setValue("MMTTY", "MMTTYEnabled", "0");

    mainwindow::MorvaneMain &window = mainwindow::MorvaneMain::instance();
    window.Form_Load();
    window.show();
    window.modes.setMode(1);
    waitFor([] { return rtty::RTTYComm::instance().PortOpened(); }, 2000);
    if (!rtty::RTTYComm::instance().PortOpened() || !Modem::GetEnabled()) {
        std::fprintf(stderr, "the modem port did not open\n");
        return 2;
    }
    waitFor([] { return !rtty::RTTYComm::instance().ModemDelayTimer.isActive(); }, 2000);
    waitFor([] { return false; }, 50);
    drain(pty.master());

    double receiveSeconds = 0;
    const bool whole = receive(pty.master(), receiveSeconds);
    const std::vector<double> echo = echoToReceive(pty.master());
    const double echoMedian = echo.empty() ? 1e9 : echo[echo.size() / 2];

    // Stall the port as a modem holding its flow control does: the line's
    // output is suspended, so the end's termcmd stays in the port.
    const int line = ::open(pty.slavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    if (line < 0 || ::tcflow(line, TCOOFF) != 0) {
        std::fprintf(stderr, "the port's output could not be suspended\n");
        return 2;
    }
    QElapsedTimer end;
    end.start();
    window.close();
    const double endSeconds = double(end.nsecsElapsed()) / 1e9;
    ::tcflow(line, TCOON);
    ::close(line);
    partners.release();

    std::printf("%d s of 19200-baud input to pane 1: %s, in %.2f s\n", kSeconds,
                whole ? "no byte lost" : "BYTES LOST", receiveSeconds);
    if (!echo.empty())
        std::printf("last echo to the return to receive over %zu: median %.3f ms (limit %.0f), "
                    "slowest %.3f ms\n",
                    echo.size(), echoMedian, kEchoLimitMs, echo.back());
    std::printf("program end with the modem port stalled: %.2f s (limit %.0f)\n", endSeconds,
                kEndLimitS);
    return judged(whole && echoMedian <= kEchoLimitMs && endSeconds <= kEndLimitS);
}
