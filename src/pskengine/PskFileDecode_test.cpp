#include "platform/WavFile.h"
#include "pskengine/PskFileDecode.h"
#include "pskengine/PskSignal.h"

#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace pskengine;

namespace {

QString writeSignal(const QTemporaryDir &dir, const QString &name, const PskSignalOptions &options)
{
    const QString path = dir.filePath(name);
    EXPECT_TRUE(platform::writeWavMono(path, 8000, generatePskSignal(options)));
    return path;
}

} // namespace

TEST(PskFileDecode, TheFirstCharacterOfACleanFileIsDecoded)
{
    QTemporaryDir dir;
    PskSignalOptions options;
    options.text = "Wx here is fine";
    options.idleSeconds = 0.5;
    const std::optional<std::string> text =
        decodePskFile(writeSignal(dir, "clean.wav", options), {0, 1000, 0, 50, 0});
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, options.text);
    EXPECT_FALSE(decodePskFile(dir.filePath("absent.wav"), {}).has_value());
}

// The file waits for the receiver, so a machine with every core busy gives
// the same text as an idle one.
TEST(PskFileDecode, SameTextOnEveryRunWhileAllCoresAreBusy)
{
    QTemporaryDir dir;
    PskSignalOptions options;
    options.text = "cq cq de test test, 599 in noise k";
    options.frequencyHz = 1500.0;
    options.idleSeconds = 1.0;
    options.snrDb = -8.0;
    options.seed = 31;
    const QString path = writeSignal(dir, "noisy.wav", options);

    std::atomic<bool> stop{false};
    std::vector<std::thread> busy;
    for (unsigned i = 0; i < std::max(2u, std::thread::hardware_concurrency()); ++i)
        busy.emplace_back([&stop] {
            while (!stop.load(std::memory_order_relaxed)) {
            }
        });
    std::vector<std::string> runs;
    for (int run = 0; run < 5; ++run)
        runs.push_back(decodePskFile(path, {0, 1500, 0, 50, 0}).value_or("failed"));
    stop = true;
    for (std::thread &thread : busy)
        thread.join();
    for (int run = 1; run < 5; ++run)
        EXPECT_EQ(runs[static_cast<size_t>(run)], runs[0]) << "run " << run;
    EXPECT_NE(runs[0].find("de test"), std::string::npos) << runs[0];
}
