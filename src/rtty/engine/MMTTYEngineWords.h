#pragma once

#include "rtty/protocol/EngineProtocol.h"

#include <QtGlobal>
#include <array>

namespace rtty {

// The engine's two 32-bit words of settings: the switch word (message code
// 11) and the display word (code 14). Bits of the display word: 0-2 the
// spectrum width, 8 the large XY scope, 10-11 the XY quality, 12 the XY
// display.
namespace EngineWord {
constexpr int ReverseBit = rttyengine::SwitchBit::Reverse; // switch word
constexpr int USOSBit = rttyengine::SwitchBit::USOS;       // switch word
constexpr int AFCBit = rttyengine::SwitchBit::Afc;
constexpr int NetBit = rttyengine::SwitchBit::Net;
constexpr int BPFBit = rttyengine::SwitchBit::Bpf;
constexpr int NotchBit = rttyengine::SwitchBit::Notch;
constexpr int SquelchBit = rttyengine::SwitchBit::Squelch;
constexpr int NotchSecondBit = rttyengine::SwitchBit::NotchSecond;
constexpr int NotchClearBit = 14; // cleared whenever the notch bits are written
constexpr int DPFBit = rttyengine::SwitchBit::Dpf;
// The operator's own switches, kept across a profile recall: AFC, net,
// squelch, reverse, unshift on space and the keyboard-mode bits 15, 17, 18.
constexpr qint32 RestoreMask = 426892;
constexpr int XYSizeBit = 8; // display word
constexpr int XYDisplayBit = 12;
} // namespace EngineWord

// The word with 2 to the power `bit` set (on) or cleared.
qint32 withBit(qint32 word, int bit, bool on);
// The notch shown on: bits 6 and 13 both set.
bool notchOn(qint32 word);
// Both notch bits set or cleared, bit 14 cleared.
qint32 withNotch(qint32 word, bool on);
// A recalled profile's word with the operator's own switches put back.
qint32 restoredSwitchWord(qint32 profileWord, qint32 savedWord);
// The pending controls (0 AFC, 1 BPF, 2 Notch, 3 DPF; -1 none, 1 on, other
// values off) applied to the word; the controls return to -1.
qint32 withPendingControls(qint32 word, std::array<qint16, 4> &pending);

// Bits 10 and 11 replaced by the quality 0-3.
qint32 withXYQuality(qint32 display, int quality);
// Bits 0 to 2 replaced by the width index 0-5 (0 Auto, then 500 to 3000 Hz).
qint32 withFFTWidth(qint32 display, int width);
// Bits 4 and 5 replaced by the FFT gain 0-3, bits 6 and 7 by the FFT response 0-3.
qint32 withFFTGain(qint32 display, int gain);
qint32 withFFTResponse(qint32 display, int response);

// The RTTY waterfall's 256 colours by signal level, as 0x00BBGGRR: 0 grey
// ramps, 1 "synthetic" (black, blue, cyan, yellow, white).
std::array<quint32, 256> waterfallColorTable(int index);

} // namespace rtty
