#pragma once

#include "common/SingleForm.h"

#include <QWidget>

namespace cw {

// The notice shown while the keyer chip takes its speed control back.
class CWShutdown : public QWidget, public common::SingleForm<CWShutdown>
{
private:
    friend class common::SingleForm<CWShutdown>;
    static constexpr auto kUnloadRank = common::UnloadRank::CWShutdown;
    CWShutdown() { setObjectName(QStringLiteral("CWShutdown")); }
};

} // namespace cw
