#pragma once

#include "common/SingleForm.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace config {

// The configuration window, whose controls hold the live settings. Until its
// own work fills it, it holds the controls whose values the other subsystems
// read and set, with their captions; they do so only through
// config/LiveSettings.h, so that this header stays inside the folder.
class MorvaneSetup : public QWidget, public common::SingleForm<MorvaneSetup>
{
    Q_OBJECT

public:
    // Fills the lists and reads the settings the window keeps itself.
    void Form_Load();

    // Tabs 0 General ... 11 Contest.
    QTabWidget *SetupTab = nullptr;
    QLabel *ScommVersion = nullptr; // the serial layer's version text
    // The window's command buttons; so far only 3 "About".
    std::array<QPushButton *, 6> ConfigCmd{};

    // General and Display.
    QCheckBox *DiagModeCheck = nullptr; // "log debugging information"
    QCheckBox *ContestModeCheckbox = nullptr;
    QCheckBox *IdleTXStopCheck = nullptr; // "terminate transmission after long idle"
    QCheckBox *TransmitPaneControlChars = nullptr;
    QLineEdit *KeyboardTrialTransmit = nullptr;
    std::array<QLineEdit *, 12> FreqPreset{};
    std::array<QLineEdit *, 6> ModeTransmitPower{}; // by operating mode
    QCheckBox *SplitEnabledCheckbox = nullptr; // "split frequency operation"

    // PTT.
    // none, RTS, DTR, RTS + DTR, Xcvr Ctrl App
    std::array<QRadioButton *, 5> XmitPTTButton{};

    // Suite links.
    QGroupBox *OpModeFrame = nullptr; // " Operating Mode Selection"
    QLineEdit *PostQSYCommand = nullptr;
    QCheckBox *LedgerlyQSLMessagesCheck = nullptr;
    QPushButton *UDFSetupCmd = nullptr;
    std::array<QCheckBox *, 4> OnlineUploadCheck{}; // eQSL, LoTW, ClubLog, QRZ

    // PSK and the broadband monitor.
    std::array<QRadioButton *, 5> PSKModeButton{}; // SSB, RTTY, RTTY-R, PKT, PKT-R
    std::array<QRadioButton *, 6> RcvModeButton{};  // 0, 1, 2 and 5; 3 and 4 do not exist
    std::array<QRadioButton *, 6> XmitModeButton{};
    std::array<QRadioButton *, 2> WaterfallChannelIDButton{}; // traces, markers
    QCheckBox *MonitorEnable = nullptr;                         // "enable"

    // RTTY.
    QCheckBox *MMTTYEnabled = nullptr;
    // The engine's modulation: 0 AFSK LSB, 1 FSK LSB, 2 AFSK USB, 3 FSK USB.
    std::array<QRadioButton *, 4> MMTTYModeButton{};
    QCheckBox *MMTTYEngineWindowEnabled = nullptr;
    QCheckBox *MMTTYAutoMinimizeCheck = nullptr;
    QCheckBox *MMTTYAutoFormatEnableCheck = nullptr;
    std::array<QLineEdit *, 2> MMTTYAutoFormatChars{}; // initial, final
    QCheckBox *RTTYModemEnabled = nullptr;
    QCheckBox *SorrelinEnabled = nullptr;

    // CW.
    std::array<QRadioButton *, 9> CWKeyingMode{}; // 3 "Xcvr Ctrl App", 6 "external modem"
    std::array<QRadioButton *, 2> CWKeyboardButton{}; // character, word
    QCheckBox *CWAutoStartCheck = nullptr;
    QCheckBox *CWAutoStopCheck = nullptr;
    QCheckBox *CWDisplayTransmittedCharactersCheck = nullptr;
    QCheckBox *CWSendSlashCheck = nullptr;

    // Phone.
    QComboBox *PhoneXcvrModeCombo = nullptr;

    // Switches debugging and keeps the choice for the next start.
    void DiagModeCheck_Click();
    // Refreshes the main window's frequency boxes for the new choice.
    void SplitEnabledCheckbox_Click();
    // 3 places and shows the about box.
    void ConfigCmd_Click(qint16 index);

    // Relabels the data-mode rows for the transceiver's caption; nothing to
    // relabel yet.
    void UpdatePktDataCaption(const QString &caption);

private:
    friend class common::SingleForm<MorvaneSetup>;
    static constexpr auto kUnloadRank = common::UnloadRank::MorvaneSetup;
    MorvaneSetup();
    void createOptionGroups();
};

} // namespace config
