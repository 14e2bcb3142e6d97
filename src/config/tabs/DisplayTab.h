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

// The Display tab: fonts and colours of the main window's panes, transmit
// pane and tuning display, with their previews.
class DisplayTab : public TabBase
{
public:
    explicit DisplayTab(MorvaneSetup &setup);
    void connectSignals();
    QWidget *page();

    QLineEdit *KeyboardTrialTransmit = nullptr;
    // Display tab. Arrays by receive pane 0-2; index 3 of the font arrays is
    // the tuning display's frequency scale. Colours are 0x00BBGGRR.
    std::array<QLineEdit *, 3> TrialReceive{};  // received text in the pane's colours
    std::array<QLineEdit *, 3> TrialTransmit{}; // transmitted text echoed into the pane
    // 0-2 the panes' text, 3 the sub-band, 4 the out-of-sub-band colour.
    std::array<QPushButton *, 5> FontColorCmd{};
    std::array<QPushButton *, 3> BackColorCmd{};
    std::array<QLabel *, 4> FontSelector{}; // the font's name; a double-click chooses
    std::array<QSlider *, 4> SizeSlider{};  // 6 to 24 points
    std::array<QLabel *, 4> SizeLabel{};    // the size as saved, fraction kept
    QPushButton *KeyboardColorCmd = nullptr;
    QPushButton *KeyboardBackColorCmd = nullptr;
    QLabel *KeyboardFontSelector = nullptr;
    QSlider *KeyboardSizeSlider = nullptr;
    QLabel *KeyboardSizeLabel = nullptr;
    // Transmitted text, spectrum trace, selected channel, monitor markers.
    std::array<QPushButton *, 4> SetColorCmd{};
    // 0 light on dark (black marker strip), 1 dark on light.
    std::array<QRadioButton *, 2> BackGroundColorOptimizationButton{};
    std::array<QFrame *, 2> SubbandColorSwatch{}; // the scale's two colours, live
    QCheckBox *BandSegmentCheckbox = nullptr;     // "highlight PSK && RTTY sub-bands"
    QPushButton *DefaultColorCmd = nullptr;
    // Display tab. Copies the panes' fonts and colours into the previews,
    // font labels and sliders (not the scale's, index 3).
    void UpdateDisplayFontsColors();
    void TransmittedFontColorCmd_Click();
    void SpectrumTraceColorCmd_Click();
    void SelectedChannelLabelColorCmd_Click();
    void MonitorChannelColorCmd_Click();
    void FontColorCmd_Click(qint16 index);
    void BackColorCmd_Click(qint16 index);
    void SetColorCmd_Click(qint16 index);
    void FontSelector_DblClick(qint16 index);
    // The size sliders act on the operator's moves only.
    void SizeSlider_Scroll(qint16 index);
    void KeyboardColorCmd_Click();
    void KeyboardBackColorCmd_Click();
    void KeyboardFontSelector_DblClick();
    void KeyboardSizeSlider_Scroll();
    void DefaultColorCmd_Click();
    void BackGroundColorOptimizationButton_Click(qint16 index);
    void BandSegmentCheckbox_Click();

private:
    void createControls();
    // Shows a warning of the Display tab.
    void warn(const QString &text);
    // The transmit pane's text recoloured in the preview's text colour, the
    // caret after the end.
    void recolourKeyboard();
    // The font choice of a pane (0-2) or the scale (3) in the size controls.
    void showFontChoice(QLabel *selector, QSlider *slider, QLabel *label,
                        const platform::FontChoice &font);
    QButtonGroup *m_backgroundGroup = nullptr;
};

} // namespace config
