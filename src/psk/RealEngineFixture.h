/*
 * Test fixture that runs the real sound card engine on virtual devices and a virtual clock. A test
 * first calls useFileInput or useLoopback, which builds the engine and makes it the process
 * engine, then advances the clock with runUntil or runToEnd. Time passes in whole blocks, and the
 * messages posted meanwhile are delivered between blocks. TearDown hands the process engine back
 * before the real one is destroyed.
 */
#pragma once

#include "platform/AudioDevices.h"
#include "platform/SampleClock.h"
#include "platform/WavFile.h"
#include "psk/PskFixture.h"
#include "psk/PskPanel.h"
#include "pskengine/EngineCalls.h"
#include "pskengine/FakePttLine.h"
#include "pskengine/MessageSink.h"
#include "pskengine/SoundCardEngine.h"

#include <QKeyEvent>
#include <QTemporaryDir>
#include <functional>
#include <memory>

// Our own engine on virtual devices, its clock run only as far as the test
// says, its messages posted to the window as the built-in engine posts them.
class RealEngineTest : public PskTest
{
protected:
    void TearDown() override
    {
        // The order matters: the process engine must point elsewhere before reset() destroys the
        // real one, or it would be left dangling during the base class's teardown.
        pskengine::setProcessEngine(&engine);
        real.reset();
        PskTest::TearDown();
    }

    void useFileInput(const std::vector<float> &samples)
    {
        const QString path = dir.filePath(QStringLiteral("in.wav"));
        ASSERT_TRUE(platform::writeWavMono(path, 8000, samples));
        const auto loop = devices.addVirtualDevice(QStringLiteral("loopback"));
        // Input comes from the file, while output goes to a loopback device, so what is sent does
        // not return as input.
        devices.setDefaultInput(devices.addVirtualDevice(QStringLiteral("file:") + path).input);
        devices.setDefaultOutput(loop.output);
        real = std::make_unique<pskengine::SoundCardEngine>(
            pskengine::EngineServices{&devices, &clock, &sink, &ptt});
        pskengine::setProcessEngine(real.get());
    }

    void useLoopback()
    {
        const auto loop = devices.addVirtualDevice(QStringLiteral("loopback"));
        devices.setDefaultInput(loop.input);
        devices.setDefaultOutput(loop.output);
        real = std::make_unique<pskengine::SoundCardEngine>(
            pskengine::EngineServices{&devices, &clock, &sink, &ptt});
        pskengine::setProcessEngine(real.get());
    }

    // The clock run block by block until `done` or the limit, with the
    // posted messages and the timers they start handled as they come.
    bool runUntil(const std::function<bool()> &done, qint64 limitSamples)
    {
        // The limit is tested before a block, so the clock may pass it by less than one block. The
        // result is also false when the clock itself refuses to run.
        const qint64 end = clock.now() + limitSamples;
        while (!done()) {
            if (clock.now() >= end || !clock.runFor(pskengine::SoundCardEngine::kBlockSamples))
                return false;
            pump();
        }
        return true;
    }

    static void pump()
    {
        QCoreApplication::processEvents();
        mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
        // The status handler is called directly while its timer is active, so a test need not wait
        // for the timer's real interval.
        if (main.psk().StatusTimer.isActive())
            main.psk().StatusTimer_Timer();
        deliver();
    }

    static void keys(mainwindow::MorvaneMain &main, int key, const QString &text = {})
    {
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, key, {}, text);
            QCoreApplication::sendEvent(main.Keyboard, &event);
        }
    }

    static void type(mainwindow::MorvaneMain &main, const QString &text)
    {
        // Key codes are those of the upper-case character, while the text keeps its case: 'a' is
        // sent as key 65 with the text "a".
        for (const QChar c : text)
            keys(main, c == ' ' ? int(Qt::Key_Space) : int(c.toUpper().unicode()), QString(c));
    }

    // Block by block to the file's end and a little beyond, delivering as it goes.
    void runToEnd()
    {
        // Two seconds at 8000 samples a second, giving the engine time to finish what it still
        // holds when the input ends.
        constexpr qint64 kTailSamples = 8000 * 2;
        qint64 endedAt = -1;
        while (endedAt < 0 || clock.now() < endedAt + kTailSamples) {
            ASSERT_TRUE(clock.runFor(pskengine::SoundCardEngine::kBlockSamples));
            deliver();
            if (endedAt < 0 && real->inputEnded())
                endedAt = clock.now();
            // Stops a run whose input never ends: 480000 samples, or one minute of virtual time.
            ASSERT_LT(clock.now(), 8000 * 60) << "the input never ended";
        }
        deliver();
    }

    QTemporaryDir dir;
    platform::AudioDevices devices{nullptr};
    platform::VirtualSampleClock clock{true};
    pskengine::WindowMessageSink sink{platform::windowMessages()};
    pskengine::FakePttLine ptt;
    // Declared last and so destroyed first, because the engine is given the addresses of the
    // devices, clock, sink and PTT line above.
    std::unique_ptr<pskengine::SoundCardEngine> real;
};

