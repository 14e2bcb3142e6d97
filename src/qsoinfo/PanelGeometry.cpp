/*
 * Computes where the QSO info panel's controls go when rows are switched on or off. A design table
 * lists each control with its row, kind and any place it shares. The layout counts the enabled
 * rows, derives the panel height, places the items to the right of the panel, then walks rows 4 to
 * 12, giving each control a top and a visibility. It touches no window: the result is a plain
 * value whose control places run parallel to the design table, so both must be read by the same
 * index. A top beyond 16 bits yields no result at all.
 */
#include "qsoinfo/PanelGeometry.h"

#include <limits>

namespace qsoinfo {

namespace {

constexpr int kLastRow = 12;
// Labels sit this many twips below the top of their row, while text boxes, lists and buttons sit
// on it.
constexpr qint32 kCaptionOffset = 45;
constexpr qint32 kCheckOffset = 30;
constexpr qint32 kFrameMargin = 300; // caption and bottom edge of the frame

using PK = PanelKind;
using PS = PanelShare;

// The order of the entries matters to callers, since a control's position here is its index in the
// computed places. Some controls in rows 1 to 3 overlap but are marked Always, such as the
// AudioCmd buttons and the state and province lists; the layout leaves the visibility of those
// rows alone, so it makes no choice among them.
std::vector<PanelDesignControl> buildDesign()
{
    std::vector<PanelDesignControl> rows = {
        {1, 60, 315, "qsolabel", 0, PK::Label, "Call"},
        {1, 440, 255, "LookupCmd", -1, PK::Button, "?"},
        {1, 680, 1435, "Callsign", -1, PK::TextBox},
        {1, 2250, 450, "qsolabel", 3, PK::Label, "rst S"},
        {1, 2760, 495, "RSTsent", -1, PK::TextBox},
        {1, 3300, 375, "qsolabel", 4, PK::Label, "rst R"},
        {1, 3720, 495, "RSTreceived", -1, PK::TextBox},
        {1, 4260, 660, "qsolabel", 1, PK::Label, "Name"},
        {1, 4980, 1395, "OperatorName", -1, PK::TextBox},
        {1, 6360, 510, "qsolabel", 13, PK::Label, "DXCC"},
        {1, 6930, 885, "LookupDXCCPrefix", -1, PK::List},
        {1, 7860, 520, "BeginCmd", -1, PK::Button, "Begin"},
        {1, 8440, 300, "AudioCmd", 0, PK::Button},
        {1, 8440, 300, "AudioCmd", 1, PK::Button},
        {1, 8440, 300, "AudioCmd", 2, PK::Button},
        {1, 8440, 300, "AudioCmd", 4, PK::Button},
        {1, 8820, 450, "SpotCmd", -1, PK::Button, "Spot"},
        {1, 9420, 255, "ClearQSOInfoCmd", -1, PK::Button, "X"},
        {2, 60, 375, "qsolabel", 9, PK::Label, "QSL"},
        {2, 510, 255, "QSLRequested", -1, PK::Check},
        {2, 780, 390, "qsolabel", 10, PK::Label, "Via"},
        {2, 1260, 855, "Via", -1, PK::TextBox},
        {2, 2250, 450, "qsolabel", 17, PK::Label, "CQ"},
        {2, 2760, 495, "LookupCQ", -1, PK::TextBox},
        {2, 3300, 375, "qsolabel", 16, PK::Label, "ITU"},
        {2, 3720, 495, "LookupITU", -1, PK::TextBox},
        {2, 4260, 660, "qsolabel", 2, PK::Label, "QTH"},
        {2, 4980, 1395, "QTH", -1, PK::TextBox},
        {2, 6360, 510, "qsolabel", 34, PK::Label, "Cont"},
        {2, 6930, 885, "LookupCont", -1, PK::List},
        {2, 7860, 520, "StopCmd", -1, PK::Button, "End"},
        {2, 8440, 830, "LogCmd", -1, PK::Button, "Log"},
        {2, 9420, 255, "AdjustQSOInfoCmd", -1, PK::Button},
        {3, 60, 375, "qsolabel", 21, PK::Label, "Buro"},
        {3, 510, 255, "BuroCheck", -1, PK::Check},
        {3, 750, 450, "qsolabel", 8, PK::Label, "Grid 1"},
        {3, 1260, 855, "GridSquare", -1, PK::TextBox},
        {3, 2085, 615, "qsolabel", 39, PK::Label, "Region"},
        {3, 2760, 495, "Award", -1, PK::TextBox},
        {3, 3300, 375, "qsolabel", 43, PK::Label, "WPX"},
        {3, 3720, 495, "WPX", -1, PK::TextBox},
        {3, 4260, 660, "qsolabel", 30, PK::Label, "Pri Sub"},
        {3, 4260, 660, "qsolabel", 31, PK::Label, "State"},
        {3, 4980, 1395, "LookupState", -1, PK::List},
        {3, 4980, 1395, "LookupProvince", -1, PK::List},
        {3, 4980, 1395, "StateReplica", -1, PK::TextBox},
        {3, 6360, 510, "qsolabel", 28, PK::Label, "County"},
        {3, 6930, 2715, "LookupCounty", -1, PK::TextBox},
        {4, 60, 375, "qsolabel", 35, PK::Label, "LotW"},
        {4, 510, 255, "LotWMemberCheck", -1, PK::Check},
        {4, 780, 390, "qsolabel", 20, PK::Label, "IOTA"},
        {4, 1260, 855, "LookupIOTA", -1, PK::TextBox},
        {4, 2085, 615, "qsolabel", 37, PK::Label, "Az"},
        {4, 2760, 495, "RotorHeading", -1, PK::TextBox},
        {4, 3300, 375, "qsolabel", 38, PK::Label, "Path"},
        {4, 3720, 495, "AntPathCombo", -1, PK::List},
        {4, 4260, 660, "qsolabel", 11, PK::Label, "Comment", PS::Comment},
        {4, 4260, 660, "qsolabel", 12, PK::Label, "QSL msg", PS::QSLMessage},
        {4, 4980, 4320, "Notes", -1, PK::TextBox, nullptr, PS::Comment},
        {4, 4980, 4320, "QSLMsg", -1, PK::List, nullptr, PS::QSLMessage},
        {4, 9390, 255, "NotesFlipCmd", -1, PK::Button, "~"},
        {5, 60, 405, "qsolabel", 36, PK::Label, "eQSL"},
        {5, 510, 255, "eQSLMemberCheck", -1, PK::Check},
        {5, 780, 390, "qsolabel", 15, PK::Label, "Pwr"},
        {5, 1260, 855, "TransmitPower", -1, PK::TextBox},
        {5, 2250, 450, "qsolabel", 7, PK::Label, "TX#"},
        {5, 2760, 495, "TXSerialNumber", -1, PK::TextBox},
        {5, 3300, 375, "qsolabel", 14, PK::Label, "RX#"},
        {5, 3720, 495, "RXSerialNumber", -1, PK::TextBox},
        {5, 4260, 660, "qsolabel", 18, PK::Label, "Contest"},
        {5, 4980, 4680, "ContestName", -1, PK::List},
        {6, 60, 375, "qsolabel", 25, PK::Label, "Test"},
        {6, 510, 255, "QSOContestCheck", -1, PK::Check},
        {6, 720, 450, "qsolabel", 44, PK::Label, "Grid 2"},
        {6, 1260, 855, "GridSquare2", -1, PK::TextBox},
        {6, 2250, 450, "qsolabel", 45, PK::Label, "Grid 3"},
        {6, 2760, 855, "GridSquare3", -1, PK::TextBox},
        {6, 4470, 450, "qsolabel", 46, PK::Label, "Grid 4"},
        {6, 4980, 855, "GridSquare4", -1, PK::TextBox},
        {6, 6420, 450, "qsolabel", 47, PK::Label, "SOTA"},
        {6, 6930, 2715, "SOTA", -1, PK::TextBox},
        {7, 1215, 375, "qsolabel", 50, PK::Label, "SIG"},
        {7, 1680, 2535, "SIG", -1, PK::TextBox},
        {7, 6015, 855, "qsolabel", 51, PK::Label, "SIG_INFO"},
        {7, 6930, 2715, "SIG_INFO", -1, PK::TextBox},
    };
    static const char *const kItemCaptions[] = {"user-defined 0", "user-defined 1",
                                                "user-defined 2", "user-defined 3",
                                                "user-defined 4", "user-defined 5",
                                                "user-defined 6", "user-defined 7"};
    // Each of rows 8 to 11 holds two user items, k on the left and k + 4 on the right: row 10 has
    // items 2 and 6. An item gets both a text box and a list in the same place, tagged with its
    // number so that shown() can pick one by that item's style.
    for (int k = 0; k < 4; ++k) {
        const int row = 8 + k;
        const int right = k + 4;
        rows.push_back({row, 90, 1500, "CaptureUDFLabel", k, PK::Label, kItemCaptions[k]});
        rows.push_back({row, 1680, 2535, "CaptureUDFBox", k, PK::TextBox, nullptr, PS::ItemBox, k});
        rows.push_back({row, 1680, 2535, "CaptureUDFCombo", k, PK::List, nullptr, PS::ItemList, k});
        rows.push_back({row, 5370, 1500, "CaptureUDFLabel", right, PK::Label, kItemCaptions[right]});
        rows.push_back(
            {row, 6930, 2715, "CaptureUDFBox", right, PK::TextBox, nullptr, PS::ItemBox, right});
        rows.push_back(
            {row, 6930, 2700, "CaptureUDFCombo", right, PK::List, nullptr, PS::ItemList, right});
    }
    const PanelDesignControl last[] = {
        {12, 2130, 450, "DupFlag", -1, PK::Label, "Dup!", PS::Duplicate},
        {12, 2760, 900, "PrevQSOLabel", -1, PK::Label, "Prev QSOs"},
        {12, 3720, 495, "PrevQSOs", -1, PK::TextBox},
        {12, 4320, 660, "LastQSOLabel", -1, PK::Label, "Last QSO"},
        {12, 4980, 4680, "LastQSOInfo", -1, PK::TextBox},
    };
    // Row 12 is appended after the user items to keep the table in row order.
    rows.insert(rows.end(), std::begin(last), std::end(last));
    return rows;
}

qint32 offsetOf(PanelKind kind)
{
    switch (kind) {
    case PK::Label:
        return kCaptionOffset;
    case PK::Check:
        return kCheckOffset;
    default:
        return 0;
    }
}

bool shown(const PanelDesignControl &c, const PanelChoices &choices)
{
    // An item outside the array, such as the default -1, counts as not being a list, which keeps
    // the index within bounds.
    const auto listStyle = [&](int item) {
        return item >= 0 && item < int(choices.listStyle.size())
               && choices.listStyle[std::size_t(item)];
    };
    switch (c.share) {
    case PS::Comment:
        return choices.notesVisible;
    case PS::QSLMessage:
        return !choices.notesVisible;
    case PS::ItemBox:
        return !listStyle(c.item);
    case PS::ItemList:
        return listStyle(c.item);
    case PS::Duplicate:
        return choices.duplicateCount > 0;
    case PS::Always:
        break;
    }
    return true;
}

qint32 rightOf(const TwipsRect &r)
{
    return r.left + r.width;
}

qint32 bottomOf(const TwipsRect &r)
{
    return r.top + r.height;
}

// Layout frame, Config and Help, and the mode caption, in the order the
// places are assigned, each from places already final.
void placeRightOfPanel(PanelGeometry &g, const PanelDesign &d)
{
    const TwipsRect &freq = d.xcvrFreqFrame;
    const qint32 s = d.spacer;
    g.layoutFrame = d.layoutFrame;
    g.setupCmd = d.setupCmd;
    g.helpCmd = d.helpCmd;
    g.modeLabel = d.modeLabel;
    // With up to four rows the layout frame stands beside the frequency frame. In the default
    // design its left is 9840 + 1575 + 45 = 11460, and the mode caption goes under it at 120 + 615
    // + 90 = 825. Config and Help stay under the frequency frame at 120 + 975 + 45 = 1140. Only
    // the tops of those two change; their lefts come from the design.
    if (g.rowsEnabled <= 4) {
        g.setupCmd.top = bottomOf(freq) + s;
        g.helpCmd.top = g.setupCmd.top;
        g.layoutFrame.top = freq.top;
        g.layoutFrame.left = rightOf(freq) + s;
        g.modeLabel.top = bottomOf(g.layoutFrame) + 2 * s;
        g.modeLabel.left = rightOf(freq) + 2 * s;
        return;
    }
    // From five rows on, the layout frame moves under the frequency frame, to top 1140 by default,
    // and pushes Config and Help down to 1140 + 615 + 45 = 1800. The frame's top must be set first
    // because theirs is measured from its bottom edge.
    g.layoutFrame.top = bottomOf(freq) + s;
    g.layoutFrame.left = freq.left;
    g.setupCmd.top = bottomOf(g.layoutFrame) + s;
    g.helpCmd.top = g.setupCmd.top;
    // At exactly five rows the mode caption goes beside the frequency frame, at left 9840 + 1575 +
    // 90 = 11505. From six rows on it goes under Config, at top 1800 + 315 + 45 = 2160.
    if (g.rowsEnabled == 5) {
        g.modeLabel.top = freq.top;
        g.modeLabel.left = rightOf(freq) + 2 * s;
    } else {
        g.modeLabel.top = bottomOf(g.setupCmd) + s;
        g.modeLabel.left = g.setupCmd.left;
    }
}

} // namespace

const std::vector<PanelDesignControl> &designedPanelControls()
{
    // Built on the first call and kept until the program ends, so the pointer that PanelDesign
    // holds by default stays valid.
    static const std::vector<PanelDesignControl> design = buildDesign();
    return design;
}

std::optional<PanelGeometry> QSOInfoPanelGeometry(const PanelChoices &choices,
                                                  const PanelDesign &design)
{
    PanelGeometry g;
    // Rows 1 to 3 are counted like the others, so a caller has to mark them enabled for the height
    // to include them.
    for (int row = 1; row <= kLastRow; ++row)
        g.rowsEnabled += choices.rowEnabled[std::size_t(row)] ? 1 : 0;
    g.contract = choices.rowEnabled[kLastRow];
    // The margin is added once, not per row: six rows give (45 + 315) * 6 + 300 = 2460.
    g.height = float(design.spacer + design.boxHeight) * float(g.rowsEnabled) + kFrameMargin;
    placeRightOfPanel(g, design);

    // The caller's table is used through a pointer, which must not be null and must outlive this
    // call.
    const std::vector<PanelDesignControl> &controls = *design.controls;
    // Places start with both flags false, which is how the controls of rows 1 to 3 remain marked
    // as untouched.
    g.controls.resize(controls.size());
    // Each enabled row of 4 to 12 comes one pitch under the one before; a
    // disabled row takes no room.
    const qint32 pitch = design.viaTop - design.callsignTop;
    // Starts at row 3, so the first enabled row lands one pitch below it, at 960 + 360 = 1320,
    // whatever its number.
    qint32 rowTop = design.gridSquareTop;
    for (int row = 4; row <= kLastRow; ++row) {
        const bool enabled = choices.rowEnabled[std::size_t(row)];
        if (enabled)
            rowTop += pitch;
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const PanelDesignControl &c = controls[i];
            if (c.row != row)
                continue;
            PanelControlPlace &place = g.controls[i];
            // Set before the enabled test, so that a disabled row's controls are reported as
            // hidden: visible keeps its default of false and moved stays false.
            place.changesVisibility = true;
            if (!enabled)
                continue;
            const qint32 top = rowTop + offsetOf(c.kind);
            // The check is made in 32 bits before narrowing, where an oversized top would
            // otherwise change its value. It covers enabled rows only, and one control out of
            // range discards the whole layout.
            if (top > std::numeric_limits<qint16>::max() || top < std::numeric_limits<qint16>::min())
                return std::nullopt;
            place.moved = true;
            place.top = qint16(top);
            place.visible = shown(c, choices);
        }
    }
    return g;
}

} // namespace qsoinfo
