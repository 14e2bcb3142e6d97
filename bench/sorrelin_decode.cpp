// Decodes a WAV file through the receive chain, on a "file:" input paced by
// the free-running virtual clock, and prints the text.
//   sorrelin_decode [--baud 45.45|50|75] [--mode flutter|spread|flat|selectiv]
//                   [--mark HZ] [--shift HZ] [--no-afc] [--squelch] file.wav
#include "BenchHelp.h"
#include "decoder/DecoderOutput.h"
#include "decoder/DecoderSettings.h"
#include "decoder/ReceiveChain.h"

#include "platform/AudioDevices.h"
#include "platform/SettingsStore.h"
#include "platform/WavFile.h"
#include "platform/WaveIn.h"
#include "platform/WaveInClock.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kBadUse = 2;

const char kUsage[] =
    "usage: sorrelin_decode [--baud 45.45|50|75] [--mode flutter|spread|flat|selectiv]\n"
    "                       [--mark HZ] [--shift HZ] [--no-afc] [--squelch] file.wav\n"
    "  --mark   the mark tone, Hz (default 2125); the space lies --shift above it\n"
    "  --shift  Hz (default 170)\n";
// After the file's end: path B's batch and the block decoder's look-ahead.
constexpr double kDrainSeconds = 1.0;

int fail(const QString &why)
{
    std::fprintf(stderr, "sorrelin_decode: %s\n", qPrintable(why));
    return kBadUse;
}

// Prints the decoded characters; everything else goes to stderr or nowhere.
class PrintingOutput final : public decoder::DecoderOutput
{
public:
    void PostToHost(int code, std::int32_t value) override
    {
        if (code == decoder::HostCode::MMTTY_CHAR)
            std::fputc(value & 0xFF, stdout);
    }
    void SetStatusText(int, const QString &) override {}
    int MessageBox(const QString &text, const QString &, int, bool) override
    {
        std::fprintf(stderr, "sorrelin_decode: %s\n", qPrintable(text));
        return 1;
    }
    void SetMenuCheck(int, bool) override {}
};

bool readNumber(const char *text, double &value)
{
    char *end = nullptr;
    value = std::strtod(text, &end);
    return end && *end == '\0' && end != text;
}

} // namespace

int main(int argc, char **argv)
{
    if (askedForHelp(argc, argv, kUsage))
        return 0;
    QCoreApplication app(argc, argv);
    decoder::DecoderState state;
    decoder::DecoderSettings &s = state.settings;
    s.SquelchOn = 0;
    s.RxPath = 1;
    double markHz = 2125.0;
    double shiftHz = 170.0;
    QString path;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString arg = args.at(i);
        const bool hasValue = i + 1 < args.size();
        if (arg == "--baud" && hasValue) {
            const QString baud = args.at(++i);
            if (baud == "45.45")
                s.BaudIndex = 0;
            else if (baud == "50")
                s.BaudIndex = 1;
            else if (baud == "75")
                s.BaudIndex = 2;
            else
                return fail("--baud takes 45.45, 50 or 75, not " + baud);
        } else if (arg == "--mode" && hasValue) {
            const QString mode = args.at(++i);
            const QStringList names = {"flutter", "selectiv", "spread", "flat"};
            if (!names.contains(mode))
                return fail("--mode takes flutter, spread, flat or selectiv, not " + mode);
            s.DecodeMode = int(names.indexOf(mode));
            s.RxPath = s.DecodeMode == decoder::Mode::Selectiv ? 0 : 1;
        } else if ((arg == "--mark" || arg == "--shift") && hasValue) {
            double value = 0.0;
            if (!readNumber(qPrintable(args.at(++i)), value) || value <= 0.0 || value > 4000.0)
                return fail(arg + " takes a frequency in hertz, not " + args.at(i));
            (arg == "--mark" ? markHz : shiftHz) = value;
        } else if (arg == "--no-afc") {
            s.AfcOff = 1;
        } else if (arg == "--squelch") {
            s.SquelchOn = 1;
        } else if (!arg.startsWith("--") && path.isEmpty()) {
            path = arg;
        } else {
            return fail("unknown or incomplete argument " + arg);
        }
    }
    if (path.isEmpty())
        return fail("no file given");
    {
        platform::WavReader probe;
        if (!probe.open(path))
            return fail(path + ": " + probe.errorText());
    }
    s.SampleRate = decoder::SampleRateForBaudIndex(s.BaudIndex);
    s.MarkTone = markHz;
    s.SpaceTone = markHz + shiftHz;

    QTemporaryDir folder;
    platform::SettingsStore settings(folder.filePath("Sorrelin.ini"));
    platform::AudioDevices audio(nullptr);
    platform::VirtualWaveInClock clock;
    platform::WaveInDevices devices(audio, clock);
    const int device = devices.addVirtualDevice("file:" + path);
    s.InputDevice = device;
    PrintingOutput output;

    platform::ClockParticipation me(clock);
    me.bind();
    {
        decoder::ReceiveChain chain(state, output, devices, settings);
        chain.Start();
        if (state.run.InputState.load() != 1)
            return fail(path + ": the input did not open");
        while (!devices.inputEnded(device))
            clock.sleepMs(100.0);
        clock.sleepMs(kDrainSeconds * 1000.0);
    }
    std::fputc('\n', stdout);
    return 0;
}
