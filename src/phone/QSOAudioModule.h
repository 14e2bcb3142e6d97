#pragma once

#include <QString>
#include <QtGlobal>

namespace phone::QSOAudioModule {

// Opens the input device under the alias and starts recording the QSO;
// true on success. Recorded, answering what SetStartRecordingResult set
// (true unless set), until the QSO audio's work fills it.
bool StartRecording(const QString &alias, qint16 device);
void SetStartRecordingResult(bool started);

} // namespace phone::QSOAudioModule
