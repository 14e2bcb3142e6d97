// The tuning display's drawing, offscreen, in a Release build:
// - drawing rate: one data message at a time through the recording engine,
//   each line drawn and painted before the next is posted (scripted FFT,
//   1023-pixel picture, height factor 8, traces on): lines per second,
//   target at least 330;
// - latency of those lines, posted message to painted line: p99 at most 30 ms;
// - full rate: our own engine on a "file:" input paced by the monotonic
//   clock, 60 s of PSK31 traffic on three channels: lines drawn per second
//   (target at least 15), the GUI thread's CPU share (under 30 %) and the
//   process's (under 50 %), and how many blocks were left undrawn.
// - RTTY, the engine's pictures through the recording engine: one level
//   refresh (bar, marker, waterfall row with four tone traces) and one
//   spectrum picture, median at most 2 ms each; 20 level reports a second
//   for a few seconds, at most 5 % of a core; the RF scale, median at most
//   2 ms at zoom 1 and 4.
// Prints a table; exits 1 when a target is missed.
#include "BenchHelp.h"
#include "BenchWindow.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/AudioDevices.h"
#include "platform/CallJournal.h"
#include "platform/SampleClock.h"
#include "platform/SettingsStore.h"
#include "platform/WavFile.h"
#include "psk/PSKXcvr.h"
#include "tuning/PictureBox.h"
#include "psk/PskPanel.h"
#include "tuning/TuningPanel.h"
#include "pskengine/EngineCalls.h"
#include "pskengine/EngineMessages.h"
#include "pskengine/FakePttLine.h"
#include "pskengine/MessageSink.h"
#include "pskengine/PskSignal.h"
#include "pskengine/SoundCardEngine.h"
#include "rtty/engine/FakeEngineLauncher.h"
#include "rtty/engine/FakeEngineProgram.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/RttyPanel.h"
#include "rtty/protocol/EngineProtocol.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

const char kUsage[] =
    "usage: waterfall_bench\n"
    "Offscreen: waterfall lines drawn one at a time (target at least 330 a second,\n"
    "p99 latency at most 30 ms), then 60 s of PSK31 on three channels through our\n"
    "own engine in real time (at least 15 lines a second, GUI thread under 30 %\n"
    "of a core, process under 50 %), then the RTTY engine's pictures and scale\n"
    "(2 ms each, 20 refreshes a second under 5 % of a core); exit status 1 when\n"
    "a target is missed.\n";

// The second value serves the short run: 20 lines and one second instead of 2000 lines and a
// minute.
const int kLines = fullOrShort(2000, 20);
const double kFullRateSeconds = fullOrShort(60.0, 1.0);
// 8000 samples a second in blocks of 512 make 15.625 blocks a second, so a rate of 15 lines a
// second lets the display fall behind by about 0.6 lines a second.
constexpr double kBlocksPerSecond = 8000.0 / 512.0;

// Counts the paints of a widget.
class PaintCounter final : public QObject
{
public:
    int paints = 0;

protected:
    // The count rises before the widget handles the event, and the base class's false lets the
    // paint go ahead. A caller that looks at the count after processEvents returns therefore finds
    // the paint finished, not just begun.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// The absolute value has no use of its own; callers subtract two readings. With
// CLOCK_THREAD_CPUTIME_ID it covers the calling thread, so both readings must come from the thread
// being measured.
double cpuSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Sets the drawing load: picture size, height factor, traces and trace width. It runs again after
// the engine is exchanged, so that the one-at-a-time run and the real-time run draw under the same
// settings.
void prepareDisplay(mainwindow::MorvaneMain &window)
{
    window.tuning().VerticalHeight->setText(QStringLiteral("8.0"));
    window.tuning().Waterfall->resize(1023, 64 * 8);
    psk::PSKXcvr::InitializeWaterfallSpectrum();
    psk::PSKXcvr::InitializePSKWaterfallColorTable(1);
    psk::PSKXcvr::UpdateXCVRMode(1);
    config::setWaterfallChannelId(config::WaterfallChannelId::Traces);
    config::loadPskSlider(config::PskSlider::TraceWidth, 4);
    window.psk().TXFreqLock->setChecked(false);
}

// Builds the sound for the real-time run: three PSK signals at the frequencies that main later
// gives the three receive channels. Different seeds keep the three from being generated alike.
std::vector<float> threeSignals()
{
    std::vector<float> sum;
    const double frequencies[] = {800, 1500, 2200};
    for (int i = 0; i < 3; ++i) {
        pskengine::PskSignalOptions options;
        options.frequencyHz = frequencies[i];
        options.idleSeconds = 1.0;
        options.seed = std::uint64_t(i + 1);
        // The phrase has 25 characters, so 80 rounds reach the 2000 of the full run and 4 rounds
        // the 100 of the short one.
        while (options.text.size() < fullOrShort<std::size_t>(2000, 100))
            options.text += "CQ CQ de TEST TEST pse k ";
        std::vector<float> one = pskengine::generatePskSignal(options);
        // Cuts or pads with silence to the length of the run, 60 s * 8000 = 480000 samples. The
        // equal length also keeps the addition below inside the sum, which takes its size from the
        // first signal.
        one.resize(std::size_t(kFullRateSeconds * 8000), 0.0f);
        if (sum.empty())
            sum.assign(one.size(), 0.0f);
        // A third of each signal keeps the sum within the peak of a single one: three samples of
        // 0.9 at the same instant add up to 0.9, not 2.7.
        for (std::size_t s = 0; s < one.size(); ++s)
            sum[s] += one[s] / 3.0f;
    }
    return sum;
}

// Takes a copy, so sorting leaves the caller's order alone. An even count gives the upper of the
// two middle values, index 500 of 1000; no values give -1, which main's check counts as a miss.
double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// What the RTTY run measured; -1 where the engine did not start.
struct RttyFigures
{
    double levelMs = -1;
    double spectrumMs = -1;
    double share = -1; // of a core, at 20 level reports a second
    double scaleZoom1Ms = -1;
    double scaleZoom4Ms = -1;
};

// Marks both pictures in the shared block as ready without touching their data, which rttyRun
// writes once. It goes before each level report, whether the report is a direct call or a message.
void flagSpectrum()
{
    unsigned char *block = rtty::MMTTYModule::SharedBlock();
    rttyengine::writeInt(block, rttyengine::Block::SpectrumReady, 1);
    rttyengine::writeInt(block, rttyengine::Block::XYReady, 1);
}

// One level report's refresh, timed from the report to the painted picture.
std::vector<double> rttyRefreshes(mainwindow::MorvaneMain &window, PaintCounter &painted, int count)
{
    std::vector<double> ms;
    for (int i = 0; i < count; ++i) {
        flagSpectrum();
        QElapsedTimer one;
        one.start();
        // Read before the report, so that the wait below ends with a paint that came after it.
        const int before = painted.paints;
        // Stores the level and calls the timer's handler directly, so neither the engine's message
        // nor the timer's interval is part of the measured time.
        rtty::MMTTYModule::SaveSquelchAndSignalStrength(600);
        window.rtty().MMTTYLevelTimer_Timer();
        // WaitForMoreEvents sleeps until something arrives instead of spinning. The loop has no
        // time bound: it relies on the refresh repainting the widget that the counter watches.
        while (painted.paints == before)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        ms.push_back(double(one.nsecsElapsed()) / 1e6);
        // Comes after the time is taken, so emptying the journal does not count towards a refresh.
        if (i % 100 == 0)
            platform::CallJournal::Clear();
    }
    return ms;
}

// Switches the window to RTTY on a fake engine, takes the figures and switches back to PSK31. The
// counter must already be installed on the waterfall picture, since the refreshes wait for its
// paints.
RttyFigures rttyRun(mainwindow::MorvaneMain &window, PaintCounter &painted)
{
    RttyFigures f;
    rtty::FakeEngineLauncher launcher;
    rtty::MMTTYModule::installLauncher(&launcher);
    {
        // The inner scope ends the fake program while the launcher it was built on is still
        // installed and alive.
        rtty::FakeEngineProgram program(launcher);
        config::setMmttyEnabled(true);
        window.modes.setMode(common::OperatingMode::RTTY);
        rtty::FakeEngineProgram::completeStart(window);
        // Without a running engine the measurements are skipped and the figures stay at -1, but
        // the mode and the launcher are still put back below.
        if (program.present()) {
            program.window()->report(rttyengine::Report::MMTTY_SWITCH, 0);
            QCoreApplication::processEvents();
            window.tuning().VerticalHeight->setText(QStringLiteral("8.0"));
            window.tuning().Waterfall->resize(1023, 64 * 8);
            rtty::MMTTYModule::InitializeMMTTYWaterfallColorTable(1);
            config::loadRttySlider(config::RttySlider::TraceWidth, 4);
            window.rtty().MMTTYNet->setChecked(false);
            window.rtty().MMTTYNet->setEnabled(true);
            rtty::MMTTYModule::SetDefaultFrequencies();
            rtty::MMTTYModule::SetTransmitTones(1000, 1170);
            rtty::MMTTYModule::UpdateFreqPos();
            unsigned char *block = rtty::MMTTYModule::SharedBlock();
            // 37 and 70 share no factor, so the values pass through all of 0 to 69 in scattered
            // order (0, 37, 4, 41, ...) and neighbouring points differ widely, unlike a flat line.
            for (std::size_t i = 0; i < 1024; ++i)
                rttyengine::writeInt(block, rttyengine::Block::Spectrum + 4 * i,
                                     qint32((i * 37) % 70));
            // The first series climbs evenly from -18000 to 17770. The second climbs faster and
            // wraps once: 17934 at i = 318, then -17953 at i = 319.
            for (std::size_t i = 0; i < 512; ++i) {
                rttyengine::writeInt(block, rttyengine::Block::XYFirst + 4 * i,
                                     qint32(i * 70) - 18000);
                rttyengine::writeInt(block, rttyengine::Block::XYSecond + 4 * i,
                                     qint32((i * 113) % 36000) - 18000);
            }
            const int count = fullOrShort(1000, 20);
            // Option 0 gives the waterfall figure and option 1 the spectrum figure. It is set back
            // to 0 afterwards, so the CPU share below is measured on the waterfall.
            config::selectRttyOption(config::RttyOption::RcvDisplay, 0);
            f.levelMs = median(rttyRefreshes(window, painted, count));
            config::selectRttyOption(config::RttyOption::RcvDisplay, 1);
            f.spectrumMs = median(rttyRefreshes(window, painted, count));
            config::selectRttyOption(config::RttyOption::RcvDisplay, 0);

            // 20 level reports a second through the engine's messages.
            QTimer reports;
            // The lambda holds a reference to the fake program; the timer is declared later in the
            // same scope, so it is gone before the program is.
            QObject::connect(&reports, &QTimer::timeout, [&program] {
                flagSpectrum();
                program.window()->report(rttyengine::Report::MMTTY_LEVEL, 600);
            });
            const double seconds = fullOrShort(5.0, 0.5);
            const double cpu0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
            QElapsedTimer wall;
            wall.start();
            // 50 ms between reports gives the 20 a second.
            reports.start(50);
            QEventLoop run;
            QTimer::singleShot(int(seconds * 1000), &run, &QEventLoop::quit);
            run.exec();
            reports.stop();
            // Divides by the time that really passed, since the loop may run a little longer than
            // asked: 0.1 s of CPU in 5 s is 0.02, or 2 %. The process clock includes what the fake
            // engine itself uses.
            f.share = (cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0) /
                      (double(wall.nsecsElapsed()) / 1e9);

            window.frequency.XCVR_RXFreq->setText(QStringLiteral("14080.000"));
            for (const qint16 zoom : {qint16(1), qint16(4)}) {
                display::PSKDisplay::SetHZoom(zoom);
                std::vector<double> ms;
                for (int i = 0; i < count; ++i) {
                    QElapsedTimer one;
                    one.start();
                    // Timed as a plain call without waiting for a paint, unlike the level
                    // refreshes, so this figure is not comparable with theirs.
                    rtty::MMTTYModule::DrawFrequencyScale();
                    ms.push_back(double(one.nsecsElapsed()) / 1e6);
                    if (i % 100 == 0)
                        platform::CallJournal::Clear();
                }
                (zoom == 1 ? f.scaleZoom1Ms : f.scaleZoom4Ms) = median(ms);
            }
        }
        window.modes.setMode(common::OperatingMode::PSK31);
    }
    // The launcher is a local object, so the module must let go of its pointer before this
    // function returns.
    rtty::MMTTYModule::installLauncher(nullptr);
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    if (askedForHelp(argc, argv, kUsage))
        return 0;
    BenchHome home;
    QApplication app(argc, argv);
    BenchPartners partners;
    platform::AudioDevices noDevices{nullptr};
    pskengine::setProcessDevices(&noDevices);
    platform::settingsFor("Morvane").setValue("General", "Mode", "0");

    mainwindow::MorvaneMain &window = mainwindow::MorvaneMain::instance();
    window.Form_Load();
    window.show();
    QCoreApplication::processEvents();
    prepareDisplay(window);
    PaintCounter painted;
    window.tuning().Waterfall->installEventFilter(&painted);
    // As 37 and 300 share no factor, the bins pass through 0 to 299 in scattered order (bin 8
    // gives 296, bin 9 gives 33), so the scripted spectrum is uneven across the picture.
    for (std::size_t bin = 0; bin < partners.engine.fftData.size(); ++bin)
        partners.engine.fftData[bin] = qint32((bin * 37) % 300);
    // Clears all channels first, so that just the three set here carry a frequency.
    partners.engine.rxFrequencyHz = {};
    partners.engine.rxFrequencyHz[0] = 800;
    partners.engine.rxFrequencyHz[1] = 1500;
    partners.engine.rxFrequencyHz[2] = 2200;
    partners.engine.signalLevel = 60;

    // One line at a time: posted, drawn by the data timer, painted.
    std::vector<double> latencyMs;
    std::vector<double> handlerMs; // the data timer's handler alone: the line drawn
    // The handler timed where the timer calls it.
    QObject::disconnect(&window.psk().DataTimer, &QTimer::timeout, &window, nullptr);
    // The handle is kept because a lambda without a receiver object can be disconnected only
    // through it.
    const QMetaObject::Connection timed =
        QObject::connect(&window.psk().DataTimer, &QTimer::timeout, [&window, &handlerMs] {
            QElapsedTimer handler;
            handler.start();
            window.psk().DataTimer_Timer();
            handlerMs.push_back(double(handler.nsecsElapsed()) / 1e6);
        });
    QElapsedTimer all;
    all.start();
    for (int i = 0; i < kLines; ++i) {
        QElapsedTimer one;
        one.start();
        // The same wait as in rttyRefreshes: the next line is not posted before this one is
        // painted, so lines never queue up and the latency holds no backlog.
        const int before = painted.paints;
        partners.engine.post(pskengine::Msg::DataReady, 0, 0);
        while (painted.paints == before)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        latencyMs.push_back(double(one.nsecsElapsed()) / 1e6);
        if (i % 100 == 0)
            platform::CallJournal::Clear();
    }
    // Covers the whole loop, journal clearing included. 2000 lines in 5 s are 400 a second; the
    // target of 330 leaves about 3 ms a line.
    const double linesPerSecond = kLines / (double(all.nsecsElapsed()) / 1e9);
    QObject::disconnect(timed);
    // Gives the window its handler back, without the stopwatch; the real-time run below depends on
    // it for drawing.
    QObject::connect(&window.psk().DataTimer, &QTimer::timeout, &window,
                     [&window] { window.psk().DataTimer_Timer(); });
    // Both lists stay sorted from here on, which the percentile and the medians printed at the end
    // rely on.
    std::sort(latencyMs.begin(), latencyMs.end());
    std::sort(handlerMs.begin(), handlerMs.end());
    // Index 1980 of 0 to 1999 in the full run, so 19 latencies lie above it. With the 20 lines of
    // a short run it is index 19, the slowest one.
    const double p99 = latencyMs[latencyMs.size() * 99 / 100];

    // Our own engine in real time on three signals.
    psk::PSKXcvr::Disable();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("three.wav"));
    platform::writeWavMono(path, 8000, threeSignals());
    platform::AudioDevices devices{nullptr};
    const auto loop = devices.addVirtualDevice(QStringLiteral("loopback"));
    // The file must be written before it is added as a device. Input comes from the file and
    // output goes to the virtual loopback, so no sound card takes part.
    devices.setDefaultInput(devices.addVirtualDevice(QStringLiteral("file:") + path).input);
    devices.setDefaultOutput(loop.output);
    platform::MonotonicSampleClock clock;
    pskengine::WindowMessageSink sink{platform::windowMessages()};
    pskengine::FakePttLine ptt;
    // The engine is handed pointers to the four services. They are declared before it and so are
    // destroyed after it; keep that order.
    pskengine::SoundCardEngine engine{pskengine::EngineServices{&devices, &clock, &sink, &ptt}};
    pskengine::setProcessEngine(&engine);
    psk::PSKXcvr::Enable();
    prepareDisplay(window);
    // 800 + 700 * channel gives 800, 1500 and 2200 Hz, the frequencies of the signals in the file.
    for (qint16 channel = 0; channel < 3; ++channel)
        psk::PSKXcvr::SetChannelReceiveFrequency(channel, 800 + 700 * channel);
    int drawn = 0;
    // Added beside the window's own connection, not in place of it: one timeout of the data timer
    // counts as one line.
    QObject::connect(&window.psk().DataTimer, &QTimer::timeout, [&drawn] { ++drawn; });
    // Read on the thread that runs the event loop below, which is what makes the difference the
    // GUI thread's share.
    const double gui0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const double process0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    QElapsedTimer wall;
    wall.start();
    // The least subsystems' journal would otherwise grow with every line.
    QTimer forget;
    QObject::connect(&forget, &QTimer::timeout, [] { platform::CallJournal::Clear(); });
    forget.start(1000);
    QEventLoop run;
    QTimer::singleShot(int(kFullRateSeconds * 1000), &run, &QEventLoop::quit);
    run.exec();
    forget.stop();
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    const double guiShare = (cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - gui0) / seconds;
    // Adds up all threads, so it can exceed one core: 90 s of CPU in 60 s would be 1.5.
    const double processShare = (cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process0) / seconds;
    const double fullRate = drawn / seconds;
    // A full minute brings 937.5 blocks, so 930 lines leave 7.5. This is an estimate from the
    // clock, not a count, and is printed without being judged.
    const double undrawn = kBlocksPerSecond * seconds - drawn;
    psk::PSKXcvr::Disable();
    // The scripted engine takes over again because our own is local to main; reception was stopped
    // first.
    pskengine::setProcessEngine(&partners.engine);
    const RttyFigures rtty = rttyRun(window, painted);
    partners.release();
    // The device list set at the start is a local object too, so its pointer is withdrawn before
    // main ends.
    pskengine::setProcessDevices(nullptr);

    // The lower bound matters: -1 stands for not measured and would otherwise pass as a very small
    // time.
    const auto upTo = [](double measured, double limit) { return measured >= 0 && measured <= limit; };
    const bool within = linesPerSecond >= 330 && p99 <= 30 && fullRate >= 15 &&
                        guiShare < 0.30 && processShare < 0.50 && upTo(rtty.levelMs, 2) &&
                        upTo(rtty.spectrumMs, 2) && upTo(rtty.share, 0.05) &&
                        upTo(rtty.scaleZoom1Ms, 2) && upTo(rtty.scaleZoom4Ms, 2);
    std::printf("%-44s %12s %10s\n", "", "measured", "target");
    std::printf("%-44s %12.0f %10s\n", "drawing rate, lines/s", linesPerSecond, ">= 330");
    std::printf("%-44s %12.2f %10s\n", "latency median, ms", latencyMs[latencyMs.size() / 2], "");
    std::printf("%-44s %12.2f %10s\n", "latency p99, ms", p99, "<= 30");
    std::printf("%-44s %12.2f %10s\n", "of which drawing (handler) median, ms",
                handlerMs[handlerMs.size() / 2], "");
    std::printf("%-44s %12.2f %10s\n", "full rate, lines/s (60 s, three signals)", fullRate,
                ">= 15");
    // One digit less in the width makes room for the percent sign, so the column still lines up at
    // 12 characters.
    std::printf("%-44s %11.1f%% %10s\n", "GUI thread CPU, share of a core", guiShare * 100,
                "< 30 %");
    std::printf("%-44s %11.1f%% %10s\n", "process CPU, share of a core", processShare * 100,
                "< 50 %");
    std::printf("%-44s %12.0f %10s\n", "blocks not drawn (backlog)", undrawn, "~0");
    std::printf("%-44s %12.2f %10s\n", "RTTY level refresh, waterfall, median ms", rtty.levelMs,
                "<= 2");
    std::printf("%-44s %12.2f %10s\n", "RTTY level refresh, spectrum, median ms",
                rtty.spectrumMs, "<= 2");
    std::printf("%-44s %11.1f%% %10s\n", "RTTY 20 refreshes/s, process CPU", rtty.share * 100,
                "<= 5 %");
    std::printf("%-44s %12.3f %10s\n", "RTTY scale, zoom 1, median ms", rtty.scaleZoom1Ms,
                "<= 2");
    std::printf("%-44s %12.3f %10s\n", "RTTY scale, zoom 4, median ms", rtty.scaleZoom4Ms,
                "<= 2");
    return judged(within);
}
