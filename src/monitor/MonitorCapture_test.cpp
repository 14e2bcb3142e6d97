/*
 * Drives the monitor one received character at a time and checks what it captures: who calls whom,
 * the text kept per channel and the ring that buffers characters. The Capture tests mostly type
 * straight into ProcessMonitorChar, while the ring tests queue with SaveMonitorChar and drain with
 * HandleNewMonitorChar. Results are read from the channel record, the recording rows and the
 * recording heard list, which share one fixture; a test that starts over assigns a new monitor and
 * otherwise keeps the inputs it has set.
 */
#include "monitor/BroadbandMonitor.h"
#include "monitor/MonitorFakes.h"

#include <gtest/gtest.h>
#include <utility>

using namespace monitor;

namespace {

class Capture : public MonitorTest
{
protected:
    static constexpr qint16 kChannel = 10;
    void type(const QString &text, qint16 channel = kChannel)
    {
        // The cast keeps the low byte, so characters up to 255 arrive unchanged, such as 0xE9 in
        // the capitals check.
        for (const QChar c : text)
            monitor.ProcessMonitorChar(ports, quint8(c.unicode()), channel);
    }
    // A reference, so tests can preset fields such as Call2 or Frequency before typing.
    MonitorChannelRecord &r() { return monitor.record(kChannel); }
};

} // namespace

TEST_F(Capture, CallUps)
{
    struct Case
    {
        const char *name;
        const char *call2Before;
        const char *words;
        const char *call1;
        QStringList reports; // call and with-call
        QStringList reinforced;
        qint16 captureState;
    };
    // Each case starts with a fresh monitor. "turned" needs Call2 set beforehand: the station
    // heard sending is now the one being called, so it moves to Call1 and the capture stays open
    // in state 1.
    const Case kCases[] = {
        {"cq", "", "CQ CQ CQ DE K1ABC K1ABC K ", "CQ", {"K1ABC CQ", "K1ABC CQ"}, {}, 0},
        {"answer", "", "DL2XYZ DL2XYZ DE K1ABC K1ABC ", "DL2XYZ",
         {"K1ABC DL2XYZ", "K1ABC DL2XYZ"}, {"DL2XYZ"}, 0},
        {"turned", "K1ABC", "K TU K1ABC DE ", "K1ABC", {}, {}, 1},
        {"repeat later", "", "DE K1ABC 599 K1ABC ", "", {"K1ABC ", "K1ABC "}, {}, 0},
        {"small letters", "", "de K1ABC K1ABC ", "", {"K1ABC ", "K1ABC "}, {}, 0},
        {"split de", "", "D E K1ABC K1ABC ", "", {}, {}, 0},
        {"not a call", "", "DE TNX ", "", {}, {}, 2},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        monitor = BroadbandMonitor{};
        heard = RecordingHeard{};
        r().Call2 = QString::fromLatin1(c.call2Before);
        type(QString::fromLatin1(c.words));
        EXPECT_EQ(r().Call1, QString::fromLatin1(c.call1));
        QStringList reports;
        for (const QString &line : heard.reports) {
            // Parts are call, frequency, channel, quality, strength, with-call. An empty with-call
            // leaves a trailing space, and split keeps the empty sixth part, hence expectations
            // like "K1ABC ".
            const QStringList f = line.split(' ');
            EXPECT_EQ(f[2], "10");
            reports << f[0] + ' ' + (f.size() > 5 ? f[5] : QString());
        }
        EXPECT_EQ(reports, c.reports);
        EXPECT_EQ(heard.reinforcements, c.reinforced);
        EXPECT_EQ(r().CaptureState, c.captureState);
    }
}

TEST_F(Capture, CqEndsItsCaptureAfterTheSecondCall)
{
    // The first call after DE is reported at once but leaves the capture open in state 2; its
    // repeat adds the second report and closes it.
    type("CQ CQ CQ DE K1ABC ");
    EXPECT_EQ(r().CaptureState, 2);
    EXPECT_EQ(rows.cell(kChannel, "Call1"), "CQ");
    EXPECT_EQ(rows.cell(kChannel, "Call2"), "K1ABC");
    type("K1ABC ");
    EXPECT_EQ(r().CaptureState, 0);
    EXPECT_EQ(heard.reports.size(), 2);
}

TEST_F(Capture, ReplyOfAKnownContact)
{
    // The first over gives Call1 DL2XYZ and Call2 K1ABC. The reply swaps them, and PrevCall1 keeps
    // the station that was called before.
    type("DL2XYZ DL2XYZ DE K1ABC K1ABC K1ABC DE DL2XYZ ");
    EXPECT_EQ(r().Call1, "K1ABC");
    EXPECT_EQ(r().PrevCall1, "DL2XYZ");
    EXPECT_EQ(r().Call2, "DL2XYZ");
    EXPECT_EQ(heard.reports.size(), 2); // the answer is not reported
}

TEST_F(Capture, ReportFrequency)
{
    r().Frequency = 1500;
    r().Quality = 30;
    r().Strength = 5;
    inputs.transmitDialKHz = 7040; // the capture ignores transmitting
    // 14070 kHz on the dial plus 1500 Hz gives 14071.500; the transmit dial of 7040 plays no part.
    type("CQ DE K1ABC ");
    ASSERT_EQ(heard.reports.size(), 1);
    EXPECT_EQ(heard.reports[0], "K1ABC 14071.500 10 30 5 CQ");
    // With sideband -1 no frequency can be worked out, so the field is empty and two spaces meet
    // in the expected line.
    inputs.side = -1;
    type("K1ABC ");
    ASSERT_EQ(heard.reports.size(), 2);
    EXPECT_EQ(heard.reports[1], "K1ABC  10 30 5 CQ");
}

TEST_F(Capture, TextOfBackspacesAndControls)
{
    type("NAM\b");
    EXPECT_EQ(monitor.MonitorWordHistory[slotOf(kChannel)][0].word, "NA");
    EXPECT_TRUE(r().Data.endsWith("NA"));
    EXPECT_EQ(heard.data[kChannel], "NA");
    EXPECT_EQ(rows.cell(kChannel, "Data"), "NA");

    // Without scrolling the backspace stays in Data as received, while the word history still
    // loses its last letter.
    monitor = BroadbandMonitor{};
    inputs.scroll = false;
    type("NAM\b");
    EXPECT_EQ(monitor.MonitorWordHistory[slotOf(kChannel)][0].word, "NA");
    EXPECT_EQ(r().Data, QString("NAM\b"));

    monitor = BroadbandMonitor{};
    // BEL, CR, LF and the comma each become one space in Data. The space from BEL does not end the
    // word, so "A B" is a single history entry; slot 0 holds the newest word, in capitals.
    type(QString("A") + QChar(7) + "B\r\n,x");
    EXPECT_EQ(r().Data, "A B   x");
    const WordSlots &w = monitor.MonitorWordHistory[slotOf(kChannel)];
    EXPECT_EQ(w[1].word, "A B");
    EXPECT_EQ(w[0].word, "X");
    // Only a-z take capitals; 216 stays.
    type(QString(QChar(216)) + QChar(0xE9));
    EXPECT_EQ(w[0].word, QString("X") + QChar(216) + QChar(0xE9));
}

TEST_F(Capture, HiddenWindowGetsOnlyTheCalls)
{
    inputs.visible = false;
    type("CQ DE K1ABC ");
    EXPECT_EQ(rows.cell(kChannel, "Data"), "<none>");
    EXPECT_EQ(rows.cell(kChannel, "Call1"), "CQ");
    EXPECT_EQ(rows.cell(kChannel, "Call2"), "K1ABC");
    EXPECT_EQ(heard.data[kChannel], "CQ DE K1ABC ");
}

TEST_F(Capture, TextKeepsItsTail)
{
    QString text;
    for (int i = 0; i < 40000; ++i)
        text += QChar('a' + i % 26);
    type(text);
    EXPECT_LE(r().Data.size(), kDataKept);
    EXPECT_TRUE(text.endsWith(r().Data));
    EXPECT_EQ(rows.cell(kChannel, "Data"), r().Data);
}

TEST_F(Capture, RingKeepsOrderAndBounds)
{
    // Channels cycle through 3 to 49, 47 in all, until the ring is full. One more character is
    // dropped without a log line, as the expected texts below leave it out.
    for (int i = 0; i < MonitorCharRing::kSlots; ++i)
        monitor.SaveMonitorChar('a' + i % 26, 3 + i % 47);
    monitor.SaveMonitorChar('z', 10); // the 4,097th
    EXPECT_TRUE(errors().isEmpty());
    monitor.HandleNewMonitorChar(ports);
    for (qint16 n = 3; n <= 49; ++n) {
        QString expected;
        // Channel 10 got characters 7, 54, 101 and so on, so its text starts "hcx".
        for (int i = n - 3; i < MonitorCharRing::kSlots; i += 47)
            expected += QChar('a' + i % 26);
        ASSERT_EQ(monitor.record(n).Data, expected) << n;
    }
    // Empty again: a new character is taken.
    monitor.SaveMonitorChar('q', 3);
    monitor.HandleNewMonitorChar(ports);
    EXPECT_TRUE(monitor.record(3).Data.endsWith('q'));
}

TEST_F(Capture, RingRefusesBadInput)
{
    // 300 does not fit a byte, and 2 and 50 lie just outside the channel range. Each is logged and
    // none is stored, so the drain below delivers nothing.
    monitor.SaveMonitorChar(300, 10);
    monitor.SaveMonitorChar('a', 2);
    monitor.SaveMonitorChar('a', 50);
    const QStringList e = errors();
    ASSERT_EQ(e.size(), 3);
    EXPECT_TRUE(e[0].contains("PSKXcvr.SaveMonitorChar")) << e[0].toStdString();
    EXPECT_TRUE(e[1].contains("program error 9 ")) << e[1].toStdString();
    EXPECT_TRUE(e[2].contains("program error 9 ")) << e[2].toStdString();
    monitor.HandleNewMonitorChar(ports);
    EXPECT_TRUE(heard.data.empty());
}

TEST_F(Capture, DrainTakesWhatArrivesMeanwhile)
{
    bool once = true;
    heard.onSetData = [&] {
        // The exchange lets the hook queue one character. Without it, writing 'b' would queue
        // another 'b' and the drain would not end.
        if (std::exchange(once, false))
            monitor.SaveMonitorChar('b', 11);
    };
    monitor.SaveMonitorChar('a', 10);
    monitor.HandleNewMonitorChar(ports);
    EXPECT_EQ(monitor.record(10).Data, "a");
    EXPECT_EQ(monitor.record(11).Data, "b");
}
