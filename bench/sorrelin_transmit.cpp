// Sends a text through Sorrelin's sound-card transmit chain into a WAV file
// (the chain's "file:" output: 16-bit mono at 48000 samples a second).
//   sorrelin_transmit [--baud 45.45|50|75] [--mode afsk|dook|pfsk] TEXT out.wav
#include "BenchHelp.h"
#include "SorrelinTx.h"

#include "platform/AudioDevices.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

const char kUsage[] =
    "usage: sorrelin_transmit [--baud 45.45|50|75] [--mode afsk|dook|pfsk] TEXT out.wav\n"
    "  --baud  the speed (default 45.45)\n"
    "  --mode  AFSK (default), DOOK or pseudo FSK, with the mark at 2125 Hz and the\n"
    "          space at 2295 Hz\n";

// Returns the exit code, so that main() can end with return fail(...).
int fail(const QString &why)
{
    std::fprintf(stderr, "sorrelin_transmit: %s\n%s", qPrintable(why), kUsage);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (askedForHelp(argc, argv, kUsage))
        return 0;
    QCoreApplication app(argc, argv);
    // The position in the speeds list below: 0 is 45.45, 1 is 50 and 2 is 75.
    int baudIndex = 0;
    int mode = decoder::TxModes::Afsk;
    QStringList rest;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString arg = args.at(i);
        // An option without a value falls through to the "--" branch and is reported there as
        // incomplete.
        if (arg == "--baud" && i + 1 < args.size()) {
            const QString baud = args.at(++i);
            const QStringList speeds = {"45.45", "50", "75"};
            if (!speeds.contains(baud))
                return fail("--baud takes 45.45, 50 or 75, not " + baud);
            baudIndex = int(speeds.indexOf(baud));
        } else if (arg == "--mode" && i + 1 < args.size()) {
            const QString name = args.at(++i);
            const QStringList modes = {"afsk", "dook", "pfsk"};
            if (!modes.contains(name))
                return fail("--mode takes afsk, dook or pfsk, not " + name);
            // The position is used directly as the mode, so the list must keep the order of
            // decoder::TxModes.
            mode = int(modes.indexOf(name));
        } else if (arg.startsWith("--")) {
            return fail("unknown or incomplete argument " + arg);
        } else {
            rest << arg;
        }
    }
    if (rest.size() != 2)
        return fail("give the text and the output file");
    const QString path = QFileInfo(rest.at(1)).absoluteFilePath();

    platform::AudioDevices audio(nullptr);
    // Declared in order of dependence: the participation and the devices refer to the clock, so
    // they must be destroyed before it.
    platform::VirtualWaveInClock clock;
    platform::ClockParticipation me(clock);
    me.bind();
    platform::WaveInDevices devices(audio, clock);
    const QString device = "file:" + path;
    // The sender opens the device by this same name, so it has to be registered first.
    devices.addVirtualDevice(device);
    {
        // The inner scope destroys the sender, and with it its use of the devices, before main()
        // returns.
        sorrelintx::Sender sender(devices, mode, baudIndex, device);
        if (!sender.open())
            return fail(path + ": cannot be written");
        // Queues the text; sendAll() then sends it.
        sender.type(rest.at(0));
        sender.sendAll(0.5);
    }
    return 0;
}
