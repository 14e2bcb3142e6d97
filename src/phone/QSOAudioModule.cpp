#include "phone/QSOAudioModule.h"

#include "platform/CallJournal.h"

namespace phone::QSOAudioModule {

namespace {
bool &startResult()
{
    static bool started = true;
    return started;
}
} // namespace

bool StartRecording(const QString &alias, qint16 device)
{
    platform::CallJournal::Record(QStringLiteral("QSOAudioModule.StartRecording"),
                                  {platform::CallJournal::Quote(alias), QString::number(device)});
    return startResult();
}

void SetStartRecordingResult(bool started)
{
    startResult() = started;
}

} // namespace phone::QSOAudioModule
