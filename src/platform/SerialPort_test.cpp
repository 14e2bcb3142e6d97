/*
 * Checks the serial layer in three steps: the plain functions (settings text, device names,
 * line-error counters), then SerialPort against a scripted fake backend, then SerialPort with the
 * QSerialPort backend over pseudo-terminals. The fake records the calls it receives, so tests
 * compare the exact order in which the port drives it. Pseudo-terminal tests store the terminal's
 * path under a port number before opening, because that is how the port finds its device. Those
 * tests, and the one for the error poll, depend on the event loop running while they wait.
 */
#include "platform/FakeSerialPort.h"
#include "platform/MonotonicClock.h"
#include "platform/SerialPort.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "platform/testing/EventWait.h"
#include "platform/testing/PseudoTerminal.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <limits>

#include <unistd.h>

namespace platform {
namespace {

// Gives each test a closed port with default settings over a fresh fake. The port owns the fake,
// so the plain pointer is good only while the port lives.
struct FakePortFixture : ::testing::Test
{
    FakePortFixture()
    {
        auto backend = std::make_unique<FakeSerialPort>();
        // Taken before the move, which leaves backend empty.
        fake = backend.get();
        port = std::make_unique<SerialPort>(std::move(backend));
    }
    FakeSerialPort *fake = nullptr;
    std::unique_ptr<SerialPort> port;
};

TEST(SerialSettings, ParsesAndRefuses)
{
    struct Case { const char *text; std::optional<LineSettings> expected; };
    // The refused data bits 5 and 9 lie just outside the accepted 6 to 8. The accepted rows also
    // show that a lower-case parity letter comes back in upper case and that blanks around fields
    // do not matter.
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
        // Names the failing row, since all rows share one expectation.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseLineSettings(QString::fromLatin1(c.text)), c.expected);
    }
}

TEST(SerialDevice, DefaultAndTable)
{
    // Without a stored entry the name counts from zero, so port 3 is ttyS2.
    EXPECT_EQ(serialDeviceFor(3), QStringLiteral("/dev/ttyS2"));
    // Stored in lower case on purpose: the lookup of port 4 has to find the entry whatever its
    // case.
    settingsFor(QStringLiteral("Morvane"))
        .setValue(QStringLiteral("SerialPorts"), QStringLiteral("com4"),
                  QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(serialDeviceFor(4), QStringLiteral("/dev/ttyUSB0"));
}

TEST(SerialDevice, LowestPortNumberDoesNotOverflow)
{
    // The lowest int is -2147483648, and one less does not fit an int, so the subtraction has to
    // be done in a wider type to give this name.
    EXPECT_EQ(serialDeviceFor(std::numeric_limits<int>::min()),
              QStringLiteral("/dev/ttyS-2147483649"));
}

TEST_F(FakePortFixture, LinesWrittenWhileClosedApplyRightAfterOpen)
{
    port->setRTSEnable(true);
    port->setDTREnable(false);
    // Setting a line on a closed port is only remembered; the backend hears nothing of it.
    EXPECT_TRUE(fake->calls.isEmpty());
    ASSERT_EQ(port->setCommPort(3), 0);
    ASSERT_EQ(port->setSettings(QStringLiteral("2400,N,8,1")), 0);
    ASSERT_EQ(port->setPortOpen(true), 0);
    // The lines come straight after the open, and DTR is written even though it is off, so the
    // device does not keep whatever state the open gave it.
    EXPECT_EQ(fake->calls, QStringList({QStringLiteral("open /dev/ttyS2 2400,N,8,1"),
                                        QStringLiteral("RTS on"), QStringLiteral("DTR off")}));
    port->setDTREnable(true);
    port->setPortOpen(false);
    // The first three calls were the open and its two line writes, so these are only the later
    // ones.
    EXPECT_EQ(fake->calls.mid(3), QStringList({QStringLiteral("DTR on"), QStringLiteral("close")}));
    // An ordinary close keeps the property, unlike the loss of a device, which drops it.
    EXPECT_TRUE(port->DTREnable());
}

TEST_F(FakePortFixture, BadSettingsAndBusyDeviceLeaveThePortClosed)
{
    // A closed port takes any text, so the bad stop bits show up only at the open.
    port->setSettings(QStringLiteral("2400,N,8,1.5"));
    EXPECT_EQ(port->setPortOpen(true), SerialErr::InvalidPropertyValue);
    EXPECT_FALSE(port->PortOpen());
    // The settings are checked before the backend is asked for anything.
    EXPECT_TRUE(fake->calls.isEmpty());

    port->setSettings(QStringLiteral("2400,N,8,1"));
    // Makes the fake's open answer with this number, as a device held by another program would.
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
    // The refused text must not replace the settings that are in force.
    EXPECT_EQ(port->Settings(), QStringLiteral("9600,N,8,1"));
    EXPECT_EQ(port->setSettings(QStringLiteral("1200,o,7,2")), 0);
    // The backend gets the parsed settings, hence the upper-case parity letter.
    EXPECT_EQ(fake->calls.last(), QStringLiteral("settings 1200,O,7,2"));
    EXPECT_EQ(port->setPortOpen(true), SerialErr::PortAlreadyOpen);
    // The range is checked before the open state: 0 gives 380 here, not the 8000 that port 2 got
    // above.
    EXPECT_EQ(port->setCommPort(0), SerialErr::InvalidPropertyValue);
}

TEST_F(FakePortFixture, ArrivalRaisesReceiveEventOnlyWithThreshold)
{
    int events = 0;
    QObject::connect(port.get(), &SerialPort::OnComm, [&] {
        // CommEvent is valid while the signal is being raised, so it is read inside the handler.
        EXPECT_EQ(port->CommEvent(), CommEv::Receive);
        ++events;
    });
    port->setRThreshold(1);
    ASSERT_EQ(port->setPortOpen(true), 0);
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end.
    const QByteArray bytes("\x00\xD8\x41", 3);
    fake->arrive(bytes);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(port->InBufferCount(), 3);
    EXPECT_EQ(port->Input(), bytes);
    EXPECT_EQ(port->InBufferCount(), 0);

    // Bytes still arrive and wait with a threshold of 0; they only raise no event, so the count
    // stays at 1.
    port->setRThreshold(0);
    fake->arrive("x");
    EXPECT_EQ(events, 1);
    // Discards the waiting "x" without reading it.
    port->setInBufferCount(0);
    EXPECT_EQ(port->InBufferCount(), 0);
}

TEST_F(FakePortFixture, ClosedPortIsQuiet)
{
    // Output is the one operation here that reports the closed port; the others answer with
    // nothing or do nothing.
    EXPECT_EQ(port->setOutput("abc"), SerialErr::PortNotOpen);
    EXPECT_TRUE(port->Input().isEmpty());
    EXPECT_EQ(port->InBufferCount(), 0);
    EXPECT_EQ(port->OutBufferCount(), 0);
    port->setOutBufferCount(0);
    port->setRTSEnable(true);
    // Not even the discarding of output or the RTS change may reach the backend.
    EXPECT_TRUE(fake->calls.isEmpty());
}

TEST_F(FakePortFixture, OutputIsByteTransparentAndFlushable)
{
    ASSERT_EQ(port->setPortOpen(true), 0);
    QByteArray all;
    // Every byte value is sent, so a layer that treated zero, line ends or flow-control characters
    // specially would be caught.
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    EXPECT_EQ(port->setOutput(all), 0);
    EXPECT_EQ(fake->written, all);
    // Stands for 40 bytes the device has not sent yet.
    fake->setPendingOutput(40);
    EXPECT_EQ(port->OutBufferCount(), 40);
    port->setOutBufferCount(0);
    EXPECT_EQ(port->OutBufferCount(), 0);
}

TEST_F(FakePortFixture, DeviceWithoutModemLinesKeepsTheirState)
{
    // The fake then refuses line writes, as a pseudo-terminal does; neither the open nor the
    // property may suffer from it.
    fake->hasModemLines = false;
    ASSERT_EQ(port->setPortOpen(true), 0);
    port->setRTSEnable(true);
    EXPECT_TRUE(port->RTSEnable());
    EXPECT_TRUE(port->PortOpen());
}

TEST_F(FakePortFixture, KeyLineWritesAreStampedAndFollowedByTheProperties)
{
    FakeMonotonicClock clock;
    // The stamps on the fake's line writes come from the installed monotonic clock, so the test
    // decides the time of each write.
    installServices({.monotonic = &clock});
    ASSERT_EQ(port->setPortOpen(true), 0);
    clock.setMs(5);
    EXPECT_TRUE(port->keyLine(ModemLine::RTS, true));
    clock.setMs(65);
    // Counted from 0, so the RTS write succeeds and the DTR write after it is refused.
    fake->failLineWritesFrom(1);
    EXPECT_FALSE(port->keyLine(ModemLine::DTR, true));
    // The clock is a local of this test, so it must be uninstalled before it goes out of scope.
    installServices({});
    const std::vector<FakeSerialPort::LineWrite> writes = fake->lineWrites();
    // The refused write is recorded too, while the line settings made by the open are not counted
    // among the keyer's writes.
    ASSERT_EQ(writes.size(), 2u);
    // 5 ms on the clock is 5,000,000 ns in the stamp.
    EXPECT_EQ(writes[0].ns, 5'000'000);
    EXPECT_EQ(writes[0].line, ModemLine::RTS);
    EXPECT_EQ(writes[1].ns, 65'000'000);
    EXPECT_TRUE(writes[1].on);
    EXPECT_TRUE(port->RTSEnable());
    // The property follows what was asked for, even though the device refused the write.
    EXPECT_TRUE(port->DTREnable());
}

TEST(SerialLineErrors, OneEventPerCounterThatGrew)
{
    using E = std::vector<qint32>;
    // The totals grow modulo 2^32, so one step up from the highest value lands on the lowest. That
    // counts as growth by 1, whereas 50 falling to 0 is a step down and raises nothing.
    const qint32 top = std::numeric_limits<qint32>::max();
    const qint32 bottom = std::numeric_limits<qint32>::min();
    struct Case { const char *name; LineErrorCounts before, after; E events; };
    // Fields: frame, overrun, parity, brk, bufOverrun.
    const Case cases[] = {
        {"unchanged", {3, 1, 4, 1, 5}, {3, 1, 4, 1, 5}, {}},
        {"each counter alone", {0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {CommEv::Frame}},
        {"overrun", {0, 0, 0, 0, 0}, {0, 7, 0, 0, 0}, {CommEv::Overrun}},
        {"parity", {0, 0, 0, 0, 0}, {0, 0, 2, 0, 0}, {CommEv::RxParity}},
        {"break", {0, 0, 0, 0, 0}, {0, 0, 0, 1, 0}, {CommEv::Break}},
        {"buffer overrun", {0, 0, 0, 0, 0}, {0, 0, 0, 0, 1}, {CommEv::RxOver}},
        {"all at once, in code order", {9, 9, 9, 9, 9}, {10, 10, 10, 10, 10},
         {CommEv::Break, CommEv::Frame, CommEv::Overrun, CommEv::RxOver, CommEv::RxParity}},
        {"a total that wrapped still grew", {top, 0, 0, 0, 0}, {bottom, 0, 0, 0, 0},
         {CommEv::Frame}},
        {"a total that went down raises nothing", {50, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {}},
    };
    // A counter that grew by 7 yields one event just like one that grew by 1; the size of the step
    // is not reported.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lineErrorEvents(c.before, c.after), c.events);
    }
}

TEST_F(FakePortFixture, LineErrorsComeFromTheCountersWithDataAndWithout)
{
    std::vector<qint32> events;
    QObject::connect(port.get(), &SerialPort::OnComm, [&] { events.push_back(port->CommEvent()); });
    port->setRThreshold(1);
    // Errors from before the opening are someone else's.
    fake->counts = LineErrorCounts{4, 4, 4, 4, 4};
    // The totals found at the open become the baseline, so the existing 4s raise nothing.
    ASSERT_EQ(port->setPortOpen(true), 0);
    fake->counts->overrun = 5;
    fake->arrive("x");
    // The counters are compared on arrival, before the receive event, so a listener hears of the
    // overrun before it reads the byte.
    EXPECT_EQ(events, (std::vector<qint32>{CommEv::Overrun, CommEv::Receive}));

    // A break brings no byte: the port's own poll finds it.
    events.clear();
    fake->counts->brk = 5;
    // Nothing arrives to trigger a comparison, so the event has to come from the port's timer
    // while the wait lets events run.
    EXPECT_TRUE(testing::waitFor([&] { return !events.empty(); }, 60000));
    EXPECT_EQ(events, std::vector<qint32>{CommEv::Break});

    // A device without counters (a pseudo-terminal) reports none.
    port->setPortOpen(false);
    // Without totals there is nothing to compare, and the arrival raises its receive event alone.
    fake->counts.reset();
    ASSERT_EQ(port->setPortOpen(true), 0);
    events.clear();
    fake->arrive("y");
    EXPECT_EQ(events, std::vector<qint32>{CommEv::Receive});
}

TEST_F(FakePortFixture, ALostDeviceIsClosedOnceWithItsLinesDown)
{
    int lost = 0;
    QObject::connect(port.get(), &SerialPort::OnComm, [&] {
        EXPECT_EQ(port->CommEvent(), CommEv::PortLost);
        ++lost;
    });
    port->setRTSEnable(true);
    port->setDTREnable(true);
    ASSERT_EQ(port->setPortOpen(true), 0);
    // Drops the calls made by the open, so the list below holds only what the loss caused.
    fake->calls.clear();
    fake->hangUp(QStringLiteral("Input/output error"));
    // The second report finds the port already closed and must raise nothing.
    fake->hangUp(QStringLiteral("Input/output error"));
    EXPECT_EQ(lost, 1);
    // The lines go down before the close, so a transmitter keyed through them is released while
    // the device may still listen.
    EXPECT_EQ(fake->calls, (QStringList{"RTS off", "DTR off", "close"}));
    EXPECT_FALSE(port->PortOpen());
    // Unlike after an ordinary close, the properties are dropped too, so a later open cannot key
    // anything by itself.
    EXPECT_FALSE(port->RTSEnable());
    EXPECT_FALSE(port->DTREnable());
    EXPECT_EQ(port->lastErrorDescription(), QStringLiteral("Input/output error"));
    EXPECT_EQ(port->setOutput("after"), SerialErr::PortNotOpen);
    EXPECT_TRUE(fake->written.isEmpty());
    // A keyer learns the line is gone and leaves nothing raised for later.
    EXPECT_FALSE(port->keyLine(ModemLine::RTS, true));
    // A port closed by its owner accepts keyLine and keeps the state for the next open; a lost one
    // refuses until it is opened or closed again.
    EXPECT_FALSE(port->setBreak(true));
    EXPECT_FALSE(port->RTSEnable());

    // The device back: the operator opens it again, with PTT and key up.
    fake->calls.clear();
    ASSERT_EQ(port->setPortOpen(true), 0);
    // The call skipped is the open itself. Both lines are written as off, although they were on
    // when the device was lost and RTS was asked for since.
    EXPECT_EQ(fake->calls.mid(1), (QStringList{"RTS off", "DTR off"}));
    fake->hangUp();
    // The loss is reported once for each opening, so the reopened port reports its own.
    EXPECT_EQ(lost, 2);
}

TEST(SerialFactory, PortsWithoutBackendUseTheInstalledFactory)
{
    FakeSerialPort *made = nullptr;
    // The factory keeps a pointer to the fake it hands out, so the test can look into a backend
    // that the port owns.
    installSerialBackendFactory([&] {
        auto fake = std::make_unique<FakeSerialPort>();
        made = fake.get();
        return fake;
    });
    {
        // Scoped so that the port and its fake are gone before the factory is taken out.
        SerialPort port;
        ASSERT_NE(made, nullptr);
        port.setPortOpen(true);
        // The open and the two line settings that follow it.
        EXPECT_EQ(made->calls.size(), 3);
    }
    // The factory is shared by the whole process and refers to a local of this test, so it must
    // not stay installed.
    installSerialBackendFactory({});
}

using platform::testing::PseudoTerminal;

TEST(SerialPty, BytesPassUnchangedBothWays)
{
    PseudoTerminal pty;
    ASSERT_FALSE(pty.slavePath().isEmpty());
    // Port 9 now leads to the terminal's slave side; the test plays the far device on the master
    // side.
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
    // Reading back all 256 values unchanged shows that the terminal is in raw mode, without
    // translation of line ends or control characters.
    EXPECT_EQ(pty.readMaster(all.size()), all);

    int events = 0;
    QObject::connect(&port, &SerialPort::OnComm, [&] { ++events; });
    port.setRThreshold(1);
    // The carriage return and line feed would be altered by a terminal left in line mode.
    const QByteArray in("\x00\xD8\x41\r\n", 5);
    ASSERT_EQ(::write(pty.master(), in.constData(), in.size()), in.size());
    // Wait on the port's own receive events; the timer only bounds a broken run.
    QByteArray received;
    QEventLoop loop;
    QObject::connect(&port, &SerialPort::OnComm, &loop, [&] {
        // The bytes may come in several pieces, so they are collected until all 5 are there.
        received += port.Input();
        if (received.size() >= in.size())
            loop.quit();
    });
    QTimer::singleShot(platform::testing::kEventLimitMs, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(received, in);
    // The number of events depends on how the system splits the bytes, so only the minimum is
    // certain.
    EXPECT_GE(events, 1);

    // The same device twice: the second open finds it busy.
    SerialPort second(makeQtSerialBackend());
    second.setCommPort(9);
    // The first port still holds the device, and the open must report it as busy rather than as
    // missing.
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
    // The refusal is reported by the return value alone; the property still follows the request.
    EXPECT_TRUE(port.RTSEnable());
    port.setPortOpen(false);
    // Closed by its owner, not lost, so the write counts as accepted.
    EXPECT_TRUE(port.keyLine(ModemLine::RTS, false)); // kept while closed
}

// The far end closed, whether bytes were on their way out or the line was
// idle: the port closes once, takes no more bytes and opens again when a
// device is back.
TEST(SerialPty, FarEndClosedLosesThePortOnceAndItOpensAgain)
{
    // The two cases can reach the backend through different errors, a failed write or a failed
    // read, and both must end in a single loss.
    for (const bool transmitting : {true, false}) {
        SCOPED_TRACE(transmitting ? "transmitting" : "idle");
        PseudoTerminal pty;
        ASSERT_FALSE(pty.slavePath().isEmpty());
        SettingsStore &store = settingsFor(QStringLiteral("Morvane"));
        store.setValue(QStringLiteral("SerialPorts"), QStringLiteral("COM9"), pty.slavePath());
        SerialPort port(makeQtSerialBackend());
        port.setCommPort(9);
        port.setRThreshold(1);
        std::vector<qint32> events;
        QObject::connect(&port, &SerialPort::OnComm, [&] { events.push_back(port.CommEvent()); });
        ASSERT_EQ(port.setPortOpen(true), 0) << qPrintable(port.lastErrorDescription());
        // More than the pseudo-terminal holds: the rest waits in the port.
        if (transmitting) {
            ASSERT_EQ(port.setOutput(QByteArray(64 * 1024, 'R')), 0);
        }
        pty.closeMaster();
        // The backend reports the loss through a queued call, so the port closes only once events
        // run.
        ASSERT_TRUE(testing::waitFor([&] { return !port.PortOpen(); }, 60000));
        // Exactly one event, although a dead line can go on reporting errors and receive events
        // are enabled.
        EXPECT_EQ(events, std::vector<qint32>{CommEv::PortLost});
        EXPECT_FALSE(port.lastErrorDescription().isEmpty());
        EXPECT_EQ(port.setOutput("RYRY"), SerialErr::PortNotOpen);

        PseudoTerminal back;
        // The new terminal can have another path. Changing the table is enough, since the device
        // is looked up again at the open, without another setCommPort.
        store.setValue(QStringLiteral("SerialPorts"), QStringLiteral("COM9"), back.slavePath());
        ASSERT_EQ(port.setPortOpen(true), 0) << qPrintable(port.lastErrorDescription());
        ASSERT_EQ(port.setOutput("RYRY"), 0);
        // The new device gets only these 4 bytes; what was left unsent for the old one must not
        // follow.
        EXPECT_EQ(back.readMaster(4), QByteArray("RYRY"));
        port.setPortOpen(false);
    }
}

TEST(SerialPty, MissingDeviceIsAnInvalidPortNumber)
{
    // A path that does not exist, so the open fails for lack of a device and not because one is
    // busy.
    settingsFor(QStringLiteral("Morvane"))
        .setValue(QStringLiteral("SerialPorts"), QStringLiteral("COM12"),
                  QStringLiteral("/dev/morvane-no-such-port"));
    SerialPort port(makeQtSerialBackend());
    port.setCommPort(12);
    // 8002 tells the user to correct the port number, as distinct from 8005 for a device in use.
    EXPECT_EQ(port.setPortOpen(true), SerialErr::PortInvalid);
    EXPECT_FALSE(port.PortOpen());
}

} // namespace
} // namespace platform
