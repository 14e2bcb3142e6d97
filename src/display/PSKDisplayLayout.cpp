// The layout engine's memory of window and display heights per mode, its
// store step, and placing a secondary window on a reasonable screen place.
#include "common/Common.h"
#include "common/SettingsKeys.h"
#include "common/WindowPlacement.h"
#include "config/LiveSettings.h"
#include "cw/CwPanel.h"
#include "display/PSKDisplay.h"
#include "display/PSKDisplayJournal.h"
#include "display/PaneLayout.h"
#include "display/ReceivePanes.h"
#include "macros/MacroPanel.h"
#include "mainwindow/MorvaneMain.h"
#include "mainwindow/SplitterBar.h"
#include "phone/PhonePanel.h"
#include "platform/CallJournal.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"
#include "platform/Screens.h"
#include "platform/Services.h"
#include "psk/PSKXcvr.h"
#include "tuning/PictureBox.h"
#include "psk/PskPanel.h"
#include "tuning/TuningPanel.h"
#include "rtty/MMTTYModule.h"
#include "rtty/RttyPanel.h"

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
constexpr qint32 kTwipsPerPixel = 15;

int toPixels(qint64 twips)
{
    return int(platform::roundHalfEven(double(twips) / kTwipsPerPixel));
}

bool cwPaneOn()
{
    return config::cwDisplayTransmittedCharacters() != config::CheckValue::Clear;
}

// The remembered-height family of the selected mode: 0 PSK, 1 RTTY, 3 CW,
// 4 Phone; none while no button is set. Buttons in the order 0, 2, 5, 1, 3, 4.
std::optional<int> family()
{
    const mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    static constexpr struct
    {
        std::size_t button;
        int family;
    } kOrder[] = {{0, 0}, {2, 0}, {5, 0}, {1, 1}, {3, 3}, {4, 4}};
    for (const auto &row : kOrder) {
        if (main.modes.isMode(qint16(row.button)))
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
    record("GetLastDisplayHeight");
    const std::optional<int> m = family();
    if (!m || *m == 4)
        return kDefaultDisplayHeight;
    return common::Common::GetLongSetting(common::DisplaySettings::LastDisplayHeight.at(*m).orElse(
        QString::number(kDefaultDisplayHeight)));
}

qint32 GetLastWindowHeight(qint32 defaultHeight)
{
    record("GetLastWindowHeight", {QString::number(defaultHeight)});
    common::Common::DebugLog(
        QStringLiteral("PSKDisplay.GetLastDisplayHeight, DefaultLastWindowHeight = ")
        + QString::number(defaultHeight));
    if (panelessCW()) {
        ResizeQSOInfoPanel();
        return mainwindow::MorvaneMain::instance().PanelessCWWindowHeight();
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
            if (m_outerSize)
                m_window->resize(std::max(m_outerSize->width() - f.width() + change.width(), 0),
                                 std::max(m_outerSize->height() - f.height() + change.height(), 0));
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
    record("PositionWindow",
           {form ? form->objectName() : QStringLiteral("Nothing"), QString::number(left),
            QString::number(top), QString::number(width), QString::number(height),
            platform::CallJournal::Flag(withSize)});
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
using mainwindow::MorvaneMain;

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

int lineHeight(const QFont &font)
{
    return QFontMetrics(font).height();
}

bool markersStacked()
{
    return config::waterfallChannelId() == config::WaterfallChannelId::Markers
           || config::monitorEnabled();
}

bool heightFactorZero(const MorvaneMain &m)
{
    return m.tuning().VerticalHeight->text() == QLatin1String("0.0");
}

// The tuning display is stacked in PSK, and in RTTY only through the engine.
bool tuningDisplayStacked(const MorvaneMain &m, int mode)
{
    return !heightFactorZero(m) && (mode == 0 || (mode == 1 && config::mmttyEnabled()));
}

// Title bar and borders, twips.
qint32 windowFrameTwips(const MorvaneMain &m)
{
    return (common::Common::outerGeometry(&m).height() - m.height()) * kTwipsPerPixel;
}

// The client height the layout gives everything but the receive panes: the
// QSO info panel and a gap above them, the splitters, and below them the
// transmit pane, the macro frame and the mode's frames, each with its gap.
int heightAroundPanes(MorvaneMain &m, int mode)
{
    const int gap = layout().PaneGap;
    int h = bottomOf(m.QSOInfoFrame[0]) + gap + 2 * kSplitterHeight + m.Keyboard->height()
            + gap + m.macros().MacroFrame->height() + gap;
    if (mode == 3)
        return h + m.cw().CWTransmitFrame->height();
    h += m.ReceiveFrame->height();
    if (tuningDisplayStacked(m, mode)) {
        h += m.tuning().Waterfall->height() + m.tuning().Frequency->height();
        if (mode == 0 && markersStacked())
            h += m.tuning().FreqMarkers->height();
    }
    return h;
}

QGroupBox *modeFrameOf(MorvaneMain &m, int mode)
{
    if (mode == 3)
        return m.cw().CWReceiveFrame;
    if (mode == 4)
        return m.phone().PhoneReceiveFrame;
    return m.ReceiveFrame;
}

// A transmit pane lower than its two buttons stacked has them side by side:
// stacked, the lower one would reach into the frames below the pane.
bool keyboardButtonsSideBySide(const MorvaneMain &m)
{
    return m.Keyboard->height() < m.transmit.ClearXmitPaneCmd->height() + m.ResizeKeyboardCmd->height();
}

void placeKeyboardButtons(MorvaneMain &m)
{
    QPushButton *clear = m.transmit.ClearXmitPaneCmd;
    setTop(clear, m.Keyboard->y());
    int top = bottomOf(m.Keyboard) - m.ResizeKeyboardCmd->height();
    if (bottomOf(clear) > top)
        top = keyboardButtonsSideBySide(m) ? clear->y() : bottomOf(clear);
    setTop(m.ResizeKeyboardCmd, top);
}

// Keyboard, macro and mode frames and the mode's frames stacked downward
// from the QSO info panel: the layouts without receive panes.
void stackWithoutPanes(MorvaneMain &m, QWidget *transmitFrame, QWidget *receiveFrame)
{
    const int gap = layout().PaneGap;
    for (std::size_t i = 0; i < m.panes().Display.size(); ++i) {
        m.panes().Display[i]->hide();
        m.panes().PanelID[i]->hide();
    }
    setTop(m.Keyboard, bottomOf(m.QSOInfoFrame[0]) + gap);
    placeKeyboardButtons(m);
    setTop(m.macros().MacroFrame, bottomOf(m.Keyboard) + gap);
    setTop(m.modes.ModeFrame, m.macros().MacroFrame->y());
    setTop(transmitFrame, bottomOf(m.macros().MacroFrame) + gap);
    setTop(receiveFrame, transmitFrame->y());
}

void saveDisplayHeight(MorvaneMain &m, int mode)
{
    const qint64 twips = std::max(m.Keyboard->y() - m.panes().Display[0]->y(), 0) * qint64(kTwipsPerPixel);
    common::Common::SaveSetting(common::DisplaySettings::LastDisplayHeight.at(mode),
                                QString::number(twips));
}

QString heightsText(const MorvaneMain &m)
{
    return QStringLiteral("%1, %2, %3")
        .arg(m.panes().Display[0]->height())
        .arg(m.panes().Display[1]->height())
        .arg(m.panes().Display[2]->height());
}

void debugLine(const QString &text)
{
    common::Common::DebugLog(QStringLiteral("PSKDisplay.AdjustWindowControls, ") + text);
}

// Splitters, then the panes below them, from the panes' heights.
void stackPanes(MorvaneMain &m, bool oneSplitter)
{
    setTop(m.Splitter[0], bottomOf(m.panes().Display[0]));
    setTop(m.panes().Display[1], m.Splitter[0]->y() + kSplitterHeight);
    setTop(m.Splitter[1], oneSplitter ? m.Splitter[0]->y() : bottomOf(m.panes().Display[1]));
    setTop(m.panes().Display[2], m.Splitter[1]->y() + kSplitterHeight);
    for (auto *bar : m.Splitter)
        setHeight(bar, kSplitterHeight);
}

void paneWidthsAndSplitters(MorvaneMain &m, int W)
{
    for (std::size_t i = 0; i < m.panes().Display.size(); ++i)
        setWidth(m.panes().Display[i], W - m.panes().Display[i]->x() - m.panes().PanelID[i]->x());
    for (std::size_t k = 0; k < m.Splitter.size(); ++k) {
        m.Splitter[k]->setGeometry(m.panes().PanelID[k]->x(), m.Splitter[k]->y(),
                                   m.panes().Display[k]->width() + m.panes().PanelID[k]->width(),
                                   m.Splitter[k]->height());
    }
    for (auto *bar : m.Splitter)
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

void layOutPskRtty(MorvaneMain &m, int mode, int H, int &stage)
{
    LayoutState &st = layout();
    const int gap = st.PaneGap;
    const bool psk = mode == 0;
    for (auto *bar : m.Splitter)
        bar->show();
    if (!tuningDisplayStacked(m, mode)) {
        setTop(m.ReceiveFrame, H - m.ReceiveFrame->height());
        setTop(m.tuning().Waterfall, H + gap);
        setTop(m.tuning().FreqMarkers, m.tuning().Waterfall->y());
        setTop(m.tuning().Frequency, m.tuning().Waterfall->y());
    } else {
        setTop(m.tuning().Waterfall, H - m.tuning().Waterfall->height());
        if (psk && markersStacked()) {
            setTop(m.tuning().FreqMarkers, m.tuning().Waterfall->y() - m.tuning().FreqMarkers->height());
            setTop(m.tuning().Frequency, m.tuning().FreqMarkers->y() - m.tuning().Frequency->height());
        } else {
            setTop(m.tuning().Frequency, m.tuning().Waterfall->y() - m.tuning().Frequency->height());
        }
        setTop(m.ReceiveFrame, m.tuning().Frequency->y() - m.ReceiveFrame->height());
    }
    for (QGroupBox *frame : {m.psk().TransmitFrame, m.rtty().RTTYTransmitFrame,
                             m.rtty().RTTYReceiveFrame, m.tuning().TuningFrame})
        setTop(frame, m.ReceiveFrame->y());
    setTop(m.macros().MacroFrame, m.ReceiveFrame->y() - m.macros().MacroFrame->height() - gap);
    setTop(m.modes.ModeFrame, m.macros().MacroFrame->y());
    setTop(m.Keyboard, m.macros().MacroFrame->y() - m.Keyboard->height() - gap);
    placeKeyboardButtons(m);

    stage = 8;
    setTop(m.panes().Display[0], bottomOf(m.QSOInfoFrame[0]) + gap);
    const int c = psk ? 0 : 1;
    const bool oneSplitter = mode == 1 && rtty::SorrelinModule::GetSorrelinEnabled()
                             && !config::rttyModemEnabled() && st.PaneShare[1][1] < 1;
    const int area = std::max(
        m.Keyboard->y() - m.panes().Display[0]->y() - (oneSplitter ? 1 : 2) * kSplitterHeight, 0);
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
        m.panes().Display[i]->show();
        m.panes().PanelID[i]->show();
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
        const int line = lineHeight(m.panes().Display[n]->font());
        const bool stays = h[n] >= line || h[n] <= 1;
        if (!stays)
            foldPane(h, i, line);
        m.panes().Display[n]->setVisible(stays);
        m.panes().PanelID[n]->setVisible(stays);
        if (psk)
            psk::PSKXcvr::SetPaneEnabled(qint16(i), stays);
    }
    for (std::size_t i = 0; i < 3; ++i)
        setHeight(m.panes().Display[i], h[i]);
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
    paneWidthsAndSplitters(m, m.width());
    stage = 16;
}

void layOutCW(MorvaneMain &m, int H, int &stage)
{
    LayoutState &st = layout();
    for (auto *bar : m.Splitter)
        bar->hide();
    if (!cwPaneOn()) {
        stackWithoutPanes(m, m.cw().CWTransmitFrame, m.cw().CWReceiveFrame);
        return;
    }
    const int gap = st.PaneGap;
    setTop(m.cw().CWTransmitFrame, H - m.cw().CWTransmitFrame->height());
    setTop(m.cw().CWReceiveFrame, m.cw().CWTransmitFrame->y());
    setTop(m.macros().MacroFrame,
           m.cw().CWReceiveFrame->y() - m.macros().MacroFrame->height() - gap);
    setTop(m.modes.ModeFrame, m.macros().MacroFrame->y());
    setTop(m.Keyboard, m.macros().MacroFrame->y() - m.Keyboard->height() - gap);
    placeKeyboardButtons(m);
    stage = 8;
    setTop(m.panes().Display[0], bottomOf(m.QSOInfoFrame[0]) + gap);
    const int area = std::max(m.Keyboard->y() - m.panes().Display[0]->y() - 2 * kSplitterHeight, 0);
    saveDisplayHeight(m, 3);
    st.PaneShare[0][3] = 1;
    st.PaneShare[1][3] = 0;
    st.PaneShare[2][3] = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        m.panes().Display[i]->setVisible(i == 0);
        m.panes().PanelID[i]->setVisible(i == 0);
    }
    const int line = lineHeight(m.font());
    for (std::size_t i = 0; i < 3; ++i) {
        int h = nearest(area * st.PaneShare[i][3]);
        if (h < line) {
            h = 0;
            st.PaneShare[i][3] = 0;
        }
        setHeight(m.panes().Display[i], h);
    }
    stackPanes(m, false);
    UpdatePaneSplits();
    paneWidthsAndSplitters(m, m.width());
    stage = 16;
}

void layOutPhone(MorvaneMain &m)
{
    for (auto *bar : m.Splitter)
        bar->hide();
    stackWithoutPanes(m, m.phone().PhoneTransmitFrame, m.phone().PhoneReceiveFrame);
}

void layOutAllModes(MorvaneMain &m, int &stage)
{
    const int W = m.width();
    const int idLeft = m.panes().PanelID[0]->x();
    stage = 17;
    QPushButton *clear = m.transmit.ClearXmitPaneCmd;
    const bool sideBySide = keyboardButtonsSideBySide(m);
    setWidth(m.Keyboard, W - m.Keyboard->x() - idLeft - clear->width()
                             - (sideBySide ? m.ResizeKeyboardCmd->width() : 0));
    clear->move(m.Keyboard->x() + m.Keyboard->width(), clear->y());
    m.ResizeKeyboardCmd->move(clear->x() + (sideBySide ? clear->width() : 0),
                              m.ResizeKeyboardCmd->y());
    stage = 18;
    constexpr int kWidestScale = 1023;
    setWidth(m.tuning().Frequency, std::min(W - m.tuning().Frequency->x() - idLeft, kWidestScale));
    stage = 20;
    setWidth(m.tuning().Waterfall, std::min(W - m.tuning().Waterfall->x() - idLeft, kWidestScale));
    setWidth(m.tuning().FreqMarkers, m.tuning().Waterfall->width());
    stage = 21;
    psk::PSKXcvr::InitializeWaterfallSpectrum();
    stage = 22;
    // The tuning display is drawn on a scale of 1024 units.
    layout().HzPerPixel = 4000.0f / 1024.0f;
    stage = 23;
    rtty::MMTTYModule::UpdateFreqPos();
    stage = 24;
    DrawFrequencyScale();
    stage = 27;
    clear->raise();
    stage = 28;
}

} // namespace

void AdjustWindowControls()
{
    record("AdjustWindowControls");
    MorvaneMain &m = MorvaneMain::instance();
    if (m.isMinimized() || !layout().LayoutEnabled)
        return;
    int stage = 0;
    detail::trapStaged("PSKDisplay.AdjustWindowControls", stage, [&] {
        stage = 1;
        const std::optional<int> mode = family();
        const int H = m.height();
        debugLine(QStringLiteral("mode = %1, height factor = %2, window height = %3")
                      .arg(mode.value_or(-1))
                      .arg(m.tuning().VerticalHeight->text())
                      .arg(m.outerHeightTwips()));
        static constexpr struct
        {
            const char *caption;
            int factor;
        } kFactors[] = {{"1.0", 1}, {"2.0", 2}, {"4.0", 4}, {"8.0", 8}};
        for (const auto &f : kFactors) {
            if (m.tuning().VerticalHeight->text() == QLatin1String(f.caption))
                setHeight(m.tuning().Waterfall,
                          mainwindow::toPixels(qint64(GetOriginalWaterfallHeightTwips()) * f.factor));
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
    const qint32 height = mainwindow::MorvaneMain::instance().outerHeightTwips();
    common::Common::DebugLog(QStringLiteral("PSKDisplay.SaveLastWindowHeight, m = %1, height = %2")
                                 .arg(m.value_or(0))
                                 .arg(height));
    common::Common::SaveSetting(common::DisplaySettings::LastWindowHeight.at(m.value_or(0)),
                                QString::number(height));
}

void ResizeWindow()
{
    record("ResizeWindow");
    LayoutState &st = layout();
    MorvaneMain &main = MorvaneMain::instance();
    if (st.ResizeInProgress || main.isMinimized())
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
        SaveLastWindowHeight();
        ResizeQSOInfoPanel();
        const std::optional<int> mode = family();
        const auto twips = [](const QWidget *w) { return qint64(w->height()) * kTwipsPerPixel; };
        stage = 1;
        qint64 h = qint64(main.QSOInfoFrame[0]->y()) * kTwipsPerPixel + twips(main.QSOInfoFrame[0])
                   + 96 + windowFrameTwips(main) + twips(main.Keyboard) + twips(main.macros().MacroFrame)
                   + 192;
        stage = 2;
        if (mode)
            h += twips(modeFrameOf(main, *mode)) + 96;
        stage = 3;
        if (mode && tuningDisplayStacked(main, *mode)) {
            stage = 4;
            h += twips(main.tuning().Waterfall) + twips(main.tuning().Frequency) + 96;
            if (*mode == 0 && markersStacked())
                h += twips(main.tuning().FreqMarkers);
        }
        stage = 5;
        const std::array<float, 3> &s = st.PaneFontSizes;
        // The least pane area, in pixels, that still gives each pane with a
        // share one line of its font.
        int leastPanes = -1;
        if (mode == 3 && cwPaneOn()) {
            h += nearest(s[0] * 3 * 20 + 96);
            leastPanes = lineHeight(main.panes().Display[0]->font());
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
        if (const QScreen *screen = main.screen(); screen && leastPanes >= 0) {
            const qint64 free = qint64(screen->availableGeometry().height()) * kTwipsPerPixel;
            const qint64 least =
                qint64(heightAroundPanes(main, *mode) + leastPanes) * kTwipsPerPixel
                + windowFrameTwips(main);
            minimum = qint32(std::min(h, std::max(least, free)));
        }
        if (main.outerHeightTwips() < minimum && !main.isMaximized()) {
            SetIgnoreResize(true);
            main.setOuterHeightTwips(minimum);
            SaveLastWindowHeight();
        }
        stage = 8;
        QWidget *modeFrame = main.modes.ModeFrame;
        // The frequency and layout frames side by side right of a short panel
        // reach further right than the mode frame.
        const QWidget *freq = main.XcvrFreqFrame;
        const int rightColumn = freq->x() + freq->width() + GetQSOInfoPanelSpacer()
                                + main.LayoutFrame->width();
        const qint64 w =
            qint64(std::max(modeFrame->x() + modeFrame->width(), rightColumn)) * kTwipsPerPixel
            + 100;
        const int outerWidth = common::Common::outerGeometry(&main).width();
        if (qint64(outerWidth) * kTwipsPerPixel < w && !main.isMaximized()) {
            stage = 9;
            SetIgnoreResize(true);
            const int frame = outerWidth - main.width();
            main.resize(std::max(mainwindow::toPixels(w) - frame, 0), main.height());
        }
        // The resize events of the new size are let in and ignored; never
        // inside a paint, where the loop would paint the window once more.
        if (!painting(main))
            QCoreApplication::processEvents();
        SetIgnoreResize(false);
        st.LayoutEnabled = true;
        AdjustWindowControls();
        main.RestoreFocus();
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
