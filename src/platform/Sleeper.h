#pragma once

#include <functional>

namespace platform {

// Suspends the calling thread; tests install a fake that only counts, so that
// waits on partners run without real time passing.
class Sleeper
{
public:
    virtual ~Sleeper() = default;
    virtual void sleep(int milliseconds) = 0;
};

class SystemSleeper final : public Sleeper
{
public:
    void sleep(int milliseconds) override;
};

// Counts the sleeps and their total; the hook runs once per sleep, so a test
// can change what a waiting loop will see next.
struct FakeSleeper final : public Sleeper
{
    int sleeps = 0;
    long long totalMilliseconds = 0;
    std::function<void(int sleepNumber)> onSleep;

    void sleep(int milliseconds) override
    {
        ++sleeps;
        totalMilliseconds += milliseconds;
        if (onSleep)
            onSleep(sleeps);
    }
};

} // namespace platform
