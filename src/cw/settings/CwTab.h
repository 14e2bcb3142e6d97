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

// The CW tab: keying path and port, PTT during CW, weights, keyboard
// sending, cut numbers, offset, transceiver mode and the WinKey frame.
class CwTab : public SetupPage
{
public:
    explicit CwTab(MorvaneSetup &setup);
    void connectSignals() override;
    QWidget *page() override;
    void showPttMode(qint16 mode, bool port) override;

    // CW.
    std::array<QRadioButton *, 9> CWKeyingMode{};     // 3 "Xcvr Ctrl App", 6 "external modem"
    std::array<QRadioButton *, 2> CWKeyboardButton{}; // character, word
    QCheckBox *CWAutoStartCheck = nullptr;
    QCheckBox *CWAutoStopCheck = nullptr;
    QCheckBox *CWDisplayTransmittedCharactersCheck = nullptr;
    QCheckBox *CWSendSlashCheck = nullptr;
    QCheckBox *CWKeyerParallelPortRadioPTT = nullptr; // "select radio && key PTT"
    QCheckBox *CWPTTEnableCheck = nullptr;    // CW tab: "assert PTT during CW"
    // The CW transceiver loads and saves these (cw/CWXcvr.h); its flag, not
    // this window's, guards them.
    QComboBox *CWKeyerSerialPort = nullptr;          // "", "COM1" ... "COM64"
    QComboBox *CWKeyerParallelPortCombo = nullptr;   // "", "lpt1" ... "lpt4", "custom"
    QLineEdit *CWKeyerParallelPortAddress = nullptr; // hexadecimal base
    QComboBox *CWKeyerParallelPortSignal = nullptr;
    // 0 "Keyboard mode", 1 "Weight", 2 "PTT", 7 "Cut numbers"; inside the
    // WinKey frame 3 "speed potentiometer", 4 "paddle", 5 "sidetone", 6 "timing".
    std::array<QGroupBox *, 8> CWEngineConfigFrame{};
    std::array<QLineEdit *, 2> CWPTTOffsets{}; // lead, lag (ms)
    std::array<QPushButton *, 2> CWPTTOffsetsUpCmd{};
    std::array<QPushButton *, 2> CWPTTOffsetsDownCmd{};
    // dot, dash, element space, character space, word space
    std::array<QLineEdit *, 5> CWWeight{};
    std::array<QPushButton *, 5> WeightUpCmd{};
    std::array<QPushButton *, 5> WeightDownCmd{};
    std::array<QRadioButton *, 2> CutZero{}; // T, O
    QCheckBox *CutCWMacrosCheck = nullptr;
    QCheckBox *CWNoSidebandChangeCheck = nullptr;
    QLineEdit *CWOffset = nullptr; // Hz
    QComboBox *CWXcvrModeCombo = nullptr;

    void CWKeyingMode_Click(qint16 index);
    void CWKeyerSerialPort_Click();
    void CWKeyerParallelPortCombo_Click();
    void CWKeyerParallelPortAddress_Change();
    void CWKeyerParallelPortSignal_Click();
    void CWKeyerParallelPortRadioPTT_Click();
    void CWPTTEnableCheck_Click();
    void CWPTTOffsets_Change(qint16 index);
    void CWPTTOffsetsUpCmd_Click(qint16 index);
    void CWPTTOffsetsDownCmd_Click(qint16 index);
    void CWWeight_Change(qint16 index);
    void WeightUpCmd_Click(qint16 index);
    void WeightDownCmd_Click(qint16 index);
    // The check boxes and the cut-zero option that only save.
    void CWSettingsCheck_Click(const char *handler);
    void CutCWMacrosCheck_Click();
    void CWDisplayTransmittedCharactersCheck_Click();
    void CWKeyboardButton_Click(qint16 index);
    void CWOffset_Change();
    void CWXcvrModeCombo_Click();

    // WinKey frame: what the keyer chip is told; the CW transceiver saves it.
    QGroupBox *WinKeyConfigFrame = nullptr;     // "WinKey (version v)" once a chip answered
    QGroupBox *WinKeyOutputPortFrame = nullptr; // chips of version 20 and later
    QCheckBox *WinKeyOutputPort1Check = nullptr;
    QCheckBox *WinKeyOutputPort2Check = nullptr;
    std::array<QRadioButton *, 2> SpeedPotConnection{}; // 2-wire, 3-wire
    std::array<QLineEdit *, 2> SpeedPotBound{};         // minimum, maximum wpm
    // iambic B, iambic A, ultimatic, bug/straight
    std::array<QRadioButton *, 4> WinKeyPaddleMode{};
    QCheckBox *WinKeyPaddleSwapCheck = nullptr;
    QCheckBox *WinKeyPaddleEchoBackCheck = nullptr;
    QCheckBox *WinKeyAutoSpaceCheck = nullptr;
    QLineEdit *WinKeyPaddleSwitchPoint = nullptr; // % of a dot
    QComboBox *WinKeyHangTimeSelector = nullptr;
    QComboBox *WinKeyUltimaticPrioritySelector = nullptr;
    QCheckBox *CWWinKeySideTone = nullptr;
    QCheckBox *CWWinKeyPaddleOnlySideTone = nullptr;
    QComboBox *CWWinkKeySidetoneSelector = nullptr; // Hz
    QLineEdit *FarnsworthWPM = nullptr;
    QLineEdit *WinKeyCompensation = nullptr;   // ms
    QLineEdit *WinKeyFirstExtension = nullptr; // ms
    QLineEdit *WinKeyDotDashRatio = nullptr;   // 50 is 1:3

    void WinKeyOutputPortCheck_Click(qint16 port);
    // The hang-time and priority selectors and the paddle controls: one
    // command each, then the save.
    void WinKeyPinConfig_Click(const char *handler);
    void WinKeyPaddle_Click(const char *handler);
    void SpeedPot_Change(const char *handler);
    void CWWinkKeySidetoneSelector_Click();
    void CWWinKeyPaddleOnlySideTone_Click();
    void CWWinKeySideTone_Click();
    // The timing boxes, sent only in CW with WinKey keying.
    enum class WinKeyTiming { Farnsworth, Compensation, FirstExtension, DotDashRatio,
                              PaddleSwitchPoint };
    void WinKeyTiming_Change(WinKeyTiming box);

private:
    void createControls();
    QButtonGroup *m_keyingModeGroup = nullptr;
    QButtonGroup *m_keyboardGroup = nullptr;
    void createWinKeyControls();
    void connectWinKeySignals();
    QGroupBox *winKeyFrame();
    QButtonGroup *m_speedPotGroup = nullptr;
    QButtonGroup *m_winKeyPaddleGroup = nullptr;
    QButtonGroup *m_cutZeroGroup = nullptr;
};

} // namespace config

namespace cw {
// Brings the CW tab into the configuration window.
void registerSetupPage();
} // namespace cw
