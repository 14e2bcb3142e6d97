// The expand/contract button and the notes row's flip button.
#include "common/SettingsKeys.h"
#include "platform/testing/EventWait.h"
#include "qsoinfo/QSOInfoFixture.h"
#include "qsoinfo/QSOInfoPanel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace {

using mainwindow::MorvaneMain;
using qsoinfo::QSOInfoLayout;

// Works on the layout window's row check boxes directly, so that each test starts from a known set
// of rows and reads the outcome from the same boxes.
class PanelStateTest : public QSOInfoTest
{
protected:
    // Writes all nine boxes, 4 to 12, so a row not listed is switched off; an empty list folds the
    // panel. The panel is laid out once, after the last box is set.
    static void enableRows(std::initializer_list<int> rows)
    {
        auto &boxes = QSOInfoLayout::instance().QSOInfoRowEnable;
        for (int row = 4; row <= 12; ++row)
            boxes[std::size_t(row)]->setChecked(std::find(rows.begin(), rows.end(), row) !=
                                                rows.end());
        display::PSKDisplay::ResizeQSOInfoPanel();
    }

    static QList<int> enabledRows()
    {
        QList<int> rows;
        for (int row = 4; row <= 12; ++row) {
            if (QSOInfoLayout::instance().QSOInfoRowEnable[std::size_t(row)]->isChecked())
                rows << row;
        }
        return rows;
    }

    // QPushButton::click() carries no modifier keys. The press event sent first is what gives the
    // button's handler the keys that the click then acts on.
    static void pressAndClick(MorvaneMain &m, Qt::KeyboardModifiers keys)
    {
        QPushButton *button = m.qsoFields.AdjustQSOInfoCmd;
        const QPoint at(2, 2);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(button->mapToGlobal(at)),
                          Qt::LeftButton, Qt::LeftButton, keys);
        QCoreApplication::sendEvent(button, &press);
        button->click();
    }
};

TEST_F(PanelStateTest, EachClickAddsTheRowAfterTheLastOrFoldsThePanel)
{
    MorvaneMain &m = startPSK();
    QPushButton *adjust = m.qsoFields.AdjustQSOInfoCmd;
    // The keyboard's click before any press expands.
    enableRows({4, 9});
    // The last enabled row is 9, so row 10 is added; the gap from 5 to 8 stays as it is.
    adjust->click();
    EXPECT_EQ(enabledRows(), QList<int>({4, 9, 10}));

    enableRows({11});
    EXPECT_TRUE(adjust->toolTip().startsWith("click to expand"));
    // Ctrl together with Shift counts as an ordinary click. Row 12 follows 11, and as no row comes
    // after it, the button now offers to contract.
    pressAndClick(m, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(enabledRows(), QList<int>({11, 12}));
    EXPECT_EQ(adjust->toolTip(), "click to contract the QSO Info panel; CTRL-click to display "
                                 "the 'QSO Info Layout' window");
    EXPECT_EQ(adjust->property("picture").toString(), "contract.ico");

    enableRows({4, 5, 6, 7, 8, 9, 10, 11, 12});
    // With row 12 already on there is nothing to add, so the click clears all nine rows at once.
    pressAndClick(m, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(enabledRows(), QList<int>());
    EXPECT_EQ(adjust->toolTip(), "click to expand the QSO Info panel; CTRL-click to display "
                                 "the 'QSO Info Layout' window");
    EXPECT_EQ(adjust->property("picture").toString(), "expand.ico");

    // Ctrl alone opens the layout window and changes no row.
    pressAndClick(m, Qt::ControlModifier);
    EXPECT_TRUE(QSOInfoLayout::instance().isVisible());
    EXPECT_EQ(enabledRows(), QList<int>());
}

TEST_F(PanelStateTest, TheFlipButtonSwitchesRowFourAndKeepsTheChoice)
{
    MorvaneMain &m = startPSK();
    mainwindow::QSOFields &f = m.qsoFields;
    enableRows({4});
    EXPECT_TRUE(f.Notes->isVisible());
    EXPECT_EQ(f.NotesFlipCmd->toolTip(), "click to display QSL msg");
    // A widget gets the keyboard focus only in an active window; without this wait the focus check
    // below could not hold.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m, platform::testing::kEventLimitMs));
    // The focus starts in another field, so finding it in the keyboard box afterwards shows that
    // the click moved it.
    f.OperatorName->setFocus();
    // The notes and label 11 give way to the QSL message and label 12. The tip names what the next
    // click would show, not what is shown now.
    f.NotesFlipCmd->click();
    EXPECT_FALSE(f.Notes->isVisible());
    EXPECT_FALSE(f.qsolabel[11]->isVisible());
    EXPECT_TRUE(f.QSLMsg->isVisible());
    EXPECT_TRUE(f.qsolabel[12]->isVisible());
    EXPECT_EQ(f.NotesFlipCmd->toolTip(), "click to display notes");
    EXPECT_EQ(platform::settingsFor("Morvane").value("Display", "ShowNotes"), "False");
    EXPECT_TRUE(m.Keyboard->hasFocus()); // the focus goes back where typing goes on

    // With row 4 off the flag is kept and saved, but nothing shows.
    enableRows({});
    display::PSKDisplay::SetNotesVisible(true);
    EXPECT_EQ(platform::settingsFor("Morvane").value("Display", "ShowNotes"), "True");
    EXPECT_EQ(f.NotesFlipCmd->toolTip(), "click to display QSL msg");
    for (QWidget *w :
         std::initializer_list<QWidget *>{f.Notes, f.QSLMsg, f.qsolabel[11], f.qsolabel[12]})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    // The choice is changed while row 4 is off and takes effect when the row comes back: the
    // layout then shows the QSL message rather than the notes.
    display::PSKDisplay::SetNotesVisible(false);
    enableRows({4});
    EXPECT_TRUE(f.QSLMsg->isVisible());
    EXPECT_FALSE(f.Notes->isVisible());
}

// The flag needs both a duplicate count above zero and row 12 switched on; a count that is not a
// number is taken as no duplicate.
TEST_F(PanelStateTest, TheDupFlagFollowsThePanesDuplicateCountOnItsRow)
{
    MorvaneMain &m = startPSK();
    struct Case {
        const char *name, *dupCount;
        bool rowEnabled, shown;
    };
    constexpr Case kCases[] = {
        {"duplicate, row on", "2", true, true},
        {"no duplicate", "0", true, false},
        {"not a number", "x", true, false},
        {"duplicate, row off", "1", false, false},
    };
    const qint16 pane = display::PSKDisplay::GetCurrentPane();
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        display::PSKDisplay::SetPrevQSOInfo(pane, "3", "", "", "", "", "", c.dupCount);
        // The count is stored for the current pane first, and the layout run by enableRows comes
        // after it, so the flag is judged with both settings in place.
        c.rowEnabled ? enableRows({12}) : enableRows({});
        // isHidden() tells the flag's own state, whether or not its parents are on screen.
        EXPECT_EQ(!m.qsoFields.DupFlag->isHidden(), c.shown);
    }
}

} // namespace
