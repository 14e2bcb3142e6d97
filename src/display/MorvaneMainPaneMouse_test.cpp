/*
 * Sends mouse presses, drags and clicks to the receive panes and checks what follows: where
 * selected text lands, whether the pane stays held, and which menu or window opens. Tests start
 * the panes first, then put known text into a pane so that character positions are predictable.
 * Results are read from the main window's fields, the clipboard and the recorded shell and sleep
 * calls; these keep their contents between gestures, so a test that makes several must set them
 * back itself.
 */
#include "config/LiveSettings.h"
#include "display/PaneFixture.h"
#include "display/ReceivePanes.h"
#include "platform/testing/EventWait.h"
#include "psk/PskPanel.h"
#include "qsoinfo/Dispatcher.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTest>

using mainwindow::MorvaneMain;
namespace PSKDisplay = display::PSKDisplay;

namespace {

// Built from its code, U+00D8, so the source file's encoding does not matter. In a serial number
// it counts as 0, in a plain copy it stays as it is.
const QString kSlashedZero = QString(QChar(216));

class GestureTest : public PaneTest
{
protected:
    // The menu is hidden before the base class takes the fixture down. The copy window is not
    // covered here, so a test that opens it hides it itself.
    void TearDown() override
    {
        if (auto *menu = mainwindow::MorvaneMain::instance().transmit.popPane)
            menu->hide();
        PaneTest::TearDown();
    }

    // The pane holds only the text; the drag selects all of it.
    void dragOver(const QString &text, Qt::KeyboardModifiers modifiers, qint16 pane = 1)
    {
        MorvaneMain &main = MorvaneMain::instance();
        main.panes().Display[std::size_t(pane)]->setPlainText(text);
        // Positions 0 to size take in the outer blanks too: for " 599 " that is 0 to 5, so
        // trimming is left to the code that receives the selection.
        drag(pane, 0, int(text.size()), modifiers);
    }

    static QString clipboardText() { return QGuiApplication::clipboard()->text(); }
};

// Selections made with the modifiers held go where the modifiers say; the
// pane is released except after a plain copy to the clipboard.
TEST_F(GestureTest, SelectionsGoWhereTheModifiersSay)
{
    struct Case
    {
        const char *name;
        QString text;
        Qt::KeyboardModifiers modifiers;
        bool contest;
        const char *field; // where the result shows
        QString value;
        // Also decides a row's other expectations: true means the selection is kept and 100 ms are
        // slept; false means no selection, no sleep and an untouched clipboard.
        bool heldAfter;
    };
    const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    // The first two rows make the same gesture on the same text; only contest mode sends it to the
    // serial number instead of the notes, where it joins the "abc" already there after a blank.
    const Case cases[] = {
        {"report into the notes", " 599 ", ctrlAlt, false, "Notes", "abc 599", false},
        {"report as the serial number", " 599 ", ctrlAlt, true, "RXSerialNumber", "599", false},
        {"grid square", " fn31pv ", Qt::AltModifier, false, "GridSquare", "FN31pv", false},
        {"web address", "http://example.org", Qt::AltModifier, false, "browser",
         "http://example.org", false},
        {"place", "new york", Qt::AltModifier, false, "QTH", "New York", false},
        {"slashed zero as a serial number", "1" + kSlashedZero, ctrlAlt, true, "RXSerialNumber",
         "10", false},
        {"plain copy", "1" + kSlashedZero, Qt::NoModifier, false, "clipboard", "1" + kSlashedZero,
         true},
        {"Shift+Alt copies", "1" + kSlashedZero, Qt::ShiftModifier | Qt::AltModifier, false,
         "clipboard", "1" + kSlashedZero, true},
    };
    platform::FakePartner &lookup = addLookup();
    MorvaneMain &main = startPanes("0");
    // The panel shows pane 1's QSO, where the gestures land.
    display::PSKDisplay::SetReceivePane(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        config::setContestMode(c.contest);
        // Each row starts from marks that show what the gesture touched: "abc" to be added to,
        // "old" to survive unless the row copies, and the sleep total at zero, as it would
        // otherwise carry over.
        main.qsoFields.Notes->setText("abc");
        QGuiApplication::clipboard()->setText("old");
        shell.opened.clear();
        sleeper.totalMilliseconds = 0;

        dragOver(c.text, c.modifiers);
        const QString field = c.field;
        const QString shown = field == "Notes"            ? main.qsoFields.Notes->text()
                              : field == "RXSerialNumber" ? main.RXSerialNumber->text()
                              : field == "GridSquare"     ? main.qsoFields.GridSquare->text()
                              : field == "QTH"            ? main.qsoFields.QTH->text()
                              : field == "browser"        ? shell.openedText().join(' ')
                                                          : clipboardText();
        EXPECT_EQ(shown, c.value);
        EXPECT_EQ(held(1), c.heldAfter);
        EXPECT_EQ(main.panes().Display[1]->textCursor().hasSelection(), c.heldAfter);
        EXPECT_EQ(sleeper.totalMilliseconds, c.heldAfter ? 100 : 0);
        if (!c.heldAfter) {
            EXPECT_EQ(clipboardText(), "old");
        }
        if (c.heldAfter)
            main.panes().PanelID_Click(1); // releases it for the next row
    }
    // Over the whole table just one grid lookup goes out, with the blanks trimmed but the letters
    // as received, while the field shows FN31pv.
    EXPECT_EQ(lookup.executes().filter("showgrid"), QStringList{"DDEServer 003showgridfn31pv"});
}

// A held pane is freed by a click that selects nothing, and that same click still counts as one:
// its character position, 1, is stored for the pane.
TEST_F(GestureTest, HeldSelectionIsReleasedByAClickWithoutOne)
{
    MorvaneMain &main = startPanes("0");
    dragOver("cq cq", Qt::NoModifier);
    EXPECT_TRUE(held(1));
    click(viewport(1), pointOf(1, 1)); // inside the selection: the pane drops it
    EXPECT_FALSE(held(1));
    EXPECT_FALSE(main.panes().Display[1]->textCursor().hasSelection());
    EXPECT_EQ(main.panes().ClickPosition[1], 1);
}

// An earlier right press on pane 2 leaves a known value, so finding 2 at the end shows that the
// Ctrl press on pane 1 did not take over as the menu's pane.
TEST_F(GestureTest, CtrlRightPressResetsTheSplitsAndOpensNothing)
{
    MorvaneMain &main = startPanes("0");
    press(viewport(2), {10, 10}, Qt::RightButton);
    main.transmit.popPane->hide();
    // Each share lies further from 1/3 than the 0.02 allowed below (the nearest, 0.3, by 0.033),
    // so a pane left as it was fails the check.
    const double uneven[3] = {0.6, 0.3, 0.1};
    for (qint16 pane = 0; pane < 3; ++pane)
        display::PSKDisplay::SetPanePercentage(0, pane, uneven[pane]);
    display::PSKDisplay::SetMaxPane(1);
    press(viewport(1), {10, 10}, Qt::RightButton, Qt::ControlModifier);
    release(viewport(1), {10, 10}, Qt::RightButton, Qt::ControlModifier);
    // Equal shares, read back from the laid-out panes, and no pane maximised.
    for (qint16 pane = 0; pane < 3; ++pane)
        EXPECT_NEAR(display::PSKDisplay::GetPanePercentage(0, pane), 1.0 / 3, 0.02) << pane;
    EXPECT_EQ(display::PSKDisplay::GetMaxPane(), -1);
    EXPECT_EQ(main.panes().GetRightMousePane(), 2);
    EXPECT_FALSE(main.transmit.popPane->isVisible());
    EXPECT_FALSE(qsoinfo::Dispatcher::loaded() && qsoinfo::Dispatcher::loaded()->isVisible());
}

// The menu names the pane and offers only the receive pane's commands; they
// act on that pane.
TEST_F(GestureTest, RightPressWithoutSelectionOpensThePaneMenu)
{
    MorvaneMain &main = startPanes("0");
    main.panes().Display[1]->setPlainText("text");
    press(viewport(1), {10, 10}, Qt::RightButton);
    release(viewport(1), {10, 10}, Qt::RightButton);
    mainwindow::TransmitPane &t = main.transmit;
    ASSERT_TRUE(t.popPane->isVisible());
    EXPECT_EQ(main.panes().GetRightMousePane(), 1);
    QStringList shown;
    // Actions are gathered in menu order, so the comparison fixes the order of the commands as
    // well as their texts.
    for (QAction *item : t.popPane->actions()) {
        if (item->isVisible() && !item->isSeparator())
            shown << item->text();
    }
    EXPECT_EQ(shown, QStringList({"Save receive pane 1 to file", "View pane 1's archive",
                                  "Equalize all receive panes", "Clear receive pane 1",
                                  "Clear all panes"}));
    // The loop above skips separators, so popSep4 needs this check of its own.
    for (QAction *hidden : {t.popPaste, t.popTransmit, t.popSep4, t.popXclear})
        EXPECT_FALSE(hidden->isVisible());
    EXPECT_FALSE(held(1));

    t.popArchive->trigger();
    EXPECT_TRUE(shell.opened.isEmpty()); // no archive yet: nothing opens, nothing asks
    t.popClear->trigger();
    EXPECT_EQ(main.panes().Display[1]->toPlainText(), "");
}

TEST_F(GestureTest, RightPressOnASelectionOpensTheCopyWindowBelowThePointAboveAll)
{
    MorvaneMain &main = startPanes("0");
    dragOver(" 599 ", Qt::NoModifier); // held with its selection
    const QPoint at = pointOf(1, 2);
    press(viewport(1), at, Qt::RightButton);
    qsoinfo::Dispatcher *copy = qsoinfo::Dispatcher::loaded();
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->isVisible());
    EXPECT_TRUE(copy->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(copy->windowTitle(), "Morvane: copy \"599\" to ...");
    EXPECT_EQ(main.panes().GetRightMousePane(), 1);
    // A top-level window's pos() is in screen coordinates, so the pressed point is mapped from the
    // viewport before the two are subtracted; the window then stands 8 pixels to the right and one
    // text line lower.
    const QPoint pressed = viewport(1)->mapToGlobal(at);
    EXPECT_EQ(copy->pos() - pressed, QPoint(8, QFontMetrics(main.font()).height()));
    EXPECT_FALSE(main.transmit.popPane->isVisible());
    copy->hide();
}

TEST_F(GestureTest, DoubleClickCancelsTheNettedCtrlClick)
{
    MorvaneMain &main = startPanes("0");
    main.psk().TXFreqLock->setChecked(true);
    main.psk().QSOPaneCombo->setCurrentIndex(main.psk().QSOPaneCombo->findText("0"));

    click(viewport(1), {4, 4}, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_TRUE(main.panes().SingleControlClickTimer.isActive());
    EXPECT_EQ(main.panes().SingleControlClickTimer.interval(), 500);
    // The handler is called directly, so the test need not wait out the 500 ms.
    main.panes().SingleControlClickTimer_Timer();
    EXPECT_EQ(main.psk().QSOPaneCombo->currentText(), "1");

    main.panes().Display[2]->setPlainText("W1AW ");
    const QPoint inWord = pointOf(2, 1);
    click(viewport(2), inWord, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(main.qsoFields.Via->text(), "");
    // Qt delivers a double click's second press as MouseButtonDblClick, so this event follows the
    // first click's press and release, and a last release follows it.
    send(viewport(2), QEvent::MouseButtonDblClick, inWord, Qt::LeftButton, Qt::LeftButton,
         Qt::ControlModifier);
    release(viewport(2), inWord, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_FALSE(main.panes().SingleControlClickTimer.isActive());
    // Still 1: had the pending click on pane 2 gone through, it would be 2.
    EXPECT_EQ(main.psk().QSOPaneCombo->currentText(), "1");
    // No second press: the pane stays released, and the word is captured
    // as Ctrl captures it.
    EXPECT_FALSE(held(2));
    EXPECT_FALSE(display::PSKDisplay::PaneSuspended(2));
    EXPECT_EQ(main.qsoFields.Via->text(), "W1AW");
}

// The main window with the pane menu open, and with the copy window shown,
// each drawn on the window where it opens; MORVANE_GRAB_DIR keeps them.
TEST_F(GestureTest, MenuAndCopyWindowOpenOverTheWindowWithTheirCaptions)
{
    MorvaneMain &main = startPanes("0");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main, platform::testing::kEventLimitMs));
    main.panes().Display[1]->setPlainText(" 599 cq cq de fn31pv");
    const QByteArray grabs = qgetenv("MORVANE_GRAB_DIR");
    // A window's title bar is the window manager's: drawn here where it puts it.
    const auto picture = [&](QWidget &top, const char *name) {
        QPixmap window = main.grab();
        QPainter painter(&window);
        // Both positions are on the screen; geometry() leaves out the window frame, as grab()
        // does, so the difference is a place in the picture.
        QPoint at = top.pos() - main.geometry().topLeft();
        // A popup menu has no title bar; for another window the 20-pixel bar is drawn first and
        // the contents move down by its height.
        if (!qobject_cast<QMenu *>(&top)) {
            const QRect bar(at, QSize(top.width(), 20));
            painter.fillRect(bar, QColor(60, 90, 150));
            painter.setPen(Qt::white);
            painter.drawText(bar.adjusted(6, 0, 0, 0), Qt::AlignVCenter, top.windowTitle());
            at.ry() += bar.height();
        }
        painter.drawPixmap(at, top.grab());
        painter.end();
        if (!grabs.isEmpty())
            window.save(QString::fromLocal8Bit(grabs) + "/" + name);
    };

    // Position 8 is at the second "cq" with nothing selected, so the press opens the menu.
    press(viewport(1), pointOf(1, 8), Qt::RightButton);
    QMenu &menu = *main.transmit.popPane;
    ASSERT_TRUE(menu.isVisible());
    EXPECT_TRUE(main.geometry().contains(menu.geometry().topLeft()));
    for (QAction *item : menu.actions()) {
        if (item->isVisible() && !item->isSeparator()) {
            EXPECT_FALSE(item->text().isEmpty());
        }
    }
    picture(menu, "pane_menu.png");
    menu.hide();

    // Positions 1 to 4 hold "599" without its blanks; the press at 2 falls inside the selection
    // and so brings up the copy window.
    drag(1, 1, 4, Qt::NoModifier);
    press(viewport(1), pointOf(1, 2), Qt::RightButton);
    qsoinfo::Dispatcher &copy = *qsoinfo::Dispatcher::loaded();
    ASSERT_TRUE(copy.isVisible());
    EXPECT_FALSE(copy.windowTitle().isEmpty());
    EXPECT_TRUE(main.geometry().contains(copy.frameGeometry().topLeft()));
    picture(copy, "copy_window.png");
    copy.hide();
}

} // namespace
