// The macro runner, offscreen, in PSK31 with a transceiver that only counts:
//  - expanding a 2,000-character macro with 50 commands (numeric codes,
//    "<<", "<start>", "<stop>", "<comment: x>"): at most 1 ms in run and in
//    preview;
//  - running it: every character handed over within 0.5 s, and no event
//    posted during the run waits more than 20 ms;
//  - from a button's click to the first character handed over: at most 5 ms;
//  - arming a button's explanation popup on a 200-command macro: at most 10 ms;
//  - a macro holding every value, logging, lookup and spot command once,
//    expanded in run and in preview: at most 2 ms each;
//  - the 2,000-character macro with its 50 commands made substitutions of
//    values: at most 1 ms in run;
//  - "<file: big.txt>" on a 1 MiB text file of 20,000 lines, in run: at most
//    50 ms; the refusal of a FIFO: at most 1 ms;
//  - "<macrobank: 2><loadmacrobank: psk sample.txt>": at most 50 ms;
//  - a delayed transceiver command at 500 ms on an idle event loop: fired
//    within 30 ms of its time (the spread is printed).
// Prompts, the desktop shell and the sound devices are fakes: nothing is
// shown, opened or played. The minilog lies on /dev/shm, so that its durable
// write (a sync of file and folder) stays out of the figures.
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
#include "psk/PskPanel.h"
#include "platform/AudioDevices.h"
#include "platform/FakePrompts.h"
#include "platform/FakeShell.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const char kUsage[] =
    "usage: macro_run_bench [Google Benchmark options]\n"
    "Expanding, running and previewing macros offscreen in PSK31; exit status 1\n"
    "when a median is over its limit (1, 1, 500, 20, 5, 10, 2, 2, 1, 50, 1, 50 and\n"
    "30 ms).\n";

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

// Every command that inserts a value or acts on the QSO, logs, looks up or
// spots, once each.
QString everyCommand()
{
    static const char *const kCommands[] = {
        "qsonumber", "band", "mode", "tx_freq", "rx_freq", "lastqsocount", "lastqsodate",
        "lastqsotime", "lastqsofreq", "lastqsoband", "lastqsomode", "lastqsostatus", "lastqso",
        "prev_callsign", "greeting_abbrev", "greeting", "useritem: 3", "rotatesp", "rotatelp",
        "autoarchive: off", "removemoodyparrot", "mycall", "opcall", "ownercall", "opfirstname",
        "callsign", "setstationcall: w9tst", "name", "nameonly", "qth", "via", "grid", "dx",
        "antpath", "rstsent", "rstreceived", "peakimd", "utc", "localtime", "date", "utchour",
        "utcminute", "qsobeginutc", "prisub", "secsub", "frequency", "transmit_power",
        "clear_receive_pane: 2", "clear_receive_pane", "lookup", "log_qso", "clear_qso",
        "spot_cluster", "spot_local", "advance_tx_serial_number", "rx_serial_number",
        "tx_serial_number", "prev_tx_serial_number", "contest_id", "sig", "sig_info",
        "mylatitude", "mylongitude", "mygrid", "mycourse", "myspeed", "myqthgrid",
        "myqthlatitude", "myqthlongitude", "myqthcity", "myqthprimarysubdivision",
        "myqthsecondarysubdivision", "myqthcqzone", "myqthituzone", "myqthiota", "myqthrig",
        "myqthant", "myqthbandant", "myqthsig", "myqthsiginfo", "revision"};
    QString text;
    for (const char *command : kCommands)
        text += QLatin1Char('<') + QLatin1String(command) + QStringLiteral("> ");
    return text;
}

// 2,000 characters with 50 value substitutions between plain text.
QString substitutionMacro()
{
    const char *values[] = {"<name>", "<utc>", "<mycall>", "<rstsent>", "<qth>",
                            "<greeting>", "<band>", "<mode>", "<date>", "<lastqso>"};
    QString text;
    for (int i = 0; i < 50; ++i)
        text += QLatin1String(values[i % 10]) + QStringLiteral(" de w9tst ");
    while (text.size() < 2000)
        text += QLatin1Char('k');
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

qint64 everyRun()
{
    const QString text = everyCommand();
    return timed([&] { benchmark::DoNotOptimize(window().ExpandMacroContents(true, 1, text)); });
}

qint64 everyPreview()
{
    const QString text = everyCommand();
    return timed([&] { benchmark::DoNotOptimize(window().ExpandMacroContents(false, 0, text)); });
}

qint64 substitutionsRun()
{
    const QString text = substitutionMacro();
    return timed([&] { benchmark::DoNotOptimize(window().ExpandMacroContents(true, 1, text)); });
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

// Files for the file commands, in a folder whose path is all lower case:
// the command lower-cases its path, and a path found as given skips the
// case-blind search.
QString g_files;

qint64 insertBigFile()
{
    const QString macro = QStringLiteral("<file: ") + g_files + QStringLiteral("/big.txt>");
    return timed([&] {
        if (window().ExpandMacroContents(true, 0, macro).size() < 1000000)
            std::fputs("macro_run_bench: the big file was not inserted\n", stderr);
    });
}

qint64 refuseFifo()
{
    const QString macro = QStringLiteral("<file: ") + g_files + QStringLiteral("/fifo>");
    return timed([&] { benchmark::DoNotOptimize(window().ExpandMacroContents(true, 0, macro)); });
}

qint64 loadBank()
{
    window().BankFilename[2].clear();
    const qint64 ns = timed([] {
        window().ExpandMacroContents(
            true, 1, QStringLiteral("<macrobank: 2><loadmacrobank: psk sample.txt>"));
    });
    if (window().BankFilename[2].isEmpty())
        std::fputs("macro_run_bench: the sample bank was not loaded\n", stderr);
    // The buttons show bank 1 again: the click measure runs its slot 0.
    window().ExpandMacroContents(true, 1, QStringLiteral("<macrobank: 1>"));
    return ns;
}

qint64 g_earliestNs = std::numeric_limits<qint64>::max();
qint64 g_latestNs = std::numeric_limits<qint64>::min();

// How far from its 500 ms a delayed command fires, the event loop idle.
qint64 delayedCommand()
{
    constexpr qint64 kDelayNs = 500'000'000;
    QEventLoop loop;
    const QMetaObject::Connection fired = QObject::connect(
        &window().DelayedXcvrCommandTimer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QElapsedTimer elapsed;
    elapsed.start();
    window().ExpandMacroContents(true, 1, QStringLiteral("<delayedxcvrcommand: fe fe, 500>"));
    loop.exec();
    const qint64 off = elapsed.nsecsElapsed() - kDelayNs;
    QObject::disconnect(fired);
    g_earliestNs = std::min(g_earliestNs, off);
    g_latestNs = std::max(g_latestNs, off);
    return off < 0 ? -off : off;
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
        {"every command in run", 2.0, fullOrShort(100, 2), everyRun},
        {"every command in preview", 2.0, fullOrShort(100, 2), everyPreview},
        {"substitutions in run", 1.0, fullOrShort(300, 3), substitutionsRun},
        {"file of 1 MiB in run", 50.0, fullOrShort(50, 2), insertBigFile},
        {"refusal of a FIFO", 1.0, fullOrShort(300, 3), refuseFifo},
        {"bank file loaded", 50.0, fullOrShort(50, 2), loadBank},
        {"delayed command off by", 30.0, fullOrShort(10, 1), delayedCommand},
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
BENCHMARK(BM_MacroRun)->DenseRange(0, 12)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (askedForHelp(argc, argv, kUsage))
        return 0;
    benchmark::Initialize(&argc, argv);
    BenchHome home;
    QTemporaryDir shm(QStringLiteral("/dev/shm/macro_run_bench-XXXXXX"));
    if (!shm.isValid()) {
        std::fputs("macro_run_bench: no /dev/shm\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    BenchPartners partners;
    platform::FakePrompts prompts;
    platform::FakeShell shell;
    platform::Services services;
    services.prompts = &prompts;
    platform::installServices(services);
    platform::installShell(&shell);
    platform::AudioDevices noDevices{nullptr};
    pskengine::setProcessDevices(&noDevices);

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
    config::setMinilogPathname(shm.path() + QStringLiteral("/minilog.adi"));
    // A partner and frequencies, so that the lookup, the log and the spots
    // build what they send.
    w.Callsign->setText(QStringLiteral("K1ABC"));
    w.psk().RXFreq->setText(QStringLiteral("14,070.150"));
    w.psk().TXFreq->setText(QStringLiteral("14,071.150"));
    g_files = QStringLiteral("/dev/shm/macro_run_bench_files_%1").arg(qint64(::getpid()));
    QDir().mkpath(g_files);
    {
        // 20,000 lines of 50 characters and CR LF: 1,040,000 bytes.
        QByteArray big;
        const QByteArray line = QByteArray(50, 'x') + "\r\n";
        for (int i = 0; i < 20000 && big.size() + line.size() <= 1048576; ++i)
            big += line;
        QFile file(g_files + QStringLiteral("/big.txt"));
        if (!file.open(QIODevice::WriteOnly) || file.write(big) != big.size())
            std::fputs("macro_run_bench: big.txt not written\n", stderr);
    }
    ::mkfifo(QFile::encodeName(g_files + QStringLiteral("/fifo")).constData(), 0600);

    // An abandoned expansion would measure nothing.
    if (window().ExpandMacroContents(true, 1, everyCommand()).isEmpty())
        std::fprintf(stderr, "macro_run_bench: the macro of every command was abandoned\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    bool within = true;
    g_earliestNs = std::numeric_limits<qint64>::max();
    g_latestNs = std::numeric_limits<qint64>::min();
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
    std::printf("delayed command spread (these runs): %+.3f to %+.3f ms from 500 ms\n",
                double(g_earliestNs) / 1e6, double(g_latestNs) / 1e6);
    QDir(g_files).removeRecursively();
    mainwindow::keys::SetTransceiverFor(common::ModeFamily::PSK, nullptr);
    partners.release();
    platform::installShell(nullptr);
    platform::installServices({});
    pskengine::setProcessDevices(nullptr);
    return judged(within);
}
