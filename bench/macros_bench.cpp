// The Macros window and the macro buttons, offscreen, with a store of 36
// slots of 1,000 characters in a temporary folder:
//  - one character typed into a contents box of 32,000 characters, the
//    change handler and the store's write to disk included: median at most
//    5 ms (the 99th percentile is printed too);
//  - InitializeMacros against that store: at most 150 ms;
//  - LoadMacroBank of a 32-line bank file: at most 50 ms;
//  - the main window's bank switch, Alt down and up in the transmit pane
//    with 16 captioned buttons: at most 5 ms a switch.
// Google Benchmark gives the figures; the program then measures each again
// and exits 1 when a median is over its limit.
#include "BenchHelp.h"
#include "BenchWindow.h"
#include "common/Common.h"
#include "macros/MorvaneMacros.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextEdit>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const char kUsage[] =
    "usage: macros_bench [Google Benchmark options]\n"
    "Typing into a macro, loading the macros from the store and from a bank file,\n"
    "and switching the macro buttons' bank, offscreen; exit status 1 when a\n"
    "median is over its limit (5, 150, 50 and 5 ms).\n";

struct Measure
{
    const char *name;
    double limitMs; // 0: printed, not judged
    int runs;
    std::function<qint64()> once; // nanoseconds
};

QString bankPath()
{
    return QDir::temp().filePath(QStringLiteral("macros_bench_bank.txt"));
}

void writeBank()
{
    QFile file(bankPath());
    if (!file.open(QIODevice::WriteOnly))
        return;
    for (int i = 0; i < 16; ++i) {
        file.write(QStringLiteral("M%1<font 255><button 65535><explain True>\r\n").arg(i).toLatin1());
        file.write("cq cq de <mycall> <mycall> pse k<13><10>" + QByteArray(900, 'x') + "\r\n");
    }
}

qint64 timed(const std::function<void()> &body)
{
    QElapsedTimer elapsed;
    elapsed.start();
    body();
    return elapsed.nsecsElapsed();
}

qint64 typeOne()
{
    macros::MorvaneMacros &w = macros::MorvaneMacros::instance();
    QLineEdit *box = w.MacroContents[5];
    box->setCursorPosition(int(box->text().size()));
    QKeyEvent down(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    const qint64 ns = timed([&] {
        QCoreApplication::sendEvent(box, &down);
        platform::settingsFor(QStringLiteral("Morvane")).flush();
    });
    // Back to 32,000 characters, outside the timing.
    QCoreApplication::sendEvent(box, &backspace);
    platform::settingsFor(QStringLiteral("Morvane")).flush();
    return ns;
}

// The store's part of typing, for the report: the same change written by
// the store alone, which goes to disk at once when nothing is waiting.
qint64 storeWriteOnly()
{
    platform::SettingsStore &store = platform::settingsFor(QStringLiteral("Morvane"));
    store.flush();
    const QString section = QStringLiteral("Macros");
    const QString key = QStringLiteral("Content5");
    const QString text = store.value(section, key, QString());
    const qint64 ns = timed([&] { store.setValue(section, key, text + QLatin1Char('b')); });
    store.setValue(section, key, text);
    store.flush();
    return ns;
}

qint64 initialize()
{
    return timed([] { macros::MorvaneMacros::instance().InitializeMacros(); });
}

qint64 loadBank()
{
    return timed([] { macros::MorvaneMacros::instance().LoadMacroBank(bankPath(), 1); });
}

qint64 switchBanks()
{
    QTextEdit *pane = mainwindow::MorvaneMain::instance().Keyboard;
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    // Two switches: to bank 2 and back.
    return timed([&] {
               QCoreApplication::sendEvent(pane, &down);
               QCoreApplication::sendEvent(pane, &up);
           })
           / 2;
}

std::vector<Measure> &measures()
{
    static std::vector<Measure> all = {
        {"type one character", 5.0, fullOrShort(300, 3), typeOne},
        {"InitializeMacros", 150.0, fullOrShort(30, 2), initialize},
        {"LoadMacroBank", 50.0, fullOrShort(50, 2), loadBank},
        {"bank switch", 5.0, fullOrShort(500, 3), switchBanks},
        {"  of which store write", 0, fullOrShort(300, 3), storeWriteOnly},
    };
    return all;
}

void BM_Macros(benchmark::State &state)
{
    const Measure &measure = measures()[std::size_t(state.range(0))];
    for (auto _ : state)
        state.SetIterationTime(double(measure.once()) / 1e9);
    state.SetLabel(measure.name);
}
BENCHMARK(BM_Macros)->DenseRange(0, 4)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (askedForHelp(argc, argv, kUsage))
        return 0;
    benchmark::Initialize(&argc, argv);
    BenchHome home;
    QApplication app(argc, argv);
    BenchPartners partners;

    platform::SettingsStore &store = platform::settingsFor(QStringLiteral("Morvane"));
    store.setValue(QStringLiteral("General"), QStringLiteral("Callsign"), QStringLiteral("W9TST"));
    for (int slot = 0; slot < 36; ++slot) {
        store.setValue(QStringLiteral("Macros"), QStringLiteral("Title%1").arg(slot),
                       QStringLiteral("T%1").arg(slot));
        store.setValue(QStringLiteral("Macros"), QStringLiteral("Content%1").arg(slot),
                       QString(slot == 5 ? 32000 : 1000, QLatin1Char('m')));
    }
    store.flush();
    writeBank();

    mainwindow::MorvaneMain &window = mainwindow::MorvaneMain::instance();
    window.Form_Load();
    macros::MorvaneMacros::instance();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    bool within = true;
    for (const Measure &measure : measures()) {
        std::vector<qint64> ns;
        for (int i = 0; i < measure.runs; ++i)
            ns.push_back(measure.once());
        std::sort(ns.begin(), ns.end());
        const double medianMs = double(ns[ns.size() / 2]) / 1e6;
        const double p99Ms = double(ns[ns.size() * 99 / 100]) / 1e6;
        if (measure.limitMs > 0) {
            within = within && medianMs <= measure.limitMs;
            std::printf("%-24s median %.3f ms, 99th percentile %.3f ms (limit %.0f ms)\n",
                        measure.name, medianMs, p99Ms, measure.limitMs);
        } else {
            std::printf("%-24s median %.3f ms, 99th percentile %.3f ms\n", measure.name, medianMs,
                        p99Ms);
        }
    }
    QFile::remove(bankPath());
    partners.release();
    return judged(within);
}
