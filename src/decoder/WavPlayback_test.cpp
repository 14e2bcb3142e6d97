/*
 * Tests the receive chain's commands for playing a .wav file and for saving decoded text. A test
 * builds a rig, queues the answer to the file dialog, calls the command and then looks at the
 * recorded messages, menu check marks, stored names and run state. The answer has to be queued
 * before the command asks for it. Playback runs beside the test's own thread, so a test waits for
 * its end before it reads what was decoded.
 */
#include "decoder/DecodeTestSupport.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace decoder {
namespace {

using testing::ChainRig;
using testing::kFixtureText;

// Spelled here too: stored files rely on it.
const QString kSorrelinSection = QStringLiteral("Sorrelin");

std::vector<std::int16_t> fixtureSamples(const QString &text = kFixtureText)
{
    return signal::ToPcm16(signal::RttyFixture(text, signal::RttyTone{}));
}

// The file passes the format check, but its samples begin later than after a plain 44-byte header,
// so a reader that assumes a fixed offset would take the strings for sound.
bool writeWithListChunk(const QString &path, const std::vector<std::int16_t> &samples)
{
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    // Set before the samples, the strings go into a LIST chunk ahead of the data.
    sf_set_string(file, SF_STR_TITLE, "Contact");
    sf_set_string(file, SF_STR_COMMENT, "recorded off the air");
    sf_write_short(file, samples.data(), sf_count_t(samples.size()));
    return sf_close(file) == 0;
}

// Goes through the recorded marks in order and keeps the last one for the command, so on followed
// by off counts as off. A command without a mark counts as off too.
bool checkedOn(const FakeDecoderOutput &output, int menuId)
{
    bool on = false;
    for (const auto &c : output.checks())
        if (c.commandId == menuId)
            on = c.checked;
    return on;
}

// Waits for the playback to end and checks that it left its command off.
void expectPlaybackEnded(ChainRig &rig)
{
    // Comes first because PlayingWav stays 1 while the playback is still working.
    rig.chain->waitForPlaybackEnd();
    EXPECT_EQ(rig.state.run.PlayingWav.load(), 0);
    EXPECT_FALSE(checkedOn(rig.output, MenuId::PlayWavFile));
}

TEST(PlayWavFile, RefusesAnythingButMono16Bit48kHz)
{
    struct Case
    {
        const char *name;
        int rate, channels, subFormat;
    };
    const Case cases[] = {
        {"stereo 48 kHz", 48000, 2, SF_FORMAT_PCM_16},
        {"mono 44.1 kHz", 44100, 1, SF_FORMAT_PCM_16},
        {"mono 48 kHz 8-bit", 48000, 1, SF_FORMAT_PCM_U8},
        {"mono 48 kHz float", 48000, 1, SF_FORMAT_FLOAT},
        {"not a sound file", 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ChainRig rig;
        rig.create(rig.devices.addVirtualDevice("loopback"));
        const QString path = rig.dir.filePath("in.wav");
        if (c.rate == 0) {
            QFile text(path);
            ASSERT_TRUE(text.open(QIODevice::WriteOnly));
            text.write("RIFF but not really");
        } else {
            // The sample count grows with the channels to give 9600 frames in either case: stereo
            // needs 19200 interleaved values. The sound files here depart from the accepted format
            // in one point apiece, so a refusal can be traced to that point.
            ASSERT_TRUE(signal::WriteWav(path, std::vector<std::int16_t>(9600 * c.channels, 100),
                                         c.rate, c.channels, c.subFormat));
        }
        rig.prompts.answerNextFile(1, path);
        rig.chain->PlayWavFile();
        const auto messages = rig.output.messages();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].text, QStringLiteral("Sorry file is incorrect format"));
        EXPECT_EQ(rig.state.run.PlayingWav.load(), 0);
        // Expects no mark at all, not even on followed by off. The name of a refused file is not
        // stored either.
        EXPECT_TRUE(rig.output.checks().isEmpty());
        EXPECT_FALSE(rig.settings->value(kSorrelinSection, "RXopenwav").has_value());
    }
}

TEST(PlayWavFile, PlaysInBlocksThenHandsBackToTheLiveInput)
{
    // The playback waits in its first block while virtual time runs, so that
    // the live input has to stand aside meanwhile. (Declared before the rig,
    // which feeds them until it is gone.)
    std::mutex mutex;
    // firstBlockReached tells the test that the playback is held, and released lets it go on. The
    // mutex guards both flags, and the two lists while the playback runs.
    std::condition_variable changed;
    bool firstBlockReached = false;
    bool released = false;
    std::vector<int> blocks;
    std::vector<std::int64_t> reducedAtBlock;
    std::atomic<std::int64_t> reduced{0};

    ChainRig rig;
    rig.start(rig.addFileDevice(rig.writeWav("live.wav", fixtureSamples())));
    rig.run(0.2);
    rig.chain->processing().setReducedSampleHook([&](double) { ++reduced; });
    // The hook is called before its block is processed. Waiting in it holds the playback at a
    // known point while the test goes on running virtual time.
    rig.chain->setPlaybackBlockHook([&](int samples) {
        std::unique_lock lock(mutex);
        blocks.push_back(samples);
        reducedAtBlock.push_back(reduced);
        if (blocks.size() == 1) {
            firstBlockReached = true;
            changed.notify_all();
            changed.wait(lock, [&] { return released; });
        }
    });
    // 100000 samples make two full blocks of 48000 and a rest of 4000.
    const QString played = rig.writeWav("played.wav", std::vector<std::int16_t>(100000, 0));
    rig.prompts.answerNextFile(1, played);
    rig.chain->PlayWavFile();
    EXPECT_EQ(rig.state.run.PlayingWav.load(), 1);
    EXPECT_TRUE(checkedOn(rig.output, MenuId::PlayWavFile));
    EXPECT_EQ(rig.settings->value(kSorrelinSection, "RXopenwav"), played);
    {
        std::unique_lock lock(mutex);
        // The condition covers the case where the block was reached before this wait began.
        changed.wait(lock, [&] { return firstBlockReached; });
    }
    rig.run(0.5);
    EXPECT_FALSE(rig.chain->ProcessorRunning()); // the live processor stood aside
    const std::int64_t reducedBeforePlayback = reduced;
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    changed.notify_all();
    expectPlaybackEnded(rig);
    const std::int64_t reducedAfterPlayback = reduced;

    EXPECT_EQ(blocks, (std::vector<int>{48000, 48000, 4000}));
    // One reduced sample comes from four played ones: 48000 give 12000 and the last 4000 give
    // 1000. The count taken while the first block was held is the base, so the exact differences
    // also show that nothing else added samples once the playback went on.
    EXPECT_EQ(reducedAtBlock[1] - reducedBeforePlayback, 12000);
    EXPECT_EQ(reducedAtBlock[2] - reducedAtBlock[1], 12000);
    EXPECT_EQ(reducedAfterPlayback - reducedAtBlock[2], 1000);
    EXPECT_EQ(rig.state.run.InputState.load(), 3);

    // Virtual time has to pass before the live input takes over again: InputState goes from 3 back
    // to 1, and a second processor is started in place of the one that stood aside.
    rig.run(10.0);
    EXPECT_EQ(rig.state.run.InputState.load(), 1);
    EXPECT_TRUE(rig.chain->ProcessorRunning());
    EXPECT_EQ(rig.chain->processorsStarted(), 2);
    // The played silence broke into the live signal's lead-in; the text after it is whole.
    EXPECT_TRUE(rig.output.text().endsWith(kFixtureText)) << rig.output.text().toStdString();
}

TEST(PlayWavFile, AHeaderOnlyFileEndsAtOnce)
{
    ChainRig rig;
    rig.start(rig.addFileDevice(rig.writeWav("live.wav", fixtureSamples())));
    const QString empty = rig.writeWav("empty.wav", {});
    // 12 bytes of RIFF header, 24 of format chunk and 8 for the head of the data chunk make 44, so
    // the file holds no samples.
    ASSERT_EQ(QFileInfo(empty).size(), 44);
    rig.prompts.answerNextFile(1, empty);
    rig.chain->PlayWavFile();
    expectPlaybackEnded(rig);
    EXPECT_EQ(rig.state.run.InputState.load(), 3);
    rig.run(12.0);
    EXPECT_EQ(rig.state.run.InputState.load(), 1);
    // No virtual time passed before the playback, so the live signal has lost nothing and its text
    // comes out whole.
    EXPECT_EQ(rig.output.text(), kFixtureText);
}

TEST(PlayWavFile, ReadsTheDataChunkPastOtherChunks)
{
    ChainRig rig;
    // Nothing is sent to the loopback, so the decoded text can come from the file alone.
    rig.start(rig.devices.addVirtualDevice("loopback"));
    const QString path = rig.dir.filePath("listed.wav");
    ASSERT_TRUE(writeWithListChunk(path, fixtureSamples()));
    rig.prompts.answerNextFile(1, path);
    rig.chain->PlayWavFile();
    expectPlaybackEnded(rig);
    EXPECT_EQ(rig.output.text(), kFixtureText);
}

TEST(FileCommands, AFileThatCannotBeOpenedLeavesTheCommandOff)
{
    ChainRig rig;
    rig.create(rig.devices.addVirtualDevice("loopback"));
    rig.prompts.answerNextFile(1, rig.dir.filePath("missing.wav"));
    rig.chain->PlayWavFile();
    rig.prompts.answerNextFile(1, rig.dir.filePath("no/such/folder/text.txt"));
    rig.chain->SaveText();
    const auto messages = rig.output.messages();
    ASSERT_EQ(messages.size(), 2);
    for (const auto &m : messages)
        EXPECT_EQ(m.text, QStringLiteral("Could not open file specified"));
    EXPECT_EQ(rig.state.run.PlayingWav.load(), 0);
    EXPECT_EQ(rig.state.run.SaveTextOn.load(), 0);
    EXPECT_TRUE(rig.output.checks().isEmpty());
}

TEST(FileCommands, ACancelledOrFailedDialogDoesNothing)
{
    // Both paths could be opened, so the dialog's result alone has to stop the commands; the tests
    // that go ahead answer with 1.
    for (const int result : {255, 12290}) {
        SCOPED_TRACE(result);
        ChainRig rig;
        rig.create(rig.devices.addVirtualDevice("loopback"));
        const QString wav = rig.writeWav("ok.wav", fixtureSamples());
        rig.prompts.answerNextFile(result, wav);
        rig.chain->PlayWavFile();
        rig.prompts.answerNextFile(result, rig.dir.filePath("text.txt"));
        rig.chain->SaveText();
        EXPECT_TRUE(rig.output.messages().isEmpty());
        EXPECT_TRUE(rig.output.checks().isEmpty());
        EXPECT_EQ(rig.state.run.PlayingWav.load(), 0);
        EXPECT_EQ(rig.state.run.SaveTextOn.load(), 0);
        EXPECT_FALSE(QFile::exists(rig.dir.filePath("text.txt")));
    }
}

TEST(FileCommands, DialogsProposeFromTheStoredNames)
{
    struct Case
    {
        const char *key;
        QString stored; // empty: not stored
        QString proposed;
        bool save;
    };
    ChainRig rig;
    rig.create(rig.devices.addVirtualDevice("loopback"));
    const QString folder = QFileInfo(rig.settings->filePath()).absolutePath();
    // The cases share one rig and its settings, so for either key the row without a stored name
    // has to come first. Opening proposes the stored folder with a pattern, saving proposes the
    // full stored name. The last row's name has no extension, just a dot in its folder, and gives
    // an empty proposal.
    const Case cases[] = {
        {"RXopenwav", QString(), folder + "/*.wav", false},
        {"RXopenwav", "/radio/contests/cq.wav", "/radio/contests/*.wav", false},
        {"RXsavetext", QString(), folder + "/decodedtext.txt", true},
        {"RXsavetext", "/radio/log.txt", "/radio/log.txt", true},
        {"RXsavetext", "/radio/text.d/saved", QString(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key + (" " + c.stored.toStdString()));
        if (!c.stored.isEmpty())
            rig.settings->setValue(kSorrelinSection, c.key, c.stored);
        rig.prompts.clear();
        // Answering with 255 ends the command after the dialog, so no file is opened and the
        // stored names stay as the cases set them.
        rig.prompts.answerNextFile(255, QString());
        if (c.save)
            rig.chain->SaveText();
        else
            rig.chain->PlayWavFile();
        ASSERT_EQ(rig.prompts.asked().size(), 1);
        const auto &asked = rig.prompts.asked().first();
        const auto &request = rig.prompts.fileRequests().first();
        EXPECT_EQ(asked.text, c.proposed);
        EXPECT_EQ(asked.kind, c.save ? "saveFile" : "openFile");
        EXPECT_EQ(asked.title, c.save ? "Save Text to File" : "Play .wav Sound file");
        EXPECT_EQ(request.defaultExtension, c.save ? "txt" : "wav");
        EXPECT_EQ(request.filters,
                  (QStringList{c.save ? "Text Files (*.TXT)" : "Sound Files (*.wav)",
                               c.save ? "*.txt" : "*.wav", "All Files (*.*)", "*.*"}));
    }
}

TEST(SaveText, WritesEveryDecodedCharacterUntilTurnedOff)
{
    const QString text = QStringLiteral("CQ CQ TEST\nDE K1ABC K");
    ChainRig rig;
    rig.create(rig.devices.addVirtualDevice("loopback"));
    const QString saved = rig.dir.filePath("saved.txt");
    rig.prompts.answerNextFile(1, saved);
    rig.chain->SaveText();
    EXPECT_EQ(rig.state.run.SaveTextOn.load(), 1);
    EXPECT_TRUE(checkedOn(rig.output, MenuId::SaveText));
    EXPECT_EQ(rig.settings->value(kSorrelinSection, "RXsavetext"), saved);

    const QString played = rig.writeWav("text.wav", fixtureSamples(text));
    rig.prompts.answerNextFile(1, played);
    rig.chain->PlayWavFile();
    expectPlaybackEnded(rig);
    // Calling it again switches saving off. That has to wait for the end of the playback, or the
    // last characters would be missing from the file.
    rig.chain->SaveText();
    EXPECT_EQ(rig.state.run.SaveTextOn.load(), 0);
    EXPECT_FALSE(checkedOn(rig.output, MenuId::SaveText));

    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file gets CR LF where the output has a newline: the 21 characters become 22 bytes.
    EXPECT_EQ(file.readAll(), text.toLatin1().replace("\n", "\r\n"));
    EXPECT_EQ(rig.output.text(), text);
}

} // namespace
} // namespace decoder
