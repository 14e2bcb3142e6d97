/*
 * Drives the Contest tab through its controls in a loaded window and checks what follows
 * elsewhere: the stored keys, the main window's box, fields and title, and the served contest
 * item. Values are set on the widgets instead of calling the handlers, so the signal connections
 * are tested too. Stored values that a test needs are written before load(), because that is when
 * the tab takes them over.
 */
#include "common/Combos.h"
#include "config/SetupFixture.h"
#include "config/tabs/ContestTab.h"
#include "logging/PSKMinilog.h"
#include "qsoinfo/QSOInfoLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using config::MorvaneSetup;

class ContestTabTest : public SetupTest
{
protected:
    // A key that was never written reads as "(missing)", which keeps it apart from one stored as
    // an empty text.
    static QString contestKey(const QString &key)
    {
        return platform::settingsFor("Morvane").value("Contest", key).value_or("(missing)");
    }
    static void setContest(const QString &key, const QString &value)
    {
        platform::settingsFor("Morvane").setValue("Contest", key, value);
    }
};

TEST_F(ContestTabTest, ContestModeFollowsToTheMainBoxTheStoreThePartnersAndTheCaption)
{
    setContest("ID", "CQ-WW-RTTY");
    MorvaneSetup &setup = load();
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    suitelinks::DDEServer &server = suitelinks::DDEServer::instance();
    QCheckBox *mirror = main.qsoFields.QSOContestCheck;
    int runs = 0;
    // Counts the changes of the tab's box, so that an echo between it and the main window's box
    // would show up as extra runs.
    QObject::connect(setup.contest().ContestModeCheckbox, &QCheckBox::toggled, [&runs] { ++runs; });
    // The current pane's previous QSOs, shown again after the box is emptied.
    const qint16 pane = display::PSKDisplay::GetCurrentPane();
    display::PSKDisplay::SetPrevQSOInfo(pane, "3", "", "", "", "", "", "0");
    QLineEdit *previous = main.qsoFields.PrevQSOs;
    // Emptied so that the "3" expected below can only come from the refresh that the toggle
    // brings.
    previous->clear();
    platform::CallJournal::Clear();

    setup.contest().ContestModeCheckbox->setChecked(true);
    EXPECT_TRUE(mirror->isChecked());
    EXPECT_EQ(contestKey("Mode"), "1");
    EXPECT_EQ(server.ContestMode->text(), "1");
    EXPECT_TRUE(display::PSKDisplay::ContestMode());
    EXPECT_TRUE(main.windowTitle().contains(" Contest: CQ-WW-RTTY "))
        << main.windowTitle().toStdString();
    EXPECT_EQ(previous->text(), "3");
    // Blanks are stored untouched, while the title shows "?" in place of an identifier.
    setup.contest().ContestIDCombo->setEditText("  ");
    EXPECT_EQ(contestKey("ID"), "  ");
    EXPECT_TRUE(main.windowTitle().contains(" Contest: ? ")) << main.windowTitle().toStdString();

    setup.contest().ContestModeCheckbox->setChecked(false);
    EXPECT_FALSE(mirror->isChecked());
    EXPECT_EQ(contestKey("Mode"), "0");
    EXPECT_EQ(server.ContestMode->text(), "0");
    EXPECT_FALSE(main.windowTitle().contains("Contest"));
    // One run for ticking and one for clearing; the mirror following along has added none.
    EXPECT_EQ(runs, 2);

    // The main window's box runs the tab's handler once.
    mirror->setChecked(true);
    EXPECT_TRUE(setup.contest().ContestModeCheckbox->isChecked());
    EXPECT_EQ(contestKey("Mode"), "1");
    EXPECT_EQ(runs, 3);
}

TEST_F(ContestTabTest, TheContestFieldsAreGreyedWhenTheirInformationIsNotLogged)
{
    MorvaneSetup &setup = load();
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    mainwindow::QSOFields &f = main.qsoFields;
    const QList<QWidget *> controls = {f.TXSerialNumber, main.RXSerialNumber, f.ContestName,
                                       f.qsolabel[7],    f.qsolabel[14],      f.qsolabel[18]};
    struct Case
    {
        bool contest, ignore, row5, enabled;
    };
    // The first case is off because contest mode is clear and the ignore box is set. The last has
    // contest information to log but its row is not shown, which alone is enough to grey the
    // fields.
    const Case cases[] = {
        {false, true, true, false},
        {false, false, true, true},
        {true, true, true, true},
        {true, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.contest << c.ignore << c.row5);
        setup.contest().ContestModeCheckbox->setChecked(c.contest);
        setup.contest().IgnoreContestInfoIfNoContestCheck->setChecked(c.ignore);
        qsoinfo::QSOInfoLayout::instance().QSOInfoRowEnable[5]->setChecked(c.row5);
        // Called directly because setChecked signals nothing when a box already has the case's
        // value, as with the ignore box between the second and third rows' neighbours that repeat
        // a state.
        setup.contest().UpdateContestModeVisibility();
        for (QWidget *w : controls)
            EXPECT_EQ(w->isEnabled(), c.enabled) << w->objectName().toStdString();
    }
}

TEST_F(ContestTabTest, TheIdentifiersAreListedSortedInBothCombos)
{
    // An identifier outside the list, to show that filling the combo neither drops nor replaces
    // the stored text.
    setContest("ID", "my own");
    MorvaneSetup &setup = load();
    QComboBox *ids = setup.contest().ContestIDCombo;
    QComboBox *names = mainwindow::MorvaneMain::instance().qsoFields.ContestName;
    // The count includes the blank entry, which sorts to index 0.
    ASSERT_EQ(ids->count(), 213);
    EXPECT_EQ(ids->itemText(0), "");
    EXPECT_EQ(ids->currentText(), "my own");
    ASSERT_EQ(names->count(), ids->count());
    for (int i = 0; i < ids->count(); ++i) {
        EXPECT_EQ(names->itemText(i), ids->itemText(i));
        if (i > 0) {
            // Asks only that no entry sorts before its predecessor, so equal neighbours would
            // pass.
            EXPECT_FALSE(common::Common::SortsBefore(ids->itemText(i), ids->itemText(i - 1))) << i;
        }
    }
    EXPECT_GE(ids->findText("A-VHF-QSL"), 0);

    // Choosing from the list saves like typing.
    ids->setCurrentIndex(ids->findText("CQ-WW-RTTY"));
    EXPECT_EQ(contestKey("ID"), "CQ-WW-RTTY");
}

TEST_F(ContestTabTest, TheSerialNumberIsSavedResetAndAdvancedAfterALoggedQSO)
{
    MorvaneSetup &setup = load();
    // Setting the text from code signals a change just as typing does, so the key is expected to
    // be stored at once.
    setup.contest().TXSerialNumber->setText("12");
    EXPECT_EQ(contestKey("TransmitSerialNumber"), "12");
    setup.contest().ResetTXSerialNumberCmd->click();
    EXPECT_EQ(setup.contest().TXSerialNumber->text(), "1");
    EXPECT_EQ(contestKey("TransmitSerialNumber"), "1");

    struct Case
    {
        bool contest, increment;
        const char *before, *after;
    };
    // The number advances only with both boxes ticked and a numeric text: "12" becomes "13", while
    // "12a" stays as it is.
    const Case cases[] = {
        {true, true, "12", "13"},
        {true, true, "12a", "12a"},
        {false, true, "12", "12"},
        {true, false, "12", "12"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.contest << c.increment << c.before);
        setup.contest().ContestModeCheckbox->setChecked(c.contest);
        setup.contest().IncrementTXSerialNumber->setChecked(c.increment);
        setup.contest().TXSerialNumber->setText(c.before);
        logging::PSKMinilog::IncrementTXSerialNumber();
        EXPECT_EQ(setup.contest().TXSerialNumber->text(), c.after);
        // The store has to agree with the field in each case: an advanced number is saved through
        // the field's change handler, and an unchanged one was saved when the text was set.
        EXPECT_EQ(contestKey("TransmitSerialNumber"), c.after);
    }
}

} // namespace
