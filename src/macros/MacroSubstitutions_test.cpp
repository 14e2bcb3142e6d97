// The macro commands that insert values, against a started main window.
#include "common/Version.h"
#include "tuning/TuningPanel.h"
#include "tuning/PictureBox.h"
#include "config/LiveSettings.h"
#include "cw/CwPanel.h"
#include "display/PSKDisplay.h"
#include "logging/PSKMinilog.h"
#include "macros/MacroPanel.h"
#include "macros/MorvaneMacros.h"
#include "mainwindow/FrequencyBoxes.h"
#include "mainwindow/MainWindowFixture.h"
#include "mainwindow/QSOFields.h"
#include "position/GPSSetup.h"
#include "psk/PSKXcvr.h"
#include "psk/PSKXcvrState.h"
#include "psk/PskPanel.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/RttyPanel.h"
#include "suitelinks/DDEClient.h"
#include "suitelinks/PSKDDEClient.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <ctime>

namespace {

using mainwindow::MorvaneMain;

// Expands macro texts through the MorvaneMacros singleton of a started main window and checks both
// the returned text and the side effects. Most tests compare the two ways of expanding: run
// carries commands out, while preview must leave the settings, the boxes and the QSO status as
// they were.
class SubstitutionTest : public MainWindowTest
{
protected:
    // The base fixture comes first, then Common, then the clock. The time has a one-digit day,
    // hour and minute on purpose, so that a lost leading zero shows: "09:05" and "05-Mar-2024".
    void SetUp() override
    {
        MainWindowTest::SetUp();
        common::Common::Initialize();
        clock.set(QDateTime(QDate(2024, 3, 5), QTime(9, 5), Qt::UTC));
    }
    // The order is not the reverse of SetUp: the base fixture is taken down first here too, and
    // Common ends last.
    void TearDown() override
    {
        MainWindowTest::TearDown();
        common::Common::Terminate();
    }
    static macros::MorvaneMacros &window() { return macros::MorvaneMacros::instance(); }
    // Expands as for sending: commands are carried out, and a value that is not known usually
    // comes out as an empty text.
    static QString run(const QString &text) { return window().ExpandMacroContents(true, 1, text); }
    // Expands for display only. A command, or a value that is not known, mostly comes back as its
    // own macro text, so the tests expect "<qth>" where run gives "".
    static QString preview(const QString &text)
    {
        return window().ExpandMacroContents(false, 0, text);
    }
    // An entry that is missing gives index -1, which empties the box, and the check on the text
    // then fails. That failure leaves only this helper, not the test that called it. An empty text
    // passes whether the list has an empty entry or the selection is just cleared.
    static void choose(QComboBox *box, const QString &text)
    {
        box->setCurrentIndex(box->findText(text));
        ASSERT_EQ(box->currentText(), text);
    }
    // Starts the main window and then sets the mode by its number. As the tests below show, 0 is
    // PSK31, 1 RTTY, 2 PSK63, 3 CW, 4 phone and 5 PSK125.
    MorvaneMain &started(qint16 mode = 0)
    {
        MorvaneMain &main = start();
        main.modes.setModeQuietly(mode);
        return main;
    }
};

TEST_F(SubstitutionTest, ClockValues)
{
    started();
    const struct
    {
        const char *macro;
        const char *value;
    } cases[] = {{"<utc>", "09:05"}, {"<utchour>", "09"}, {"<utcminute>", "05"},
                 {"<date>", "05-Mar-2024"}, {"<UTC>", "09:05"}};
    for (const auto &c : cases) {
        EXPECT_EQ(run(c.macro), c.value) << c.macro;
        EXPECT_EQ(preview(c.macro), c.value) << c.macro;
    }
    // The time separator comes from the locale at each expansion, so the change takes effect
    // without a restart of the window.
    locale.time = ".";
    EXPECT_EQ(run("<utc>"), "09.05");

    const QByteArray zone = qgetenv("TZ");
    // POSIX counts zones west of Greenwich as positive, so "UTC-2" is two hours ahead and 09:05
    // UTC becomes 11:05. The C library takes up the new value at tzset. Both steps are repeated
    // with the saved zone, because the environment belongs to the whole process and would reach
    // later tests.
    qputenv("TZ", "UTC-2");
    tzset();
    EXPECT_EQ(run("<localtime>"), "11.05");
    qputenv("TZ", zone);
    tzset();
}

TEST_F(SubstitutionTest, QsoValuesAndTheirEmptyForms)
{
    MorvaneMain &main = started();
    mainwindow::QSOFields &f = main.qsoFields;
    for (QLineEdit *box : {f.OperatorName, f.QTH, f.Via, f.GridSquare, f.RSTsent, f.RSTreceived})
        box->clear();
    main.psk().PeakIMD->clear();
    choose(f.AntPathCombo, "");
    // Three kinds of empty value: a stand-by word in both ways ("om", "unknown", "not measured"),
    // nothing in both (<nameonly>), and nothing in run but the macro itself in preview.
    const struct
    {
        const char *macro;
        const char *run;
        const char *preview;
    } cases[] = {
        {"<name>", "om", "om"},
        {"<Name>", "om", "om"},
        {"<nameonly>", "", ""},
        {"<qth>", "", "<qth>"},
        {"<via>", "", "<via>"},
        {"<antpath>", "unknown", "unknown"},
        {"<peakimd>", "not measured", "not measured"},
        {"<qsobeginutc>", "", "<qsobeginutc>"},
        {"<secsub>", "", "<secsub>"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(run(c.macro), c.run) << c.macro;
        EXPECT_EQ(preview(c.macro), c.preview) << c.macro;
    }

    // Partners' texts are data: a command in them is not carried out.
    f.OperatorName->setText("<tune: on>");
    // Both characters must come out as plain ASCII: the u with umlaut as "u", and the slashed zero
    // (character 216) as "0", which turns the grid into "JO40".
    f.QTH->setText(QString("M") + QChar(0xFC) + "nchen");
    f.GridSquare->setText(QString("JO4") + QChar(216));
    choose(f.AntPathCombo, "L");
    platform::CallJournal::Clear();
    EXPECT_EQ(run("<name> <qth> <grid> <antpath>"), "<tune: on> Munchen JO40 long path");
    // The name came out as the literal text "<tune: on>", and the box still being off shows that
    // the inserted text was not expanded a second time.
    EXPECT_FALSE(main.psk().TuneCheckbox->isChecked());

    // The QSO's start, at 17:45.
    clock.set(QDateTime(QDate(2024, 3, 5), QTime(17, 45), Qt::UTC));
    // The start is taken from the test clock, so the clock has to be moved before this call. The
    // value has no separator: 17:45 gives "1745".
    logging::PSKMinilog::StartQSO(display::PSKDisplay::GetCurrentPane());
    EXPECT_EQ(run("<qsobeginutc>"), "1745");

    // Preview puts the command into its standard spelling and the callsign into capitals, but the
    // stored callsign stays W9TST.
    EXPECT_EQ(preview("<setstationcall: k1abc>"), "<SetStationCall: K1ABC>");
    EXPECT_EQ(config::myCallsign(0), "W9TST");
    // Run returns no text and only stores the callsign, in capitals and without the trailing
    // blank. With nothing but a blank after the colon, the stored callsign becomes empty.
    EXPECT_EQ(run("<setstationcall: k1abc >"), "");
    EXPECT_EQ(config::myCallsign(0), "K1ABC");
    EXPECT_EQ(run("<setstationcall: >"), "");
    EXPECT_EQ(config::myCallsign(0), "");
}

TEST_F(SubstitutionTest, ReportSentStartsTheQsoInRunOnly)
{
    MorvaneMain &main = started(3);
    main.qsoFields.RSTsent->clear();
    // The default holds two reports. In mode 3 the part after the slash is used, since the box for
    // the sent report is empty.
    config::setDefaultRst("59/599");
    const qint16 pane = display::PSKDisplay::GetCurrentPane();
    EXPECT_EQ(preview("<rstsent>"), "599");
    EXPECT_EQ(logging::PSKMinilog::GetQSOStatus(pane), 0);
    EXPECT_EQ(run("<rstsent>"), "599");
    EXPECT_EQ(logging::PSKMinilog::GetQSOStatus(pane), 1);
    // The contact under way keeps its start: a later report or serial
    // does not move it.
    const std::optional<QDateTime> begun = logging::PSKMinilog::GetQSOStartTime(pane);
    // Five minutes later, a second start would show as a changed time. The value of begun can be
    // read because the run above has set the status to 1.
    clock.set(begun->addSecs(300));
    run("<rstsent><tx_serial_number>");
    EXPECT_EQ(logging::PSKMinilog::GetQSOStartTime(pane), begun);
    // With cut numbers on, each 9 is sent as N: 599 becomes "5NN" and 579 becomes "57N". This
    // applies to a default report as well as to one that was typed in.
    config::setCwCheck(config::CwCheck::CutMacros, true);
    EXPECT_EQ(run("<rstsent>"), "5NN");
    main.qsoFields.RSTreceived->setText("579");
    EXPECT_EQ(run("<rstreceived>"), "57N");
}

TEST_F(SubstitutionTest, DistanceToThePartner)
{
    MorvaneMain &main = started();
    position::GPSSetup &own = position::GPSSetup::instance();
    // These coordinates are the centre of the square FN42, 42.5 degrees north and 71 west, so the
    // distance to a partner in FN42 is exactly 0. That value has its own form, "0.1mi" without a
    // blank, where other distances have a blank before the unit.
    own.MyLatitude->setText("42 30' 0\" N");
    own.MyLongitude->setText("71 0' 0\" W");
    own.MyGridSquare->setText("FN42aa");
    own.DXUnits[0]->setChecked(true);
    mainwindow::QSOFields &f = main.qsoFields;
    f.GridSquare->setText("FN42");
    choose(f.AntPathCombo, "S");
    EXPECT_EQ(run("<dx>"), "0.1mi");

    // No distance is given for a grid of three characters, for the grayline path or without a
    // path. The letters around the macro show that not even a blank is left, and preview gives the
    // same empty result instead of the macro text.
    const struct
    {
        const char *grid;
        const char *path;
    } none[] = {{"FN4", "S"}, {"FN42", "G"}, {"FN42", ""}};
    for (const auto &c : none) {
        f.GridSquare->setText(c.grid);
        choose(f.AntPathCombo, c.path);
        EXPECT_EQ(run("a<dx>b"), "ab") << c.grid << c.path;
        EXPECT_EQ(preview("a<dx>b"), "ab") << c.grid << c.path;
    }
}

// A contact typed by hand, with no lookup application to name its path,
// takes the configured default: its distance is known like a spotted one's.
TEST_F(SubstitutionTest, AHandEnteredContactHasItsPath)
{
    MorvaneMain &main = started();
    position::GPSSetup &own = position::GPSSetup::instance();
    own.MyLatitude->setText("42 30' 0\" N");
    own.MyLongitude->setText("71 0' 0\" W");
    own.MyGridSquare->setText("FN42aa");
    own.DXUnits[0]->setChecked(true);
    mainwindow::QSOFields &f = main.qsoFields;
    // Both checks are preconditions: if the box already held "S", or the default were another
    // path, the comparison after the callsign would prove nothing.
    ASSERT_EQ(config::defaultAntPath(), "S");
    ASSERT_EQ(f.AntPathCombo->currentText(), "");
    main.Callsign->setText("DL1ABC");
    EXPECT_EQ(f.AntPathCombo->currentText(), "S");
    EXPECT_EQ(main.LookupField[14]->text(), "S"); // what the log reads
    f.GridSquare->setText("FN42");
    EXPECT_EQ(run("<dx>"), "0.1mi");

    // A grid alone does the same; a path already chosen stays.
    main.Callsign->clear();
    // The callsign has been cleared and the path is emptied again, so the "S" that follows can
    // come only from the change of the grid.
    choose(f.AntPathCombo, "");
    f.GridSquare->setText("FN43");
    EXPECT_EQ(f.AntPathCombo->currentText(), "S");
    choose(f.AntPathCombo, "L");
    main.Callsign->setText("DL1ABD");
    EXPECT_EQ(f.AntPathCombo->currentText(), "L");
}

TEST_F(SubstitutionTest, SerialsAndContestFields)
{
    MorvaneMain &main = started(3);
    // Switches the counting of sent serials, which also decides whether serials are padded to
    // three digits.
    const auto counted = [](bool on) {
        config::setSetupCheck(config::SetupCheck::IncrementTXSerialNumber, on ? 1 : 0);
    };
    main.RXSerialNumber->setText("7");
    counted(true);
    EXPECT_EQ(run("<rx_serial_number>"), "007");
    config::setCwCheck(config::CwCheck::CutMacros, true);
    // Padding comes before cutting: "7" becomes "007" and then "TT7", with T for zero under this
    // setting. Without counting, the plain "7" comes back.
    config::setCwCutZero(0);
    EXPECT_EQ(run("<rx_serial_number>"), "TT7");
    config::setCwCheck(config::CwCheck::CutMacros, false);
    counted(false);
    EXPECT_EQ(run("<rx_serial_number>"), "7");

    // The previous serial is the current one less 1, so 1 gives 0, written "000" when counted and
    // "0" when not. A text that is not a number, such as "x", has no previous serial.
    config::setSetupText(config::SetupText::TXSerialNumber, "1");
    counted(true);
    EXPECT_EQ(run("<prev_tx_serial_number>"), "000");
    counted(false);
    EXPECT_EQ(run("<prev_tx_serial_number>"), "0");
    config::setSetupText(config::SetupText::TXSerialNumber, "x");
    EXPECT_EQ(run("<prev_tx_serial_number>"), "");
    EXPECT_EQ(preview("<prev_tx_serial_number>"), "<prev_tx_serial_number>");

    // The sent serial starts the QSO in run, also when empty.
    main.qsoFields.TXSerialNumber->clear();
    const qint16 pane = display::PSKDisplay::GetCurrentPane();
    EXPECT_EQ(preview("<tx_serial_number>"), "<tx_serial_number>");
    EXPECT_EQ(logging::PSKMinilog::GetQSOStatus(pane), 0);
    EXPECT_EQ(run("<tx_serial_number>"), "");
    EXPECT_EQ(logging::PSKMinilog::GetQSOStatus(pane), 1);

    // Contest identifier and SIG: slashed zeros back, never cut.
    config::setCwCheck(config::CwCheck::CutMacros, true);
    main.qsoFields.ContestName->setEditText(QString("CQ-WW-") + QChar(216) + "9");
    main.qsoFields.SIG->setText("POTA");
    // The 9 stays a 9 although cut numbers are on. The blank at the end is the one typed before
    // <sig_info>, whose value is empty.
    EXPECT_EQ(run("<contest_id> <sig> <sig_info>"), "CQ-WW-09 POTA ");
    EXPECT_EQ(preview("<sig_info>"), "<sig_info>");
}

TEST_F(SubstitutionTest, OwnStationAndVersion)
{
    MorvaneMain &main = started();
    // Built from the same constants as the program's version, so that a new version needs no
    // change here.
    const QString version = QString("%1.%2.%3")
                                .arg(common::kVersionMajor)
                                .arg(common::kVersionMinor)
                                .arg(common::kVersionRevision);
    EXPECT_EQ(run("<revision>"), version);
    EXPECT_EQ(preview("<revision>"), version);

    position::GPSSetup &own = position::GPSSetup::instance();
    own.MyGridSquare->setText("FN42aa");
    own.MyCourse->clear();
    EXPECT_EQ(run("<mygrid>/<mycourse>"), "FN42aa/");
    EXPECT_EQ(preview("<mycourse>"), "<mycourse>");
    // No MyQTHInfo record yet.
    EXPECT_EQ(run("<myqthcity>"), "");
    EXPECT_EQ(preview("<myqthbandant>"), "<myqthbandant>");
    // Item 8 of the record describes the antennas, with one bracketed entry for each band. On 20m
    // the text after "ant20m:" is taken, "4 el beam". 15m has no entry, so run gives nothing and
    // does not fall back to "Yagi" or to another band.
    suitelinks::PSKDDEClient::SetMyQTHInfo(8, "Yagi [ant20m: 4 el beam] [ant40m: dipole]");
    QComboBox *band = main.frequency.BandCombo;
    for (const auto &[name, antenna] : {std::pair{"20m", "4 el beam"}, {"15m", ""}}) {
        // The match ignores case, because the list may write its band names differently. A band
        // that is not in the list is caught by the check on the next line.
        band->setCurrentIndex(band->findText(name, Qt::MatchFixedString));
        ASSERT_EQ(band->currentText().toLower(), name);
        EXPECT_EQ(run("<myqthbandant>"), antenna);
    }
    EXPECT_EQ(preview("<myqthbandant>"), "<myqthbandant>");
}

TEST_F(SubstitutionTest, PreviousQsoGreetingAndUserItems)
{
    MorvaneMain &main = started();
    const qint16 pane = display::PSKDisplay::GetCurrentPane();
    suitelinks::DDEClient &client = suitelinks::DDEClient::instance();
    // None known yet.
    EXPECT_EQ(run("<lastqso>"), "This is the first time we've worked.");
    EXPECT_EQ(preview("<lastqso>"), "This is the first time we've worked.");
    EXPECT_EQ(run("<lastqsodate>"), "");
    EXPECT_EQ(preview("<lastqsodate>"), "<lastqsodate>");
    EXPECT_EQ(run("<prev_callsign>"), "");
    EXPECT_EQ(preview("<prev_callsign>"), "<prev_callsign>");

    // The values are chosen for their forms: "14.07" must come out as "14.070", and " y " must
    // count as confirmed in spite of its blanks.
    display::PSKDisplay::SetPrevQSOInfo(pane, "3", "2009-05-01 14:05", "14.07", "20M", "PSK31",
                                        " y ", "0");
    client.LastQSOMode.setText("PSK31");
    EXPECT_EQ(run("<lastqso>"), "The last of our 3 QSOs was at 14:05 UTC of 2009-05-01 on "
                                "14.070 MHz in PSK31; tnx for the QSL!");
    EXPECT_EQ(run("<LastQSOTime> <lastqsodate> <lastqsocount> <lastqsofreq> <lastqsostatus>"),
              "14:05 2009-05-01 3 14.070 confirmed");
    // A count of 1 selects the other opening of the sentence, the empty frequency is replaced by
    // the band, and "R" does not count as confirmed, so the sentence ends in a plain full stop.
    display::PSKDisplay::SetPrevQSOInfo(pane, "1", "2008-11-02 21:30", "", "20M", "RTTY", "R",
                                        "0");
    client.LastQSOMode.setText("RTTY");
    EXPECT_EQ(run("<lastqsos>"),
              "Our only previous QSO was at 21:30 UTC of 2008-11-02 on 20M in RTTY.");
    EXPECT_EQ(preview("<lastqsofreq> <lastqsomode>"), "20M RTTY");

    // The greeting by the partner's local time, while the label shows.
    QLabel *local = main.qsoFields.LocalTimeLabel;
    // The times lie on both sides of each limit: 11:59 and 12:00, 17:59 and 18:00. The hour has to
    // be found within the label's whole text, with its prefix, date and blanks.
    const struct
    {
        const char *time;
        const char *word, *abbreviation;
    } times[] = {{"11:59", "Good morning", "GM"}, {"12:00", "Good afternoon", "GA"},
                 {"17:59", "Good afternoon", "GA"}, {"18:00", "Good evening", "GE"}};
    local->setVisible(true);
    for (const auto &t : times) {
        local->setText(QString(" local: 2024-03-05 %1 ").arg(t.time));
        EXPECT_EQ(run("<greeting>"), t.word) << t.time;
        EXPECT_EQ(run("<greeting_abbrev>"), t.abbreviation) << t.time;
    }
    // The label still reads 18:00, so the neutral greeting shows that its visibility decides, not
    // its text.
    local->setVisible(false);
    EXPECT_EQ(run("<greeting> <greeting_abbrev>"), "Good day GD");

    // The number in the command is the index of the box, so 3 reads CaptureUDFBox[3]. An item
    // without a value and one that is not a number both give nothing.
    main.qsoFields.CaptureUDFBox[3]->setText("ten-ten 123");
    EXPECT_EQ(run("<useritem: 3>|<useritem: 8>|<useritem: x>"), "ten-ten 123||");
    EXPECT_EQ(preview("<useritem: 3>"), "<useritem: 3>");
    // Without the blank after the colon the command is not known, and the user is told so. The
    // answer has to be queued first, since the prompt comes up during the expansion.
    prompts.answerNext(platform::Msg::Ok);
    EXPECT_EQ(run("<useritem:3>"), "");
    EXPECT_TRUE(prompts.asked().last().text.endsWith("unknown command: useritem:3"));
}

TEST_F(SubstitutionTest, ModeBandAndFrequencies)
{
    MorvaneMain &main = started(2);
    EXPECT_EQ(run("<qsonumber>"), "0");
    EXPECT_EQ(preview("<qsonumber>"), "0");
    main.frequency.BandCombo->setCurrentIndex(-1);
    EXPECT_EQ(run("<bandwidth>"), "");
    EXPECT_EQ(preview("<bandwidth>"), "<bandwidth>");

    // The sending and receiving modulations are set differently to show that <mode> follows the
    // receiving one: option 2 gives QPSK63 and option 0 gives PSK63.
    config::setXmitModulation(common::PskModulation::BpskUsb);
    config::selectPskOption(config::PskOption::RcvModulation, 2);
    EXPECT_EQ(run("<mode>"), "QPSK63");
    config::selectPskOption(config::PskOption::RcvModulation, 0);
    EXPECT_EQ(run("<mode>"), "PSK63");

    main.modes.setModeQuietly(4);
    EXPECT_EQ(run("<mode>"), "SSB");
    // While a transceiver control is connected, the radio's own mode is used, in any case of
    // letters. "CW" does not fit the phone mode, so the name stays "SSB".
    suitelinks::PSKDDEClient::SetServerConnected(common::Server::XcvrControl, true);
    for (const auto &[radio, name] :
         {std::pair{"usb", "SSB"}, {"FM", "FM"}, {"CW", "SSB"}}) {
        suitelinks::DDEClient::instance().RadioMode.setText(radio);
        EXPECT_EQ(run("<mode>"), name) << radio;
    }
    suitelinks::PSKDDEClient::SetServerConnected(common::Server::XcvrControl, false);

    // CW has one frequency box, which serves both macros. PSK has a box for each, so the empty
    // receiving box leaves <rx_freq> standing in preview.
    main.modes.setModeQuietly(3);
    main.cw().CWReceiveFreq->setText("7,025.000");
    EXPECT_EQ(run("<tx_freq>|<rx_freq>"), "7,025.000|7,025.000");
    main.modes.setModeQuietly(0);
    main.psk().TXFreq->setText("14,071.000");
    main.psk().RXFreq->clear();
    EXPECT_EQ(preview("<tx_freq>|<rx_freq>"), "14,071.000|<rx_freq>");
}

// Tuning and CW speed, with the CW speed box at 20.
class TuneSpeedTest : public SubstitutionTest
{
protected:
    // A control sequence within the text: a NUL character, a code and its argument. It is built
    // from single characters because a NUL in a C string would end the text.
    static QString triple(int code, int argument = 0)
    {
        return QString(QChar(0)) + QChar(char16_t(code)) + QChar(char16_t(argument));
    }
    static QString speed(int wpm) { return triple(1, wpm); }
};

TEST_F(TuneSpeedTest, TuneBoxesAndTheClearFlag)
{
    MorvaneMain &main = started(0);
    macros::MorvaneMacros &w = window();
    main.psk().TuneCheckbox->setEnabled(true);
    main.psk().TuneCheckbox->setChecked(false);
    // Code 19 in the output stands for tune on and code 17 for tune off. The box is switched at
    // once, during the expansion.
    EXPECT_EQ(run("<TUNE: ON>"), triple(19));
    EXPECT_TRUE(main.psk().TuneCheckbox->isChecked());
    EXPECT_FALSE(w.GetClearTuneOnMacroExecution());
    main.psk().TuneCheckbox->setChecked(false);

    main.modes.setModeQuietly(4);
    // The flag is set first so that its reset can be seen: in mode 4 the command gives no output
    // but still clears the flag.
    w.ClearTuneOnMacroExecution = true;
    EXPECT_EQ(run("<tune: on>"), "");
    EXPECT_FALSE(w.GetClearTuneOnMacroExecution());

    main.modes.setModeQuietly(3);
    // With the box disabled no sequence is given, yet "off" still sets the flag.
    main.cw().CWTuneCheck->setEnabled(false);
    EXPECT_EQ(run("<tune: off>"), "");
    EXPECT_TRUE(w.GetClearTuneOnMacroExecution());

    main.modes.setModeQuietly(1);
    main.rtty().RTTYTuneCheck->setEnabled(true);
    main.rtty().RTTYTuneCheck->setChecked(false);
    // The commands are carried out from left to right, each on the state the last one left: off to
    // on gives 19, on to off gives 17. The final off leaves the flag set.
    EXPECT_EQ(run("<tune: toggle><tune: toggle>"), triple(19) + triple(17));
    EXPECT_FALSE(main.rtty().RTTYTuneCheck->isChecked());
    EXPECT_TRUE(w.GetClearTuneOnMacroExecution());

    w.ClearTuneOnMacroExecution = false;
    // An unknown word or a missing one changes neither the box nor the flag.
    EXPECT_EQ(run("<tune: onn><tune:>"), "");
    EXPECT_FALSE(main.rtty().RTTYTuneCheck->isChecked());
    EXPECT_FALSE(w.GetClearTuneOnMacroExecution());
    EXPECT_EQ(preview("<tune: on>"), "<tune: on>");
    EXPECT_FALSE(main.rtty().RTTYTuneCheck->isChecked());
}

TEST_F(TuneSpeedTest, CwSpeedByKeyer)
{
    MorvaneMain &main = started(3);
    main.cw().setWpmText("20");
    config::setCwKeyingMode(config::CWKeyingMode::SerialPortRTS);
    // Each run starts from the 20 in the box, not from the run before. Within one run relative
    // steps add up: +5 twice gives 25 and 30. The sum is kept even out of range: 20 - 30 = -10
    // sends nothing, and +15 then gives 5. The upper limit is 64, and halves go to the even
    // number, 22.5 to 22 and 23.5 to 24.
    const struct
    {
        const char *macro;
        QString output;
    } serial[] = {
        {"<cwspeed: 25>", speed(25)},
        {"<cwspeed: +5><cwspeed: +5>", speed(25) + speed(30)},
        {"<cwspeed: 70>", speed(64)},
        {"<cwspeed: -30><cwspeed: +15>", speed(5)},
        {"<cwspeed: 0><cwspeed: fast><cwspeed: pot>", ""},
        {"<cwspeed: 22.5>", speed(22)},
        {"<cwspeed: 23.5>", speed(24)},
    };
    for (const auto &c : serial)
        EXPECT_EQ(run(c.macro), c.output) << c.macro;
    EXPECT_EQ(preview("<cwspeed: +5>"), "<cwspeed: +5>");

    // The WinKey raises 3 to its lowest speed, 5, and knows "pot", sent as speed 0. The serial
    // keyer above gives nothing for that word.
    config::setCwKeyingMode(config::CWKeyingMode::WinKey);
    EXPECT_EQ(run("<cwspeed: 3>"), speed(5));
    EXPECT_EQ(run("<cwspeed: pot><cwspeed: POT>"), speed(0) + speed(0));

    // The external modem's speed is the box's, set at once.
    config::setCwKeyingMode(config::CWKeyingMode::ExternalModem);
    platform::CallJournal::Clear();
    EXPECT_EQ(run("<cwspeed: 30>"), "");
    EXPECT_EQ(main.cw().wpmText(), "30");
    EXPECT_EQ(platform::settingsFor("Morvane").value("CW", "CWWPM", ""), "30");
    // The change is applied along the keying path, as its debug line shows.
    common::Common::SetDebug(true);
    // The same speed is set once more, so the box cannot show a change. The count of log lines
    // proves that the speed was applied again.
    const qsizetype changes = logTexts().count("CWXcvr.CWSpeedChange");
    EXPECT_EQ(run("<cwspeed: 30>"), "");
    EXPECT_EQ(logTexts().count("CWXcvr.CWSpeedChange"), changes + 1);
    EXPECT_EQ(main.cw().wpmText(), "30");

    // Outside CW the triple stays; the runner ignores it there.
    main.modes.setModeQuietly(0);
    config::setCwKeyingMode(config::CWKeyingMode::SerialPortRTS);
    EXPECT_EQ(run("<cwspeed: 25>"), speed(25));
}

TEST_F(TuneSpeedTest, ModeAndRttySettings)
{
    MorvaneMain &main = started(1);
    const auto receiveModulation = [] {
        return config::pskOption(config::PskOption::RcvModulation);
    };
    config::selectPskOption(config::PskOption::RcvModulation, 0);
    EXPECT_EQ(run("<modulation: rtty>"), "");
    EXPECT_TRUE(main.modes.isMode(1));
    EXPECT_EQ(receiveModulation(), 0);
    EXPECT_EQ(run("<modulation: qpsk lsb>"), "");
    EXPECT_EQ(receiveModulation(), 2);
    EXPECT_TRUE(main.modes.isMode(0));
    // The cases build on one another. "psk31" is not a known name and leaves 2 and 5 from the line
    // before. "cw lsb" changes only the mode, and the extra word in "qpsk usb x" is ignored.
    const struct
    {
        const char *macro;
        qint16 modulation, mode;
    } cases[] = {{"<modulation: bpsk63>", 0, 2},       {"<modulation: qpsk usb x>", 1, 0},
                 {"<modulation: psk125 usb>", 0, 5},   {"<modulation:qpsk125 lsb>", 2, 5},
                 {"<modulation: psk31>", 2, 5},        {"<modulation: cw lsb>", 2, 3}};
    for (const auto &c : cases) {
        run(c.macro);
        EXPECT_EQ(receiveModulation(), c.modulation) << c.macro;
        EXPECT_TRUE(main.modes.isMode(c.mode)) << c.macro;
    }
    EXPECT_EQ(preview("<modulation: rtty>"), "<modulation: rtty>");
    EXPECT_TRUE(main.modes.isMode(3));

    // The engine's switches: the box while it runs, else kept for it.
    main.modes.setModeQuietly(1);
    config::setMmttyEnabled(true);
    rtty::MMTTYModule::SetMMTTYState(2);
    main.rtty().MMTTYAFCEnabledCheck->setChecked(false);
    run("<RTTY: AFC on>");
    EXPECT_TRUE(main.rtty().MMTTYAFCEnabledCheck->isChecked());
    rtty::MMTTYModule::SetMMTTYState(0);
    // The -1 marks a control with nothing kept for it. Neither "notch yes" nor "bpf" says "on",
    // and control 2 ends at 0, while "afc on" is kept as 1 in control 0 and leaves the box alone.
    rtty::MMTTYModule::SetPendingControl(2, -1);
    main.rtty().MMTTYAFCEnabledCheck->setChecked(false);
    run("<rtty: afc on><rtty: notch yes><rtty: bpf>");
    EXPECT_FALSE(main.rtty().MMTTYAFCEnabledCheck->isChecked());
    EXPECT_EQ(rtty::MMTTYModule::GetPendingControl(0), 1);
    EXPECT_EQ(rtty::MMTTYModule::GetPendingControl(2), 0);
    // Outside RTTY the switch is neither set nor kept, so the -1 remains.
    main.modes.setModeQuietly(0);
    rtty::MMTTYModule::SetPendingControl(0, -1);
    run("<rtty: afc on>");
    EXPECT_EQ(rtty::MMTTYModule::GetPendingControl(0), -1);

    // Engine speed in any mode; channels by their letter only.
    EXPECT_EQ(run("<scrttybaud: 75>"), "");
    EXPECT_EQ(config::rttyText(config::RttyText::Speed), "75");
    EXPECT_FLOAT_EQ(rtty::MMTTYModule::GetSpeed(), 75.0f);
    run("<rttychannel: R>");
    EXPECT_EQ(config::rttyChannel(), 2);
    run("<rttychannel: left>");
    EXPECT_EQ(config::rttyChannel(), 2);
    // A speed that is not in the modem's list must leave the selection where it was.
    const int entries = config::rttyList(config::RttyList::ModemSpeed)->currentIndex();
    run("<xmrttybaud: 9999>");
    EXPECT_EQ(config::rttyList(config::RttyList::ModemSpeed)->currentIndex(), entries);
}

TEST_F(TuneSpeedTest, WhatTheTuningDisplayFollows)
{
    platform::FakePartner &transceiver = addTransceiver();
    transceiver.setItem("DDEServer", "RadioMode", "USB");
    MorvaneMain &main = started(2);
    QCoreApplication::processEvents();
    // Commands sent during the start are left out by looking only at those after this count.
    const qsizetype before = transceiver.executes().size();
    main.psk().PSKSplitCheck->setChecked(true);
    // The scale is drawn again: its strip loses a colour it never shows.
    QImage &scale = main.tuning().Frequency->canvas();
    scale.fill(qRgb(1, 2, 3));
    // Following the transmit frequency ends split operation, selects VFO B and redraws the scale.
    // The marker colour in the first pixel shows the redraw even if the scale looks the same as
    // before.
    run("<tunefreq: tx>");
    EXPECT_FALSE(main.psk().PSKSplitCheck->isChecked());
    EXPECT_EQ(psk::PSKXcvr::state().TuningDisplayFrequencyVFO, 1);
    EXPECT_NE(scale.pixel(0, 0), qRgb(1, 2, 3));
    EXPECT_TRUE(transceiver.executes().mid(before).contains("DDEServer 000setvfob"));
    run("<TUNEFREQ:TX_IND>");
    EXPECT_EQ(psk::PSKXcvr::state().TuningDisplayFrequencyVFO, 2);

    // RTTY keeps its own choice of VFO in MMTTYModule. The PSK value is still 2 at the end of the
    // test, so neither this command nor the one in CW touches it.
    main.modes.setModeQuietly(1);
    run("<tunefreq: rx>");
    EXPECT_EQ(rtty::MMTTYModule::GetTuningDisplayFrequencyVFO(), 0);
    EXPECT_TRUE(transceiver.executes().mid(before).contains("DDEServer 000setvfoa"));

    main.modes.setModeQuietly(3);
    const qsizetype sent = transceiver.executes().size();
    run("<tunefreq: tx>");
    EXPECT_EQ(transceiver.executes().size(), sent);
    EXPECT_EQ(psk::PSKXcvr::state().TuningDisplayFrequencyVFO, 2);
}

} // namespace
