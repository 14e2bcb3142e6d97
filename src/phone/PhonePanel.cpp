// The main window's QSO audio procedures; they record their calls until the
// QSO audio work fills them.
#include "phone/PhonePanel.h"

#include "logging/LoggingPanel.h"
#include "logging/OutgoingSpot.h"
#include "mainwindow/ErrorTrap.h"
#include "mainwindow/MorvaneMain.h"
#include "phone/PhoneLogic.h"
#include "phone/PhoneXcvr.h"
#include "platform/CallJournal.h"
#include "suitelinks/DDEServer.h"
#include "suitelinks/PSKDDEClient.h"

#include <QLabel>
#include <QLineEdit>

namespace phone {

PhonePanel::PhonePanel(mainwindow::MorvaneMain &main)
    : m_main(main)
{
    AudioFilename = new QLineEdit(&main);
    AudioFilename->setObjectName(QStringLiteral("AudioFilename"));
    AudioFilename->setVisible(false);
}

void PhonePanel::setFrequencyCaption(QLabel *label, const QString &text)
{
    if (label->text() == text)
        return;
    label->setText(text);
    if (label == PhoneReceiveFreq)
        PhoneReceiveFreq_Change();
    else if (label == PhoneTransmitFreq)
        PhoneTransmitFreq_Change();
}

namespace {

// Sets the partners' item, pulsing it when it already holds the value so
// that linked partners hear it again.
void publish(QLineEdit *item, const QString &text)
{
    const bool same = item->text() == text;
    item->setText(text);
    if (same)
        suitelinks::PSKDDEClient::PulseText(item);
}

} // namespace

void PhonePanel::PhoneReceiveFreq_Change()
{
    mainwindow::trapErrors(QStringLiteral("MorvaneMain.PhoneReceiveFreq_Change"), [this] {
        if (!m_main.modes.isMode(common::OperatingMode::Phone))
            return;
        const std::optional<PublishedFrequency> f = publishedFrequency(PhoneReceiveFreq->text());
        if (!f)
            return;
        if (suitelinks::DDEServer *server = suitelinks::DDEServer::loaded())
            publish(server->RXFreq, f->mhz);
        logging::OutgoingSpot::instance().Freq->setText(f->spotKHz);
        m_main.logging().UpdateOutgoingSpot();
    });
}

void PhonePanel::PhoneTransmitFreq_Change()
{
    mainwindow::trapErrors(QStringLiteral("MorvaneMain.PhoneTransmitFreq_Change"), [this] {
        if (!m_main.modes.isMode(common::OperatingMode::Phone))
            return;
        const std::optional<PublishedFrequency> f = publishedFrequency(PhoneTransmitFreq->text());
        if (!f)
            return;
        if (suitelinks::DDEServer *server = suitelinks::DDEServer::loaded())
            publish(server->Freq, f->mhz);
        m_main.logging().UpdateOutgoingSpot();
    });
}

void PhonePanel::ClearCaptureAudio()
{
    platform::CallJournal::Record(QStringLiteral("MorvaneMain.ClearCaptureAudio"), {});
}

void PhonePanel::RenameAudioFile()
{
    platform::CallJournal::Record(QStringLiteral("MorvaneMain.RenameAudioFile"), {});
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
