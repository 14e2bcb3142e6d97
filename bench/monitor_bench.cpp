// The broadband monitor, offscreen, in a Release build, the process pinned
// to one core:
// - whole monitor: our own engine on a "file:" input on its gated clock,
//   60 s of ten BPSK31 stations calling CQ in noise, channels 0-2 and 3-49
//   on, the spectrum on, the Channel Monitor shown, the tuning display at
//   height 0 (strength samples, no drawing): audio seconds per wall second,
//   target at least 20, and the CPU seconds;
// - one running tick with all 47 channels decoding, window shown (recording
//   engine): p99 at most 2 ms;
// - a full ring of 4,096 characters over 47 channels drained with the
//   window shown: at most 200 ms;
// - the Stations Heard window with 1,000 rows: SetData p99 and
//   ReportStation p99 (prefix box clear) at most 1 ms each, one ageing
//   pass at most 20 ms. The whole monitor runs with that window shown,
//   "display decoded text" ticked and 200 rows listed.
// Prints a table; exits 1 when a target is missed.
#include "BenchHelp.h"
#include "BenchWindow.h"
#include "config/LiveSettings.h"
#include "mainwindow/MorvaneMain.h"
#include "monitor/HeardForm.h"
#include "monitor/MonitorForm.h"
#include "monitor/MonitorLayout.h"
#include "monitor/MonitorSignal.h"
#include "platform/AudioDevices.h"
#include "platform/CallJournal.h"
#include "platform/SampleClock.h"
#include "platform/SettingsStore.h"
#include "platform/WavFile.h"
#include "psk/PSKXcvr.h"
#include "psk/PSKXcvrState.h"
#include "psk/PskPanel.h"
#include "tuning/TuningPanel.h"
#include "pskengine/EngineCalls.h"
#include "pskengine/FakePttLine.h"
#include "pskengine/MessageSink.h"
#include "pskengine/SoundCardEngine.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sched.h>
#include <vector>

namespace {

const char kUsage[] =
    "usage: monitor_bench\n"
    "Offscreen, on one core: the broadband monitor on 60 s of ten PSK31 stations\n"
    "through our own engine (at least 20 audio seconds a wall second), a running\n"
    "tick with 47 channels decoding (p99 at most 2 ms) and a full ring of 4,096\n"
    "characters drained (at most 200 ms); exit status 1 when a target is missed.\n";

const double kAudioSeconds = fullOrShort(60.0, 4.0);
const int kTicks = fullOrShort(2000, 20);
constexpr qint64 kStepSamples = 1600; // 200 ms

double cpuSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void pinToOneCore()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
        return;
    int first = 0;
    while (first < CPU_SETSIZE && !CPU_ISSET(first, &set))
        ++first;
    CPU_ZERO(&set);
    CPU_SET(first, &set);
    sched_setaffinity(0, sizeof(set), &set);
}

// Ten stations calling CQ over and over, 300 Hz apart.
std::vector<float> tenStations()
{
    monitor::BandAudio band;
    band.leadSeconds = 1;
    band.tailSeconds = 0;
    const char *calls[] = {"K1ABC", "DL2XYZ", "JA1QQQ", "VK3ZZZ", "G4TST",
                           "W2AAA", "F5BBB", "I1CCC", "OH2DDD", "PY1EEE"};
    for (int i = 0; i < 10; ++i) {
        QString text;
        while (text.size() < kAudioSeconds * 4)
            text += monitor::callingText(QString::fromLatin1(calls[i])) + QLatin1Char(' ');
        band.stations.push_back({QString::fromLatin1(calls[i]), 300.0 + 300.0 * i, 0.1 * i, text});
    }
    std::vector<float> audio = monitor::makeBandAudio(band);
    audio.resize(std::size_t(kAudioSeconds * 8000), 0.0f);
    return audio;
}

void monitorOn(mainwindow::MorvaneMain &window)
{
    window.tuning().VerticalHeight->setText(QStringLiteral("0.0"));
    psk::PSKXcvr::InitializeWaterfallSpectrum(); // Hz per spectrum bin
    psk::PSKXcvr::state().Sideband = 1;
    window.frequency.XCVR_RXFreq->setText(QStringLiteral("14070"));
    config::setChannelMonitorChecked(true);
    // Off and on again: on in this sideband, from whatever the enable step did.
    config::setMonitorEnabled(false);
    config::setMonitorEnabled(true);
    psk::PSKXcvr::MonitorTimerTick(); // from waiting to running
}

} // namespace

int main(int argc, char **argv)
{
    if (askedForHelp(argc, argv, kUsage))
        return 0;
    pinToOneCore();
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

    // One running tick, every channel decoding, on the recording engine.
    pskengine::FakePskEngine &fake = partners.engine;
    monitorOn(window);
    for (qint16 ch = monitor::kFirstChannel; ch <= monitor::kLastChannel; ++ch) {
        fake.rxFrequencyHz[std::size_t(ch)] = monitor::CenterFreq(ch, 1) + 5;
        fake.signalLevels[std::size_t(ch)] = 60;
    }
    for (int i = 0; i < 6; ++i)
        psk::PSKXcvr::MonitorTimerTick();
    std::vector<double> tickMs;
    for (int i = 0; i < kTicks; ++i) {
        fake.calls.clear();
        QElapsedTimer one;
        one.start();
        psk::PSKXcvr::MonitorTimerTick();
        tickMs.push_back(double(one.nsecsElapsed()) / 1e6);
    }
    std::sort(tickMs.begin(), tickMs.end());
    const double tickP99 = tickMs[tickMs.size() * 99 / 100];

    // A full ring drained.
    const QByteArray words = "CQ CQ DE K1ABC K1ABC K TNX FER CALL ";
    for (int i = 0; i < 4096; ++i)
        psk::PSKXcvr::SaveMonitorChar(quint8(words[i % words.size()]),
                                      monitor::kFirstChannel + (i / 7) % monitor::kChannels);
    platform::CallJournal::Clear();
    QElapsedTimer drain;
    drain.start();
    psk::PSKXcvr::HandleNewMonitorChar();
    const double drainMs = double(drain.nsecsElapsed()) / 1e6;
    platform::CallJournal::Clear();

    // The Stations Heard window with 1,000 rows.
    monitor::HeardForm &heard = monitor::HeardForm::instance();
    heard.show();
    config::setMonitorCheck(config::MonitorCheck::DisplayHeardText, true);
    config::setMonitorCheck(config::MonitorCheck::DisplayDXCCPrefix, false);
    heard.clearList();
    const auto callOf = [](int i) { return QStringLiteral("K%1AB").arg(i); };
    for (int i = 0; i < 1000; ++i)
        heard.ReportStation(callOf(i), QStringLiteral("14071.500"),
                            QString::number(3 + i % 47), QStringLiteral("30"),
                            QStringLiteral("30"), QStringLiteral("CQ"));
    std::vector<double> setDataMs;
    QString text;
    for (int i = 0; i < kTicks; ++i) {
        text += QChar('a' + i % 26);
        QElapsedTimer one;
        one.start();
        heard.SetData(qint16(3 + i % 47), text);
        setDataMs.push_back(double(one.nsecsElapsed()) / 1e6);
    }
    std::vector<double> reportMs;
    for (int i = 0; i < kTicks; ++i) {
        QElapsedTimer one;
        one.start();
        heard.ReportStation(callOf(i % 1000), QStringLiteral("14071.500"),
                            QString::number(3 + i % 47), QStringLiteral("30"),
                            QStringLiteral("30"), QStringLiteral("CQ"));
        reportMs.push_back(double(one.nsecsElapsed()) / 1e6);
    }
    std::sort(setDataMs.begin(), setDataMs.end());
    std::sort(reportMs.begin(), reportMs.end());
    const double setDataP99 = setDataMs[setDataMs.size() * 99 / 100];
    const double reportP99 = reportMs[reportMs.size() * 99 / 100];
    heard.AgeTimer.setInterval(60000);
    QElapsedTimer pass;
    pass.start();
    heard.AgeTimer_Timer(); // ages, removes none: all were reported just now
    const double passMs = double(pass.nsecsElapsed()) / 1e6;
    platform::CallJournal::Clear();
    // 200 rows listed for the whole monitor.
    heard.clearList();
    heard.AgeTimer.stop();

    // The whole monitor on our own engine.
    psk::PSKXcvr::Disable();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ten.wav"));
    platform::writeWavMono(path, 8000, tenStations());
    platform::AudioDevices devices{nullptr};
    const auto loop = devices.addVirtualDevice(QStringLiteral("loopback"));
    devices.setDefaultInput(devices.addVirtualDevice(QStringLiteral("file:") + path).input);
    devices.setDefaultOutput(loop.output);
    platform::VirtualSampleClock clock{true};
    pskengine::WindowMessageSink sink{platform::windowMessages()};
    pskengine::FakePttLine ptt;
    pskengine::SoundCardEngine engine{pskengine::EngineServices{&devices, &clock, &sink, &ptt}};
    pskengine::setProcessEngine(&engine);
    psk::PSKXcvr::Enable();
    monitorOn(window);
    {
        monitor::HeardForm &shown = monitor::HeardForm::instance();
        shown.show();
        for (int i = 0; i < 200; ++i)
            shown.ReportStation(QStringLiteral("W%1XY").arg(i), QStringLiteral("14071.500"),
                                QString::number(3 + i % 47), QStringLiteral("30"),
                                QStringLiteral("30"), QStringLiteral("CQ"));
    }
    const double cpu0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    QElapsedTimer wall;
    wall.start();
    const int steps = int(kAudioSeconds * 5);
    for (int i = 0; i < steps; ++i) {
        clock.runFor(kStepSamples);
        QCoreApplication::processEvents();
        if (window.psk().StatusTimer.isActive())
            window.psk().StatusTimer_Timer();
        if (window.psk().DataTimer.isActive())
            window.psk().DataTimer_Timer();
        for (qint16 c = 0; c < qint16(window.psk().CharTimer.size()); ++c) {
            if (window.psk().CharTimer[std::size_t(c)].isActive())
                window.psk().CharTimer_Timer(c);
        }
        if (window.psk().MonitorCharTimer.isActive())
            window.psk().MonitorCharTimer_Timer();
        if (window.MonitorTimer.isActive())
            psk::PSKXcvr::MonitorTimerTick();
        if (i % 5 == 4)
            window.clock.ClockTimer_Timer();
        if (i % 25 == 0)
            platform::CallJournal::Clear(); // the least forms' journal
    }
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    const double cpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
    const double speed = kAudioSeconds / seconds;
    int decoding = 0;
    for (const auto &r : psk::PSKXcvr::MonitorChannelArray())
        decoding += r.State == 2 || r.State == 3;
    psk::PSKXcvr::Disable();
    pskengine::setProcessEngine(&partners.engine);
    partners.release();
    pskengine::setProcessDevices(nullptr);

    const bool within = speed >= 20 && tickP99 <= 2 && drainMs <= 200 && setDataP99 <= 1 &&
                        reportP99 <= 1 && passMs <= 20;
    std::printf("%-48s %12s %10s\n", "", "measured", "target");
    std::printf("%-48s %12.1f %10s\n", "whole monitor, audio s per wall s", speed, ">= 20");
    std::printf("%-48s %12.2f %10s\n", "whole monitor, wall s", seconds, "");
    std::printf("%-48s %12.2f %10s\n", "whole monitor, CPU s", cpu, "");
    std::printf("%-48s %12d %10s\n", "channels decoding or fading at the end", decoding, "");
    std::printf("%-48s %12.3f %10s\n", "tick, 47 channels decoding, median ms",
                tickMs[tickMs.size() / 2], "");
    std::printf("%-48s %12.3f %10s\n", "tick, 47 channels decoding, p99 ms", tickP99, "<= 2");
    std::printf("%-48s %12.1f %10s\n", "full ring (4096 characters) drained, ms", drainMs,
                "<= 200");
    std::printf("%-48s %12.3f %10s\n", "HeardForm.SetData, 1000 rows, p99 ms", setDataP99, "<= 1");
    std::printf("%-48s %12.3f %10s\n", "HeardForm.ReportStation, 1000 rows, p99 ms", reportP99,
                "<= 1");
    std::printf("%-48s %12.2f %10s\n", "ageing pass over 1000 rows, ms", passMs, "<= 20");
    return judged(within);
}
