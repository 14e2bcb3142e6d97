#pragma once

#include <QString>

#include <functional>

namespace rtty {

// Told each start-up, shutdown, mode-switch and channel step of the RTTY
// modules as it begins ("RTTYXcvr.Enable", "MMTTYModule.StartShutdown(Form)"),
// for the tests of their order; never from the transmit or receive path.
void setLifecycleObserver(std::function<void(const QString &step)> observer);
void announceStep(const QString &step);
// "Module.Procedure(argument)".
void announceStep(const QString &procedure, const QString &argument);

} // namespace rtty
