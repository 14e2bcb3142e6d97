// The main window's QSO audio procedures; they record their calls until the
// QSO audio work fills them.
#include "phone/PhonePanel.h"

#include "mainwindow/MorvaneMain.h"
#include "phone/PhoneXcvr.h"
#include "platform/CallJournal.h"

namespace phone {

PhonePanel::PhonePanel(mainwindow::MorvaneMain &main)
    : m_main(main)
{
}

void PhonePanel::ShutdownAudioRecording()
{
    platform::CallJournal::Record(QStringLiteral("MorvaneMain.ShutdownAudioRecording"), {});
    QSOAudioModule::Terminate();
}

void PhonePanel::InitializeAudio()
{
    platform::CallJournal::Record(QStringLiteral("MorvaneMain.InitializeAudio"), {});
}

} // namespace phone

namespace phone {

void PhonePanel::UpdateQSOAudioState()
{
    platform::CallJournal::Record(QStringLiteral("MorvaneMain.UpdateQSOAudioState"), {});
}

} // namespace phone
