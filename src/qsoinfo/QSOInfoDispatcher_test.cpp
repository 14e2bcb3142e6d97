// The copy window: a right press on selected received text, then one of its
// buttons puts the selection, prepared, into a panel field.
#include "display/PSKDisplay.h"
#include "display/ReceivePanes.h"
#include "qsoinfo/Dispatcher.h"
#include "qsoinfo/QSOInfoFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

namespace {

using mainwindow::MorvaneMain;
using qsoinfo::Dispatcher;

// Character 216 is the capital O with a stroke, which stands in for the digit zero in displayed
// text.
const QChar kSlashedZero(216);

// Drives the copy window through real panes and buttons. A test selects text in pane 1, presses
// it, clicks a button and reads the panel field; the window is one shared instance, so it has to
// be removed between tests.
class CopyWindowTest : public QSOInfoTest
{
protected:
    // The window goes first, while the main window it copies into still exists; left alive, it
    // would also carry its captions into the next test.
    void TearDown() override
    {
        Dispatcher::unload();
        QSOInfoTest::TearDown();
    }

    // Pane 1 shows `text` with `selected` selected, and is right-pressed.
    static void selectAndPress(MorvaneMain &m, const QString &text, const QString &selected)
    {
        select(m, text, selected);
        // The pane is suspended by hand before the press, so that a test can see the button's
        // click release it again.
        display::PSKDisplay::SetPaneSuspended(1, true);
        m.panes().Display_MouseDown(1, 2, 0, 5, 5);
    }

    static void select(MorvaneMain &m, const QString &text, const QString &selected)
    {
        QTextEdit *pane = m.panes().Display[1];
        pane->setPlainText(text);
        QTextCursor cursor(pane->document());
        // The first call places the anchor and the second moves only the cursor end, which makes
        // the selection. The first occurrence of the wanted text is taken, so it must occur in the
        // pane's text.
        cursor.setPosition(int(text.indexOf(selected)));
        cursor.setPosition(int(text.indexOf(selected) + selected.size()), QTextCursor::KeepAnchor);
        pane->setTextCursor(cursor);
    }

    static QString slashed(const char *text)
    {
        return QString::fromLatin1(text).replace(QLatin1Char('0'), kSlashedZero);
    }
};

TEST_F(CopyWindowTest, EachButtonPutsTheSelectionPreparedIntoItsField)
{
    MorvaneMain &m = startPSK();
    mainwindow::QSOFields &f = m.qsoFields;
    // Each row gives a button, the field it fills, and that field's text before and after.
    // Callsign and Via get capitals and a real zero; the serial number gets a real zero but keeps
    // its case and replaces the old "12"; name and QTH keep the slashed zero. Notes and the QSL
    // message append after one blank, but text of blanks alone is replaced.
    struct Case
    {
        std::size_t button;
        QWidget *field;
        QString before, after;
    } const cases[] = {
        {0, m.Callsign, "", "DL0ABC"},
        {3, f.OperatorName, "", slashed("DL0aBC")},
        {5, f.Via, "", "DL0ABC"},
        {7, f.QTH, "", slashed("DL0aBC")},
        {10, m.RXSerialNumber, "12", "DL0aBC"},
        {11, f.Notes, "abc", "abc " + slashed("DL0aBC")},
        {11, f.Notes, "   ", slashed("DL0aBC")},
        {17, f.QSLMsg, "tnx", "tnx " + slashed("DL0aBC")},
        {17, f.QSLMsg, "  ", slashed("DL0aBC")},
    };
    // The fields are either combo boxes or line edits, and a row with another kind of widget would
    // dereference null here.
    const auto textOf = [](QWidget *w) {
        if (auto *combo = qobject_cast<QComboBox *>(w))
            return combo->currentText();
        return qobject_cast<QLineEdit *>(w)->text();
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Dispatcher::instance().CopyCmd[c.button]->text().toStdString());
        if (auto *combo = qobject_cast<QComboBox *>(c.field))
            combo->setEditText(c.before);
        else
            qobject_cast<QLineEdit *>(c.field)->setText(c.before);
        // The blanks around the call are part of the selection, so each row also checks that they
        // are trimmed off.
        selectAndPress(m, "cq " + slashed(" DL0aBC ") + "k", slashed(" DL0aBC "));
        Dispatcher &copy = Dispatcher::instance();
        ASSERT_TRUE(copy.isVisible());
        copy.CopyCmd[c.button]->click();
        EXPECT_EQ(textOf(c.field), c.after);
        // A finished copy must leave nothing behind: no selection, no suspended pane and no open
        // window, or the pane would stay frozen after the click.
        EXPECT_FALSE(m.panes().Display[1]->textCursor().hasSelection());
        EXPECT_FALSE(display::PSKDisplay::PaneSuspended(1));
        EXPECT_FALSE(copy.isVisible());
    }
}

TEST_F(CopyWindowTest, TheGridTheSubdivisionAndALaterSelection)
{
    platform::FakePartner &lookup = addLookup();
    MorvaneMain &m = startPSK();
    mainwindow::QSOFields &f = m.qsoFields;
    selectAndPress(m, "loc jo62qm", "jo62qm");
    Dispatcher::instance().CopyCmd[4]->click();
    // The first two letters are raised and the last pair stays as typed, and the lookup partner
    // receives the same form that the field shows.
    EXPECT_EQ(f.GridSquare->text(), "JO62qm");
    EXPECT_TRUE(lookup.executes().contains("DDEServer 003updatewithgridJO62qm"));

    m.LookupField[0]->setText("291"); // the state list shows
    ASSERT_FALSE(f.LookupState->isHidden());
    selectAndPress(m, "qth ca", "ca");
    Dispatcher::instance().CopyCmd[16]->click();
    // The list is searched without regard to case, so "ca" selects CA. The unlisted "zz" below
    // leaves that choice as it was instead of clearing it.
    EXPECT_EQ(f.LookupState->currentText(), "CA");
    selectAndPress(m, "qth zz", "zz");
    Dispatcher::instance().CopyCmd[16]->click();
    EXPECT_EQ(f.LookupState->currentText(), "CA");

    // The selection at the click counts, not the one the caption names.
    selectAndPress(m, "rst 599 name bob", "599");
    select(m, "rst 599 name bob", "bob");
    Dispatcher::instance().CopyCmd[3]->click();
    EXPECT_EQ(f.OperatorName->text(), "bob");
}

TEST_F(CopyWindowTest, SubdivisionCaptionsAndTheCloseBox)
{
    startPSK();
    Dispatcher &copy = Dispatcher::instance();
    EXPECT_EQ(copy.CopyCmd[15]->toolTip(),
              "copy selection to QSO Info panel's Secondary Subdivision");
    EXPECT_EQ(copy.CopyCmd[0]->geometry(), QRect(8, 16, 65, 20));
    copy.SetPrimaryLabel(" State");
    EXPECT_EQ(copy.CopyCmd[16]->text(), " State");
    EXPECT_FALSE(copy.CopyCmd[16]->isHidden());
    // A caption of blanks hides the button, whereas " State" above keeps its leading blank and
    // stays visible.
    copy.SetSecondaryLabel("  ");
    EXPECT_TRUE(copy.CopyCmd[15]->isHidden());

    copy.show();
    copy.close();
    // The closed window is gone only after the event loop has run, so the check for null has to
    // wait for this call.
    QCoreApplication::processEvents();
    EXPECT_EQ(Dispatcher::loaded(), nullptr);
    // A new instance starts with its default captions; labels set on the closed one are not
    // remembered and have to be set again.
    Dispatcher &again = Dispatcher::instance();
    EXPECT_EQ(again.CopyCmd[16]->text(), "Pri Sub");
    EXPECT_EQ(again.CopyCmd[15]->text(), "Secondary Sub");
}

} // namespace
