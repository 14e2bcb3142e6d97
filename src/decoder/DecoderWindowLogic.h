#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <array>

namespace platform {
class SettingsStore;
}

namespace decoder {

struct DecoderState;
class DecoderOutput;

// The stored rectangle when it lies on a monitor; else the same size
// centred in the monitor nearest to it.
QRect PlaceOnScreens(const QRect &stored, const QList<QRect> &screens);

// The right edges of the status bar's six parts.
std::array<int, 6> StatusPartEdges(int displayWidth, int clientWidth);

// Writes left, top, width and height (five digits after a move, four after
// a size change); nothing while the window is far off the screen.
void SaveWindowPosition(platform::SettingsStore &store, const QRect &frame, bool afterMove);

// The name a decode mode shows on its button.
QString DecodeModeName(int mode);

// The button bar's decode-mode button: the next mode, its receive path and
// filter, stored; the button shows its name.
void StepDecodeMode(DecoderState &state, platform::SettingsStore &store, DecoderOutput &output);

// Status part 2 as the window shows it at creation: the net switch in the
// two audio modes that follow it, "  FSK" otherwise.
QString NetStatusText(int txMode, int netOn);

} // namespace decoder
