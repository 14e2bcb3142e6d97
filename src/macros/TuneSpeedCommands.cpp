// The macro commands that key the transmitter for tuning and change the CW
// speed.
#include "config/LiveSettings.h"
#include "cw/CWXcvr.h"
#include "cw/CwPanel.h"
#include "macros/MacroShellLinks.h"
#include "macros/MorvaneMacros.h"
#include "platform/Numbers.h"
#include "psk/PskPanel.h"
#include "rtty/RttyPanel.h"
#include "suitelinks/PSKDDEClient.h"

#include <QCheckBox>

#include <algorithm>
#include <functional>
#include <limits>

namespace macros {

namespace {

constexpr int kStartCode = 19;
constexpr int kStopCode = 17;
constexpr int kSpeedCode = 1;

// The current mode's tune box; Phone and no mode have none.
struct TuneBox
{
    std::function<bool()> usable = [] { return false; };
    std::function<bool()> on = [] { return false; };
    std::function<void(bool)> set = [](bool) {};
};

template <typename Panel>
TuneBox tuneBoxOf(Panel *panel)
{
    return {[panel] { return panel->tuneUsable(); }, [panel] { return panel->tuneOn(); },
            [panel](bool on) { panel->setTune(on); }};
}

TuneBox tuneBox(const MacroShellLinks &links)
{
    switch (links.family()) {
    case common::ModeFamily::RTTY: return tuneBoxOf(links.rtty());
    case common::ModeFamily::PSK: return tuneBoxOf(links.psk());
    case common::ModeFamily::CW: return tuneBoxOf(links.cw());
    default: return {};
    }
}

} // namespace

CommandOutcome MorvaneMacros::tuneSpeed(const ScannedCommand &command, bool run, QString &output)
{
    const QString &cmd = command.cmd;
    if (!run) {
        output += QLatin1Char('<') + cmd + QLatin1Char('>');
        return CommandOutcome::done();
    }
    const MacroShellLinks &links = shellLinks();
    if (!links.window())
        return CommandOutcome::done();
    if (cmd.startsWith(QLatin1String("tune:"))) {
        const QString argument = cmd.mid(5).trimmed().toLower();
        const TuneBox box = tuneBox(links);
        const bool usable = box.usable();
        const auto set = [&](bool on) {
            ClearTuneOnMacroExecution = !on;
            if (usable) {
                box.set(on);
                output += controlTriple(on ? kStartCode : kStopCode);
            }
        };
        if (argument == QLatin1String("on") || argument == QLatin1String("off"))
            set(argument == QLatin1String("on"));
        else if (argument == QLatin1String("toggle") && usable)
            set(!box.on());
        return CommandOutcome::done();
    }

    const QString argument = cmd.mid(8).trimmed();
    const config::CWKeyingMode keying = config::cwKeyingMode();
    if (argument.toLower() == QLatin1String("pot")) {
        // Speed 0 hands the speed back to the WinKey's own control.
        if (keying == config::CWKeyingMode::WinKey)
            output += controlTriple(kSpeedCode, 0);
        return CommandOutcome::done();
    }
    // Every failing step of a speed change is skipped.
    const platform::Result<qint16> n = platform::textToInt16(argument);
    if (!n)
        return CommandOutcome::done();
    const bool relative =
        argument.startsWith(QLatin1Char('+')) || argument.startsWith(QLatin1Char('-'));
    const int speed = relative ? int(m_cwSpeed) + *n : int(*n);
    if (speed < std::numeric_limits<qint16>::min() || speed > std::numeric_limits<qint16>::max())
        return CommandOutcome::done();
    m_cwSpeed = qint16(speed);
    if (speed <= 0)
        return CommandOutcome::done();
    if (keying == config::CWKeyingMode::ExternalModem
        || keying == config::CWKeyingMode::XcvrCtrlApp) {
        suitelinks::PSKDDEClient::SuppressDDECWSpeedUpdate(false);
        const QString text = QString::number(speed);
        // An unchanged box runs no handler: the speed is applied directly.
        if (links.cw()->wpmText() == text)
            cw::CWXcvr::CWSpeedChange();
        else
            links.cw()->setWpmText(text);
    } else if (keying == config::CWKeyingMode::WinKey) {
        output += controlTriple(kSpeedCode, std::clamp(speed, 5, 64));
    } else {
        output += controlTriple(kSpeedCode, std::min(speed, 64));
    }
    return CommandOutcome::done();
}

} // namespace macros
