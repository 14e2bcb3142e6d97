#pragma once

#include "config/SetupPage.h"

#include <array>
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

// The Broadband Decode tab: the monitor that decodes every PSK signal of
// the tuning display, its channels' settings and its two lists.
class BroadbandTab : public SetupPage
{
public:
    explicit BroadbandTab(MorvaneSetup &setup);
    void connectSignals() override;
    QWidget *page() override;

    QCheckBox *MonitorEnable = nullptr;                       // "enable"
    QCheckBox *ChannelMonitorCheck = nullptr;
    QLineEdit *MonitorChannelAFC = nullptr; // 0-1000 Hz
    QLineEdit *MonitorTimeout = nullptr;    // minutes
    QLineEdit *MonitorSquelchLevel = nullptr; // 0-99
    std::array<QRadioButton *, 2> MonitorSquelchSpeed{}; // fast, slow
    QLineEdit *MonitorDecodingStartTrigger = nullptr; // 200 ms ticks
    QLineEdit *MonitorDecodingStopTrigger = nullptr;
    QPushButton *SelectHeardFontCmd = nullptr;
    QCheckBox *DisplayDXCCPrefixCheck = nullptr;
    QPushButton *DisplayStationsHeardCmd = nullptr;
    QLineEdit *HeardOnceAge = nullptr;     // minutes, saved as typed
    QLineEdit *HeardMultipleAge = nullptr; // minutes, saved as typed
    QCheckBox *AutoSpotCheck = nullptr;
    QCheckBox *DisplayHeardQualityStrengthCheck = nullptr;
    QCheckBox *DisplayHeardTextCheck = nullptr;
    QPushButton *SelectMonitorFontCmd = nullptr;
    QPushButton *DisplayChannelMonitorCmd = nullptr;
    QCheckBox *AlwaysShowChannelMarkersCheck = nullptr;
    std::array<QRadioButton *, 2> TextDisplayModeButton{};

    void MonitorEnable_Click();
    void ChannelMonitorCheck_Click();
    void DisplayStationsHeardCmd_Click();
    void DisplayChannelMonitorCmd_Click();
    void DisplayDXCCPrefixCheck_Click();
    void DisplayHeardQualityStrengthCheck_Click();
    void DisplayHeardTextCheck_Click();
    void AutoSpotCheck_Click();
    void AlwaysShowChannelMarkersCheck_Click();
    void TextDisplayModeButton_Click(qint16 index);
    void HeardOnceAge_Change();
    void HeardMultipleAge_Change();
    // The five converting boxes by MonitorNumber.
    enum class MonitorNumber { AFC, SquelchLevel, StartTrigger, StopTrigger, Timeout };
    void MonitorNumber_Change(MonitorNumber box);
    void MonitorSquelchSpeed_Click(qint16 index);
    void SelectHeardFontCmd_Click();
    void SelectMonitorFontCmd_Click();

private:
    void createControls();
    // The monitor's box as a 16-bit number: 0 for no number, `bound` (or
    // 32767 without one) for a number beyond 16 bits; a value above the bound
    // is rewritten to it in the box.
    qint16 monitorNumber(QLineEdit *box, std::optional<qint16> bound);
    QButtonGroup *m_monitorSquelchGroup = nullptr;
    QButtonGroup *m_textDisplayGroup = nullptr;
};

} // namespace config

namespace monitor {
// Brings the Broadband Decode tab into the configuration window.
void registerSetupPage();
} // namespace monitor
