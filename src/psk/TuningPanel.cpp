// The tuning panel's controls: zoom, pan and height, and the
// mouse on the waterfall, the marker strip and the signal bar.
#include "psk/TuningPanel.h"

#include "common/Common.h"
#include "common/SettingsKeys.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "macros/MacroPanel.h"
#include "mainwindow/ErrorTrap.h"
#include "mainwindow/MorvaneMain.h"
#include "mainwindow/SplitterBar.h"
#include "monitor/MonitorChannels.h"
#include "platform/Screens.h"
#include "platform/Services.h"
#include "psk/PSKXcvr.h"
#include "psk/PanTrack.h"
#include "psk/PictureBox.h"
#include "psk/TuningGeometry.h"
#include "rtty/MMTTYModule.h"
#include "rtty/RTTYXcvr.h"
#include "rtty/RttyPanel.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

namespace psk {

namespace {

constexpr int kScaleStripHeight = 30; // room for a label 24 units above the bottom
constexpr qint64 kTwips = 15;         // twips per pixel

// The x of a mouse event in the picture's scale units.
float tuningUnits(const psk::PictureBox &picture, const QMouseEvent *event)
{
    // Scales pixels to units: at 100 pixels into a picture 512 wide with a scale of 1024, the
    // result is 200. The lower bound of 1 avoids dividing by zero when the picture has no width
    // yet.
    return float(event->position().x() * picture.scaleWidth() / std::max(picture.width(), 1));
}

// Mouse moves over a widget, with or without a button held.
class TuningMoveFilter final : public QObject
{
public:
    TuningMoveFilter(QObject *parent, std::function<void(QMouseEvent *)> moved)
        : QObject(parent)
        , m_moved(std::move(moved))
    {}

protected:
    // Moves are observed, not consumed: the event goes on to the widget afterwards.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseMove)
            m_moved(static_cast<QMouseEvent *>(event));
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QMouseEvent *)> m_moved;
};

QPushButton *tuningButton(const char *text, const char *tip, QWidget *parent, int x, int y)
{
    auto *button = new QPushButton(QString::fromLatin1(text), parent);
    button->setToolTip(QString::fromLatin1(tip));
    button->setGeometry(x, y, 22, 22);
    return button;
}

bool afskSelected()
{
    // Buttons 0 and 2 are the AFSK row of the engine's modulation.
    const qint16 mode = config::rttyOption(config::RttyOption::EngineMode);
    return mode == 0 || mode == 2;
}

} // namespace

TuningPanel::TuningPanel(mainwindow::MorvaneMain &main)
    : m_main(main)
{
}

// Creates the remaining controls and wires up the whole panel. The frame, pan track, slider,
// waterfall, marker strip, scale strip, signal bar and height controls are used without being
// created, so they must exist already.
void TuningPanel::createTuningControls()
{
    HorizontalZoomDownCmd = tuningButton("-", "zoom the tuning display out", TuningFrame, 112, 18);
    HorizontalZoomUpCmd = tuningButton("+", "zoom the tuning display in", TuningFrame, 136, 18);
    HorizontalZoom = new QLabel(QStringLiteral("1"), TuningFrame);
    HorizontalZoom->setObjectName(QStringLiteral("HorizontalZoom"));
    HorizontalZoom->setToolTip(QStringLiteral("Horiz zoom"));
    HorizontalZoom->setGeometry(162, 18, 16, 22);
    HorizontalPanDownCmd = tuningButton("<", "pan the tuning display down", TuningFrame, 184, 18);
    HorizontalPanUpCmd = tuningButton(">", "pan the tuning display up", TuningFrame, 208, 18);
    RcvHistoryCheckbox = new QCheckBox(QStringLiteral("Hist"), TuningFrame);
    RcvHistoryCheckbox->setGeometry(234, 18, 46, 22);
    SignalQualityLabel = new QLabel(TuningFrame);
    SignalQualityLabel->setObjectName(QStringLiteral("SignalQualityLabel"));
    SignalQualityLabel->setGeometry(212, 40, 28, 16);
    VectorDisplay = new psk::PictureBox(TuningFrame);
    VectorDisplay->setObjectName(QStringLiteral("VectorDisplay"));
    VectorDisplay->setGeometry(284, 12, 40, 40);
    VectorDisplay->setScale(40, 40);
    // A scope's black face; the track dark with a light slider, so that both show.
    const auto paint = [](QWidget *w, const QColor &colour) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::Window, colour);
        w->setPalette(palette);
        // Qt does not paint a plain child widget's background unless this is on, so the palette
        // colour alone would not show.
        w->setAutoFillBackground(true);
    };
    paint(VectorDisplay, Qt::black);
    paint(HorizontalPanBackground, QColor(96, 96, 96));
    paint(HorizontalPanSlider, QColor(0, 120, 215));
    // The zoom label starts at 1, where there is nothing to pan. HorizontalZoom_Change enables
    // these three once the zoom leaves room.
    for (QWidget *w : {static_cast<QWidget *>(HorizontalPanBackground),
                       static_cast<QWidget *>(HorizontalPanDownCmd),
                       static_cast<QWidget *>(HorizontalPanUpCmd)})
        w->setEnabled(false);
    HorizontalZoomDownCmd->setEnabled(false);
    VerticalHeight->setToolTip(QStringLiteral("Vert height"));
    HorizontalPanBackground->setToolTip(QStringLiteral("Horiz pan"));
    // The RTTY panel's notch box, which the RTTY frames take when they are built.
    MMTTYNotchEnabledCheck = new QCheckBox(QStringLiteral("Notch"), &m_main);
    MMTTYNotchEnabledCheck->hide();

    Frequency->resize(Frequency->width(), kScaleStripHeight);
    // The strip's height in pixels equals its height in units, so one vertical unit is one pixel.
    Frequency->setScale(1024, kScaleStripHeight);
    FreqMarkers->setScale(1024, FreqMarkers->height());
    // Without tracking, Qt sends moves only while a button is held, and the hover tooltip would
    // not follow the pointer.
    FreqMarkers->setMouseTracking(true);

    QObject::connect(HorizontalZoomDownCmd, &QPushButton::clicked, &m_main, [this] { HorizontalZoomDownCmd_Click(); });
    QObject::connect(HorizontalZoomUpCmd, &QPushButton::clicked, &m_main, [this] { HorizontalZoomUpCmd_Click(); });
    QObject::connect(HorizontalPanDownCmd, &QPushButton::clicked, &m_main, [this] { HorizontalPanDownCmd_Click(); });
    QObject::connect(HorizontalPanUpCmd, &QPushButton::clicked, &m_main, [this] { HorizontalPanUpCmd_Click(); });
    QObject::connect(VerticalHeightDownCmd, &QPushButton::clicked, &m_main, [this] { VerticalHeightDownCmd_Click(); });
    QObject::connect(VerticalHeightUpCmd, &QPushButton::clicked, &m_main, [this] { VerticalHeightUpCmd_Click(); });
    HorizontalPanBackground->mouseDown = [this](qint16 b, qint16 s, float x) {
        HorizontalPanBackground_MouseDown(b, s, x);
    };
    HorizontalPanBackground->mouseMove = [this](qint16 b, qint16 s, float x) {
        HorizontalPanBackground_MouseMove(b, s, x);
    };
    HorizontalPanBackground->mouseUp = [this](qint16 b, qint16 s, float x) {
        HorizontalPanBackground_MouseUp(b, s, x);
    };
    mainwindow::onMousePress(Waterfall, [this](QMouseEvent *e) {
        Waterfall_MouseDown(mainwindow::buttonCode(e->button()), mainwindow::shiftMask(e->modifiers()),
                            tuningUnits(*Waterfall, e));
    });
    mainwindow::onMousePress(FreqMarkers, [this](QMouseEvent *e) {
        FreqMarkers_MouseDown(mainwindow::buttonCode(e->button()), mainwindow::shiftMask(e->modifiers()),
                              tuningUnits(*FreqMarkers, e));
    });
    FreqMarkers->installEventFilter(new TuningMoveFilter(FreqMarkers, [this](QMouseEvent *e) {
        // buttons() rather than button(): for a move event Qt's button() is always NoButton, while
        // buttons() tells which ones are held.
        FreqMarkers_MouseMove(mainwindow::buttonCode(e->buttons()), mainwindow::shiftMask(e->modifiers()),
                              tuningUnits(*FreqMarkers, e));
    }));
    mainwindow::onMousePress(SignalStrengthControl, [this](QMouseEvent *e) {
        SignalStrengthControl_MouseDown(mainwindow::buttonCode(e->button()), mainwindow::shiftMask(e->modifiers()),
                                        tuningUnits(*SignalStrengthControl, e));
    });
}

// --- Zoom -------------------------------------------------------------------------------

void TuningPanel::HorizontalZoom_Change()
{
    mainwindow::trapErrors(QStringLiteral("MorvaneMain.HorizontalZoom_Change"), [this] {
        // Text that is not a number converts to 0; raising it to 1 keeps the division below
        // defined.
        const int z = std::max(HorizontalZoom->text().toInt(), 1);
        // The limit is the highest left edge that still fills the view. With a maximum of 4000 and
        // zoom 4, the view spans 1000 and the limit is 3000; at zoom 1 it is 0.
        const float limit = MaxDisplayFreq - MaxDisplayFreq / float(z);
        SetHorizontalPanLimit(limit);
        // Panning needs a limit above a sixteenth of the maximum. For 4000 that is 250: zoom 1
        // gives 0 and disables the controls, zoom 2 gives 2000 and enables them.
        const bool panning = MaxDisplayFreq / 16 < limit;
        for (QWidget *w : {static_cast<QWidget *>(HorizontalPanBackground),
                           static_cast<QWidget *>(HorizontalPanDownCmd),
                           static_cast<QWidget *>(HorizontalPanUpCmd)})
            w->setEnabled(panning);
        display::PSKDisplay::DrawFrequencyScale();
    });
}

void TuningPanel::HorizontalZoomDownCmd_Click()
{
    const qint16 z = display::PSKDisplay::GetHZoom();
    // The steps are 1, 2 and 4: 4 goes to 2, and 2 or 1 goes to 1.
    display::PSKDisplay::SetHZoom(z == 4 ? 2 : 1);
    m_main.RestoreFocus();
}

void TuningPanel::HorizontalZoomUpCmd_Click()
{
    const qint16 z = display::PSKDisplay::GetHZoom();
    // 1 goes to 2, and 2 or 4 goes to 4, so clicking at the top leaves the zoom there.
    display::PSKDisplay::SetHZoom(z == 1 ? 2 : 4);
    m_main.RestoreFocus();
}

void TuningPanel::SetHorizontalPanLimit(float limit)
{
    HorizontalPanLimit = limit;
    // The track is wider than the limit, leaving room to the right of a slider standing at the
    // limit. With a ratio of 0.25 and a limit of 3000 the scale is 3750 wide. At limit 0 the old
    // scale stays, since a track of zero width would be useless.
    if (limit != 0.0f)
        HorizontalPanBackground->setScaleWidth((1.0 + double(PanSliderRatio)) * double(limit));
}

// Converts the pan limit from frequency to waterfall units: limit 3000 of maximum 4000 on a scale
// of 1024 gives 768. MaxDisplayFreq must not be zero here.
qint32 TuningPanel::GetHorizonalPanPixelLimit() const
{
    return psk::tuning::nearest(double(HorizontalPanLimit) / double(MaxDisplayFreq) *
                                Waterfall->scaleWidth());
}

void TuningPanel::SetMaxDisplayFreq(float frequency)
{
    // The pan limit is not worked out again here. It follows the new maximum when
    // HorizontalZoom_Change next runs.
    MaxDisplayFreq = frequency;
}

// --- Pan -------------------------------------------------------------------------------

void TuningPanel::HorizontalPanBackground_MouseDown(qint16, qint16, float X)
{
    mainwindow::trapErrors(QStringLiteral("MorvaneMain.HorizontalPanBackground_MouseDown"), [this, X] {
        const double left = HorizontalPanSlider->left();
        if (X >= left && X <= left + HorizontalPanSlider->unitWidth()) {
            // Keeps the distance from the slider's left edge to the pointer, so the slider does
            // not jump to the pointer on the first move.
            PanDragOffset = float(X - left);
        } else {
            // Left of the slider goes to 0, right of it to the limit. The button pointing away
            // from that end is enabled and the other disabled.
            const bool below = X < left;
            HorizontalPanSlider->setLeft(below ? 0.0 : double(HorizontalPanLimit));
            HorizontalPanUpCmd->setEnabled(below);
            HorizontalPanDownCmd->setEnabled(!below);
            PanDragOffset = -1.0f;
        }
        display::PSKDisplay::DrawFrequencyScale();
    });
}

void TuningPanel::HorizontalPanBackground_MouseMove(qint16, qint16, float X)
{
    // The exact comparison works because -1 is represented exactly in a float, and a drag's offset
    // cannot be negative: its press lay at or right of the slider's left edge.
    if (PanDragOffset == -1.0f)
        return;
    mainwindow::trapErrors(QStringLiteral("MorvaneMain.HorizontalPanBackground_MouseMove"), [this, X] {
        // With the slider grabbed 20 units in, a pointer at 1000.7 puts its left edge at 980. The
        // result is then held between 0 and the limit.
        double s = std::floor(double(X) - double(PanDragOffset));
        if (s <= 0) {
            s = 0;
            HorizontalPanUpCmd->setEnabled(true);
            HorizontalPanDownCmd->setEnabled(false);
        }
        if (s >= double(HorizontalPanLimit)) {
            s = double(HorizontalPanLimit);
            HorizontalPanUpCmd->setEnabled(false);
            HorizontalPanDownCmd->setEnabled(true);
        }
        HorizontalPanSlider->setLeft(s);
        const QString pan = QString::number(qint64(std::floor(s)));
        // PSK and RTTY each have their own scale drawing and their own saved pan position. In
        // another mode the slider moves, but nothing is redrawn or saved here.
        if (m_main.ModeIsPSK()) {
            psk::PSKXcvr::DrawFrequencyScale();
            common::Common::SaveSetting(common::DisplaySettings::TuningDisplayHorizontalPanPSK, pan);
        } else if (m_main.ModeIsRTTY()) {
            rtty::MMTTYModule::DrawFrequencyScale();
            common::Common::SaveSetting(common::DisplaySettings::TuningDisplayHorizontalPanRTTY,
                                        pan);
        }
    });
}

void TuningPanel::HorizontalPanBackground_MouseUp(qint16, qint16, float)
{
    // Ends the drag, so later moves over the track leave the slider alone.
    if (PanDragOffset >= 0.0f)
        PanDragOffset = -1.0f;
    m_main.RestoreFocus();
}

void TuningPanel::HorizontalPanDownCmd_Click()
{
    // A click moves a tenth of the limit. With a limit of 3000, a slider at 700 goes to 400, then
    // 100, then 0, where the button is switched off.
    const double step = double(HorizontalPanLimit) / 10;
    const double left = HorizontalPanSlider->left();
    if (left > step) {
        HorizontalPanSlider->setLeft(left - step);
    } else {
        HorizontalPanSlider->setLeft(0);
        HorizontalPanDownCmd->setEnabled(false);
    }
    HorizontalPanUpCmd->setEnabled(true);
    display::PSKDisplay::DrawFrequencyScale();
    m_main.RestoreFocus();
}

void TuningPanel::HorizontalPanUpCmd_Click()
{
    const double step = double(HorizontalPanLimit) / 10;
    const double left = HorizontalPanSlider->left();
    // Steps while a full step still fits. With a limit of 3000 and a step of 300, a slider at 2800
    // has too little room, so it goes to 3000 and the button is switched off.
    if (double(HorizontalPanLimit) - step >= left) {
        HorizontalPanSlider->setLeft(left + step);
    } else {
        HorizontalPanSlider->setLeft(double(HorizontalPanLimit));
        HorizontalPanUpCmd->setEnabled(false);
    }
    HorizontalPanDownCmd->setEnabled(true);
    display::PSKDisplay::DrawFrequencyScale();
    m_main.RestoreFocus();
}

// --- Height ------------------------------------------------------------------------------

void TuningPanel::UpdateTuningDisplayHeightArrows()
{
    const QString caption = VerticalHeight->text();
    static const QStringList kCaptions = {"0.0", "1.0", "2.0", "4.0", "8.0"};
    // An unknown caption leaves both arrows as they were.
    if (!kCaptions.contains(caption))
        return;
    VerticalHeightDownCmd->setEnabled(caption != QLatin1String("0.0"));
    VerticalHeightUpCmd->setEnabled(caption != QLatin1String("8.0"));
}

namespace {

// However a height button's handler ends, the ignore-resize flag is cleared.
struct TuningResizeGuard
{
    ~TuningResizeGuard() { display::PSKDisplay::SetIgnoreResize(false); }
};

// One row of the upward steps: the caption it starts from, the caption it leads to, and which
// height buttons are enabled afterwards.
struct HeightStep
{
    const char *caption;
    const char *next;
    bool downOn, upOn;
};

} // namespace

// Enlarges the window by the amount belonging to the current caption, provided the result fits the
// screen. Heights are in twips, 15 to the pixel. The amounts match those
// VerticalHeightDownCmd_Click takes off, so a step up followed by a step down returns to the same
// height.
void TuningPanel::VerticalHeightUpCmd_Click()
{
    mainwindow::trapErrors(QStringLiteral("MorvaneMain.VerticalHeightUpCmd_Click"), [this] {
        const TuningResizeGuard guard;
        // Takes the window out of its minimised or maximised state, so that its outer height can
        // be measured and set.
        m_main.setWindowState(m_main.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        const qint64 O = display::PSKDisplay::GetOriginalWaterfallHeightTwips();
        const qint64 M = FreqMarkers->height() * kTwips;
        const qint64 F = Frequency->height() * kTwips;
        const qint64 H = m_main.outerHeightTwips();
        const QString caption = VerticalHeight->text();
        static constexpr HeightStep kSteps[] = {{"1.0", "2.0", true, true},
                                                {"2.0", "4.0", true, true},
                                                {"4.0", "8.0", true, false},
                                                {"8.0", "8.0", true, false}};
        qint64 N = 0;
        const HeightStep *step = nullptr;
        if (caption == QLatin1String("0.0")) {
            // From 0.0 the window needs room for the waterfall, the marker strip and the scale
            // strip together.
            N = H + O + M + F;
            VerticalHeight->setText(QStringLiteral("1.0"));
            VerticalHeightDownCmd->setEnabled(true);
            VerticalHeightUpCmd->setEnabled(true);
        } else {
            for (const HeightStep &s : kSteps) {
                if (caption == QLatin1String(s.caption))
                    step = &s;
            }
            // This return leaves only the lambda, so the restoring and saving after trapErrors
            // still happen.
            if (!step)
                return;
            // Runs parallel to kSteps, row for row, so the two must be changed together. With an
            // original waterfall height of 3000, going from 2.0 to 4.0 adds 6000.
            const qint64 grow[] = {O / 2, 2 * O, 4 * O, 0};
            N = H + grow[step - kSteps];
            if (caption == QLatin1String("8.0")) {
                // Nothing to change: the window keeps its height.
                VerticalHeightDownCmd->setEnabled(true);
                VerticalHeightUpCmd->setEnabled(false);
                return;
            }
        }
        const QList<QRect> screens = platform::screens().screens();
        // The first screen in the list sets the limit. With no screen the limit is 0, so the
        // window does not grow.
        const qint64 screenTwips = screens.isEmpty() ? 0 : screens.front().height() * kTwips;
        if (N < screenTwips) {
            // No row was chosen when starting from 0.0; that branch has already set the caption
            // and buttons.
            if (step) {
                VerticalHeight->setText(QString::fromLatin1(step->next));
                VerticalHeightDownCmd->setEnabled(step->downOn);
                VerticalHeightUpCmd->setEnabled(step->upOn);
            }
            // The flag is up while processEvents delivers the resize caused by the new height. It
            // is lowered before ResizeWindow, which then works from the final size.
            display::PSKDisplay::SetIgnoreResize(true);
            m_main.setOuterHeightTwips(qint32(N));
            QCoreApplication::processEvents();
            display::PSKDisplay::SetIgnoreResize(false);
            display::PSKDisplay::ResizeWindow();
        }
    });
    m_main.RestoreMainWindowState();
    m_main.RestoreFocus();
    display::PSKDisplay::SaveRTTYPSKTuningDisplayHeight();
}

// The reverse of the upward step. No screen check is needed, because the window only gets smaller.
void TuningPanel::VerticalHeightDownCmd_Click()
{
    mainwindow::trapErrors(QStringLiteral("MorvaneMain.VerticalHeightDownCmd_Click"), [this] {
        const TuningResizeGuard guard;
        // Raised before the window state changes, so a resize caused by leaving the maximised
        // state falls under it too.
        display::PSKDisplay::SetIgnoreResize(true);
        m_main.setWindowState(m_main.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        const qint64 O = display::PSKDisplay::GetOriginalWaterfallHeightTwips();
        const qint64 M = FreqMarkers->height() * kTwips;
        const qint64 F = Frequency->height() * kTwips;
        const qint64 H = m_main.outerHeightTwips();
        const QString caption = VerticalHeight->text();
        struct Down
        {
            const char *caption;
            const char *next;
            qint64 shrink;
            bool downOn;
        };
        // The rows hold the old caption, the new one, the height to take off and whether a further
        // step down is possible. Leaving 1.0 removes all three strips, hence the larger sum.
        const Down kSteps[] = {{"1.0", "0.0", O + M + F, false},
                               {"2.0", "1.0", O / 2, true},
                               {"4.0", "2.0", 2 * O, true},
                               {"8.0", "4.0", 4 * O, true}};
        // Already at the bottom: no row below matches, so the window keeps its height.
        if (caption == QLatin1String("0.0")) {
            VerticalHeightDownCmd->setEnabled(false);
            VerticalHeightUpCmd->setEnabled(true);
        }
        for (const Down &d : kSteps) {
            // The caption was read once before the loop, so setting the label's text cannot make a
            // second row match.
            if (caption != QLatin1String(d.caption))
                continue;
            VerticalHeight->setText(QString::fromLatin1(d.next));
            VerticalHeightDownCmd->setEnabled(d.downOn);
            VerticalHeightUpCmd->setEnabled(true);
            // Held at 0 before narrowing to 32 bits. A height of 12000 with a shrink of 6000 gives
            // 6000; a shrink larger than the height gives 0.
            m_main.setOuterHeightTwips(qint32(std::max<qint64>(H - d.shrink, 0)));
        }
        QCoreApplication::processEvents();
        display::PSKDisplay::SetIgnoreResize(false);
        display::PSKDisplay::ResizeWindow();
    });
    m_main.RestoreMainWindowState();
    m_main.RestoreFocus();
    display::PSKDisplay::SaveRTTYPSKTuningDisplayHeight();
}

double TuningPanel::clickPanHz() const
{
    // When the track is disabled the view is not panned, so a position left over on the slider
    // must not be added to a click.
    return HorizontalPanBackground->isEnabled() ? HorizontalPanSlider->left() : 0.0;
}

// --- The mouse on the tuning display ----------------------------------------------------

void TuningPanel::Waterfall_MouseDown(qint16 Button, qint16 Shift, float X)
{
    mainwindow::trapErrors(QStringLiteral("MorvaneMain.Waterfall_MouseDown"), [this, Button, Shift, X] {
        const bool psk = m_main.ModeIsPSK();
        // The command's enabled state doubles as the condition, so a waterfall click cannot do
        // what its button would currently refuse.
        const auto opt = [this] {
            if (m_main.psk().OptimalOffsetCmd->isEnabled())
                psk::PSKXcvr::SetOptimalRcvFrequency();
        };
        const auto rttyOpt = [this](bool flag) {
            if (m_main.rtty().RTTYOptimalOffsetCmd->isEnabled())
                rtty::MMTTYModule::SetOptimalRcvFrequency(flag);
        };
        // Moves the RTTY transmit frequency only when the receive pane is the active channel, AFSK
        // is selected and nothing is being sent.
        const auto rttyTransmit = [X] {
            if (rtty::MMTTYModule::GetReceivePane() == rtty::RTTYXcvr::GetActiveChannel() &&
                afskSelected() && !rtty::MMTTYModule::Transmitting())
                rtty::MMTTYModule::SetTransmitFrequencyFromWaterfall(X);
        };
        const auto transmitHere = [X] {
            if (!psk::PSKXcvr::Transmitting())
                psk::PSKXcvr::SetTransmitFrequencyFromWaterfall(X);
        };
        if (Button == 1) {
            if (psk) {
                // Ctrl, Shift, Ctrl+Shift tune channels 0, 1, 2; Alt the active one.
                static constexpr qint16 kChannel[] = {-1, 1, 0, 2};
                // The mask is tested before it is used as an index, since the table has four
                // entries. Alt, alone or combined, gives -1 for the active channel; Ctrl alone is
                // 2 and gives channel 0.
                psk::PSKXcvr::SetReceiveFrequencyFromWaterfall(
                    X, (Shift & 4) || Shift > 3 ? qint16(-1) : kChannel[Shift]);
            } else if (config::mmttyEnabled()) {
                // Alt alone places the notch, and only while the notch box is ticked. Other
                // combinations tune the receiver.
                if (Shift != 4)
                    rtty::MMTTYModule::SetFrequencyFromWaterfall(X);
                else if (MMTTYNotchEnabledCheck->isChecked())
                    rtty::MMTTYModule::SetNotchFromWaterfall(X);
            }
        } else if (Button == 2) {
            // The setting swaps the plain and the Ctrl click. In PSK, unticked, a plain click sets
            // the transmit frequency and Ctrl the optimal offset; ticked, it is the other way
            // round. Modifiers without a branch below do nothing.
            const bool ticked =
                config::setupCheck(config::SetupCheck::WaterfallRightClickMode) != 0;
            if (psk && Shift == 0)
                ticked ? opt() : transmitHere();
            else if (psk && Shift == 2)
                ticked ? transmitHere() : opt();
            else if (!psk && Shift == 0)
                ticked ? rttyOpt(false) : rttyTransmit();
            else if (!psk && Shift == 2)
                ticked ? rttyTransmit() : rttyOpt(false);
            else if (!psk && Shift == 4)
                rttyOpt(true);
        }
    });
    m_main.RestoreFocus();
}

void TuningPanel::FreqMarkers_MouseDown(qint16 Button, qint16 Shift, float X)
{
    // Without the broadband monitor the strip has no channels to pick, so a click acts as one on
    // the waterfall.
    if (!config::monitorEnabled()) {
        Waterfall_MouseDown(Button, Shift, X);
        return;
    }
    mainwindow::trapErrors(QStringLiteral("MorvaneMain.FreqMarkers_MouseDown"), [X] {
        const qint16 channel = psk::PSKXcvr::GetClosestMonitorChannel(X);
        // Monitor channels run from 3 to 49. Lower numbers, such as the receive channels 0 to 2,
        // and a result of -1 are ignored.
        if (channel < 3 || channel > 49)
            return;
        psk::PSKXcvr::SetSelectedHeardFreqFromChannel(channel);
        psk::PSKXcvr::ActivateMonitoredChannel(channel, QString(), false);
    });
}

// Keeps the strip's tooltip in step with the pointer: a tuning hint while the monitor is off,
// otherwise details of the nearest monitored channel.
void TuningPanel::FreqMarkers_MouseMove(qint16, qint16, float X)
{
    mainwindow::trapErrors(QStringLiteral("MorvaneMain.FreqMarkers_MouseMove"), [this, X] {
        m_main.macros().ResetMacroToolTipForm();
        if (!config::monitorEnabled()) {
            FreqMarkers->setToolTip(QStringLiteral("click to set receive frequency for pane ") +
                                    QString::number(psk::PSKXcvr::ActiveChannel()));
            return;
        }
        const qint16 channel = psk::PSKXcvr::GetClosestMonitorChannel(X);
        // Outside channels 3 to 49 the empty string removes the tooltip, so that of the last
        // channel does not linger.
        FreqMarkers->setToolTip(channel >= 3 && channel <= 49
                                    ? psk::PSKXcvr::GetMonitorTooltip(channel)
                                    : QString());
    });
}

// Sets the active channel's squelch threshold from the click's position, given in the bar's scale
// units rather than pixels. Button and modifiers make no difference.
void TuningPanel::SignalStrengthControl_MouseDown(qint16, qint16, float X)
{
    psk::PSKXcvr::UpdateSquelchThreshold(psk::PSKXcvr::ActiveChannel(), X);
    m_main.RestoreFocus();
}


} // namespace psk
