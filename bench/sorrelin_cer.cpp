// Decode quality of the receive chain against noise: character error rate by
// SNR (in 3000 Hz) for each speed and decode mode, beside the non-coherent
// FSK bound and, when it is installed, minimodem on the same signals.
//   sorrelin_cer [--chars N] [--seeds N] [--threads N] [--part speeds|offsets|white]
//                [--baud 45.45|50|75] [--mode flutter|selectiv|spread|flat]
//                [--channel NAME | --delay-ms MS --spread-hz HZ]
// With a channel each seed's signal fades through it, one fading per seed at
// every SNR, before the noise; the SNR is then against the mean faded power,
// and the sweep starts from +20 dB in 2 dB steps.
#include "BenchHelp.h"
#include "PskTools.h"
#include "RttyCer.h"
#include "decoder/DecoderOutput.h"
#include "decoder/DecoderSettings.h"
#include "decoder/ReceiveProcessing.h"
#include "decoder/testing/RttySignal.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

using namespace decoder;

const char *kModeNames[4] = {"Flutter", "Selectiv", "Spread", "Flat"};
const double kBauds[3] = {signal::kBaud45, signal::kBaud50, signal::kBaud75};
const char *kBaudNames[3] = {"45.45", "50", "75"};
constexpr double kLeadSeconds = 1.0;
constexpr double kTailSeconds = 0.8; // noise after the carrier, to flush the decoders
// Each transmission opens with 20 characters that are not counted, so that
// AFC and the framing settle as they would on the air. (Not RY diddles: their
// two-character pattern holds a wrongly framed flywheel in place.)
constexpr int kPreambleChars = 20;

struct Options
{
    int chars = 2000;
    int seeds = 8;
    int threads = int(std::max(1u, std::thread::hardware_concurrency()));
    QString part; // speeds, offsets or white; empty: all
    int baudIndex = -1; // one speed of the speeds table; -1: all
    int mode = -1;      // one mode of the speeds table; -1: all
    std::optional<pskengine::HfChannelModel> channel;
};

// Posts kept with the input samples consumed when they were made.
class CollectingOutput final : public DecoderOutput
{
public:
    explicit CollectingOutput(const ReceiveProcessing *&rx) : m_rx(rx) {}
    void PostToHost(int code, std::int32_t value) override
    {
        if (code == HostCode::MMTTY_CHAR)
            posts.push_back({char(value & 0xFF), m_rx->InputSamplesConsumed()});
    }
    void SetStatusText(int, const QString &) override {}
    int MessageBox(const QString &, const QString &, int, bool) override { return 1; }
    void SetMenuCheck(int, bool) override {}

    struct Post
    {
        char ch;
        std::int64_t stamp;
    };
    std::vector<Post> posts;

private:
    const ReceiveProcessing *&m_rx;
};

// One signal condition: speed, tuning error and noise kind.
struct Condition
{
    int baudIndex = 0;
    double offsetHz = 0.0;
    bool whiteNoise = false;
    std::vector<int> modes = {0, 1, 2, 3};
    bool afcOff = false;
    bool minimodem = false;
};

struct Tally
{
    std::vector<long> errors, sent;
    long minimodemErrors = 0;
    long minimodemSent = 0;
    bool minimodemRan = false;
};

// One seed's signal at one SNR, decoded in each of the condition's modes.
void runOne(const Condition &c, const std::optional<pskengine::HfChannelModel> &channel,
            double snrDb, int seed, int chars, const QString &folder, Tally &tally,
            std::mutex &mutex)
{
    signal::RttyTone tone;
    tone.baud = kBauds[c.baudIndex];
    tone.markHz += c.offsetHz;
    tone.amplitude = 3000.0;
    const QString text = signal::RandomRttyText(unsigned(seed * 7919 + c.baudIndex), chars);
    const QString preamble = signal::RandomRttyText(unsigned(seed + 500), kPreambleChars) + ' ';
    std::vector<double> audio = signal::AfskModulate(signal::Ita2Encode(preamble + text), tone,
                                                     kLeadSeconds, 15.0);
    if (channel)
        audio = signal::ThroughHfChannel(audio, *channel, std::uint64_t(seed + 1));
    const std::int64_t carrierDrops = std::int64_t(audio.size());
    audio.resize(audio.size() + std::size_t(kTailSeconds * signal::kRateHz), 0.0);
    const unsigned noiseSeed = unsigned(seed * 104729 + int(snrDb * 10) + 1000);
    signal::AddInto(audio, c.whiteNoise
                               ? signal::WhiteNoise(audio.size(), snrDb, tone.amplitude, noiseSeed)
                               : signal::BandLimitedNoise(audio.size(), snrDb, tone.amplitude,
                                                          noiseSeed));
    const std::vector<std::int16_t> pcm = signal::ToPcm16(audio);
    const QString sent = normalized(text);

    std::vector<long> errors(c.modes.size(), 0);
    for (std::size_t m = 0; m < c.modes.size(); ++m) {
        DecoderState state;
        state.settings.BaudIndex = c.baudIndex;
        state.settings.SampleRate = SampleRateForBaudIndex(c.baudIndex);
        state.settings.DecodeMode = c.modes[m];
        state.settings.RxPath = c.modes[m] == Mode::Selectiv ? 0 : 1;
        state.settings.SquelchOn = 0;
        state.settings.AfcOff = c.afcOff ? 1 : 0;
        const ReceiveProcessing *rxPointer = nullptr;
        CollectingOutput output(rxPointer);
        ReceiveProcessing rx(state, output, nullptr);
        rxPointer = &rx;
        double phase = 0.0;
        for (std::size_t at = 0; at < pcm.size(); at += 2048) {
            auto lock = rx.lockFeed();
            rx.Feed(pcm.data() + at, int(std::min<std::size_t>(2048, pcm.size() - at)), 1, phase);
        }
        // What the decoder made of the transmission, not of the noise after it.
        const std::int64_t latency =
            std::int64_t((kPathBBatch + 532.0 * 8.0) * double(decoder::kInputRateHz) /
                         state.settings.SampleRate.load());
        QString received;
        for (const auto &p : output.posts)
            if (p.stamp <= carrierDrops + latency)
                received.append(QLatin1Char(p.ch));
        errors[m] = editDistance(sent, normalized(received));
    }

    std::optional<QString> minimodemText;
    if (c.minimodem) {
        const QString wav = QStringLiteral("%1/cer-%2-%3.wav").arg(folder).arg(seed).arg(snrDb);
        if (signal::WriteWav(wav, pcm, signal::kRateHz, 1))
            minimodemText = runMinimodem(wav);
        QFile::remove(wav);
    }

    std::lock_guard lock(mutex);
    for (std::size_t m = 0; m < c.modes.size(); ++m) {
        tally.errors[m] += errors[m];
        tally.sent[m] += sent.size();
    }
    if (minimodemText) {
        tally.minimodemRan = true;
        tally.minimodemErrors += editDistance(sent, normalized(*minimodemText));
        tally.minimodemSent += sent.size();
    }
}

struct Row
{
    double snrDb;
    std::vector<double> cer;
    std::optional<double> minimodemCer;
};

// Runs the SNR sweep from +6 dB down until every mode passes 50 % CER.
std::vector<Row> sweep(const Condition &c, const Options &options, const QString &folder)
{
    std::vector<Row> rows;
    const int perSeed = std::max(1, options.chars / options.seeds);
    const double step = options.channel ? 2.0 : 1.0;
    for (double snr = options.channel ? 20.0 : 6.0; snr >= -25.0; snr -= step) {
        Tally tally;
        tally.errors.assign(c.modes.size(), 0);
        tally.sent.assign(c.modes.size(), 0);
        std::mutex mutex;
        std::atomic<int> next{0};
        std::vector<std::thread> workers;
        for (int t = 0; t < std::min(options.threads, options.seeds); ++t)
            workers.emplace_back([&] {
                for (int seed = next++; seed < options.seeds; seed = next++)
                    runOne(c, options.channel, snr, seed, perSeed, folder, tally, mutex);
            });
        for (auto &w : workers)
            w.join();
        Row row{snr, {}, std::nullopt};
        bool allPast = true;
        for (std::size_t m = 0; m < c.modes.size(); ++m) {
            row.cer.push_back(double(tally.errors[m]) / std::max(1L, tally.sent[m]));
            allPast = allPast && row.cer.back() > 0.5;
        }
        if (tally.minimodemRan)
            row.minimodemCer = double(tally.minimodemErrors) / std::max(1L, tally.minimodemSent);
        rows.push_back(row);
        if (allPast || (shortRun() && rows.size() == 2))
            break;
    }
    return rows;
}

// The SNR where the CER first reaches 1 % going down, interpolated in dB.
std::optional<double> snrAtOnePercent(const std::vector<Row> &rows, std::size_t column)
{
    std::vector<std::pair<double, double>> points;
    for (const Row &row : rows)
        points.emplace_back(row.snrDb, row.cer[column]);
    return ::snrAtOnePercent(points);
}

QString dbText(std::optional<double> db)
{
    return db ? QString::asprintf("%+6.1f dB", *db) : QStringLiteral("   none  ");
}

void printTable(const char *title, const Condition &c, const std::vector<Row> &rows)
{
    std::printf("\n%s\n  SNR dB   bound ", title);
    for (const int m : c.modes)
        std::printf(" %9s", kModeNames[m]);
    if (c.minimodem)
        std::printf("  minimodem");
    std::printf("\n");
    for (const Row &row : rows) {
        std::printf("  %+5.0f  %6.2f%%", row.snrDb, 100.0 * boundCer(row.snrDb, kBauds[c.baudIndex]));
        for (const double cer : row.cer)
            std::printf("  %7.2f%%", 100.0 * cer);
        if (c.minimodem) {
            if (row.minimodemCer)
                std::printf("  %8.2f%%", 100.0 * *row.minimodemCer);
            else
                std::printf("  %9s", "\u2013");
        }
        std::printf("\n");
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    const char *usage = "usage: sorrelin_cer [--chars N] [--seeds N] [--threads N] "
                        "[--part speeds|offsets|white] [--baud 45.45|50|75] "
                        "[--mode flutter|selectiv|spread|flat]\n"
                        "       [--channel " PSK_TOOL_CHANNELS " | --delay-ms MS --spread-hz HZ]\n";
    if (askedForHelp(argc, argv, usage))
        return 0;
    QCoreApplication app(argc, argv);
    Options options;
    const QStringList args = app.arguments().mid(1);
    const QStringList bauds{kBaudNames[0], kBaudNames[1], kBaudNames[2]};
    const QStringList modes{"flutter", "selectiv", "spread", "flat"};
    PskToolChannel channelOptions;
    for (int i = 0; i < args.size(); ++i) {
        if (i + 1 < args.size()
            && channelOptions.take(args.at(i).toStdString(), qPrintable(args.at(i + 1)))) {
            ++i;
            continue;
        }
        if (args.at(i) == "--part" && i + 1 < args.size()
            && QStringList{"speeds", "offsets", "white"}.contains(args.at(i + 1))) {
            options.part = args.at(++i);
            continue;
        }
        // One speed or mode alone implies the speeds table only.
        if (args.at(i) == "--baud" && i + 1 < args.size() && bauds.contains(args.at(i + 1))) {
            options.baudIndex = int(bauds.indexOf(args.at(++i)));
            options.part = QStringLiteral("speeds");
            continue;
        }
        if (args.at(i) == "--mode" && i + 1 < args.size() && modes.contains(args.at(i + 1))) {
            options.mode = int(modes.indexOf(args.at(++i)));
            options.part = QStringLiteral("speeds");
            continue;
        }
        bool ok = i + 1 < args.size();
        const int value = ok ? args.at(i + 1).toInt(&ok) : 0;
        if (!ok || value < 1) {
            std::fprintf(stderr, "%s", usage);
            return 2;
        }
        if (args.at(i) == "--chars")
            options.chars = value;
        else if (args.at(i) == "--seeds")
            options.seeds = value;
        else if (args.at(i) == "--threads")
            options.threads = value;
        else {
            std::fprintf(stderr, "%s", usage);
            return 2;
        }
        ++i;
    }
    std::string problem;
    options.channel = channelOptions.model(&problem);
    if (!problem.empty()) {
        std::fprintf(stderr, "sorrelin_cer: %s\n", problem.c_str());
        return 2;
    }
    QTemporaryDir folder;
    if (options.channel)
        std::printf("Through the HF channel: %s%s delay %.1f ms, spread %.1f Hz.\n",
                    channelOptions.name.c_str(), channelOptions.name.empty() ? "" : ",",
                    options.channel->paths.size() > 1 ? options.channel->paths[1].delayMs : 0.0,
                    options.channel->paths.front().spreadHz);
    std::printf("CER = edit distance / characters sent, %d characters a point over %d seeds\n"
                "(each after 20 uncounted characters); noise Gaussian in 200-3500 Hz, SNR in\n"
                "3000 Hz; bound = non-coherent FSK.\n",
                options.chars, options.seeds);

    const auto wanted = [&](const char *part) {
        return options.part.isEmpty() || options.part == QLatin1String(part);
    };
    std::map<std::pair<int, int>, std::optional<double>> onePercent;
    // The off-tune cost is measured against Flutter on tune at 45.45 baud.
    if (!wanted("speeds") && wanted("offsets")) {
        Condition c;
        c.modes = {Mode::Flutter};
        onePercent[{0, 0}] = snrAtOnePercent(sweep(c, options, folder.path()), 0);
    }
    for (int b = 0; b < 3 && wanted("speeds"); ++b) {
        if (options.baudIndex >= 0 && b != options.baudIndex)
            continue;
        Condition c;
        c.baudIndex = b;
        c.minimodem = b == 0;
        if (options.mode >= 0)
            c.modes = {options.mode};
        const auto rows = sweep(c, options, folder.path());
        printTable(qPrintable(QStringLiteral("%1 baud, band-limited noise").arg(kBaudNames[b])),
                   c, rows);
        for (std::size_t column = 0; column < c.modes.size(); ++column)
            onePercent[{b, c.modes[column]}] = snrAtOnePercent(rows, column);
    }

    // Only what was measured: one speed or mode alone gives its own row or column.
    const auto measuredBaud = [&](int b) { return options.baudIndex < 0 || b == options.baudIndex; };
    const auto measuredMode = [&](int m) { return options.mode < 0 || m == options.mode; };
    if (wanted("speeds")) {
        std::printf("\nSNR at 1 %% CER\n  baud    bound    ");
        for (int m = 0; m < 4; ++m)
            if (measuredMode(m))
                std::printf(" %9s", kModeNames[m]);
        std::printf("\n");
        for (int b = 0; b < 3; ++b) {
            if (!measuredBaud(b))
                continue;
            std::printf("  %-5s %s", kBaudNames[b],
                        qPrintable(dbText(boundAtOnePercent(kBauds[b]))));
            for (int m = 0; m < 4; ++m)
                if (measuredMode(m))
                    std::printf(" %s", qPrintable(dbText(onePercent[{b, m}])));
            std::printf("\n");
        }
    }

    // Flutter at 45.45 baud off tune, with and without AFC.
    const std::optional<double> onTune = onePercent[{0, 0}];
    std::map<std::pair<int, bool>, std::optional<double>> offTune;
    if (wanted("offsets"))
        std::printf("\nFlutter at 45.45 baud off tune\n  offset  AFC   1 %% CER   cost\n");
    for (const double offset : {50.0, -50.0}) {
        for (const bool afcOff : {false, true}) {
            if (!wanted("offsets"))
                break;
            Condition c;
            c.offsetHz = offset;
            c.afcOff = afcOff;
            c.modes = {Mode::Flutter};
            const auto rows = sweep(c, options, folder.path());
            const auto at = snrAtOnePercent(rows, 0);
            offTune[{int(offset), afcOff}] = at;
            std::printf("  %+4.0f Hz  %-4s %s  %s\n", offset, afcOff ? "off" : "on",
                        qPrintable(dbText(at)),
                        at && onTune ? qPrintable(QString::asprintf("%+.1f dB", *at - *onTune))
                                     : "");
            std::fflush(stdout);
        }
    }

    // What the rate reduction without an anti-alias filter costs: noise over
    // the whole band folds into the decoder's band.
    if (wanted("white")) {
        Condition white;
        white.whiteNoise = true;
        const auto whiteRows = sweep(white, options, folder.path());
        printTable("45.45 baud, white noise over the whole band (SNR still in 3000 Hz)", white,
                   whiteRows);
        std::printf("  1 %% CER:");
        for (int m = 0; m < 4; ++m)
            std::printf("  %s %s", kModeNames[m],
                        qPrintable(dbText(snrAtOnePercent(whiteRows, std::size_t(m)))));
        std::printf("\n");
    }

    const bool flutterOnTune = (wanted("speeds") && measuredBaud(0) && measuredMode(0))
                               || (!wanted("speeds") && wanted("offsets"));
    if (flutterOnTune || wanted("offsets"))
        std::printf("\nTargets\n");
    if (flutterOnTune)
        std::printf("  Flutter 45.45 baud reaches 1 %% CER at -7 dB or lower: %s (%s)\n",
                    onTune && *onTune <= -7.0 ? "met" : "not met", qPrintable(dbText(onTune)));
    for (const int offset : {50, -50}) {
        if (!wanted("offsets"))
            break;
        const auto at = offTune[{offset, false}];
        const bool met = at && onTune && *at - *onTune <= 1.0;
        std::printf("  %+d Hz with AFC costs at most 1 dB: %s\n", offset, met ? "met" : "not met");
    }
    return 0;
}
