#pragma once

#include "platform/FakeClock.h"
#include "platform/FakePrompts.h"
#include "platform/LocaleProvider.h"
#include "platform/MonotonicClock.h"
#include "platform/OsFacts.h"
#include "platform/Screens.h"
#include "platform/Services.h"
#include "platform/Sleeper.h"
#include "platform/ThreadPriority.h"

namespace platform {

// The machine as tests see it: clock, prompts, locale, screens, OS facts,
// sleeps, the monotonic counter and a scheduler that refuses real time, all
// fakes. install() makes them the process's services; uninstall() brings
// the real ones back.
struct FakeMachine
{
    FakeClock clock;
    FakePrompts prompts;
    FakeLocale locale;
    FakeScreens screens;
    FakeOsFacts os;
    FakeSleeper sleeper;
    FakeMonotonicClock monotonic;
    FakeThreadScheduler scheduler;

    void install()
    {
        installServices(
            {&clock, &prompts, &locale, &screens, &os, &sleeper, &monotonic, &scheduler});
    }
    static void uninstall() { installServices({}); }
};

} // namespace platform
