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

// The RTTY tab: the engine, its modulation, transceiver modes and offsets,
// FSK keying, speed, shift, keyboard and auto format, the decoder, the
// engine's window and the RTTY tuning display with its markers.
class RttyTab : public SetupPage
{
public:
    explicit RttyTab(MorvaneSetup &setup);
    void connectSignals() override;
    QWidget *page() override;
    void showPttMode(qint16 mode, bool port) override;
    QLineEdit *setupTextBox(SetupText which) const override;
    void nameDataModes(const QString &lower, const QString &upper) override;

    // RTTY.
    QCheckBox *MMTTYEnabled = nullptr;
    // The engine's modulation: 0 AFSK LSB, 1 FSK LSB, 2 AFSK USB, 3 FSK USB.
    std::array<QRadioButton *, 4> MMTTYModeButton{};
    QCheckBox *MMTTYEngineWindowEnabled = nullptr;
    QCheckBox *MMTTYAutoMinimizeCheck = nullptr;
    QCheckBox *MMTTYAutoFormatEnableCheck = nullptr;
    std::array<QLineEdit *, 2> MMTTYAutoFormatChars{}; // initial, final
    QCheckBox *SorrelinEnabled = nullptr;
    std::array<QLineEdit *, 2> RTTYMarkerFreq{}; // Hz, as typed
    void RTTYMarkerFreq_Change(qint16 index);
    // RTTY tab's FSK port: item data 0 for "none" or a port, 1 for a plug-in.
    QComboBox *FSKPortCombo = nullptr;
    // The engine's, modem's and decoder's modules load these (rtty/engine/MMTTYModule.h)
    // through config/LiveSettings.h; their flags, besides this window's, guard them.
    QLabel *SoundCard = nullptr; // the engine's sound card, "multiple" for two or more
    // 0 "MMTTY Setup", 1 "MMTTY Profiles", 2 "Sorrelin Setup".
    std::array<QPushButton *, 3> MMTTYConfigCmd{};
    QLineEdit *MMTTYSpeed = nullptr; // baud; red while not a number
    QLineEdit *MMTTYShift = nullptr; // Hz
    QCheckBox *MMTTYReverseRcvCheck = nullptr;
    QCheckBox *MMTTYReverseXmitCheck = nullptr;
    QCheckBox *MMTTYUSOSCheck = nullptr;
    std::array<QRadioButton *, 2> MMTTYKeyboardButton{}; // character, word
    QCheckBox *MMTTYAutoStopCheck = nullptr;
    // By modulation: "LSB", "USB", "RTTY", "RTTY-R" and the data-mode pair.
    std::array<QComboBox *, 4> MMTTYXcvrModeCombo{};
    std::array<QLineEdit *, 4> RTTYModeOffset{}; // Hz; 0 AFSK, 1 FSK LSB, 3 FSK USB; no 2
    std::array<QLineEdit *, 2> RTTYOptimalOffset{}; // Hz; AFSK, FSK
    QPushButton *UpdateFSKControlCmd = nullptr;
    QComboBox *SorrelinSelector = nullptr; // "", then the decoders of the program's folder

    // The engine's window and the RTTY tuning display.
    QCheckBox *MMTTYOnTopCheck = nullptr;
    QCheckBox *MMTTYEngineXYSize = nullptr;
    std::array<QRadioButton *, 4> MMTTY_XYQuality{};
    std::array<QRadioButton *, 6> MMTTYEngineFFTWidth{}; // Auto, 500 ... 3000 Hz
    std::array<QRadioButton *, 2> MMTTYRcvDisplayButton{}; // waterfall, spectrum
    QSlider *MMTTYRcvIntensitySlider = nullptr;            // gain 1-10
    QLabel *MMTTYRcvIntensityDisplay = nullptr;
    QSlider *MMTTYWaterfallTraceWidthSlider = nullptr; // 1-8
    QLabel *MMTTYWaterfallTraceWidth = nullptr;
    std::array<QRadioButton *, 2> MMTTYWaterfallColorButton{}; // mono, synthetic
    QCheckBox *MMTTYXYDisplayEnabled = nullptr;
    QCheckBox *MMTTYXYDisplayReversed = nullptr;
    void MMTTYEnabled_Click();
    void MMTTYModeButton_Click(qint16 index);
    void MMTTYXcvrModeCombo_Click(qint16 index);
    void FSKPortCombo_Click();
    void UpdateFSKControlCmd_Click();
    void MMTTYSpeed_Change();
    void MMTTYShift_Change();
    void MMTTYReverseCheck_Click(bool transmit);
    void MMTTYUSOSCheck_Click();
    // Keyboard mode, auto stop and auto format: the engine's parameters saved.
    void MMTTYParameter_Click(const char *handler);
    void RTTYModeOffset_KeyUp();
    void RTTYOptimalOffset_KeyUp();
    void SorrelinEnabled_Click();
    void SorrelinSelector_Click();
    void MMTTYConfigCmd_Click(qint16 index);
    void MMTTYEngineWindowEnabled_Click();
    void MMTTYOnTopCheck_Click();
    void MMTTYAutoMinimizeCheck_Click();
    void MMTTYEngineXYSize_Click();
    void MMTTY_XYQuality_Click(qint16 index);
    void MMTTYEngineFFTWidth_Click(qint16 index);
    void MMTTYRcvDisplayButton_Click(qint16 index);
    // Slider family: Change writes the label; Scroll and Click save unless ignoring.
    enum class RttySlider { Gain, TraceWidth };
    void RttySlider_Change(RttySlider which);
    void RttySlider_Scroll(RttySlider which);
    void RttySlider_Click(RttySlider which);
    void MMTTYWaterfallColorButton_Click(qint16 index);
    void MMTTYXYDisplayEnabled_Click();
    void MMTTYXYDisplayReversed_Click();
    void RTTYMarkerFreq_DblClick(qint16 index);

private:
    void createControls();
    QButtonGroup *m_engineModeGroup = nullptr;
    QButtonGroup *m_mmttyKeyboardGroup = nullptr;
    QButtonGroup *m_xyQualityGroup = nullptr;
    QButtonGroup *m_fftWidthGroup = nullptr;
    QButtonGroup *m_mmttyRcvDisplayGroup = nullptr;
    QButtonGroup *m_mmttyColorGroup = nullptr;
};

} // namespace config

namespace rtty {
// Brings the RTTY tab into the configuration window.
void registerRttySetupPage();
} // namespace rtty
