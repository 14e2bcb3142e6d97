/*
 * Takes CW operation through its life: settings loaded, the mode entered, left, and ended with the
 * program. Enable, Disable and Terminate each announce themselves to an optional observer and then
 * run their steps in a fixed order inside an error trap. Entering goes to receive first and
 * readies the keying path last; leaving releases the keying device before the frames are hidden
 * and the PTT port is closed. The transceiver object at the end has no state of its own and
 * forwards the common interface to the free functions, which share the live settings and the shell
 * links.
 */
#include "cw/CWXcvr.h"

#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "common/SharedTypes.h"
#include "config/LiveSettings.h"
#include "cw/CWForm.h"
#include "cw/CWXcvrHelpers.h"
#include "cw/CwPanel.h"
#include "cw/CwShellLinks.h"
#include "cw/KeyRoute.h"
#include "cw/WinKeyModule.h"
#include "display/PSKDisplay.h"
#include "platform/ErrorNumbers.h"
#include "platform/SingleByte.h"
#include "suitelinks/radio/RadioControl.h"

#include <QGroupBox>
#include <QLineEdit>

namespace cw::CWXcvr {

namespace detail {

QString procedureName(const char *name)
{
    return QLatin1String("CWXcvr.") + QLatin1String(name);
}

namespace {
// Held in a function so that the slot exists at its first use, whatever the start-up order, and
// handed out by reference so that the setter can replace it.
std::function<void(const char *)> &lifecycleObserver()
{
    static std::function<void(const char *)> observer;
    return observer;
}
} // namespace

void announceStep(const char *procedure)
{
    // An empty std::function tests false here; calling it would throw std::bad_function_call.
    if (const auto &observer = lifecycleObserver())
        observer(procedure);
}

void save(const platform::SettingKey &key, const QString &value)
{
    if (!common::Common::SaveSetting(key, value))
        throw int(platform::Err::PathFileAccessError);
}

bool cwCurrent()
{
    return shellLinks().isMode(common::OperatingMode::CW);
}

} // namespace detail

void SetCWControlVisibility(bool visible)
{
    common::trapErrors(detail::procedureName("SetCWControlVisibility"), [visible] {
        // The CW frames stand where the other modes' frames stand.
        if (CwPanel *panel = shellLinks().panel()) {
            panel->CWReceiveFrame->setVisible(visible);
            panel->CWTransmitFrame->setVisible(visible);
        }
        // Set even without a panel, so the setting follows the mode when there are no frames to
        // show.
        config::setCwDisplayTransmittedCharactersAvailable(visible);
    });
}

void setLifecycleObserver(std::function<void(const char *procedure)> observer)
{
    // An empty function removes the observer again.
    detail::lifecycleObserver() = std::move(observer);
}

void Initialize()
{
    detail::announceStep("Initialize");
    LoadCWSettings();
}

void Enable()
{
    detail::announceStep("Enable");
    // A step that throws leaves the lambda, so the steps after it, such as offering Start, are
    // skipped.
    common::trapErrors(detail::procedureName("Enable"), [] {
        common::Common::DebugLog(QStringLiteral("CWXcvr.Enable"));
        const ShellLinks &links = shellLinks();
        // The display and the modem are both told pane 0, the same pane GetActiveChannel gives.
        display::PSKDisplay::SetReceivePane(0);
        links.modemSetReceivePane(0);
        OpenPTTPort(true);
        config::UpdatePTTPortFrameCaption();
        SetCWControlVisibility(true);
        detail::announceStep("SetReceive");
        SetReceive();
        if (config::cwCheck(config::CwCheck::PTTEnable)) {
            // SetPTT announces nothing itself, so its step is announced here.
            detail::announceStep("SetPTT(False)");
            SetPTT(false);
        }
        UpdateReceiveFrequency();
        suitelinks::radio::setXcvrMode(TargetCWMode());
        links.setStartEnabled(true);
        // The start-up macro runs before the keying path is made ready.
        links.runCwStartupMacro();
        UpdateCWAutoStartStop();
        UpdateCWKeyingMode();
        // The mode is read only now, so a change made by the start-up macro or by
        // UpdateCWKeyingMode is followed.
        if (config::cwKeyingMode() == config::CWKeyingMode::ExternalModem)
            links.modemEnable();
        common::Common::DebugLog(QStringLiteral("CWXcvr.Enable: complete"));
    });
}

void Disable()
{
    detail::announceStep("Disable");
    common::trapErrors(detail::procedureName("Disable"), [] {
        common::Common::DebugLog(QStringLiteral("CWXcvr.Disable"));
        const config::CWKeyingMode mode = config::cwKeyingMode();
        if (mode == config::CWKeyingMode::ExternalModem) {
            // When RTTY is already the operating mode and uses the modem, the modem is switched
            // over instead of being disabled.
            if (shellLinks().isMode(common::OperatingMode::RTTY) && config::rttyModemEnabled()) {
                common::Common::DebugLog(QStringLiteral("CWXcvr.Disable:  calling RTTYModem.Switch"));
                shellLinks().modemSwitch();
            } else {
                common::Common::DebugLog(QStringLiteral("CWXcvr.Disable: calling RTTYModem.Disable"));
                shellLinks().modemDisable();
            }
        } else if (mode == config::CWKeyingMode::WinKey) {
            WinKeyModule::Disable();
        } else {
            // All other keying modes end here, including those that key through the PTT port or
            // the parallel port.
            CWForm::instance().ClosePort();
        }
        SetCWControlVisibility(false);
        AbortTransmit();
        ClearParallelPort();
        ClosePTTPort();
        common::Common::DebugLog(QStringLiteral("CWXcvr.Disable: complete"));
    });
}

void Terminate()
{
    detail::announceStep("Terminate");
    common::trapErrors(detail::procedureName("Terminate"), [] {
        AbortTransmit();
        // Key runs on the element timer's thread and reaches this form's port, so the timer is
        // disabled before the port is closed and the form unloaded.
        if (CWForm *form = CWForm::loaded())
            form->EnableElementTimer(false);
        ClearParallelPort();
        WinKeyModule::Terminate();
        if (CWForm::loaded()) {
            CWForm::instance().ClosePort();
            // Its element timer's thread ends with it.
            CWForm::unload();
        }
        shellLinks().unloadPttPort();
    });
}

void SaveWPM()
{
    CwPanel *panel = shellLinks().panel();
    // Read at each call rather than once, so the text saved below is what the box holds after the
    // speed and weight handlers have run.
    const auto wpmText = [panel] { return panel ? panel->WPM->text() : QString(); };
    // Done even under the start-up flag, so the keying engine gets the loaded values although
    // nothing is applied or saved.
    UpdateKeyingSettings();
    common::Common::DebugLog(
        QStringLiteral("CWXcvr.SaveWPM, IgnoreCWSettingChange = ") +
        (GetIgnoreCWSettingChange() ? QStringLiteral("True") : QStringLiteral("False")));
    // The speed loaded at start-up is neither applied nor saved again.
    if (GetIgnoreCWSettingChange())
        return;
    CWSpeedChange();
    CWWeightChange();
    const QString text = wpmText().trimmed();
    if (text.isEmpty())
        return;
    bool converts = false;
    const int wpm = text.toInt(&converts);
    // Text that is no whole number is stored as 15: "22" gives 22, "22.5" gives 15. An empty box
    // has already returned and leaves the stored speed alone.
    common::Common::SaveSetting(common::CWKeys::WPM, QString::number(converts ? wpm : 15));
}

// The characters that end a word, so that word mode sends what was typed.
bool TransmitTrigger(const QString &text)
{
    return isTransmitTrigger(text);
}

// Worked out afresh from the operating mode, the keying mode and the pane option, so it must be
// called again after one of them changes.
void UpdateCWAutoStartStop()
{
    detail::announceStep("UpdateCWAutoStartStop");
    // The modem takes the pane's control characters itself: typing neither
    // starts nor stops it then. The ticks stay as the operator left them.
    const bool available = !(detail::cwCurrent() &&
                             config::cwKeyingMode() == config::CWKeyingMode::ExternalModem &&
                             config::transmitPaneControlChars());
    config::setCwAutoStartAvailable(available);
    config::setCwAutoStopAvailable(available);
}

qint16 GetActiveChannel()
{
    return 0;
}

namespace {

class CWTransceiver final : public common::Transceiver
{
public:
    // The CWXcvr:: qualifier matters in these forwarders: a bare Initialize() would find this
    // member and call itself without end.
    void Initialize() override { CWXcvr::Initialize(); }
    void Enable() override { CWXcvr::Enable(); }
    void Disable() override { CWXcvr::Disable(); }
    void Terminate() override { CWXcvr::Terminate(); }
    void StartTransmit() override { CWXcvr::StartTransmit(); }
    void StopTransmit() override { CWXcvr::StopTransmit(); }
    void AbortTransmit() override { CWXcvr::AbortTransmit(); }
    void ClearTXBuffer() override { CWXcvr::ClearTXBuffer(); }
    void TransmitCharacter(qint16 code) override
    {
        // Only the low eight bits count: code 321 (0x141) becomes 0x41, the letter A.
        TransmitCharacters(platform::fromSingleByte(QByteArray(1, char(code & 0xFF))));
    }
    bool Transmitting() override { return CWTransmitting(); }
};

} // namespace

common::Transceiver &transceiver()
{
    // Built at the first call and kept until the program ends; callers hold a reference and never
    // delete it.
    static CWTransceiver instance;
    return instance;
}



// --- What the suite links' DDE server reaches ----------------------------------------


} // namespace cw::CWXcvr
