#include "mainwindow/FrequencyBoxes.h"

#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SharedTypes.h"
#include "cw/CWXcvr.h"
#include "display/PSKDisplay.h"
#include "mainwindow/MorvaneMain.h"
#include "phone/PhoneXcvr.h"
#include "platform/DdeLink.h"
#include "platform/DdeLinkEdit.h"
#include "platform/KeyAdapter.h"
#include "platform/Numbers.h"
#include "psk/PSKXcvr.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/RTTYXcvr.h"
#include "suitelinks/DDEClient.h"
#include "suitelinks/PSKDDEClient.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <limits>

namespace mainwindow {

namespace {

namespace client = suitelinks::PSKDDEClient;

constexpr qint16 kEnter = 13;

// The boxes echo each other through their change handlers; writing only a
// different text ends the echo after one round.
void setTextIfDifferent(QLineEdit *box, const QString &text)
{
    if (box->text() != text)
        box->setText(text);
}

void setTextIfDifferent(QComboBox *box, const QString &text)
{
    if (box->currentText() != text)
        box->setEditText(text);
}

bool connected()
{
    return client::ServerConnected(common::Server::XcvrControl);
}

QString radioSplitText()
{
    const suitelinks::DDEClient *c = suitelinks::DDEClient::loaded();
    return c ? c->RadioSplit.text() : QString();
}

// The scales are drawn from the QSO frequency while transmitting and from
// the receive frequency while receiving: only the change of the frequency
// in use redraws them.
void refreshFrequencyDisplays(const MorvaneMain &main, bool qsoFrequency)
{
    if (main.modes.ModeButton[common::OperatingMode::RTTY]->isChecked()) {
        if (rtty::RTTYXcvr::Transmitting() == qsoFrequency)
            rtty::MMTTYModule::DrawFrequencyScale();
        rtty::RTTYXcvr::UpdateReceiveFrequency();
    } else if (main.ModeIsPSK()) {
        if (psk::PSKXcvr::Transmitting() == qsoFrequency)
            psk::PSKXcvr::DrawFrequencyScale();
    } else if (main.modes.ModeButton[common::OperatingMode::CW]->isChecked()) {
        cw::CWXcvr::UpdateReceiveFrequency();
    } else if (main.modes.ModeButton[common::OperatingMode::Phone]->isChecked()) {
        phone::PhoneXcvr::UpdateReceiveFrequency();
    }
}

} // namespace

FrequencyBoxes::FrequencyBoxes(MorvaneMain &main)
    : m_main(main)
{
}

void FrequencyBoxes::createLinkedBoxes()
{
    QSOFrequency = new QLineEdit(&m_main);
    XCVR_RXFreq = new QLineEdit(&m_main);
}

void FrequencyBoxes::createControls()
{
    QSOFrequencyLink = new platform::DdeLink(&m_main);
    platform::attachLineEdit(*QSOFrequencyLink, QSOFrequency);
    XCVR_RXFreqLink = new platform::DdeLink(&m_main);
    platform::attachLineEdit(*XCVR_RXFreqLink, XCVR_RXFreq);

    FreqCombo = new QComboBox(&m_main);
    FreqCombo->setEditable(true);
    // Typed text stays as typed: no completion from the presets.
    FreqCombo->setCompleter(nullptr);
    // The list holds the presets, which the configuration window puts there.
    FreqCombo->setInsertPolicy(QComboBox::NoInsert);
    // It mirrors the linked QSO frequency, whose partner's value is kept whole:
    // a shorter limit here would cut that value on its way back.
    FreqCombo->lineEdit()->setMaxLength(std::numeric_limits<int>::max());

    BandCombo = new QComboBox(&m_main);
    BandCombo->setObjectName(QStringLiteral("BandCombo"));
    BandCombo->setVisible(false);
}

void FrequencyBoxes::connectSignals()
{
    // The main window's handlers, which other windows call too.
    QObject::connect(QSOFrequency, &QLineEdit::textChanged, &m_main,
                     &MorvaneMain::QSOFrequency_Change);
    QObject::connect(XCVR_RXFreq, &QLineEdit::textChanged, &m_main,
                     &MorvaneMain::XCVR_RXFreq_Change);
    QObject::connect(QSOFrequencyLink, &platform::DdeLink::LinkClose, &m_main,
                     [this] { QSOFrequency_LinkClose(); });
    QObject::connect(QSOFrequencyLink, &platform::DdeLink::LinkOpen, &m_main,
                     [this] { QSOFrequency_LinkOpen(); });

    QObject::connect(FreqCombo, &QComboBox::editTextChanged, &m_main,
                     [this] { FreqCombo_Change(); });
    QObject::connect(FreqCombo, &QComboBox::activated, &m_main, [this](int index) {
        // The chosen preset is the box's text even when its index was current.
        setTextIfDifferent(FreqCombo, FreqCombo->itemText(index));
        FreqCombo_Click();
    });

    platform::KeyAdapter::attach(
        FreqCombo, {[this](qint16 &KeyCode, qint16 Shift) { FreqCombo_KeyDown(KeyCode, Shift); },
                    [this](qint16 &KeyAscii) { FreqCombo_KeyPress(KeyAscii); },
                    {}});
    platform::KeyAdapter::attach(XCVR_RXFreq, {{}, {}, [this](qint16 &KeyCode, qint16 Shift) {
                                                   XCVR_RXFreq_KeyUp(KeyCode, Shift);
                                               }});
    platform::KeyAdapter::attach(
        QSOFrequency, {{}, [this](qint16 &KeyAscii) { QSOFrequency_KeyPress(KeyAscii); }, {}});
}

void FrequencyBoxes::FreqCombo_Change()
{
    common::trapErrors(QStringLiteral("MorvaneMain.FreqCombo_Change"), [this] {
        setTextIfDifferent(QSOFrequency, FreqCombo->currentText());
        if (connected())
            return; // the receive frequency comes from the transceiver
        setTextIfDifferent(XCVR_RXFreq, FreqCombo->currentText());
    });
}

// Split off, main VFO, QSY to the QSO frequency, and the local copy when no
// transceiver answers; each step goes on whatever became of the one before.
void FrequencyBoxes::qsyToQSOFrequency()
{
    try {
        client::DisableXcvrSplit();
    } catch (...) {
    }
    try {
        client::SelectMainVFO();
    } catch (...) {
    }
    try {
        if (const platform::Result<double> kHz = platform::textToDouble(QSOFrequency->text()))
            client::QSY(*kHz);
    } catch (...) {
    }
    try {
        if (!connected())
            setTextIfDifferent(XCVR_RXFreq, FreqCombo->currentText());
    } catch (...) {
    }
}

void FrequencyBoxes::FreqCombo_Click()
{
    bool written = false;
    common::trapErrors(QStringLiteral("MorvaneMain.FreqCombo_Click"), [this, &written] {
        setTextIfDifferent(QSOFrequency, FreqCombo->currentText());
        written = true;
    });
    if (written)
        qsyToQSOFrequency();
}

void FrequencyBoxes::FreqCombo_KeyDown(qint16 &KeyCode, qint16 Shift)
{
    common::trapErrors(QStringLiteral("MorvaneMain.FreqCombo_KeyDown"),
               [&] { m_main.ProcessFunctionKeyDown(KeyCode, Shift); });
}

void FrequencyBoxes::FreqCombo_KeyPress(qint16 &KeyAscii)
{
    if (KeyAscii == kEnter) {
        // The box already holds the typed text: every keystroke went through
        // FreqCombo_Change. The box's own Enter would choose a preset of the
        // same text and send the QSY a second time, so the key ends here.
        qsyToQSOFrequency();
        KeyAscii = 0;
        return;
    }
    common::trapErrors(QStringLiteral("MorvaneMain.FreqCombo_KeyPress"), [&] {
        if (m_main.Navigate(KeyAscii))
            KeyAscii = 0;
    });
}

void FrequencyBoxes::XCVR_RXFreq_KeyUp(qint16, qint16)
{
    common::trapErrors(QStringLiteral("MorvaneMain.XCVR_RXFreq_KeyUp"), [this] {
        if (!connected()) {
            setTextIfDifferent(XCVR_RXFreq, FreqCombo->currentText());
            return;
        }
        // What was typed gives way to the transceiver's value.
        if (const int error = client::RequestRxFreq())
            common::Common::ReportProgramError(error,
                                               QStringLiteral("MorvaneMain.XCVR_RXFreq_KeyUp"));
    });
}

void FrequencyBoxes::QSOFrequency_KeyPress(qint16 &KeyAscii)
{
    common::trapErrors(QStringLiteral("MorvaneMain.QSOFrequency_KeyPress"), [&] {
        if (m_main.Navigate(KeyAscii))
            KeyAscii = 0;
    });
}

void FrequencyBoxes::XCVR_RXFreq_Change()
{
    common::trapErrors(QStringLiteral("MorvaneMain.XCVR_RXFreq_Change"), [this] {
        common::Common::DebugLog(QStringLiteral("MorvaneMain.XCVR_RXFreq_Change, XCVR_RXFreq = ") +
                                 XCVR_RXFreq->text() + QStringLiteral(", RadioSplit = ") +
                                 radioSplitText());
        refreshFrequencyDisplays(m_main, false);
    });
}

void FrequencyBoxes::QSOFrequency_Change()
{
    common::trapErrors(QStringLiteral("MorvaneMain.QSOFrequency_Change"), [this] {
        common::Common::DebugLog(
            QStringLiteral("MorvaneMain.QSOFrequency_Change, QSOFrequency = ") +
            QSOFrequency->text() + QStringLiteral(", RadioSplit = ") + radioSplitText());
        setTextIfDifferent(FreqCombo, QSOFrequency->text());
        display::PSKDisplay::SetBandForFrequency();
        refreshFrequencyDisplays(m_main, true);
    });
}

void FrequencyBoxes::QSOFrequency_LinkClose()
{
    if (!client::TunewrightLinkChangeInProgress() && !m_main.ShuttingDown)
        client::SetServerConnected(common::Server::XcvrControl, false);
}

void FrequencyBoxes::QSOFrequency_LinkOpen()
{
    if (!client::TunewrightLinkChangeInProgress() && QSOFrequencyLink->LinkMode() == 1)
        client::SetServerConnected(common::Server::XcvrControl, true);
}

} // namespace mainwindow
