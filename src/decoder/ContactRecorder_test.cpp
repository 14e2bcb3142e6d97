// Contact capture end to end: datagrams from the loopback address, a fake
// UTC clock, the ring fed as the input thread feeds it.
#include "decoder/ContactRecorder.h"
#include "decoder/DecoderSettings.h"
#include "decoder/FakeDecoderOutput.h"

#include "platform/FakeClock.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace decoder {
namespace {

class Recorder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        state.run.SaveWavOn = 1;
        clock.set(QDateTime::fromString("2024-05-15T20:28:20Z", Qt::ISODate));
        folder = dir.path() + "/";
    }
    void send(const QByteArray &text, const char *from = "127.0.0.1", bool waitHandled = true)
    {
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &local.sin_addr);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof(local)), 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(12061);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::sendto(fd, text.constData(), std::size_t(text.size()), 0,
                           reinterpret_cast<sockaddr *>(&to), sizeof(to)),
                  text.size());
        ::close(fd);
        if (waitHandled) {
            ASSERT_TRUE(recorder.waitForDatagrams(++sent));
        }
    }
    // One second of input, then the due check.
    void feedSecond(std::int16_t value)
    {
        const std::vector<std::int16_t> second(48000, value);
        recorder.ContactAudio(second.data(), int(second.size()));
    }
    static QByteArray contact(const QByteArray &call = "K1ABC",
                              const QByteArray &stamp = "2024-05-15 20:28:29")
    {
        return "<contactinfo><timestamp>" + stamp + "</timestamp><band>14</band><call>" + call
               + "</call><radionr>1</radionr></contactinfo>";
    }

    QTemporaryDir dir;
    QString folder;
    DecoderState state;
    FakeDecoderOutput output;
    platform::FakeClock clock;
    ContactRecorder recorder{state, output, clock};
    int sent = 0;
};

TEST_F(Recorder, AContactIsWrittenWhenItFallsDue)
{
    ASSERT_TRUE(recorder.StartListening(folder, {10, 1, 10, 10}));
    send("<RadioInfo><RadioNr>1</RadioNr><IsRunning>True</IsRunning></RadioInfo>");
    EXPECT_TRUE(recorder.running());
    EXPECT_EQ(output.statuses(2).back().text, "Net Off");
    send(contact());
    EXPECT_EQ(recorder.waiting(), 1);
    for (int s = 0; s < 12; ++s)
        feedSecond(std::int16_t(s));
    clock.set(QDateTime::fromString("2024-05-15T20:28:30Z", Qt::ISODate));
    feedSecond(12);
    recorder.joinWriters();
    const QFileInfo file(folder + "20240515 2028 29 14 K1ABC.wav");
    ASSERT_TRUE(file.exists());
    EXPECT_EQ(file.size(), 1056044);
    EXPECT_EQ(recorder.waiting(), 0);
}

TEST_F(Recorder, FskModeShowsFskAndStopsWithSaveWav)
{
    state.settings.TxMode = TxModes::Fsk;
    ASSERT_TRUE(recorder.StartListening(folder, {}));
    send("<RadioInfo><RadioNr>1</RadioNr><IsRunning>False</IsRunning></RadioInfo>");
    EXPECT_EQ(state.settings.NetOn.load(), 1);
    EXPECT_EQ(output.statuses(2).back().text, "  FSK");
    state.run.SaveWavOn = 0;
    // The listener may be waiting already: the next datagram ends it.
    send("<RadioInfo><RadioNr>2</RadioNr></RadioInfo>", "127.0.0.1", false);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (recorder.listening() && std::chrono::steady_clock::now() < limit)
        std::this_thread::yield();
    EXPECT_FALSE(recorder.listening());
}

TEST_F(Recorder, RefusedInputSavesNothingAndGoesOn)
{
    ASSERT_TRUE(recorder.StartListening(folder, {10, 1, 10, 10}));
    send(contact("../../x"));
    send(contact(QByteArray(17, 'K')));
    send(contact("K1ABC", "2024-05-15T20:28:29"));
    send("<call>" + QByteArray(2042, 'K'));
    EXPECT_EQ(recorder.refused(), 4);
    EXPECT_EQ(recorder.waiting(), 0);
    for (int i = 0; i < 10; ++i)
        send(contact("K" + QByteArray::number(i)));
    send(contact("W1AW"));
    EXPECT_EQ(recorder.refused(), 5) << "contact schedule full";
    EXPECT_EQ(recorder.waiting(), 10);
}

TEST_F(Recorder, OnlyTheNamedLoggerIsHeard)
{
    ASSERT_TRUE(recorder.StartListening(folder, {}, "127.0.0.2"));
    send(contact(), "127.0.0.1");
    EXPECT_EQ(recorder.refused(), 1);
    send(contact(), "127.0.0.2");
    EXPECT_EQ(recorder.waiting(), 1);
}

} // namespace
} // namespace decoder
