// The main window's QSO audio procedures; they record their calls until the
// QSO audio work fills them.
#include "phone/PhonePanel.h"

#include "mainwindow/MorvaneMain.h"
#include "phone/PhoneXcvr.h"
#include "platform/CallJournal.h"

#include <QLineEdit>

namespace phone {

PhonePanel::PhonePanel(mainwindow::MorvaneMain &main)
    : m_main(main)
{
    AudioFilename = new QLineEdit(&main);
    AudioFilename->setObjectName(QStringLiteral("AudioFilename"));
    AudioFilename->setVisible(false);
}

void PhonePanel::ClearCaptureAudio()
{
    platform::CallJournal::Record(QStringLiteral("MorvaneMain.ClearCaptureAudio"), {});
}

void PhonePanel::UpdateQSOAudioState()
{
    platform::CallJournal::Record(QStringLiteral("MorvaneMain.UpdateQSOAudioState"), {});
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
