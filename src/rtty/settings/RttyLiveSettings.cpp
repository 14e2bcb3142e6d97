// The RTTY and External Modem tabs' controls as the engine, modem and decoder
// modules load, apply and save them.
#include "config/LiveSettings.h"
#include "config/MorvaneSetup.h"
#include "rtty/settings/RttyTab.h"
#include "rtty/settings/ModemTab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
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
        return s.page<RttyTab>().MMTTYReverseRcvCheck;
    case RttyCheck::ReverseXmit:
        return s.page<RttyTab>().MMTTYReverseXmitCheck;
    case RttyCheck::USOS:
        return s.page<RttyTab>().MMTTYUSOSCheck;
    case RttyCheck::AutoStop:
        return s.page<RttyTab>().MMTTYAutoStopCheck;
    case RttyCheck::AutoFormatEnable:
        return s.page<RttyTab>().MMTTYAutoFormatEnableCheck;
    case RttyCheck::XYDisplay:
        return s.page<RttyTab>().MMTTYXYDisplayEnabled;
    case RttyCheck::XYDisplayReversed:
        return s.page<RttyTab>().MMTTYXYDisplayReversed;
    case RttyCheck::EngineWindow:
        return s.page<RttyTab>().MMTTYEngineWindowEnabled;
    case RttyCheck::OnTop:
        return s.page<RttyTab>().MMTTYOnTopCheck;
    case RttyCheck::AutoMinimize:
        return s.page<RttyTab>().MMTTYAutoMinimizeCheck;
    case RttyCheck::EngineXYSize:
        return s.page<RttyTab>().MMTTYEngineXYSize;
    case RttyCheck::SorrelinEnabled:
        return s.page<RttyTab>().SorrelinEnabled;
    case RttyCheck::ModemUSOS:
        return s.page<ModemTab>().RTTYModemUSOSCheck;
    case RttyCheck::ModemReverseRcv:
        return s.page<ModemTab>().RTTYModemReverseRcvCheck;
    case RttyCheck::ModemReverseXmit:
        return s.page<ModemTab>().RTTYModemReverseXmitCheck;
    }
    return s.page<RttyTab>().MMTTYUSOSCheck;
}

QLineEdit *rttyBoxText(RttyText which)
{
    MorvaneSetup &s = rttyWindow();
    switch (which) {
    case RttyText::Speed:
        return s.page<RttyTab>().MMTTYSpeed;
    case RttyText::Shift:
        return s.page<RttyTab>().MMTTYShift;
    case RttyText::AutoFormatInitial:
        return s.page<RttyTab>().MMTTYAutoFormatChars[0];
    case RttyText::AutoFormatFinal:
        return s.page<RttyTab>().MMTTYAutoFormatChars[1];
    case RttyText::ModeOffset0:
        return s.page<RttyTab>().RTTYModeOffset[0];
    case RttyText::ModeOffset1:
        return s.page<RttyTab>().RTTYModeOffset[1];
    case RttyText::ModeOffset3:
        return s.page<RttyTab>().RTTYModeOffset[3];
    case RttyText::OptimalOffset0:
        return s.page<RttyTab>().RTTYOptimalOffset[0];
    case RttyText::OptimalOffset1:
        return s.page<RttyTab>().RTTYOptimalOffset[1];
    case RttyText::ModemModeOffset0:
        return s.page<ModemTab>().RTTYModemModeOffset[0];
    case RttyText::ModemModeOffset1:
        return s.page<ModemTab>().RTTYModemModeOffset[1];
    case RttyText::ModemModeOffset3:
        return s.page<ModemTab>().RTTYModemModeOffset[3];
    case RttyText::ModemOptimalOffset0:
        return s.page<ModemTab>().RTTYModemOptimalOffset[0];
    case RttyText::ModemOptimalOffset1:
        return s.page<ModemTab>().RTTYModemOptimalOffset[1];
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

void setMmttyConfigCmdsAvailable(bool available)
{
    RttyTab &tab = rttyWindow().page<RttyTab>();
    tab.MMTTYConfigCmd[0]->setEnabled(available);
    tab.MMTTYConfigCmd[1]->setEnabled(available);
}

bool mmttyConfigCmdAvailable(qint16 index)
{
    const auto &commands = rttyWindow().page<RttyTab>().MMTTYConfigCmd;
    return index >= 0 && std::size_t(index) < commands.size() &&
           commands[std::size_t(index)]->isEnabled();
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
        return rttyWindow().page<RttyTab>().SoundCard->text();
    return rttyBoxText(box)->text();
}

void setRttyText(RttyText box, const QString &text)
{
    if (box == RttyText::SoundCard)
        rttyWindow().page<RttyTab>().SoundCard->setText(text);
    else
        rttyBoxText(box)->setText(text);
}

bool mmttySpeedRed()
{
    return rttyWindow().page<RttyTab>().MMTTYSpeed->palette().color(QPalette::Text) == QColor(Qt::red);
}

void setMmttySpeedRed(bool red)
{
    QLineEdit *box = rttyWindow().page<RttyTab>().MMTTYSpeed;
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, red ? QColor(Qt::red) : QColor(Qt::black));
    box->setPalette(palette);
}

qint16 rttyOption(RttyOption group)
{
    MorvaneSetup &s = rttyWindow();
    switch (group) {
    case RttyOption::EngineMode:
        return rttySetIndex(s.page<RttyTab>().MMTTYModeButton);
    case RttyOption::ModemMode:
        return rttySetIndex(s.page<ModemTab>().RTTYModemModeButton);
    case RttyOption::KeyboardMode:
        return rttySetIndex(s.page<RttyTab>().MMTTYKeyboardButton);
    case RttyOption::XYQuality:
        return rttySetIndex(s.page<RttyTab>().MMTTY_XYQuality);
    case RttyOption::FFTWidth:
        return rttySetIndex(s.page<RttyTab>().MMTTYEngineFFTWidth);
    case RttyOption::RcvDisplay:
        return rttySetIndex(s.page<RttyTab>().MMTTYRcvDisplayButton);
    case RttyOption::WaterfallColor:
        return rttySetIndex(s.page<RttyTab>().MMTTYWaterfallColorButton);
    }
    return -1;
}

void selectRttyOption(RttyOption group, qint16 index)
{
    MorvaneSetup &s = rttyWindow();
    switch (group) {
    case RttyOption::EngineMode:
        return rttySetButton(s.page<RttyTab>().MMTTYModeButton, index);
    case RttyOption::ModemMode:
        return rttySetButton(s.page<ModemTab>().RTTYModemModeButton, index);
    case RttyOption::KeyboardMode:
        return rttySetButton(s.page<RttyTab>().MMTTYKeyboardButton, index);
    case RttyOption::XYQuality:
        return rttySetButton(s.page<RttyTab>().MMTTY_XYQuality, index);
    case RttyOption::FFTWidth:
        return rttySetButton(s.page<RttyTab>().MMTTYEngineFFTWidth, index);
    case RttyOption::RcvDisplay:
        return rttySetButton(s.page<RttyTab>().MMTTYRcvDisplayButton, index);
    case RttyOption::WaterfallColor:
        return rttySetButton(s.page<RttyTab>().MMTTYWaterfallColorButton, index);
    }
}

qint16 rttySlider(RttySlider slider)
{
    MorvaneSetup &s = rttyWindow();
    return qint16(slider == RttySlider::Gain ? s.page<RttyTab>().MMTTYRcvIntensitySlider->value()
                                             : s.page<RttyTab>().MMTTYWaterfallTraceWidthSlider->value());
}

void loadRttySlider(RttySlider slider, qint16 value)
{
    MorvaneSetup &s = rttyWindow();
    const bool gain = slider == RttySlider::Gain;
    QSlider *control = gain ? s.page<RttyTab>().MMTTYRcvIntensitySlider : s.page<RttyTab>().MMTTYWaterfallTraceWidthSlider;
    control->setRange(1, gain ? 10 : 8);
    control->setSingleStep(1);
    control->setPageStep(gain ? 2 : 4);
    control->setTickInterval(2);
    control->setValue(value);
    s.page<RttyTab>().RttySlider_Change(gain ? RttyTab::RttySlider::Gain
                             : RttyTab::RttySlider::TraceWidth);
}

void UpdateFSKControlCmd_Click()
{
    rttyWindow().page<RttyTab>().UpdateFSKControlCmd_Click();
}

QComboBox *rttyList(RttyList list, qint16 index)
{
    MorvaneSetup &s = rttyWindow();
    const std::size_t i = std::size_t(std::clamp<qint16>(index, 0, 3));
    switch (list) {
    case RttyList::EngineXcvrMode:
        return s.page<RttyTab>().MMTTYXcvrModeCombo[i];
    case RttyList::ModemXcvrMode:
        return s.page<ModemTab>().RTTYModemXcvrModeCombo[i];
    case RttyList::FSKPort:
        return s.page<RttyTab>().FSKPortCombo;
    case RttyList::Sorrelin:
        return s.page<RttyTab>().SorrelinSelector;
    case RttyList::ModemModel:
        return s.page<ModemTab>().RTTYModemModel;
    case RttyList::ModemSpeed:
        return s.page<ModemTab>().RTTYModemSpeedCombo;
    case RttyList::ModemShift:
        return s.page<ModemTab>().RTTYModemShiftCombo;
    case RttyList::ModemPort:
        return s.page<ModemTab>().ModemPortSel;
    case RttyList::ModemSpeedSel:
        return s.page<ModemTab>().ModemSpeedSel;
    case RttyList::ModemWordlenSel:
        return s.page<ModemTab>().ModemWordlenSel;
    case RttyList::ModemStopBitsSel:
        return s.page<ModemTab>().ModemStopBitsSel;
    case RttyList::ModemParitySel:
        return s.page<ModemTab>().ModemParitySel;
    }
    return s.page<RttyTab>().FSKPortCombo;
}

void MMTTYEnabled_Click()
{
    rttyWindow().page<RttyTab>().MMTTYEnabled_Click();
}

void RTTYModemEnabled_Click()
{
    rttyWindow().page<ModemTab>().RTTYModemEnabled_Click();
}

bool transmitPaneControlChars()
{
    return rttyWindow().page<ModemTab>().TransmitPaneControlChars->isChecked();
}

void setTransmitPaneControlChars(bool on)
{
    rttyWindow().page<ModemTab>().TransmitPaneControlChars->setChecked(on);
}

bool mmttyEnabled()
{
    return rttyWindow().page<RttyTab>().MMTTYEnabled->isChecked();
}

void setMmttyEnabled(bool on)
{
    rttyWindow().page<RttyTab>().MMTTYEnabled->setChecked(on);
}

bool mmttyEnabledAvailable()
{
    return rttyWindow().page<RttyTab>().MMTTYEnabled->isEnabled();
}

void setMmttyEnabledAvailable(bool available)
{
    rttyWindow().page<RttyTab>().MMTTYEnabled->setEnabled(available);
}

QString rttyModemModel()
{
    return rttyWindow().page<ModemTab>().RTTYModemModel->currentText();
}

bool rttyModemEnabled()
{
    return rttyWindow().page<ModemTab>().RTTYModemEnabled->isChecked();
}

void setRttyModemEnabled(bool on)
{
    rttyWindow().page<ModemTab>().RTTYModemEnabled->setChecked(on);
}

bool rttyModemEnabledAvailable()
{
    return rttyWindow().page<ModemTab>().RTTYModemEnabled->isEnabled();
}

void setRttyModemEnabledAvailable(bool available)
{
    rttyWindow().page<ModemTab>().RTTYModemEnabled->setEnabled(available);
}

bool mmttyEngineWindowEnabled()
{
    const QCheckBox *box = rttyWindow().page<RttyTab>().MMTTYEngineWindowEnabled;
    return box->isEnabled() && box->isChecked();
}

void setMmttyEngineWindowEnabled(bool on)
{
    rttyWindow().page<RttyTab>().MMTTYEngineWindowEnabled->setChecked(on);
}

bool mmttyAutoMinimize()
{
    return rttyWindow().page<RttyTab>().MMTTYAutoMinimizeCheck->isChecked();
}

void setMmttyAutoMinimize(bool on)
{
    rttyWindow().page<RttyTab>().MMTTYAutoMinimizeCheck->setChecked(on);
}

QString mmttyAutoFormatText(AutoFormat which)
{
    const MorvaneSetup &s = rttyWindow();
    if (!s.page<RttyTab>().MMTTYAutoFormatEnableCheck->isChecked())
        return {};
    return s.page<RttyTab>().MMTTYAutoFormatChars[std::size_t(which)]->text().trimmed();
}

void setMmttyAutoFormatEnabled(bool on)
{
    rttyWindow().page<RttyTab>().MMTTYAutoFormatEnableCheck->setChecked(on);
}

void setMmttyAutoFormatChars(AutoFormat which, const QString &text)
{
    rttyWindow().page<RttyTab>().MMTTYAutoFormatChars[std::size_t(which)]->setText(text);
}

} // namespace config
