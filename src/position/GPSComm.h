#pragma once

#include "common/SingleForm.h"

#include <QWidget>

namespace position {

// The hidden window of the GPS receiver's serial port.
class GPSComm : public QWidget, public common::SingleForm<GPSComm>
{
private:
    friend class common::SingleForm<GPSComm>;
    static constexpr auto kUnloadRank = common::UnloadRank::GPSComm;
    GPSComm() { setObjectName(QStringLiteral("GPSComm")); }
};

} // namespace position
