// The Phone panel: start, stop and abort, and the frequency labels.
#include "phone/PhonePanel.h"

#include "common/ErrorTrap.h"
#include "common/SharedTypes.h"
#include "phone/PhoneLogic.h"
#include "phone/PhoneShellLinks.h"
#include "phone/PhoneXcvr.h"
#include "phone/QSOAudioConfig.h"
#include "suitelinks/DDEServer.h"
#include "suitelinks/PSKDDEClient.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QLineEdit>

namespace phone {

PhonePanel::PhonePanel(QWidget &window)
    : m_window(window)
{
    AudioFilename = new QLineEdit(&window);
    AudioFilename->setObjectName(QStringLiteral("AudioFilename"));
    AudioFilename->setVisible(false);
}

void PhonePanel::connectSignals()
{
    QObject::connect(PhoneStartCmd, &QPushButton::clicked, &m_window, [this] { PhoneStartCmd_Click(); });
    QObject::connect(PhoneStopCmd, &QPushButton::clicked, &m_window, [this] { PhoneStopCmd_Click(); });
    QObject::connect(PhoneAbortCmd, &QPushButton::clicked, &m_window, [this] { PhoneAbortCmd_Click(); });
    connectAudioButtons();
}

void PhonePanel::PhoneStartCmd_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.PhoneStartCmd_Click"), [this] {
        shellLinks().terminateRepeatMacro();
        PhoneXcvr::StartTransmit();
        shellLinks().restoreFocus();
    });
}

void PhonePanel::PhoneStopCmd_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.PhoneStopCmd_Click"), [this] {
        PhoneXcvr::StopTransmit();
        shellLinks().terminateRepeatMacro();
        shellLinks().restoreFocus();
    });
}

void PhonePanel::PhoneAbortCmd_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.PhoneAbortCmd_Click"), [this] {
        PhoneXcvr::AbortTransmit();
        shellLinks().terminateRepeatMacro();
        shellLinks().clearTransmitPane();
        shellLinks().restoreFocus();
    });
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
    common::trapErrors(QStringLiteral("MorvaneMain.PhoneReceiveFreq_Change"), [this] {
        if (!shellLinks().isMode(common::OperatingMode::Phone))
            return;
        const std::optional<PublishedFrequency> f = publishedFrequency(PhoneReceiveFreq->text());
        if (!f)
            return;
        if (suitelinks::DDEServer *server = suitelinks::DDEServer::loaded())
            publish(server->RXFreq, f->mhz);
        shellLinks().setSpotFrequency(f->spotKHz);
        shellLinks().updateOutgoingSpot();
    });
}

void PhonePanel::PhoneTransmitFreq_Change()
{
    common::trapErrors(QStringLiteral("MorvaneMain.PhoneTransmitFreq_Change"), [this] {
        if (!shellLinks().isMode(common::OperatingMode::Phone))
            return;
        const std::optional<PublishedFrequency> f = publishedFrequency(PhoneTransmitFreq->text());
        if (!f)
            return;
        if (suitelinks::DDEServer *server = suitelinks::DDEServer::loaded())
            publish(server->Freq, f->mhz);
        shellLinks().updateOutgoingSpot();
    });
}

void PhonePanel::SetQSOAudioEnable(bool enable)
{
    QSOAudioConfig::instance().QSOAudioEnable->setChecked(enable);
}

void PhonePanel::SetQSOAudioAutoStartStop(bool automatic)
{
    QSOAudioConfig::instance().QSOAudioAutoStartStop->setChecked(automatic);
}

} // namespace phone
