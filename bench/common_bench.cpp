// Log lines and settings reads happen on the GUI thread all through a run:
// a line must cost well under a millisecond, a settings read under 100 us,
// and 1,000 changes of one setting (a slider drag) under 50 ms.
#include "common/Common.h"
#include "platform/FakeMachine.h"
#include "platform/SettingsStore.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Machine : platform::FakeMachine
{
    Machine() { install(); }
    ~Machine() { uninstall(); }
};

void BM_WriteLogLine(benchmark::State &state)
{
    Machine machine;
    QTemporaryDir dir;
    common::Common::Initialize(dir.path() + "/ErrorLog.txt");
    common::Common::WriteLogLine("header"); // the log exists from here on
    for (auto _ : state)
        common::Common::WriteLogLine("PSKXcvr.Enable, Channel = 0, Frequency = 1500");
}
BENCHMARK(BM_WriteLogLine)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();

void BM_GetLongSettingOf2000Keys(benchmark::State &state)
{
    Machine machine;
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    for (int i = 0; i < 2000; ++i)
        common::Common::SaveSetting("Bench", "Section" + QString::number(i % 20),
                                    "Key" + QString::number(i), QString::number(i));
    int i = 0;
    for (auto _ : state) {
        const QString key = "Key" + QString::number(i % 2000);
        benchmark::DoNotOptimize(
            common::Common::GetLongSetting("Bench", "section" + QString::number(i % 20), key, "0"));
        ++i;
    }
    platform::flushSettings(); // while the folder exists
}
BENCHMARK(BM_GetLongSettingOf2000Keys)->Unit(benchmark::kMicrosecond);

// A write followed by the read that must see it.
void BM_WriteThenRead(benchmark::State &state)
{
    Machine machine;
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    for (int i = 0; i < 2000; ++i)
        common::Common::SaveSetting("Bench2", "S", "Key" + QString::number(i), "0");
    int i = 0;
    for (auto _ : state) {
        common::Common::SaveSetting("Bench2", "S", "Key7", QString::number(i));
        if (common::Common::GetLongSetting("Bench2", "S", "Key7", "0") != i)
            state.SkipWithError("a write was not visible to the next read");
        ++i;
    }
    platform::flushSettings(); // while the folder exists
}
BENCHMARK(BM_WriteThenRead)->Unit(benchmark::kMicrosecond);

// 1,000 changes of one key in a 300-key store, each batch on a store that has
// written nothing yet: its first change goes to disk at once (the dearest
// case), the rest gather in memory. One iteration is one batch.
void BM_ThousandChangingWrites(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Bench3.ini");
    {
        platform::SettingsStore store(path);
        for (int i = 0; i < 300; ++i)
            store.setValue("Section" + QString::number(i % 10), "Key" + QString::number(i),
                           "value " + QString::number(i));
    }
    int value = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<platform::SettingsStore>(path);
        store->value("Display", "Slider"); // read before the clock runs
        state.ResumeTiming();
        for (int i = 0; i < 1000; ++i)
            store->setValue("Display", "Slider", QString::number(++value));
        state.PauseTiming();
        store.reset(); // the gathered writes reach the file
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ThousandChangingWrites)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
