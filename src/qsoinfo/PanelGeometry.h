#pragma once

#include <QtGlobal>

#include <array>
#include <optional>
#include <vector>

namespace qsoinfo {

// What a control of the QSO info panel is; its vertical offset in a row
// follows from it.
enum class PanelKind { Label, Button, Check, TextBox, List };

// Controls of one row that share one place, and which of them shows.
enum class PanelShare {
    Always,
    Comment,    // "Comment" and its box: shown with the notes flag
    QSLMessage, // "QSL msg" and its box: shown without it
    ItemBox,    // a user item's text box: shown unless the item is a list
    ItemList,   // a user item's list: shown when it is one
    Duplicate   // "Dup!": shown while the pane has duplicate QSOs
};

// One control of the panel as designed. Lengths are twips inside the panel.
struct PanelDesignControl
{
    int row; // 1 to 12
    qint32 left;
    qint32 width;
    const char *name; // the control's name, "qsolabel" for the field labels
    int index;        // in its control array, -1 for a single control
    PanelKind kind;
    const char *caption = nullptr; // of a label or button
    PanelShare share = PanelShare::Always;
    int item = -1; // the user item of ItemBox and ItemList
};

// The panel's controls row by row, left to right; controls sharing one
// place are listed each.
const std::vector<PanelDesignControl> &designedPanelControls();

struct TwipsRect
{
    qint32 left, top, width, height;
    friend bool operator==(const TwipsRect &, const TwipsRect &) = default;
};

// The geometry the layout reads, in twips: the designed values by default,
// the window's current ones when it lays itself out.
struct PanelDesign
{
    qint32 callsignTop = 240;   // row 1
    qint32 viaTop = 600;        // row 2
    qint32 gridSquareTop = 960; // row 3
    qint32 boxHeight = 315;
    qint32 spacer = 45; // between two rows, fixed at start-up
    TwipsRect xcvrFreqFrame{9840, 120, 1575, 975};
    TwipsRect layoutFrame{11520, 120, 1575, 615};
    TwipsRect setupCmd{9900, 1140, 615, 315};
    TwipsRect helpCmd{10740, 1140, 615, 315};
    TwipsRect modeLabel{11520, 840, 1695, 375};
    const std::vector<PanelDesignControl> *controls = &designedPanelControls();
};

// What the operator chose and what the current pane holds.
struct PanelChoices
{
    std::array<bool, 13> rowEnabled{}; // rows 1 to 12; index 0 unused
    bool notesVisible = true;
    std::array<bool, 8> listStyle{}; // user items 0 to 7
    qint32 duplicateCount = 0;       // of the current pane
};

// A control's new top and visibility. Rows 1 to 3 are left alone; a
// disabled row's controls are hidden and keep their tops.
struct PanelControlPlace
{
    bool moved = false;
    qint16 top = 0;
    bool changesVisibility = false;
    bool visible = false;
};

struct PanelGeometry
{
    int rowsEnabled = 0;
    bool contract = false; // the last row shows: the button folds the panel
    float height = 0;
    TwipsRect layoutFrame, setupCmd, helpCmd, modeLabel; // the mode caption left-aligned
    std::vector<PanelControlPlace> controls;             // in the design's order
};

// The whole layout of the panel from the choices, or none when a top does
// not fit the panel's 16-bit numbers.
std::optional<PanelGeometry> QSOInfoPanelGeometry(const PanelChoices &choices,
                                                  const PanelDesign &design = {});

} // namespace qsoinfo
