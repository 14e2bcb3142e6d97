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

class MultiMedia;

// The Phone tab: the transceiver mode, offset and PTT for Phone, and the
// voice messages' folder and player.
class PhoneTab : public TabBase
{
public:
    explicit PhoneTab(MorvaneSetup &setup);
    void connectSignals();
    QWidget *page();

    // Phone.
    QLineEdit *WaveFileFolder = nullptr; // the voice messages' folder
    QComboBox *PhoneXcvrModeCombo = nullptr;
    QCheckBox *PhonePTTEnableCheck = nullptr; // "assert PTT during Phone"
    QLineEdit *PhoneOffset = nullptr;            // Hz
    QPushButton *BrowseWaveFileFolderCmd = nullptr;
    config::MultiMedia *MultiMedia = nullptr; // the voice messages' player
    void PhoneOffset_Change();
    void PhoneXcvrModeCombo_Click();
    void PhonePTTEnableCheck_Click();
    void BrowseWaveFileFolderCmd_Click();
    void MultiMedia_Done();

private:
    void createControls();

};

} // namespace config
