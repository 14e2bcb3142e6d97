// The host link against an in-process host on the real window-message layer.
#include "decoder/DecoderSettings.h"
#include "decoder/DecoderSettingsFile.h"
#include "decoder/FakeDecoderOutput.h"
#include "decoder/FakeTransmitters.h"
#include "decoder/HostLink.h"
#include "decoder/TxKeyboard.h"

#include "platform/SettingsStore.h"
#include "platform/SharedMemory.h"
#include "platform/WaveInClock.h"
#include "platform/WindowMessages.h"
#include "rtty/protocol/EngineProtocol.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

#include <unistd.h>

namespace decoder {
namespace {

struct Posted
{
    int code;
    qint32 value;
    bool operator==(const Posted &) const = default;
};

std::ostream &operator<<(std::ostream &os, const Posted &p)
{
    return os << std::hex << "(" << p.code << ", " << std::dec << p.value << ")";
}

class TestHost : public QObject
{
public:
    std::vector<Posted> posts;
    std::vector<Posted> without(int code) const
    {
        std::vector<Posted> out;
        for (const Posted &p : posts)
            if (p.code != code)
                out.push_back(p);
        return out;
    }
    int count(int code, qint32 value) const
    {
        return int(std::count(posts.begin(), posts.end(), Posted{code, value}));
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != platform::WindowMessageEvent::eventType())
            return QObject::event(event);
        const auto &m = static_cast<platform::WindowMessageEvent *>(event)->message();
        if (m.message == platform::registerMessage(rttyengine::kMessageName))
            posts.push_back({m.wParam, m.lParam});
        return true;
    }
};

void drain()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

class Link : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hostHandle = platform::windowMessages().registerEndpoint(&host);
        ASSERT_NE(hostHandle, 0);
        mainHandle = platform::windowMessages().registerWindow(&mainWindow);
        state.HostLink.HostWindow = hostHandle;
        state.HostLink.OptionCount = 3;
        output.keySink = [this](int c) { keyboard.WndTXProc(c); };
        output.postSink = [this](int code, std::int32_t value) { link.PostToHost(code, value); };
        me.bind();
    }
    void TearDown() override
    {
        link.stop();
        platform::windowMessages().unregisterWindow(hostHandle);
        platform::windowMessages().unregisterWindow(mainHandle);
        platform::SharedMemory::remove(rttyengine::kBlockName, quint32(hostHandle));
    }
    void makeBlock(std::size_t bytes)
    {
        block = platform::SharedMemory::create(rttyengine::kBlockName, quint32(hostHandle), bytes);
        ASSERT_TRUE(block);
        std::memset(block->data(), 0xFF, block->size());
    }
    bool connect()
    {
        const bool up = link.ConnectHost(mainHandle);
        drain();
        return up;
    }
    std::vector<Posted> parameterSet(qint32 switchBits = 13478) const
    {
        return {{0x8005, 15598040}, {0x8006, 4545}, {0x8007, 2125}, {0x8008, 2295},
                {0x8011, 1812},     {0x8012, 170},  {0x8009, switchBits}, {0x800A, 7425},
                {0x800D, 33554492}, {0x800E, 3276870}, {0x8004, 0}};
    }
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto &m : output.messages())
            texts << m.text;
        return texts;
    }

    QTemporaryDir dir;
    platform::SettingsStore settings{dir.filePath("sorrelin.ini")};
    platform::VirtualWaveInClock clock;
    platform::ClockParticipation me{clock};
    DecoderState state;
    FakeDecoderOutput output;
    RecordingTransmitters tx;
    TxKeyboard keyboard{state, output, tx};
    TestHost host;
    QObject mainWindow;
    platform::WindowHandle hostHandle = 0;
    platform::WindowHandle mainHandle = 0;
    std::unique_ptr<platform::SharedMemory> block;
    HostLink link{state, output, settings, clock, tx, keyboard.ring()};
};

TEST_F(Link, ConnectionFillsTheBlockAndPostsTheSets)
{
    makeBlock(rttyengine::Block::kBytes);
    ASSERT_TRUE(connect());
    clock.sleepMs(101);
    const unsigned char *b = block->data();
    std::vector<unsigned char> expected(rttyengine::Block::kBytes, 0);
    expected[0] = 10;
    std::memcpy(&expected[12448], "9999999999999", 14);
    expected[12492] = 12000 & 0xFF;
    expected[12493] = 12000 >> 8;
    std::memcpy(&expected[132], "NONE", 5);
    std::memcpy(&expected[140], "NONE", 5);
    expected[152] = 1;
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(b[i], expected[i]) << "byte " << i;

    std::vector<Posted> posts = parameterSet();
    posts.push_back({0x800F, qint32(::gettid())});
    posts.push_back({0x8000, mainHandle});
    posts.push_back({0x8002, 0});
    for (const Posted &p : parameterSet())
        posts.push_back(p);
    EXPECT_EQ(host.without(0x800B), posts);
    EXPECT_EQ(output.statuses(2).back().text, "Net Off") << "13478 has net off";

    host.posts.clear();
    clock.sleepMs(1000);
    drain();
    EXPECT_GE(host.count(0x800B, 0x7FFF7FFF), 27);
}

TEST_F(Link, PortNamesAreCutToTheirFields)
{
    makeBlock(rttyengine::Block::kBytes);
    state.settings.setFskPortName("COM12345678");
    ASSERT_TRUE(connect());
    EXPECT_EQ(0, std::memcmp(block->data() + 132, "COM1234", 7));
    EXPECT_EQ(block->data()[139], 0);
}

TEST_F(Link, NoBlockOrASmallOneIsRefused)
{
    for (const std::size_t bytes : {std::size_t(0), std::size_t(12000)}) {
        output.clear();
        platform::SharedMemory::remove(rttyengine::kBlockName, quint32(hostHandle));
        if (bytes != 0)
            makeBlock(bytes);
        HostLink other{state, output, settings, clock, tx, keyboard.ring()};
        EXPECT_FALSE(other.ConnectHost(mainHandle)) << bytes;
        EXPECT_EQ(messageTexts(), QStringList{"     Sorrelin does not work standalone\n"
                                              "Use with a logging program like N1MM"});
        EXPECT_EQ(output.keysAndCommands(), QList<int>{-106});
        if (bytes != 0) {
            EXPECT_EQ(block->data()[0], 0xFF) << "nothing written";
            EXPECT_EQ(block->data()[bytes - 1], 0xFF);
        }
    }
}

TEST_F(Link, HostCodes)
{
    makeBlock(rttyengine::Block::kBytes);
    ASSERT_TRUE(connect());
    struct Row
    {
        const char *name;
        std::vector<std::pair<int, qint32>> codes;
        std::function<void()> before;
        std::vector<Posted> posted;
        QStringList messages;
        std::function<void()> check;
    };
    const auto nothing = [] {};
    std::vector<Row> rows;
    rows.push_back({"mark 3000", {{9, 3000}}, [&] { state.settings.AfcOffset = 5; },
                    {{0x8007, 3000}}, {}, [&] {
                        EXPECT_EQ(state.settings.MarkTone.load(), 3000);
                        EXPECT_EQ(state.settings.AfcOffset.load(), 0);
                    }});
    rows.push_back({"marks out of range", {{9, 3001}, {9, 649}}, nothing,
                    {{0x8007, 3000}, {0x8007, 3000}},
                    {"Sorrelin Mark tone must be between 650 and 3000Hz",
                     "Sorrelin Mark tone must be between 650 and 3000Hz"},
                    nothing});
    rows.push_back({"switch 0x18C in FSK", {{11, 0x18C}}, [&] { state.settings.TxMode = 3; },
                    {{0x8009, 396}}, {}, [&] {
                        EXPECT_EQ(state.settings.SquelchOn.load(), 1);
                        EXPECT_EQ(state.settings.Reverse.load(), 1);
                        EXPECT_EQ(state.settings.AfcOff.load(), 0);
                        EXPECT_EQ(state.settings.NetOn.load(), 0);
                        EXPECT_EQ(settings.value(SorrelinSettings::N1MM_SWITCH), "388");
                        EXPECT_EQ(output.statuses(2).back().text, "  FSK");
                        EXPECT_EQ(output.buttonText(40031), "AFC on");
                        state.settings.TxMode = 0;
                    }});
    rows.push_back({"parameters, speed", {{7, 0}, {8, 7500}}, nothing,
                    {{0x8009, 197758}, {0x8006, 4545}}, {}, nothing});
    rows.push_back({"defaults from the file", {{12, 0}},
                    [&] {
                        settings.setValue(SorrelinSettings::Markfrequency, "1275");
                        settings.setValue(SorrelinSettings::Spacefrequency, "1445");
                    },
                    {}, {}, [&] {
                        EXPECT_EQ(state.settings.MarkTone.load(), 1275);
                        EXPECT_EQ(state.settings.SpaceTone.load(), 1445);
                    }});
    rows.push_back({"resend twice", {{26, 0}, {26, 0}},
                    [&] {
                        state.settings.MarkTone = 2125;
                        state.settings.SpaceTone = 2295;
                    },
                    [&] {
                        auto p = parameterSet(388); // as the switch row above stored it
                        p.push_back({0x8004, 0});
                        p.push_back({0x800C, 0});
                        return p;
                    }(),
                    {}, nothing});
    rows.push_back({"sound source", {{31, 0}}, nothing, {}, {"RXM defaulted at hexadecimal 1f"}, nothing});
    rows.push_back({"ignored", {{5, 0}, {14, 0}, {30, 0}, {32768, 0}}, nothing, {}, {}, nothing});
    rows.push_back({"other handle, odd PTT", {{0, hostHandle + 1}, {3, 7}}, nothing, {},
                    {"different hWnd", "RXM_PTT Default received"}, nothing});
    rows.push_back({"PTT 2 while idle", {{3, 2}}, nothing, {{0x8004, 1}, {0x8004, 1}}, {},
                    [&] { EXPECT_EQ(state.run.Transmitting.load(), 1); }});
    rows.push_back({"character", {{4, 'a'}}, nothing, {}, {},
                    [&] { EXPECT_EQ(keyboard.ring().contents(), "A"); }});
    rows.push_back({"PTT 4 while transmitting", {{3, 4}}, nothing, {}, {}, [&] {
                        EXPECT_EQ(keyboard.ring().waiting(), 0);
                        EXPECT_EQ(state.run.Transmitting.load(), 1);
                    }});
    rows.push_back({"setup", {{13, 0}}, nothing, {}, {},
                    [&] { EXPECT_EQ(output.keysAndCommands().back(), -111); }});
    rows.push_back({"exit", {{2, 0}}, nothing, {}, {},
                    [&] { EXPECT_EQ(output.keysAndCommands().back(), -106); }});

    for (const Row &row : rows) {
        row.before();
        drain();
        host.posts.clear();
        output.clear();
        for (const auto &[code, value] : row.codes)
            link.HandleHostMessage(code, value);
        drain();
        EXPECT_EQ(host.without(0x800B), row.posted) << row.name;
        EXPECT_EQ(messageTexts(), row.messages) << row.name;
        row.check();
    }
}

// The window takes posted keys after the host's codes that came with them,
// as the real one does; the state a code finds is the keyboard's then.
TEST_F(Link, PttCodesActOnTheStateTheirKeysFind)
{
    namespace Ptt = rttyengine::Ptt;
    std::vector<int> queued;
    output.keySink = [&](int c) { queued.push_back(c); };
    struct Row
    {
        const char *name;
        int before;
        std::vector<qint32> ptt;
        int after;
    };
    const Row rows[] = {
        {"stop right after transmit", 0, {Ptt::Transmit, Ptt::StopWhenEmpty}, 4},
        {"stop while idle", 0, {Ptt::StopWhenEmpty}, 0},
        {"transmit twice", 0, {Ptt::Transmit, Ptt::Transmit}, 1},
        {"transmit while transmitting", 1, {Ptt::Transmit}, 1},
        {"stop, then transmit while it drains", 1, {Ptt::StopWhenEmpty, Ptt::Transmit}, 4},
        {"abort right after transmit", 0, {Ptt::Transmit, Ptt::Abort}, 0},
    };
    for (const Row &row : rows) {
        state.run.Transmitting = row.before;
        queued.clear();
        for (const qint32 value : row.ptt)
            link.HandleHostMessage(rttyengine::Command::RXM_PTT, value);
        EXPECT_EQ(state.run.Transmitting.load(), row.before) << row.name << ": nothing taken yet";
        for (const int key : queued)
            keyboard.WndTXProc(key);
        EXPECT_EQ(state.run.Transmitting.load(), row.after) << row.name;
    }
}

TEST_F(Link, OnlyTheParentOrThisProcessIsHeard)
{
    EXPECT_TRUE(link.AcceptSender(0));
    EXPECT_TRUE(link.AcceptSender(::getppid()));
    EXPECT_FALSE(link.AcceptSender(::getppid() + 100000));
}

TEST_F(Link, HostGoneWhileTransmittingReleasesPttAndEnds)
{
    makeBlock(rttyengine::Block::kBytes);
    ASSERT_TRUE(connect());
    state.run.Transmitting = 1;
    tx.clear();
    platform::windowMessages().unregisterWindow(hostHandle);
    clock.sleepMs(200); // a heartbeat finds the host gone
    EXPECT_TRUE(link.hostGone());
    EXPECT_EQ(tx.calls(), QStringList{"PttOff"});
    EXPECT_EQ(output.keysAndCommands(), QList<int>{-106});
}

TEST_F(Link, PttReleaseWaitsForTheBuffersLeft)
{
    makeBlock(rttyengine::Block::kBytes);
    ASSERT_TRUE(connect());
    struct Row
    {
        int baudIndex;
        int done;
        int expectedMs;
    };
    for (const Row row : {Row{0, 0, 530}, Row{1, 0, 485}, Row{2, 0, 335}, Row{0, 4, 35}}) {
        state.settings.BaudIndex = row.baudIndex;
        tx.doneBuffers = row.done;
        tx.clear();
        const std::int64_t start = clock.nowNs();
        link.StartPttReleaseThread();
        while (tx.calls().isEmpty())
            clock.sleepMs(1);
        // The test looks once a millisecond, so it may see it one late.
        EXPECT_NEAR(double(clock.nowNs() - start) / 1e6, row.expectedMs, 1.0) << row.baudIndex;
        drain();
        EXPECT_EQ(host.without(0x800B).back(), (Posted{0x8004, 0}));
    }
}

TEST(HostTitle, Forms)
{
    EXPECT_EQ(ReadHostTitle("N1MM DI-3 Entry").DINumber, 3);
    EXPECT_EQ(ReadHostTitle("N1MM DI-3 Entry").title, "Sorrelin DI3");
    EXPECT_FALSE(ReadHostTitle("N1MM DI-3 Entry").RxOnly);
    const HostTitle rx = ReadHostTitle("DI2 RX Window 4");
    EXPECT_TRUE(rx.RxOnly);
    EXPECT_EQ(rx.title, "DI2 RX4 Sorrelin");
    EXPECT_TRUE(ReadHostTitle("Morvane").title.isEmpty());
}

TEST_F(Link, TitleComesFromTheHostsEndpoint)
{
    makeBlock(rttyengine::Block::kBytes);
    ASSERT_TRUE(platform::windowMessages().registerTitle(hostHandle, "Logger DI-2 Entry"));
    ASSERT_TRUE(connect());
    clock.sleepMs(600);
    EXPECT_EQ(output.title(), "Sorrelin DI2");
    EXPECT_EQ(state.HostLink.DINumber.load(), 2);
}

} // namespace
} // namespace decoder
