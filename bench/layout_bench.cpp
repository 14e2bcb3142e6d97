// A layout transition of the main window, CWFromDisplay and DisplayFromCW,
// at most 100 ms each, and one AdjustWindowControls pass in PSK with the
// channel markers shown, at most 20 ms. Offscreen, the window shown, every later subsystem in
// its least form, temporary folders. Google Benchmark prints the times; the
// program then checks the slowest of 20 more runs and exits 1 when over.
#include "BenchHelp.h"
#include "BenchWindow.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "mainwindow/Forms.h"
#include "mainwindow/MorvaneMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {
const char kUsage[] =
    "usage: layout_bench [Google Benchmark options]\n"
    "The main window's layout transitions CWFromDisplay and DisplayFromCW, offscreen:\n"
    "the slowest of 20 at most 100 ms each; one layout pass in PSK with markers, at most\n"
    "20 ms; exit status 1 when over.\n"
    "  Google Benchmark's options too, e.g. --benchmark_filter=REGEX\n";
} // namespace

namespace {

mainwindow::MorvaneMain &window()
{
    return mainwindow::MorvaneMain::instance();
}

// Into CW with its receive pane from PSK31, or back.
void toCW()
{
    display::PSKDisplay::SetMode(3);
    window().SetCurrentMode(3);
    window().SetPrevMode(0);
    window().CWFromDisplay();
}

void toPSK()
{
    display::PSKDisplay::SetMode(0);
    window().SetCurrentMode(0);
    window().SetPrevMode(3);
    window().DisplayFromCW();
}

void BM_CWFromDisplay(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        toPSK();
        state.ResumeTiming();
        toCW();
    }
}
BENCHMARK(BM_CWFromDisplay)->Unit(benchmark::kMillisecond);

void BM_DisplayFromCW(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        toCW();
        state.ResumeTiming();
        toPSK();
    }
}
BENCHMARK(BM_DisplayFromCW)->Unit(benchmark::kMillisecond);

// One pass of the layout engine in PSK31, channels shown by markers.
void layOutPSK()
{
    display::PSKDisplay::AdjustWindowControls();
}

void toPSKWithMarkers()
{
    toPSK();
    config::setWaterfallChannelId(config::WaterfallChannelId::Markers);
}

void BM_AdjustWindowControlsPSK(benchmark::State &state)
{
    toPSKWithMarkers();
    for (auto _ : state)
        layOutPSK();
}
BENCHMARK(BM_AdjustWindowControlsPSK)->Unit(benchmark::kMillisecond);

double slowestMs(void (*transition)(), void (*back)())
{
    double slowest = 0;
    for (int i = 0; i < fullOrShort(20, 2); ++i) {
        back();
        QElapsedTimer timer;
        timer.start();
        transition();
        slowest = std::max(slowest, double(timer.nsecsElapsed()) / 1e6);
    }
    return slowest;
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
    config::setCwDisplayTransmittedCharacters(true);
    window().show();
    QCoreApplication::processEvents();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double cw = slowestMs(toCW, toPSK);
    const double display = slowestMs(toPSK, toCW);
    const double pass = slowestMs(layOutPSK, toPSKWithMarkers);
    mainwindow::ReleaseWindows();
    std::printf("CWFromDisplay slowest: %.2f ms (limit 100)\n", cw);
    std::printf("DisplayFromCW slowest: %.2f ms (limit 100)\n", display);
    std::printf("AdjustWindowControls in PSK with markers, slowest: %.2f ms (limit 20)\n", pass);
    return judged(cw <= 100 && display <= 100 && pass <= 20);
}
