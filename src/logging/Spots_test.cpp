// Outgoing spots through the main window, the Spot button and the Outgoing
// Spot window, with the spot application as a fake partner.
#include "mainwindow/MainWindowFixture.h"

#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "logging/LoggingPanel.h"
#include "logging/OutgoingSpot.h"
#include "phone/PhonePanel.h"
#include "position/GPSSetup.h"
#include "psk/PskPanel.h"
#include "rtty/RttyPanel.h"
#include "suitelinks/DDEClient.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

using logging::OutgoingSpot;

// Runs each test with the main window in mode 0, callsign DL1ABC and a fake spot application that
// records the commands it gets. m and spots point to objects that start() and partners hand out by
// reference; the fixture does not own them.
class SpotTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The mode is set before start(), the labels only after it, as m comes from start().
        setGeneral("Mode", "0");
        m = &start();
        spots = &partners.add("Sightrell");
        spots->setItem("DDEServer", "DDECommand", "");
        config::setXmitModulation(common::PskModulation::BpskUsb);
        config::selectPskOption(config::PskOption::RcvModulation, 0);
        m->psk().RXFreq->setText("14,070.150");
        m->psk().TXFreq->setText("14,070.150");
        m->Callsign->setText("DL1ABC");
        // Notes, tags and own grid are emptied so that a note holds only what a test itself puts
        // there.
        config::setSpotNotes("");
        config::setSetupCheck(config::SetupCheck::SpotSplit, 0);
        config::setSetupCheck(config::SetupCheck::SpotIOTAPOTASOTAWWFF, 0);
        position::GPSSetup::instance().MyGridSquare->setText("");
    }

    QStringList sent() const
    {
        QStringList commands;
        // Cuts as many characters as the item name and its blank take, so the tests compare the
        // bare command.
        for (const QString &e : spots->executes())
            commands << e.mid(QStringLiteral("DDEServer ").size());
        return commands;
    }

    logging::LoggingPanel &panel() { return m->logging(); }

    mainwindow::MorvaneMain *m = nullptr;
    platform::FakePartner *spots = nullptr;
};

TEST_F(SpotTest, TheCommandAndWhatSendsNothing)
{
    display::PSKDisplay::Spot(" n0call ", "14080.5", "RTTY", 0, "");
    // The number in each tag is the length of the value after it: 14080.5 has 7 characters, and
    // the callsign counts 6 because it is trimmed and upper-cased first. Empty notes are still
    // written, with length 0.
    EXPECT_EQ(sent(), QStringList{"004conveyspot<conveyspotcallsign:6>N0CALL<conveyspotfreq:7>14080.5"
                                  "<conveyspotmode:4>RTTY<conveyspotnotes:0><conveyspotkind:1>0"
                                  "<conveyspotsubmode:0>"});
    display::PSKDisplay::Spot("", "14080.5", "RTTY", 0, "");
    display::PSKDisplay::Spot("   ", "14080.5", "RTTY", 0, "");
    EXPECT_EQ(sent().size(), 1);

    // Without the application the spot is dropped without a word.
    partners.clear();
    display::PSKDisplay::Spot("N0CALL", "14080.5", "RTTY", 1, "x");
    EXPECT_TRUE(prompts.asked().isEmpty());
}

TEST_F(SpotTest, ValuesFromTheModeAndTheLabels)
{
    // Receive modulation 1 is enough for the Q in the mode word; the label's grouping comma and
    // last zero vanish from the frequency.
    config::selectPskOption(config::PskOption::RcvModulation, 1);
    panel().GetSpotInfo();
    EXPECT_EQ(panel().GetSpotMode(), "QPSK31");
    EXPECT_EQ(panel().GetSpotFreq(), "14070.15");

    // Phone without a transceiver mode keeps what the last spot held.
    m->modes.setModeQuietly(4);
    m->phone().PhoneReceiveFreq->setText("7,150.000");
    m->phone().PhoneTransmitFreq->setText("7,150.000");
    // With no mode known the frequency is kept as well: the labels now say 7150, yet 14070.15
    // stays.
    config::setPhoneXcvrModes({}, "");
    panel().GetSpotInfo();
    EXPECT_EQ(panel().GetSpotMode(), "QPSK31");
    EXPECT_EQ(panel().GetSpotFreq(), "14070.15");
    m->modes.setModeQuietly(0);
}

TEST_F(SpotTest, NotesJoinOwnTextSplitGridsAndTags)
{
    m->modes.setModeQuietly(1);
    m->rtty().RTTYReceiveFreq->setText("14,080.000");
    m->rtty().RTTYXmitFreq->setText("14,081.500");
    config::setSpotNotes("CQ");
    config::setSetupCheck(config::SetupCheck::SpotSplit, 1);
    config::setSetupCheck(config::SetupCheck::SpotIOTAPOTASOTAWWFF, 1);
    m->qsoFields.LookupIOTA->setText("EU-005");
    // Receive 14080 and transmit 14081.5 give the split; the parts come in the order own text,
    // split, reference.
    panel().GetSpotInfo();
    EXPECT_EQ(panel().GetSpotNotes(), "CQ, up 1.5, IOTA EU-005");

    // Above 50 MHz: the own grid, the logging application's when the
    // position window's is no locator; an invalid partner grid gives ">own".
    config::setSpotNotes("");
    config::setSetupCheck(config::SetupCheck::SpotSplit, 0);
    m->qsoFields.LookupIOTA->clear();
    m->rtty().RTTYReceiveFreq->setText("144,300.000");
    m->qsoFields.GridSquare->setText("XX");
    position::GPSSetup::instance().MyGridSquare->setText("nonsense");
    suitelinks::DDEClient::instance().MyGrid.setText("FN42");
    for (qint16 format : {0, 1}) {
        config::setSpotGridsFormat(format);
        panel().GetSpotInfo();
        EXPECT_EQ(panel().GetSpotNotes(), ">FN42") << format;
    }
    // The same grids give no note once the receive frequency is back below 50 MHz.
    m->rtty().RTTYReceiveFreq->setText("14,080.000");
    panel().GetSpotInfo();
    EXPECT_EQ(panel().GetSpotNotes(), "");
    m->modes.setModeQuietly(0);
}

TEST_F(SpotTest, TheSpotButton)
{
    config::setSpotNotes("default");
    OutgoingSpot &window = OutgoingSpot::instance();
    window.SpotNotes->setText("mine");

    // A plain click: a cluster spot with the default notes, the window's own kept.
    panel().SpotCmd_MouseDown(1, 0, 0, 0);
    // The click carries no modifiers itself; they come from the MouseDown before it, so the pair
    // must stay in this order.
    panel().SpotCmd_Click();
    ASSERT_EQ(sent().size(), 1);
    EXPECT_TRUE(sent()[0].contains("<conveyspotnotes:7>default<conveyspotkind:1>0"));
    EXPECT_EQ(window.SpotNotes->text(), "mine");
    // Shift, Alt and Ctrl+Shift: local spots at once.
    for (qint16 shift : {1, 4, 3}) {
        // The modifier bits are 1 Shift, 2 Ctrl and 4 Alt, so 3 is Ctrl+Shift and skips the window
        // that Ctrl alone opens.
        panel().SpotCmd_MouseDown(1, shift, 0, 0);
        panel().SpotCmd_Click();
        EXPECT_TRUE(sent().last().contains("<conveyspotkind:1>1")) << shift;
    }
    EXPECT_FALSE(window.isVisible());

    // Ctrl alone shows the window.
    m->psk().RXFreq->setText("14,070.300");
    panel().SpotCmd_MouseDown(1, 2, 0, 0);
    panel().SpotCmd_Click();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.SpotCall->text(), "DL1ABC");
    EXPECT_EQ(window.Freq->text(), "14,070.3");
    EXPECT_EQ(window.Mode->text(), "PSK31");
    // The window previews its own notes, not the configured "default" that a plain click sends.
    EXPECT_EQ(window.OutgoingModeAndNotes->text(), "PSK31 mine");
    // One plain click and three with modifiers; opening the window sent nothing.
    EXPECT_EQ(sent().size(), 4);
}

TEST_F(SpotTest, TheWindowSendsWhatItShows)
{
    OutgoingSpot &window = OutgoingSpot::instance();
    panel().SpotCmd_MouseDown(1, 2, 0, 0);
    panel().SpotCmd_Click();
    window.SpotNotes->setText("tnx");
    window.SpotCluster->click();
    window.SpotLocal->click();
    ASSERT_EQ(sent().size(), 2);
    EXPECT_TRUE(sent()[0].contains("<conveyspotnotes:3>tnx<conveyspotkind:1>0"));
    EXPECT_TRUE(sent()[1].contains("<conveyspotkind:1>1"));

    window.SpotPropagation->setText("es");
    EXPECT_EQ(window.SpotPropagation->text(), "ES");
    EXPECT_EQ(config::spotPropagation(), "ES");
    window.SpotNotesClear->click();
    EXPECT_EQ(window.SpotNotes->text(), "");
    // The blank between mode and notes stays when the notes are empty.
    EXPECT_EQ(window.OutgoingModeAndNotes->text(), "PSK31 ");

    // A long mode shows 29 characters in the preview; the notes stay whole.
    m->modes.setModeQuietly(4);
    m->phone().PhoneReceiveFreq->setText("7,150.000");
    m->phone().PhoneTransmitFreq->setText("7,150.000");
    const QString longMode(40, QChar('M'));
    config::setPhoneXcvrModes({longMode}, longMode);
    // Set after the mode, so the preview built for this text must already use the long one.
    window.SpotNotes->setText("n");
    EXPECT_EQ(window.OutgoingModeAndNotes->text(), QString(29, QChar('M')) + " n");
    m->modes.setModeQuietly(0);

    // Hidden, nothing is refreshed.
    window.hide();
    m->psk().RXFreq->setText("14,071.000");
    m->logging().UpdateOutgoingSpot();
    // 14,071.0 is what a refresh would have shown, in the window's one-decimal form.
    EXPECT_NE(window.Freq->text(), "14,071.0");
}

TEST_F(SpotTest, TheLabelsAreReadAfterTheTransceiverSynchronised)
{
    suitelinks::DDEClient::instance().SyncIcomFlag.setText("X"); // the handshake waits
    // The timer fires only when events are processed, so the label changes during the wait inside
    // GenerateSpot() and not before it. Reading the label too early would send 14070.15 instead of
    // 14072.
    QTimer::singleShot(0, [this] { m->psk().RXFreq->setText("14,072.000"); });
    m->logging().GenerateSpot(0);
    ASSERT_EQ(sent().size(), 1);
    EXPECT_TRUE(sent()[0].contains("<conveyspotfreq:5>14072"));
}

} // namespace
