// The RTTY and External Modem tabs' controls as the engine, modem and decoder
// modules load, apply and save them.
#include "config/LiveSettings.h"
#include "config/MorvaneSetup.h"
#include "config/tabs/CwTab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QRadioButton>
#include <QSlider>

namespace config {

namespace {

MorvaneSetup &rttyWindow()
{
    return MorvaneSetup::instance();
}

QCheckBox *rttyBox(RttyCheck which)
{
    MorvaneSetup &s = rttyWindow();
    switch (which) {
    case RttyCheck::ReverseRcv:
        return s.MMTTYReverseRcvCheck;
    case RttyCheck::ReverseXmit:
        return s.MMTTYReverseXmitCheck;
    case RttyCheck::USOS:
        return s.MMTTYUSOSCheck;
    case RttyCheck::AutoStop:
        return s.MMTTYAutoStopCheck;
    case RttyCheck::AutoFormatEnable:
        return s.MMTTYAutoFormatEnableCheck;
    case RttyCheck::XYDisplay:
        return s.MMTTYXYDisplayEnabled;
    case RttyCheck::XYDisplayReversed:
        return s.MMTTYXYDisplayReversed;
    case RttyCheck::EngineWindow:
        return s.MMTTYEngineWindowEnabled;
    case RttyCheck::OnTop:
        return s.MMTTYOnTopCheck;
    case RttyCheck::AutoMinimize:
        return s.MMTTYAutoMinimizeCheck;
    case RttyCheck::EngineXYSize:
        return s.MMTTYEngineXYSize;
    case RttyCheck::SorrelinEnabled:
        return s.SorrelinEnabled;
    case RttyCheck::ModemUSOS:
        return s.RTTYModemUSOSCheck;
    case RttyCheck::ModemReverseRcv:
        return s.RTTYModemReverseRcvCheck;
    case RttyCheck::ModemReverseXmit:
        return s.RTTYModemReverseXmitCheck;
    }
    return s.MMTTYUSOSCheck;
}

QLineEdit *rttyBoxText(RttyText which)
{
    MorvaneSetup &s = rttyWindow();
    switch (which) {
    case RttyText::Speed:
        return s.MMTTYSpeed;
    case RttyText::Shift:
        return s.MMTTYShift;
    case RttyText::AutoFormatInitial:
        return s.MMTTYAutoFormatChars[0];
    case RttyText::AutoFormatFinal:
        return s.MMTTYAutoFormatChars[1];
    case RttyText::ModeOffset0:
        return s.RTTYModeOffset[0];
    case RttyText::ModeOffset1:
        return s.RTTYModeOffset[1];
    case RttyText::ModeOffset3:
        return s.RTTYModeOffset[3];
    case RttyText::OptimalOffset0:
        return s.RTTYOptimalOffset[0];
    case RttyText::OptimalOffset1:
        return s.RTTYOptimalOffset[1];
    case RttyText::ModemModeOffset0:
        return s.RTTYModemModeOffset[0];
    case RttyText::ModemModeOffset1:
        return s.RTTYModemModeOffset[1];
    case RttyText::ModemModeOffset3:
        return s.RTTYModemModeOffset[3];
    case RttyText::ModemOptimalOffset0:
        return s.RTTYModemOptimalOffset[0];
    case RttyText::ModemOptimalOffset1:
        return s.RTTYModemOptimalOffset[1];
    case RttyText::SoundCard:
        break;
    }
    return nullptr;
}

template <std::size_t N> qint16 rttySetIndex(const std::array<QRadioButton *, N> &buttons)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (buttons[i] && buttons[i]->isChecked())
            return qint16(i);
    }
    return -1;
}

template <std::size_t N> void rttySetButton(std::array<QRadioButton *, N> &buttons, qint16 index)
{
    if (index >= 0 && std::size_t(index) < N && buttons[std::size_t(index)])
        buttons[std::size_t(index)]->setChecked(true);
}

} // namespace

bool rttyCheck(RttyCheck box)
{
    return rttyBox(box)->isChecked();
}

void setRttyCheck(RttyCheck box, bool on)
{
    rttyBox(box)->setChecked(on);
}

bool rttyCheckAvailable(RttyCheck box)
{
    return rttyBox(box)->isEnabled();
}

void setRttyCheckAvailable(RttyCheck box, bool available)
{
    rttyBox(box)->setEnabled(available);
}

QString rttyText(RttyText box)
{
    if (box == RttyText::SoundCard)
        return rttyWindow().SoundCard->text();
    return rttyBoxText(box)->text();
}

void setRttyText(RttyText box, const QString &text)
{
    if (box == RttyText::SoundCard)
        rttyWindow().SoundCard->setText(text);
    else
        rttyBoxText(box)->setText(text);
}

bool mmttySpeedRed()
{
    return rttyWindow().MMTTYSpeed->palette().color(QPalette::Text) == QColor(Qt::red);
}

void setMmttySpeedRed(bool red)
{
    QLineEdit *box = rttyWindow().MMTTYSpeed;
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, red ? QColor(Qt::red) : QColor(Qt::black));
    box->setPalette(palette);
}

qint16 rttyOption(RttyOption group)
{
    MorvaneSetup &s = rttyWindow();
    switch (group) {
    case RttyOption::EngineMode:
        return rttySetIndex(s.MMTTYModeButton);
    case RttyOption::ModemMode:
        return rttySetIndex(s.RTTYModemModeButton);
    case RttyOption::KeyboardMode:
        return rttySetIndex(s.MMTTYKeyboardButton);
    case RttyOption::XYQuality:
        return rttySetIndex(s.MMTTY_XYQuality);
    case RttyOption::FFTWidth:
        return rttySetIndex(s.MMTTYEngineFFTWidth);
    case RttyOption::RcvDisplay:
        return rttySetIndex(s.MMTTYRcvDisplayButton);
    case RttyOption::WaterfallColor:
        return rttySetIndex(s.MMTTYWaterfallColorButton);
    }
    return -1;
}

void selectRttyOption(RttyOption group, qint16 index)
{
    MorvaneSetup &s = rttyWindow();
    switch (group) {
    case RttyOption::EngineMode:
        return rttySetButton(s.MMTTYModeButton, index);
    case RttyOption::ModemMode:
        return rttySetButton(s.RTTYModemModeButton, index);
    case RttyOption::KeyboardMode:
        return rttySetButton(s.MMTTYKeyboardButton, index);
    case RttyOption::XYQuality:
        return rttySetButton(s.MMTTY_XYQuality, index);
    case RttyOption::FFTWidth:
        return rttySetButton(s.MMTTYEngineFFTWidth, index);
    case RttyOption::RcvDisplay:
        return rttySetButton(s.MMTTYRcvDisplayButton, index);
    case RttyOption::WaterfallColor:
        return rttySetButton(s.MMTTYWaterfallColorButton, index);
    }
}

qint16 rttySlider(RttySlider slider)
{
    MorvaneSetup &s = rttyWindow();
    return qint16(slider == RttySlider::Gain ? s.MMTTYRcvIntensitySlider->value()
                                             : s.MMTTYWaterfallTraceWidthSlider->value());
}

void loadRttySlider(RttySlider slider, qint16 value)
{
    MorvaneSetup &s = rttyWindow();
    const bool gain = slider == RttySlider::Gain;
    QSlider *control = gain ? s.MMTTYRcvIntensitySlider : s.MMTTYWaterfallTraceWidthSlider;
    control->setRange(1, gain ? 10 : 8);
    control->setSingleStep(1);
    control->setPageStep(gain ? 2 : 4);
    control->setTickInterval(2);
    control->setValue(value);
    s.RttySlider_Change(gain ? MorvaneSetup::RttySlider::Gain
                             : MorvaneSetup::RttySlider::TraceWidth);
}

QComboBox *rttyList(RttyList list, qint16 index)
{
    MorvaneSetup &s = rttyWindow();
    const std::size_t i = std::size_t(std::clamp<qint16>(index, 0, 3));
    switch (list) {
    case RttyList::EngineXcvrMode:
        return s.MMTTYXcvrModeCombo[i];
    case RttyList::ModemXcvrMode:
        return s.RTTYModemXcvrModeCombo[i];
    case RttyList::FSKPort:
        return s.FSKPortCombo;
    case RttyList::Sorrelin:
        return s.SorrelinSelector;
    case RttyList::ModemModel:
        return s.RTTYModemModel;
    case RttyList::ModemSpeed:
        return s.RTTYModemSpeedCombo;
    case RttyList::ModemShift:
        return s.RTTYModemShiftCombo;
    case RttyList::ModemPort:
        return s.ModemPortSel;
    case RttyList::ModemSpeedSel:
        return s.ModemSpeedSel;
    case RttyList::ModemWordlenSel:
        return s.ModemWordlenSel;
    case RttyList::ModemStopBitsSel:
        return s.ModemStopBitsSel;
    case RttyList::ModemParitySel:
        return s.ModemParitySel;
    }
    return s.FSKPortCombo;
}

void captionCwExternalModem(qint16 port)
{
    QRadioButton *option = rttyWindow().cw().CWKeyingMode[6];
    if (port > 0) {
        option->setText(QStringLiteral("external modem (com %1)").arg(port));
        option->setToolTip(
            QStringLiteral(
                "key the transceiver via the external multimode modem connected to com %1")
                .arg(port));
    } else {
        option->setText(QStringLiteral("external modem"));
        option->setToolTip(QStringLiteral("key the transceiver via the external multimode modem"));
    }
}

void MMTTYEnabled_Click()
{
    rttyWindow().MMTTYEnabled_Click();
}

void RTTYModemEnabled_Click()
{
    rttyWindow().RTTYModemEnabled_Click();
}

} // namespace config
