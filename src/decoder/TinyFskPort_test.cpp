// The TinyFSK device: the set-up check and transmissions against a scripted
// fake port on the virtual clock, and the real serial backend on a
// pseudo-terminal whose far end plays the device.
#include "decoder/ComPortDialogs.h"
#include "decoder/ComPorts.h"
#include "decoder/DecoderSettings.h"
#include "decoder/DecoderSettingsFile.h"
#include "decoder/FakeDecoderOutput.h"
#include "decoder/TxKeyboard.h"

#include "platform/FakeSerialPort.h"
#include "platform/SerialPort.h"
#include "platform/SettingsStore.h"
#include "platform/WaveInClock.h"
#include "platform/testing/PseudoTerminal.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

#include <poll.h>
#include <unistd.h>

namespace decoder {
namespace {

class TinyFake : public ::testing::Test
{
protected:
    void SetUp() override
    {
        me.bind();
        platform::installSerialBackendFactory([this] {
            auto fake = std::make_unique<platform::FakeSerialPort>();
            fake->failNextOpen = failNext;
            failNext = 0;
            fake->onWrite = [this, port = fake.get()](const QByteArray &bytes) {
                if (device)
                    device(*port, bytes);
            };
            fakes.push_back(fake.get());
            return fake;
        });
        output.setStampSource([this] { return clock.nowNs(); });
        state.settings.TxMode = TxModes::TinyFsk;
        ports.attach(output, keyboard.ring());
        ports.setTinyClock(&clock);
    }
    void TearDown() override
    {
        ports.shutdown();
        platform::installSerialBackendFactory({});
    }
    QByteArray written() const { return fakes.back()->writtenNow(); }
    QString hostText() const
    {
        QString text;
        for (const auto &p : output.posts(HostCode::MMTTY_CHAR))
            text += QChar(p.value & 0xFF);
        return text;
    }
    bool posted(int code, int value) const
    {
        for (const auto &p : output.posts(code))
            if (p.value == value)
                return true;
        return false;
    }

    platform::VirtualWaveInClock clock;
    platform::ClockParticipation me{clock};
    DecoderState state;
    FakeDecoderOutput output;
    ComPortTransmitters ports{state};
    TxKeyboard keyboard{state, output, ports};
    std::vector<platform::FakeSerialPort *> fakes;
    int failNext = 0;
    // The device: answers what the program writes.
    std::function<void(platform::FakeSerialPort &, const QByteArray &)> device;
};

TEST_F(TinyFake, TheSetUpCheckCorrectsSpeedAndPolarity)
{
    struct Case
    {
        const char *reply;
        int baudIndex;
        char polarity;
        const char *sent; // after "~?"
        int done;
        const char *message;
    };
    const Case cases[] = {
        {"~?\r\nTinyFSK SPEED 45 baud MARK HIGH\r\n", 0, 'H', "", 1, nullptr},
        {"speed 7 mark high", 1, 'H', "~5", 1, nullptr},
        {"SPEED 45 MARK LOW", 0, 'H', "~0", 1, nullptr},
        {"SPEED 45 MARK HIGH", 0, 'L', "~1", 1, nullptr},
        {"VERSION 1.0", 0, 'H', "", 0, "Sorrelin SPEED not found\n Exit configuration"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        output.clear();
        state.settings.BaudIndex = c.baudIndex;
        state.settings.setMarkPolarity(QLatin1Char(c.polarity));
        device = [&c](platform::FakeSerialPort &port, const QByteArray &bytes) {
            if (bytes == "~?")
                port.arrive(c.reply);
        };
        ASSERT_EQ(ports.OpenTinyFskPort(QStringLiteral("COM1")), 0);
        fakes.back()->arrive("left over from before"); // drained, not parsed
        ports.StartTinyFskConfigThread();
        clock.sleepMs(3000);
        EXPECT_EQ(written(), QByteArray("~?") + c.sent);
        EXPECT_EQ(ports.TinyConfigDone.load(), c.done);
        const auto messages = output.messages();
        ASSERT_EQ(messages.size(), c.message ? 1 : 0);
        if (c.message) {
            EXPECT_EQ(messages[0].text, QString::fromLatin1(c.message));
        }
        ports.joinTinyThreads();
    }
}

TEST_F(TinyFake, HiIsFramedEchoedAndEndedByThreeStatusLetters)
{
    ASSERT_EQ(ports.OpenTinyFskPort(QStringLiteral("COM1")), 0);
    ports.TinyConfigDone = 1;
    device = [](platform::FakeSerialPort &port, const QByteArray &bytes) {
        if (bytes.size() == 1 && bytes[0] >= 'A' && bytes[0] <= 'Z')
            port.arrive(bytes); // the echo of what it keys
        if (bytes == "]")
            port.arrive("a b c");
    };
    keyboard.ring().TXBufferCommand('h', TxRing::kStore);
    keyboard.ring().TXBufferCommand('i', TxRing::kStore);
    keyboard.WndTXProc(Key::CtrlT);
    clock.sleepMs(200);
    keyboard.WndTXProc(Key::CtrlT);
    clock.sleepMs(500);
    EXPECT_EQ(written(), QByteArray("[HI]\\"));
    EXPECT_TRUE(hostText().startsWith("HI")) << hostText().toStdString();
    EXPECT_TRUE(posted(HostCode::MMTTY_TX_STATE, 0));
    EXPECT_EQ(state.run.Transmitting.load(), 0);
    EXPECT_EQ(fakes.back()->cancels(), 1);
}

TEST_F(TinyFake, WithoutTheSetUpATransmissionGivesUp)
{
    ASSERT_EQ(ports.OpenTinyFskPort(QStringLiteral("COM1")), 0);
    keyboard.WndTXProc(Key::CtrlT);
    clock.sleepMs(500);
    ASSERT_EQ(output.messages().size(), 1);
    EXPECT_EQ(output.messages()[0].text,
              QStringLiteral("Sorrelin TinyFSK config taking too long\nTinyFSK connected?"));
    EXPECT_EQ(state.run.Transmitting.load(), 0);
    EXPECT_TRUE(posted(HostCode::MMTTY_TX_STATE, 0));
    EXPECT_TRUE(written().isEmpty());
}

TEST_F(TinyFake, OpenFailuresNameTheirCause)
{
    failNext = platform::SerialErr::PortInvalid;
    EXPECT_EQ(ports.OpenTinyFskPort(QStringLiteral("COM3")), 1);
    failNext = platform::SerialErr::PortAlreadyOpen;
    EXPECT_EQ(ports.OpenTinyFskPort(QStringLiteral("COM3")), 1);
    EXPECT_EQ(ports.OpenTinyFskPort(QStringLiteral("LPT1")), 1);
    const auto m = output.messages();
    ASSERT_EQ(m.size(), 3);
    EXPECT_EQ(m[0].text, QStringLiteral("Sorrelin Unable to Open TinyFSK COM port\nCOM port unavailble"));
    EXPECT_EQ(m[1].text, QStringLiteral(
                             "Sorrelin Unable to Open TinyFSK COM port\nCOM port in use by other software?"));
    EXPECT_TRUE(m[0].topMost);
}

TEST_F(TinyFake, OkOnTheSamePortOpensItAgainAndChecksAgain)
{
    QTemporaryDir dir;
    platform::SettingsStore store(dir.filePath("Sorrelin.ini"));
    state.settings.PttLine = 1;
    state.settings.setFskPortName(QStringLiteral("COM1"));
    ASSERT_EQ(ports.OpenTinyFskPort(QStringLiteral("COM1")), 0);
    device = [](platform::FakeSerialPort &port, const QByteArray &bytes) {
        if (bytes == "~?")
            port.arrive("SPEED 45 MARK HIGH");
    };
    ports.closePorts(); // as the dialog opens with PTT set
    ASSERT_TRUE(AcceptTinyFskPortDialog(state, store, ports, output, QStringLiteral("COM1"),
                                        QStringLiteral("COM1"), QLatin1Char('L')));
    EXPECT_TRUE(ports.fskPortOpen());
    clock.sleepMs(3000);
    EXPECT_EQ(written(), QByteArray("~?~1"));
    EXPECT_EQ(ports.TinyConfigDone.load(), 1);
    EXPECT_EQ(store.value(SorrelinSettings::Markpolarity), QStringLiteral("L"));
    EXPECT_EQ(store.value(SorrelinSettings::PTTCOMport), QStringLiteral("NONE"));

    EXPECT_FALSE(AcceptTinyFskPortDialog(state, store, ports, output, QString(),
                                         QStringLiteral("COM1"), QLatin1Char('H')));
    EXPECT_EQ(output.messages().back().text, QStringLiteral("Please select COM Port or Cancel"));
}

// The real backend on a pseudo-terminal; the test's thread plays the device.
class TinyPty : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(pty.slavePath().isEmpty());
        platform::settingsFor(QStringLiteral("Morvane"))
            .setValue(QStringLiteral("SerialPorts"), QStringLiteral("COM9"), pty.slavePath());
        state.settings.TxMode = TxModes::TinyFsk;
        ports.attach(output, keyboard.ring());
    }
    void TearDown() override { ports.shutdown(); }
    // Waits for the program's next bytes (wall-clock guard), as a device does.
    QByteArray readMaster(int guardMs = 60000)
    {
        QByteArray got;
        char buffer[64];
        pollfd p{pty.master(), POLLIN, 0};
        if (::poll(&p, 1, guardMs) > 0 && (p.revents & POLLIN)) {
            const ssize_t n = ::read(pty.master(), buffer, sizeof buffer);
            if (n > 0)
                got.append(buffer, int(n));
        }
        return got;
    }
    void writeMaster(const QByteArray &bytes)
    {
        ASSERT_EQ(::write(pty.master(), bytes.constData(), std::size_t(bytes.size())),
                  bytes.size());
    }

    platform::testing::PseudoTerminal pty;
    DecoderState state;
    FakeDecoderOutput output;
    ComPortTransmitters ports{state};
    TxKeyboard keyboard{state, output, ports};
};

TEST_F(TinyPty, TheDeviceKeysHiAndEndsIt)
{
    ASSERT_EQ(ports.OpenTinyFskPort(QStringLiteral("COM9")), 0);
    ports.TinyConfigDone = 1;
    keyboard.WndTXProc('H');
    keyboard.WndTXProc('I');
    keyboard.WndTXProc(Key::CtrlT);
    QByteArray seen;
    bool stopped = false;
    // The device: echoes letters, ends after "]".
    while (!seen.endsWith('\\')) {
        const QByteArray got = readMaster();
        ASSERT_FALSE(got.isEmpty()) << seen.constData();
        for (const char c : got)
            if (c >= 'A' && c <= 'Z')
                writeMaster(QByteArray(1, c));
        seen += got;
        if (seen.contains("HI") && !stopped) {
            stopped = true;
            keyboard.WndTXProc(Key::CtrlT);
        }
        if (got.contains(']'))
            writeMaster("abc");
    }
    EXPECT_EQ(seen, QByteArray("[HI]\\"));
    EXPECT_TRUE(output.waitFor([&] {
        for (const auto &p : output.posts(HostCode::MMTTY_TX_STATE))
            if (p.value == 0)
                return true;
        return false;
    }));
    QString echo;
    for (const auto &p : output.posts(HostCode::MMTTY_CHAR))
        echo += QChar(p.value);
    EXPECT_EQ(echo, QStringLiteral("HI"));
}

TEST_F(TinyPty, TheDeviceUnpluggedDuringHiEndsTheTransmission)
{
    ASSERT_EQ(ports.OpenTinyFskPort(QStringLiteral("COM9")), 0);
    ports.TinyConfigDone = 1;
    keyboard.WndTXProc('H');
    keyboard.WndTXProc('I');
    keyboard.WndTXProc(Key::CtrlT);
    QByteArray seen;
    while (!seen.contains('H')) {
        const QByteArray got = readMaster();
        ASSERT_FALSE(got.isEmpty());
        seen += got;
    }
    ::testing::internal::CaptureStderr();
    pty.closeMaster();
    const bool ended = output.waitFor(
        [&] {
            for (const auto &p : output.posts(HostCode::MMTTY_TX_STATE))
                if (p.value == 0)
                    return true;
            return false;
        });
    ports.joinTinyThreads();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ended);
    EXPECT_EQ(state.run.Transmitting.load(), 0);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST_F(TinyPty, ASecondOpeningOfTheSameDeviceFindsItInUse)
{
    ASSERT_EQ(ports.OpenTinyFskPort(QStringLiteral("COM9")), 0);
    DecoderState other;
    ComPortTransmitters second{other};
    second.attach(output, keyboard.ring());
    EXPECT_EQ(second.OpenTinyFskPort(QStringLiteral("COM9")), 1);
    EXPECT_EQ(output.messages().back().text,
              QStringLiteral("Sorrelin Unable to Open TinyFSK COM port\nCOM port in use by other software?"));
}

} // namespace
} // namespace decoder
