// The switch among the PSK modes with every later subsystem in its least
// form: a PSK31-to-PSK63 switch (and back) at most 50 ms. Offscreen, no
// partners (in-memory bus), temporary folders. Prints the median, the 99th
// percentile and the slowest of 200 switches; exits 1 when the 99th
// percentile is over the limit (the slowest shows the machine's hiccups).
#include "BenchHelp.h"
#include "BenchWindow.h"
#include "mainwindow/Forms.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/CallJournal.h"
#include "platform/DdeInMemoryTransport.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {
const char kUsage[] =
    "usage: modes_bench [Google Benchmark options]\n"
    "The PSK31-to-PSK63 switch and back, offscreen: the 99th percentile of 200\n"
    "switches at most 50 ms; exit status 1 when over.\n"
    "  Google Benchmark's options too, e.g. --benchmark_filter=REGEX\n";
} // namespace

namespace {

constexpr double kLimitMs = 50.0;
const int kCheckedSwitches = fullOrShort(200, 4);

// Selects PSK63 or PSK31, whichever is not selected; the least modules'
// journal is emptied so that it does not grow with the run.
void switchPsk(mainwindow::MorvaneMain &window)
{
    const qint16 to = window.modes.isMode(0) ? 2 : 0;
    window.modes.setMode(to);
    platform::CallJournal::Clear();
}

void BM_Psk31ToPsk63(benchmark::State &state)
{
    mainwindow::MorvaneMain &window = mainwindow::MorvaneMain::instance();
    for (auto _ : state)
        switchPsk(window);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Psk31ToPsk63)->Unit(benchmark::kMicrosecond);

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
    window.modes.setMode(0);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::vector<double> ms;
    for (int i = 0; i < kCheckedSwitches; ++i) {
        QElapsedTimer t;
        t.start();
        switchPsk(window);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    const double medianMs = ms[ms.size() / 2];
    const double p99Ms = ms[ms.size() * 99 / 100];

    partners.release();
    std::printf("PSK31-to-PSK63 switch over %d: median %.3f ms, 99th percentile %.3f ms "
                "(limit %.0f), slowest %.3f ms\n",
                kCheckedSwitches, medianMs, p99Ms, kLimitMs, ms.back());
    return judged(p99Ms <= kLimitMs);
}
