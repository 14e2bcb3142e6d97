// From a key-down in the transmit pane to the transmitter's call on the PSK
// engine, through the key adapter, the pane's handlers and the transmitter:
// at most 5 ms. Offscreen, every other
// subsystem in its least form, no partners (in-memory bus), temporary
// folders. Google Benchmark gives the figures; the program then measures
// 2000 strokes of each kind and exits 1 when their 99th percentile is over
// the limit (the worst stroke is printed too: on a loaded machine it shows
// the scheduler more than the handlers).
#include "BenchHelp.h"
#include "BenchWindow.h"
#include "mainwindow/Forms.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/CallJournal.h"
#include "platform/DdeInMemoryTransport.h"
#include "platform/SingleInstance.h"
#include "psk/PSKXcvr.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {
const char kUsage[] =
    "usage: keys_bench [Google Benchmark options]\n"
    "From a key-down in the transmit pane to the PSK engine's call, offscreen:\n"
    "the 99th percentile of 2000 strokes at most 5 ms; exit status 1 when over.\n"
    "  Google Benchmark's options too, e.g. --benchmark_filter=REGEX\n";
} // namespace

namespace {

constexpr double kLimitMs = 5.0;
const int kStrokes = fullOrShort(2000, 20);

struct Stroke
{
    const char *name;
    int key;
    const char *text;
    const char *engineCall; // the call the transmitter makes on the engine
};

// A typed character while PSK transmits, and F2, which starts the transmitter.
constexpr Stroke kStrokesMeasured[] = {
    {"typed character", Qt::Key_A, "a", "fnSendTXCharacter"},
    {"F2", Qt::Key_F2, "", "fnStartTX"},
};

// The recording engine that BenchPartners installs.
pskengine::FakePskEngine &engine()
{
    return static_cast<pskengine::FakePskEngine &>(pskengine::processEngine());
}

// Nanoseconds from the key-down's dispatch to the transmitter's call on the engine.
qint64 strokeToCall(QTextEdit &pane, const Stroke &stroke)
{
    QElapsedTimer elapsed;
    qint64 atCall = -1;
    const QString call = QString::fromLatin1(stroke.engineCall) + QLatin1Char(' ');
    engine().onCall = [&](const QString &line) {
        if (atCall < 0 && line.startsWith(call))
            atCall = elapsed.nsecsElapsed();
    };
    QKeyEvent down(QEvent::KeyPress, stroke.key, Qt::NoModifier, QString::fromLatin1(stroke.text));
    QKeyEvent up(QEvent::KeyRelease, stroke.key, Qt::NoModifier, QString::fromLatin1(stroke.text));
    elapsed.start();
    QCoreApplication::sendEvent(&pane, &down);
    QCoreApplication::sendEvent(&pane, &up);
    engine().onCall = {};
    return atCall;
}

// The journal, the engine's record and the pane would grow without end; all
// are emptied outside the timing.
void tidy(QTextEdit &pane)
{
    platform::CallJournal::Clear();
    engine().calls.clear();
    pane.clear();
}

void BM_KeyDownToTransmitter(benchmark::State &state)
{
    QTextEdit &pane = *mainwindow::MorvaneMain::instance().Keyboard;
    const Stroke &stroke = kStrokesMeasured[state.range(0)];
    int sinceTidy = 0;
    for (auto _ : state) {
        const qint64 ns = strokeToCall(pane, stroke);
        if (ns < 0) {
            state.SkipWithError("the transmitter was not called");
            break;
        }
        state.SetIterationTime(double(ns) / 1e9);
        if (++sinceTidy == 200) {
            tidy(pane);
            sinceTidy = 0;
        }
    }
    state.SetLabel(stroke.name);
    tidy(pane);
}
BENCHMARK(BM_KeyDownToTransmitter)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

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

    mainwindow::MorvaneMain &window = mainwindow::MorvaneMain::instance();
    window.Form_Load();
    window.modes.setMode(common::OperatingMode::PSK31); // PSK31
    // The engine's status 1, as its message is handled.
    psk::PSKXcvr::SaveNewStatus(1);
    psk::PSKXcvr::HandleNewStatus();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    bool within = true;
    bool called = true;
    for (const Stroke &stroke : kStrokesMeasured) {
        std::vector<qint64> ns;
        for (int i = 0; i < kStrokes; ++i) {
            ns.push_back(strokeToCall(*window.Keyboard, stroke));
            if (i % 200 == 199)
                tidy(*window.Keyboard);
        }
        std::sort(ns.begin(), ns.end());
        const double p99Ms = double(ns[std::size_t(kStrokes * 99 / 100)]) / 1e6;
        const double worstMs = double(ns.back()) / 1e6;
        called = called && ns.front() >= 0;
        within = within && p99Ms <= kLimitMs;
        std::printf("%-16s key-down to %s: 99th percentile %.3f ms (limit %.0f), worst %.3f ms\n",
                    stroke.name, stroke.engineCall, p99Ms, kLimitMs, worstMs);
    }

    psk::PSKXcvr::SaveNewStatus(0);
    psk::PSKXcvr::HandleNewStatus();
    partners.release();
    return called ? judged(within) : 1;
}
