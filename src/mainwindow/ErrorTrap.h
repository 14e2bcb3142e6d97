#pragma once

#include "common/Common.h"
#include "platform/ErrorNumbers.h"

#include <QString>
#include <new>

namespace mainwindow {

// Runs the body of a handler so that no exception leaves it: one that
// escapes is reported under the handler's dotted name, and the handler ends.
// A thrown int is the error number to report.
template <typename Body> void trapErrors(const QString &procedure, Body &&body)
{
    try {
        body();
    } catch (int errorNumber) {
        common::Common::ReportProgramError(errorNumber, procedure);
    } catch (const std::bad_alloc &) {
        common::Common::ReportProgramError(platform::Err::OutOfMemory, procedure);
    } catch (...) {
        common::Common::ReportProgramError(platform::Err::InvalidProcedureCall, procedure);
    }
}

} // namespace mainwindow
