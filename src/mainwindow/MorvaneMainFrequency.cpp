// The transceiver frequency boxes: the operator's entry (FreqCombo), the
// linked QSO and receive frequencies, and the refresh of the mode's
// frequency displays when either linked frequency changes.
#include "common/Common.h"
#include "cw/CWXcvr.h"
#include "display/PSKDisplay.h"
#include "mainwindow/ErrorTrap.h"
#include "mainwindow/MorvaneMain.h"
#include "phone/PhoneXcvr.h"
#include "platform/KeyAdapter.h"
#include "platform/Numbers.h"
#include "psk/PSKXcvr.h"
#include "rtty/MMTTYModule.h"
#include "rtty/RTTYXcvr.h"
#include "suitelinks/DDEClient.h"
#include "suitelinks/PSKDDEClient.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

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
    return client::ServerConnected(0);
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
    if (main.modes.ModeButton[1]->isChecked()) {
        if (rtty::RTTYXcvr::Transmitting().value_or(false) == qsoFrequency)
            rtty::MMTTYModule::DrawFrequencyScale();
        rtty::RTTYXcvr::UpdateReceiveFrequency();
    } else if (main.ModeIsPSK()) {
        if (psk::PSKXcvr::Transmitting() == qsoFrequency)
            psk::PSKXcvr::DrawFrequencyScale();
    } else if (main.modes.ModeButton[3]->isChecked()) {
        cw::CWXcvr::UpdateReceiveFrequency();
    } else if (main.modes.ModeButton[4]->isChecked()) {
        phone::PhoneXcvr::UpdateReceiveFrequency();
    }
}

} // namespace

void MorvaneMain::createFrequencyBoxes()
{
    FreqCombo = new QComboBox(this);
    FreqCombo->setEditable(true);
    // Typed text stays as typed: no completion from the presets.
    FreqCombo->setCompleter(nullptr);
    FreqCombo->setInsertPolicy(QComboBox::NoInsert);
    for (int i = 0; i < 12; ++i)
        FreqCombo->addItem(QString());
    FreqCombo->setCurrentIndex(-1);

    connect(FreqCombo, &QComboBox::editTextChanged, this, &MorvaneMain::FreqCombo_Change);
    connect(FreqCombo, &QComboBox::activated, this, [this](int index) {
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

void MorvaneMain::FreqCombo_Change()
{
    trapErrors(QStringLiteral("MorvaneMain.FreqCombo_Change"), [this] {
        setTextIfDifferent(QSOFrequency, FreqCombo->currentText());
        if (connected())
            return; // the receive frequency comes from the transceiver
        setTextIfDifferent(XCVR_RXFreq, FreqCombo->currentText());
    });
}

namespace {

// Split off, main VFO, QSY to the QSO frequency, and the local copy when no
// transceiver answers; each step goes on whatever became of the one before.
void qsyToQSOFrequency(MorvaneMain &main)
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
        if (const platform::Result<double> kHz = platform::textToDouble(main.QSOFrequency->text()))
            client::QSY(*kHz);
    } catch (...) {
    }
    try {
        if (!connected())
            setTextIfDifferent(main.XCVR_RXFreq, main.FreqCombo->currentText());
    } catch (...) {
    }
}

} // namespace

void MorvaneMain::FreqCombo_Click()
{
    bool written = false;
    trapErrors(QStringLiteral("MorvaneMain.FreqCombo_Click"), [this, &written] {
        setTextIfDifferent(QSOFrequency, FreqCombo->currentText());
        written = true;
    });
    if (written)
        qsyToQSOFrequency(*this);
}

void MorvaneMain::FreqCombo_KeyDown(qint16 &KeyCode, qint16 Shift)
{
    trapErrors(QStringLiteral("MorvaneMain.FreqCombo_KeyDown"),
               [&] { ProcessFunctionKeyDown(KeyCode, Shift); });
}

void MorvaneMain::FreqCombo_KeyPress(qint16 &KeyAscii)
{
    if (KeyAscii == kEnter) {
        // The box already holds the typed text: every keystroke went through
        // FreqCombo_Change. The box's own Enter would choose a preset of the
        // same text and send the QSY a second time, so the key ends here.
        qsyToQSOFrequency(*this);
        KeyAscii = 0;
        return;
    }
    trapErrors(QStringLiteral("MorvaneMain.FreqCombo_KeyPress"), [&] {
        if (Navigate(KeyAscii))
            KeyAscii = 0;
    });
}

void MorvaneMain::XCVR_RXFreq_KeyUp(qint16, qint16)
{
    trapErrors(QStringLiteral("MorvaneMain.XCVR_RXFreq_KeyUp"), [this] {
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

void MorvaneMain::QSOFrequency_KeyPress(qint16 &KeyAscii)
{
    trapErrors(QStringLiteral("MorvaneMain.QSOFrequency_KeyPress"), [&] {
        if (Navigate(KeyAscii))
            KeyAscii = 0;
    });
}

void MorvaneMain::XCVR_RXFreq_Change()
{
    trapErrors(QStringLiteral("MorvaneMain.XCVR_RXFreq_Change"), [this] {
        common::Common::DebugLog(QStringLiteral("MorvaneMain.XCVR_RXFreq_Change, XCVR_RXFreq = ") +
                                 XCVR_RXFreq->text() + QStringLiteral(", RadioSplit = ") +
                                 radioSplitText());
        refreshFrequencyDisplays(*this, false);
    });
}

void MorvaneMain::QSOFrequency_Change()
{
    trapErrors(QStringLiteral("MorvaneMain.QSOFrequency_Change"), [this] {
        common::Common::DebugLog(
            QStringLiteral("MorvaneMain.QSOFrequency_Change, QSOFrequency = ") +
            QSOFrequency->text() + QStringLiteral(", RadioSplit = ") + radioSplitText());
        setTextIfDifferent(FreqCombo, QSOFrequency->text());
        display::PSKDisplay::SetBandForFrequency();
        refreshFrequencyDisplays(*this, true);
    });
}

std::optional<bool> MorvaneMain::AnybodyTransmitting()
{
    std::optional<bool> result;
    trapErrors(QStringLiteral("MorvaneMain.AnybodyTransmitting"), [this, &result] {
        if (modes.ModeButton[1]->isChecked())
            result = rtty::RTTYXcvr::Transmitting();
        else if (ModeIsPSK())
            result = psk::PSKXcvr::Transmitting();
        else if (modes.ModeButton[3]->isChecked())
            result = cw::CWXcvr::CWTransmitting();
        else if (modes.ModeButton[4]->isChecked())
            result = phone::PhoneXcvr::PhoneTransmitting();
    });
    return result;
}

} // namespace mainwindow
