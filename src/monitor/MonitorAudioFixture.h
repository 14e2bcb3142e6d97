#pragma once

// The broadband monitor on our own engine, fed a recording through the
// "file:" device on the gated clock: each step runs 200 ms of audio, lets
// the engine's messages and their timers run and ticks the monitor's timer
// while it runs; the clock timer ticks each second.

#include "config/LiveSettings.h"
#include "mainwindow/MorvaneMain.h"
#include "monitor/MonitorSignal.h"
#include "psk/PSKXcvr.h"
#include "psk/PSKXcvrState.h"
#include "psk/RealEngineFixture.h"
#include "tuning/TuningPanel.h"

#include <QLabel>
#include <QLineEdit>

class MonitorAudioTest : public RealEngineTest
{
protected:
    static constexpr qint64 kStepSamples = 1600; // 200 ms at 8 kHz
    static constexpr int kStepsPerSecond = 5;

    // PSK31, upper sideband at 14070 kHz, the monitor and the Channel
    // Monitor on, the tuning display taking samples without drawing.
    mainwindow::MorvaneMain &startMonitor(const std::vector<float> &audio)
    {
        useFileInput(audio);
        mainwindow::MorvaneMain &main = startIn("0");
        sampleWithoutDrawing(main);
        psk::PSKXcvr::state().Sideband = 1;
        config::setChannelMonitorChecked(true);
        config::setMonitorEnabled(true);
        return main;
    }

    static void sampleWithoutDrawing(mainwindow::MorvaneMain &main)
    {
        main.tuning().VerticalHeight->setText(QStringLiteral("0.0"));
        psk::PSKXcvr::InitializeWaterfallSpectrum(); // Hz per spectrum bin
        main.frequency.XCVR_RXFreq->setText(QStringLiteral("14070"));
    }

    void step()
    {
        mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
        clock.runFor(kStepSamples);
        QCoreApplication::processEvents();
        if (main.psk().StatusTimer.isActive())
            main.psk().StatusTimer_Timer();
        if (main.psk().DataTimer.isActive())
            main.psk().DataTimer_Timer();
        deliver();
        if (main.psk().MonitorCharTimer.isActive())
            main.psk().MonitorCharTimer_Timer();
        if (main.MonitorTimer.isActive())
            psk::PSKXcvr::MonitorTimerTick();
        if (++m_steps % kStepsPerSecond == 0)
            main.clock.ClockTimer_Timer();
        if (onStep)
            onStep();
    }

    void runSeconds(double seconds)
    {
        for (int i = 0; i < int(seconds * kStepsPerSecond); ++i)
            step();
    }

    std::function<void()> onStep;

private:
    int m_steps = 0;
};
