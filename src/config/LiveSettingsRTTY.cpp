// The RTTY and External Modem tabs' controls as the engine, modem and decoder
// modules load, apply and save them.
#include "config/LiveSettings.h"
#include "config/MorvaneSetup.h"
#include "config/tabs/CwTab.h"
#include "config/tabs/RttyTab.h"
#include "config/tabs/ModemTab.h"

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

// Serves the engine, modem and decoder modules with the RTTY and External Modem tabs' settings,
// and captions one CW keying option. Selector values are turned into widgets of the MorvaneSetup
// singleton by small lookup functions, and the public functions then read or change the widget
// found. One set of enums covers both tabs, so a caller does not need to know which tab holds a
// control. Even the red mark on the speed box is kept just in the widget, as its text color.
MorvaneSetup &rttyWindow()
{
    return MorvaneSetup::instance();
}

// Covers check boxes of two tabs: the values that begin with Modem come from the External Modem
// tab, the others from the RTTY tab.
QCheckBox *rttyBox(RttyCheck which)
{
    MorvaneSetup &s = rttyWindow();
    switch (which) {
    case RttyCheck::ReverseRcv:
        return s.rtty().MMTTYReverseRcvCheck;
    case RttyCheck::ReverseXmit:
        return s.rtty().MMTTYReverseXmitCheck;
    case RttyCheck::USOS:
        return s.rtty().MMTTYUSOSCheck;
    case RttyCheck::AutoStop:
        return s.rtty().MMTTYAutoStopCheck;
    case RttyCheck::AutoFormatEnable:
        return s.rtty().MMTTYAutoFormatEnableCheck;
    case RttyCheck::XYDisplay:
        return s.rtty().MMTTYXYDisplayEnabled;
    case RttyCheck::XYDisplayReversed:
        return s.rtty().MMTTYXYDisplayReversed;
    case RttyCheck::EngineWindow:
        return s.rtty().MMTTYEngineWindowEnabled;
    case RttyCheck::OnTop:
        return s.rtty().MMTTYOnTopCheck;
    case RttyCheck::AutoMinimize:
        return s.rtty().MMTTYAutoMinimizeCheck;
    case RttyCheck::EngineXYSize:
        return s.rtty().MMTTYEngineXYSize;
    case RttyCheck::SorrelinEnabled:
        return s.rtty().SorrelinEnabled;
    case RttyCheck::ModemUSOS:
        return s.modem().RTTYModemUSOSCheck;
    case RttyCheck::ModemReverseRcv:
        return s.modem().RTTYModemReverseRcvCheck;
    case RttyCheck::ModemReverseXmit:
        return s.modem().RTTYModemReverseXmitCheck;
    }
    // Answers for a value outside the enumerators, since callers use the pointer at once.
    return s.rtty().MMTTYUSOSCheck;
}

// Finds the line edit for each value except SoundCard, for which it returns null. Callers must
// deal with SoundCard before they use the result, as rttyText and setRttyText do.
QLineEdit *rttyBoxText(RttyText which)
{
    MorvaneSetup &s = rttyWindow();
    switch (which) {
    case RttyText::Speed:
        return s.rtty().MMTTYSpeed;
    case RttyText::Shift:
        return s.rtty().MMTTYShift;
    case RttyText::AutoFormatInitial:
        return s.rtty().MMTTYAutoFormatChars[0];
    case RttyText::AutoFormatFinal:
        return s.rtty().MMTTYAutoFormatChars[1];
    case RttyText::ModeOffset0:
        return s.rtty().RTTYModeOffset[0];
    case RttyText::ModeOffset1:
        return s.rtty().RTTYModeOffset[1];
    // The number in the name is the array index, and the switch goes from 1 to 3 for both tabs;
    // there is no case for index 2.
    case RttyText::ModeOffset3:
        return s.rtty().RTTYModeOffset[3];
    case RttyText::OptimalOffset0:
        return s.rtty().RTTYOptimalOffset[0];
    case RttyText::OptimalOffset1:
        return s.rtty().RTTYOptimalOffset[1];
    case RttyText::ModemModeOffset0:
        return s.modem().RTTYModemModeOffset[0];
    case RttyText::ModemModeOffset1:
        return s.modem().RTTYModemModeOffset[1];
    case RttyText::ModemModeOffset3:
        return s.modem().RTTYModemModeOffset[3];
    case RttyText::ModemOptimalOffset0:
        return s.modem().RTTYModemOptimalOffset[0];
    case RttyText::ModemOptimalOffset1:
        return s.modem().RTTYModemOptimalOffset[1];
    case RttyText::SoundCard:
        break;
    }
    return nullptr;
}

// Gives the array position of the first checked button, or -1 for none. Empty slots are allowed
// and are passed over.
template <std::size_t N> qint16 rttySetIndex(const std::array<QRadioButton *, N> &buttons)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (buttons[i] && buttons[i]->isChecked())
            return qint16(i);
    }
    return -1;
}

// Only ever checks a button; unchecking the others is left to the radio group. A bad index or an
// empty slot changes nothing.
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
    RttyTab &tab = rttyWindow().rtty();
    // Just commands 0 and 1 are switched; further ones, if the array has them, keep their state.
    tab.MMTTYConfigCmd[0]->setEnabled(available);
    tab.MMTTYConfigCmd[1]->setEnabled(available);
}

bool mmttyConfigCmdAvailable(qint16 index)
{
    const auto &commands = rttyWindow().rtty().MMTTYConfigCmd;
    // An index outside the array reads as not available, so the array is not touched for it.
    return index >= 0 && std::size_t(index) < commands.size() &&
           commands[std::size_t(index)]->isEnabled();
}

bool rttyCheckAvailable(RttyCheck box)
{
    return rttyBox(box)->isEnabled();
}

void setRttyCheckAvailable(RttyCheck box, bool available)
{
    // Changes whether the operator can use the box, not its checked state, so rttyCheck keeps its
    // answer.
    rttyBox(box)->setEnabled(available);
}

QString rttyText(RttyText box)
{
    // SoundCard has to be caught here, because rttyBoxText has no line edit for it and returns
    // null.
    if (box == RttyText::SoundCard)
        return rttyWindow().rtty().SoundCard->text();
    return rttyBoxText(box)->text();
}

void setRttyText(RttyText box, const QString &text)
{
    // The same exception as in rttyText, so that what is written here is read back from the same
    // widget.
    if (box == RttyText::SoundCard)
        rttyWindow().rtty().SoundCard->setText(text);
    else
        rttyBoxText(box)->setText(text);
}

bool mmttySpeedRed()
{
    // The color itself is the flag: the comparison holds just for the exact red that
    // setMmttySpeedRed writes. A change of that shade has to be made in both places.
    return rttyWindow().rtty().MMTTYSpeed->palette().color(QPalette::Text) == QColor(Qt::red);
}

void setMmttySpeedRed(bool red)
{
    QLineEdit *box = rttyWindow().rtty().MMTTYSpeed;
    // Works on a copy of the palette so that the background and other colors survive; the box
    // changes only when the copy is set below.
    QPalette palette = box->palette();
    // Without a color group, setColor covers the active, inactive and disabled states, so
    // mmttySpeedRed gets the same answer in each of them.
    palette.setColor(QPalette::Text, red ? QColor(Qt::red) : QColor(Qt::black));
    box->setPalette(palette);
}

// Returns the checked position in the group, or -1 if none is checked or the group is not listed.
// selectRttyOption must pair each group with the same array, or a saved index would be restored to
// other buttons.
qint16 rttyOption(RttyOption group)
{
    MorvaneSetup &s = rttyWindow();
    switch (group) {
    case RttyOption::EngineMode:
        return rttySetIndex(s.rtty().MMTTYModeButton);
    case RttyOption::ModemMode:
        // The one group here that belongs to the External Modem tab.
        return rttySetIndex(s.modem().RTTYModemModeButton);
    case RttyOption::KeyboardMode:
        return rttySetIndex(s.rtty().MMTTYKeyboardButton);
    case RttyOption::XYQuality:
        return rttySetIndex(s.rtty().MMTTY_XYQuality);
    case RttyOption::FFTWidth:
        return rttySetIndex(s.rtty().MMTTYEngineFFTWidth);
    case RttyOption::RcvDisplay:
        return rttySetIndex(s.rtty().MMTTYRcvDisplayButton);
    case RttyOption::WaterfallColor:
        return rttySetIndex(s.rtty().MMTTYWaterfallColorButton);
    }
    return -1;
}

void selectRttyOption(RttyOption group, qint16 index)
{
    MorvaneSetup &s = rttyWindow();
    switch (group) {
    case RttyOption::EngineMode:
        return rttySetButton(s.rtty().MMTTYModeButton, index);
    case RttyOption::ModemMode:
        return rttySetButton(s.modem().RTTYModemModeButton, index);
    case RttyOption::KeyboardMode:
        return rttySetButton(s.rtty().MMTTYKeyboardButton, index);
    case RttyOption::XYQuality:
        return rttySetButton(s.rtty().MMTTY_XYQuality, index);
    case RttyOption::FFTWidth:
        return rttySetButton(s.rtty().MMTTYEngineFFTWidth, index);
    case RttyOption::RcvDisplay:
        return rttySetButton(s.rtty().MMTTYRcvDisplayButton, index);
    case RttyOption::WaterfallColor:
        return rttySetButton(s.rtty().MMTTYWaterfallColorButton, index);
    }
}

qint16 rttySlider(RttySlider slider)
{
    MorvaneSetup &s = rttyWindow();
    // A slider value other than Gain is read as the trace width. Both ranges set by loadRttySlider
    // end at 10 or below, so the value fits.
    return qint16(slider == RttySlider::Gain ? s.rtty().MMTTYRcvIntensitySlider->value()
                                             : s.rtty().MMTTYWaterfallTraceWidthSlider->value());
}

void loadRttySlider(RttySlider slider, qint16 value)
{
    MorvaneSetup &s = rttyWindow();
    const bool gain = slider == RttySlider::Gain;
    QSlider *control = gain ? s.rtty().MMTTYRcvIntensitySlider : s.rtty().MMTTYWaterfallTraceWidthSlider;
    // Set before the value, which QSlider clamps to the current range. Gain runs from 1 to 10 and
    // trace width from 1 to 8, so a stored 10 stays 10 for gain but becomes 8 for trace width.
    control->setRange(1, gain ? 10 : 8);
    control->setSingleStep(1);
    control->setPageStep(gain ? 2 : 4);
    control->setTickInterval(2);
    control->setValue(value);
    // The tab has its own slider enum, so the value is translated. The handler is called directly
    // because setValue is silent when the stored value equals the current one.
    s.rtty().RttySlider_Change(gain ? RttyTab::RttySlider::Gain
                             : RttyTab::RttySlider::TraceWidth);
}

void UpdateFSKControlCmd_Click()
{
    rttyWindow().rtty().UpdateFSKControlCmd_Click();
}

QComboBox *rttyList(RttyList list, qint16 index)
{
    MorvaneSetup &s = rttyWindow();
    // Keeps the index inside 0 to 3: -1 becomes 0 and 7 becomes 3. It matters just to the two
    // transceiver mode lists, which have one combo for each index; the other lists ignore it.
    const std::size_t i = std::size_t(std::clamp<qint16>(index, 0, 3));
    switch (list) {
    case RttyList::EngineXcvrMode:
        return s.rtty().MMTTYXcvrModeCombo[i];
    case RttyList::ModemXcvrMode:
        return s.modem().RTTYModemXcvrModeCombo[i];
    case RttyList::FSKPort:
        return s.rtty().FSKPortCombo;
    case RttyList::Sorrelin:
        return s.rtty().SorrelinSelector;
    case RttyList::ModemModel:
        return s.modem().RTTYModemModel;
    case RttyList::ModemSpeed:
        return s.modem().RTTYModemSpeedCombo;
    case RttyList::ModemShift:
        return s.modem().RTTYModemShiftCombo;
    case RttyList::ModemPort:
        return s.modem().ModemPortSel;
    case RttyList::ModemSpeedSel:
        return s.modem().ModemSpeedSel;
    case RttyList::ModemWordlenSel:
        return s.modem().ModemWordlenSel;
    case RttyList::ModemStopBitsSel:
        return s.modem().ModemStopBitsSel;
    case RttyList::ModemParitySel:
        return s.modem().ModemParitySel;
    }
    // A list value outside the enumerators gives the FSK port combo.
    return s.rtty().FSKPortCombo;
}

// Puts the modem's port into the caption and tooltip of keying option 6. Port 3 gives "external
// modem (com 3)", while 0 or a negative port means none and gives the plain text. Both texts are
// rewritten on each call, so an old port number does not linger.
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
    rttyWindow().rtty().MMTTYEnabled_Click();
}

void RTTYModemEnabled_Click()
{
    rttyWindow().modem().RTTYModemEnabled_Click();
}

} // namespace config
