// The RTTY and External Modem tabs' controls as the engine, modem and decoder
// modules load, apply and save them.
#include "config/LiveSettings.h"
#include "config/SetupPage.h"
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

// Finds the live checkbox behind an enumerator, so the four check functions below need no
// knowledge of which tab holds it. The three Modem cases come from the External Modem tab and the
// others from the RTTY tab. The page is looked up on each call, so no pointer is kept between
// calls.
QCheckBox *rttyBox(RttyCheck which)
{
    switch (which) {
    case RttyCheck::ReverseRcv:
        return registeredPage<RttyTab>().MMTTYReverseRcvCheck;
    case RttyCheck::ReverseXmit:
        return registeredPage<RttyTab>().MMTTYReverseXmitCheck;
    case RttyCheck::USOS:
        return registeredPage<RttyTab>().MMTTYUSOSCheck;
    case RttyCheck::AutoStop:
        return registeredPage<RttyTab>().MMTTYAutoStopCheck;
    case RttyCheck::AutoFormatEnable:
        return registeredPage<RttyTab>().MMTTYAutoFormatEnableCheck;
    case RttyCheck::XYDisplay:
        return registeredPage<RttyTab>().MMTTYXYDisplayEnabled;
    case RttyCheck::XYDisplayReversed:
        return registeredPage<RttyTab>().MMTTYXYDisplayReversed;
    case RttyCheck::EngineWindow:
        return registeredPage<RttyTab>().MMTTYEngineWindowEnabled;
    case RttyCheck::OnTop:
        return registeredPage<RttyTab>().MMTTYOnTopCheck;
    case RttyCheck::AutoMinimize:
        return registeredPage<RttyTab>().MMTTYAutoMinimizeCheck;
    case RttyCheck::EngineXYSize:
        return registeredPage<RttyTab>().MMTTYEngineXYSize;
    case RttyCheck::SorrelinEnabled:
        return registeredPage<RttyTab>().SorrelinEnabled;
    case RttyCheck::ModemUSOS:
        return registeredPage<ModemTab>().RTTYModemUSOSCheck;
    case RttyCheck::ModemReverseRcv:
        return registeredPage<ModemTab>().RTTYModemReverseRcvCheck;
    case RttyCheck::ModemReverseXmit:
        return registeredPage<ModemTab>().RTTYModemReverseXmitCheck;
    }
    // Reached only by a value that matches no case above. Returning a real box keeps the callers,
    // which dereference the result without a test, off a null pointer.
    return registeredPage<RttyTab>().MMTTYUSOSCheck;
}

// Finds the line edit behind an enumerator. SoundCard yields null because that control is a
// QLabel, so a caller must deal with it first, as rttyText and setRttyText do.
QLineEdit *rttyBoxText(RttyText which)
{
    switch (which) {
    case RttyText::Speed:
        return registeredPage<RttyTab>().MMTTYSpeed;
    case RttyText::Shift:
        return registeredPage<RttyTab>().MMTTYShift;
    case RttyText::AutoFormatInitial:
        return registeredPage<RttyTab>().MMTTYAutoFormatChars[0];
    case RttyText::AutoFormatFinal:
        return registeredPage<RttyTab>().MMTTYAutoFormatChars[1];
    // There is no case for offset 2: the RTTY tab creates offset boxes for 0, 1 and 3 only, and
    // slot 2 of the array has no widget to return.
    case RttyText::ModeOffset0:
        return registeredPage<RttyTab>().RTTYModeOffset[0];
    case RttyText::ModeOffset1:
        return registeredPage<RttyTab>().RTTYModeOffset[1];
    case RttyText::ModeOffset3:
        return registeredPage<RttyTab>().RTTYModeOffset[3];
    case RttyText::OptimalOffset0:
        return registeredPage<RttyTab>().RTTYOptimalOffset[0];
    case RttyText::OptimalOffset1:
        return registeredPage<RttyTab>().RTTYOptimalOffset[1];
    case RttyText::ModemModeOffset0:
        return registeredPage<ModemTab>().RTTYModemModeOffset[0];
    case RttyText::ModemModeOffset1:
        return registeredPage<ModemTab>().RTTYModemModeOffset[1];
    case RttyText::ModemModeOffset3:
        return registeredPage<ModemTab>().RTTYModemModeOffset[3];
    case RttyText::ModemOptimalOffset0:
        return registeredPage<ModemTab>().RTTYModemOptimalOffset[0];
    case RttyText::ModemOptimalOffset1:
        return registeredPage<ModemTab>().RTTYModemOptimalOffset[1];
    case RttyText::SoundCard:
        break;
    }
    return nullptr;
}

// Returns the position of the first checked button, or -1 when none is checked. Empty slots are
// skipped, so a partly filled array can be searched.
template <std::size_t N> qint16 rttySetIndex(const std::array<QRadioButton *, N> &buttons)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (buttons[i] && buttons[i]->isChecked())
            return qint16(i);
    }
    return -1;
}

// Checks one button of a group and leaves the group alone when the index is out of range or the
// slot is empty. The -1 that rttySetIndex gives for no selection can therefore be passed back
// without effect; with two buttons, an index of 2 is ignored as well.
template <std::size_t N> void rttySetButton(std::array<QRadioButton *, N> &buttons, qint16 index)
{
    // The sign is tested before the cast, since -1 as a size_t would become a huge number.
    if (index >= 0 && std::size_t(index) < N && buttons[std::size_t(index)])
        buttons[std::size_t(index)]->setChecked(true);
}

} // namespace

bool rttyCheck(RttyCheck box)
{
    return rttyBox(box)->isChecked();
}

// A real change of state emits toggled, so on the RTTY tab the box's click handler runs just as it
// does for the user. Setting the state the box already has emits nothing.
void setRttyCheck(RttyCheck box, bool on)
{
    rttyBox(box)->setChecked(on);
}

// Covers the MMTTY Setup and MMTTY Profiles buttons. The third button of the array, Sorrelin
// Setup, keeps its own state.
void setMmttyConfigCmdsAvailable(bool available)
{
    RttyTab &tab = registeredPage<RttyTab>();
    tab.MMTTYConfigCmd[0]->setEnabled(available);
    tab.MMTTYConfigCmd[1]->setEnabled(available);
}

// An index outside the array answers false instead of reading past its end.
bool mmttyConfigCmdAvailable(qint16 index)
{
    const auto &commands = registeredPage<RttyTab>().MMTTYConfigCmd;
    return index >= 0 && std::size_t(index) < commands.size() &&
           commands[std::size_t(index)]->isEnabled();
}

// Availability is the greyed state and is independent of the tick: a box can be checked and
// unavailable at once.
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
    // The sound card is shown in a label, for which rttyBoxText has no line edit to return.
    if (box == RttyText::SoundCard)
        return registeredPage<RttyTab>().SoundCard->text();
    return rttyBoxText(box)->text();
}

// On the speed, shift and auto format boxes a changed text raises textChanged, so their handlers
// apply or save it as if it had been typed.
void setRttyText(RttyText box, const QString &text)
{
    if (box == RttyText::SoundCard)
        registeredPage<RttyTab>().SoundCard->setText(text);
    else
        rttyBoxText(box)->setText(text);
}

// The colour itself is the stored state: setMmttySpeedRed writes it and this reads it back by
// exact comparison with Qt::red.
bool mmttySpeedRed()
{
    return registeredPage<RttyTab>().MMTTYSpeed->palette().color(QPalette::Text) == QColor(Qt::red);
}

void setMmttySpeedRed(bool red)
{
    QLineEdit *box = registeredPage<RttyTab>().MMTTYSpeed;
    // The widget's palette can only be read in place, so a copy is changed and set back. Setting
    // the role without a colour group covers the active, inactive and disabled states, which keeps
    // mmttySpeedRed right when the box is greyed.
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, red ? QColor(Qt::red) : QColor(Qt::black));
    box->setPalette(palette);
}

// Returns the zero-based position of the selected button in the group, or -1 when none is selected
// or the group is unknown.
qint16 rttyOption(RttyOption group)
{
    switch (group) {
    case RttyOption::EngineMode:
        return rttySetIndex(registeredPage<RttyTab>().MMTTYModeButton);
    case RttyOption::ModemMode:
        return rttySetIndex(registeredPage<ModemTab>().RTTYModemModeButton);
    case RttyOption::KeyboardMode:
        return rttySetIndex(registeredPage<RttyTab>().MMTTYKeyboardButton);
    case RttyOption::XYQuality:
        return rttySetIndex(registeredPage<RttyTab>().MMTTY_XYQuality);
    case RttyOption::FFTWidth:
        return rttySetIndex(registeredPage<RttyTab>().MMTTYEngineFFTWidth);
    case RttyOption::RcvDisplay:
        return rttySetIndex(registeredPage<RttyTab>().MMTTYRcvDisplayButton);
    case RttyOption::WaterfallColor:
        return rttySetIndex(registeredPage<RttyTab>().MMTTYWaterfallColorButton);
    }
    return -1;
}

// Counterpart of rttyOption. A newly checked button makes its group report the change, so on the
// RTTY tab the handler for that option runs; an index with no button changes nothing.
void selectRttyOption(RttyOption group, qint16 index)
{
    switch (group) {
    case RttyOption::EngineMode:
        return rttySetButton(registeredPage<RttyTab>().MMTTYModeButton, index);
    case RttyOption::ModemMode:
        return rttySetButton(registeredPage<ModemTab>().RTTYModemModeButton, index);
    case RttyOption::KeyboardMode:
        return rttySetButton(registeredPage<RttyTab>().MMTTYKeyboardButton, index);
    case RttyOption::XYQuality:
        return rttySetButton(registeredPage<RttyTab>().MMTTY_XYQuality, index);
    case RttyOption::FFTWidth:
        return rttySetButton(registeredPage<RttyTab>().MMTTYEngineFFTWidth, index);
    case RttyOption::RcvDisplay:
        return rttySetButton(registeredPage<RttyTab>().MMTTYRcvDisplayButton, index);
    case RttyOption::WaterfallColor:
        return rttySetButton(registeredPage<RttyTab>().MMTTYWaterfallColorButton, index);
    }
}

// Any slider other than Gain reads the trace width.
qint16 rttySlider(RttySlider slider)
{
    return qint16(slider == RttySlider::Gain ? registeredPage<RttyTab>().MMTTYRcvIntensitySlider->value()
                                             : registeredPage<RttyTab>().MMTTYWaterfallTraceWidthSlider->value());
}

// Sets up a slider completely and then gives it its stored value. The gain runs from 1 to 10 with
// a page step of 2, the trace width from 1 to 8 with a page step of 4.
void loadRttySlider(RttySlider slider, qint16 value)
{
    const bool gain = slider == RttySlider::Gain;
    QSlider *control = gain ? registeredPage<RttyTab>().MMTTYRcvIntensitySlider : registeredPage<RttyTab>().MMTTYWaterfallTraceWidthSlider;
    // The range must precede the value, because QSlider clamps to the range in force. With it set,
    // a stored gain of 12 becomes 10 and a stored 0 becomes 1.
    control->setRange(1, gain ? 10 : 8);
    control->setSingleStep(1);
    control->setPageStep(gain ? 2 : 4);
    control->setTickInterval(2);
    control->setValue(value);
    // Called directly because setValue emits valueChanged only when the value differs. A new
    // slider stands at 0, setRange lifts it to 1, and loading a 1 after that would raise no
    // signal.
    registeredPage<RttyTab>().RttySlider_Change(gain ? RttyTab::RttySlider::Gain
                             : RttyTab::RttySlider::TraceWidth);
}

void UpdateFSKControlCmd_Click()
{
    registeredPage<RttyTab>().UpdateFSKControlCmd_Click();
}

QComboBox *rttyList(RttyList list, qint16 index)
{
    // Only the two transceiver mode arrays use the index. Clamping keeps it within their four
    // lists, so -1 picks list 0 and 7 picks list 3; the single lists below ignore it.
    const std::size_t i = std::size_t(std::clamp<qint16>(index, 0, 3));
    switch (list) {
    case RttyList::EngineXcvrMode:
        return registeredPage<RttyTab>().MMTTYXcvrModeCombo[i];
    case RttyList::ModemXcvrMode:
        return registeredPage<ModemTab>().RTTYModemXcvrModeCombo[i];
    case RttyList::FSKPort:
        return registeredPage<RttyTab>().FSKPortCombo;
    case RttyList::Sorrelin:
        return registeredPage<RttyTab>().SorrelinSelector;
    case RttyList::ModemModel:
        return registeredPage<ModemTab>().RTTYModemModel;
    case RttyList::ModemSpeed:
        return registeredPage<ModemTab>().RTTYModemSpeedCombo;
    case RttyList::ModemShift:
        return registeredPage<ModemTab>().RTTYModemShiftCombo;
    case RttyList::ModemPort:
        return registeredPage<ModemTab>().ModemPortSel;
    case RttyList::ModemSpeedSel:
        return registeredPage<ModemTab>().ModemSpeedSel;
    case RttyList::ModemWordlenSel:
        return registeredPage<ModemTab>().ModemWordlenSel;
    case RttyList::ModemStopBitsSel:
        return registeredPage<ModemTab>().ModemStopBitsSel;
    case RttyList::ModemParitySel:
        return registeredPage<ModemTab>().ModemParitySel;
    }
    // As in rttyBox, an unmatched value gets a real control instead of null.
    return registeredPage<RttyTab>().FSKPortCombo;
}

// Runs the tab's handler without touching the box. Setting the box to the state it already has
// would not do that, since no toggled signal would follow.
void MMTTYEnabled_Click()
{
    registeredPage<RttyTab>().MMTTYEnabled_Click();
}

void RTTYModemEnabled_Click()
{
    registeredPage<ModemTab>().RTTYModemEnabled_Click();
}

bool transmitPaneControlChars()
{
    return registeredPage<ModemTab>().TransmitPaneControlChars->isChecked();
}

void setTransmitPaneControlChars(bool on)
{
    registeredPage<ModemTab>().TransmitPaneControlChars->setChecked(on);
}

bool mmttyEnabled()
{
    return registeredPage<RttyTab>().MMTTYEnabled->isChecked();
}

// A change raises MMTTYEnabled_Click through the toggled signal, so this also starts the engine
// module's own enable handling.
void setMmttyEnabled(bool on)
{
    registeredPage<RttyTab>().MMTTYEnabled->setChecked(on);
}

bool mmttyEnabledAvailable()
{
    return registeredPage<RttyTab>().MMTTYEnabled->isEnabled();
}

void setMmttyEnabledAvailable(bool available)
{
    registeredPage<RttyTab>().MMTTYEnabled->setEnabled(available);
}

// The text is empty while no entry of the list is selected.
QString rttyModemModel()
{
    return registeredPage<ModemTab>().RTTYModemModel->currentText();
}

bool rttyModemEnabled()
{
    return registeredPage<ModemTab>().RTTYModemEnabled->isChecked();
}

void setRttyModemEnabled(bool on)
{
    registeredPage<ModemTab>().RTTYModemEnabled->setChecked(on);
}

bool rttyModemEnabledAvailable()
{
    return registeredPage<ModemTab>().RTTYModemEnabled->isEnabled();
}

void setRttyModemEnabledAvailable(bool available)
{
    registeredPage<ModemTab>().RTTYModemEnabled->setEnabled(available);
}

// A greyed box counts as off even when it is ticked. rttyCheck with EngineWindow differs here, as
// it reports the tick alone.
bool mmttyEngineWindowEnabled()
{
    const QCheckBox *box = registeredPage<RttyTab>().MMTTYEngineWindowEnabled;
    return box->isEnabled() && box->isChecked();
}

void setMmttyEngineWindowEnabled(bool on)
{
    registeredPage<RttyTab>().MMTTYEngineWindowEnabled->setChecked(on);
}

bool mmttyAutoMinimize()
{
    return registeredPage<RttyTab>().MMTTYAutoMinimizeCheck->isChecked();
}

void setMmttyAutoMinimize(bool on)
{
    registeredPage<RttyTab>().MMTTYAutoMinimizeCheck->setChecked(on);
}

// Gives the text only while auto format is switched on, and an empty string otherwise, so a caller
// needs no separate test of the box. The enumerator's value is used directly as the array index
// and must stay within it.
QString mmttyAutoFormatText(AutoFormat which)
{
    if (!registeredPage<RttyTab>().MMTTYAutoFormatEnableCheck->isChecked())
        return {};
    // Surrounding blanks are dropped, so a box filled only with spaces also reads as empty.
    return registeredPage<RttyTab>().MMTTYAutoFormatChars[std::size_t(which)]->text().trimmed();
}

void setMmttyAutoFormatEnabled(bool on)
{
    registeredPage<RttyTab>().MMTTYAutoFormatEnableCheck->setChecked(on);
}

// The text is stored as given; trimming happens on reading. A changed text raises the tab's
// handler, which saves the engine's parameters.
void setMmttyAutoFormatChars(AutoFormat which, const QString &text)
{
    registeredPage<RttyTab>().MMTTYAutoFormatChars[std::size_t(which)]->setText(text);
}

} // namespace config
