// The RTTY engine link's speed, against the morvane-rtty-engine program:
//
//   build/bench/rtty_engine_link [--chars N]
//
// Prints four figures and their targets:
//   round trip of a parameter request (7, 0) to the engine's switch report,
//   across two processes: median at most 1 ms, 99th percentile at most 5 ms,
//   over 10,000;
//   transmit timing over 1,000 characters on the virtual clock: every bit
//   1056 samples at 48 kHz (stop bits 1584), within one sample;
//   FSK edges on a recording port, real clock, N characters (200): each
//   within 1 ms of its nominal time;
//   the engine's CPU while it transmits on the real clock: at most 2 % of
//   one core (audio seconds per CPU second at least 50).
#include "BenchHelp.h"
#include "platform/AppFolders.h"
#include "platform/SharedMemory.h"
#include "platform/WindowMessages.h"
#include "pskengine/FakePttLine.h"
#include "rttyengine/AfskTransmitter.h"
#include "rtty/protocol/EngineProtocol.h"
#include "rttyengine/FskKeyer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <unistd.h>

namespace {

// Runs four measurements in turn, each printing its figure and returning whether it met its
// target. The round trip and the CPU figure start the engine program through EngineRun and talk to
// it by posted messages, which Host collects while runUntil turns the event loop. Bit timing and
// FSK edges need no second process: both take their events from transmit. A run that cannot be
// measured goes through broken, which sets a flag that main turns into exit status 1.
const char kUsage[] =
    "usage: rtty_engine_link [--chars N]\n"
    "The RTTY engine link against morvane-rtty-engine: (7, 0) to MMTTY_SWITCH\n"
    "round trip (median at most 1 ms, 99th percentile at most 5 ms, 10,000),\n"
    "transmit bit timing on the virtual clock (1056 samples a bit, within one,\n"
    "1,000 characters), FSK edges on a recording port in real time (within\n"
    "1 ms, N characters, 200 by default) and the engine's CPU while it\n"
    "transmits (at most 2 % of one core).\n";

using namespace rttyengine;

// Stands in for the window the engine reports to. The counters are never reset, so a caller
// waiting for a new report compares with an earlier count; engine stays 0 until the handle report
// arrives, which is how EngineRun knows the engine is up.
class Host : public QObject
{
public:
    int switches = 0;
    int txOff = 0;
    platform::WindowHandle engine = 0;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != platform::WindowMessageEvent::eventType())
            return QObject::event(event);
        const auto &m = static_cast<platform::WindowMessageEvent *>(event)->message();
        if (m.wParam == Report::MMTTY_SWITCH)
            ++switches;
        else if (m.wParam == Report::MMTTY_HANDLE)
            engine = m.lParam;
        else if (m.wParam == Report::MMTTY_TX_STATE && m.lParam == 0)
            ++txOff;
        return true;
    }
};

template <typename Condition> bool runUntil(Condition condition, int limitMs = 30000)
{
    const QDeadlineTimer limit(limitMs);
    while (!condition() && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    // Asked once more, so a condition met in the last pass before the limit still counts as
    // success.
    return condition();
}

// Sorts its own copy and takes the element at q times the count: of 10,000 values, 0.99 gives
// index 9900. The cap at the last index lets q = 1.0 return the largest. The list must not be
// empty, since size() - 1 would wrap round.
double quantile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(q * double(values.size())))];
}

bool verdict(bool ok)
{
    std::printf("  %s\n", ok ? "ok" : "MISSED");
    return ok;
}

// A run that could not be measured at all: the engine did not start or answer.
bool brokenRun = false;

// Returns false so that a measurement can end with it directly.
bool broken()
{
    std::printf("  BROKEN\n");
    brokenRun = true;
    return false;
}

// The engine started against a host in this process, on virtual or real time.
struct EngineRun
{
    // The order matters: the environment and the ini file must be in place before the process
    // starts and inherits or reads them, and the host's handle must exist first because it names
    // the shared block and goes on the command line.
    EngineRun(Host &host, bool realClock)
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/data"));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path() + "/runtime"));
        QDir().mkpath(home.path() + "/data/Morvane");
        QFile ini(home.path() + "/data/Morvane/mmtty.ini");
        if (ini.open(QIODevice::WriteOnly))
            ini.write(QByteArray("[Define]\n[Engine]\nInputDevice=loopback\nOutputDevice=loopback\n")
                      + (realClock ? "Clock=real\n" : "Clock=free\n"));
        ini.close();
        handle = platform::windowMessages().registerEndpoint(&host);
        block = platform::SharedMemory::create(kBlockName, quint32(handle), Block::kBytes);
        initializeBlock(block->data());
        // The handle is passed as eight hexadecimal digits padded with zeros: 26 becomes 0000001a.
        process.start(platform::executableFolder() + QStringLiteral("/" MORVANE_RTTY_ENGINE),
                      {"-m", "-h", QStringLiteral("%1").arg(quint32(handle), 8, 16, QLatin1Char('0'))});
        // A started process is not enough; the engine must also have reported its handle, as every
        // later post is addressed to it.
        started = process.waitForStarted() && runUntil([&] { return host.engine != 0; });
    }
    // The process is ended and waited for before the endpoint and the block it was given are
    // removed.
    ~EngineRun()
    {
        process.kill();
        process.waitForFinished();
        platform::windowMessages().unregisterWindow(handle);
        platform::SharedMemory::remove(kBlockName, quint32(handle));
    }
    // The engine's user and system time so far, in seconds.
    double cpuSeconds() const
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(process.processId()));
        if (!stat.open(QIODevice::ReadOnly))
            return 0.0;
        // The program name stands in parentheses and may hold spaces, so the split begins after
        // the last one. What remains starts with a space, making item 0 empty and item 1 the third
        // field of the line; items 12 and 13 are therefore fields 14 and 15, user and system time
        // in clock ticks.
        const QList<QByteArray> fields = stat.readAll().split(')').last().split(' ');
        return (fields.value(12).toDouble() + fields.value(13).toDouble()) / double(::sysconf(_SC_CLK_TCK));
    }
    // Members are destroyed in reverse order, so the folder outlives the process and the block.
    QTemporaryDir home;
    platform::WindowHandle handle = 0;
    std::unique_ptr<platform::SharedMemory> block;
    QProcess process;
    bool started = false;
};

void post(platform::WindowHandle to, int code, qint32 value)
{
    platform::windowMessages().post(to, {platform::registerMessage(kMessageName), code, value});
}

bool roundTrip()
{
    // Declared before the run, so it is still there when the run's destructor unregisters it.
    Host host;
    EngineRun run(host, false);
    if (!run.started)
        return broken();
    std::vector<double> ms;
    QElapsedTimer timer;
    for (int i = 0; i < fullOrShort(10000, 20); ++i) {
        // Taken before the post, so that only a later report ends the wait. One request is
        // outstanding at a time, which makes each timing a single round trip.
        const int before = host.switches;
        timer.start();
        post(host.engine, Command::RXM_REQUEST_PARAMETERS, 0);
        if (!runUntil([&] { return host.switches > before; }))
            return broken();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const double median = quantile(ms, 0.5), p99 = quantile(ms, 0.99);
    std::printf("(7, 0) to MMTTY_SWITCH: median %.3f ms, 99th percentile %.3f ms\n", median, p99);
    return verdict(median <= 1.0 && p99 <= 5.0);
}

// Keys alternating R and Y through the transmitter and returns its events, with sample positions
// in place of real time. stopWhenEmpty comes after the queueing, and the loop depends on it: it
// ends only when the newest event is Unkeyed.
std::vector<TxEvent> transmit(int characters)
{
    AfskTransmitter tx(48000);
    tx.start();
    for (int i = 0; i < characters; ++i)
        tx.queue(u"RY"[i % 2]);
    tx.stopWhenEmpty();
    std::vector<TxEvent> events;
    std::vector<float> block(240);
    while (events.empty() || events.back().kind != TxEvent::Kind::Unkeyed)
        tx.generate(block, events);
    return events;
}

bool bitTiming()
{
    std::vector<qint64> starts;
    for (const TxEvent &e : transmit(fullOrShort(1000, 20)))
        if (e.kind == TxEvent::Kind::Bit)
            starts.push_back(e.sample);
    double worst = 0.0;
    const double bit = 48000.0 / 45.45;
    for (std::size_t i = 1; i + 1 < starts.size(); ++i) {
        // Seven events make a character: start, five data bits and stop. Event 0 is left out, so
        // the characters cover 1 to 7, 8 to 14 and so on, and each multiple of 7 is a stop bit of
        // 1.5 bits, 1584.2 samples against 1056.1.
        const double nominal = (i % 7 == 0 ? 1.5 : 1.0) * bit;
        worst = std::max(worst, std::abs(double(starts[i + 1] - starts[i]) - nominal));
    }
    std::printf("bit lengths over 1,000 characters: worst %.2f samples from nominal (1056.1)\n", worst);
    return verdict(worst <= 1.0);
}

// Works out all the events first, then replays them through the keyer on the real clock, so
// generating the signal takes no time from the keying.
bool fskEdges(int characters)
{
    const std::vector<TxEvent> events = transmit(characters);
    pskengine::FakePttLine line;
    std::mutex lineMutex;
    MonotonicDeadlineClock clock;
    std::vector<qint64> samples;
    DeadlineClock::TimePoint anchor;
    {
        FskKeyer keyer(line, lineMutex, clock, 48000);
        for (const TxEvent &e : events) {
            if (e.kind == TxEvent::Kind::Keyed) {
                keyer.keyed(e.sample);
                anchor = clock.now();
            } else if (e.kind == TxEvent::Kind::Bit) {
                keyer.bit(e.sample, e.value != 0);
                samples.push_back(e.sample);
            }
        }
        keyer.drain();
    }
    const auto breaks = line.breaks();
    // Edges and bits are paired by index below, which has meaning only when there is one recorded
    // edge for each bit.
    if (breaks.size() != samples.size() || breaks.empty())
        return broken();
    // Against the first edge, which stands for the keyer's anchor.
    std::vector<double> errors;
    for (std::size_t i = 0; i < breaks.size(); ++i) {
        const double actual = std::chrono::duration<double, std::milli>(breaks[i].at - breaks[0].at).count();
        // 48 samples are one millisecond, so a bit of 1056 samples is 22 ms. Both times count from
        // the first edge, so a delay common to all edges cancels out.
        const double nominal = double(samples[i] - samples[0]) / 48.0;
        errors.push_back(std::abs(actual - nominal));
    }
    const double worst = quantile(errors, 1.0);
    std::printf("FSK edges over %d characters, real clock: median %.3f ms, 99th percentile %.3f ms, "
                "worst %.3f ms from nominal\n",
                characters, quantile(errors, 0.5), quantile(errors, 0.99), worst);
    (void)anchor;
    return verdict(worst <= 1.0);
}

bool engineCpu()
{
    Host host;
    EngineRun run(host, true);
    if (!run.started)
        return broken();
    // Read once the engine is up, so its start-up time is not counted.
    const double before = run.cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    post(host.engine, Command::RXM_PTT, Ptt::Transmit);
    for (int i = 0; i < fullOrShort(30, 2); ++i) // about 5 s of audio
        post(host.engine, Command::RXM_CHAR, 'R' + (i % 2) * ('Y' - 'R'));
    // Posted after the characters; the transmit-off report it leads to ends the measurement.
    post(host.engine, Command::RXM_PTT, Ptt::StopWhenEmpty);
    if (!runUntil([&] { return host.txOff > 0; }, 60000))
        return broken();
    // With Clock=real the engine transmits in real time, so wall time serves as the length of the
    // audio.
    const double audioSeconds = double(wall.elapsed()) / 1000.0;
    // CPU time moves in whole clock ticks and may not have advanced in a short run; the floor of 1
    // ms avoids a division by zero.
    const double cpu = std::max(run.cpuSeconds() - before, 1e-3);
    std::printf("engine while transmitting: %.2f s of audio for %.3f s of CPU (%.1f per CPU second, "
                "%.2f %% of a core)\n", audioSeconds, cpu, audioSeconds / cpu, 100.0 * cpu / audioSeconds);
    return verdict(audioSeconds / cpu >= 50.0);
}

} // namespace

int main(int argc, char **argv)
{
    if (askedForHelp(argc, argv, kUsage))
        return 0;
    int characters = 200;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--chars") == 0)
            characters = std::max(1, std::atoi(argv[i + 1]));
    QCoreApplication app(argc, argv);
    // Each later call stands before "&& ok", so it runs even after a missed target and all the
    // figures are printed.
    bool ok = roundTrip();
    ok = bitTiming() && ok;
    ok = fskEdges(characters) && ok;
    ok = engineCpu() && ok;
    // A broken run takes precedence over the verdicts on the targets.
    return brokenRun ? 1 : judged(ok);
}
