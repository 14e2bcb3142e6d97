#include "platform/FakeSerialPort.h"
#include "platform/MonotonicClock.h"
#include "platform/SerialPort.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "platform/testing/PseudoTerminal.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <limits>

#include <unistd.h>

namespace platform {
namespace {

struct FakePortFixture : ::testing::Test
{
    FakePortFixture()
    {
        auto backend = std::make_unique<FakeSerialPort>();
        fake = backend.get();
        port = std::make_unique<SerialPort>(std::move(backend));
    }
    FakeSerialPort *fake = nullptr;
    std::unique_ptr<SerialPort> port;
};

TEST(SerialSettings, ParsesAndRefuses)
{
    struct Case { const char *text; std::optional<LineSettings> expected; };
    const Case cases[] = {
        {"2400,N,8,1", LineSettings{2400, 'N', 8, 1}},
        {"9600,e,7,2", LineSettings{9600, 'E', 7, 2}},
        {" 1200 , m , 6 , 1 ", LineSettings{1200, 'M', 6, 1}},
        {"4800,s,8,1", LineSettings{4800, 'S', 8, 1}},
        {"2400,N,8,1.5", std::nullopt},
        {"2400,,8,1", std::nullopt},
        {"2400,X,8,1", std::nullopt},
        {"2400,N,5,1", std::nullopt},
        {"2400,N,9,1", std::nullopt},
        {"0,N,8,1", std::nullopt},
        {"2400,N,8", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseLineSettings(QString::fromLatin1(c.text)), c.expected);
    }
}

TEST(SerialDevice, DefaultAndTable)
{
    EXPECT_EQ(serialDeviceFor(3), QStringLiteral("/dev/ttyS2"));
    settingsFor(QStringLiteral("Morvane"))
        .setValue(QStringLiteral("SerialPorts"), QStringLiteral("com4"),
                  QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(serialDeviceFor(4), QStringLiteral("/dev/ttyUSB0"));
}

TEST(SerialDevice, LowestPortNumberDoesNotOverflow)
{
    EXPECT_EQ(serialDeviceFor(std::numeric_limits<int>::min()),
              QStringLiteral("/dev/ttyS-2147483649"));
}

TEST_F(FakePortFixture, LinesWrittenWhileClosedApplyRightAfterOpen)
{
    port->setRTSEnable(true);
    port->setDTREnable(false);
    EXPECT_TRUE(fake->calls.isEmpty());
    ASSERT_EQ(port->setCommPort(3), 0);
    ASSERT_EQ(port->setSettings(QStringLiteral("2400,N,8,1")), 0);
    ASSERT_EQ(port->setPortOpen(true), 0);
    EXPECT_EQ(fake->calls, QStringList({QStringLiteral("open /dev/ttyS2 2400,N,8,1"),
                                        QStringLiteral("RTS on"), QStringLiteral("DTR off")}));
    port->setDTREnable(true);
    port->setPortOpen(false);
    EXPECT_EQ(fake->calls.mid(3), QStringList({QStringLiteral("DTR on"), QStringLiteral("close")}));
    EXPECT_TRUE(port->DTREnable());
}

TEST_F(FakePortFixture, BadSettingsAndBusyDeviceLeaveThePortClosed)
{
    port->setSettings(QStringLiteral("2400,N,8,1.5"));
    EXPECT_EQ(port->setPortOpen(true), SerialErr::InvalidPropertyValue);
    EXPECT_FALSE(port->PortOpen());
    EXPECT_TRUE(fake->calls.isEmpty());

    port->setSettings(QStringLiteral("2400,N,8,1"));
    fake->failNextOpen = SerialErr::PortAlreadyOpen;
    EXPECT_EQ(port->setPortOpen(true), SerialErr::PortAlreadyOpen);
    EXPECT_FALSE(port->PortOpen());
    EXPECT_EQ(port->lastErrorDescription(), fake->failDescription);
}

TEST_F(FakePortFixture, OpenPortRefusesAnotherPortOrBadSettings)
{
    ASSERT_EQ(port->setPortOpen(true), 0);
    EXPECT_EQ(port->setCommPort(2), SerialErr::PortOpen);
    EXPECT_EQ(port->setSettings(QStringLiteral("2400,Q,8,1")), SerialErr::InvalidPropertyValue);
    EXPECT_EQ(port->Settings(), QStringLiteral("9600,N,8,1"));
    EXPECT_EQ(port->setSettings(QStringLiteral("1200,o,7,2")), 0);
    EXPECT_EQ(fake->calls.last(), QStringLiteral("settings 1200,O,7,2"));
    EXPECT_EQ(port->setPortOpen(true), SerialErr::PortAlreadyOpen);
    EXPECT_EQ(port->setCommPort(0), SerialErr::InvalidPropertyValue);
}

TEST_F(FakePortFixture, ArrivalRaisesReceiveEventOnlyWithThreshold)
{
    int events = 0;
    QObject::connect(port.get(), &SerialPort::OnComm, [&] {
        EXPECT_EQ(port->CommEvent(), CommEv::Receive);
        ++events;
    });
    port->setRThreshold(1);
    ASSERT_EQ(port->setPortOpen(true), 0);
    const QByteArray bytes("\x00\xD8\x41", 3);
    fake->arrive(bytes);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(port->InBufferCount(), 3);
    EXPECT_EQ(port->Input(), bytes);
    EXPECT_EQ(port->InBufferCount(), 0);

    port->setRThreshold(0);
    fake->arrive("x");
    EXPECT_EQ(events, 1);
    port->setInBufferCount(0);
    EXPECT_EQ(port->InBufferCount(), 0);
}

TEST_F(FakePortFixture, ClosedPortIsQuiet)
{
    EXPECT_EQ(port->setOutput("abc"), SerialErr::PortNotOpen);
    EXPECT_TRUE(port->Input().isEmpty());
    EXPECT_EQ(port->InBufferCount(), 0);
    EXPECT_EQ(port->OutBufferCount(), 0);
    port->setOutBufferCount(0);
    port->setRTSEnable(true);
    EXPECT_TRUE(fake->calls.isEmpty());
}

TEST_F(FakePortFixture, OutputIsByteTransparentAndFlushable)
{
    ASSERT_EQ(port->setPortOpen(true), 0);
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    EXPECT_EQ(port->setOutput(all), 0);
    EXPECT_EQ(fake->written, all);
    fake->setPendingOutput(40);
    EXPECT_EQ(port->OutBufferCount(), 40);
    port->setOutBufferCount(0);
    EXPECT_EQ(port->OutBufferCount(), 0);
}

TEST_F(FakePortFixture, DeviceWithoutModemLinesKeepsTheirState)
{
    fake->hasModemLines = false;
    ASSERT_EQ(port->setPortOpen(true), 0);
    port->setRTSEnable(true);
    EXPECT_TRUE(port->RTSEnable());
    EXPECT_TRUE(port->PortOpen());
}

TEST_F(FakePortFixture, KeyLineWritesAreStampedAndFollowedByTheProperties)
{
    FakeMonotonicClock clock;
    installServices({.monotonic = &clock});
    ASSERT_EQ(port->setPortOpen(true), 0);
    clock.setMs(5);
    EXPECT_TRUE(port->keyLine(ModemLine::RTS, true));
    clock.setMs(65);
    fake->failLineWritesFrom(1);
    EXPECT_FALSE(port->keyLine(ModemLine::DTR, true));
    installServices({});
    const std::vector<FakeSerialPort::LineWrite> writes = fake->lineWrites();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].ns, 5'000'000);
    EXPECT_EQ(writes[0].line, ModemLine::RTS);
    EXPECT_EQ(writes[1].ns, 65'000'000);
    EXPECT_TRUE(writes[1].on);
    EXPECT_TRUE(port->RTSEnable());
    EXPECT_TRUE(port->DTREnable());
}

TEST(SerialFactory, PortsWithoutBackendUseTheInstalledFactory)
{
    FakeSerialPort *made = nullptr;
    installSerialBackendFactory([&] {
        auto fake = std::make_unique<FakeSerialPort>();
        made = fake.get();
        return fake;
    });
    {
        SerialPort port;
        ASSERT_NE(made, nullptr);
        port.setPortOpen(true);
        EXPECT_EQ(made->calls.size(), 3);
    }
    installSerialBackendFactory({});
}

using platform::testing::PseudoTerminal;

TEST(SerialPty, BytesPassUnchangedBothWays)
{
    PseudoTerminal pty;
    ASSERT_FALSE(pty.slavePath().isEmpty());
    settingsFor(QStringLiteral("Morvane"))
        .setValue(QStringLiteral("SerialPorts"), QStringLiteral("COM9"), pty.slavePath());
    SerialPort port(makeQtSerialBackend());
    port.setCommPort(9);
    port.setSettings(QStringLiteral("9600,N,8,1"));
    port.setRTSEnable(true); // a pseudo-terminal has no lines: kept, not an error
    ASSERT_EQ(port.setPortOpen(true), 0) << qPrintable(port.lastErrorDescription());
    EXPECT_TRUE(port.RTSEnable());

    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    ASSERT_EQ(port.setOutput(all), 0);
    EXPECT_EQ(pty.readMaster(all.size()), all);

    int events = 0;
    QObject::connect(&port, &SerialPort::OnComm, [&] { ++events; });
    port.setRThreshold(1);
    const QByteArray in("\x00\xD8\x41\r\n", 5);
    ASSERT_EQ(::write(pty.master(), in.constData(), in.size()), in.size());
    // Wait on the port's own receive events; the timer only bounds a broken run.
    QByteArray received;
    QEventLoop loop;
    QObject::connect(&port, &SerialPort::OnComm, &loop, [&] {
        received += port.Input();
        if (received.size() >= in.size())
            loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(received, in);
    EXPECT_GE(events, 1);

    // The same device twice: the second open finds it busy.
    SerialPort second(makeQtSerialBackend());
    second.setCommPort(9);
    EXPECT_EQ(second.setPortOpen(true), SerialErr::PortAlreadyOpen);
    EXPECT_FALSE(second.PortOpen());
}

// A pseudo-terminal carries no modem lines: the keyer's write is refused.
TEST(SerialPty, KeyLineRefusalIsReported)
{
    PseudoTerminal pty;
    ASSERT_FALSE(pty.slavePath().isEmpty());
    settingsFor(QStringLiteral("Morvane"))
        .setValue(QStringLiteral("SerialPorts"), QStringLiteral("COM9"), pty.slavePath());
    SerialPort port(makeQtSerialBackend());
    port.setCommPort(9);
    ASSERT_EQ(port.setPortOpen(true), 0) << qPrintable(port.lastErrorDescription());
    EXPECT_FALSE(port.keyLine(ModemLine::RTS, true));
    EXPECT_TRUE(port.RTSEnable());
    port.setPortOpen(false);
    EXPECT_TRUE(port.keyLine(ModemLine::RTS, false)); // kept while closed
}

TEST(SerialPty, MissingDeviceIsAnInvalidPortNumber)
{
    settingsFor(QStringLiteral("Morvane"))
        .setValue(QStringLiteral("SerialPorts"), QStringLiteral("COM12"),
                  QStringLiteral("/dev/morvane-no-such-port"));
    SerialPort port(makeQtSerialBackend());
    port.setCommPort(12);
    EXPECT_EQ(port.setPortOpen(true), SerialErr::PortInvalid);
    EXPECT_FALSE(port.PortOpen());
}

} // namespace
} // namespace platform
