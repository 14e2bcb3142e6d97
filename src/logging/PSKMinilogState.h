#pragma once

#include "logging/AdifRecord.h"
#include "logging/QsoChecks.h"
#include "logging/QsoState.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>

namespace logging::PSKMinilog {

// A record in the minilog whose hand-off to the logging application failed:
// logging the same pane and callsign again re-sends it and writes nothing.
struct UnsentRecord
{
    QString callsign;
    QString record;
};

// The module's state, shared by its source files.
struct MinilogState
{
    QsoStates states;
    QString prevQSOCallsign;
    logging::FieldErrors fieldErrors{};
    AdifRecord record;
    std::array<std::optional<UnsentRecord>, QsoStates::kPanes> unsent;
    bool logging = false; // a LogQSO is under way
};

MinilogState &minilogState();
// UTC now, from the installed clock.
QDateTime now();

} // namespace logging::PSKMinilog
