// One Scroll step of the PSK tab's AFC-limit slider, which applies the limit
// to the engine and saves it, takes a median of at most 2 ms; a 120-step drag
// finishes within 0.5 s. Offscreen, the recording engine, the real settings
// store on disk (its writes coalesced). Prints the median step and the
// slowest of 10 drags; exits 1 when either is over.
#include "BenchHelp.h"
#include "BenchWindow.h"
#include "config/LiveSettings.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/AudioDevices.h"
#include "platform/SettingsStore.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QElapsedTimer>
#include <QSlider>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char kUsage[] =
    "usage: config_sliders\n"
    "One Scroll step of the PSK tab's AFC-limit slider (apply and save; median at most 2 ms)\n"
    "and a 120-step drag (at most 0.5 s, the slowest of 10), offscreen, with the recording\n"
    "engine and the settings store on disk; exit status 1 when a figure is over.\n";

const int kSteps = fullOrShort(2000, 20);
constexpr int kDragSteps = 120;
const int kDrags = fullOrShort(10, 1);

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// One step as the operator's arrow key makes it, alternating up and down so
// that every step changes the value.
void step(QSlider *slider, int i)
{
    slider->triggerAction(i % 2 ? QAbstractSlider::SliderSingleStepSub
                                : QAbstractSlider::SliderSingleStepAdd);
}

} // namespace

int main(int argc, char **argv)
{
    if (askedForHelp(argc, argv, kUsage))
        return 0;
    BenchHome home;
    QApplication app(argc, argv);
    BenchPartners partners;
    // No sound devices are listed: the slider's work touches none.
    platform::AudioDevices noDevices(nullptr);
    pskengine::setProcessDevices(&noDevices);
    mainwindow::MorvaneMain::instance();
    QSlider *slider = config::pskSliderControl(config::PskSlider::AFCLimit);
    slider->setRange(0, 3000);
    slider->setSingleStep(25);
    slider->setValue(1500);

    std::vector<double> steps;
    steps.reserve(kSteps);
    for (int i = 0; i < kSteps; ++i) {
        QElapsedTimer timer;
        timer.start();
        step(slider, i);
        steps.push_back(msSince(timer));
    }
    std::nth_element(steps.begin(), steps.begin() + kSteps / 2, steps.end());
    const double median = steps[kSteps / 2];

    double slowestDrag = 0;
    for (int d = 0; d < kDrags; ++d) {
        slider->setValue(0);
        QElapsedTimer timer;
        timer.start();
        for (int i = 1; i <= kDragSteps; ++i)
            slider->setSliderPosition(i * 25);
        slowestDrag = std::max(slowestDrag, msSince(timer));
    }
    platform::settingsFor("Morvane").flush();
    const qsizetype engineCalls = partners.engine.calls.size();
    partners.release();
    pskengine::setProcessDevices(nullptr);

    std::printf("AFC slider step (apply and save): median %.3f ms (limit 2)\n", median);
    std::printf("120-step drag:                    %.1f ms, slowest of %d (limit 500)\n",
                slowestDrag, kDrags);
    // Three AFC limits and three search ranges per step.
    std::printf("engine calls: %lld\n", static_cast<long long>(engineCalls));
    return judged(median <= 2.0 && slowestDrag <= 500.0);
}
