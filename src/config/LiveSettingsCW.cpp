// The CW tab's controls as the CW transceiver loads, applies and saves them.
#include "common/Combos.h"
#include "config/LiveSettings.h"
#include "config/MorvaneSetup.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace config {

namespace {

MorvaneSetup &cwWindow()
{
    return MorvaneSetup::instance();
}

QCheckBox *cwBox(CwCheck which)
{
    MorvaneSetup &s = cwWindow();
    switch (which) {
    case CwCheck::SendSlash:
        return s.CWSendSlashCheck;
    case CwCheck::NoSidebandChange:
        return s.CWNoSidebandChangeCheck;
    case CwCheck::CutMacros:
        return s.CutCWMacrosCheck;
    case CwCheck::PTTEnable:
        return s.CWPTTEnableCheck;
    }
    return s.CWSendSlashCheck;
}

QGroupBox *cwFrame(CwFrame which)
{
    MorvaneSetup &s = cwWindow();
    switch (which) {
    case CwFrame::KeyboardMode:
        return s.CWEngineConfigFrame[0];
    case CwFrame::Weight:
        return s.CWEngineConfigFrame[1];
    case CwFrame::PTT:
        return s.CWEngineConfigFrame[2];
    }
    return s.CWEngineConfigFrame[0];
}

QRadioButton *cwOption(CWKeyingMode mode)
{
    return cwWindow().CWKeyingMode.at(std::size_t(mode));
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

qint16 cwCutZero()
{
    MorvaneSetup &s = cwWindow();
    for (qint16 i = 0; i < qint16(s.CutZero.size()); ++i) {
        if (s.CutZero[std::size_t(i)]->isChecked())
            return i;
    }
    return -1;
}

void setCwCutZero(qint16 option)
{
    cwWindow().CutZero.at(std::size_t(option))->setChecked(true);
}

QString cwWeight(qint16 index)
{
    return cwWindow().CWWeight.at(std::size_t(index))->text();
}

void setCwWeight(qint16 index, const QString &text)
{
    QLineEdit *box = cwWindow().CWWeight.at(std::size_t(index));
    // Identical text raises no Change, which ends the normalising loop.
    if (box->text() != text)
        box->setText(text);
}

void setCwWeightAvailable(qint16 index, bool available)
{
    MorvaneSetup &s = cwWindow();
    const auto i = std::size_t(index);
    s.CWWeight.at(i)->setEnabled(available);
    s.WeightUpCmd.at(i)->setEnabled(available);
    s.WeightDownCmd.at(i)->setEnabled(available);
}

QString cwPttOffset(qint16 index)
{
    return cwWindow().CWPTTOffsets.at(std::size_t(index))->text();
}

void setCwPttOffset(qint16 index, const QString &text)
{
    cwWindow().CWPTTOffsets.at(std::size_t(index))->setText(text);
}

void setCwPttOffsetsAvailable(bool available)
{
    MorvaneSetup &s = cwWindow();
    for (std::size_t i = 0; i < s.CWPTTOffsets.size(); ++i) {
        s.CWPTTOffsets[i]->setEnabled(available);
        s.CWPTTOffsetsUpCmd[i]->setEnabled(available);
        s.CWPTTOffsetsDownCmd[i]->setEnabled(available);
    }
}

QString cwOffset()
{
    return cwWindow().CWOffset->text();
}

void setCwOffset(const QString &text)
{
    cwWindow().CWOffset->setText(text);
}

QString cwXcvrMode()
{
    return cwWindow().CWXcvrModeCombo->currentText();
}

void setCwXcvrMode(const QString &mode)
{
    QComboBox *list = cwWindow().CWXcvrModeCombo;
    list->setCurrentIndex(common::Common::SearchCombo(list, mode));
}

bool cwFrameAvailable(CwFrame frame)
{
    return cwFrame(frame)->isEnabled();
}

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
    group->setExclusive(false);
    option->setChecked(false);
    group->setExclusive(true);
}

void setCwKeyingOptionCaption(CWKeyingMode mode, const QString &caption)
{
    cwOption(mode)->setText(caption);
}

qint16 cwSerialPortIndex()
{
    return qint16(cwWindow().CWKeyerSerialPort->currentIndex());
}

void setCwSerialPortIndex(qint16 index)
{
    cwWindow().CWKeyerSerialPort->setCurrentIndex(index);
}

void clearCwSerialPortSelection()
{
    cwWindow().CWKeyerSerialPort->setCurrentIndex(-1);
}

qint16 cwParallelPortIndex()
{
    return qint16(cwWindow().CWKeyerParallelPortCombo->currentIndex());
}

void setCwParallelPortIndex(qint16 index)
{
    cwWindow().CWKeyerParallelPortCombo->setCurrentIndex(index);
}

void setCwParallelPortSignalIndex(qint16 index)
{
    cwWindow().CWKeyerParallelPortSignal->setCurrentIndex(index);
}

QString cwParallelPortAddress()
{
    return cwWindow().CWKeyerParallelPortAddress->text();
}

void setCwParallelPortAddress(const QString &text)
{
    cwWindow().CWKeyerParallelPortAddress->setText(text);
}

void setCwParallelPortAddressAvailable(bool available)
{
    cwWindow().CWKeyerParallelPortAddress->setEnabled(available);
}

void setCwParallelPortControlsAvailable(bool available)
{
    MorvaneSetup &s = cwWindow();
    s.CWKeyerParallelPortCombo->setEnabled(available);
    s.CWKeyerParallelPortAddress->setEnabled(available);
    s.CWKeyerParallelPortSignal->setEnabled(available);
}

namespace {

QLineEdit *winKeyBox(WinKeyText which)
{
    MorvaneSetup &s = cwWindow();
    switch (which) {
    case WinKeyText::SpeedPotMinimum:
        return s.SpeedPotBound[0];
    case WinKeyText::SpeedPotMaximum:
        return s.SpeedPotBound[1];
    case WinKeyText::PaddleSwitchPoint:
        return s.WinKeyPaddleSwitchPoint;
    case WinKeyText::Farnsworth:
        return s.FarnsworthWPM;
    case WinKeyText::Compensation:
        return s.WinKeyCompensation;
    case WinKeyText::FirstExtension:
        return s.WinKeyFirstExtension;
    case WinKeyText::DotDashRatio:
        return s.WinKeyDotDashRatio;
    case WinKeyText::HangTime:
    case WinKeyText::UltimaticPriority:
        break;
    }
    return nullptr;
}

QComboBox *winKeyList(WinKeyText which)
{
    MorvaneSetup &s = cwWindow();
    return which == WinKeyText::HangTime ? s.WinKeyHangTimeSelector
                                         : s.WinKeyUltimaticPrioritySelector;
}

QCheckBox *winKeyBox(WinKeyCheck which)
{
    MorvaneSetup &s = cwWindow();
    switch (which) {
    case WinKeyCheck::OutputPort1:
        return s.WinKeyOutputPort1Check;
    case WinKeyCheck::OutputPort2:
        return s.WinKeyOutputPort2Check;
    case WinKeyCheck::PaddleSwap:
        return s.WinKeyPaddleSwapCheck;
    case WinKeyCheck::PaddleEchoBack:
        return s.WinKeyPaddleEchoBackCheck;
    case WinKeyCheck::AutoSpace:
        return s.WinKeyAutoSpaceCheck;
    case WinKeyCheck::SideTone:
        return s.CWWinKeySideTone;
    case WinKeyCheck::PaddleOnlySideTone:
        return s.CWWinKeyPaddleOnlySideTone;
    }
    return s.WinKeyOutputPort1Check;
}

} // namespace

QString winKeyText(WinKeyText box)
{
    if (QLineEdit *edit = winKeyBox(box))
        return edit->text();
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

qint16 winKeyPaddleMode()
{
    MorvaneSetup &s = cwWindow();
    for (qint16 i = 0; i < qint16(s.WinKeyPaddleMode.size()); ++i) {
        if (s.WinKeyPaddleMode[std::size_t(i)]->isChecked())
            return i;
    }
    return -1;
}

void setWinKeyPaddleMode(qint16 mode)
{
    MorvaneSetup &s = cwWindow();
    if (mode >= 0 && std::size_t(mode) < s.WinKeyPaddleMode.size())
        s.WinKeyPaddleMode[std::size_t(mode)]->setChecked(true);
}

bool winKeySpeedPotThreeWire()
{
    return !cwWindow().SpeedPotConnection[0]->isChecked();
}

void setWinKeySpeedPotThreeWire(bool threeWire)
{
    cwWindow().SpeedPotConnection[threeWire ? 1 : 0]->setChecked(true);
}

qint16 winKeySidetoneIndex()
{
    return qint16(cwWindow().CWWinkKeySidetoneSelector->currentIndex());
}

void setWinKeySidetoneIndex(qint16 index)
{
    cwWindow().CWWinkKeySidetoneSelector->setCurrentIndex(index);
}

bool winKeySidetoneSelectorAvailable()
{
    return cwWindow().CWWinkKeySidetoneSelector->isEnabled();
}

void setWinKeySidetoneSelectorAvailable(bool available)
{
    cwWindow().CWWinkKeySidetoneSelector->setEnabled(available);
}

void setWinKeyOutputPortsAvailable(bool available)
{
    cwWindow().WinKeyOutputPortFrame->setEnabled(available);
}

void setWinKeyFrameCaption(const QString &caption)
{
    cwWindow().WinKeyConfigFrame->setTitle(caption);
}

void setCwKeyingOptionAvailable(CWKeyingMode mode, bool available)
{
    cwOption(mode)->setEnabled(available);
}

bool cwParallelPortComboAvailable()
{
    return cwWindow().CWKeyerParallelPortCombo->isEnabled();
}

qint16 cwParallelPortSignalIndex()
{
    return qint16(cwWindow().CWKeyerParallelPortSignal->currentIndex());
}

} // namespace config
