/*
 * Drives the word capture and the RTTY shift through the same calls a click makes, then reads the
 * result from the main window's fields and the panes' text and formats. A capture needs three
 * steps in order: text in the pane, a recorded press with its modifier, then the word selection at
 * a caret position. The shift tests call the click and restore functions directly, because what
 * matters there is which click made the latest shift. Carets are given as positions between
 * characters, so caret 4 points at the fifth character.
 */
#include "display/PaneFixture.h"
#include "display/ReceivePanes.h"
#include "logging/PSKMinilog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTextCharFormat>

namespace {

using mainwindow::MorvaneMain;
namespace PSKDisplay = display::PSKDisplay;

const QString kZeroSlashed = QString(QChar(216));

class WordTest : public PaneTest
{
protected:
    // A double click on `text` in pane 1 with the caret at `caret`, the
    // press held with `shift`.
    static void doubleClick(const QString &text, qint32 caret, qint16 shift = 0,
                            qint32 colour = 65280)
    {
        MorvaneMain &m = MorvaneMain::instance();
        m.panes().Display[1]->setPlainText(text);
        // Records the press and its modifier for pane 1; SelectClickedWord reads that modifier
        // from the pane to choose the field.
        PSKDisplay::SelectReceivePane(1, 0, 0, 1, shift);
        PSKDisplay::SelectClickedWord(1, caret, colour);
    }

    // Emptied before each case, so that an expected "" proves nothing was captured rather than
    // showing a leftover.
    static void clearFields()
    {
        MorvaneMain &m = MorvaneMain::instance();
        for (QLineEdit *box :
             {m.Callsign, m.RXSerialNumber, m.qsoFields.RSTreceived, m.qsoFields.RSTsent,
              m.qsoFields.GridSquare, m.qsoFields.OperatorName, m.qsoFields.LookupIOTA,
              m.qsoFields.QTH, m.qsoFields.Via, m.qsoFields.Notes})
            box->clear();
    }

    static QTextCharFormat formatAt(qint16 pane, int position)
    {
        QTextCursor c(MorvaneMain::instance().panes().Display[std::size_t(pane)]->document());
        // charFormat() describes the character before the cursor, hence the step to the far side
        // of the one asked for.
        c.setPosition(position + 1);
        return c.charFormat();
    }
};

TEST_F(WordTest, ContentCaptureFillsTheFieldTheCharactersChoose)
{
    platform::FakePartner &lookup = addLookup();
    MorvaneMain &m = startPanes("0");
    config::setSetupCheck(config::SetupCheck::StartQSORSTRcvd, 1);
    struct Case
    {
        const char *name;
        QString text;
        qint32 caret;
        bool contest;
        qint32 colour; // -1: the transmitted-text colour
        QLineEdit *field;
        QString value;
    };
    // In the slashed zero case, caret 4 points at the slashed zero itself; all three characters
    // count as digits and the field gets "105". In the callsign case the word holds one digit
    // among letters, and its "/" does not split it.
    const Case cases[] = {
        {"received report", "rst 599 ok", 5, false, 65280, m.qsoFields.RSTreceived, "599"},
        {"sent report", "rst 599 ok", 5, false, -1, m.qsoFields.RSTsent, "599"},
        {"four digits, no contest", "nr 4444", 4, false, 65280, m.RXSerialNumber, ""},
        {"four digits in a contest", "nr 4444", 4, true, 65280, m.RXSerialNumber, "4444"},
        {"slashed zero", "nr 1" + kZeroSlashed + "5", 4, true, 65280, m.RXSerialNumber, "105"},
        {"callsign", "de dl/k1abc k", 4, false, 65280, m.Callsign, "DL/K1ABC"},
        {"grid without brackets", "FN42AB", 2, false, 65280, m.Callsign, "FN42AB"},
        {"grid in brackets", "loc [FN42AB]", 6, false, 65280, m.qsoFields.GridSquare, "FN42ab"},
        {"IOTA", "EU-5 qsl", 1, false, 65280, m.qsoFields.LookupIOTA, "EU-005"},
        {"name", "EU ", 1, false, 65280, m.qsoFields.OperatorName, "Eu"},
        {"caret at 0", "599", 0, false, 65280, m.qsoFields.RSTreceived, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearFields();
        platform::CallJournal::Clear();
        PSKDisplay::SetContestMode(c.contest);
        doubleClick(c.text, c.caret, 0,
                    c.colour == -1 ? PSKDisplay::GetTransmittedTextColor() : c.colour);
        EXPECT_EQ(c.field->text(), c.value);
    }
    // Switched off for the clicks below too, as a contest would send "599" to the serial number
    // instead of the report.
    PSKDisplay::SetContestMode(false);
    // One entry is expected: the bracketed grid is reported in the form it was received, while the
    // bare one was taken as a callsign.
    EXPECT_EQ(lookup.executes().filter("showgrid"), QStringList{"DDEServer 003showgridFN42AB"});
    // Set by the IOTA case; clearFields does not touch this list, and the later cases leave it
    // alone.
    EXPECT_EQ(m.qsoFields.LookupCont->currentText(), "EU");

    // Starts from fresh QSO states, so the QSO found below comes from this click on a received
    // report.
    logging::PSKMinilog::InitializeQSOStates();
    doubleClick("rst 599", 5);
    EXPECT_TRUE(logging::PSKMinilog::InQSO(PSKDisplay::GetCurrentPane()));
    // A captured callsign is entered without clearing the QSO under way.
    common::Common::SetDebug(true);
    doubleClick("de k1abc", 4);
    EXPECT_EQ(logTexts().count("MorvaneMain.ProcessCallsignEnter, Callsign = K1ABC"), 1);
    EXPECT_TRUE(logging::PSKMinilog::InQSO(PSKDisplay::GetCurrentPane()));
}

TEST_F(WordTest, ModifiersChooseGridQTHViaAndNotes)
{
    MorvaneMain &m = startPanes("0");
    clearFields();
    // The text that became a callsign without a modifier is a grid with modifier 4, brackets or
    // not.
    doubleClick("FN42AB", 1, 4);
    EXPECT_EQ(m.qsoFields.GridSquare->text(), "FN42ab");

    m.qsoFields.LookupState->addItems({"CT", "MA"});
    m.qsoFields.LookupState->setCurrentIndex(0);
    // An unhidden state list is what makes the capture try its entries; "ma" matches one, "boston"
    // does not.
    m.qsoFields.LookupState->setVisible(true);
    doubleClick("qth ma", 5, 4);
    EXPECT_EQ(m.qsoFields.QTH->text(), "MA");
    EXPECT_EQ(m.qsoFields.LookupState->currentText(), "MA");
    doubleClick("qth boston", 5, 4);
    EXPECT_EQ(m.qsoFields.QTH->text(), "Boston");
    m.qsoFields.LookupState->setVisible(false);
    // With the list hidden again there is nothing to match, so the two letters keep their case.
    doubleClick("qth ma", 5, 4);
    EXPECT_EQ(m.qsoFields.QTH->text(), "ma");

    doubleClick("via w1xyz", 5, 2);
    EXPECT_EQ(m.qsoFields.Via->text(), "w1xyz");
    // Two captures in a row show that notes are added to, with a blank between, and not replaced.
    doubleClick("op jim", 4, 6);
    doubleClick("op tom", 4, 6);
    EXPECT_EQ(m.qsoFields.Notes->text(), "jim tom");
}

TEST_F(WordTest, RTTYShiftExchangesLettersAndFiguresInPlace)
{
    MorvaneMain &m = startPanes("1");
    QTextEdit &pane = *m.panes().Display[0];
    pane.setPlainText("ur TOO *");
    // Caret 4 lies in "TOO": T gives 5 and each O gives 9, and the neighbouring blank keeps its
    // format.
    PSKDisplay::RTTYShiftClickedWord(0, 4, 0);
    EXPECT_EQ(pane.toPlainText(), "ur 599 *");
    for (int p = 3; p < 6; ++p)
        EXPECT_TRUE(formatAt(0, p).fontUnderline()) << p;
    EXPECT_FALSE(formatAt(0, 2).fontUnderline());
    // The same click again exchanges the figures back into the capitals they came from.
    PSKDisplay::RTTYShiftClickedWord(0, 4, 0);
    EXPECT_EQ(pane.toPlainText(), "ur TOO *");
    // Here the word is "*" alone, which has no counterpart and stays as it is.
    PSKDisplay::RTTYShiftClickedWord(0, 7, 0);
    EXPECT_EQ(pane.toPlainText(), "ur TOO *");
    PSKDisplay::RTTYShiftClickedWord(0, 2, 0); // on the blank
    EXPECT_EQ(pane.toPlainText(), "ur TOO *");
    // Z and the quotation mark are the last pair of the table, checked in both directions.
    EXPECT_EQ(PSKDisplay::RTTYShift("z"), "\"");
    EXPECT_EQ(PSKDisplay::RTTYShift("\""), "Z");
}

// The double click's first click shifts the word; the double click puts it
// back and captures it as received.
TEST_F(WordTest, CtrlDoubleClickUndoesOnlyItsOwnClicksShift)
{
    MorvaneMain &m = startPanes("1");
    m.panes().Display[0]->setPlainText("ur TOO");
    // Modifier 2 sends the later capture to Via, and the expected "TOO" shows that the word was
    // put back before being read.
    PSKDisplay::SelectReceivePane(0, 0, 0, 1, 2);
    PSKDisplay::RTTYShiftClickedWord(0, 4, 0);
    PSKDisplay::RestoreRTTYShiftedWord(0);
    PSKDisplay::SelectClickedWord(0, 4, 0);
    EXPECT_EQ(m.qsoFields.Via->text(), "TOO");
    EXPECT_EQ(m.panes().Display[0]->toPlainText(), "ur TOO");
    EXPECT_FALSE(formatAt(0, 4).fontUnderline());

    // A shift left in pane 0, then a Ctrl+double-click on a blank of pane 2.
    PSKDisplay::RTTYShiftClickedWord(0, 4, 0);
    // The blank holds no word, but the click still cancels the claim of pane 0's shift, so the
    // restore changes neither pane.
    m.panes().Display[2]->setPlainText("abc def");
    PSKDisplay::RTTYShiftClickedWord(2, 3, 0);
    PSKDisplay::RestoreRTTYShiftedWord(2);
    EXPECT_EQ(m.panes().Display[2]->toPlainText(), "abc def");
    EXPECT_EQ(m.panes().Display[0]->toPlainText(), "ur 599");
}

} // namespace
