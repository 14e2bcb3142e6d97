// LogQSO from a filled QSO info panel, offscreen and without partners, with
// the minilog on /dev/shm (at most 10 ms a QSO) and beside this program on
// the build tree's disk (fsync included; measured only); and the record
// alone, built from the same fields without a file (at least 50,000 a second).
// ClearQSOInfo with every field filled (at most 10 ms) and UpdateOutgoingSpot
// with the window shown (at most 2 ms) follow.
// Google Benchmark prints the times; the program then checks the mean of
// more runs and exits 1 when over a limit.
#include "BenchHelp.h"
#include "BenchWindow.h"
#include "config/LiveSettings.h"
#include "logging/LoggingPanel.h"
#include "logging/OutgoingSpot.h"
#include "logging/PSKMinilog.h"
#include "logging/QsoRecord.h"
#include "mainwindow/Forms.h"
#include "mainwindow/MorvaneMain.h"
#include "position/GPSSetup.h"
#include "psk/PskPanel.h"
#include "suitelinks/DDEClient.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace {

const char kUsage[] =
    "usage: logging_bench [Google Benchmark options]\n"
    "LogQSO with the minilog on /dev/shm (limit 10 ms a QSO) and on the build tree's\n"
    "disk (measured), and the ADIF record alone (limit 50,000 records a second);\n"
    "exit status 1 when over a limit.\n"
    "  Google Benchmark's options too, e.g. --benchmark_filter=REGEX\n";

mainwindow::MorvaneMain &window()
{
    return mainwindow::MorvaneMain::instance();
}

// These texts match what recordFields sets by hand, so LogQSO and the record alone work on the
// same QSO: the box text 14,071.650 corresponds to 14.07165 there. Change one and the other has to
// follow, or the two figures stop being comparable.
void fillPanel()
{
    mainwindow::MorvaneMain &m = window();
    m.psk().TXFreq->setText("14,071.650");
    m.psk().RXFreq->setText("14,070.150");
    m.Callsign->setText("DL1ABC");
    m.qsoFields.OperatorName->setText("Hans");
    m.qsoFields.QTH->setText("Berlin");
    m.qsoFields.GridSquare->setText("JO62qm");
    m.qsoFields.RSTsent->setText("599");
    m.qsoFields.RSTreceived->setText("579");
    m.qsoFields.Notes->setText("tnx <fb> qso");
    m.LookupField[14]->setText("S");
    position::GPSSetup &own = position::GPSSetup::instance();
    own.MyLatitude->setText("41 43' 45\" N");
    own.MyLongitude->setText("72 42' 30\" W");
    own.MyGridSquare->setText("FN31pr");
    suitelinks::DDEClient::instance().SyncIcomFlag.setText("N");
}

// The process id keeps two runs at the same time from sharing a file, and since it stays the same
// within a run, main can build the path again to remove the file.
QString shmMinilog()
{
    return QStringLiteral("/dev/shm/logging_bench-%1.adi").arg(::getpid());
}

// applicationDirPath needs the QApplication, so this may be called only once main has built it.
QString diskMinilog()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("logging_bench.adi"));
}

bool logOnce()
{
    return logging::PSKMinilog::LogQSO(0, false, false, false, false, 0);
}

void BM_LogQSOOnShm(benchmark::State &state)
{
    // The path is a setting that outlasts this function, so each logging measurement sets its own
    // first, outside the timed loop.
    config::setMinilogPathname(shmMinilog());
    for (auto _ : state) {
        // A failed log marks the benchmark as an error, so the time of a QSO that was not logged
        // is not reported as a result.
        if (!logOnce())
            state.SkipWithError("LogQSO failed");
    }
}
BENCHMARK(BM_LogQSOOnShm)->Unit(benchmark::kMillisecond);

void BM_LogQSOOnDisk(benchmark::State &state)
{
    config::setMinilogPathname(diskMinilog());
    for (auto _ : state) {
        if (!logOnce())
            state.SkipWithError("LogQSO failed");
    }
}
BENCHMARK(BM_LogQSOOnDisk)->Unit(benchmark::kMillisecond);

// Built by hand instead of read from the widgets, so the figure covers building the record and not
// collecting its fields. Band, mode and times are given outright.
logging::QsoRecordFields recordFields()
{
    logging::QsoRecordFields f;
    f.callsign = "DL1ABC";
    f.name = "Hans";
    f.qth = "Berlin";
    f.grid = "JO62qm";
    f.notes = "tnx <fb> qso";
    f.rstSent = "599";
    f.rstReceived = "579";
    f.transmitMHz = 14.07165;
    f.band = "20M";
    f.receiveMHz = 14.07015;
    f.receiveBand = "20M";
    f.mode = "PSK31";
    // A fixed UTC moment, used for both start and stop, gives every run the same input.
    f.start = QDateTime(QDate(2025, 3, 7), QTime(9, 15, 42), Qt::UTC);
    f.stop = f.start;
    // One callsign repeated and one left empty, so the list is not just distinct values.
    f.myCallsigns = {"K1ABC", "K1ABC", ""};
    f.antPath = "S";
    f.myGrid = "FN31pr";
    f.myLatitude = "41 43' 45\" N";
    f.myLongitude = "72 42' 30\" W";
    return f;
}

void BM_RecordAlone(benchmark::State &state)
{
    // Built once before the loop, so filling the fields is not timed. DoNotOptimize keeps the
    // compiler from dropping a result nobody reads.
    const logging::QsoRecordFields f = recordFields();
    for (auto _ : state)
        benchmark::DoNotOptimize(logging::buildQsoRecord(f, platform::NumberSymbols{}));
    // Adds an items-per-second figure, which can be held against the limit of 50,000 records.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecordAlone);

// Every QSO field and lookup holding text, before each clearing.
void fillEverything()
{
    mainwindow::MorvaneMain &m = window();
    // The search is recursive, so it reaches line edits at any depth below the main window.
    for (QLineEdit *box : m.findChildren<QLineEdit *>())
        box->setText(QStringLiteral("abc"));
    // Comes after the loop, so that its realistic values replace the abc in the boxes it knows.
    fillPanel();
}

void BM_ClearQSOInfo(benchmark::State &state)
{
    // Clearing uses up its input, so the fields are filled again before each pass, with the clock
    // paused.
    for (auto _ : state) {
        state.PauseTiming();
        fillEverything();
        state.ResumeTiming();
        logging::PSKMinilog::ClearQSOInfo(true);
    }
}
BENCHMARK(BM_ClearQSOInfo)->Unit(benchmark::kMillisecond);

void BM_UpdateOutgoingSpotShown(benchmark::State &state)
{
    // Filling and showing happen once, before the loop, so only the refresh is timed, on unchanged
    // values. Hiding afterwards keeps the window from staying open during later measurements.
    fillPanel();
    logging::OutgoingSpot::instance().show();
    for (auto _ : state)
        window().logging().UpdateOutgoingSpot();
    logging::OutgoingSpot::instance().hide();
}
BENCHMARK(BM_UpdateOutgoingSpotShown)->Unit(benchmark::kMillisecond);

// Restarts the timer after each filling and keeps the maximum, so one slow clearing is enough to
// exceed the limit.
double slowestClearMs(int runs)
{
    double slowest = 0;
    for (int i = 0; i < runs; ++i) {
        fillEverything();
        QElapsedTimer timer;
        timer.start();
        logging::PSKMinilog::ClearQSOInfo(true);
        slowest = std::max(slowest, double(timer.nsecsElapsed()) / 1e6);
    }
    return slowest;
}

double meanSpotRefreshMs(int runs)
{
    fillPanel();
    logging::OutgoingSpot::instance().show();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < runs; ++i)
        window().logging().UpdateOutgoingSpot();
    // Read before hide, so hiding is not counted. One timer spans all runs: 250,000,000 ns over
    // 500 runs is 250 ms, or 0.5 ms each. runs must not be 0.
    const double mean = double(timer.nsecsElapsed()) / 1e6 / runs;
    logging::OutgoingSpot::instance().hide();
    return mean;
}

// Logs runs QSOs to path under one timer and returns the mean in milliseconds; the path is set
// before the clock starts.
double meanMs(const QString &path, int runs)
{
    config::setMinilogPathname(path);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < runs; ++i)
        logOnce();
    return double(timer.nsecsElapsed()) / 1e6 / runs;
}

double recordsPerSecond(int runs)
{
    const logging::QsoRecordFields f = recordFields();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < runs; ++i)
        benchmark::DoNotOptimize(logging::buildQsoRecord(f, platform::NumberSymbols{}));
    // The inner division gives seconds, as a double: 20,000 records in 200,000,000 ns is 0.2 s, so
    // 100,000 a second.
    return runs / (double(timer.nsecsElapsed()) / 1e9);
}

} // namespace

int main(int argc, char **argv)
{
    if (askedForHelp(argc, argv, kUsage))
        return 0;
    // Comes before the window setup because the library can end the program on some flags, and it
    // takes its own options out of argv before Qt reads the rest.
    benchmark::Initialize(&argc, argv);
    BenchHome home;
    QApplication app(argc, argv);
    BenchPartners partners;
    config::loadWindow();
    // The two LogQSO benchmarks do not fill the panel themselves and rely on this call.
    fillPanel();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double shm = meanMs(shmMinilog(), fullOrShort(200, 2));
    const double disk = meanMs(diskMinilog(), fullOrShort(50, 2));
    const double records = recordsPerSecond(fullOrShort(20000, 10));
    // Runs after the logging measurements because it leaves the QSO fields cleared;
    // meanSpotRefreshMs fills the panel again for itself.
    const double clear = slowestClearMs(fullOrShort(50, 2));
    const double spot = meanSpotRefreshMs(fullOrShort(500, 2));
    QFile::remove(shmMinilog());
    QFile::remove(diskMinilog());
    partners.release();
    std::printf("LogQSO, minilog on /dev/shm, mean: %.3f ms (limit 10)\n", shm);
    std::printf("LogQSO, minilog on the build tree's disk with fsync, mean: %.3f ms (measured)\n",
                disk);
    std::printf("ADIF record alone: %.0f records/s (limit 50,000)\n", records);
    std::printf("ClearQSOInfo, every field filled, slowest: %.3f ms (limit 10)\n", clear);
    std::printf("UpdateOutgoingSpot, window shown, mean: %.3f ms (limit 2)\n", spot);
    // The limits are inclusive, and records is the one figure that must be at least its limit. The
    // disk mean takes no part, as it depends on the machine's disk.
    return judged(shm <= 10 && records >= 50000 && clear <= 10 && spot <= 2);
}
