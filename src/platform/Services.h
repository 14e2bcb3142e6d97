#pragma once

namespace platform {

class Clock;
class LocaleProvider;
class MonotonicClock;
class OsFacts;
class PromptService;
class ScreenList;
class Sleeper;
class ThreadScheduler;

// The machine-facing services that logic reaches through interfaces. main()
// installs the real ones once; a test fixture installs fakes. Any service
// left null falls back to the real one.
struct Services
{
    const Clock *clock = nullptr;
    PromptService *prompts = nullptr;
    const LocaleProvider *locale = nullptr;
    const ScreenList *screens = nullptr;
    const OsFacts *os = nullptr;
    Sleeper *sleeper = nullptr;
    const MonotonicClock *monotonic = nullptr;
    ThreadScheduler *scheduler = nullptr;
};

void installServices(const Services &services);

// The prompts used when none is installed: the window layer makes them its
// real dialogs at start-up (useWidgetPrompts). Until then every prompt is
// answered as a dismissed window would, so logic without windows never
// blocks.
void setDefaultPrompts(PromptService *prompts);

const Clock &clock();
PromptService &prompts();
const LocaleProvider &locale();
const ScreenList &screens();
const OsFacts &osFacts();
Sleeper &sleeper();
const MonotonicClock &monotonicClock();
ThreadScheduler &threadScheduler();

} // namespace platform
