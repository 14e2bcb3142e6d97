// The QSO audio recorder, offscreen: its capture thread's CPU at real time,
// the record command to the first sample on disk, saving a 30-minute
// recording (same file system and across), the GUI thread's longest stall
// while recording, and the audio button's display update.
#include "BenchHelp.h"
#include "BenchWindow.h"
#include "mainwindow/MorvaneMain.h"
#include "phone/PhonePanel.h"
#include "phone/QSOAudioModule.h"
#include "phone/SoundWaveAudio.h"
#include "platform/AudioDevices.h"
#include "platform/CallJournal.h"
#include "platform/SampleClock.h"
#include "platform/SettingsStore.h"
#include "platform/WavFile.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <thread>
#include <vector>

namespace {

const char kUsage[] =
    "usage: qso_audio_bench\n"
    "QSO audio offscreen: recorder CPU at real time (at most 1 % of a core), record to\n"
    "first sample on disk (150 ms), saving 30 minutes on the same file system (50 ms;\n"
    "across file systems shown beside it), the GUI thread's longest stall while\n"
    "recording (5 ms), UpdateQSOAudioState median (1 ms); exit status 1 when over.\n";

const QString kAlias = QStringLiteral("MVQSOsound");

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// A recording of `seconds` of the loopback's silence, captured as fast as
// the machine goes; the hidden file's path.
void recordFreeRunning(phone::SoundWaveAudio &audio, int input, double seconds)
{
    audio.OpenNew(kAlias);
    audio.Set(kAlias, qint16(input));
    audio.Record(kAlias);
    const qint64 frames = qint64(seconds * 6000);
    // Polled asleep, so that the waiting costs no CPU of its own.
    while (audio.capturedFrames() < frames)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    audio.Stop(kAlias);
}

struct Row
{
    const char *what;
    double value, limit;
    const char *unit;
};

} // namespace

int main(int argc, char **argv)
{
    if (askedForHelp(argc, argv, kUsage))
        return 0;
    BenchHome home;
    QApplication app(argc, argv);
    BenchPartners partners;
    platform::AudioDevices devices(nullptr);
    pskengine::setProcessDevices(&devices);
    const int loop = devices.addVirtualDevice(QStringLiteral("loopback")).input;
    const QString folder = home.path() + "/QSOAudio";
    QDir().mkpath(folder);
    std::vector<Row> rows;

    // CPU: a minute of a 48 kHz input (a file, converted as a card's input
    // is) captured free-running; its CPU over a minute.
    {
        const double seconds = fullOrShort(60.0, 2.0);
        std::vector<float> tone(size_t(seconds * 48000));
        for (size_t n = 0; n < tone.size(); ++n)
            tone[n] = float(0.3 * std::sin(2.0 * 3.141592653589793 * 1000.0 * double(n) / 48000.0));
        platform::writeWavMono(home.path() + "/rx.wav", 48000, tone);
        const int file = devices.addVirtualDevice("file:" + home.path() + "/rx.wav").input;
        platform::VirtualSampleClock free;
        phone::SoundWaveAudio audio(devices);
        audio.setClock(&free);
        audio.SetFolder(folder);
        const double before = cpuSeconds();
        recordFreeRunning(audio, file, seconds);
        const double used = cpuSeconds() - before;
        audio.Close(kAlias);
        rows.push_back({"recorder CPU at real time", 100.0 * used / seconds, 1.0, "%"});
    }

    // Record to the first sample on disk, at real time.
    {
        phone::SoundWaveAudio audio(devices);
        audio.SetFolder(folder);
        audio.OpenNew(kAlias);
        audio.Set(kAlias, qint16(loop));
        QElapsedTimer t;
        t.start();
        audio.Record(kAlias);
        const QDeadlineTimer safety(10000);
        while (audio.capturedFrames() == 0 && !safety.hasExpired())
            std::this_thread::yield();
        rows.push_back({"record to first sample in the file", double(t.nsecsElapsed()) / 1e6,
                        150.0, "ms"});
        audio.Stop(kAlias);
        audio.Close(kAlias);
    }

    // Saving 30 minutes: a rename here, a copy onto /dev/shm.
    {
        platform::VirtualSampleClock free;
        phone::SoundWaveAudio audio(devices);
        audio.setClock(&free);
        audio.SetFolder(folder);
        recordFreeRunning(audio, loop, fullOrShort(1800.0, 10.0));
        QElapsedTimer t;
        t.start();
        audio.Save(kAlias, folder + "/K1ABC-same.wav");
        const double sameMs = double(t.nsecsElapsed()) / 1e6;
        rows.push_back({"saving 30 minutes, same file system", sameMs, 50.0, "ms"});
        const QString across = QStringLiteral("/dev/shm/qso_audio_bench-%1.wav")
                                   .arg(QCoreApplication::applicationPid());
        t.restart();
        const bool copied = audio.Save(kAlias, across) <= 0;
        if (copied)
            rows.push_back({"saving 30 minutes, across file systems (shown only)",
                            double(t.nsecsElapsed()) / 1e6, 1e9, "ms"});
        QFile::remove(across);
        audio.Close(kAlias);
    }

    // The GUI thread while recording at real time, before any window: the
    // longest gap between the ticks of a 1 ms timer, with the thread asleep
    // between them as a window's is. The same without a recording is shown
    // beside it: what the machine itself adds.
    const auto longestStall = [](double seconds) {
        QElapsedTimer since;
        since.start();
        double worstMs = 0;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            worstMs = std::max(worstMs, double(since.nsecsElapsed()) / 1e6);
            since.restart();
        });
        QEventLoop run;
        QTimer::singleShot(int(seconds * 1000), &run, &QEventLoop::quit);
        tick.start();
        run.exec();
        return worstMs;
    };
    {
        const double idleMs = longestStall(fullOrShort(60.0, 1.0));
        phone::SoundWaveAudio audio(devices);
        phone::QSOAudioModule::installWaveAudio(&audio);
        phone::QSOAudioModule::Initialize();
        phone::QSOAudioModule::CreateAudioFolder();
        phone::QSOAudioModule::StartRecording(kAlias, qint16(loop));
        const double worstMs = longestStall(fullOrShort(60.0, 1.0));
        phone::QSOAudioModule::AbandonRecording(kAlias);
        phone::QSOAudioModule::installWaveAudio(nullptr);
        rows.push_back({"GUI thread's longest stall while recording", worstMs, 5.0, "ms"});
        rows.push_back({"GUI thread's longest stall, not recording (shown only)", idleMs, 1e9, "ms"});
    }

    platform::settingsFor("Morvane").setValue("General", "Callsign", "W9TST");
    mainwindow::MorvaneMain &window = mainwindow::MorvaneMain::instance();
    window.Form_Load();

    // The audio button's display.
    std::vector<double> updates;
    phone::PhonePanel &panel = window.phone();
    for (int i = 0; i < fullOrShort(1000, 10); ++i) {
        panel.SetAudioState(qint16(i % 4));
        QElapsedTimer t;
        t.start();
        panel.UpdateQSOAudioState();
        updates.push_back(double(t.nsecsElapsed()) / 1e6);
        platform::CallJournal::Clear();
    }
    std::sort(updates.begin(), updates.end());
    rows.push_back({"UpdateQSOAudioState (median)", updates[updates.size() / 2], 1.0, "ms"});

    partners.release();
    pskengine::setProcessDevices(nullptr);
    bool within = true;
    std::printf("%-56s %12s %10s\n", "QSO audio", "value", "limit");
    for (const Row &row : rows) {
        if (row.limit >= 1e9)
            std::printf("%-56s %9.3f %-2s %10s\n", row.what, row.value, row.unit, "-");
        else
            std::printf("%-56s %9.3f %-2s %10.1f\n", row.what, row.value, row.unit, row.limit);
        within = within && row.value <= row.limit;
    }
    return judged(within);
}
