// The CW tab's controls as the CW transceiver loads, applies and saves them.
#include "common/Combos.h"
#include "config/LiveSettings.h"
#include "config/MorvaneSetup.h"
#include "config/tabs/CwTab.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace config {

namespace {

// Each accessor fetches the window again through this call, so nothing in the file holds a widget
// pointer from one call to the next.
MorvaneSetup &cwWindow()
{
    return MorvaneSetup::instance();
}

QCheckBox *cwBox(CwCheck which)
{
    MorvaneSetup &s = cwWindow();
    switch (which) {
    case CwCheck::SendSlash:
        return s.cw().CWSendSlashCheck;
    case CwCheck::NoSidebandChange:
        return s.cw().CWNoSidebandChangeCheck;
    case CwCheck::CutMacros:
        return s.cw().CutCWMacrosCheck;
    case CwCheck::PTTEnable:
        return s.cw().CWPTTEnableCheck;
    }
    // Reached only when the value matches none of the cases above. The callers dereference the
    // result at once, so a box is returned here rather than null.
    return s.cw().CWSendSlashCheck;
}

// Ties each frame name to its position in CWEngineConfigFrame: 0 for keyboard mode, 1 for weight,
// 2 for PTT. The positions are spelled out, so reordering the enum does not disturb them, but
// reordering the array does.
QGroupBox *cwFrame(CwFrame which)
{
    MorvaneSetup &s = cwWindow();
    switch (which) {
    case CwFrame::KeyboardMode:
        return s.cw().CWEngineConfigFrame[0];
    case CwFrame::Weight:
        return s.cw().CWEngineConfigFrame[1];
    case CwFrame::PTT:
        return s.cw().CWEngineConfigFrame[2];
    }
    return s.cw().CWEngineConfigFrame[0];
}

// The enum's numeric value is used directly as the array position, so the order of CWKeyingMode
// and the order of the radio buttons must change together.
QRadioButton *cwOption(CWKeyingMode mode)
{
    return cwWindow().cw().CWKeyingMode.at(std::size_t(mode));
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

void setCwCheckAvailable(CwCheck box, bool available)
{
    cwBox(box)->setEnabled(available);
}

// Returns the position of the first checked option, or -1 when none is checked.
qint16 cwCutZero()
{
    MorvaneSetup &s = cwWindow();
    for (qint16 i = 0; i < qint16(s.cw().CutZero.size()); ++i) {
        if (s.cw().CutZero[std::size_t(i)]->isChecked())
            return i;
    }
    return -1;
}

// Needs a real position. The -1 that cwCutZero gives for no choice must not be passed back here,
// because the cast to std::size_t turns it into the largest possible index.
void setCwCutZero(qint16 option)
{
    cwWindow().cw().CutZero.at(std::size_t(option))->setChecked(true);
}

QString cwWeight(qint16 index)
{
    return cwWindow().cw().CWWeight.at(std::size_t(index))->text();
}

// With a change handler that rewrites "050" as "50", the handler's own call changes the text once
// more, and the next call finds "50" already there and stops.
void setCwWeight(qint16 index, const QString &text)
{
    QLineEdit *box = cwWindow().cw().CWWeight.at(std::size_t(index));
    // Identical text raises no Change, which ends the normalising loop.
    if (box->text() != text)
        box->setText(text);
}

// One index selects the edit box and its up and down buttons, so the three arrays must list the
// weights in the same order.
void setCwWeightAvailable(qint16 index, bool available)
{
    MorvaneSetup &s = cwWindow();
    const auto i = std::size_t(index);
    s.cw().CWWeight.at(i)->setEnabled(available);
    s.cw().WeightUpCmd.at(i)->setEnabled(available);
    s.cw().WeightDownCmd.at(i)->setEnabled(available);
}

QString cwPttOffset(qint16 index)
{
    return cwWindow().cw().CWPTTOffsets.at(std::size_t(index))->text();
}

void setCwPttOffset(qint16 index, const QString &text)
{
    cwWindow().cw().CWPTTOffsets.at(std::size_t(index))->setText(text);
}

void setCwPttOffsetsAvailable(bool available)
{
    MorvaneSetup &s = cwWindow();
    // The count comes from the edit boxes alone, so both button arrays need at least as many
    // entries.
    for (std::size_t i = 0; i < s.cw().CWPTTOffsets.size(); ++i) {
        s.cw().CWPTTOffsets[i]->setEnabled(available);
        s.cw().CWPTTOffsetsUpCmd[i]->setEnabled(available);
        s.cw().CWPTTOffsetsDownCmd[i]->setEnabled(available);
    }
}

QString cwOffset()
{
    return cwWindow().cw().CWOffset->text();
}

void setCwOffset(const QString &text)
{
    cwWindow().cw().CWOffset->setText(text);
}

QString cwXcvrMode()
{
    return cwWindow().cw().CWXcvrModeCombo->currentText();
}

void setCwXcvrMode(const QString &mode)
{
    QComboBox *list = cwWindow().cw().CWXcvrModeCombo;
    // The search result is used as the index unchanged; Qt takes -1 to mean no current item.
    list->setCurrentIndex(common::Common::SearchCombo(list, mode));
}

// Qt reports a widget as disabled while any parent is disabled, so this can be false even after
// setCwFrameAvailable was given true.
bool cwFrameAvailable(CwFrame frame)
{
    return cwFrame(frame)->isEnabled();
}

// Disabling a group box also disables the controls inside it, so they need no calls of their own.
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
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // for the moment of the change. The button must belong to a group, as the pointer is used
    // without a test.
    group->setExclusive(false);
    option->setChecked(false);
    // Restoring exclusivity checks nothing by itself, so the group can be left with no option
    // chosen until the next selection.
    group->setExclusive(true);
}

void setCwKeyingOptionCaption(CWKeyingMode mode, const QString &caption)
{
    cwOption(mode)->setText(caption);
}

// Gives -1 when no port is selected, which is the state clearCwSerialPortSelection leaves behind.
qint16 cwSerialPortIndex()
{
    return qint16(cwWindow().cw().CWKeyerSerialPort->currentIndex());
}

void setCwSerialPortIndex(qint16 index)
{
    cwWindow().cw().CWKeyerSerialPort->setCurrentIndex(index);
}

void clearCwSerialPortSelection()
{
    cwWindow().cw().CWKeyerSerialPort->setCurrentIndex(-1);
}

qint16 cwParallelPortIndex()
{
    return qint16(cwWindow().cw().CWKeyerParallelPortCombo->currentIndex());
}

void setCwParallelPortIndex(qint16 index)
{
    cwWindow().cw().CWKeyerParallelPortCombo->setCurrentIndex(index);
}

void setCwParallelPortSignalIndex(qint16 index)
{
    cwWindow().cw().CWKeyerParallelPortSignal->setCurrentIndex(index);
}

QString cwParallelPortAddress()
{
    return cwWindow().cw().CWKeyerParallelPortAddress->text();
}

void setCwParallelPortAddress(const QString &text)
{
    cwWindow().cw().CWKeyerParallelPortAddress->setText(text);
}

void setCwParallelPortAddressAvailable(bool available)
{
    cwWindow().cw().CWKeyerParallelPortAddress->setEnabled(available);
}

// This also covers the address box that setCwParallelPortAddressAvailable controls, so whichever
// of the two is called last decides the state of that box.
void setCwParallelPortControlsAvailable(bool available)
{
    MorvaneSetup &s = cwWindow();
    s.cw().CWKeyerParallelPortCombo->setEnabled(available);
    s.cw().CWKeyerParallelPortAddress->setEnabled(available);
    s.cw().CWKeyerParallelPortSignal->setEnabled(available);
}

namespace {

// Returns null for the two settings held in drop-down lists. winKeyText and setWinKeyText take
// that null as the signal to go to winKeyList instead.
QLineEdit *winKeyBox(WinKeyText which)
{
    MorvaneSetup &s = cwWindow();
    switch (which) {
    case WinKeyText::SpeedPotMinimum:
        return s.cw().SpeedPotBound[0];
    case WinKeyText::SpeedPotMaximum:
        return s.cw().SpeedPotBound[1];
    case WinKeyText::PaddleSwitchPoint:
        return s.cw().WinKeyPaddleSwitchPoint;
    case WinKeyText::Farnsworth:
        return s.cw().FarnsworthWPM;
    case WinKeyText::Compensation:
        return s.cw().WinKeyCompensation;
    case WinKeyText::FirstExtension:
        return s.cw().WinKeyFirstExtension;
    case WinKeyText::DotDashRatio:
        return s.cw().WinKeyDotDashRatio;
    case WinKeyText::HangTime:
    case WinKeyText::UltimaticPriority:
        break;
    }
    return nullptr;
}

// Anything other than HangTime yields the Ultimatic priority list, so call this only after
// winKeyBox has returned null for the same value.
QComboBox *winKeyList(WinKeyText which)
{
    MorvaneSetup &s = cwWindow();
    return which == WinKeyText::HangTime ? s.cw().WinKeyHangTimeSelector
                                         : s.cw().WinKeyUltimaticPrioritySelector;
}

QCheckBox *winKeyBox(WinKeyCheck which)
{
    MorvaneSetup &s = cwWindow();
    switch (which) {
    case WinKeyCheck::OutputPort1:
        return s.cw().WinKeyOutputPort1Check;
    case WinKeyCheck::OutputPort2:
        return s.cw().WinKeyOutputPort2Check;
    case WinKeyCheck::PaddleSwap:
        return s.cw().WinKeyPaddleSwapCheck;
    case WinKeyCheck::PaddleEchoBack:
        return s.cw().WinKeyPaddleEchoBackCheck;
    case WinKeyCheck::AutoSpace:
        return s.cw().WinKeyAutoSpaceCheck;
    case WinKeyCheck::SideTone:
        return s.cw().CWWinKeySideTone;
    case WinKeyCheck::PaddleOnlySideTone:
        return s.cw().CWWinKeyPaddleOnlySideTone;
    }
    return s.cw().WinKeyOutputPort1Check;
}

} // namespace

QString winKeyText(WinKeyText box)
{
    if (QLineEdit *edit = winKeyBox(box))
        return edit->text();
    return winKeyList(box)->currentText();
}

// Follows the same choice as winKeyText, so a setting is written to the widget it is read from.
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

qint16 winKeyPaddleMode()
{
    MorvaneSetup &s = cwWindow();
    for (qint16 i = 0; i < qint16(s.cw().WinKeyPaddleMode.size()); ++i) {
        if (s.cw().WinKeyPaddleMode[std::size_t(i)]->isChecked())
            return i;
    }
    return -1;
}

void setWinKeyPaddleMode(qint16 mode)
{
    MorvaneSetup &s = cwWindow();
    // The -1 that winKeyPaddleMode returns for no choice, or a mode past the last button, is
    // ignored and the present selection stays.
    if (mode >= 0 && std::size_t(mode) < s.cw().WinKeyPaddleMode.size())
        s.cw().WinKeyPaddleMode[std::size_t(mode)]->setChecked(true);
}

// Only button 0 is consulted, so the answer is also true when neither button is checked.
bool winKeySpeedPotThreeWire()
{
    return !cwWindow().cw().SpeedPotConnection[0]->isChecked();
}

// True checks button 1 and false checks button 0. Since the getter looks only at button 0,
// checking button 1 has to uncheck button 0 for the two to agree.
void setWinKeySpeedPotThreeWire(bool threeWire)
{
    cwWindow().cw().SpeedPotConnection[threeWire ? 1 : 0]->setChecked(true);
}

// Gives -1 when nothing is selected, and setWinKeySidetoneIndex accepts that value to clear the
// selection again.
qint16 winKeySidetoneIndex()
{
    return qint16(cwWindow().cw().CWWinkKeySidetoneSelector->currentIndex());
}

void setWinKeySidetoneIndex(qint16 index)
{
    cwWindow().cw().CWWinkKeySidetoneSelector->setCurrentIndex(index);
}

bool winKeySidetoneSelectorAvailable()
{
    return cwWindow().cw().CWWinkKeySidetoneSelector->isEnabled();
}

void setWinKeySidetoneSelectorAvailable(bool available)
{
    cwWindow().cw().CWWinkKeySidetoneSelector->setEnabled(available);
}

void setWinKeyOutputPortsAvailable(bool available)
{
    cwWindow().cw().WinKeyOutputPortFrame->setEnabled(available);
}

void setWinKeyFrameCaption(const QString &caption)
{
    cwWindow().cw().WinKeyConfigFrame->setTitle(caption);
}

// Disabling an option leaves it checked if it was; clearCwKeyingOption is what removes the choice.
void setCwKeyingOptionAvailable(CWKeyingMode mode, bool available)
{
    cwOption(mode)->setEnabled(available);
}

// Reports on the combo alone. The address box can differ from it, because it can be enabled or
// disabled separately.
bool cwParallelPortComboAvailable()
{
    return cwWindow().cw().CWKeyerParallelPortCombo->isEnabled();
}

qint16 cwParallelPortSignalIndex()
{
    return qint16(cwWindow().cw().CWKeyerParallelPortSignal->currentIndex());
}

} // namespace config
