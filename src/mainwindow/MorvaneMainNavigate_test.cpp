/*
 * Drives the keyboard shortcuts of a real, shown main window and checks what they leave behind.
 * Most tests call Navigate or AltNavigate directly, and the last one sends key events through a
 * field. The results are read from the focus widget, the caret, the saved settings, the program
 * log, the call journal, the minilog file and a fake logging partner. The fixture fills the fields
 * with a short text and parks the focus in the Via field, so that a move away from it can be seen.
 * Several tests clear the journal or note a log length first, so that earlier activity does not
 * count.
 */
#include "MainWindowFixture.h"
#include "config/LiveSettings.h"
#include "logging/PSKMinilog.h"
#include "platform/testing/EventWait.h"
#include "psk/PskPanel.h"
#include "qsoinfo/QSOInfoLayout.h"

#include "qsoinfo/QSOInfoPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>

namespace {

using mainwindow::MorvaneMain;

// The main window shown and active, every field holding a short text.
class NavigateTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The setting is written before start() so that the window already finds it when it is
        // built.
        setGeneral("Mode", "0");
        m = &start();
        m->show();
        // QApplication::focusWidget() returns null while no window of the program is active, so
        // the focus checks would fail without this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m, platform::testing::kEventLimitMs));
        // The three letters tell the caret positions apart: 3 is the end and 0 the start. The
        // search is recursive, so it also fills the line edits inside editable combo boxes.
        for (QLineEdit *box : m->findChildren<QLineEdit *>())
            box->setText("abc");
        // The keyboard pane is a text edit, which the loop above does not find.
        m->Keyboard->setPlainText("abc");
        m->qsoFields.Via->setFocus();
        // Calls recorded while the window started must not count in the tests that expect an empty
        // journal.
        platform::CallJournal::Clear();
    }

    // A control may hand the focus to a widget inside it, so a focused descendant counts too. With
    // no focus widget at all the answer is false.
    static bool focusIn(const QWidget *control)
    {
        QWidget *focus = QApplication::focusWidget();
        return focus && (focus == control || control->isAncestorOf(focus));
    }

    // Expects a line edit, a text edit or an editable combo box. A combo box without an inner line
    // edit would be dereferenced as null.
    static int caretOf(QWidget *control)
    {
        if (auto *combo = qobject_cast<QComboBox *>(control))
            return combo->lineEdit()->cursorPosition();
        if (auto *pane = qobject_cast<QTextEdit *>(control))
            return pane->textCursor().position();
        return qobject_cast<QLineEdit *>(control)->cursorPosition();
    }

    // A setting that was never written reads as an empty string, which matches neither "True" nor
    // "False" in the checks.
    QString showNotesSetting() const
    {
        return platform::settingsFor("Morvane").value("Display", "ShowNotes").value_or(QString());
    }

    MorvaneMain *m = nullptr;
};

TEST_F(NavigateTest, CtrlLettersMoveTheFocusAndStopTheKeyMarker)
{
    struct Case
    {
        qint16 code;
        QWidget *target;
        int caret;
    };
    // The frequency expects caret 0 because its shortcut asks for the start; the other targets
    // expect 3, the end of "abc". Codes with further effects, such as 4, 6, 12 and 23, have tests
    // of their own.
    const Case cases[] = {
        {3, m->Callsign, 3},
        {7, m->qsoFields.GridSquare, 3},
        {14, m->qsoFields.OperatorName, 3},
        {17, m->qsoFields.QTH, 3},
        {18, m->qsoFields.RSTreceived, 3},
        {19, m->qsoFields.RSTsent, 3},
        {20, m->Keyboard, 3},
        {24, m->frequency.FreqCombo, 0},
        {26, m->RXSerialNumber, 3},
    };
    // Setting the text leaves the caret after the fifth character, so a caret at 0 later must come
    // from the shortcut.
    m->frequency.FreqCombo->setEditText("14070");
    for (const Case &c : cases) {
        // Each round starts from the same field, so a target cannot pass merely because the round
        // before left the focus there.
        m->qsoFields.Via->setFocus();
        // The callsign box was left long ago: the sent report takes no entry over.
        m->qsoInfo().CallLostFocusTimer_Timer();
        // The previous round stopped the timer, so it has to run again before the next stop can be
        // observed.
        m->transmit.KeyDownTimer.start();
        EXPECT_TRUE(m->Navigate(c.code)) << c.code;
        EXPECT_TRUE(focusIn(c.target)) << c.code;
        EXPECT_EQ(caretOf(c.target), c.caret) << c.code;
        EXPECT_FALSE(m->transmit.KeyDownTimer.isActive()) << c.code;
    }

    // Ctrl+A is swallowed; the rest are no shortcuts and leave everything be.
    platform::CallJournal::Clear();
    m->qsoFields.Via->setFocus();
    m->transmit.KeyDownTimer.start();
    EXPECT_TRUE(m->Navigate(1));
    EXPECT_TRUE(focusIn(m->qsoFields.Via));
    // Ctrl+A has just stopped the timer. It is started once more and must survive all the codes
    // below, which the check after the loop confirms.
    m->transmit.KeyDownTimer.start();
    // The list mixes unassigned control codes, such as 2 and 22, with backspace, line feed,
    // carriage return, escape, a printable letter and a negative value.
    for (qint16 code : {2, 8, 10, 13, 22, 0, 27, 65, -1}) {
        EXPECT_FALSE(m->Navigate(code)) << code;
        EXPECT_TRUE(focusIn(m->qsoFields.Via)) << code;
    }
    EXPECT_TRUE(m->transmit.KeyDownTimer.isActive());
    // An empty journal shows that neither Ctrl+A nor the unknown codes set off a recorded call.
    EXPECT_TRUE(journal().isEmpty());
}

TEST_F(NavigateTest, AFailedFocusMoveIsReportedOnlyWhereTheTableSaysSo)
{
    // A disabled field makes giveFocus return its error, which Ctrl+C passes on and settle turns
    // into a log entry and a false result.
    m->Callsign->setEnabled(false);
    EXPECT_FALSE(m->Navigate(3));
    EXPECT_TRUE(logTexts().contains(
        "program error 5 in module MorvaneMain.Navigate: Invalid procedure call or argument"));

    // Taken after the first report, so an equal size later proves that the ignored failures logged
    // nothing.
    const qsizetype before = logTexts().size();
    // One target is hidden and the other disabled, which covers both conditions in giveFocus.
    m->qsoFields.RSTreceived->setVisible(false);
    m->RXSerialNumber->setEnabled(false);
    m->qsoFields.Via->setFocus();
    EXPECT_TRUE(m->Navigate(18));
    EXPECT_TRUE(m->Navigate(26));
    // The callsign box is still disabled from above: the same failure that Ctrl+C reported is
    // ignored by Alt+C.
    EXPECT_TRUE(m->AltNavigate('C')); // Alt moves ignore it, Alt+/ aside
    EXPECT_TRUE(focusIn(m->qsoFields.Via));
    // Three failed moves have added no log entry.
    EXPECT_EQ(logTexts().size(), before);

    m->Keyboard->setVisible(false);
    // Alt+/ returns giveFocus's error itself, so it is reported under AltNavigate's name and the
    // key is not consumed.
    EXPECT_FALSE(m->AltNavigate(191));
    EXPECT_TRUE(logTexts().contains(
        "program error 5 in module MorvaneMain.AltNavigate: Invalid procedure call or argument"));
}

TEST_F(NavigateTest, NotesAndQslMessageShareRowFour)
{
    // Each switch of row four names its side in the debug log.
    common::Common::SetDebug(true);
    // Remembers where the log stands, so that the filter further down sees just the two switches
    // made here.
    const qsizetype logged = logTexts().size();
    EXPECT_TRUE(m->Navigate(6)); // Ctrl+F
    EXPECT_TRUE(m->qsoFields.QSLMsg->isVisible());
    // The labels are addressed by number here: 12 belongs to the QSL message and 11 to the notes.
    EXPECT_TRUE(m->qsoFields.qsolabel[12]->isVisible());
    EXPECT_FALSE(m->qsoFields.Notes->isVisible());
    EXPECT_FALSE(m->qsoFields.qsolabel[11]->isVisible());
    EXPECT_TRUE(focusIn(m->qsoFields.QSLMsg));
    EXPECT_EQ(showNotesSetting(), "False");

    // Switching back with the Alt key shows that both kinds of shortcut change the row and the
    // setting alike.
    EXPECT_TRUE(m->AltNavigate('E'));
    EXPECT_TRUE(m->qsoFields.Notes->isVisible());
    EXPECT_FALSE(m->qsoFields.QSLMsg->isVisible());
    EXPECT_TRUE(focusIn(m->qsoFields.Notes));
    EXPECT_EQ(showNotesSetting(), "True");
    common::Common::SetDebug(false);
    // Exactly two entries in this order are expected, so a repeated or missing switch would fail
    // the comparison.
    EXPECT_EQ(logTexts().mid(logged).filter("SetNotesVisible"),
              QStringList({"PSKDisplayModule.SetNotesVisible, theValue = False",
                           "PSKDisplayModule.SetNotesVisible, theValue = True"}));
    // Nothing else ran.
    EXPECT_TRUE(journal().isEmpty()) << journal().join('\n').toStdString();

    // Row 4 switched off: Ctrl+D keeps its switch and setting, and reports
    // the focus move that cannot be made.
    m->AltNavigate('H');
    // The row is switched off while it shows the QSL message, so Ctrl+D has to hide that box and
    // still keep the notes hidden.
    qsoinfo::QSOInfoLayout::instance().QSOInfoRowEnable[4]->setChecked(false);
    m->qsoFields.Via->setFocus();
    // The result is false although the row was switched, because the focus move that follows fails
    // on the hidden notes box.
    EXPECT_FALSE(m->Navigate(4));
    EXPECT_FALSE(m->qsoFields.QSLMsg->isVisibleTo(m));
    EXPECT_FALSE(m->qsoFields.Notes->isVisibleTo(m));
    // Alt+H had saved "False" just before, so "True" shows that Ctrl+D saved its choice even with
    // the row off.
    EXPECT_EQ(showNotesSetting(), "True");
    EXPECT_TRUE(logTexts().contains(
        "program error 5 in module MorvaneMain.Navigate: Invalid procedure call or argument"));
    EXPECT_TRUE(focusIn(m->qsoFields.Via));
}

TEST_F(NavigateTest, LoggingKeysLogOnlyValidQsosAndOnlyCtrlLAndAltJAdvanceTheSerial)
{
    config::setOnlineUpload(config::OnlineUpload::eQSL, true);
    config::setOnlineUpload(config::OnlineUpload::QRZ, true);
    const auto ctrlL = [this] { return m->Navigate(12); };
    const auto altJ = [this] { return m->AltNavigate('J'); };
    const auto altL = [this] { return m->AltNavigate('L'); };

    // The minilog's records.
    const QString minilog = config::minilogPathname();
    // Counts the end-of-record marks in the log file. A file that cannot be opened gives -1, so it
    // is not mistaken for an empty log.
    const auto records = [&] {
        QFile f(minilog);
        return f.open(QIODevice::ReadOnly) ? f.readAll().count("<EOR>") : -1;
    };
    ASSERT_EQ(records(), 0);

    // Invalid fields ("abc" everywhere): nothing logged, nothing cleared,
    // the fields flagged, the key still consumed.
    for (const auto &key :
         {std::function<bool()>(ctrlL), std::function<bool()>(altJ), std::function<bool()>(altL)}) {
        // Emptied for each key, so a clearing or an increment can be blamed on the key under test.
        platform::CallJournal::Clear();
        // The logging keys are consumed whether or not a QSO was logged.
        EXPECT_TRUE(key());
        EXPECT_EQ(records(), 0);
        EXPECT_TRUE(logging::PSKMinilog::LogFieldError(0));
        EXPECT_EQ(journal().filter("ClearQSOInfo").size() + journal().filter("Increment").size(), 0);
    }

    // Valid but refused by the minilog: no follow-up. The entity is known,
    // as the shipped DXCC list offers it.
    m->Callsign->setText("N0CALL");
    m->qsoFields.LookupDXCCPrefix->setCurrentIndex(m->qsoFields.LookupDXCCPrefix->findText("K"));
    // The "abc" texts would fail validation, so these fields are emptied or given real frequencies
    // to let the attempt reach the log file.
    m->frequency.QSOFrequency->setText("");
    m->qsoFields.RSTsent->setText("");
    m->qsoFields.RSTreceived->setText("");
    m->psk().TXFreq->setText("14,070.000");
    m->psk().RXFreq->setText("14,070.000");
    // The path lies in a directory that does not exist, so opening the log fails after the fields
    // have passed validation.
    config::setMinilogPathname(minilog + ".missing/log.adi");
    // The answer is queued before the key is pressed, because the prompt appears while the
    // shortcut is still running.
    prompts.answerNext(1);
    platform::CallJournal::Clear();
    EXPECT_TRUE(ctrlL());
    // None of the fourteen error flags is set, which shows that the refusal came from the logging
    // step and not from the fields.
    for (qint16 i = 0; i < 14; ++i)
        EXPECT_FALSE(logging::PSKMinilog::LogFieldError(i)) << i;
    EXPECT_EQ(journal().filter("ClearQSOInfo").size() + journal().filter("Increment").size(), 0);
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_TRUE(prompts.asked().back().text.startsWith("unable to open log file "));
    // The working path is needed again, since the runs below count the records in this file.
    config::setMinilogPathname(minilog);

    // The follow-ups: the clearing (which gives the focus back to the pane
    // itself), then "clearcapture" to the logging application through its
    // command conversation, then the serial number for Ctrl+L and Alt+J.
    // The moments are seen from inside: the clearing's audio step, and the
    // logger's fake as "clearcapture" arrives.
    platform::FakePartner &logger = addLogger();
    suitelinks::PSKDDEClient::ConnectToServer(1);
    ASSERT_TRUE(suitelinks::PSKDDEClient::ServerConnected(1));
    // The partner's history puts the server name before the command, while the onExecute callback
    // compares the bare "001clearcapture".
    const QString clearCapture = "DDEServer 001clearcapture";
    QHash<QString, QWidget *> focusAt;
    QHash<QString, qsizetype> capturesAt;
    QString serialAtCapture;
    qsizetype capturesBefore = 0;
    // Counts from a baseline that is renewed before each run, because the partner's history keeps
    // growing.
    const auto captures = [&] { return logger.executes().count(clearCapture) - capturesBefore; };
    // This runs in the middle of the clearing, before the focus has been given back, and notes how
    // many captures were cleared by then.
    platform::CallJournal::SetAction("MorvaneMain.ClearCaptureAudio", [&] {
        focusAt["ClearQSOInfo"] = QApplication::focusWidget();
        capturesAt["ClearQSOInfo"] = captures();
    });
    // Reading the serial number as the command arrives shows whether it was advanced before or
    // after the capture was cleared.
    logger.onExecute = [&](const QString &, const QString &command) {
        if (command == "001clearcapture") {
            focusAt["ClearCapture"] = QApplication::focusWidget();
            serialAtCapture = config::setupText(config::SetupText::TXSerialNumber);
        }
    };
    // fromVia holds this by reference, so setting it to true later changes what the following runs
    // check.
    bool contest = false;
    // Does one complete logging run with the given key and checks the order of its follow-up
    // steps, starting from the Via field.
    const auto fromVia = [&](const std::function<bool()> &key) {
        // The previous run cleared the panel, so the callsign and the entity must be entered again
        // for the QSO to be valid.
        m->Callsign->setText("N0CALL");
        m->qsoFields.LookupDXCCPrefix->setCurrentIndex(m->qsoFields.LookupDXCCPrefix->findText("K"));
        m->qsoFields.Via->setFocus();
        focusAt.clear();
        capturesAt.clear();
        capturesBefore = logger.executes().count(clearCapture);
        const qsizetype logged = records();
        EXPECT_TRUE(key());
        EXPECT_EQ(records(), logged + 1);
        // The clearing mirrors the user-defined items on the way.
        const QStringList commands = logger.executes().filter(
            QRegularExpression("^(?!DDEServer 001updatecaptureitem)"));
        // With the mirrored items filtered out, the last two commands are the logged QSO and then
        // the clearing of the capture.
        EXPECT_TRUE(commands.last(2).first().startsWith("DDEServer 001externallog"));
        EXPECT_EQ(m->Callsign->text(), "");
        EXPECT_EQ(captures(), 1);
        // No capture had been cleared when the panel was being cleared, so the panel comes first.
        EXPECT_EQ(capturesAt.value("ClearQSOInfo"), 0);
        EXPECT_EQ(focusAt.value("ClearQSOInfo"), m->qsoFields.Via);
        if (!contest) { // contest mode sends the focus to the received serial number
            EXPECT_TRUE(focusIn(m->Keyboard));
            // Alt+J and Alt+L clear the capture before they call RestoreFocusAfterClear, so for
            // them this shows that the clearing itself had already moved the focus.
            EXPECT_EQ(focusAt.value("ClearCapture"), m->Keyboard);
        }
    };
    // The increment option is on but contest mode is off, so the three runs below must leave the
    // number at 1.
    config::setSetupCheck(config::SetupCheck::IncrementTXSerialNumber, 1);
    config::setSetupText(config::SetupText::TXSerialNumber, "1");
    fromVia(ctrlL);
    fromVia(altJ);
    fromVia(altL);
    // Without contest mode the serial number stays.
    EXPECT_EQ(config::setupText(config::SetupText::TXSerialNumber), "1");

    // In contest mode it advances after "clearcapture", except for Alt+L.
    contest = true;
    config::setSetupCheck(config::SetupCheck::ContestMode, 1);
    // The number goes from 1 to 2 with Ctrl+L and from 2 to 3 with Alt+J, then stays at 3 with
    // Alt+L. The value seen at the capture is the old one each time.
    fromVia(ctrlL);
    EXPECT_EQ(serialAtCapture, "1");
    EXPECT_EQ(config::setupText(config::SetupText::TXSerialNumber), "2");
    fromVia(altJ);
    EXPECT_EQ(serialAtCapture, "2");
    EXPECT_EQ(config::setupText(config::SetupText::TXSerialNumber), "3");
    fromVia(altL);
    EXPECT_EQ(config::setupText(config::SetupText::TXSerialNumber), "3");
    config::setSetupCheck(config::SetupCheck::ContestMode, 0);
    // The registered action refers to local variables of this test, so it is removed once the runs
    // are over.
    platform::CallJournal::ClearActions();

    // Ctrl+W is the Clear button: the panel emptied and the logger's capture too.
    m->Callsign->setText("N0CALL");
    // A fresh baseline, so that the single capture counted below belongs to Ctrl+W.
    capturesBefore = logger.executes().count(clearCapture);
    platform::CallJournal::Clear();
    EXPECT_TRUE(m->Navigate(23)); // Ctrl+W
    EXPECT_EQ(m->Callsign->text(), "");
    EXPECT_EQ(captures(), 1);
    EXPECT_TRUE(m->AltNavigate('B'));
    // The QSO starts in the current pane, and in no other.
    ASSERT_EQ(display::PSKDisplay::GetCurrentPane(), 0);
    EXPECT_EQ(logging::PSKMinilog::GetQSOStatus(0), 1);
    EXPECT_EQ(logging::PSKMinilog::GetQSOStatus(1), 0);
    EXPECT_EQ(logging::PSKMinilog::GetQSOStatus(2), 0);
}

TEST_F(NavigateTest, AltShortcutsFollowTheirTable)
{
    // Alt+M moves the focus but does not count as acting.
    EXPECT_FALSE(m->AltNavigate('M'));
    // The focus did move even though the call returned false, since Alt+M deliberately leaves its
    // key unconsumed.
    EXPECT_TRUE(focusIn(m->frequency.XCVR_RXFreq));

    // Alt+U toggles the QSL request, recorded for the partners.
    common::Common::SetDebug(true);
    const int restores = focusRestores();
    // The starting state is read rather than assumed, and the expected texts below are derived
    // from it.
    const bool first = m->qsoFields.QSLRequested->isChecked();
    // Reset by hand, so that finding it true afterwards proves that Alt+U set it.
    m->transmit.AltNavigated = false;
    EXPECT_TRUE(m->AltNavigate('U'));
    EXPECT_TRUE(m->transmit.AltNavigated);
    EXPECT_NE(m->qsoFields.QSLRequested->isChecked(), first);
    // The text is already up to date here because the check box runs its handler before setChecked
    // returns.
    EXPECT_EQ(m->qsoFields.QSLRequestedValue->text(), first ? "0" : "1");
    EXPECT_TRUE(m->AltNavigate('U'));
    EXPECT_EQ(m->qsoFields.QSLRequested->isChecked(), first);
    EXPECT_EQ(m->qsoFields.QSLRequestedValue->text(), first ? "1" : "0");
    // Two toggles give two focus restores, one from each run of the click handler.
    EXPECT_EQ(focusRestores() - restores, 2);
    common::Common::SetDebug(false);

    // The state, county and province boxes act only while shown.
    for (QWidget *w : {static_cast<QWidget *>(m->qsoFields.LookupState),
                       static_cast<QWidget *>(m->qsoFields.StateReplica),
                       static_cast<QWidget *>(m->qsoFields.LookupCounty),
                       static_cast<QWidget *>(m->qsoFields.LookupProvince)})
        w->setVisible(false);
    m->qsoFields.Via->setFocus();
    // With both state boxes hidden there is nothing to focus, so the key is not consumed and the
    // focus stays in Via.
    EXPECT_FALSE(m->AltNavigate('A'));
    EXPECT_FALSE(m->AltNavigate('O'));
    EXPECT_FALSE(m->AltNavigate('P'));
    EXPECT_TRUE(focusIn(m->qsoFields.Via));
    m->qsoFields.StateReplica->setVisible(true);
    EXPECT_TRUE(m->AltNavigate('A'));
    EXPECT_TRUE(focusIn(m->qsoFields.StateReplica));
    // Both state boxes are now shown, and the list must win over the text replica that took the
    // focus a moment ago.
    m->qsoFields.LookupState->setVisible(true);
    EXPECT_TRUE(m->AltNavigate('A'));
    EXPECT_TRUE(focusIn(m->qsoFields.LookupState));
    m->qsoFields.LookupProvince->setVisible(true);
    EXPECT_TRUE(m->AltNavigate('P'));
    EXPECT_TRUE(focusIn(m->qsoFields.LookupProvince));

    struct Case
    {
        qint16 code;
        QWidget *target;
    };
    // These are the unconditional moves. Letters that toggle, log, switch row 4 or depend on a
    // visible box are checked separately.
    const Case moves[] = {
        {'C', m->Callsign},
        {'D', m->qsoFields.LookupDXCCPrefix},
        {'F', m->frequency.FreqCombo},
        {'G', m->qsoFields.GridSquare},
        {'I', m->qsoFields.LookupIOTA},
        {'K', m->qsoFields.TransmitPower},
        {'N', m->qsoFields.OperatorName},
        {'Q', m->qsoFields.QTH},
        {'R', m->qsoFields.RSTreceived},
        {'S', m->qsoFields.RSTsent},
        {'T', m->qsoFields.ContestName},
        {'V', m->qsoFields.Via},
        {'W', m->qsoFields.TXSerialNumber},
        {'X', m->qsoFields.LookupCQ},
        {'Y', m->qsoFields.LookupITU},
        {'Z', m->RXSerialNumber},
        {191, m->Keyboard},
    };
    for (const Case &c : moves) {
        m->qsoFields.Via->setFocus();
        m->qsoInfo().CallLostFocusTimer_Timer();
        EXPECT_TRUE(m->AltNavigate(c.code)) << c.code;
        EXPECT_TRUE(focusIn(c.target)) << c.code;
    }
    // 97 is a lower-case "a", which is no key code of the table, and 190 lies just below the 191
    // of Alt+/.
    for (qint16 code : {qint16(0), qint16(48), qint16(190), qint16(97)})
        EXPECT_FALSE(m->AltNavigate(code)) << code;
}

TEST_F(NavigateTest, FieldsHandTheirKeysToTheKeyMapAndCtrlLettersToTheShortcuts)
{
    m->qsoFields.Notes->setFocus();
    // The key map hears the key-down first and the key-up last.
    QTest::keyPress(m->qsoFields.Notes, Qt::Key_C, Qt::ControlModifier);
    // 67 is the key code of C, recorded by the key map on key-down. The character that follows, 3,
    // is what moves the focus.
    EXPECT_EQ(m->transmit.LastKeyCode, 67);
    EXPECT_TRUE(focusIn(m->Callsign));
    // The notes keep their text, so the consumed character was not handled as a copy or typed in.
    EXPECT_EQ(m->qsoFields.Notes->text(), "abc");
    // The release goes to the callsign box because the focus has moved there since the press. Its
    // key-up handler must still reach the key map.
    QTest::keyRelease(m->Callsign, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(m->transmit.LastKeyCode, 0);

    // Ctrl+B is no shortcut: it goes on to the field.
    QTest::keyClick(m->Callsign, Qt::Key_B, Qt::ControlModifier);
    EXPECT_TRUE(focusIn(m->Callsign));
}

} // namespace
