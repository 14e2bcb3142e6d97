#include "cw/KeyingEngine.h"

#include "platform/FakeElementTimer.h"
#include "platform/MonotonicClock.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

using cw::KeyingEvent;
using Kind = cw::KeyingEvent::Kind;

// The engine on a fake clock and a fake timer; posted steps run as the GUI
// thread would run them, after each tick.
class Rig final : public cw::KeyingHost
{
public:
    struct Edge
    {
        qint64 ns;
        bool down;
        qint64 ms() const { return ns / 1'000'000; }
    };

    Rig() : engine(*this, clock)
    {
        timer.setTickHandler([this] { engine.ProcessTimerEvent(); });
        configure("20");
    }

    void configure(const QString &wpm, bool ptt = false, int lag = 100,
                   cw::CWWeights weights = cw::DefaultCWWeights)
    {
        engine.setSettings({wpm, weights, ptt, lag});
        engine.setRecomputeWPMPending();
    }

    void send(const QString &text, int lead = 0)
    {
        engine.append(text);
        engine.start(lead);
        runEvents();
    }

    // Fires every deadline up to and including endMs.
    void runUntil(qint64 endMs)
    {
        while (timer.enabled()) {
            const qint64 next = timer.nextDeadlineNs(nowNs);
            if (next > endMs * 1'000'000)
                return;
            tickAtNs(next);
        }
    }

    void tickAt(qint64 ms) { tickAtNs(ms * 1'000'000); }
    void tickAtNs(qint64 ns)
    {
        nowNs = ns;
        nowMs = ns / 1'000'000;
        clock.setNs(ns);
        timer.setNowMs(nowMs);
        timer.fire();
        runEvents();
    }

    void runEvents()
    {
        while (!events.empty()) {
            const KeyingEvent e = events.front();
            events.pop_front();
            handled.push_back(e);
            if (e.transmission != engine.transmission())
                continue;
            switch (e.kind) {
            case Kind::EmptyBuffer: {
                cw::EmptyBufferInputs in;
                in.transmission = e.transmission;
                in.fromStateStart = e.fromStateStart;
                in.executingMacro = executingMacro;
                in.autoStop = autoStop;
                in.isTrigger = [](const QString &c) { return c == QStringLiteral(" "); };
                decisions.push_back(nowMs);
                outcomes.push_back(engine.HandleEmptyOutputBuffer(in));
                break;
            }
            case Kind::Receive:
                receiveAt = nowMs;
                receiveAtNs = nowNs;
                break;
            case Kind::DropPTTAndReceive:
                pttDroppedAt = nowMs;
                receiveAt = nowMs;
                receiveAtNs = nowNs;
                break;
            case Kind::WpmBox:
                wpmBox = e.text;
                break;
            default:
                break;
            }
        }
    }

    QStringList texts(Kind kind) const
    {
        QStringList out;
        for (const KeyingEvent &e : handled)
            if (e.kind == kind)
                out << e.text;
        return out;
    }

    // KeyingHost
    bool Key(bool down) override
    {
        if (edges.empty() || edges.back().down != down)
            edges.push_back({nowNs, down});
        ++keyWrites;
        return failKeyFrom < 0 || keyWrites <= failKeyFrom;
    }
    void SetElementTimerInterval(int ms) override { timer.setInterval(ms); }
    bool GetElementTimerEnabled() override { return timer.enabled(); }
    void EnableElementTimer(bool enable) override { timer.setEnabled(enable); }
    void SetElementTimerDeadline(qint64 ns) override { timer.setNextDeadlineNs(ns); }
    void post(const KeyingEvent &event) override { events.push_back(event); }

    platform::FakeMonotonicClock clock;
    platform::FakeElementTimer timer;
    cw::KeyingEngine engine;
    std::deque<KeyingEvent> events;
    std::vector<KeyingEvent> handled;
    std::vector<Edge> edges;
    std::vector<qint64> decisions;
    std::vector<cw::EmptyBufferOutcome> outcomes;
    qint64 nowNs = 0;
    qint64 nowMs = 0;
    qint64 receiveAt = -1;
    qint64 receiveAtNs = -1;
    qint64 pttDroppedAt = -1;
    QString wpmBox;
    bool executingMacro = false;
    bool autoStop = false;
    int keyWrites = 0;
    int failKeyFrom = -1; // writes after this many fail
};

std::vector<qint64> edgeTimes(const Rig &rig)
{
    std::vector<qint64> out;
    for (const Rig::Edge &e : rig.edges)
        out.push_back(e.ms());
    return out;
}

using Times = std::vector<qint64>;

} // namespace

TEST(KeyingEngine, OneLetterWithAutoStopEndsInReceive)
{
    Rig rig;
    rig.autoStop = true;
    rig.send("E");
    rig.runUntil(2000);
    EXPECT_EQ(edgeTimes(rig), (Times{1, 61}));
    EXPECT_TRUE(rig.edges.front().down);
    EXPECT_EQ(rig.receiveAt, 241);
    EXPECT_EQ(rig.pttDroppedAt, -1);
    EXPECT_EQ(rig.engine.transmitState(), cw::StateStopped);
    EXPECT_FALSE(rig.timer.enabled());
    EXPECT_EQ(rig.texts(Kind::Echo), QStringList{"E"});
}

TEST(KeyingEngine, WithoutAutoStopTheStartStateLooksEveryUnit)
{
    Rig rig;
    rig.send("E");
    rig.runUntil(430);
    EXPECT_EQ(edgeTimes(rig), (Times{1, 61}));
    EXPECT_EQ(rig.decisions, (Times{241, 301, 361, 421}));
    EXPECT_EQ(rig.receiveAt, -1);
    EXPECT_EQ(rig.engine.transmitState(), cw::StateStart);

    // Stop while waiting: the next look shuts down.
    rig.engine.setTransmitRequested(false);
    rig.runUntil(500);
    EXPECT_EQ(rig.receiveAt, 481);
}

TEST(KeyingEngine, SilenceBetweenLettersAcrossPauseCharacters)
{
    struct Case
    {
        const char *text;
        qint64 silenceMs;
    };
    // A blank makes 7 units; a bar or a tilde 6 units, their own zero or
    // negative duration ending at once.
    const Case cases[] = {{"A B", 420}, {"A|B", 360}, {"A~B", 360}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Rig rig;
        rig.send(QString::fromLatin1(c.text));
        rig.runUntil(1500);
        // A: down 1, up 61, down 121, up 301; then B's first down.
        ASSERT_GE(rig.edges.size(), 5u);
        EXPECT_EQ(rig.edges[3].ms(), 301);
        EXPECT_TRUE(rig.edges[4].down);
        EXPECT_EQ(rig.edges[4].ms() - rig.edges[3].ms(), c.silenceMs);
        // The tilde is not shown.
        EXPECT_EQ(rig.texts(Kind::Echo).join(QString()),
                  QString::fromLatin1(c.text).remove(u'~'));
    }
}

TEST(KeyingEngine, SpeedCodeTakesEffectWithTheNextCharacter)
{
    Rig rig;
    rig.configure("15");
    rig.send(QStringLiteral("E") + QChar(147) + QStringLiteral("E"));
    rig.runUntil(2000);
    ASSERT_EQ(rig.edges.size(), 4u);
    EXPECT_EQ(rig.edges[1].ms() - rig.edges[0].ms(), 80);
    EXPECT_EQ(rig.edges[3].ms() - rig.edges[2].ms(), 60);
    EXPECT_EQ(rig.wpmBox, "20");
    EXPECT_EQ(rig.engine.millisecondsPerElement(), 60);
    EXPECT_EQ(rig.texts(Kind::Echo), (QStringList{"E", "E"}));
}

TEST(KeyingEngine, SpeedCodeAsTheLastCharacterEndsTheBuffer)
{
    Rig rig;
    rig.autoStop = true;
    rig.send(QStringLiteral("E") + QChar(128));
    rig.runUntil(3000);
    EXPECT_EQ(rig.wpmBox, "1");
    EXPECT_EQ(rig.engine.millisecondsPerElement(), 1200);
    EXPECT_EQ(rig.receiveAt, 241);
}

TEST(KeyingEngine, PttLeadAndLag)
{
    Rig rig;
    rig.configure("20", true, 100);
    rig.send("E", 100);
    rig.engine.setTransmitRequested(false);
    rig.runUntil(2000);
    EXPECT_EQ(edgeTimes(rig), (Times{100, 160}));
    // The character space ends at 340; then the lag.
    EXPECT_EQ(rig.pttDroppedAt, 440);
    EXPECT_EQ(rig.receiveAt, 440);
}

TEST(KeyingEngine, PttWithoutLeadOrLag)
{
    Rig rig;
    rig.configure("20", true, 0);
    rig.autoStop = true;
    rig.send("E", 0);
    rig.runUntil(2000);
    EXPECT_EQ(edgeTimes(rig), (Times{1, 61}));
    EXPECT_EQ(rig.pttDroppedAt, 241);
    EXPECT_EQ(rig.receiveAt, 241);
}

// A paused macro must not lose what it appends later.
TEST(KeyingEngine, PausedMacroKeepsThePosition)
{
    Rig rig;
    rig.executingMacro = true;
    rig.autoStop = true;
    rig.send("E");
    rig.runUntil(999);
    EXPECT_EQ(rig.receiveAt, -1);
    EXPECT_EQ(rig.engine.transmitState(), cw::StateStart);
    rig.engine.append("T");
    rig.runUntil(1200);
    ASSERT_EQ(rig.edges.size(), 4u);
    EXPECT_EQ(rig.edges[2].ms(), 1006);
    EXPECT_EQ(rig.edges[3].ms() - rig.edges[2].ms(), 180);
    EXPECT_EQ(rig.texts(Kind::Echo), (QStringList{"E", "T"}));
}

// Every edge of "PARIS PARIS " falls at its exact time from the start,
// whatever the unit's fraction of a ms, and the text keeps its nominal length.
TEST(KeyingEngine, EdgesKeepTheirExactTimesAtEverySpeed)
{
    // The edges of "PARIS " in units from its first key-down; 50 in all.
    const std::vector<int> word = {0,  1,  2,  5,  6,  9,  10, 11, 14, 15, 16, 19, 22, 23,
                                   24, 27, 28, 29, 32, 33, 34, 35, 38, 39, 40, 41, 42, 43};
    for (int wpm : {5, 20, 35, 40, 60}) {
        SCOPED_TRACE(wpm);
        Rig rig;
        rig.configure(QString::number(wpm));
        rig.autoStop = true;
        rig.send("PARIS PARIS ");
        rig.runUntil(60'000);
        const double unitNs = 60e9 / (50.0 * wpm);
        ASSERT_EQ(rig.edges.size(), 2 * word.size());
        for (std::size_t i = 0; i < rig.edges.size(); ++i) {
            const double units = double(word[i % word.size()] + 50 * int(i / word.size()));
            EXPECT_NEAR(double(rig.edges[i].ns), 1e6 + units * unitNs, 1000.0) << "edge " << i;
        }
        const double lengthNs = double(rig.receiveAtNs - rig.edges.front().ns);
        EXPECT_NEAR(lengthNs, 2 * 60e9 / wpm, 2 * 60e9 / wpm * 0.001);
    }
}

// A late tick is caught up by the next edge; one later than half a unit lets
// the edges after it slip rather than cut the next state short.
TEST(KeyingEngine, LateTickIsCaughtUpOrSlips)
{
    struct Case
    {
        qint64 keyUpMs; // when the tick that ends E's dot comes (due at 61)
        Times edges;
    };
    const Case cases[] = {
        {61, {1, 61, 241, 301}},
        {66, {1, 66, 241, 301}},
        {101, {1, 101, 281, 341}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keyUpMs);
        Rig rig;
        rig.send("EE");
        rig.tickAt(1);
        rig.tickAt(c.keyUpMs);
        rig.runUntil(400);
        EXPECT_EQ(edgeTimes(rig), c.edges);
    }
}

TEST(KeyingEngine, OverlongBlankIsReportedAndLastsOneTick)
{
    Rig rig;
    cw::CWWeights weights = cw::DefaultCWWeights;
    weights[cw::WordSpaceWeight] = 70;
    rig.configure("1", false, 100, weights);
    rig.send("A B");
    rig.runUntil(40'000);
    EXPECT_EQ(rig.engine.millisecondsPerElement(), 531);
    const QStringList errors = rig.texts(Kind::Error);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.front(),
              "CWXcvr.SetWPMStateTime, MillisecondsPerElement =531, Elements = 64");
    // The blank lasts one tick of the quarter-unit period (133 ms); the
    // character space before it and the gaps after it 6 units.
    ASSERT_GE(rig.edges.size(), 5u);
    EXPECT_EQ(cw::elementTimerIntervalMs(531), 133);
    EXPECT_NEAR(double(rig.edges[4].ns - rig.edges[3].ns),
                6 * double(rig.engine.unitNs()) + 133e6, 1000.0);
}

TEST(KeyingEngine, UnitLengthFailuresKeepTheUnit)
{
    Rig rig;
    rig.send("E");
    rig.runUntil(100);
    ASSERT_EQ(rig.engine.millisecondsPerElement(), 60);
    for (cw::CWWeights weights : {cw::CWWeights{0, 0, 0, 0, 0}, cw::CWWeights{4000, 3, 1, 3, 7}}) {
        rig.configure("20", false, 100, weights);
        rig.engine.append("E");
        rig.runUntil(rig.nowMs + 600);
        EXPECT_EQ(rig.engine.millisecondsPerElement(), 60);
    }
    EXPECT_EQ(rig.texts(Kind::Error).count(QStringLiteral("CWXcvr.RecomputeWPM")), 2);
}

TEST(KeyingEngine, StaleDecisionsAfterAnAbortAreNoOps)
{
    Rig rig;
    rig.engine.append("E");
    rig.engine.start(0);
    rig.runUntil(241); // the decision is posted, not yet run
    rig.events.clear();
    const quint32 old = rig.engine.transmission();
    rig.engine.abort();
    cw::EmptyBufferInputs in;
    in.transmission = old;
    EXPECT_EQ(rig.engine.HandleEmptyOutputBuffer(in), cw::EmptyBufferOutcome::Stale);
    EXPECT_EQ(rig.engine.transmitState(), cw::StateStopped);
    EXPECT_FALSE(rig.timer.enabled());
}

// More characters than 16 bits count: every one is keyed, the last in full.
TEST(KeyingEngine, PositionsBeyond16Bits)
{
    Rig rig;
    rig.configure("300");
    rig.autoStop = true;
    rig.send(QString(32768, u'E') + QStringLiteral("T"));
    // One unit per tick, so that every state ends exactly.
    qint64 t = 0;
    while (rig.engine.transmitState() != cw::StateStopped && t < 2'000'000)
        rig.tickAt(t += 4);
    int downs = 0;
    for (const Rig::Edge &e : rig.edges)
        downs += e.down ? 1 : 0;
    EXPECT_EQ(downs, 32769);
    ASSERT_GE(rig.edges.size(), 2u);
    EXPECT_EQ(rig.edges.back().ms() - rig.edges[rig.edges.size() - 2].ms(), 12);
    EXPECT_GE(rig.receiveAt, 0);
}

// The key line gone mid-transmission: one report, the timing unchanged.
TEST(KeyingEngine, FailedKeyLineIsReportedOnceAndTimingGoesOn)
{
    Rig reference;
    reference.send("PARIS");
    reference.runUntil(10'000);

    Rig rig;
    rig.failKeyFrom = 4; // from the third element of P on
    rig.send("PARIS");
    rig.runUntil(3000);
    rig.engine.setTransmitRequested(false);
    rig.runUntil(10'000);
    int reports = 0;
    for (const KeyingEvent &e : rig.handled)
        reports += e.kind == Kind::KeyLineFailed ? 1 : 0;
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(edgeTimes(rig), edgeTimes(reference));
    EXPECT_GE(rig.receiveAt, 0);
    EXPECT_EQ(rig.engine.transmitState(), cw::StateStopped);
}

// A backspace takes back only a character whose keying has not started.
TEST(KeyingEngine, BackspaceLeavesACharacterBeingKeyed)
{
    struct Case
    {
        const char *name;
        const char *text;
        qint64 atMs; // when the backspace comes
        QString more;
        QStringList keyed;
    };
    const Case cases[] = {
        {"B being keyed, then C", "AB", 500, QStringLiteral("\bC"), {"A", "B", "C"}},
        {"A being keyed", "ABC", 30, QStringLiteral("\b"), {"A", "B"}},
        {"nothing started yet", "AB", 0, QStringLiteral("\bC"), {"A", "C"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.send(QString::fromLatin1(c.text));
        rig.runUntil(c.atMs);
        rig.engine.append(c.more);
        rig.runUntil(5000);
        rig.engine.setTransmitRequested(false);
        rig.runUntil(10'000);
        EXPECT_EQ(rig.texts(Kind::Echo), c.keyed);
        EXPECT_GE(rig.receiveAt, 0);
    }
}
