/*
 * Decides what each host command means without carrying it out. dispatch() checks the value,
 * updates the kept parameters, and returns reports for the host and actions for the caller. A
 * value refused by its check leaves the parameters alone and yields a single Log action. The kept
 * state carries over from call to call, so the answer to a parameter request depends on the
 * commands before it.
 */
#include "rttyengine/EngineCommands.h"

#include "rtty/protocol/EngineProtocol.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace rttyengine {

namespace {

constexpr qint32 kLowestTone = 100;
constexpr qint32 kHighestTone = 3900;
constexpr qint32 kLowestShift = 10;
constexpr qint32 kHighestShift = 1500;
constexpr std::array<qint32, 3> kSpeeds{4545, 5000, 7500};
constexpr qint32 kSlashedZero = 216;
constexpr qint32 kHighestSquelch = 1000;

bool toneInRange(qint32 hz)
{
    return hz >= kLowestTone && hz <= kHighestTone;
}

} // namespace

char16_t engineCharacter(qint32 value)
{
    if (value == kSlashedZero)
        return u'0';
    // Zero means no character, which dispatch() takes as a reason to log. 255 passes and 256 does
    // not.
    return value > 0 && value < 0x100 ? char16_t(value) : char16_t(0);
}

// A sound source outside 0 to 2 falls back to 0, so the member starts within the range that
// dispatch() enforces.
EngineCommands::EngineCommands(EngineDefaults defaults, qint32 soundSource)
    : m_defaults(defaults)
    , m_soundSource(soundSource >= 0 && soundSource <= 2 ? soundSource : 0)
{
    m_parameters.rxMark = m_parameters.txMark = defaults.mark;
    m_parameters.rxSpace = defaults.mark + defaults.shift;
    m_parameters.txShift = defaults.shift;
}

qint32 EngineCommands::nearestSpeed(qint32 speedCenti)
{
    qint32 best = kSpeeds[0];
    // 4700 is 155 from 4545 and 300 from 5000, so it gives 4545. The strict comparison keeps the
    // slower speed on a tie, as with 6250. The differences are taken in 64 bits because an extreme
    // value would overflow 32.
    for (qint32 speed : kSpeeds)
        if (std::llabs(qint64(speed) - speedCenti) < std::llabs(qint64(best) - speedCenti))
            best = speed;
    return best;
}

EngineOutcome EngineCommands::dispatch(int code, qint32 value)
{
    EngineOutcome out;
    EngineParameters &p = m_parameters;
    const auto act = [&out](EngineAction action, qint32 v = 0) { out.actions.push_back({action, v}); };
    // The log action carries the command code, not the refused value.
    const auto log = [&] { act(EngineAction::Log, code); };
    switch (code) {
    case Command::RXM_HOST_HANDLE:
        act(EngineAction::TakeHost, value);
        break;
    case Command::RXM_EXIT:
        act(EngineAction::Exit);
        break;
    case Command::RXM_PTT:
        switch (value) {
        case Ptt::Abort: act(EngineAction::Abort); break;
        case Ptt::StopWhenEmpty: act(EngineAction::StopWhenEmpty); break;
        case Ptt::Transmit: act(EngineAction::Transmit); break;
        case Ptt::ClearBuffer: act(EngineAction::ClearBuffer); break;
        default: log(); break;
        }
        break;
    case Command::RXM_CHAR:
        if (const char16_t c = engineCharacter(value))
            act(EngineAction::QueueCharacter, c);
        else
            log();
        break;
    case Command::RXM_REQUEST_PARAMETERS:
        // The shift is worked out from the two receive tones, so it cannot disagree with them; it
        // is negative when mark lies above space.
        out.reports = {{Report::MMTTY_SPEED, p.speedCenti},
                       {Report::MMTTY_MARK, p.rxMark},
                       {Report::MMTTY_SPACE, p.rxSpace},
                       {Report::MMTTY_SHIFT, p.rxSpace - p.rxMark},
                       {Report::MMTTY_SWITCH, p.switchWord}};
        break;
    case Command::RXM_SET_SPEED:
        if (value <= 0) {
            log();
            break;
        }
        p.speedCenti = nearestSpeed(value);
        out.reports.push_back({Report::MMTTY_SPEED, p.speedCenti});
        break;
    case Command::RXM_SET_MARK:
    case Command::RXM_SET_SPACE:
        // Each tone is checked alone, never against the other, so the two can be set in either
        // order.
        if (!toneInRange(value)) {
            log();
            break;
        }
        (code == Command::RXM_SET_MARK ? p.rxMark : p.rxSpace) = value;
        act(EngineAction::TonesChanged);
        break;
    case Command::RXM_SET_SWITCH:
        p.switchWord = value;
        act(EngineAction::SwitchChanged);
        break;
    case Command::RXM_SET_DEFAULTS:
        p.rxMark = p.txMark = m_defaults.mark;
        p.rxSpace = m_defaults.mark + m_defaults.shift;
        p.txShift = m_defaults.shift;
        act(EngineAction::TonesChanged);
        break;
    case Command::RXM_SET_DEFAULT_FREQ: {
        // The mark is in the low 16 bits and the shift in the high 16: 13109200 is 200 × 65536 +
        // 2000, a mark of 2000 with a shift of 200.
        const qint32 mark = value & 0xFFFF;
        const qint32 shift = (value >> 16) & 0xFFFF;
        // The upper tone is checked too: a mark of 3800 with a shift of 200 would put space at
        // 4000, above the limit.
        if (!toneInRange(mark) || shift < kLowestShift || shift > kHighestShift
            || !toneInRange(mark + shift)) {
            log();
            break;
        }
        p.txMark = mark;
        p.txShift = shift;
        act(EngineAction::TonesChanged);
        break;
    }
    case Command::RXM_SET_SQUELCH:
        // Squelch is clamped, not refused: 1500 is kept as 1000 and -4 as 0.
        p.squelch = std::clamp(value, 0, kHighestSquelch);
        act(EngineAction::ReceiverChanged);
        break;
    case Command::RXM_SET_NOTCH:
        if (!toneInRange(value)) {
            log();
            break;
        }
        m_notch = value;
        act(EngineAction::ReceiverChanged);
        break;
    case Command::RXM_SOUND_SOURCE:
        if (value < 0 || value > 2) {
            log();
            break;
        }
        // Choosing the present source again returns an empty outcome, without even a log action.
        if (value != m_soundSource) {
            m_soundSource = value;
            act(EngineAction::SoundSourceChanged, value);
        }
        break;
    case Command::RXM_SET_DISPLAY:
        m_display = value;
        // One display word causes two actions, the receiver's first and the window's last.
        act(EngineAction::ReceiverChanged);
        act(EngineAction::DisplayChanged, value);
        break;
    case Command::RXM_SHOW_SETUP:
        act(EngineAction::ShowSetup);
        break;
    case Command::RXM_PORT_UPDATED:
        act(EngineAction::ReopenPort);
        break;
    case Command::RXM_SUSPEND:
        if (value == 1)
            act(EngineAction::Suspend);
        else if (value == 0)
            act(EngineAction::Resume);
        else
            log();
        break;
    case Command::RXM_PROFILE:
        // Two separate ranges share this command: a plain number loads that profile, and the same
        // number plus kProfileStore stores it.
        if (value >= 0 && value < kProfiles)
            act(EngineAction::LoadProfile, value);
        else if (value >= kProfileStore && value < kProfileStore + kProfiles)
            act(EngineAction::StoreProfile, value - kProfileStore);
        else
            log();
        break;
    default:
        log();
        break;
    }
    return out;
}

} // namespace rttyengine
