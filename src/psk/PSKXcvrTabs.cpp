// The PSK transceiver's side of the configuration window's PSK, PTT,
// Soundcard and Broadband Decode tabs: what reaches the engine, what is
// saved, and the loaders that set the tabs' controls at start-up.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "common/Version.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"
#include "platform/PromptService.h"
#include "platform/SingleByte.h"
#include "psk/PSKTabValues.h"
#include "psk/PSKXcvr.h"
#include "psk/PSKXcvrState.h"
#include "psk/PskPanel.h"
#include "psk/PskShellLinks.h"
#include "pskengine/EngineCalls.h"

#include <QRadioButton>
#include <cmath>

namespace psk::PSKXcvr {

namespace {

using common::BroadbandKeys;
using common::PskTabKeys;
using config::PskOption;
using config::PskSlider;
using config::PskText;

// Moves the configuration tabs' values between the settings store, the window's controls, the
// shared State and the engine. A loader reads a key, bounds or checks it, puts it into a control
// or State and mostly saves it again, so that the store ends up with the value in use. Savers read
// either the control or State, which is why a loader sets these before it saves. The appliers pass
// the same values on to the engine, channel by channel where it keeps them per channel. A stored
// option without a button is reported and skipped, but an unknown receive modulation loads as
// index 0, because the sideband depends on it.
constexpr qint16 kDopplerAFCHz = 3000;
constexpr qint32 kChannels = common::PskChannel::kCount;

// Reports a failed write under the saver's name and returns normally, so a saver that writes two
// keys still tries the second.
void tabSave(const platform::SettingKey &key, const QString &value, const char *procedure)
{
    if (!common::Common::SaveSetting(key, value))
        common::Common::ReportProgramError(platform::Err::PathFileAccessError,
                                           QLatin1String("PSKXcvr.") + QLatin1String(procedure));
}

void tabSaveNumber(const platform::SettingKey &key, qint32 value, const char *procedure)
{
    tabSave(key, QString::number(value), procedure);
}

QString tabFlag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// The PSK31, PSK63 or PSK125 button that is set, tested in that order; -1 for none.
qint16 tabPskVariant()
{
    const qint16 mode = shellLinks().currentMode();
    return common::isPskMode(mode) ? mode : qint16(-1);
}

// The engine's mode code: the index (BPSK LSB sent as BPSK) plus the rate
// offset of the PSK variant; none outside PSK.
std::optional<qint32> tabEngineModeCode(qint16 index)
{
    // Index 5 shares code 0 with index 0, and the rates lie 8 apart: index 2 is sent as 2 in
    // PSK31, 10 in PSK63 and 18 in PSK125, while index 5 in PSK125 is sent as 16.
    const qint32 base = index == 5 ? 0 : index;
    switch (tabPskVariant()) {
    case common::OperatingMode::PSK31:
        return base;
    case common::OperatingMode::PSK63:
        return base + 8;
    case common::OperatingMode::PSK125:
        return base + 16;
    default:
        // Tells the caller to send nothing, as there is no code for a mode outside PSK.
        return std::nullopt;
    }
}

// The clock-adjust box's value, the box rewritten in plain form; empty
// while a negative number is being typed.
std::optional<qint32> tabNormalisedClockAdjust()
{
    const std::optional<qint32> ppm = clockAdjustment(config::pskText(PskText::ClockAdjust));
    // Sets the box only when its text differs, turning "+7" into "7"; a box already in plain form
    // is not written again. Setting it runs the handler that applies and saves the value.
    if (ppm && config::pskText(PskText::ClockAdjust) != QString::number(*ppm))
        config::setPskText(PskText::ClockAdjust, QString::number(*ppm));
    return ppm;
}

qint16 tabClampedIndex(const platform::SettingKey &key, qint16 low, qint16 high)
{
    // Pulls a stored number outside the range to the nearer end instead of rejecting it: with 0
    // and 64 as the limits, 70 becomes 64 and -1 becomes 0.
    return std::clamp(common::Common::GetIntegerSetting(key), low, high);
}

// Whether the group has a button of that index: the receive modulation has
// no Tune rows (3, 4), the CW identification speed no button 0.
bool tabOptionExists(PskOption group, qint16 index)
{
    // The switch has no default, so a compiler can warn when a new group is not handled; a value
    // outside the enumeration falls through to false.
    switch (group) {
    case PskOption::RcvModulation:
        return index == 0 || index == 1 || index == 2 || index == 5;
    case PskOption::SquelchSpeed:
        return index >= 0 && index <= 2;
    case PskOption::RcvDisplay:
    case PskOption::WaterfallColor:
    case PskOption::ChannelId:
        return index == 0 || index == 1;
    case PskOption::XmitModulation:
        return index >= 0 && index <= 5;
    case PskOption::CWIDSpeed:
        return index >= 1 && index <= 4;
    case PskOption::PSKMode:
        return index >= 0 && index <= 4;
    }
    return false;
}

// The stored index of an option group; a stored index with no button is
// reported under the loader's name and loads nothing.
std::optional<qint16> tabStoredOption(const platform::SettingKey &key, PskOption group,
                                      const char *loader)
{
    // An index that fails the check stays in the store, since the loaders return before their
    // savers.
    const qint16 index = common::Common::GetIntegerSetting(key);
    if (tabOptionExists(group, index))
        return index;
    common::Common::ReportProgramError(platform::Err::SubscriptOutOfRange,
                                       QLatin1String("PSKXcvr.") + QLatin1String(loader));
    return std::nullopt;
}

// A stored sound card found again by its name, else by the stored index;
// an empty name becomes the device's own.
struct TabSoundCard
{
    qint16 device = -1;
    QString name;
};

// Looks the card up by name first because a device's number can change as cards come and go. Input
// and output share the steps and differ in the keys and in the two lookups passed in.
TabSoundCard tabStoredSoundCard(
    const platform::SettingKey &nameKey, const platform::SettingKey &deviceKey,
    const std::function<std::optional<qint16>(const QString &)> &numberOf,
    const std::function<QString(qint16)> &nameOf)
{
    TabSoundCard card{-1, common::Common::GetStringSetting(nameKey)};
    // Without a name the stored number is all there is to go by.
    if (card.name.trimmed().isEmpty()) {
        card.device = common::Common::GetIntegerSetting(deviceKey);
    } else if (const std::optional<qint16> device = numberOf(card.name)) {
        card.device = *device;
    } else {
        // The stored name no longer matches a device. Clearing it makes the step below take the
        // name of the device the number stands for: "Mic Z" with number 0 becomes "Mic A" if that
        // is device 0.
        card.name.clear();
        card.device = common::Common::GetIntegerSetting(deviceKey);
    }
    if (card.name.isEmpty())
        card.name = nameOf(card.device);
    return card;
}

} // namespace

// --- Loaders ---------------------------------------------------------------------

void InitializeSoundCard()
{
    common::trapErrors(QStringLiteral("PSKXcvr.InitializeSoundCard"), [] {
        const TabSoundCard input =
            tabStoredSoundCard(PskTabKeys::SoundcardName, PskTabKeys::Soundcard,
                               shellLinks().inputSoundcardNumber, shellLinks().inputSoundcardName);
        // State comes before the saver, which writes the number and the name from there.
        SetSoundCard(input.device, input.name);
        SaveSoundcardParameter();
        config::selectSoundDevice(config::SoundList::PskRttyInput, input.device, input.name);
        // With nothing stored the output is the input's device.
        const TabSoundCard output = tabStoredSoundCard(
            PskTabKeys::OutputSoundcardName,
            PskTabKeys::OutputSoundcard.orElse(QString::number(input.device)),
            shellLinks().outputSoundcardNumber, shellLinks().outputSoundcardName);
        SetOutputSoundCard(output.device, output.name);
        SaveSoundcardOutputParameter();
        config::selectSoundDevice(config::SoundList::PskRttyOutput, output.device, output.name);
        // Written once more after both lists are set, so that the store agrees with whatever State
        // holds at the end.
        SaveSoundcardParameter();
        SaveSoundcardOutputParameter();
    });
}

// Joins the two stored parts, the size and a sign flag, into one signed number: 12 with flag 1
// gives -12. A flag other than 1 counts as positive.
void InitializeClockAdjust()
{
    const qint32 magnitude = common::Common::GetLongSetting(PskTabKeys::ClockAdjust);
    const bool negative = common::Common::GetIntegerSetting(PskTabKeys::ClockAdjustSign) == 1;
    config::setPskText(PskText::ClockAdjust, QString::number(negative ? -magnitude : magnitude));
    // Sends the box's value to the engine; the saver then splits the same box back into size and
    // sign.
    SetClockAdjust();
    SaveClockAdjustParameter();
}

void InitializePSKMode()
{
    const auto index = tabStoredOption(common::GeneralSettings::PSKMode, PskOption::PSKMode,
                                       "InitializePSKMode");
    // Tests whether there is an index at all, not whether it is nonzero, so index 0 is selected
    // too.
    if (index)
        config::selectPskOption(PskOption::PSKMode, *index);
}

void InitializeRcvModulation()
{
    qint16 index = common::Common::GetIntegerSetting(PskTabKeys::RcvModulation);
    // An index with no button would leave the sideband unknown and the
    // frequencies unloaded: it loads as BPSK USB.
    if (!tabOptionExists(PskOption::RcvModulation, index))
        index = 0;
    // Puts the index into State before the button's handler runs. The saver at the end writes it
    // from there, so a stored index without a button is replaced by 0.
    UpdateReceiveModulation(index);
    // The button's Click gives the transceiver its sideband; it must run
    // also when the button is set already.
    if (config::pskOption(PskOption::RcvModulation) == index)
        config::RcvModeButton_Click(index);
    else
        config::selectPskOption(PskOption::RcvModulation, index);
    SaveRcvModulationParameter();
}

void InitializeRcvIntensity()
{
    const qint16 waterfall = common::Common::GetIntegerSetting(PskTabKeys::RcvIntensity);
    // The waterfall slider must be loaded first, because the spectrum gain falls back to its
    // position when it has no stored value of its own.
    config::loadPskSlider(PskSlider::WaterfallGain, waterfall);
    config::loadPskSlider(PskSlider::SpectrumGain,
                          common::Common::GetIntegerSetting(PskTabKeys::SpectrumRcvIntensity.orElse(
                              QString::number(config::pskSlider(PskSlider::WaterfallGain)))));
    SaveRcvIntensityParameter();
}

void InitializeRcvClipping()
{
    // The clipping slider is kept under the key named for contrast, in the loader and the saver
    // alike.
    config::loadPskSlider(PskSlider::Clipping,
                          common::Common::GetIntegerSetting(PskTabKeys::RcvContrast));
    SaveRcvClippingParameter();
}

void InitializeRcvSmoothing()
{
    config::loadPskSlider(PskSlider::Smoothing,
                          common::Common::GetIntegerSetting(PskTabKeys::RcvSmoothing));
    SaveRcvSmoothingParameter();
}

void InitializeRcvAFCLimit()
{
    config::loadPskSlider(PskSlider::AFCLimit,
                          common::Common::GetIntegerSetting(PskTabKeys::AFCLimit));
    // Defaults to the AFC slider, which therefore has to be loaded by now. The saver writes both
    // values, the limit from the slider and this one from State.
    state().NonDopplerAFCLimit = common::Common::GetIntegerSetting(PskTabKeys::NonDopplerAFC.orElse(
        QString::number(config::pskSlider(PskSlider::AFCLimit))));
    SaveRcvAFCLimitParameter();
}

void InitializeRcvSearchLimit()
{
    config::loadPskSlider(PskSlider::SearchLimit,
                          common::Common::GetIntegerSetting(PskTabKeys::SearchRange));
    SaveRcvSearchLimitParameter();
}

void InitializeTraceWidth()
{
    // Bounds the width to 0-8 before it reaches the slider: a stored 12 loads as 8 and a stored -3
    // as 0. The saver then stores the bounded value.
    const qint16 width =
        std::min<qint16>(8, common::Common::GetIntegerSetting(PskTabKeys::WaterfallTraceWidth));
    config::loadPskSlider(PskSlider::TraceWidth, std::max<qint16>(width, 0));
    SaveTraceWidthParameter();
}

void InitializeRcvSquelchSpeed()
{
    const auto index = tabStoredOption(PskTabKeys::SquelchSpeed, PskOption::SquelchSpeed,
                                       "InitializeRcvSquelchSpeed");
    // With an unknown index neither the saver nor the choice of squelch controls runs.
    if (!index)
        return;
    config::selectPskOption(PskOption::SquelchSpeed, *index);
    SaveRcvSquelchSpeedParameter();
    config::DisplayAppropriateSquelchControls();
}

void InitializeRcvSquelchSpeedSetting()
{
    config::loadPskSlider(PskSlider::SquelchSpeedSetting,
                          common::Common::GetIntegerSetting(PskTabKeys::SquelchSpeedSetting));
    SaveRcvSquelchSpeedSettingParameter();
}

void InitializeRcvDisplay()
{
    const auto index =
        tabStoredOption(PskTabKeys::RcvDisplay, PskOption::RcvDisplay, "InitializeRcvDisplay");
    if (!index)
        return;
    config::selectPskOption(PskOption::RcvDisplay, *index);
    SaveRcvDisplayParameter(*index);
}

void InitializeRcvOptimalOffset()
{
    // The text goes into the box as stored; unlike the slider loaders this one neither checks it
    // nor saves it itself.
    config::setPskText(PskText::OptimalOffset,
                       common::Common::GetStringSetting(PskTabKeys::OptimalOffset));
}

void InitializeWaterfallColor()
{
    const auto index = tabStoredOption(PskTabKeys::WaterfallColor, PskOption::WaterfallColor,
                                       "InitializeWaterfallColor");
    if (!index)
        return;
    config::selectPskOption(PskOption::WaterfallColor, *index);
    // Rebuilds the 256 colours in State for the option just selected; selecting the button and
    // filling the table are separate steps here.
    InitializePSKWaterfallColorTable(*index);
    SaveWaterfallColorParameter(*index);
}

void InitializeWaterfallChannelID()
{
    const auto index = tabStoredOption(PskTabKeys::WaterfallChannelID, PskOption::ChannelId,
                                       "InitializeWaterfallChannelID");
    if (!index)
        return;
    config::selectPskOption(PskOption::ChannelId, *index);
    display::PSKDisplay::UpdateFreqmarkerDisplay();
    SaveWaterfallChannelIDParameter(*index);
}

void InitializeXmitModulation()
{
    const auto index = tabStoredOption(PskTabKeys::XmitModulation, PskOption::XmitModulation,
                                       "InitializeXmitModulation");
    if (!index)
        return;
    // Also renews the transmit panel's caption. It has to run before the save, which takes the
    // index from State.
    UpdateTransmitModulation(*index);
    config::selectPskOption(PskOption::XmitModulation, *index);
    SaveXmitModulationParameter();
}

void InitializeXmitOffset()
{
    config::setPskText(PskText::XmitOffset,
                       common::Common::GetStringSetting(PskTabKeys::XmitOffset));
}

void InitializeXmitCWIDSpeed()
{
    const auto code = tabStoredOption(PskTabKeys::CWIdentificationSpeed, PskOption::CWIDSpeed,
                                      "InitializeXmitCWIDSpeed");
    if (!code)
        return;
    // A speed without a button returns above, so State then keeps the speed it had. The valid
    // speeds are 1 to 4.
    state().TransmitCWIDSpeed = *code;
    config::selectPskOption(PskOption::CWIDSpeed, *code);
    SaveXmitCWIDSpeedParameter();
}

void InitializeXmitCWIDString()
{
    config::setPskText(PskText::XmitCWID,
                       common::Common::GetStringSetting(PskTabKeys::CWIdentificationString));
    // Only an empty text gets the default, "de " and the trimmed callsign, for example "de k1abc".
    // A text that was stored is left as it is and not saved again here. The callsign must have
    // been loaded by then.
    if (config::pskText(PskText::XmitCWID).isEmpty()) {
        config::setPskText(PskText::XmitCWID,
                           QStringLiteral("de ") + config::myCallsign(0).trimmed());
        SaveXmitCWIDStringParameter();
    }
}

void InitializeXmitPTTMode()
{
    common::Common::DebugLog(QStringLiteral("PSKXcvr.InitializeXmitPTTMode"));
    const qint16 mode = common::Common::GetIntegerSetting(PskTabKeys::PTTMode);
    // Modes 0 to 4 exist. Any other is reported, and State, the control and the store all keep
    // what they have.
    if (mode < 0 || mode > 4) {
        common::Common::ReportProgramError(platform::Err::SubscriptOutOfRange,
                                           QStringLiteral("PSKXcvr.InitializeXmitPTTMode"));
        return;
    }
    state().XmitPTTMode = mode;
    config::setPttMode(mode);
    SaveXmitPTTModeParameter();
}

namespace {

// Holds the single listener in a static created on first use; it is empty until one is set.
std::function<void(qint16)> &pttPortListener()
{
    static std::function<void(qint16)> listener;
    return listener;
}

} // namespace

// The new listener replaces the one before, and an empty function ends the notifications. A port
// loaded before the listener was set is not reported to it afterwards.
void SetXmitPTTPortListener(std::function<void(qint16)> listener)
{
    pttPortListener() = std::move(listener);
}

void InitializeXmitPTTPort()
{
    common::Common::DebugLog(QStringLiteral("PSKXcvr.InitializeXmitPTTPort"));
    // A port outside 0-64 is pulled into the range, where the PTT mode loader rejects a bad value.
    // State gets the port before anyone is told of it and before the saver reads it.
    const qint16 port = tabClampedIndex(PskTabKeys::PTTPort, 0, 64);
    state().TransmitPTTPort = port;
    config::setPttPort(port);
    shellLinks().pttPortChanged(port);
    // An empty std::function tests false, and calling it would throw.
    if (const auto &told = pttPortListener())
        told(port);
    SaveXmitPTTPortParameter();
}

void InitializePSKOffset()
{
    config::setPskText(PskText::PSKOffset, common::Common::GetStringSetting(PskTabKeys::PSKOffset));
}

void InitializeMonitor()
{
    // The Stations Heard window's load fills its own options.
    shellLinks().loadHeard();
    using config::MonitorBox;
    config::setMonitorBox(MonitorBox::AFC,
                          common::Common::GetStringSetting(BroadbandKeys::MonitorAFCLimit));
    // The level before the speed: the speed's handler saves the level box,
    // which must hold the stored level by then.
    const qint16 speed = std::clamp<qint16>(
        common::Common::GetIntegerSetting(BroadbandKeys::MonitorSquelchSpeed), 0, 1);
    config::setMonitorBox(MonitorBox::SquelchLevel,
                          common::Common::GetStringSetting(BroadbandKeys::MonitorSquelchLevel));
    config::setMonitorSquelchSpeed(speed);
    config::setMonitorBox(
        MonitorBox::StartTrigger,
        common::Common::GetStringSetting(BroadbandKeys::MonitorDecodingStartTrigger));
    config::setMonitorBox(
        MonitorBox::StopTrigger,
        common::Common::GetStringSetting(BroadbandKeys::MonitorDecodingStopTrigger));
    config::setMonitorBox(MonitorBox::Timeout,
                          common::Common::GetStringSetting(BroadbandKeys::MonitorTimeout));
    // Every nonzero number ticks the box, unlike the transmit lock, which takes only a 1.
    config::setMonitorCheck(
        config::MonitorCheck::AlwaysShowChannelMarkers,
        common::Common::GetIntegerSetting(BroadbandKeys::AlwaysShowChannelMarkers) != 0);
    config::setTextDisplayMode(
        std::clamp<qint16>(common::Common::GetIntegerSetting(BroadbandKeys::TextDisplayMode), 0,
                           1));
    shellLinks().setHeardOptionalColumns();
    // Comes last, when the boxes and options above hold their stored values.
    MonitorCore().initialize();
}

// Restores the monitor's enable box and then the channel monitor's, by the same rule. The handlers
// are called directly for a ticked box because setting it to the state it has already would change
// nothing.
void RestoreMonitorBoxes()
{
    // A box already ticked starts its part again; otherwise the stored value
    // goes into the box, and a stored 1 runs its handler.
    if (config::monitorEnabled())
        config::MonitorEnable_Click();
    else
        config::setMonitorEnabled(common::Common::GetIntegerSetting(BroadbandKeys::MonitorEnable) !=
                                  0);
    if (config::channelMonitorChecked())
        config::ChannelMonitorCheck_Click();
    else
        config::setChannelMonitorChecked(
            common::Common::GetIntegerSetting(BroadbandKeys::MonitoringChannels) != 0);
}

// --- Appliers --------------------------------------------------------------------

void SetReceiveAFCLimit()
{
    SetReceiveAFCLimit(config::pskSlider(PskSlider::AFCLimit));
}

// Sends the limit to each receive channel, or 0 where the channel's AFC is off: a limit of 50 with
// the flags 1, 0, 1 goes out as 50, 0, 50. After a change of a flag this has to run again for the
// engine to learn of it.
void SetReceiveAFCLimit(qint16 limitHz)
{
    const qint32 limit = limitHz;
    for (qint32 channel = 0; channel < common::kReceivePaneCount; ++channel)
        pskengine::fnSetAFCLimit(state().AFCEnabled[std::size_t(channel)] ? limit : 0, channel);
}

void SetReceiveSearchLimits()
{
    SetReceiveSearchLimits(config::pskSlider(PskSlider::SearchLimit));
}

void SetReceiveSearchLimits(qint16 rangeHz)
{
    const qint32 range = rangeHz;
    for (qint32 channel = 0; channel < common::kReceivePaneCount; ++channel) {
        const double hz = state().ReceiveFrequencyHz[std::size_t(channel)];
        // The engine takes the frequency and the range in one call, so a new range sends each
        // channel's current frequency again, rounded to whole Hz.
        pskengine::fnSetRXFrequency(qint32(std::nearbyint(hz)), range, channel);
    }
}

void SetReceiveSquelch()
{
    SetReceiveSquelch(config::GetReceiveSquelchSpeed());
}

// Sends each channel its own threshold from State together with the speed they share, so a changed
// threshold must be in State first.
void SetReceiveSquelch(qint16 squelchSpeed)
{
    for (qint32 channel = 0; channel < common::kReceivePaneCount; ++channel)
        pskengine::fnSetSquelchThreshold(state().SquelchThreshold[std::size_t(channel)],
                                         squelchSpeed, channel);
}

void SetReceiveModulation()
{
    const std::optional<qint32> code = tabEngineModeCode(state().ReceiveModulationIndex);
    // Outside PSK nothing is sent; the index stays in State, ready for a later call in a PSK mode.
    if (!code)
        return;
    for (qint32 channel = 0; channel < common::kReceivePaneCount; ++channel)
        pskengine::fnSetRXPSKMode(*code, channel);
}

void SetReceiveDisplayParameters()
{
    // The engine takes one gain, while the window has a slider for each display. The display
    // option picks it: 0 the waterfall's, otherwise the spectrum's.
    const qint16 gain = config::pskSlider(config::pskOption(PskOption::RcvDisplay) == 0
                                              ? PskSlider::WaterfallGain
                                              : PskSlider::SpectrumGain);
    SetReceiveDisplayParameters(config::pskSlider(PskSlider::Smoothing), gain,
                                config::pskSlider(PskSlider::Clipping));
}

void SetReceiveDisplayParameters(qint16 smoothing, qint16 gain, qint16 clipping)
{
    // Scales the sliders to the engine's units: a gain of 10 goes out as 640 and a clipping of 3
    // as 30. Clipping 0 is sent as 1, so the engine never gets 0 there.
    pskengine::fnSetFFTMode(smoothing, 64 * qint32(gain), clipping == 0 ? 1 : 10 * qint32(clipping));
}

qint16 GetAFCDopplerValue()
{
    return kDopplerAFCHz;
}

void SetNonDopplerAFC()
{
    SetNonDopplerAFC(config::pskSlider(PskSlider::AFCLimit));
}

// Changes State only; neither the engine nor the store hears of it here. SaveRcvAFCLimitParameter
// writes it along with the slider's limit.
void SetNonDopplerAFC(qint16 limitHz)
{
    state().NonDopplerAFCLimit = limitHz;
}

qint16 GetNonDopplerAFC()
{
    return state().NonDopplerAFCLimit;
}

// Records the index before the captions are renewed. The engine gets it separately, through
// SetReceiveModulation.
void UpdateReceiveModulation(qint16 index)
{
    state().ReceiveModulationIndex = index;
    display::PSKDisplay::SetModeCaptions();
}

qint16 GetReceiveModulation()
{
    return state().ReceiveModulationIndex;
}

void UpdateTransmitModulation(qint16 index)
{
    state().TransmitModulationIndex = index;
    UpdateTransmitPanelCaption();
}

qint16 GetTransmitModulation()
{
    return state().TransmitModulationIndex;
}

// State first, since SetTransmitCWIDSpeed sends the speed it finds there. The store is left to the
// saver.
void UpdateTransmitCWIDSpeed(qint16 code)
{
    state().TransmitCWIDSpeed = code;
    SetTransmitCWIDSpeed();
}

void SetTransmitCWIDSpeed()
{
    pskengine::fnSetCWIDSpeed(state().TransmitCWIDSpeed);
}

void SetTransmitCWID()
{
    SetTransmitCWID(config::pskText(PskText::XmitCWID));
}

void SetTransmitCWID(const QString &text)
{
    // The bytes need a variable of their own: constData points into the array and is valid only as
    // long as that lives. Two spaces are added to the text on its way to the engine, not in the
    // box or the store.
    const QByteArray bytes = platform::toSingleByte(text + QStringLiteral("  "));
    pskengine::fnSetCWIDString(bytes.constData());
}

void SetClockAdjust()
{
    const std::optional<qint32> ppm = tabNormalisedClockAdjust();
    // While a negative number is still being typed the engine keeps the adjustment it had.
    if (!ppm)
        return;
    pskengine::fnSetClockErrorAdjustment(*ppm);
    common::Common::DebugLog(QStringLiteral("PSKXcvr.SetClockAdjust, Adjust = ") +
                             QString::number(*ppm));
}

void SaveClockAdjustParameter()
{
    const std::optional<qint32> ppm = tabNormalisedClockAdjust();
    // A lone "-" saves nothing, so the last complete number stays in the store.
    if (!ppm)
        return;
    // Sign and size go to separate keys, the form InitializeClockAdjust joins again: -12 is stored
    // as flag 1 and size 12, and 7 as flag 0 and size 7.
    tabSave(PskTabKeys::ClockAdjustSign, tabFlag(*ppm < 0), "SaveClockAdjustParameter");
    // The magnitude of -2^31 does not fit; the engine never gets it anyway.
    tabSave(PskTabKeys::ClockAdjust, QString::number(std::abs(qint64(*ppm))),
         "SaveClockAdjustParameter");
}

void InitializePSKWaterfallColorTable(qint16 choice)
{
    state().WaterfallColorTable = waterfallColorTable(choice);
}

// Returns State's own table, not a copy, so a caller that keeps the reference sees the colours
// change with the next palette choice.
const std::array<qint32, 256> &WaterfallColorTable()
{
    return state().WaterfallColorTable;
}

// Works out the radio frequency being received from the dial, the audio frequency and the PSK
// offset, and shows it in the panel's receive box.
void UpdateReceiveFrequency()
{
    common::trapErrors(QStringLiteral("PSKXcvr.UpdateReceiveFrequency"), [] {
        const State &s = state();
        // Without a sideband it is not known whether the audio adds to the dial or subtracts from
        // it.
        if (s.Sideband == -1)
            return;
        const double audio = GetReceiveAudioFrequency() / 1000.0;
        const double offset = pskOffsetHz() / 1000.0;
        const double dial = dialKHz(false);
        // All terms are in kHz. With a dial of 14070, 1500 Hz of audio and an offset of 100 Hz the
        // result is 14068.4 on sideband 0 and 14071.6 otherwise.
        const double rf = s.Sideband == 0 ? dial - audio - offset : dial + audio + offset;
        PskPanel *p = panel();
        if (!p)
            return;
        const QString text = platform::formatNumber(rf, QStringLiteral("#,###.000"));
        if (p->RXFreq->text() != text) {
            p->RXFreq->setText(text);
            p->RXFreq_Change();
        }
        p->RXFreq_Change();
    });
}

// Passes the present audio frequency through UpdateTransmitFrequency again, for when something it
// is combined with has changed but the frequency itself has not.
void RecomputeTransmitFrequency()
{
    UpdateTransmitFrequency(state().TransmitFrequencyHz);
}

// --- Savers ----------------------------------------------------------------------

void SaveRcvAFCLimitParameter()
{
    const qint16 limit = config::pskSlider(PskSlider::AFCLimit);
    common::Common::DebugLog(
        QStringLiteral("SaveRcvAFCLimitParameter, MorvaneSetup.RcvAFCLimitSlider.Value = ") +
        QString::number(limit));
    tabSaveNumber(PskTabKeys::AFCLimit, limit, "SaveRcvAFCLimitParameter");
    // Comes from State, not from the slider, because the two can differ; a loader or
    // SetNonDopplerAFC must have set it before.
    tabSaveNumber(PskTabKeys::NonDopplerAFC, state().NonDopplerAFCLimit, "SaveRcvAFCLimitParameter");
}

void SaveRcvSearchLimitParameter()
{
    tabSaveNumber(PskTabKeys::SearchRange, config::pskSlider(PskSlider::SearchLimit),
               "SaveRcvSearchLimitParameter");
}

// Writes both gains whichever display is in use, so after the first save the spectrum gain no
// longer follows the waterfall's by default.
void SaveRcvIntensityParameter()
{
    tabSaveNumber(PskTabKeys::RcvIntensity, config::pskSlider(PskSlider::WaterfallGain),
               "SaveRcvIntensityParameter");
    tabSaveNumber(PskTabKeys::SpectrumRcvIntensity, config::pskSlider(PskSlider::SpectrumGain),
               "SaveRcvIntensityParameter");
}

void SaveRcvClippingParameter()
{
    tabSaveNumber(PskTabKeys::RcvContrast, config::pskSlider(PskSlider::Clipping),
               "SaveRcvClippingParameter");
}

void SaveRcvSmoothingParameter()
{
    tabSaveNumber(PskTabKeys::RcvSmoothing, config::pskSlider(PskSlider::Smoothing),
               "SaveRcvSmoothingParameter");
}

void SaveTraceWidthParameter()
{
    tabSaveNumber(PskTabKeys::WaterfallTraceWidth, config::pskSlider(PskSlider::TraceWidth),
               "SaveTraceWidthParameter");
}

void SaveRcvSquelchSpeedSettingParameter()
{
    tabSaveNumber(PskTabKeys::SquelchSpeedSetting, config::pskSlider(PskSlider::SquelchSpeedSetting),
               "SaveRcvSquelchSpeedSettingParameter");
}

void SaveRcvSquelchSpeedParameter()
{
    const qint16 index = config::pskOption(PskOption::SquelchSpeed);
    // An index outside the buttons, as when none is set, is not written, and the store keeps the
    // last real choice.
    if (index >= 0 && index <= config::RcvSquelchSpeedMaxButtonIndex())
        tabSaveNumber(PskTabKeys::SquelchSpeed, index, "SaveRcvSquelchSpeedParameter");
}

// Takes the index from the caller instead of reading the button group, as do the savers of the
// waterfall colour and channel ID.
void SaveRcvDisplayParameter(qint16 index)
{
    tabSaveNumber(PskTabKeys::RcvDisplay, index, "SaveRcvDisplayParameter");
}

void SaveWaterfallColorParameter(qint16 index)
{
    tabSaveNumber(PskTabKeys::WaterfallColor, index, "SaveWaterfallColorParameter");
}

void SaveWaterfallChannelIDParameter(qint16 index)
{
    tabSaveNumber(PskTabKeys::WaterfallChannelID, index, "SaveWaterfallChannelIDParameter");
}

// Writes State's index, so UpdateReceiveModulation has to come before it.
void SaveRcvModulationParameter()
{
    tabSaveNumber(PskTabKeys::RcvModulation, state().ReceiveModulationIndex,
               "SaveRcvModulationParameter");
}

void SaveXmitModulationParameter()
{
    tabSaveNumber(PskTabKeys::XmitModulation, state().TransmitModulationIndex,
               "SaveXmitModulationParameter");
}

void SaveXmitCWIDSpeedParameter()
{
    tabSaveNumber(PskTabKeys::CWIdentificationSpeed, state().TransmitCWIDSpeed,
               "SaveXmitCWIDSpeedParameter");
}

void SaveOptimalOffsetParameter()
{
    tabSave(PskTabKeys::OptimalOffset, config::pskText(PskText::OptimalOffset),
         "SaveOptimalOffsetParameter");
}

void SaveXmitOffsetParameter()
{
    tabSave(PskTabKeys::XmitOffset, config::pskText(PskText::XmitOffset), "SaveXmitOffsetParameter");
}

void SaveXmitCWIDStringParameter()
{
    tabSave(PskTabKeys::CWIdentificationString, config::pskText(PskText::XmitCWID),
         "SaveXmitCWIDStringParameter");
}

void SavePSKOffset()
{
    tabSave(PskTabKeys::PSKOffset, config::pskText(PskText::PSKOffset), "SavePSKOffset");
}

void SavePSKModeSetting(qint16 index)
{
    tabSaveNumber(common::GeneralSettings::PSKMode, index, "SavePSKModeSetting");
}

// --- Sound devices and PTT -------------------------------------------------------

void SetSoundCard(qint16 device, const QString &name)
{
    state().Soundcard = device;
    state().SoundcardName = name;
    common::Common::DebugLog(QStringLiteral("PSKXcvr.SetSoundCard, Soundcard = ") +
                             QString::number(device) + QStringLiteral(", name = ") + name);
}

void SetOutputSoundCard(qint16 device, const QString &name)
{
    state().OutputSoundcard = device;
    state().OutputSoundcardName = name;
    common::Common::DebugLog(QStringLiteral("PSKXcvr.SetOutputSoundCard, Soundcard = ") +
                             QString::number(device) + QStringLiteral(", name = ") + name);
}

void SaveSoundcardParameter()
{
    // Number and name are stored together because the loader tries the name first and needs the
    // number when that name is gone.
    tabSaveNumber(PskTabKeys::Soundcard, state().Soundcard, "SaveSoundcardParameter");
    tabSave(PskTabKeys::SoundcardName, state().SoundcardName, "SaveSoundcardParameter");
}

void SaveSoundcardOutputParameter()
{
    tabSaveNumber(PskTabKeys::OutputSoundcard, state().OutputSoundcard,
               "SaveSoundcardOutputParameter");
    tabSave(PskTabKeys::OutputSoundcardName, state().OutputSoundcardName,
         "SaveSoundcardOutputParameter");
}

// Mode and port reach the engine as a pair, so a change of either one goes through State and sends
// both.
void UpdateTransmitPTTMode(qint16 mode)
{
    state().XmitPTTMode = mode;
    SetTransmitPTTPortMode();
}

void UpdateTransmitPTTPort(qint16 port)
{
    state().TransmitPTTPort = port;
    SetTransmitPTTPortMode();
}

void SetTransmitPTTPortMode()
{
    common::trapErrors(QStringLiteral("PSKXcvr.SetTransmitPTTPortMode"), [] {
        const State &s = state();
        const QString port = QString::number(s.TransmitPTTPort);
        common::Common::DebugLog(
            QStringLiteral("PSKXcvr.SetTransmitPTTPortMode: start, TransmitPTTPort = ") + port);
        // A radio being applied sets mode and port one after the other; the
        // engine gets the pair once PSK is entered again.
        if (shellLinks().radioChangeInProgress())
            return;
        // Outside the PSK modes the port is left alone, and State keeps the pair for a later call.
        if (tabPskVariant() != -1) {
            // Only modes 1 to 3 with a port other than 0 use the serial port. Mode 2 on port 3 is
            // sent as (3, 2); mode 0 or 4 on port 3 is sent as (3, 0).
            if (s.XmitPTTMode >= 1 && s.XmitPTTMode <= 3 && s.TransmitPTTPort != 0) {
                common::Common::DebugLog(QStringLiteral("   setting XmitPTTMode to ") +
                                         QString::number(s.XmitPTTMode));
                // A result of 0 means that the port could not be opened. The user is told, but the
                // mode and port stay in State as chosen.
                if (pskengine::fnSetComPort(s.TransmitPTTPort, s.XmitPTTMode) == 0) {
                    common::Common::DebugLog(QStringLiteral("   Unable to open PTT serial port ") +
                                             port);
                    platform::prompts().messageBox(
                        QString::fromLatin1(common::kProductName),
                        QStringLiteral("Unable to open PTT serial port ") + port +
                            QStringLiteral(" for PSK"),
                        platform::Msg::OkOnly);
                }
            } else {
                common::Common::DebugLog(QStringLiteral("   setting XmitPTTMode to XmitPTTNone"));
                pskengine::fnSetComPort(s.TransmitPTTPort, 0);
            }
        }
        common::Common::DebugLog(QStringLiteral("PSKXcvr.SetTransmitPTTPortMode: complete"));
    });
}

void SaveXmitPTTModeParameter()
{
    tabSaveNumber(PskTabKeys::PTTMode, state().XmitPTTMode, "SaveXmitPTTModeParameter");
}

void SaveXmitPTTPortParameter()
{
    tabSaveNumber(PskTabKeys::PTTPort, state().TransmitPTTPort, "SaveXmitPTTPortParameter");
}

// --- The broadband monitor ------------------------------------------------------

void UpdateHeardSingleAgeLimit()
{
    tabSave(BroadbandKeys::HeardOnceAge, config::monitorBox(config::MonitorBox::HeardOnceAge),
         "UpdateHeardSingleAgeLimit");
}

void UpdateHeardMultipleAgeLimit()
{
    tabSave(BroadbandKeys::HeardMultipleAge, config::monitorBox(config::MonitorBox::HeardMultipleAge),
         "UpdateHeardMultipleAgeLimit");
}

void UpdateAutoSpot()
{
    tabSave(BroadbandKeys::AutoSpot, tabFlag(config::monitorCheck(config::MonitorCheck::AutoSpot)),
         "UpdateAutoSpot");
}

void UpdateAlwaysShowChannelMarkers()
{
    tabSave(BroadbandKeys::AlwaysShowChannelMarkers,
         tabFlag(config::monitorCheck(config::MonitorCheck::AlwaysShowChannelMarkers)),
         "UpdateAlwaysShowChannelMarkers");
}

void UpdateDisplayHeardText()
{
    tabSave(BroadbandKeys::DisplayHeardText,
         tabFlag(config::monitorCheck(config::MonitorCheck::DisplayHeardText)),
         "UpdateDisplayHeardText");
}

void UpdateDisplayHeardQualityStrength()
{
    // The widths are remembered before the columns may be hidden.
    shellLinks().updateHeardQualityStrengthWidth();
    tabSave(BroadbandKeys::DisplayHeardQualityStrength,
         tabFlag(config::monitorCheck(config::MonitorCheck::DisplayHeardQualityStrength)),
         "UpdateDisplayHeardQualityStrength");
}

void UpdateDisplayHeardDXCCPrefix()
{
    // The width is taken first for the same reason as with the quality and strength columns above.
    shellLinks().updateHeardDXCCPrefixWidth();
    tabSave(BroadbandKeys::DisplayHeardDXCCPrefix,
         tabFlag(config::monitorCheck(config::MonitorCheck::DisplayDXCCPrefix)),
         "UpdateDisplayHeardDXCCPrefix");
}

void UpdateTextDisplayMode(qint16 mode)
{
    // Saves the mode given by the caller before the monitor's lists are laid out again.
    tabSaveNumber(BroadbandKeys::TextDisplayMode, mode, "UpdateTextDisplayMode");
    shellLinks().reformatMonitorLists();
}


} // namespace psk::PSKXcvr
