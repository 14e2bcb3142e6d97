#pragma once

#include "common/SingleForm.h"

#include <QWidget>

namespace qsoinfo {

// The copy-to-panel window; loaded by the start-up, unloaded at shutdown.
class Dispatcher : public QWidget, public common::SingleForm<Dispatcher>
{
private:
    friend class common::SingleForm<Dispatcher>;
    static constexpr auto kUnloadRank = common::UnloadRank::Dispatcher;
    Dispatcher() { setObjectName(QStringLiteral("Dispatcher")); }
};

} // namespace qsoinfo
