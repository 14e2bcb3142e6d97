#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

class QCheckBox;
class QFont;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace tuning {

class PanSlider;
class PanTrack;
class PictureBox;

// The tuning display of the main window: the waterfall or spectrum, its
// frequency scale and marker strip, the vector display, the signal bar, and
// the zoom, pan and height controls with the mouse on them.
class TuningPanel
{
public:
    // What the panel needs of the window that holds it.
    struct Host
    {
        std::function<void()> restoreFocus;
        std::function<void()> restoreWindowState;
        std::function<qint32()> outerHeightTwips;
        std::function<void(qint32)> setOuterHeightTwips;
        std::function<void()> resetMacroToolTip;
        // Which mode's scale and mouse the display serves; neither in CW or phone.
        std::function<bool()> pskShown;
        std::function<bool()> rttyShown;
        // The main window's display: the scale redrawn as it does it, the
        // zoom it keeps, and its layout around the height steps.
        std::function<void()> drawFrequencyScale;
        std::function<qint16()> zoom;
        std::function<void(qint16)> setZoom;
        std::function<void(bool)> setIgnoreResize;
        std::function<qint32()> originalWaterfallHeightTwips;
        std::function<void()> resizeWindow;
        std::function<void()> saveTuningDisplayHeight;
    };

    // What a mode does with the display; a hook left empty does nothing.
    // Mouse hooks take the button (1 left, 2 right), the shift mask (1 Shift,
    // 2 Ctrl, 4 Alt) and x in the control's scale units.
    struct ModeHooks
    {
        std::function<void()> drawFrequencyScale;
        std::function<void(qint16, qint16, float)> waterfallMouseDown;
        // PSK's alone, in every mode: the marker strip's broadband-monitor
        // channels and the signal bar's squelch.
        std::function<bool()> monitorEnabled;
        std::function<void(float)> monitorMarkerMouseDown;
        std::function<QString(float)> markerToolTip;
        std::function<void(float)> signalStrengthMouseDown;
    };
    enum class Mode { PSK, RTTY };

    TuningPanel(QWidget &window, Host host);

    void setModeHooks(Mode mode, ModeHooks hooks);
    // The shown mode's scale; nothing in CW or phone.
    void DrawFrequencyScale();

    void createTuningControls();

    QGroupBox *TuningFrame = nullptr; // "Tuning Display"
    PictureBox *Waterfall = nullptr;   // the tuning display
    PictureBox *Frequency = nullptr;   // its frequency scale
    PictureBox *FreqMarkers = nullptr; // the channel-marker strip
    QLabel *VerticalHeight = nullptr;
    // The height factor steps; enabled unless VerticalHeight is at that end
    // ("0.0" down, "8.0" up).
    QPushButton *VerticalHeightDownCmd = nullptr;
    QPushButton *VerticalHeightUpCmd = nullptr;
    PanSlider *HorizontalPanSlider = nullptr;     // its Left is the pan in Hz
    PanTrack *HorizontalPanBackground = nullptr;  // the pan track
    // The pan a click on the display is measured from: the slider's Left in
    // Hz while the track is enabled, else 0.
    double clickPanHz() const;
    QLabel *HorizontalZoom = nullptr; // "1", "2" or "4"
    QPushButton *HorizontalZoomDownCmd = nullptr;
    QPushButton *HorizontalZoomUpCmd = nullptr;
    QPushButton *HorizontalPanDownCmd = nullptr;
    QPushButton *HorizontalPanUpCmd = nullptr;
    PictureBox *VectorDisplay = nullptr;
    QLabel *SignalQualityLabel = nullptr;
    QLabel *SignalStrengthLabel = nullptr;
    PictureBox *SignalStrengthControl = nullptr; // level bar and squelch mark
    QCheckBox *RcvHistoryCheckbox = nullptr;     // "Hist": the waterfall holds peaks
    QCheckBox *MMTTYNotchEnabledCheck = nullptr; // "Notch": Alt+click sets the RTTY notch
    float HorizontalPanLimit = 0.0f;             // Hz
    float PanDragOffset = -1.0f;    // -1: no drag of the tuning display
    float PanSliderRatio = 0.0f;    // the slider's width over the track's
    float MaxDisplayFreq = 4000.0f; // Hz

    // Mouse handlers take the button (1 left, 2 right), the shift mask (1 Shift,
    // 2 Ctrl, 4 Alt) and x in the control's scale units.
    void HorizontalZoom_Change();
    void HorizontalZoomDownCmd_Click();
    void HorizontalZoomUpCmd_Click();
    void HorizontalPanBackground_MouseDown(qint16 Button, qint16 Shift, float X);
    void HorizontalPanBackground_MouseMove(qint16 Button, qint16 Shift, float X);
    void HorizontalPanBackground_MouseUp(qint16 Button, qint16 Shift, float X);
    void HorizontalPanDownCmd_Click();
    void HorizontalPanUpCmd_Click();
    void VerticalHeightDownCmd_Click();
    void VerticalHeightUpCmd_Click();
    void UpdateTuningDisplayHeightArrows();
    // VerticalHeight's factor, 0 while it holds no number.
    float heightFactor() const;
    void Waterfall_MouseDown(qint16 Button, qint16 Shift, float X);
    void FreqMarkers_MouseDown(qint16 Button, qint16 Shift, float X);
    void FreqMarkers_MouseMove(qint16 Button, qint16 Shift, float X);
    void SignalStrengthControl_MouseDown(qint16 Button, qint16 Shift, float X);
    void SetHorizontalPanLimit(float limit);
    qint32 GetHorizonalPanPixelLimit() const; // bins: 0, 512 or 768
    void SetMaxDisplayFreq(float frequency);

    // What the other rooms ask of this one.
    // The frequency scale's font and text colour, the marker strip's
    // background (colours 0x00BBGGRR).
    QFont scaleFont() const;
    void setScaleFont(const QFont &font);
    void setScaleTextColor(qint32 color);
    void setMarkerStripBackColor(qint32 color);

private:
    const ModeHooks &hooks(Mode mode) const;

    QWidget &m_window;
    Host m_host;
    ModeHooks m_psk;
    ModeHooks m_rtty;
};

} // namespace tuning
