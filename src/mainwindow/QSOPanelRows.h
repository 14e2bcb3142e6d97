#pragma once

#include <QtGlobal>

#include <vector>

class QWidget;

namespace mainwindow {

class MorvaneMain;

// The QSO info panel's controls as designed, row by row from left to right.
// Lengths are pixels inside the panel; controls that share one place are
// listed each.
struct PanelControl
{
    enum Part { Caption, Check, Box };
    int row; // 1 to 12
    int left;
    int width;
    QWidget *widget;
    Part part;
};

// Rows 1 to 3 stand for good; the layout packs rows 4 to 12 below them.
constexpr int kPanelFirstRowTop = 16;
constexpr int kPanelRowPitch = 24;
constexpr int kPanelBoxHeight = 21;
constexpr int kPanelCaptionOffset = 3;
constexpr int kPanelCheckOffset = 2;

std::vector<PanelControl> qsoPanelControls(MorvaneMain &m);

} // namespace mainwindow
