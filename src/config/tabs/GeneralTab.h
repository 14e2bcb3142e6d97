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

// The General tab: the station's identity, program-wide options, outgoing
// spots, automatic archiving, preset frequencies, the help browser, the
// operating mode for each transceiver mode, the post-QSY command and the
// buttons that open other windows.
class GeneralTab : public TabBase
{
public:
    explicit GeneralTab(MorvaneSetup &setup);
    void connectSignals();
    QWidget *page();

    // 0 "Display Error Log", 1 "TMC", 2 "Position && Vector", 3 "About",
    // 4 "MultiRadio", 5 "Audio Recording".
    std::array<QPushButton *, 6> ConfigCmd{};
    QCheckBox *DualMonitorCheck = nullptr; // "use multiple monitors"
    QCheckBox *DiagModeCheck = nullptr;    // "log debugging information"
    QCheckBox *IdleTXStopCheck = nullptr; // "terminate transmission after long idle"
    std::array<QLineEdit *, 12> FreqPreset{};
    QCheckBox *SplitEnabledCheckbox = nullptr;      // "split frequency operation"
    // General tab.
    // Station, operator and owner callsigns, the operator's first name.
    std::array<QLineEdit *, 4> MyCallsign{};
    QCheckBox *WaterfallRightclickModeCheck = nullptr;
    QCheckBox *SlashZeroCheckbox = nullptr;
    QCheckBox *TooltipsCheckbox = nullptr; // "show control explanations"
    QCheckBox *SpotIOTAPOTASOTAWWFFCheck = nullptr;
    std::array<QRadioButton *, 2> SpotGridsFormat{};
    QCheckBox *SpotSplitCheckbox = nullptr;
    QGroupBox *AutoArchiveFrame = nullptr;
    std::array<QCheckBox *, 2> AutoArchiveCheckbox{}; // enable, timestamp
    QLineEdit *ArchiveFoldername = nullptr;
    QPushButton *ArchiveFoldernameSelectCmd = nullptr;
    QLineEdit *BrowserPathname = nullptr; // empty: the desktop's browser
    QPushButton *BrowserSelectCmd = nullptr;

    // Operating mode chosen for each transceiver mode.
    QGroupBox *OpModeFrame = nullptr; // " Operating Mode Selection"
    std::array<QComboBox *, MorvaneSetup::kOpModes> OpModeSelectCombo{};
    std::array<QLabel *, 2> OpModePKTDataLabel{}; // rows 6 and 7, relabelled at run time
    QLineEdit *PostQSYCommand = nullptr;
    // General tab.
    void LoadPresetFrequencies();
    void MyCallsign_Change(qint16 index);
    // Saves the choice, re-links the transceiver's frequency and refreshes
    // the main window's frequency boxes.
    void SplitEnabledCheckbox_Click();
    void IdleTXStopCheck_Click();
    void DualMonitorCheck_Click();
    // Switches debugging and keeps the choice for the next start.
    void DiagModeCheck_Click();
    void TooltipsCheckbox_Click();
    void SpotIOTAPOTASOTAWWFFCheck_Click();
    void SpotGridsFormat_Click(qint16 index);
    void SpotSplitCheckbox_Click();
    void AutoArchiveCheckbox_Click(qint16 index);
    void ArchiveFoldername_KeyUp(qint16 KeyCode, qint16 Shift);
    void ArchiveFoldernameSelectCmd_Click();
    void FreqPreset_Change(qint16 index);
    void BrowserSelectCmd_Click();
    // 0 the error log, 1 timed macros, 2 position, 3 about, 4 radios,
    // 5 QSO audio.
    void ConfigCmd_Click(qint16 index);
    void ModeTransmitPower_KeyDown(qint16 index, qint16 &KeyCode, qint16 Shift);
    void ModeTransmitPower_KeyPress(qint16 index, qint16 &KeyAscii);
    void ModeTransmitPower_KeyUp(qint16 index, qint16 &KeyCode, qint16 Shift);
    // Saves the row's choice as General\OpMode<index>.
    void OpModeSelectCombo_Click(qint16 index);

private:
    void createControls();
    QButtonGroup *m_spotGridsGroup = nullptr;
};

} // namespace config
