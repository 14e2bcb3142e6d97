// The layout engine's memory of window and display heights per mode, its
// store step, and placing a secondary window on a reasonable screen place.
#include "common/Common.h"
#include "common/SettingsKeys.h"
#include "common/WindowPlacement.h"
#include "config/LiveSettings.h"
#include "display/DisplayShellLinks.h"
#include "display/PSKDisplay.h"
#include "display/PaneLayout.h"
#include "display/ReceivePanes.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"
#include "platform/Screens.h"
#include "platform/Services.h"
#include "tuning/TuningPanel.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace display::PSKDisplay {

namespace {

constexpr qint32 kDefaultDisplayHeight = 1000; // twips
using common::Common::kTwipsPerPixel;
using detail::toPixels;

bool cwPaneOn()
{
    return config::cwDisplayTransmittedCharacters() != config::CheckValue::Clear;
}

// The remembered-height family of the selected mode: 0 PSK, 1 RTTY, 3 CW,
// 4 Phone; none while no button is set. Buttons in the order 0, 2, 5, 1, 3, 4.
std::optional<int> family()
{
    const ShellLinks &shell = shellLinks();
    static constexpr struct
    {
        std::size_t button;
        int family;
    } kOrder[] = {{0, 0}, {2, 0}, {5, 0}, {1, 1}, {3, 3}, {4, 4}};
    for (const auto &row : kOrder) {
        if (shell.isMode(qint16(row.button)))
            return row.family;
    }
    return std::nullopt;
}

bool panelessCW()
{
    return family() == 3 && !cwPaneOn();
}

} // namespace

qint32 GetLastDisplayHeight()
{
    const std::optional<int> m = family();
    if (!m || *m == 4)
        return kDefaultDisplayHeight;
    return common::Common::GetLongSetting(common::DisplaySettings::LastDisplayHeight.at(*m).orElse(
        QString::number(kDefaultDisplayHeight)));
}

qint32 GetLastWindowHeight(qint32 defaultHeight)
{
    common::Common::DebugLog(
        QStringLiteral("PSKDisplay.GetLastDisplayHeight, DefaultLastWindowHeight = ")
        + QString::number(defaultHeight));
    if (panelessCW()) {
        ResizeQSOInfoPanel();
        return shellLinks().panelessCWWindowHeight();
    }
    const qint32 height = common::Common::GetLongSetting(
        common::DisplaySettings::LastWindowHeight.at(family().value_or(0))
            .orElse(QString::number(defaultHeight)));
    common::Common::DebugLog(QStringLiteral("PSKDisplay.GetLastDisplayHeight, GetLastWindowHeight = ")
                             + QString::number(height));
    return height;
}

namespace {

// A window that has never been mapped has no frame yet: its frame position
// and outer size are then taken as its client's, and the window manager's
// frame is added on top (the window grows by its frame at every restart, its
// title bar above the screen). This places the window once more, by the outer
// values, after the first event that shows the frame, then goes. The event
// may be a paint: resizing there would run the layout, and the event loop it
// spins, inside the paint, so the placing waits for the event loop.
class OuterPlacement : public QObject
{
public:
    OuterPlacement(QWidget *window, QPoint framePosition, std::optional<QSize> outerSize)
        : QObject(window)
        , m_window(window)
        , m_framePosition(framePosition)
        , m_outerSize(outerSize)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window)
            return false;
        // The frame may become known with no move or resize of the client.
        static constexpr QEvent::Type kChecks[] = {QEvent::Move, QEvent::Resize, QEvent::Show,
                                                   QEvent::Paint, QEvent::WindowActivate};
        if (std::find(std::begin(kChecks), std::end(kChecks), event->type()) == std::end(kChecks))
            return false;
        if (!m_window->isVisible() || frame() == QSize(0, 0))
            return false;
        m_window->removeEventFilter(this);
        m_clientAtFrame = m_window->size();
        QMetaObject::invokeMethod(this, [this] { place(); }, Qt::QueuedConnection);
        return false;
    }

private:
    QSize frame() const { return common::Common::outerGeometry(m_window).size() - m_window->size(); }

    void place()
    {
        // The layout lets events in while it runs: its own end would undo
        // this size, and it would not run for it.
        if (detail::layout().ResizeInProgress) {
            QMetaObject::invokeMethod(this, [this] { place(); }, Qt::QueuedConnection);
            return;
        }
        const QSize f = frame();
        if (m_window->isVisible() && !m_window->isMaximized() && !m_window->isMinimized()) {
            // What the layout changed in the meantime (a taller transmit
            // pane) is kept on top of the stored size.
            const QSize change = m_window->size() - m_clientAtFrame;
            if (m_outerSize) {
                // Nor does it go below the layout's least size: a layout run
                // before the frame was known widened a frameless window, and
                // the one this resize should bring may be ignored, as a
                // resize in the middle of another is.
                const QSize outer =
                    (*m_outerSize + change).expandedTo(detail::layout().LeastOuterSize);
                m_window->resize(std::max(outer.width() - f.width(), 0),
                                 std::max(outer.height() - f.height(), 0));
            }
            // The widget may not know its frame yet when the platform does:
            // a move by the frame's corner would then be taken for no move.
            const QRect outer = common::Common::outerGeometry(m_window);
            const QPoint corner = m_window->geometry().topLeft() - outer.topLeft();
            // The layout may have grown the window since it was placed: it
            // stays on its screen as far as it fits.
            QPoint at = m_framePosition;
            if (const QScreen *screen = m_window->screen()) {
                const QRect free = screen->availableGeometry();
                at.setX(std::max(std::min(at.x(), free.right() + 1 - outer.width()), free.left()));
                at.setY(std::max(std::min(at.y(), free.bottom() + 1 - outer.height()), free.top()));
            }
            m_window->setGeometry(QRect(at + corner, m_window->size()));
        }
        deleteLater();
    }

    QWidget *m_window;
    QPoint m_framePosition;
    std::optional<QSize> m_outerSize;
    QSize m_clientAtFrame;
};

} // namespace

void PositionWindow(QWidget *form, qint32 left, qint32 top, qint32 width, qint32 height,
                    bool withSize)
{
    if (!form) {
        common::Common::ReportProgramError(platform::Err::ObjectVariableNotSet,
                                           QStringLiteral("PSKDisplay.PositionWindow"));
        return;
    }
    form->setWindowState(form->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    if (common::Common::GetDualMonitor()) {
        const QRect pixels(QPoint(toPixels(left), toPixels(top)),
                           QSize(std::max(toPixels(width), 1), std::max(toPixels(height), 1)));
        bool onMonitor = false;
        for (const QRect &monitor : platform::screens().screens())
            onMonitor = onMonitor || monitor.intersects(pixels);
        if (onMonitor)
            form->move(toPixels(left), toPixels(top));
        else
            form->move(0, 0);
    } else {
        form->move(toPixels(common::Common::ReasonableLeft(left)),
                   toPixels(common::Common::ReasonableTop(top)));
    }
    const QSize outer(toPixels(width), toPixels(height));
    if (withSize) {
        // Width and height are the outer size.
        const QSize frame = common::Common::outerGeometry(form).size() - form->size();
        form->resize(std::max(outer.width() - frame.width(), 0),
                     std::max(outer.height() - frame.height(), 0));
    }
    if (!form->isVisible())
        new OuterPlacement(form, form->pos(),
                           withSize ? std::optional<QSize>(outer) : std::nullopt);
}


// --- The layout engine ---------------------------------------------------------

namespace detail {

LayoutState &layout()
{
    static LayoutState s;
    return s;
}

void resetLayout()
{
    layout() = LayoutState{};
}

std::optional<int> displayMode()
{
    return family();
}

} // namespace detail

namespace {

using detail::kSplitterHeight;
using detail::layout;
using detail::LayoutState;

// The controls the layout places, gathered once for a layout.
struct Window
{
    Window()
        : shell(shellLinks())
        , c(shell.controls())
        , window(*c.window)
        , panes(*shell.panes())
        , tuning(*shell.tuningPanel())
    {
    }
    const ShellLinks &shell;
    const ShellControls c;
    QWidget &window;
    ReceivePanes &panes;
    tuning::TuningPanel &tuning;
};

int nearest(double x)
{
    return int(platform::roundHalfEven(x));
}

void setTop(QWidget *w, int top)
{
    w->move(w->x(), top);
}

void setHeight(QWidget *w, int height)
{
    w->resize(w->width(), std::max(height, 0));
}

void setWidth(QWidget *w, int width)
{
    w->resize(std::max(width, 0), w->height());
}

// Whether the window or a control on it is being painted.
bool painting(const QWidget &window)
{
    if (window.testAttribute(Qt::WA_WState_InPaintEvent))
        return true;
    const QList<QWidget *> controls = window.findChildren<QWidget *>();
    return std::any_of(controls.begin(), controls.end(), [](const QWidget *w) {
        return w->testAttribute(Qt::WA_WState_InPaintEvent);
    });
}

int bottomOf(const QWidget *w)
{
    return w->y() + w->height();
}

int bottomOf(const AreaFrame &frame)
{
    const QRect g = frame.geometry();
    return g.y() + g.height();
}

int topOf(const AreaFrame &frame)
{
    return frame.geometry().y();
}

int heightOf(const AreaFrame &frame)
{
    return frame.geometry().height();
}

int lineHeight(const QFont &font)
{
    return QFontMetrics(font).height();
}

bool markersStacked()
{
    return config::waterfallChannelId() == config::WaterfallChannelId::Markers
           || config::monitorEnabled();
}

bool heightFactorZero(const Window &m)
{
    return m.tuning.verticalHeightText() == QLatin1String("0.0");
}

// The tuning display is stacked in PSK, and in RTTY only through the engine.
bool tuningDisplayStacked(const Window &m, int mode)
{
    return !heightFactorZero(m) && (mode == 0 || (mode == 1 && config::mmttyEnabled()));
}

// Title bar and borders, twips.
qint32 windowFrameTwips(const Window &m)
{
    return (common::Common::outerGeometry(&m.window).height() - m.window.height()) * kTwipsPerPixel;
}

// The client height the layout gives everything but the receive panes: the
// QSO info panel and a gap above them, the splitters, and below them the
// transmit pane, the macro frame and the mode's frames, each with its gap.
int heightAroundPanes(Window &m, int mode)
{
    const int gap = layout().PaneGap;
    int h = bottomOf(m.c.qsoInfoFrame) + gap + 2 * kSplitterHeight + m.c.keyboard->height()
            + gap + heightOf(m.c.macroFrame) + gap;
    if (mode == 3)
        return h + heightOf(m.c.cwTransmitFrame);
    h += m.c.receiveFrame->height();
    if (tuningDisplayStacked(m, mode)) {
        h += m.tuning.displayAndScaleHeight();
        if (mode == 0 && markersStacked())
            h += m.tuning.markersHeight();
    }
    return h;
}

int modeFrameHeight(const Window &m, int mode)
{
    if (mode == 3)
        return heightOf(m.c.cwReceiveFrame);
    if (mode == 4)
        return heightOf(m.c.phoneReceiveFrame);
    return m.c.receiveFrame->height();
}

// A transmit pane lower than its two buttons stacked has them side by side:
// stacked, the lower one would reach into the frames below the pane.
bool keyboardButtonsSideBySide(const Window &m)
{
    return m.c.keyboard->height() < m.c.clearXmitPaneCmd->height() + m.c.resizeKeyboardCmd->height();
}

void placeKeyboardButtons(Window &m)
{
    QPushButton *clear = m.c.clearXmitPaneCmd;
    setTop(clear, m.c.keyboard->y());
    int top = bottomOf(m.c.keyboard) - m.c.resizeKeyboardCmd->height();
    if (bottomOf(clear) > top)
        top = keyboardButtonsSideBySide(m) ? clear->y() : bottomOf(clear);
    setTop(m.c.resizeKeyboardCmd, top);
}

// Keyboard, macro and mode frames and the mode's frames stacked downward
// from the QSO info panel: the layouts without receive panes.
void stackWithoutPanes(Window &m, const AreaFrame &transmitFrame, const AreaFrame &receiveFrame)
{
    const int gap = layout().PaneGap;
    for (std::size_t i = 0; i < m.panes.Display.size(); ++i) {
        m.panes.Display[i]->hide();
        m.panes.PanelID[i]->hide();
    }
    setTop(m.c.keyboard, bottomOf(m.c.qsoInfoFrame) + gap);
    placeKeyboardButtons(m);
    m.c.macroFrame.setTop(bottomOf(m.c.keyboard) + gap);
    setTop(m.c.modeFrame, topOf(m.c.macroFrame));
    transmitFrame.setTop(bottomOf(m.c.macroFrame) + gap);
    receiveFrame.setTop(topOf(transmitFrame));
}

void saveDisplayHeight(Window &m, int mode)
{
    const qint64 twips = std::max(m.c.keyboard->y() - m.panes.Display[0]->y(), 0) * qint64(kTwipsPerPixel);
    common::Common::SaveSetting(common::DisplaySettings::LastDisplayHeight.at(mode),
                                QString::number(twips));
}

QString heightsText(const Window &m)
{
    return QStringLiteral("%1, %2, %3")
        .arg(m.panes.Display[0]->height())
        .arg(m.panes.Display[1]->height())
        .arg(m.panes.Display[2]->height());
}

void debugLine(const QString &text)
{
    common::Common::DebugLog(QStringLiteral("PSKDisplay.AdjustWindowControls, ") + text);
}

// Splitters, then the panes below them, from the panes' heights.
void stackPanes(Window &m, bool oneSplitter)
{
    setTop(m.c.splitters[0], bottomOf(m.panes.Display[0]));
    setTop(m.panes.Display[1], m.c.splitters[0]->y() + kSplitterHeight);
    setTop(m.c.splitters[1], oneSplitter ? m.c.splitters[0]->y() : bottomOf(m.panes.Display[1]));
    setTop(m.panes.Display[2], m.c.splitters[1]->y() + kSplitterHeight);
    for (auto *bar : m.c.splitters)
        setHeight(bar, kSplitterHeight);
}

void paneWidthsAndSplitters(Window &m, int W)
{
    for (std::size_t i = 0; i < m.panes.Display.size(); ++i)
        setWidth(m.panes.Display[i], W - m.panes.Display[i]->x() - m.panes.PanelID[i]->x());
    for (std::size_t k = 0; k < m.c.splitters.size(); ++k) {
        m.c.splitters[k]->setGeometry(m.panes.PanelID[k]->x(), m.c.splitters[k]->y(),
                                   m.panes.Display[k]->width() + m.panes.PanelID[k]->width(),
                                   m.c.splitters[k]->height());
    }
    for (auto *bar : m.c.splitters)
        bar->raise();
}

// Gives a folded pane's height to the other two: all to one when the other
// is below a line, else half each.
void foldPane(std::array<int, 3> &h, int i, int line)
{
    static constexpr int kOthers[3][2] = {{1, 2}, {0, 2}, {0, 1}};
    const int a = kOthers[i][0];
    const int b = kOthers[i][1];
    if (h[std::size_t(a)] < line) {
        h[std::size_t(b)] += h[std::size_t(i)];
    } else if (h[std::size_t(b)] < line) {
        h[std::size_t(a)] += h[std::size_t(i)];
    } else {
        const int half = h[std::size_t(i)] / 2;
        h[std::size_t(a)] += half;
        h[std::size_t(b)] += h[std::size_t(i)] - half;
    }
    h[std::size_t(i)] = 0;
}

void layOutPskRtty(Window &m, int mode, int H, int &stage)
{
    LayoutState &st = layout();
    const int gap = st.PaneGap;
    const bool psk = mode == 0;
    for (auto *bar : m.c.splitters)
        bar->show();
    if (!tuningDisplayStacked(m, mode)) {
        setTop(m.c.receiveFrame, H - m.c.receiveFrame->height());
        m.tuning.placeDisplayAt(H + gap);
    } else {
        const int top = m.tuning.stackDisplayAbove(H, psk && markersStacked());
        setTop(m.c.receiveFrame, top - m.c.receiveFrame->height());
    }
    for (const AreaFrame *frame : std::initializer_list<const AreaFrame *>{
             &m.c.pskTransmitFrame, &m.c.rttyTransmitFrame, &m.c.rttyReceiveFrame})
        frame->setTop(m.c.receiveFrame->y());
    m.tuning.setFrameTop(m.c.receiveFrame->y());
    m.c.macroFrame.setTop(m.c.receiveFrame->y() - heightOf(m.c.macroFrame) - gap);
    setTop(m.c.modeFrame, topOf(m.c.macroFrame));
    setTop(m.c.keyboard, topOf(m.c.macroFrame) - m.c.keyboard->height() - gap);
    placeKeyboardButtons(m);

    stage = 8;
    setTop(m.panes.Display[0], bottomOf(m.c.qsoInfoFrame) + gap);
    const int c = psk ? 0 : 1;
    const bool oneSplitter = mode == 1 && m.shell.sorrelinEnabled()
                             && !config::rttyModemEnabled() && st.PaneShare[1][1] < 1;
    const int area = std::max(
        m.c.keyboard->y() - m.panes.Display[0]->y() - (oneSplitter ? 1 : 2) * kSplitterHeight, 0);
    debugLine(QStringLiteral("pane area = %1 twips, %2 pixels")
                  .arg(qint64(area) * kTwipsPerPixel)
                  .arg(area));

    stage = 9;
    saveDisplayHeight(m, c);

    stage = 10;
    debugLine(QStringLiteral("shares = %1, %2, %3")
                  .arg(st.PaneShare[0][std::size_t(c)])
                  .arg(st.PaneShare[1][std::size_t(c)])
                  .arg(st.PaneShare[2][std::size_t(c)]));

    stage = 11;
    // Lower than a line for each pane (a maximised window on a small screen,
    // or one on its way to its size): the panes fold for this layout only.
    const bool shortOfRoom = area < detail::leastPaneArea(c, psk ? 3 : 2);
    std::array<double, 3> shares{};
    for (std::size_t i = 0; i < 3; ++i)
        shares[i] = st.PaneShare[i][std::size_t(c)];
    std::array<int, 3> h{};
    for (std::size_t i = 0; i < 3; ++i) {
        m.panes.Display[i]->show();
        m.panes.PanelID[i]->show();
        double &share = st.PaneShare[i][std::size_t(c)];
        share = std::min(share, 1.0);
        h[i] = nearest(area * share);
    }
    // Each share rounds on its own; together they must not reach past the
    // area into the transmit pane.
    for (int excess = h[0] + h[1] + h[2] - area; excess > 0;) {
        int &tallest = *std::max_element(h.begin(), h.end());
        const int cut = std::min(excess, tallest);
        tallest -= cut;
        excess -= cut;
    }
    debugLine(QStringLiteral("heights after step 11 = %1, %2, %3").arg(h[0]).arg(h[1]).arg(h[2]));

    stage = 12;
    for (int i = 0; i < 3; ++i) {
        const std::size_t n = std::size_t(i);
        const int line = lineHeight(m.panes.Display[n]->font());
        const bool stays = h[n] >= line || h[n] <= 1;
        if (!stays)
            foldPane(h, i, line);
        m.panes.Display[n]->setVisible(stays);
        m.panes.PanelID[n]->setVisible(stays);
        if (psk)
            m.shell.setPskPaneEnabled(qint16(i), stays);
    }
    for (std::size_t i = 0; i < 3; ++i)
        setHeight(m.panes.Display[i], h[i]);
    debugLine(QStringLiteral("heights after step 12 = ") + heightsText(m));

    stage = 13;
    stackPanes(m, oneSplitter);

    stage = 14;
    UpdatePaneSplits();
    if (shortOfRoom)
        detail::keepShares(c, shares);
    debugLine(QStringLiteral("heights after step 14 = ") + heightsText(m));
    debugLine(QStringLiteral("shares after step 14 = %1, %2, %3")
                  .arg(st.PaneShare[0][std::size_t(c)])
                  .arg(st.PaneShare[1][std::size_t(c)])
                  .arg(st.PaneShare[2][std::size_t(c)]));

    stage = 15;
    paneWidthsAndSplitters(m, m.window.width());
    stage = 16;
}

void layOutCW(Window &m, int H, int &stage)
{
    LayoutState &st = layout();
    for (auto *bar : m.c.splitters)
        bar->hide();
    if (!cwPaneOn()) {
        stackWithoutPanes(m, m.c.cwTransmitFrame, m.c.cwReceiveFrame);
        return;
    }
    const int gap = st.PaneGap;
    m.c.cwTransmitFrame.setTop(H - heightOf(m.c.cwTransmitFrame));
    m.c.cwReceiveFrame.setTop(topOf(m.c.cwTransmitFrame));
    m.c.macroFrame.setTop(topOf(m.c.cwReceiveFrame) - heightOf(m.c.macroFrame) - gap);
    setTop(m.c.modeFrame, topOf(m.c.macroFrame));
    setTop(m.c.keyboard, topOf(m.c.macroFrame) - m.c.keyboard->height() - gap);
    placeKeyboardButtons(m);
    stage = 8;
    setTop(m.panes.Display[0], bottomOf(m.c.qsoInfoFrame) + gap);
    const int area = std::max(m.c.keyboard->y() - m.panes.Display[0]->y() - 2 * kSplitterHeight, 0);
    saveDisplayHeight(m, 3);
    st.PaneShare[0][3] = 1;
    st.PaneShare[1][3] = 0;
    st.PaneShare[2][3] = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        m.panes.Display[i]->setVisible(i == 0);
        m.panes.PanelID[i]->setVisible(i == 0);
    }
    const int line = lineHeight(m.window.font());
    for (std::size_t i = 0; i < 3; ++i) {
        int h = nearest(area * st.PaneShare[i][3]);
        if (h < line) {
            h = 0;
            st.PaneShare[i][3] = 0;
        }
        setHeight(m.panes.Display[i], h);
    }
    stackPanes(m, false);
    UpdatePaneSplits();
    paneWidthsAndSplitters(m, m.window.width());
    stage = 16;
}

void layOutPhone(Window &m)
{
    for (auto *bar : m.c.splitters)
        bar->hide();
    stackWithoutPanes(m, m.c.phoneTransmitFrame, m.c.phoneReceiveFrame);
}

void layOutAllModes(Window &m, int &stage)
{
    const int W = m.window.width();
    const int idLeft = m.panes.PanelID[0]->x();
    stage = 17;
    QPushButton *clear = m.c.clearXmitPaneCmd;
    const bool sideBySide = keyboardButtonsSideBySide(m);
    setWidth(m.c.keyboard, W - m.c.keyboard->x() - idLeft - clear->width()
                             - (sideBySide ? m.c.resizeKeyboardCmd->width() : 0));
    clear->move(m.c.keyboard->x() + m.c.keyboard->width(), clear->y());
    m.c.resizeKeyboardCmd->move(clear->x() + (sideBySide ? clear->width() : 0),
                              m.c.resizeKeyboardCmd->y());
    stage = 18;
    constexpr int kWidestScale = 1023;
    m.tuning.fitScaleWidth(W - idLeft, kWidestScale);
    stage = 20;
    m.tuning.fitDisplayWidth(W - idLeft, kWidestScale);
    stage = 21;
    m.shell.initializeWaterfallSpectrum();
    stage = 22;
    // The tuning display is drawn on a scale of 1024 units.
    layout().HzPerPixel = 4000.0f / 1024.0f;
    stage = 23;
    m.shell.updateRttyFreqPos();
    stage = 24;
    DrawFrequencyScale();
    stage = 27;
    clear->raise();
    stage = 28;
}

} // namespace

void AdjustWindowControls()
{
    detail::announce("AdjustWindowControls");
    if (shellLinks().controls().window->isMinimized() || !layout().LayoutEnabled)
        return;
    Window m;
    int stage = 0;
    detail::trapStaged("PSKDisplay.AdjustWindowControls", stage, [&] {
        stage = 1;
        const std::optional<int> mode = family();
        const int H = m.window.height();
        debugLine(QStringLiteral("mode = %1, height factor = %2, window height = %3")
                      .arg(mode.value_or(-1))
                      .arg(m.tuning.verticalHeightText())
                      .arg(m.shell.outerHeightTwips()));
        static constexpr struct
        {
            const char *caption;
            int factor;
        } kFactors[] = {{"1.0", 1}, {"2.0", 2}, {"4.0", 4}, {"8.0", 8}};
        for (const auto &f : kFactors) {
            if (m.tuning.verticalHeightText() == QLatin1String(f.caption))
                m.tuning.setDisplayHeight(
                    toPixels(qint64(GetOriginalWaterfallHeightTwips()) * f.factor));
        }
        stage = 7;
        if (mode == 0 || mode == 1)
            layOutPskRtty(m, *mode, H, stage);
        else if (mode == 3)
            layOutCW(m, H, stage);
        else if (mode == 4)
            layOutPhone(m);
        layOutAllModes(m, stage);
    });
}

void SaveLastWindowHeight()
{
    const std::optional<int> m = family();
    if (panelessCW())
        return;
    const qint32 height = shellLinks().outerHeightTwips();
    common::Common::DebugLog(QStringLiteral("PSKDisplay.SaveLastWindowHeight, m = %1, height = %2")
                                 .arg(m.value_or(0))
                                 .arg(height));
    common::Common::SaveSetting(common::DisplaySettings::LastWindowHeight.at(m.value_or(0)),
                                QString::number(height));
}

void ResizeWindow()
{
    detail::announce("ResizeWindow");
    LayoutState &st = layout();
    if (st.ResizeInProgress || shellLinks().controls().window->isMinimized())
        return;
    st.ResizeInProgress = true;
    // However it ends: no one-shot flag left for a later resize, and the
    // next call may run.
    struct EndOfResize
    {
        ~EndOfResize()
        {
            SetIgnoreResize(false);
            layout().ResizeInProgress = false;
        }
    } end;
    int stage = 0;
    detail::trapStaged("PSKDisplay.ResizeWindow", stage, [&] {
        Window main;
        SaveLastWindowHeight();
        ResizeQSOInfoPanel();
        const std::optional<int> mode = family();
        const auto twips = [](const QWidget *w) { return qint64(w->height()) * kTwipsPerPixel; };
        stage = 1;
        qint64 h = qint64(main.c.qsoInfoFrame->y()) * kTwipsPerPixel + twips(main.c.qsoInfoFrame)
                   + 96 + windowFrameTwips(main) + twips(main.c.keyboard)
                   + qint64(heightOf(main.c.macroFrame)) * kTwipsPerPixel
                   + 192;
        stage = 2;
        if (mode)
            h += qint64(modeFrameHeight(main, *mode)) * kTwipsPerPixel + 96;
        stage = 3;
        if (mode && tuningDisplayStacked(main, *mode)) {
            stage = 4;
            h += qint64(main.tuning.displayAndScaleHeight()) * kTwipsPerPixel + 96;
            if (*mode == 0 && markersStacked())
                h += qint64(main.tuning.markersHeight()) * kTwipsPerPixel;
        }
        stage = 5;
        const std::array<float, 3> &s = st.PaneFontSizes;
        // The least pane area, in pixels, that still gives each pane with a
        // share one line of its font.
        int leastPanes = -1;
        if (mode == 3 && cwPaneOn()) {
            h += nearest(s[0] * 3 * 20 + 96);
            leastPanes = lineHeight(main.panes.Display[0]->font());
        } else if (mode == 0 || mode == 1) {
            const int panes = *mode == 0 ? 3 : 2;
            double sum = 0;
            int counted = 0;
            for (int i = 0; i < panes; ++i) {
                if (st.PaneShare[std::size_t(i)][std::size_t(*mode)] > 0.05) {
                    sum += s[std::size_t(i)];
                    ++counted;
                }
            }
            const double k = counted >= 2 ? 1.5 : 1.0;
            h += nearest(sum * k * 2 * 20 + 96);
            leastPanes = detail::leastPaneArea(*mode, panes);
        }
        stage = 6;
        // On a screen lower than the designed least height the panes give
        // way, down to a line each, so that the window stays on the screen.
        qint32 minimum = qint32(h);
        if (const QScreen *screen = main.window.screen(); screen && leastPanes >= 0) {
            const qint64 free = qint64(screen->availableGeometry().height()) * kTwipsPerPixel;
            const qint64 least =
                qint64(heightAroundPanes(main, *mode) + leastPanes) * kTwipsPerPixel
                + windowFrameTwips(main);
            minimum = qint32(std::min(h, std::max(least, free)));
        }
        st.LeastOuterSize.setHeight(toPixels(minimum));
        if (main.shell.outerHeightTwips() < minimum && !main.window.isMaximized()) {
            SetIgnoreResize(true);
            main.shell.setOuterHeightTwips(minimum);
            SaveLastWindowHeight();
        }
        stage = 8;
        QWidget *modeFrame = main.c.modeFrame;
        // The frequency and layout frames side by side right of a short panel
        // reach further right than the mode frame.
        const QWidget *freq = main.c.xcvrFreqFrame;
        const int rightColumn = freq->x() + freq->width() + GetQSOInfoPanelSpacer()
                                + main.c.layoutFrame->width();
        const qint64 w =
            qint64(std::max(modeFrame->x() + modeFrame->width(), rightColumn)) * kTwipsPerPixel
            + 100;
        st.LeastOuterSize.setWidth(toPixels(w));
        const int outerWidth = common::Common::outerGeometry(&main.window).width();
        if (qint64(outerWidth) * kTwipsPerPixel < w && !main.window.isMaximized()) {
            stage = 9;
            SetIgnoreResize(true);
            const int frame = outerWidth - main.window.width();
            main.window.resize(std::max(toPixels(w) - frame, 0), main.window.height());
        }
        // The resize events of the new size are let in and ignored; never
        // inside a paint, where the loop would paint the window once more.
        if (!painting(main.window))
            QCoreApplication::processEvents();
        SetIgnoreResize(false);
        st.LayoutEnabled = true;
        AdjustWindowControls();
        main.shell.restoreFocus();
    });
}

bool WindowSized()
{
    return layout().LayoutEnabled;
}

float GetHzPerPixel()
{
    return layout().HzPerPixel;
}

} // namespace display::PSKDisplay
