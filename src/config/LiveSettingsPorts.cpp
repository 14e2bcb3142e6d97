// The PTT and Soundcard tabs' controls as their owners load, apply and save
// them.
#include "config/LiveSettings.h"
#include "config/MorvaneSetup.h"
#include "config/tabs/PttTab.h"
#include "config/tabs/SoundcardTab.h"

#include <QComboBox>
#include <QRadioButton>

namespace config {

namespace {

// Loads, applies and saves the PTT and Soundcard choices through free functions. Modes, ports and
// channels are plain positions in the tab's arrays and lists, while sound devices are known by
// name or by the number stored with each entry. Getters return -1 for no choice, and setters
// ignore positions that do not exist, so a saved -1 can be loaded again without effect. The state
// stays in the widgets of the MorvaneSetup singleton.
MorvaneSetup &portsWindow()
{
    return MorvaneSetup::instance();
}

// An empty slot is skipped without shifting the count: if slot 0 is empty and slot 1 is checked,
// the result is 1.
template <std::size_t N> qint16 portsSetIndex(const std::array<QRadioButton *, N> &buttons)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (buttons[i] && buttons[i]->isChecked())
            return qint16(i);
    }
    return -1;
}

template <std::size_t N> void portsSetButton(std::array<QRadioButton *, N> &buttons, qint16 index)
{
    // Bounds and slot are tested in this order so that the array is never indexed with a bad
    // position.
    if (index >= 0 && std::size_t(index) < N && buttons[std::size_t(index)])
        buttons[std::size_t(index)]->setChecked(true);
}

} // namespace

qint16 RcvSquelchSpeedMaxButtonIndex()
{
    return portsWindow().RcvSquelchSpeedMaxButtonIndex();
}

qint16 pttMode()
{
    return portsSetIndex(portsWindow().ptt().XmitPTTButton);
}

void setPttMode(qint16 mode)
{
    portsSetButton(portsWindow().ptt().XmitPTTButton, mode);
}

bool pttModeAvailable(qint16 mode)
{
    const auto &buttons = portsWindow().ptt().XmitPTTButton;
    return mode >= 0 && std::size_t(mode) < buttons.size() && buttons[std::size_t(mode)]->isEnabled();
}

void setPttModeAvailable(qint16 mode, bool available)
{
    const auto &buttons = portsWindow().ptt().XmitPTTButton;
    // Modes outside the array are ignored, so callers may loop over more modes than the tab has
    // buttons.
    if (mode >= 0 && std::size_t(mode) < buttons.size())
        buttons[std::size_t(mode)]->setEnabled(available);
}

qint16 pttPort()
{
    return qint16(portsWindow().ptt().XmitPTTPortSel->currentIndex());
}

void setPttPort(qint16 port)
{
    QComboBox *list = portsWindow().ptt().XmitPTTPortSel;
    // In a list of four ports just 0 to 3 are accepted; 4 or -1 keeps the current entry.
    if (port >= 0 && port < list->count())
        list->setCurrentIndex(port);
}

QString rttyChannelCaption(qint16 channel)
{
    const auto &options = portsWindow().soundcard().RTTYChannel;
    return channel >= 0 && std::size_t(channel) < options.size()
               ? options[std::size_t(channel)]->text()
               : QString();
}

void selectRttyChannel(qint16 channel)
{
    const auto &options = portsWindow().soundcard().RTTYChannel;
    if (channel >= 0 && std::size_t(channel) < options.size())
        options[std::size_t(channel)]->setChecked(true);
}

qint16 rttyChannel()
{
    const auto &options = portsWindow().soundcard().RTTYChannel;
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (options[i]->isChecked())
            return qint16(i);
    }
    // No channel is checked; selectRttyChannel ignores this value.
    return -1;
}

QComboBox *soundList(SoundList which)
{
    MorvaneSetup &s = portsWindow();
    return which == SoundList::PskRttyInput    ? s.soundcard().InputSoundcardCombo
           : which == SoundList::PskRttyOutput ? s.soundcard().PSKRTTYOutputSoundcardCombo
                                               : s.soundcard().PhoneOutputSoundcardCombo;
}

bool selectSoundDevice(SoundList which, qint16 device, const QString &name)
{
    QComboBox *list = soundList(which);
    // The name has priority over the number, and case does not matter. -1 stands for not found, so
    // an empty name goes straight to the search by number.
    int entry = name.isEmpty() ? -1 : list->findText(name, Qt::MatchFixedString);
    if (entry < 0)
        entry = list->findData(int(device));
    // The saved device is not in the list, so the caller is told and the current selection
    // remains.
    if (entry < 0)
        return false;
    list->setCurrentIndex(entry);
    return true;
}

qint16 selectedSoundDevice(SoundList which)
{
    const QComboBox *list = soundList(which);
    // Without an entry there is no data, and toInt() would turn that into 0, a possible device
    // number.
    return list->currentIndex() < 0 ? -1 : qint16(list->currentData().toInt());
}

QString selectedSoundDeviceText(SoundList which)
{
    return soundList(which)->currentText();
}

} // namespace config
