// The start-up: the main window's load runs the whole program's start in a
// fixed order.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/LocaleInfo.h"
#include "common/ScommModule.h"
#include "common/SettingsKeys.h"
#include "common/UTC.h"
#include "common/Version.h"
#include "common/WindowPlacement.h"
#include "config/LiveSettings.h"
#include "cw/CWXcvr.h"
#include "display/PSKDisplay.h"
#include "display/ReceivePanes.h"
#include "logging/PSKMinilog.h"
#include "mainwindow/MorvaneMain.h"
#include "mainwindow/Twips.h"
#include "mainwindow/Timers.h"
#include "multiradio/MultiRadio.h"
#include "phone/PhoneXcvr.h"
#include "phone/QSOAudioConfig.h"
#include "platform/EndProgram.h"
#include "platform/ErrorNumbers.h"
#include "platform/PromptService.h"
#include "platform/SerialPort.h"
#include "platform/Services.h"
#include "platform/SingleInstance.h"
#include "position/PositionModules.h"
#include "psk/PSKCore.h"
#include "psk/PSKSpec.h"
#include "psk/PSKXcvr.h"
#include "psk/PskPanel.h"
#include "qsoinfo/Dispatcher.h"
#include "qsoinfo/QSOInfoPanel.h"
#include "qsoinfo/UserDefinedFieldsModule.h"
#include "rtty/PTTComm.h"
#include "rtty/RTTYXcvr.h"
#include "rtty/RttyPanel.h"
#include "suitelinks/DDEServer.h"
#include "suitelinks/PSKDDEClient.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace mainwindow {

namespace {

using common::Common::DebugLog;
using common::Common::GetIntegerSetting;

constexpr qint32 kReplayEngineVersion = 106; // the first engine that replays audio

// Both pointers are borrowed and never deleted here. Null means the built-in environment of that
// control is used.
struct StartupComponents
{
    common::ComponentEnvironment *multimediaControl = nullptr;
    common::ComponentEnvironment *serialControl = nullptr;
};

// The static inside is the single copy that installStartupComponents writes and that
// multimediaControl and serialControl read at each call, so a later installation takes effect at
// the next load.
StartupComponents &installed()
{
    static StartupComponents components;
    return components;
}

// Nothing to register for the multimedia control on this platform.
common::ComponentEnvironment &multimediaControl()
{
    static common::BuiltInComponentEnvironment builtIn({});
    return installed().multimediaControl ? *installed().multimediaControl : builtIn;
}

// The serial layer is usable once its window loads.
common::ComponentEnvironment &serialControl()
{
    // Loading here means touching the PTTComm instance. The default WindowLoad carries no error of
    // its own.
    static common::BuiltInComponentEnvironment builtIn([] {
        rtty::PTTComm::instance();
        return common::WindowLoad{};
    });
    return installed().serialControl ? *installed().serialControl : builtIn;
}

QString product()
{
    return QString::fromLatin1(common::kProductName);
}

// The load's own text wins; the general text for the error number is used only when the load came
// without one. A load of {53, "File not found: mci32.ocx"} yields the latter string.
QString describe(const common::WindowLoad &load)
{
    return load.description.isEmpty() ? platform::ErrorText(load.errorNumber) : load.description;
}

// A transceiver module's row of the start-up: the modules disabled first,
// the PSK variant (-1: not set), the module's mode and its Enable.
struct StartRow
{
    // Index into modes.ModeButton, not the module's mode: button 5 belongs to a row whose
    // moduleMode is 0.
    int button;
    // Called in array order, before the variant is set and the module enabled.
    std::array<void (*)(), 3> disable;
    qint16 pskVariant;
    qint16 moduleMode;
    void (*enable)();
};

// Buttons 0, 2 and 5 all start PSK and differ only in the variant, 0, 1 or 2. Each button has
// exactly one row, so the order of the rows does not decide which module starts. A row must not
// list the disable of the module it enables.
const StartRow kStartRows[] = {
    {0,
     {rtty::RTTYXcvr::Disable, cw::CWXcvr::Disable, phone::PhoneXcvr::Disable},
     0,
     0,
     psk::PSKXcvr::Enable},
    {2,
     {rtty::RTTYXcvr::Disable, cw::CWXcvr::Disable, phone::PhoneXcvr::Disable},
     1,
     0,
     psk::PSKXcvr::Enable},
    {5,
     {rtty::RTTYXcvr::Disable, cw::CWXcvr::Disable, phone::PhoneXcvr::Disable},
     2,
     0,
     psk::PSKXcvr::Enable},
    {1,
     {psk::PSKXcvr::Disable, cw::CWXcvr::Disable, phone::PhoneXcvr::Disable},
     -1,
     1,
     rtty::RTTYXcvr::Enable},
    {3,
     {psk::PSKXcvr::Disable, rtty::RTTYXcvr::Disable, phone::PhoneXcvr::Disable},
     -1,
     3,
     cw::CWXcvr::Enable},
    {4,
     {psk::PSKXcvr::Disable, rtty::RTTYXcvr::Disable, cw::CWXcvr::Disable},
     -1,
     4,
     phone::PhoneXcvr::Enable},
};

} // namespace

// Call this before Form_Load, which reads the pointers. The objects stay the caller's and must
// live for as long as a load may use them. Both are replaced together, so passing nullptr for one
// brings its built-in environment back.
void MorvaneMain::installStartupComponents(common::ComponentEnvironment *multimedia,
                                           common::ComponentEnvironment *serial)
{
    installed() = {multimedia, serial};
}

// The early exits each return at once, so nothing below them runs. MorvaneInitialized becomes true
// only near the end, once a module has been started, and code that asks GetMorvaneInitialized sees
// false until then.
void MorvaneMain::Form_Load()
{
    common::trapErrors(QStringLiteral("MorvaneMain.Form_Load"), [this] {
        // Nothing is set up and nothing is logged before these two checks.
        if (!platform::AcquireSingleInstance(product())) {
            platform::prompts().messageBox(
                product(), product() + QStringLiteral(" is already running on this PC"),
                platform::Msg::OkOnly);
            platform::EndProgram();
            // The return is needed because EndProgram can come back to its caller; without it the
            // load would carry on in a program already told to end.
            return;
        }
        MorvaneInitialized = false;
        const common::WindowLoad control = multimediaControl().loadWindow();
        if (control.errorNumber != 0) {
            platform::prompts().messageBox(
                product(),
                QStringLiteral("Fatal error: cannot register the component MCI32.OCX: ") +
                    describe(control),
                platform::Msg::OkOnly);
            platform::EndProgram();
            return;
        }

        initialState();
        TabTrap->raise();
        ShutdownTimer.stop();
        display::PSKDisplay::InstallLogHooks();
        common::Common::Initialize();
        common::LocaleInfo::Initialize();
        // Only the value 1 turns debug on; 2 leaves it off just as 0 does.
        common::Common::SetDebug(GetIntegerSetting(common::GeneralSettings::Debug) == 1);
        common::Common::ReportSettingsFileProblems();
        display::PSKDisplay::ClearErrorLog();
        display::PSKDisplay::ClearInteropCaption();

        // An empty result lets the start go on. The word "terminate" ends the program without a
        // further message, and other text is shown to the user first. Unlike the two exits above,
        // this one calls Common::Terminate before ending, since Common has been initialised by
        // now.
        const QString serial = common::ScommModule::Initialize(serialControl());
        if (!serial.isEmpty()) {
            if (serial != QLatin1String("terminate"))
                platform::prompts().messageBox(
                    product() + QStringLiteral(" Scomm ") +
                        QString::number(common::ScommModule::GetCurrentScommVersionNumber()) +
                        QStringLiteral(" upgrade"),
                    serial, platform::Msg::OkOnly);
            common::Common::Terminate();
            platform::EndProgram();
            return;
        }

        // Kept below the serial check, so a start that ends there leaves the user-defined fields
        // as they were.
        qsoinfo::UserDefinedFieldsModule::Initialize();
        common::Common::CreateDataFolder();
        common::Common::EnsureDataFolder();

        // The guard stays up across both state changes and the measuring between them, and comes
        // down only when the saved state has been applied.
        ResizeGuard = true;
        MainWindowState = GetIntegerSetting(common::GeneralSettings::WindowState.of(objectName()));
        // The window goes to normal first, so the frame is not measured in a maximized or
        // minimized state. The difference in pixels is turned into twips and clamped to 0..32767
        // before the cast, because a larger value would not fit a qint16.
        setWindowState(Qt::WindowNoState);
        // The part of the window that is not client area; none while the
        // window has no frame (hidden, or offscreen).
        CaptionHeight = qint16(
            qBound(0,
                   (common::Common::outerGeometry(this).height() - geometry().height())
                       * kTwipsPerPixel,
                   32767));
        applyWindowState(MainWindowState);
        ResizeGuard = false;

        config::loadWindow();
        position::PositionModule::Initialize();

        // When the version cannot be read the error is reported and the load stops, but the
        // program is not ended here. No timer is set up and no transceiver module is initialised
        // or enabled in that case.
        const platform::Result<qint32> engineVersion = psk::PSKCore::fnGetDLLVersion();
        if (!engineVersion) {
            common::Common::ReportProgramError(engineVersion.error(),
                                               QStringLiteral("MorvaneMain.Form_Load"));
            return;
        }
        // Version 105 hides the replay button; 106 and above keep it.
        if (*engineVersion < kReplayEngineVersion)
            psk().hideReplayCmd();

        // This stops the timers in its tables, so it has to come before the modules are
        // initialised: run later, it would also stop any of them that a module had started.
        setUpTimers();
        psk().setOptimalOffsetEnabled(false);
        rtty().setOptimalOffsetEnabled(false);
        qsoInfo().setSpotEnabled(false);

        // Transceiver commands are dropped from here until the start-up
        // module is enabled.
        suitelinks::PSKDDEClient::Initialize();
        // Pending events are handled here, so their handlers can run while the modules below are
        // still uninitialised.
        QCoreApplication::processEvents();
        SetStartEnabled(true);

        display::PSKDisplay::Initialize();
        psk::PSKXcvr::Initialize();
        rtty::RTTYXcvr::Initialize();
        cw::CWXcvr::Initialize();
        phone::PhoneXcvr::Initialize();

        macros().DelayCWRTTYTransmissionFlag = false;
        display::PSKDisplay::SetMode(modes.CurrentMode);
        psk().setSplitTicked(GetIntegerSetting(common::GeneralSettings::PSKSplit) == 1);
        UpdateWindowSizeForMode();
        QSOStatus->setText(QString());

        // -1 stands for no module yet; startModule replaces it with the mode of the module it
        // starts.
        modes.PrevMode = -1;
        psk().LastRXFreq = 0;
        psk().LastTXFreq = 0;
        startModule();
        // Starting the module can end the program, and then the services below must not be brought
        // up.
        if (platform::ProgramEnded())
            return;

        position::GPSModule::Initialize();
        qsoinfo::Dispatcher::instance();
        logging::PSKMinilog::Initialize();
        display::PSKDisplay::InitializeTooltips();
        suitelinks::DDEServerModule::Initialize();
        // Taken from the window itself rather than from the saved setting, so it holds the state
        // actually reached.
        PrevWindowState = stateNumber(windowState());

        clock.ClockTimer.setInterval(1000);
        clock.ClockTimer.start();
        clock.BlinkTimer.setInterval(250);
        if (!clock.BlinkTimer.isActive())
            clock.BlinkTimer.start();
        // The clock's first tick is a second away; this call fills the caption until then.
        display::PSKDisplay::UpdateCaption(common::UTC::CurrentTime());
        // The audio set-up below already runs with the flag true.
        MorvaneInitialized = true;

        phone::QSOAudioModule::Initialize();
        phone().InitializeAudio();
        phone::QSOAudioConfig::instance();

        const QString serialVersion = platform::SerialPort::versionText();
        config::setScommVersion(serialVersion);
        DebugLog(QStringLiteral("MorvaneMain.Form_Load, Scomm32 version = ") + serialVersion);
        DebugLog(QStringLiteral("MorvaneMain.Form_Load: complete"));
    });
}

// The table of the start-up, in its order; rows without an interval keep
// the design interval.
void MorvaneMain::setUpTimers()
{
    struct Row
    {
        QTimer *timer;
        int intervalMs; // -1: as designed
    };
    // A generic lambda, so one body serves both arrays despite their different lengths. Each timer
    // is left stopped; whoever needs it starts it later.
    const auto apply = [](const auto &rows) {
        for (const Row &row : rows) {
            row.timer->stop();
            if (row.intervalMs >= 0)
                row.timer->setInterval(row.intervalMs);
        }
    };
    const Row first[] = {
        {&AnnounceDequeueTimer, -1}, {&clock.TransmitIdleTimer, 1000},
        {&rtty().MMTTYAutoStopTimer, 2000}, {&panes().AutoArchiveTimestampTimer, 60000},
        {&CallLostFocusTimer, 500},  {&MonitorTimer, 2000},
        {&DisplayQueueTimer, 1},     {&modes.ModeCaptionTimer, -1},
        {&transmit.ShiftInsTimer, 250},       {&rtty().MMTTYShutdownTimer, 100},
        {&rtty().MMTTYSuspendTimer, 100},   {&rtty().RTTYModemShutdownTimer, 100},
        {&MMTTYEndTimer, 100},       {&rtty().MMTTYKickoffTimer, 1000},
        {&rtty().MMTTYSendStopTimer, 10},   {&rtty().MMTTYDefaultFreqTimer, -1},
    };
    apply(first);
    panes().ArchiveTickCount = 0;
    // The Timers window loads at its first reference, the next row.
    Timers &timers = Timers::instance();
    // Built only now because its rows take the addresses of members of the Timers instance.
    const Row second[] = {
        {&timers.RestoreMMTTYSwitchTimer, 1},
        {&panes().SingleControlClickTimer, 500},
        {&transmit.F10Timer, 250},
        {&timers.SendkeyTimer, -1},
        {&timers.UDFSettingsDDETimer, -1},
        {&macros().MacroLoopTimer, 500},
        {&rtty().SelectMMTTYProfileTimer, -1},
        {&timers.QSOLabelTimer, 500},
        {&ToolTipTimer, 1000},
        {&PSKOptRestoreTimer, -1},
    };
    apply(second);
}

// Runs the row of the first checked mode button. With button 5 checked, RTTY, CW and Phone are
// disabled, the PSK variant becomes 2, PrevMode becomes 0 and PSK is enabled. With no button
// checked nothing is enabled and transceiver commands stay inhibited.
void MorvaneMain::startModule()
{
    for (const StartRow &row : kStartRows) {
        if (!modes.ModeButton[std::size_t(row.button)]->isChecked())
            continue;
        for (void (*disable)() : row.disable)
            disable();
        if (row.pskVariant >= 0)
            psk::PSKSpec::SetPsk(row.pskVariant);
        modes.PrevMode = row.moduleMode;
        multiradio::MultiRadio::instance().Initialize();
        // Lifted after the radio is initialised but before the enable, since enabling a module may
        // itself command the transceiver; in Phone it sends the mode.
        suitelinks::PSKDDEClient::SetInhibitXcvrCommands(false);
        row.enable();
        return;
    }
}

// Changes the window and leaves MainWindowState alone, except where a maximized state is refused.
void MorvaneMain::applyWindowState(qint16 state)
{
    switch (state) {
    case 1:
        setWindowState(Qt::WindowMinimized);
        break;
    case 2:
        // The resize handler would only take it back, state change by state change.
        if (fixedHeightMode()) {
            // The stored state is corrected too, so a later RestoreMainWindowState does not ask
            // for maximized again.
            MainWindowState = 0;
            setWindowState(Qt::WindowNoState);
        } else {
            setWindowState(Qt::WindowMaximized);
        }
        break;
    // A state saved out of range starts the window normal.
    default:
        setWindowState(Qt::WindowNoState);
        break;
    }
}

bool MorvaneMain::GetMorvaneInitialized() const
{
    return MorvaneInitialized;
}

// Can be a saved value outside 0..2, as applyWindowState shows such a window normal without
// correcting the member.
qint16 MorvaneMain::GetMainWindowState() const
{
    return MainWindowState;
}

void MorvaneMain::SetMainWindowState(qint16 state)
{
    // Stored before it is applied, because applyWindowState may put 0 in its place; the other
    // order would undo that.
    MainWindowState = state;
    applyWindowState(state);
}

void MorvaneMain::RestoreMainWindowState()
{
    applyWindowState(MainWindowState);
}

} // namespace mainwindow
