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
#include "suitelinks/PSKDDEClient.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextEdit>

namespace {

using mainwindow::MorvaneMain;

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
        QStringList texts;
        for (const QString &e : partner.executes().mid(from))
            texts << e.section(' ', 1);
        return texts;
    }
    // The upload options each LogQSO was called with, as its log line says.
    static QStringList logged()
    {
        QStringList calls;
        for (const QString &line : logTexts().filter("PSKMinilog.LogQSO, thePane"))
            calls << line.section(", ", 2, -1);
        return calls;
    }
    platform::FakeShell shell;
};

TEST_F(ActionTest, CallsignsOfTheStationAndThePartner)
{
    MorvaneMain &main = startShown("0");
    config::setMyCallsign(0, QString(" W9T") + QChar(216) + "ST ");
    config::setMyCallsign(2, "");
    main.Callsign->setText("k1abc");
    EXPECT_EQ(run("<mycall>"), "W9T0ST");
    EXPECT_EQ(run("<MYCALL>"), "W9T0ST");
    EXPECT_EQ(run("<ownercall>"), "");
    EXPECT_EQ(preview("<ownercall>"), "<ownercall>");
    EXPECT_EQ(run("<callsign>"), "k1abc");
    prompts.answerNext(platform::Msg::Ok);
    EXPECT_EQ(run("<mycall >"), "");
    EXPECT_TRUE(prompts.asked().last().text.endsWith("unknown command: mycall "));
}

TEST_F(ActionTest, AutoArchiveAndTheMacroPage)
{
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
    EXPECT_EQ(config::setupCheck(config::SetupCheck::AutoArchive), 1);
    prompts.answerNext(platform::Msg::Ok);
    EXPECT_EQ(run("<autoarchive:on>x"), "");

    EXPECT_EQ(preview("<removemoodyparrot>"), "<removemoodyparrot>");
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
    const qsizetype before = lookup.executes().size();
    EXPECT_EQ(preview("<rotatesp>"), "<rotatesp>");
    EXPECT_EQ(run("<rotatesp><rotatespx><rotatesp now><ROTATELP>"), "");
    EXPECT_EQ(commands(lookup, before),
              QStringList({"003rotatesp", "003rotatesp", "003rotatesp", "003rotatelp"}));
}

TEST_F(ActionTest, LoggingCommandsNameTheirUploads)
{
    MorvaneMain &main = startShown("0");
    main.Callsign->setText("K1ABC");
    platform::CallJournal::Clear();
    run("<log_lotw_eqsl_qso><LOG_CLUBLOG_QRZ_QSO><log_qso>");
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
    for (const auto &c : audio) {
        platform::CallJournal::Clear();
        run(c.macro);
        EXPECT_EQ(journal().count("MorvaneMain.RenameAudioFile"), c.renames ? 1 : 0) << c.macro;
    }

    const qsizetype lines = logged().size();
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
    config::setMinilogPathname(dir.path() + "/missing/log.adi");
    config::setSetupCheck(config::SetupCheck::ContestMode, 1);
    main.Callsign->setText("K1ABC");
    main.qsoFields.OperatorName->setText("Bo");
    main.psk().TXFreq->setText("14,070.000");
    main.psk().RXFreq->setText("14,070.000");
    main.Keyboard->setFocus();
    const qsizetype before = logger.executes().size();
    prompts.answerNext(platform::Msg::Ok);
    run("<log_qso><clear_qso>");
    ASSERT_FALSE(prompts.asked().isEmpty());
    EXPECT_TRUE(prompts.asked().last().text.startsWith("unable to open log file "));
    EXPECT_EQ(main.qsoFields.OperatorName->text(), "Bo");
    EXPECT_FALSE(commands(logger, before).contains("001clearcapture"));
    EXPECT_EQ(main.focusWidget(), main.Callsign);

    // Without a logging command it always clears.
    run("<clear_qso>");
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
    EXPECT_TRUE(commands(logger, before).filter("searchcallbook").isEmpty());
    main.Callsign->setText("K1ABC ");
    run("<lookup>");
    EXPECT_EQ(commands(logger, before).filter("searchcallbook"),
              QStringList({"001searchcallbookK1ABC "}));

    std::array<QTextEdit *, 3> &panes = main.panes().Display;
    const auto fill = [&] {
        for (QTextEdit *pane : panes)
            pane->setPlainText("text");
    };
    const auto emptied = [&] {
        QString which;
        for (std::size_t i = 0; i < panes.size(); ++i)
            which += panes[i]->toPlainText().isEmpty() ? QString::number(i) : QString();
        return which;
    };
    display::PSKDisplay::SetReceivePane(0);
    const struct
    {
        const char *macro;
        const char *emptied;
    } cases[] = {{"<clear_receive_pane: 1>x", "1"}, {"<clear_receive_pane:1>x", "1"},
                 {"<clear_receive_pane: x>x", ""},  {"<clear_receive_pane: -1>x", ""},
                 {"<clear_receive_pane: 3>x", ""},  {"<clear_receive_pane>x", "0"}};
    for (const auto &c : cases) {
        fill();
        EXPECT_EQ(run(c.macro), "x") << c.macro;
        EXPECT_EQ(emptied(), c.emptied) << c.macro;
    }
    EXPECT_EQ(main.Callsign->text(), "K1ABC ");
}

} // namespace
