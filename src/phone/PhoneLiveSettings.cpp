// The Phone tab's controls as the phone transceiver and the voice messages
// read them.
#include "common/Combos.h"
#include "config/LiveSettings.h"
#include "config/SetupPage.h"
#include "phone/PhoneTab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace config {

QString phoneXcvrMode()
{
    return registeredPage<PhoneTab>().PhoneXcvrModeCombo->currentText();
}

void setPhoneXcvrModes(const QStringList &modes, const QString &current)
{
    QComboBox *box = registeredPage<PhoneTab>().PhoneXcvrModeCombo;
    {
        // Filling the list selects nothing: only `current` is a choice.
        const QSignalBlocker quiet(box);
        // Adding items to an empty combo box makes Qt select the first one, hence the reset to -1
        // below. Signals stay blocked meanwhile, so listeners never see these passing selections.
        box->clear();
        box->addItems(modes);
        box->setCurrentIndex(-1);
    }
    // Runs after the blocker's scope has ended, so this change is signalled. In a combo box that
    // is not editable, a text missing from the list leaves nothing selected.
    box->setCurrentText(current);
}

bool selectPhoneXcvrMode(const QString &mode)
{
    return common::Common::SetCombo(registeredPage<PhoneTab>().PhoneXcvrModeCombo, mode);
}

QString phoneOffset()
{
    return registeredPage<PhoneTab>().PhoneOffset->text();
}

void setPhoneOffset(const QString &hz)
{
    registeredPage<PhoneTab>().PhoneOffset->setText(hz);
}

QString waveFileFolder()
{
    return registeredPage<PhoneTab>().WaveFileFolder->text();
}

void setWaveFileFolder(const QString &folder)
{
    registeredPage<PhoneTab>().WaveFileFolder->setText(folder);
}

MultiMedia &voicePlayer()
{
    // Hands out the page's own player, so the reference is good only as long as the page keeps it.
    return *registeredPage<PhoneTab>().MultiMedia;
}

bool phonePttEnabled()
{
    return registeredPage<PhoneTab>().PhonePTTEnableCheck->isChecked();
}

void setPhonePttEnabled(bool on)
{
    // Qt signals toggled only when the state really changes; setting the same value again is
    // silent.
    registeredPage<PhoneTab>().PhonePTTEnableCheck->setChecked(on);
}

} // namespace config
