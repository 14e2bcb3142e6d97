/*
 * Holds the Phone module's one state and ties it to the settings, the Phone panel, the radio and
 * the PTT port. Initialize() loads the saved mode, offset, PTT choice and sound card into the live
 * controls; later changes come back through the save functions, which report a failed write. The
 * window is reached through shellLinks(), whose panel may be null, and the radio through
 * suitelinks::radio. A spot handled by SetFreqMode() may set SuppressNextModeCommand, which makes
 * the next NewXcvrMode() send nothing to the radio. transceiver() offers the same functions
 * through the common interface.
 */
#include "phone/PhoneXcvr.h"

#include "common/Combos.h"
#include "common/Common.h"
#include "config/LiveSettings.h"
#include "phone/MixerModule.h"
#include "phone/PhoneLogic.h"
#include "phone/PhonePanel.h"
#include "phone/PhoneShellLinks.h"
#include "phone/PhoneState.h"
#include "platform/AppFolders.h"
#include "platform/ErrorNumbers.h"
#include "platform/SettingKey.h"
#include "suitelinks/radio/RadioControl.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <optional>

namespace phone {

namespace {

using common::OperatingMode::Index;

bool phoneSelected()
{
    return shellLinks().isMode(Index::Phone);
}

// What the probe answers in place of the port, while a test sets it.
std::optional<bool> &forcedPTTPortAvailable()
{
    static std::optional<bool> forced;
    return forced;
}

const platform::SettingKey kXcvrMode{"Phone", "XcvrMode", "SSB"};
const platform::SettingKey kPhoneOffset{"Phone", "PhoneOffset"};
const platform::SettingKey kPhonePTTEnable{"Phone", "PhonePTTEnable", "1"};
// The device on which voice messages play, as the Soundcard tab chose it.
const platform::SettingKey kPhoneSoundcardName{"Phone", "PhoneSoundcardName"};
// The PSK card's number, used as the default for a Phone card number that was never saved.
const platform::SettingKey kPskSoundcard{"SoundCard", "Soundcard", "-1"};

PhoneState &state()
{
    return phoneState();
}

// A failure is reported and not returned, so callers carry on with the live value although it was
// not stored.
void saveOrReport(const platform::SettingKey &key, const QString &value, const char *procedure)
{
    if (!common::Common::SaveSetting(key, value))
        common::Common::ReportProgramError(platform::Err::PathFileAccessError,
                                           QString::fromLatin1(procedure));
}

// Handlers of queued events run before this returns, so controls and state may have changed when
// the caller goes on.
void letPendingEventsRun()
{
    QCoreApplication::processEvents();
}

} // namespace

// Built at the first call, so it can be used at any point of start-up.
PhoneState &phoneState()
{
    static PhoneState phone;
    return phone;
}

namespace PhoneXcvr {

// The Phone frames are shown only while Phone is the mode: they stand where
// the other modes' frames stand.
void SetPhoneControlVisibility(bool visible)
{
    if (PhonePanel *panel = shellLinks().panel()) {
        panel->PhoneReceiveFrame->setVisible(visible);
        panel->PhoneTransmitFrame->setVisible(visible);
    }
}

// The saved name comes before the saved number, because a number is only the card's place in the
// list and shifts as cards come and go. When the name is empty or unknown, the Phone number is
// used, and failing that the PSK one. For a name "Gone", no Phone number and PSK card 2, the
// result is card 2.
void InitializeSoundCard()
{
    PhoneState &st = state();
    st.PhoneSoundcardName = common::Common::GetStringSetting(kPhoneSoundcardName);
    if (!st.PhoneSoundcardName.trimmed().isEmpty()) {
        st.PhoneSoundcard = MixerModule::GetOutputSoundcardNumber(st.PhoneSoundcardName);
        if (st.PhoneSoundcard != MixerModule::kNoSuchDevice) {
            config::selectSoundDevice(config::SoundList::PhoneOutput, qint16(st.PhoneSoundcard),
                                      st.PhoneSoundcardName);
            return;
        }
    }
    const QString pskCard = common::Common::GetStringSetting(kPskSoundcard);
    st.PhoneSoundcard = common::Common::GetIntegerSetting(
        platform::SettingKey{"Phone", "PhoneSoundcard", pskCard});
    // The name is looked up anew and saved with the number, so the next start can find this card
    // by name. A number without a card gives an empty name, and the next start then goes by number
    // again.
    st.PhoneSoundcardName = MixerModule::GetWaveOutName(qint16(st.PhoneSoundcard));
    SaveSoundcardParameter();
    config::selectSoundDevice(config::SoundList::PhoneOutput, qint16(st.PhoneSoundcard),
                              st.PhoneSoundcardName);
}

// An empty function takes the observer away, since announceStep() checks before it calls.
void setLifecycleObserver(std::function<void(const char *procedure)> observer)
{
    phoneState().lifecycleObserver = std::move(observer);
}

void Initialize()
{
    announceStep("Initialize");
    common::Common::DebugLog(QStringLiteral("PhoneXcvr.Initialize"));
    PhoneState &st = state();
    // The list must be filled before the saved mode can be selected in it.
    config::setPhoneXcvrModes({QStringLiteral("AM"), QStringLiteral("FM"), QStringLiteral("SSB")},
                              QString());
    config::selectPhoneXcvrMode(common::Common::GetStringSetting(kXcvrMode));
    // Setting the PTT box fires its change handler. The flag stops SavePhonePTTEnable() from
    // writing back the value just read.
    st.InitializingSettings = true;
    config::setPhoneOffset(common::Common::GetStringSetting(kPhoneOffset));
    // Only 1 counts as on; with nothing saved the key's default of 1 switches PTT on.
    config::setPhonePttEnabled(common::Common::GetIntegerSetting(kPhonePTTEnable) == 1);
    st.InitializingSettings = false;
    st.SuppressNextModeCommand = false;
    st.Transmitting = false;
    st.StopPending = false;
    InitializeSoundCard();
    InitializeAnnounceQueue();
    common::Common::DebugLog(QStringLiteral("PhoneXcvr.Initialize: complete"));
}
bool PhoneTransmitting()
{
    return state().Transmitting;
}

// Finds out by opening the port and closing it again. Without a serial PTT method or without a
// port there is nothing that could be taken, so the answer is true.
bool PTTPortAvailable()
{
    if (forcedPTTPortAvailable())
        return *forcedPTTPortAvailable();
    try {
        const qint16 mode = config::pttMode();
        // The range is checked before the cast: a mode of 7, say, is treated as None.
        if (!isSerialPtt(mode >= 0 && mode <= 4 ? common::PttMethod(mode) : common::PttMethod::None) ||
            config::pttPort() == 0)
            return true;
        const ShellLinks &links = shellLinks();
        // With false a failure brings up no message box. The outcome is read before the port is
        // closed, as it would be lost afterwards.
        links.openPttPort(state().PTTPort, false);
        const bool available = links.pttPortOpened();
        links.closePttPort();
        return available;
    } catch (...) {
        common::Common::ReportProgramError(platform::Err::DeviceIoError,
                                           QStringLiteral("PhoneXcvr.PTTPortAvailable"));
        return false;
    }
}

// An empty value brings back the real probe.
void SetPTTPortAvailable(std::optional<bool> available)
{
    forcedPTTPortAvailable() = available;
}

// Follows the radio: its mode is turned into an entry of the Phone list. A radio mode without such
// an entry gives an empty text and leaves the operator's choice alone.
void UpdateXCVRPhoneMode()
{
    if (!suitelinks::radio::clientLoaded())
        return;
    const QString entry = phoneModeForRadioMode(
        suitelinks::radio::itemText(suitelinks::radio::ClientItem::RadioMode));
    if (!entry.isEmpty())
        config::selectPhoneXcvrMode(entry);
}


void UpdateReceiveFrequency()
{
    const ShellLinks &links = shellLinks();
    PhonePanel *panel = links.panel();
    if (!panel)
        return;
    // Both captions are worked out from the live mode, frequency boxes and offset, so this must be
    // called after any of them changes.
    const PhoneFrequencies shown =
        phoneFrequencies(config::phoneXcvrMode(), links.receiveFrequency(),
                         links.qsoFrequency(), config::phoneOffset());
    panel->setFrequencyCaption(panel->PhoneReceiveFreq, shown.receive);
    panel->setFrequencyCaption(panel->PhoneTransmitFreq, shown.transmit);
}

namespace {

// Holds no state of its own; each call goes to the function of the same purpose. The two character
// calls do nothing, since Phone sends voice and has no text to buffer.
class PhoneTransceiver final : public common::Transceiver
{
public:
    void Initialize() override { PhoneXcvr::Initialize(); }
    void Enable() override { PhoneXcvr::Enable(); }
    void Disable() override { PhoneXcvr::Disable(); }
    void Terminate() override { PhoneXcvr::Terminate(); }
    void StartTransmit() override { PhoneXcvr::StartTransmit(); }
    void StopTransmit() override { PhoneXcvr::StopTransmit(); }
    void AbortTransmit() override { PhoneXcvr::AbortTransmit(); }
    void ClearTXBuffer() override {}
    void TransmitCharacter(qint16) override {}
    bool Transmitting() override { return PhoneTransmitting(); }
};

} // namespace

common::Transceiver &transceiver()
{
    static PhoneTransceiver instance;
    return instance;
}



// Changes the running state only; SaveSoundcardParameter() is what stores the choice.
void SetSoundCard(qint16 device, const QString &name)
{
    state().PhoneSoundcard = device;
    state().PhoneSoundcardName = name;
    common::Common::DebugLog(QStringLiteral("PhoneXcvr.SetSoundCard PhoneSoundcardName = ") + name +
                             QStringLiteral(", PhoneSoundcard = ") + QString::number(device));
}

qint32 PhoneSoundcard()
{
    return state().PhoneSoundcard;
}

void SaveSoundcardParameter()
{
    // The name is written only once the number has been stored, so a failure gives a single
    // report.
    const PhoneState &st = state();
    if (!common::Common::SaveSetting(platform::SettingKey{"Phone", "PhoneSoundcard", "-1"},
                                     QString::number(st.PhoneSoundcard))
        || !common::Common::SaveSetting(kPhoneSoundcardName, st.PhoneSoundcardName))
        common::Common::ReportProgramError(platform::Err::PathFileAccessError,
                                           QStringLiteral("PhoneXcvr.SaveSoundcardParameter"));
}

void SavePhoneOffset()
{
    saveOrReport(kPhoneOffset, config::phoneOffset(), "PhoneXcvr.SavePhoneOffset");
}

// The mode is saved and shown in the frame title, as in "Phone receive (SSB)", even when the radio
// command is suppressed.
void NewXcvrMode()
{
    PhoneState &st = state();
    const QString mode = config::phoneXcvrMode();
    saveOrReport(kXcvrMode, mode, "PhoneXcvr.NewXcvrMode");
    PhonePanel *panel = shellLinks().panel();
    if (panel)
        panel->PhoneReceiveFrame->setTitle(QStringLiteral("Phone receive (") + mode +
                                           QLatin1Char(')'));
    // Used up by one call, so that the operator's next choice reaches the radio again.
    if (st.SuppressNextModeCommand) {
        st.SuppressNextModeCommand = false;
        return;
    }
    // In any other operating mode the radio must keep the mode it has.
    if (panel && phoneSelected())
        suitelinks::radio::setXcvrMode(
            xcvrModeToSend(mode, shellLinks().frequencyEntry()));
    UpdateReceiveFrequency();
}

void SavePhonePTTEnable()
{
    if (state().InitializingSettings)
        return;
    saveOrReport(kPhonePTTEnable, config::phonePttEnabled() ? QStringLiteral("1") : QStringLiteral("0"),
                 "PhoneXcvr.SavePhonePTTEnable");
}


// --- What the suite links' spot directives reach ------------------------------------

void SetFreqMode(const QString &mode, const QString &frequency, const QString &qsx)
{
    common::Common::DebugLog(QStringLiteral("PhoneXcvr.SetFreqMode"));
    // The result has two layers: an error means the spot could not be worked out, while a good
    // result without a move means there is nothing to do.
    const platform::Result<std::optional<SpotMove>> worked =
        spotMove(mode, frequency, qsx, config::phoneOffset());
    if (!worked) {
        common::Common::ReportProgramError(
            worked.error(), QStringLiteral("PhoneXcvr.SetFreqMode, thePhoneMode = ") + mode +
                                QStringLiteral(", theFreq = ") + frequency +
                                QStringLiteral(", theQSX = ") + qsx);
        return;
    }
    const ShellLinks &links = shellLinks();
    PhoneState &st = state();
    if (!*worked || !links.panel()) {
        // Cleared so that a suppression left by an earlier spot does not swallow the operator's
        // next mode choice.
        st.SuppressNextModeCommand = false;
        return;
    }
    const SpotMove &move = **worked;
    // If Phone is yet to be selected, the next NewXcvrMode() must stay silent, because
    // xcvrFreqMode() below already sends the mode with the frequency.
    st.SuppressNextModeCommand = !phoneSelected();
    config::selectPhoneXcvrMode(move.comboMode);
    links.setQsoFrequency(move.qsoKHz);
    letPendingEventsRun();
    // Phone is selected exactly once, either before or after the frequency command, as the
    // worked-out move says.
    if (move.phoneBeforeFrequency)
        links.selectMode(Index::Phone);
    suitelinks::radio::xcvrFreqMode(move.qsoKHz, mode, QString());
    if (!move.phoneBeforeFrequency)
        links.selectMode(Index::Phone);
    links.setReceiveFrequency(move.receiveKHz);
    if (move.split)
        suitelinks::radio::setXcvrSplit(qsx, false, false);
    // Queued handlers may still change the boxes, so they run before the captions are worked out
    // from them.
    letPendingEventsRun();
    UpdateReceiveFrequency();
    common::Common::DebugLog(QStringLiteral("PhoneXcvr.SetFreqMode complete."));
}

} // namespace PhoneXcvr

} // namespace phone
