// The tuning panel's controls: zoom, pan and height, and the
// mouse on the waterfall, the marker strip and the signal bar.
#include "tuning/TuningPanel.h"

#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/LocaleInfo.h"
#include "common/SettingsKeys.h"
#include "display/PaneColors.h"
#include "platform/Numbers.h"
#include "platform/Screens.h"
#include "platform/Services.h"
#include "tuning/FrequencyScale.h"
#include "tuning/PanTrack.h"
#include "tuning/PictureBox.h"
#include "tuning/TuningGeometry.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSize>
#include <cmath>

namespace tuning {

namespace {

constexpr int kScaleStripHeight = 30; // room for a label 24 units above the bottom
constexpr qint64 kTwips = 15;         // twips per pixel

// The x of a mouse event in the picture's scale units.
float tuningUnits(const PictureBox &picture, const QMouseEvent *event)
{
    // Dividing by at least 1 avoids a zero divisor while the widget has no width. With 1024 units
    // over 880 pixels, a pointer at pixel 440 gives 512.
    return float(event->position().x() * picture.scaleWidth() / std::max(picture.width(), 1));
}

// Mouse moves over a widget, with or without a button held.
class TuningMoveFilter final : public QObject
{
public:
    // The parent owns the filter, so it lives as long as that widget and nothing has to delete it.
    TuningMoveFilter(QObject *parent, std::function<void(QMouseEvent *)> moved)
        : QObject(parent)
        , m_moved(std::move(moved))
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The type test is what makes the cast valid, because Qt delivers MouseMove as a
        // QMouseEvent.
        if (event->type() == QEvent::MouseMove)
            m_moved(static_cast<QMouseEvent *>(event));
        // The base class returns false, so the watched widget still gets the move after the
        // callback has run.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QMouseEvent *)> m_moved;
};

// Every press (and double click) on a widget, before the widget's own handling.
class TuningPressFilter final : public QObject
{
public:
    TuningPressFilter(QWidget *widget, std::function<void(QMouseEvent *)> pressed)
        : QObject(widget)
        , m_pressed(std::move(pressed))
    {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Qt sends a double click in place of the second press, so without it the second of two
        // quick clicks would be lost.
        if (event->type() == QEvent::MouseButtonPress
            || event->type() == QEvent::MouseButtonDblClick)
            m_pressed(static_cast<QMouseEvent *>(event));
        // Returning false passes the press on to the widget. Returning true would swallow it.
        return false;
    }

private:
    std::function<void(QMouseEvent *)> m_pressed;
};

// Each call adds another filter, owned by the widget, so a second call on the same widget makes
// both callbacks run.
void onPress(QWidget *widget, std::function<void(QMouseEvent *)> pressed)
{
    widget->installEventFilter(new TuningPressFilter(widget, std::move(pressed)));
}

QPushButton *tuningButton(const char *text, const char *tip, QWidget *parent, int x, int y)
{
    auto *button = new QPushButton(QString::fromLatin1(text), parent);
    button->setToolTip(QString::fromLatin1(tip));
    button->setGeometry(x, y, 22, 22);
    return button;
}

} // namespace

// No control exists yet after construction. The window is held by reference and must outlive the
// panel, while the host's functions are moved in and kept.
TuningPanel::TuningPanel(QWidget &window, Host host)
    : m_window(window)
    , m_host(std::move(host))
{
}

// Replaces the mode's whole set of hooks. Single hooks may stay empty, which is why callers test
// each one before calling it.
void TuningPanel::setModeHooks(Mode mode, ModeHooks hooks)
{
    (mode == Mode::PSK ? m_psk : m_rtty) = std::move(hooks);
}

const TuningPanel::ModeHooks &TuningPanel::hooks(Mode mode) const
{
    return mode == Mode::PSK ? m_psk : m_rtty;
}

// PSK is asked first, so it wins if both modes report being shown. With neither shown, nothing is
// drawn.
void TuningPanel::DrawFrequencyScale()
{
    const auto draw = [this](Mode mode) {
        if (hooks(mode).drawFrequencyScale)
            hooks(mode).drawFrequencyScale();
    };
    if (m_host.pskShown())
        draw(Mode::PSK);
    else if (m_host.rttyShown())
        draw(Mode::RTTY);
}

// Must run after createHeightAndPanControls, createDisplays and createSignalControls, since it
// parents to the frame and uses the pan track, the three pictures and the signal bar that those
// create.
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
    VectorDisplay = new PictureBox(TuningFrame);
    VectorDisplay->setObjectName(QStringLiteral("VectorDisplay"));
    VectorDisplay->setGeometry(284, 12, 40, 40);
    VectorDisplay->setScale(40, 40);
    // A scope's black face; the track dark with a light slider, so that both show.
    const auto paint = [](QWidget *w, const QColor &colour) {
        // A child widget does not fill its background by default, so the palette colour would not
        // show without the auto-fill switched on below.
        QPalette palette = w->palette();
        palette.setColor(QPalette::Window, colour);
        w->setPalette(palette);
        w->setAutoFillBackground(true);
    };
    paint(VectorDisplay, Qt::black);
    paint(HorizontalPanBackground, QColor(96, 96, 96));
    paint(HorizontalPanSlider, QColor(0, 120, 215));
    // The zoom label starts at 1, where there is nothing to pan. HorizontalZoom_Change turns these
    // three on once the pan limit is large enough. The slider is a child of the track and is
    // disabled along with it.
    for (QWidget *w : {static_cast<QWidget *>(HorizontalPanBackground),
                       static_cast<QWidget *>(HorizontalPanDownCmd),
                       static_cast<QWidget *>(HorizontalPanUpCmd)})
        w->setEnabled(false);
    HorizontalZoomDownCmd->setEnabled(false);
    VerticalHeight->setToolTip(QStringLiteral("Vert height"));
    HorizontalPanBackground->setToolTip(QStringLiteral("Horiz pan"));
    // The RTTY panel's notch box, which the RTTY frames take when they are built.
    MMTTYNotchEnabledCheck = new QCheckBox(QStringLiteral("Notch"), &m_window);
    MMTTYNotchEnabledCheck->hide();

    // Only the height changes here. Vertically one scale unit is then one pixel, while the width
    // is always 1024 units whatever the pixel width.
    Frequency->resize(Frequency->width(), kScaleStripHeight);
    Frequency->setScale(1024, kScaleStripHeight);
    FreqMarkers->setScale(1024, FreqMarkers->height());
    // Without tracking, Qt reports moves only while a button is held, and the marker tool tip has
    // to follow a bare pointer.
    FreqMarkers->setMouseTracking(true);

    // The window is the context object, so Qt drops these connections when it is destroyed. The
    // lambdas hold a bare pointer to the panel, which must exist for as long as the buttons can be
    // clicked.
    QObject::connect(HorizontalZoomDownCmd, &QPushButton::clicked, &m_window, [this] { HorizontalZoomDownCmd_Click(); });
    QObject::connect(HorizontalZoomUpCmd, &QPushButton::clicked, &m_window, [this] { HorizontalZoomUpCmd_Click(); });
    QObject::connect(HorizontalPanDownCmd, &QPushButton::clicked, &m_window, [this] { HorizontalPanDownCmd_Click(); });
    QObject::connect(HorizontalPanUpCmd, &QPushButton::clicked, &m_window, [this] { HorizontalPanUpCmd_Click(); });
    QObject::connect(VerticalHeightDownCmd, &QPushButton::clicked, &m_window, [this] { VerticalHeightDownCmd_Click(); });
    QObject::connect(VerticalHeightUpCmd, &QPushButton::clicked, &m_window, [this] { VerticalHeightUpCmd_Click(); });
    // The x passed here is compared directly with the slider's left edge, so it has to be in the
    // track's scale units and not in pixels.
    HorizontalPanBackground->mouseDown = [this](qint16 b, qint16 s, float x) {
        HorizontalPanBackground_MouseDown(b, s, x);
    };
    HorizontalPanBackground->mouseMove = [this](qint16 b, qint16 s, float x) {
        HorizontalPanBackground_MouseMove(b, s, x);
    };
    HorizontalPanBackground->mouseUp = [this](qint16 b, qint16 s, float x) {
        HorizontalPanBackground_MouseUp(b, s, x);
    };
    onPress(Waterfall, [this](QMouseEvent *e) {
        Waterfall_MouseDown(buttonCode(e->button()), shiftMask(e->modifiers()),
                            tuningUnits(*Waterfall, e));
    });
    onPress(FreqMarkers, [this](QMouseEvent *e) {
        FreqMarkers_MouseDown(buttonCode(e->button()), shiftMask(e->modifiers()),
                              tuningUnits(*FreqMarkers, e));
    });
    // A move event has no single causing button, so this reads buttons(), the set now held, where
    // the press handlers read button().
    FreqMarkers->installEventFilter(new TuningMoveFilter(FreqMarkers, [this](QMouseEvent *e) {
        FreqMarkers_MouseMove(buttonCode(e->buttons()), shiftMask(e->modifiers()),
                              tuningUnits(*FreqMarkers, e));
    }));
    onPress(SignalStrengthControl, [this](QMouseEvent *e) {
        SignalStrengthControl_MouseDown(buttonCode(e->button()), shiftMask(e->modifiers()),
                                        tuningUnits(*SignalStrengthControl, e));
    });
}

// --- Zoom -------------------------------------------------------------------------------

void TuningPanel::HorizontalZoom_Change()
{
    common::trapErrors(QStringLiteral("MorvaneMain.HorizontalZoom_Change"), [this] {
        // Text that is not a number parses as 0, and the lower bound of 1 keeps the division below
        // valid.
        const int z = std::max(HorizontalZoom->text().toInt(), 1);
        // The highest left edge, in Hz, at which the visible part still ends at MaxDisplayFreq.
        // With 4000 Hz, zoom 1 gives 0, zoom 2 gives 2000 and zoom 4 gives 3000.
        const float limit = MaxDisplayFreq - MaxDisplayFreq / float(z);
        SetHorizontalPanLimit(limit);
        // Panning needs a limit above a sixteenth of the range. For 4000 Hz that is 250, so zoom 1
        // with its limit of 0 turns panning off and zoom 2 turns it on.
        const bool panning = MaxDisplayFreq / 16 < limit;
        for (QWidget *w : {static_cast<QWidget *>(HorizontalPanBackground),
                           static_cast<QWidget *>(HorizontalPanDownCmd),
                           static_cast<QWidget *>(HorizontalPanUpCmd)})
            w->setEnabled(panning);
        m_host.drawFrequencyScale();
    });
}

void TuningPanel::HorizontalZoomDownCmd_Click()
{
    // Zoom moves through 4, 2 and 1, and any value other than 4 ends at 1. The label and arrows
    // are not touched here, as showZoom sets them.
    const qint16 z = m_host.zoom();
    m_host.setZoom(z == 4 ? 2 : 1);
    m_host.restoreFocus();
}

void TuningPanel::HorizontalZoomUpCmd_Click()
{
    // The reverse path: 1 goes to 2, and any other value goes to 4, so a click at 4 stays there.
    const qint16 z = m_host.zoom();
    m_host.setZoom(z == 1 ? 2 : 4);
    m_host.restoreFocus();
}

void TuningPanel::SetHorizontalPanLimit(float limit)
{
    HorizontalPanLimit = limit;
    // A limit of 0 leaves the old scale in place, since a track zero units wide could not place
    // the slider. Otherwise the track gets extra units past the limit for the slider's own body:
    // with a ratio of 0.1, a limit of 2000 gives a scale of 2200.
    if (limit != 0.0f)
        HorizontalPanBackground->setScaleWidth((1.0 + double(PanSliderRatio)) * double(limit));
}

qint32 TuningPanel::GetHorizonalPanPixelLimit() const
{
    // Turns the limit from Hz into the waterfall's scale units. At zoom 4 with 4000 Hz and a scale
    // 1024 wide, 3000 / 4000 * 1024 gives 768. MaxDisplayFreq must not be 0.
    return tuning::nearest(double(HorizontalPanLimit) / double(MaxDisplayFreq) *
                                Waterfall->scaleWidth());
}

void TuningPanel::SetMaxDisplayFreq(float frequency)
{
    // Stores the value only. The pan limit and the track's scale are worked out from it when
    // HorizontalZoom_Change runs.
    MaxDisplayFreq = frequency;
}

// --- Pan -------------------------------------------------------------------------------

void TuningPanel::HorizontalPanBackground_MouseDown(qint16, qint16, float X)
{
    common::trapErrors(QStringLiteral("MorvaneMain.HorizontalPanBackground_MouseDown"), [this, X] {
        const double left = HorizontalPanSlider->left();
        // A press on the slider, edges included, starts a drag and records how far from its left
        // edge it was grabbed, so the slider does not jump under the pointer. This offset is never
        // negative, which leaves -1 free to mean that no drag is under way.
        if (X >= left && X <= left + HorizontalPanSlider->unitWidth()) {
            PanDragOffset = float(X - left);
        } else {
            // A press beside the slider sends it straight to that end of the range, and only the
            // arrow leading away from that end stays enabled.
            const bool below = X < left;
            HorizontalPanSlider->setLeft(below ? 0.0 : double(HorizontalPanLimit));
            HorizontalPanUpCmd->setEnabled(below);
            HorizontalPanDownCmd->setEnabled(!below);
            PanDragOffset = -1.0f;
        }
        m_host.drawFrequencyScale();
    });
}

void TuningPanel::HorizontalPanBackground_MouseMove(qint16, qint16, float X)
{
    // The exact float comparison is sound because -1 is only ever assigned as a constant, never
    // computed.
    if (PanDragOffset == -1.0f)
        return;
    common::trapErrors(QStringLiteral("MorvaneMain.HorizontalPanBackground_MouseMove"), [this, X] {
        // The grab offset is taken off to find the new left edge, in whole Hz. A slider at 500
        // grabbed at 530 has an offset of 30, so a pointer at 730.4 puts it at 700.
        double s = std::floor(double(X) - double(PanDragOffset));
        // Beyond either end the slider is held at that end and the arrows are switched to match.
        // Between the ends the arrows keep their state.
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
        // The position is saved per mode on each move of the drag, after the scale is redrawn.
        // With neither mode shown the slider still moves, but nothing is drawn or saved.
        if (m_host.pskShown()) {
            if (m_psk.drawFrequencyScale)
                m_psk.drawFrequencyScale();
            common::Common::SaveSetting(common::DisplaySettings::TuningDisplayHorizontalPanPSK, pan);
        } else if (m_host.rttyShown()) {
            if (m_rtty.drawFrequencyScale)
                m_rtty.drawFrequencyScale();
            common::Common::SaveSetting(common::DisplaySettings::TuningDisplayHorizontalPanRTTY,
                                        pan);
        }
    });
}

void TuningPanel::HorizontalPanBackground_MouseUp(qint16, qint16, float)
{
    // Ends a drag. After a press beside the slider the offset is already -1 and stays so.
    if (PanDragOffset >= 0.0f)
        PanDragOffset = -1.0f;
    m_host.restoreFocus();
}

void TuningPanel::HorizontalPanDownCmd_Click()
{
    // A click moves a tenth of the limit, which is 300 Hz when the limit is 3000.
    const double step = double(HorizontalPanLimit) / 10;
    const double left = HorizontalPanSlider->left();
    // A full step is taken only if it ends above 0. With a step of 300, a left edge of 250 or of
    // exactly 300 goes to 0 and turns this arrow off.
    if (left > step) {
        HorizontalPanSlider->setLeft(left - step);
    } else {
        HorizontalPanSlider->setLeft(0);
        HorizontalPanDownCmd->setEnabled(false);
    }
    HorizontalPanUpCmd->setEnabled(true);
    m_host.drawFrequencyScale();
    m_host.restoreFocus();
}

void TuningPanel::HorizontalPanUpCmd_Click()
{
    const double step = double(HorizontalPanLimit) / 10;
    const double left = HorizontalPanSlider->left();
    // A full step is taken only if it stays within the limit. With a limit of 3000, 2700 moves on
    // to 3000, while 2800 is set to 3000 and turns this arrow off.
    if (double(HorizontalPanLimit) - step >= left) {
        HorizontalPanSlider->setLeft(left + step);
    } else {
        HorizontalPanSlider->setLeft(double(HorizontalPanLimit));
        HorizontalPanUpCmd->setEnabled(false);
    }
    HorizontalPanDownCmd->setEnabled(true);
    m_host.drawFrequencyScale();
    m_host.restoreFocus();
}

// --- Height ------------------------------------------------------------------------------

void TuningPanel::UpdateTuningDisplayHeightArrows()
{
    const QString caption = VerticalHeight->text();
    static const QStringList kCaptions = {"0.0", "1.0", "2.0", "4.0", "8.0"};
    // A caption outside the five known factors leaves both arrows as they are.
    if (!kCaptions.contains(caption))
        return;
    VerticalHeightDownCmd->setEnabled(caption != QLatin1String("0.0"));
    VerticalHeightUpCmd->setEnabled(caption != QLatin1String("8.0"));
}

float TuningPanel::heightFactor() const
{
    // The caption is first converted for the locale's number format. Text that still does not
    // parse counts as 0.
    const QString text = common::LocaleInfo::ConvertLocaleNumericString(VerticalHeight->text());
    return float(platform::textToDouble(text).valueOr(0.0));
}

namespace {

// However a height button's handler ends, the ignore-resize flag is cleared.
struct TuningResizeGuard
{
    // Holds a reference to the host's function, not a copy, so the guard must not outlive the
    // host. Its destructor covers the early returns as well as an exception.
    const std::function<void(bool)> &setIgnoreResize;
    ~TuningResizeGuard() { setIgnoreResize(false); }
};

// One row of the step table: the current caption, the caption to move to, and the state of both
// arrows after the move.
struct HeightStep
{
    const char *caption;
    const char *next;
    bool downOn, upOn;
};

} // namespace

void TuningPanel::VerticalHeightUpCmd_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.VerticalHeightUpCmd_Click"), [this] {
        const TuningResizeGuard guard{m_host.setIgnoreResize};
        // The window has to leave the minimised or maximised state before its height is read
        // below, because the new height is worked out from that reading.
        m_window.setWindowState(m_window.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        const qint64 O = m_host.originalWaterfallHeightTwips();
        const qint64 M = FreqMarkers->height() * kTwips;
        const qint64 F = Frequency->height() * kTwips;
        const qint64 H = m_host.outerHeightTwips();
        const QString caption = VerticalHeight->text();
        static constexpr HeightStep kSteps[] = {{"1.0", "2.0", true, true},
                                                {"2.0", "4.0", true, true},
                                                {"4.0", "8.0", true, false},
                                                {"8.0", "8.0", true, false}};
        qint64 N = 0;
        const HeightStep *step = nullptr;
        if (caption == QLatin1String("0.0")) {
            // At 0.0 the display takes no room, so the window grows by the waterfall, the marker
            // strip and the scale together. This is the same sum that the Down handler takes away
            // when going from 1.0 to 0.0.
            N = H + O + M + F;
            VerticalHeight->setText(QStringLiteral("1.0"));
            VerticalHeightDownCmd->setEnabled(true);
            VerticalHeightUpCmd->setEnabled(true);
        } else {
            for (const HeightStep &s : kSteps) {
                if (caption == QLatin1String(s.caption))
                    step = &s;
            }
            // This return leaves only the lambda. The window state, focus and saved height are
            // still dealt with at the end of the method.
            if (!step)
                return;
            // Indexed by the row's position in kSteps, so the two arrays must keep the same order
            // and length. The amounts match the shrink values in the Down handler, so a step up
            // and then down restores the height. With O at 960 they are 480, 1920 and 3840.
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
        // With no screen reported the limit is 0, so the window is not grown.
        const qint64 screenTwips = screens.isEmpty() ? 0 : screens.front().height() * kTwips;
        // The new height must be smaller than the full height of the first screen in the list, or
        // the window keeps its size.
        if (N < screenTwips) {
            if (step) {
                VerticalHeight->setText(QString::fromLatin1(step->next));
                VerticalHeightDownCmd->setEnabled(step->downOn);
                VerticalHeightUpCmd->setEnabled(step->upOn);
            }
            // The flag is up while the height changes, and processEvents delivers the pending
            // resize events before it is lowered. The layout is then done once, by resizeWindow.
            // Lowering the flag earlier would let those events through.
            m_host.setIgnoreResize(true);
            m_host.setOuterHeightTwips(qint32(N));
            QCoreApplication::processEvents();
            m_host.setIgnoreResize(false);
            m_host.resizeWindow();
        }
    });
    m_host.restoreWindowState();
    m_host.restoreFocus();
    m_host.saveTuningDisplayHeight();
}

void TuningPanel::VerticalHeightDownCmd_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.VerticalHeightDownCmd_Click"), [this] {
        const TuningResizeGuard guard{m_host.setIgnoreResize};
        // Raised before the window state changes, so that resize events caused by leaving the
        // maximised state also arrive while the flag is up.
        m_host.setIgnoreResize(true);
        m_window.setWindowState(m_window.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        const qint64 O = m_host.originalWaterfallHeightTwips();
        const qint64 M = FreqMarkers->height() * kTwips;
        const qint64 F = Frequency->height() * kTwips;
        const qint64 H = m_host.outerHeightTwips();
        const QString caption = VerticalHeight->text();
        struct Down
        {
            const char *caption;
            const char *next;
            qint64 shrink;
            bool downOn;
        };
        // Each shrink undoes the growth of the matching step in the Up handler, so a change to one
        // table needs the same change in the other.
        const Down kSteps[] = {{"1.0", "0.0", O + M + F, false},
                               {"2.0", "1.0", O / 2, true},
                               {"4.0", "2.0", 2 * O, true},
                               {"8.0", "4.0", 4 * O, true}};
        // There is no lower step from 0.0. No row below matches, so only the arrows are set and
        // the window is laid out again at its present height.
        if (caption == QLatin1String("0.0")) {
            VerticalHeightDownCmd->setEnabled(false);
            VerticalHeightUpCmd->setEnabled(true);
        }
        // The caption was copied before the loop, so changing the label inside it cannot make a
        // second row match.
        for (const Down &d : kSteps) {
            if (caption != QLatin1String(d.caption))
                continue;
            VerticalHeight->setText(QString::fromLatin1(d.next));
            VerticalHeightDownCmd->setEnabled(d.downOn);
            VerticalHeightUpCmd->setEnabled(true);
            // Shrinking needs no test against the screen, only a floor of 0.
            m_host.setOuterHeightTwips(qint32(std::max<qint64>(H - d.shrink, 0)));
        }
        QCoreApplication::processEvents();
        m_host.setIgnoreResize(false);
        m_host.resizeWindow();
    });
    m_host.restoreWindowState();
    m_host.restoreFocus();
    m_host.saveTuningDisplayHeight();
}

bool TuningPanel::panEnabled() const
{
    return HorizontalPanBackground->isEnabled();
}

double TuningPanel::panLeftHz() const
{
    // The track's scale is set from a limit in Hz, so the slider's left edge is already a
    // frequency.
    return HorizontalPanSlider->left();
}

void TuningPanel::setPanLeftHz(double hz)
{
    // Moves the slider only. The value is not checked here against HorizontalPanLimit, and neither
    // the arrows nor the scale is refreshed.
    HorizontalPanSlider->setLeft(hz);
}

PictureBox &TuningPanel::picture()
{
    return *Waterfall;
}

PictureBox &TuningPanel::scalePicture()
{
    return *Frequency;
}

void TuningPanel::showDisplay(bool shown)
{
    // The marker strip is left out, as showMarkerStrip controls it separately.
    Waterfall->setVisible(shown);
    Frequency->setVisible(shown);
    TuningFrame->setVisible(shown);
}

void TuningPanel::setFrameHeight(int height)
{
    TuningFrame->resize(TuningFrame->width(), height);
}

bool TuningPanel::notchChecked() const
{
    return MMTTYNotchEnabledCheck->isChecked();
}

double TuningPanel::clickPanHz() const
{
    // Disabling the track does not move the slider, which may still hold a position from a higher
    // zoom. That position must not shift a click while the whole range is in view, so 0 is
    // returned.
    return HorizontalPanBackground->isEnabled() ? HorizontalPanSlider->left() : 0.0;
}

// --- The mouse on the tuning display ----------------------------------------------------

void TuningPanel::Waterfall_MouseDown(qint16 Button, qint16 Shift, float X)
{
    common::trapErrors(QStringLiteral("MorvaneMain.Waterfall_MouseDown"), [this, Button, Shift, X] {
        // Every mode but PSK tunes the RTTY engine from the display.
        const ModeHooks &mode = hooks(m_host.pskShown() ? Mode::PSK : Mode::RTTY);
        // A mode that has not set this hook ignores the click, but focus is still given back.
        if (mode.waterfallMouseDown)
            mode.waterfallMouseDown(Button, Shift, X);
    });
    m_host.restoreFocus();
}

void TuningPanel::FreqMarkers_MouseDown(qint16 Button, qint16 Shift, float X)
{
    // The monitor is asked at each press. If the hook is missing or says no, the strip acts as
    // part of the waterfall and passes the click on unchanged.
    if (!(m_psk.monitorEnabled && m_psk.monitorEnabled())) {
        Waterfall_MouseDown(Button, Shift, X);
        return;
    }
    common::trapErrors(QStringLiteral("MorvaneMain.FreqMarkers_MouseDown"), [this, X] {
        if (m_psk.monitorMarkerMouseDown)
            m_psk.monitorMarkerMouseDown(X);
    });
}

void TuningPanel::FreqMarkers_MouseMove(qint16, qint16, float X)
{
    common::trapErrors(QStringLiteral("MorvaneMain.FreqMarkers_MouseMove"), [this, X] {
        m_host.resetMacroToolTip();
        // The tip depends on the pointer's position, so it is set again on each move.
        if (m_psk.markerToolTip)
            FreqMarkers->setToolTip(m_psk.markerToolTip(X));
    });
}

void TuningPanel::SignalStrengthControl_MouseDown(qint16, qint16, float X)
{
    if (m_psk.signalStrengthMouseDown)
        m_psk.signalStrengthMouseDown(X);
    m_host.restoreFocus();
}

// --- What the other rooms ask of this one ------------------------------------------

void TuningPanel::createHeightAndPanControls(QWidget *window)
{
    // Placeholder widths of the pan controls, in pixels.
    constexpr int kPanSliderWidth = 20;
    constexpr int kPanBackgroundWidth = 200;
    // Creates the frame that the other tuning controls are parented to, so it has to run before
    // createTuningControls, initialState and placeFrame.
    TuningFrame = new QGroupBox(QStringLiteral("Tuning Display"), window);
    VerticalHeight = new QLabel(QStringLiteral("1.0"), TuningFrame);
    VerticalHeightDownCmd = new QPushButton(QStringLiteral("-"), TuningFrame);
    VerticalHeightDownCmd->setToolTip(QStringLiteral("decrease the tuning display's height"));
    VerticalHeightUpCmd = new QPushButton(QStringLiteral("+"), TuningFrame);
    VerticalHeightUpCmd->setToolTip(QStringLiteral("increase the tuning display's height"));
    // Beside the factor's label, below the frame's caption, until the layout places them.
    VerticalHeightDownCmd->setGeometry(24, 18, 22, 22);
    VerticalHeightUpCmd->setGeometry(48, 18, 22, 22);
    HorizontalPanBackground = new PanTrack(TuningFrame);
    HorizontalPanBackground->resize(kPanBackgroundWidth, 8);
    // As a child of the track, the slider has its position measured from the track's left edge and
    // not from the frame's.
    HorizontalPanSlider = new PanSlider(HorizontalPanBackground);
    HorizontalPanSlider->resize(kPanSliderWidth, 8);
}

void TuningPanel::createDisplays(QWidget *window)
{
    Waterfall = new PictureBox(window);
    Waterfall->setGeometry(8, 224, 880, 64); // a pixel row per unit of its scale
    Frequency = new PictureBox(window);
    Frequency->setGeometry(8, 304, 880, 16);
    FreqMarkers = new PictureBox(window);
    FreqMarkers->setGeometry(8, 320, 880, 10);
    FreqMarkers->hide(); // until markers or the broadband monitor are chosen
}

void TuningPanel::initialState()
{
    PanDragOffset = -1.0f;
    // Needs the pan controls to exist with their widths set. Both widths are cast because integer
    // division of 20 by 200 would give 0 instead of 0.1. SetHorizontalPanLimit uses the result.
    PanSliderRatio = float(HorizontalPanSlider->width()) / float(HorizontalPanBackground->width());
    MaxDisplayFreq = 4000.0f;
}

int TuningPanel::neededFrameWidth() const
{
    int width = HorizontalPanBackground->width() + 18;
    // Only direct children count, since the slider's position is relative to the track. QRect's
    // right() is the last pixel inside, hence the extra 1 before the margin of 8: a box at 284
    // that is 40 wide needs 332.
    for (const QWidget *w : TuningFrame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        width = std::max(width, w->geometry().right() + 1 + 8);
    return width;
}

void TuningPanel::placeFrame(int left, int width, int height)
{
    // The top is kept, as setFrameTop sets it separately.
    TuningFrame->setGeometry(left, TuningFrame->y(), width, height);
    VerticalHeight->setGeometry(76, 18, 30, 22);
    HorizontalPanBackground->move(8, 44);
}

QString TuningPanel::verticalHeightText() const
{
    return VerticalHeight->text();
}

void TuningPanel::setVerticalHeightText(const QString &text)
{
    // Changes the text only. showHeightFactor sets the arrows as well.
    VerticalHeight->setText(text);
}

void TuningPanel::setFrameEnabled(bool enabled)
{
    TuningFrame->setEnabled(enabled);
}

int TuningPanel::displayAndScaleHeight() const
{
    return Waterfall->height() + Frequency->height();
}

int TuningPanel::markersHeight() const
{
    return FreqMarkers->height();
}

// --- What the other rooms ask of this one -----------------------------------------

namespace {

// The signal bar: its scale is its pixels.
constexpr int kSignalBarWidth = 200;
constexpr int kSignalBarHeight = 12;
constexpr double kSquelchMarkHalfWidth = 10.0;

} // namespace

void TuningPanel::showModeDisplay(bool visible, int frameHeight)
{
    Frequency->setVisible(visible);
    Waterfall->setVisible(visible);
    // The height is applied only when showing, so a hidden frame keeps the one it had.
    if (visible)
        TuningFrame->resize(TuningFrame->width(), frameHeight);
    TuningFrame->setVisible(visible);
}

void TuningPanel::setPanHz(double hz)
{
    HorizontalPanSlider->setLeft(hz);
}

std::optional<double> TuningPanel::trackedPanHz() const
{
    // An empty result means that panning is off, which a caller can tell apart from a pan of 0.
    // clickPanHz returns 0 for both.
    if (HorizontalPanBackground->isEnabled())
        return HorizontalPanSlider->left();
    return std::nullopt;
}

void TuningPanel::drawModeScale(const ScaleInput &in, const ScaleLook &look)
{
    // The waterfall's scale width is passed in so that the frequency labels share the display's
    // horizontal units.
    drawFrequencyScale(*Frequency, Waterfall->scaleWidth(), in, look);
}

bool TuningPanel::holdsPeaks() const
{
    return RcvHistoryCheckbox->isChecked();
}

bool TuningPanel::markerStripShown() const
{
    // isHidden reports the strip's own setting. isVisible would also be false whenever the window
    // around it is not on screen.
    return !FreqMarkers->isHidden();
}

void TuningPanel::clearMarkerStrip()
{
    // Takes over the waterfall's current width in units, so an x on the strip means the same as on
    // the display. This also changes the result of markerPixelsPerUnit.
    FreqMarkers->setScale(Waterfall->scaleWidth(), FreqMarkers->scaleHeight());
    FreqMarkers->clearPicture(FreqMarkers->palette().color(QPalette::Window));
}

// Row by row from the apex on the strip's top edge, both edges included.
void TuningPanel::drawMarker(int x, int offset, const QColor &colour)
{
    QImage &image = FreqMarkers->canvas();
    // The marker reaches halfway down the strip, so a strip 10 pixels high gives a base of 5.
    const int base = nearest(FreqMarkers->height() * 0.5);
    const QRgb rgb = colour.rgb();
    for (int y = 0; y <= base && y < image.height(); ++y) {
        // Widens linearly from the apex, and adding base / 2 rounds to the nearest pixel. With
        // offset 4 and base 5, the half widths from the top are 0, 1, 2, 2, 3 and 4. A base of 0
        // draws one row at full width and avoids dividing by zero.
        const int half = base > 0 ? (offset * y + base / 2) / base : offset;
        // Writing whole QRgb values requires the canvas to have 32 bits per pixel.
        QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        // Both ends are clipped to the image, so a marker near an edge is cut off and does not
        // write outside the row.
        for (int px = std::max(x - half, 0); px <= std::min(x + half, image.width() - 1); ++px)
            row[px] = rgb;
    }
}

void TuningPanel::repaintMarkerStrip()
{
    // drawMarker writes to the image only, so this is called once after a batch of markers to
    // bring them to the screen.
    FreqMarkers->update();
}

void TuningPanel::createSignalControls(QWidget *frame)
{
    SignalStrengthControl = new PictureBox(frame);
    SignalStrengthControl->setGeometry(180, 28, kSignalBarWidth, kSignalBarHeight);
    // One scale unit is one pixel, so the bar can be filled in whole steps.
    SignalStrengthControl->setScale(kSignalBarWidth, kSignalBarHeight);
    SignalStrengthLabel = new QLabel(frame);
    SignalStrengthLabel->setGeometry(384, 24, 40, 20);
}

double TuningPanel::signalBarWidth() const
{
    return SignalStrengthControl->scaleWidth();
}

void TuningPanel::showSignalQuality(float level, const QColor &bar)
{
    PictureBox &control = *SignalStrengthControl;
    // The level is a fraction of the bar. At 0.62 on a bar 200 units wide, the filled part ends at
    // 124 and the label reads 62.
    const int b = nearest(control.scaleWidth() * double(level));
    SignalQualityLabel->setText(QString::number(nearest(double(level) * 100)));
    control.fillBox(0, 0, b, control.scaleHeight() - 1, bar);
    // Blacks out the rest of the bar. The two fills together cover any squelch mark drawn before,
    // so markSquelch has to be called again afterwards.
    control.fillBox(b, 0, control.scaleWidth(), control.scaleHeight() - 1, QColor(0, 0, 0));
}

void TuningPanel::markSquelch(double fraction)
{
    PictureBox *bar = SignalStrengthControl;
    // The mark is centred on the rounded position: 0.25 of 200 units is 50, so it covers 40 to 60.
    // Close to either end it extends past the bar's scale.
    const double x = std::nearbyint(fraction * bar->scaleWidth());
    bar->fillBox(x - kSquelchMarkHalfWidth, 0, x + kSquelchMarkHalfWidth, bar->scaleHeight() - 1,
                 QColor(0, 0, 255));
}

void TuningPanel::setSignalStrengthText(const QString &text)
{
    SignalStrengthLabel->setText(text);
}

void TuningPanel::clearSignalStrength()
{
    SignalStrengthLabel->clear();
}

// What the other rooms ask of this one.

void TuningPanel::showZoom(qint16 zoom)
{
    HorizontalZoomDownCmd->setEnabled(zoom != 1);
    HorizontalZoomUpCmd->setEnabled(zoom != 4);
    const QString caption = QString::number(zoom);
    // The arrows are set on each call, but the pan limit and scale are redone only when the zoom
    // differs. The text must be set first, because HorizontalZoom_Change reads the zoom from the
    // label.
    if (HorizontalZoom->text() != caption) {
        HorizontalZoom->setText(caption);
        HorizontalZoom_Change();
    }
}

void TuningPanel::showMarkerStrip(bool shown)
{
    FreqMarkers->setVisible(shown);
}

void TuningPanel::setDisplayToolTip(const QString &tip)
{
    Waterfall->setToolTip(tip);
}

QSize TuningPanel::displaySize() const
{
    return Waterfall->size();
}

QSizeF TuningPanel::displayScale() const
{
    return {Waterfall->scaleWidth(), Waterfall->scaleHeight()};
}

void TuningPanel::setDisplayScale(double width, double height)
{
    // The pan pixel limit, the marker strip's scale and the frequency scale are all derived from
    // this width when they are next worked out.
    Waterfall->setScale(width, height);
}

void TuningPanel::scrollDisplayDown(int width, int height)
{
    Waterfall->scrollDown(width, height);
}

QImage &TuningPanel::displayCanvas()
{
    // Gives direct access to the waterfall's image. Changes made through it need repaintDisplay to
    // be shown.
    return Waterfall->canvas();
}

void TuningPanel::repaintDisplay()
{
    Waterfall->update();
}

void TuningPanel::blankDisplay()
{
    Waterfall->fillBox(0, 0, Waterfall->scaleWidth(), Waterfall->scaleHeight(), QColor(0, 0, 0));
}

void TuningPanel::fitVectorScale()
{
    // Sets one unit to one pixel again, and has to be called after the scope's size changes.
    VectorDisplay->setScale(VectorDisplay->width(), VectorDisplay->height());
}

QSizeF TuningPanel::vectorScale() const
{
    return {VectorDisplay->scaleWidth(), VectorDisplay->scaleHeight()};
}

void TuningPanel::clearVector()
{
    // The background is the palette's window colour, which createTuningControls sets to black.
    VectorDisplay->clearPicture(VectorDisplay->palette().color(QPalette::Window));
}

QImage &TuningPanel::vectorCanvas()
{
    return VectorDisplay->canvas();
}

float TuningPanel::markerPixelsPerUnit() const
{
    // Factor from the strip's scale units to the pixels that drawMarker expects. A strip 880
    // pixels wide with 1024 units gives about 0.86.
    return float(FreqMarkers->width()) / float(FreqMarkers->scaleWidth());
}

QFont TuningPanel::scaleFont() const
{
    return Frequency->font();
}

void TuningPanel::setScaleFont(const QFont &font)
{
    Frequency->setFont(font);
}

void TuningPanel::setScaleTextColor(qint32 color)
{
    display::setTextColor(Frequency, color);
}

void TuningPanel::setMarkerStripBackColor(qint32 color)
{
    display::setBackColor(FreqMarkers, color);
}

void TuningPanel::showHeightFactor(const QString &text)
{
    VerticalHeight->setText(text);
    // Unlike UpdateTuningDisplayHeightArrows, a text outside the known factors enables both arrows
    // here.
    VerticalHeightDownCmd->setEnabled(text != QLatin1String("0.0"));
    VerticalHeightUpCmd->setEnabled(text != QLatin1String("8.0"));
}

int TuningPanel::displayHeight() const
{
    return Waterfall->height();
}

void TuningPanel::setDisplayHeight(int height)
{
    // A negative height from the caller's arithmetic becomes 0.
    Waterfall->resize(Waterfall->width(), std::max(height, 0));
}

namespace {

void setTop(QWidget *w, int top)
{
    w->move(w->x(), top);
}

void setWidth(QWidget *w, int width)
{
    // The floor of 0 covers a right edge that lies to the left of the widget, where the fitting
    // methods below work out a negative width.
    w->resize(std::max(width, 0), w->height());
}

} // namespace

void TuningPanel::placeDisplayAt(int top)
{
    // All three pictures get the same top edge and keep their heights, so they overlap until
    // stackDisplayAbove separates them.
    setTop(Waterfall, top);
    setTop(FreqMarkers, Waterfall->y());
    setTop(Frequency, Waterfall->y());
}

int TuningPanel::stackDisplayAbove(int bottom, bool withMarkers)
{
    // Stacks from the bottom up, each piece placed from the one below, so the heights must be
    // final and the order kept. With bottom 600 and heights 64, 10 and 30, the tops are 536, 526
    // and 496. Without markers the scale's top is 506 and the strip is not moved.
    setTop(Waterfall, bottom - Waterfall->height());
    if (withMarkers) {
        setTop(FreqMarkers, Waterfall->y() - FreqMarkers->height());
        setTop(Frequency, FreqMarkers->y() - Frequency->height());
    } else {
        setTop(Frequency, Waterfall->y() - Frequency->height());
    }
    // The top of the whole stack, from which a caller can go on placing what lies above.
    return Frequency->y();
}

void TuningPanel::setFrameTop(int top)
{
    setTop(TuningFrame, top);
}

void TuningPanel::fitScaleWidth(int right, int widest)
{
    // The scale reaches to the given right edge but no wider than the cap. From x 8 to 900 is 892,
    // which a cap of 880 reduces to 880.
    setWidth(Frequency, std::min(right - Frequency->x(), widest));
}

void TuningPanel::fitDisplayWidth(int right, int widest)
{
    setWidth(Waterfall, std::min(right - Waterfall->x(), widest));
    // Copies the waterfall's new width, so the waterfall has to be resized first.
    setWidth(FreqMarkers, Waterfall->width());
}

} // namespace tuning
