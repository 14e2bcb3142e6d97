// The Phone tab's controls as the phone transceiver and the voice messages
// read them.
#include "common/Combos.h"
#include "config/LiveSettings.h"
#include "config/MorvaneSetup.h"
#include "phone/PhoneTab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace config {

namespace {

MorvaneSetup &phoneWindow()
{
    return MorvaneSetup::instance();
}

} // namespace

QString phoneXcvrMode()
{
    return phoneWindow().page<PhoneTab>().PhoneXcvrModeCombo->currentText();
}

void setPhoneXcvrModes(const QStringList &modes, const QString &current)
{
    QComboBox *box = phoneWindow().page<PhoneTab>().PhoneXcvrModeCombo;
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
    return common::Common::SetCombo(phoneWindow().page<PhoneTab>().PhoneXcvrModeCombo, mode);
}

QString phoneOffset()
{
    return phoneWindow().page<PhoneTab>().PhoneOffset->text();
}

void setPhoneOffset(const QString &hz)
{
    phoneWindow().page<PhoneTab>().PhoneOffset->setText(hz);
}

QString waveFileFolder()
{
    return phoneWindow().page<PhoneTab>().WaveFileFolder->text();
}

void setWaveFileFolder(const QString &folder)
{
    phoneWindow().page<PhoneTab>().WaveFileFolder->setText(folder);
}

MultiMedia &voicePlayer()
{
    return *phoneWindow().page<PhoneTab>().MultiMedia;
}

bool phonePttEnabled()
{
    return phoneWindow().page<PhoneTab>().PhonePTTEnableCheck->isChecked();
}

void setPhonePttEnabled(bool on)
{
    phoneWindow().page<PhoneTab>().PhonePTTEnableCheck->setChecked(on);
}

} // namespace config
