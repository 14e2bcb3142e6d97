// The broadband monitor's operations as the transceiver's callers reach
// them: the monitor state across enabling, transmitting and receiving, the
// timers, the settings' savers, and forwards into the monitor's own work,
// which reads the live configuration and writes both broadband windows
// through the adapters here.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"
#include "psk/PSKSpec.h"
#include "psk/PSKXcvr.h"
#include "psk/PSKXcvrState.h"
#include "psk/PskShellLinks.h"
#include "pskengine/EngineCalls.h"


namespace psk::PSKXcvr {

namespace {

using common::BroadbandKeys;

// States 1 and 4 wait 2000 ms before the tick that sets the working squelch; in state 2 a pass
// then follows 200 ms after the end of the one before.
constexpr int kWaitingMs = 2000;
constexpr int kRunningMs = 200;
constexpr qint16 kMonitorAFCLimitHz = 1000;

QString monitorName(const char *procedure)
{
    return QLatin1String("PSKXcvr.") + QLatin1String(procedure);
}

template <typename Body> void monitorTrap(const char *procedure, Body &&body)
{
    common::trapErrors(monitorName(procedure), std::forward<Body>(body));
}

// A write that fails is reported under the calling procedure's name and is not handed back, so
// callers cannot tell it from a success and carry on.
void monitorSave(const platform::SettingKey &key, const QString &value, const char *procedure)
{
    if (!common::Common::SaveSetting(key, value))
        common::Common::ReportProgramError(platform::Err::PathFileAccessError,
                                           monitorName(procedure));
}

QString monitorFlag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Text that does not convert to a qint16 counts as 0, so a box with unreadable text and a box set
// to 0 give the same value.
qint16 boxNumber(config::MonitorBox box)
{
    return platform::textToInt16(config::monitorBox(box)).valueOr(0);
}

void stopTimer()
{
    shellLinks().stopMonitorTimer();
}

void restartTimer(int intervalMs)
{
    shellLinks().restartMonitorTimer(intervalMs);
}

bool pskModeButtonSet()
{
    return common::isPskMode(shellLinks().currentMode());
}

// The main receiver's modulation with its rate offset; BPSK LSB is sent as BPSK.
std::optional<qint32> monitorModeCode()
{
    // Read from the state at the moment of the call; the result can be empty, and switchOn and
    // recentre are handed that empty value as it is.
    const qint16 index = state().ReceiveModulationIndex;
    return PSKSpec::RXPSKModeCode(index == 5 ? 0 : index);
}

// Holds no data of its own: settings are read afresh from the configuration and the state at the
// moment the monitor asks, so a change made while it runs counts from the next read.
class LiveInputs final : public monitor::MonitorInputs
{
public:
    qint16 squelchLevel() const override { return boxNumber(config::MonitorBox::SquelchLevel); }
    qint16 startTrigger() const override { return boxNumber(config::MonitorBox::StartTrigger); }
    qint16 stopTrigger() const override { return boxNumber(config::MonitorBox::StopTrigger); }
    qint16 timeoutMinutes() const override { return boxNumber(config::MonitorBox::Timeout); }
    qint16 sideband() const override { return state().Sideband; }
    double transceiverKHz(bool followTransmitting) const override
    {
        if (followTransmitting)
            return dialKHz(true);
        // Picks which of the two frequency texts stands for the dial. Text that cannot be read as
        // a number gives 0.0, not an error.
        const bool dual = FollowsTransmitFrequency();
        const QString text =
            dual ? shellLinks().qsoFrequencyText() : shellLinks().rigFrequencyText();
        return platform::textToDouble(text).valueOr(0.0);
    }
    float pskOffsetHz() const override
    {
        return platform::textToSingle(config::pskText(config::PskText::PSKOffset),
                                      platform::currentSymbols())
            .valueOr(0.0f);
    }
    bool channelMonitorVisible() const override { return state().ChannelMonitorVisible; }
    bool scrolling() const override { return config::textDisplayMode() == 0; }
};

monitor::MonitorPorts ports()
{
    // The Channel Monitor's rows while its window is loaded; an unloaded
    // window starts with blank rows when it loads.
    static LiveInputs inputs;
    // The ports are put together anew for each call, so a Channel Monitor window loaded or
    // unloaded between two ticks is seen by the next one. The inputs object is static because the
    // ports go on referring to it after this function has returned.
    return {pskengine::processEngine(), inputs, shellLinks().channelMonitorRows(),
            shellLinks().heardList()};
}

} // namespace

// The one instance behind the channel records, the word history, the ticks, the scans and the
// incoming characters. It is built on first use and lives until the program ends, so references to
// its arrays stay valid.
monitor::BroadbandMonitor &MonitorCore()
{
    static monitor::BroadbandMonitor core;
    return core;
}

std::array<MonitorChannelRecord, kMonitorChannels> &MonitorChannelArray()
{
    return MonitorCore().MonitorChannelArray;
}

std::array<monitor::WordSlots, kMonitorChannels> &MonitorWordHistory()
{
    return MonitorCore().MonitorWordHistory;
}

// 0 is off, 1 waits after switching on, 2 is running, 3 is transmitting and 4 waits after a
// transmission. UpdateMonitorEnable sets 0 and 1, MonitorTimerTick 2, SetMonitorTransmit 3 and
// SetMonitorReceive 4.
qint16 MonitorState()
{
    return state().MonitorState;
}

bool ChannelMonitorVisible()
{
    return state().ChannelMonitorVisible;
}

qint16 MonitorSearchRange()
{
    return monitor::MonitorSearchRange();
}

qint16 CenterFreq(qint16 channel)
{
    return monitor::CenterFreq(channel, state().Sideband);
}

bool NearCenterFreq(qint16 channel, qint16 frequencyHz)
{
    return monitor::NearCenterFreq(channel, frequencyHz, state().Sideband);
}

// --- Switching on and off, transmitting and receiving -------------------------------------

void UpdateMonitorEnable(bool on)
{
    monitorTrap("UpdateMonitorEnable", [on] {
        State &s = state();
        // Saved before the early returns below, so the choice is kept even when PSK is not enabled
        // and the monitor cannot start now.
        monitorSave(BroadbandKeys::MonitorEnable, monitorFlag(on), "UpdateMonitorEnable");
        if (!on) {
            // Done ahead of the state test, so the window also goes when the monitor itself is
            // already off.
            if (s.ChannelMonitorVisible) {
                s.ChannelMonitorVisible = false;
                shellLinks().unloadChannelMonitor();
            }
            if (s.MonitorState == 0)
                return;
            stopTimer();
            monitor::BroadbandMonitor::switchOff(pskengine::processEngine());
            s.MonitorState = 0;
            display::PSKDisplay::UpdateFreqmarkerDisplay();
            return;
        }
        // Switching on a monitor that is already in states 1 to 4 saves the setting and changes
        // nothing else: the engine is not set up again and the timer keeps its rhythm.
        if (!s.PSKEnabled || s.MonitorState != 0)
            return;
        monitor::BroadbandMonitor::switchOn(pskengine::processEngine(),
                                            boxNumber(config::MonitorBox::AFC),
                                            monitorModeCode(), s.Sideband);
        s.MonitorState = 1;
        // The squelch is not set here. The first tick, 2000 ms from now, finds state 1, applies
        // the configured squelch and moves on to state 2.
        restartTimer(kWaitingMs);
        display::PSKDisplay::UpdateFreqmarkerDisplay();
        shellLinks().showHeard();
        if (config::channelMonitorChecked()) {
            shellLinks().showChannelMonitor();
            s.ChannelMonitorVisible = true;
        }
    });
}

void SetMonitorTransmit()
{
    monitorTrap("SetMonitorTransmit", [] {
        State &s = state();
        stopTimer();
        if (s.MonitorState == 0)
            return;
        // Level 99 stays in force until the first tick after SetMonitorReceive puts the configured
        // level back, unless UpdateMonitorSquelch sets another one in between.
        monitor::BroadbandMonitor::setSquelch(pskengine::processEngine(), 99, 0);
        s.MonitorState = 3;
    });
}

void SetMonitorReceive()
{
    monitorTrap("SetMonitorReceive", [] {
        State &s = state();
        // Acts on state 3 alone, so a switch to receive that had no SetMonitorTransmit before it
        // leaves a running or waiting monitor undisturbed.
        if (s.MonitorState != 3)
            return;
        restartTimer(kWaitingMs);
        s.MonitorState = 4;
    });
}

void SetMonitorSquelch()
{
    monitorTrap("SetMonitorSquelch", [] {
        // Takes level and speed from the live configuration, not from the saved settings. Speed 0
        // stays 0 and all other values are passed on as 1.
        monitor::BroadbandMonitor::setSquelch(pskengine::processEngine(),
                                              boxNumber(config::MonitorBox::SquelchLevel),
                                              config::monitorSquelchSpeed() == 0 ? 0 : 1);
    });
}

void MonitorTimerTick()
{
    monitorTrap("MonitorTimerTick", [] {
        State &s = state();
        switch (s.MonitorState) {
        case 0:
            // A tick that still arrives after switching off ends the timer and does nothing more.
            stopTimer();
            break;
        case 1:
        case 4:
            stopTimer();
            // The squelch is set before the state becomes 2, so the first pass, 200 ms later,
            // already works with the configured level.
            SetMonitorSquelch();
            restartTimer(kRunningMs);
            s.MonitorState = 2;
            break;
        case 2:
            // The timer rests during the pass and is started again afterwards, so a slow pass
            // delays the next one instead of having ticks pile up behind it.
            stopTimer();
            // A pass that fails has been reported; the monitor runs on.
            MonitorCore().MonitorTimerTick(ports());
            restartTimer(kRunningMs);
            break;
        // State 3 ends up here: a late tick during a transmission neither scans nor restarts the
        // timer. SetMonitorReceive starts it again.
        default:
            break;
        }
    });
}

void ScanMonitorChannels()
{
    MonitorCore().ScanMonitorChannels(ports());
}

void ResetMonitor()
{
    MonitorCore().ResetMonitor(ports());
}

// --- Settings ---------------------------------------------------------------------------

void SetChannelMonitor(bool visible)
{
    monitorTrap("SetChannelMonitor", [visible] {
        common::Common::DebugLog(QStringLiteral("PSKXcvr.SetChannelMonitor, Enable = ") +
                                 (visible ? QStringLiteral("True") : QStringLiteral("False")));
        // The flag and the saved setting follow the choice in any mode, while the window itself is
        // shown or hidden only when a PSK mode is selected.
        state().ChannelMonitorVisible = visible;
        if (pskModeButtonSet()) {
            if (visible)
                shellLinks().showChannelMonitor();
            else
                shellLinks().hideChannelMonitor();
        }
        monitorSave(BroadbandKeys::MonitoringChannels, monitorFlag(visible), "SetChannelMonitor");
    });
}

void UpdateMonitorAFC(qint16 &limit)
{
    // The cap is written back to the caller: 1500 becomes 1000, while 400 stays as it is. The
    // engine and the setting below get this capped value.
    limit = std::min(limit, kMonitorAFCLimitHz);
    const qint16 hz = limit;
    monitorTrap("UpdateMonitorAFC", [hz] {
        // With the monitor off the engine is left alone; switchOn passes the limit from the AFC
        // box when the monitor next starts.
        if (state().MonitorState != 0)
            monitor::BroadbandMonitor::setAFCLimit(pskengine::processEngine(), hz);
        monitorSave(BroadbandKeys::MonitorAFCLimit, QString::number(hz), "UpdateMonitorAFC");
    });
}

void UpdateMonitorSquelch(qint16 level, qint16 speed)
{
    monitorTrap("UpdateMonitorSquelch", [level, speed] {
        // Also while transmitting: the channels open at once.
        if (state().MonitorState != 0)
            monitor::BroadbandMonitor::setSquelch(pskengine::processEngine(), level, speed);
        // Saved in any state. With the monitor off nothing goes to the engine, and the first tick
        // after switching on reads the level from its box.
        monitorSave(BroadbandKeys::MonitorSquelchLevel, QString::number(level),
                    "UpdateMonitorSquelch");
        monitorSave(BroadbandKeys::MonitorSquelchSpeed, QString::number(speed),
                    "UpdateMonitorSquelch");
    });
}

// The two triggers and the timeout are saved without a call to the engine: the monitor reads them
// from their boxes through LiveInputs.
void UpdateMonitorDecodingStartTrigger(qint16 value)
{
    monitorSave(BroadbandKeys::MonitorDecodingStartTrigger, QString::number(value),
                "UpdateMonitorDecodingStartTrigger");
}

void UpdateMonitorDecodingStopTrigger(qint16 value)
{
    monitorSave(BroadbandKeys::MonitorDecodingStopTrigger, QString::number(value),
                "UpdateMonitorDecodingStopTrigger");
}

void UpdateMonitorTimeout(qint16 value)
{
    monitorSave(BroadbandKeys::MonitorTimeout, QString::number(value), "UpdateMonitorTimeout");
}

void UpdateMonitorModulation()
{
    monitorTrap("UpdateMonitorModulation", [] {
        monitor::BroadbandMonitor::recentre(pskengine::processEngine(), monitorModeCode(),
                                            state().Sideband);
    });
}

void UpdateChannelMonitorFont()
{
    monitorTrap("UpdateChannelMonitorFont", [] { shellLinks().refontChannelMonitor(); });
}

// --- Characters ---------------------------------------------------------------------------

void SaveMonitorChar(qint32 character, qint32 channel)
{
    MonitorCore().SaveMonitorChar(character, channel);
}

void HandleNewMonitorChar()
{
    MonitorCore().HandleNewMonitorChar(ports());
}

} // namespace psk::PSKXcvr
