#pragma once

#include "platform/Result.h"

#include <QtGlobal>

namespace psk {

// The PSK engine library as the rest of the program calls it: the
// process's engine (pskengine/EngineCalls.h).
namespace PSKCore {

// The library's version in hundredths (106 for 1.06). A result, so that the
// callers keep their handling of an engine that cannot be reached; the
// built-in engine always answers.
platform::Result<qint32> fnGetDLLVersion();
// Drops the characters queued for transmission.
void fnClearTXBuffer();

} // namespace PSKCore
} // namespace psk
