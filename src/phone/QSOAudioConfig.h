#pragma once

#include "common/SingleForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QWidget>

namespace phone {

// The QSO audio configuration window; loaded by the start-up, unloaded at
// shutdown.
class QSOAudioConfig : public QWidget, public common::SingleForm<QSOAudioConfig>
{
public:
    // Ticked: the first character typed into the callsign box starts the
    // recording. The list's item data is each input device's number.
    QCheckBox *QSOAudioAutoStartStop = nullptr;
    QComboBox *AudioRecordingSoundcardCombo = nullptr;

private:
    friend class common::SingleForm<QSOAudioConfig>;
    static constexpr auto kUnloadRank = common::UnloadRank::QSOAudioConfig;
    QSOAudioConfig()
    {
        setObjectName(QStringLiteral("QSOAudioConfig"));
        QSOAudioAutoStartStop = new QCheckBox(QStringLiteral("automatic start/stop"), this);
        AudioRecordingSoundcardCombo = new QComboBox(this);
    }
};

} // namespace phone
