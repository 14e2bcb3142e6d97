// The engine program itself, started as a child against a host in this test.
#include "decoder/DecodeTestSupport.h"
#include "platform/AppFolders.h"
#include "platform/SharedMemory.h"
#include "platform/WavFile.h"
#include "platform/WindowMessages.h"
#include "rtty/protocol/EngineProtocol.h"
#include "platform/testing/EventWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

#include <csignal>

using namespace rttyengine;

namespace {

// One report of the engine, kept in order of arrival.
struct Posted
{
    int code;
    qint32 value;
};

// The host's main window: records the engine's reports.
class TestHost : public QObject
{
public:
    std::vector<Posted> reports;
    int count(int code) const
    {
        return int(std::count_if(reports.begin(), reports.end(),
                                 [code](const Posted &p) { return p.code == code; }));
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != platform::WindowMessageEvent::eventType())
            return QObject::event(event);
        const auto &m = static_cast<platform::WindowMessageEvent *>(event)->message();
        // Messages under another name are swallowed without being recorded.
        if (m.message == platform::registerMessage(kMessageName))
            reports.push_back({m.wParam, m.lParam});
        return true;
    }
};

using platform::testing::waitFor;

// Runs the real engine as a child process that finds its host by the handle on the command line.
// Commands go out as posted window messages, reports come back to TestHost through the event loop,
// and names and the version pass through the shared block.
class EngineProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hostHandle = platform::windowMessages().registerEndpoint(&host);
        ASSERT_NE(hostHandle, 0);
        blockHost = quint32(hostHandle);
        block = platform::SharedMemory::create(kBlockName, blockHost, Block::kBytes);
        ASSERT_TRUE(block);
        initializeBlock(block->data());
        // The ini must be there before a child starts; tests that need a file as input or output
        // write it again before startEngine().
        writeIni(QString());
    }
    void TearDown() override
    {
        // Still running when a test stopped at a failed assertion; the child must not live on into
        // the next test.
        if (engine.state() != QProcess::NotRunning) {
            engine.kill();
            engine.waitForFinished();
        }
        // Zero when the test has already taken the host window away.
        if (hostHandle != 0)
            platform::windowMessages().unregisterWindow(hostHandle);
        platform::SharedMemory::remove(kBlockName, blockHost);
        // Stored profiles would otherwise reach the next test; the ini itself is written afresh by
        // SetUp().
        QFile::remove(platform::joinPath(platform::userFolder(), "mmtty-profiles.ini"));
    }
    // An empty output means loopback. Both names are filled in by one arg() call, so a percent
    // sign in a path is not taken for a placeholder.
    void writeIni(const QString &output, const QString &input = QStringLiteral("loopback"))
    {
        QFile ini(platform::userFile(QStringLiteral("mmtty.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(QStringLiteral("[Define]\nSoundDevice=-1\nSoundOutDevice=-1\n[Engine]\n"
                                 "InputDevice=%2\nOutputDevice=%1\nClock=free\n"
                                 "Mark=2125\nShift=170\nTxLevel=50\n")
                      .arg(output.isEmpty() ? QStringLiteral("loopback") : output, input)
                      .toLatin1());
    }
    // The handle as exactly eight capital hex digits, padded with zeros: 41202 becomes "0000A0F2".
    // The engine refuses seven or nine digits.
    QString hostArgument() const
    {
        return QStringLiteral("%1").arg(quint32(hostHandle), 8, 16, QLatin1Char('0')).toUpper();
    }
    // Started; true once its handle has come.
    bool startEngine()
    {
        // After a restart the list would otherwise still hold the old handle: the count would
        // reach two and engineHandle() would return the process that has ended.
        host.reports.clear();
        engine.start(platform::executableFolder() + QStringLiteral("/" MORVANE_RTTY_ENGINE), {"-m", "-h", hostArgument()});
        if (!engine.waitForStarted())
            return false;
        return waitFor([&] { return host.count(Report::MMTTY_HANDLE) == 1; });
    }
    qint32 engineHandle() const
    {
        for (const Posted &p : host.reports)
            if (p.code == Report::MMTTY_HANDLE)
                return p.value;
        return 0;
    }
    // Posted to another process, so the effect comes later; a test has to wait for a report or for
    // the end of the child before it looks.
    void command(int code, qint32 value)
    {
        ASSERT_TRUE(platform::windowMessages().post(
            engineHandle(), {platform::registerMessage(kMessageName), code, value}));
    }
    // Ends the child in the regular way and waits for it, so that files it wrote can be read
    // afterwards. A crash fails on the exit status, an error on the exit code.
    void exitEngine()
    {
        command(Command::RXM_EXIT, 0);
        ASSERT_TRUE(engine.waitForFinished(platform::testing::kEventLimitMs));
        EXPECT_EQ(engine.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(engine.exitCode(), 0);
    }

    TestHost host;
    platform::WindowHandle hostHandle = 0;
    quint32 blockHost = 0; // the block outlives the host's window in one test
    std::unique_ptr<platform::SharedMemory> block;
    QProcess engine;
};

} // namespace

TEST_F(EngineProgram, StartsOnItsHostsBlockAndEndsOnExit)
{
    ASSERT_TRUE(startEngine());
    EXPECT_EQ(platform::windowMessages().findWindow(kEngineTitle), engineHandle());
    // Read right after the handle has come: the version must be in the block by then.
    const QString version = readVersion(block->data());
    ASSERT_TRUE(version.startsWith("Ver")) << version.toStdString();
    // The number follows the three letters, so "Ver1.68" gives 1.68.
    EXPECT_GE(version.mid(3).toDouble(), 1.68);

    exitEngine();
    EXPECT_EQ(platform::windowMessages().findWindow(kEngineTitle), 0);
}

TEST_F(EngineProgram, ASystemCloseRequestEndsItTheSameWay)
{
    ASSERT_TRUE(startEngine());
    ::kill(pid_t(engine.processId()), SIGTERM);
    ASSERT_TRUE(engine.waitForFinished(platform::testing::kEventLimitMs));
    // The default action of SIGTERM would end the process on the spot; status 0 and the vanished
    // title show that it closed in order.
    EXPECT_EQ(engine.exitCode(), 0);
    EXPECT_EQ(platform::windowMessages().findWindow(kEngineTitle), 0);
}

TEST_F(EngineProgram, NoEngineOutlivesItsHost)
{
    ASSERT_TRUE(startEngine());
    // The block and this process stay; just the window goes, and that alone must end the engine.
    platform::windowMessages().unregisterWindow(hostHandle);
    hostHandle = 0;
    ASSERT_TRUE(engine.waitForFinished(platform::testing::kEventLimitMs));
    EXPECT_EQ(engine.exitCode(), 0);
}

TEST_F(EngineProgram, AMalformedLineOrAMissingBlockEndsWithStatusTwo)
{
    // In order: seven digits, nine digits, a digit that is not hexadecimal, no handle, an unknown
    // switch, and a handle without a block.
    const QStringList bad[] = {
        {"-m", "-h", "1234567"},
        {"-m", "-h", "123456789"},
        {"-m", "-h", "1234567G"},
        {"-m"},
        {"-x", "-h", "0000A0F2"},
        {"-m", "-h", "7654321A"}, // well formed, but no such block
    };
    for (const QStringList &arguments : bad) {
        QProcess child;
        child.start(platform::executableFolder() + QStringLiteral("/" MORVANE_RTTY_ENGINE), arguments);
        ASSERT_TRUE(child.waitForFinished(platform::testing::kEventLimitMs));
        EXPECT_EQ(child.exitCode(), 2) << arguments.join(' ').toStdString();
        // The refusal is a single line on standard error.
        EXPECT_EQ(child.readAllStandardError().count('\n'), 1);
    }
}

TEST_F(EngineProgram, TransmitsTheTextThatTheDecoderReadsBack)
{
    QTemporaryDir folder;
    const QString wav = folder.filePath("tx.wav");
    writeIni(QStringLiteral("file:") + wav);
    ASSERT_TRUE(startEngine());
    const QString text = QStringLiteral("RYRY CQ DE N0CALL K");
    command(Command::RXM_PTT, Ptt::Transmit);
    for (QChar c : text)
        command(Command::RXM_CHAR, c.unicode());
    command(Command::RXM_PTT, Ptt::StopWhenEmpty);
    // Waits until the end of transmission is the latest report, so the echoes before it have come
    // in.
    ASSERT_TRUE(waitFor([&] {
        return !host.reports.empty() && host.reports.back().code == Report::MMTTY_TX_STATE
            && host.reports.back().value == 0;
    }));
    QString echoes;
    std::vector<int> order;
    for (const Posted &p : host.reports) {
        if (p.code == Report::MMTTY_CHAR)
            echoes += QChar(char16_t(p.value));
        if (p.code == Report::MMTTY_TX_STATE)
            order.push_back(p.value);
    }
    EXPECT_EQ(echoes, text);
    // One start and one end, with no flicker between them.
    EXPECT_EQ(order, (std::vector<int>{1, 0}));
    exitEngine();

    double rate = 0.0;
    const std::vector<float> audio = platform::readWavMono(wav, &rate);
    ASSERT_EQ(rate, 48000.0);
    // The decoder's filters hold the last characters until more audio comes.
    std::vector<std::int16_t> pcm(audio.size() + 96000, 0);
    // The audio fills the front of the buffer, and 96000 zeros, two seconds at 48000 Hz, remain
    // behind it.
    for (std::size_t i = 0; i < audio.size(); ++i)
        pcm[i] = std::int16_t(std::lround(audio[i] * 32767.0f));
    decoder::testing::DirectReceiver receiver(0, decoder::Mode::Flutter);
    receiver.feed(pcm);
    EXPECT_TRUE(receiver.output.text().contains(text)) << receiver.output.text().toStdString();
}

TEST_F(EngineProgram, AStoredProfileSurvivesARestart)
{
    ASSERT_TRUE(startEngine());
    command(Command::RXM_SET_SWITCH, 0x20000);
    command(Command::RXM_SET_SPEED, 7500);
    command(Command::RXM_SET_MARK, 1275);
    command(Command::RXM_SET_SPACE, 1445);
    // The name must be in the block before the store command, which takes it from there.
    writeText(block->data(), Block::profileName(3), Block::ProfileNameBytes, "Contest");
    command(Command::RXM_PROFILE, kProfileStore + 3);
    // Current values different from the profile's: after the restart, 7500 and 0x20000 can then
    // come from the profile alone.
    command(Command::RXM_SET_SWITCH, 0);
    command(Command::RXM_SET_SPEED, 4545);
    exitEngine();

    // Wipes the names, so that "Contest" can be back only if the new engine has read it from its
    // file.
    initializeBlock(block->data());
    ASSERT_TRUE(startEngine());
    EXPECT_EQ(readProfileName(block->data(), 3), "Contest");
    command(Command::RXM_PROFILE, 3);
    command(Command::RXM_REQUEST_PARAMETERS, 0);
    // Each start's handle comes with a set of its own, which this host may
    // read late: the profile's switch word marks the answer.
    const auto answer = [&] {
        return std::find_if(host.reports.begin(), host.reports.end(), [](const Posted &p) {
            return p.code == Report::MMTTY_SWITCH && p.value == 0x20000;
        });
    };
    ASSERT_TRUE(waitFor([&] { return answer() != host.reports.end(); }));
    // The switch word is the fifth report of a set, so four must stand before it; otherwise
    // answer() - 4 would point before the list.
    ASSERT_GE(std::distance(host.reports.begin(), answer()), 4);
    const std::vector<Posted> tail(answer() - 4, answer() + 1);
    const int codes[] = {Report::MMTTY_SPEED, Report::MMTTY_MARK, Report::MMTTY_SPACE,
                         Report::MMTTY_SHIFT, Report::MMTTY_SWITCH};
    // The shift is not sent by the test but follows from the tones: 1445 - 1275 = 170.
    const qint32 values[] = {7500, 1275, 1445, 170, 0x20000};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(tail[std::size_t(i)].code, codes[i]);
        EXPECT_EQ(tail[std::size_t(i)].value, values[i]);
    }
    exitEngine();
}

TEST_F(EngineProgram, ReceivesWhatItsFileInputHolds)
{
    QTemporaryDir folder;
    const QString wav = folder.filePath("rx.wav");
    const QString text = QStringLiteral("CQ CQ DE N0CALL N0CALL PSE K");
    decoder::signal::RttyTone tone;
    // The RYRY lead-in gives the receiver something to settle on; errors in it do no harm, since
    // the test compares the end of the received text.
    auto signal = decoder::signal::AfskModulate(
        decoder::signal::Ita2Encode(QStringLiteral("RYRYRYRYRY ") + text), tone, 0.5, 1.5 * tone.baud);
    decoder::signal::AddInto(signal, decoder::signal::BandLimitedNoise(signal.size(), 10.0,
                                                                       tone.amplitude, 2));
    ASSERT_TRUE(decoder::signal::WriteWav(wav, signal));
    writeIni(QString(), QStringLiteral("file:") + wav);
    ASSERT_TRUE(startEngine());
    const auto received = [&] {
        QString t;
        for (const Posted &p : host.reports)
            if (p.code == Report::MMTTY_CHAR)
                t += QChar(char16_t(p.value));
        return t;
    };
    ASSERT_TRUE(waitFor([&] { return received().endsWith(text); })) << received().toStdString();
    // Level reports must have come as well, not just characters.
    EXPECT_GT(host.count(Report::MMTTY_LEVEL), 0);
    exitEngine();
}
