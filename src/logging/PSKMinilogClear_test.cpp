// Clearing the QSO info, the contest serial numbers, the minilog's start-up
// and clearing, and the candidate QSL messages.
#include "mainwindow/MainWindowFixture.h"

#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "logging/PSKMinilog.h"
#include "phone/PhonePanel.h"
#include "psk/PskPanel.h"
#include "qsoinfo/UserDefinedFieldsModule.h"
#include "suitelinks/DDEClient.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

namespace Minilog = logging::PSKMinilog;

// Runs the minilog's clearing, serial-number, start-up and QSL-message code against a main window
// started by the fixture, and reads the results back from widgets, links, settings and the minilog
// file. The clearing tests first fill the panel through fillEverything, so a field that a clearing
// misses shows up as "abc" or "linked" and cannot pass by having been blank from the start. The
// widgets belong to the window behind m, while the DDE links live in a singleton.
class ClearTest : public MainWindowTest
{
protected:
    // The mode is stored before the window starts, so that start-up can find it. The call journal
    // is cleared last, so calls made during start-up do not count as the test's own.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        setGeneral("Mode", "0");
        m = &start();
        platform::CallJournal::Clear();
    }

    // Every list with a few entries, every text filled, every box ticked.
    void fillEverything()
    {
        mainwindow::QSOFields &q = m->qsoFields;
        for (QComboBox *combo : {q.LookupState, q.LookupProvince, q.LookupDXCCPrefix,
                                 q.LookupCont, q.QSLMsg, q.ContestName}) {
            // A list without entries becomes "", "X1", "X2", so index 2 selects "X2" and a return
            // to the blank entry 0 is a visible change.
            if (combo->count() < 2)
                combo->addItems({"", "X1", "X2"});
            combo->setCurrentIndex(2);
        }
        // findChildren searches the whole window, including the edit boxes inside editable lists,
        // so this has to come after the lists are set.
        for (QLineEdit *box : m->findChildren<QLineEdit *>())
            box->setText("abc");
        // The contest box is ticked although no clearing unticks it: the first test checks that it
        // stays.
        for (QCheckBox *box : {q.QSLRequested, q.BuroCheck, m->LotWMemberCheck,
                               m->eQSLMemberCheck, q.QSOContestCheck})
            box->setChecked(true);
        q.AntPathCombo->setCurrentIndex(2);
        q.DupFlag->setVisible(true);
        suitelinks::DDEClient &c = suitelinks::DDEClient::instance();
        // Samples from each group of links, among them some that ClearCallsignDependentInfo has to
        // keep.
        for (platform::DdeLink *link :
             {&c.CallbookAddress, &c.CallbookProvince, &c.LedgerlyCont, &c.LedgerlyIOTA,
              &c.LedgerlyLotW, &c.LedgerlyeQSL, &c.LedgerlyQSLVia, &c.LedgerlySpecialCallsignTags,
              &c.LedgerlyARRLSection, &c.LastQSODateTime, &c.DupCount, c.LedgerlyUDF[3]})
            link->setText("linked");
    }

    // Points to the window that start() returned; usable once SetUp has run, and not deleted here.
    mainwindow::MorvaneMain *m = nullptr;
};

TEST_F(ClearTest, ClearingEmptiesThePanelForTheNextContact)
{
    // Pane 1 is used because a clearing that ignored the current pane and worked on pane 0 would
    // then fail the checks below.
    display::PSKDisplay::SetReceivePane(1);
    clock.set(QDateTime(QDate(2025, 3, 7), QTime(9, 0, 0), Qt::UTC));
    Minilog::StartQSO(1);
    fillEverything();
    mainwindow::QSOFields &q = m->qsoFields;
    // Set so that a later check can show that the error flag outlasts the clearing.
    Minilog::SetLogFieldError(4, true);
    m->psk().IdentificationTimer[1].start();
    // User item 5 is a list: it goes back to its empty entry.
    qsoinfo::UserDefinedFieldsModule::UpdateParameter("UDFStyle-5", "List");
    q.CaptureUDFCombo[5]->addItems({"", "picked"});
    q.CaptureUDFCombo[5]->setCurrentIndex(1);
    // fillEverything ticks both boxes, so one preset on and the other off shows that the final
    // state comes from the presets.
    config::setSetupCheck(config::SetupCheck::PresetQSLRequest, 1);
    config::setSetupCheck(config::SetupCheck::PresetBuro, 0);
    // The pane's previous QSOs go before the recorded audio is dropped.
    display::PSKDisplay::SetPrevQSOInfo(1, "3", "2025-01-02 10:00", "14070", "20M", "PSK31",
                                        "Y", "1");
    ASSERT_EQ(q.PrevQSOs->text(), "3");
    // Start values that a correct run cannot leave behind, so the checks fail if the action below
    // never runs.
    QString previousAtAudio = "not called";
    qint16 countAtAudio = -1;
    // The action runs in the middle of the clearing, when the audio is dropped, and notes what the
    // panel shows at that moment. Looking after the clearing could not tell which of the two steps
    // came first.
    platform::CallJournal::SetAction("MorvaneMain.ClearCaptureAudio", [&] {
        previousAtAudio = q.PrevQSOs->text();
        countAtAudio = display::PSKDisplay::GetLastQSOCount();
    });
    platform::CallJournal::Clear();
    // Five minutes after the start, so the 09:05 expected below cannot be the start time.
    clock.set(QDateTime(QDate(2025, 3, 7), QTime(9, 5, 0), Qt::UTC));

    Minilog::ClearQSOInfo(false);
    // The action holds references to this test's local variables, so it must not outlive them.
    platform::CallJournal::ClearActions();
    // Status 0 and not 2: the pane was stopped and then reset.
    EXPECT_EQ(Minilog::GetQSOStatus(1), 0);
    EXPECT_EQ(Minilog::GetQSOStopTime(1), QDateTime(QDate(2025, 3, 7), QTime(9, 5, 0), Qt::UTC));
    EXPECT_FALSE(q.StopCmd->isEnabled());
    EXPECT_FALSE(m->psk().IdentificationTimer[1].isActive());
    EXPECT_EQ(previousAtAudio, "");
    EXPECT_EQ(countAtAudio, 0);
    EXPECT_EQ(display::PSKDisplay::GetLastQSODateTime(), "");

    for (QLineEdit *box : {m->Callsign, q.OperatorName, q.QTH, q.RSTsent, q.RSTreceived,
                           m->RXSerialNumber, q.TXSerialNumber, q.GridSquare, q.GridSquare2,
                           q.GridSquare3, q.GridSquare4, q.Via, q.Notes, q.LookupCounty,
                           q.StateReplica, q.LookupCQ, q.LookupITU, q.LookupIOTA, q.SOTA,
                           q.TransmitPower, q.WPX, m->phone().AudioFilename, q.Award,
                           m->RotorHeading})
        EXPECT_EQ(box->text(), "") << box->objectName().toStdString();
    for (int i : {0, 1, 2, 4, 5, 9, 10, 11, 12, 14, 15, 16})
        EXPECT_EQ(m->LookupField[std::size_t(i)]->text(), "") << i;
    // These three fields are outside the clearing, so the fill text has to be still there.
    for (int i : {3, 13, 17})
        EXPECT_EQ(m->LookupField[std::size_t(i)]->text(), "abc") << i;
    // The prefix, province and continent copies follow their lists to the
    // blank entry.
    for (int i : {6, 7, 8})
        EXPECT_EQ(m->LookupField[std::size_t(i)]->text(), "") << i;
    for (QComboBox *combo : {q.LookupState, q.LookupProvince, q.LookupDXCCPrefix, q.LookupCont})
        EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(q.QSLMsg->currentText(), "");
    EXPECT_EQ(q.ContestName->currentText(), "");
    EXPECT_EQ(q.AntPathCombo->currentIndex(), -1);
    EXPECT_TRUE(q.QSLRequested->isChecked()) << "preset QSL checkbox";
    EXPECT_FALSE(q.BuroCheck->isChecked());
    EXPECT_FALSE(m->LotWMemberCheck->isChecked());
    // isHidden asks whether the flag itself was hidden; isVisible would also be false when merely
    // its window is not shown.
    EXPECT_TRUE(q.DupFlag->isHidden());
    EXPECT_EQ(m->Callsign->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(q.LookupDXCCPrefix->toolTip(),
              "DXCC prefix of the station with whom you are in QSO");
    // Not touched.
    EXPECT_EQ(q.SIG->text(), "abc");
    EXPECT_EQ(q.SIG_INFO->text(), "abc");
    EXPECT_EQ(m->frequency.QSOFrequency->text(), "abc");
    EXPECT_TRUE(q.QSOContestCheck->isChecked());
    EXPECT_TRUE(Minilog::LogFieldError(4));
    suitelinks::DDEClient &c = suitelinks::DDEClient::instance();
    for (platform::DdeLink *link :
         {&c.CallbookAddress, &c.CallbookProvince, &c.LedgerlyCont, &c.LedgerlyIOTA,
          &c.LedgerlySpecialCallsignTags, &c.LastQSODateTime, &c.DupCount, c.LedgerlyUDF[3]})
        EXPECT_EQ(link->text(), "");

    for (std::size_t i = 0; i < q.CaptureUDFBox.size(); ++i) // item 5 is its list's
        EXPECT_EQ(q.CaptureUDFBox[i]->text(), i == 5 ? "abc" : "") << i;
    EXPECT_EQ(q.CaptureUDFCombo[5]->currentText(), "");
    // Returns item 5 to a text style, so that the list style does not carry over.
    qsoinfo::UserDefinedFieldsModule::UpdateParameter("UDFStyle-5", "Alphanumeric");

    // Keep-focus: the focus stays where it is.
    q.Via->setFocus();
    Minilog::ClearQSOInfo(true);
    EXPECT_FALSE(m->Keyboard->hasFocus());
    display::PSKDisplay::SetReceivePane(0);
}

// The state and continent lists are emptied after the fill. The prefix list comes between them in
// the loop and Award is cleared in a later stage, so their blank values show that an empty list
// stops neither.
TEST_F(ClearTest, EmptyListsAreSkippedAndTheRestStillRuns)
{
    fillEverything();
    m->qsoFields.LookupState->clear();
    m->qsoFields.LookupCont->clear();
    Minilog::ClearQSOInfo(false);
    EXPECT_EQ(m->qsoFields.LookupDXCCPrefix->currentIndex(), 0);
    EXPECT_EQ(m->qsoFields.Award->text(), "");
    // The ", State" part matters: the plain name is also written to the debug log by a normal run,
    // while the longer text appears only in the error report.
    EXPECT_TRUE(logTexts().filter("PSKMinilog.ClearQSOInfo, State").isEmpty());
}

// Checks both sides of the shorter clearing: the lookup's results go, while the reports, the name,
// the QTH and status 1 (started) stay.
TEST_F(ClearTest, ACallsignsLookupIsUndoneAndTheQSOKept)
{
    Minilog::StartQSO(0);
    fillEverything();
    mainwindow::QSOFields &q = m->qsoFields;
    Minilog::ClearCallsignDependentInfo();
    for (QLineEdit *box : {q.RSTsent, q.RSTreceived, q.OperatorName, q.QTH})
        EXPECT_EQ(box->text(), "abc");
    EXPECT_EQ(Minilog::GetQSOStatus(0), 1);
    for (int i : {0, 1, 2, 4, 5})
        EXPECT_EQ(m->LookupField[std::size_t(i)]->text(), "") << i;
    for (QLineEdit *box : {q.LookupCQ, q.LookupITU, q.Award})
        EXPECT_EQ(box->text(), "");
    EXPECT_EQ(q.LookupDXCCPrefix->currentIndex(), 0);
    EXPECT_EQ(q.LookupCont->currentIndex(), 0);
    suitelinks::DDEClient &c = suitelinks::DDEClient::instance();
    // ClearQSOInfo empties these five links, so merging the link lists of the two functions would
    // fail here.
    for (platform::DdeLink *link : {&c.LedgerlyIOTA, &c.LedgerlyLotW, &c.LedgerlyeQSL,
                                    &c.LedgerlyQSLVia, &c.LedgerlySpecialCallsignTags})
        EXPECT_EQ(link->text(), "linked");
    for (platform::DdeLink *link : {&c.CallbookAddress, &c.LedgerlyCont, &c.LedgerlyARRLSection,
                                    &c.LastQSODateTime, c.LedgerlyUDF[3]})
        EXPECT_EQ(link->text(), "");
}

// Each row stores a serial number, asks for one increment and compares the stored text, then asks
// for the number before it.
TEST_F(ClearTest, SerialNumbersAreSixteenBit)
{
    using config::SetupCheck;
    struct Case
    {
        const char *before;
        // The increment box is ticked for all rows, so this alone decides whether the number may
        // go up: without contest mode "5" stays "5".
        bool contest;
        const char *after;
        // Counted from the number after the increment, not from before: "007" becomes "8", so the
        // previous one is "7".
        const char *previous;
    };
    // "007" loses its zeros because the number is written back as plain text. 32767 is the largest
    // signed 16-bit value and stays instead of overflowing, yet its predecessor 32766 can still be
    // given. "abc" and the empty text are no numbers, so they stay and have no predecessor.
    const Case cases[] = {
        {"007", true, "8", "7"},  {"abc", true, "abc", ""},    {"", true, "", ""},
        {"32767", true, "32767", "32766"}, {"5", false, "5", "4"},
    };
    config::setSetupCheck(SetupCheck::IncrementTXSerialNumber, 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.before);
        config::setSetupCheck(SetupCheck::ContestMode, c.contest ? 1 : 0);
        config::setSetupText(config::SetupText::TXSerialNumber, c.before);
        // Unusable input must be passed over without a program error; comparing the log before and
        // after leaves out errors reported earlier.
        const QStringList logBefore = logTexts();
        Minilog::IncrementTXSerialNumber();
        EXPECT_EQ(config::setupText(config::SetupText::TXSerialNumber), c.after);
        EXPECT_EQ(Minilog::PreviousTXSerialNumber(), c.previous);
        EXPECT_EQ(logTexts().filter("program error"), logBefore.filter("program error"));
    }
    config::setSetupCheck(SetupCheck::ContestMode, 0);
}

// Leaves a QSO on pane 2, a callsign and an error flag behind, then calls Initialize on the window
// already running to see all three go.
TEST_F(ClearTest, StartUpEndsEveryPaneAndClearLogLeavesTheHeader)
{
    Minilog::StartQSO(2);
    m->Callsign->setText("K1ABC");
    Minilog::SetLogFieldError(0, true);
    Minilog::Initialize();
    for (qint16 pane = 0; pane < 3; ++pane)
        EXPECT_EQ(Minilog::GetQSOStatus(pane), 0);
    EXPECT_EQ(m->Callsign->text(), "");
    EXPECT_FALSE(Minilog::FieldErrors());

    // Three records, then the clearing: the header only, in one step.
    const QString path = config::minilogPathname();
    {
        // The enclosing braces destroy the QFile here, which flushes and closes it before the
        // minilog is read and replaced.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::Append));
        for (int i = 0; i < 3; ++i)
            f.write("<CALL:5>K1ABC <EOR>\r\n\r\n");
    }
    // Opens the path anew on each call, because ClearLog replaces the file. A file that cannot be
    // opened gives an empty array, which then fails the header checks.
    const auto readAll = [&path] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // Makes sure the records really arrived, or the count of 0 after the clearing would prove
    // nothing.
    ASSERT_EQ(readAll().count("<EOR>"), 3);
    Minilog::ClearLog();
    QByteArray header = readAll();
    EXPECT_EQ(header.count("<EOR>"), 0);
    // Only the fixed start and end of the header are compared; the part between them is left open.
    EXPECT_TRUE(header.startsWith("ADIF export file for W9TST\r\ncreated by Morvane "));
    EXPECT_TRUE(header.endsWith(" UTC\r\n<EOH>\r\n"));
    // No file: one is made with the header.
    QFile::remove(path);
    Minilog::ClearLog();
    header = readAll();
    EXPECT_TRUE(header.endsWith(" UTC\r\n<EOH>\r\n"));
}

// A candidate's slot and its place in the list differ, because empty slots are left out and a
// blank entry comes first. Slot 2 stands at place 2 while slot 1 is empty, and moves to place 3
// once slot 1 holds "CUL".
TEST_F(ClearTest, AnEditedCandidateLandsOnItsOwnEntry)
{
    const QStringList start{"TNX", "", "73"};
    // Writes all eight slots, the unused ones as empty, so no stored message can slip into the
    // expected lists.
    for (qint16 i = 0; i < 8; ++i) {
        config::setCandidateQslMsg(i, i < start.size() ? start[i] : QString());
    }
    // Text typed for the present QSO, matching no candidate; the last check shows that rebuilding
    // the list twice leaves it alone.
    m->qsoFields.QSLMsg->setEditText("QSO's own");
    const auto listOf = [](QComboBox *combo) {
        QStringList entries;
        for (int i = 0; i < combo->count(); ++i)
            entries << combo->itemText(i);
        return entries;
    };
    config::setCandidateQslMsg(2, "73 GL"); // the box's handler runs the update
    EXPECT_EQ(listOf(m->qsoFields.QSLMsg), QStringList({"", "TNX", "73 GL"}));
    // The default follows the latest edit: "73 GL" now, "CUL" after the next one.
    EXPECT_EQ(config::qslMsg(), "73 GL");
    config::setCandidateQslMsg(1, "CUL");
    EXPECT_EQ(listOf(m->qsoFields.QSLMsg), QStringList({"", "TNX", "CUL", "73 GL"}));
    EXPECT_EQ(config::qslMsg(), "CUL");
    EXPECT_EQ(m->qsoFields.QSLMsg->currentText(), "QSO's own");
}

} // namespace
