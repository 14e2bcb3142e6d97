// Decode quality of the RTTY engine's own receive path (filters, posting,
// squelch off) against noise: character error rate by S/N in 3000 Hz, at
// 45.45 and 75 Bd on 170 Hz shift, Flutter and DPF, AFC on and off, beside
// the non-coherent FSK bound, Sorrelin's chain alone and, at 45.45 Bd when it
// is installed, minimodem on the same signals.
//   rtty_engine_cer [--chars N] [--threads N] [--from DB] [--to DB]
//                   [--baud 45.45|75] [--mode flutter|dpf] [--afc on|off]
//                   [--channel NAME | --delay-ms MS --spread-hz HZ]
#include "BenchHelp.h"
#include "PskTools.h"
#include "RttyCer.h"
#include "decoder/DecoderOutput.h"
#include "decoder/ReceiveProcessing.h"
#include "decoder/testing/RttySignal.h"
#include "rtty/protocol/EngineProtocol.h"
#include "rttyengine/EngineReceiver.h"

#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using namespace rttyengine;
namespace rtty = decoder::signal;

// Measures how many characters the RTTY decoders get wrong as noise rises. For each setting that
// passes the command line's filters, main lists the S/N values and lets worker threads call
// runPoint for them. runPoint makes one noisy signal and feeds the same 16-bit samples to
// EngineReceiver, to ReceiveProcessing and, for some settings, to minimodem. It returns error
// counts, which main turns into rates once the workers have joined, prints beside the theoretical
// bound and reduces to the S/N for 1 % errors.
constexpr int kPreambleChars = 20;
constexpr double kTailSeconds = 1.5; // steady mark while the chain's delay passes
// One fading for every point of a run.
constexpr std::uint64_t kChannelSeed = 1;

// Sorrelin's chain alone, as its own program sets it.
class ChainText final : public decoder::DecoderOutput
{
public:
    void PostToHost(int code, std::int32_t value) override
    {
        if (code == decoder::HostCode::MMTTY_CHAR)
            text.append(QChar(char16_t(value)));
    }
    void SetStatusText(int, const QString &) override {}
    // Answers at once, so a message from the chain cannot hold up a worker thread.
    int MessageBox(const QString &, const QString &, int, bool) override { return 1; }
    void SetMenuCheck(int, bool) override {}
    QString text;
};

// baud drives the signal generator, while speedCenti, the same speed in hundredths of a baud, sets
// the receivers. The two must agree: 45.45 goes with 4545.
struct Config
{
    double baud;
    qint32 speedCenti;
    bool dpf;
    bool afc;
};

// Counts, not rates: main divides all three error counts by sent. minimodemErrors stays empty
// where minimodem was not run or gave no result.
struct Point
{
    long engineErrors = 0, chainErrors = 0, sent = 0;
    std::optional<long> minimodemErrors;
};

Point runPoint(const Config &c, double snrDb, int chars, unsigned seed,
               const std::optional<pskengine::HfChannelModel> &channel, const QString &folder)
{
    rtty::RttyTone tone;
    tone.baud = c.baud;
    tone.amplitude = 3000.0;
    const QString text = rtty::RandomRttyText(seed, chars);
    // sent is taken from text alone, so the preamble's 20 characters and space do not add to the
    // number the rate is divided by.
    const QString preamble = rtty::RandomRttyText(seed + 500, kPreambleChars) + ' ';
    auto audio = rtty::AfskModulate(rtty::Ita2Encode(preamble + text), tone, 1.0,
                                    kTailSeconds * c.baud);
    if (channel)
        audio = rtty::ThroughHfChannel(audio, *channel, kChannelSeed);
    // The noise seed depends only on seed and S/N, so settings at the same speed meet the same
    // signal. Adding 1000 keeps the converted value from going negative down to -100 dB: at -9 dB
    // it is -90 + 1000 = 910.
    rtty::AddInto(audio, rtty::BandLimitedNoise(audio.size(), snrDb, tone.amplitude,
                                                seed * 31u + unsigned(snrDb * 10 + 1000)));
    const auto pcm = rtty::ToPcm16(audio);
    const QString sent = normalized(text);

    QString engineText;
    EngineReceiver receiver(
        [&](int code, qint32 value) {
            if (code == Report::MMTTY_CHAR)
                engineText.append(QChar(char16_t(value)));
        },
        nullptr);
    ReceiverParameters p;
    p.speedCenti = c.speedCenti;
    // The squelch bit stays clear, so weak signals are not gated off; the chain below gets
    // SquelchOn = 0 to match.
    p.switchWord = (c.afc ? 1 << SwitchBit::Afc : 0) | (c.dpf ? 1 << SwitchBit::Dpf : 0)
                   | (1 << SwitchBit::USOS);
    receiver.setParameters(p);
    std::vector<float> block(240);
    // Only whole blocks of 240 go in. The remainder, at most 239 samples, falls in the steady mark
    // at the end, after the text.
    for (std::size_t at = 0; at + block.size() <= pcm.size(); at += block.size()) {
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = pcm[at + i] / 32768.0f;
        receiver.process(block);
    }

    decoder::DecoderState state;
    // SampleRate is looked up from BaudIndex, so the index must be set first.
    state.settings.BaudIndex = c.speedCenti == 7500 ? 2 : 0;
    state.settings.SampleRate = decoder::SampleRateForBaudIndex(state.settings.BaudIndex);
    state.settings.DecodeMode = c.dpf ? decoder::Mode::Selectiv : decoder::Mode::Flutter;
    state.settings.RxPath = c.dpf ? 0 : 1;
    state.settings.SquelchOn = 0;
    state.settings.AfcOff = c.afc ? 0 : 1;
    ChainText chain;
    decoder::ReceiveProcessing rx(state, chain, nullptr);
    double phase = 0.0;
    // Unlike the engine's loop, this one also feeds the short block at the end.
    for (std::size_t at = 0; at < pcm.size(); at += 2048) {
        auto lock = rx.lockFeed();
        rx.Feed(pcm.data() + at, int(std::min<std::size_t>(2048, pcm.size() - at)), 1, phase);
    }
    Point point;
    point.sent = sent.size();
    point.engineErrors = editDistance(sent, normalized(engineText));
    point.chainErrors = editDistance(sent, normalized(chain.text));
    // minimodem's "rtty" is 45.45 Bd only; DPF and AFC do not concern it.
    if (c.speedCenti == 4545 && !c.dpf && !folder.isEmpty()) {
        // Workers run at the same time, but each has a different S/N and the settings take turns,
        // so the S/N alone keeps the names apart, as in cer-3.wav.
        const QString wav = QStringLiteral("%1/cer%2.wav").arg(folder).arg(snrDb);
        if (rtty::WriteWav(wav, pcm, rtty::kRateHz, 1)) {
            if (const auto copy = runMinimodem(wav))
                point.minimodemErrors = editDistance(sent, normalized(*copy));
        }
        QFile::remove(wav);
    }
    return point;
}

} // namespace

int main(int argc, char **argv)
{
    if (askedForHelp(argc, argv,
                     "usage: rtty_engine_cer [--chars N] [--threads N] [--from DB] [--to DB]\n"
                     "                       [--baud 45.45|75] [--mode flutter|dpf] [--afc on|off]\n"
                     "                       [--channel " PSK_TOOL_CHANNELS
                     " | --delay-ms MS --spread-hz HZ]\n"
                     "CER of the engine's receive path and of Sorrelin's chain alone, by S/N\n"
                     "(default +3 to -9 dB, 2000 characters a point), beside the FSK bound.\n"
                     "--baud, --mode and --afc keep only the runs named (default: all).\n"
                     "--channel puts the signal through that HF channel (one fading for the\n"
                     "run) before the noise; S/N is then against the mean faded power.\n"))
        return 0;
    int chars = 2000;
    int threads = 4;
    int from = 3, to = -9;
    const char *onlyBaud = nullptr, *onlyMode = nullptr, *onlyAfc = nullptr;
    PskToolChannel channelOptions;
    // The bound i + 1 < argc guarantees a value after each option, so an option at the very end is
    // left unread. Text that atoi cannot read as a number gives 0, which the floors turn into 20
    // characters or 1 thread; without a worker, no point would be filled in.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--chars") == 0)
            chars = std::max(20, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--threads") == 0)
            threads = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--from") == 0)
            from = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--to") == 0)
            to = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--baud") == 0)
            onlyBaud = argv[++i];
        else if (std::strcmp(argv[i], "--mode") == 0)
            onlyMode = argv[++i];
        else if (std::strcmp(argv[i], "--afc") == 0)
            onlyAfc = argv[++i];
        else if (channelOptions.take(argv[i], argv[i + 1]))
            ++i;
    }
    std::string problem;
    const std::optional<pskengine::HfChannelModel> channel = channelOptions.model(&problem);
    if (!problem.empty()) {
        std::fprintf(stderr, "rtty_engine_cer: %s\n", problem.c_str());
        return 2;
    }
    QTemporaryDir wavFolder;
    // An empty folder name makes runPoint leave minimodem out.
    const QString folder = wavFolder.isValid() ? wavFolder.path() : QString();
    const Config configs[] = {
        {rtty::kBaud45, 4545, false, true}, {rtty::kBaud45, 4545, false, false},
        {rtty::kBaud45, 4545, true, true},  {rtty::kBaud45, 4545, true, false},
        {rtty::kBaud75, 7500, false, true}, {rtty::kBaud75, 7500, false, false},
        {rtty::kBaud75, 7500, true, true},  {rtty::kBaud75, 7500, true, false},
    };
    for (const Config &c : configs) {
        // The names must match exactly: --baud 45.45 keeps four settings, while 45 keeps none.
        if ((onlyBaud && std::strcmp(onlyBaud, c.speedCenti == 7500 ? "75" : "45.45") != 0)
            || (onlyMode && std::strcmp(onlyMode, c.dpf ? "dpf" : "flutter") != 0)
            || (onlyAfc && std::strcmp(onlyAfc, c.afc ? "on" : "off") != 0))
            continue;
        std::printf("\n%s Bd, %s, AFC %s: S/N, bound, engine CER, Sorrelin's chain CER\n",
                    c.speedCenti == 7500 ? "75" : "45.45", c.dpf ? "DPF (Selectiv)" : "Flutter",
                    c.afc ? "on" : "off");
        std::vector<int> snrs;
        // Counts downwards, so --from must not be below --to. The defaults 3 and -9 give 13
        // points.
        for (int snr = from; snr >= to; --snr)
            snrs.push_back(snr);
        // Sized before the threads start, so each worker writes its own element and the vector
        // never moves under them.
        std::vector<Point> points(snrs.size());
        std::atomic<std::size_t> next{0};
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([&] {
                // next++ hands each index to one worker. With 13 points and 4 threads, indices 0
                // to 12 are worked on and 13 to 16 each end a worker. The seed follows from the
                // S/N alone (1103 at +3 dB), so the thread count does not change the signals.
                for (std::size_t k; (k = next++) < snrs.size();)
                    points[k] = runPoint(c, snrs[k], chars, unsigned(1000 + snrs[k] + 100), channel,
                                         folder);
            });
        // The points may be read only after every worker has joined.
        for (auto &w : workers)
            w.join();
        std::vector<std::pair<double, double>> engine, chain, minimodem;
        for (std::size_t k = 0; k < snrs.size(); ++k) {
            engine.emplace_back(snrs[k], double(points[k].engineErrors) / double(points[k].sent));
            chain.emplace_back(snrs[k], double(points[k].chainErrors) / double(points[k].sent));
            std::printf("  %+4d dB  %7.3f%%  %7.3f%%  %7.3f%%", snrs[k],
                        100.0 * boundCer(snrs[k], c.baud), 100.0 * engine.back().second,
                        100.0 * chain.back().second);
            if (points[k].minimodemErrors) {
                const double cer = double(*points[k].minimodemErrors) / double(points[k].sent);
                minimodem.emplace_back(snrs[k], cer);
                std::printf("  minimodem %7.3f%%", 100.0 * cer);
            }
            std::printf("\n");
        }
        const auto db = [](std::optional<double> v) {
            return v ? QString::asprintf("%+.1f dB", *v) : QStringLiteral("not within the run");
        };
        std::printf("  1 %% CER: bound %s, engine %s, Sorrelin's chain %s\n",
                    qPrintable(db(boundAtOnePercent(c.baud))), qPrintable(db(snrAtOnePercent(engine))),
                    qPrintable(db(snrAtOnePercent(chain))));
        if (!minimodem.empty())
            std::printf("  1 %% CER: minimodem %s\n", qPrintable(db(snrAtOnePercent(minimodem))));
        // Shows each setting's results as soon as they are done, even when the output goes to a
        // pipe or a file.
        std::fflush(stdout);
    }
    return 0;
}
