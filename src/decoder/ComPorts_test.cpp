// The FSK and PTT ports on fake serial devices.
#include "decoder/ComPortDialogs.h"
#include "decoder/ComPorts.h"
#include "decoder/DecoderSettingsFile.h"
#include "decoder/DecoderSettings.h"
#include "decoder/FakeDecoderOutput.h"
#include "decoder/TxRing.h"

#include "platform/FakeSerialPort.h"
#include "platform/SerialPort.h"
#include "platform/SettingsStore.h"

#include <QTemporaryDir>

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace decoder {
namespace {

// Runs ComPortTransmitters on fake serial devices. The factory from SetUp makes every device the
// serial layer asks for and notes it in fakes, so a test opens a port through ports and reads back
// what the newest device was told.
class Ports : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::installSerialBackendFactory([this] {
            auto fake = std::make_unique<platform::FakeSerialPort>();
            // failNext is used up by one device: after a refused open the next one succeeds,
            // unless the test sets it again.
            fake->failNextOpen = failNext;
            failNext = 0;
            // Ownership goes to the serial layer with the return; fakes keeps a borrowed pointer,
            // good only while that device lives.
            fakes.push_back(fake.get());
            return fake;
        });
    }
    void TearDown() override
    {
        // A keying thread still running writes to a fake device, so it is joined before anything
        // is taken down. The factory captures this and has to go before the fixture does.
        ports.joinKeying();
        platform::installSerialBackendFactory({});
    }
    // The keyer's line writes and the break changes, as "DTR on" and "break off".
    QStringList lines() const
    {
        // lineWrites and calls are two separate records, so the break changes come after the line
        // writes here, whatever the true order was.
        QStringList out;
        if (fakes.empty())
            return out;
        for (const auto &w : fakes.back()->lineWrites())
            out << QStringLiteral("%1 %2").arg(w.line == platform::ModemLine::DTR ? "DTR" : "RTS",
                                               w.on ? "on" : "off");
        for (const QString &call : fakes.back()->calls)
            if (call.startsWith("break"))
                out << call;
        return out;
    }

    DecoderState state;
    FakeDecoderOutput output;
    TxRing ring{state.run.Transmitting, output};
    std::vector<platform::FakeSerialPort *> fakes;
    int failNext = 0;
    // Declared last and so destroyed first: it holds references to state, output and ring.
    ComPortTransmitters ports{state, output, ring};
};

// 0 stands for refusal. The refused names cover the numbers either side of 1 to 254, a leading
// zero, lower case, a missing number and trailing text.
TEST(ComPortNames, OnlyComNumbers)
{
    EXPECT_EQ(ComPortNumber("COM1"), 1);
    EXPECT_EQ(ComPortNumber("COM254"), 254);
    for (const char *name : {"COM0", "COM255", "COM01", "NONE", "/dev/ttyS0", "COM", "com3", "COM3x"})
        EXPECT_EQ(ComPortNumber(name), 0) << name;
}

// FskLine is 0 for DTR, 1 for RTS and 2 for a break on TxD. A space is the opposite level of mark,
// and FskInvert swaps the two.
TEST_F(Ports, KeyingLevelsByLineAndPolarity)
{
    struct Row
    {
        int line;
        int invert;
        QStringList atOpen; // the keying line at mark, the other lines off
        QString space;
    };
    // In the third row, inverted TxD keying holds a break at mark and lifts it for a space, with
    // DTR and RTS both off.
    const Row rows[] = {
        {0, 0, {"DTR off", "RTS off"}, "DTR on"},
        {1, 0, {"RTS off", "DTR off"}, "RTS on"},
        {2, 1, {"DTR off", "RTS off", "break on"}, "break off"},
    };
    for (const Row &row : rows) {
        state.settings.FskLine = row.line;
        state.settings.FskInvert = row.invert;
        state.settings.TxMode = TxModes::Fsk;
        ASSERT_EQ(ports.openFskPort("COM3"), 0);
        EXPECT_EQ(lines(), row.atOpen) << row.line;
        ports.key(true);
        EXPECT_EQ(lines().mid(row.atOpen.size()), QStringList{row.space}) << row.line;
    }
}

// In AFSK mode PTT goes to the PTT port, in FSK mode to the FSK port. openPttPort answers 1 for an
// open port, the reverse of openFskPort, where 0 is success.
TEST_F(Ports, PttOnTheModesPort)
{
    state.settings.PttLine = 1;
    state.settings.TxMode = TxModes::Afsk;
    ASSERT_EQ(ports.openPttPort("COM2", 1), 1);
    EXPECT_TRUE(ports.pttPortOpen());
    ports.PttOn();
    ports.PttOff();
    // Off at the opening, then on and off.
    EXPECT_EQ(lines().filter("DTR"), (QStringList{"DTR off", "DTR on", "DTR off"}));
    EXPECT_EQ(ports.openPttPort("COM2", 0), 0) << "No closes both and opens nothing";
    EXPECT_FALSE(ports.pttPortOpen());
}

// LPT1 comes with error 0: the name itself is refused, with the text of an invalid port, though no
// device is told to fail.
TEST_F(Ports, OpenFailures)
{
    struct Row
    {
        const char *name;
        int error;
        const char *message;
    };
    const Row rows[] = {
        {"COM3", platform::SerialErr::PortInvalid, "Sorrelin Unable to Open FSK COM port\nCOM port unavailble"},
        {"COM3", platform::SerialErr::PortAlreadyOpen,
         "Sorrelin Unable to Open FSK COM port\nCOM port in use by other software"},
        {"COM3", platform::SerialErr::PortNotAvailable, "Sorrelin Unable to Open FSK COM port"},
        {"LPT1", 0, "Sorrelin Unable to Open FSK COM port\nCOM port unavailble"},
    };
    for (const Row &row : rows) {
        output.clear();
        failNext = row.error;
        EXPECT_EQ(ports.openFskPort(row.name), 1) << row.message;
        ASSERT_EQ(output.messages().size(), 1);
        EXPECT_EQ(output.messages()[0].text, QString::fromLatin1(row.message));
        EXPECT_FALSE(ports.fskPortOpen());
    }
}

TEST_F(Ports, KeyingThreadOnThePort)
{
    state.settings.TxMode = TxModes::Fsk;
    state.settings.PttLine = 2;
    ASSERT_EQ(ports.openFskPort("COM3"), 0);
    ring.TXBufferCommand('E', TxRing::kStore);
    ring.TXBufferCommand(0, TxRing::kNextCode); // the ring's start shift is already out
    state.run.Transmitting = 1;
    const qsizetype before = lines().size();
    // The abort comes during the first start character; the thread ends at
    // the next character boundary.
    int waits = 0;
    class AbortingClock final : public FskClock
    {
    public:
        AbortingClock(std::atomic<int> &transmitting, int &waits)
            : m_transmitting(transmitting), m_waits(waits)
        {}
        std::int64_t nowNs() override { return 0; }
        void waitUntilNs(std::int64_t) override
        {
            if (++m_waits == 3)
                m_transmitting = 0;
        }
        void sleepMs(int) override {}

    private:
        std::atomic<int> &m_transmitting;
        int &m_waits;
    } aborting(state.run.Transmitting, waits);
    // The clock has to be in place before the thread starts, and the join has to come before this
    // local object goes, as ports keeps just a pointer to it.
    ports.setClock(&aborting);
    ports.StartFskKeyingThread();
    ports.joinKeying();
    // The flag falls at the third wait and four more complete the character. A thread that stopped
    // at once would count 3, one that ran past the boundary more than 7.
    EXPECT_EQ(waits, 7);
    const QStringList keyed = lines().mid(before);
    EXPECT_EQ(keyed.front(), "RTS on") << "PTT on RTS of the FSK port";
    EXPECT_EQ(keyed.mid(keyed.size() - 2), (QStringList{"RTS off", "DTR off"}))
        << "PTT released, then the line at mark";
    EXPECT_EQ(output.posts(0x8004).size(), 1);
}

// A failed line write must end the keying by itself: Transmitting is cleared and 0x8004 posted
// once, as at a normal end. If the failure went unnoticed, joinKeying would never return.
TEST_F(Ports, UnpluggedFskPortEndsTheKeying)
{
    state.settings.TxMode = TxModes::Fsk;
    state.settings.FskLine = 0;
    // The opening writes to the lines itself, so the failure below is counted from the writes
    // already made, which lets keying get under way first.
    ASSERT_EQ(ports.openFskPort("COM3"), 0);
    // With nothing sent and no stop asked the keying would idle for ever.
    fakes.back()->failLineWritesFrom(int(fakes.back()->lineWrites().size()) + 20);
    class InstantClock final : public FskClock
    {
    public:
        std::int64_t nowNs() override { return 0; }
        void waitUntilNs(std::int64_t) override {}
        void sleepMs(int) override {}
    } instant;
    ports.setClock(&instant);
    state.run.Transmitting = 1;
    ports.StartFskKeyingThread();
    ports.joinKeying();
    EXPECT_EQ(output.posts(0x8004).size(), 1);
    EXPECT_EQ(state.run.Transmitting.load(), 0);
}

// Sixteen names from COM3 end at COM18, index 15. COM19 is present but seventeenth, so it gives
// -1, just as the unlisted NONE does.
TEST(PortDialogs, ListsTheFirstSixteenPresent)
{
    // 20 ports present: COM3 to COM22.
    const auto present = [](int n) { return n >= 3 && n <= 22; };
    const ComPortList stored = ListComPorts(1, "COM18", present);
    ASSERT_EQ(stored.names.size(), 16);
    EXPECT_EQ(stored.names.front(), "COM3");
    EXPECT_EQ(stored.names.back(), "COM18");
    EXPECT_EQ(stored.selected, 15);
    EXPECT_EQ(ListComPorts(1, "COM19", present).selected, -1) << "beyond the sixteen";
    EXPECT_EQ(ListComPorts(1, "NONE", present).selected, -1);
    EXPECT_FALSE(ComPortPresent(0));
}

// The two settings number the lines differently: DTR is 0 for keying but 1 for PTT, RTS is 1 and
// 2. They clash when ptt is line + 1, as in {1, 2}, and PTT then moves to the other line; 0, no
// PTT, stays.
TEST(PortDialogs, PttNeverOnTheKeyingLine)
{
    struct Row
    {
        int line, ptt, expected;
    };
    const Row rows[] = {
        {1, 2, 1}, {1, 1, 1}, {1, 0, 0}, // RTS keying: RTS PTT becomes DTR
        {0, 1, 2}, {0, 2, 2}, {0, 0, 0}, // DTR keying: DTR PTT becomes RTS
        {2, 1, 1}, {2, 2, 2},            // TxD keying: either
    };
    for (const Row &row : rows)
        EXPECT_EQ(AdjustPttForKeyingLine(row.line, row.ptt), row.expected)
            << row.line << " " << row.ptt;
}

// Adds a settings file to the fixture. dir comes before store because the path of store is built
// from it, and so it is removed after store has gone.
class PortDialogOk : public Ports
{
protected:
    QTemporaryDir dir;
    platform::SettingsStore store{dir.filePath("sorrelin.ini")};
    QStringList shown() const
    {
        QStringList texts;
        for (const auto &m : output.messages())
            texts << m.text;
        return texts;
    }
};

// The braces hold port name, keying line, polarity and PTT line. RTS keying with PTT on RTS (1 and
// 2) is stored as PTT 1, and the port's name goes into the PTT port's setting as well.
TEST_F(PortDialogOk, FskPortStoredWithPttOffTheKeyingLine)
{
    EXPECT_FALSE(AcceptFskPortDialog(state, store, ports, output, {QString(), 1, 0, 2}));
    EXPECT_EQ(shown(), QStringList{"Please select COM Port or Cancel"});

    ASSERT_TRUE(AcceptFskPortDialog(state, store, ports, output, {"COM4", 1, 1, 2}));
    EXPECT_TRUE(ports.fskPortOpen());
    EXPECT_EQ(state.settings.PttLine.load(), 1) << "RTS keying turns PTT to DTR";
    EXPECT_EQ(store.value(SorrelinSettings::DTRorRTSorTxD), "1");
    EXPECT_EQ(store.value(SorrelinSettings::NORMorINVERT), "1");
    EXPECT_EQ(store.value(SorrelinSettings::PTT), "1");
    EXPECT_EQ(store.value(SorrelinSettings::FSKCOMport), "COM4");
    EXPECT_EQ(store.value(SorrelinSettings::PTTCOMport), "COM4");
    // Inverted RTS keying rests at mark with RTS set; PTT (DTR) is off.
    EXPECT_EQ(lines().mid(lines().size() - 2), (QStringList{"RTS on", "DTR off"}));

    failNext = platform::SerialErr::PortAlreadyOpen;
    EXPECT_FALSE(AcceptFskPortDialog(state, store, ports, output, {"COM5", 0, 0, 0}))
        << "a failed open keeps the dialog";
    EXPECT_EQ(store.value(SorrelinSettings::FSKCOMport), "COM4");
}

TEST_F(PortDialogOk, PttPortNoClosesBoth)
{
    EXPECT_FALSE(AcceptPttPortDialog(state, store, ports, output, QString(), 2));
    EXPECT_EQ(shown(), QStringList{"Please select COM Port or Cancel"});

    ASSERT_TRUE(AcceptPttPortDialog(state, store, ports, output, "COM2", 2));
    EXPECT_TRUE(ports.pttPortOpen());
    EXPECT_EQ(state.settings.PttLine.load(), 2);
    EXPECT_EQ(store.value(SorrelinSettings::PTTCOMport), "COM2");

    failNext = platform::SerialErr::PortInvalid;
    EXPECT_FALSE(AcceptPttPortDialog(state, store, ports, output, "COM7", 1));

    ASSERT_EQ(ports.openFskPort("COM3"), 0);
    ASSERT_TRUE(AcceptPttPortDialog(state, store, ports, output, QString(), 0)) << "No, no port";
    EXPECT_FALSE(ports.fskPortOpen());
    EXPECT_FALSE(ports.pttPortOpen());
    EXPECT_EQ(state.settings.PttLine.load(), 0);
    EXPECT_EQ(state.settings.pttPortName(), "NONE");
    EXPECT_EQ(store.value(SorrelinSettings::PTT), "0");
    EXPECT_EQ(store.value(SorrelinSettings::PTTCOMport), "NONE");
}

} // namespace
} // namespace decoder
