/*
 * Drives the position window as an operator and a receiver would: it types into boxes, clicks
 * choices and feeds bytes to a faked serial port, then reads back the box texts, the settings
 * store, the port's call list and the messages shown. PositionTest holds what the steps share,
 * such as the store, the ports and the queued prompt answers. Order matters within a test: stored
 * settings, a port failure and the answer to a prompt must be in place before the start or click
 * that uses them. Tests that need the main window's timers, links or shutdown call start() or
 * startShown() first.
 */
#include "platform/FakeShell.h"
#include "position/PositionFixture.h"

#include <QTest>

namespace {

using position::GPSComm;
using position::GPSSetup;
namespace GPSModule = position::GPSModule;
namespace PositionModule = position::PositionModule;

// The text is put in whole, without key strokes. The Return key that follows starts the
// conversion, so the box that gets it decides whether the position or the grid is read.
void enter(QLineEdit *box, const QString &text)
{
    box->setText(text);
    QTest::keyClick(box, Qt::Key_Return);
}

// Return in a position box derives the grid and writes both coordinates back in full form; Return
// in the grid box derives the position. For the first case, 122 19' 15" W lies 57.679 degrees east
// of 180 W: two fields of 20 degrees give C, eight squares of 2 degrees give 8, and the remaining
// 1.679 degrees at twelve to the degree give the twentieth step, u.
TEST_F(PositionTest, EnterRewritesTheOtherBoxes)
{
    struct Case
    {
        const char *name;
        const char *latitude, *longitude, *grid;
        QLineEdit *GPSSetup::*box; // where Enter is struck
        QStringList expected;
    };
    // 36.5 minutes round to the even 36 and leave no seconds. A four-character grid is taken at
    // the centre of its square: fn31 spans 41 to 42 N and 74 to 72 W, so it gives 41 30' N, 73 W,
    // which is FN31mm in six characters. XX99 lies beyond the last field letter, R, and gives 360
    // degrees. 75 minutes become 0 while the degrees stay; 95 degrees and an unreadable longitude
    // both become 0, the position JJ00aa.
    const Case cases[] = {
        {"position",
         "47 36' 30\" N",
         "122 19' 15\" W",
         "",
         &GPSSetup::MyLatitude,
         {"47 36' 30\" N", "122 19' 15\" W", "CN87uo"}},
        {"longitude box",
         "47 36.5' N",
         "122 19' 15\" W",
         "",
         &GPSSetup::MyLongitude,
         {"47 36' 0\" N", "122 19' 15\" W", "CN87uo"}},
        {"grid",
         "",
         "",
         "fn31",
         &GPSSetup::MyGridSquare,
         {"41 30' 0\" N", "73 0' 0\" W", "FN31mm"}},
        {"no grid",
         "47 36' 30\" N",
         "122 19' 15\" W",
         "XX99",
         &GPSSetup::MyGridSquare,
         {"360 0' 0\" N", "360 0' 0\" E", "undefined"}},
        {"minutes of 60",
         "47 75' N",
         "1 E",
         "",
         &GPSSetup::MyLatitude,
         {"47 0' 0\" N", "1 0' 0\" E", "JN07ma"}},
        {"out of range",
         "95 N",
         "unreadable",
         "",
         &GPSSetup::MyLatitude,
         {"0 0' 0\" S", "0 0' 0\" E", "JJ00aa"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GPSSetup &s = setup();
        // Each case from the zero position of a fresh start.
        s.MyLatitude->setText(c.latitude);
        s.MyLongitude->setText(c.longitude);
        PositionModule::NewPosition("0 N", "0 E");
        // Set again after NewPosition, so that Return reads the case's own texts whatever that
        // call left in the boxes.
        s.MyLatitude->setText(c.latitude);
        s.MyLongitude->setText(c.longitude);
        // A case without a grid enters the box's present text again, which leaves the typed
        // latitude or longitude as it is.
        enter(s.*c.box, c.grid[0] ? QString::fromLatin1(c.grid) : (s.*c.box)->text());
        EXPECT_EQ(boxes(), c.expected);
    }
}

TEST_F(PositionTest, ComputeLatLonLeavesTheGridBox)
{
    // The centre of the subsquare: p is 15 steps of 5 minutes plus half a step, 77.5 minutes east
    // of 74 W; r is 17 steps of 2.5 minutes plus half a step, 43.75 minutes north of 41 N. The
    // grid keeps its small letters, unlike after Return.
    setup().MyGridSquare->setText("fn31pr");
    PositionModule::ComputeLatLon();
    EXPECT_EQ(boxes(), (QStringList{"41 43' 45\" N", "72 42' 30\" W", "fn31pr"}));
}

TEST_F(PositionTest, PositionBoxesFilterKeys)
{
    GPSSetup &s = setup();
    // Each position box takes only its own hemisphere letters: E falls out of the latitude and N
    // out of the longitude, along with the comma and the minus sign.
    QTest::keyClicks(s.MyLatitude, "4E7,-n s'\"");
    EXPECT_EQ(s.MyLatitude->text(), "47n s'\"");
    QTest::keyClicks(s.MyLongitude, "1N2wE");
    EXPECT_EQ(s.MyLongitude->text(), "12wE");
    QTest::keyClicks(s.MyGridSquare, "fn-31");
    EXPECT_EQ(s.MyGridSquare->text(), "fn-31"); // the grid box filters nothing
}

TEST_F(PositionTest, WindowDesign)
{
    GPSSetup &s = setup();
    EXPECT_EQ(s.windowTitle(), "Position and Vector Configuration");
    // Fifteen twips make one pixel here: 8715 / 15 = 581 and 5430 / 15 = 362.
    EXPECT_EQ(s.size(), QSize(581, 362)); // 8715 by 5430 twips
    EXPECT_EQ(s.GPSPortButton[16]->text(), "com 16");
    EXPECT_EQ(s.GPSSpeedButton[3]->text(), "  4800");
    EXPECT_TRUE(s.GPSPortButton[1]->isChecked());
    EXPECT_TRUE(s.GPSSpeedButton[3]->isChecked());
    EXPECT_TRUE(s.DXUnits[0]->isChecked()); // the load's selection, from the empty store
    EXPECT_EQ(s.SpeedLabel->text(), "mph");
    EXPECT_EQ(s.GPSEnabledCheck->toolTip(), "check to enable GPS position and vector updates");
}

TEST_F(PositionTest, HelpOpensTheShippedPage)
{
    platform::FakeShell shell;
    platform::installShell(&shell);
    setup().HelpCmd->click();
    // Taken out before the assertions, because a failing ASSERT leaves the function at once and
    // the shell is a local object that must not stay installed after it is gone.
    platform::installShell(nullptr);
    EXPECT_EQ(messages(), QStringList{}); // no "missing help file"
    ASSERT_EQ(shell.opened.size(), 1);
    EXPECT_TRUE(shell.opened[0].toString().endsWith("/Help/PositionVector.htm"));
}

TEST_F(PositionTest, KilometersEmptiesTheSpeedAndIsSaved)
{
    GPSSetup &s = setup();
    s.MySpeed->setText("12");
    // Switching the unit clears the speed rather than converting it, so a number never stands
    // beside the wrong unit.
    s.DXUnits[1]->click();
    EXPECT_EQ(s.MySpeed->text(), "");
    EXPECT_EQ(s.SpeedLabel->text(), "kph");
    EXPECT_EQ(stored("GPS", "DXUnit"), "1");
}

TEST_F(PositionTest, EnablingOpensThePortWithItsSettings)
{
    struct Case
    {
        const char *name;
        QHash<QString, QString> settings;
        int failure;
        QStringList messages;
        bool opened;
    };
    // The failure code is what the faked port returns when opened; 0 lets it succeed. With 1.5
    // stop bits the opening fails even so. A busy port has its own message, other errors share
    // one, and port 0 means that none is chosen.
    const Case cases[] = {
        {"empty store", {}, 0, {}, true},
        {"1.5 stop bits",
         {{"GPSStopBits", "2"}},
         0,
         {"Morvane: Unable to open GPS serial port Com1"},
         false},
        {"busy",
         {{"GPSPort", "3"}},
         platform::SerialErr::PortAlreadyOpen,
         {"Morvane: GPS serial port Com3 is already in use"},
         false},
        {"no port", {{"GPSPort", "0"}}, 0, {"Morvane: No GPS serial port selected"}, false},
        {"missing device",
         {{"GPSPort", "2"}},
         platform::SerialErr::PortInvalid,
         {"Morvane: Unable to open GPS serial port Com2"},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh program and store for each case, so that no setting or open port carries over.
        restart();
        for (auto it = c.settings.begin(); it != c.settings.end(); ++it)
            setStored("GPS", it.key(), it.value());
        failNextOpen = c.failure;
        // The answer has to be queued before the box is ticked, since the message comes up during
        // that call.
        if (!c.messages.isEmpty())
            prompts.answerNext(platform::Msg::Ok);
        setup().GPSEnabledCheck->setChecked(true);
        EXPECT_EQ(messages(), c.messages);
        // GPSComm stays loaded and the box stays ticked even when the port did not open; only
        // PortOpened tells the two outcomes apart.
        ASSERT_TRUE(GPSComm::loaded());
        EXPECT_EQ(GPSComm::loaded()->PortOpened(), c.opened);
        EXPECT_TRUE(setup().GPSEnabledCheck->isChecked());
    }
    restart();
    EXPECT_EQ(stored("GPS", "GPSStopBits"), "(missing)");
    setup().GPSEnabledCheck->setChecked(true);
    // Com1 is the device numbered 0. Both control lines are raised after the opening, and the
    // defaults apply although the store holds none of them.
    EXPECT_EQ(gpsPort().calls.mid(0, 3),
              (QStringList{"open /dev/ttyS0 4800,N,8,1", "RTS on", "DTR on"}));
    EXPECT_EQ(GPSComm::instance().LineSettingsText(), "  4800,N,8,1");
    // A change on the open port reopens it at once; the parity letter M.
    setup().GPSParityButton[4]->click();
    EXPECT_EQ(stored("GPS", "GPSParity"), "4");
    EXPECT_TRUE(gpsPort().calls.contains("open /dev/ttyS0 4800,M,8,1"));
    GPSComm::instance().ClosePort();
    // Closing runs in the reverse order of opening: the lines drop while the port can still be
    // driven, and the port closes last.
    EXPECT_EQ(gpsPort().calls.mid(gpsPort().calls.size() - 3),
              (QStringList{"DTR off", "RTS off", "close"}));
    EXPECT_FALSE(GPSComm::instance().PortOpened());
    // Closing the port alone keeps GPSComm; unticking the box unloads it.
    setup().GPSEnabledCheck->setChecked(false);
    EXPECT_FALSE(GPSComm::loaded());
}

TEST_F(PositionTest, ChoicesWhileDisabledAreOnlySaved)
{
    setup().GPSSpeedButton[1]->click();
    EXPECT_EQ(stored("GPS", "GPSSpeed"), "1");
    EXPECT_FALSE(GPSComm::loaded());
    EXPECT_TRUE(ports.empty());
    // The next start of the port takes it.
    setup().GPSEnabledCheck->setChecked(true);
    // The store holds the button's index, 1, which stands for 19200.
    EXPECT_EQ(gpsPort().calls.first(), "open /dev/ttyS0 19200,N,8,1");
    GPSComm &comm = GPSComm::instance();
    comm.ClosePort();
    EXPECT_EQ(comm.ReadPort(), "");
    // Bytes that arrive after the closing are not handed out, even though the line is complete.
    gpsPort().arrive("$GPGGA\n");
    EXPECT_EQ(comm.ReadPort(), "");
}

// Degrees and minutes run together: 4807.038 is 48 degrees and 7.038 minutes, and 0.038 * 60 =
// 2.28 gives 2 seconds. The 1 after the longitude says that there is a fix, and 08 is the number
// of satellites.
const QByteArray kGGA = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";
const QByteArray kRMC = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A";
const QStringList kFix = {"48 7' 2\" N", "11 31' 0\" E", "JN58sc"};

TEST_F(PositionTest, GgaSetsThePositionAndTheSatelliteCount)
{
    mainwindow::MorvaneMain &main = start();
    setup().GPSEnabledCheck->setChecked(true);
    EXPECT_EQ(boxes(), (QStringList{"", "", ""}));
    // The cut falls inside the longitude. Nothing may be decoded until the line end arrives with
    // the rest.
    gpsPort().arrive(kGGA.left(30));
    EXPECT_EQ(boxes(), (QStringList{"", "", ""}));
    gpsPort().arrive(kGGA.mid(30) + "\r\n");
    EXPECT_EQ(boxes(), kFix);
    EXPECT_EQ(setup().GPSsatcount->text(), "8");
    EXPECT_FALSE(setup().GPSsatcount->isHidden());
    EXPECT_TRUE(main.clock.GPSsattimer.isActive());
    EXPECT_EQ(main.clock.GPSsattimer.interval(), 5000);
    // Called directly instead of waiting five seconds. The count goes, but its label stays as long
    // as GPS is on.
    main.clock.GPSsattimer_Timer();
    EXPECT_EQ(setup().GPSsatcount->text(), "");
    EXPECT_FALSE(setup().GPSsatlabel->isHidden());

    // No fix: nothing at all changes.
    setup().MyLatitude->clear();
    // The 0 after the longitude means no fix. Latitude and count differ from the earlier sentence,
    // so either one being taken would show.
    gpsPort().arrive("$GPGGA,123519,4907.038,N,01131.000,E,0,09,0.9\n");
    EXPECT_EQ(setup().GPSsatcount->text(), "");
    EXPECT_EQ(setup().MyLatitude->text(), "");
}

TEST_F(PositionTest, RmcSetsCourseAndSpeedInTheChosenUnit)
{
    start();
    GPSSetup &s = setup();
    s.GPSEnabledCheck->setChecked(true);
    s.DXUnits[1]->click();
    gpsPort().arrive(kRMC + "\n");
    EXPECT_EQ(boxes(), kFix);
    EXPECT_EQ(s.MyCourse->text(), "084.4");
    // The sentence gives 22.4 knots: times 1.852 that is 41.4848 km/h, and in miles per hour about
    // 25.78.
    EXPECT_EQ(s.MySpeed->text(), "41.4848");
    s.DXUnits[0]->click();
    gpsPort().arrive(kRMC + "\n");
    EXPECT_EQ(s.MySpeed->text(), "25.7774596357274");

    s.MyLatitude->clear();
    s.MyCourse->clear();
    // The checksum is cut off because it would no longer match once the status letter changes.
    QByteArray voided = kRMC.left(kRMC.indexOf('*'));
    voided.replace(14, 1, "V");
    gpsPort().arrive(voided + "\n");
    EXPECT_EQ(s.MyLatitude->text(), "");
    EXPECT_EQ(s.MyCourse->text(), "");
}

TEST_F(PositionTest, ACommaLocaleGivesTheSamePosition)
{
    locale.decimal = ",";
    locale.group = ".";
    start();
    setup().GPSEnabledCheck->setChecked(true);
    gpsPort().arrive(kGGA + "\n");
    EXPECT_EQ(boxes(), kFix);
    gpsPort().arrive(kRMC + "\n");
    // Receiver sentences use a decimal point in every locale; only the text shown to the operator
    // follows the comma.
    EXPECT_EQ(setup().MySpeed->text(), "25,7774596357274");
}

TEST_F(PositionTest, TheCloseBoxHidesWhileGpsRunsOn)
{
    GPSSetup &s = setup();
    s.GPSEnabledCheck->setChecked(true);
    s.show();
    s.move(200, 150);
    s.close();
    EXPECT_TRUE(s.isHidden());
    EXPECT_EQ(GPSSetup::loaded(), &s);
    ASSERT_TRUE(GPSComm::loaded());
    EXPECT_TRUE(GPSComm::loaded()->PortOpened());
    EXPECT_NE(stored("Windows", "GPSSetupLeft"), "(missing)");
}

TEST_F(PositionTest, EnablingOnABusyPortLeavesTheBoxTickedAndEmpty)
{
    setStored("GPS", "GPSPort", "5");
    failNextOpen = platform::SerialErr::PortAlreadyOpen;
    start();
    GPSSetup &s = setup();
    s.MyLatitude->setText("47 36' 30\" N");
    prompts.answerNext(platform::Msg::Ok);
    s.GPSEnabledCheck->click();
    EXPECT_EQ(messages(), QStringList{"Morvane: GPS serial port Com5 is already in use"});
    EXPECT_TRUE(s.GPSEnabledCheck->isChecked());
    // The boxes are emptied by the ticking itself, not by a first fix, so the typed latitude is
    // gone although the port never opened.
    EXPECT_EQ(boxes(), (QStringList{"", "", ""}));
}

TEST_F(PositionTest, TheLoggingApplicationsPositionWhileGpsIsOff)
{
    start();
    suitelinks::DDEClient &client = suitelinks::DDEClient::instance();
    GPSSetup &s = setup();
    s.MyLatitude->setText("1 N");
    s.MyLongitude->setText("2 E");
    client.LedgerlyMyGrid.setText("FN31pr");
    // With GPS off, an arriving item goes straight to its own box and the others are not
    // recomputed from it.
    EXPECT_EQ(boxes(), (QStringList{"1 N", "2 E", "FN31pr"}));

    // Turning GPS off takes all three at once.
    s.GPSEnabledCheck->setChecked(true);
    client.LedgerlyMyLatitude.setText("41 43' 45\" N");
    client.LedgerlyMyLongitude.setText("72 42' 30\" W");
    client.LedgerlyMyGrid.setText("FN31pq");
    EXPECT_EQ(boxes(), (QStringList{"", "", ""})); // GPS on: nothing is taken
    s.GPSEnabledCheck->setChecked(false);
    EXPECT_EQ(boxes(), (QStringList{"41 43' 45\" N", "72 42' 30\" W", "FN31pq"}));
}

TEST_F(PositionTest, AShutdownWithoutAFixKeepsTheStoredPosition)
{
    setStored("Position", "MyLatitude", "47 36' 30\" N");
    setStored("Position", "MyLongitude", "122 19' 15\" W");
    setStored("Position", "MyGrid", "CN87uo");
    setStored("GPS", "Enable", "1");
    mainwindow::MorvaneMain &main = startShown("4");
    EXPECT_TRUE(setup().GPSEnabledCheck->isChecked());
    EXPECT_TRUE(GPSComm::loaded());
    EXPECT_EQ(boxes(), (QStringList{"", "", ""}));
    // The position is saved before the window goes, the window before the decoder stops.
    QStringList atStop;
    // Runs in the middle of the shutdown, which is the only moment that shows the order; atStop
    // must therefore outlive the call to close.
    platform::CallJournal::SetAction("SorrelinModule.StopSorrelin", [&] {
        atStop << (GPSSetup::loaded() ? "loaded" : "unloaded") << stored("GPS", "Enable");
    });
    EXPECT_TRUE(main.close());
    EXPECT_EQ(atStop, (QStringList{"unloaded", "1"}));
    // The boxes were empty at the close, so saving them as they stood would have wiped the stored
    // position.
    EXPECT_EQ(stored("Position", "MyLatitude"), "47 36' 30\" N");
    EXPECT_EQ(stored("Position", "MyLongitude"), "122 19' 15\" W");
    EXPECT_EQ(stored("Position", "MyGrid"), "CN87uo");
    EXPECT_FALSE(GPSComm::loaded());
}

TEST_F(PositionTest, AShutdownSavesTheTypedPositionBeforeTheWindowGoes)
{
    mainwindow::MorvaneMain &main = startShown("4");
    enter(setup().MyGridSquare, "fn31pr");
    EXPECT_TRUE(main.close());
    EXPECT_EQ(stored("Position", "MyLatitude"), "41 43' 45\" N");
    EXPECT_EQ(stored("Position", "MyLongitude"), "72 42' 30\" W");
    EXPECT_EQ(stored("Position", "MyGrid"), "FN31pr");
    // The switch is written at shutdown even if it was never touched.
    EXPECT_EQ(stored("GPS", "Enable"), "0");
    EXPECT_FALSE(GPSSetup::loaded());
}

TEST_F(PositionTest, StartUpFillsTheBoxesAndStartsGpsAfterTheMode)
{
    setStored("Position", "MyLatitude", "anything the operator typed");
    setStored("Position", "MyGrid", "JO62");
    setStored("GPS", "Enable", "1");
    setGeneral("Mode", "4");
    QStringList seen;
    const auto look = [&](const char *at) {
        // The name is copied because the action runs after look has returned, when its parameter
        // no longer exists; seen lives in the test and can be referred to.
        platform::CallJournal::SetAction(at, [&seen, at] {
            seen << QString::fromLatin1(at) + (GPSComm::loaded() ? " gps" : " no gps");
        });
    };
    look("PhoneXcvr.Enable");
    look("PSKMinilog.Initialize");
    start();
    EXPECT_EQ(seen, (QStringList{"PhoneXcvr.Enable no gps", "PSKMinilog.Initialize gps"}));
    // GPS on empties what the store gave.
    EXPECT_EQ(boxes(), (QStringList{"", "", ""}));
    // Asks whether the label would show if its window did, so the test works with the window
    // hidden.
    EXPECT_TRUE(setup().GPSsatlabel->isVisibleTo(&setup()));
}

TEST_F(PositionTest, StartUpWithoutGpsShowsTheStoredTexts)
{
    setStored("Position", "MyLatitude", "anything the operator typed");
    setStored("Position", "MyGrid", "JO62");
    start();
    // Stored texts go into the boxes unparsed, and a missing entry leaves its box empty.
    EXPECT_EQ(boxes(), (QStringList{"anything the operator typed", "", "JO62"}));
    EXPECT_FALSE(GPSComm::loaded());
    EXPECT_FALSE(setup().GPSsatlabel->isVisibleTo(&setup()));
}

} // namespace
