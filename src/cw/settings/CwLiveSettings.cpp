// The CW tab's controls as the CW transceiver loads, applies and saves them.
#include "common/Combos.h"
#include "config/LiveSettings.h"
#include "config/MorvaneSetup.h"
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

MorvaneSetup &cwWindow()
{
    return MorvaneSetup::instance();
}

// The index of the set button of an option group; -1 when none is set.
template <std::size_t N> int cwSelected(const std::array<QRadioButton *, N> &buttons)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (buttons[i] && buttons[i]->isChecked())
            return int(i);
    }
    return -1;
}

template <std::size_t N> void cwSelect(std::array<QRadioButton *, N> &buttons, int index)
{
    if (index >= 0 && std::size_t(index) < N && buttons[std::size_t(index)])
        buttons[std::size_t(index)]->setChecked(true);
}

QCheckBox *cwBox(CwCheck which)
{
    MorvaneSetup &s = cwWindow();
    switch (which) {
    case CwCheck::SendSlash:
        return s.page<CwTab>().CWSendSlashCheck;
    case CwCheck::NoSidebandChange:
        return s.page<CwTab>().CWNoSidebandChangeCheck;
    case CwCheck::CutMacros:
        return s.page<CwTab>().CutCWMacrosCheck;
    case CwCheck::PTTEnable:
        return s.page<CwTab>().CWPTTEnableCheck;
    }
    return s.page<CwTab>().CWSendSlashCheck;
}

QGroupBox *cwFrame(CwFrame which)
{
    MorvaneSetup &s = cwWindow();
    switch (which) {
    case CwFrame::KeyboardMode:
        return s.page<CwTab>().CWEngineConfigFrame[0];
    case CwFrame::Weight:
        return s.page<CwTab>().CWEngineConfigFrame[1];
    case CwFrame::PTT:
        return s.page<CwTab>().CWEngineConfigFrame[2];
    }
    return s.page<CwTab>().CWEngineConfigFrame[0];
}

QRadioButton *cwOption(CWKeyingMode mode)
{
    return cwWindow().page<CwTab>().CWKeyingMode.at(std::size_t(mode));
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
    for (qint16 i = 0; i < qint16(s.page<CwTab>().CutZero.size()); ++i) {
        if (s.page<CwTab>().CutZero[std::size_t(i)]->isChecked())
            return i;
    }
    return -1;
}

void setCwCutZero(qint16 option)
{
    cwWindow().page<CwTab>().CutZero.at(std::size_t(option))->setChecked(true);
}

QString cwWeight(qint16 index)
{
    return cwWindow().page<CwTab>().CWWeight.at(std::size_t(index))->text();
}

void setCwWeight(qint16 index, const QString &text)
{
    QLineEdit *box = cwWindow().page<CwTab>().CWWeight.at(std::size_t(index));
    // Identical text raises no Change, which ends the normalising loop.
    if (box->text() != text)
        box->setText(text);
}

void setCwWeightAvailable(qint16 index, bool available)
{
    MorvaneSetup &s = cwWindow();
    const auto i = std::size_t(index);
    s.page<CwTab>().CWWeight.at(i)->setEnabled(available);
    s.page<CwTab>().WeightUpCmd.at(i)->setEnabled(available);
    s.page<CwTab>().WeightDownCmd.at(i)->setEnabled(available);
}

QString cwPttOffset(qint16 index)
{
    return cwWindow().page<CwTab>().CWPTTOffsets.at(std::size_t(index))->text();
}

void setCwPttOffset(qint16 index, const QString &text)
{
    cwWindow().page<CwTab>().CWPTTOffsets.at(std::size_t(index))->setText(text);
}

void setCwPttOffsetsAvailable(bool available)
{
    MorvaneSetup &s = cwWindow();
    for (std::size_t i = 0; i < s.page<CwTab>().CWPTTOffsets.size(); ++i) {
        s.page<CwTab>().CWPTTOffsets[i]->setEnabled(available);
        s.page<CwTab>().CWPTTOffsetsUpCmd[i]->setEnabled(available);
        s.page<CwTab>().CWPTTOffsetsDownCmd[i]->setEnabled(available);
    }
}

QString cwOffset()
{
    return cwWindow().page<CwTab>().CWOffset->text();
}

void setCwOffset(const QString &text)
{
    cwWindow().page<CwTab>().CWOffset->setText(text);
}

QString cwXcvrMode()
{
    return cwWindow().page<CwTab>().CWXcvrModeCombo->currentText();
}

void setCwXcvrMode(const QString &mode)
{
    QComboBox *list = cwWindow().page<CwTab>().CWXcvrModeCombo;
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
    return qint16(cwWindow().page<CwTab>().CWKeyerSerialPort->currentIndex());
}

void setCwSerialPortIndex(qint16 index)
{
    cwWindow().page<CwTab>().CWKeyerSerialPort->setCurrentIndex(index);
}

void clearCwSerialPortSelection()
{
    cwWindow().page<CwTab>().CWKeyerSerialPort->setCurrentIndex(-1);
}

qint16 cwParallelPortIndex()
{
    return qint16(cwWindow().page<CwTab>().CWKeyerParallelPortCombo->currentIndex());
}

void setCwParallelPortIndex(qint16 index)
{
    cwWindow().page<CwTab>().CWKeyerParallelPortCombo->setCurrentIndex(index);
}

void setCwParallelPortSignalIndex(qint16 index)
{
    cwWindow().page<CwTab>().CWKeyerParallelPortSignal->setCurrentIndex(index);
}

QString cwParallelPortAddress()
{
    return cwWindow().page<CwTab>().CWKeyerParallelPortAddress->text();
}

void setCwParallelPortAddress(const QString &text)
{
    cwWindow().page<CwTab>().CWKeyerParallelPortAddress->setText(text);
}

void setCwParallelPortAddressAvailable(bool available)
{
    cwWindow().page<CwTab>().CWKeyerParallelPortAddress->setEnabled(available);
}

void setCwParallelPortControlsAvailable(bool available)
{
    MorvaneSetup &s = cwWindow();
    s.page<CwTab>().CWKeyerParallelPortCombo->setEnabled(available);
    s.page<CwTab>().CWKeyerParallelPortAddress->setEnabled(available);
    s.page<CwTab>().CWKeyerParallelPortSignal->setEnabled(available);
}

namespace {

QLineEdit *winKeyBox(WinKeyText which)
{
    MorvaneSetup &s = cwWindow();
    switch (which) {
    case WinKeyText::SpeedPotMinimum:
        return s.page<CwTab>().SpeedPotBound[0];
    case WinKeyText::SpeedPotMaximum:
        return s.page<CwTab>().SpeedPotBound[1];
    case WinKeyText::PaddleSwitchPoint:
        return s.page<CwTab>().WinKeyPaddleSwitchPoint;
    case WinKeyText::Farnsworth:
        return s.page<CwTab>().FarnsworthWPM;
    case WinKeyText::Compensation:
        return s.page<CwTab>().WinKeyCompensation;
    case WinKeyText::FirstExtension:
        return s.page<CwTab>().WinKeyFirstExtension;
    case WinKeyText::DotDashRatio:
        return s.page<CwTab>().WinKeyDotDashRatio;
    case WinKeyText::HangTime:
    case WinKeyText::UltimaticPriority:
        break;
    }
    return nullptr;
}

QComboBox *winKeyList(WinKeyText which)
{
    MorvaneSetup &s = cwWindow();
    return which == WinKeyText::HangTime ? s.page<CwTab>().WinKeyHangTimeSelector
                                         : s.page<CwTab>().WinKeyUltimaticPrioritySelector;
}

QCheckBox *winKeyBox(WinKeyCheck which)
{
    MorvaneSetup &s = cwWindow();
    switch (which) {
    case WinKeyCheck::OutputPort1:
        return s.page<CwTab>().WinKeyOutputPort1Check;
    case WinKeyCheck::OutputPort2:
        return s.page<CwTab>().WinKeyOutputPort2Check;
    case WinKeyCheck::PaddleSwap:
        return s.page<CwTab>().WinKeyPaddleSwapCheck;
    case WinKeyCheck::PaddleEchoBack:
        return s.page<CwTab>().WinKeyPaddleEchoBackCheck;
    case WinKeyCheck::AutoSpace:
        return s.page<CwTab>().WinKeyAutoSpaceCheck;
    case WinKeyCheck::SideTone:
        return s.page<CwTab>().CWWinKeySideTone;
    case WinKeyCheck::PaddleOnlySideTone:
        return s.page<CwTab>().CWWinKeyPaddleOnlySideTone;
    }
    return s.page<CwTab>().WinKeyOutputPort1Check;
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
    for (qint16 i = 0; i < qint16(s.page<CwTab>().WinKeyPaddleMode.size()); ++i) {
        if (s.page<CwTab>().WinKeyPaddleMode[std::size_t(i)]->isChecked())
            return i;
    }
    return -1;
}

void setWinKeyPaddleMode(qint16 mode)
{
    MorvaneSetup &s = cwWindow();
    if (mode >= 0 && std::size_t(mode) < s.page<CwTab>().WinKeyPaddleMode.size())
        s.page<CwTab>().WinKeyPaddleMode[std::size_t(mode)]->setChecked(true);
}

bool winKeySpeedPotThreeWire()
{
    return !cwWindow().page<CwTab>().SpeedPotConnection[0]->isChecked();
}

void setWinKeySpeedPotThreeWire(bool threeWire)
{
    cwWindow().page<CwTab>().SpeedPotConnection[threeWire ? 1 : 0]->setChecked(true);
}

qint16 winKeySidetoneIndex()
{
    return qint16(cwWindow().page<CwTab>().CWWinkKeySidetoneSelector->currentIndex());
}

void setWinKeySidetoneIndex(qint16 index)
{
    cwWindow().page<CwTab>().CWWinkKeySidetoneSelector->setCurrentIndex(index);
}

bool winKeySidetoneSelectorAvailable()
{
    return cwWindow().page<CwTab>().CWWinkKeySidetoneSelector->isEnabled();
}

void setWinKeySidetoneSelectorAvailable(bool available)
{
    cwWindow().page<CwTab>().CWWinkKeySidetoneSelector->setEnabled(available);
}

void setWinKeyOutputPortsAvailable(bool available)
{
    cwWindow().page<CwTab>().WinKeyOutputPortFrame->setEnabled(available);
}

void setWinKeyFrameCaption(const QString &caption)
{
    cwWindow().page<CwTab>().WinKeyConfigFrame->setTitle(caption);
}

void setCwKeyingOptionAvailable(CWKeyingMode mode, bool available)
{
    cwOption(mode)->setEnabled(available);
}

bool cwParallelPortComboAvailable()
{
    return cwWindow().page<CwTab>().CWKeyerParallelPortCombo->isEnabled();
}

qint16 cwParallelPortSignalIndex()
{
    return qint16(cwWindow().page<CwTab>().CWKeyerParallelPortSignal->currentIndex());
}

bool cwKeyerParallelPortRadioPTT()
{
    return MorvaneSetup::instance().page<CwTab>().CWKeyerParallelPortRadioPTT->isChecked();
}

void setCwKeyerParallelPortRadioPTT(bool on)
{
    MorvaneSetup::instance().page<CwTab>().CWKeyerParallelPortRadioPTT->setChecked(on);
}

CWKeyingMode cwKeyingMode()
{
    return CWKeyingMode(cwSelected(cwWindow().page<CwTab>().CWKeyingMode));
}

void setCwKeyingMode(CWKeyingMode mode)
{
    cwSelect(cwWindow().page<CwTab>().CWKeyingMode, int(mode));
}

QComboBox *cwKeyerSerialPortList()
{
    return cwWindow().page<CwTab>().CWKeyerSerialPort;
}

bool xcvrCtrlAppKeyingAvailable()
{
    return cwWindow().page<CwTab>().CWKeyingMode[std::size_t(CWKeyingMode::XcvrCtrlApp)]->isEnabled();
}

void setXcvrCtrlAppKeyingAvailable(bool available)
{
    cwWindow().page<CwTab>().CWKeyingMode[std::size_t(CWKeyingMode::XcvrCtrlApp)]->setEnabled(available);
}

CWKeyboardMode cwKeyboardMode()
{
    return CWKeyboardMode(cwSelected(cwWindow().page<CwTab>().CWKeyboardButton));
}

void setCwKeyboardMode(CWKeyboardMode mode)
{
    cwSelect(cwWindow().page<CwTab>().CWKeyboardButton, int(mode));
}

namespace {
// A box's own enabled state, as its frame being disabled leaves it.
bool ownEnabled(const QWidget *box)
{
    return !box->testAttribute(Qt::WA_ForceDisabled);
}
} // namespace

bool cwAutoStart()
{
    const QCheckBox *box = cwWindow().page<CwTab>().CWAutoStartCheck;
    return box->isChecked() && ownEnabled(box);
}

void setCwAutoStart(bool on)
{
    cwWindow().page<CwTab>().CWAutoStartCheck->setChecked(on);
}

void setCwAutoStartAvailable(bool available)
{
    cwWindow().page<CwTab>().CWAutoStartCheck->setEnabled(available);
}

void setCwAutoStopAvailable(bool available)
{
    cwWindow().page<CwTab>().CWAutoStopCheck->setEnabled(available);
}

bool cwAutoStop()
{
    const QCheckBox *box = cwWindow().page<CwTab>().CWAutoStopCheck;
    return box->isChecked() && ownEnabled(box);
}

void setCwAutoStop(bool on)
{
    cwWindow().page<CwTab>().CWAutoStopCheck->setChecked(on);
}

CheckValue cwDisplayTransmittedCharacters()
{
    switch (cwWindow().page<CwTab>().CWDisplayTransmittedCharactersCheck->checkState()) {
    case Qt::Unchecked:
        return CheckValue::Clear;
    case Qt::PartiallyChecked:
        return CheckValue::Grayed;
    case Qt::Checked:
        break;
    }
    return CheckValue::Ticked;
}

void setCwDisplayTransmittedCharacters(bool on)
{
    cwWindow().page<CwTab>().CWDisplayTransmittedCharactersCheck->setChecked(on);
}

void setCwDisplayTransmittedCharactersAvailable(bool available)
{
    cwWindow().page<CwTab>().CWDisplayTransmittedCharactersCheck->setEnabled(available);
}

void captionCwExternalModem(qint16 port)
{
    QRadioButton *option = cwWindow().page<CwTab>().CWKeyingMode[6];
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
