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

// The External Modem tab: the modem, its model, speed, shift and
// modulation with transceiver modes and offsets, its serial port, and the
// transmit pane's control characters.
class ModemTab : public SetupPage
{
public:
    explicit ModemTab(MorvaneSetup &setup);
    void connectSignals() override;
    QWidget *page() override;
    void nameDataModes(const QString &lower, const QString &upper) override;
    QList<QComboBox *> portLists() const override { return {ModemPortSel}; }

    QComboBox *ModemPortSel = nullptr;   // the same, for the external modem
    QCheckBox *RTTYModemEnabled = nullptr;
    // External Modem tab.
    QComboBox *RTTYModemModel = nullptr;
    QComboBox *RTTYModemSpeedCombo = nullptr; // item data: the model's parameter number
    QComboBox *RTTYModemShiftCombo = nullptr;
    QCheckBox *RTTYModemUSOSCheck = nullptr;
    QCheckBox *RTTYModemReverseRcvCheck = nullptr;
    QCheckBox *RTTYModemReverseXmitCheck = nullptr;
    std::array<QRadioButton *, 4> RTTYModemModeButton{};
    std::array<QComboBox *, 4> RTTYModemXcvrModeCombo{};
    std::array<QLineEdit *, 4> RTTYModemModeOffset{}; // no 2
    std::array<QLineEdit *, 2> RTTYModemOptimalOffset{};
    QComboBox *ModemSpeedSel = nullptr;
    QComboBox *ModemWordlenSel = nullptr;
    QComboBox *ModemStopBitsSel = nullptr;
    QComboBox *ModemParitySel = nullptr;
    QPushButton *ResetRttyModemCmd = nullptr;
    void RTTYModemEnabled_Click();
    void RTTYModemModel_Click();
    void RTTYModemSpeedCombo_Click();
    void RTTYModemShiftCombo_Click();
    void RTTYModemUSOSCheck_Click();
    void RTTYModemReverseCheck_Click(bool transmit);
    void RTTYModemModeButton_Click(qint16 index);
    void RTTYModemXcvrModeCombo_Click(qint16 index);
    void RTTYModemModeOffset_KeyUp();
    void RTTYModemOptimalOffset_KeyUp();
    void ModemPortSel_Click();
    // Speed, word length, stop bits, parity: the one-based position to the port.
    enum class ModemLine { Speed, Wordlen, StopBits, Parity };
    void ModemLineSel_Click(ModemLine which);
    void ResetRttyModemCmd_Click();
    QCheckBox *TransmitPaneControlChars = nullptr;
    void TransmitPaneControlChars_Click();

private:
    void createControls();
    QButtonGroup *m_modemModeGroup = nullptr;
};

} // namespace config

namespace rtty {
// Brings the External Modem tab into the configuration window.
void registerModemSetupPage();
} // namespace rtty
