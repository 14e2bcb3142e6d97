// The macro commands that load banks, stamp the archive, tune the PSK
// channels, drive the transceiver, insert files and speak in Phone, against
// a started main window.
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "macros/MacroBankFile.h"
#include "macros/MacroSlots.h"
#include "macros/MorvaneMacros.h"
#include "mainwindow/FrequencyBoxes.h"
#include "mainwindow/MainWindowFixture.h"
#include "mainwindow/QSOFields.h"
#include "phone/PhonePanel.h"
#include "phone/PhoneState.h"
#include "phone/PhoneXcvr.h"
#include "phone/QSOAudioConfig.h"
#include "psk/PSKXcvr.h"
#include "psk/PSKXcvrState.h"
#include "psk/PskPanel.h"
#include "rtty/RttyPanel.h"
#include "suitelinks/DDECommon.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

#include <sys/stat.h>

namespace {

using mainwindow::MorvaneMain;

// A failed open records a fatal failure but returns only from this helper, so the calling test
// carries on. The bytes go out unchanged, without line end translation, and are flushed when the
// file object is destroyed on return.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Gives each test a fixed clock, a temporary folder and short ways to expand a macro. Tests call
// started() first when the command needs the main window, then run() to execute or preview() to
// expand without executing, and compare the returned text, the window state, the message boxes or
// the log.
class MacroCommandTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        common::Common::Initialize();
        display::PSKDisplay::DisplayNormalMacros();
        // The archive test expects exactly this time in its stamp, as "05-Mar-2024 09:05:00".
        clock.set(QDateTime(QDate(2024, 3, 5), QTime(9, 5), Qt::UTC));
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        // The base teardown runs while Common is still initialized; Common is terminated last.
        MainWindowTest::TearDown();
        common::Common::Terminate();
    }
    static macros::MorvaneMacros &window() { return macros::MorvaneMacros::instance(); }
    // Expands the text with execution on. The result is what remains after the commands have
    // acted, so a command that only has an effect gives an empty string. The number identifies the
    // macro and shows up in some error boxes.
    static QString run(const QString &text, qint16 number = 1)
    {
        return window().ExpandMacroContents(true, number, text);
    }
    // Expands the text with execution off. Commands with side effects should come back as written
    // and change nothing, which many tests check at their end.
    static QString preview(const QString &text)
    {
        return window().ExpandMacroContents(false, 0, text);
    }
    // Builds the main window and then sets the operating mode. The mode decides which panel many
    // commands act on, or whether they act at all.
    MorvaneMain &started(qint16 mode = 0)
    {
        MorvaneMain &main = start();
        main.modes.setModeQuietly(mode);
        return main;
    }
    // The message boxes shown from `from` on.
    QStringList boxesFrom(qsizetype from) const
    {
        QStringList texts;
        for (qsizetype i = from; i < prompts.asked().size(); ++i)
            texts << prompts.asked().at(i).text;
        return texts;
    }
    QString at(const QString &name) const { return dir.path() + "/" + name; }
    static QString scripts(const QString &name)
    {
        return platform::joinPath(platform::userFolder(), "Scripts/" + name);
    }
    // Returns an empty array when the log cannot be opened, so a count taken before the first
    // error is simply 0.
    QByteArray errorLog() const
    {
        QFile file(logPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

// --- Banks, archive, channels ------------------------------------------------------

TEST_F(MacroCommandTest, BanksLoadIntoTheBankLastChosenByMacro)
{
    started();
    macros::MorvaneMacros &w = window();
    // No "macrobank: " since start: bank 1, whatever the window shows.
    w.SelectBank(2);
    EXPECT_EQ(run("<loadmacrobank: cw sample.txt>"), "");
    EXPECT_EQ(w.BankFilename[1], scripts("cw sample.txt"));
    EXPECT_TRUE(w.BankFilename[2].isEmpty());

    // Commands run from left to right, so the bank chosen by the first is already in force when
    // the second loads its file.
    EXPECT_EQ(run("<macrobank: 2><loadmacrobank: rtty sample.txt>"), "");
    EXPECT_EQ(w.MacroCommandBank, 2);
    EXPECT_EQ(w.BankFilename[2], scripts("rtty sample.txt"));
    EXPECT_TRUE(display::PSKDisplay::AltChecked());
    EXPECT_TRUE(w.BankSel[2]->isChecked());
    QFile sample(scripts("rtty sample.txt"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const std::vector<macros::SlotRecord> records = macros::readBank(sample.readAll());
    ASSERT_FALSE(records.empty());
    // The order of records in the file is not taken to be the order of slots in the window:
    // bankFileOrder gives the slot that receives the first record.
    EXPECT_EQ(w.MacroContents[std::size_t(macros::bankFileOrder(2)[0])]->text(),
              records[0].contents);

    for (const char *choice : {"<macrobank: 3>", "<macrobank: >"}) {
        // Bank 2 is chosen again before each unusable choice; otherwise bank 1 would still be
        // selected from the round before and the fallback would prove nothing.
        run("<macrobank: 2>");
        run(choice);
        EXPECT_EQ(w.MacroCommandBank, 1) << choice;
        EXPECT_FALSE(display::PSKDisplay::AltChecked()) << choice;
        EXPECT_TRUE(w.BankSel[1]->isChecked()) << choice;
    }
    EXPECT_EQ(preview("<macrobank: 2>"), "<macrobank: 2>");
    EXPECT_EQ(w.MacroCommandBank, 1);

    // The name is lower-cased; the file is found whatever its case.
    writeFile(scripts("Contest.TXT"), "T1\r\nC1\r\n");
    run("<loadmacrobank: Contest.txt>");
    EXPECT_EQ(w.BankFilename[1], scripts("Contest.TXT"));
    EXPECT_EQ(w.MacroTitle[0]->text(), "T1");
}

TEST_F(MacroCommandTest, AMissingBankIsShownAndTheMacroGoesOn)
{
    started();
    // Kept to show at the end that none of the failed loads replaced the bank's file name.
    const QString bankFile = window().BankFilename[1];
    const qsizetype before = prompts.asked().size();
    // The answer has to be queued before the macro runs, because the box is shown and answered
    // inside run().
    prompts.answerNext(platform::Msg::Ok);
    EXPECT_EQ(run("<loadmacrobank: NoSuch.txt>CQ"), "CQ");
    ASSERT_EQ(prompts.asked().size(), before + 1);
    EXPECT_EQ(prompts.asked().last().title, "Morvane Macro Execution");
    EXPECT_EQ(prompts.asked().last().text,
              "File specified in LoadMacrobank macro command does not exist: "
                  + scripts("nosuch.txt"));

    // Not a regular file: never opened, so nothing waits on it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(at("bank")).constData(), 0600), 0);
    prompts.answerNext(platform::Msg::Ok);
    EXPECT_EQ(run("<loadfullmacrobank: " + at("bank") + ">"), "");
    EXPECT_EQ(prompts.asked().last().text,
              "File specified in LoadFullMacrobank macro command does not exist: "
                  + at("bank").toLower());
    prompts.answerNext(platform::Msg::Ok);
    // A name of 300 characters exceeds the file system's limit for one path component. The lookup
    // then fails with an error of its own, and the box must give that reason instead of saying
    // that the file does not exist.
    const QString tooLong = "/tmp/" + QString(300, 'x');
    run("<loadfullmacrobank: " + tooLong + ">");
    EXPECT_EQ(prompts.asked().last().text,
              "LoadFullMacrobank macro command cannot locate file " + tooLong + " because "
                  + QString::fromLocal8Bit(strerror(ENAMETOOLONG)));
    EXPECT_EQ(window().BankFilename[1], bankFile);

    EXPECT_EQ(preview("<loadmacrobank: nosuch.txt>"), "<loadmacrobank: nosuch.txt>");
    // Three boxes for the three failed loads; the preview just above must not have added a fourth.
    EXPECT_EQ(prompts.asked().size(), before + 3);
}

TEST_F(MacroCommandTest, ArchiveStampAndReceiveChannels)
{
    MorvaneMain &main = started(0);
    config::setSetupText(config::SetupText::ArchiveFolder, dir.path());
    // Automatic archiving is switched on as a bare setting, without its handlers, so that the
    // stamp has a file to go to.
    config::withoutHandlers([] { config::setSetupCheck(config::SetupCheck::AutoArchive, 1); });
    const qint16 active = psk::PSKXcvr::ActiveChannel();
    run("<archivetimestamp>");
    QFile archive(at(QString("Pane%1.txt").arg(active)));
    ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
    EXPECT_TRUE(archive.readAll().startsWith("\r\n05-Mar-2024 09:05:00 "));
    prompts.answerNext(platform::Msg::Ok);
    // The command takes no argument: with extra text it is no longer recognized and is reported as
    // unknown.
    EXPECT_EQ(run("<archivetimestamp now>"), "");
    EXPECT_TRUE(prompts.asked().last().text.endsWith("unknown command: archivetimestamp now"));

    auto &s = psk::PSKXcvr::state();
    run("<rcvchannel: 1>");
    EXPECT_EQ(psk::PSKXcvr::ActiveChannel(), 1);
    // With one number the command makes that channel active; with a second number it sets that
    // channel's frequency and leaves the active channel alone. A frequency of 50 is raised to 100.
    run("<rcvchannel: 0><rcvchannel: 1 1500><rcvchannel: 2 50>");
    EXPECT_EQ(psk::PSKXcvr::ActiveChannel(), 0);
    EXPECT_DOUBLE_EQ(s.ReceiveFrequencyHz[1], 1500);
    EXPECT_DOUBLE_EQ(s.ReceiveFrequencyHz[2], 100);
    // Channels 3 and -1 are out of range and pass without effect or error. A frequency that is no
    // number leaves the old 1500 in place, and 1.7 does not end up as channel 2. The surrounding
    // text survives.
    EXPECT_EQ(run("a<rcvchannel: 3><rcvchannel: -1><rcvchannel: 1 abc><rcvchannel: 1.7>b"), "ab");
    EXPECT_EQ(psk::PSKXcvr::ActiveChannel(), 1);
    EXPECT_DOUBLE_EQ(s.ReceiveFrequencyHz[1], 1500);

    // A channel that is no number abandons the expansion.
    for (const char *bad : {"a<rcvchannel: x>b", "a<rcvchannel: >b"}) {
        // The log grows through the test, so each round compares with the count taken just before
        // it.
        const qsizetype lines = errorLog().count("program error 13");
        EXPECT_EQ(run(bad), "") << bad;
        EXPECT_EQ(errorLog().count("program error 13"), lines + 1) << bad;
    }

    // The frequency is handed to the engine even when the text is no number.
    const double transmit = s.TransmitFrequencyHz;
    // Emptied so that the filter below counts only the calls caused by this one command.
    engine.calls.clear();
    run("<txaudiofreq: abc>");
    EXPECT_DOUBLE_EQ(s.TransmitFrequencyHz, transmit);
    EXPECT_EQ(engine.calls.filter("fnSetTXFrequency").size(), 1);
    EXPECT_EQ(preview("<rcvchannel: 2>"), "<rcvchannel: 2>");
    EXPECT_EQ(psk::PSKXcvr::ActiveChannel(), 1);
    (void)main;
}

TEST_F(MacroCommandTest, NetAfcOptimalOffsetAndBidirectional)
{
    MorvaneMain &main = started(0);
    QCheckBox *net = main.psk().TXFreqLock;
    QCheckBox *afc = main.psk().RcvAFCEnabledCheckbox;
    net->setChecked(false);
    afc->setChecked(false);
    run("<net: 1><afc: 1>");
    EXPECT_TRUE(net->isChecked());
    EXPECT_TRUE(afc->isChecked());
    // The net command wants a number: "on" unchecks the box that 1 had checked. For the AFC any 2
    // leaves it checked.
    run("<net: on><afc: 2>");
    EXPECT_FALSE(net->isChecked());
    EXPECT_TRUE(afc->isChecked());

    main.modes.setModeQuietly(3);
    // Both commands ask for the opposite of the present state, so any effect in this mode would
    // show.
    run("<afc: 0><net: 1>");
    EXPECT_TRUE(afc->isChecked());
    EXPECT_FALSE(net->isChecked());

    // In mode 1 the same command acts on the check box of the RTTY panel instead of the PSK one.
    main.modes.setModeQuietly(1);
    main.rtty().MMTTYAFCEnabledCheck->setChecked(false);
    run("<afc: 1>");
    EXPECT_TRUE(main.rtty().MMTTYAFCEnabledCheck->isChecked());
    // The retune names itself in the debug log as it ends.
    const auto retunes = [] {
        return logTexts().count("MMTTYModule.SetOptimalReceiveFrequency: complete");
    };
    common::Common::SetDebug(true);
    run("<optoffset>");
    EXPECT_EQ(retunes(), 1);
    run("<optoffsetdisableafc>");
    EXPECT_EQ(retunes(), 2);
    common::Common::SetDebug(false);
    main.modes.setModeQuietly(0);
    run("<optoffsetdisableafc>");
    EXPECT_EQ(retunes(), 2);

    // One yield: what waits on the event loop runs inside the command.
    bool ran = false;
    // A zero timer fires only when events are processed. Nothing else in the test does that before
    // the check, so the flag proves that the command itself yields.
    QTimer::singleShot(0, &main, [&ran] { ran = true; });
    run("<BIDIRECTIONAL>");
    EXPECT_TRUE(ran);
}

// Before the main window is built, and once it is gone, the commands that
// read or set it give nothing, and none of them builds it.
TEST_F(MacroCommandTest, CommandsOfTheMainWindowDoNothingWithoutIt)
{
    // The order matters: the pass without a window must come first, since the second pass builds
    // the window and then releases it.
    for (bool after : {false, true}) {
        if (after) {
            started(0);
            mainwindow::ReleaseWindows();
        }
        ASSERT_EQ(MorvaneMain::loaded(), nullptr);
        for (const char *text :
             {"<band>", "<mode>", "<tx_freq>", "<callsign>", "<useritem: 1>", "<tune:on>",
              "<net: 1>", "<modulation: rtty>", "<xcvrfreq: 14070>", "<clear_transmit_pane>",
              "<rx_serial_number>", "<audio_record_start>", "<spot_cluster>"})
            EXPECT_EQ(run(text), "") << text << (after ? " after the window" : "");
        // Also catches a command that returned nothing but created the window on its way.
        EXPECT_EQ(MorvaneMain::loaded(), nullptr);
    }
}

// --- Transceiver -------------------------------------------------------------------

class XcvrCommandTest : public MacroCommandTest
{
protected:
    // The transceiver is added before the window starts, so it is there to be found, and pending
    // events are then processed. Tests must come through here before using sent() or
    // reportSplit(), which dereference xcvr.
    MorvaneMain &connected(qint16 mode)
    {
        xcvr = &addTransceiver();
        MorvaneMain &main = started(mode);
        QCoreApplication::processEvents();
        return main;
    }
    // The commands the partner received since the last call.
    QStringList sent()
    {
        // The partner keeps its whole history, so only entries past the seen index are new. The
        // fixed-length prefix is cut from each, leaving the command as the tables below spell it.
        // A call whose result is ignored serves to discard earlier traffic.
        const QStringList all = xcvr->executes();
        QStringList fresh;
        for (qsizetype i = seen; i < all.size(); ++i)
            fresh << all.at(i).mid(QStringLiteral("DDEServer 000").size());
        seen = all.size();
        return fresh;
    }
    static QString field(const char *name, const QString &value)
    {
        return suitelinks::DDECommon::EncodeField(name, value);
    }
    void setBox(QLineEdit *box, const QString &text)
    {
        // Signals are blocked so that the text changes without running the handlers of a user's
        // edit, which might send commands of their own.
        const QSignalBlocker quiet(box);
        box->setText(text);
    }
    void reportSplit(const char *value)
    {
        // Split state comes from the partner as a pushed item; it reaches the window only once
        // events are processed.
        xcvr->pushItem("DDEServer", "RadioSplit", value);
        QCoreApplication::processEvents();
    }
    // Null until connected() has run. It points at the transceiver returned by addTransceiver and
    // is not freed here.
    platform::FakePartner *xcvr = nullptr;
    qsizetype seen = 0;
};

TEST_F(XcvrCommandTest, SequencesAndCommands)
{
    connected(0);
    // Drops whatever was sent while connecting, so the first row sees only its own command.
    sent();
    // A sequence of digits alone goes by index, while -1 is taken as a name. Primary transceivers
    // count from 1 in the macro but from 0 on the wire. Entries with a missing comma, a number
    // that is none, or an empty argument mostly send nothing; a slider id that is no number goes
    // out as -1, and an empty filter group is still sent.
    const struct
    {
        const char *macro;
        QStringList commands;
    } cases[] = {
        {"<xcvrsequence: Band Up>", {"seqnameband up"}},
        {"<xcvrsequence: 3>", {"seqindex3"}},
        {"<xcvrsequence: -1>", {"seqname-1"}},
        {"<xcvrsequence: >", {}},
        {"<setxcvrsequencename: 2, CW Wide>",
         {"setusercmdname" + field("usercmdnumber", "2") + field("usercmdname", "CW Wide")}},
        {"<setxcvrsequencename: x, CW Wide><setxcvrsequencename: 2 CW Wide>", {}},
        {"<setxcvrsequenceledcolor: 1, Red>",
         {"setusercmdledcolor" + field("usercmdnumber", "1") + field("usercmdledcolor", "Red")}},
        {"<prixcvr: 1>", {"selectprimary0"}},
        {"<prixcvr: 0><prixcvr: abc>", {}},
        {"<xcvrslider: a, 50>",
         {"setslidercmd" + field("setsliderId", "-1") + field("setslidervalue", "50")}},
        {"<xcvrfiltergroup: >", {"setfilter"}},
        {"<xcvrcommand: fe fe>", {"xcvrcommandfe fe"}},
        {"<xcvrcommand: >", {}},
        // One field, never split: a "<" or a line end reaches the partner.
        {"<xcvrcommand: a<13><10>b>", {"xcvrcommanda<13"}},
        {"<xcvrcommand: a\r\nb>", {"xcvrcommanda\r\nb"}},
        {"<xcvrmode: cw>", {"xcvrsetmodecmd" + field("xcvrsetmodearg", "cw")}},
    };
    for (const auto &c : cases) {
        run(c.macro);
        EXPECT_EQ(sent(), c.commands) << c.macro;
    }
}

TEST_F(XcvrCommandTest, DelayedCommandsReplaceTheOneWaiting)
{
    connected(0);
    macros::MorvaneMacros &w = window();
    sent();
    run("<delayedxcvrcommand: fe fe, 500>");
    EXPECT_TRUE(w.DelayedXcvrCommandTimer.isActive());
    EXPECT_TRUE(w.DelayedXcvrCommandTimer.isSingleShot());
    EXPECT_EQ(w.DelayedXcvrCommandTimer.interval(), 500);
    EXPECT_EQ(sent(), QStringList());
    // The handler is called by hand instead of waiting 500 ms. It must stop the timer and send the
    // command that was stored.
    w.DelayedXcvrCommandTimer_Timer();
    EXPECT_FALSE(w.DelayedXcvrCommandTimer.isActive());
    EXPECT_EQ(sent(), QStringList({"xcvrcommandfe fe"}));

    run("<delayedxcvrcommand: aa, 500>");
    // The second command replaces both text and delay: "aa" is never sent and the interval becomes
    // 300.
    run("<delayedxcvrcommand: bb, 300>");
    EXPECT_EQ(w.DelayedXcvrCommandTimer.interval(), 300);
    w.DelayedXcvrCommandTimer_Timer();
    EXPECT_EQ(sent(), QStringList({"xcvrcommandbb"}));

    // An unusable delay cancels the one waiting.
    for (const char *cancel : {"<delayedxcvrcommand: fe fe, 0>",
                               "<delayedxcvrcommand: fe fe, 40000>", "<delayedxcvrcommand: fe>"}) {
        // A fresh command is left waiting each time, so an inactive timer afterwards can only come
        // from the unusable one.
        run("<delayedxcvrcommand: aa, 500>");
        run(cancel);
        EXPECT_FALSE(w.DelayedXcvrCommandTimer.isActive()) << cancel;
    }

    // Number or name is decided as the timer fires.
    run("<delayedxcvrsequence: 3, 100><delayedxcvrcommand: cc, 200>");
    EXPECT_TRUE(w.DelayedXcvrSequenceTimer.isActive());
    EXPECT_EQ(w.DelayedXcvrSequenceTimer.interval(), 100);
    w.DelayedXcvrSequenceTimer_Timer();
    w.DelayedXcvrCommandTimer_Timer();
    EXPECT_EQ(sent(), QStringList({"seqindex3", "xcvrcommandcc"}));
    // Unlike the immediate form, which sends nothing for an empty name, the delayed one sends a
    // bare "seqname".
    run("<delayedxcvrsequence: , 100>");
    w.DelayedXcvrSequenceTimer_Timer();
    EXPECT_EQ(sent(), QStringList({"seqname"}));

    EXPECT_EQ(preview("<delayedxcvrcommand: fe fe, 500>"), "<delayedxcvrcommand: fe fe, 500>");
    EXPECT_FALSE(w.DelayedXcvrCommandTimer.isActive());
}

TEST_F(XcvrCommandTest, FrequenciesKeepSplit)
{
    MorvaneMain &main = connected(0);
    main.psk().PSKSplitCheck->setChecked(true);
    // The check box change may itself cause traffic; events are processed and the commands
    // discarded before the real comparison.
    QCoreApplication::processEvents();
    sent();
    // The partner's new frequency arrives with the QSY; the change
    // handlers have brought the entry up to date before the VFOs are made equal.
    QString entryAtEqualize;
    // Plays the transceiver's part: on the QSY it puts the new frequency in the box, and on the
    // equalize command it records what the entry shows at that moment. The order of updates is
    // thus observed from inside the macro.
    xcvr->onExecute = [&](const QString &, const QString &command) {
        if (command.endsWith("qsy14070.15"))
            setBox(main.frequency.QSOFrequency, "14070.150");
        if (command.endsWith("setvboequal"))
            entryAtEqualize = main.frequency.FreqCombo->currentText();
    };
    run("<xcvrfreq: 14070.15>");
    // Split is switched off for the QSY and restored last; the VFOs are made equal in between, so
    // both hold the new frequency when split returns.
    EXPECT_EQ(sent(), QStringList({"setsplitOFF", "qsy14070.15", "setvboequal", "setsplitON"}));
    EXPECT_EQ(entryAtEqualize, "14070.150");
    // The next macro sends the same QSY text and would trigger the callback again; it also refers
    // to local variables of this test.
    xcvr->onExecute = nullptr;

    main.modes.setModeQuietly(1);
    run("<xcvrfreq: 14070.15>");
    EXPECT_EQ(sent(), QStringList({"qsy14070.15"}));
    run("<xcvrfreq: 0><xcvrfreq: -5><xcvrfreq: abc>");
    EXPECT_EQ(sent(), QStringList());

    // Offsets are in Hz and the box in kHz, sent with at most two decimals: 14070 - 0.025 is
    // 14069.975 and goes out as 14069.97. An offset of 3 Hz vanishes in the rounding, yet the
    // command is sent; 0 sends nothing. An empty box counts as 0, so +1000 gives 1, while a
    // negative result is not sent.
    const struct
    {
        const char *box;
        const char *macro;
        QStringList commands;
    } relative[] = {
        {"14070.000", "<xcvrqsy: 1000>", {"qsy14071"}},
        {"14070.000", "<xcvrqsy: -25>", {"qsy14069.97"}},
        {"14070.000", "<xcvrqsy: 3>", {"qsy14070"}},
        {"14070.000", "<xcvrqsy: 0>", {}},
        {"", "<xcvrqsy: 1000>", {"qsy1"}},
        {"", "<xcvrqsy: -1000>", {}},
    };
    for (const auto &c : relative) {
        setBox(main.frequency.QSOFrequency, c.box);
        run(c.macro);
        EXPECT_EQ(sent(), c.commands) << c.box << c.macro;
    }

    // The split argument is accepted in either case; "yes" is neither on nor off and sends
    // nothing, hence four commands from five.
    run("<xcvra=b><xcvraxb><xcvrsplit: ON><xcvrsplit: off><xcvrsplit: yes>");
    EXPECT_EQ(sent(), QStringList({"setvboequal", "setvfoswap", "setsplitON", "setsplitOFF"}));
    EXPECT_EQ(preview("<xcvrfreq: 14070><xcvrsplit: on>"), "<xcvrfreq: 14070><xcvrsplit: on>");
    EXPECT_EQ(sent(), QStringList());
}

TEST_F(XcvrCommandTest, TransmitOffsetOnlyWhileSplitAndOnlyForANumber)
{
    MorvaneMain &main = connected(0);
    setBox(main.frequency.XCVR_RXFreq, "14070");
    reportSplit("1");
    sent();
    // Builds the single command expected for a transmit frequency. The offset is in Hz on top of
    // the receive frequency in kHz: 14070 and 1500 give 14071.5.
    const auto splitTo = [this](const QString &frequency) {
        return "xcvrsplitsuppressdualupdatemode" + field("xcvrfreq", frequency)
               + field("suppressdual", "Y") + field("suppressmodeupdate", "Y");
    };
    run("<xcvrxmitoffset: 1500>");
    EXPECT_EQ(sent(), QStringList({splitTo("14071.5")}));
    // A typo would put the transmitter on the station worked.
    run("<xcvrxmitoffset: 1k5><xcvrxmitoffset: >");
    EXPECT_EQ(sent(), QStringList());
    run("<xcvrxmitoffset: -500>");
    EXPECT_EQ(sent(), QStringList({splitTo("14069.5")}));
    // The wire form takes the locale's decimal separator, as QSY's does.
    locale.decimal = ",";
    locale.group = ".";
    setBox(main.frequency.XCVR_RXFreq, "14070");
    run("<xcvrxmitoffset: 1500>");
    EXPECT_EQ(sent(), QStringList({splitTo("14071,5")}));
    // The point is restored before the rest of the test runs.
    locale.decimal = ".";
    locale.group = ",";

    // The RTTY net box leaves a split transceiver's transmit frequency alone.
    main.modes.setModeQuietly(1);
    // Split is still reported as on here, which is why the box must refuse the check.
    main.rtty().MMTTYNet->setChecked(false);
    run("<net: 1>");
    EXPECT_FALSE(main.rtty().MMTTYNet->isChecked());

    // With split off the same offset that worked above must send nothing.
    reportSplit("0");
    run("<xcvrxmitoffset: 1500>");
    EXPECT_EQ(sent(), QStringList());
}

TEST_F(XcvrCommandTest, NothingGoesToAnAbsentPartner)
{
    // Uses started() and not connected(), so no transceiver exists; the commands vanish and the
    // plain text still comes out.
    started(0);
    EXPECT_EQ(run("<xcvrcommand: fe><xcvrfreq: 14070>CQ"), "CQ");
}

// --- Files -------------------------------------------------------------------------

TEST_F(MacroCommandTest, TextAndRawFiles)
{
    MorvaneMain &main = started(0);
    // Macro text is lower-cased, so a path that comes back in the output is compared in lower
    // case. The files themselves are still found under their real names.
    const QString folder = dir.path().toLower();
    writeFile(at("cq.txt"), "CQ CQ\r\nde me\r\n");
    writeFile(at("lf.txt"), "a\nb\n");
    writeFile(at("CQ.TXT2"), "upper");
    // The literal is split in two because a hex escape takes in every hex digit that follows, and
    // "C" is one.
    writeFile(at("temp.txt"), "Temp 20\xB0" "C");
    writeFile(at("empty.txt"), "");
    // The plain form turns CR LF into CR and adds a CR when the text does not end in one, so
    // "a\nb\n" gains one after its last LF. In modes 1, 3 and 4 it also drops the degree sign. The
    // raw form changes neither. An empty file adds nothing, and a wildcard leaves the command as
    // text.
    const struct
    {
        qint16 mode;
        QString macro;
        QString output;
    } cases[] = {
        {0, "<file: " + at("cq.txt") + ">", "CQ CQ\rde me\r"},
        {0, "<fileraw: " + at("cq.txt") + ">", "CQ CQ\r\nde me\r\n"},
        {0, "<file: " + at("lf.txt") + ">", "a\nb\n\r"},
        {0, "<FILE: " + at("CQ.TXT2") + ">", "upper\r"},
        {0, "<file: " + at("temp.txt") + ">", QString::fromLatin1("Temp 20\xB0" "C\r")},
        {1, "<file: " + at("temp.txt") + ">", "Temp 20C\r"},
        {3, "<file: " + at("temp.txt") + ">", "Temp 20C\r"},
        {4, "<file: " + at("temp.txt") + ">", "Temp 20C\r"},
        {1, "<fileraw: " + at("temp.txt") + ">", QString::fromLatin1("Temp 20\xB0" "C")},
        {0, "a<file: " + at("empty.txt") + ">b", "ab"},
        {0, "<file: " + at("*.txt") + ">", "<file: " + folder + "/*.txt>"},
    };
    for (const auto &c : cases) {
        main.modes.setModeQuietly(c.mode);
        EXPECT_EQ(run(c.macro), c.output) << qPrintable(c.macro);
    }
    // A preview does read the file: usable contents are shown expanded, but an empty file leaves
    // the command visible.
    EXPECT_EQ(preview("<file: " + at("empty.txt") + ">"), "<file: " + folder + "/empty.txt>");
    EXPECT_EQ(preview("<file: " + at("cq.txt") + ">"), "CQ CQ\rde me\r");
}

TEST_F(MacroCommandTest, MissingBlockingAndLargeFiles)
{
    started(0);
    const QString folder = dir.path().toLower();
    ASSERT_EQ(::mkfifo(QFile::encodeName(at("fifo")).constData(), 0600), 0);
    // One byte more than 1024 * 1024, which is already refused as too large.
    writeFile(at("big.txt"), QByteArray(1048577, 'x'));
    const qsizetype before = prompts.asked().size();
    // Opening a pipe without a writer would block, and /dev/zero never ends, so both have to be
    // turned away as if they did not exist.
    const struct
    {
        QString path;
        QString box;
    } cases[] = {
        {at("NoFile.txt"), "Filename does not exist: " + folder + "/nofile.txt"},
        {at("fifo"), "Filename does not exist: " + folder + "/fifo"},
        {"/dev/zero", "Filename does not exist: /dev/zero"},
        {at("big.txt"), "File too large: " + folder + "/big.txt"},
    };
    QStringList expected;
    for (const auto &c : cases) {
        prompts.answerNext(platform::Msg::Ok);
        // Macro number 3 is named F7 in the error box.
        EXPECT_EQ(run("a<file: " + c.path + ">b", 3), "ab") << qPrintable(c.path);
        EXPECT_EQ(preview("a<fileraw: " + c.path + ">b"), "ab") << qPrintable(c.path);
        // One box is expected per path, from the executing call; the preview drops the command
        // without showing any.
        expected << "Error in macro activated by F7: " + c.box;
    }
    EXPECT_EQ(boxesFrom(before), expected);
    prompts.answerNext(platform::Msg::Ok);
    // Without the space after the colon the text is not the file command and is reported as
    // unknown.
    EXPECT_EQ(run("<file:x.txt>"), "");
    EXPECT_TRUE(prompts.asked().last().text.endsWith("unknown command: file:x.txt"));
}

// --- Phone and QSO audio -------------------------------------------------------------

class PhoneCommandTest : public MacroCommandTest
{
protected:
    // Starts in mode 4 with the temporary folder as the source of sound files. The files hold only
    // the four letters "RIFF": these tests look at which names are queued and never play them.
    // "1_phonetic" is left out on purpose of no row below, so digits are expected from their plain
    // files.
    MorvaneMain &inPhone()
    {
        MorvaneMain &main = started(4);
        config::setWaveFileFolder(dir.path());
        for (const char *name : {"a", "b", "c", "d", "e", "q", "space", "k_phonetic", "1", "0",
                                 "7"})
            writeFile(at(QString(name) + ".wav"), "RIFF");
        writeFile(at("Intro.WAV"), "RIFF");
        phone::PhoneXcvr::InitializeAnnounceQueue();
        return main;
    }
    // The files queued, without the folder; the queue is emptied.
    QStringList queued()
    {
        // Taking the names out empties the ring, so each call reports only what was queued since
        // the last one. The extra 1 removes the slash after the folder.
        QStringList names;
        phone::AnnounceRing &ring = phone::phoneState().AnnounceQueue;
        while (ring.hasNext())
            names << ring.takeNext().mid(dir.path().size() + 1);
        return names;
    }
};

TEST_F(PhoneCommandTest, SpokenTexts)
{
    MorvaneMain &main = inPhone();
    // Spoken as three digits: 7 is padded and queued as 0, 0, 7.
    main.qsoFields.TXSerialNumber->setText("7");
    main.Callsign->clear();
    // A space has a file of its own, while the hyphen in "a-b" is passed over without a box. An
    // empty call sign or file name queues nothing.
    const struct
    {
        const char *macro;
        QStringList files;
    } cases[] = {
        {"<SAY: CQ DE>", {"c.wav", "q.wav", "space.wav", "d.wav", "e.wav"}},
        {"<sayphonetics: k1>", {"k_phonetic.wav", "1.wav"}},
        {"<say: a-b>", {"a.wav", "b.wav"}},
        {"<saytxserial>", {"0.wav", "0.wav", "7.wav"}},
        {"<saycallsign>", {}},
        {"<play: >", {}},
        {"<play: Intro.WAV>", {"Intro.WAV"}}, // asked for as "intro.wav"
    };
    for (const auto &c : cases) {
        EXPECT_EQ(run(c.macro), "") << c.macro;
        EXPECT_EQ(queued(), c.files) << c.macro;
    }
    main.Callsign->setText("AB1");
    // Text after this command's name is tolerated, and the call sign set just before is spoken.
    run("<saycallsign please>");
    EXPECT_EQ(queued(), QStringList({"a.wav", "b.wav", "1.wav"}));
    main.Keyboard->setPlainText("dc");
    run("<saytransmitpane>");
    EXPECT_EQ(queued(), QStringList({"d.wav", "c.wav"}));

    // Outside Phone the commands are still consumed and give no text, but nothing is queued.
    main.modes.setModeQuietly(3);
    EXPECT_EQ(run("<say: cq><play: intro.wav>"), "");
    EXPECT_EQ(queued(), QStringList());
    EXPECT_EQ(preview("<say: cq>"), "<say: cq>");
}

TEST_F(PhoneCommandTest, MissingFilesAndAFullQueue)
{
    MorvaneMain &main = inPhone();
    // With "q" gone, the letter before it must still be queued and the missing one reported once.
    QFile::remove(at("q.wav"));
    const qsizetype before = prompts.asked().size();
    prompts.answerNext(platform::Msg::Ok);
    run("<say: cq>");
    ASSERT_EQ(prompts.asked().size(), before + 1);
    EXPECT_EQ(prompts.asked().last().title, "Morvane Phone");
    EXPECT_EQ(prompts.asked().last().text, "the file " + at("q.wav") + " does not exist");
    EXPECT_EQ(queued(), QStringList({"c.wav"}));

    // The player never runs here: the 257th name finds the ring full.
    QString macro;
    for (int i = 0; i < 257; ++i)
        macro += "<play: a.wav>";
    run(macro);
    EXPECT_TRUE(main.AnnounceDequeueTimer.isActive());
    // Exactly one error shows that the first 256 names fitted and only the last was refused; the
    // refusal leaves the queued ones in place.
    EXPECT_EQ(errorLog().count("program error 0 in module PhoneXcvr.EnqueueAnnouncement"), 1);
    EXPECT_EQ(queued().size(), 256);
}

TEST_F(PhoneCommandTest, SoundCardsAndQsoAudio)
{
    MorvaneMain &main = inPhone();
    // Two cards in the phone output list, the first chosen.
    QComboBox *output = config::soundList(config::SoundList::PhoneOutput);
    {
        // Filling the list and choosing a card must not run the handlers of a user's choice.
        const QSignalBlocker quiet(output);
        output->addItem("Card A", 5);
        output->addItem("Windows Default Soundcard", 6);
        output->setCurrentIndex(output->findText("Card A"));
    }
    // The name is given in lower case and must still match the list entry.
    run("<phonetxsound: windows default soundcard>");
    EXPECT_EQ(output->currentText(), "Windows Default Soundcard");
    // An unknown card leaves the choice alone, and the receive command must not touch the phone
    // output list, although "card a" is in it.
    run("<phonetxsound: no such card><digirxsound: card a>");
    EXPECT_EQ(output->currentText(), "Windows Default Soundcard");

    phone::QSOAudioConfig &audio = phone::QSOAudioConfig::instance();
    audio.QSOAudioEnable->setChecked(false);
    run("<audio_record_enable>");
    EXPECT_TRUE(audio.QSOAudioEnable->isChecked());
    EXPECT_EQ(platform::settingsFor("Morvane").value("Configuration", "QSOAudioEnable", ""), "1");
    // A marker in the stored setting: enabling what is already enabled must not write again, so
    // "x" has to survive.
    platform::settingsFor("Morvane").setValue("Configuration", "QSOAudioEnable", "x");
    run("<audio_record_enable>");
    EXPECT_EQ(platform::settingsFor("Morvane").value("Configuration", "QSOAudioEnable", ""), "x");
    run("<audio_autostartstop_enable>");
    EXPECT_TRUE(audio.QSOAudioAutoStartStop->isChecked());
    run("<audio_autostartstop_disable><audio_record_disable>");
    EXPECT_FALSE(audio.QSOAudioAutoStartStop->isChecked());
    EXPECT_FALSE(audio.QSOAudioEnable->isChecked());

    // Stopped and playable: "complete" makes it ready.
    main.phone().SetAudioState(2);
    // An empty argument leaves the state at 2; only "complete" takes it to 0. Without the colon
    // the command is unknown.
    run("<audio_record_stop: >");
    EXPECT_EQ(main.phone().GetAudioState(), 2);
    run("<audio_record_stop: complete>");
    EXPECT_EQ(main.phone().GetAudioState(), 0);
    prompts.answerNext(platform::Msg::Ok);
    EXPECT_EQ(run("<audio_record_stop>"), "");
    EXPECT_TRUE(prompts.asked().last().text.endsWith("unknown command: audio_record_stop"));
    EXPECT_EQ(preview("<audio_record_enable>"), "<audio_record_enable>");
}

} // namespace
