#pragma once

#include "config/SetupPage.h"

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
class PhoneTab : public SetupPage
{
public:
    explicit PhoneTab(MorvaneSetup &setup);
    void connectSignals() override;
    QWidget *page() override;
    void showPttMode(qint16 mode, bool port) override;
    // The voice messages' folder as stored, and saved on the window's closing.
    void load() override;
    void saveClosingKeys(const SaveKey &save) override;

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

namespace phone {
// Brings the Phone tab into the configuration window.
void registerSetupPage();
} // namespace phone
