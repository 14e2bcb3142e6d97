#pragma once

#include "common/SingleForm.h"

#include <QWidget>

namespace psk {

// The spare serial-port window; hidden, unloaded by the PSK terminate and
// the shutdown.
class MorvaneComm : public QWidget, public common::SingleForm<MorvaneComm>
{
private:
    friend class common::SingleForm<MorvaneComm>;
    static constexpr auto kUnloadRank = common::UnloadRank::MorvaneComm;
    MorvaneComm() { setObjectName(QStringLiteral("MorvaneComm")); }
};

} // namespace psk
