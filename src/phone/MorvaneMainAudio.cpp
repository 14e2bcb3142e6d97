// The main window's QSO audio procedures; they record their calls until the
// QSO audio work fills them.
#include "mainwindow/MorvaneMain.h"
#include "phone/PhoneXcvr.h"
#include "platform/CallJournal.h"

namespace mainwindow {

void MorvaneMain::ShutdownAudioRecording()
{
    platform::CallJournal::Record(QStringLiteral("MorvaneMain.ShutdownAudioRecording"), {});
    phone::QSOAudioModule::Terminate();
}

void MorvaneMain::InitializeAudio()
{
    platform::CallJournal::Record(QStringLiteral("MorvaneMain.InitializeAudio"), {});
}

} // namespace mainwindow
