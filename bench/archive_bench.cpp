// A received character into its pane's archive file, each write a whole
// open, append and close on a local file: the median write at most 1 ms, and
// 10,000 characters at most 5 s. Offscreen, every other subsystem in its
// least form, no partners, temporary folders. Google Benchmark gives the
// figures; the program then times 10,000 single writes and exits 1 when
// either limit is passed.
#include "BenchHelp.h"
#include "BenchWindow.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "mainwindow/MorvaneMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

const char kUsage[] = "usage: archive_bench [Google Benchmark options]\n"
                      "One received character into a pane's archive file (open, append, close):\n"
                      "the median of 10,000 writes at most 1 ms and their total at most 5 s;\n"
                      "exit status 1 when over.\n"
                      "  Google Benchmark's options too, e.g. --benchmark_filter=REGEX\n";

constexpr double kMedianLimitMs = 1.0;
constexpr double kTotalLimitS = 5.0;
const int kCharacters = fullOrShort(10000, 100);

void BM_ArchiveOneCharacter(benchmark::State &state)
{
    for (auto _ : state)
        display::PSKDisplay::Archive(1, QStringLiteral("e"), false);
}
BENCHMARK(BM_ArchiveOneCharacter)->Unit(benchmark::kMicrosecond);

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

    mainwindow::MorvaneMain::instance().Form_Load();
    QTemporaryDir folder;
    config::setSetupText(config::SetupText::ArchiveFolder, folder.path());
    {
        // Switched on without the enable box's own stamps.
        config::withoutHandlers(
            [] { config::setSetupCheck(config::SetupCheck::AutoArchive, 1); });
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const QString pane2 = display::PSKDisplay::ArchiveFilename(2);
    std::vector<qint64> ns;
    ns.reserve(kCharacters);
    QElapsedTimer total;
    total.start();
    for (int i = 0; i < kCharacters; ++i) {
        QElapsedTimer one;
        one.start();
        display::PSKDisplay::Archive(2, QString(QChar('a' + i % 26)), false);
        ns.push_back(one.nsecsElapsed());
    }
    const double totalS = double(total.nsecsElapsed()) / 1e9;
    const qint64 written = QFileInfo(pane2).size();
    std::sort(ns.begin(), ns.end());
    const double medianMs = double(ns[ns.size() / 2]) / 1e6;
    const double worstMs = double(ns.back()) / 1e6;
    std::printf("one character: median %.4f ms (limit %.0f), worst %.3f ms\n", medianMs,
                kMedianLimitMs, worstMs);
    std::printf("%d characters, each opened, appended and closed: %.3f s (limit %.0f), "
                "%lld bytes written\n",
                kCharacters, totalS, kTotalLimitS, static_cast<long long>(written));

    partners.release();
    if (written != kCharacters)
        return 1;
    return judged(medianMs <= kMedianLimitMs && totalS <= kTotalLimitS);
}
