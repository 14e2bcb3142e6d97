#pragma once

// What the CW transceiver's source files share among themselves; defined in
// CWXcvr.cpp.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace platform {
struct SettingKey;
}
namespace cw {
class DisplayQueue;
class KeyingEngine;
}
namespace config {
enum class CWKeyingMode;
}

namespace cw::CWXcvr::detail {

// "CWXcvr." and the procedure's name, as its errors and records name it.
QString procedureName(const char *name);
// The lifecycle observer, when one is installed, told of a step.
void announceStep(const char *procedure);
// A failed write throws the access error, which the caller's trap reports.
void save(const platform::SettingKey &key, const QString &value);
// True while CW is the operating mode.
bool cwCurrent();
// The hidden CW window's keying engine.
KeyingEngine &engine();
// A macro runs and has not been aborted.
bool executingMacro();
// Abort and the transmitting query on the path of a keying mode, for a
// switch that stops the path applied before.
void abortTransmit(config::CWKeyingMode mode);
bool transmittingOn(config::CWKeyingMode mode);
// The partners' CW text waiting for pane 0: positions 1, nothing waiting.
void InitializeDisplayQueue();
// Start-up: not tuning, not transmitting, the keyboard buffer empty, the
// keying engine as new.
void ResetTransmitState();

// The parallel port as the key needs it, read on the GUI thread; claims the
// base's device when it is not yet.
struct ParallelKeyState
{
    bool selected = false;
    quint32 base = 0;
    int keyRegister = 0;
    quint8 keyDown = 0;
    quint8 keyUp = 0;
    bool usable = false;
};
ParallelKeyState parallelKeyState();
// One write of the key register from any thread; false without a claimed
// device or when the write failed.
bool writeParallelKey(int keyRegister, quint8 value);

} // namespace cw::CWXcvr::detail
