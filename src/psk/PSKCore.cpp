/*
 * Forwards both calls unchanged to the engine functions of the same names.
 */
#include "psk/PSKCore.h"

#include "pskengine/EngineCalls.h"

namespace psk::PSKCore {

platform::Result<qint32> fnGetDLLVersion()
{
    return pskengine::fnGetDLLVersion();
}

void fnClearTXBuffer()
{
    pskengine::fnClearTXBuffer();
}

} // namespace psk::PSKCore
