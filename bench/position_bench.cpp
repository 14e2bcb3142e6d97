// Position texts, grid squares and vectors as the log and the macros ask for
// them, and a megabyte of GPS receiver output through the sentence reader.
#include "position/DXGridModule.h"
#include "position/NmeaSentences.h"

#include <QByteArray>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

using namespace position;

// Times four jobs: reading coordinate texts, finding grid squares, computing vectors, and turning
// receiver bytes into sink calls. The first three step through a few fixed inputs, one call per
// iteration, so the rate reported is a mean over that mix. The fourth prepares its byte stream and
// chunk sizes before the timed loop, then replays them through a new assembler and a counting sink
// on every pass. Inputs are constants or come from fixed seeds, so two runs measure the same work.
const platform::NumberSymbols kSymbols{".", ","};

void BM_ParseLatLon(benchmark::State &state)
{
    const QStringList texts = {QStringLiteral("47 36' 30\" N"), QStringLiteral("122 19' 15\" W"),
                               QStringLiteral("48 07.038' N"),  QStringLiteral("N047 36.500"),
                               QStringLiteral("36' S"),         QStringLiteral("unreadable")};
    qsizetype i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LatLonModule::ParseLatLon(texts.at(i), kSymbols));
        // With six texts i runs 0 to 5 and back to 0, so the text without digits takes one call in
        // six.
        i = (i + 1) % texts.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseLatLon);

void BM_GetGridSquare(benchmark::State &state)
{
    // In the last entry degrees, minutes and seconds are all zero, so a sign can come from the
    // fourth field alone.
    const LatLonPosition positions[] = {{{47, 36, 30, -1}, {122, 19, 15, -1}},
                                        {{33, 51, 15, 1}, {151, 12, 30, 1}},
                                        {{0, 0, 0, -1}, {0, 0, 0, 1}}};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(DXGridModule::GetGridSquare(positions[i]));
        i = (i + 1) % std::size(positions);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetGridSquare);

void BM_ComputeVector(benchmark::State &state)
{
    const LatLonPosition jfk{{40, 38, 0, -1}, {73, 47, 0, -1}};
    const QString lat = QStringLiteral("33 57' 0\" N");
    const QString lon = QStringLiteral("118 24' 0\" W");
    bool longPath = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LatLonModule::ComputeVector(
            lat, lon, jfk, longPath ? QStringLiteral("L") : QStringLiteral("S"), true));
        // Flipped after each call, so "S" and "L" get equal shares of the time.
        longPath = !longPath;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ComputeVector);

// The callbacks do next to nothing, which keeps the measured time on the reader; the count gives
// the benchmark a result that depends on them.
class CountingSink final : public GPSModule::GpsSink
{
public:
    void ShowSatellites(const QString &) override { ++acts; }
    void NewPosition(const QString &, const QString &) override { ++acts; }
    void ShowCourse(const QString &) override { ++acts; }
    void ShowSpeed(double) override { ++acts; }
    long acts = 0;
};

// One megabyte of GGA, RMC, other sentences and line noise, fixed seed.
QByteArray receiverOutput()
{
    const QByteArray lines[] = {
        "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n",
        "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n",
        "$GNGGA,123520,4807.040,N,01131.002,E,1,12,0.8,545.6,M,46.9,M,,\r\n",
        "$GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00*74\r\n",
        "$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39\r\n",
    };
    std::mt19937 random(12345);
    QByteArray out;
    out.reserve(1 << 20);
    while (out.size() < (1 << 20)) {
        // Values 0 to 4 pick a line and 5 to 7 give 0 to 199 noise bytes, so noise may split the
        // stream between sentences but not inside one.
        const unsigned pick = random() % 8;
        if (pick < 5) {
            out += lines[pick];
        } else {
            const int noise = int(random() % 200);
            for (int i = 0; i < noise; ++i)
                out += char(random() % 256);
        }
    }
    // The last append can overshoot; the cut may leave a sentence unfinished at the end.
    out.resize(1 << 20);
    return out;
}

void BM_HandleIncomingChar(benchmark::State &state)
{
    const QByteArray bytes = receiverOutput();
    std::mt19937 random(54321);
    std::vector<qsizetype> arrivals;
    for (qsizetype at = 0; at < bytes.size();) {
        // Chunks of 1 to 64 bytes ignore sentence ends, so the assembler must carry partial
        // sentences between calls. The last chunk may reach past the data; mid() shortens it.
        const qsizetype n = qsizetype(random() % 64) + 1;
        arrivals.push_back(n);
        at += n;
    }
    for (auto _ : state) {
        GPSModule::SentenceAssembler assembler;
        CountingSink sink;
        qsizetype at = 0;
        for (const qsizetype n : arrivals) {
            GPSModule::HandleIncomingBytes(assembler, bytes.mid(at, n), sink, kSymbols);
            at += n;
        }
        // Checked once per pass: after a full megabyte with noise the buffer must still be within
        // its limit.
        if (assembler.buffered() > GPSModule::kMaxSentenceChars) {
            std::fprintf(stderr, "the assembler holds %lld characters\n",
                         static_cast<long long>(assembler.buffered()));
            std::abort();
        }
        benchmark::DoNotOptimize(sink.acts);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_HandleIncomingChar)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
