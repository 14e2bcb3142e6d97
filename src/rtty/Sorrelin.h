#pragma once

#include "common/SingleForm.h"
#include "platform/CallJournal.h"

#include <QWidget>

namespace rtty {

// The hidden window of the engine-client control that starts and serves the
// decoder program; unloaded at shutdown.
class Sorrelin : public QWidget, public common::SingleForm<Sorrelin>
{
public:
    // Watches the decoder's start-up; recorded until the decoder link is built.
    void MonitorStartup() { platform::CallJournal::Record("Sorrelin.MonitorStartup", {}); }

private:
    friend class common::SingleForm<Sorrelin>;
    static constexpr auto kUnloadRank = common::UnloadRank::Sorrelin;
    Sorrelin() { setObjectName(QStringLiteral("Sorrelin")); }
};

} // namespace rtty
