// The RTTY channels on the main window, offscreen, with the engine and the
// modem enabled (their transmitters stand-ins) and a transceiver-control
// partner on the in-memory bus:
// - a channel selection with its layout: median at most 30 ms;
// - a typed character on the modem's pane to the modem port's write: median
//   at most 2 ms;
// - a transceiver-mode update to its command at the partner: median at most 1 ms.
// Prints each median and slowest; exits 1 when a median is over its limit.
#include "BenchHelp.h"
#include "BenchWindow.h"
#include "config/LiveSettings.h"
#include "mainwindow/FrequencyBoxes.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/CallJournal.h"
#include "platform/FakePartner.h"
#include "platform/FakeSerialPort.h"
#include "rtty/FakeRttySource.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/modem/RTTYModemModule.h"
#include "rtty/modem/RTTYComm.h"
#include "rtty/RTTYXcvr.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Builds the main window on fake serial ports and a fake transceiver, then times three operations
// on it in two passes: as registered Google Benchmark loops with their own report, and through
// measure(), whose medians are checked against the limits. The run functions share g_modemPort and
// g_transceiver, so main must fill both before either pass. The typed character needs channel 1
// active and the mode update channel 0, which is set before their loops and so is not timed.
const char kUsage[] =
    "usage: rtty_channels [Google Benchmark options]\n"
    "RTTY channel selection with layout (median at most 30 ms), a typed character\n"
    "to the modem port's write (2 ms) and a transceiver-mode update to its command\n"
    "(1 ms), offscreen; exit status 1 when a median is over its limit.\n";

constexpr double kSelectionLimitMs = 30.0;
constexpr double kCharacterLimitMs = 2.0;
constexpr double kModeLimitMs = 1.0;
const int kRuns = fullOrShort(200, 4);

namespace X = rtty::RTTYXcvr;

// The modem's transmitter as far as this work goes: a typed character goes
// straight to the modem's port.
class PortModem final : public rtty::RTTYXcvr::RttySource
{
public:
    bool GetEnabled() override { return true; }
    void StartTransmit(const QString &) override {}
    void StopTransmit(const QString &) override {}
    void AbortTransmit() override {}
    bool Transmitting() override { return false; }
    void ClearTransmitBuffer() override {}
    void TransmitID() override {}
    // The low 16 bits of code become a one-character string, so 'R' (82) reaches the port as "R".
    void TransmitCharacter(qint16 code) override
    {
        rtty::RTTYComm::instance().WritePort(QString(QChar(ushort(code))));
    }
};

std::vector<platform::FakeSerialPort *> g_ports;
platform::FakeSerialPort *g_modemPort = nullptr;
platform::FakePartner *g_transceiver = nullptr;

struct Figures
{
    double medianMs, slowestMs;
};

// Sorts the timings and takes the one at index size / 2: of 200 values that is the 101st smallest,
// the upper of the two middle ones. kRuns must be at least 1, since ms.back() needs an element.
Figures measure(const std::function<void()> &run)
{
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        // The time is read before the journal is cleared, so clearing is not part of the sample,
        // yet entries do not pile up from run to run.
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        platform::CallJournal::Clear();
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

void selectChannels()
{
    // Alternates between channels 0 and 1, so no run selects the channel that is already active.
    X::SelectActiveChannel(X::GetActiveChannel() == 0 ? 1 : 0);
}

void typeOnModemPane()
{
    // The write has to happen before TransmitCharacter returns to be seen here. A miss is reported
    // on stderr only and leaves the exit status as it is.
    const qsizetype before = g_modemPort->written.size();
    X::TransmitCharacter('R');
    if (g_modemPort->written.size() == before)
        std::fprintf(stderr, "the character did not reach the modem port\n");
}

void updateMode()
{
    // Static, so the alternation carries on from the benchmark loop into measure(). The first call
    // passes (1, 0), the next (0, 1), so the two arguments always differ.
    static qint16 mode = 0;
    const qsizetype before = g_transceiver->executes().size();
    X::UpdateXCVRMode(qint16(1 - mode), mode);
    mode = qint16(1 - mode);
    if (g_transceiver->executes().size() == before)
        std::fprintf(stderr, "no command reached the transceiver\n");
}

void BM_ChannelSelection(benchmark::State &state)
{
    for (auto _ : state) {
        // Here the clearing lies inside the timed loop, so this figure includes it, unlike the one
        // from measure().
        selectChannels();
        platform::CallJournal::Clear();
    }
}
BENCHMARK(BM_ChannelSelection)->Unit(benchmark::kMillisecond);

void BM_CharacterToModemPort(benchmark::State &state)
{
    X::SetActiveChannel(1);
    for (auto _ : state)
        typeOnModemPane();
    platform::CallJournal::Clear();
}
BENCHMARK(BM_CharacterToModemPort)->Unit(benchmark::kMicrosecond);

void BM_TransceiverMode(benchmark::State &state)
{
    X::SetActiveChannel(0);
    for (auto _ : state)
        updateMode();
    platform::CallJournal::Clear();
}
BENCHMARK(BM_TransceiverMode)->Unit(benchmark::kMicrosecond);

void pick(qint16 mode, const QString &text)
{
    QComboBox *list = config::rttyList(config::RttyList::EngineXcvrMode, mode);
    const QSignalBlocker quiet(list);
    // The text is appended and chosen by position, so it is picked whatever the list held before:
    // with 3 entries already there, the new one has index 3. Signals are blocked meanwhile, so the
    // list's handlers do not run.
    list->addItem(text);
    list->setCurrentIndex(list->count() - 1);
}

} // namespace

int main(int argc, char **argv)
{
    if (askedForHelp(argc, argv, kUsage))
        return 0;
    // Google Benchmark takes its own options out of argv before QApplication reads what is left.
    benchmark::Initialize(&argc, argv);
    BenchHome home;
    QApplication app(argc, argv);
    BenchPartners partners;
    platform::FakePartners fakes{partners.bus};
    g_transceiver = &fakes.add("CI-V Tunewright");
    for (const char *item :
         {"DDECommand", "Mode", "RadioMode", "RcvFreq", "XmitFreq", "RadioSplit", "RadioVFO"})
        g_transceiver->setItem("DDEServer", item, "0");
    platform::installFakeSerialPorts(g_ports);

    rtty::FakeRttySource engine;
    PortModem modem;
    X::installSources(&engine, &modem);
    rtty::RTTYModemModule::SetReceivePane(1);

    mainwindow::MorvaneMain &window = mainwindow::MorvaneMain::instance();
    window.Form_Load();
    window.modes.setMode(1);
    rtty::RTTYComm &comm = rtty::RTTYComm::instance();
    comm.SetModemPort(3);
    if (!comm.PortOpened())
        comm.OpenPort();
    platform::installSerialBackendFactory({});
    for (platform::FakeSerialPort *port : g_ports) {
        if (port->calls.filter("open /dev/ttyS2").size() > 0)
            g_modemPort = port;
    }
    // typeOnModemPane uses g_modemPort without testing it, so nothing may run until it is found.
    // Status 2 keeps a failed setup apart from 1, a median over its limit.
    if (!g_modemPort || !comm.PortOpened()) {
        std::fprintf(stderr, "the modem port did not open\n");
        return 2;
    }
    pick(0, "LSB");
    pick(1, "RTTY");
    config::setRttyText(config::RttyText::ModeOffset1, "-2125");
    window.frequency.XCVR_RXFreq->setText("14085.000");
    // Events queued by the setup are handled now, so they do not fall into the first timed run.
    QCoreApplication::processEvents();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const Figures selection = measure(selectChannels);
    // The selection runs leave the channel wherever the alternation ended, so it is set explicitly
    // before each of the next two measurements.
    X::SetActiveChannel(1);
    const Figures character = measure(typeOnModemPane);
    X::SetActiveChannel(0);
    const Figures mode = measure(updateMode);

    // engine and modem are locals of main, so their addresses are withdrawn before they go out of
    // scope.
    X::installSources(nullptr, nullptr);
    fakes.clear();
    partners.release();
    std::printf("channel selection with layout over %d: median %.3f ms (limit %.0f), slowest %.3f ms\n",
                kRuns, selection.medianMs, kSelectionLimitMs, selection.slowestMs);
    std::printf("typed character to the modem port over %d: median %.3f ms (limit %.0f), "
                "slowest %.3f ms\n",
                kRuns, character.medianMs, kCharacterLimitMs, character.slowestMs);
    std::printf("transceiver-mode update to its command over %d: median %.3f ms (limit %.0f), "
                "slowest %.3f ms\n",
                kRuns, mode.medianMs, kModeLimitMs, mode.slowestMs);
    return judged(selection.medianMs <= kSelectionLimitMs &&
                  character.medianMs <= kCharacterLimitMs && mode.medianMs <= kModeLimitMs);
}
