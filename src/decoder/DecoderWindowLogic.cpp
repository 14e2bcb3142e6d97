/*
 * Holds the window's decisions apart from the window itself: where it opens, how the status bar is
 * divided, what is saved and which texts are shown. Most functions only compute a result from
 * their arguments. StepDecodeMode changes shared state as well, and passes the change on to the
 * settings file and the button.
 */
#include "decoder/DecoderWindowLogic.h"

#include "decoder/DecoderOutput.h"
#include "decoder/DecoderSettings.h"
#include "decoder/DecoderSettingsFile.h"

#include "platform/SettingsStore.h"

#include <limits>

namespace decoder {

namespace {
constexpr int kFarLeft = -2000;
constexpr int kFarUp = -200;
constexpr int kFixedEdges[] = {38, 96, 146, 183};
constexpr int kSpectrumEdgeMargin = 61;
constexpr int kNarrowestStatus = 550;

qint64 distanceSquared(const QRect &a, const QRect &b)
{
    // The gap on each axis is 0 where the rectangles overlap on it. QRect's right() is left +
    // width - 1, so a screen 1920 wide at 0 and a window at 2000 are 81 apart. Squares suffice for
    // ranking, so no root is taken.
    const qint64 dx = std::max({0, b.left() - a.right(), a.left() - b.right()});
    const qint64 dy = std::max({0, b.top() - a.bottom(), a.top() - b.bottom()});
    return dx * dx + dy * dy;
}
} // namespace

QRect PlaceOnScreens(const QRect &stored, const QList<QRect> &screens)
{
    if (screens.isEmpty())
        return stored;
    // Overlap with one screen, however small, keeps the stored place.
    for (const QRect &screen : screens)
        if (screen.intersects(stored))
            return stored;
    QRect nearest = screens.front();
    qint64 best = std::numeric_limits<qint64>::max();
    for (const QRect &screen : screens) {
        const qint64 d = distanceSquared(screen, stored);
        // The strict comparison lets the earlier screen in the list win a tie.
        if (d < best) {
            best = d;
            nearest = screen;
        }
    }
    QRect placed = stored;
    // Only the position changes, never the size: a window 600 wide on a screen 1920 wide lands 660
    // from its left edge.
    placed.moveTo(nearest.left() + (nearest.width() - stored.width()) / 2,
                  nearest.top() + (nearest.height() - stored.height()) / 2);
    return placed;
}

std::array<int, 6> StatusPartEdges(int displayWidth, int clientWidth)
{
    // A display width of 331 puts the fifth edge at 392; the last follows the client width but
    // stays at 550 or more.
    return {kFixedEdges[0], kFixedEdges[1], kFixedEdges[2], kFixedEdges[3],
            displayWidth + kSpectrumEdgeMargin, std::max(clientWidth, kNarrowestStatus)};
}

void SaveWindowPosition(platform::SettingsStore &store, const QRect &frame, bool afterMove)
{
    // A frame beyond these limits is not saved, so the position stored earlier stays in the file.
    if (frame.left() < kFarLeft || frame.top() < kFarUp)
        return;
    // Only the padding differs: 88 is written as "00088" or "0088", and ProfileInt reads both as
    // 88.
    const int digits = afterMove ? 5 : 4;
    store.setValue(SorrelinSettings::left, PaddedNumber(frame.left(), digits));
    store.setValue(SorrelinSettings::top, PaddedNumber(frame.top(), digits));
    // The keys named right and bottom receive the width and height, not the edges.
    store.setValue(SorrelinSettings::right, PaddedNumber(frame.width(), digits));
    store.setValue(SorrelinSettings::bottom, PaddedNumber(frame.height(), digits));
}

QString DecodeModeName(int mode)
{
    switch (mode) {
    case Mode::Selectiv: return QStringLiteral("Selectiv");
    case Mode::Spread: return QStringLiteral("Spread");
    case Mode::Flat: return QStringLiteral("Flat");
    default: return QStringLiteral("Flutter");
    }
}

void StepDecodeMode(DecoderState &state, platform::SettingsStore &store, DecoderOutput &output)
{
    DecoderSettings &s = state.settings;
    const int mode = (s.DecodeMode.load() + 1) % 4;
    // Path and filter are stored before the mode, so a thread that sees the new mode and then
    // reads them does not get the previous mode's values. Stepping from Spread gives mode 3, path
    // 1 and filter 0.
    s.RxPath = mode == Mode::Selectiv ? 0 : 1;
    s.FilterFlag = mode == Mode::Spread ? 1 : 0;
    s.DecodeMode = mode;
    store.setValue(SorrelinSettings::RXmode, QString::number(s.RxPath.load()));
    store.setValue(SorrelinSettings::RXFilter, QString::number(s.FilterFlag.load()));
    store.setValue(SorrelinSettings::Decodemode, QString::number(mode));
    output.SetButtonText(ButtonId::DecodeMode, DecodeModeName(mode));
}

QString NetStatusText(int txMode, int netOn)
{
    // PseudoFsk shows the FSK text too, although TxModes::bySoundCard counts it among the sound
    // card modes.
    if (txMode == TxModes::Afsk || txMode == TxModes::Dook)
        return netOn ? QStringLiteral("Net On") : QStringLiteral("Net Off");
    return QStringLiteral("  FSK");
}

} // namespace decoder
