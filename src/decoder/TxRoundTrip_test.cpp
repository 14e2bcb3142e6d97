// What the sound-card transmitter sends decodes with the receive chain: on
// the loopback, and through a "file:" output read back.
#include "decoder/AudioTransmitter.h"
#include "decoder/ComPorts.h"
#include "decoder/DecodeTestSupport.h"
#include "decoder/TxKeyboard.h"
#include "decoder/testing/RttySignal.h"

#include "platform/WaveOut.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <complex>
#include <numbers>

namespace decoder {
namespace {

using testing::ChainRig;
using testing::kFixtureText;

// A transmitter of its own on the rig's devices and clock.
struct Sender
{
    Sender(ChainRig &rig, int mode, int baudIndex, const QString &device)
    {
        testing::Configure(state, baudIndex, Mode::Flutter);
        state.settings.TxMode = mode;
        state.settings.OutputDevice = int(rig.devices.outputNames().indexOf(device));
        ports.attach(output, keyboard.ring());
        ports.attachAudio(rig.devices, [this] { released = true; });
    }
    ~Sender() { ports.shutdown(); }
    void send(ChainRig &rig, const QString &text)
    {
        ASSERT_EQ(ports.audio()->OpenWaveOut(), 1);
        for (const QChar c : text)
            keyboard.WndTXProc(c.unicode());
        keyboard.WndTXProc(Key::CtrlT);
        keyboard.WndTXProc(Key::CtrlT);
        while (!released)
            rig.run(0.1);
        rig.run(2.0); // the queued buffers, then the receiver's look-ahead
    }

    DecoderState state;
    FakeDecoderOutput output;
    ComPortTransmitters ports{state};
    TxKeyboard keyboard{state, output, ports};
    std::atomic<bool> released{false};
};

struct Case
{
    int mode;
    int baudIndex;
};
const Case kCases[] = {{TxModes::Afsk, 0}, {TxModes::Afsk, 1}, {TxModes::Afsk, 2},
                       {TxModes::Dook, 0}, {TxModes::Dook, 1}, {TxModes::Dook, 2}};

QString trace(const Case &c)
{
    return QStringLiteral("%1 at %2 Bd")
        .arg(c.mode == TxModes::Afsk ? "AFSK" : "DOOK")
        .arg(testing::BaudForIndex(c.baudIndex));
}

// From the text's first character on, the posts are the text; at most two
// characters of the preamble come before it. DOOK's end fades through the
// envelope's ringing, which the receiver may take for one last character.
void expectText(const QString &got, int mode)
{
    const qsizetype at = got.indexOf(kFixtureText);
    EXPECT_GE(at, 0) << got.toStdString();
    EXPECT_LE(at, 2) << got.toStdString();
    const QString rest = got.mid(at);
    if (mode == TxModes::Dook && rest.size() == kFixtureText.size() + 1)
        EXPECT_EQ(rest.left(kFixtureText.size()), kFixtureText);
    else
        EXPECT_EQ(rest, kFixtureText);
}

TEST(TxRoundTrip, TheLoopbackInputDecodesTheText)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(trace(c).toStdString());
        ChainRig rig;
        testing::Configure(rig.state, c.baudIndex, Mode::Flutter);
        const int input = rig.devices.addVirtualDevice(QStringLiteral("loopback"));
        rig.start(input);
        Sender sender(rig, c.mode, c.baudIndex, QStringLiteral("loopback"));
        sender.send(rig, kFixtureText);
        expectText(rig.output.text(), c.mode);
    }
}

// Lengths of the runs of one tone in an AFSK signal: the frequency from the
// intervals between rising zero crossings; a change of tone is where the
// frequency passes the middle of the two (the middle of a glide). The runs up
// to the preamble's mark and the last one are dropped.
std::vector<int> toneRuns(const std::vector<std::int16_t> &x, int rate, double mark, double space)
{
    const std::vector<double> changes = signal::ToneChanges(x, rate, (mark + space) / 2.0);
    std::vector<int> runs;
    for (std::size_t i = 1; i < changes.size(); ++i)
        runs.push_back(int(std::lround(changes[i] - changes[i - 1])));
    if (runs.size() > 2)
        runs = std::vector<int>(runs.begin() + 1, runs.end() - 1);
    return runs;
}

std::vector<std::int16_t> readWav(const QString &path, int *rate)
{
    SF_INFO info{};
    SNDFILE *f = sf_open(path.toLocal8Bit().constData(), SFM_READ, &info);
    EXPECT_NE(f, nullptr);
    if (!f)
        return {};
    std::vector<std::int16_t> samples(std::size_t(info.frames));
    sf_readf_short(f, samples.data(), info.frames);
    sf_close(f);
    EXPECT_EQ(info.channels, 1);
    *rate = info.samplerate;
    return samples;
}

TEST(TxRoundTrip, AFileOutputHoldsWholeBitsAndDecodes)
{
    const int bitSamples[] = {1056, 960, 640};
    for (const Case &c : kCases) {
        if (c.mode != TxModes::Afsk)
            continue; // DOOK's edges are smooth: its bits are the envelope's
        SCOPED_TRACE(trace(c).toStdString());
        ChainRig rig;
        const QString path = rig.dir.filePath("out.wav");
        rig.devices.addVirtualDevice(QStringLiteral("file:") + path);
        {
            Sender sender(rig, c.mode, c.baudIndex, QStringLiteral("file:") + path);
            sender.send(rig, kFixtureText);
        }
        int rate = 0;
        const std::vector<std::int16_t> samples = readWav(path, &rate);
        ASSERT_EQ(rate, 48000);
        const int bit = bitSamples[c.baudIndex];
        const std::vector<int> runs = toneRuns(samples, rate, 2125.0, 2295.0);
        ASSERT_GT(runs.size(), 100u);
        for (const int r : runs) {
            const int half = bit / 2;
            const int nearest = int(std::lround(double(r) / half)) * half;
            ASSERT_LE(std::abs(r - nearest), 1) << r;
            ASSERT_GE(nearest, bit) << r;
        }

        ChainRig reader;
        testing::Configure(reader.state, c.baudIndex, Mode::Flutter);
        reader.start(reader.addFileDevice(path));
        reader.run(double(samples.size()) / rate + 2.0);
        expectText(reader.output.text(), c.mode);
    }
}

} // namespace
} // namespace decoder
