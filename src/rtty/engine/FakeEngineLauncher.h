#pragma once

#include "rtty/engine/EngineLauncher.h"

#include <functional>
#include <vector>

namespace rtty {

// A launcher that starts nothing: it records each launch and each end, and
// runs what the test gives it at those moments (making a fake engine appear
// or leave, say).
class FakeEngineLauncher final : public EngineLauncher
{
public:
    // The pid of every "started" engine; no process of the machine.
    static constexpr qint64 kPid = 0x7ffffff0;

    struct Launch
    {
        QString program;
        QStringList arguments;
    };
    std::vector<Launch> launches;
    std::vector<qint64> ended;
    bool failStart = false; // as a missing program: no process
    std::function<void()> onStart;
    std::function<void()> onEnd;

    qint64 start(const QString &program, const QStringList &arguments) override
    {
        launches.push_back({program, arguments});
        if (failStart)
            return 0;
        if (onStart)
            onStart();
        return kPid;
    }
    void end(qint64 pid) override
    {
        ended.push_back(pid);
        if (onEnd)
            onEnd();
    }
    // The engine ends by itself with this status.
    void exitOnItsOwn(int status) { finished(status); }
};

} // namespace rtty
