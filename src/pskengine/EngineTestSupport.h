#pragma once

// A sound-card engine on virtual devices and a gated virtual clock, with a
// sink that stamps each message with its sample, for the engine's tests.

#include "platform/AudioDevices.h"
#include "platform/SampleClock.h"
#include "pskengine/EngineMessages.h"
#include "pskengine/FakePttLine.h"
#include "pskengine/MessageSink.h"
#include "pskengine/SoundCardEngine.h"

#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

namespace pskengine::testing {

struct Posted
{
    quint32 message = 0;
    qint32 wParam = 0;
    qint32 lParam = 0;
    qint64 sample = 0;
};

class RecordingSink final : public MessageSink
{
public:
    // Told of each message as "status 1", "char 101", "data".
    std::function<void(const std::string &)> onPost;

    void beginRun(qint32 window) override
    {
        std::lock_guard lock(m_mutex);
        m_window = window;
        m_posted.clear();
    }
    void post(quint32 message, qint32 wParam, qint32 lParam, qint64 sample) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_posted.push_back({message, wParam, lParam, sample});
        }
        if (onPost && message == Msg::Status)
            onPost("status " + std::to_string(wParam));
        else if (onPost && message == Msg::Character)
            onPost("char " + std::to_string(wParam));
    }
    void endRun() override {}

    std::vector<Posted> posted() const
    {
        std::lock_guard lock(m_mutex);
        return m_posted;
    }
    // Status and character messages only, in order.
    std::vector<Posted> transmitted() const
    {
        std::vector<Posted> found;
        for (const Posted &p : posted())
            if (p.message == Msg::Status || p.message == Msg::Character)
                found.push_back(p);
        return found;
    }
    std::vector<qint64> echoSamples() const
    {
        std::vector<qint64> found;
        for (const Posted &p : posted())
            if (p.message == Msg::Character)
                found.push_back(p.sample);
        return found;
    }
    int count(quint32 message, qint32 wParam) const
    {
        const std::vector<Posted> all = posted();
        return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const Posted &p) {
            return p.message == message && p.wParam == wParam;
        }));
    }
    qint32 window() const
    {
        std::lock_guard lock(m_mutex);
        return m_window;
    }

private:
    mutable std::mutex m_mutex;
    qint32 m_window = 0;
    std::vector<Posted> m_posted;
};

// -1 is the loopback, both ways; the clock lets the engine run only as far
// as the test says.
class EngineTest : public ::testing::Test
{
protected:
    static constexpr qint64 kRate = common::kEngineRateHz;

    EngineTest()
    {
        const auto loop = devices.addVirtualDevice(QStringLiteral("loopback"));
        devices.setDefaultInput(loop.input);
        devices.setDefaultOutput(loop.output);
        engine = std::make_unique<SoundCardEngine>(EngineServices{&devices, &clock, &sink, &ptt});
    }
    ~EngineTest() override { engine.reset(); }

    void runSeconds(double seconds)
    {
        ASSERT_TRUE(clock.runUntil(clock.now() + static_cast<qint64>(seconds * kRate)));
    }
    // Runs in steps of a block until `done` or the limit.
    void runUntil(const std::function<bool()> &done, double maxSeconds = 30.0)
    {
        const qint64 limit = clock.now() + static_cast<qint64>(maxSeconds * kRate);
        while (!done() && clock.now() < limit)
            ASSERT_TRUE(clock.runUntil(clock.now() + SoundCardEngine::kBlockSamples));
    }
    bool statusSeen(qint32 status) const { return sink.count(Msg::Status, status) > 0; }

    QTemporaryDir dir;
    platform::AudioDevices devices{nullptr};
    platform::VirtualSampleClock clock{true};
    RecordingSink sink;
    FakePttLine ptt;
    std::unique_ptr<SoundCardEngine> engine;
};

} // namespace pskengine::testing
