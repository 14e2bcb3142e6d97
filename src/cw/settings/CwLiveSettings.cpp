// The CW tab's controls as the CW transceiver loads, applies and saves them.
#include "common/Combos.h"
#include "config/LiveSettings.h"
#include "config/SetupPage.h"
#include "cw/settings/CwTab.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace config {

namespace {

// The index of the set button of an option group; -1 when none is set.
template <std::size_t N> int cwSelected(const std::array<QRadioButton *, N> &buttons)
{
    // A null slot is passed over, so an array whose buttons are not all created can still be
    // searched.
    for (std::size_t i = 0; i < N; ++i) {
        if (buttons[i] && buttons[i]->isChecked())
            return int(i);
    }
    return -1;
}

// Sets the button at the index. A negative index, one past the end or a null slot changes nothing,
// so the -1 that cwSelected returns can be handed back and leaves the present choice standing.
template <std::size_t N> void cwSelect(std::array<QRadioButton *, N> &buttons, int index)
{
    if (index >= 0 && std::size_t(index) < N && buttons[std::size_t(index)])
        buttons[std::size_t(index)]->setChecked(true);
}

QCheckBox *cwBox(CwCheck which)
{
    switch (which) {
    case CwCheck::SendSlash:
        return registeredPage<CwTab>().CWSendSlashCheck;
    case CwCheck::NoSidebandChange:
        return registeredPage<CwTab>().CWNoSidebandChangeCheck;
    case CwCheck::CutMacros:
        return registeredPage<CwTab>().CutCWMacrosCheck;
    case CwCheck::PTTEnable:
        return registeredPage<CwTab>().CWPTTEnableCheck;
    }
    // Reached only by a value outside the four named ones. The callers use the result without a
    // null test, so some box has to come back.
    return registeredPage<CwTab>().CWSendSlashCheck;
}

// The frames are created in CwTab::page(), not in createControls() with the boxes inside them, so
// the page has to be built before a frame is asked for.
QGroupBox *cwFrame(CwFrame which)
{
    switch (which) {
    case CwFrame::KeyboardMode:
        return registeredPage<CwTab>().CWEngineConfigFrame[0];
    case CwFrame::Weight:
        return registeredPage<CwTab>().CWEngineConfigFrame[1];
    case CwFrame::PTT:
        return registeredPage<CwTab>().CWEngineConfigFrame[2];
    }
    return registeredPage<CwTab>().CWEngineConfigFrame[0];
}

// at() throws std::out_of_range for a mode that has no button. That includes the -1 cwKeyingMode
// casts when no option is set, because it turns into a huge std::size_t.
QRadioButton *cwOption(CWKeyingMode mode)
{
    return registeredPage<CwTab>().CWKeyingMode.at(std::size_t(mode));
}

} // namespace

bool cwCheck(CwCheck box)
{
    return cwBox(box)->isChecked();
}

void setCwCheck(CwCheck box, bool on)
{
    cwBox(box)->setChecked(on);
}

// Affects only whether the user can change the box; a tick stays as it is while the box is
// disabled.
void setCwCheckAvailable(CwCheck box, bool available)
{
    cwBox(box)->setEnabled(available);
}

// Returns 0 for sending T, 1 for sending O, in the order createControls() builds the buttons, and
// -1 when neither is set.
qint16 cwCutZero()
{
    for (qint16 i = 0; i < qint16(registeredPage<CwTab>().CutZero.size()); ++i) {
        if (registeredPage<CwTab>().CutZero[std::size_t(i)]->isChecked())
            return i;
    }
    return -1;
}

// The option must be 0 or 1. The -1 of cwCutZero is not accepted here: at() throws
// std::out_of_range for it, unlike cwSelect, which ignores it.
void setCwCutZero(qint16 option)
{
    registeredPage<CwTab>().CutZero.at(std::size_t(option))->setChecked(true);
}

QString cwWeight(qint16 index)
{
    return registeredPage<CwTab>().CWWeight.at(std::size_t(index))->text();
}

void setCwWeight(qint16 index, const QString &text)
{
    QLineEdit *box = registeredPage<CwTab>().CWWeight.at(std::size_t(index));
    // Identical text raises no Change, which ends the normalising loop.
    if (box->text() != text)
        box->setText(text);
}

// The step buttons share the index of their box and are switched with it; otherwise a click could
// still change a weight whose box is disabled.
void setCwWeightAvailable(qint16 index, bool available)
{
    const auto i = std::size_t(index);
    registeredPage<CwTab>().CWWeight.at(i)->setEnabled(available);
    registeredPage<CwTab>().WeightUpCmd.at(i)->setEnabled(available);
    registeredPage<CwTab>().WeightDownCmd.at(i)->setEnabled(available);
}

QString cwPttOffset(qint16 index)
{
    return registeredPage<CwTab>().CWPTTOffsets.at(std::size_t(index))->text();
}

// Once the tab's signals are connected, a differing text runs CWPTTOffsets_Change just as typing
// does, so a number above 32767 ends up as 32767.
void setCwPttOffset(qint16 index, const QString &text)
{
    registeredPage<CwTab>().CWPTTOffsets.at(std::size_t(index))->setText(text);
}

void setCwPttOffsetsAvailable(bool available)
{
    for (std::size_t i = 0; i < registeredPage<CwTab>().CWPTTOffsets.size(); ++i) {
        registeredPage<CwTab>().CWPTTOffsets[i]->setEnabled(available);
        registeredPage<CwTab>().CWPTTOffsetsUpCmd[i]->setEnabled(available);
        registeredPage<CwTab>().CWPTTOffsetsDownCmd[i]->setEnabled(available);
    }
}

QString cwOffset()
{
    return registeredPage<CwTab>().CWOffset->text();
}

// A changed text also runs CWOffset_Change, which saves the offset and updates the receive
// frequency.
void setCwOffset(const QString &text)
{
    registeredPage<CwTab>().CWOffset->setText(text);
}

QString cwXcvrMode()
{
    return registeredPage<CwTab>().CWXcvrModeCombo->currentText();
}

void setCwXcvrMode(const QString &mode)
{
    QComboBox *list = registeredPage<CwTab>().CWXcvrModeCombo;
    // An index of -1 clears the choice. The tab's connection drops negative indexes, so clearing
    // does not run CWXcvrModeCombo_Click.
    list->setCurrentIndex(common::Common::SearchCombo(list, mode));
}

// isEnabled() gives the effective state: it is also false while a widget that contains the frame
// is disabled.
bool cwFrameAvailable(CwFrame frame)
{
    return cwFrame(frame)->isEnabled();
}

// Disabling a frame disables every control in it but leaves their ticks and their own enabled
// settings alone, which is what ownEnabled relies on.
void setCwFrameAvailable(CwFrame frame, bool available)
{
    cwFrame(frame)->setEnabled(available);
}

bool cwKeyingOptionAvailable(CWKeyingMode mode)
{
    return cwOption(mode)->isEnabled();
}

void clearCwKeyingOption(CWKeyingMode mode)
{
    QRadioButton *option = cwOption(mode);
    QButtonGroup *group = option->group();
    // An exclusive group refuses to uncheck its set button, so exclusivity is lifted for the one
    // call and then restored. If this option was the set one, none is set afterwards and
    // cwKeyingMode casts -1. The tab's handler does not run, as it reacts only to a button being
    // set.
    group->setExclusive(false);
    option->setChecked(false);
    group->setExclusive(true);
}

void setCwKeyingOptionCaption(CWKeyingMode mode, const QString &caption)
{
    cwOption(mode)->setText(caption);
}

// The list starts with a blank item, so the index equals the port number: 3 is COM3, 0 is the
// blank item and -1 means nothing is chosen.
qint16 cwSerialPortIndex()
{
    return qint16(registeredPage<CwTab>().CWKeyerSerialPort->currentIndex());
}

// A new index of 0 or more runs CWKeyerSerialPort_Click; setting the index that is already current
// raises no signal.
void setCwSerialPortIndex(qint16 index)
{
    registeredPage<CwTab>().CWKeyerSerialPort->setCurrentIndex(index);
}

void clearCwSerialPortSelection()
{
    registeredPage<CwTab>().CWKeyerSerialPort->setCurrentIndex(-1);
}

// 0 is the blank item, 1 to 4 are lpt1 to lpt4, 5 is the custom address and -1 means nothing is
// chosen.
qint16 cwParallelPortIndex()
{
    return qint16(registeredPage<CwTab>().CWKeyerParallelPortCombo->currentIndex());
}

void setCwParallelPortIndex(qint16 index)
{
    registeredPage<CwTab>().CWKeyerParallelPortCombo->setCurrentIndex(index);
}

// 0 to 7 are the data bits on pins 2 to 9. 8 and 9 are Init and Select, and exist only while the
// radio selection and PTT box is off.
void setCwParallelPortSignalIndex(qint16 index)
{
    registeredPage<CwTab>().CWKeyerParallelPortSignal->setCurrentIndex(index);
}

QString cwParallelPortAddress()
{
    return registeredPage<CwTab>().CWKeyerParallelPortAddress->text();
}

void setCwParallelPortAddress(const QString &text)
{
    registeredPage<CwTab>().CWKeyerParallelPortAddress->setText(text);
}

void setCwParallelPortAddressAvailable(bool available)
{
    registeredPage<CwTab>().CWKeyerParallelPortAddress->setEnabled(available);
}

// Covers the address box too, so a caller that wants it in another state than the two lists must
// call setCwParallelPortAddressAvailable afterwards.
void setCwParallelPortControlsAvailable(bool available)
{
    registeredPage<CwTab>().CWKeyerParallelPortCombo->setEnabled(available);
    registeredPage<CwTab>().CWKeyerParallelPortAddress->setEnabled(available);
    registeredPage<CwTab>().CWKeyerParallelPortSignal->setEnabled(available);
}

namespace {

// Finds the line edit for a setting. Null is a normal answer here: it tells winKeyText and
// setWinKeyText that the setting is kept in a list, to be found with winKeyList.
QLineEdit *winKeyBox(WinKeyText which)
{
    switch (which) {
    case WinKeyText::SpeedPotMinimum:
        return registeredPage<CwTab>().SpeedPotBound[0];
    case WinKeyText::SpeedPotMaximum:
        return registeredPage<CwTab>().SpeedPotBound[1];
    case WinKeyText::PaddleSwitchPoint:
        return registeredPage<CwTab>().WinKeyPaddleSwitchPoint;
    case WinKeyText::Farnsworth:
        return registeredPage<CwTab>().FarnsworthWPM;
    case WinKeyText::Compensation:
        return registeredPage<CwTab>().WinKeyCompensation;
    case WinKeyText::FirstExtension:
        return registeredPage<CwTab>().WinKeyFirstExtension;
    case WinKeyText::DotDashRatio:
        return registeredPage<CwTab>().WinKeyDotDashRatio;
    case WinKeyText::HangTime:
    case WinKeyText::UltimaticPriority:
        break;
    }
    return nullptr;
}

// Any value other than HangTime yields the priority list, so this is to be called only after
// winKeyBox has returned null.
QComboBox *winKeyList(WinKeyText which)
{
    return which == WinKeyText::HangTime ? registeredPage<CwTab>().WinKeyHangTimeSelector
                                         : registeredPage<CwTab>().WinKeyUltimaticPrioritySelector;
}

// The overload is picked by the enum type: WinKeyCheck leads to a check box, WinKeyText to a line
// edit.
QCheckBox *winKeyBox(WinKeyCheck which)
{
    switch (which) {
    case WinKeyCheck::OutputPort1:
        return registeredPage<CwTab>().WinKeyOutputPort1Check;
    case WinKeyCheck::OutputPort2:
        return registeredPage<CwTab>().WinKeyOutputPort2Check;
    case WinKeyCheck::PaddleSwap:
        return registeredPage<CwTab>().WinKeyPaddleSwapCheck;
    case WinKeyCheck::PaddleEchoBack:
        return registeredPage<CwTab>().WinKeyPaddleEchoBackCheck;
    case WinKeyCheck::AutoSpace:
        return registeredPage<CwTab>().WinKeyAutoSpaceCheck;
    case WinKeyCheck::SideTone:
        return registeredPage<CwTab>().CWWinKeySideTone;
    case WinKeyCheck::PaddleOnlySideTone:
        return registeredPage<CwTab>().CWWinKeyPaddleOnlySideTone;
    }
    return registeredPage<CwTab>().WinKeyOutputPort1Check;
}

} // namespace

QString winKeyText(WinKeyText box)
{
    if (QLineEdit *edit = winKeyBox(box))
        return edit->text();
    // For a list the text is that of the chosen item, which is empty when nothing is chosen.
    return winKeyList(box)->currentText();
}

void setWinKeyText(WinKeyText box, const QString &text)
{
    if (QLineEdit *edit = winKeyBox(box))
        edit->setText(text);
    else
        common::Common::SetCombo(winKeyList(box), text);
}

bool winKeyCheck(WinKeyCheck box)
{
    return winKeyBox(box)->isChecked();
}

void setWinKeyCheck(WinKeyCheck box, bool on)
{
    winKeyBox(box)->setChecked(on);
}

bool winKeyCheckAvailable(WinKeyCheck box)
{
    return winKeyBox(box)->isEnabled();
}

void setWinKeyCheckAvailable(WinKeyCheck box, bool available)
{
    winKeyBox(box)->setEnabled(available);
}

// The result is the position of the set button, or -1 when none is set; setWinKeyPaddleMode
// ignores that -1.
qint16 winKeyPaddleMode()
{
    for (qint16 i = 0; i < qint16(registeredPage<CwTab>().WinKeyPaddleMode.size()); ++i) {
        if (registeredPage<CwTab>().WinKeyPaddleMode[std::size_t(i)]->isChecked())
            return i;
    }
    return -1;
}

void setWinKeyPaddleMode(qint16 mode)
{
    if (mode >= 0 && std::size_t(mode) < registeredPage<CwTab>().WinKeyPaddleMode.size())
        registeredPage<CwTab>().WinKeyPaddleMode[std::size_t(mode)]->setChecked(true);
}

// Only button 0 is examined, so the answer is also true when neither button is set.
bool winKeySpeedPotThreeWire()
{
    return !registeredPage<CwTab>().SpeedPotConnection[0]->isChecked();
}

void setWinKeySpeedPotThreeWire(bool threeWire)
{
    registeredPage<CwTab>().SpeedPotConnection[threeWire ? 1 : 0]->setChecked(true);
}

qint16 winKeySidetoneIndex()
{
    return qint16(registeredPage<CwTab>().CWWinkKeySidetoneSelector->currentIndex());
}

void setWinKeySidetoneIndex(qint16 index)
{
    registeredPage<CwTab>().CWWinkKeySidetoneSelector->setCurrentIndex(index);
}

// The effective state again: a disabled WinKey frame around the selector makes this false even if
// the selector itself was left enabled.
bool winKeySidetoneSelectorAvailable()
{
    return registeredPage<CwTab>().CWWinkKeySidetoneSelector->isEnabled();
}

void setWinKeySidetoneSelectorAvailable(bool available)
{
    registeredPage<CwTab>().CWWinkKeySidetoneSelector->setEnabled(available);
}

void setWinKeyOutputPortsAvailable(bool available)
{
    registeredPage<CwTab>().WinKeyOutputPortFrame->setEnabled(available);
}

void setWinKeyFrameCaption(const QString &caption)
{
    registeredPage<CwTab>().WinKeyConfigFrame->setTitle(caption);
}

void setCwKeyingOptionAvailable(CWKeyingMode mode, bool available)
{
    cwOption(mode)->setEnabled(available);
}

bool cwParallelPortComboAvailable()
{
    return registeredPage<CwTab>().CWKeyerParallelPortCombo->isEnabled();
}

qint16 cwParallelPortSignalIndex()
{
    return qint16(registeredPage<CwTab>().CWKeyerParallelPortSignal->currentIndex());
}

bool cwKeyerParallelPortRadioPTT()
{
    return registeredPage<CwTab>().CWKeyerParallelPortRadioPTT->isChecked();
}

void setCwKeyerParallelPortRadioPTT(bool on)
{
    registeredPage<CwTab>().CWKeyerParallelPortRadioPTT->setChecked(on);
}

// With no option set the result is -1 cast to the enum, which is none of the button positions.
// setCwKeyingMode ignores such a value, whereas cwOption throws on it.
CWKeyingMode cwKeyingMode()
{
    return CWKeyingMode(cwSelected(registeredPage<CwTab>().CWKeyingMode));
}

void setCwKeyingMode(CWKeyingMode mode)
{
    cwSelect(registeredPage<CwTab>().CWKeyingMode, int(mode));
}

// Hands out the list itself, still owned by the tab's window. Changes made through it raise the
// same signals as the user's.
QComboBox *cwKeyerSerialPortList()
{
    return registeredPage<CwTab>().CWKeyerSerialPort;
}

bool xcvrCtrlAppKeyingAvailable()
{
    return registeredPage<CwTab>().CWKeyingMode[std::size_t(CWKeyingMode::XcvrCtrlApp)]->isEnabled();
}

void setXcvrCtrlAppKeyingAvailable(bool available)
{
    registeredPage<CwTab>().CWKeyingMode[std::size_t(CWKeyingMode::XcvrCtrlApp)]->setEnabled(available);
}

CWKeyboardMode cwKeyboardMode()
{
    return CWKeyboardMode(cwSelected(registeredPage<CwTab>().CWKeyboardButton));
}

void setCwKeyboardMode(CWKeyboardMode mode)
{
    cwSelect(registeredPage<CwTab>().CWKeyboardButton, int(mode));
}

namespace {
// A box's own enabled state, as its frame being disabled leaves it.
bool ownEnabled(const QWidget *box)
{
    // Qt sets this attribute when setEnabled(false) is called on the box itself, not when a parent
    // is disabled. isEnabled() could not tell the two apart.
    return !box->testAttribute(Qt::WA_ForceDisabled);
}
} // namespace

// A ticked box counts while the keyboard frame is disabled, but not after
// setCwAutoStartAvailable(false). The tick survives that call, so making the box available again
// brings the setting back.
bool cwAutoStart()
{
    const QCheckBox *box = registeredPage<CwTab>().CWAutoStartCheck;
    return box->isChecked() && ownEnabled(box);
}

void setCwAutoStart(bool on)
{
    registeredPage<CwTab>().CWAutoStartCheck->setChecked(on);
}

void setCwAutoStartAvailable(bool available)
{
    registeredPage<CwTab>().CWAutoStartCheck->setEnabled(available);
}

void setCwAutoStopAvailable(bool available)
{
    registeredPage<CwTab>().CWAutoStopCheck->setEnabled(available);
}

// Follows the same rule as cwAutoStart: the tick has to be there and the box must not have been
// disabled on its own.
bool cwAutoStop()
{
    const QCheckBox *box = registeredPage<CwTab>().CWAutoStopCheck;
    return box->isChecked() && ownEnabled(box);
}

void setCwAutoStop(bool on)
{
    registeredPage<CwTab>().CWAutoStopCheck->setChecked(on);
}

// Keeps the third, partly checked state apart, which isChecked() would report as ticked.
CheckValue cwDisplayTransmittedCharacters()
{
    switch (registeredPage<CwTab>().CWDisplayTransmittedCharactersCheck->checkState()) {
    case Qt::Unchecked:
        return CheckValue::Clear;
    case Qt::PartiallyChecked:
        return CheckValue::Grayed;
    case Qt::Checked:
        break;
    }
    return CheckValue::Ticked;
}

// A bool can give only the clear or the ticked state; the grayed one cannot be set from here.
void setCwDisplayTransmittedCharacters(bool on)
{
    registeredPage<CwTab>().CWDisplayTransmittedCharactersCheck->setChecked(on);
}

void setCwDisplayTransmittedCharactersAvailable(bool available)
{
    registeredPage<CwTab>().CWDisplayTransmittedCharactersCheck->setEnabled(available);
}

// Puts the modem's port into the option's text and tip: port 3 gives "external modem (com 3)".
// Zero or a negative port means no port is known, and the plain wording returns.
void captionCwExternalModem(qint16 port)
{
    QRadioButton *option = registeredPage<CwTab>().CWKeyingMode[6];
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

} // namespace config
