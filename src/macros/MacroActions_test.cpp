// The macro commands that act: callsigns, rotator, auto-archiving, the
// macro page, logging, clearing, lookups and receive panes.
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "display/ReceivePanes.h"
#include "logging/PSKMinilog.h"
#include "macros/MorvaneMacros.h"
#include "mainwindow/MainWindowFixture.h"
#include "mainwindow/QSOFields.h"
#include "platform/FakeShell.h"
#include "psk/PskPanel.h"
#include "logging/OutgoingSpot.h"
#include "phone/PhonePanel.h"
#include "position/GPSSetup.h"
#include "suitelinks/PSKDDEClient.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextEdit>

namespace {

using mainwindow::MorvaneMain;

// Runs macro text against a real main window with a fake shell in place, so that opened pages and
// started programs are recorded. run() carries the commands out as macro 1; preview() expands the
// same text without acting.
class ActionTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        common::Common::Initialize();
        platform::installShell(&shell);
    }
    void TearDown() override
    {
        // The fake shell is a member of this fixture, so it is uninstalled before the fixture goes
        // away. Common is terminated last, after the base teardown.
        platform::installShell(nullptr);
        MainWindowTest::TearDown();
        common::Common::Terminate();
    }
    static macros::MorvaneMacros &window() { return macros::MorvaneMacros::instance(); }
    static QString run(const QString &text) { return window().ExpandMacroContents(true, 1, text); }
    static QString preview(const QString &text)
    {
        return window().ExpandMacroContents(false, 0, text);
    }
    // The commands a partner received after `from`, without their topic.
    static QStringList commands(const platform::FakePartner &partner, qsizetype from = 0)
    {
        // Each entry starts with its topic and a blank; section(' ', 1) drops that and keeps the
        // rest, further blanks included.
        QStringList texts;
        for (const QString &e : partner.executes().mid(from))
            texts << e.section(' ', 1);
        return texts;
    }
    // The upload options each LogQSO was called with, as its log line says.
    static QStringList logged()
    {
        QStringList calls;
        // The first two fields of the log line are the method and the pane, so the options start
        // at the third.
        for (const QString &line : logTexts().filter("PSKMinilog.LogQSO, thePane"))
            calls << line.section(", ", 2, -1);
        return calls;
    }
    platform::FakeShell shell;
};

TEST_F(ActionTest, CallsignsOfTheStationAndThePartner)
{
    MorvaneMain &main = startShown("0");
    // The stored callsign has blanks around it and a slashed O, character 216. The expansion trims
    // it and turns that letter into a zero.
    config::setMyCallsign(0, QString(" W9T") + QChar(216) + "ST ");
    config::setMyCallsign(2, "");
    main.Callsign->setText("k1abc");
    EXPECT_EQ(run("<mycall>"), "W9T0ST");
    EXPECT_EQ(run("<MYCALL>"), "W9T0ST");
    // An empty owner callsign expands to nothing when run, while the preview still shows the
    // command.
    EXPECT_EQ(run("<ownercall>"), "");
    EXPECT_EQ(preview("<ownercall>"), "<ownercall>");
    EXPECT_EQ(run("<callsign>"), "k1abc");
    // The answer is queued before the run because the unknown command raises a message. The blank
    // before the bracket is enough to make "mycall " unknown.
    prompts.answerNext(platform::Msg::Ok);
    EXPECT_EQ(run("<mycall >"), "");
    EXPECT_TRUE(prompts.asked().last().text.endsWith("unknown command: mycall "));
}

TEST_F(ActionTest, AutoArchiveAndTheMacroPage)
{
    // The cases run in order and share one setting. The last row leaves it at 1, which the preview
    // check after the loop relies on.
    startShown("0");
    const struct
    {
        const char *macro;
        qint16 after;
    } cases[] = {{"<autoarchive: on>", 1}, {"<autoarchive: yes>", 1}, {"<autoarchive: OFF>", 0},
                 {"<autoarchive: ON >", 1}};
    for (const auto &c : cases) {
        EXPECT_EQ(run(c.macro), "");
        EXPECT_EQ(config::setupCheck(config::SetupCheck::AutoArchive), c.after) << c.macro;
    }
    EXPECT_EQ(preview("<autoarchive: off>"), "<autoarchive: off>");
    // Still 1 after previewing the off command, so a preview does not touch the setting.
    EXPECT_EQ(config::setupCheck(config::SetupCheck::AutoArchive), 1);
    // Without the blank after the colon the command is not recognised. The message is answered,
    // and the whole expansion comes back empty, the "x" included.
    prompts.answerNext(platform::Msg::Ok);
    EXPECT_EQ(run("<autoarchive:on>x"), "");

    EXPECT_EQ(preview("<removemoodyparrot>"), "<removemoodyparrot>");
    // The preview opened nothing; the run below then opens exactly one address and starts no
    // program.
    EXPECT_TRUE(shell.opened.isEmpty());
    EXPECT_EQ(run("<removemoodyparrot>"), "");
    EXPECT_EQ(shell.opened, QList<QUrl>({QUrl(macros::kMacroPageAddress)}));
    EXPECT_TRUE(shell.started.isEmpty());
}

TEST_F(ActionTest, TheRotatorTurnsThroughTheLookupApplication)
{
    platform::FakePartner &lookup = addLookup();
    startShown("0");
    suitelinks::PSKDDEClient::Initialize();
    // Counted after Initialize, so that whatever was sent while connecting stays out of the
    // comparison.
    const qsizetype before = lookup.executes().size();
    EXPECT_EQ(preview("<rotatesp>"), "<rotatesp>");
    // Text after the keyword is ignored, so "rotatespx" and "rotatesp now" both send rotatesp, and
    // capitals are accepted.
    EXPECT_EQ(run("<rotatesp><rotatespx><rotatesp now><ROTATELP>"), "");
    EXPECT_EQ(commands(lookup, before),
              QStringList({"003rotatesp", "003rotatesp", "003rotatesp", "003rotatelp"}));
}

TEST_F(ActionTest, LoggingCommandsNameTheirUploads)
{
    MorvaneMain &main = startShown("0");
    main.Callsign->setText("K1ABC");
    // The journal starts empty here, so the check for RenameAudioFile below covers just these
    // three logging commands.
    platform::CallJournal::Clear();
    run("<log_lotw_eqsl_qso><LOG_CLUBLOG_QRZ_QSO><log_qso>");
    // The words may stand in either order and in capitals: lotw before eqsl sets the same two
    // options.
    EXPECT_EQ(logged(), QStringList({"eQSl = True, LoTW = True, ClubLog = False, QRZ = False",
                                     "eQSl = False, LoTW = False, ClubLog = True, QRZ = True",
                                     "eQSl = False, LoTW = False, ClubLog = False, QRZ = False"}));
    // Logging alone leaves the QSO's fields filled in.
    EXPECT_EQ(main.Callsign->text(), "K1ABC");
    EXPECT_TRUE(journal().filter("RenameAudioFile").isEmpty());

    // Only the standard order of the words renames the recording first.
    const struct
    {
        const char *macro;
        bool renames;
    } audio[] = {{"<log_qso: audio>", true},
                 {"<log_lotw_eqsl_qso: audio>", false},
                 {"<log_eqsl_lotw_qso: audio>", true}};
    // A recording under way is named after the callsign when it is renamed.
    for (const auto &c : audio) {
        // State 1 stands for a recording under way. The file name is cleared on each round, so a
        // name left by the case before cannot satisfy the check.
        main.phone().SetAudioState(1);
        main.phone().AudioFilename->clear();
        run(c.macro);
        EXPECT_EQ(main.phone().AudioFilename->text().contains("K1ABC"), c.renames) << c.macro;
    }
    main.phone().SetAudioState(0);

    // Counted before the preview, so the comparison shows that previewing a logging command logs
    // nothing.
    const qsizetype lines = logged().size();
    // The preview gives the commands back in lower case, with the pane argument kept.
    EXPECT_EQ(preview("<LOG_EQSL_QSO><clear_qso><lookup><clear_receive_pane: 2>"),
              "<log_eqsl_qso><clear_qso><lookup><clear_receive_pane: 2>");
    EXPECT_EQ(logged().size(), lines);
    EXPECT_EQ(main.Callsign->text(), "K1ABC");
}

TEST_F(ActionTest, AFailedLogKeepsTheQsoForClearQso)
{
    platform::FakePartner &logger = addLogger();
    MorvaneMain &main = startShown("0");
    suitelinks::PSKDDEClient::Initialize();
    QTemporaryDir dir;
    // The folder "missing" is never created in the temporary directory, so the log file cannot be
    // opened and logging fails.
    config::setMinilogPathname(dir.path() + "/missing/log.adi");
    // Contest mode is what makes clear_qso move the focus to the callsign.
    config::setSetupCheck(config::SetupCheck::ContestMode, 1);
    main.Callsign->setText("K1ABC");
    main.qsoFields.OperatorName->setText("Bo");
    main.psk().TXFreq->setText("14,070.000");
    main.psk().RXFreq->setText("14,070.000");
    // The focus starts elsewhere, so that its move to the callsign can be seen.
    main.Keyboard->setFocus();
    const qsizetype before = logger.executes().size();
    prompts.answerNext(platform::Msg::Ok);
    // Both commands have to be in one expansion, since the failure of the first is what holds back
    // the second.
    run("<log_qso><clear_qso>");
    ASSERT_FALSE(prompts.asked().isEmpty());
    EXPECT_TRUE(prompts.asked().last().text.startsWith("unable to open log file "));
    EXPECT_EQ(main.qsoFields.OperatorName->text(), "Bo");
    // The capture is kept along with the fields, yet the focus still moves, as that step does not
    // depend on the log.
    EXPECT_FALSE(commands(logger, before).contains("001clearcapture"));
    EXPECT_EQ(main.focusWidget(), main.Callsign);

    // Without a logging command it always clears.
    run("<clear_qso>");
    // A new expansion does not remember the failure of the one before, so the same command now
    // clears the fields and the capture.
    EXPECT_EQ(main.qsoFields.OperatorName->text(), "");
    EXPECT_TRUE(commands(logger, before).contains("001clearcapture"));
}

TEST_F(ActionTest, LookupAndReceivePanes)
{
    platform::FakePartner &logger = addLogger();
    MorvaneMain &main = startShown("0");
    suitelinks::PSKDDEClient::Initialize();
    qsizetype before = logger.executes().size();
    main.Callsign->setText("");
    run("<lookup>");
    // With no callsign, no search reaches the logger.
    EXPECT_TRUE(commands(logger, before).filter("searchcallbook").isEmpty());
    main.Callsign->setText("K1ABC ");
    run("<lookup>");
    // The blank after the callsign arrives at the logger as typed.
    EXPECT_EQ(commands(logger, before).filter("searchcallbook"),
              QStringList({"001searchcallbookK1ABC "}));

    std::array<QTextEdit *, 3> &panes = main.panes().Display;
    const auto fill = [&] {
        for (QTextEdit *pane : panes)
            pane->setPlainText("text");
    };
    // Gives the numbers of the empty panes in a row: "1" when just the middle one was cleared, an
    // empty string when none was.
    const auto emptied = [&] {
        QString which;
        for (std::size_t i = 0; i < panes.size(); ++i)
            which += panes[i]->toPlainText().isEmpty() ? QString::number(i) : QString();
        return which;
    };
    // Pane 0 is made current, so the command without a number must clear "0".
    display::PSKDisplay::SetReceivePane(0);
    // The "x" after each command must survive, which shows that a bad pane does not stop the
    // macro. Text that is no number and -1 are refused by the command itself, and 3 by the check
    // that the pane is enabled.
    const struct
    {
        const char *macro;
        const char *emptied;
    } cases[] = {{"<clear_receive_pane: 1>x", "1"}, {"<clear_receive_pane:1>x", "1"},
                 {"<clear_receive_pane: x>x", ""},  {"<clear_receive_pane: -1>x", ""},
                 {"<clear_receive_pane: 3>x", ""},  {"<clear_receive_pane>x", "0"}};
    for (const auto &c : cases) {
        // All three panes are refilled for each case, so an empty one was cleared by that case.
        fill();
        EXPECT_EQ(run(c.macro), "x") << c.macro;
        EXPECT_EQ(emptied(), c.emptied) << c.macro;
    }
    EXPECT_EQ(main.Callsign->text(), "K1ABC ");
}

// Spots through the spot application as a fake partner, on 14,070.150 kHz
// in PSK31 with BPSK, no notes and no options unless a case says.
class SpotCommandTest : public ActionTest
{
protected:
    // Callsign, frequencies, notes and options are put in a known state, so a test changes just
    // what it examines. The grids and both options are off because each could add text to the
    // notes.
    void SetUp() override
    {
        ActionTest::SetUp();
        setGeneral("Mode", "0");
        m = &start();
        spots = &partners.add("Sightrell");
        spots->setItem("DDEServer", "DDECommand", "");
        config::setXmitModulation(common::PskModulation::BpskUsb);
        config::selectPskOption(config::PskOption::RcvModulation, 0);
        at("14,070.150", "14,070.150");
        m->Callsign->setText("DL1ABC");
        m->qsoFields.GridSquare->clear();
        config::setSpotNotes("");
        config::setSetupCheck(config::SetupCheck::SpotSplit, 0);
        config::setSetupCheck(config::SetupCheck::SpotIOTAPOTASOTAWWFF, 0);
        position::GPSSetup::instance().MyGridSquare->setText("");
    }
    // Sets both frequency captions; equal values mean no split, and "14,071.650" against a receive
    // frequency of "14,070.150" is a split of 1.5 kHz.
    void at(const QString &receive, const QString &transmit)
    {
        m->psk().RXFreq->setText(receive);
        m->psk().TXFreq->setText(transmit);
    }
    // The notes of the spots sent so far.
    QStringList notes() const
    {
        QStringList texts;
        for (const QString &e : spots->executes()) {
            // The value starts behind the bracket that closes the notes tag and runs to the next
            // tag's full name. Stopping at the first "<" would cut notes such as
            // "FN42aa<ES>IO91wm".
            const qsizetype from = e.indexOf("<conveyspotnotes:");
            const qsizetype value = e.indexOf('>', from) + 1;
            texts << e.mid(value, e.indexOf("<conveyspotkind:") - value);
        }
        return texts;
    }
    // Both are set anew in SetUp and are not deleted here.
    mainwindow::MorvaneMain *m = nullptr;
    platform::FakePartner *spots = nullptr;
};

TEST_F(SpotCommandTest, ClusterAndLocalSpots)
{
    EXPECT_EQ(preview("<spot_local>"), "<spot_local>");
    // A preview sends no spot.
    EXPECT_TRUE(spots->executes().isEmpty());
    EXPECT_EQ(run("<spot_cluster><spot_local>"), "");
    // An assertion that ends the test, because the next lines index both entries.
    ASSERT_EQ(spots->executes().size(), 2);
    // The number in each tag is the length of its value: 10 for "14,070.150", 5 for "PSK31", 0 for
    // empty notes. The kind is 0 for a cluster spot and 1 for a local one.
    EXPECT_TRUE(spots->executes()[0].contains("<conveyspotfreq:10>14,070.150<conveyspotmode:5>PSK31"
                                              "<conveyspotnotes:0><conveyspotkind:1>0"));
    EXPECT_TRUE(spots->executes()[1].contains("<conveyspotkind:1>1"));
    // The mode in the spot follows the receive modulation: option 1 gives "QPSK31", six
    // characters.
    config::selectPskOption(config::PskOption::RcvModulation, 1);
    run("<spot_cluster>");
    EXPECT_TRUE(spots->executes().last().contains("<conveyspotmode:6>QPSK31"));

    m->Callsign->setText("  ");
    run("<spot_cluster>");
    // Still the three spots from before, as a callsign of blanks counts as none.
    EXPECT_EQ(spots->executes().size(), 3);

    // In Phone the mode is the transceiver mode box's.
    m->Callsign->setText("DL1ABC");
    // The Phone panel has its own frequency boxes, so these are filled too. The expected mode is
    // built from the configured text, so the check does not depend on which mode that is.
    m->modes.setModeQuietly(4);
    m->phone().PhoneReceiveFreq->setText("14,200.000");
    m->phone().PhoneTransmitFreq->setText("14,200.000");
    run("<spot_cluster>");
    EXPECT_TRUE(spots->executes().last().contains(
        QString("<conveyspotmode:%1>%2").arg(config::phoneXcvrMode().size()).arg(config::phoneXcvrMode())));
}

TEST_F(SpotCommandTest, GridsSplitAndReferences)
{
    position::GPSSetup::instance().MyGridSquare->setText("FN42aa");
    at("50,100.000", "50,100.000");
    // Format 0 puts the partner's grid first and format 1 the station's own. The propagation goes
    // between them in capitals, otherwise a plain ">". With no own grid the ">" goes too; with no
    // partner grid it stays.
    const struct
    {
        const char *dx;
        qint16 format;
        const char *propagation;
        const char *own;
        const char *notes;
    } grids[] = {{"IO91wm", 0, "", "FN42aa", "IO91wm>FN42aa"},
                 {"IO91wm", 1, "es", "FN42aa", "FN42aa<ES>IO91wm"},
                 {"", 0, "", "FN42aa", ">FN42aa"},
                 {"IO91wm", 0, "", "", "IO91wm"}};
    for (const auto &g : grids) {
        m->qsoFields.GridSquare->setText(g.dx);
        config::setSpotGridsFormat(g.format);
        logging::OutgoingSpot::instance().SpotPropagation->setText(g.propagation);
        position::GPSSetup::instance().MyGridSquare->setText(g.own);
        run("<spot_cluster>");
        EXPECT_EQ(notes().last(), g.notes) << g.notes;
    }
    // The last row left IO91wm in the grid field, so the empty notes here come from the change of
    // frequency alone.
    at("50,000.000", "50,000.000");
    run("<spot_cluster>");
    EXPECT_EQ(notes().last(), "");

    config::setSetupCheck(config::SetupCheck::SpotSplit, 1);
    // Measured from 14,070.150: 14,071.650 is 1.5 above, 14,068.150 is 2 below, and 0.2 above is
    // too little to mention. At 25.15 above, the notes name the transmit frequency itself. The
    // operator's own notes come first, joined by a comma.
    const struct
    {
        const char *transmit;
        const char *spotNotes;
        const char *notes;
    } splits[] = {{"14,071.650", "", "up 1.5"},
                  {"14,068.150", "", "dn 2"},
                  {"14,070.350", "", ""},
                  {"14,095.300", "", "QSX 14095.3"},
                  {"14,071.650", "CQ DX", "CQ DX, up 1.5"}};
    for (const auto &c : splits) {
        at("14,070.150", c.transmit);
        config::setSpotNotes(c.spotNotes);
        run("<spot_cluster>");
        EXPECT_EQ(notes().last(), c.notes) << c.transmit;
    }

    // The frequencies are still split by 1.5 from the last case, so this option has to go off to
    // keep "up 1.5" out of the notes below.
    config::setSetupCheck(config::SetupCheck::SpotSplit, 0);
    config::setSetupCheck(config::SetupCheck::SpotIOTAPOTASOTAWWFF, 1);
    m->qsoFields.LookupIOTA->setText("EU-005");
    // The reference follows the operator's notes after a comma and stands alone when there are
    // none.
    for (const auto &[spotNotes, expected] :
         {std::pair{"CQ DX", "CQ DX, IOTA EU-005"}, {"", "IOTA EU-005"}}) {
        config::setSpotNotes(spotNotes);
        run("<spot_cluster>");
        EXPECT_EQ(notes().last(), expected);
    }

    // A caption that is no number ends the expansion.
    at("14,070.150", "");
    // The "x" after the command is lost as well, so the result is empty.
    EXPECT_EQ(run("<spot_cluster>x"), "");
}

} // namespace
