#pragma once

#include "common/Common.h"
#include "platform/ErrorNumbers.h"

#include <QString>
#include <new>

namespace common {

// Runs an operation's body so that no exception leaves it: one that escapes
// is reported under the operation's dotted name and the operation ends. A
// thrown int is the error number to report. True when the body ran to its end.
template <typename Body> bool trapErrors(const QString &procedure, Body &&body)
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
    Common::ReportProgramError(error, procedure);
    return false;
}

} // namespace common
