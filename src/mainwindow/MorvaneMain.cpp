/*
 * Builds the one main window and keeps it for the whole program. The first call to instance() runs
 * the constructor, which makes the subsystem panels, links the transceivers and panels to each
 * other, creates the controls and timers, connects the signals and finally places the controls.
 * Each of those steps relies on objects made by an earlier one, so their order matters. Afterwards
 * timer ticks and the thin procedures below pass work on to the area or subsystem that owns it.
 * initialState() puts the run-time flags, spread over several panels, back to their starting
 * values.
 */
#include "mainwindow/MorvaneMain.h"
#include "mainwindow/LinkCw.h"
#include "mainwindow/LinkPhone.h"

#include "common/ErrorTrap.h"
#include "common/FormRegistry.h"
#include "common/Version.h"
#include "cw/CWXcvr.h"
#include "cw/CwPanel.h"
#include "display/PSKDisplay.h"
#include "display/ReceivePanes.h"
#include "mainwindow/LinkPsk.h"
#include "logging/LoggingPanel.h"
#include "mainwindow/LinkDisplay.h"
#include "mainwindow/LinkRtty.h"
#include "macros/MacroPanel.h"
#include "mainwindow/LinkLogging.h"
#include "mainwindow/LinkMacros.h"
#include "mainwindow/LinkMonitor.h"
#include "mainwindow/LinkMultiRadio.h"
#include "mainwindow/LinkPosition.h"
#include "mainwindow/LinkQsoInfo.h"
#include "phone/PhonePanel.h"
#include "phone/PhoneXcvr.h"
#include "psk/PSKXcvr.h"
#include "psk/PskPanel.h"
#include "qsoinfo/QSOInfoPanel.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/modem/RTTYModemModule.h"
#include "rtty/RttyPanel.h"
#include "suitelinks/PSKDDEClient.h"
#include "tuning/TuningPanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace mainwindow {

namespace {

// Returns a reference to the pointer itself, so instance(), loaded() and unload() work on the same
// slot. It is created empty on the first call.
std::unique_ptr<MorvaneMain> &slot()
{
    static std::unique_ptr<MorvaneMain> window;
    return window;
}

} // namespace

// The slot is filled once the constructor has returned. Until then loaded() gives null, and a call
// to instance() from construction code would begin a second window, which is why the constructor
// hands *this to everything it links.
MorvaneMain &MorvaneMain::instance()
{
    if (!slot()) {
        slot().reset(new MorvaneMain);
        // Registered after the slot is filled, because the registry is given the finished window's
        // address along with the function that unloads it.
        common::FormRegistry::enter(common::UnloadRank::MorvaneMain, &MorvaneMain::unload,
                                    slot().get());
    }
    return *slot();
}

MorvaneMain *MorvaneMain::loaded()
{
    return slot().get();
}

void MorvaneMain::unload()
{
    // reset() empties the slot before it deletes the window, so loaded() already returns null
    // while the destructor runs. On an empty slot it does nothing, and a later instance() builds a
    // new window.
    slot().reset();
    common::FormRegistry::leave(common::UnloadRank::MorvaneMain);
}

namespace {

// Gives the tuning panel its way back to the window as callbacks. It is called while the window is
// still being constructed, so the lambdas merely capture the reference. resetMacroToolTip goes
// through macros(), which is made after the tuning panel, so that panel's constructor must not
// call it.
tuning::TuningPanel::Host tuningHost(MorvaneMain &m)
{
    tuning::TuningPanel::Host host;
    host.restoreFocus = [&m] { m.RestoreFocus(); };
    host.restoreWindowState = [&m] { m.RestoreMainWindowState(); };
    host.outerHeightTwips = [&m] { return m.outerHeightTwips(); };
    host.setOuterHeightTwips = [&m](qint32 twips) { m.setOuterHeightTwips(twips); };
    host.resetMacroToolTip = [&m] { m.macros().ResetMacroToolTipForm(); };
    host.pskShown = [&m] { return m.ModeIsPSK(); };
    host.rttyShown = [&m] { return m.ModeIsRTTY(); };
    host.drawFrequencyScale = &display::PSKDisplay::DrawFrequencyScale;
    host.zoom = &display::PSKDisplay::GetHZoom;
    host.setZoom = &display::PSKDisplay::SetHZoom;
    host.setIgnoreResize = &display::PSKDisplay::SetIgnoreResize;
    host.originalWaterfallHeightTwips = &display::PSKDisplay::GetOriginalWaterfallHeightTwips;
    host.resizeWindow = &display::PSKDisplay::ResizeWindow;
    host.saveTuningDisplayHeight = &display::PSKDisplay::SaveRTTYPSKTuningDisplayHeight;
    return host;
}

// The RTTY engine link and the external modem share PSK's PTT line and
// sound card; neither mode knows the other.
void linkPskAndRtty()
{
    // The functions are matched to the link's fields by position, so their order here must follow
    // the order of the fields there.
    rtty::MMTTYModule::SetPskLink({&psk::PSKXcvr::GetTransmitPTTPort,
                                   &psk::PSKXcvr::GetTransmitPTTMode,
                                   &psk::PSKXcvr::PTTandSoundCardAvailable,
                                   &psk::PSKXcvr::Enable, &psk::PSKXcvr::ClearReceiveDisplay});
    // One change of PSK's PTT port is passed to both RTTY paths, which keeps all three on the same
    // port.
    psk::PSKXcvr::SetXmitPTTPortListener([](qint16 port) {
        rtty::MMTTYModule::SetPTTPort(port);
        rtty::RTTYModemModule::UpdatePTTPort(port);
    });
}

} // namespace

// Members are initialised in the order the header declares them, not the order written here.
// m_rtty takes *m_tuning, so m_tuning must stay declared before it. The areas held by value, such
// as modes and transmit, are declared earlier still and are constructed while no panel exists yet.
MorvaneMain::MorvaneMain()
    : m_panes(std::make_unique<display::ReceivePanes>(*this)),
      m_psk(std::make_unique<psk::PskPanel>(*this)),
      m_tuning(std::make_unique<tuning::TuningPanel>(*this, tuningHost(*this))),
      m_cw(std::make_unique<cw::CwPanel>(*this)),
      m_rtty(std::make_unique<rtty::RttyPanel>(*this, *m_tuning)),
      m_phone(std::make_unique<phone::PhonePanel>(*this)),
      m_macros(std::make_unique<macros::MacroPanel>(*this)),
      m_qsoInfo(std::make_unique<qsoinfo::QSOInfoPanel>(*this)),
      m_logging(std::make_unique<logging::LoggingPanel>(*this))
{
    // Both attachments need the tuning panel, which exists once the initialiser list is done.
    psk::PSKXcvr::AttachTuningDisplay(*m_tuning);
    rtty::MMTTYModule::AttachTuningDisplay(*m_tuning);
    linkPskAndRtty();
    linkCw(*this);
    linkPhone(*this);
    linkDisplay(*this);
    linkRtty(*this);
    linkPsk(*this);
    linkMacros(*this);
    linkPosition(*this);
    linkMultiRadio(*this);
    linkMonitor(*this);
    linkLogging(*this);
    linkQsoInfo(*this);
    suitelinks::PSKDDEClient::LinkRadioControl();
    setObjectName(QStringLiteral("MorvaneMain"));
    setWindowTitle(QString::fromLatin1(common::kProductName));
    resize(900, 700);
    m_windowHandle = platform::windowMessages().registerEndpoint(this);
    createControls();
    m_rtty->createRTTYPanelControls();
    createSuiteLinkControls();
    m_rtty->connectOptimalOffsetCmd();
    frequency.createControls();
    qsoFields.createControls();
    createTimers();
    // Runs after the controls and timers made above exist. The transmit area and the receive panes
    // create theirs further down and so are connected separately, each straight after its own
    // createControls().
    connectSignals();
    transmit.createControls();
    transmit.connectSignals();
    m_psk->createPSKOffsetControls();
    m_panes->createControls();
    m_panes->connectSignals();
    placeDesignedControls();
    m_phone->connectSignals();
}

// Defined here because the header only forward-declares the panel classes, and unique_ptr needs
// their full definitions to delete them. Panels go in reverse order of declaration, so m_rtty is
// destroyed before the m_tuning it was given.
MorvaneMain::~MorvaneMain() = default;

// Qt stacks sibling widgets, and by default orders them for the Tab key, in the order they are
// created. Moving a line here can therefore change both.
void MorvaneMain::createControls()
{
    modes.createControls();
    psk().createStartCmd(this);
    rtty().createStartCmd(this);
    cw().createStartCmd(this);
    phone().createStartCmd(this);
    TabTrap = new QLineEdit(this);
    psk().createQSOPaneCombo(this);
    QSOStatus = new QLabel(QStringLiteral(" QSO Status"), this);
    psk().createReplayCmd(this);
    psk().createTuneCheckbox(this);
    rtty().createTuneCheck(this);
    psk().createSplitCheck(this);
    cw().createImmediateTransmitCheck(this);
    rtty().createImmediateTransmitCheck(this);
    cw().createStopCmd(this);
    tuning().createHeightAndPanControls(this);
    createLayoutControls();
    m_macros->createMacroControls();
    m_psk->createPSKControls();
    m_cw->createCWPanelControls();
}

// Sets names and intervals for the window's own timers and for those the RTTY panel holds, so it
// needs m_rtty to exist. An interval of 0 makes a started timer fire as soon as the event loop has
// no other events waiting.
void MorvaneMain::createTimers()
{
    struct Design
    {
        QTimer *timer;
        const char *name;
        int intervalMs;
    };
    // Intervals as the window was designed; only ToolTipTimer runs from the
    // start here.
    const Design timers[] = {
        {&AnnounceDequeueTimer, "AnnounceDequeueTimer", 0},
        {&rtty().MMTTYAutoStopTimer, "MMTTYAutoStopTimer", 2000},
        {&CallLostFocusTimer, "CallLostFocusTimer", 500},
        {&MonitorTimer, "MonitorTimer", 2000},
        {&DisplayQueueTimer, "DisplayQueueTimer", 1},
        {&rtty().MMTTYShutdownTimer, "MMTTYShutdownTimer", 100},
        {&rtty().MMTTYSuspendTimer, "MMTTYSuspendTimer", 100},
        {&rtty().RTTYModemShutdownTimer, "RTTYModemShutdownTimer", 100},
        {&MMTTYEndTimer, "MMTTYEndTimer", 100},
        {&rtty().MMTTYKickoffTimer, "MMTTYKickoffTimer", 1000},
        {&rtty().MMTTYSendStopTimer, "MMTTYSendStopTimer", 10},
        {&rtty().MMTTYDefaultFreqTimer, "MMTTYDefaultFreqTimer", 0},
        {&rtty().MMTTYInitTimer, "MMTTYInitTimer", 1},
        {&rtty().MMTTYCharTimer, "MMTTYCharTimer", 1},
        {&rtty().MMTTYLevelTimer, "MMTTYLevelTimer", 1},
        {&rtty().SorrelinCharTimer, "SorrelinCharTimer", 1},
        {&rtty().SelectMMTTYProfileTimer, "SelectMMTTYProfileTimer", 0},
        {&ToolTipTimer, "ToolTipTimer", 1000},
        {&PSKOptRestoreTimer, "PSKOptRestoreTimer", 0},
        {&ShutdownTimer, "ShutdownTimer", 1000},
    };
    for (const Design &d : timers) {
        d.timer->setObjectName(QString::fromLatin1(d.name));
        d.timer->setInterval(d.intervalMs);
    }
    // These five stop by themselves after one tick. The others in the table repeat until something
    // stops them.
    for (QTimer *oneShot :
         {&rtty().MMTTYInitTimer, &rtty().MMTTYCharTimer, &rtty().MMTTYLevelTimer,
          &rtty().MMTTYDefaultFreqTimer, &rtty().SorrelinCharTimer})
        oneShot->setSingleShot(true);
    ToolTipTimer.start();
}

void MorvaneMain::connectSignals()
{
    modes.connectSignals();
    frequency.connectSignals();
    qsoFields.connectSignals();
    clock.connectSignals();
    m_psk->connectSplitCheck(this);
    m_psk->connectPSKTimers();

    // Passing the window as the context object drops these connections when it is destroyed.
    connect(&ShutdownTimer, &QTimer::timeout, this, &MorvaneMain::ShutdownTimer_Timer);
    connect(&MMTTYEndTimer, &QTimer::timeout, this, &MorvaneMain::MMTTYEndTimer_Timer);

    // Timers whose owners are other subsystems: each tick hands over to them.
    connect(&AnnounceDequeueTimer, &QTimer::timeout, this, [this] {
        // The timer repeats, so it is stopped by hand to get one tick per start. Stopping before
        // the call matters: if the call starts the timer again, that start survives.
        AnnounceDequeueTimer.stop();
        phone::PhoneXcvr::DequeueAnnouncement();
    });
    connect(&DisplayQueueTimer, &QTimer::timeout, this, [this] {
        // Without this stop, the 1 ms interval would call Dequeue() again about a millisecond
        // later.
        DisplayQueueTimer.stop();
        cw::CWXcvr::Dequeue();
    });
    connect(&PSKOptRestoreTimer, &QTimer::timeout, this, [this] {
        // At interval 0 a timer left running would fire on every pass of the event loop.
        PSKOptRestoreTimer.stop();
        psk::PSKXcvr::OptRestoreSearchAFC();
    });
    m_macros->connectSignals();
    m_qsoInfo->connectSignals();
    // Not stopped here: once started, it ticks every 2000 ms until other code stops it.
    connect(&MonitorTimer, &QTimer::timeout, this, [] { psk::PSKXcvr::MonitorTimerTick(); });
    m_rtty->connectEngineTimers();
}

bool MorvaneMain::Navigate(qint16 KeyAscii)
{
    return qsoFields.Navigate(KeyAscii);
}

bool MorvaneMain::AltNavigate(qint16 KeyCode)
{
    return qsoFields.AltNavigate(KeyCode);
}

void MorvaneMain::ExtendIdleTimer()
{
    clock.ExtendIdleTimer();
}

// KeyCode is passed on by reference, so a key the transmit area sets to 0 is also swallowed for
// the caller.
void MorvaneMain::ProcessFunctionKeyDown(qint16 &KeyCode, qint16 Shift)
{
    transmit.ProcessFunctionKeyDown(KeyCode, Shift);
}

void MorvaneMain::ProcessFunctionKeyUp(qint16 &KeyCode, qint16 Shift)
{
    transmit.ProcessFunctionKeyUp(KeyCode, Shift);
}

void MorvaneMain::HandleSendkeyTimer()
{
    transmit.HandleSendkeyTimer();
}

void MorvaneMain::SetAltDisplayFlag(bool value)
{
    transmit.AltDisplayFlag = value;
}

// The pan ratio is that of the two controls' placeholder widths.
void MorvaneMain::initialState()
{
    // Assigns state only and creates no controls, but it reaches through the panels, so they must
    // already exist.
    modes.CurrentOperatingMode = QStringLiteral("!");
    modes.ModeButtonClickInProgress = false;
    ExternalShutdownFlag = false;
    ShuttingDown = false;
    macros().MacroInProgress = false;
    macros().AbortMacroFlag = false;
    macros().RepeatMacroActive = false;
    macros().DelayCWRTTYTransmissionFlag = false;
    macros().ExecutingMacroFlag = false;
    macros().IgnoreMacrocmd_Click = false;
    macros().EditMacroGesture = false;
    transmit.ShiftF10Pressed = false;
    macros().MacroFocusChange = false;
    macros().MacroFocusItem.clear();
    cw().WPMShift = 0;
    transmit.AltDisplayFlag = false;
    // Releases are made per owner, so each of the three modes that can hold panes needs its own
    // call.
    panes().releaseAll(display::PaneOwner::Psk);
    panes().releaseAll(display::PaneOwner::Rtty);
    panes().releaseAll(display::PaneOwner::Cw);
    psk().LastRXFreq = 0;
    psk().LastTXFreq = 0;
    // -1 is no valid index, so no macro counts as the one whose tooltip is showing; its text, size
    // and place are cleared with it.
    macros().ToolTipMacroIndex = -1;
    macros().ToolTipText.clear();
    macros().ToolTipWidth = macros().ToolTipHeight = 0;
    macros().ToolTipTop = macros().ToolTipLeft = 0;
    tuning().initialState();
}

} // namespace mainwindow
