// The live program on the test run's sound server (tools/sound-server.sh):
// the time from a press of Start to the first character decoded in the pane,
// over the null sink "radio" and back, and the CPU share of the GUI thread
// and of the whole process while three stations play on the waterfall.
// Prints figures only; without a sound server it says so and exits 0.
#include "BenchHelp.h"
#include "BenchWindow.h"
#include "config/LiveSettings.h"
#include "display/ReceivePanes.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/SettingsStore.h"
#include "platform/WavFile.h"
#include "psk/PSKXcvr.h"
#include "psk/PskPanel.h"
#include "pskengine/EngineCalls.h"
#include "pskengine/PskSignal.h"
#include "platform/testing/EventWait.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <vector>

namespace {

// Runs two measurements on one main window and prints both at the end. The setup selects "pulse"
// for input and output and puts the three receive channels on the three station frequencies. The
// first measurement transmits "cq" repeatedly and waits for it in the pane of the channel that
// listens on the transmit frequency. The second lets paplay play a generated WAV into the "radio"
// sink and compares CPU counters read before and after. A missing device, a missing decode or an
// unwritable signal ends the program with status 1; the figures themselves are not judged.
const char kUsage[] =
    "usage: psk_live_bench\n"
    "Through the test run's sound server: Start pressed to the first character\n"
    "decoded in pane 1 (median of 10), and the CPU share of the GUI thread and\n"
    "of the process while three BPSK31 stations play on the waterfall.\n";

namespace PSKXcvr = psk::PSKXcvr;

using platform::testing::waitFor;

// Adds user and system time. RUSAGE_THREAD covers the calling thread alone, so the GUI figure
// holds only when this is called from that thread. The total is cumulative, so callers subtract
// two readings.
double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Three BPSK31 stations at 800, 1500 and 2200 Hz in one file.
std::vector<float> threeStations(double seconds)
{
    const std::string text = "cq cq de w1aw w1aw pse k ";
    std::vector<float> mix;
    const double frequencies[] = {800.0, 1500.0, 2200.0};
    for (int i = 0; i < 3; ++i) {
        pskengine::PskSignalOptions options;
        options.code = 0;
        options.frequencyHz = frequencies[i];
        // Allows a quarter second per character: for 30 s the text grows until it has at least 120
        // characters.
        while (options.text.size() * 0.25 < seconds)
            options.text += text;
        options.idleSeconds = 0.5;
        const std::vector<float> one = pskengine::generatePskSignal(options);
        // Grows the mix to the longest station so far and never shrinks it; the new samples start
        // at zero. At a third each, three full-scale stations sum to full scale at most.
        mix.resize(std::max(mix.size(), one.size()), 0.0f);
        for (size_t s = 0; s < one.size(); ++s)
            mix[s] += one[s] / 3.0f;
    }
    // Only cuts, never pads: 30 s leaves at most 240,000 samples. The 8000 must match the rate
    // main writes into the WAV header.
    mix.resize(std::min(mix.size(), static_cast<size_t>(seconds * 8000)));
    return mix;
}

} // namespace

int main(int argc, char **argv)
{
    if (askedForHelp(argc, argv, kUsage))
        return 0;
    if (qEnvironmentVariableIsEmpty("MORVANE_SOUND_SERVER")) {
        std::printf("skipped: no sound server in this run (tools/sound-server.sh)\n");
        return 0;
    }
    BenchHome home;
    QApplication app(argc, argv);
    BenchPartners partners;
    // The machine's devices and the built-in engine.
    pskengine::setProcessDevices(nullptr);
    pskengine::setProcessEngine(nullptr);
    platform::settingsFor("Morvane").setValue("General", "Mode", "0");

    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    main.Form_Load();
    main.show();
    for (QComboBox *list : {config::soundList(config::SoundList::PskRttyInput),
                            config::soundList(config::SoundList::PskRttyOutput)}) {
        // findText gives -1 when no entry matches, and then there is no route to measure.
        const int pulse = list->findText(QStringLiteral("pulse"));
        if (pulse < 0) {
            std::printf("the sound devices list no \"pulse\"\n");
            return 1;
        }
        list->setCurrentIndex(pulse);
    }
    // The same frequencies as in threeStations, so that each channel has a station to decode;
    // change both together.
    const double channelHz[] = {800, 1500, 2200};
    for (qint16 channel = 0; channel < 3; ++channel)
        PSKXcvr::SetChannelReceiveFrequency(channel, channelHz[channel]);
    PSKXcvr::SelectActiveChannel(0, false);
    main.psk().TXFreqLock->setChecked(false);
    // 1500 Hz is channel 1's receive frequency, so the transmitted text comes back in Display[1],
    // the pane timed below.
    PSKXcvr::UpdateTransmitFrequency(1500);
    PSKXcvr::SetTransmitFrequency();

    // Start to the first character in pane 1.
    std::vector<double> startMs;
    QTextEdit &pane = *main.panes().Display[1];
    for (int i = 0; i < fullOrShort(10, 2); ++i) {
        // The wait below ends on any non-blank text, so a remainder of the last round would end it
        // at once.
        pane.clear();
        main.Keyboard->setPlainText(QStringLiteral("cq"));
        QElapsedTimer timer;
        timer.start();
        main.psk().StartXmitCmd->click();
        if (!waitFor([&] { return !pane.toPlainText().trimmed().isEmpty(); }, 20'000)) {
            std::printf("nothing was decoded within 20 s\n");
            return 1;
        }
        // Taken before the stop, so the end of the transmission is not in the figure.
        startMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        main.psk().StopTransmitCmd->click();
        // Keeps the next Start from being pressed while this transmission is still running.
        waitFor([] { return !PSKXcvr::Transmitting(); }, 20'000);
    }
    // Sorting makes front, back and the middle index the fastest, slowest and median; with 10
    // values index 5 is the upper of the two middle ones.
    std::sort(startMs.begin(), startMs.end());

    // Three stations played into the sink while only receiving.
    const QString paplay = QStandardPaths::findExecutable(QStringLiteral("paplay"));
    QTemporaryDir dir;
    const double seconds = fullOrShort(30, 4);
    const QString wav = dir.filePath(QStringLiteral("three.wav"));
    if (paplay.isEmpty() || !platform::writeWavMono(wav, 8000, threeStations(seconds))) {
        std::printf("paplay is missing or the signal could not be written\n");
        return 1;
    }
    QProcess player;
    player.start(paplay, {QStringLiteral("--device=radio"), wav});
    // The condition never holds, so this waits the full second, and the player's start-up stays
    // out of the CPU baselines read next.
    waitFor([] { return false; }, 1'000); // the stations on the air
    const double guiBefore = cpuSeconds(RUSAGE_THREAD);
    const double processBefore = cpuSeconds(RUSAGE_SELF);
    QElapsedTimer wall;
    wall.start();
    // The limit is the signal's length plus 10 s, so 40,000 ms for 30 s.
    waitFor([&] { return player.state() == QProcess::NotRunning; }, int(seconds * 1000) + 10'000);
    const double wallSeconds = double(wall.nsecsElapsed()) / 1e9;
    // CPU seconds over wall seconds: 0.6 s used in 30 s is 2 %. The process figure can pass 100
    // when several threads are busy; paplay, a child process, is not in it.
    const double gui = (cpuSeconds(RUSAGE_THREAD) - guiBefore) / wallSeconds * 100;
    const double process = (cpuSeconds(RUSAGE_SELF) - processBefore) / wallSeconds * 100;
    PSKXcvr::Disable();

    std::printf("%-44s %10.1f ms (of %zu; fastest %.1f, slowest %.1f)\n",
                "Start to the first character, median", startMs[startMs.size() / 2],
                startMs.size(), startMs.front(), startMs.back());
    std::printf("%-44s %10.1f %% of one core\n", "GUI thread, three stations", gui);
    std::printf("%-44s %10.1f %% of one core\n", "process, three stations", process);
    return 0;
}
