// The real engine program started by Morvane's window: entering RTTY starts
// it, leaving RTTY suspends it, closing ends it. Audio is the engine's
// "loopback" device; no serial port is used.
#include "mainwindow/MainWindowFixture.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/AppFolders.h"
#include "platform/EngineClient.h"
#include "platform/WavFile.h"
#include "decoder/DecoderOutput.h"
#include "decoder/DecoderSettings.h"
#include "decoder/ReceiveProcessing.h"
#include "display/ReceivePanes.h"
#include "rttyengine/BaudotEncoder.h"
#include "rtty/engine/EngineLauncher.h"
#include "rtty/engine/MMTTYSharedBlock.h"
#include "rtty/engine/MMTTYModule.h"
#include "platform/testing/EventWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <functional>

namespace rtty {
namespace {

using mainwindow::MorvaneMain;

// The program as Morvane would start it, found where the build put it.
class BuiltEngineLauncher final : public EngineLauncher
{
public:
    qint64 start(const QString &program, const QStringList &arguments) override
    {
        requested = program;
        pid = m_real.start(QDir(platform::executableFolder()).filePath(MORVANE_RTTY_ENGINE),
                           arguments);
        return pid;
    }
    void end(qint64 endPid) override { m_real.end(endPid); }

    QString requested;
    qint64 pid = 0;

private:
    ProcessLauncher m_real;
};

class EngineLinkProgramTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The real engine program: the timers that talk to it run on the wall clock.
        timerHold.releaseAll();
        ASSERT_TRUE(platform::ensureUserFolder());
        QFile ini(platform::userFile(QStringLiteral("mmtty.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("[Define]\nSoundDevice=-1\nSoundOutDevice=-1\nSoundStereo=0\n[Engine]\n"
                  "InputDevice=loopback\nOutputDevice=loopback\nClock=free\n");
        ini.close();
        MMTTYModule::installLauncher(&launcher);
    }
    void TearDown() override
    {
        MMTTYModule::installLauncher(&engineLauncher);
        MainWindowTest::TearDown();
    }

    static bool waitFor(const std::function<bool()> &done)
    {
        return platform::testing::waitFor(done);
    }
    static bool processGone(qint64 pid)
    {
        return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
    }

    BuiltEngineLauncher launcher;
};

TEST_F(EngineLinkProgramTest, EnteringRttyStartsTheEngineLeavingSuspendsClosingEndsIt)
{
    MorvaneMain &main = startShown("1");
    ASSERT_TRUE(waitFor([] { return MMTTYModule::MMTTYhWnd() != 0; }))
        << "the engine's window was not found";
    EXPECT_EQ(launcher.requested,
              platform::joinPath(platform::executableFolder(), "morvane-rtty-engine"));
    ASSERT_NE(launcher.pid, 0);
    EXPECT_TRUE(MMTTYModule::GetEnabled());

    main.modes.setMode(common::OperatingMode::CW);
    EXPECT_TRUE(MMTTYModule::GetSuspended());
    EXPECT_FALSE(processGone(launcher.pid));

    // The close is cancelled while the engine is asked to exit, unless a loaded
    // machine's slow shutdown steps already saw its window go.
    if (main.close()) {
        EXPECT_EQ(MMTTYModule::MMTTYhWnd(), 0) << "closed with the engine's window still there";
    }
    ASSERT_TRUE(waitFor([this] { return ends == 1; })) << "the program did not end";
    EXPECT_TRUE(waitFor([this] { return processGone(launcher.pid); }))
        << "the engine process remains";
}

// Typed text, F2 then F4, through the real engine into a "file:" output:
// Sorrelin's receive chain reads back exactly the text, the carrier ends
// with the last stop bit, and pane 0 echoes the text from its first letter.
TEST_F(EngineLinkProgramTest, TypedTextGoesOutWholeAndIsEchoedFromItsFirstLetter)
{
    QTemporaryDir out;
    const QString wav = out.filePath("tx.wav");
    {
        QFile ini(platform::userFile(QStringLiteral("mmtty.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(("[Define]\nSoundDevice=-1\nSoundOutDevice=-1\nSoundStereo=0\n[Engine]\n"
                   "InputDevice=loopback\nOutputDevice=file:" + wav + "\nClock=free\n")
                      .toLocal8Bit());
    }
    MorvaneMain &main = startShown("1");
    ASSERT_TRUE(waitFor([] { return MMTTYModule::GetMMTTYState() == 2; }))
        << "the engine never reported its switches";
    const QString sent = QStringLiteral("RYRYRY CQ CQ DE K1ABC K1ABC K");
    QTextEdit *pane = main.panes().Display[0];
    pane->clear();
    main.Keyboard->setPlainText(sent);
    QTest::keyClick(main.Keyboard, Qt::Key_F2);
    QTest::keyClick(main.Keyboard, Qt::Key_F4);
    bool keyed = false;
    ASSERT_TRUE(waitFor(
        [&keyed] {
            keyed = keyed || MMTTYModule::Transmitting();
            return keyed && !MMTTYModule::Transmitting();
        }))
        << "the transmission did not end";
    EXPECT_TRUE(waitFor([&] { return pane->toPlainText().trimmed() == sent; }))
        << pane->toPlainText().toStdString();
    // The close waits for the engine, unless a loaded machine's slow shutdown
    // steps already saw it go: either way the program ends, once.
    main.close();
    ASSERT_TRUE(waitFor([this] { return ends == 1; })) << "the program did not end";

    // The keyed stretch: the preamble, two LTRS and the text's frames.
    platform::WavReader reader;
    ASSERT_TRUE(reader.open(wav)) << reader.errorText().toStdString();
    std::vector<float> samples(std::size_t(reader.frames()));
    samples.resize(reader.read(samples));
    const auto loud = [](float v) { return std::abs(v) > 0.01f; };
    const auto first = std::find_if(samples.begin(), samples.end(), loud);
    const auto last = std::find_if(samples.rbegin(), samples.rend(), loud);
    ASSERT_NE(first, samples.end()) << "nothing was sent";
    rttyengine::BaudotEncoder encoder;
    encoder.setUsos(true);
    std::size_t frames = 2;
    for (const QChar c : sent)
        frames += encoder.encode(c.unicode()).size();
    const double expected = 0.150 * 48000.0 + double(frames) * 7.5 * 48000.0 / 45.45;
    const double keyedSamples = double(std::distance(first, last.base()));
    EXPECT_NEAR(keyedSamples, expected, 48.0) << "nothing keyed after the last stop bit, nothing lost";

    decoder::DecoderState state;
    state.settings.BaudIndex = 0;
    state.settings.SampleRate = decoder::SampleRateForBaudIndex(0);
    state.settings.DecodeMode = decoder::Mode::Flutter;
    state.settings.RxPath = 1;
    state.settings.SquelchOn = 0;
    struct Text final : decoder::DecoderOutput
    {
        void PostToHost(int code, std::int32_t value) override
        {
            if (code == decoder::HostCode::MMTTY_CHAR)
                text.append(QChar(char16_t(value)));
        }
        void SetStatusText(int, const QString &) override {}
        int MessageBox(const QString &, const QString &, int, bool) override { return 1; }
        void SetMenuCheck(int, bool) override {}
        QString text;
    } copy;
    std::vector<std::int16_t> pcm;
    for (const float v : samples)
        pcm.push_back(std::int16_t(std::lround(std::clamp(v, -1.0f, 32767.0f / 32768.0f) * 32768.0f)));
    pcm.resize(pcm.size() + 48000 * 2, 0); // the chain's delay passes
    decoder::ReceiveProcessing chain(state, copy, nullptr);
    double phase = 0.0;
    for (std::size_t at = 0; at < pcm.size(); at += 2048) {
        auto lock = chain.lockFeed();
        chain.Feed(pcm.data() + at, int(std::min<std::size_t>(2048, pcm.size() - at)), 1, phase);
    }
    EXPECT_EQ(copy.text.trimmed(), sent);
}

// The decoder's engine-client control with a decoder program that is a copy
// of the engine, as Sorrelin's own would be found in the program's folder.
class EngineClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(platform::ensureUserFolder());
        QFile ini(platform::userFile(QStringLiteral("mmtty.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("[Define]\nSoundDevice=-1\nSoundOutDevice=-1\nSoundStereo=0\n[Engine]\n"
                  "InputDevice=loopback\nOutputDevice=loopback\nClock=free\n");
        ini.close();
        program = folder.filePath("SorrelinTest");
        ASSERT_TRUE(QFile::copy(QDir(platform::executableFolder()).filePath(MORVANE_RTTY_ENGINE),
                                program));
        ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner |
                                                       QFile::ExeOwner));
    }
    static bool processGone(qint64 pid) { return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH; }

    QTemporaryDir folder;
    QString program;
    platform::EngineClient client{DecoderClientProtocol()};
};

TEST_F(EngineClientTest, ActivationConnectsDeactivationEndsTheChild)
{
    QSignalSpy connected(&client, &platform::EngineClient::OnConnected);
    QSignalSpy disconnected(&client, &platform::EngineClient::OnDisconnected);
    client.setProgramPath(program);
    client.setActive(true);
    EXPECT_FALSE(client.active()); // not before it has connected
    ASSERT_TRUE(connected.wait(platform::testing::kEventLimitMs));
    EXPECT_TRUE(client.active());
    const qint64 pid = client.childPid();
    ASSERT_NE(pid, 0);

    client.setActive(false);
    ASSERT_TRUE(disconnected.wait(platform::testing::kEventLimitMs));
    EXPECT_EQ(disconnected.front().front().value<qint16>(), 0);
    EXPECT_EQ(connected.size(), 1);
    EXPECT_FALSE(client.active());
    EXPECT_TRUE(processGone(pid));
}

TEST_F(EngineClientTest, AChildThatEndsByItselfOrNeverStartsDisconnectsWithTwo)
{
    QSignalSpy connected(&client, &platform::EngineClient::OnConnected);
    QSignalSpy disconnected(&client, &platform::EngineClient::OnDisconnected);
    client.setProgramPath(program);
    client.setActive(true);
    ASSERT_TRUE(connected.wait(platform::testing::kEventLimitMs));
    ASSERT_EQ(::kill(pid_t(client.childPid()), SIGKILL), 0);
    ASSERT_TRUE(disconnected.wait(platform::testing::kEventLimitMs));
    EXPECT_EQ(disconnected.takeFirst().front().value<qint16>(), 2);

    client.setProgramPath(folder.filePath("missing"));
    client.setActive(true);
    ASSERT_EQ(disconnected.size(), 1);
    EXPECT_EQ(disconnected.front().front().value<qint16>(), 2);
}

} // namespace
} // namespace rtty
