// The panel's fields at the keyboard: the common rules, the filters, the
// grid, the reports and the hand-over from the callsign box.
#include "config/LiveSettings.h"
#include "logging/PSKMinilog.h"
#include "platform/testing/EventWait.h"
#include "qsoinfo/FieldKeys.h"
#include "qsoinfo/QSOInfoFixture.h"
#include "qsoinfo/QSOInfoPanel.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>

namespace {

using mainwindow::MorvaneMain;
namespace Minilog = logging::PSKMinilog;

// Adds to the panel fixture a start that waits until the window is active, and short ways to send
// keys. Keys go straight to a widget as events, but the tests on focus need an active window,
// because Qt reports no focus widget without one.
class FieldKeyTest : public QSOInfoTest
{
protected:
    // The wait is an EXPECT because the method returns a value: a window that fails to become
    // active marks the test as failed, and the test still runs on with the reference.
    MorvaneMain &startActive()
    {
        MorvaneMain &m = startPSK();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m, platform::testing::kEventLimitMs));
        return m;
    }

    static void ctrl(QWidget *field, int code) { key(field, code, Qt::ControlModifier); }

    static int entries(const QString &start)
    {
        return int(platform::CallJournal::Entries().filter(QRegularExpression("^" + start)).size());
    }

};

TEST_F(FieldKeyTest, EveryTableFieldIsOneControlOfThePanel)
{
    MorvaneMain &m = startPSK();
    for (const qsoinfo::FieldKeys &row : qsoinfo::kFieldKeys) {
        // The search goes through the whole widget tree by object name. No match means that the
        // table names a control that does not exist, two mean that the name is ambiguous.
        const auto found = m.findChildren<QWidget *>(QLatin1String(row.field));
        EXPECT_EQ(found.size(), 1) << row.field;
    }
}

TEST_F(FieldKeyTest, TypedCharactersAreFilteredByField)
{
    MorvaneMain &m = startActive();
    mainwindow::QSOFields &f = m.qsoFields;
    struct Case
    {
        QLineEdit *field;
        // In the digit fields anything else is dropped: 1a-4 leaves 14, and 1.5 leaves 15 because
        // the point goes too. The received serial number keeps its letters as typed, where the
        // reports turn 5nn into 5NN.
        const char *typed, *shown;
    } const cases[] = {
        {f.RSTsent, "5nn", "5NN"},      {f.RSTreceived, "5nn", "5NN"},
        {f.Via, "abc 1/", "ABC 1/"},    {f.Award, "ab1 ", "AB1 "},
        {f.LookupCQ, "1a-4", "14"},     {f.LookupITU, "x28", "28"},
        {f.TransmitPower, "1.5", "15"}, {m.RXSerialNumber, "5nn", "5nn"},
        {f.QTH, "abc", "abc"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field->objectName().toStdString());
        c.field->clear();
        typeInto(c.field, c.typed);
        EXPECT_EQ(c.field->text(), c.shown);
    }
    // Backspace passes the digit filter.
    key(f.LookupCQ, Qt::Key_Backspace, {}, "\b");
    EXPECT_EQ(f.LookupCQ->text(), "1");

    // A paste is refused where only digits go, taken in the serial numbers.
    QApplication::clipboard()->setText("59");
    // 59 would pass the digit filter if typed, so it is the paste itself that is refused.
    ctrl(f.LookupCQ, Qt::Key_V);
    EXPECT_EQ(f.LookupCQ->text(), "1");
    m.RXSerialNumber->clear();
    // Running beforehand, so that finding it inactive shows that the paste stopped it.
    m.transmit.KeyDownTimer.start();
    ctrl(m.RXSerialNumber, Qt::Key_V);
    EXPECT_EQ(m.RXSerialNumber->text(), "59");
    EXPECT_FALSE(m.transmit.KeyDownTimer.isActive());
}

TEST_F(FieldKeyTest, CtrlASelectsTheWholeTextOfTheFieldsThatHaveText)
{
    MorvaneMain &m = startActive();
    mainwindow::QSOFields &f = m.qsoFields;
    for (QLineEdit *field : {f.OperatorName, f.LookupIOTA, f.GridSquare2, m.RXSerialNumber}) {
        SCOPED_TRACE(field->objectName().toStdString());
        field->setText("abc");
        field->setCursorPosition(1);
        // Shift with Ctrl is a different chord and must leave the selection empty.
        key(field, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(field->selectedText(), "");
        ctrl(field, Qt::Key_A);
        EXPECT_EQ(field->selectedText(), "abc");
        EXPECT_EQ(field->text(), "abc");
    }
    f.QSLMsg->setEditText("tnx");
    ctrl(f.QSLMsg, Qt::Key_A);
    EXPECT_EQ(f.QSLMsg->lineEdit()->selectedText(), "tnx");
}

TEST_F(FieldKeyTest, FunctionKeysReachTheKeyMapFromTheFields)
{
    MorvaneMain &m = startActive();
    mainwindow::QSOFields &f = m.qsoFields;
    for (QWidget *field : std::initializer_list<QWidget *>{
             f.GridSquare2, f.GridSquare3, f.Notes, f.LookupState, f.LookupCQ, m.RXSerialNumber,
             f.AntPathCombo, m.frequency.BandCombo}) {
        SCOPED_TRACE(field->objectName().toStdString());
        // F1 sets the transmit frequency from the receive one: the engine hears it once.
        engine.calls.clear();
        key(field, Qt::Key_F1);
        // Exactly one call is wanted: none means that the field swallowed the key, two that it was
        // acted on twice. The blank in the pattern keeps longer function names out.
        EXPECT_EQ(engine.calls.filter(QRegularExpression("^fnSetTXFrequency ")).size(), 1)
            << engine.calls.join('\n').toStdString();
    }
}

TEST_F(FieldKeyTest, CtrlDigitsExpandIntoAReport)
{
    MorvaneMain &m = startActive();
    QLineEdit *sent = m.qsoFields.RSTsent;
    // The digit becomes the middle one of a report, with 5 before and 9 after it.
    ctrl(sent, Qt::Key_7);
    EXPECT_EQ(sent->text(), "579");
    sent->setText("599");
    ctrl(sent, Qt::Key_0);
    key(sent, Qt::Key_7, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(sent->text(), "599");
}

TEST_F(FieldKeyTest, NameAndQTHAreCapitalised)
{
    MorvaneMain &m = startActive();
    mainwindow::QSOFields &f = m.qsoFields;
    // Outer blanks go, an inner run shrinks to one, and each word gets one capital with the rest
    // small. The name is put right on Enter, the QTH below on losing the focus.
    f.OperatorName->setText("  jOHN  smith ");
    key(f.OperatorName, Qt::Key_Return, {}, "\r");
    EXPECT_EQ(f.OperatorName->text(), "John Smith");
    f.QTH->setFocus();
    f.QTH->setText("new  york");
    f.Notes->setFocus();
    EXPECT_EQ(f.QTH->text(), "New York");
}

TEST_F(FieldKeyTest, TheGridEmptiesThePositionAndTalksToTheLookupApplication)
{
    platform::FakePartner &lookup = addLookup();
    MorvaneMain &m = startActive();
    QLineEdit *grid = m.qsoFields.GridSquare;
    // Returns the commands run since the given index. The prefix is cut by its length alone,
    // without a check that it is there.
    const auto sent = [&lookup](qsizetype from) {
        QStringList texts;
        for (const QString &e : lookup.executes().mid(from))
            texts << e.mid(QStringLiteral("DDEServer 003").size());
        return texts;
    };
    m.LookupField[9]->setText("41.7");
    m.LookupField[10]->setText("-72.7");
    typeInto(grid, "f");
    EXPECT_EQ(m.LookupField[9]->text(), "");
    EXPECT_EQ(m.LookupField[10]->text(), "");
    // Counted after the typing, so that what follows is the work of Enter alone.
    qsizetype before = lookup.executes().size();
    key(grid, Qt::Key_Return, {}, "\r");
    EXPECT_EQ(sent(before), QStringList{"updatewithgridf"});
    EXPECT_EQ(grid->text(), "f");

    grid->setText("FN20");
    struct Case
    {
        Qt::KeyboardModifiers held;
        QStringList commands;
    } const cases[] = {
        {Qt::ControlModifier, {"updatewithgridFN20", "rotatesp"}},
        {Qt::AltModifier, {"updatewithgridFN20", "rotatelp"}},
        {Qt::NoModifier, {"updatewithgridFN20"}},
    };
    for (const Case &c : cases) {
        // The double clicks below carry no modifiers, so this key event is what tells the field
        // which one is held. The Left key leaves the text alone.
        key(grid, Qt::Key_Left, c.held);
        // The second round shows that a double click does not use up the held modifier.
        for (int twice = 0; twice < 2; ++twice) {
            before = lookup.executes().size();
            QTest::mouseDClick(grid, Qt::LeftButton);
            EXPECT_EQ(sent(before), c.commands);
        }
    }
    // Three characters are too short for the double click, although Enter sent a single one above.
    grid->setText("FN2");
    before = lookup.executes().size();
    m.qsoInfo().GridSquare_DblClick();
    EXPECT_EQ(sent(before), QStringList());
}

TEST_F(FieldKeyTest, KeysInTheReceivedReportStartTheQSOWhenSoSet)
{
    MorvaneMain &m = startActive();
    config::setSetupCheck(config::SetupCheck::StartQSORSTRcvd, 1);
    struct Case
    {
        const char *name;
        int code;
        Qt::KeyboardModifiers mods;
        // Ctrl+V and Delete come with no text and yet start the QSO, while Backspace and Enter
        // have text and do not, so the choice goes by the key.
        const char *text;
        bool starts;
    } const cases[] = {
        {"5", Qt::Key_5, {}, "5", true},
        {"Ctrl+V", Qt::Key_V, Qt::ControlModifier, "", true},
        {"Ctrl+5", Qt::Key_5, Qt::ControlModifier, "", true},
        {"Delete", Qt::Key_Delete, {}, "", true},
        {"Backspace", Qt::Key_Backspace, {}, "\b", false},
        {"Enter", Qt::Key_Return, {}, "\r", false},
        {"Esc", Qt::Key_Escape, {}, "\x1b", false},
        {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh state, or a start from the case before would still read as 1.
        Minilog::InitializeQSOStates();
        key(m.qsoFields.RSTreceived, c.code, c.mods, c.text);
        EXPECT_EQ(Minilog::GetQSOStatus(0), c.starts ? 1 : 0);
    }
    Minilog::InitializeQSOStates();
    key(m.qsoFields.RSTsent, Qt::Key_5, {}, "5");
    EXPECT_EQ(Minilog::GetQSOStatus(0), 0);
}

TEST_F(FieldKeyTest, TheSentReportFinishesTheCallsignEntryWithinHalfASecond)
{
    MorvaneMain &m = startActive();
    mainwindow::QSOFields &f = m.qsoFields;
    // Contest mode lands in the serial number; otherwise item focus 0 goes to the transmit pane
    // and 1 stays in the sent report. An empty callsign moves the focus all the same but finishes
    // no entry.
    struct Case
    {
        const char *name;
        bool contest;
        qint16 itemFocus;
        const char *callsign;
        QWidget *landsIn;
    } const cases[] = {
        {"contest", true, 0, "dl1abc", m.RXSerialNumber},
        {"transmit pane", false, 0, "dl1abc", m.Keyboard},
        {"RST sent", false, 1, "dl1abc", f.RSTsent},
        {"empty", true, 0, "", m.RXSerialNumber},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        config::setSetupCheck(config::SetupCheck::ContestMode, c.contest ? 1 : 0);
        config::setItemFocus(c.itemFocus);
        m.Callsign->setText(c.callsign);
        m.Callsign->setFocus();
        const int before = callsignEntries();
        // Qt delivers the focus events inside setFocus, so the entry is finished and the focus
        // moved on by the time it returns.
        f.RSTsent->setFocus();
        EXPECT_EQ(callsignEntries(), before + (*c.callsign ? 1 : 0));
        EXPECT_EQ(QApplication::focusWidget(), c.landsIn);
        // Both must be cleared, otherwise the timer could finish the same entry a second time.
        EXPECT_FALSE(m.qsoInfo().CallsignLostFocus);
        EXPECT_FALSE(m.CallLostFocusTimer.isActive());
    }

    // After the timer's tick the sent report takes the focus as any field.
    config::setSetupCheck(config::SetupCheck::ContestMode, 1);
    m.Callsign->setText("dl1abc");
    m.Callsign->setFocus();
    f.OperatorName->setFocus();
    // Raised by hand instead of waiting for the interval. The count is taken after it, so that an
    // entry finished by the tick is not laid to the sent report.
    QMetaObject::invokeMethod(&m.CallLostFocusTimer, "timeout");
    const int before = callsignEntries();
    f.RSTsent->setText("599");
    f.RSTsent->setFocus();
    EXPECT_EQ(callsignEntries(), before);
    EXPECT_EQ(QApplication::focusWidget(), f.RSTsent);
    EXPECT_EQ(f.RSTsent->selectedText(), "599"); // contest mode: all selected
}

// Clicking the sent report just after Enter on the callsign: the entry is
// not run again and the click lands in the report box.
TEST_F(FieldKeyTest, AClickIntoTheSentReportLandsThere)
{
    MorvaneMain &m = startActive();
    mainwindow::QSOFields &f = m.qsoFields;
    // With item focus 0, Enter sends the focus to the transmit pane or, in a contest, to the
    // serial number, so the click has to fetch it from a different field in each mode.
    for (const bool contest : {false, true}) {
        SCOPED_TRACE(contest);
        config::setSetupCheck(config::SetupCheck::ContestMode, contest ? 1 : 0);
        config::setItemFocus(0);
        m.Callsign->setText("dl1abc");
        m.Callsign->setFocus();
        int before = callsignEntries();
        key(m.Callsign, Qt::Key_Return, {}, "\r");
        EXPECT_EQ(QApplication::focusWidget(),
                  contest ? static_cast<QWidget *>(m.RXSerialNumber) : m.Keyboard);
        QTest::mouseClick(f.RSTsent, Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), f.RSTsent);
        EXPECT_EQ(callsignEntries(), before + 1);

        // Straight from the callsign box by a click: the entry is finished
        // and the focus stays where the click put it.
        m.Callsign->setFocus();
        before = callsignEntries();
        // The setFocus calls in the test above passed the focus on from here; a mouse click must
        // keep it.
        QTest::mouseClick(f.RSTsent, Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), f.RSTsent);
        EXPECT_EQ(callsignEntries(), before + 1);
    }
}

TEST_F(FieldKeyTest, ListChoicesAreCopiedToTheirReplicas)
{
    MorvaneMain &m = startPSK();
    mainwindow::QSOFields &f = m.qsoFields;
    // findText gives -1 for an unknown item, which clears the choice, so the lists must contain CT
    // and NF for this test.
    f.LookupState->setCurrentIndex(f.LookupState->findText("CT"));
    EXPECT_EQ(f.StateReplica->text(), "CT");
    f.LookupProvince->setCurrentIndex(f.LookupProvince->findText("NF"));
    EXPECT_EQ(m.LookupField[7]->text(), "NF");
    f.ContestName->setEditText("CQWW");
    EXPECT_EQ(m.LookupField[16]->text(), "CQWW");
    f.QSLMsg->setEditText("tnx");
    EXPECT_EQ(m.LookupField[15]->text(), "tnx");
}

} // namespace
