/*
 * Hands out the machine-facing services by reference. The accessors share one process-wide set of
 * pointers: each looks there first and, where its pointer is null, returns a fallback, in the end
 * a function-local static made on first use, so callers get an object even before anything is
 * installed. The set holds bare pointers and takes no lock, so installed objects must outlive
 * their use, and installing must not overlap with calls from other threads.
 */
#include "platform/Services.h"

#include "platform/Clock.h"
#include "platform/LocaleProvider.h"
#include "platform/MonotonicClock.h"
#include "platform/OsFacts.h"
#include "platform/PromptService.h"
#include "platform/Screens.h"
#include "platform/Sleeper.h"
#include "platform/ThreadPriority.h"

#include <QThread>

namespace platform {

namespace {

Services &installed()
{
    static Services services;
    return services;
}

PromptService *&defaultPrompts()
{
    static PromptService *prompts = nullptr;
    return prompts;
}

// Answers as a dismissed window would: Cancel where the set has it, else the
// answer that changes nothing.
class NoPrompts final : public PromptService
{
public:
    int messageBox(const QString &, const QString &, int buttons) override
    {
        // The low three bits choose the button set and higher bits are ignored, so YesNo with 32
        // added still answers No.
        switch (buttons & 7) {
        case Msg::OkOnly:
            return Msg::Ok;
        case Msg::AbortRetryIgnore:
            return Msg::Abort;
        case Msg::YesNo:
            return Msg::No;
        default:
            return Msg::Cancel;
        }
    }
    QString folder(QWidget *, const QString &, const QString &) override { return {}; }
    FileDialogAnswer fileDialog(QWidget *, const FileDialogRequest &) override { return {}; }
    ColorDialogAnswer colorDialog(QWidget *, const ColorDialogRequest &) override { return {}; }
    FontDialogAnswer fontDialog(QWidget *, const FontChoice &) override { return {}; }
    QString inputBox(const QString &, const QString &, const QString &) override { return {}; }
};

} // namespace

void SystemSleeper::sleep(int milliseconds)
{
    // A negative count cast to unsigned long would become an enormous wait, so zero and below
    // return at once.
    if (milliseconds > 0)
        QThread::msleep(static_cast<unsigned long>(milliseconds));
}

void installServices(const Services &services)
{
    // The whole set is replaced, not merged: installing one that holds just a clock puts the other
    // services back on their fallbacks.
    installed() = services;
}

void setDefaultPrompts(PromptService *prompts)
{
    defaultPrompts() = prompts;
}

const Clock &clock()
{
    static const SystemClock real;
    return installed().clock ? *installed().clock : real;
}

PromptService &prompts()
{
    static NoPrompts none;
    // Installed prompts win over the default ones, and NoPrompts answers when both are null.
    if (installed().prompts)
        return *installed().prompts;
    return defaultPrompts() ? *defaultPrompts() : none;
}

const LocaleProvider &locale()
{
    static const SystemLocale real;
    return installed().locale ? *installed().locale : real;
}

const ScreenList &screens()
{
    static const QtScreenList real;
    return installed().screens ? *installed().screens : real;
}

const OsFacts &osFacts()
{
    static const SystemOsFacts real;
    return installed().os ? *installed().os : real;
}

Sleeper &sleeper()
{
    static SystemSleeper real;
    return installed().sleeper ? *installed().sleeper : real;
}

const MonotonicClock &monotonicClock()
{
    static const SystemMonotonicClock real;
    return installed().monotonic ? *installed().monotonic : real;
}

ThreadScheduler &threadScheduler()
{
    static SystemThreadScheduler real;
    return installed().scheduler ? *installed().scheduler : real;
}

} // namespace platform
