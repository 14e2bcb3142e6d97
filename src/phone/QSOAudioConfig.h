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
    // "Automatically start and stop recording".
    QCheckBox *QSOAudioAutoStartStop = nullptr;
    // The input devices; an entry's item data is its device number.
    QComboBox *AudioRecordingSoundcardCombo = nullptr;

private:
    friend class common::SingleForm<QSOAudioConfig>;
    static constexpr auto kUnloadRank = common::UnloadRank::QSOAudioConfig;
    QSOAudioConfig()
    {
        setObjectName(QStringLiteral("QSOAudioConfig"));
        QSOAudioAutoStartStop =
            new QCheckBox(QStringLiteral("Automatically start and stop recording"), this);
        AudioRecordingSoundcardCombo = new QComboBox(this);
    }
};

} // namespace phone
