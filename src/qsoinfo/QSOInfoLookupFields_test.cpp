/*
 * Drives the lookup part of the contact panel in a started PSK main window and checks what follows
 * from one change. A test writes a LookupField slot, types in the heading box or picks a combo
 * entry, and the signals of that control run the panel's handlers. It then reads the outcome from
 * labels, hidden flags, tool tips and the other fields that are kept in step. The tests that need
 * their own DXCC list hand it over before startPSK.
 */
#include "qsoinfo/QSOInfoFixture.h"

#include "qsoinfo/Dispatcher.h"
#include <QPushButton>

#include "config/LiveSettings.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextDocument>

namespace {

using mainwindow::MorvaneMain;

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class LookupFieldsTest : public QSOInfoTest
{
};

TEST_F(LookupFieldsTest, TheEntityCodeRelabelsTheSubdivisionItems)
{
    MorvaneMain &m = startPSK();
    mainwindow::QSOFields &f = m.qsoFields;
    struct Case
    {
        const char *code;
        const char *county; // nullptr: hidden
        const char *primary;
        bool stateList, provinceList;
        const char *region; // nullptr: hidden
        const char *regionTip;
        const char *primaryButton, *secondaryButton;
    };
    // The last two rows pin down that an empty code and "0" give the same layout: general labels,
    // no region item and the free-text state field.
    const Case cases[] = {
        {"291", "County", "State", true, false, "ARRL", "ARRL section", "State", "County"},
        {"1", nullptr, "Province", false, true, "ARRL", "ARRL section", "Province", ""},
        {"336", "Sec", "Pri sub", false, false, "Area", "Holyland Area", "Pri sub", "Sec"},
        {"230", "Sec", "Pri sub", false, false, "DOK", "DARC DOK", "Pri sub", "Sec"},
        {"", "Sec", "Pri sub", false, false, nullptr, "", "Pri sub", "Sec"},
        {"0", "Sec", "Pri sub", false, false, nullptr, "", "Pri sub", "Sec"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // A line edit signals only a real change of text, so a different value goes in first.
        // Without it a code the field already held, such as the empty one, might run no handler.
        m.LookupField[0]->setText("x");
        platform::CallJournal::Clear();
        m.LookupField[0]->setText(c.code);
        // isHidden reports the control's own flag, so the check does not depend on whether the
        // window around it is on screen.
        EXPECT_EQ(f.LookupCounty->isHidden(), c.county == nullptr);
        EXPECT_EQ(f.qsolabel[28]->isHidden(), c.county == nullptr);
        if (c.county) {
            EXPECT_EQ(f.qsolabel[28]->text(), c.county);
        }
        // The province list has a label of its own, 30; the state list and the free-text field
        // share label 31.
        QLabel *primaryLabel = f.qsolabel[c.provinceList ? 30 : 31];
        EXPECT_FALSE(primaryLabel->isHidden());
        EXPECT_EQ(primaryLabel->text(), c.primary);
        EXPECT_EQ(f.LookupState->isHidden(), !c.stateList);
        EXPECT_EQ(f.LookupProvince->isHidden(), !c.provinceList);
        EXPECT_EQ(f.StateReplica->isHidden(), c.stateList || c.provinceList);
        EXPECT_EQ(f.qsolabel[39]->isHidden(), c.region == nullptr);
        EXPECT_EQ(f.Award->isHidden(), c.region == nullptr);
        if (c.region) {
            EXPECT_EQ(f.qsolabel[39]->text(), c.region);
        }
        EXPECT_EQ(f.Award->toolTip(), c.regionTip);
        // The copy window's subdivision buttons follow: a blank caption hides one.
        const qsoinfo::Dispatcher &copy = qsoinfo::Dispatcher::instance();
        const auto shows = [](const QPushButton *button, const QString &caption) {
            return caption.trimmed().isEmpty() ? button->isHidden()
                                               : !button->isHidden() && button->text() == caption;
        };
        // For code "1" the secondary caption is empty, so button 15 must be hidden while button 16
        // reads "Province".
        EXPECT_TRUE(shows(copy.CopyCmd[16], c.primaryButton)) << copy.CopyCmd[16]->text().toStdString();
        EXPECT_TRUE(shows(copy.CopyCmd[15], c.secondaryButton)) << copy.CopyCmd[15]->text().toStdString();
    }
}

TEST_F(LookupFieldsTest, TheLookupPathSelectsShortOrLong)
{
    MorvaneMain &m = startPSK();
    QComboBox *path = m.qsoFields.AntPathCombo;
    m.LookupField[13]->setText("1");
    EXPECT_EQ(path->currentText(), "S");
    EXPECT_EQ(m.LookupField[14]->text(), "S");
    m.LookupField[13]->setText("2");
    EXPECT_EQ(path->currentText(), "L");
    // "G" in this slot selects nothing: the path stays at the "L" that "2" chose before.
    m.LookupField[13]->setText("G");
    EXPECT_EQ(path->currentText(), "L");
}

TEST_F(LookupFieldsTest, TheHeadingBoxTakesDigitsAndSelectsAllOnCtrlA)
{
    MorvaneMain &m = startPSK();
    QLineEdit *heading = m.RotorHeading;
    heading->setFocus();
    // The letter and the minus sign are dropped key by key, so "1a-2" leaves "12".
    typeInto(heading, "1a-2");
    EXPECT_EQ(heading->text(), "12");
    // Backspace arrives with a character too, and the digit filter has to let it through.
    key(heading, Qt::Key_Backspace, {}, "\b");
    EXPECT_EQ(heading->text(), "1");
    typeInto(heading, "80");
    // Ctrl+A carries character 1. It must select the whole "180", made of the "1" left above and
    // the "80" typed after it, and must not alter the text.
    key(heading, Qt::Key_A, Qt::ControlModifier, QString(QChar(1)));
    EXPECT_EQ(heading->selectedText(), "180");
    EXPECT_EQ(heading->text(), "180");
}

TEST_F(LookupFieldsTest, AHeadingWithNoPathChosenTakesTheDefaultPath)
{
    MorvaneMain &m = startPSK();
    QComboBox *path = m.qsoFields.AntPathCombo;
    ASSERT_TRUE(config::selectDefaultAntPath("L"));
    // Index -1 means no path is chosen; slot 14 is emptied as well, so that neither holds an
    // earlier path.
    path->setCurrentIndex(-1);
    m.LookupField[14]->setText("");
    m.RotorHeading->setText("45");
    EXPECT_EQ(path->currentText(), "L");

    // With "G" already chosen, a new heading must leave it alone although the default is now "S".
    path->setCurrentIndex(path->findText("G"));
    ASSERT_TRUE(config::selectDefaultAntPath("S"));
    m.RotorHeading->setText("90");
    EXPECT_EQ(path->currentText(), "G");
}

TEST_F(LookupFieldsTest, APrefixChoiceNamesTheEntity)
{
    useDXCCList("ZL,170,New Zealand\r\nDL,230,\"<b>Germany\"\r\n");
    MorvaneMain &m = startPSK();
    QComboBox *prefix = m.qsoFields.LookupDXCCPrefix;
    prefix->setCurrentIndex(prefix->findText("DL"));
    EXPECT_EQ(m.LookupField[0]->text(), "230");
    EXPECT_EQ(m.LookupField[6]->text(), "DL");
    QTextDocument shown;
    // The tip is read back as rich text. Only an escaped name comes out with its "<b>" intact; an
    // unescaped one would lose it as a tag.
    shown.setHtml(prefix->toolTip());
    EXPECT_EQ(shown.toPlainText(), "<b>Germany");
    // Germany's region item follows the code.
    EXPECT_EQ(m.qsoFields.qsolabel[39]->text(), "DOK");

    // Entry 0 is the blank prefix: the code goes to "0" and the general tip returns.
    prefix->setCurrentIndex(0);
    EXPECT_EQ(m.LookupField[0]->text(), "0");
    EXPECT_EQ(prefix->toolTip(), "DXCC prefix of the station with whom you are in QSO");
}

TEST_F(LookupFieldsTest, ABlankPrefixKeepsAPendingDXCCErrorForOrdinaryCallsigns)
{
    useDXCCList("DL,230,Germany\r\n");
    MorvaneMain &m = startPSK();
    config::setLogCheck(config::LogCheck::RequireDXCC, 1);
    QComboBox *prefix = m.qsoFields.LookupDXCCPrefix;
    struct Case
    {
        const char *call;
        int choice;
        bool pending;
    };
    // With the blank prefix the error survives for DL1ABC alone, not for the /MM call or "!X";
    // choosing the listed prefix, entry 1, clears it for DL1ABC too.
    const Case cases[] = {{"DL1ABC", 0, true}, {"DL1ABC/MM", 0, false}, {"!X", 0, false},
                          {"DL1ABC", 1, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.call);
        m.Callsign->setText(c.call);
        // Moving to the other entry first makes the selection below a real change. The error is
        // set between the two moves, so only the second can clear it.
        prefix->setCurrentIndex(c.choice == 0 ? 1 : 0);
        logging::PSKMinilog::SetLogFieldError(13, true);
        prefix->setCurrentIndex(c.choice);
        EXPECT_EQ(logging::PSKMinilog::LogFieldError(13), c.pending);
    }
}

} // namespace
