// The Phone panel: start, stop and abort, and the frequency labels.
#include "phone/PhonePanel.h"

#include "common/ErrorTrap.h"
#include "logging/LoggingPanel.h"
#include "logging/OutgoingSpot.h"
#include "macros/MacroPanel.h"
#include "mainwindow/MorvaneMain.h"
#include "phone/PhoneLogic.h"
#include "phone/PhoneXcvr.h"
#include "phone/QSOAudioConfig.h"
#include "suitelinks/radio/RadioControl.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QLineEdit>

namespace phone {

PhonePanel::PhonePanel(mainwindow::MorvaneMain &main)
    : m_main(main)
{
    AudioFilename = new QLineEdit(&main);
    AudioFilename->setObjectName(QStringLiteral("AudioFilename"));
    AudioFilename->setVisible(false);
}

void PhonePanel::connectSignals()
{
    QObject::connect(PhoneStartCmd, &QPushButton::clicked, &m_main, [this] { PhoneStartCmd_Click(); });
    QObject::connect(PhoneStopCmd, &QPushButton::clicked, &m_main, [this] { PhoneStopCmd_Click(); });
    QObject::connect(PhoneAbortCmd, &QPushButton::clicked, &m_main, [this] { PhoneAbortCmd_Click(); });
    connectAudioButtons();
}

void PhonePanel::PhoneStartCmd_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.PhoneStartCmd_Click"), [this] {
        m_main.macros().TerminateRepeatMacro();
        PhoneXcvr::StartTransmit();
        m_main.RestoreFocus();
    });
}

void PhonePanel::PhoneStopCmd_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.PhoneStopCmd_Click"), [this] {
        PhoneXcvr::StopTransmit();
        m_main.macros().TerminateRepeatMacro();
        m_main.RestoreFocus();
    });
}

void PhonePanel::PhoneAbortCmd_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.PhoneAbortCmd_Click"), [this] {
        PhoneXcvr::AbortTransmit();
        m_main.macros().TerminateRepeatMacro();
        if (m_main.Keyboard)
            m_main.Keyboard->clear();
        m_main.RestoreFocus();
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
        suitelinks::radio::pulseText(item);
}

} // namespace

void PhonePanel::PhoneReceiveFreq_Change()
{
    common::trapErrors(QStringLiteral("MorvaneMain.PhoneReceiveFreq_Change"), [this] {
        if (!m_main.modes.isMode(common::OperatingMode::Phone))
            return;
        const std::optional<PublishedFrequency> f = publishedFrequency(PhoneReceiveFreq->text());
        if (!f)
            return;
        if (QLineEdit *item = suitelinks::radio::servedItem(suitelinks::radio::ServedItem::RXFreq))
            publish(item, f->mhz);
        logging::OutgoingSpot::instance().Freq->setText(f->spotKHz);
        m_main.logging().UpdateOutgoingSpot();
    });
}

void PhonePanel::PhoneTransmitFreq_Change()
{
    common::trapErrors(QStringLiteral("MorvaneMain.PhoneTransmitFreq_Change"), [this] {
        if (!m_main.modes.isMode(common::OperatingMode::Phone))
            return;
        const std::optional<PublishedFrequency> f = publishedFrequency(PhoneTransmitFreq->text());
        if (!f)
            return;
        if (QLineEdit *item = suitelinks::radio::servedItem(suitelinks::radio::ServedItem::Freq))
            publish(item, f->mhz);
        m_main.logging().UpdateOutgoingSpot();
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

// What the other rooms ask of this one.

QString PhonePanel::transmitFreqText() const
{
    return PhoneTransmitFreq->text();
}

} // namespace phone
