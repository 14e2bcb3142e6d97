/*
 * Runs a real QSOAudioRecorder over a fake WaveAudio that logs its commands and can be scripted to
 * refuse some, so that command sequences, retries and messages can be compared exactly. The
 * fixture installs the fake machine first, since its clock gives the recording's start and its
 * prompts catch the messages. A test then scripts refusals, queues prompt answers, calls the
 * recorder and looks at commands, prompts, debug lines and files. Scripted results are used up one
 * per command, after which that command succeeds again.
 */
#include "phone/QSOAudioRecorder.h"

#include "common/Common.h"
#include "phone/FakeWaveAudio.h"
#include "platform/FakeMachine.h"
#include "platform/PromptService.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using phone::FakeWaveAudio;
using phone::QSOAudioRecorder;

const QString kAlias = QStringLiteral("MVQSOsound");
const QString kTitle = QStringLiteral("Ledgerly QSO Audio");

class RecorderTest : public ::testing::Test, protected platform::FakeMachine
{
protected:
    // The order matters: the fake machine and the documents folder must be in place before the
    // data folder is created, and the sink is set before Initialize so that its lines are caught
    // too. The clock carries 640 ms, which the recorder's start time must drop.
    void SetUp() override
    {
        install();
        clock.now = {2024, 5, 1, 13, 45, 7, 640};
        os.documents = dir.path() + "/Documents";
        QDir().mkpath(os.documents);
        common::Common::Initialize(dir.path() + "/ErrorLog.txt");
        common::Common::CreateDataFolder();
        recorder.setDebugSink([this](const QString &line) { debugLines << line; });
        recorder.Initialize();
        ASSERT_TRUE(recorder.CreateAudioFolder());
    }
    void TearDown() override { uninstall(); }

    // Reads the prompts asked since the last clear, so a test that loops over cases has to clear
    // them for each one.
    QStringList shown() const
    {
        QStringList texts;
        for (const auto &a : prompts.asked()) {
            EXPECT_EQ(a.title, kTitle);
            texts << a.text;
        }
        return texts;
    }
    QString folder() const { return recorder.GetQSOAudioPath(); }

    QTemporaryDir dir;
    // Declared before the recorder, which keeps a reference to it, so it is built first and
    // destroyed after it.
    FakeWaveAudio audio;
    QSOAudioRecorder recorder{audio};
    QStringList debugLines;
};

TEST_F(RecorderTest, StartingSendsOpenSetRecordAndNotesTheSecond)
{
    EXPECT_EQ(recorder.GetLastAudiBegin(), QDateTime(QDate(4000, 1, 1), QTime(0, 0), Qt::UTC));
    ASSERT_TRUE(recorder.StartRecording(kAlias, 3));
    // Two channels of 8 bits make a frame of 2 bytes, hence alignment 2, and 6000 frames a second
    // times 2 gives 12000 bytes a second. The input number is the device passed to StartRecording.
    EXPECT_EQ(audio.commands,
              QStringList({"open new Type waveaudio Alias MVQSOsound",
                           "set MVQSOsound bitspersample 8 channels 2 alignment 2 samplespersec "
                           "6000 bytespersec 12000 format tag pcm input 3",
                           "record MVQSOsound"}));
    EXPECT_EQ(recorder.GetLastAudiBegin(), QDateTime(QDate(2024, 5, 1), QTime(13, 45, 7), Qt::UTC));
    EXPECT_EQ(audio.folder, folder());

    // One recording at a time: nothing is sent.
    EXPECT_FALSE(recorder.StartRecording("other", 1));
    EXPECT_EQ(audio.commands.size(), 3);
}

TEST_F(RecorderTest, RefusedCommandsAreRetriedOnceAndShown)
{
    struct Case
    {
        const char *name;
        std::vector<std::pair<const char *, std::deque<int>>> script;
        bool start;                // else a start, then a save of path
        const char *message;       // "" none
        const char *lastCommand;   // the last command sent
        int closes;
        bool recordingAfter;
    };
    // An alias in use (289) is closed and opened once more; with 289 twice, the second open is the
    // last command. A record refused with 262 is also retried after one close, but 328 is given up
    // at once. A refused stop leaves the recording in progress, while a refused close ends it,
    // since the save came before.
    const Case cases[] = {
        {"alias in use", {{"open", {289}}}, true, "", "record MVQSOsound", 1, true},
        {"alias in use twice", {{"open", {289, 289}}}, true,
         "unable to open waveaudio, Result = 289 - mciERR_DUPLICATE_ALIAS",
         "open new Type waveaudio Alias MVQSOsound", 1, false},
        {"no such input", {{"record", {328}}}, true,
         "unable to start recording: invalid soundcard selected", "record MVQSOsound", 0, false},
        {"hardware twice", {{"record", {262, 262}}}, true,
         "unable to start recording, Result = 262 - mciERR_HARDWARE", "record MVQSOsound", 1,
         false},
        {"stop refused", {{"stop", {262}}}, false,
         "unable to stop recording, Result = 262 - mciERR_HARDWARE", "stop MVQSOsound", 0, true},
        {"close refused", {{"close", {262}}}, false,
         "unable to close MVQSOsound, Result = 262 - mciERR_HARDWARE", "close MVQSOsound", 1,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new fake and recorder for each row, so no open alias, leftover script or recording
        // carries over; the prompts are shared and need clearing.
        FakeWaveAudio fresh;
        QSOAudioRecorder r(fresh);
        QStringList lines;
        r.setDebugSink([&lines](const QString &line) { lines << line; });
        r.Initialize();
        r.SetQSOAudioPath(folder());
        prompts.clear();
        for (const auto &[word, results] : c.script)
            fresh.script[word] = results;
        if (*c.message)
            prompts.answerNext(platform::Msg::Ok);
        const bool started = r.StartRecording(kAlias, 1);
        const QString path = folder() + "/K1ABC.wav";
        if (!c.start) {
            ASSERT_TRUE(started);
            EXPECT_EQ(r.StopSaveRecording(kAlias, path), false);
        }
        EXPECT_EQ(shown(), *c.message ? QStringList{c.message} : QStringList());
        EXPECT_EQ(fresh.commands.last(), c.lastCommand);
        EXPECT_EQ(fresh.commands.filter("close").size(), c.closes);
        EXPECT_EQ(r.RecordingInProgress(), c.recordingAfter);
        // Every message but the invalid card's is also a debug line.
        if (*c.message) {
            // "no such input" is the one start that has a message and no close, so it expects 0
            // debug lines; "stop refused" has no close either but is a save, so it expects 1.
            EXPECT_EQ(lines.filter(c.message).size(), c.start && c.closes == 0 ? 0 : 1);
        }
        // The file was written before the close failed, yet the save counts as failed, so the last
        // recording's path stays empty.
        if (QString(c.name) == "close refused") {
            EXPECT_TRUE(QFile::exists(path));
            EXPECT_EQ(r.GetLastAudioPathname(), "");
        }
    }
}

TEST_F(RecorderTest, AbandoningShowsFailuresOnlyForANamedChannel)
{
    ASSERT_TRUE(recorder.StartRecording(kAlias, 0));
    // Two refusals for the first two abandons; the third finds the script used up and succeeds.
    audio.script["stop"] = {262, 262};
    recorder.AbandonRecording("");
    EXPECT_TRUE(prompts.asked().isEmpty());
    EXPECT_EQ(debugLines.filter("QSOAudioModule.AbandonRecording unable to stop recording, "
                                "Result = 262 - mciERR_HARDWARE").size(), 1);
    prompts.answerNext(platform::Msg::Ok);
    recorder.AbandonRecording("x");
    EXPECT_EQ(shown(), QStringList({"unable to stop recording, Result = 262 - mciERR_HARDWARE"}));
    // A failed stop does not clear the flag, so abandoning can be tried again.
    EXPECT_TRUE(recorder.RecordingInProgress());
    recorder.AbandonRecording(kAlias);
    EXPECT_FALSE(recorder.RecordingInProgress());
    EXPECT_EQ(audio.commands.last(), "close MVQSOsound");
}

TEST_F(RecorderTest, AFailedSaveKeepsTheCaptureUnderTheAudioName)
{
    // The name comes from the recording's start, which the fixed clock makes the same for both
    // rows.
    const QString kept = folder() + "/Audio-2024-05-01-13-45-07.wav";
    struct Case
    {
        const char *name;
        QString path;
        QString message;
    };
    const Case cases[] = {
        {"no path", "", "unable to save recording: no pathname specified"},
        {"missing folder", folder() + "/gone/K1ABC.wav",
         "unable to save recording, folder does not exist: " + folder() + "/gone"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both rows keep their capture under this one name, so the earlier file has to go for the
        // later check to prove anything.
        QFile::remove(kept);
        prompts.clear();
        prompts.answerNext(platform::Msg::Ok);
        ASSERT_TRUE(recorder.StartRecording(kAlias, 0));
        EXPECT_FALSE(recorder.StopSaveRecording(kAlias, c.path));
        EXPECT_EQ(shown(), QStringList({c.message + "; the recording was kept as " + kept}));
        EXPECT_TRUE(QFile::exists(kept));
        EXPECT_FALSE(recorder.RecordingInProgress());
        EXPECT_EQ(recorder.GetLastAudioPathname(), "");
        recorder.AbandonRecording(kAlias); // recording no more: nothing sent
        EXPECT_NE(audio.commands.last(), "close MVQSOsound");
        // The alias is still open: the next start closes and opens again.
        audio.script["open"] = {289};
    }
    EXPECT_EQ(audio.commands.filter("save MVQSOsound \"" + kept + "\"").size(), 2);
}

TEST_F(RecorderTest, NamesAndErrorNames)
{
    const QDateTime begin(QDate(2024, 5, 1), QTime(13, 45, 7), Qt::UTC);
    // Slashes become hyphens, a blank callsign becomes Audio, and "../x" does not lead out of the
    // folder.
    EXPECT_EQ(recorder.GetPathname("DL/K1ABC/P", begin),
              folder() + "/DL-K1ABC-P-2024-05-01-13-45-07.wav");
    EXPECT_EQ(recorder.GetPathname("  ", begin), folder() + "/Audio-2024-05-01-13-45-07.wav");
    EXPECT_EQ(QFileInfo(recorder.GetPathname("../x", begin)).absolutePath(), folder());

    struct Rename
    {
        const char *from, *call, *to;
    };
    // The date part and ".wav" are 19 + 4 = 23 characters. N0CALL has six characters, so keeping
    // from the seventh would leave a second hyphen; matching the date avoids that. "Audio-x.wav"
    // has no date, so dropping six characters leaves "x.wav".
    for (const Rename &r : {Rename{"Audio-2024-05-01-13-45-07.wav", "K1ABC", "K1ABC-2024-05-01-13-45-07.wav"},
                            Rename{"N0CALL-2024-05-01-13-45-07.wav", "K1ABC", "K1ABC-2024-05-01-13-45-07.wav"},
                            Rename{"Audio-x.wav", "K1ABC", "K1ABC-x.wav"},
                            Rename{"Audio-2024-05-01-13-45-07.wav", " ", ""}}) {
        const QString moved = phone::renamedRecordingPathname("/a/" + QString(r.from), r.call);
        EXPECT_EQ(moved, *r.to ? "/a/" + QString(r.to) : QString()) << r.from;
    }

    EXPECT_EQ(phone::GetMCIErrorString(283), "mciERR_FLAGS_NOT_COMPATIBLE");
    EXPECT_EQ(phone::GetMCIErrorString(512), "mciERR_CUSTOM_DRIVER_B");
    EXPECT_EQ(phone::GetMCIErrorString(256), "mciERR_BASE");
    int named = 0;
    // Counting the names over 0 to 1023 catches one added or lost among the numbers not checked by
    // hand.
    for (int n = 0; n < 1024; ++n)
        named += phone::GetMCIErrorString(n) != "unknown";
    EXPECT_EQ(named, 76);
    for (int n : {258, 260, 284, 285, 313, 319, 330, 335, 344, 345, 350, 511, 0, -1})
        EXPECT_EQ(phone::GetMCIErrorString(n), "unknown") << n;
}

TEST_F(RecorderTest, TheFolderFallsBackToTheDataFolderAndTheLastPathLasts)
{
    const QString fallback = common::Common::GetDataFolderPathname() + "/QSOAudio";
    EXPECT_EQ(folder(), fallback);
    EXPECT_TRUE(QFileInfo(fallback).isDir());

    // A configured folder that does not exist is passed over for the default one, and the setting
    // itself is left as it was.
    platform::settingsFor("Morvane").setValue("Configuration", "QSOAudioFolder", "/nowhere/audio");
    debugLines.clear();
    EXPECT_TRUE(recorder.CreateAudioFolder());
    EXPECT_EQ(folder(), fallback);
    EXPECT_EQ(debugLines, QStringList({"QSOAudioModule.CreateAudioFolder: /nowhere/audio does not "
                                       "exist; using " + fallback}));
    EXPECT_EQ(platform::settingsFor("Morvane").value("Configuration", "QSOAudioFolder", ""),
              "/nowhere/audio");

    // The last recording lasts from one run to the next; a recording still
    // under way at the end is abandoned.
    ASSERT_TRUE(recorder.StartRecording(kAlias, 0));
    recorder.SetLastAudioPathname(fallback + "/K1ABC.wav");
    recorder.Terminate();
    // Skips the three commands of the start: Terminate stops and closes without a save.
    EXPECT_EQ(audio.commands.mid(3), QStringList({"stop MVQSOsound", "close MVQSOsound"}));
    QSOAudioRecorder next(audio);
    next.Initialize();
    EXPECT_EQ(next.GetLastAudioPathname(), fallback + "/K1ABC.wav");

    // Playing: only an existing file.
    recorder.PlayLastQSOAudio();
    EXPECT_FALSE(audio.commands.last().startsWith("play"));
    // The temporary QFile creates an empty file and closes it at the end of the statement.
    QFile(fallback + "/K1ABC.wav").open(QIODevice::WriteOnly);
    recorder.PlayLastQSOAudio();
    EXPECT_EQ(audio.commands.last(), "play " + fallback + "/K1ABC.wav");
}

} // namespace
