#pragma once

#include "common/SingleForm.h"

#include <QWidget>

namespace logging {

// The window of a spot about to be sent.
class OutgoingSpot : public QWidget, public common::SingleForm<OutgoingSpot>
{
private:
    friend class common::SingleForm<OutgoingSpot>;
    static constexpr auto kUnloadRank = common::UnloadRank::OutgoingSpot;
    OutgoingSpot() { setObjectName(QStringLiteral("OutgoingSpot")); }
};

} // namespace logging
