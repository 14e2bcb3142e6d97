// Logging a QSO from the main window's fields: the minilog, the logging
// application's fake, the QSO audio's least forms and the pane's state.
#include "mainwindow/MainWindowFixture.h"

#include "config/LiveSettings.h"
#include "cw/CwPanel.h"
#include "display/PSKDisplay.h"
#include "logging/AdifReader.h"
#include "logging/PSKMinilog.h"
#include "phone/PhonePanel.h"
#include "phone/PhoneXcvr.h"
#include "phone/QSOAudioConfig.h"
#include "position/GPSSetup.h"
#include "psk/PskPanel.h"
#include "qsoinfo/QSOInfoLayout.h"
#include "qsoinfo/UserDefinedFieldsModule.h"
#include "suitelinks/DDEClient.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using logging::PSKMinilog::LogQSO;
using Reply = platform::FakePartner::Reply;
namespace Minilog = logging::PSKMinilog;

// The clock's time in most cases below; it appears in records as QSO_DATE 20250307 and TIME
// 091542.
const QDateTime kLogged(QDate(2025, 3, 7), QTime(9, 15, 42), Qt::UTC);

// Gives each test a started main window with one complete QSO in pane 0, a minilog that holds just
// its header, and audio that a plain log leaves alone. Tests change single fields and then call
// log().
class LogQSOTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Stored before start(), so that the window comes up in mode 0.
        setGeneral("Mode", "0");
        m = &start();
        clock.set(kLogged);
        minilog = config::minilogPathname();
        // An old file would be appended to, so it is removed before the new header is written.
        QFile::remove(minilog);
        Minilog::CreateNewLog();
        // The pane states are shared by the whole module and would otherwise carry over from
        // earlier use.
        Minilog::InitializeQSOStates();
        QComboBox *bands = m->frequency.BandCombo;
        // LogQSO selects the band in this box and reads it back, so the box needs entries to
        // choose from.
        if (bands->count() == 0)
            bands->addItems({"160M", "80M", "60M", "40M", "30M", "20M", "17M", "15M", "12M",
                             "10M", "6M", "2M"});
        config::setXmitModulation(common::PskModulation::BpskUsb);
        // Captions are in kHz with a grouping comma; they are logged as 14.07165 and 14.07015 MHz.
        m->psk().TXFreq->setText("14,071.650");
        m->psk().RXFreq->setText("14,070.150");
        m->Callsign->setText("dl1abc");
        m->qsoFields.GridSquare->setText("FN42");
        m->LookupField[14]->setText("S");
        position::GPSSetup &own = position::GPSSetup::instance();
        // Latitude and longitude are both filled, so logging does not compute them from the own
        // grid.
        own.MyLatitude->setText("41 43' 45\" N");
        own.MyLongitude->setText("72 42' 30\" W");
        own.MyGridSquare->setText("FN31pr");
        // Manual audio in state 0 matches no branch of settleAudio, so tests that need a recording
        // set the state themselves.
        phone::QSOAudioConfig::instance().QSOAudioAutoStartStop->setChecked(false);
        m->phone().SetAudioState(0);
        platform::CallJournal::Clear();
    }

    QByteArray bytes() const
    {
        // A minilog that can't be opened reads as empty.
        QFile f(minilog);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QList<adiftest::Record> records() const { return adiftest::readAdif(bytes()).records; }

    // The last record's fields by name.
    QMap<QByteArray, QByteArray> last() const
    {
        // Without records the index is -1, for which QList::value returns an empty record, so the
        // map is empty as well. A field that occurs twice would show its later value.
        QMap<QByteArray, QByteArray> fields;
        for (const adiftest::Field &f : records().value(records().size() - 1))
            fields.insert(f.first, f.second);
        return fields;
    }

    // Logs pane 0 without upload requests; keys takes the Shift and Alt bits, 1 and 4.
    bool log(qint16 keys = 0) { return LogQSO(0, false, false, false, false, keys); }

    // Adds the fake before connecting, since the connection needs a partner to answer. The
    // returned reference shows the commands it was sent.
    platform::FakePartner &connectLogger()
    {
        platform::FakePartner &logger = addLogger();
        suitelinks::PSKDDEClient::ConnectToServer(1);
        EXPECT_TRUE(suitelinks::PSKDDEClient::ServerConnected(1));
        return logger;
    }

    mainwindow::MorvaneMain *m = nullptr;
    QString minilog;
};

TEST_F(LogQSOTest, TheFixturesRecordReachesTheMinilogAndTheLoggerAlike)
{
    platform::FakePartner &logger = connectLogger();
    const QByteArray before = bytes();
    // eQSL and Club Log are requested, LoTW and QRZ are not; the command below must show the same
    // mix.
    ASSERT_TRUE(LogQSO(0, true, false, true, false, 0));
    const auto f = last();
    // The position is the centre of FN42: longitude -180 + 5*20 + 4*2 + 1 = -71 and latitude -90 +
    // 13*10 + 2 + 0.5 = 42.5. The own position turns seconds into decimal minutes, 45 of them into
    // .750 and 30 into .500. Start and stop are equal because the QSO was never started.
    const std::pair<const char *, const char *> expected[] = {
        {"CALL", "DL1ABC"},        {"FREQ", "14.07165"},      {"BAND", "20M"},
        {"FREQ_RX", "14.07015"},   {"BAND_RX", "20M"},        {"MODE", "PSK31"},
        {"QSO_DATE", "20250307"},  {"TIME_ON", "091542"},     {"TIME_OFF", "091542"},
        {"GRIDSQUARE", "FN42"},    {"LAT", "N042 30.000"},    {"LON", "W071 00.000"},
        {"MY_LAT", "N041 43.750"}, {"MY_LON", "W072 42.500"}, {"MY_GRIDSQUARE", "FN31pr"},
        {"ANT_PATH", "S"},         {"DISTANCE", "165.20"},    {"ANT_AZ", "58"},
    };
    for (const auto &[name, value] : expected)
        EXPECT_EQ(f.value(name), value) << name;
    EXPECT_EQ(f.value("STATION_CALLSIGN"), "W9TST");

    // One line, then an empty one; the logger gets exactly that line.
    const QString record = Minilog::ADIFRecord();
    EXPECT_EQ(bytes(), before + record.toLatin1() + "\r\n\r\n");
    // The length in the outer tag counts the record alone, without the line ends that the minilog
    // adds.
    const QString command = "DDEServer 001externallog<ExternalLogADIF:" +
                            QString::number(record.size()) + ">" + record +
                            "<UploadeQSL:1>Y<UploadLoTW:0><DeduceMissing:0><QueryCallbook:0>"
                            "<UpdateeQSL:1>Y<UpdateLoTW:1>Y<CheckOverrides:0><UploadClubLog:1>Y"
                            "<UploadQRZ:0>";
    EXPECT_EQ(logger.executes().filter("externallog"), QStringList{command});
    // The previous callsign is kept as typed, although CALL was written in capitals.
    EXPECT_EQ(Minilog::GetPrevQSOCallsign(), "dl1abc");
    // Logging has put the pane back to status 0.
    EXPECT_EQ(Minilog::GetQSOStatus(0), 0);
}

TEST_F(LogQSOTest, ModesAndTimesFromTheWindow)
{
    // arrange changes the window before the log; afterwards the named field of the newest record
    // must have the value.
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        const char *field;
        const char *value;
    };
    const Case cases[] = {
        {"QPSK", [] { config::setXmitModulation(common::PskModulation::QpskUsb); }, "MODE",
         "QPSK31"},
        {"Phone FM",
         [this] {
             // In mode 4 the frequencies come from the phone panel, and the transceiver's selected
             // mode decides MODE.
             m->modes.setModeQuietly(4);
             m->phone().PhoneTransmitFreq->setText("145,500.000");
             m->phone().PhoneReceiveFreq->setText("145,500.000");
             config::setPhoneXcvrModes({"SSB", "AM", "FM"}, "FM");
         },
         "MODE", "FM"},
        {"started: ended by the log",
         [this] {
             // Started at 09:05:42 and not stopped, so LogQSO itself ends the QSO at 09:15:42.
             clock.set(kLogged.addSecs(-600));
             Minilog::StartQSO(0);
             clock.set(kLogged);
         },
         "TIME_OFF", "091542"},
        {"ended: the stop kept",
         [this] {
             // Stopped 300 seconds before the log, at 09:10:42; the log must not move that time.
             clock.set(kLogged.addSecs(-600));
             Minilog::StartQSO(0);
             clock.set(kLogged.addSecs(-300));
             Minilog::StopQSO(0);
             clock.set(kLogged);
         },
         "TIME_OFF", "091042"},
        {"region Area",
         [this] {
             // Label 39 is the one readFields looks at: its text names the region field and the
             // award box supplies the value, trimmed and in capitals.
             m->qsoFields.qsolabel[39]->setText("Area");
             m->qsoFields.qsolabel[39]->setVisible(true);
             m->qsoFields.Award->setText(" north ");
         },
         "APP_LEDGERLY_REGION", "NORTH"},
        {"user item of List style",
         [this] {
             // List style moves the item's value from the line edit to the combo box of the same
             // index.
             qsoinfo::UserDefinedFieldsModule::UpdateParameter("UDFStyle-2", "List");
             m->qsoFields.CaptureUDFCombo[2]->addItem("picked");
             m->qsoFields.CaptureUDFCombo[2]->setCurrentText("picked");
         },
         "APP_LEDGERLY_USER_DEFINED_2", "picked"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        ASSERT_TRUE(log());
        EXPECT_EQ(last().value(c.field), c.value);
        // Undoes the mode and modulation that a case may have changed. The region label and the
        // user item's style stay set until after the loop.
        m->modes.setModeQuietly(0);
        config::setXmitModulation(common::PskModulation::BpskUsb);
    }
    qsoinfo::UserDefinedFieldsModule::UpdateParameter("UDFStyle-2", "Alphanumeric");
    m->qsoFields.qsolabel[39]->setVisible(false);
    ASSERT_TRUE(log());
    // With the label hidden the award text is still there, yet no region field is written.
    EXPECT_FALSE(last().contains("APP_LEDGERLY_REGION"));
}

// Fifty QSOs with awkward values, read back by a reader that shares nothing
// with the writer: every record holds exactly what the fields held.
TEST_F(LogQSOTest, AnotherLoggerReadsEveryLoggedQSOBack)
{
    // These values would upset a reader that searches for brackets or an end tag instead of
    // trusting the lengths; the last ones also test characters outside ASCII and quotes.
    const QString awkward[] = {"<", ">", "x <EOR> y", QString(QChar(216)),
                               QString::fromUtf8("\u00e9t\u00e9"), "\"quoted\" 'too'"};
    QList<QMap<QString, QString>> expected;
    for (int i = 0; i < 50; ++i) {
        const QString comment = awkward[i % std::size(awkward)] + QString::number(i);
        // Shifted by one against the comment, so the two fields of a record hold different awkward
        // values.
        const QString name = awkward[(i + 1) % std::size(awkward)];
        m->Callsign->setText("N" + QString(QChar(216)) + "C" + QString::number(i));
        m->qsoFields.Notes->setText(comment);
        m->qsoFields.OperatorName->setText(name);
        ASSERT_TRUE(log());
        QMap<QString, QString> fields;
        // The slashed letter in the callsign is logged as the digit 0.
        fields.insert("CALL", "N0C" + QString::number(i));
        fields.insert("COMMENT", comment);
        const QString written = QString(name).remove('<'); // NAME drops "<"; Comment keeps it
        // For i = 5 the name is "<" alone, which leaves nothing once the bracket is gone, so no
        // NAME field is expected.
        if (!written.isEmpty())
            fields.insert("NAME", written);
        expected.append(fields);
    }
    // A new log is UTF-8, its lengths counting characters.
    const auto read = adiftest::readAdifAs(QString::fromUtf8(bytes())).records;
    // An end tag inside a comment, taken for a real one, would already show here as a wrong number
    // of records.
    ASSERT_EQ(read.size(), 50);
    for (int i = 0; i < 50; ++i) {
        QMap<QString, QString> found;
        // Just the fields set by this test are compared; the others come from the fixture.
        for (const auto &f : read[i]) {
            if (f.first == "CALL" || f.first == "COMMENT" || f.first == "NAME")
                found.insert(f.first, f.second);
        }
        EXPECT_EQ(found, expected[i]) << i;
    }
}

TEST_F(LogQSOTest, FailuresLogNothingAndKeepTheFields)
{
    // Connected so that the test can show that a record which missed the minilog is not handed
    // over either.
    platform::FakePartner &logger = connectLogger();
    // No folder for the minilog.
    config::setMinilogPathname(QDir::temp().filePath("no-such-folder/log.adi"));
    // A running QSO makes the reset visible: the status must be 0 after the failed log.
    Minilog::StartQSO(0);
    prompts.answerNext(1);
    EXPECT_FALSE(log());
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked()[0].title, "Morvane");
    // Just the start of the text is compared, because the reason after the dash comes from the
    // system.
    EXPECT_TRUE(prompts.asked()[0].text.startsWith(
        "unable to open log file " + QDir::temp().filePath("no-such-folder/log.adi") + " - "));
    EXPECT_EQ(Minilog::GetQSOStatus(0), 0);
    EXPECT_EQ(m->Callsign->text(), "dl1abc");
    EXPECT_TRUE(logger.executes().filter("externallog").isEmpty());

    // A device that is always full: the write fails, reported under marker 88.
    if (QFile::exists("/dev/full")) {
        // This device opens normally but refuses each write as if the disk were full, which leads
        // past the open failure to the thrown one.
        config::setMinilogPathname("/dev/full");
        prompts.answerNext(1);
        EXPECT_FALSE(log());
        ASSERT_EQ(prompts.asked().size(), 2);
        EXPECT_TRUE(prompts.asked()[1].text.startsWith("unable to write log file /dev/full - "));
        EXPECT_EQ(logTexts().filter("PSKMinilog.LogQSO, State = 88").size(), 1);
        EXPECT_TRUE(logger.executes().filter("externallog").isEmpty());
    }

}

// Without a sound card the frequency captions hold no number: the QSO is
// logged all the same, on the stored QSO frequency.
TEST_F(LogQSOTest, NoSoundCardStillLogsOnTheStoredFrequency)
{
    // Neither caption contains a number, so both frequencies come from the stored 7035.5 kHz,
    // logged as 7.0355 MHz in the 40M band.
    m->psk().TXFreq->setText("");
    m->psk().RXFreq->setText("---");
    m->frequency.QSOFrequency->setText("7035.5");
    ASSERT_TRUE(log());
    EXPECT_EQ(last().value("FREQ"), "7.0355");
    EXPECT_EQ(last().value("FREQ_RX"), "7.0355");
    EXPECT_EQ(last().value("BAND"), "40M");
    // The fallback must not show up as a reported failure at some marker.
    EXPECT_TRUE(logTexts().filter("PSKMinilog.LogQSO, State").isEmpty());
}

// Logging into another program's log keeps it what it is: a UTF-8 file
// stays valid UTF-8 with its lengths counted its way; a single-byte file
// stays single byte.
TEST_F(LogQSOTest, TheLogKeepsItsEncoding)
{
    const struct
    {
        // The length in the other program's record tells how it counts: the name with one accented
        // letter is 5 in bytes and 4 in characters. New names must be counted alike. In the
        // single-byte file the r with caron has no place in Latin-1 and becomes "?".
        const char *name;
        QByteArray before; // the other program's file; empty: none
        QByteArray jose;   // what logging the names writes
        QByteArray jiri;
    } cases[] = {
        {"utf-8, bytes counted", "<CALL:4>DL1A <NAME:5>J\xC3\xB6rg <EOR>\r\n",
         "<NAME:5>Jos\xC3\xA9 ", "<NAME:6>Ji\xC5\x99\xC3\xAD "},
        {"utf-8, characters counted", "<CALL:4>DL1A <NAME:4>J\xC3\xB6rg <EOR>\r\n",
         "<NAME:4>Jos\xC3\xA9 ", "<NAME:4>Ji\xC5\x99\xC3\xAD "},
        {"new", "", "<NAME:4>Jos\xC3\xA9 ", "<NAME:4>Ji\xC5\x99\xC3\xAD "},
        {"latin-1", "<CALL:4>DL1A <NAME:4>J\xF6rg <EOR>\r\n", "<NAME:4>Jos\xE9 ",
         "<NAME:4>Ji?\xED "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from its own file; for "new" there is none, and the first log has to
        // create it.
        QFile::remove(minilog);
        if (!c.before.isEmpty()) {
            QFile f(minilog);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.before);
        }
        m->qsoFields.OperatorName->setText(QString::fromUtf8("Jos\xC3\xA9"));
        ASSERT_TRUE(log());
        m->qsoFields.OperatorName->setText(QString::fromUtf8("Ji\xC5\x99\xC3\xAD"));
        ASSERT_TRUE(log());
        const QByteArray after = bytes();
        EXPECT_TRUE(after.startsWith(c.before));
        EXPECT_TRUE(after.contains(c.jose)) << after.toStdString();
        EXPECT_TRUE(after.contains(c.jiri)) << after.toStdString();
        // Bytes that are not valid UTF-8 become replacement characters on decoding, so just the
        // Latin-1 file fails to come back unchanged.
        EXPECT_EQ(QString::fromUtf8(after).toUtf8() == after, c.name != std::string("latin-1"));
    }
    EXPECT_TRUE(prompts.asked().isEmpty());
}

// A log that ends in a cut record: it is closed before the next QSO, which
// then reads alone; the operator hears of it once.
TEST_F(LogQSOTest, ACutRecordIsClosedFirstAndSaidOnce)
{
    const QByteArray before = bytes();
    {
        QFile f(minilog);
        ASSERT_TRUE(f.open(QIODevice::Append));
        // Declares six characters and supplies three, like a write that was broken off.
        f.write("<CALL:6>DL1");
    }
    prompts.answerNext(1);
    ASSERT_TRUE(log());
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_TRUE(prompts.asked()[0].text.contains("ended in a cut record"));
    ASSERT_TRUE(log());
    // The first log completed the tail, so the second finds nothing to mend and asks nothing more.
    EXPECT_EQ(prompts.asked().size(), 1);
    const QByteArray after = bytes();
    // The cut text itself is still in the file, directly after the old content.
    EXPECT_TRUE(after.startsWith(before + "<CALL:6>DL1"));
    const QList<adiftest::Record> read = records();
    ASSERT_EQ(read.size(), 3);
    // Three blanks fill the value up to its declared length of 6; without them a reader would
    // swallow the start of the next record.
    EXPECT_EQ(read[0].value(0).second, "DL1   ");
    EXPECT_EQ(read[1].value(0).second, "DL1ABC");
    EXPECT_EQ(read[2].value(0).second, "DL1ABC");
}

TEST_F(LogQSOTest, AFailedHandOffIsSentAgainNeverWrittenTwice)
{
    platform::FakePartner &logger = connectLogger();
    // The logger quits as it takes the record.
    logger.scriptReplies({Reply::Close});
    prompts.answerNext(1);
    // A running recording together with Shift makes the first log save it, which the second log
    // must not repeat.
    m->phone().SetAudioState(1);
    // Each save of the recording names itself in the debug log.
    common::Common::SetDebug(true);
    const auto saves = [] {
        return logTexts().filter("QSOAudioModule.StopSaveRecording: start").size();
    };
    // False reports the failed hand-off alone: the record is in the minilog and the audio was
    // saved.
    EXPECT_FALSE(LogQSO(0, false, false, false, false, 1));
    EXPECT_EQ(records().size(), 1);
    EXPECT_EQ(saves(), 1);
    const QStringList sent = logger.executes().filter("externallog");
    ASSERT_EQ(sent.size(), 1);

    // Back again: the same record goes, the minilog and the audio untouched.
    platform::FakePartner &back = connectLogger();
    // Set to running again, so a repeated call that settled the audio would raise the number of
    // saves to 2.
    m->phone().SetAudioState(1);
    EXPECT_TRUE(LogQSO(0, false, false, false, false, 1));
    EXPECT_EQ(records().size(), 1);
    EXPECT_EQ(saves(), 1);
    // The command is the same to the letter, since the kept text is sent instead of a newly built
    // record.
    EXPECT_EQ(back.executes().filter("externallog"), sent);

    // Once through, the next log of that callsign is a new record.
    EXPECT_TRUE(log());
    // The success has dropped the kept copy, so the same callsign is now logged as a further QSO.
    EXPECT_EQ(records().size(), 2);
}

TEST_F(LogQSOTest, ALogDuringTheSynchronisationIsRefusedAndAChangedPaneStopsTheOuterOne)
{
    suitelinks::DDEClient::instance().SyncIcomFlag.setText("X"); // the handshake waits
    // Starts as true, so that just a refused inner call can make it false.
    bool inner = true;
    // The timer fires while the outer LogQSO waits for the handshake, after the logging flag was
    // set.
    QTimer::singleShot(0, [&] { inner = log(); });
    EXPECT_TRUE(log());
    EXPECT_FALSE(inner);
    EXPECT_EQ(records().size(), 1);

    // The callsign changes during the wait, so it no longer matches the copy taken before it.
    QTimer::singleShot(0, [this] { m->Callsign->setText("K1ABC"); });
    EXPECT_FALSE(log());
    EXPECT_EQ(records().size(), 1);
    QTimer::singleShot(0, [] { display::PSKDisplay::SetReceivePane(1); });
    EXPECT_FALSE(log());
    EXPECT_EQ(records().size(), 1);
    // Back to the pane that the other logs use.
    display::PSKDisplay::SetReceivePane(0);
}

TEST_F(LogQSOTest, ManualAudioFollowsShiftAndAlt)
{
    const QDateTime begin(QDate(2025, 3, 7), QTime(9, 10, 0), Qt::UTC);
    struct Case
    {
        // after is the expected audio state: 1 means still recording, 0 that the recording is
        // finished with.
        const char *name;
        qint16 keys;
        QStringList commands; // what the sound device is told
        qint16 after;
    };
    const Case cases[] = {
        {"plain: still recording", 0, {}, 1},
        {"Shift saves", 1, {"stop MVQSOsound", "save MVQSOsound \"\"", "close MVQSOsound"}, 0},
        {"Alt abandons", 4, {"stop MVQSOsound", "close MVQSOsound"}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clock.set(begin); // the recording's start names its file
        phone::QSOAudioModule::StartRecording("MVQSOsound", 0);
        clock.set(kLogged);
        // Counted after StartRecording, so the commands that opened the recording are not
        // compared.
        const qsizetype before = waveAudio.commands.size();
        m->phone().SetAudioState(1);
        ASSERT_TRUE(log(c.keys));
        EXPECT_EQ(m->phone().GetAudioState(), c.after);
        QStringList told = waveAudio.commands.mid(before);
        // The save command carries a quoted path that differs between machines; it is blanked
        // before the comparison.
        told.replaceInStrings(QRegularExpression(" \".*\"$"), " \"\"");
        EXPECT_EQ(told, c.commands);
    }
    // The name comes from the Shift case, since abandoning does not touch the box. It joins the
    // callsign as typed and the start of the recording, not the time of the log.
    EXPECT_TRUE(m->phone().AudioFilename->text().endsWith("/dl1abc-2025-03-07-09-10-00.wav"));
    EXPECT_EQ(last().value("APP_LEDGERLY_AUDIOFILE"), m->phone().AudioFilename->text().toLatin1());

    // A stopped recording renamed for a callsign from received text: it
    // stays in its folder.
    QTemporaryDir audio;
    const QString recording = audio.filePath("Audio-2025-03-07-09-10-00.wav");
    QFile(recording).open(QIODevice::WriteOnly);
    phone::QSOAudioModule::SetLastAudioPathname(recording);
    // A callsign with a path in it: used unchanged in the file name, it would move the recording
    // one folder up.
    m->Callsign->setText("../x");
    m->phone().SetAudioState(2);
    Minilog::ClearFieldErrors();
    // State 2 with Shift takes the rename branch.
    ASSERT_TRUE(log(1));
    const QString moved = phone::QSOAudioModule::GetLastAudioPathname();
    EXPECT_EQ(QFileInfo(moved).absolutePath(), QFileInfo(recording).absolutePath());
    EXPECT_TRUE(QFile::exists(moved));
    // The old name is gone, so the file was moved rather than copied.
    EXPECT_FALSE(QFile::exists(recording));
    EXPECT_EQ(m->phone().AudioFilename->text(), moved);
}

TEST_F(LogQSOTest, PaneStateOnTheWindow)
{
    QTimer &reminder = m->psk().IdentificationTimer[0];
    Minilog::StartQSO(0);
    EXPECT_TRUE(reminder.isActive());
    EXPECT_TRUE(m->qsoFields.StopCmd->isEnabled());
    // Stopped by hand, so that the second StartQSO would be caught if it started the timer again.
    reminder.stop();
    clock.set(kLogged.addSecs(5));
    Minilog::StartQSO(0);
    EXPECT_FALSE(reminder.isActive()) << "a started QSO leaves its reminder alone";
    // Starting again moves the start time to the new moment, although the QSO was already running.
    EXPECT_EQ(Minilog::GetQSOStartTime(0), kLogged.addSecs(5));
    EXPECT_TRUE(Minilog::InQSO(0));

    Minilog::StopQSO(0);
    EXPECT_FALSE(Minilog::InQSO(0));
    EXPECT_FALSE(m->qsoFields.StopCmd->isEnabled());
    EXPECT_TRUE(m->psk().XmitStatus[0]->isHidden());
    // A stopped QSO counts as started, so the status stays 2 instead of going back to 1.
    Minilog::StartQSOIfNotStarted(0);
    EXPECT_EQ(Minilog::GetQSOStatus(0), 2);

    // Stopping a pane that was not started gives status 2 without a start time; LogQSO's
    // settleTimes has to cope with that.
    Minilog::StopQSO(1);
    EXPECT_EQ(Minilog::GetQSOStatus(1), 2);
    EXPECT_FALSE(Minilog::GetQSOStartTime(1).has_value());

    EXPECT_EQ(Minilog::GetPrevQSOCallsign(), "");
    // Pane 3 is out of range: the call is reported and changes nothing, and asking for its status
    // gives 0 with a report of its own.
    Minilog::StartQSO(3);
    EXPECT_EQ(Minilog::GetQSOStatus(3), 0);
    EXPECT_EQ(logTexts().filter("in module PSKMinilog.StartQSO").size(), 1);
    EXPECT_EQ(logTexts().filter("in module PSKMinilog.GetQSOStatus").size(), 1);
}

TEST_F(LogQSOTest, ChecksFlagAndTheLabelsShow)
{
    using config::LogCheck;
    for (LogCheck box : {LogCheck::FlagInvalidCallsigns, LogCheck::FlagNonstandardReports,
                         LogCheck::RequireDXCC})
        config::setLogCheck(box, 1);
    m->Callsign->setText("N0CALL");
    // The station's entity is known, as the shipped DXCC list offers it.
    m->qsoFields.LookupDXCCPrefix->setCurrentIndex(m->qsoFields.LookupDXCCPrefix->findText("K"));
    m->qsoFields.RSTsent->setText("5NN");
    m->frequency.QSOFrequency->setText("abc");
    EXPECT_FALSE(Minilog::ValidQSOInfo());
    // Exactly two of the fourteen fields may be flagged, so a check that marks too much fails as
    // well.
    for (qint16 i = 0; i < 14; ++i)
        EXPECT_EQ(Minilog::LogFieldError(i), i == 3 || i == 5) << i;
    // An index past the last field answers false.
    EXPECT_FALSE(Minilog::LogFieldError(14));
    Minilog::ClearFieldErrors();
    EXPECT_FALSE(Minilog::FieldErrors());

    // Row 4 shows the comment or the QSL message.
    QCheckBox *row4 = qsoinfo::QSOInfoLayout::instance().QSOInfoRowEnable[4];
    QLabel *comment = m->qsoFields.qsolabel[11];
    QLabel *qslMsg = m->qsoFields.qsolabel[12];
    row4->setChecked(true);
    display::PSKDisplay::SetNotesVisible(true);
    // Clearing the errors also refreshes the labels, which is why it is called after each change
    // of the row.
    Minilog::ClearFieldErrors();
    EXPECT_FALSE(comment->isHidden());
    EXPECT_TRUE(qslMsg->isHidden());
    row4->setChecked(false);
    Minilog::ClearFieldErrors();
    EXPECT_TRUE(comment->isHidden());
    EXPECT_TRUE(qslMsg->isHidden());
    row4->setChecked(true);

    m->modes.setModeQuietly(2);
    EXPECT_EQ(Minilog::CurrentMode(), "PSK63");
    m->modes.setModeQuietly(3);
    // The two halves differ from the built-in 59/599, so the result shows that the configured
    // value was used.
    config::setDefaultRst("57/579");
    m->qsoFields.RSTsent->setText("");
    m->qsoFields.RSTreceived->setText("449");
    Minilog::PresetRST();
    // Mode 3 takes the longer half of the pair.
    EXPECT_EQ(m->qsoFields.RSTsent->text(), "579");
    m->modes.setModeQuietly(1);
    // The digit 7 becomes a report with a tone figure here, and in phone mode below one without
    // it.
    EXPECT_EQ(Minilog::ExpandSignalReport(7), "579");
    m->modes.setModeQuietly(4);
    EXPECT_EQ(Minilog::ExpandSignalReport(7), "57");
    m->modes.setModeQuietly(0);
}

} // namespace
