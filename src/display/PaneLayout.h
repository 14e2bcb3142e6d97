#pragma once

#include "common/ErrorTrap.h"
#include "common/WindowPlacement.h"
#include "platform/Numbers.h"

#include <QSize>
#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

namespace display::PSKDisplay::detail {

// The display keeps lengths in twips; they become pixels rounded half to even.
inline int toPixels(qint64 twips)
{
    return int(platform::roundHalfEven(double(twips) / common::Common::kTwipsPerPixel));
}

inline qint32 toTwips(int pixels)
{
    return pixels * common::Common::kTwipsPerPixel;
}

inline constexpr int kShareColumns = 5;
inline constexpr int kSplitterHeight = 4; // pixels

// What the layout engine and the pane shares keep between calls.
struct LayoutState
{
    bool LayoutEnabled = false; // from the first ResizeWindow on
    bool ResizeInProgress = false;
    float HzPerPixel = 4000.0f / 1024.0f;
    qint32 PaneGap = 6;         // pixels
    qint32 TwipsPerPixelY = 15; // the window's twips per pixel
    std::array<float, 3> PaneFontSizes{10, 10, 10}; // points, as loaded at start-up
    // share(pane, column): columns 0 PSK, 1 RTTY, 3 CW, 4 Phone.
    std::array<std::array<double, kShareColumns>, 3> PaneShare{};
    std::array<double, 3> SavedPSKPaneShare{};
    // Set by InitializePosition: the main window's height without client
    // area, twips; 405 for a start minimised or maximised.
    qint32 WindowFrameHeight = 0;
    // The main window's least size with its frame, pixels, as the last
    // ResizeWindow found it; empty before the first.
    QSize LeastOuterSize;
};

LayoutState &layout();
// Start-up: the layout disabled until the first ResizeWindow, no resize running.
void resetLayout();

// The display mode number of the selected mode button: 0 PSK, 1 RTTY, 3 CW,
// 4 Phone; none while no button is set.
std::optional<int> displayMode();

// The waterfall's designed height, as the start-up measures it (tests).
void setOriginalWaterfallHeightTwips(qint32 twips);

// Start-up: the stored shares and font sizes, no pane maximised.
void loadPaneLayout();

// The least pane area, in pixels without the splitters, that gives each of
// the first `panes` panes with a share in `column` one line of its font.
int leastPaneArea(int column, int panes);

// Puts a column's shares back and stores them: a layout too low for its
// panes folds them for that layout only.
void keepShares(int column, const std::array<double, 3> &shares);

// Start-up: the transmit pane's lines and the size button's picture.
void loadKeyboardLines();

// The folders last used to save pane text and to pick a file to send.
QString &saveFileFolder();
QString &transmitFileFolder();

// Runs a staged operation; an error is reported under the name followed by
// ", state = " and the stage reached.
template <typename Body> void trapStaged(const char *name, int &stage, Body &&body)
{
    try {
        body();
    } catch (...) {
        const QString procedure = QLatin1String(name) + QStringLiteral(", state = ")
                                  + QString::number(stage);
        common::trapErrors(procedure, [] { throw; });
    }
}

} // namespace display::PSKDisplay::detail
