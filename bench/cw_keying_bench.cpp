// Local CW keying on the real element timer: how far each key edge lands
// from where the weights put it, with and without a busy GUI thread; then the
// same through the transceiver's key on the CW port, the parallel port and
// the PTT port, with the program's windows offscreen.
#include "BenchHelp.h"
#include "BenchWindow.h"
#include "config/LiveSettings.h"
#include "cw/CWForm.h"
#include "cw/CWXcvr.h"
#include "cw/CwPanel.h"
#include "cw/KeyingEngine.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/CallJournal.h"
#include "platform/ElementTimer.h"
#include "platform/FakeParallelPort.h"
#include "platform/FakeSerialPort.h"
#include "platform/MonotonicClock.h"
#include "platform/ParallelPort.h"
#include "platform/ThreadPriority.h"
#include "rtty/PTTComm.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTimer>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const char kUsage[] =
    "usage: cw_keying_bench [--words N] [--quick]\n"
    "  Keys \"PARIS \" N times (default 30; --quick 2) at 20, 35, 40 and 60 WPM on\n"
    "  the real element timer, without and with a busy GUI thread, and prints\n"
    "  whether the keying thread was granted SCHED_FIFO and has its stack locked\n"
    "  in memory; for each run the error of the time between successive edges\n"
    "  (p50, p99, max in ms), the largest error of an edge against its nominal\n"
    "  time from the first, the measured length against the nominal one and the\n"
    "  process CPU; then the time from a start with a 100 ms lead to the first\n"
    "  key-down. The key line is a recording port's RTS.\n"
    "  Then, at 60 WPM with the busy GUI thread and 50 characters a second\n"
    "  typed, N seconds each through the transceiver's key in keying modes 0\n"
    "  (CW port RTS), 2 (parallel port) and 7 (PTT port RTS) on recording ports.\n";

long long nowNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1'000'000'000 + t.tv_nsec;
}

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Nominal times between successive key edges, in units, for the text.
std::vector<int> nominalGaps(const QString &text, const cw::CWWeights &w)
{
    const cw::MorseTable table = cw::buildMorseTable();
    std::vector<int> gaps;
    int upUnits = 0; // silence since the last up-edge
    bool first = true;
    for (QChar c : text) {
        const QByteArray pattern = cw::morsePattern(table, c);
        for (char e : pattern) {
            const int units = *cw::elementUnits(e, w);
            if (e == '.' || e == '-') {
                if (!first)
                    gaps.push_back(upUnits);
                first = false;
                gaps.push_back(units);
                upUnits = 0;
            } else {
                upUnits += std::max(units, 0);
            }
            upUnits += w[cw::ElementSpaceWeight];
        }
        upUnits += w[cw::CharacterSpaceWeight] - w[cw::ElementSpaceWeight];
    }
    return gaps;
}

class Rig final : public cw::KeyingHost
{
public:
    Rig() : engine(*this, clock)
    {
        port.open(QStringLiteral("/dev/null"), {}, nullptr);
        timer.setTickHandler([this] {
            if (!m_priorityAsked) {
                m_priorityAsked = true;
                sched_param p{};
                p.sched_priority = 10;
                fifoGranted = pthread_setschedparam(pthread_self(), SCHED_FIFO, &p) == 0;
                stackLocked = platform::lockCurrentThreadStack(256 * 1024);
            }
            engine.ProcessTimerEvent();
        });
    }

    // The CW port's RTS; the fake stamps each write with CLOCK_MONOTONIC.
    bool Key(bool down) override
    {
        if (down == m_down)
            return true;
        m_down = down;
        return port.keyLine(platform::ModemLine::RTS, down);
    }
    std::vector<long long> edges() const
    {
        std::vector<long long> out;
        for (const auto &w : port.lineWrites())
            out.push_back(w.ns);
        return out;
    }
    void SetElementTimerInterval(int ms) override { m_intervalMs = ms; }
    bool GetElementTimerEnabled() override { return timer.enabled(); }
    void EnableElementTimer(bool enable) override
    {
        if (enable)
            timer.setInterval(m_intervalMs);
        timer.setEnabled(enable);
    }
    void SetElementTimerDeadline(qint64 ns) override { timer.setNextDeadlineNs(ns); }
    void post(const cw::KeyingEvent &event) override
    {
        QMetaObject::invokeMethod(qApp, [this, event] { handle(event); }, Qt::QueuedConnection);
    }

    void handle(const cw::KeyingEvent &event)
    {
        using Kind = cw::KeyingEvent::Kind;
        if (event.kind == Kind::Echo)
            pane += event.text;
        if (event.kind == Kind::EmptyBuffer) {
            cw::EmptyBufferInputs in;
            in.transmission = event.transmission;
            in.fromStateStart = event.fromStateStart;
            in.autoStop = true;
            engine.HandleEmptyOutputBuffer(in);
        }
        if (event.kind == Kind::Receive || event.kind == Kind::DropPTTAndReceive)
            QCoreApplication::quit();
    }

    platform::FakeSerialPort port;
    platform::SystemMonotonicClock clock;
    platform::MonotonicElementTimer timer;
    cw::KeyingEngine engine;
    QString pane;
    bool fifoGranted = false;
    bool stackLocked = false;

private:
    bool m_down = false;
    bool m_priorityAsked = false;
    int m_intervalMs = 1;
};

struct Run
{
    double p50 = 0, p99 = 0, max = 0, driftMax = 0, measuredMs = 0, nominalMs = 0,
           cpuPercent = 0;
    bool fifo = false;
    bool locked = false;
    std::size_t edges = 0;
};

// Errors of the gaps between successive edges and of each edge against its
// nominal time from the first, for gaps in units of `unitNs`.
void measure(Run &run, const std::vector<long long> &edgesNs, const std::vector<int> &gaps,
             qint64 unitNs)
{
    const std::size_t n = edgesNs.empty() ? 0 : std::min(gaps.size(), edgesNs.size() - 1);
    std::vector<double> errors;
    double nominalNs = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double gapNs = double(gaps[i]) * double(unitNs);
        errors.push_back(std::abs(double(edgesNs[i + 1] - edgesNs[i]) - gapNs) / 1e6);
        nominalNs += gapNs;
        const double drift = std::abs(double(edgesNs[i + 1] - edgesNs[0]) - nominalNs) / 1e6;
        run.driftMax = std::max(run.driftMax, drift);
    }
    std::sort(errors.begin(), errors.end());
    if (errors.empty())
        return;
    run.p50 = errors[errors.size() / 2];
    run.p99 = errors[std::min(errors.size() - 1, errors.size() * 99 / 100)];
    run.max = errors.back();
    run.measuredMs = double(edgesNs[n] - edgesNs[0]) / 1e6;
    run.nominalMs = nominalNs / 1e6;
    run.edges = n + 1;
}

// The floor the machine sets: how late a SCHED_FIFO thread with nothing else
// to do wakes from 500 sleeps to absolute deadlines 10 ms apart.
Run wakeLatency()
{
    Run run;
    std::thread([&run] {
        sched_param p{};
        p.sched_priority = 10;
        run.fifo = pthread_setschedparam(pthread_self(), SCHED_FIFO, &p) == 0;
        std::vector<double> late;
        long long deadline = nowNs();
        for (int i = 0; i < 500; ++i) {
            deadline += 10'000'000;
            const timespec at{time_t(deadline / 1'000'000'000), long(deadline % 1'000'000'000)};
            clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
            late.push_back(double(nowNs() - deadline) / 1e6);
        }
        std::sort(late.begin(), late.end());
        run.p50 = late[late.size() / 2];
        run.p99 = late[late.size() * 99 / 100];
        run.max = late.back();
    }).join();
    return run;
}

// The kernel's count of this process's locked memory, in kB.
QString lockedMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmLck:"))
            return QString::fromLatin1(line.mid(6).simplified());
    return QStringLiteral("?");
}

Run keyText(int wpm, int words, bool load)
{
    Rig rig;
    const QString text = QStringLiteral("PARIS ").repeated(words);
    rig.engine.setSettings({QString::number(wpm), cw::DefaultCWWeights, false, 0});
    rig.engine.setRecomputeWPMPending();
    rig.engine.append(text);

    // The busy GUI thread: 30 ms of work every 200 ms, and text into a pane.
    QTimer busy;
    busy.setInterval(200);
    QObject::connect(&busy, &QTimer::timeout, [&rig] {
        const long long until = nowNs() + 30'000'000;
        while (nowNs() < until) {
        }
        rig.pane += QString(50, u'x');
    });
    if (load)
        busy.start();

    const double cpu0 = cpuSeconds();
    const long long wall0 = nowNs();
    rig.engine.start(0);
    QCoreApplication::exec();
    const double wallS = double(nowNs() - wall0) / 1e9;
    Run run;
    // Under load the GUI thread's own 30 ms in 200 adds 15 %.
    run.cpuPercent = 100.0 * (cpuSeconds() - cpu0) / wallS;
    run.fifo = rig.fifoGranted;
    run.locked = rig.stackLocked;
    measure(run, rig.edges(), nominalGaps(text, cw::DefaultCWWeights), rig.engine.unitNs());
    return run;
}

// The edge errors of the transitions in `edgesNs` against "PARIS " keyed at
// `unitNs`.
Run edgeErrors(const std::vector<long long> &edgesNs, qint64 unitNs)
{
    Run run;
    const std::vector<int> gaps =
        nominalGaps(QStringLiteral("PARIS ").repeated(int(edgesNs.size() / 20 + 2)),
                    cw::DefaultCWWeights);
    measure(run, edgesNs, gaps, unitNs);
    return run;
}

// --- Through the transceiver's key ----------------------------------------------------

std::vector<platform::FakeSerialPort *> g_serialFakes;
// Whether the program's keying thread had real time and a locked stack in
// every run.
bool g_routeFifo = true;
bool g_routeLocked = true;
std::vector<platform::FakeParallelPort *> g_parallelFakes;

platform::FakeSerialPort *serialFake(const QString &device)
{
    for (platform::FakeSerialPort *port : g_serialFakes)
        if (!port->calls.filter(QStringLiteral("open ") + device).isEmpty())
            return port;
    return nullptr;
}

// Key transitions after `fromNs`, repeated writes of one level dropped.
template <typename Writes, typename Level>
std::vector<long long> transitions(const Writes &writes, long long fromNs, Level level)
{
    std::vector<long long> out;
    int last = 0;
    for (const auto &w : writes) {
        const int now = level(w);
        if (w.ns < fromNs || now < 0)
            continue;
        if (now == 1 && last != 1)
            out.push_back(w.ns);
        else if (now == 0 && last == 1)
            out.push_back(w.ns);
        last = now;
    }
    return out;
}

// N seconds of "PARIS " at 60 WPM in the keying mode, typed at 50 characters
// a second while the GUI thread is busy.
Run keyThroughRoute(config::CWKeyingMode mode, int seconds)
{
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    config::setCwKeyingMode(mode);
    if (mode == config::CWKeyingMode::SerialPortRTS) {
        cw::CWXcvr::SetCWSerialPortIndex(4);
    } else if (mode == config::CWKeyingMode::ParallelPort) {
        config::setCwParallelPortIndex(1);
        config::setCwParallelPortSignalIndex(3);
        cw::CWXcvr::SetCWParallelPortSignalIndex(3);
        cw::CWXcvr::ActivateParallelPort();
    } else {
        config::setPttMode(2);
        rtty::PTTComm::instance().OpenPort(3, 2400, QStringLiteral("N"), QStringLiteral("8"),
                                           QStringLiteral("1"), false);
    }
    cw::CWXcvr::RefreshKeyRoute();
    config::setCwKeyboardMode(config::CWKeyboardMode::Character);
    config::setCwAutoStart(false);
    config::setCwAutoStop(false);
    config::setCwCheck(config::CwCheck::PTTEnable, false);
    main.cw().WPM->setText(QStringLiteral("60"));
    cw::CWXcvr::CWWeightChange();

    const QString cycle = QStringLiteral("PARIS ");
    int typed = 0;
    auto typeOne = [&] { cw::CWXcvr::TransmitCharacters(QString(cycle.at(typed++ % 6))); };
    for (int i = 0; i < 12; ++i)
        typeOne();
    QTimer feeder;
    feeder.setInterval(20);
    QObject::connect(&feeder, &QTimer::timeout, [&] {
        typeOne();
        platform::CallJournal::Clear();
    });
    QTimer busy;
    busy.setInterval(200);
    QObject::connect(&busy, &QTimer::timeout, [] {
        const long long until = nowNs() + 30'000'000;
        while (nowNs() < until) {
        }
    });
    const long long fromNs = nowNs();
    cw::CWXcvr::StartTransmit();
    feeder.start();
    busy.start();
    QTimer::singleShot(seconds * 1000, [] {
        {
            cw::CWForm &form = cw::CWForm::instance();
            const std::lock_guard lock(form.priority.mutex);
            g_routeFifo = g_routeFifo && form.priority.realtime;
            g_routeLocked = g_routeLocked && form.priority.stackLocked;
        }
        cw::CWXcvr::AbortTransmit();
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    feeder.stop();
    busy.stop();

    const qint64 unit = cw::CWForm::instance().Keying.unitNs();
    std::vector<long long> edges;
    if (mode == config::CWKeyingMode::ParallelPort) {
        if (!g_parallelFakes.empty())
            edges = transitions(g_parallelFakes.back()->writes(), fromNs,
                                [](const platform::FakeParallelPort::Write &w) {
                                    return w.offset != 0 ? -1 : (w.value == 8 ? 1 : 0);
                                });
    } else {
        const platform::FakeSerialPort *port = serialFake(
            mode == config::CWKeyingMode::SerialPortRTS ? QStringLiteral("/dev/ttyS3")
                                                        : QStringLiteral("/dev/ttyS2"));
        if (port)
            edges = transitions(port->lineWrites(), fromNs,
                                [](const platform::FakeSerialPort::LineWrite &w) {
                                    return w.line == platform::ModemLine::RTS ? int(w.on) : -1;
                                });
    }
    // The abort's key-up is no element's end.
    if (edges.size() % 2 == 0 && !edges.empty())
        edges.pop_back();
    return edgeErrors(edges, unit);
}

double leadToFirstKeyDownMs()
{
    Rig rig;
    rig.engine.setSettings({QStringLiteral("20"), cw::DefaultCWWeights, true, 0});
    rig.engine.setRecomputeWPMPending();
    rig.engine.append(QStringLiteral("E"));
    const long long start = nowNs();
    rig.engine.start(100);
    QCoreApplication::exec();
    const std::vector<long long> edgesNs = rig.edges();
    return edgesNs.empty() ? -1 : double(edgesNs.front() - start) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (askedForHelp(argc, argv, kUsage))
        return 0;
    int words = 30;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0)
            words = 2;
        else if (std::strcmp(argv[i], "--words") == 0 && i + 1 < argc)
            words = std::max(1, std::atoi(argv[++i]));
    }
    BenchHome home;
    QApplication app(argc, argv);
    const Run floor = wakeLatency();
    std::printf("this machine: a bare %s thread wakes after an absolute deadline by p50 %.3f, "
                "p99 %.3f, max %.3f ms\n",
                floor.fifo ? "SCHED_FIFO" : "SCHED_OTHER", floor.p50, floor.p99, floor.max);
    std::printf("gap error: time between successive edges against nominal; edge error: each\n"
                "edge against its nominal time from the first; length: first to last edge\n");
    std::printf("%-4s %-5s %8s %8s %8s %9s %12s %12s %8s %6s\n", "WPM", "load", "gap p50",
                "gap p99", "gap max", "edge max", "measured ms", "nominal ms", "diff %",
                "CPU %");
    bool fifo = true;
    bool locked = true;
    for (bool load : {false, true}) {
        for (int wpm : {20, 35, 40, 60}) {
            const Run r = keyText(wpm, words, load);
            fifo = fifo && r.fifo;
            locked = locked && r.locked;
            const double diff =
                r.nominalMs > 0 ? 100.0 * (r.measuredMs - r.nominalMs) / r.nominalMs : 0;
            std::printf("%-4d %-5s %8.3f %8.3f %8.3f %9.3f %12.1f %12.1f %+8.3f %6.2f\n", wpm,
                        load ? "yes" : "no", r.p50, r.p99, r.max, r.driftMax, r.measuredMs,
                        r.nominalMs, diff, r.cpuPercent);
            std::fflush(stdout);
        }
    }
    std::printf("keying thread: real-time scheduling (SCHED_FIFO) %s; stack locked in memory "
                "%s (VmLck %s)\n",
                fifo ? "granted" : "refused", locked ? "yes" : "no",
                qPrintable(lockedMemory()));
    std::printf("start with a 100 ms lead to the first key-down: %.3f ms (target <= 101)\n",
                leadToFirstKeyDownMs());
    std::printf("targets at 60 WPM under load: p99 <= 0.5 ms, max <= 1.0 ms; CPU <= 5 %%\n");

    platform::installFakeSerialPorts(g_serialFakes);
    platform::installParallelPortFactory([] {
        auto port = std::make_unique<platform::FakeParallelPort>();
        g_parallelFakes.push_back(port.get());
        return port;
    });
    {
        BenchPartners partners;
        mainwindow::MorvaneMain::instance().Form_Load();
        const int seconds = std::max(1, words / 3);
        std::printf("\nthrough the key at 60 WPM, GUI busy, 50 characters a second typed, %d s each\n",
                    seconds);
        std::printf("%-22s %8s %8s %8s %9s %8s\n", "keying mode", "gap p50", "gap p99",
                    "gap max", "edge max", "edges");
        struct Mode
        {
            config::CWKeyingMode mode;
            const char *name;
        };
        for (const Mode m : {Mode{config::CWKeyingMode::SerialPortRTS, "0 CW port RTS"},
                             Mode{config::CWKeyingMode::ParallelPort, "2 parallel port"},
                             Mode{config::CWKeyingMode::PTTPortRTS, "7 PTT port RTS"}}) {
            const Run r = keyThroughRoute(m.mode, seconds);
            std::printf("%-22s %8.3f %8.3f %8.3f %9.3f %8zu\n", m.name, r.p50, r.p99, r.max,
                        r.driftMax, r.edges);
            std::fflush(stdout);
        }
        std::printf("the program's keying thread: real-time scheduling %s; stack locked %s\n",
                    g_routeFifo ? "granted" : "refused", g_routeLocked ? "yes" : "no");
        partners.release();
    }
    platform::installSerialBackendFactory({});
    platform::installParallelPortFactory({});
    std::printf("targets in each mode: p99 <= 0.5 ms, max <= 1.0 ms\n");
    return 0;
}
