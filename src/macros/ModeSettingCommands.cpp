// The macro commands that change the mode with the PSK modulation, the RTTY
// engine's switches, speed, shift and channel, the external modem's speed
// and shift, and what the tuning display follows.
#include "config/LiveSettings.h"
#include "macros/MacroShellLinks.h"
#include "macros/MorvaneMacros.h"
#include "platform/Numbers.h"
#include "psk/PSKXcvr.h"
#include "psk/PskPanel.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/modem/RTTYModemModule.h"
#include "rtty/RttyPanel.h"
#include "suitelinks/PSKDDEClient.h"

#include <QCheckBox>

namespace macros {

namespace {

// The GetMMTTYState value at which a switch goes to the panel; with another value engineSwitch
// hands it to the module.
constexpr qint16 kEngineRunning = 2;

struct ModeWord
{
    const char *word;
    qint16 lsb;  // receive modulation button for "lsb"; -1 none (not PSK)
    qint16 usb;  // for any other sideband word
    qint16 mode; // mode button
};

// The mode numbers are those modeName turns into names: 0 PSK31, 2 PSK63, 5 PSK125, 1 RTTY, 3 CW,
// 4 Phone. Words are matched whole and by case, so two names for one mode, such as psk63 and
// bpsk63, need a row each.
constexpr ModeWord kModeWords[] = {
    {"bpsk", 5, 0, 0},    {"qpsk", 2, 1, 0},    {"psk63", 5, 0, 2},   {"bpsk63", 5, 0, 2},
    {"qpsk63", 2, 1, 2},  {"psk125", 5, 0, 5},  {"bpsk125", 5, 0, 5}, {"qpsk125", 2, 1, 5},
    {"rtty", -1, -1, 1},  {"cw", -1, -1, 3},    {"phone", -1, -1, 4}};

void modulation(const MacroShellLinks &links, const QString &argument)
{
    // The first blank parts the mode word from the sideband: "qpsk63 lsb" selects modulation
    // button 2 and mode 2, "qpsk63" alone modulation button 1 and mode 2. An unknown word is
    // logged and changes nothing.
    const qsizetype blank = argument.indexOf(QLatin1Char(' '));
    const QString word = (blank < 0 ? argument : argument.left(blank)).trimmed();
    const QString sideband = blank < 0 ? QString() : argument.mid(blank + 1).trimmed();
    common::Common::DebugLog(
        QStringLiteral("MorvaneMacros.ExpandMacroContents: setting mode to ") + word);
    for (const ModeWord &m : kModeWords) {
        if (word != QLatin1String(m.word))
            continue;
        // The modulation goes first, so it is already chosen when the mode changes.
        if (m.lsb >= 0)
            config::selectPskOption(config::PskOption::RcvModulation,
                                    sideband == QLatin1String("lsb") ? m.lsb : m.usb);
        // A mode that is already current isn't set again.
        if (!links.isMode(m.mode))
            links.setMode(m.mode);
        return;
    }
}

void engineSwitch(const MacroShellLinks &links, const QString &argument)
{
    // The switches belong to the engine, so outside RTTY, or with the engine disabled, the command
    // does nothing.
    if (!links.isMode(1) || !config::mmttyEnabled())
        return;
    const qsizetype blank = argument.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return;
    const QString name = argument.left(blank).trimmed();
    // Anything but "on" counts as off: "notch on" gives control 2 the value 1, "notch yes" the
    // value 0.
    const qint16 value = argument.mid(blank + 1).trimmed() == QLatin1String("on") ? 1 : 0;
    // The position in this list is the control number given to both the module and the panel, so
    // the order must not change.
    const char *const switches[] = {"afc", "bpf", "notch", "dpf"};
    for (qint16 control = 0; control < 4; ++control) {
        if (name != QLatin1String(switches[control]))
            continue;
        // Kept by the engine module until the engine runs.
        if (rtty::MMTTYModule::GetMMTTYState() != kEngineRunning)
            rtty::MMTTYModule::SetControl(control, value);
        else
            links.rtty()->setEngineSwitch(control, value == 1);
        return;
    }
}

void tuningFrequency(const MacroShellLinks &links, const QString &argument)
{
    const qint16 selector = argument == QLatin1String("rx")       ? 0
                            : argument == QLatin1String("tx")     ? 1
                            : argument == QLatin1String("tx_ind") ? 2
                                                                  : -1;
    // A word other than rx, tx and tx_ind ends here, before a VFO is selected.
    if (selector < 0)
        return;
    const bool rtty = links.isMode(1);
    if (!rtty && links.family() != common::ModeFamily::PSK)
        return;
    if (!rtty && selector > 0)
        links.psk()->setSplit(false);
    // rx goes with the main VFO, tx and tx_ind with the sub VFO. The display is told the selector
    // before its scale is drawn, so that the drawing follows the new choice.
    if (selector == 0)
        suitelinks::PSKDDEClient::SelectMainVFO();
    else
        suitelinks::PSKDDEClient::SelectSubVFO();
    if (rtty) {
        rtty::MMTTYModule::SetTuningDisplayFrequencyVFO(selector);
        rtty::MMTTYModule::DrawFrequencyScale();
    } else {
        psk::PSKXcvr::SetTuningDisplayFrequencyVFO(selector);
        psk::PSKXcvr::DrawFrequencyScale();
    }
}

} // namespace

CommandOutcome MorvaneMacros::modeSetting(const ScannedCommand &command, bool run, QString &output)
{
    const QString &cmd = command.cmd;
    // A preview shows the command in its brackets and changes no setting.
    if (!run) {
        output += QLatin1Char('<') + cmd + QLatin1Char('>');
        return CommandOutcome::done();
    }
    const MacroShellLinks &links = shellLinks();
    if (!links.window())
        return CommandOutcome::done();
    const QLatin1String keyword(commandTable()[std::size_t(command.entry)].keyword);
    const auto is = [&](const char *name) { return keyword == QLatin1String(name); };
    // The keyword in the table includes its colon, so "rtty: afc on" leaves "afc on".
    const QString argument = cmd.mid(keyword.size()).trimmed();

    if (is("modulation:")) {
        modulation(links, argument);
    } else if (is("rtty:")) {
        engineSwitch(links, argument);
    } else if (is("scrttybaud:")) {
        // NewSpeed takes no argument, so the new speed is stored before the call.
        config::setRttyText(config::RttyText::Speed, argument);
        rtty::MMTTYModule::NewSpeed();
    } else if (is("scrttyshift:")) {
        // If the box's text is no 16-bit number after the store, the engine gets shift 0.
        config::setRttyText(config::RttyText::Shift, argument);
        // The box may rewrite what it was given: its text is the shift.
        rtty::MMTTYModule::NewShift(
            platform::textToInt16(config::rttyText(config::RttyText::Shift)).valueOr(0));
    } else if (is("xmrttybaud:")) {
        rtty::RTTYModemModule::SetSpeed(argument);
    } else if (is("xmrttyshift:")) {
        rtty::RTTYModemModule::SetShift(argument);
    } else if (is("rttychannel:")) {
        // m, l and r select channels 0, 1 and 2; another word leaves the channel as it is.
        const qint16 channel = argument == QLatin1String("m")   ? 0
                               : argument == QLatin1String("l") ? 1
                               : argument == QLatin1String("r") ? 2
                                                                : -1;
        if (channel >= 0)
            config::selectRttyChannel(channel);
    } else if (is("tunefreq:")) {
        tuningFrequency(links, argument);
    }
    return CommandOutcome::done();
}

} // namespace macros
