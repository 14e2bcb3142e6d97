// Phone's voice messages and keying, offscreen: the GUI thread's share of
// starting a long message, the gap between two messages and the latency of
// a message's end on a real-clock "file:" card, the frequency labels'
// update with publishing, and the Start click to RTS on a fake port.
#include "BenchHelp.h"
#include "BenchWindow.h"
#include "config/LiveSettings.h"
#include "config/MultiMedia.h"
#include "mainwindow/MorvaneMain.h"
#include "phone/PhonePanel.h"
#include "phone/PhoneXcvr.h"
#include "platform/AudioDevices.h"
#include "platform/CallJournal.h"
#include "platform/FakeSerialPort.h"
#include "platform/SerialPort.h"
#include "platform/SettingsStore.h"
#include "platform/WavFile.h"
#include "rtty/PTTComm.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <sndfile.h>
#include <vector>

namespace {

// Measures five delays of Phone's voice messages and keying and compares each with its own limit.
// main sets up virtual sound cards and fake serial ports, writes its test messages into the
// temporary home and loads the main window. Each measurement then drives PhoneXcvr or the Start
// button and appends a Row, and the closing loop prints and judges the rows. The order matters for
// the two file-card runs: the gap between two messages is worked out from the end latency that the
// single message gave.
const char kUsage[] =
    "usage: phone_bench\n"
    "Phone offscreen: the GUI thread's time to start a 60 s 44.1 kHz stereo message\n"
    "(at most 5 ms), the gap between two messages (50 ms) and from a message's last\n"
    "sample to its end (30 ms) on a real-clock file card, the frequency labels'\n"
    "update with publishing (median 1 ms), Start to RTS (1 ms); exit status 1 when over.\n";

namespace PhoneXcvr = phone::PhoneXcvr;

std::vector<float> tone(double hz, int rateHz, double seconds)
{
    // Rounded, so that a product just below a whole number does not lose a sample: 0.5 s at 8000
    // Hz gives 4000.
    std::vector<float> samples(size_t(std::lround(seconds * rateHz)));
    for (size_t n = 0; n < samples.size(); ++n)
        samples[n] = float(0.3 * std::sin(2.0 * std::numbers::pi * hz * double(n) / rateHz));
    return samples;
}

bool writeStereo(const QString &path, int rateHz, const std::vector<float> &mono)
{
    SF_INFO info{};
    info.samplerate = rateHz;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *file = sf_open(path.toLocal8Bit().constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    std::vector<float> frames;
    frames.reserve(mono.size() * 2);
    for (float s : mono)
        frames.insert(frames.end(), {s, s});
    // The count is in frames, not floats: 60 s at 44100 Hz is 2,646,000 frames, held here as twice
    // as many floats because each sample goes to both channels.
    sf_writef_float(file, frames.data(), sf_count_t(mono.size()));
    sf_close(file);
    return true;
}

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Runs the event loop until transmission has ended.
bool waitForReceive()
{
    // Ends the wait if transmission never drops. The time measured is then about 60 s, which puts
    // the single message's row far over its limit.
    const QDeadlineTimer safety(60000);
    while (PhoneXcvr::PhoneTransmitting() && !safety.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return !PhoneXcvr::PhoneTransmitting();
}

struct Row
{
    const char *what;
    double ms, limitMs;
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
    // Installed before the window loads and PTT is configured, so that the ports opened through
    // this factory are fake ones.
    platform::installSerialBackendFactory([] { return std::make_unique<platform::FakeSerialPort>(); });

    const QString folder = home.path();
    const int loop = devices.addVirtualDevice(QStringLiteral("loopback")).output;
    const int file = devices.addVirtualDevice("file:" + folder + "/heard.wav").output;
    const double longSeconds = fullOrShort(60.0, 2.0);
    writeStereo(folder + "/long.wav", 44100, tone(1000.0, 44100, longSeconds));
    // Half a second each: the 500 and 1000 ms subtracted further down are these lengths and must
    // change with them.
    platform::writeWavMono(folder + "/a.wav", 8000, tone(1000.0, 8000, 0.5));
    platform::writeWavMono(folder + "/b.wav", 8000, tone(1500.0, 8000, 0.5));

    platform::settingsFor("Morvane").setValue("General", "Mode", "4");
    platform::settingsFor("Morvane").setValue("General", "Callsign", "W9TST");
    mainwindow::MorvaneMain &window = mainwindow::MorvaneMain::instance();
    window.Form_Load();
    config::setPttMode(1);
    config::setPhonePttEnabled(true);
    // The messages are queued by bare file name, so this has to be the folder they were written
    // to.
    config::setWaveFileFolder(folder);
    std::vector<Row> rows;

    // The GUI thread's share of starting a long message: reading and
    // converting run on the player's thread.
    PhoneXcvr::SetSoundCard(qint16(loop), QStringLiteral("loopback"));
    double dequeueMs = 0;
    for (int i = 0; i < fullOrShort(5, 1); ++i) {
        PhoneXcvr::EnqueueAnnouncement(QStringLiteral("long.wav"));
        QElapsedTimer t;
        t.start();
        PhoneXcvr::DequeueAnnouncement();
        dequeueMs = std::max(dequeueMs, msSince(t));
        // Cuts the long message off after the time is taken, so the next pass does not wait for it
        // to play out.
        PhoneXcvr::AbortTransmit();
    }
    rows.push_back({"DequeueAnnouncement, 60 s 44.1 kHz stereo (slowest)", dequeueMs, 5.0});

    // Two messages on a real-clock file card: what the run takes beyond
    // their 1 s is the gap between them plus the end's latency; one message
    // alone gives the end's latency.
    PhoneXcvr::SetSoundCard(qint16(file), QStringLiteral("file"));
    PhoneXcvr::StartTransmit();
    PhoneXcvr::EnqueueAnnouncement(QStringLiteral("a.wav"));
    QElapsedTimer single;
    single.start();
    PhoneXcvr::DequeueAnnouncement();
    // Called while the message is still to be played. The figure counts on transmission lasting
    // until the queue has played out, which waitForReceive then sees.
    PhoneXcvr::StopTransmit();
    waitForReceive();
    // If the run took 512 ms, the 500 ms of sound leave 12 ms of latency.
    const double endLatencyMs = msSince(single) - 500.0;
    rows.push_back({"last sample played to HandleMultimediaDone", endLatencyMs, 30.0});

    PhoneXcvr::StartTransmit();
    PhoneXcvr::EnqueueAnnouncement(QStringLiteral("a.wav"));
    PhoneXcvr::EnqueueAnnouncement(QStringLiteral("b.wav"));
    QElapsedTimer pair;
    pair.start();
    PhoneXcvr::DequeueAnnouncement();
    PhoneXcvr::StopTransmit();
    waitForReceive();
    // With that 12 ms latency, a run of 1042 ms gives 1042 - 1000 - 12 = 30 ms of gap.
    rows.push_back({"gap between two queued messages", msSince(pair) - 1000.0 - endLatencyMs, 50.0});

    // The labels with publishing, Phone selected.
    std::vector<double> labels;
    for (int i = 0; i < fullOrShort(1000, 10); ++i) {
        // The frequency steps through 14200.0 to 14204.9 and differs from the pass before, so each
        // update has a new value to show and publish. Setting it is not timed.
        window.frequency.XCVR_RXFreq->setText(QString::number(14200.0 + (i % 50) * 0.1, 'f', 1));
        QElapsedTimer t;
        t.start();
        PhoneXcvr::UpdateReceiveFrequency();
        labels.push_back(msSince(t));
        platform::CallJournal::Clear();
    }
    std::sort(labels.begin(), labels.end());
    rows.push_back({"UpdateReceiveFrequency with publishing (median)", labels[labels.size() / 2], 1.0});

    // Start to RTS: the click keys the line before it returns.
    std::vector<double> starts;
    for (int i = 0; i < fullOrShort(200, 5); ++i) {
        QElapsedTimer t;
        t.start();
        window.phone().PhoneStartCmd->click();
        const bool keyed = rtty::PTTComm::instance().CommControl.RTSEnable();
        // A click that did not raise RTS counts as 1e9 ms and sorts to the end. With 200 clicks
        // the median is element 100, so 100 or more such misses put the row over its limit.
        starts.push_back(keyed ? msSince(t) : 1e9);
        // Ends the transmission, so that the next click is a start again.
        PhoneXcvr::AbortTransmit();
        platform::CallJournal::Clear();
    }
    std::sort(starts.begin(), starts.end());
    rows.push_back({"Start click to RTS (median)", starts[starts.size() / 2], 1.0});

    partners.release();
    // Clears the process's pointer to devices, a local that is destroyed when main returns.
    pskengine::setProcessDevices(nullptr);
    bool within = true;
    std::printf("%-56s %10s %8s\n", "Phone", "ms", "limit");
    for (const Row &row : rows) {
        std::printf("%-56s %10.3f %8.1f\n", row.what, row.ms, row.limitMs);
        // The loop runs on after a row over its limit, so the table is printed whole.
        within = within && row.ms <= row.limitMs;
    }
    return judged(within);
}
