#include "config/LiveSettings.h"
#include "config/tabs/PskTab.h"
#include "config/tabs/CwTab.h"
#include "config/tabs/RttyTab.h"
#include "config/tabs/ModemTab.h"
#include "config/tabs/DisplayTab.h"
#include "config/tabs/ContestTab.h"
#include "config/tabs/LogTab.h"
#include "config/tabs/PttTab.h"
#include "config/tabs/PhoneTab.h"
#include "config/tabs/GeneralTab.h"

#include "config/MorvaneSetup.h"
#include "config/tabs/BroadbandTab.h"
#include "common/Combos.h"
#include "platform/CallJournal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>

namespace config {

namespace {

MorvaneSetup &setup()
{
    return MorvaneSetup::instance();
}

// The index of the set button of an option group; -1 when none is set.
template<std::size_t N>
int selected(const std::array<QRadioButton *, N> &buttons)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (buttons[i] && buttons[i]->isChecked())
            return int(i);
    }
    return -1;
}

template<std::size_t N>
void select(std::array<QRadioButton *, N> &buttons, int index)
{
    if (index >= 0 && std::size_t(index) < N && buttons[std::size_t(index)])
        buttons[std::size_t(index)]->setChecked(true);
}

} // namespace

void withoutHandlers(const std::function<void()> &change)
{
    MorvaneSetup &window = setup();
    QList<QObject *> held;
    for (QObject *object : window.findChildren<QObject *>()) {
        if (!object->signalsBlocked()) {
            object->blockSignals(true);
            held << object;
        }
    }
    change();
    for (QObject *object : held)
        object->blockSignals(false);
}

void loadWindow()
{
    setup();
}

void unloadWindow()
{
    MorvaneSetup::unload();
}

bool windowLoaded()
{
    return MorvaneSetup::loaded() != nullptr;
}

QWidget &window()
{
    return setup();
}

bool hasTab(qint16 tab)
{
    return tab >= 0 && tab < setup().SetupTab->count();
}

qint16 currentTab()
{
    return qint16(setup().SetupTab->currentIndex());
}

void setCurrentTab(qint16 tab)
{
    setup().SetupTab->setCurrentIndex(tab);
}

bool contestMode()
{
    return setup().contest().ContestModeCheckbox->checkState() != Qt::Unchecked;
}

void setContestMode(bool on)
{
    setup().contest().ContestModeCheckbox->setChecked(on);
}

void IgnoreParameterChanges()
{
    setup().IgnoreParameterChanges();
}

void SaveParameterChanges()
{
    setup().SaveParameterChanges();
}

bool slashZero()
{
    return setup().general().SlashZeroCheckbox->isChecked();
}

void setSlashZero(bool on)
{
    setup().general().SlashZeroCheckbox->setChecked(on);
}

void UpdatePTTPortFrameCaption()
{
    setup().ptt().UpdatePTTPortFrameCaption();
}

bool idleTxStop()
{
    return setup().general().IdleTXStopCheck->isChecked();
}

void setIdleTxStop(bool on)
{
    setup().general().IdleTXStopCheck->setChecked(on);
}

bool transmitPaneControlChars()
{
    return setup().modem().TransmitPaneControlChars->isChecked();
}

void setTransmitPaneControlChars(bool on)
{
    setup().modem().TransmitPaneControlChars->setChecked(on);
}

quint32 chooseColor(quint32 startColor)
{
    MorvaneSetup &window = setup();
    window.SelectColor(startColor);
    return window.GetSelectedColor();
}

QColor transmitPaneTextColor()
{
    return setup().display().KeyboardTrialTransmit->palette().color(QPalette::Text);
}

QString scommVersion()
{
    return setup().ptt().ScommVersion->text();
}

void setScommVersion(const QString &text)
{
    setup().ptt().ScommVersion->setText(text);
}

QString postQsyCommand()
{
    return setup().general().PostQSYCommand->text();
}

void setPostQsyCommand(const QString &text)
{
    setup().general().PostQSYCommand->setText(text);
}

void setTransceiverControlConnected(bool connected)
{
    setup().general().OpModeFrame->setEnabled(connected);
    setup().general().PostQSYCommand->setEnabled(connected);
}

bool opModeFrameAvailable()
{
    return setup().general().OpModeFrame->isEnabled();
}

bool postQsyCommandAvailable()
{
    return setup().general().PostQSYCommand->isEnabled();
}

void setLoggerConnected(bool connected)
{
    setup().log().LedgerlyQSLMessagesCheck->setEnabled(connected);
    setup().log().UDFSetupCmd->setVisible(connected);
}

bool ledgerlyQslMessagesAvailable()
{
    return setup().log().LedgerlyQSLMessagesCheck->isEnabled();
}

bool udfSetupShown()
{
    return !setup().log().UDFSetupCmd->isHidden();
}

void UpdatePktDataCaption(const QString &caption)
{
    setup().UpdatePktDataCaption(caption);
}

bool onlineUpload(OnlineUpload service)
{
    // A grey box is no choice: only a ticked one uploads.
    return setup().log().OnlineUploadCheck[std::size_t(service)]->checkState() == Qt::Checked;
}

void setOnlineUpload(OnlineUpload service, bool on)
{
    setup().log().OnlineUploadCheck[std::size_t(service)]->setChecked(on);
}

void setOnlineUploadValue(OnlineUpload service, qint16 value)
{
    MorvaneSetup::setCheckValue(setup().log().OnlineUploadCheck[std::size_t(service)], value);
}

void setXmitModulation(PskModulation modulation)
{
    select(setup().psk().XmitModeButton, int(modulation));
}

bool qpskSelected()
{
    return setup().psk().qpskSelected();
}

bool monitorEnabled()
{
    return setup().broadband().MonitorEnable->isChecked();
}

void setMonitorEnabled(bool on)
{
    setup().broadband().MonitorEnable->setChecked(on);
}

WaterfallChannelId waterfallChannelId()
{
    return WaterfallChannelId(selected(setup().psk().WaterfallChannelIDButton));
}

void setWaterfallChannelId(WaterfallChannelId id)
{
    select(setup().psk().WaterfallChannelIDButton, int(id));
}

bool mmttyEnabled()
{
    return setup().rtty().MMTTYEnabled->isChecked();
}

void setMmttyEnabled(bool on)
{
    setup().rtty().MMTTYEnabled->setChecked(on);
}

bool mmttyEnabledAvailable()
{
    return setup().rtty().MMTTYEnabled->isEnabled();
}

void setMmttyEnabledAvailable(bool available)
{
    setup().rtty().MMTTYEnabled->setEnabled(available);
}

QString rttyModemModel()
{
    return setup().modem().RTTYModemModel->currentText();
}

bool rttyModemEnabled()
{
    return setup().modem().RTTYModemEnabled->isChecked();
}

void setRttyModemEnabled(bool on)
{
    setup().modem().RTTYModemEnabled->setChecked(on);
}

bool rttyModemEnabledAvailable()
{
    return setup().modem().RTTYModemEnabled->isEnabled();
}

void setRttyModemEnabledAvailable(bool available)
{
    setup().modem().RTTYModemEnabled->setEnabled(available);
}

bool mmttyEngineWindowEnabled()
{
    const QCheckBox *box = setup().rtty().MMTTYEngineWindowEnabled;
    return box->isEnabled() && box->isChecked();
}

void setMmttyEngineWindowEnabled(bool on)
{
    setup().rtty().MMTTYEngineWindowEnabled->setChecked(on);
}

bool mmttyAutoMinimize()
{
    return setup().rtty().MMTTYAutoMinimizeCheck->isChecked();
}

void setMmttyAutoMinimize(bool on)
{
    setup().rtty().MMTTYAutoMinimizeCheck->setChecked(on);
}

QString mmttyAutoFormatText(AutoFormat which)
{
    const MorvaneSetup &s = setup();
    if (!s.rtty().MMTTYAutoFormatEnableCheck->isChecked())
        return {};
    return s.rtty().MMTTYAutoFormatChars[std::size_t(which)]->text().trimmed();
}

void setMmttyAutoFormatEnabled(bool on)
{
    setup().rtty().MMTTYAutoFormatEnableCheck->setChecked(on);
}

void setMmttyAutoFormatChars(AutoFormat which, const QString &text)
{
    setup().rtty().MMTTYAutoFormatChars[std::size_t(which)]->setText(text);
}

CWKeyingMode cwKeyingMode()
{
    return CWKeyingMode(selected(setup().cw().CWKeyingMode));
}

void setCwKeyingMode(CWKeyingMode mode)
{
    select(setup().cw().CWKeyingMode, int(mode));
}

QComboBox *cwKeyerSerialPortList()
{
    return setup().cw().CWKeyerSerialPort;
}

bool xcvrCtrlAppKeyingAvailable()
{
    return setup().cw().CWKeyingMode[std::size_t(CWKeyingMode::XcvrCtrlApp)]->isEnabled();
}

void setXcvrCtrlAppKeyingAvailable(bool available)
{
    setup().cw().CWKeyingMode[std::size_t(CWKeyingMode::XcvrCtrlApp)]->setEnabled(available);
}

CWKeyboardMode cwKeyboardMode()
{
    return CWKeyboardMode(selected(setup().cw().CWKeyboardButton));
}

void setCwKeyboardMode(CWKeyboardMode mode)
{
    select(setup().cw().CWKeyboardButton, int(mode));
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
    const QCheckBox *box = setup().cw().CWAutoStartCheck;
    return box->isChecked() && ownEnabled(box);
}

void setCwAutoStart(bool on)
{
    setup().cw().CWAutoStartCheck->setChecked(on);
}

void setCwAutoStartAvailable(bool available)
{
    setup().cw().CWAutoStartCheck->setEnabled(available);
}

void setCwAutoStopAvailable(bool available)
{
    setup().cw().CWAutoStopCheck->setEnabled(available);
}

bool cwAutoStop()
{
    const QCheckBox *box = setup().cw().CWAutoStopCheck;
    return box->isChecked() && ownEnabled(box);
}

void setCwAutoStop(bool on)
{
    setup().cw().CWAutoStopCheck->setChecked(on);
}

CheckValue cwDisplayTransmittedCharacters()
{
    switch (setup().cw().CWDisplayTransmittedCharactersCheck->checkState()) {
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
    setup().cw().CWDisplayTransmittedCharactersCheck->setChecked(on);
}

void setCwDisplayTransmittedCharactersAvailable(bool available)
{
    setup().cw().CWDisplayTransmittedCharactersCheck->setEnabled(available);
}

QString phoneXcvrMode()
{
    return setup().phone().PhoneXcvrModeCombo->currentText();
}

void setPhoneXcvrModes(const QStringList &modes, const QString &current)
{
    QComboBox *box = setup().phone().PhoneXcvrModeCombo;
    {
        // Filling the list selects nothing: only `current` is a choice.
        const QSignalBlocker quiet(box);
        box->clear();
        box->addItems(modes);
        box->setCurrentIndex(-1);
    }
    box->setCurrentText(current);
}

bool selectPhoneXcvrMode(const QString &mode)
{
    return common::Common::SetCombo(setup().phone().PhoneXcvrModeCombo, mode);
}

QString phoneOffset()
{
    return setup().phone().PhoneOffset->text();
}

void setPhoneOffset(const QString &hz)
{
    setup().phone().PhoneOffset->setText(hz);
}

QString waveFileFolder()
{
    return setup().phone().WaveFileFolder->text();
}

void setWaveFileFolder(const QString &folder)
{
    setup().phone().WaveFileFolder->setText(folder);
}

MultiMedia &voicePlayer()
{
    return *setup().phone().MultiMedia;
}

bool phonePttEnabled()
{
    return setup().phone().PhonePTTEnableCheck->isChecked();
}

void setPhonePttEnabled(bool on)
{
    setup().phone().PhonePTTEnableCheck->setChecked(on);
}

} // namespace config
