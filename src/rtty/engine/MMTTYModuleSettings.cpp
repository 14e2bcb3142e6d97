// The RTTY tab's engine settings: loaded into the tab at start-up, saved at
// each change, and kept as the engine's switch and display words.
#include "common/Combos.h"
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "config/LiveSettings.h"
#include "config/XcvrModeTable.h"
#include "rtty/RttyPanel.h"
#include "platform/AppFolders.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "rtty/engine/MMTTYEngineWords.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/engine/MMTTYMsgHandler.h"
#include "rtty/RTTYXcvr.h"
#include "rtty/RttyShellLinks.h"
#include "rtty/protocol/EngineProtocol.h"
#include "suitelinks/radio/RadioControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace rtty::MMTTYModule {

namespace {

using common::RTTYTabKeys;
using config::RttyCheck;
using config::RttyText;

// Holds until the stored speed is loaded, and again whenever the speed box has no readable number.
constexpr float kDefaultSpeedBaud = 45.45f;
constexpr qint16 kDefaultShiftHz = 170;
// Engine message codes posted by this part of the link.
constexpr int kSetSwitch = rttyengine::Command::RXM_SET_SWITCH;
constexpr int kShowSetup = rttyengine::Command::RXM_SHOW_SETUP;
constexpr int kSetDisplay = rttyengine::Command::RXM_SET_DISPLAY;
// COM1 to COM64 are offered whether or not such ports exist.
constexpr int kPortEntries = 64;
// Counts the whole file name with its extension, so "abcdefgh.fsk" just fits.
constexpr int kMaxPlugInNameLength = 12;

// State shared by the functions below. The switch and display words are kept whole because the
// engine is sent a complete word for even a single changed bit.
struct TabState
{
    // Raised while code fills the controls, so that their handlers can tell this from an
    // operator's click.
    bool ignoreControlClick = false;
    // While set, SaveMMTTYParameters, SaveXYQuality and SaveMMTTYEngineFFTWidth store nothing.
    bool initializing = false;
    bool transmitting = false;
    bool keyboardModeSet = false; // the keyboard-mode bits went to the engine
    float speedBaud = kDefaultSpeedBaud;
    qint16 shiftHz = kDefaultShiftHz;
    // The latest switch word: replaced by each engine report in UpdateSwitch and altered bit by
    // bit before it is sent.
    qint32 SwitchBits = 0;
    // The copy PreserveSwitchBits takes and RestoreSwitchBits merges back.
    qint32 SavedSwitchBits = 0;
    // Makes the next report after the first load schedule a restore instead of being shown; that
    // report clears it.
    bool RestoreSwitchBitsPending = false;
    // Marks the first load as running, since that load pumps events and a further report may
    // arrive meanwhile.
    bool InitializingParameters = false;
    // Built from the settings and the setters here; no engine report in this code replaces it.
    qint32 displayWord = 0;
    // Follows the engine mode, but only when SaveRTTYXcvrModeSetting runs.
    bool usb = false;
    std::array<quint32, 256> colors = waterfallColorTable(0);
};

TabState &tab()
{
    static TabState s;
    return s;
}

QString procedure(const char *name)
{
    return QStringLiteral("MMTTYModule.") + QLatin1String(name);
}

// A failed write is reported under the caller's name and then passed over, so a series of saves
// goes on to the next key.
void save(const platform::SettingKey &key, const QString &value, const char *name)
{
    if (!common::Common::SaveSetting(key, value))
        common::Common::ReportProgramError(platform::Err::PathFileAccessError, procedure(name));
}

QString bit(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Only a stored 1 means on; any other number counts as off.
bool keyOn(const platform::SettingKey &key)
{
    return common::Common::GetIntegerSetting(key) == 1;
}

void post(int code, qint32 value)
{
    postToEngine(code, value);
}

bool rttyCurrent()
{
    return shellLinks().modeIsRtty();
}

// The main window's RTTY panel boxes: AFC, BPF, DPF, Notch and net.
enum class PanelBox { AFC, BPF, DPF, Notch, Net };

// Null without the panel. Reading such a box gives unchecked and setting it does nothing.
QCheckBox *panelBox(PanelBox which)
{
    RttyPanel *panel = shellLinks().panel();
    if (!panel)
        return nullptr;
    switch (which) {
    case PanelBox::AFC: return panel->MMTTYAFCEnabledCheck;
    case PanelBox::BPF: return panel->MMTTYBPFEnabledCheck;
    case PanelBox::DPF: return panel->MMTTYDPFEnabledCheck;
    case PanelBox::Notch: return panel->MMTTYNotchEnabledCheck();
    case PanelBox::Net: return panel->MMTTYNet;
    }
    return nullptr;
}

bool panelChecked(PanelBox which)
{
    const QCheckBox *box = panelBox(which);
    return box && box->isChecked();
}

void setPanelBox(PanelBox which, bool on)
{
    if (QCheckBox *box = panelBox(which))
        box->setChecked(on);
}

// What a box saves; without the main window the stored value stays.
QString panelText(PanelBox which, const platform::SettingKey &key)
{
    return panelBox(which) ? bit(panelChecked(which)) : common::Common::GetStringSetting(key);
}

QString dataModeCaption()
{
    return suitelinks::radio::loadedItemText(suitelinks::radio::ClientItem::DataModeCaption);
}

// The engine's sound card: the last named wave-in device, "multiple" or "none".
QString soundCardName()
{
    // Looks at devices 0 to 15 and skips those without a name. One named device gives its own
    // name, two or more give "multiple".
    QString name;
    int found = 0;
    for (qint16 device = 0; device < 16; ++device) {
        const QString n = shellLinks().waveInName(device);
        if (!n.isEmpty()) {
            name = n;
            ++found;
        }
    }
    if (found == 0)
        return QStringLiteral("none"); // a caption, never a blank
    return found >= 2 ? QStringLiteral("multiple") : name;
}

void fillXcvrModeLists()
{
    const QStringList entries = config::rttyXcvrModeEntries(dataModeCaption());
    for (qint16 i = 0; i < 4; ++i) {
        QComboBox *list = config::rttyList(config::RttyList::EngineXcvrMode, i);
        {
            // Silences the refill only. The selection made further down is not blocked, so the
            // list's handlers do see it.
            const QSignalBlocker quiet(list);
            list->clear();
            list->addItems(entries);
            list->setCurrentIndex(-1);
        }
        // Used both when nothing is stored and when the stored text is no longer among the
        // entries. If it is missing too, findText gives -1 and the list stays blank.
        const QString fallback = QString::fromLatin1(common::kRTTYXcvrModeDefaults[std::size_t(i)]);
        const QString stored = common::Common::GetStringSetting(
            common::MMTTYSettings::MMTTYXcvrMode.at(i).orElse(fallback));
        const int entry = list->findText(stored);
        list->setCurrentIndex(entry >= 0 ? entry : list->findText(fallback));
    }
}

// Warns about the list of the selected engine mode only, and only while the engine is enabled. A
// negative mode means no option is chosen, so there is no list to look at.
void checkBlankXcvrMode()
{
    const qint16 mode = config::rttyOption(config::RttyOption::EngineMode);
    if (!config::mmttyEnabled() || mode < 0)
        return;
    if (!config::rttyList(config::RttyList::EngineXcvrMode, mode)->currentText().isEmpty())
        return;
    // The mode number encodes both words: 0 is AFSK LSB, 1 FSK LSB, 2 AFSK USB and 3 FSK USB.
    platform::prompts().messageBox(
        QStringLiteral("Morvane RTTY Configuration Error"),
        QStringLiteral("On the Configuration window's RTTY tab, the 'Xcvr Mode' for ") +
            (mode == 0 || mode == 2 ? QStringLiteral("AFSK") : QStringLiteral("FSK")) +
            QLatin1Char(' ') + (mode < 2 ? QStringLiteral("LSB") : QStringLiteral("USB")) +
            QStringLiteral(" is not specified"));
}

} // namespace

bool IgnoreMMTTYControlClick()
{
    return tab().ignoreControlClick;
}

void SetIgnoreMMTTYControlClick(bool ignore)
{
    tab().ignoreControlClick = ignore;
}

bool GetInitializingMMTTY()
{
    return tab().initializing;
}

void SetInitializingMMTTY(bool initializing)
{
    tab().initializing = initializing;
}

bool Transmitting()
{
    return tab().transmitting;
}

void SetTransmitting(bool transmitting)
{
    tab().transmitting = transmitting;
}

// Loads the tab at start-up in a fixed order: engine state and sound card, window boxes, sliders
// and options, then the lists and the engine parameters. Saving the tab's parameters is held back
// until all of this is done.
void Initialize()
{
    common::trapErrors(procedure("Initialize"), [] {
        TabState &s = tab();
        s.initializing = true;
        s.keyboardModeSet = false;
        s.transmitting = false;
        InitializeEngineState();
        config::setRttyText(RttyText::SoundCard, soundCardName());
        UpdateMMTTYSoundcardSettings();
        // Keeps EnableClick from starting or stopping the engine while the boxes are filled.
        // Events are pumped before the flag drops, so handlers still waiting run under it.
        s.ignoreControlClick = true;
        config::setMmttyEnabled(keyOn(common::MMTTYSettings::MMTTYEnabled));
        config::setRttyCheck(RttyCheck::EngineWindow, keyOn(RTTYTabKeys::EngineWindowEnabled));
        config::setRttyCheck(RttyCheck::OnTop, keyOn(RTTYTabKeys::EngineOnTop));
        config::setRttyCheck(RttyCheck::AutoMinimize, keyOn(RTTYTabKeys::AutoMinimize));
        config::setRttyCheck(RttyCheck::EngineXYSize, keyOn(RTTYTabKeys::EngineXYSize));
        QCoreApplication::processEvents();
        s.ignoreControlClick = false;
        // The window boxes' handlers ran while they were set; no restart is due.
        InitializeEngineState();
        save(common::MMTTYSettings::MMTTYEnabled, bit(config::mmttyEnabled()), "Initialize");

        // Stored values outside 1 to 10 are pulled to the nearest end, 0 to 1 and 25 to 10. The
        // save that follows reads the slider and so stores the corrected value.
        config::loadRttySlider(
            config::RttySlider::Gain,
            std::clamp<qint16>(common::Common::GetIntegerSetting(RTTYTabKeys::RcvIntensity), 1,
                               10));
        SaveRcvIntensitySetting();
        config::loadRttySlider(
            config::RttySlider::TraceWidth,
            std::clamp<qint16>(common::Common::GetIntegerSetting(RTTYTabKeys::WaterfallTraceWidth),
                               1, 8));
        SaveTraceWidthParameter();
        config::selectRttyOption(config::RttyOption::RcvDisplay,
                                 common::Common::GetIntegerSetting(RTTYTabKeys::RcvDisplay));
        // Comes before checkBlankXcvrMode, which asks for the selected mode to know which list to
        // inspect.
        config::selectRttyOption(
            config::RttyOption::EngineMode,
            common::Common::GetIntegerSetting(common::MMTTYSettings::RTTYXcvrMode));
        InitializeXYDisplay();
        const qint16 color = common::Common::GetIntegerSetting(RTTYTabKeys::WaterfallColor);
        config::selectRttyOption(config::RttyOption::WaterfallColor, color);
        InitializeMMTTYWaterfallColorTable(color);

        // The lists have to be filled before the check below reads their text, or each would look
        // blank.
        fillXcvrModeLists();
        checkBlankXcvrMode();
        // Must precede InitializeFSKPort, which selects an entry by name and needs the list
        // filled.
        PopulateFSKSelector(config::rttyList(config::RttyList::FSKPort));
        InitializeFSKPort();
        InitializeMMTTYParameters();
        s.initializing = false;
    });
    // Repeated outside the trap: if an error cut the work short, the flag would otherwise stay set
    // and block the saves, beginning with the one on the next line.
    tab().initializing = false;
    SaveMMTTYParameters();
}

// Loads the stored parameters into the controls and passes them on. It runs from Initialize and
// again at the engine's first report; while the engine is not enabled, the switches and the speed
// are not sent.
void InitializeMMTTYParameters()
{
    // Goes into the error report to show which group of parameters was being loaded.
    int stage = 0;
    try {
        TabState &s = tab();
        s.ignoreControlClick = true;
        const auto text = [](const platform::SettingKey &key) {
            return common::Common::GetStringSetting(key);
        };
        setPanelBox(PanelBox::AFC, keyOn(RTTYTabKeys::AFC));
        // The switch is taken from the box just set. Each such call posts the whole word, so the
        // engine follows step by step.
        SetSwitch(EngineWord::AFCBit, panelChecked(PanelBox::AFC));
        setPanelBox(PanelBox::BPF, keyOn(RTTYTabKeys::BPF));
        SetSwitch(EngineWord::BPFBit, panelChecked(PanelBox::BPF));
        setPanelBox(PanelBox::DPF, keyOn(RTTYTabKeys::DPF));
        SetSwitch(EngineWord::DPFBit, panelChecked(PanelBox::DPF));
        stage = 1;
        setPanelBox(PanelBox::Notch, keyOn(RTTYTabKeys::Notch));
        SetNotchSwitches(panelChecked(PanelBox::Notch));
        stage = 2;
        const bool split =
            suitelinks::radio::serverConnected(common::Server::XcvrControl) &&
            suitelinks::radio::radioIsSplit();
        // Net stays off while a connected radio is working split, whatever the stored setting
        // says.
        setPanelBox(PanelBox::Net, !split && keyOn(RTTYTabKeys::Net));
        SetSwitch(EngineWord::NetBit, panelChecked(PanelBox::Net));
        stage = 3;
        config::setRttyCheck(RttyCheck::ReverseRcv, keyOn(RTTYTabKeys::ReverseRcv));
        config::setRttyCheck(RttyCheck::ReverseXmit, keyOn(RTTYTabKeys::ReverseXmit));
        // One engine bit serves both reverse boxes; here it starts from the receive one.
        SetSwitch(EngineWord::ReverseBit, config::rttyCheck(RttyCheck::ReverseRcv));
        stage = 4;
        config::setRttyCheck(RttyCheck::USOS, keyOn(RTTYTabKeys::USOS));
        SetSwitch(EngineWord::USOSBit, config::rttyCheck(RttyCheck::USOS));
        stage = 5;
        // Switched on without asking a setting; no stored key or box governs this bit.
        SetSwitch(EngineWord::SquelchBit, true);
        stage = 6;
        config::setMmttySpeedRed(false);
        s.speedBaud =
            common::Common::GetSingleSetting(QStringLiteral("Morvane"), RTTYTabKeys::Speed.section,
                                             RTTYTabKeys::Speed.name, RTTYTabKeys::Speed.fallback);
        config::setRttyText(RttyText::Speed, QString::number(double(s.speedBaud)));
        SendSpeed();
        stage = 7;
        // A stored 0 selects option 0; any other number selects option 1.
        config::selectRttyOption(
            config::RttyOption::KeyboardMode,
            common::Common::GetIntegerSetting(RTTYTabKeys::KeyboardMode) == 0 ? 0 : 1);
        stage = 8;
        config::setRttyCheck(RttyCheck::AutoStop, keyOn(RTTYTabKeys::AutoStop));
        config::setRttyCheck(RttyCheck::AutoFormatEnable, keyOn(RTTYTabKeys::AutoFormatEnable));
        config::setRttyText(RttyText::AutoFormatInitial, text(RTTYTabKeys::AutoFormatInitial));
        config::setRttyText(RttyText::AutoFormatFinal, text(RTTYTabKeys::AutoFormatFinal));
        // Starts from zero, so bits left over from an earlier load do not survive.
        s.displayWord = 0;
        config::setRttyCheck(RttyCheck::XYDisplay, keyOn(RTTYTabKeys::XYDisplay));
        config::setRttyCheck(RttyCheck::XYDisplayReversed, keyOn(RTTYTabKeys::XYDisplayReversed));
        const qint16 quality = common::Common::GetIntegerSetting(RTTYTabKeys::XYQuality);
        config::selectRttyOption(config::RttyOption::XYQuality, quality);
        const qint16 width = common::Common::GetIntegerSetting(RTTYTabKeys::EngineFFTWidth);
        config::selectRttyOption(config::RttyOption::FFTWidth, width);
        // While the engine is not enabled the words are only computed here.
        s.displayWord = withXYQuality(s.displayWord, quality);
        s.displayWord = withBit(s.displayWord, EngineWord::XYSizeBit,
                                config::rttyCheck(RttyCheck::EngineXYSize));
        s.displayWord = withFFTWidth(s.displayWord, width);
        // FFT gain and response have no stored value and begin at 0 after each load.
        s.displayWord = withFFTResponse(withFFTGain(s.displayWord, 0), 0);
        s.displayWord = withBit(s.displayWord, EngineWord::XYDisplayBit,
                                config::rttyCheck(RttyCheck::XYDisplay));
        // The finished word is posted once, instead of once for each field set above.
        if (GetEnabled())
            post(kSetDisplay, s.displayWord);
        stage = 9;
        // Runs the handlers set off above while clicks are still being ignored.
        QCoreApplication::processEvents();
    } catch (...) {
        common::Common::ReportProgramError(
            platform::Err::InvalidProcedureCall,
            procedure("InitializeMMTTYParameters") + QStringLiteral(" State = ") +
                QString::number(stage));
    }
    // Outside the try, so that the operator's clicks count again even after an error.
    tab().ignoreControlClick = false;
}

void SendSpeed()
{
    // The engine takes hundredths of a baud: 45.45 is sent as 4545. Rounding is needed because the
    // float times 100 need not be a whole number.
    if (GetEnabled())
        post(rttyengine::Command::RXM_SET_SPEED, qint32(std::lround(double(tab().speedBaud) * 100.0)));
}

// Posts the word as it stands, without the GetEnabled test that SetSwitch makes.
void SendSwitch()
{
    common::Common::DebugLog(QStringLiteral("MMTTYModule.SendSwitch"));
    post(kSetSwitch, tab().SwitchBits);
}

// Notch is governed by two bits that move together and a third that is cleared either way. Each
// call posts the word, so the engine gets three messages.
void SetNotchSwitches(bool on)
{
    if (!GetEnabled())
        return;
    SetSwitch(EngineWord::NotchBit, on);
    SetSwitch(EngineWord::NotchSecondBit, on);
    SetSwitch(EngineWord::NotchClearBit, false);
}

bool SwitchIsSet(qint16 bitNumber)
{
    return rttyengine::bitSet(tab().SwitchBits, bitNumber);
}

qint16 SwitchIsChecked(qint16 bitNumber)
{
    return SwitchIsSet(bitNumber) ? 1 : 0;
}

// Call this before an action that changes the engine's switches. The copy is used once the next
// report has scheduled a restore.
void PreserveSwitchBits()
{
    tab().SavedSwitchBits = tab().SwitchBits;
    tab().RestoreSwitchBitsPending = true;
}

void RestoreSwitchBits()
{
    common::trapErrors(procedure("RestoreSwitchBits"), [] {
        TabState &s = tab();
        // Merges the engine's present word with the saved one by restoredSwitchWord, rather than
        // simply putting the old word back.
        s.SwitchBits = restoredSwitchWord(s.SwitchBits, s.SavedSwitchBits);
        SendSwitch();
        // Asked for after the word has been posted, so that the request follows the change.
        MMTTYMsgHandler::RequestParameters();
    });
}

// Leaves a value waiting for one of four controls, 0 to 3. It reaches the switch word when the
// state next goes to 2 through enterRunning or SetMMTTYStateRunning.
void SetControl(qint16 index, qint16 value)
{
    // The unsigned cast lets one test catch both ends: -1 becomes 65535 and is refused like 4.
    if (quint16(index) > 3) {
        common::Common::ReportProgramError(platform::Err::SubscriptOutOfRange,
                                           procedure("SetControl"));
        return;
    }
    SetPendingControl(index, value);
}

namespace {

// Copies the waiting values without clearing them; the stored ones stay until putPendingControls
// writes the array back.
std::array<qint16, 4> takePendingControls()
{
    std::array<qint16, 4> pending{};
    for (qint16 control = 0; control < 4; ++control)
        pending[std::size_t(control)] = GetPendingControl(control);
    return pending;
}

void putPendingControls(const std::array<qint16, 4> &pending)
{
    for (qint16 control = 0; control < 4; ++control)
        SetPendingControl(control, pending[std::size_t(control)]);
}

// Entering state 2 without a restore behind it: the word goes out again
// only when a macro left a control waiting.
void enterRunning()
{
    std::array<qint16, 4> pending = takePendingControls();
    // -1 means that nothing waits for that control, so an array of four -1 values sends no word.
    const bool any = std::any_of(pending.begin(), pending.end(), [](qint16 v) { return v != -1; });
    if (any) {
        tab().SwitchBits = withPendingControls(tab().SwitchBits, pending);
        // Written back after withPendingControls has had the array, so the stored values match
        // what it left there.
        putPendingControls(pending);
        SendSwitch();
    }
    SetMMTTYState(2);
}

// Copies the engine's word into the panel and the tab. The ignore flag keeps the boxes' handlers
// from treating this as clicks, and events are pumped before it drops.
void showSwitchWord(qint32 word)
{
    TabState &s = tab();
    s.ignoreControlClick = true;
    setPanelBox(PanelBox::AFC, rttyengine::bitSet(word, EngineWord::AFCBit));
    setPanelBox(PanelBox::Net, rttyengine::bitSet(word, EngineWord::NetBit));
    setPanelBox(PanelBox::BPF, rttyengine::bitSet(word, EngineWord::BPFBit));
    setPanelBox(PanelBox::DPF, rttyengine::bitSet(word, EngineWord::DPFBit));
    setPanelBox(PanelBox::Notch, notchOn(word));
    // The engine has a single reverse bit, so it is shown in the transmit box while transmitting
    // and in the receive box otherwise.
    config::setRttyCheck(s.transmitting ? RttyCheck::ReverseXmit : RttyCheck::ReverseRcv,
                         rttyengine::bitSet(word, EngineWord::ReverseBit));
    config::setRttyCheck(RttyCheck::USOS, rttyengine::bitSet(word, EngineWord::USOSBit));
    QCoreApplication::processEvents();
    s.ignoreControlClick = false;
}

} // namespace

// Takes in a switch word from the engine. The first report triggers the parameter load, one after
// PreserveSwitchBits schedules a restore, one during a restore is only stored, and an ordinary one
// is shown and saved.
void UpdateSwitch(qint32 switchBits)
{
    common::trapErrors(procedure("UpdateSwitch"), [switchBits] {
        TabState &s = tab();
        // Stored before anything else, so that single-bit changes made during the load build on
        // the engine's own word.
        s.SwitchBits = switchBits;
        if (!GetParametersInitialized()) {
            // With the flag set, a report arriving in the middle of the load has its word stored
            // and nothing more.
            if (s.InitializingParameters)
                return;
            s.InitializingParameters = true;
            InitializeMMTTYParameters();
            s.InitializingParameters = false;
            // Set after the load, so the stored parameters have gone in before later reports are
            // treated as ordinary ones.
            SetParametersInitialized(true);
            // Macro controls given before the engine answered apply now, not
            // only after a profile recall.
            enterRunning();
            return;
        }
        if (s.RestoreSwitchBitsPending) {
            s.RestoreSwitchBitsPending = false;
            shellLinks().restoreSwitchBitsLater();
            // State 1 records that a restore is under way. The report that later finds it sends
            // the switch word again and moves to state 2.
            SetMMTTYState(1);
            return;
        }
        // While a restore runs, the word is not shown, so passing values reach neither the
        // controls nor the settings.
        if (shellLinks().restoringSwitchBits())
            return;
        showSwitchWord(switchBits);
        // Has to follow showSwitchWord, because the save reads the controls and not the word.
        SaveMMTTYParameters();
        // From state 1 the word is sent in any case; from state 0 only if a control waits. In
        // state 2 there is nothing more to do.
        if (GetMMTTYState() == 1)
            SetMMTTYStateRunning();
        else if (GetMMTTYState() == 0)
            enterRunning();
    });
    tab().InitializingParameters = false;
}

void EnableClick()
{
    common::trapErrors(procedure("EnableClick"), [] {
        if (tab().ignoreControlClick)
            return;
        // Being enabled is not enough: the engine starts only if RTTY is the current mode.
        // Otherwise both engines are stopped, even when the box is checked.
        if (config::mmttyEnabled() && rttyCurrent()) {
            Enable(shellLinks().window());
            RTTYXcvr::UpdateChannelSelection(true);
        } else {
            StartShutdown(shellLinks().window());
            SorrelinModule::StopSorrelin();
        }
        // The box itself is stored, not whether the engine was started, so a choice made in
        // another mode is kept.
        save(common::MMTTYSettings::MMTTYEnabled, bit(config::mmttyEnabled()), "EnableClick");
    });
}

void ShowConfigWindow()
{
    post(kShowSetup, 0);
}

// Stores the tab and panel parameters as the controls show them now. It does nothing during
// Initialize, when half-filled controls would overwrite good settings.
void SaveMMTTYParameters()
{
    common::trapErrors(procedure("SaveMMTTYParameters"), [] {
        const TabState &s = tab();
        if (s.initializing)
            return;
        const char *name = "SaveMMTTYParameters";
        const auto box = [](RttyCheck which) { return bit(config::rttyCheck(which)); };
        save(RTTYTabKeys::AFC, panelText(PanelBox::AFC, RTTYTabKeys::AFC), name);
        save(RTTYTabKeys::BPF, panelText(PanelBox::BPF, RTTYTabKeys::BPF), name);
        save(RTTYTabKeys::DPF, panelText(PanelBox::DPF, RTTYTabKeys::DPF), name);
        save(RTTYTabKeys::Notch, panelText(PanelBox::Notch, RTTYTabKeys::Notch), name);
        save(RTTYTabKeys::Net, panelText(PanelBox::Net, RTTYTabKeys::Net), name);
        save(RTTYTabKeys::ReverseRcv, box(RttyCheck::ReverseRcv), name);
        save(RTTYTabKeys::ReverseXmit, box(RttyCheck::ReverseXmit), name);
        save(RTTYTabKeys::USOS, box(RttyCheck::USOS), name);
        // Taken from the state, not from the box: with unreadable text in the box, 45.45 is
        // stored.
        save(RTTYTabKeys::Speed, QString::number(double(s.speedBaud)), name);
        save(RTTYTabKeys::KeyboardMode,
             bit(config::rttyOption(config::RttyOption::KeyboardMode) != 0), name);
        save(RTTYTabKeys::AutoStop, box(RttyCheck::AutoStop), name);
        save(RTTYTabKeys::AutoFormatEnable, box(RttyCheck::AutoFormatEnable), name);
        save(RTTYTabKeys::AutoFormatInitial, config::rttyText(RttyText::AutoFormatInitial), name);
        save(RTTYTabKeys::AutoFormatFinal, config::rttyText(RttyText::AutoFormatFinal), name);
        save(RTTYTabKeys::XYDisplay, box(RttyCheck::XYDisplay), name);
        save(RTTYTabKeys::XYDisplayReversed, box(RttyCheck::XYDisplayReversed), name);
    });
}

// Besides storing the mode this refreshes the value behind GetUSB, which is true for modes 2 and
// 3.
void SaveRTTYXcvrModeSetting()
{
    const qint16 mode = config::rttyOption(config::RttyOption::EngineMode);
    save(common::MMTTYSettings::RTTYXcvrMode, QString::number(mode), "SaveRTTYXcvrModeSetting");
    tab().usb = mode == 2 || mode == 3;
}

qint16 GetRTTYXcvrMode()
{
    return config::rttyOption(config::RttyOption::EngineMode);
}

bool GetUSB()
{
    return tab().usb;
}

void SaveMMTTYEngineWindowEnabled()
{
    save(RTTYTabKeys::EngineWindowEnabled, bit(config::rttyCheck(RttyCheck::EngineWindow)),
         "SaveMMTTYEngineWindowEnabled");
}

void SaveMMTTYEngineOnTop()
{
    save(RTTYTabKeys::EngineOnTop, bit(config::rttyCheck(RttyCheck::OnTop)),
         "SaveMMTTYEngineOnTop");
}

void SaveMMTTYAutoMinimize()
{
    save(RTTYTabKeys::AutoMinimize, bit(config::rttyCheck(RttyCheck::AutoMinimize)),
         "SaveMMTTYAutoMinimize");
}

void SaveMMTTYEngineXYSize()
{
    save(RTTYTabKeys::EngineXYSize, bit(config::rttyCheck(RttyCheck::EngineXYSize)),
         "SaveMMTTYEngineXYSize");
}

// Not stored during start-up, when the option is only being set from that same setting.
void SaveXYQuality(qint16 quality)
{
    if (!tab().initializing)
        save(RTTYTabKeys::XYQuality, QString::number(quality), "SaveXYQuality");
}

void SaveMMTTYEngineFFTWidth(qint16 width)
{
    if (!tab().initializing)
        save(RTTYTabKeys::EngineFFTWidth, QString::number(width), "SaveMMTTYEngineFFTWidth");
}

// Reads the slider, so the control must hold the new value before the call.
void SaveRcvIntensitySetting()
{
    save(RTTYTabKeys::RcvIntensity, QString::number(config::rttySlider(config::RttySlider::Gain)),
         "SaveRcvIntensitySetting");
}

void SaveTraceWidthParameter()
{
    save(RTTYTabKeys::WaterfallTraceWidth,
         QString::number(config::rttySlider(config::RttySlider::TraceWidth)),
         "SaveTraceWidthParameter");
}

void SaveRcvDisplaySetting()
{
    // Stored as 1 for option 1 only; option 0 and no choice at all both become 0.
    save(RTTYTabKeys::RcvDisplay, bit(config::rttyOption(config::RttyOption::RcvDisplay) == 1),
         "SaveRcvDisplaySetting");
}

void SaveWaterfallColorParameter(qint16 index)
{
    save(RTTYTabKeys::WaterfallColor, QString::number(index), "SaveWaterfallColorParameter");
}

void InitializeMMTTYWaterfallColorTable(qint16 index)
{
    tab().colors = waterfallColorTable(index);
}

// Refers to the table in the shared state, so a later colour change shows through the same
// reference. Copy it if the old colours are needed.
const std::array<quint32, 256> &WaterfallColorTable()
{
    return tab().colors;
}

// Reads the typed speed using the current number symbols. Text that is no number turns the box red
// and sets 45.45; the engine is not told here, as that is SendSpeed's work.
void NewSpeed()
{
    common::trapErrors(procedure("NewSpeed"), [] {
        const platform::Result<float> speed =
            platform::textToSingle(config::rttyText(RttyText::Speed), platform::currentSymbols());
        tab().speedBaud = speed ? *speed : kDefaultSpeedBaud;
        config::setMmttySpeedRed(!speed);
    });
}

// The opposite direction to NewSpeed: the engine's speed goes into the state and the box.
void UpdateSpeed(float baud)
{
    common::trapErrors(procedure("UpdateSpeed"), [baud] {
        TabState &s = tab();
        s.speedBaud = baud;
        // The engine's own speed is shown, not sent back.
        s.ignoreControlClick = true;
        config::setMmttySpeedRed(false);
        config::setRttyText(RttyText::Speed, QString::number(double(baud)));
        // Lets the box's handlers run before clicks count again.
        QCoreApplication::processEvents();
    });
    // Done outside the trap, so an error above cannot leave clicks ignored.
    tab().ignoreControlClick = false;
}

float GetSpeed()
{
    return tab().speedBaud;
}

void NewShift(qint16 shift)
{
    common::trapErrors(procedure("NewShift"), [shift] {
        // The box is being filled by code, so the change is not the operator's and neither moves
        // nor saves the tones.
        if (FillingShiftBox())
            return;
        // An unchanged shift leaves the tones where they are, but the frequencies are saved either
        // way.
        if (shift != tab().shiftHz)
            ShiftTones(shift);
        SaveFreqs();
    });
}

// Records the shift only; moving the tones is a separate call, as in NewShift.
void SetShift(qint16 shift)
{
    tab().shiftHz = shift;
}

qint16 GetShift()
{
    return tab().shiftHz;
}

// Changes one bit of the remembered word and posts the whole word. While the engine is not enabled
// the remembered word is left unchanged too, so the call has no later effect.
void SetSwitch(int bitNumber, bool state)
{
    if (!GetEnabled())
        return;
    tab().SwitchBits = withBit(tab().SwitchBits, bitNumber, state);
    post(kSetSwitch, tab().SwitchBits);
}

// Works like SetSwitch, but on the display word. The XY display bit also shows or hides the
// program's own XY picture.
void SetDisplay(int bitNumber, bool state)
{
    if (!GetEnabled())
        return;
    tab().displayWord = withBit(tab().displayWord, bitNumber, state);
    post(kSetDisplay, tab().displayWord);
    if (bitNumber == EngineWord::XYDisplayBit)
        ShowXYDisplay(state);
}

// This and the three FFT setters each replace one field of the display word and keep the rest.
// Without an enabled engine nothing is remembered.
void SetXYQuality(qint16 quality)
{
    if (!GetEnabled())
        return;
    tab().displayWord = withXYQuality(tab().displayWord, quality);
    post(kSetDisplay, tab().displayWord);
}

void SetMMTTYEngineFFTWidth(qint16 width)
{
    if (!GetEnabled())
        return;
    tab().displayWord = withFFTWidth(tab().displayWord, width);
    post(kSetDisplay, tab().displayWord);
}

// Nothing here stores the gain, and a new parameter load sets it back to 0.
void SetMMTTYEngineFFTGain(qint16 gain)
{
    if (!GetEnabled())
        return;
    tab().displayWord = withFFTGain(tab().displayWord, gain);
    post(kSetDisplay, tab().displayWord);
}

void SetMMTTYEngineFFTResponse(qint16 response)
{
    if (!GetEnabled())
        return;
    tab().displayWord = withFFTResponse(tab().displayWord, response);
    post(kSetDisplay, tab().displayWord);
}

void SetMMTTYEngineXYSize()
{
    SetDisplay(EngineWord::XYSizeBit, config::rttyCheck(RttyCheck::EngineXYSize));
}

bool KeyboardModeSet()
{
    return tab().keyboardModeSet;
}

// Sets three bits together and posts the word once. Bit 15 is set in both modes, bit 17 follows
// the chosen mode and bit 18 is cleared.
void SetKeyboardMode()
{
    common::trapErrors(procedure("SetKeyboardMode"), [] {
        constexpr int kCharacterBit = 15;
        constexpr int kWordBit = 17;
        constexpr int kOtherWordBit = 18;
        const bool word = config::rttyOption(config::RttyOption::KeyboardMode) == 1;
        // A reference, so the three changes below go straight into the shared word.
        qint32 &bits = tab().SwitchBits;
        bits = withBit(bits, kCharacterBit, true);
        bits = withBit(bits, kWordBit, word);
        bits = withBit(bits, kOtherWordBit, false);
        post(kSetSwitch, bits);
        // Stays set until Initialize clears it.
        tab().keyboardModeSet = true;
    });
}

// Applies waiting controls and moves to state 2. Unlike enterRunning it sends the word even if
// nothing waits, as the engine still needs it after a restore.
void SetMMTTYStateRunning()
{
    common::trapErrors(procedure("SetMMTTYStateRunning"), [] {
        std::array<qint16, 4> pending = takePendingControls();
        tab().SwitchBits = withPendingControls(tab().SwitchBits, pending);
        putPendingControls(pending);
        SendSwitch();
        SetMMTTYState(2);
    });
}

qint32 GetSwitchWord()
{
    return tab().SwitchBits;
}

qint32 GetDisplayWord()
{
    return tab().displayWord;
}

// Refills the port list while keeping the present choice. The order matters: "none" comes first,
// so that COMn sits at index n, which UpdatePTTSetting relies on. Plug-ins follow with the data 1.
void PopulateFSKSelector(QComboBox *list)
{
    common::trapErrors(procedure("PopulateFSKSelector"), [list] {
        // Has to be read before the list is cleared below.
        const QString previous = list->currentText();
        const QDir folder(platform::userFolder());
        const auto plugIn = [&folder](const char *file) {
            return QFileInfo(folder.filePath(QString::fromLatin1(file))).isFile();
        };
        const QSignalBlocker quiet(list);
        list->clear();
        list->addItem(QStringLiteral("none"), 0);
        for (int port = 1; port <= kPortEntries; ++port)
            list->addItem(QStringLiteral("COM") + QString::number(port), 0);
        list->addItem(QStringLiteral("EXTFSK"), 1);
        if (plugIn("extfsk64.fsk"))
            list->addItem(QStringLiteral("EXTFSK64"), 1);
        if (plugIn("tinyfsk.fsk"))
            list->addItem(QStringLiteral("TINYFSK"), 1);
        // A plug-in gives its name only; nothing of the file is read or run.
        const QFileInfoList files =
            folder.entryInfoList({QStringLiteral("*.fsk")}, QDir::Files, QDir::Name);
        for (const QFileInfo &file : files) {
            // The three known plug-ins are skipped because they were dealt with above; listing
            // them again would give duplicates. Lower case makes the comparison ignore how the
            // file name is written.
            const QString lower = file.fileName().toLower();
            if (lower == QLatin1String("extfsk.fsk") || lower == QLatin1String("extfsk64.fsk") ||
                lower == QLatin1String("tinyfsk.fsk") ||
                file.fileName().size() > kMaxPlugInNameLength)
                continue;
            // Drops only the last extension: "my.key.fsk" is listed as "my.key".
            list->addItem(file.completeBaseName(), 1);
        }
        const int entry = list->findText(previous);
        // A list that had no choice stays without one. A choice that has vanished, such as a
        // removed plug-in, falls back to "none" at index 0.
        list->setCurrentIndex(previous.isEmpty() ? -1 : (entry >= 0 ? entry : 0));
    });
}

// Selects the stored port by name. If only the numeric setting exists it is translated and stored
// as a name, so later starts take the name directly.
void InitializeFSKPort()
{
    common::trapErrors(procedure("InitializeFSKPort"), [] {
        QString name = common::Common::GetStringSetting(RTTYTabKeys::FSKPortName);
        if (name.isEmpty()) {
            const qint32 port = common::Common::GetLongSetting(RTTYTabKeys::FSKPort);
            // The numbers map as follows: 3 gives COM3, 17 EXTFSK, 18 EXTFSK64, and anything else,
            // such as 0 or 20, NONE.
            if (port >= 1 && port <= 16)
                name = QStringLiteral("COM") + QString::number(port);
            else if (port == 17)
                name = QStringLiteral("EXTFSK");
            else if (port == 18)
                name = QStringLiteral("EXTFSK64");
            else
                name = QStringLiteral("NONE");
            save(RTTYTabKeys::FSKPortName, name, "InitializeFSKPort");
        }
        common::Common::SetCombo(config::rttyList(config::RttyList::FSKPort), name);
    });
}

// Stores the four transceiver mode choices, then shuts the engine down and lets the resulting
// events run.
void Terminate()
{
    common::trapErrors(procedure("Terminate"), [] {
        for (qint16 i = 0; i < 4; ++i) {
            const QComboBox *list = config::rttyList(config::RttyList::EngineXcvrMode, i);
            // An empty list was never filled, and saving its blank text would wipe the stored
            // mode.
            if (list->count() > 0)
                save(common::MMTTYSettings::MMTTYXcvrMode.at(i), list->currentText(), "Terminate");
        }
        ShutDownAtTerminate();
        QCoreApplication::processEvents();
    });
}

} // namespace rtty::MMTTYModule
