// The Sorrelin program's host link, against the sorrelin program:
//
//   build/bench/sorrelin_link
//
// Prints six figures and their targets:
//   a parameter request (7, 0) to its MMTTY_SWITCH across two processes:
//   median at most 1 ms, 99th percentile at most 5 ms, over 10,000;
//   process start to MMTTY_START, offscreen: at most 500 ms;
//   the ring's command 255, uncontended: median at most 1 us;
//   4096 RXM_CHAR stored (to the answer of a request sent after them):
//   at most 100 ms;
//   a character's last stop bit in the input (real clock, 45.45 Bd) to its
//   MMTTY_CHAR: median at most 0.5 s, 99th percentile at most 0.6 s;
//   idle CPU with the heartbeats and a silent input: at most 3 % of a core.
#include "BenchHelp.h"
#include "decoder/DecoderOutput.h"
#include "decoder/TxRing.h"
#include "decoder/testing/RttySignal.h"
#include "platform/AppFolders.h"
#include "platform/SharedMemory.h"
#include "platform/WindowMessages.h"
#include "rtty/protocol/EngineProtocol.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <unistd.h>

namespace {

const char kUsage[] =
    "usage: sorrelin_link\n"
    "Sorrelin's host link against the sorrelin program: (7, 0) to MMTTY_SWITCH\n"
    "(median at most 1 ms, 99th percentile at most 5 ms, 10,000), start to\n"
    "MMTTY_START (at most 500 ms), the ring's command 255 (median at most 1 us),\n"
    "4096 RXM_CHAR stored (at most 100 ms), a character's last stop bit to its\n"
    "MMTTY_CHAR on the real clock (median at most 0.5 s, 99th percentile at most\n"
    "0.6 s) and idle CPU (at most 3 % of one core).\n";

using namespace rttyengine;

// Mixes letters and figures, so the encoded form holds shift codes between the characters;
// latency() has to skip those when it works out where a character ends.
const QString kText = QStringLiteral("RYRYRY CQ CQ DE K1ABC K1ABC 599 001 0730 TU");

// Plays the host's side. Messages from the program arrive as Qt events in the thread that owns
// this object, so the fields change while runUntil() processes events and need no lock.
class Host : public QObject
{
public:
    // A running count rather than a flag: a caller notes it before a request and waits until it
    // has grown.
    int switches = 0;
    bool started = false;
    // Stays 0 until MMTTY_HANDLE comes in; the benchmarks then address post() to it.
    platform::WindowHandle sorrelin = 0;
    std::vector<std::pair<char, qint64>> chars; // with the clock's ns
    // Started by SorrelinRun just before the launch, so the times in chars and startMs count from
    // the same zero.
    QElapsedTimer clock;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != platform::WindowMessageEvent::eventType())
            return QObject::event(event);
        const auto &m = static_cast<platform::WindowMessageEvent *>(event)->message();
        // Window messages with another number are swallowed: true marks them as handled.
        if (m.message != platform::registerMessage(kMessageName))
            return true;
        if (m.wParam == Report::MMTTY_SWITCH)
            ++switches;
        else if (m.wParam == Report::MMTTY_HANDLE)
            sorrelin = m.lParam;
        else if (m.wParam == Report::MMTTY_START)
            started = true;
        else if (m.wParam == Report::MMTTY_CHAR)
            chars.emplace_back(char(m.lParam), clock.nsecsElapsed());
        return true;
    }
};

// Waiting has to process events, since the awaited changes come through Host::event. The condition
// is tested once more after the loop, so one that came true in the last round still counts.
template <typename Condition> bool runUntil(Condition condition, int limitMs = 30000)
{
    const QDeadlineTimer limit(limitMs);
    while (!condition() && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return condition();
}

// Sorts its own copy and takes the value at floor(q * n), capped at the last: with 20 values, q =
// 0.5 gives index 10 and q = 0.99 gives index 19, the largest. The vector must not be empty, as
// size() - 1 would wrap round.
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

// Tells a run that could not be measured from one that missed its target: main() then returns 1
// whatever the verdicts were.
bool brokenRun = false;
bool broken()
{
    std::printf("  BROKEN\n");
    brokenRun = true;
    return false;
}

// Sorrelin started against a host in this process.
struct SorrelinRun
{
    // The order matters: the environment and the settings file come first, then the endpoint,
    // whose handle names the shared block and goes on the command line, then the initialised
    // block, and last the process. Callers must test started before they use the run.
    SorrelinRun(Host &host, const QString &input, bool realClock)
    {
        // Set in this process, so the child inherits it and the platform calls below see the same
        // folders. The user's own settings stay out of the measurement.
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/data"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path() + "/runtime"));
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // QFile does not create missing folders, so the path has to exist before the ini file is
        // opened.
        QDir().mkpath(home.path() + "/data/Morvane");
        QFile ini(home.path() + "/data/Morvane/sorrelin.ini");
        if (ini.open(QIODevice::WriteOnly))
            ini.write("[Sorrelin]\nSquelchState=0\nTXnameid=loopback\nRXnameid=" + input.toUtf8()
                      + (realClock ? "\nClock=real\n" : "\nClock=free\n"));
        ini.close();
        handle = platform::windowMessages().registerEndpoint(&host);
        block = platform::SharedMemory::create(kBlockName, quint32(handle), Block::kBytes);
        initializeBlock(block->data());
        host.clock.start();
        // Passes on the child's error output but not its standard output, so the printed figures
        // stay unmixed.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The handle goes as eight hexadecimal digits padded with zeros: 0x1a2b becomes
        // -h00001a2b.
        process.start(platform::executableFolder() + QStringLiteral("/" SORRELIN_PROGRAM),
                      {"-r", "-a", QStringLiteral("-h%1").arg(quint32(handle), 8, 16, QLatin1Char('0'))});
        started = process.waitForStarted() && runUntil([&] { return host.started; });
        startMs = double(host.clock.nsecsElapsed()) / 1e6;
    }
    // The process is ended and waited for first, so it does not run on after its host's endpoint
    // and block are gone.
    ~SorrelinRun()
    {
        process.kill();
        process.waitForFinished();
        platform::windowMessages().unregisterWindow(handle);
        platform::SharedMemory::remove(kBlockName, quint32(handle));
    }
    // User plus system time of the child so far, or 0.0 if its stat file cannot be read.
    double cpuSeconds() const
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(process.processId()));
        if (!stat.open(QIODevice::ReadOnly))
            return 0.0;
        // The program's name stands in brackets and may hold blanks, so the split starts after the
        // last bracket. The rest begins with a blank, which makes entry 0 empty and entry 1 the
        // third field; entries 12 and 13 are thus fields 14 and 15, utime and stime, in clock
        // ticks.
        const QList<QByteArray> fields = stat.readAll().split(')').last().split(' ');
        return (fields.value(12).toDouble() + fields.value(13).toDouble())
               / double(::sysconf(_SC_CLK_TCK));
    }
    // Declared first and so destroyed last: the folder outlives the process that works in it.
    QTemporaryDir home;
    platform::WindowHandle handle = 0;
    std::unique_ptr<platform::SharedMemory> block;
    QProcess process;
    bool started = false;
    double startMs = 0.0;
};

void post(platform::WindowHandle to, int code, qint32 value)
{
    platform::windowMessages().post(to, {platform::registerMessage(kMessageName), code, value});
}

// Takes three figures from one process. A missed target is kept in a bool instead of returned, so
// the later figures are still measured; a missing answer ends the function at once.
bool roundTripAndStart()
{
    Host host;
    SorrelinRun run(host, QStringLiteral("loopback"), false);
    if (!run.started)
        return broken();
    std::printf("process start to MMTTY_START: %.1f ms\n", run.startMs);
    const bool startOk = verdict(run.startMs <= 500.0);
    std::vector<double> ms;
    QElapsedTimer timer;
    for (int i = 0; i < fullOrShort(10000, 20); ++i) {
        // The next request goes out only after this count has grown, so each sample times a single
        // request and its answer.
        const int before = host.switches;
        timer.start();
        post(host.sorrelin, Command::RXM_REQUEST_PARAMETERS, 0);
        if (!runUntil([&] { return host.switches > before; }))
            return broken();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const double median = quantile(ms, 0.5), p99 = quantile(ms, 0.99);
    std::printf("(7, 0) to MMTTY_SWITCH: median %.3f ms, 99th percentile %.3f ms\n", median, p99);
    const bool tripOk = verdict(median <= 1.0 && p99 <= 5.0);

    const int before = host.switches;
    // Started before the loop, so the time covers the posting as well as the program's handling.
    timer.start();
    for (int i = 0; i < 4096; ++i)
        post(host.sorrelin, Command::RXM_CHAR, 'A' + i % 26);
    post(host.sorrelin, Command::RXM_REQUEST_PARAMETERS, 0);
    if (!runUntil([&] { return host.switches > before; }))
        return broken();
    const double storeMs = double(timer.nsecsElapsed()) / 1e6;
    std::printf("4096 RXM_CHAR stored: %.1f ms\n", storeMs);
    const bool storeOk = verdict(storeMs <= 100.0);
    return startOk && tripOk && storeOk;
}

// Stands in for the output that TxRing requires and drops what it is told, so no output work
// enters the timing.
class NullOutput final : public decoder::DecoderOutput
{
public:
    void PostToHost(int, std::int32_t) override {}
    void SetStatusText(int, const QString &) override {}
    int MessageBox(const QString &, const QString &, int, bool) override { return 1; }
    void SetMenuCheck(int, bool) override {}
};

// Times whole batches, because reading the clock would weigh too much against a single call: 100
// calls in 5000 ns count as one sample of 50 ns each.
bool nextCode()
{
    std::atomic<int> transmitting{1};
    NullOutput output;
    decoder::TxRing ring(transmitting, output);
    constexpr int kBatch = 100;
    std::vector<double> ns;
    for (int batch = 0; batch < fullOrShort(2000, 20); ++batch) {
        // As many characters are stored as codes are fetched below, outside the timed stretch.
        for (int i = 0; i < kBatch; ++i)
            ring.TXBufferCommand(static_cast<unsigned char>("RY 12"[i % 5]), decoder::TxRing::kStore);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kBatch; ++i)
            ring.TXBufferCommand(0, decoder::TxRing::kNextCode);
        ns.push_back(double(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::steady_clock::now() - start)
                                .count())
                     / kBatch);
    }
    const double median = quantile(ns, 0.5) / 1000.0;
    std::printf("command 255, uncontended: median %.3f us\n", median);
    return verdict(median <= 1.0);
}

// Compares the arrival of each character with the moment its last stop bit is due in the input,
// worked out from the fixture's timing. That needs the real clock, as both times are read on the
// host's clock.
bool latency()
{
    QTemporaryDir folder;
    const QString wav = folder.filePath("fixture.wav");
    // Goes into the fixture and again into lastStopNs; both must use the same lead.
    constexpr double kLeadSeconds = 1.0;
    decoder::signal::WriteWav(wav, decoder::signal::RttyFixture(kText, {}, kLeadSeconds));
    Host host;
    SorrelinRun run(host, QStringLiteral("file:") + wav, true);
    if (!run.started)
        return broken();
    // The input opens right after MMTTY_START; the file's time starts there.
    const double inputStartNs = run.startMs * 1e6;
    const std::vector<int> codes = decoder::signal::Ita2Encode(kText);
    // Rebuilt at each poll, because host.chars grows while events are processed.
    const auto received = [&] {
        QByteArray got;
        for (const auto &c : host.chars)
            got.append(c.first);
        return got;
    };
    // Compares the end without the text's first character, so a lost first character or stray ones
    // before it do not fail the run.
    if (!runUntil([&] { return received().endsWith(kText.mid(1).toLatin1()); }, 30000)) {
        std::printf("  %zu characters came\n", host.chars.size());
        return broken();
    }
    // Where each character of the text ends among the codes (the shifts
    // have no character of their own).
    std::vector<std::size_t> endOfCharacter;
    // Codes 31 and 27 are the ITA2 letters and figures shifts. For the codes 31, R, Y the
    // characters end after 2 and 3 codes, so a shift's time counts towards the character behind
    // it.
    for (std::size_t i = 0; i < codes.size(); ++i)
        if (codes[i] != 31 && codes[i] != 27)
            endOfCharacter.push_back(i + 1);
    // One start bit, five data bits and one and a half stop bits at 45.45 Bd: about 165 ms.
    const double characterNs = 7.5 / 45.45 * 1e9;
    std::vector<double> seconds;
    const QByteArray text = kText.toLatin1();
    // Matched from the end: the receiver may miss the first character.
    std::size_t k = std::min(endOfCharacter.size(), std::size_t(text.size()));
    for (auto it = host.chars.rbegin(); it != host.chars.rend() && k > 0; ++it) {
        --k;
        // At the first mismatch the pairing of characters and codes is lost, so the earlier ones
        // are left out.
        if (it->first != text[qsizetype(k)])
            break;
        // A character that ends after 2 codes is due 1.0 + 2 * 0.165 = 1.33 s after the input's
        // start.
        const double lastStopNs = inputStartNs + kLeadSeconds * 1e9
                                  + double(endOfCharacter[k]) * characterNs;
        seconds.push_back((double(it->second) - lastStopNs) / 1e9);
    }
    if (seconds.empty())
        return broken();
    const double median = quantile(seconds, 0.5), p99 = quantile(seconds, 0.99);
    std::printf("last stop bit to MMTTY_CHAR (45.45 Bd, real clock, %zu characters): median %.3f s, "
                "99th percentile %.3f s\n",
                seconds.size(), median, p99);
    return verdict(median <= 0.5 && p99 <= 0.6);
}

// Takes the CPU time as a difference, so the work of starting up is not counted.
bool idleCpu()
{
    Host host;
    SorrelinRun run(host, QStringLiteral("loopback"), true);
    if (!run.started)
        return broken();
    const double cpuBefore = run.cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    // The condition never holds, so this runs the event loop for the full limit and still takes in
    // the program's messages.
    runUntil([] { return false; }, fullOrShort(10000, 1000));
    // Divided by the measured time, not the planned one: 0.2 s of CPU in 10 s is a share of 0.02,
    // printed as 2 %.
    const double share = (run.cpuSeconds() - cpuBefore) / (double(wall.nsecsElapsed()) / 1e9);
    std::printf("idle CPU with heartbeats and a silent input: %.2f %% of one core\n", share * 100.0);
    return verdict(share <= 0.03);
}

} // namespace

// Each benchmark stands left of the &&, so it runs even after an earlier one has missed its
// target.
int main(int argc, char **argv)
{
    if (askedForHelp(argc, argv, kUsage))
        return 0;
    QCoreApplication app(argc, argv);
    bool ok = roundTripAndStart();
    ok = nextCode() && ok;
    ok = latency() && ok;
    ok = idleCpu() && ok;
    return brokenRun ? 1 : judged(ok);
}
