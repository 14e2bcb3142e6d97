/*
 * Decides which lines a key or PTT change has to set, without touching a port. keyWrite gives at
 * most one write and pttWrites an ordered list, both for the caller to carry out. The results
 * depend on the arguments alone, so the caller must pass the current state each time.
 */
#include "cw/KeyRoute.h"

namespace cw {

KeyWrite keyWrite(const KeyRouteState &state, bool down)
{
    using Line = KeyWrite::Line;
    const int level = down ? 1 : 0;
    switch (state.keyingMode) {
    case 0:
        return {Line::CwPortRts, level};
    case 1:
        return {Line::CwPortDtr, level};
    case 2:
        if (!state.parallelSelected || state.parallelBase == 0 || !state.parallelUsable)
            return {};
        // Register 0 is data and any other number control; the bytes for down and up come from the
        // state, not from the level.
        return {state.parallelRegister == 0 ? Line::ParallelData : Line::ParallelControl,
                down ? state.parallelKeyDown : state.parallelKeyUp};
    case 7:
        return state.pttPortOpen ? KeyWrite{Line::PttPortRts, level} : KeyWrite{};
    case 8:
        return state.pttPortOpen ? KeyWrite{Line::PttPortDtr, level} : KeyWrite{};
    case 3:
        if (!state.xcvrCtrlKeyingEnabled)
            return {};
        return {down ? Line::XcvrCtrlKeyDown : Line::XcvrCtrlKeyUp, level};
    default:
        return {};
    }
}

int parallelControlValue(bool radioSelection, int radio, bool transmitting)
{
    if (!radioSelection)
        return 10;
    // Two radio bits on pins 14 and 16, the transmit state on pin 17; the
    // port inverts pins 14 and 17.
    const int v = 2 * (radio & 3) + (transmitting ? 8 : 0);
    // Radio 1 transmitting makes v 10 and the result 0; receiving, v is 2 and the result 8. Radio
    // 0 receiving gives 10, the same as without radio selection.
    return ((v & 2) ^ 2) + (v & 4) + ((v & 8) ^ 8);
}

int radioFromText(const QString &text)
{
    bool converts = false;
    const int radio = text.trimmed().toInt(&converts);
    return converts && radio >= 0 ? radio : 0;
}

bool isTransmitTrigger(const QString &text)
{
    // The zero character is appended so that it ends a word too.
    static const QString kWordEnds = QStringLiteral(" \r\n.,!;:?-+\\&[]=*`~") + QChar(0);
    return text.size() == 1 && kWordEnds.contains(text.at(0));
}

std::vector<PttLineWrite> pttWrites(common::PttMethod method, int keyingMode, bool on)
{
    using Line = PttLineWrite::Line;
    switch (method) {
    case common::PttMethod::DTR:
        return {{Line::Dtr, on}};
    case common::PttMethod::RTS:
        return {{Line::Rts, on}};
    case common::PttMethod::RTSAndDTR:
        // Mode 7 keys RTS, so setting it here as well would disturb the keying.
        if (keyingMode == 7)
            return {{Line::Dtr, on}};
        if (keyingMode == 8)
            return {{Line::Rts, on}};
        return {{Line::Rts, on}, {Line::Dtr, on}};
    case common::PttMethod::XcvrControl:
        return {{on ? Line::XcvrTransmit : Line::XcvrReceive, on}};
    case common::PttMethod::None:
        break;
    }
    return {};
}

} // namespace cw
