// The macro runner, offscreen, in PSK31 with a transceiver that only counts:
//  - expanding a 2,000-character macro with 50 commands (numeric codes,
//    "<<", "<start>", "<stop>", "<comment: x>"): at most 1 ms in run and in
//    preview;
//  - running it: every character handed over within 0.5 s, and no event
//    posted during the run waits more than 20 ms;
//  - from a button's click to the first character handed over: at most 5 ms;
//  - arming a button's explanation popup on a 200-command macro: at most 10 ms.
// Google Benchmark gives the figures; the program then measures each again
// and exits 1 when a median is over its limit.
#include "BenchHelp.h"
#include "BenchWindow.h"
#include "common/Transceiver.h"
#include "config/LiveSettings.h"
#include "macros/MacroPanel.h"
#include "macros/MorvaneMacros.h"
#include "mainwindow/KeyActions.h"
#include "mainwindow/ModeSelector.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const char kUsage[] =
    "usage: macro_run_bench [Google Benchmark options]\n"
    "Expanding, running and previewing macros offscreen in PSK31; exit status 1\n"
    "when a median is over its limit (1, 1, 500, 20, 5 and 10 ms).\n";

// Counts the characters handed over and notes when the first came.
class CountingTransceiver final : public common::Transceiver
{
public:
    void Initialize() override {}
    void Enable() override {}
    void Disable() override {}
    void Terminate() override {}
    void StartTransmit() override {}
    void StopTransmit() override {}
    void AbortTransmit() override {}
    void ClearTXBuffer() override {}
    void TransmitCharacter(qint16) override
    {
        if (characters++ == 0)
            firstNs = clock.nsecsElapsed();
    }
    bool Transmitting() override { return false; }

    void restart()
    {
        characters = 0;
        firstNs = -1;
        clock.start();
    }
    int characters = 0;
    qint64 firstNs = -1;
    QElapsedTimer clock;
};

CountingTransceiver &transceiver()
{
    static CountingTransceiver t;
    return t;
}

// 2,000 characters: "<start>", 16 codes, 16 "<<", 16 comments, "<stop>",
// plain text between them.
QString benchMacro()
{
    QString text = QStringLiteral("<start>");
    const char *commands[] = {"<65>", "<<", "<comment: x>"};
    for (int i = 0; i < 48; ++i)
        text += QLatin1String(commands[i % 3]) + QStringLiteral("cq de w9tst ");
    while (text.size() < 2000 - 6)
        text += QLatin1Char('k');
    return text + QStringLiteral("<stop>");
}

// 200 commands for the popup.
QString popupMacro()
{
    QString text;
    for (int i = 0; i < 200; ++i)
        text += (i % 2 ? QStringLiteral("<65>") : QStringLiteral("<comment: x>"))
                + QStringLiteral(" de ");
    return text;
}

qint64 timed(const std::function<void()> &body)
{
    QElapsedTimer elapsed;
    elapsed.start();
    body();
    return elapsed.nsecsElapsed();
}

mainwindow::MorvaneMain &main() { return mainwindow::MorvaneMain::instance(); }
macros::MorvaneMacros &window() { return macros::MorvaneMacros::instance(); }

qint64 expandRun()
{
    const QString text = benchMacro();
    return timed([&] { benchmark::DoNotOptimize(window().ExpandMacroContents(true, 1, text)); });
}

qint64 expandPreview()
{
    const QString text = benchMacro();
    return timed([&] { benchmark::DoNotOptimize(window().ExpandMacroContents(false, 0, text)); });
}

qint64 g_longestWaitNs = 0;

// The whole run of slot 0; the longest wait of an event posted meanwhile
// is kept for its own figure.
qint64 runWhole()
{
    main().Keyboard->clear();
    transceiver().restart();
    // A chain of posted events, each timing its own wait.
    qint64 longest = 0;
    bool running = true;
    QElapsedTimer posted;
    std::function<void()> probe = [&] {
        longest = std::max(longest, posted.nsecsElapsed());
        if (!running)
            return;
        posted.start();
        QTimer::singleShot(0, &main(), probe);
    };
    posted.start();
    QTimer::singleShot(0, &main(), probe);
    const qint64 ns = timed([] { main().macros().ExecuteMacro(0, 1); });
    running = false;
    QCoreApplication::processEvents();
    g_longestWaitNs = longest;
    if (transceiver().characters == 0)
        std::fprintf(stderr, "macro_run_bench: nothing reached the transceiver\n");
    return ns;
}

qint64 longestWait()
{
    runWhole();
    return g_longestWaitNs;
}

qint64 clickToFirstCharacter()
{
    main().Keyboard->clear();
    transceiver().restart();
    main().macros().MacroCmd_Click(0);
    return transceiver().firstNs;
}

qint64 armPopup()
{
    macros::MacroPanel &panel = main().macros();
    panel.ToolTipMacroIndex = -1;
    const qint64 ns = timed([&] { panel.MacroCmd_MouseMove(1, 0, 0, 1, 1); });
    main().ToolTipTimer.stop();
    return ns;
}

struct Measure
{
    const char *name;
    double limitMs;
    int runs;
    std::function<qint64()> once; // nanoseconds
};

std::vector<Measure> &measures()
{
    static std::vector<Measure> all = {
        {"expand in run", 1.0, fullOrShort(300, 3), expandRun},
        {"expand in preview", 1.0, fullOrShort(300, 3), expandPreview},
        {"run in PSK31", 500.0, fullOrShort(20, 1), runWhole},
        {"longest event wait", 20.0, fullOrShort(20, 1), longestWait},
        {"click to first character", 5.0, fullOrShort(50, 2), clickToFirstCharacter},
        {"arm the popup", 10.0, fullOrShort(100, 2), armPopup},
    };
    return all;
}

void BM_MacroRun(benchmark::State &state)
{
    const Measure &measure = measures()[std::size_t(state.range(0))];
    for (auto _ : state)
        state.SetIterationTime(double(measure.once()) / 1e9);
    state.SetLabel(measure.name);
}
BENCHMARK(BM_MacroRun)->DenseRange(0, 5)->UseManualTime()->Unit(benchmark::kMillisecond);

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
    store.setValue(QStringLiteral("General"), QStringLiteral("Mode"), QStringLiteral("0"));
    store.flush();

    mainwindow::MorvaneMain &w = main();
    w.Form_Load();
    w.modes.setModeQuietly(0);
    mainwindow::keys::SetTransceiverFor(common::ModeFamily::PSK, &transceiver());
    window().MacroContents[0]->setText(benchMacro());
    window().MacroContents[1]->setText(popupMacro());
    window().MacroExplainCheck[1]->setChecked(true);
    config::setSetupCheck(config::SetupCheck::Tooltips, 1);
    w.macros().mainWindowInForeground = [] { return true; };

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    bool within = true;
    for (const Measure &measure : measures()) {
        std::vector<qint64> ns;
        for (int i = 0; i < measure.runs; ++i)
            ns.push_back(measure.once());
        std::sort(ns.begin(), ns.end());
        const double medianMs = double(ns[ns.size() / 2]) / 1e6;
        const double worstMs = double(ns.back()) / 1e6;
        within = within && medianMs <= measure.limitMs;
        std::printf("%-26s median %.3f ms, worst %.3f ms (limit %.0f ms)\n", measure.name,
                    medianMs, worstMs, measure.limitMs);
    }
    mainwindow::keys::SetTransceiverFor(common::ModeFamily::PSK, nullptr);
    partners.release();
    return judged(within);
}
