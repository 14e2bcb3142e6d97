#pragma once

#include "common/SingleForm.h"

#include <QWidget>

namespace phone {

// The QSO audio configuration window; loaded by the start-up, unloaded at
// shutdown.
class QSOAudioConfig : public QWidget, public common::SingleForm<QSOAudioConfig>
{
private:
    friend class common::SingleForm<QSOAudioConfig>;
    static constexpr auto kUnloadRank = common::UnloadRank::QSOAudioConfig;
    QSOAudioConfig() { setObjectName(QStringLiteral("QSOAudioConfig")); }
};

} // namespace phone
