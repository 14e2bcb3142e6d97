#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

class QCheckBox;
class QColor;
class QFont;
class QGroupBox;
class QImage;
class QLabel;
class QPushButton;
class QSize;
class QSizeF;
class QWidget;

namespace tuning {

class PanSlider;
class PanTrack;
class PictureBox;
struct ScaleInput;
struct ScaleLook;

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
    // The zoom shown: its steps enabled short of the ends (1 and 4), and a
    // new caption taken as a change of the zoom.
    void showZoom(qint16 zoom);
    void showMarkerStrip(bool shown);
    void setDisplayToolTip(const QString &tip);
    // The display's picture as PSK draws it: its size in pixels and in scale
    // units, the scale changed, the block at its top left moved down a row,
    // the image it shows (drawn in pixels, then repainted), a black fill.
    QSize displaySize() const;
    QSizeF displayScale() const;
    void setDisplayScale(double width, double height);
    void scrollDisplayDown(int width, int height);
    QImage &displayCanvas();
    void repaintDisplay();
    void blankDisplay();
    // The vector display likewise: its scale set to its pixels, its scale,
    // cleared to its background, and its image.
    void fitVectorScale();
    QSizeF vectorScale() const;
    void clearVector();
    QImage &vectorCanvas();
    // The frequency scale's font and text colour, the marker strip's
    // background (colours 0x00BBGGRR).
    QFont scaleFont() const;
    void setScaleFont(const QFont &font);
    void setScaleTextColor(qint32 color);
    void setMarkerStripBackColor(qint32 color);
    // Made on the window in its creation order: the frame with the height
    // and pan controls, and later the display, its scale and the markers.
    void createHeightAndPanControls(QWidget *window);
    void createDisplays(QWidget *window);
    // Pan and range as at the window's start: no drag, the slider's ratio
    // of the two pan controls' widths, the full 4 kHz.
    void initialState();
    // The width the frame needs for the controls it holds; then its place,
    // its top the layout engine's.
    int neededFrameWidth() const;
    void placeFrame(int left, int width, int height);
    // The height factor as shown ("0.0" hides the display).
    QString verticalHeightText() const;
    void setVerticalHeightText(const QString &text);
    void setFrameEnabled(bool enabled);
    // Pixels: the display with its scale, and the marker strip.
    int displayAndScaleHeight() const;
    int markersHeight() const;
    // The pan: whether its track is enabled, the slider's Left in Hz, and
    // the slider moved there.
    bool panEnabled() const;
    double panLeftHz() const;
    void setPanLeftHz(double hz);
    // The pictures another mode draws its signal on: the display and its
    // frequency scale.
    PictureBox &picture();
    PictureBox &scalePicture();
    // The frame with the display and its scale, shown or hidden together;
    // and the frame's height.
    void showDisplay(bool shown);
    void setFrameHeight(int height);
    bool notchChecked() const;
    // The display, its scale and the marker strip shown or hidden with a
    // mode's receive frame; shown, the frame takes frameHeight.
    void showModeDisplay(bool visible, int frameHeight);
    void setPanHz(double hz);
    // The slider's Left in Hz while the pan track is enabled.
    std::optional<double> trackedPanHz() const;
    void drawModeScale(const ScaleInput &in, const ScaleLook &look);
    bool holdsPeaks() const; // "Hist" ticked
    bool markerStripShown() const;
    // The strip blank, on the display's scale width.
    void clearMarkerStrip();
    // A marker triangle at x (pixels), offset pixels wide at its base.
    void drawMarker(int x, int offset, const QColor &colour);
    void repaintMarkerStrip();
    // The signal bar and its numbers, made on a mode's receive frame.
    void createSignalControls(QWidget *frame);
    double signalBarWidth() const; // scale units
    // The level (0-1) drawn in the bar's colour and as a percentage.
    void showSignalQuality(float level, const QColor &bar);
    // A blue squelch mark at that fraction of the bar.
    void markSquelch(double fraction);
    void setSignalStrengthText(const QString &text);
    void clearSignalStrength();
    // The channel-marker strip's pixels per unit of its scale.
    float markerPixelsPerUnit() const;
    // The height factor shown, its arrows enabled unless at that end.
    void showHeightFactor(const QString &text);
    // The display alone, pixels; and set to that height.
    int displayHeight() const;
    void setDisplayHeight(int height);
    // The layout's places: the display, its scale and the marker strip all
    // at `top` (hidden below the receive frame); or stacked upward from
    // `bottom`, the strip between the display and its scale when asked,
    // answering the stack's top; and the frame's top.
    void placeDisplayAt(int top);
    int stackDisplayAbove(int bottom, bool withMarkers);
    void setFrameTop(int top);
    // The scale, or the display with the strip, as wide as reaches `right`
    // (pixels from the window's left), at most `widest`.
    void fitScaleWidth(int right, int widest);
    void fitDisplayWidth(int right, int widest);

private:
    const ModeHooks &hooks(Mode mode) const;

    QWidget &m_window;
    Host m_host;
    ModeHooks m_psk;
    ModeHooks m_rtty;
};

} // namespace tuning
