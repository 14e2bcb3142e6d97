#include "config/LiveSettings.h"
#include "cw/CWXcvr.h"
#include "display/PaneColors.h"
#include "display/PaneFixture.h"
#include "display/ReceivePanes.h"
#include "psk/PskPanel.h"
#include "qsoinfo/QSOInfoLayout.h"
#include "rtty/RTTYXcvr.h"

#include <QLabel>

#include <array>

using mainwindow::MorvaneMain;
namespace PSKDisplay = display::PSKDisplay;

namespace {

using PaneLockTest = PaneTest;

// A press holds the pane's channel back although its timer runs; the click
// delivers what waited without another character; the echo is never held.
TEST_F(PaneLockTest, PressHoldsTheChannelAndTheClickDeliversWhatWaited)
{
    MorvaneMain &main = startPanes("0");
    press(viewport(1), {4, 4});
    EXPECT_TRUE(held(1));
    EXPECT_EQ(main.panes().PanelID[1]->text(), "");

    receive({'a', 'b'}, 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(main.psk().CharTimer[1].isActive());
    deliver();
    EXPECT_EQ(main.panes().Display[1]->toPlainText(), "");
    EXPECT_TRUE(psk::PSKXcvr::HoldsNewChar(1));

    release(viewport(1), {4, 4});
    EXPECT_FALSE(held(1));
    EXPECT_EQ(main.panes().PanelID[1]->text(), "1");
    EXPECT_EQ(psk::PSKXcvr::ActiveChannel(), 1);
    deliver(); // runs the re-armed timer; nothing more was received
    EXPECT_EQ(main.panes().Display[1]->toPlainText(), "ab");

    press(viewport(1), {4, 4}); // the active pane, held
    receive({'z'}, -1);
    deliver();
    EXPECT_EQ(main.panes().Display[1]->toPlainText(), "ab\nz");
    EXPECT_TRUE(held(1));
}

TEST_F(PaneLockTest, EachModeLocksItsOwnPath)
{
    MorvaneMain &main = startPanes("0");
    main.panes().LockPane(3);
    EXPECT_TRUE(main.panes().held(3, display::PaneOwner::Psk));
    main.panes().UnlockPane(3);
    EXPECT_FALSE(main.panes().held(3, display::PaneOwner::Psk));

    main.modes.setMode(common::OperatingMode::RTTY);
    main.panes().LockPane(3);
    for (qint16 lock = 0; lock < 4; ++lock) {
        EXPECT_FALSE(main.panes().held(lock, display::PaneOwner::Rtty)) << lock;
        EXPECT_FALSE(main.panes().held(lock, display::PaneOwner::Psk)) << lock;
    }
    main.panes().LockPane(1);
    EXPECT_TRUE(main.panes().held(common::RttyPane::ExternalModem, display::PaneOwner::Rtty));
    main.panes().UnlockPane(1);
    EXPECT_FALSE(main.panes().held(common::RttyPane::ExternalModem, display::PaneOwner::Rtty));
}

// Only with "display xmit/rcv characters" ticked does the release flush the
// CW display queue at once.
TEST_F(PaneLockTest, CWReleaseFlushesTheQueueOnlyWhenTransmittedCharactersShow)
{
    MorvaneMain &main = startPanes("3");
    for (const bool ticked : {true, false}) {
        SCOPED_TRACE(ticked ? "ticked" : "unticked");
        config::setCwDisplayTransmittedCharacters(ticked);
        main.panes().LockPane(2); // any pane number holds the one CW pane
        EXPECT_TRUE(main.panes().held(0, display::PaneOwner::Cw));
        cw::CWXcvr::Enqueue('E');
        ASSERT_GT(cw::CWXcvr::DisplayQueueCount(), 0);
        main.panes().UnlockPane(0);
        EXPECT_FALSE(main.panes().held(0, display::PaneOwner::Cw));
        EXPECT_EQ(cw::CWXcvr::DisplayQueueCount() == 0, ticked);
    }
}

TEST_F(PaneLockTest, IdBoxClickSuspendsARunningPaneAndResumesAHeldOne)
{
    MorvaneMain &main = startPanes("0");
    main.panes().Display[2]->setPlainText("cq de");
    click(main.panes().PanelID[2]);
    EXPECT_TRUE(held(2));
    EXPECT_EQ(main.panes().PanelID[2]->text(), "");

    QTextCursor selection = main.panes().Display[2]->textCursor();
    selection.setPosition(0);
    selection.setPosition(2, QTextCursor::KeepAnchor);
    main.panes().Display[2]->setTextCursor(selection);
    click(main.panes().PanelID[2]);
    EXPECT_FALSE(held(2));
    EXPECT_EQ(main.panes().PanelID[2]->text(), "2");
    EXPECT_FALSE(main.panes().Display[2]->textCursor().hasSelection());

    // A double click is one click, not two.
    doubleClick(main.panes().PanelID[2]);
    EXPECT_TRUE(held(2));
}

TEST_F(PaneLockTest, IdBoxClickWithAModifierMaximisesAndRestoresWithoutSuspending)
{
    MorvaneMain &main = startPanes("0");
    // Uneven shares tell a restore from an equalisation.
    const double before[3] = {0.5, 0.3, 0.2};
    for (qint16 pane = 0; pane < 3; ++pane)
        PSKDisplay::SetPanePercentage(0, pane, before[pane]);
    PSKDisplay::AdjustWindowControls();
    const auto shares = [] {
        return std::array<double, 3>{PSKDisplay::GetPanePercentage(0, 0),
                                     PSKDisplay::GetPanePercentage(0, 1),
                                     PSKDisplay::GetPanePercentage(0, 2)};
    };
    const auto expectShares = [&shares](const std::array<double, 3> &expected) {
        const std::array<double, 3> now = shares();
        for (std::size_t i = 0; i < 3; ++i) // a share is read back from pixel heights
            EXPECT_NEAR(now[i], expected[i], 0.02) << "pane " << i;
    };
    expectShares({0.5, 0.3, 0.2});
    platform::CallJournal::Clear();

    click(main.panes().PanelID[1], {4, 4}, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(PSKDisplay::GetMaxPane(), 1);
    // The whole pane area goes to the clicked pane before the layout runs.
    expectShares({0, 1, 0});
    EXPECT_EQ(main.panes().Display[0]->height(), 0);
    EXPECT_EQ(main.panes().Display[2]->height(), 0);
    EXPECT_TRUE(inOrder(journal(),
                        {"PSKDisplay.AdjustWindowControls", "PSKDisplay.SetReceivePane(1)"}));
    // Ctrl brings back the shares saved by the maximising click; Alt shares
    // the area equally among the panes that were open then.
    for (const auto &[modifier, restored] :
         {std::pair{Qt::ControlModifier, std::array<double, 3>{0.5, 0.3, 0.2}},
          std::pair{Qt::AltModifier, std::array<double, 3>{1.0 / 3, 1.0 / 3, 1.0 / 3}}}) {
        click(main.panes().PanelID[0], {4, 4}, Qt::LeftButton, modifier); // restores
        EXPECT_EQ(PSKDisplay::GetMaxPane(), -1);
        expectShares(restored);
        click(main.panes().PanelID[0], {4, 4}, Qt::LeftButton, modifier); // maximises again
        expectShares({1, 0, 0});
    }
    EXPECT_FALSE(PSKDisplay::PaneSuspended(0));
    EXPECT_FALSE(PSKDisplay::PaneSuspended(1));
}

// Phone holds no text back; the click still resumes the pane, which would
// otherwise go on blinking.
TEST_F(PaneLockTest, PhoneClickWithoutSelectionResumesThePane)
{
    MorvaneMain &main = startPanes("4");
    press(viewport(0), {4, 4});
    EXPECT_TRUE(PSKDisplay::PaneSuspended(0));
    release(viewport(0), {4, 4});
    EXPECT_FALSE(PSKDisplay::PaneSuspended(0));
    EXPECT_EQ(main.panes().PanelID[0]->text(), "0");
}

// A Ctrl-click in RTTY re-decodes the word; a pane held before the press
// stays held.
TEST_F(PaneLockTest, RTTYCtrlClickKeepsAPaneThatWasHeldBeforeThePress)
{
    MorvaneMain &main = startPanes("1");
    click(main.panes().PanelID[2]); // held
    ASSERT_NE(rtty::RTTYXcvr::GetActiveChannel(), 2);
    main.panes().Display[2]->setPlainText("ERT ");
    click(viewport(2), pointOf(2, 1), Qt::LeftButton, Qt::ControlModifier);
    // The word under the click is read again in the other shift.
    EXPECT_EQ(main.panes().Display[2]->toPlainText(), "345 ");
    EXPECT_TRUE(main.panes().held(2, display::PaneOwner::Rtty));
    EXPECT_TRUE(PSKDisplay::PaneSuspended(2));
    // The click asks for the decoder's pane; the enabled sources decide whether it stays.
    EXPECT_EQ(rtty::RTTYXcvr::GetActiveChannel(), 2);

    click(viewport(0), {4, 4}, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_FALSE(main.panes().held(0, display::PaneOwner::Rtty));
    EXPECT_FALSE(PSKDisplay::PaneSuspended(0));
    EXPECT_EQ(main.panes().PanelID[0]->text(), "S");
}

class BlinkTest : public PaneTest
{
protected:
    static QCheckBox *row(int r) { return qsoinfo::QSOInfoLayout::instance().QSOInfoRowEnable[r]; }
    static QLabel *label(MorvaneMain &main, int f) { return main.qsoFields.qsolabel[f]; }
};

TEST_F(BlinkTest, NothingBlinksBeforeTheStartUpHasFinished)
{
    MorvaneMain &main = startPanes("0");
    click(main.panes().PanelID[1]);
    logging::PSKMinilog::SetLogFieldError(2, true);
    row(2)->setChecked(false);
    main.MorvaneInitialized = false;
    const qint32 colour = display::textColor(label(main, 2));
    for (int tick = 0; tick < 2; ++tick) {
        main.panes().BlinkTimer_Timer();
        EXPECT_EQ(main.panes().PanelID[1]->text(), "");
        EXPECT_FALSE(main.panes().BlinkOn);
    }
    EXPECT_FALSE(row(2)->isChecked());
    EXPECT_EQ(display::textColor(label(main, 2)), colour);
}

TEST_F(BlinkTest, HeldPanesAndFieldsInErrorBlinkOnAlternateTicks)
{
    MorvaneMain &main = startPanes("0");
    click(main.panes().PanelID[1]);
    logging::PSKMinilog::SetLogFieldError(2, true);
    row(2)->setChecked(false);
    for (const bool on : {false, true, false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        ASSERT_EQ(main.panes().BlinkOn, on);
        main.panes().BlinkTimer_Timer();
        EXPECT_EQ(main.panes().PanelID[1]->text(), on ? "1" : "");
        EXPECT_EQ(main.panes().PanelID[0]->text(), "0"); // running: left alone
        EXPECT_TRUE(row(2)->isChecked());
        EXPECT_EQ(display::textColor(label(main, 2)), 255);
        EXPECT_EQ(!label(main, 2)->isHidden(), on);
    }

    logging::PSKMinilog::SetLogFieldError(2, false);
    main.panes().BlinkTimer_Timer();
    EXPECT_EQ(display::textColor(label(main, 2)), 0);
    EXPECT_FALSE(label(main, 2)->isHidden());
}

// The notes and the QSL message share row 4: each label shows with its box.
TEST_F(BlinkTest, RowFourShowsTheLabelOfTheBoxItShows)
{
    MorvaneMain &main = startPanes("0");
    struct Case
    {
        bool rowOn, notes, comment, qslMsg;
    };
    const Case cases[] = {
        {true, true, true, false}, {true, false, false, true}, {false, true, false, false}};
    for (const Case &c : cases) {
        row(4)->setChecked(c.rowOn);
        PSKDisplay::SetNotesVisible(c.notes);
        main.panes().BlinkTimer_Timer();
        EXPECT_EQ(!label(main, 11)->isHidden(), c.comment);
        EXPECT_EQ(!label(main, 12)->isHidden(), c.qslMsg);
    }
}

} // namespace
