/*
 * Checks the panel layout against literal twip values for chosen sets of enabled rows. The helpers
 * build the choices and find a control's computed place by name and index, relying on places and
 * design table sharing one order. The cases cover the panel height and the items beside it, the
 * closing up of rows, the choice between controls in one place, and a caller's own geometry.
 */
#include "qsoinfo/PanelGeometry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

using namespace qsoinfo;

namespace {

// Rows 1 to 3 are switched on every time, so callers name only the further rows they want; an
// empty list means a three-row panel.
PanelChoices withRows(std::initializer_list<int> rows)
{
    PanelChoices c;
    c.rowEnabled[1] = c.rowEnabled[2] = c.rowEnabled[3] = true;
    for (int r : rows)
        c.rowEnabled[std::size_t(r)] = true;
    return c;
}

std::size_t indexOf(const char *name, int index = -1)
{
    const auto &controls = designedPanelControls();
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (std::strcmp(controls[i].name, name) == 0 && controls[i].index == index)
            return i;
    }
    // An unknown name marks the test as failed but does not stop it; index 0 is returned so that
    // the caller still reads an existing entry.
    ADD_FAILURE() << "no control " << name << "(" << index << ")";
    return 0;
}

// The reference points into g, which must outlive it. The index comes from the designed table, so
// g must have been computed with that table too.
const PanelControlPlace &place(const PanelGeometry &g, const char *name, int index = -1)
{
    return g.controls[indexOf(name, index)];
}

} // namespace

// The panel's height and the controls right of it, by the rows shown, with
// the designed controls.
TEST(PanelGeometry, HeightAndTheControlsRightOfThePanelFollowTheRows)
{
    struct Case
    {
        const char *name;
        std::initializer_list<int> rows;
        float height;
        TwipsRect layoutFrame, setupCmd, helpCmd, modeLabel;
    };
    // Heights are 360 per row plus 300, so four rows give 1740. The row counts sit on both sides
    // of each change of arrangement: four to five moves the layout frame, five to six moves the
    // mode caption.
    const Case cases[] = {
        {"rows 1-3", {}, 1380, {11460, 120, 1575, 615}, {9900, 1140, 615, 315},
         {10740, 1140, 615, 315}, {11505, 825, 1695, 375}},
        {"rows 1-4", {4}, 1740, {11460, 120, 1575, 615}, {9900, 1140, 615, 315},
         {10740, 1140, 615, 315}, {11505, 825, 1695, 375}},
        {"rows 1-5", {4, 5}, 2100, {9840, 1140, 1575, 615}, {9900, 1800, 615, 315},
         {10740, 1800, 615, 315}, {11505, 120, 1695, 375}},
        {"rows 1-6", {4, 5, 6}, 2460, {9840, 1140, 1575, 615}, {9900, 1800, 615, 315},
         {10740, 1800, 615, 315}, {9900, 2160, 1695, 375}},
        {"rows 1-12", {4, 5, 6, 7, 8, 9, 10, 11, 12}, 4620, {9840, 1140, 1575, 615},
         {9900, 1800, 615, 315}, {10740, 1800, 615, 315}, {9900, 2160, 1695, 375}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<PanelGeometry> g = QSOInfoPanelGeometry(withRows(c.rows));
        // Stops the test here when there is no result, because the lines below dereference it.
        ASSERT_TRUE(g);
        EXPECT_EQ(g->rowsEnabled, 3 + int(c.rows.size()));
        EXPECT_EQ(g->height, c.height);
        EXPECT_EQ(g->layoutFrame, c.layoutFrame);
        EXPECT_EQ(g->setupCmd, c.setupCmd);
        EXPECT_EQ(g->helpCmd, c.helpCmd);
        EXPECT_EQ(g->modeLabel, c.modeLabel);
        // Nine further rows means all of 4 to 12, the one case in this table that includes row 12.
        EXPECT_EQ(g->contract, c.rows.size() == 9);
    }
}

// Enabled rows close up under row 3; a disabled row's controls are hidden
// and keep their tops; rows 1 to 3 are left alone.
TEST(PanelGeometry, EnabledRowsCloseUpUnderRowThree)
{
    // Row 8 takes the second free place although rows 5 to 7 lie between: 960 + 2 * 360 = 1680.
    const std::optional<PanelGeometry> g = QSOInfoPanelGeometry(withRows({4, 8}));
    ASSERT_TRUE(g);
    EXPECT_EQ(g->height, 2100);
    struct Expect
    {
        const char *name;
        int index;
        qint16 top;
    };
    // Each kind of control shows its own offset: in row 4 at 1320 the list and button stay there,
    // the check box is at 1350 and the label at 1365.
    const Expect placed[] = {
        {"LookupIOTA", -1, 1320},     {"qsolabel", 20, 1365},   {"LotWMemberCheck", -1, 1350},
        {"NotesFlipCmd", -1, 1320},   {"CaptureUDFBox", 0, 1680}, {"CaptureUDFBox", 4, 1680},
        {"CaptureUDFLabel", 4, 1725},
    };
    for (const Expect &e : placed) {
        SCOPED_TRACE(std::string(e.name) + "(" + std::to_string(e.index) + ")");
        const PanelControlPlace &p = place(*g, e.name, e.index);
        EXPECT_TRUE(p.moved);
        EXPECT_EQ(p.top, e.top);
        EXPECT_TRUE(p.visible);
    }
    // These controls come from rows 5, 6, 7 and 12, which are all disabled here.
    for (const char *hidden : {"TransmitPower", "SOTA", "SIG", "PrevQSOs", "LastQSOInfo"}) {
        SCOPED_TRACE(hidden);
        const PanelControlPlace &p = place(*g, hidden);
        EXPECT_TRUE(p.changesVisibility);
        EXPECT_FALSE(p.visible);
        EXPECT_FALSE(p.moved);
    }
    for (const char *fixed : {"Callsign", "Via", "GridSquare", "AdjustQSOInfoCmd"}) {
        SCOPED_TRACE(fixed);
        EXPECT_FALSE(place(*g, fixed).moved);
        EXPECT_FALSE(place(*g, fixed).changesVisibility);
    }
}

// Row 12 right under row 3, with "Dup!" only while the pane has duplicates.
TEST(PanelGeometry, ThePreviousQSOLineAndItsDupFlag)
{
    for (qint32 duplicates : {0, 1, 3}) {
        SCOPED_TRACE(duplicates);
        // With rows 4 to 11 off, row 12 gets the first place, 960 + 360 = 1320, and its labels sit
        // 45 lower at 1365.
        PanelChoices choices = withRows({12});
        choices.duplicateCount = duplicates;
        const std::optional<PanelGeometry> g = QSOInfoPanelGeometry(choices);
        ASSERT_TRUE(g);
        EXPECT_EQ(place(*g, "PrevQSOs").top, 1320);
        EXPECT_EQ(place(*g, "LastQSOInfo").top, 1320);
        EXPECT_EQ(place(*g, "PrevQSOLabel").top, 1365);
        EXPECT_TRUE(place(*g, "PrevQSOLabel").visible);
        EXPECT_TRUE(place(*g, "LastQSOInfo").visible);
        // The flag depends on there being any duplicate, not on how many, hence the counts 1 and
        // 3.
        EXPECT_EQ(place(*g, "DupFlag").visible, duplicates > 0);
        EXPECT_TRUE(g->contract);
    }
}

// Of two controls in one place, one shows: the comment or the QSL message
// by the notes flag, a user item's box or list by its own style.
TEST(PanelGeometry, OneOfTheControlsSharingAPlaceShows)
{
    for (bool notes : {true, false}) {
        SCOPED_TRACE(notes);
        PanelChoices choices = withRows({4, 8, 9});
        choices.notesVisible = notes;
        // Items 4 and 1 are on opposite sides of different rows, while items 0 and 5 beside them
        // stay text boxes, so a mix-up of sides or rows would show.
        choices.listStyle[4] = true; // row 8's right item
        choices.listStyle[1] = true; // row 9's left item
        const std::optional<PanelGeometry> g = QSOInfoPanelGeometry(choices);
        ASSERT_TRUE(g);
        EXPECT_EQ(place(*g, "Notes").visible, notes);
        EXPECT_EQ(place(*g, "qsolabel", 11).visible, notes);
        EXPECT_EQ(place(*g, "QSLMsg").visible, !notes);
        EXPECT_EQ(place(*g, "qsolabel", 12).visible, !notes);
        EXPECT_EQ(place(*g, "qsolabel", 11).top, place(*g, "qsolabel", 12).top);
        EXPECT_TRUE(place(*g, "NotesFlipCmd").visible);
        EXPECT_TRUE(place(*g, "CaptureUDFBox", 0).visible);
        EXPECT_FALSE(place(*g, "CaptureUDFCombo", 0).visible);
        EXPECT_FALSE(place(*g, "CaptureUDFBox", 4).visible);
        EXPECT_TRUE(place(*g, "CaptureUDFCombo", 4).visible);
        EXPECT_TRUE(place(*g, "CaptureUDFCombo", 1).visible);
        EXPECT_TRUE(place(*g, "CaptureUDFBox", 5).visible);
        // Hiding one of the pair does not stop it being placed, so both carry the same top.
        EXPECT_EQ(place(*g, "CaptureUDFCombo", 4).top, place(*g, "CaptureUDFBox", 4).top);
    }
}

// The frequency frame is given, never placed; the layout works from the
// geometry it is given, and a top past the panel's numbers is an error.
TEST(PanelGeometry, WorksFromTheGeometryItIsGiven)
{
    PanelDesign moved;
    moved.xcvrFreqFrame = {9960, 120, 1575, 975};
    const std::optional<PanelGeometry> g = QSOInfoPanelGeometry(withRows({4, 5}), moved);
    ASSERT_TRUE(g);
    // With five rows the layout frame takes the frequency frame's left edge, so it follows the
    // shift from 9840 to 9960.
    EXPECT_EQ(g->layoutFrame.left, 9960);

    PanelDesign deep;
    // From 32000, row 5's labels land at 32000 + 720 + 45 = 32765, just within the limit of 32767,
    // and row 6 at 33080 goes past it.
    deep.gridSquareTop = 32000;
    EXPECT_FALSE(QSOInfoPanelGeometry(withRows({4, 5, 6}), deep));
    // The same deep start still gives a result with rows 1 to 3 alone, because no top is computed
    // for disabled rows.
    EXPECT_TRUE(QSOInfoPanelGeometry(withRows({}), deep));
}
