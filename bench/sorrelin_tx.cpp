// Sorrelin's transmitters, measured and printed as a table: buffer
// generation, loopback decoding, bit lengths in a file, FSK edge timing on a
// recording port, contact capture, and the delay from Ctrl-T to sound.
//   sorrelin_tx [--chars N] [--fsk-chars N]
#include "BenchHelp.h"
#include "RttyCer.h"
#include "SorrelinTx.h"

#include "decoder/ContactCapture.h"
#include "decoder/ReceiveChain.h"
#include "decoder/TxGenerators.h"
#include "decoder/TxRing.h"
#include "decoder/testing/RttySignal.h"

#include "platform/AudioDevices.h"
#include "platform/FakeSerialPort.h"
#include "platform/SerialPort.h"
#include "platform/SettingsStore.h"
#include "platform/WaveOut.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sndfile.h>

#include <ctime>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

const char kUsage[] =
    "usage: sorrelin_tx [--chars N] [--fsk-chars N] [--part generation|loopback|bits|fsk|contact|start]\n"
    "  --chars      characters of the loopback and bit-length runs (default 2000 and 1000)\n"
    "  --fsk-chars  characters keyed on the recording port in real time (default 200)\n";

using Clock = std::chrono::steady_clock;
// Indexed by the settings' BaudIndex.
const char *const kSpeeds[] = {"45.45", "50", "75"};
// Indexed by the decoder::TxModes value, so the order must follow those constants.
const char *const kModes[] = {"AFSK", "DOOK", "pseudo FSK"};

struct Row
{
    QString what;
    QString figure;
    QString limit;
    bool within;
};
// Filled by row() and read once more at the end of main(), where a single row over its limit fails
// the whole run.
std::vector<Row> rows;

// Prints at once and flushes, so that finished figures show while a long measurement is still
// running.
void row(const QString &what, const QString &figure, const QString &limit, bool within)
{
    rows.push_back({what, figure, limit, within});
    std::printf("%-44s %-22s %-14s %s\n", qPrintable(what), qPrintable(figure), qPrintable(limit),
                within ? "ok" : "OVER");
    std::fflush(stdout);
}

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Letters, figures and blanks, seeded, as an operator's text.
QString randomText(int count, unsigned seed)
{
    // The first half of the alphabet stands in it twice: of 52 places, 39 are letters, 10 figures
    // and 3 blanks, so A to M come twice as often as N to Z.
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ ABCDEFGHIJKLM 0123456789 ");
    // The standard fixes this generator's sequence, so a seed gives the same text on each run; a
    // library distribution instead of the remainder could differ between implementations.
    std::mt19937 rng(seed);
    QString text;
    for (int i = 0; i < count; ++i)
        text += alphabet.at(int(rng() % unsigned(alphabet.size())));
    // Brought into the form that the received text is compared in. Its length may differ from
    // count, so callers divide by the text's own size.
    return normalized(text);
}

// Gathers decoded characters and message box texts for a later look. The mutex lets the decoder's
// side write from another thread while a benchmark reads; the readers return copies taken under
// the lock.
class CollectingOutput final : public decoder::DecoderOutput
{
public:
    void PostToHost(int code, std::int32_t value) override
    {
        if (code == decoder::HostCode::MMTTY_CHAR) {
            std::lock_guard lock(m_mutex);
            // Only the low byte of the value is taken as the character.
            m_text += QChar(value & 0xFF);
        }
    }
    void SetStatusText(int, const QString &) override {}
    int MessageBox(const QString &text, const QString &, int, bool) override
    {
        std::lock_guard lock(m_mutex);
        m_messages << text;
        return 1;
    }
    void SetMenuCheck(int, bool) override {}
    QString text()
    {
        std::lock_guard lock(m_mutex);
        return m_text;
    }
    QStringList messages()
    {
        std::lock_guard lock(m_mutex);
        return m_messages;
    }

private:
    std::mutex m_mutex;
    QString m_text;
    QStringList m_messages;
};

// CPU time of the calling thread alone, so work done by other threads does not show in it.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Calls the generator directly, without a port or an audio device, and judges the median cost of
// one buffer for AFSK and for DOOK at 75 Bd.
void generation()
{
    CollectingOutput output;
    decoder::DecoderState state;
    state.settings.BaudIndex = 2;
    state.settings.SampleRate = 19800;
    decoder::TxRing ring(state.run.Transmitting, output);
    decoder::Transmitters none;
    decoder::TxGenerators generators(state, ring, none, output, {});
    std::array<std::int16_t, decoder::kTxBufferSamples> buffer{};
    const int runs = fullOrShort(500, 5);
    for (const int mode : {decoder::TxModes::Afsk, decoder::TxModes::Dook}) {
        state.settings.TxMode = mode;
        std::vector<double> cpu, wall;
        for (int i = 0; i < runs; ++i) {
            // Set again before each buffer, so that every run starts from the same transmit state.
            state.run.Transmitting = 3;
            const double cpuStart = threadCpuMs();
            const auto start = Clock::now();
            generators.Generate(buffer);
            wall.push_back(ms(Clock::now() - start));
            cpu.push_back(threadCpuMs() - cpuStart);
        }
        std::sort(cpu.begin(), cpu.end());
        std::sort(wall.begin(), wall.end());
        // The thread's own time is the work; wall time says more about the machine's load.
        const double median = cpu[cpu.size() / 2];
        const double limit = mode == decoder::TxModes::Afsk ? 1.0 : 10.0;
        row(QStringLiteral("%1 buffer at 75 Bd, CPU median of %2").arg(kModes[mode]).arg(runs),
            QStringLiteral("%1 ms (wall %2)").arg(median, 0, 'f', 3).arg(wall[wall.size() / 2], 0, 'f', 1),
            QStringLiteral("<= %1 ms").arg(limit), median <= limit);
    }
}

// Sends a text from the transmitter to the receiver through a virtual device, in two modes at
// three speeds, and counts the differences. Each combination gets fresh devices, clock and state,
// so nothing carries over from one to the next.
void loopback(int chars)
{
    for (const int mode : {decoder::TxModes::Afsk, decoder::TxModes::Dook}) {
        for (int speed = 0; speed < 3; ++speed) {
            QTemporaryDir dir;
            platform::SettingsStore settings(dir.filePath("Sorrelin.ini"));
            platform::AudioDevices audio(nullptr);
            platform::VirtualWaveInClock clock;
            platform::ClockParticipation me(clock);
            // Comes before the chain and the sender start, so this thread already takes part in
            // the clock when they begin.
            me.bind();
            platform::WaveInDevices devices(audio, clock);
            decoder::DecoderState rx;
            rx.settings.BaudIndex = speed;
            // The receiver's sample rate depends on the speed and has to be set along with
            // BaudIndex.
            rx.settings.SampleRate = decoder::SampleRateForBaudIndex(speed);
            rx.settings.RxPath = 1;
            rx.settings.SquelchOn = 0;
            rx.settings.InputDevice = devices.addVirtualDevice(QStringLiteral("loopback"));
            CollectingOutput heard;
            // The seeds are 7, 8 and 9 by speed, so both modes send the same text at a given
            // speed.
            const QString text = randomText(chars, 7u + unsigned(speed));
            {
                // The receiver starts before the sender, so that the first characters are not
                // missed. At the end of the scope the sender goes first and the chain second, and
                // only then is the heard text read.
                decoder::ReceiveChain chain(rx, heard, devices, settings);
                chain.Start();
                sorrelintx::Sender sender(devices, mode, speed, QStringLiteral("loopback"));
                sender.open();
                sender.type(text);
                sender.sendAll(2.0);
            }
            // Insertions, losses and swaps all count, so one lost character costs one error and
            // does not spoil the rest. 3 errors in 2000 characters give 0.0015.
            const int errors = editDistance(text, normalized(heard.text()));
            const double cer = double(errors) / double(text.size());
            row(QStringLiteral("loopback CER, %1 at %2 Bd, %3 chars").arg(kModes[mode], kSpeeds[speed]).arg(text.size()),
                QStringLiteral("%1 (%2 errors)").arg(cer, 0, 'f', 4).arg(errors),
                QStringLiteral("0"), errors == 0);
        }
    }
}

// Writes an AFSK text to a file and measures the distances between its tone changes against whole
// and half bits.
void bitLengths(int chars)
{
    // Samples per bit at 48000 a second: 48000 / 45.45 is 1056.1, 48000 / 50 is 960 and 48000 / 75
    // is 640.
    const int bits[] = {1056, 960, 640};
    for (int speed = 0; speed < 3; ++speed) {
        QTemporaryDir dir;
        const QString path = dir.filePath("out.wav");
        platform::AudioDevices audio(nullptr);
        platform::VirtualWaveInClock clock;
        platform::ClockParticipation me(clock);
        me.bind();
        platform::WaveInDevices devices(audio, clock);
        devices.addVirtualDevice("file:" + path);
        {
            // The scope ends the sender before the file is opened for reading below.
            sorrelintx::Sender sender(devices, decoder::TxModes::Afsk, speed, "file:" + path);
            sender.open();
            sender.type(randomText(chars, 11u));
            sender.sendAll(0.5);
        }
        SF_INFO info{};
        SNDFILE *f = sf_open(path.toLocal8Bit().constData(), SFM_READ, &info);
        // If the file cannot be opened the vector stays empty; no runs are then counted, and the
        // row fails through its runs > 0 test.
        std::vector<std::int16_t> x(std::size_t(f ? info.frames : 0));
        if (f) {
            // The call counts frames, and x has room for one sample per frame, so the file must be
            // mono.
            sf_readf_short(f, x.data(), info.frames);
            sf_close(f);
        }
        // 2210 Hz is the middle between the mark at 2125 Hz and the space at 2295 Hz.
        const std::vector<double> changes = decoder::signal::ToneChanges(x, info.samplerate, 2210.0);
        double worst = 0.0;
        std::size_t runs = 0;
        // From the first start bit to the last change: runs of whole and half bits.
        for (std::size_t i = 2; i + 1 < changes.size(); ++i) {
            const double r = changes[i] - changes[i - 1];
            const double half = bits[speed] / 2.0;
            // The distance to the nearest multiple of half a bit, since the stop lasts one and a
            // half. At 45.45 Bd half a bit is 528 samples: a run of 1585 is nearest to 3 * 528 =
            // 1584 and is off by 1.
            worst = std::max(worst, std::abs(std::lround(r) - std::lround(r / half) * half));
            ++runs;
        }
        row(QStringLiteral("AFSK bit length at %1 Bd, %2 runs").arg(kSpeeds[speed]).arg(runs),
            QStringLiteral("%1 +- %2 samples").arg(bits[speed]).arg(worst, 0, 'f', 0),
            QStringLiteral("+- 1"), worst <= 1.0 && runs > 0);
    }
}

// Keys a text in real time on a port that records its line changes with their times, then compares
// these with the ideal 45.45 Bd pattern: first the spread of the single edges, then the total
// length.
void fskEdges(int chars)
{
    std::vector<platform::FakeSerialPort *> fakes;
    // Has to be in place before openFskPort(), which is to get the fake. The port's owner receives
    // the object; fakes keeps plain pointers for reading the record later.
    platform::installSerialBackendFactory([&fakes] {
        auto fake = std::make_unique<platform::FakeSerialPort>();
        fakes.push_back(fake.get());
        return fake;
    });
    CollectingOutput output;
    decoder::DecoderState state;
    state.settings.TxMode = decoder::TxModes::Fsk;
    decoder::ComPortTransmitters ports{state};
    decoder::TxKeyboard keyboard{state, output, ports};
    // The keyboard needs the ports at construction and the ports need the keyboard's ring, so the
    // second link is made here, once both exist.
    ports.attach(output, keyboard.ring());
    ports.openFskPort(QStringLiteral("COM1"));
    // Letters and blanks only, so that every character keyed is one of the text.
    QString text;
    // A blank in every ninth place: i = 8, 17, 26 and so on.
    for (int i = 0; i < chars; ++i)
        text += QChar(i % 9 == 8 ? u' ' : QChar(u'A' + i % 26));
    for (const QChar c : text)
        keyboard.WndTXProc(c.unicode());
    keyboard.WndTXProc(decoder::Key::CtrlT);
    // The stop once the keying has begun, as an operator's second Ctrl-T.
    while (state.run.Transmitting.load() == 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    keyboard.WndTXProc(decoder::Key::CtrlT);
    // Waits for the keying to end, so the record below is complete.
    ports.joinKeying();
    // The message decides which limit applies: without the raised priority the scheduler may delay
    // an edge more.
    const bool realtime = !output.messages().contains(QStringLiteral("Unable to change thread priority"));
    std::vector<platform::FakeSerialPort::LineWrite> writes;
    for (const auto &w : fakes.back()->lineWrites())
        if (w.line == platform::ModemLine::DTR)
            writes.push_back(w);
    // Seven writes a character: the slots' starts, 22 ms apart, the stop 33 ms.
    const std::int64_t offsets[] = {0, 22, 44, 66, 88, 110, 132};
    // 200 characters give 1402 writes. Write 0 is the rest line of the opening, writes 1 to 1400
    // are the slots, and the last is the end.
    const std::size_t characters = (writes.size() - 2) / 7; // the rest lines and the end
    std::vector<double> late;
    const std::int64_t t0 = writes.at(1).ns; // after the rest line of the opening
    for (std::size_t c = 0; c < characters; ++c)
        for (int k = 0; k < 7; ++k) {
            // A character lasts 132 + 33 = 165 ms. For c = 2 and k = 3 the write is due 330 + 66 =
            // 396 ms after t0 and stands at index 1 + 14 + 3 = 18.
            const std::int64_t due = t0 + std::int64_t(c) * 165'000'000 + offsets[k] * 1'000'000;
            late.push_back(double(writes.at(1 + c * 7 + std::size_t(k)).ns - due) / 1e6);
        }
    // Each write follows its deadline by the same few microseconds of work;
    // the edge's error is its distance from that.
    std::vector<double> sorted = late;
    std::sort(sorted.begin(), sorted.end());
    // The median delay is taken as the constant part: delays of 0.05, 0.05 and 0.25 ms give errors
    // of 0, 0 and 0.2 ms.
    const double usual = sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
    std::vector<double> errors;
    for (const double l : late)
        errors.push_back(std::abs(l - usual));
    std::sort(errors.begin(), errors.end());
    // With 1400 edges the index is floor(1399 * 0.99) = 1385.
    const double p99 = errors.empty() ? 0.0 : errors[std::size_t(double(errors.size() - 1) * 0.99)];
    const double limit = realtime ? 0.2 : 1.0;
    row(QStringLiteral("FSK edge p99, %1 chars at 45.45 Bd, %2")
            .arg(characters)
            .arg(realtime ? "SCHED_FIFO" : "no SCHED_FIFO"),
        QStringLiteral("%1 ms").arg(p99, 0, 'f', 3), QStringLiteral("<= %1 ms").arg(limit),
        p99 <= limit);
    // The index is that of the last character's seventh slot: 1 + (characters - 1) * 7 + 6.
    const std::int64_t last = writes.at(characters * 7).ns; // the last stop element's start
    // The last stop's 33 ms are added by calculation, as its start is the last slot recorded. 200
    // characters should come to 33.000 s. Unlike the edge figure, this one shows a drift that
    // builds up over the text.
    const double total = double(last + 33'000'000 - t0) / 1e9;
    const double expected = double(characters) * 0.165;
    row(QStringLiteral("FSK total for %1 chars").arg(characters),
        QStringLiteral("%1 s").arg(total, 0, 'f', 4), QStringLiteral("%1 s +- 1 ms").arg(expected, 0, 'f', 3),
        std::abs(total - expected) <= 0.001);
    // The factory holds a reference to the local fakes, so it must be taken out before this
    // function returns.
    platform::installSerialBackendFactory({});
}

// Measures the steady cost of capturing, one buffer stored plus one check for due contacts, and
// then the writing of a full recording.
void contactCapture()
{
    decoder::ContactAudioRing ring;
    decoder::ContactSchedule schedule;
    std::vector<std::int16_t> buffer(2048, 100);
    const int runs = fullOrShort(20000, 100);
    std::vector<double> each;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        ring.fill(buffer);
        const auto due = schedule.takeDue(1000, ring.writePosition());
        // Kept in microseconds: milliseconds times 1000.
        each.push_back(ms(Clock::now() - start) * 1000.0);
        (void)due;
    }
    std::sort(each.begin(), each.end());
    const double p99 = each[std::size_t(double(each.size() - 1) * 0.99)];
    row(QStringLiteral("contact ring fill and due check, p99"), QStringLiteral("%1 us").arg(p99, 0, 'f', 2),
        QStringLiteral("<= 20 us"), p99 <= 20.0);
    QTemporaryDir dir;
    // Copied out of the ring before the clock starts, so the second figure covers the writing
    // alone.
    const std::vector<std::int16_t> minute = ring.last(decoder::ContactAudioRing::kSamples,
                                                       ring.writePosition());
    const auto start = Clock::now();
    const bool written = decoder::WriteContactWav(dir.filePath("minute.wav"), minute);
    const double took = ms(Clock::now() - start);
    row(QStringLiteral("a 60 s contact WAV written"), QStringLiteral("%1 ms").arg(took, 0, 'f', 1),
        QStringLiteral("<= 300 ms"), written && took <= 300.0);
}

// Measures on the monotonic clock how long the first samples take to reach the output after the
// key, and reports the worst run rather than a median.
void ctrlTToSound()
{
    platform::AudioDevices audio(nullptr);
    platform::MonotonicWaveInClock clock;
    platform::WaveInDevices devices(audio, clock);
    devices.addVirtualDevice(QStringLiteral("loopback"));
    const int runs = fullOrShort(20, 2);
    double worst = 0.0;
    for (int i = 0; i < runs; ++i) {
        sorrelintx::Sender sender(devices, decoder::TxModes::Dook, 0, QStringLiteral("loopback"));
        std::mutex mutex;
        // The default value means that no sound has come yet.
        Clock::time_point first{};
        // Stamps the first call and ignores later ones. The mutex guards the stamp, since the hook
        // may run on another thread than the loop that polls it.
        sender.ports.audio()->waveOut().setPlayHook([&](const std::int16_t *, int, std::int64_t) {
            std::lock_guard lock(mutex);
            if (first == Clock::time_point{})
                first = Clock::now();
        });
        sender.open();
        sender.type(QStringLiteral("CQ"));
        // Taken after opening and typing, so neither counts towards the delay.
        const auto start = Clock::now();
        sender.keyboard.WndTXProc(decoder::Key::CtrlT);
        for (int wait = 0; wait < 1000; ++wait) {
            {
                std::lock_guard lock(mutex);
                if (first != Clock::time_point{})
                    break;
            }
            // Sleeps outside the locked scope, so the hook can take the mutex meanwhile.
            clock.sleepMs(1.0);
        }
        sender.keyboard.WndTXProc(decoder::Key::Escape);
        std::lock_guard lock(mutex);
        worst = std::max(worst, ms(first - start));
    }
    row(QStringLiteral("Ctrl-T to the first sample handed over (DOOK)"),
        QStringLiteral("%1 ms").arg(worst, 0, 'f', 2), QStringLiteral("<= 50 ms"), worst <= 50.0);
}

} // namespace

int main(int argc, char **argv)
{
    if (askedForHelp(argc, argv, kUsage))
        return 0;
    QCoreApplication app(argc, argv);
    // 0 means not given: the loopback and bit-length parts then choose their own defaults.
    int chars = 0;
    int fskChars = fullOrShort(200, 5);
    QString part;
    const QStringList args = app.arguments().mid(1);
    // Arguments are read in pairs of option and value.
    for (int i = 0; i + 1 < args.size(); i += 2) {
        if (args.at(i) == "--part") {
            part = args.at(i + 1);
            continue;
        }
        bool ok = false;
        const int n = args.at(i + 1).toInt(&ok);
        // Text that is not a number clears ok; the range keeps the count between 1 and 100000.
        if (!ok || n < 1 || n > 100000) {
            std::fprintf(stderr, "sorrelin_tx: %s takes a count\n%s", qPrintable(args.at(i)), kUsage);
            return 2;
        }
        if (args.at(i) == "--chars")
            chars = n;
        else if (args.at(i) == "--fsk-chars")
            fskChars = n;
    }
    std::printf("%-44s %-22s %-14s %s\n", "measure", "figure", "limit", "");
    // Without --part the name is empty and each part runs.
    const auto runs = [&part](const char *name) { return part.isEmpty() || part == name; };
    if (runs("generation"))
        generation();
    if (runs("loopback"))
        loopback(chars ? chars : fullOrShort(2000, 20));
    if (runs("bits"))
        bitLengths(chars ? chars : fullOrShort(1000, 20));
    if (runs("fsk"))
        fskEdges(fskChars);
    if (runs("contact"))
        contactCapture();
    if (runs("start"))
        ctrlTToSound();
    bool all = true;
    for (const Row &r : rows)
        all = all && r.within;
    return judged(all);
}
