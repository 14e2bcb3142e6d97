/*
 * Drives CommFamily through each of its three member rows and compares device calls, log lines and
 * message boxes with exact expectations. Most tests use a fake device created by make, which
 * records calls and can be told to fail, deliver bytes or hang up. The box answers are queued
 * beforehand in prompts, and the log is read back through texts. One test uses a real Qt serial
 * backend on a pseudo-terminal, because it measures whether the event loop rests after the far end
 * has gone.
 */
#include "rtty/modem/CommFamily.h"

#include "common/CommonTestFixture.h"
#include "platform/FakeSerialPort.h"
#include "platform/SettingsStore.h"
#include "platform/testing/EventWait.h"
#include "platform/testing/PseudoTerminal.h"

#include <QEventLoop>
#include <QTimer>

#include <time.h>

namespace rtty {
namespace {

// One member's port on a fake device, with the log of CommonTest.
class CommFamilyTest : public CommonTest
{
protected:
    // Not an owner: the fake belongs to control, so this pointer is good only until the next make.
    platform::FakeSerialPort *device = nullptr;
    std::unique_ptr<platform::SerialPort> control;

    // Each call replaces control and so destroys the port that an earlier family refers to. A
    // family from a previous make must not be used afterwards.
    CommFamily make(const CommMember &member)
    {
        auto fake = std::make_unique<platform::FakeSerialPort>();
        device = fake.get();
        control = std::make_unique<platform::SerialPort>(std::move(fake));
        return CommFamily(member, *control);
    }

    // The log's texts after the time stamps.
    QStringList texts() const
    {
        QStringList out;
        for (const QString &line : logLines()) {
            // The text starts three characters on, after the separator " > "; lines without the
            // separator are skipped.
            const qsizetype mark = line.indexOf(" > ");
            if (mark >= 0)
                out << line.mid(mark + 3);
        }
        return out;
    }
};

TEST_F(CommFamilyTest, EachMemberOpensWithItsLinesAndInput)
{
    struct Case
    {
        const char *name;
        const CommMember &member;
        const char *settings;
        bool dtr;
        QStringList calls;
    };
    // Port 3 becomes /dev/ttyS2, one lower, and a small parity letter in the settings reaches the
    // device as a capital. The modem row has no "clear input" because its emptyInputAtOpen is
    // false.
    const Case cases[] = {
        {"PTT", kPTTCommMember, "2400,N,8,1", false,
         {"open /dev/ttyS2 2400,N,8,1", "RTS off", "DTR off", "clear input"}},
        {"modem", kRTTYCommMember, "9600,N,8,1", true,
         {"open /dev/ttyS2 9600,N,8,1", "RTS on", "DTR on"}},
        {"CW WinKey", kCWFormMember, "1200,n,8,2", true,
         {"open /dev/ttyS2 1200,N,8,2", "RTS off", "DTR on", "clear input"}},
        {"CW RTS keying", kCWFormMember, "9600,n,8,1", false,
         {"open /dev/ttyS2 9600,N,8,1", "RTS off", "DTR off", "clear input"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CommFamily family = make(c.member);
        EXPECT_TRUE(family.OpenPort(3, c.settings, c.dtr, true));
        EXPECT_TRUE(family.PortOpened());
        EXPECT_EQ(device->calls, c.calls);
        EXPECT_EQ(control->RThreshold(), 1);
        EXPECT_EQ(control->InBufferSize(), 1024);
    }
    EXPECT_TRUE(prompts.asked().isEmpty());
}

TEST_F(CommFamilyTest, PortZeroOnlyLogsAndASecondOpeningReopens)
{
    common::Common::SetDebug(true);
    CommFamily family = make(kPTTCommMember);
    ASSERT_TRUE(family.OpenPort(3, "2400,N,8,1", false, true));
    device->calls.clear();
    // True although nothing is opened: port 0 returns the flag left by the opening before it.
    EXPECT_TRUE(family.OpenPort(0, "2400,N,8,1", false, true));
    EXPECT_TRUE(device->calls.isEmpty());
    EXPECT_EQ(texts().last(), "PTTComm.OpenPort, Port = 0");

    ASSERT_TRUE(family.OpenPort(5, "9600,E,7,2", false, true));
    // Only the first two calls are compared, since the order of closing the old port and opening
    // the new one is the point here.
    EXPECT_EQ(device->calls.mid(0, 2),
              (QStringList{"close", "open /dev/ttyS4 9600,E,7,2"}));
    EXPECT_EQ(texts().last(), "PTTComm.OpenPort: complete");

    family.ClosePort();
    EXPECT_FALSE(family.PortOpened());
    EXPECT_FALSE(control->PortOpen());
    EXPECT_EQ(texts().last(), "PTTComm.ClosePort: complete");
}

TEST_F(CommFamilyTest, TheModemClosesWhatTheControlHasOpenWhateverItsFlag)
{
    CommFamily family = make(kRTTYCommMember);
    // The control is opened behind the family's back, so its flag is false while the port is open;
    // only the modem row notices that and closes first.
    ASSERT_EQ(control->setCommPort(2), 0);
    ASSERT_EQ(control->setPortOpen(true), 0);
    EXPECT_FALSE(family.PortOpened());
    device->calls.clear();
    EXPECT_TRUE(family.OpenPort(3, "9600,N,8,1", true, true));
    EXPECT_EQ(device->calls.mid(0, 2), (QStringList{"close", "open /dev/ttyS2 9600,N,8,1"}));
    EXPECT_TRUE(prompts.asked().isEmpty());
}

TEST_F(CommFamilyTest, DumpsShowEveryByteByItsValue)
{
    common::Common::SetDebug(true);
    CommFamily modem = make(kRTTYCommMember);
    platform::FakeSerialPort *modemDevice = device;
    ASSERT_TRUE(modem.OpenPort(3, "9600,N,8,1", true, true));
    const qsizetype before = texts().size();
    // An empty write returns before the device and before the dump, so the log must not grow.
    modem.WritePort("");
    EXPECT_EQ(texts().size(), before);
    modem.WritePort("AB\r");
    EXPECT_EQ(modemDevice->written, "AB\r");
    // The carriage return counts among the 3 bytes and shows as <13>, but is left out of the
    // readable part.
    EXPECT_EQ(texts().last(), "RTTYComm.WritePort: 3 bytes: AB [<65><66><13>]");
    modemDevice->arrive("OK");
    EXPECT_EQ(modem.ReadPort(), "OK");
    EXPECT_EQ(texts().last(), "RTTYComm.ReadPort: OK <79><75>");
    // The first read took everything that was waiting.
    EXPECT_EQ(modem.ReadPort(), "");
    // A high byte keeps its value: no locale text on the way.
    modem.WritePort(QByteArray("\xE9", 1));
    EXPECT_EQ(texts().last(), QString::fromUtf8("RTTYComm.WritePort: 1 bytes: \u00E9 [<233>]"));

    // This make destroys the port under modem, so neither modem nor modemDevice is used from here
    // on.
    CommFamily cw = make(kCWFormMember);
    cw.WritePort("x");
    // The CW row dumps even what it could not send: first the reason, then the bytes.
    EXPECT_EQ(texts().mid(texts().size() - 2),
              (QStringList{"CWForm.WritePort: port not open",
                           "CWForm.WritePort: 1 bytes: x [<120>]"}));
    EXPECT_TRUE(device->written.isEmpty());
}

TEST_F(CommFamilyTest, FailedOpeningsSayWhyInEachMembersWords)
{
    struct Case
    {
        const char *name;
        const CommMember &member;
        int error;
        bool show;
        const char *message; // nullptr: no box
    };
    // The show flag is false for the modem and CW rows, yet they expect a box, because only the
    // PTT row heeds it. Code 8005 is the busy case; the CW text still carries the device's
    // description with it.
    const Case cases[] = {
        {"PTT busy, shown", kPTTCommMember, 8005, true,
         "Error while opening PTT serial port 3: port is already in use"},
        {"PTT busy, quiet", kPTTCommMember, 8005, false, nullptr},
        {"PTT other", kPTTCommMember, 8002, true,
         "Error while opening PTT serial port 3: no such device"},
        {"modem busy", kRTTYCommMember, 8005, false,
         "External RTTY modem serial port Com3 is already in use"},
        {"modem other", kRTTYCommMember, 8002, false,
         "Unable to open External RTTY modem serial port Com3"},
        {"CW busy", kCWFormMember, 8005, false,
         "Error while opening CW serial port: 8005 no such device (/dev/ttyS2)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prompts.clear();
        CommFamily family = make(c.member);
        device->failNextOpen = c.error;
        device->failDescription = "no such device";
        // An answer is queued only where a box is due, so that none is left over in a quiet case.
        if (c.message)
            prompts.answerNext(platform::Msg::Ok);
        EXPECT_FALSE(family.OpenPort(3, "2400,N,8,1", false, c.show));
        EXPECT_FALSE(family.PortOpened());
        if (c.message) {
            ASSERT_EQ(prompts.asked().size(), 1);
            EXPECT_EQ(prompts.asked()[0].text, c.message);
            EXPECT_EQ(prompts.asked()[0].title, "Morvane");
        } else {
            EXPECT_TRUE(prompts.asked().isEmpty());
        }
    }
}

TEST_F(CommFamilyTest, LineErrorsOnlyLog)
{
    common::Common::SetDebug(true);
    CommFamily family = make(kRTTYCommMember);
    ASSERT_TRUE(family.OpenPort(3, "9600,N,8,1", true, true));
    EXPECT_TRUE(family.HandleLineError(platform::CommEv::Overrun));
    EXPECT_EQ(texts().last(), "RTTYComm.CommError: Overrun");
    EXPECT_TRUE(family.PortOpened());
    // Receive is a genuine event but not an error, and 1002 has no text; both must be left for the
    // caller to handle.
    EXPECT_FALSE(family.HandleLineError(platform::CommEv::Receive));
    EXPECT_FALSE(family.HandleLineError(1002));
    EXPECT_EQ(lineErrorText(platform::CommEv::Break), "Break");
    EXPECT_EQ(lineErrorText(platform::CommEv::RxParity), "RC parity");
}

TEST_F(CommFamilyTest, ALostPortIsReleasedThenLoggedAndShownOnce)
{
    struct Case
    {
        const char *name;
        const CommMember &member;
        const char *line;
    };
    const Case cases[] = {
        {"PTT", kPTTCommMember,
         "PTTComm.CommError: PTT serial port Com3 was lost and has been closed: "
         "Input/output error"},
        {"modem", kRTTYCommMember,
         "RTTYComm.CommError: External RTTY modem serial port Com3 was lost and has been "
         "closed: Input/output error"},
        {"CW", kCWFormMember,
         "CWForm.CommError: CW serial port Com3 was lost and has been closed: "
         "Input/output error"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prompts.clear();
        CommFamily family = make(c.member);
        int released = 0;
        // The connection belongs to this round's control and ends with it when the next make
        // replaces it.
        QObject::connect(control.get(), &platform::SerialPort::OnComm, [&] {
            family.HandlePortLost(control->CommEvent(), [&] {
                // Runs inside the release callback: an empty list proves that keying ended before
                // the operator was asked anything.
                EXPECT_TRUE(prompts.asked().isEmpty()) << "released after the box";
                ++released;
            });
        });
        // Messages are turned off here, but the box for a lost port must still appear, as that
        // path does not consult the flag.
        ASSERT_TRUE(family.OpenPort(3, "2400,N,8,1", false, false));
        prompts.answerNext(platform::Msg::Ok);
        device->hangUp("Input/output error");
        // A second hang-up on the port already closed must bring neither another release nor
        // another box.
        device->hangUp("Input/output error");
        EXPECT_EQ(released, 1);
        EXPECT_FALSE(family.PortOpened());
        ASSERT_EQ(prompts.asked().size(), 1);
        // The log line is the box's text with the member's name and "CommError: " in front.
        EXPECT_TRUE(QString(c.line).endsWith(": " + prompts.asked()[0].text))
            << "the box says what the log says";
        EXPECT_EQ(texts().last(), c.line);

        // Debugging on, nothing goes out and no dump passes for a write.
        common::Common::SetDebug(true);
        const qsizetype lines = texts().size();
        family.WritePort("RYRY");
        EXPECT_TRUE(device->written.isEmpty());
        const QStringList after = texts().mid(lines);
        // The PTT and modem rows write nothing about a closed port, so their filter is empty. The
        // CW row does dump the bytes, and must then have said first that the port was not open.
        EXPECT_TRUE(after.filter("bytes:").isEmpty() ||
                    after.first() == QLatin1String(c.member.name) + ".WritePort: port not open");
        common::Common::SetDebug(false);

        // The same family opens again after a loss, so losing the device leaves no lasting state
        // behind.
        EXPECT_TRUE(family.OpenPort(3, "2400,N,8,1", false, false)) << "the device is back";
        EXPECT_FALSE(family.HandlePortLost(platform::CommEv::Overrun));
    }
}

// Processor time used by the whole process, not elapsed time: it stands still while the event loop
// sleeps and climbs while it spins.
double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// A modem pulled out while text goes to it: the loop rests afterwards.
TEST_F(CommFamilyTest, AFarEndClosedMidTransmissionLeavesTheProcessIdle)
{
    platform::testing::PseudoTerminal pty;
    ASSERT_FALSE(pty.slavePath().isEmpty());
    // Maps port 9 to the pseudo-terminal's path, so that OpenPort(9) below reaches it instead of a
    // real device.
    platform::settingsFor("Morvane").setValue("SerialPorts", "COM9", pty.slavePath());
    platform::SerialPort port(platform::makeQtSerialBackend());
    CommFamily family(kRTTYCommMember, port);
    QObject::connect(&port, &platform::SerialPort::OnComm,
                     [&] { family.HandlePortLost(port.CommEvent()); });
    ASSERT_TRUE(family.OpenPort(9, "9600,N,8,1", true, true));
    // More than the pseudo-terminal takes: the rest waits in the port.
    family.WritePort(QByteArray(64 * 1024, 'R'));
    prompts.answerNext(platform::Msg::Ok);
    pty.closeMaster();
    // The box is the sign that the loss was noticed; measuring starts only after it, so that the
    // work of handling the loss is not counted.
    ASSERT_TRUE(platform::testing::waitFor([&] { return !prompts.asked().isEmpty(); }, 60000));

    const double before = processCpuSeconds();
    QEventLoop loop;
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    // A loop woken again and again by the dead device would use close to 5 seconds; 0.25 allows 5
    // percent of one processor.
    EXPECT_LT(processCpuSeconds() - before, 0.25) << "seconds of CPU in 5 s of rest";
    EXPECT_EQ(prompts.asked().size(), 1);
    EXPECT_FALSE(family.PortOpened());
    // Asks the control directly, past the family's flag, to show that the port itself was closed.
    EXPECT_EQ(port.setOutput("RYRY"), platform::SerialErr::PortNotOpen);
}

TEST_F(CommFamilyTest, BuffersAndEventsFollowTheFlag)
{
    CommFamily family = make(kCWFormMember);
    // Switching receive events works on the control without asking the flag, so it takes effect
    // while the port is closed; clearing the input does not.
    family.DisableCommRXEvents();
    EXPECT_EQ(control->RThreshold(), 0);
    family.EnableCommRXEvents();
    EXPECT_EQ(control->RThreshold(), 1);
    family.ClearPortInput();
    EXPECT_TRUE(device->calls.isEmpty());
    ASSERT_TRUE(family.OpenPort(1, "9600,n,8,1", false, true));
    device->calls.clear();
    family.ClearPortInput();
    family.ClearPortOutput();
    // The reopening uses the port and settings the control still holds, and the flag stays true
    // throughout.
    family.FlushPort();
    EXPECT_EQ(device->calls.mid(0, 4),
              (QStringList{"clear input", "clear output", "close", "open /dev/ttyS0 9600,N,8,1"}));
    EXPECT_TRUE(family.PortOpened());
}

} // namespace
} // namespace rtty
