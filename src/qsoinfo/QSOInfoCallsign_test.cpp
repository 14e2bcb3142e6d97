/*
 * Drives the callsign box of a started main window with keys, double clicks and direct entry
 * calls, and checks the fields, the focus and the commands that reach fake partner applications.
 * Partners record what is executed on them, so the tests note a count before a step and look only
 * at what came after it. Settings are written through the config functions before the step that
 * reads them, and a step is often run with a setting off and then on. Values such as "typed" or
 * "Hans" are markers: whether they survive shows which part of the entry ran.
 */
#include "common/Checks.h"
#include "config/LiveSettings.h"
#include "display/PaneColors.h"
#include "logging/LoggingPanel.h"
#include "logging/PSKMinilog.h"
#include "phone/PhonePanel.h"
#include "phone/QSOAudioConfig.h"
#include "platform/testing/EventWait.h"
#include "qsoinfo/KeyFilters.h"
#include "qsoinfo/QSOInfoFixture.h"
#include "qsoinfo/QSOInfoPanel.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>

namespace {

using mainwindow::MorvaneMain;

class CallsignTest : public QSOInfoTest
{
protected:
    // The focus checks need an active window, so this waits for activation before it puts the
    // focus in the callsign box.
    MorvaneMain &startActive()
    {
        MorvaneMain &m = startPSK();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m, platform::testing::kEventLimitMs));
        m.Callsign->setFocus();
        return m;
    }

    // Cuts the ten characters of "DDEServer " from each entry, so "DDEServer 001trackmorvanefreq"
    // becomes "001trackmorvanefreq". One text comes out per execute, in order, so a count taken
    // from executes() also serves as an index here.
    static QStringList commandsOf(const platform::FakePartner &p)
    {
        QStringList texts;
        for (const QString &e : p.executes())
            texts << e.mid(QStringLiteral("DDEServer ").size());
        return texts;
    }

    // Compares the start only, because arguments may follow the command word.
    static bool sent(const QStringList &commands, const QString &start)
    {
        return std::any_of(commands.begin(), commands.end(),
                           [&](const QString &c) { return c.startsWith(start); });
    }
};

TEST(CleanUpperAscii, UpperCaseOrNothing)
{
    EXPECT_EQ(qsoinfo::CleanUpperAscii('a'), 'A');
    EXPECT_EQ(qsoinfo::CleanUpperAscii('/'), '/');
    // In Latin-1 the capital lies 0x20 below the small letter, hence 0xE9 to 0xC9. The capital of
    // 0xFF is U+0178, which does not fit in a byte, and 300 is no byte to begin with.
    EXPECT_EQ(qsoinfo::CleanUpperAscii(0xE9), 0xC9); // é
    EXPECT_EQ(qsoinfo::CleanUpperAscii(0xFF), 0);    // its capital is no single byte
    EXPECT_EQ(qsoinfo::CleanUpperAscii(300), 0);
}

TEST_F(CallsignTest, TypedCallsignsShowInCapitalsAndDropTheLookup)
{
    MorvaneMain &m = startActive();
    // A colour type other than 0, so that the 0 expected below has to come from the typing.
    suitelinks::PSKDDEClient::SetSpotColor(1);
    m.LookupField[0]->setText("291");
    m.qsoFields.LookupCQ->setText("5");
    // One character alone, checked before the rest is typed: the first key already drops the old
    // lookup.
    typeInto(m.Callsign, "d");
    // What a lookup filled for the previous callsign goes.
    EXPECT_EQ(m.LookupField[0]->text(), "");
    EXPECT_EQ(m.qsoFields.LookupCQ->text(), "");
    typeInto(m.Callsign, "l1abc/p");
    EXPECT_EQ(m.Callsign->text(), "DL1ABC/P");
    EXPECT_EQ(suitelinks::PSKDDEClient::state().CurrentSpotColorType, 0);
    EXPECT_FALSE(m.Callsign->font().bold());
    EXPECT_EQ(m.qsoFields.WPX->text(), common::Common::GetWPXPrefix("DL1ABC/P"));
}

TEST_F(CallsignTest, CtrlEnterClearsTheOtherFieldsButKeepsTheCallsign)
{
    MorvaneMain &m = startActive();
    // Item focus 0, with contest mode off, picks the branch that runs the entry itself and then
    // moves to the transmit pane.
    config::setItemFocus(0);
    m.Callsign->setText("DL1ABC");
    m.qsoFields.OperatorName->setText("Hans");
    display::setTextColor(m.Callsign, 0xFF0000);
    platform::CallJournal::Clear();
    // The line feed is what tells Ctrl+Enter from Enter in Callsign_KeyPress; the second half
    // below sends a carriage return instead.
    key(m.Callsign, Qt::Key_Return, Qt::ControlModifier, "\n");
    EXPECT_EQ(m.qsoFields.OperatorName->text(), "");
    EXPECT_EQ(m.Callsign->text(), "DL1ABC");
    // The colour has to survive along with the text, as the entry puts both back after the clear.
    EXPECT_EQ(display::textColor(m.Callsign), 0xFF0000);
    EXPECT_EQ(QApplication::focusWidget(), m.Keyboard);

    m.Callsign->setFocus();
    m.qsoFields.OperatorName->setText("Hans");
    m.qsoFields.CaptureUDFBox[0]->setText("typed");
    key(m.Callsign, Qt::Key_Return, {}, "\r");
    EXPECT_EQ(m.qsoFields.OperatorName->text(), "Hans");
    // The user-defined items take their defaults all the same.
    EXPECT_EQ(m.qsoFields.CaptureUDFBox[0]->text(), "");
}

TEST_F(CallsignTest, EnterInAnEmptyBoxOnlyMovesTheFocus)
{
    MorvaneMain &m = startActive();
    config::setSetupCheck(config::SetupCheck::ContestMode, 1);
    // The marker shows how far the entry got: it would be reset near the end, so its survival
    // means that the empty box ended the entry early. The focus still moves, because
    // Callsign_KeyPress does that after the entry returns.
    m.qsoFields.CaptureUDFBox[0]->setText("typed");
    key(m.Callsign, Qt::Key_Return, {}, "\r");
    EXPECT_EQ(QApplication::focusWidget(), m.RXSerialNumber);
    EXPECT_EQ(m.qsoFields.CaptureUDFBox[0]->text(), "typed");
}

TEST_F(CallsignTest, TheRSTSentOptionHandsTheEntryOver)
{
    MorvaneMain &m = startActive();
    config::setItemFocus(1);
    m.Callsign->setText("DL1ABC");
    // Counted before the key, so that both a missing entry and a second one would show.
    const int entries = callsignEntries();
    key(m.Callsign, Qt::Key_Return, {}, "\r");
    // The sent report, taking the focus, ran the entry once.
    EXPECT_EQ(QApplication::focusWidget(), m.qsoFields.RSTsent);
    EXPECT_EQ(callsignEntries(), entries + 1);
    // Nothing is left pending once the report field has taken over; otherwise the flag could make
    // the next field run the entry again.
    EXPECT_FALSE(m.qsoInfo().CallsignLostFocus);
    EXPECT_FALSE(m.CallLostFocusTimer.isActive());

    // Leaving for another field: the flag holds until the timer's tick.
    m.Callsign->setFocus();
    m.qsoFields.OperatorName->setFocus();
    EXPECT_TRUE(m.qsoInfo().CallsignLostFocus);
    EXPECT_TRUE(m.CallLostFocusTimer.isActive());
    EXPECT_TRUE(m.CallLostFocusTimer.isSingleShot());
    EXPECT_EQ(m.CallLostFocusTimer.interval(), 500);
    // Raises the tick by hand instead of waiting half a second. The timer is still running at that
    // point, so it is inactive afterwards only because the slot stops it.
    QMetaObject::invokeMethod(&m.CallLostFocusTimer, "timeout");
    EXPECT_FALSE(m.qsoInfo().CallsignLostFocus);
    EXPECT_FALSE(m.CallLostFocusTimer.isActive());
}

TEST_F(CallsignTest, ADoubleClickClearsFirstOnlyAfterCtrlAlone)
{
    MorvaneMain &m = startActive();
    m.Callsign->setText("DL1ABC");
    // Both sets contain Ctrl, but only Ctrl alone equals the stored value that asks for a clear.
    // With Shift added the name stays.
    for (const auto mods : {Qt::KeyboardModifiers(Qt::ControlModifier),
                            Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)}) {
        m.qsoFields.OperatorName->setText("Hans");
        m.qsoFields.CaptureUDFBox[0]->setText("typed");
        doubleClick(m.Callsign, {4, 4}, mods);
        EXPECT_EQ(m.qsoFields.OperatorName->text().isEmpty(), mods == Qt::ControlModifier);
        // Holds in both rounds, which shows that the double click ran the entry even where it
        // cleared nothing.
        EXPECT_EQ(m.qsoFields.CaptureUDFBox[0]->text(), "");
    }
}

TEST_F(CallsignTest, TheEntryPresetsPathPowerAndContestItems)
{
    MorvaneMain &m = startActive();
    mainwindow::QSOFields &f = m.qsoFields;
    // No lookup partner is added in this test, so the path comes from the configured default
    // rather than over a link.
    ASSERT_TRUE(config::selectDefaultAntPath("S"));
    config::setModeTransmitPower(0, "50");
    config::setSetupText(config::SetupText::ContestID, "CQ-WW-RTTY");
    config::setSetupText(config::SetupText::TXSerialNumber, "17");
    // Differs from the configured 50, so the entry has to overwrite it.
    f.TransmitPower->setText("5");
    m.Callsign->setText("DL1ABC");
    m.qsoInfo().ProcessCallsignEnter(false);
    EXPECT_EQ(f.AntPathCombo->currentText(), "S");
    EXPECT_EQ(f.TransmitPower->text(), "50");
    // With contest mode off the configured contest stays out of the field; the second entry, with
    // the mode on, brings it in.
    EXPECT_EQ(f.ContestName->currentText(), "");

    config::setSetupCheck(config::SetupCheck::ContestMode, 1);
    m.qsoInfo().ProcessCallsignEnter(false);
    EXPECT_EQ(f.ContestName->currentText(), "CQ-WW-RTTY");
    EXPECT_EQ(f.TXSerialNumber->text(), "17");
}

TEST_F(CallsignTest, DirectLookupsOrTheCallbookSearch)
{
    platform::FakePartner &logger = addLogger();
    platform::FakePartner &lookup = addLookup();
    platform::FakePartner &route = partners.add("Waymarrow");
    route.setItem("DDEServer", "DDECommand", "");
    MorvaneMain &m = startActive();
    // Typed in lower case on purpose: the commands checked below carry the callsign in capitals.
    m.Callsign->setText("dl1abc");
    for (const qint16 automatic : {0, 1}) {
        SCOPED_TRACE(automatic);
        config::setSetupCheck(config::SetupCheck::AutoLookup, automatic);
        config::setSetupCheck(config::SetupCheck::AutoProp, 1);
        // Where each partner's record stands before this round, so that the commands of the first
        // round do not count in the second.
        const qsizetype l0 = logger.executes().size(), k0 = lookup.executes().size(),
                        r0 = route.executes().size();
        m.qsoInfo().ProcessCallsignEnter(false);
        const QStringList toLogger = commandsOf(logger).mid(l0);
        const QStringList toLookup = commandsOf(lookup).mid(k0);
        const QStringList toRoute = commandsOf(route).mid(r0);
        // The comparisons with the setting cover both rounds: capture and QSL route go out only
        // with 0, the callbook search only with 1, while tracking and prefix lookup go out either
        // way.
        EXPECT_EQ(sent(toLogger, "001initializecapture"), automatic == 0);
        EXPECT_TRUE(sent(toLogger, "001trackmorvanefreq"));
        EXPECT_TRUE(sent(toLookup, "003prefixlookup"));
        EXPECT_EQ(sent(toLogger, "001searchcallbookDL1ABC"), automatic == 1);
        // The 6 is the length of "DL1ABC".
        EXPECT_EQ(sent(toRoute, "002getqslinfo<callsign:6>DL1ABC"), automatic == 0);
        // The forecast setting is on in both rounds, yet the lookup partner gets no prediction
        // request in either.
        EXPECT_FALSE(sent(toLookup, "005predict"));
    }
}

} // namespace

namespace {

TEST_F(CallsignTest, TheFirstCharacterStartsTheQSORecording)
{
    MorvaneMain &m = startActive();
    phone::QSOAudioConfig &config = phone::QSOAudioConfig::instance();
    config.QSOAudioAutoStartStop->setChecked(true);
    // The entry's data, 3, is the device number expected at the end of the set command below; its
    // index is 0, so the two cannot be confused.
    config.AudioRecordingSoundcardCombo->addItem("Line in", 3);
    config.AudioRecordingSoundcardCombo->setCurrentIndex(0);
    // The last contact's recording, saved under its callsign's name: the
    // new recording must not be saved over it.
    m.phone().SetAudioState(0);
    m.phone().QSOAudioFileName = "old.wav";
    m.phone().PendingAudioPathname = "/audio/K1ABC-2024.wav";
    // The state change is checked through the debug log, so logging has to be on before the key is
    // typed.
    common::Common::SetDebug(true);
    const auto recordings = [this] { return waveAudio.commands.count("record MVQSOsound"); };
    typeInto(m.Callsign, "d");
    EXPECT_EQ(recordings(), 1);
    // Guards the next line, as last() must not be called on an empty list.
    ASSERT_FALSE(waveAudio.commands.filter(QRegularExpression("^set MVQSOsound ")).isEmpty());
    EXPECT_TRUE(waveAudio.commands.filter(QRegularExpression("^set MVQSOsound ")).last().endsWith(
        " input 3"));
    EXPECT_EQ(m.phone().GetAudioState(), 1);
    EXPECT_EQ(m.phone().QSOAudioFileName, "");
    EXPECT_EQ(m.phone().PendingAudioPathname, "");
    // The buttons show the new state.
    EXPECT_TRUE(logTexts().contains("MorvaneMain.UpdateQSOAudioState, AudioState = 1"));

    // Recording already: the next character starts nothing.
    typeInto(m.Callsign, "l");
    EXPECT_EQ(recordings(), 1);

    // Clearing the box after logging records nothing.
    m.phone().SetAudioState(3);
    m.Callsign->setText("");
    EXPECT_EQ(recordings(), 1);
    EXPECT_EQ(m.phone().GetAudioState(), 3);
}

} // namespace

namespace {

TEST_F(CallsignTest, TheEntryPresetsReportsAndStartsTheQSOWhenSoSet)
{
    MorvaneMain &m = startActive();
    m.Callsign->setText("DL1ABC");
    // First with both settings off, to show that the report and the QSO status change because of
    // the settings and not through the entry as such.
    m.qsoInfo().ProcessCallsignEnter(false);
    EXPECT_EQ(m.qsoFields.RSTsent->text(), "");
    EXPECT_EQ(logging::PSKMinilog::GetQSOStatus(0), 0);

    config::setSetupCheck(config::SetupCheck::PresetRST, 1);
    config::setSetupCheck(config::SetupCheck::StartQSOOnLookup, 1);
    m.qsoInfo().ProcessCallsignEnter(false);
    // The reports are only required to be filled; the test does not fix which report is preset.
    EXPECT_FALSE(m.qsoFields.RSTsent->text().isEmpty());
    EXPECT_FALSE(m.qsoFields.RSTreceived->text().isEmpty());
    EXPECT_EQ(logging::PSKMinilog::GetQSOStatus(0), 1);
}

} // namespace

namespace {

// The local spot at entry goes out with the callsign as kind 1, and the
// Spot button's remembered keys are forgotten: its next click spots as usual.
TEST_F(CallsignTest, TheEntrySpotsLocallyWhenSoSet)
{
    platform::FakePartner &spots = partners.add("Sightrell");
    spots.setItem("DDEServer", "DDECommand", "");
    MorvaneMain &m = startActive();
    m.Callsign->setText("dl1abc");
    for (const qint16 local : {0, 1}) {
        SCOPED_TRACE(local);
        config::setSetupCheck(config::SetupCheck::LocalSpotOnAcquisition, local);
        // Leaves a remembered Shift behind in both rounds. With the setting off it must not cause
        // a spot at entry; with it on, the entry has to forget it.
        m.logging().SpotCmd_MouseDown(1, 1, 0, 0); // Shift: a local spot of its own
        const qsizetype before = spots.executes().size();
        m.qsoInfo().ProcessCallsignEnter(false);
        const QStringList atEntry = commandsOf(spots).mid(before).filter("conveyspot");
        if (local == 0) {
            EXPECT_TRUE(atEntry.isEmpty());
            continue;
        }
        ASSERT_EQ(atEntry.size(), 1);
        EXPECT_TRUE(atEntry[0].contains("<conveyspotcallsign:6>DL1ABC"));
        EXPECT_TRUE(atEntry[0].contains("<conveyspotkind:1>1"));

        const qsizetype clicked = spots.executes().size();
        // Clicks without a new mouse press, so a Shift still remembered would show as kind 1. Kind
        // 0 means that the entry reset it.
        m.logging().SpotCmd_Click();
        const QStringList after = commandsOf(spots).mid(clicked).filter("conveyspot");
        ASSERT_EQ(after.size(), 1);
        EXPECT_TRUE(after[0].contains("<conveyspotkind:1>0"));
    }
}

} // namespace
