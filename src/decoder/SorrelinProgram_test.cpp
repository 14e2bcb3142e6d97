// The sorrelin program itself, started as a child of the test: under an
// in-process host, and under the host side's real engine-client control.
#include "decoder/DecodeTestSupport.h"
#include "decoder/testing/RttySignal.h"

#include "platform/AppFolders.h"
#include "platform/EngineClient.h"
#include "platform/SharedMemory.h"
#include "platform/WavFile.h"
#include "platform/WindowMessages.h"
#include "rtty/engine/MMTTYSharedBlock.h"
#include "rtty/protocol/EngineProtocol.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/WindowSockets.h"
#include "platform/testing/EventWait.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <functional>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Letters and digits alternate, so the decoder has to follow the letter and figure shifts as well
// as the characters.
const QString kText = QStringLiteral("RYRYRY CQ CQ DE K1ABC K1ABC 599 001 0730 TU");
// The receiver may take the first character to find the frames.
const QByteArray kDecoded = kText.mid(1).toLatin1();

// The in-process end of the message link: it records what the program reports. Its fields change
// only as events are delivered, so tests poll them with waitFor() rather than reading them
// straight after a post.
class TestHost : public QObject
{
public:
    QByteArray text;
    // Stays 0 until the program reports MMTTY_HANDLE; command() posts to this handle.
    platform::WindowHandle sorrelin = 0;
    int starts = 0;
    int transmitStates = 0; // MMTTY_TX_STATE 1

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != platform::WindowMessageEvent::eventType())
            return QObject::event(event);
        const auto &m = static_cast<platform::WindowMessageEvent *>(event)->message();
        // The message number is obtained by registering the name, so it is compared at run time.
        // Platform messages with another number are swallowed, while ordinary events go on to
        // QObject.
        if (m.message != platform::registerMessage(rttyengine::kMessageName))
            return true;
        if (m.wParam == rttyengine::Report::MMTTY_HANDLE)
            sorrelin = m.lParam;
        else if (m.wParam == rttyengine::Report::MMTTY_START)
            ++starts;
        else if (m.wParam == rttyengine::Report::MMTTY_TX_STATE && m.lParam == 1)
            ++transmitStates;
        else if (m.wParam == rttyengine::Report::MMTTY_CHAR)
            text.append(char(m.lParam));
        return true;
    }
};

using platform::testing::waitFor;

// The program is looked for beside the test executable, under a name supplied by the build.
QString program()
{
    return platform::joinPath(platform::executableFolder(), QStringLiteral(SORRELIN_PROGRAM));
}

// Runs the real program as a child process, with a host endpoint and an optional shared block set
// up by makeHost(). Call makeHost() before start(), which passes the host's handle on the command
// line. The ini lies outside the temporary folder, so TearDown() has to remove it separately.
class SorrelinProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform::ensureUserFolder());
        wav = dir.filePath("fixture.wav");
        ASSERT_TRUE(decoder::signal::WriteWav(wav, decoder::signal::RttyFixture(kText, {})));
        writeIni(QStringLiteral("file:") + wav);
    }
    void TearDown() override
    {
        // The child is stopped before its host endpoint, block and ini are removed, so it cannot
        // use them or write the ini again afterwards. A hostHandle of 0 means there is no host
        // left to clean up.
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished();
        }
        if (hostHandle != 0) {
            platform::windowMessages().unregisterWindow(hostHandle);
            platform::SharedMemory::remove(rttyengine::kBlockName, quint32(hostHandle));
        }
        QFile::remove(platform::programIniPath(QStringLiteral("sorrelin")));
    }
    // No sound card here: the transmitter plays on the loopback by default.
    void writeIni(const QString &input, const QString &output = QStringLiteral("loopback"))
    {
        // Truncating drops whatever an earlier run of the program saved, so each start sees just
        // these keys. A device name beginning with "file:" stands for a WAV file.
        QFile ini(platform::programIniPath(QStringLiteral("sorrelin")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(("[Sorrelin]\nRXnameid=" + input + "\nTXnameid=" + output
                   + "\nClock=free\nSquelchState=0\n")
                      .toUtf8());
    }
    void makeHost(std::size_t blockBytes)
    {
        // The endpoint comes first because its handle is part of the block's key. With blockBytes
        // 0 the host exists without a block.
        hostHandle = platform::windowMessages().registerEndpoint(&host);
        ASSERT_NE(hostHandle, 0);
        if (blockBytes != 0) {
            block = platform::SharedMemory::create(rttyengine::kBlockName, quint32(hostHandle),
                                                   blockBytes);
            ASSERT_TRUE(block);
        }
    }
    // Holding, each box stays open as a user who is away would leave it.
    void start(bool holdBoxes = false)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Names the file in which the texts of the program's message boxes are found; prompts()
        // reads it back.
        env.insert("MORVANE_TEST_PROMPTS", dir.filePath("prompts.txt"));
        if (holdBoxes)
            env.insert("MORVANE_TEST_PROMPTS_HOLD", "1");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        // The handle is passed as eight hexadecimal digits padded with zeros, so 0x1a2b becomes
        // -h00001a2b.
        child.start(program(), {"-r", "-a",
                                QStringLiteral("-h%1").arg(quint32(hostHandle), 8, 16, QLatin1Char('0'))});
        ASSERT_TRUE(child.waitForStarted());
    }
    // Needs the handle the program reported, so wait for a sign of life such as host.starts before
    // calling it.
    void command(int code, qint32 value = 0)
    {
        ASSERT_TRUE(platform::windowMessages().post(
            host.sorrelin, {platform::registerMessage(rttyengine::kMessageName), code, value}));
    }
    // Fails on a timeout, and on an end by crash or signal even if the code would match.
    bool exitedWith(int code)
    {
        if (!waitFor([&] { return child.state() == QProcess::NotRunning; }))
            return false;
        return child.exitStatus() == QProcess::NormalExit && child.exitCode() == code;
    }
    QString prompts() const
    {
        QFile file(dir.filePath("prompts.txt"));
        // A file that does not exist yet reads as empty, so callers can poll before any box has
        // opened.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir dir;
    QString wav;
    TestHost host;
    platform::WindowHandle hostHandle = 0;
    std::unique_ptr<platform::SharedMemory> block;
    QProcess child;
};

// Covers the whole path from the WAV input through the decoder to the MMTTY_CHAR reports collected
// in host.text.
TEST_F(SorrelinProgram, DecodesItsInputToTheHostAndExitsOnRequest)
{
    makeHost(rttyengine::Block::kBytes);
    start();
    ASSERT_TRUE(waitFor([&] { return host.text.contains(kDecoded); }))
        << host.text.constData();
    EXPECT_EQ(host.starts, 1);
    // The host is still there: only the request can end it.
    command(rttyengine::Command::RXM_EXIT);
    EXPECT_TRUE(exitedWith(0));
}

TEST_F(SorrelinProgram, RefusesWithoutABlockOrWithASmallOne)
{
    // Size 0 makes no block at all, and 12000 makes one that is too small. Both refusals end with
    // code 0, so the prompt text and the absent start report are what tell them from a normal run.
    for (const std::size_t bytes : {std::size_t(0), std::size_t(12000)}) {
        makeHost(bytes);
        start();
        EXPECT_TRUE(exitedWith(0)) << bytes;
        EXPECT_TRUE(prompts().contains("Sorrelin does not work standalone")) << bytes;
        EXPECT_EQ(host.starts, 0);
        // Without this the second round could pass on the first round's prompt. The host is taken
        // down here too, because makeHost() sets up a new one on the next pass.
        QFile::remove(dir.filePath("prompts.txt"));
        platform::windowMessages().unregisterWindow(hostHandle);
        platform::SharedMemory::remove(rttyengine::kBlockName, quint32(hostHandle));
        hostHandle = 0;
        block.reset();
    }
}

TEST_F(SorrelinProgram, EndsWhenTheHostIsGoneAndOnSigterm)
{
    makeHost(rttyengine::Block::kBytes);
    start();
    ASSERT_TRUE(waitFor([&] { return host.starts == 1; }));
    // Posted just before the host vanishes and not waited for, so the program has to end even with
    // a transmit order on its hands.
    command(rttyengine::Command::RXM_PTT, rttyengine::Ptt::Transmit);
    platform::windowMessages().unregisterWindow(hostHandle);
    EXPECT_TRUE(exitedWith(0)) << "the next heartbeat finds the host gone";

    // Cleared so that the wait below is for the second program's start and not met by the first
    // one's.
    host.starts = 0;
    makeHost(rttyengine::Block::kBytes);
    start();
    ASSERT_TRUE(waitFor([&] { return host.starts == 1; }));
    ::kill(pid_t(child.processId()), SIGTERM);
    // An unhandled SIGTERM would count as a crash exit, so this also shows that the program
    // catches the signal and leaves in order.
    EXPECT_TRUE(exitedWith(0));
    QFile ini(platform::programIniPath(QStringLiteral("sorrelin")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // writeIni() does not write this key, so finding it proves that the program saved its settings
    // on the way out.
    EXPECT_TRUE(ini.readAll().contains("N1MM_SWITCH")) << "the settings were written";
}

// The same transmit order is sent twice, first by a forked process and then by the test itself,
// and the count of transmit reports shows which were obeyed.
TEST_F(SorrelinProgram, CodesFromAnotherProcessAreIgnored)
{
    makeHost(rttyengine::Block::kBytes);
    start();
    ASSERT_TRUE(waitFor([&] { return host.starts == 1; }));
    // Everything the other process needs is made before it exists.
    const QByteArray path = QFile::encodeName(platform::endpointFolder() + QLatin1Char('/')
                                              + platform::windowsockets::handleName(host.sorrelin));
    unsigned char datagram[platform::kDatagramBytes];
    platform::encodeDatagram({platform::registerMessage(rttyengine::kMessageName),
                              rttyengine::Command::RXM_PTT, rttyengine::Ptt::Transmit},
                             datagram);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The strict comparison leaves room for the terminating zero, which the zeroed address already
    // provides.
    ASSERT_LT(std::size_t(path.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    // The forked copy makes only plain system calls on data prepared above. It leaves through
    // _exit, so no destructor or exit handler runs twice; a normal exit could, for instance,
    // disturb the QProcess it inherited.
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        const int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
        const bool sent = fd >= 0
                          && ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0
                          && ::send(fd, datagram, sizeof(datagram), 0) == sizeof(datagram);
        ::_exit(sent ? 0 : 1);
    }
    int status = 0;
    // Waiting here settles the order: the other process's datagram has been sent before the test
    // posts its own.
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process's post was sent";
    command(rttyengine::Command::RXM_PTT, rttyengine::Ptt::Transmit);
    // The wait accepts more than two, so an excess is not hidden as a timeout; the exact count is
    // checked after the exit, when no further report can come.
    ASSERT_TRUE(waitFor([&] { return host.transmitStates >= 2; }));
    command(rttyengine::Command::RXM_EXIT);
    EXPECT_TRUE(exitedWith(0));
    EXPECT_EQ(host.transmitStates, 2) << "only the parent's start counted";
}

// A start-up without its output card opens a box before it connects; the
// box stays open, and the host's end or a SIGTERM still ends the program.
TEST_F(SorrelinProgram, EndsWhateverBoxIsOpen)
{
    // Each entry is an action run only once the box is known to be open. The host's end and the
    // signal reach the program by different routes, so each gets its own run.
    const std::pair<const char *, std::function<void()>> ends[] = {
        {"host gone", [&] { platform::windowMessages().unregisterWindow(hostHandle); }},
        {"SIGTERM", [&] { ::kill(pid_t(child.processId()), SIGTERM); }},
    };
    for (const auto &[name, end] : ends) {
        // Written anew for each round, as the program may have saved its own settings over the ini
        // in the round before.
        writeIni(QStringLiteral("file:") + wav, QStringLiteral("no such card"));
        makeHost(rttyengine::Block::kBytes);
        start(true);
        // The prompt is awaited instead of host.starts, because the box opens before the program
        // connects and no start report can be expected yet.
        ASSERT_TRUE(waitFor([&] { return prompts().contains("TX sound card unavailable"); }))
            << name;
        end();
        EXPECT_TRUE(exitedWith(0)) << name;
        platform::windowMessages().unregisterWindow(hostHandle);
        platform::SharedMemory::remove(rttyengine::kBlockName, quint32(hostHandle));
        hostHandle = 0;
        block.reset();
        // A leftover prompt would satisfy the next round's wait at once, and the end would then
        // come before its box was open.
        QFile::remove(dir.filePath("prompts.txt"));
    }
}

// Lines piped into the test host: each sent whole and apart, right after
// its transmit a stop, and the host ends by itself after the last.
TEST_F(SorrelinProgram, TheTestHostSendsPipedLinesAndEnds)
{
    const QString silence = dir.filePath("silence.wav");
    // One second of silence as input: nothing in it to decode, so the echo checked below comes
    // from the sent lines alone.
    ASSERT_TRUE(platform::writeWavMono(silence, 48000, std::vector<float>(48000, 0.0f)));
    const QString sent = dir.filePath("sent.wav");
    // The transmitter writes to a WAV file, which lets the test decode and time what was really
    // sent.
    writeIni(QStringLiteral("file:") + silence, QStringLiteral("file:") + sent);
    QProcess testHost;
    testHost.start(platform::joinPath(platform::executableFolder(),
                                      QStringLiteral(SORRELIN_HOST_PROGRAM)),
                   {});
    ASSERT_TRUE(testHost.waitForStarted());
    testHost.write("CQ CQ DE K1ABC K1ABC\nTEST LINE TWO\n");
    // Closing the channel gives the host its end of input, the sign that no further line follows.
    testHost.closeWriteChannel();
    QByteArray echo;
    ASSERT_TRUE(waitFor([&] {
        echo += testHost.readAllStandardOutput();
        return testHost.state() == QProcess::NotRunning;
    })) << echo.constData();
    // Picks up bytes that arrived between the last read in the loop and the notice that the
    // process had ended.
    echo += testHost.readAllStandardOutput();
    EXPECT_EQ(testHost.exitCode(), 0);
    EXPECT_EQ(echo, "CQ CQ DE K1ABC K1ABC\r\nTEST LINE TWO\r\n");

    double rate = 0.0;
    const std::vector<float> recorded = platform::readWavMono(sent, &rate);
    ASSERT_EQ(rate, 48000.0);
    std::vector<std::int16_t> pcm;
    // Clamped before scaling, so a sample beyond full scale becomes 32767 or -32767 instead of
    // overflowing 16 bits.
    for (const float x : recorded)
        pcm.push_back(std::int16_t(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f)));
    decoder::testing::DirectReceiver receiver(0, decoder::Mode::Flutter);
    receiver.feed(pcm);
    receiver.feed(std::vector<std::int16_t>(48000, 0)); // the last character's end
    const QString decoded = receiver.output.text();
    // On failure the text is shown percent-encoded with blanks left readable, so stray control
    // characters can be seen.
    EXPECT_TRUE(decoded.contains(QStringLiteral("CQ CQ DE K1ABC K1ABC\nTEST LINE TWO")))
        << decoded.toUtf8().toPercentEncoding(" ").constData();
    // About 37 characters of 165 ms, their shifts and two starts and ends
    // (the silence between the two does not count): a carrier left on after
    // the stop runs far past it.
    constexpr std::size_t kBlock = 480;
    // Counts 10 ms blocks holding at least one sample above 0.03 of full scale. The limit of 10 s
    // equals 1000 blocks, against about 6.1 s for 37 characters of 165 ms. An incomplete block at
    // the end is left out.
    std::size_t keyedBlocks = 0;
    for (std::size_t at = 0; at + kBlock <= recorded.size(); at += kBlock)
        keyedBlocks += std::any_of(recorded.begin() + qsizetype(at),
                                   recorded.begin() + qsizetype(at + kBlock),
                                   [](float x) { return std::fabs(x) > 0.03f; });
    EXPECT_LT(double(keyedBlocks * kBlock) / rate, 10.0);
}

// Its exit status after the host is gone shows in EndsWhenTheHostIsGone...;
// here it is an orphan, reaped by whoever adopts it.
TEST_F(SorrelinProgram, EndsWhenItsHostIsKilled)
{
    QProcess testHost;
    testHost.start(platform::joinPath(platform::executableFolder(),
                                      QStringLiteral(SORRELIN_HOST_PROGRAM)),
                   {});
    ASSERT_TRUE(testHost.waitForStarted());
    QByteArray said;
    // Once this line appears the host has its child running, so the child list read below is not
    // empty.
    ASSERT_TRUE(waitFor([&] {
        said += testHost.readAllStandardError();
        return said.contains("Sorrelin connected");
    })) << said.constData();
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(testHost.processId()));
    ASSERT_TRUE(children.open(QIODevice::ReadOnly));
    // The whole list is parsed as one number. That works for exactly one child; with none or
    // several the result is 0 and the assertion below stops the test.
    const pid_t sorrelin = pid_t(children.readAll().trimmed().toLongLong());
    ASSERT_GT(sorrelin, 0);
    // The state letter follows the program name in brackets, as in "123 (name) S". The last
    // bracket is searched for because a name may contain one itself. A zombie, state Z, counts as
    // ended, since its new parent may not have reaped it yet.
    const auto running = [sorrelin] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(sorrelin));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        return close > 0 && line.size() > close + 2 && line[close + 2] != 'Z';
    };
    // Shows that the check can see the live process; otherwise the final wait could pass without
    // proving anything.
    ASSERT_TRUE(running());
    ::kill(pid_t(testHost.processId()), SIGKILL);
    // SIGKILL cannot be caught, so the host has no chance to tell its child to stop, and the child
    // must notice the loss itself.
    testHost.waitForFinished();
    EXPECT_TRUE(waitFor([&] { return !running(); }));
}

// Uses the real client in place of TestHost. The client starts the program itself, so makeHost()
// and start() are not called.
TEST_F(SorrelinProgram, TheHostSidesClientDrivesIt)
{
    platform::EngineClient client{rtty::DecoderClientProtocol()};
    client.setProgramPath(program());
    QByteArray text;
    int connected = 0;
    QList<int> disconnected;
    QObject::connect(&client, &platform::EngineClient::OnConnected, [&] { ++connected; });
    QObject::connect(&client, &platform::EngineClient::OnCharRcvd,
                     [&](qint16 c) { text.append(char(c)); });
    QObject::connect(&client, &platform::EngineClient::OnDisconnected,
                     [&](qint16 status) { disconnected << status; });
    client.setActive(true);
    ASSERT_TRUE(waitFor([&] { return connected == 1; }));
    // Read while the child is still running, for the check after the disconnect.
    const qint64 pid = client.childPid();
    ASSERT_TRUE(waitFor([&] { return text.contains(kDecoded); })) << text.constData();
    client.setActive(false);
    ASSERT_TRUE(waitFor([&] { return !disconnected.isEmpty(); }));
    // Comparing the whole list demands a single disconnect report as well as status 0.
    EXPECT_EQ(disconnected, QList<int>{0});
    // Signal 0 delivers nothing and only tests whether the process exists. It would still succeed
    // on a zombie, so a failure means that the child was reaped too.
    EXPECT_NE(::kill(pid_t(pid), 0), 0) << "no child remains";
}

} // namespace
