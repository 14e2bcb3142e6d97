#pragma once

#include "config/tabs/TabBase.h"

#include <array>
#include <functional>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

namespace config {

// The Soundcard tab: the sound devices of PSK, RTTY and Phone, the RTTY
// audio channel and the desktop's mixer.
class SoundcardTab : public TabBase
{
public:
    explicit SoundcardTab(MorvaneSetup &setup);
    void connectSignals();
    QWidget *page();

    // Sound devices; each entry's item data is its device number, -1 the default.
    QComboBox *InputSoundcardCombo = nullptr;
    QComboBox *PSKRTTYOutputSoundcardCombo = nullptr;
    QComboBox *PhoneOutputSoundcardCombo = nullptr;
    std::array<QRadioButton *, 3> RTTYChannel{}; // Mono, Left, Right
    std::array<QPushButton *, 2> MixerCmd{};     // Reception, Transmission
    void InputSoundcardCombo_Click();
    void PSKRTTYOutputSoundcardCombo_Click();
    void PhoneOutputSoundcardCombo_Click();
    void RTTYChannel_Click(qint16 index);
    void MixerCmd_Click(qint16 index);

private:
    void createControls();
    void restartForSoundcard(QComboBox *list, bool output);
    QButtonGroup *m_rttyChannelGroup = nullptr;
};

} // namespace config
