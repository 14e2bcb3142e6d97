#pragma once

#include "common/Common.h"
#include "platform/ErrorNumbers.h"

#include <QString>
#include <new>

namespace monitor {

// Runs an operation's body so that no exception leaves the monitor: one that
// escapes is reported under the operation's dotted name. A thrown int is the
// error number. True when the body ran to its end.
template <typename Body> bool trapped(const char *procedure, Body &&body)
{
    int error = 0;
    try {
        body();
        return true;
    } catch (int errorNumber) {
        error = errorNumber;
    } catch (const std::bad_alloc &) {
        error = platform::Err::OutOfMemory;
    } catch (...) {
        error = platform::Err::InvalidProcedureCall;
    }
    common::Common::ReportProgramError(error, QLatin1String(procedure));
    return false;
}

} // namespace monitor
