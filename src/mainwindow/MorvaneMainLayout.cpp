// The window's outer height per layout family, the resize handler and the
// splitter bars between the receive panes. Lengths are twips throughout.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SharedTypes.h"
#include "common/WindowPlacement.h"
#include "config/LiveSettings.h"
#include "cw/CwPanel.h"
#include "display/PSKDisplay.h"
#include "display/ReceivePanes.h"
#include "macros/MacroPanel.h"
#include "mainwindow/MorvaneMain.h"
#include "mainwindow/SplitterBar.h"
#include "mainwindow/SplitterMove.h"
#include "mainwindow/Twips.h"
#include "phone/PhonePanel.h"
#include "platform/ErrorNumbers.h"
#include "platform/LiteralText.h"
#include "psk/PskPanel.h"
#include "qsoinfo/QSOInfoLayout.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/RttyPanel.h"
#include "suitelinks/DDEServer.h"
#include "tuning/TuningPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextEdit>

#include <algorithm>
#include <new>

namespace mainwindow {

namespace {

namespace Mode = common::OperatingMode;

// The gap the stacked parts of the fixed layouts keep between them.
constexpr qint64 kGapTwips = 96;
// The receive frames' border overlap that the Phone exchanges leave out.
constexpr qint64 kPhoneExchangeTwips = 96 / 3;

struct LayoutFailure
{
    int number;
};

QString dotted(const char *procedure)
{
    return QLatin1String("MorvaneMain.") + QLatin1String(procedure);
}

// A failure ends the procedure where it happened; what was done stays done.
template <typename Body> bool trapLayout(const char *procedure, Body &&body)
{
    try {
        body();
        return true;
    } catch (const LayoutFailure &failure) {
        common::Common::ReportProgramError(failure.number, dotted(procedure));
    } catch (const std::bad_alloc &) {
        common::Common::ReportProgramError(platform::Err::OutOfMemory, dotted(procedure));
    } catch (...) {
        common::Common::ReportProgramError(platform::Err::InvalidProcedureCall, dotted(procedure));
    }
    return false;
}

qint32 checkedHeight(qint64 twips)
{
    if (twips < INT32_MIN || twips > INT32_MAX)
        throw LayoutFailure{platform::Err::Overflow};
    return qint32(twips);
}

std::size_t checkedBar(qint16 index)
{
    if (index < 0 || index > 1)
        throw LayoutFailure{platform::Err::SubscriptOutOfRange};
    return std::size_t(index);
}

bool isDisplayFamily(qint16 mode)
{
    return common::isPskMode(mode) || mode == Mode::RTTY;
}

bool markersShown()
{
    return config::waterfallChannelId() == config::WaterfallChannelId::Markers
           || config::monitorEnabled();
}

} // namespace

// --- Geometry -------------------------------------------------------------------

qint32 MorvaneMain::outerHeightTwips() const
{
    return toTwips(common::Common::outerGeometry(this).height());
}

void MorvaneMain::setOuterHeightTwips(qint32 twips)
{
    const int frame = common::Common::outerGeometry(this).height() - height();
    resize(width(), std::max(toPixels(twips) - frame, 0));
}

bool MorvaneMain::cwPaneOn() const
{
    return config::cwDisplayTransmittedCharacters() != config::CheckValue::Clear;
}

bool MorvaneMain::tuningDisplayShown() const
{
    return tuning().verticalHeightText() != QLatin1String("0.0");
}

// The height the tuning display takes in a PSK or RTTY mode: the waterfall
// and its scale (RTTY only with the engine), and the markers in PSK.
qint64 MorvaneMain::tuningDisplayTwips(bool psk, bool rtty) const
{
    qint64 h = 0;
    if (!tuningDisplayShown())
        return h;
    if (psk || (rtty && config::mmttyEnabled()))
        h += toTwips(tuning().displayAndScaleHeight());
    if (psk && markersShown())
        h += toTwips(tuning().markersHeight());
    return h;
}

// The fixed layouts stack caption, QSO info, transmit pane, macros and the
// mode's receive frame.
qint32 MorvaneMain::stackedHeight(int receiveFrameHeight) const
{
    // Measured at load the window had no frame yet; once shown it has one.
    const qint64 frame = std::max<qint64>(CaptionHeight,
                                          toTwips(common::Common::outerGeometry(this).height()
                                                  - height()));
    return checkedHeight(frame + twipsTop(QSOInfoFrame[0])
                         + twipsHeight(QSOInfoFrame[0]) + kGapTwips + twipsHeight(Keyboard)
                         + kGapTwips + toTwips(macros().frameGeometry().height()) + kGapTwips
                         + toTwips(receiveFrameHeight));
}

qint32 MorvaneMain::PanelessCWWindowHeight()
{
    qint32 result = 0;
    trapLayout("PanelessCWWindowHeight",
               [&] { result = stackedHeight(cw().receiveFrameHeight()); });
    return result;
}

qint32 MorvaneMain::PhoneWindowHeight()
{
    qint32 result = 0;
    trapLayout("PhoneWindowHeight", [&] { result = stackedHeight(phone().receiveFrameHeight()); });
    return result;
}

// --- The frame of every layout switch ----------------------------------------------

// Steps before the height: normal state, and the layout engine told to let
// the resize that follows pass. Returns the window state to re-apply.
qint32 MorvaneMain::layoutSwitchBegin()
{
    // The resize event of leaving a minimised or maximised state would
    // overwrite the state that the switch re-applies at its end.
    const qint16 remembered = MainWindowState;
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))
        setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    display::PSKDisplay::SetIgnoreResize(true);
    return remembered;
}

void MorvaneMain::layoutSwitchEnd(qint32 rememberedState, bool letEventsRun, bool guardLayout,
                                  bool restoreFocus)
{
    if (letEventsRun)
        QCoreApplication::processEvents();
    // No resize event came when the height did not change.
    display::PSKDisplay::SetIgnoreResize(false);
    if (guardLayout)
        ResizeGuard = true;
    display::PSKDisplay::ResizeWindow();
    if (guardLayout)
        ResizeGuard = false;
    MainWindowState = qint16(rememberedState);
    RestoreMainWindowState();
    if (restoreFocus)
        RestoreFocus();
}

// --- Transitions ------------------------------------------------------------------------

void MorvaneMain::RTTYPSK()
{
    trapLayout("RTTYPSK", [this] {
        const qint32 state = layoutSwitchBegin();
        setOuterHeightTwips(display::PSKDisplay::GetLastWindowHeight(outerHeightTwips()));
        layoutSwitchEnd(state, true, false, true);
    });
}

void MorvaneMain::DisplayFromCW()
{
    trapLayout("DisplayFromCW", [this] {
        const qint32 state = layoutSwitchBegin();
        qint64 h = qint64(twipsHeight(ReceiveFrame)) + outerHeightTwips()
                   - toTwips(cw().receiveFrameHeight());
        h += tuningDisplayTwips(ModeIsPSK(), ModeIsRTTY());
        h = h - (twipsTop(Keyboard) - toTwips(panes().panesTop()))
            + display::PSKDisplay::GetLastDisplayHeight();
        setOuterHeightTwips(display::PSKDisplay::GetLastWindowHeight(checkedHeight(h)));
        layoutSwitchEnd(state, true, false, true);
    });
}

void MorvaneMain::DisplayFromPhone()
{
    trapLayout("DisplayFromPhone", [this] {
        const qint32 state = layoutSwitchBegin();
        qint64 h = qint64(twipsHeight(ReceiveFrame)) + outerHeightTwips()
                   - toTwips(phone().receiveFrameHeight());
        h += tuningDisplayTwips(ModeIsPSK(), ModeIsRTTY());
        h = h + display::PSKDisplay::GetLastDisplayHeight() - kPhoneExchangeTwips;
        setOuterHeightTwips(display::PSKDisplay::GetLastWindowHeight(checkedHeight(h)));
        layoutSwitchEnd(state, true, false, true);
    });
}

void MorvaneMain::CWFromDisplay()
{
    trapLayout("CWFromDisplay", [this] {
        const qint32 state = layoutSwitchBegin();
        if (cwPaneOn()) {
            // The old layout showed what the previous mode showed.
            qint64 h = qint64(outerHeightTwips()) - twipsHeight(ReceiveFrame)
                       + toTwips(cw().receiveFrameHeight());
            h -= tuningDisplayTwips(common::isPskMode(modes.PrevMode), modes.PrevMode == Mode::RTTY);
            h -= twipsTop(Keyboard) - toTwips(panes().panesTop());
            if (config::cwDisplayTransmittedCharacters() == config::CheckValue::Ticked)
                h += display::PSKDisplay::GetLastDisplayHeight();
            setOuterHeightTwips(display::PSKDisplay::GetLastWindowHeight(checkedHeight(h)));
        } else {
            ResizeGuard = true;
            setOuterHeightTwips(PanelessCWWindowHeight());
            ResizeGuard = false;
        }
        layoutSwitchEnd(state, true, true, true);
    });
}

void MorvaneMain::CWFromPhone()
{
    common::Common::DebugLog(QStringLiteral("MorvaneMain.CWFromPhone"));
    trapLayout("CWFromPhone", [this] {
        const qint32 state = layoutSwitchBegin();
        if (cwPaneOn()) {
            const qint64 h = qint64(toTwips(cw().receiveFrameHeight())) + outerHeightTwips()
                             - toTwips(phone().receiveFrameHeight())
                             + display::PSKDisplay::GetLastDisplayHeight() - kPhoneExchangeTwips;
            setOuterHeightTwips(display::PSKDisplay::GetLastWindowHeight(checkedHeight(h)));
        } else {
            ResizeGuard = true;
            setOuterHeightTwips(PanelessCWWindowHeight());
            ResizeGuard = false;
        }
        layoutSwitchEnd(state, true, true, true);
    });
}

void MorvaneMain::CWfromCWDisplay()
{
    trapLayout("CWfromCWDisplay", [this] {
        const qint32 state = layoutSwitchBegin();
        ResizeGuard = true;
        setOuterHeightTwips(PanelessCWWindowHeight());
        layoutSwitchEnd(state, false, true, false);
    });
    ResizeGuard = false;
}

void MorvaneMain::CWDisplayfromCW()
{
    trapLayout("CWDisplayfromCW", [this] {
        const qint32 state = layoutSwitchBegin();
        const qint64 h = qint64(outerHeightTwips()) + display::PSKDisplay::GetLastDisplayHeight();
        setOuterHeightTwips(display::PSKDisplay::GetLastWindowHeight(checkedHeight(h)));
        layoutSwitchEnd(state, false, false, false);
    });
}

void MorvaneMain::PhoneFromDisplay()
{
    trapLayout("PhoneFromDisplay", [this] {
        const qint32 state = layoutSwitchBegin();
        setOuterHeightTwips(PhoneWindowHeight());
        layoutSwitchEnd(state, true, false, true);
    });
}

void MorvaneMain::PhoneFromCW()
{
    common::Common::DebugLog(QStringLiteral("MorvaneMain.PhoneFromCW"));
    trapLayout("PhoneFromCW", [this] {
        const qint32 state = layoutSwitchBegin();
        setOuterHeightTwips(stackedHeight(phone().receiveFrameHeight()));
        layoutSwitchEnd(state, true, false, true);
    });
}

// At start-up PrevMode still holds the saved mode and CurrentMode the
// start-up mode; only a change of family moves the height.
void MorvaneMain::UpdateWindowSizeForMode()
{
    trapLayout("UpdateWindowSizeForMode", [this] {
        const qint16 now = modes.CurrentMode;
        const qint16 saved = modes.PrevMode;
        if (now == Mode::CW) {
            if (isDisplayFamily(saved))
                CWFromDisplay();
            else if (saved == Mode::Phone)
                CWFromPhone();
        } else if (now == Mode::Phone) {
            if (isDisplayFamily(saved))
                PhoneFromDisplay();
            else if (saved == Mode::CW)
                PhoneFromCW();
        } else if (isDisplayFamily(now)) {
            if (saved == Mode::CW)
                DisplayFromCW();
            else if (saved == Mode::Phone)
                DisplayFromPhone();
        }
    });
}

// --- Resize handler -------------------------------------------------------------------

void MorvaneMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void MorvaneMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        Form_Resize();
}

void MorvaneMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Qt sends the first resize before the window counts as visible, so the
    // resize handler left the layout to the show.
    if (event->spontaneous() || m_laidOut)
        return;
    m_laidOut = true;
    Form_Resize();
    // Maximised, paneless CW and Phone: the handler sets no layout of its own.
    if (!display::PSKDisplay::WindowSized()) {
        ResizeGuard = true;
        display::PSKDisplay::ResizeWindow();
        ResizeGuard = false;
    }
    keepOnScreen();
}

// The first layout may have grown the window past the screen's edge from its
// saved place: it moves back onto the screen, as far as it fits.
void MorvaneMain::keepOnScreen()
{
    if (isMaximized() || isMinimized() || !screen())
        return;
    const QRect free = screen()->availableGeometry();
    // A height stored on a larger screen: the layout's least height decides
    // how far the window can come down to this one.
    if (common::Common::outerGeometry(this).height() > free.height() && !fixedHeightMode())
        setOuterHeightTwips(toTwips(free.height()));
    const QRect outer = common::Common::outerGeometry(this);
    QPoint at = outer.topLeft();
    at.setX(std::max(std::min(at.x(), free.right() + 1 - outer.width()), free.left()));
    at.setY(std::max(std::min(at.y(), free.bottom() + 1 - outer.height()), free.top()));
    if (at != outer.topLeft())
        move(at);
}

// Paneless CW and Phone have a fixed height and cannot stay maximised.
bool MorvaneMain::fixedHeightMode() const
{
    return (modes.ModeButton[std::size_t(Mode::CW)]->isChecked() && !cwPaneOn())
           || modes.ModeButton[std::size_t(Mode::Phone)]->isChecked();
}

void MorvaneMain::Form_Resize()
{
    trapLayout("Form_Resize", [this] {
        if (isVisible())
            MainWindowState = stateNumber(windowState());
        if (suitelinks::DDEServer *server = suitelinks::DDEServer::loaded())
            server->MainWindowState->setText(QString::number(MainWindowState));

        // The engine's own window is hidden and shown with the main window.
        const bool engineFollows = config::mmttyEngineWindowEnabled()
                                   && config::mmttyAutoMinimize();
        const qint32 engineWindow = rtty::MMTTYModule::MMTTYhWnd();
        if (MainWindowState == 1) {
            if (engineFollows && engineWindow != 0)
                rtty::MMTTYModule::ShowWindow(engineWindow, 0);
            // Seen minimised: the way back only re-places the controls.
            PrevWindowState = 1;
            return;
        }
        if (engineFollows && engineWindow != 0)
            rtty::MMTTYModule::ShowWindow(engineWindow, 1);

        if (ResizeGuard)
            return;

        const bool panelessCW = modes.ModeButton[std::size_t(Mode::CW)]->isChecked() && !cwPaneOn();
        if (fixedHeightMode()) {
            ResizeGuard = true;
            if (isMaximized()) {
                MainWindowState = 0;
                setWindowState(windowState() & ~Qt::WindowMaximized);
            }
            if (panelessCW) {
                setOuterHeightTwips(display::PSKDisplay::GetLastWindowHeight(outerHeightTwips()));
            } else {
                display::PSKDisplay::ResizeQSOInfoPanel();
                setOuterHeightTwips(PhoneWindowHeight());
            }
            ResizeGuard = false;
        } else {
            // A maximised window keeps its size; its controls follow it.
            if (isMaximized()) {
                display::PSKDisplay::AdjustWindowControls();
                return;
            }
            if (!display::PSKDisplay::IgnoreResize()) {
                if (isVisible() && PrevWindowState != 1)
                    display::PSKDisplay::ResizeWindow();
                else if (isVisible())
                    display::PSKDisplay::AdjustWindowControls();
                PrevWindowState = MainWindowState;
            }
        }

        for (std::size_t i : {0u, 1u, 2u, 4u})
            AudioCmd[i]->move(AudioCmd[i]->x(), BeginCmd->y());
    });
}

// --- Splitters ------------------------------------------------------------------------------

void MorvaneMain::Splitter_MouseDown(qint16 index, qint16, qint16, qint32, qint32)
{
    trapLayout("Splitter_MouseDown", [&] {
        const std::size_t i = checkedBar(index);
        if (modes.ModeButton[std::size_t(Mode::CW)]->isChecked())
            return;
        if (ModeIsRTTY()) {
            const bool decoder = rtty::SorrelinModule::GetSorrelinEnabled();
            if (i == 1 && !decoder)
                return;
            if (i == 0
                && (!config::mmttyEnabled() || (!config::rttyModemEnabled() && !decoder)))
                return;
        }
        SplitterDragging[i] = true;
        SplitterTop[i] = twipsTop(Splitter[i]);
    });
}

void MorvaneMain::Splitter_MouseMove(qint16 index, qint16, qint16, qint32, qint32 y)
{
    SplitterMove(index, y);
}

void MorvaneMain::Splitter_MouseUp(qint16 index, qint16, qint16, qint32, qint32 y)
{
    trapLayout("Splitter_MouseUp", [&] {
        const std::size_t i = checkedBar(index);
        SplitterMove(index, y);
        SplitterDragging[i] = false;
        display::PSKDisplay::UpdatePaneSplits();
        display::PSKDisplay::AdjustWindowControls();
    });
}

void MorvaneMain::SplitterMove(qint16 index, qint32 y)
{
    trapLayout("SplitterMove", [&] {
        const std::size_t i = checkedBar(index);
        if (!SplitterDragging[i])
            return;
        SplitterBars bars;
        for (std::size_t b = 0; b < 2; ++b) {
            bars.top[b] = twipsTop(Splitter[b]);
            bars.height[b] = twipsHeight(Splitter[b]);
            bars.dragTop[b] = SplitterTop[b];
        }
        const PaneArea area{toTwips(panes().panesTop()), toTwips(panes().panesBottom())};
        // Panes 0 and 2 in use and pane 1 empty: the bars lie on each other.
        const bool joint = ModeIsRTTY() && config::mmttyEnabled()
                           && !config::rttyModemEnabled()
                           && rtty::SorrelinModule::GetSorrelinEnabled();
        if (!mainwindow::SplitterMove(bars, area, joint, index, y))
            return;
        for (std::size_t b = 0; b < 2; ++b) {
            Splitter[b]->move(Splitter[b]->x(), toPixels(bars.top[b]));
            SplitterTop[b] = bars.dragTop[b];
        }
    });
}

void MorvaneMain::ResizeKeyboardCmd_Click()
{
    trapLayout("ResizeKeyboardCmd_Click", [this] {
        display::PSKDisplay::ChangeKeyboardDisplayLines();
        RestoreFocus();
    });
}

// --- Controls ---------------------------------------------------------------------------------

void MorvaneMain::createLayoutControls()
{
    // Design places in pixels; the layout engine moves them for each mode.
    QSOInfoFrame[0] = new QGroupBox(QStringLiteral("QSO info"), this);
    QSOInfoFrame[0]->setGeometry(8, 40, 880, 110);
    Callsign = new QLineEdit(QSOInfoFrame[0]);
    Callsign->setObjectName(QStringLiteral("Callsign"));
    Callsign->setGeometry(8, 20, 120, 22);
    RXSerialNumber = new QLineEdit(QSOInfoFrame[0]);
    RXSerialNumber->setObjectName(QStringLiteral("RXSerialNumber"));
    RXSerialNumber->setGeometry(140, 20, 60, 22);
    BeginCmd = new QPushButton(QStringLiteral("Begin"), QSOInfoFrame[0]);
    BeginCmd->setGeometry(8, 60, 60, 24);
    for (std::size_t i = 0; i < AudioCmd.size(); ++i) {
        AudioCmd[i] = new QPushButton(QSOInfoFrame[0]);
        AudioCmd[i]->setGeometry(80 + int(i) * 30, 60, 26, 24);
    }

    ReceiveFrame = new QGroupBox(QStringLiteral("PSK31 receive"), this);
    ReceiveFrame->setGeometry(8, 160, 880, 60);
    cw().createReceiveFrame(this);
    phone().createReceiveFrame(this);
    tuning().createDisplays(this);
    panes().createPanes(this);
    for (std::size_t i = 0; i < Splitter.size(); ++i) {
        Splitter[i] = new SplitterBar(qint16(i), this);
        Splitter[i]->setGeometry(8, 410 + int(i) * 80, 880, 4);
    }
    Keyboard = new QTextEdit(this);
    Keyboard->setObjectName(QStringLiteral("Keyboard"));
    Keyboard->setGeometry(8, 576, 840, 40);
    ResizeKeyboardCmd = new QPushButton(this);
    ResizeKeyboardCmd->setGeometry(852, 576, 36, 24);
    macros().createFrame(this);
    HelpCmd = new QPushButton(QStringLiteral("Help"), this);
    HelpCmd->setGeometry(800, 8, 40, 24);
    SetupCmd = new QPushButton(QStringLiteral("Config"), this);
    SetupCmd->setGeometry(844, 8, 44, 24);

    connect(ResizeKeyboardCmd, &QPushButton::clicked, this, &MorvaneMain::ResizeKeyboardCmd_Click);
    connect(SetupCmd, &QPushButton::clicked, this, &MorvaneMain::SetupCmd_Click);
    connect(HelpCmd, &QPushButton::clicked, this, &MorvaneMain::HelpCmd_Click);
    onMousePress(HelpCmd, [this](QMouseEvent *event) {
        const QPointF at = event->position();
        HelpCmd_MouseDown(buttonCode(event->button()), shiftMask(event->modifiers()),
                          toTwips(qRound(at.x())), toTwips(qRound(at.y())));
    });
}

namespace {

// Hands controls made on the window to a frame, in the order given, after
// the frame's own; each keeps whether it was hidden.
void adoptInOrder(QGroupBox *frame, const QList<QWidget *> &controls)
{
    int order = 1000;
    for (QWidget *w : controls) {
        const bool hidden = w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->isHidden();
        w->setParent(frame);
        w->move(order++, w->y());
        if (auto *button = qobject_cast<QPushButton *>(w))
            button->resize(button->fontMetrics().horizontalAdvance(button->text()) + 16, 22);
        else if (qobject_cast<QLineEdit *>(w))
            w->resize(48, 21);
        else if (qobject_cast<QComboBox *>(w))
            w->resize(44, 21);
        else
            w->resize(w->sizeHint().width(), 20);
        w->setVisible(!hidden);
    }
}

QLabel *captionFor(QWidget *control, const char *text, QWidget *parent)
{
    auto *label = new QLabel(QLatin1String(text), parent);
    label->setBuddy(control);
    return label;
}

// Lays a frame's controls left to right in their designed order, starting a
// new row where the next would pass the frame's right edge, and makes the
// frame tall enough for its rows. A control and the label that captions it
// (its buddy) stay on one row. Widgets in `keep` stay where they are.
void flowIntoRows(QGroupBox *frame, const QList<QWidget *> &keep)
{
    constexpr int kInset = 8;
    constexpr int kTop = 18;
    constexpr int kRowHeight = 26;
    constexpr int kSpacing = 4;
    QList<QWidget *> controls;
    for (QWidget *child : frame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (std::find(keep.begin(), keep.end(), child) == keep.end())
            controls.append(child);
    }
    std::stable_sort(controls.begin(), controls.end(), [](const QWidget *a, const QWidget *b) {
        return a->x() < b->x();
    });
    const auto captions = [](const QWidget *a, const QWidget *b) {
        const auto *label = qobject_cast<const QLabel *>(b);
        return label && label->buddy() == a;
    };
    int x = kInset;
    int y = kTop;
    for (qsizetype i = 0; i < controls.size(); ++i) {
        int width = controls[i]->width();
        qsizetype last = i;
        while (last + 1 < controls.size()
               && (captions(controls[last], controls[last + 1])
                   || captions(controls[last + 1], controls[last]))) {
            ++last;
            width += kSpacing + controls[last]->width();
        }
        if (x > kInset && x + width > frame->width() - kInset) {
            x = kInset;
            y += kRowHeight;
        }
        for (; i <= last; ++i) {
            QWidget *control = controls[i];
            control->move(x, y + (kRowHeight - control->height()) / 2);
            x += control->width() + kSpacing;
        }
        --i;
    }
    frame->resize(frame->width(), std::max(frame->height(), y + kRowHeight + kSpacing));
}

} // namespace

void MorvaneMain::createModeRows(const QRect &pskTransmit)
{
    constexpr int kLeft = 8;
    constexpr int kRight = 888;
    constexpr int kGapX = 6;

    // RTTY: in the places of the PSK frames.
    rtty().place(this, {ReceiveFrame->geometry(), pskTransmit, adoptInOrder, flowIntoRows});

    // CW and Phone: receive frame on the left, transmit frame beside it.
    constexpr int kReceiveWidth = 200;
    const int transmitLeft = kLeft + kReceiveWidth + kGapX;
    const QRect receive(kLeft, 0, kReceiveWidth, 20);
    const QRect transmit(transmitLeft, 0, kRight - transmitLeft, 20);
    cw().place(this, {receive, transmit, adoptInOrder, flowIntoRows});
    phone().place(this, {receive, transmit, adoptInOrder, flowIntoRows});
}

void MorvaneMain::placeMacroButtons()
{
    macros().placeMacroControls();
    modes.ModeFrame->resize(modes.ModeFrame->width(), macros().frameGeometry().height());
}

// The frequency frame and the layout selector stand right of the QSO info
// panel; Config, Help and the mode caption follow the panel's height.
void MorvaneMain::placeRightOfPanel()
{
    constexpr int kLeft = 8;
    constexpr int kRight = 888; // where the frames end
    QSOInfoFrame[0]->setGeometry(kLeft, 8, 648, 310);
    qsoFields.createPanelDesign();
    // The lookup application's fields live in a frame of their own that
    // never shows.
    QSOInfoFrame[1] = new QGroupBox(QStringLiteral("Lookup"), this);
    QSOInfoFrame[1]->setObjectName(QStringLiteral("LookupFrame"));
    QSOInfoFrame[1]->setGeometry(kLeft, 8, 648, 40);
    QSOInfoFrame[1]->hide();
    for (QLineEdit *field : LookupField)
        field->setParent(QSOInfoFrame[1]);

    XcvrFreqFrame = new QGroupBox(QStringLiteral("Xcvr Freq"), this);
    XcvrFreqFrame->setObjectName(QStringLiteral("XcvrFreqFrame"));
    frequency.FreqCombo->setParent(XcvrFreqFrame);
    frequency.XCVR_RXFreq->setParent(XcvrFreqFrame);
    // Wide enough for the longest frequency in kHz of the band list (2 m), with its arrow.
    QStyleOptionComboBox option;
    option.initFrom(frequency.FreqCombo);
    option.editable = true;
    const QSize text(frequency.FreqCombo->fontMetrics().horizontalAdvance(
                         QStringLiteral("999999.999")),
                     21);
    const int boxWidth = std::max(
        80, frequency.FreqCombo->style()
                ->sizeFromContents(QStyle::CT_ComboBox, &option, text, frequency.FreqCombo)
                .width());
    XcvrFreqFrame->setGeometry(kLeft + 656, 8, boxWidth + 25, 65);
    auto *tx = captionFor(frequency.FreqCombo, "tx", XcvrFreqFrame);
    auto *rx = captionFor(frequency.XCVR_RXFreq, "rx", XcvrFreqFrame);
    tx->setGeometry(4, 19, 14, 17);
    frequency.FreqCombo->setGeometry(20, 17, boxWidth, 21);
    rx->setGeometry(4, 42, 14, 17);
    frequency.XCVR_RXFreq->setGeometry(20, 40, boxWidth, 21);
    // The QSO frequency is the transceiver link's own box.
    frequency.QSOFrequency->hide();

    LayoutFrame = new QGroupBox(QStringLiteral("Layout"), this);
    LayoutFrame->setObjectName(QStringLiteral("LayoutFrame"));
    LayoutFrame->setGeometry(kLeft + 768, 8, 105, 41);
    for (std::size_t i = 0; i < LayoutSelector.size(); ++i) {
        LayoutSelector[i] = new QPushButton(QString::number(i + 1), LayoutFrame);
        LayoutSelector[i]->setToolTip(
            QStringLiteral("click to select 'QSO Info' panel layout #%1").arg(i + 1));
        LayoutSelector[i]->setGeometry(6 + int(i) * 24, 17, 22, 20);
        connect(LayoutSelector[i], &QPushButton::clicked, this,
                [this, i] { LayoutSelector_Click(qint16(i)); });
    }
    SetupCmd->setGeometry(kLeft + 660, SetupCmd->y(), 41, 21);
    HelpCmd->setGeometry(kLeft + 716, HelpCmd->y(), 41, 21);
    // Beside the layout frame, with few rows, it must still end inside the window.
    const int modeLeft = XcvrFreqFrame->x() + XcvrFreqFrame->width() + 6;
    modes.ModeLabel->resize(std::min(113, kRight - modeLeft), 25);
}

// The row of mode frames shares one top, so the frames stand side by side;
// the operating-mode frame stands right of the macros. Only left edges and
// widths are set here: the layout engine sets the tops.
void MorvaneMain::placeDesignedControls()
{
    constexpr int kLeft = 8;
    constexpr int kRight = 888;
    constexpr int kGapX = 6;
    const auto place = [](QWidget *w, int left, int width) {
        w->setGeometry(left, w->y(), width, w->height());
    };
    placeRightOfPanel();

    // The tuning frame is as wide as the controls it holds.
    const int tuningWidth = tuning().neededFrameWidth();
    const int transmitWidth = 200;
    const int receiveWidth = kRight - kLeft - tuningWidth - transmitWidth - 2 * kGapX;
    place(ReceiveFrame, kLeft, receiveWidth);
    const QRect pskTransmit(kLeft + receiveWidth + kGapX, 0, transmitWidth, 0);
    psk().place(ReceiveFrame, {pskTransmit, adoptInOrder, flowIntoRows});
    createModeRows(pskTransmit);
    // The PSK and RTTY frames stand in one row and share one height.
    const int rowHeight = std::max({ReceiveFrame->height(), psk().transmitFrameHeight(),
                                    rtty().framesHeight()});
    ReceiveFrame->resize(ReceiveFrame->width(), rowHeight);
    psk().setTransmitFrameHeight(rowHeight);
    rtty().setFramesHeight(rowHeight);
    const int tuningLeft = pskTransmit.x() + pskTransmit.width() + kGapX;
    tuning().placeFrame(tuningLeft, kRight - tuningLeft, rowHeight);

    const int modeWidth = 242;
    macros().placeFrame(kLeft, kRight - kLeft - modeWidth - kGapX);
    const QRect macroFrame = macros().frameGeometry();
    QGroupBox *modeFrame = modes.ModeFrame;
    modeFrame->setGeometry(kRight - modeWidth, macroFrame.y(), modeWidth, macroFrame.height());
    for (std::size_t i = 0; i < modes.ModeButton.size(); ++i) {
        const int column = int(i) % 3;
        const int row = int(i) / 3;
        modes.ModeButton[i]->setGeometry(8 + column * 78, 18 + row * 20, 18, 18);
        modes.ModeCaption[i]->setGeometry(26 + column * 78, 18 + row * 20, 58, 18);
        modes.ModeCaption[i]->setBuddy(modes.ModeButton[i]);
    }
    placeMacroButtons();

    transmit.ClearXmitPaneCmd->resize(28, 22);
    ResizeKeyboardCmd->resize(28, 22);
    // The tab trap only catches the focus; it is never seen.
    TabTrap->setGeometry(0, 0, 0, 0);
}

void MorvaneMain::LayoutSelector_Click(qint16 n)
{
    common::trapErrors(QStringLiteral("MorvaneMain.LayoutSelector_Click"),
               [n] { qsoinfo::QSOInfoLayout::instance().SelectLayoutCmd_Click(n); });
}

void MorvaneMain::setLayoutSelectorNotes(qint16 n, const QString &notes)
{
    LayoutSelector.at(std::size_t(n))
        ->setToolTip(platform::literalText(
            QStringLiteral("click to select 'QSO Info' panel layout #%1 (%2)").arg(n + 1).arg(notes)));
}

} // namespace mainwindow
