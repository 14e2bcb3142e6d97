// The FSK plug-in names as the engine keys them here: EXTFSK on a line of
// its PTT port, TINYFSK through the device's protocol, on fake ports.
#include "rttyengine/RttyEngine.h"

#include "platform/FakeSerialPort.h"
#include "platform/SerialPort.h"
#include "platform/SharedMemory.h"
#include "platform/WaveInClock.h"
#include "pskengine/FakePttLine.h"
#include "rtty/protocol/EngineProtocol.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <mutex>

using namespace rttyengine;

namespace {

// The engine's log lines while a test runs.
class LogLines
{
public:
    LogLines()
    {
        // Set before the handler goes in, since a message may arrive as soon as take() is
        // installed.
        s_self = this;
        m_previous = qInstallMessageHandler(&LogLines::take);
    }
    ~LogLines()
    {
        // The old handler comes back before s_self is cleared, the reverse of the constructor's
        // order.
        qInstallMessageHandler(m_previous);
        s_self = nullptr;
    }
    QStringList lines() const
    {
        // Messages may come from another thread, so the list is copied under the lock and the
        // caller reads its own copy.
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_lines.clear();
    }

private:
    // Static because Qt takes a plain function pointer; s_self leads back to the object, so one
    // LogLines at a time can collect.
    static void take(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (!s_self)
            return;
        {
            std::lock_guard lock(s_self->m_mutex);
            s_self->m_lines << text;
        }
        // Passed on after the lock is released, so the next handler never runs under it. A message
        // that arrives before the constructor has stored m_previous finds it null and is just
        // recorded.
        if (s_self->m_previous)
            s_self->m_previous(type, context, text);
    }
    static inline LogLines *s_self = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable std::mutex m_mutex;
    QStringList m_lines;
};

// Time that passes only by waiting: each wait ends at once, at its deadline.
class InstantDeadlines final : public DeadlineClock
{
public:
    TimePoint now() override
    {
        std::lock_guard lock(m_mutex);
        return m_now;
    }
    // Returns false when interrupted and leaves the time alone; otherwise it moves the clock to
    // the deadline and returns true without sleeping. Neither the caller's lock nor the condition
    // variable is touched.
    bool waitUntil(std::unique_lock<std::mutex> &, std::condition_variable &, TimePoint deadline,
                   const std::function<bool()> &interrupted) override
    {
        if (interrupted())
            return false;
        std::lock_guard lock(m_mutex);
        // The maximum keeps time from running backwards: at 1000 s, a deadline of 990 s leaves the
        // clock at 1000 s.
        m_now = std::max(m_now, deadline);
        return true;
    }

private:
    std::mutex m_mutex;
    TimePoint m_now{std::chrono::seconds(1000)};
};

class FskHost : public QObject
{
public:
    std::vector<std::pair<int, qint32>> reports;
    bool has(int code, qint32 value) const
    {
        return std::find(reports.begin(), reports.end(), std::make_pair(code, value))
            != reports.end();
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != platform::WindowMessageEvent::eventType())
            return QObject::event(event);
        const auto &m = static_cast<platform::WindowMessageEvent *>(event)->message();
        reports.push_back({m.wParam, m.lParam});
        return true;
    }
};

// Runs the event loop in slices of at most 5 ms until the condition holds or 60 s are over. The
// condition is asked once more at the end, so that a change in the last slice still counts.
template <typename Condition> bool waitFor(Condition condition)
{
    const QDeadlineTimer limit(60000);
    while (!condition() && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return condition();
}

// Runs the engine inside the test process, with fake serial ports, a virtual clock and a shared
// block keyed by the host's handle. A test calls start(), then drives the engine through command()
// and send() and reads the results from host.reports, fakes and log.
class EngineFsk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hostHandle = platform::windowMessages().registerEndpoint(&host);
        block = platform::SharedMemory::create(kBlockName, quint32(hostHandle), Block::kBytes);
        ASSERT_TRUE(block);
        initializeBlock(block->data());
        // Installed before an engine exists, so that the serial ports it opens are fakes.
        platform::installSerialBackendFactory([this] {
            auto fake = std::make_unique<platform::FakeSerialPort>();
            // The failure is used up by the next port made; later ones get 0 and open normally.
            fake->failNextOpen = std::exchange(failNextOpen, 0);
            // The device member is looked up at each write, so a test may set its answers after
            // SetUp().
            fake->onWrite = [this, port = fake.get()](const QByteArray &bytes) {
                if (device)
                    device(*port, bytes);
            };
            // A bare pointer for the test to look through; the port belongs to whoever asked for
            // it and must not be deleted here.
            fakes.push_back(fake.get());
            return fake;
        });
        environment.iniPath = folder.filePath("mmtty.ini");
        environment.profilesPath = folder.filePath("mmtty-profiles.ini");
        environment.makePort = [] { return std::make_unique<pskengine::FakePttLine>(); };
        environment.deadlineClock = &deadlines;
        environment.tinyFskClock = &tinyClock;
    }
    void TearDown() override
    {
        // The engine goes first, while the host window, the block and the factory it was started
        // with still exist.
        engine.reset();
        // The factory's lambda holds this fixture, so it must not stay installed after the test.
        platform::installSerialBackendFactory({});
        platform::windowMessages().unregisterWindow(hostHandle);
        platform::SharedMemory::remove(kBlockName, quint32(hostHandle));
    }
    // Writes the setup and the host's port name before the engine is made, because the engine is
    // to find both when it starts. The extra keys land in the [Engine] section, one per line.
    void start(const QString &port, const QString &engineKeys)
    {
        QFile ini(environment.iniPath);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(("[Engine]\nClock=free\nInputDevice=loopback\nOutputDevice=file:"
                   + folder.filePath("tx.wav") + "\n" + engineKeys + "\n")
                      .toLatin1());
        ini.close();
        writeText(block->data(), Block::PortName, Block::PortNameBytes, port);
        engine = std::make_unique<RttyEngine>(quint32(hostHandle), environment);
        ASSERT_TRUE(engine->start(nullptr));
    }
    void command(int code, qint32 value)
    {
        // Sent straight to the engine object, not posted: its handler has run by the time this
        // returns.
        platform::WindowMessageEvent message({platform::registerMessage(kMessageName), code, value});
        QCoreApplication::sendEvent(engine.get(), &message);
    }
    // Keys first, then hands over the characters one by one. Without the stop the transmission
    // stays open, which the abort tests need.
    void send(const QString &text, bool stop = true)
    {
        command(Command::RXM_PTT, Ptt::Transmit);
        for (QChar c : text)
            command(Command::RXM_CHAR, c.unicode());
        if (stop)
            command(Command::RXM_PTT, Ptt::StopWhenEmpty);
    }
    // Satisfied by any end report since the list was last cleared, so clear host.reports before a
    // second transmission in the same test.
    bool ended() { return waitFor([&] { return host.has(Report::MMTTY_TX_STATE, 0); }); }
    // One port line's writes as "on"/"off"; the break's as the calls made.
    QStringList writes(platform::ModemLine line) const
    {
        // Reads the port made last, so at least one must have been opened.
        QStringList out;
        for (const auto &w : fakes.back()->lineWrites())
            if (w.line == line)
                out << (w.on ? "on" : "off");
        return out;
    }
    QString lastWrite(platform::ModemLine line) const
    {
        // A line never written gives a null string, which equals neither "on" nor "off".
        const QStringList w = writes(line);
        return w.isEmpty() ? QString() : w.back();
    }
    QString echoed() const
    {
        QString text;
        for (const auto &[code, value] : host.reports)
            if (code == Report::MMTTY_CHAR)
                text += QChar(char16_t(value));
        return text;
    }

    QTemporaryDir folder;
    FskHost host;
    platform::WindowHandle hostHandle = 0;
    std::unique_ptr<platform::SharedMemory> block;
    EngineEnvironment environment;
    InstantDeadlines deadlines;
    platform::VirtualWaveInClock tinyClock;
    std::vector<platform::FakeSerialPort *> fakes;
    int failNextOpen = 0;
    // The TinyFSK device: answers what the engine writes.
    std::function<void(platform::FakeSerialPort &, const QByteArray &)> device;
    std::unique_ptr<RttyEngine> engine;
    LogLines log;
};

} // namespace

TEST_F(EngineFsk, ExtFskKeysTheSetupsLineAndPttOnTheOthers)
{
    using platform::ModemLine;
    struct Row
    {
        const char *name, *line;
        ModemLine keying; // DTR or RTS; TXD keys the break
        bool byBreak;
    };
    const Row rows[] = {
        {"EXTFSK", "DTR", ModemLine::DTR, false},
        {"EXTFSK64", "RTS", ModemLine::RTS, false},
        {"EXTFSK", "TXD", ModemLine::DTR, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.line);
        // The end report of the row before would satisfy ended() at once.
        host.reports.clear();
        fakes.clear();
        start(row.name, QStringLiteral("PttPort=COM3\nFskLine=") + row.line);
        ASSERT_TRUE(engine->portOpen());
        ASSERT_EQ(fakes.size(), 1u);
        EXPECT_EQ(fakes.back()->calls.front(),
                  "open " + platform::serialDeviceFor(3) + " 9600,N,8,1");
        send(QStringLiteral("RY"));
        ASSERT_TRUE(ended());
        EXPECT_TRUE(host.has(Report::MMTTY_CHAR, 'Y')) << "AFSK plays as before";
        // PTT takes the control line that FSK leaves free: with FskLine=DTR it is RTS, with RTS it
        // is DTR. The TXD row has both free and does not use this value.
        const ModemLine ptt = row.keying == ModemLine::DTR ? ModemLine::RTS : ModemLine::DTR;
        if (row.byBreak) {
            // PTT on both lines, FSK on TXD alone, back at mark once done.
            for (const ModemLine line : {ModemLine::DTR, ModemLine::RTS})
                EXPECT_EQ(writes(line), (QStringList{"off", "on", "off"}));
            // The end report and the return to mark may come in either order, hence the wait.
            EXPECT_TRUE(waitFor([&] { return !fakes.back()->breakStates().back(); }));
            const auto breaks = fakes.back()->breakStates();
            EXPECT_NE(std::find(breaks.begin(), breaks.end(), true), breaks.end()) << "space keyed";
        } else {
            EXPECT_EQ(writes(ptt), (QStringList{"off", "on", "off"})) << "at rest, keyed, let go";
            // The number of changes depends on the text, so one "on" is enough here, whereas PTT
            // must show its exact three writes.
            EXPECT_TRUE(writes(row.keying).contains("on")) << "space keyed";
            EXPECT_TRUE(waitFor([&] { return lastWrite(row.keying) == "off"; })) << "back at mark";
            EXPECT_TRUE(fakes.back()->breakStates().empty());
        }
        engine.reset();
    }
}

TEST_F(EngineFsk, AnAbortOrALostPortLetsPttAndTheLineGo)
{
    using platform::ModemLine;
    for (const bool unplug : {false, true}) {
        SCOPED_TRACE(unplug ? "unplugged" : "aborted");
        host.reports.clear();
        log.clear();
        start("EXTFSK", "PttPort=COM2\nFskLine=DTR");
        // Left open and long, so that the abort or the unplugging falls into the middle of the
        // text.
        send(QStringLiteral("CQ CQ CQ DE N0CALL N0CALL N0CALL K"), false);
        // The first space on DTR shows that keying has really begun.
        ASSERT_TRUE(waitFor([&] { return writes(ModemLine::DTR).contains("on"); }));
        if (unplug)
            fakes.back()->hangUp();
        else
            command(Command::RXM_PTT, Ptt::Abort);
        ASSERT_TRUE(ended());
        if (unplug) {
            // The loss is to be logged once, however many writes were still to come. The lines'
            // last state is not looked at, since the port is gone.
            EXPECT_EQ(log.lines().filter("COM2 was lost").size(), 1) << log.lines().join('\n').toStdString();
            EXPECT_EQ(fakes.back()->calls.filter("close").size(), 1) << "closed as it went";
        } else {
            EXPECT_EQ(lastWrite(ModemLine::RTS), "off");
            // RTS must be off when the end is reported; the keyed line may need a little longer.
            EXPECT_TRUE(waitFor([&] { return lastWrite(ModemLine::DTR) == "off"; }));
        }
        engine.reset();
    }
}

TEST_F(EngineFsk, APortThatCannotKeySaysWhyAndAfskGoesOn)
{
    struct Row
    {
        const char *name, *keys;
        int failure;
        const char *logged;
    };
    // Each row gives the port name, the setup keys, the error for the next open (0 for none) and a
    // part of the line expected in the log. COM99 is expected to count as no port at all.
    const Row rows[] = {
        {"EXTFSK", "", 0, "EXTFSK keys TXD on the setup's PTT port, and none is set; AFSK only"},
        {"EXTFSK", "PttPort=COM99", 0, "and none is set"},
        {"EXTFSK64", "PttPort=COM5", platform::SerialErr::PortAlreadyOpen,
         "EXTFSK64: COM5 did not open (Device or resource busy); AFSK only"},
        {"TINYFSK", "", 0, "TINYFSK keys the device on the setup's PTT port, and none is set"},
        {"TINYFSK", "PttPort=COM6", platform::SerialErr::PortInvalid,
         "TINYFSK: COM6 did not open (Device or resource busy); AFSK only"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.logged);
        host.reports.clear();
        log.clear();
        failNextOpen = row.failure;
        start(row.name, row.keys);
        EXPECT_FALSE(engine->portOpen());
        const QStringList lines = log.lines();
        // Exactly one matching line: the reason must be given, and not repeated.
        EXPECT_TRUE(lines.filter(QString::fromLatin1(row.logged)).size() == 1)
            << lines.join('\n').toStdString();
        // The character must still be echoed and the transmission must still end, although no port
        // keys it.
        send(QStringLiteral("E"));
        ASSERT_TRUE(ended());
        EXPECT_TRUE(host.has(Report::MMTTY_CHAR, 'E'));
        engine.reset();
    }
}

TEST_F(EngineFsk, ThePlugInKeysOnTheHostsLastPortOrTheSetupsChoice)
{
    start("COM3", "");
    // A COM name from the host is remembered as the PTT port. The plug-in name that follows does
    // not replace it, so EXTFSK opens COM3 without a PttPort key in the ini.
    EXPECT_EQ(engine->setup().pttPort, "COM3");
    writeText(block->data(), Block::PortName, Block::PortNameBytes, "EXTFSK");
    command(Command::RXM_PORT_UPDATED, 0);
    ASSERT_EQ(fakes.size(), 1u);
    EXPECT_EQ(fakes.back()->calls.front(), "open " + platform::serialDeviceFor(3) + " 9600,N,8,1");

    EngineSetup wanted = engine->setup();
    EXPECT_EQ(wanted.pttPort, "COM3");
    wanted.pttPort = "COM5";
    wanted.fskLine = fsk::KeyingLine::Rts;
    ASSERT_TRUE(engine->applySetup(wanted));
    EXPECT_EQ(readPortName(block->data()), "EXTFSK") << "the host's choice stays";
    // The new port in the setup takes effect at once: a second fake is opened, on COM5, without a
    // restart.
    ASSERT_EQ(fakes.size(), 2u);
    EXPECT_EQ(fakes.back()->calls.front(), "open " + platform::serialDeviceFor(5) + " 9600,N,8,1");
    // Loaded from the file again, to show that applySetup() stored the choice and did not just use
    // it.
    EXPECT_EQ(EngineSetup::load(environment.iniPath).fskLine, fsk::KeyingLine::Rts);
    EXPECT_EQ(engine->setup().pttPort, "COM5");
}

TEST_F(EngineFsk, TinyFskSetsTheDeviceUpAndHandsItTheText)
{
    // The answers depend on whole writes: a letter is echoed when it arrives alone, so the script
    // also expects the engine to hand over the text one character per write.
    device = [](platform::FakeSerialPort &port, const QByteArray &bytes) {
        if (bytes == "~?")
            port.arrive("~?\r\nTinyFSK SPEED 45 baud MARK HIGH\r\n");
        else if (bytes.size() == 1 && bytes[0] >= 'A' && bytes[0] <= 'Z')
            port.arrive(bytes); // the echo of what it keyed
        else if (bytes == "]")
            port.arrive("abc"); // done
    };
    start("TINYFSK", "PttPort=COM4\nSpeed=5000");
    // Text is sent once the device has answered the query, not merely once the port is open.
    ASSERT_TRUE(waitFor([&] { return engine->fskDeviceReady(); }));
    EXPECT_EQ(fakes.back()->calls.front(), "open " + platform::serialDeviceFor(4) + " 9600,N,8,1");
    send(QStringLiteral("hi"));
    ASSERT_TRUE(ended());
    // The complete traffic in order: the lower-case "hi" arrives as capitals between the brackets,
    // and nothing is sent twice.
    EXPECT_EQ(fakes.back()->writtenNow(), QByteArray("~?~5[HI]\\"));
    EXPECT_TRUE(host.has(Report::MMTTY_TX_STATE, 1));
    EXPECT_EQ(echoed(), "HI") << "the device's own echo";
    EXPECT_TRUE(log.lines().filter("TinyFSK").isEmpty()) << log.lines().join('\n').toStdString();

    // An abort tells the device at once and the host once.
    host.reports.clear();
    send(QStringLiteral("CQ CQ CQ"), false);
    // The first transmission already left a backslash at the end of the written bytes. Waiting for
    // "[C" makes sure that the one looked for below belongs to the abort.
    ASSERT_TRUE(waitFor([&] { return fakes.back()->writtenNow().contains("[C"); }));
    command(Command::RXM_PTT, Ptt::Abort);
    ASSERT_TRUE(ended());
    ASSERT_TRUE(waitFor([&] { return fakes.back()->writtenNow().endsWith("\\"); }));
    engine.reset();
    // Delivers what the engine posted before it went, so that a second end report would be counted
    // too.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(std::count(host.reports.begin(), host.reports.end(),
                         std::make_pair(Report::MMTTY_TX_STATE, 0)),
              1);
}
