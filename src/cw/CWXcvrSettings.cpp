// The CW tab's settings as the CW transceiver applies and saves them. The
// tab's controls are the live CW configuration; this keeps only the flag of
// start-up and the parallel port's base.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "common/SharedTypes.h"
#include "common/Version.h"
#include "config/LiveSettings.h"
#include "cw/CWForm.h"
#include "cw/CWXcvr.h"
#include "cw/CWXcvrHelpers.h"
#include "cw/CwPanel.h"
#include "cw/CwShellLinks.h"
#include "cw/CwTiming.h"
#include "cw/WinKeyModule.h"
#include "platform/ErrorNumbers.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "suitelinks/radio/RadioControl.h"

#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>

namespace cw::CWXcvr {

namespace {

using common::CWKeys;
using config::CwCheck;
using config::CwFrame;
using config::CWKeyingMode;
using detail::cwCurrent;
using detail::procedureName;
using detail::save;

// True while LoadCWSettings fills the controls. SaveCWSettings and SaveCWPTTEnabled then return at
// once and UpdateCWKeyingMode stops before applying a path, so half-loaded values are neither
// written back nor acted on.
bool s_ignoreCWSettingChange = false;
// False from the start of LoadCWSettings to its end. The WinKey path reads it through
// GetInitialized and leaves the port and the chip alone until it is true.
bool s_initialized = false;

// Both tables are indexed by the weight's number, and the loops over the weights take their length
// from this one.
constexpr CWWeights kDefaultWeights = DefaultCWWeights;
constexpr CWWeights kMinimumWeights = MinimumCWWeights;

QString settingsFlag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// The main window's PTT check can be used just when the tab's PTT frame can; without a panel there
// is nothing to update.
void settingsMainPTTFollowsFrame()
{
    if (CwPanel *panel = shellLinks().panel())
        panel->MainCWPTTCheck->setEnabled(config::cwFrameAvailable(CwFrame::PTT));
}

} // namespace

bool GetIgnoreCWSettingChange()
{
    return s_ignoreCWSettingChange;
}

bool GetInitialized()
{
    return s_initialized;
}

void InitializeMorse()
{
    CWForm::instance().Keying.InitializeMorse();
}

QByteArray MorsePattern(QChar character)
{
    return CWForm::instance().Keying.MorsePattern(character);
}

namespace {

// A stored choice that names no entry or option takes its key's default, with
// one log line: a damaged store must not leave CW dead.
qint16 storedChoice(const platform::SettingKey &key, int lowest, int highest)
{
    // With the range 0 to 8, a stored 5 is returned as it is, while 12 or -1 is logged and
    // replaced by the key's fallback. The fallback is not checked against the range, so it has to
    // lie inside it.
    const qint32 value = common::Common::GetIntegerSetting(key);
    if (value >= lowest && value <= highest)
        return qint16(value);
    common::Common::WriteLogLine(QStringLiteral("CWXcvr.Initialize: stored ") + key.name +
                                 QStringLiteral(" = ") + QString::number(value) +
                                 QStringLiteral(" names no choice; ") + key.fallback +
                                 QStringLiteral(" is used"));
    return qint16(key.fallback.toInt());
}

// These limits bound what storedChoice accepts. Raise the matching one when a list gains an entry,
// or the new choice falls back to the default at the next start.
constexpr int kHighestComPort = 64;
constexpr int kHighestParallelChoice = 5;  // "custom"
constexpr int kHighestParallelSignal = 9;  // Select In
constexpr int kHighestSidetoneChoice = 9;  // 375 Hz
// The stored number is cast to CWKeyingMode after this check, so the limit has to match the
// highest value that the enum defines.
constexpr int kHighestKeyingMode = 8;
// Used for the log line alone; no timing is computed from it.
constexpr qint64 kCounterCountsPerSecond = 1000000;

} // namespace

// Fills the live configuration from the store with saving held off, then saves the normalised
// values, applies the keying path once and closes the CW port again. State left from an earlier
// run is reset before the first setting is read.
void LoadCWSettings()
{
    // Cleared first so that a repeated load also keeps the WinKey path from opening the port.
    s_initialized = false;
    common::Common::DebugLog(QStringLiteral("CWXcvr.Initialize"));
    detail::ResetTransmitState();
    SetMorvaneTransmitting(false);
    // Without this, a second load would make UpdateCWKeyingMode stop a path applied before the
    // reset.
    ForgetAppliedKeyingMode();
    detail::InitializeDisplayQueue();
    // The element timing reads the monotonic clock; the line keeps the
    // counter's resolution as it was always reported, in counts per second.
    common::Common::DebugLog(
        QStringLiteral("CWXcvr.Initialize: QueryPerformanceCounter minimum resolution is 1/") +
        QString::number(kCounterCountsPerSecond) + QStringLiteral(" sec"));
    common::trapErrors(procedureName("Initialize"), [] {
        using common::Common::GetIntegerSetting;
        using common::Common::GetStringSetting;
        CwPanel *panel = shellLinks().panel();
        // Raised ahead of the first setter, because a change of a control may call the savers.
        s_ignoreCWSettingChange = true;
        // Cleared even after an error: a damaged store must not leave the
        // savers dead for the rest of the run.
        struct Clear
        {
            ~Clear()
            {
                // The destructor runs when the lambda is left, normally or by an exception, and so
                // before the SaveCWSettings call below, which would otherwise return without
                // saving.
                s_ignoreCWSettingChange = false;
                common::Common::DebugLog(
                    QStringLiteral("CWXcvr.Initialize IgnoreCWSettingChange = False"));
            }
        } clear;
        config::setCwXcvrMode(GetStringSetting(CWKeys::XcvrMode));
        InitializeMorse();
        config::setCwSerialPortIndex(storedChoice(CWKeys::SerialPort, 0, kHighestComPort));
        // SetCWParallelPort reads this text for choice 5, so the address goes in ahead of the
        // choice.
        config::setCwParallelPortAddress(GetStringSetting(CWKeys::ParallelPortAddress));
        config::setCwParallelPortIndex(
            storedChoice(CWKeys::ParallelPort, 0, kHighestParallelChoice));
        // Here -1 is a valid stored value, as SetCWParallelPortSignalIndex saves the index
        // unclamped.
        config::setCwParallelPortSignalIndex(
            storedChoice(CWKeys::ParallelPortSignal, -1, kHighestParallelSignal));
        config::setCwKeyerParallelPortRadioPTT(GetIntegerSetting(CWKeys::ParallelPortRadioPTT) !=
                                               0);
        config::setCwCheck(CwCheck::SendSlash, GetIntegerSetting(CWKeys::SendSlash) != 0);
        config::setCwAutoStart(GetIntegerSetting(CWKeys::AutoStart) != 0);
        config::setCwAutoStop(GetIntegerSetting(CWKeys::AutoStop) != 0);
        config::setCwCheck(CwCheck::NoSidebandChange,
                           GetIntegerSetting(CWKeys::NoSidebandChange) != 0);
        config::setCwDisplayTransmittedCharacters(
            GetIntegerSetting(CWKeys::DisplayTransmittedCharacters) != 0);
        config::setCwCheck(CwCheck::CutMacros, GetIntegerSetting(CWKeys::CutMacros) != 0);
        // Anything other than 0 counts as 1, so an odd stored number cannot become an invalid
        // index.
        config::setCwCutZero(GetIntegerSetting(CWKeys::CutZero) == 0 ? 0 : 1);
        config::setCwOffset(GetStringSetting(CWKeys::Offset));
        // The speed pot check and the speed box live on the panel itself, so these two settings
        // are skipped without one.
        if (panel)
            panel->CWWinKeySpeedPotCheck->setChecked(
                GetIntegerSetting(CWKeys::WinKeySpeedPot) != 0);
        using config::WinKeyCheck;
        using config::WinKeyText;
        auto flag = [](const platform::SettingKey &key) { return GetIntegerSetting(key) != 0; };
        config::setWinKeyCheck(WinKeyCheck::SideTone, flag(CWKeys::WinKeySideTone));
        config::setWinKeyCheck(WinKeyCheck::PaddleOnlySideTone, flag(CWKeys::PaddleOnlySideTone));
        WinKeyModule::SetPaddleOnlySidetoneVisibility();
        config::setWinKeySidetoneIndex(
            storedChoice(CWKeys::WinKeySideToneFreq, 0, kHighestSidetoneChoice));
        config::setWinKeyText(WinKeyText::SpeedPotMinimum,
                              GetStringSetting(CWKeys::SpeedPotLowerBound));
        config::setWinKeyText(WinKeyText::SpeedPotMaximum,
                              GetStringSetting(CWKeys::SpeedPotUpperBound));
        config::setWinKeySpeedPotThreeWire(flag(CWKeys::SpeedPotConnection));
        if (panel)
            panel->WPM->setText(GetStringSetting(CWKeys::WPM));
        // Each weight has its own default as the fallback, taken from the table at the same index,
        // so a missing entry yields that weight's default and not a common one.
        for (qint16 i = 0; i < qint16(kDefaultWeights.size()); ++i)
            config::setCwWeight(i, GetStringSetting(CWKeys::Weight.at(i).orElse(
                                       QString::number(kDefaultWeights[std::size_t(i)]))));
        // Offset 0 is the lead and 1 the lag, the same pairing SaveCWSettings uses.
        config::setCwPttOffset(0, QString::number(GetIntegerSetting(CWKeys::PTTLead)));
        config::setCwPttOffset(1, QString::number(GetIntegerSetting(CWKeys::PTTLag)));
        config::setCwCheck(CwCheck::PTTEnable, GetIntegerSetting(CWKeys::PTTEnable) != 0);
        config::setWinKeyText(WinKeyText::Farnsworth, GetStringSetting(CWKeys::FarnsworthWPM));
        config::setWinKeyCheck(WinKeyCheck::PaddleEchoBack, flag(CWKeys::PaddleEchoBack));
        config::setWinKeyCheck(WinKeyCheck::PaddleSwap, flag(CWKeys::SwapKey));
        config::setWinKeyPaddleMode(GetIntegerSetting(CWKeys::PaddleMode));
        config::setWinKeyCheck(WinKeyCheck::AutoSpace, flag(CWKeys::Autospace));
        config::setWinKeyText(WinKeyText::DotDashRatio, GetStringSetting(CWKeys::DotDashRatio));
        config::setWinKeyText(WinKeyText::FirstExtension, GetStringSetting(CWKeys::FirstExtension));
        config::setWinKeyText(WinKeyText::Compensation, GetStringSetting(CWKeys::Compensation));
        config::setWinKeyText(WinKeyText::PaddleSwitchPoint,
                              GetStringSetting(CWKeys::PaddleSwitchPoint));
        config::setWinKeyCheck(WinKeyCheck::OutputPort1, flag(CWKeys::OutputPort1));
        config::setWinKeyCheck(WinKeyCheck::OutputPort2, flag(CWKeys::OutputPort2));
        config::setWinKeyText(WinKeyText::UltimaticPriority,
                              GetStringSetting(CWKeys::UltimaticPriority));
        config::setWinKeyText(WinKeyText::HangTime, GetStringSetting(CWKeys::HangTime));
        // Follows the WinKey settings above, so that the module starts with the loaded values in
        // place.
        WinKeyModule::Initialize();
        // The mode is set last, when the ports, weights and WinKey values it depends on are
        // loaded.
        config::setCwKeyingMode(
            CWKeyingMode(storedChoice(CWKeys::KeyingMode, 0, kHighestKeyingMode)));
    });
    // Writes back what the load corrected: a weight below its minimum is raised, and one that is
    // not a number is replaced by its default.
    SaveCWSettings();
    // Besides saving the check, this makes the lead and lag boxes follow it, which the load itself
    // has not done.
    SaveCWPTTEnabled();
    // The one application of the path during the load; calls made while the flag was up stopped
    // short of it.
    UpdateCWKeyingMode();
    config::setCwKeyboardMode(config::CWKeyboardMode(storedChoice(CWKeys::KeyboardMode, 0, 1)));
    if (CwPanel *panel = shellLinks().panel()) {
        panel->connectButtons();
        // The palette is copied, changed and set back, so that just the window colour, black for
        // key up, differs.
        QPalette keyUp = panel->CWLED->palette();
        keyUp.setColor(QPalette::Window, Qt::black);
        panel->CWLED->setPalette(keyUp);
        panel->CWStopCmd->setEnabled(true);
        panel->CWAbortCmd->setEnabled(true);
    }
    // Whatever the keying mode opened while loading waits for CW's enable.
    common::Common::DebugLog(QStringLiteral("CWXcvr.Initialize CWForm.ClosePort"));
    CWForm::instance().ClosePort();
    // Set after the port is closed, so everything above has run with the WinKey path held back.
    s_initialized = true;
    common::Common::DebugLog(QStringLiteral("CWXcvr.Initialize complete"));
}

// Writes the tab's settings to the store and corrects the weights in their boxes on the way. The
// keying mode, the ports, the offset and the PTT check are not saved here, as they have savers of
// their own.
void SaveCWSettings()
{
    if (s_ignoreCWSettingChange)
        return;
    common::trapErrors(procedureName("SaveCWSettings"), [] {
        save(CWKeys::SendSlash, settingsFlag(config::cwCheck(CwCheck::SendSlash)));
        save(CWKeys::AutoStart, settingsFlag(config::cwAutoStart()));
        save(CWKeys::AutoStop, settingsFlag(config::cwAutoStop()));
        save(CWKeys::NoSidebandChange,
                     settingsFlag(config::cwCheck(CwCheck::NoSidebandChange)));
        save(CWKeys::DisplayTransmittedCharacters,
                     QString::number(int(config::cwDisplayTransmittedCharacters())));
        save(CWKeys::CutMacros, settingsFlag(config::cwCheck(CwCheck::CutMacros)));
        save(CWKeys::CutZero, settingsFlag(config::cwCutZero() != 0));
        for (qint16 i = 0; i < qint16(kDefaultWeights.size()); ++i) {
            bool converts = false;
            // A text of " 30 " is trimmed and gives 30, while "abc" or an empty box gives the
            // default for that weight.
            const int typed = config::cwWeight(i).trimmed().toInt(&converts);
            int weight = converts ? typed : kDefaultWeights[std::size_t(i)];
            // Raises a low value to the minimum for its index. No upper limit is applied here.
            weight = std::max(weight, int(kMinimumWeights[std::size_t(i)]));
            // The box's Change runs once more and finds nothing new to write.
            config::setCwWeight(i, QString::number(weight));
            save(CWKeys::Weight.at(i), QString::number(weight));
        }
        // Lead and lag are stored as typed, unlike the weights, with no check that they are
        // numbers.
        save(CWKeys::PTTLead, config::cwPttOffset(0));
        save(CWKeys::PTTLag, config::cwPttOffset(1));
        const CwPanel *panel = shellLinks().panel();
        // Without a panel the check counts as off, and 0 is stored.
        save(CWKeys::WinKeySpeedPot,
             settingsFlag(panel && panel->CWWinKeySpeedPotCheck->isChecked()));
        using config::WinKeyCheck;
        using config::WinKeyText;
        auto check = [](WinKeyCheck box) { return settingsFlag(config::winKeyCheck(box)); };
        save(CWKeys::WinKeySideTone, check(WinKeyCheck::SideTone));
        save(CWKeys::WinKeySideToneFreq, QString::number(config::winKeySidetoneIndex()));
        save(CWKeys::PaddleOnlySideTone, check(WinKeyCheck::PaddleOnlySideTone));
        save(CWKeys::SpeedPotLowerBound, config::winKeyText(WinKeyText::SpeedPotMinimum));
        save(CWKeys::SpeedPotUpperBound, config::winKeyText(WinKeyText::SpeedPotMaximum));
        save(CWKeys::SpeedPotConnection, settingsFlag(config::winKeySpeedPotThreeWire()));
        save(CWKeys::FarnsworthWPM, config::winKeyText(WinKeyText::Farnsworth));
        save(CWKeys::PaddleEchoBack, check(WinKeyCheck::PaddleEchoBack));
        save(CWKeys::SwapKey, check(WinKeyCheck::PaddleSwap));
        save(CWKeys::Autospace, check(WinKeyCheck::AutoSpace));
        save(CWKeys::DotDashRatio, config::winKeyText(WinKeyText::DotDashRatio));
        save(CWKeys::FirstExtension, config::winKeyText(WinKeyText::FirstExtension));
        save(CWKeys::Compensation, config::winKeyText(WinKeyText::Compensation));
        save(CWKeys::PaddleSwitchPoint, config::winKeyText(WinKeyText::PaddleSwitchPoint));
        // No selection, -1, is stored as 0.
        save(CWKeys::PaddleMode,
                     QString::number(std::max<qint16>(config::winKeyPaddleMode(), 0)));
        save(CWKeys::OutputPort1, check(WinKeyCheck::OutputPort1));
        save(CWKeys::OutputPort2, check(WinKeyCheck::OutputPort2));
        save(CWKeys::UltimaticPriority, config::winKeyText(WinKeyText::UltimaticPriority));
        save(CWKeys::HangTime, config::winKeyText(WinKeyText::HangTime));
    });
}

// Kept apart from SaveCWSettings because it also opens or closes the lead and lag boxes, which
// have no effect to set while PTT is off.
void SaveCWPTTEnabled()
{
    if (s_ignoreCWSettingChange)
        return;
    common::trapErrors(procedureName("SaveCWPTTEnabled"), [] {
        const bool on = config::cwCheck(CwCheck::PTTEnable);
        save(CWKeys::PTTEnable, settingsFlag(on));
        config::setCwPttOffsetsAvailable(on);
    });
}

// Returns the default weight for an index. One outside the table is reported as a subscript error
// and gives 0, so the caller continues.
qint16 SGetDefaultCWWeight(qint16 index)
{
    if (index < 0 || index >= qint16(kDefaultWeights.size())) {
        common::Common::ReportProgramError(platform::Err::SubscriptOutOfRange,
                                           procedureName("SGetDefaultCWWeight"));
        return 0;
    }
    return kDefaultWeights[std::size_t(index)];
}

// Saves the argument, not the live configuration, so the caller has to pass the mode now in force.
void SaveCWKeyboardMode(qint16 mode)
{
    common::trapErrors(procedureName("SaveCWKeyboardMode"),
                           [mode] { save(CWKeys::KeyboardMode, QString::number(mode)); });
}

void SaveCWOffset()
{
    common::trapErrors(procedureName("SaveCWOffset"),
                           [] { save(CWKeys::Offset, config::cwOffset()); });
}

// Makes the keyboard, weight and PTT frames available or not. The external modem is the one path
// that passes false.
void EnableCWEngineConfigFrames(bool enabled)
{
    config::setCwFrameAvailable(CwFrame::KeyboardMode, enabled);
    config::setCwFrameAvailable(CwFrame::Weight, enabled);
    const CWKeyingMode mode = config::cwKeyingMode();
    // PTT stays closed for the transceiver application and the modem even when enabled is true.
    // The mode is read from the configuration, so it has to be set before this call.
    config::setCwFrameAvailable(CwFrame::PTT, enabled && mode != CWKeyingMode::XcvrCtrlApp &&
                                                  mode != CWKeyingMode::ExternalModem);
    // Has to follow the line above, since it copies the frame's new state to the main window.
    settingsMainPTTFollowsFrame();
}

// Sends a changed weight to whatever forms the characters: the chip gets the new values, the
// external modem gets nothing, and the remaining modes take them into the program's own keying.
void CWWeightChange()
{
    switch (config::cwKeyingMode()) {
    case CWKeyingMode::WinKey:
        WinKeyModule::SetCWWeight();
        break;
    case CWKeyingMode::ExternalModem:
        break;
    default:
        UpdateKeyingSettings();
        // The weights alter the length of the elements, so the speed has to be worked out again;
        // this just marks it as due.
        CWForm::instance().Keying.setRecomputeWPMPending();
        break;
    }
}

void NewXcvrMode()
{
    common::trapErrors(procedureName("NewXcvrMode"), [] {
        // Saved in every mode, while the radio is switched only when CW is current, so a change
        // made elsewhere does not pull it out of its mode.
        save(CWKeys::XcvrMode, config::cwXcvrMode());
        if (cwCurrent())
            suitelinks::radio::setXcvrMode(TargetCWMode());
    });
}

// Moves CW keying to another serial port. The old port is closed first, then the new one is opened
// if the mode needs it and PTT does not already hold it. The other keying modes end up with the
// port closed.
void SetCWSerialPortIndex(qint16 port)
{
    common::trapErrors(procedureName("SetCWSerialPortIndex"), [port] {
        CWForm::instance().ClosePort();
        const CWKeyingMode mode = config::cwKeyingMode();
        // Both numbers can be 0 for no port, and the first test keeps that from counting as a
        // conflict.
        if (port >= 1 && port == PTTPort()) {
            const QString title = QString::fromLatin1(common::kProductName);
            const QString prefix = QStringLiteral("port ") + QString::number(port) +
                                   QStringLiteral(" is being used for PTT; ");
            auto tell = [&](const char *text) {
                platform::prompts().messageBox(title, prefix + QLatin1String(text));
            };
            if (mode == CWKeyingMode::SerialPortRTS) {
                // With port 3 chosen for both uses and PTT mode 2, the PTT port's RTS is offered
                // for keying, so the option moves there. In PTT mode 1 it is not offered, and the
                // user is told so.
                if (config::cwKeyingOptionAvailable(CWKeyingMode::PTTPortRTS)) {
                    tell("CW keying will be accomplished through via its RTS signal");
                    // The port is already open for PTT, so it is not opened a second time; the key
                    // uses its spare line instead.
                    config::setCwKeyingMode(CWKeyingMode::PTTPortRTS);
                } else {
                    tell("its RTS signal is not available for CW keying");
                }
            } else if (mode == CWKeyingMode::SerialPortDTR) {
                if (config::cwKeyingOptionAvailable(CWKeyingMode::PTTPortDTR)) {
                    tell("CW keying will be accomplished through via its DTR signal");
                    config::setCwKeyingMode(CWKeyingMode::PTTPortDTR);
                } else {
                    tell("its DTR signal is not available for CW keying");
                }
            } else if (mode == CWKeyingMode::WinKey) {
                // The chip needs the whole port, so there is no spare line to fall back on and the
                // port stays closed.
                tell("it cannot also be used by a WinKey");
            }
        } else if (port >= 1 &&
                   (mode == CWKeyingMode::SerialPortRTS || mode == CWKeyingMode::SerialPortDTR ||
                    mode == CWKeyingMode::WinKey)) {
            CWForm &form = CWForm::instance();
            const bool winKey = mode == CWKeyingMode::WinKey;
            // Key up; the chip takes its power from DTR.
            form.CommControl.setRTSEnable(false);
            // Set before the opening, since the lines are kept while the port is closed; a line
            // left high would key the radio as soon as the port opens.
            form.CommControl.setDTREnable(winKey);
            // The chip is opened at 1200 baud with two stop bits, the line-keyed modes at 9600
            // baud with one.
            const bool opened = winKey ? form.OpenPort(port, 1200, 'N', 8, 2)
                                       : form.OpenPort(port, 9600, 'N', 8, 1);
            if (opened) {
                if (CwPanel *panel = shellLinks().panel())
                    panel->CWStartCmd->setEnabled(true);
            } else {
                // All three options depend on this port, so a failed opening deselects whichever
                // of them was chosen.
                for (CWKeyingMode option : {CWKeyingMode::SerialPortRTS,
                                            CWKeyingMode::SerialPortDTR, CWKeyingMode::WinKey})
                    config::clearCwKeyingOption(option);
            }
        }
        // Saved even after a conflict or a failed opening, so the user's choice of port is kept
        // for the next start.
        save(CWKeys::SerialPort, QString::number(port));
    });
}

} // namespace cw::CWXcvr
