/*
 * Shows the engine's state in a small window and opens its setup dialog. A timer calls refresh,
 * which polls the engine's level, state and parameters and copies the spectrum or the XY points
 * out of the host's block into the tuning view, which paints them. In the other direction the
 * engine reaches the window as its face, with show commands and display words. The window
 * registers itself as that face once it is built and withdraws in its destructor, so the engine
 * must still exist then. Closing the window only hides it.
 */
#include "rttyengine/ui/EngineWindow.h"

#include "platform/WindowMessages.h"
#include "rtty/protocol/EngineProtocol.h"
#include "rttyengine/EngineReceiver.h"
#include "rttyengine/RttyEngine.h"
#include "rttyengine/ui/EngineSetupDialog.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace rttyengine {

namespace {

// Each value takes four bytes of the block's spectrum area.
constexpr int kWindowSpectrumValues = int(Block::SpectrumBytes / 4);
// The full width of the view stands for 0 to this many Hz; the marker lines are placed on this
// scale.
constexpr double kSpanHz = 4000.0;
constexpr int kSpectrumTop = EngineReceiver::kSpectrumClipping;
constexpr int kRefreshMs = 100;
constexpr int kLevelTop = 1023;
// Room left for the window manager's frame and a panel along the edge.
constexpr int kScreenMargin = 24;
constexpr int kXYBit = DisplayBit::XY;
constexpr int kLargeXYBit = 8;

} // namespace

TuningView::TuningView(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(320, 100);
}

void TuningView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const int w = width();
    const int h = height();
    if (m_xyMode) {
        // Mark and space at right angles: a tuned signal draws a cross.
        const double cx = w / 2.0;
        const double cy = h / 2.0;
        // The shorter half-side sets the scale for both axes, so a full-scale point fits and the
        // figure is not stretched in a wide window.
        const double scale = std::min(cx, cy) / EngineReceiver::kXYFullScale;
        p.setPen(Qt::green);
        // y is subtracted because widget coordinates grow downwards.
        for (const QPoint &pt : m_xy)
            p.drawPoint(QPointF(cx + pt.x() * scale, cy - pt.y() * scale));
        return;
    }
    // Maps 0 Hz to the first column and kSpanHz to the last: at a width of 401, 2125 Hz falls at
    // 212.5.
    const auto column = [w](double hz) { return hz / kSpanHz * (w - 1); };
    p.setPen(QPen(Qt::red, 1, Qt::DashLine));
    p.drawLine(QPointF(column(m_mark), 0), QPointF(column(m_mark), h));
    p.setPen(QPen(Qt::blue, 1, Qt::DashLine));
    p.drawLine(QPointF(column(m_space), 0), QPointF(column(m_space), h));
    // Until the first spectrum arrives only the two tone markers are drawn.
    if (m_spectrum.empty())
        return;
    QPolygonF trace;
    const double n = double(m_spectrum.size());
    for (std::size_t i = 0; i < m_spectrum.size(); ++i) {
        // Clamped so that a value from the block outside the scale cannot draw beyond the view. It
        // is a double to keep the division below from truncating.
        const double v = std::clamp(m_spectrum[i], 0, kSpectrumTop);
        // 0 lies on the bottom row and kSpectrumTop on the top one: with a height of 100 they give
        // y = 99 and y = 0.
        trace << QPointF(double(i) / n * w, h - 1 - v / kSpectrumTop * (h - 1));
    }
    p.setPen(Qt::yellow);
    p.drawPolyline(trace);
}

EngineWindow::EngineWindow(RttyEngine &engine, EngineWindowOption option, QWidget *parent)
    : QWidget(parent)
    , m_engine(engine)
    , m_option(option)
{
    setObjectName(QStringLiteral("EngineWindow"));
    setWindowTitle(kEngineTitle);
    if (option.onTop)
        setWindowFlag(Qt::WindowStaysOnTopHint);
    m_tuning = new TuningView;
    m_level = new QProgressBar;
    m_level->setRange(0, kLevelTop);
    m_level->setTextVisible(false);
    m_level->setToolTip(QStringLiteral("Signal level"));
    m_state = new QLabel;
    m_setupButton = new QPushButton(QStringLiteral("Setup..."));
    connect(m_setupButton, &QPushButton::clicked, this, &EngineWindow::openSetup);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Level")));
    bottom->addWidget(m_level, 1);
    bottom->addWidget(m_setupButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tuning, 1);
    layout->addLayout(bottom);
    layout->addWidget(m_state);

    m_refresh.setInterval(kRefreshMs);
    connect(&m_refresh, &QTimer::timeout, this, &EngineWindow::refresh);
    refresh();
    // Comes last, so that the engine cannot call showCommand or displayWord before the widgets
    // they use exist.
    engine.setFace(this);
}

EngineWindow::~EngineWindow()
{
    m_engine.setFace(nullptr);
}

void EngineWindow::start()
{
    m_refresh.start();
    // Its host's window fills the screen's top and its mode buttons sit
    // there: the engine's window, on top of it, opens in the bottom corner.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // Gives the window its final size before it is shown; the position below is worked out
        // from width() and height().
        adjustSize();
        const QRect free = screen->availableGeometry();
        // On a free area from 0 to 1919, a window 340 wide goes to 1919 - 340 - 24 = 1555. The max
        // keeps the left and top edges in view when the screen is smaller than the window. Twice
        // the margin is left below.
        move(std::max(free.left(), free.right() - width() - kScreenMargin),
             std::max(free.top(), free.bottom() - height() - 2 * kScreenMargin));
    }
    if (m_option.shown)
        showNormal();
    else
        showMinimized();
}

void EngineWindow::showCommand(int command)
{
    switch (command) {
    case platform::ShowCommand::Hide:
        hide();
        break;
    case platform::ShowCommand::Minimize:
        showMinimized();
        break;
    // Every other show command, known or not, brings the window up at normal size.
    default:
        showNormal();
        break;
    }
}

void EngineWindow::openSetup()
{
    // A dialog that is already open is brought forward instead of being replaced, so what has been
    // typed into it is kept.
    if (m_dialog) {
        m_dialog->raise();
        m_dialog->activateWindow();
        return;
    }
    // The dialog is filled from the values as they stand now; it does not follow changes that the
    // host makes while it is open.
    m_dialog = new EngineSetupDialog(m_engine.setup(), this);
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Never modal inside the message that asked for it: the engine goes on
    // taking its host's commands while the dialog is open.
    connect(m_dialog, &QDialog::accepted, this, [this] {
        if (m_dialog)
            m_engine.applySetup(m_dialog->value());
        // Shows the new tones and speed at once rather than at the next timer tick.
        refresh();
    });
    m_dialog->show();
}

void EngineWindow::displayWord(qint32 word)
{
    m_tuning->setXYMode(bitSet(word, kXYBit));
    const bool large = bitSet(word, kLargeXYBit);
    // The larger minimum makes the layout enlarge the window when needed; going back to the
    // smaller one only permits shrinking.
    m_tuning->setMinimumSize(large ? QSize(400, 200) : QSize(320, 100));
}

void EngineWindow::refresh()
{
    const EngineParameters &p = m_engine.parameters();
    // Only the low 15 bits are taken as the level, and the result is held to the bar's range:
    // 0x8200 shows as 512.
    m_level->setValue(std::clamp(int(m_engine.lastLevel() & 0x7FFF), 0, kLevelTop));
    // Suspended is tested first and hides a transmit state that is still set.
    const QString state = m_engine.suspended()      ? QStringLiteral("Suspended")
                          : m_engine.transmitting() ? QStringLiteral("Transmitting")
                                                    : QStringLiteral("Receiving");
    m_state->setText(QStringLiteral("%1   Mark %2 Hz   Space %3 Hz   %4 Bd")
                         .arg(state)
                         .arg(p.rxMark)
                         .arg(p.rxSpace)
                         .arg(p.speedCenti / 100.0));
    m_tuning->setTones(p.rxMark, p.rxSpace);
    const unsigned char *block = m_engine.blockData();
    // The block is null before the engine's start and after its end. A hidden window skips the
    // copying too, but its text, level and tones above are already up to date for when it is shown
    // again.
    if (!block || !isVisible())
        return;
    if (m_tuning->xyMode()) {
        std::vector<QPoint> points(EngineReceiver::kXYPairs);
        // The two coordinates lie in separate arrays of four-byte integers, so pair 2 is read 8
        // bytes into each of them.
        for (std::size_t i = 0; i < points.size(); ++i)
            points[i] = QPoint(readInt(block, Block::XYFirst + 4 * i),
                               readInt(block, Block::XYSecond + 4 * i));
        m_tuning->setXY(points);
    } else {
        std::vector<int> values(kWindowSpectrumValues);
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = readInt(block, Block::Spectrum + 4 * i);
        m_tuning->setSpectrum(values);
    }
}

void EngineWindow::changeEvent(QEvent *event)
{
    // A minimised window that resizes itself is restored by the desktop, and
    // takes the keyboard from the operator typing into the host: a longer
    // state or a larger scope waits until the window is back in view.
    if (event->type() == QEvent::WindowStateChange && layout())
        layout()->setSizeConstraint(isMinimized() ? QLayout::SetNoConstraint
                                                  : QLayout::SetDefaultConstraint);
    // The base class still receives every change event, whether or not the constraint was touched.
    QWidget::changeEvent(event);
}

void EngineWindow::closeEvent(QCloseEvent *event)
{
    // The host ends the engine; closing the window only puts it away.
    event->ignore();
    // The refresh timer keeps running, so a later show command finds the window current.
    hide();
}

} // namespace rttyengine
