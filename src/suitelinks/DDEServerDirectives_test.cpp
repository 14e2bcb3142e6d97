/*
 * Checks how spot directives and lookup requests are carried out, from the partner's command text
 * to the panel, the log and the commands sent on. The tests hand a command to the server's execute
 * handler and then call the timer handler themselves, so no event loop has to run for the deferred
 * part. Fake partners record what they are asked to execute, while a fake sleeper and prepared
 * prompt answers stand in for waiting and for the user. The windows and the server are shared
 * instances, which is why the fixture releases them after each test.
 */
#include "SuiteLinksFixture.h"
#include "config/LiveSettings.h"
#include "logging/PSKMinilog.h"
#include "mainwindow/Forms.h"
#include "platform/CallJournal.h"
#include "platform/ErrorNumbers.h"
#include "psk/PskPanel.h"
#include "rtty/RttyPanel.h"
#include "suitelinks/DDECommon.h"
#include "suitelinks/DDEServer.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using namespace suitelinks;
using platform::CallJournal::Entries;

namespace {

// Prepares the panel's lists and offers helpers for building and running a directive. Partners are
// not connected by default; a test that needs them calls connectPartners first.
class DirectiveTest : public SuiteLinksTest
{
protected:
    void SetUp() override
    {
        SuiteLinksTest::SetUp();
        mainwindow::QSOFields &f = main().qsoFields;
        // The lists need entries, because a prefix or continent is selected from what is there.
        // The blank first entry is the one an unknown prefix falls back to.
        f.LookupDXCCPrefix->addItems({"", "DL", "K"});
        f.LookupCont->addItems({"", "NA", "EU"});
        display::PSKDisplay::InitializeAntPathCombo();
    }

    void TearDown() override
    {
        // The QSO states are reset because some tests start a QSO, which would make a later test's
        // directive prompt. The server and the windows go before the base fixture is torn down.
        logging::PSKMinilog::InitializeQSOStates();
        DDEServer::unload();
        mainwindow::ReleaseWindows();
        SuiteLinksTest::TearDown();
    }

    static mainwindow::MorvaneMain &main() { return mainwindow::MorvaneMain::instance(); }
    static DDEServer &server() { return DDEServer::instance(); }

    // Fields 1, 2, ... by position; their names do not matter.
    static QString record(const QStringList &values)
    {
        QString text;
        // Each value becomes a length-coded field named by its position, so {"7040", ""} starts
        // with a field f1 of four characters followed by an empty f2.
        for (qsizetype i = 0; i < values.size(); ++i)
            text += DDECommon::EncodeField(QStringLiteral("f%1").arg(i + 1), values.at(i));
        return text;
    }

    // Stores the directive as a partner's execute does, then runs its tick.
    static void direct(const QString &keyword, const QStringList &values)
    {
        // Starts at a value that is neither accept (0) nor refuse (-1), so the check below proves
        // that the handler answered.
        qint16 cancel = 1;
        server().Form_LinkExecute("004" + keyword + record(values), cancel);
        // A failed ASSERT in a helper leaves the helper, not the calling test, which goes on with
        // its own checks.
        ASSERT_EQ(cancel, 0);
        // A directive with a blank frequency starts no timer, and then there is no tick to run.
        if (server().SoundCardCmdTimer.isActive())
            server().SoundCardCmdTimer_Timer();
    }

    static QStringList newEntries(const platform::FakePartner &logger)
    {
        // An entry in the partner's record is the topic, a space and the command; "001" addresses
        // the logger.
        return logger.executes().filter(QRegularExpression("^DDEServer 001newentry"));
    }

    // The transceiver and the logger connected, transceiver commands let through.
    void connectPartners()
    {
        m_transceiver = &addTransceiver();
        m_logger = &addLogger();
        PSKDDEClient::Initialize();
        // Without this the tests that look for frequency commands at the transceiver could find
        // none.
        PSKDDEClient::SetInhibitXcvrCommands(false);
        // The numbers match the command prefixes: 0 for the transceiver ("000"), 1 for the logger
        // ("001").
        ASSERT_TRUE(PSKDDEClient::ServerConnected(0));
        ASSERT_TRUE(PSKDDEClient::ServerConnected(1));
    }

    // A complete new-entry record by position. Tests change single values by index: 2 is the mode,
    // 3 the callsign, 5 the rotation, 7 the prefix, 8 the grid and 18 the SOTA reference.
    static const inline QStringList kNewEntry = {
        "14070.5", "", "PSK31", "K1ABC", "PSK31", "2", "call", "K", "FN31pv", "", "5",
        "8",       "", "CT",    "",      "NA",    "",  "",     "",  "",       ""};

    // Both stay null until connectPartners has run.
    platform::FakePartner *m_transceiver = nullptr;
    platform::FakePartner *m_logger = nullptr;
};

TEST_F(DirectiveTest, AModeOutsideTheTableMovesTheQSOFrequencyAndTheTransceiverBySideband)
{
    connectPartners();
    // Ticked, with a logger connected, so that the missing new entry further down is due to the
    // directive's kind and not to the setup.
    config::setSetupCheck(config::SetupCheck::AutoLookup, 1);
    struct Case
    {
        // The second case sits exactly on the 10000 kHz limit, which still belongs to LSB.
        const char *frequency, *text, *command;
    } const cases[] = {
        {"14070", "14070.0", "000xcvrfreqmode<xcvrfreq:7>14070.0<xcvrmode:3>USB"},
        {"10000", "10000.0", "000xcvrfreqmode<xcvrfreq:7>10000.0<xcvrmode:3>LSB"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.frequency);
        bool servicing = false;
        // The flag is read while the directive is changing the frequency, since it is cleared
        // again by the time direct() returns.
        QObject::connect(main().frequency.QSOFrequency, &QLineEdit::textChanged,
                         [&servicing] { servicing = server().ServicingSRLDirective(); });
        direct("setsrlfreqmode", {c.frequency, "", "OLIVIA", "K1ABC"});
        EXPECT_EQ(main().frequency.QSOFrequency->text(), c.text);
        EXPECT_TRUE(servicing);
        EXPECT_FALSE(server().ServicingSRLDirective());
        EXPECT_TRUE(m_transceiver->executes().contains(QString("DDEServer ") + c.command));
        EXPECT_EQ(main().Callsign->text(), "K1ABC");
        EXPECT_TRUE(newEntries(*m_logger).isEmpty());
        // The slot captures a variable of this loop pass by reference, so it must be gone before
        // the pass ends.
        QObject::disconnect(main().frequency.QSOFrequency, nullptr, nullptr, nullptr);
    }

    // Without a callsign nothing happens at all.
    const QStringList before = m_transceiver->executes();
    main().Callsign->setText("W1AW");
    // The callsign is a single space, which counts as empty; the frequency of the last case and
    // the typed callsign must both survive.
    direct("setsrlfreqmode", {"7040", "", "OLIVIA", " "});
    EXPECT_EQ(main().frequency.QSOFrequency->text(), "10000.0");
    EXPECT_EQ(main().Callsign->text(), "W1AW");
    EXPECT_EQ(m_transceiver->executes(), before);
}

TEST_F(DirectiveTest, TheMinimalDirectiveOnlyMovesAndNeverPrompts)
{
    config::setSetupCheck(config::SetupCheck::QSOInfoOverwrite, 1);
    // With the option ticked and a QSO under way, a directive of a higher kind would prompt here.
    logging::PSKMinilog::StartQSO(0);
    main().Callsign->setText("W1AW");
    platform::CallJournal::Clear();
    // The mode and frequency are read from a debug line, so debugging is on just for the
    // directive.
    common::Common::SetDebug(true);
    direct("setsrlminfreqmode", {"14070.5", "", "PSK31"});
    common::Common::SetDebug(false);
    EXPECT_TRUE(logTexts().contains(
        "PSKXcvr.SetFreqMode, thePSKMode = 0, theFreq = 14070.5, theQSX = "));
    EXPECT_TRUE(Entries().filter("ClearQSOInfo").isEmpty());
    EXPECT_EQ(main().Callsign->text(), "W1AW");
    EXPECT_TRUE(prompts.asked().isEmpty());
    EXPECT_FALSE(server().ServicingSRLDirective());
}

TEST_F(DirectiveTest, ANewEntryFillsThePanelAndAsksTheLoggerWithTwentyFields)
{
    connectPartners();
    config::setSetupCheck(config::SetupCheck::AutoLookup, 1);
    direct("setsrlnewentry", kNewEntry);
    mainwindow::QSOFields &f = main().qsoFields;
    EXPECT_EQ(f.AntPathCombo->currentText(), "S");
    EXPECT_EQ(f.LookupDXCCPrefix->currentText(), "K");
    EXPECT_EQ(f.GridSquare->text(), "FN31pv");
    EXPECT_EQ(f.LookupCQ->text(), "5");
    EXPECT_EQ(f.LookupITU->text(), "8");
    EXPECT_EQ(f.LookupCont->currentText(), "NA");
    // Neither the state list nor the province list is shown in this setup, so the value lands in
    // the text field.
    EXPECT_EQ(f.StateReplica->text(), "CT");
    // The whole command is compared, so the order of the fields, their lengths and the change from
    // 14070.5 kHz to 14.0705 MHz are all pinned.
    EXPECT_EQ(newEntries(*m_logger),
              QStringList{"DDEServer 001newentry<entrycallsign:5>K1ABC<entryfreq:7>14.0705"
                          "<entrymode:5>PSK31<rotate:1>2<logfilter:4>call<prefix:1>K"
                          "<grid:6>FN31pv<Suppress:1>Y<cq:1>5<itu:1>8<iota:0><primary:2>CT"
                          "<appsource:2>MV<region:0><continent:2>NA<tags:0><npota:0><sota:0>"
                          "<pota:0><wwff:0>"});
    EXPECT_EQ(PSKDDEClient::GetLastSearchCallbookCallsign(), "K1ABC");
    EXPECT_EQ(logTexts().last(), "DDEServer.SoundCardCmdTimer_Timer complete");

    // No prefix, and a grid of four characters.
    QStringList other = kNewEntry;
    other[7] = "?";
    other[8] = "FN31";
    direct("setsrlnewentry", other);
    EXPECT_EQ(f.LookupDXCCPrefix->currentIndex(), 0);
    // The clearing emptied the grid, and one of four characters is not taken.
    EXPECT_EQ(f.GridSquare->text(), "");
}

TEST_F(DirectiveTest, AModeSwitchIsAwaitedAtMostAHundredSleeps)
{
    main().modes.ModeButtonClickInProgress = true;
    direct("setsrlfreqmode", {"14070", "", "OLIVIA", "K1ABC"});
    EXPECT_EQ(sleeper.sleeps, 100);
    // 100 sleeps of 10 ms make 1000 ms, counted by the fake sleeper.
    EXPECT_EQ(sleeper.totalMilliseconds, 1000);
    EXPECT_TRUE(inOrder(logTexts(),
                        {"DDEServer.SoundCardCmdTimer_Timer: ModeButtonClick in progress",
                         "DDEServer.SoundCardCmdTimer_Timer: ModeButtonClick still in progress, "
                         "SleepCount = 100",
                         "MorvaneMain.RestoreFocus"}));

    sleeper.sleeps = 0;
    sleeper.onSleep = [](int sleeps) {
        // The third sleep ends the switch; the loop counts from 0, hence the logged SleepCount of
        // 2.
        if (sleeps == 3)
            main().modes.ModeButtonClickInProgress = false;
    };
    direct("setsrlfreqmode", {"14070", "", "OLIVIA", "K1ABC"});
    EXPECT_EQ(sleeper.sleeps, 3);
    EXPECT_TRUE(logTexts().contains(
        "DDEServer.SoundCardCmdTimer_Timer: ModeButtonClick complete, SleepCount = 2"));
}

// A step that fails ends the directive: the error line names the step
// reached, the next line the spot, and the server is free for the next one.
TEST_F(DirectiveTest, AFailingStepReportsTheStepReachedAndTheSpot)
{
    main().modes.ModeButtonClickInProgress = true;
    // Throws from inside the wait, which runs as state 25; the number 6 in the expected line is
    // the thrown int.
    sleeper.onSleep = [](int) { throw int(platform::Err::Overflow); };
    // The mode is sent in small letters and expected in capitals in the report.
    direct("setsrlfreqmode", {"14070", "7", "olivia", "K1ABC"});
    const QStringList log = logTexts();
    EXPECT_TRUE(inOrder(log, {"program error 6 in module DDEServer.SoundCardCmdTimer_Timer, "
                              "State = 25: Overflow",
                              "   Call = K1ABC, DXCC = ,  Mode = OLIVIA, Freq = 14070, QSX = 7"}))
        << log.join('\n').toStdString();
    EXPECT_FALSE(log.contains("DDEServer.SoundCardCmdTimer_Timer complete"));
    EXPECT_FALSE(server().ServicingSRLDirective());
}

// A directive arriving while one is carried out waits for it: the running
// one keeps its own fields.
TEST_F(DirectiveTest, ADirectiveArrivingDuringAnotherRunsAfterIt)
{
    connectPartners();
    config::setSetupCheck(config::SetupCheck::AutoLookup, 1);
    int moves = 0;
    // CW spots, whose move asks the transceiver for the spot's frequency and
    // mode, so the second can arrive inside it.
    QStringList first = kNewEntry;
    first[2] = "CW";
    m_transceiver->onExecute = [&moves, &first](const QString &, const QString &command) {
        // Counts the frequency commands and acts during the first one alone; otherwise the second
        // directive would set off a third.
        if (!command.contains("xcvrfreqmode<") || ++moves != 1)
            return;
        QStringList second = first;
        second[3] = "DL1XYZ";
        qint16 cancel = 1;
        server().Form_LinkExecute("004setsrlnewentry" + record(second), cancel);
        server().SoundCardCmdTimer_Timer(); // the tick, inside the first one's dispatch
    };
    direct("setsrlnewentry", first);
    // The second directive has merely been noted so far, and the first one's entry still carries
    // its own callsign and prefix.
    ASSERT_EQ(newEntries(*m_logger).size(), 1);
    EXPECT_TRUE(newEntries(*m_logger).at(0).contains("<entrycallsign:5>K1ABC<"));
    EXPECT_TRUE(newEntries(*m_logger).at(0).contains("<prefix:1>K<"));
    EXPECT_EQ(moves, 1);

    // The finished run has armed the timer again for the waiting directive.
    ASSERT_TRUE(server().SoundCardCmdTimer.isActive());
    server().SoundCardCmdTimer_Timer();
    EXPECT_EQ(moves, 2);
    ASSERT_EQ(newEntries(*m_logger).size(), 2);
    EXPECT_TRUE(newEntries(*m_logger).at(1).contains("<entrycallsign:6>DL1XYZ<"));
    EXPECT_EQ(main().Callsign->text(), "DL1XYZ");
}

TEST_F(DirectiveTest, AnEmptyRotationOnTheLookupBranchTurnsNothingAndCompletes)
{
    QStringList values = kNewEntry;
    // No partner is connected, so the directive takes the lookup branch, where the rotation text
    // is converted to a number.
    values[5] = "";
    values[18] = "W7/WE-001";
    // The entry's last step gives the user-defined items their defaults.
    main().qsoFields.CaptureUDFBox[0]->setText("typed");
    direct("setsrlnewentry", values);
    EXPECT_TRUE(logTexts().filter("program error").isEmpty()) << logTexts().join('\n').toStdString();
    EXPECT_EQ(main().qsoFields.SOTA->text(), "W7/WE-001");
    // The typed text was replaced by the item's default, which is empty here.
    EXPECT_EQ(main().qsoFields.CaptureUDFBox[0]->text(), "");
    EXPECT_EQ(logTexts().last(), "DDEServer.SoundCardCmdTimer_Timer complete");
    // The grid is empty although the record has one: this lookup is given the callsign without it.
    EXPECT_TRUE(logTexts().contains("PSKDDEClient.Lookup, theCallsign = K1ABC, theGrid = "));
}

TEST_F(DirectiveTest, CancellingTheOverwriteLeavesThePanelAndRunsTheFinalSteps)
{
    config::setSetupCheck(config::SetupCheck::QSOInfoOverwrite, 1);
    logging::PSKMinilog::StartQSO(0);
    main().Callsign->setText("W1AW");
    prompts.answerNext(platform::Msg::Cancel);
    platform::CallJournal::Clear();
    direct("setsrlnewentry", kNewEntry);
    EXPECT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(main().Callsign->text(), "W1AW");
    EXPECT_TRUE(Entries().filter("SetFreqMode").isEmpty());
    // The final steps still run after Cancel, so the directive ends with its usual last line.
    EXPECT_EQ(logTexts().last(), "DDEServer.SoundCardCmdTimer_Timer complete");
}

// "startmvlookup": a new entry from what the panel holds, or without the
// automatic lookup a lookup instead.
TEST_F(DirectiveTest, ALookupRequestNamesTheModesVariantAndFrequencyInMHz)
{
    connectPartners();
    main().modes.setModeQuietly(common::OperatingMode::PSK63);
    config::withoutHandlers([] { // QPSK USB
        config::selectPskOption(config::PskOption::RcvModulation, 1);
    });
    // The comma must be read as a thousands separator: the entry is expected to carry 14.0705.
    main().psk().RXFreq->setText("14,070.500");
    main().Callsign->setText("K1ABC");
    main().qsoFields.LookupCQ->setText("5");
    config::setSetupCheck(config::SetupCheck::AutoLookup, 1);
    qint16 cancel = 1;
    server().Form_LinkExecute("004startmvlookup", cancel);
    EXPECT_EQ(cancel, 0);
    ASSERT_TRUE(server().LookupCmdTimer.isActive());
    // The command is answered before the entry is sent; that waits for the timer's tick.
    EXPECT_TRUE(newEntries(*m_logger).isEmpty());
    server().LookupCmdTimer_Timer();
    // This request has fifteen fields; the five from "tags" to "wwff" belong to the spot
    // directive's entry.
    EXPECT_EQ(newEntries(*m_logger),
              QStringList{"DDEServer 001newentry<entrycallsign:5>K1ABC<entryfreq:7>14.0705"
                          "<entrymode:6>QPSK63<rotate:1>0<logfilter:4>call<prefix:0><grid:0>"
                          "<Suppress:1>Y<cq:1>5<itu:0><iota:0><primary:0><appsource:2>MV"
                          "<region:0><continent:0>"});
    EXPECT_EQ(PSKDDEClient::GetLastSearchCallbookCallsign(), "K1ABC");

    // The logger stays connected, so the option alone decides that a lookup takes the place of a
    // second entry.
    config::setSetupCheck(config::SetupCheck::AutoLookup, 0);
    server().LookupCmdTimer_Timer();
    EXPECT_EQ(newEntries(*m_logger).size(), 1);
    EXPECT_TRUE(logTexts().contains("PSKDDEClient.Lookup, theCallsign = K1ABC, theGrid = "));
}

// In RTTY the entry carries the RTTY panel's receive frequency, as it writes it.
TEST_F(DirectiveTest, ALookupRequestInRttyCarriesTheRttyReceiveFrequency)
{
    connectPartners();
    main().modes.setModeQuietly(common::OperatingMode::RTTY);
    // The server finds this label by its object name, so a renamed label would show up here as a
    // wrong frequency.
    main().rtty().RTTYReceiveFreq->setText("14,080.500");
    main().Callsign->setText("K1ABC");
    config::setSetupCheck(config::SetupCheck::AutoLookup, 1);
    qint16 cancel = 1;
    server().Form_LinkExecute("004startmvlookup", cancel);
    ASSERT_TRUE(server().LookupCmdTimer.isActive());
    server().LookupCmdTimer_Timer();
    const QStringList entries = newEntries(*m_logger);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_TRUE(entries.front().contains("<entryfreq:7>14.0805<entrymode:4>RTTY"))
        << entries.front().toStdString();
}

} // namespace
