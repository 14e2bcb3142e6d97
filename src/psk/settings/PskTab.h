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

// The PSK tab: the receiver's demodulation, squelch, tracking and tuning
// display, the transmitter's modulation and identification, the offsets,
// the transceiver mode for PSK and the sound card's clock correction.
class PskTab : public SetupPage
{
public:
    explicit PskTab(MorvaneSetup &setup);
    void connectSignals() override;
    QWidget *page() override;
    QLineEdit *setupTextBox(SetupText which) const override;

    // PSK and the broadband monitor.
    std::array<QRadioButton *, 5> PSKModeButton{}; // SSB, RTTY, RTTY-R, PKT, PKT-R
    std::array<QRadioButton *, 6> RcvModeButton{}; // 0, 1, 2 and 5; 3 and 4 do not exist
    std::array<QRadioButton *, 6> XmitModeButton{};
    std::array<QRadioButton *, 2> WaterfallChannelIDButton{}; // traces, markers
    // 0 fast, 1 slow, 2 slider.
    std::array<QRadioButton *, 3> RcvSquelchSpeedButton{};
    QSlider *RcvSquelchSpeedSettingSlider = nullptr;
    QLabel *RcvSquelchSpeedSettingDisplay = nullptr;
    QSlider *RcvAFCLimitSlider = nullptr; // Hz; 3000 is Doppler AFC
    QLabel *RcvAFCLimitDisplay = nullptr;
    QSlider *RcvSearchLimitSlider = nullptr; // Hz
    QLabel *RcvSearchLimitDisplay = nullptr;
    QPushButton *DopplerAFCCmd = nullptr;
    QLineEdit *OptimalOffset = nullptr;                // Hz
    std::array<QRadioButton *, 2> RcvDisplayButton{};  // waterfall, spectrum
    std::array<QSlider *, 2> RcvIntensitySlider{};     // waterfall, spectrum gain
    std::array<QLabel *, 2> RcvIntensityDisplay{};
    QSlider *RcvClippingSlider = nullptr;
    QLabel *RcvClippingDisplay = nullptr;
    QSlider *RcvSmoothingSlider = nullptr;
    QLabel *RcvSmoothingDisplay = nullptr;
    QSlider *WaterfallTraceWidthSlider = nullptr; // pixels
    QLabel *WaterfallTraceWidth = nullptr;
    std::array<QLineEdit *, 2> PSKMarkerFreq{};          // red, blue; Hz
    std::array<QRadioButton *, 2> WaterfallColorButton{}; // mono, synthetic
    std::array<QRadioButton *, 5> XmitCWIDButton{};      // 1-4; 0 does not exist
    QLineEdit *XmitCWID = nullptr;
    QLineEdit *XmitOffset = nullptr; // Hz
    QLineEdit *PSKOffset = nullptr;  // Hz
    QLineEdit *ClockAdjust = nullptr; // ppm

    qint16 GetReceiveSquelchSpeed();
    void DisplayAppropriateSquelchControls();
    // Sliders by config::PskSlider: Change writes the label (and, for the AFC
    // limit, colours the main window's AFC label and saves); Scroll, at each
    // step of the operator's, and Click apply and save.
    QSlider *pskSlider(int which) const;
    void PskSlider_Change(int which);
    void PskSlider_Scroll(int which);
    void PskSlider_Click(int which);
    void DopplerAFCCmd_Click();
    void RcvSquelchSpeedButton_Click(qint16 index);
    void RcvDisplayButton_Click(qint16 index);
    void WaterfallColorButton_Click(qint16 index);
    void WaterfallChannelIDButton_Click(qint16 index);
    void RcvModeButton_Click(qint16 index);
    void XmitModeButton_Click(qint16 index);
    void XmitCWIDButton_Click(qint16 index);
    void XmitCWID_Change();
    void PSKModeButton_Click(qint16 index);
    void OptimalOffset_Change();
    void XmitOffset_Change();
    void PSKOffset_KeyUp();
    void ClockAdjust_Change();
    void PSKMarkerFreq_Change(qint16 index);
    void PSKMarkerFreq_DblClick(qint16 index);

    // Either direction set to one of the QPSK modulations.
    bool qpskSelected() const;
    // The transceiver-mode buttons of the packet data modes take their names.
    void nameDataModes(const QString &lower, const QString &upper) override;

private:
    void createControls();
    QString m_lastClockAdjust = QStringLiteral("0"); // the box's last value in the engine's range
    QButtonGroup *m_pskModeGroup = nullptr;
    QButtonGroup *m_rcvModeGroup = nullptr;
    QButtonGroup *m_xmitModeGroup = nullptr;
    QButtonGroup *m_channelIdGroup = nullptr;
    // A PSK slider's apply operations and save, reported under its event's name.
    void applySlider(int which, const char *event);
    // The display's smoothing, the chosen display kind's gain and the clipping
    // to the PSK transceiver.
    void applyReceiveDisplayParameters();
    std::array<QSlider *, 8> m_pskSliders{};
    std::array<QLabel *, 8> m_pskSliderLabels{};
    QButtonGroup *m_squelchSpeedGroup = nullptr;
    QButtonGroup *m_rcvDisplayGroup = nullptr;
    QButtonGroup *m_waterfallColorGroup = nullptr;
    QButtonGroup *m_cwidGroup = nullptr;
};

} // namespace config

namespace psk {
// Brings the PSK tab into the configuration window.
void registerSetupPage();
} // namespace psk
