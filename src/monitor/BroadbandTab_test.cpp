/*
 * Drives the Broadband Decode tab through its widgets and checks the result in three places: the
 * widgets themselves, the stored BroadbandDecode settings and the engine's recorded calls. Acting
 * on widgets rather than on handlers brings the signal connections under test as well. Stored
 * values have to be written before load(), which reads them, and where calls are counted after a
 * change the record is cleared just before it.
 */
#include "config/SetupFixture.h"
#include <QRegularExpression>
#include "monitor/BroadbandTab.h"
#include "monitor/HeardForm.h"
#include "psk/PskPanel.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using config::BroadbandTab;
using config::MorvaneSetup;

// The fallback text tells a key that was never written from one saved as empty text, which is what
// the cleared age case expects.
QString broadband(const char *key)
{
    return platform::settingsFor("Morvane").value("BroadbandDecode", key).value_or("(missing)");
}

TEST_F(SetupTest, MonitorBoxesAreBoundedAndSaved)
{
    struct Case
    {
        const char *name;
        // A pointer to member lets the table name a box without holding a page; the page is looked
        // up afresh for each case.
        QLineEdit *BroadbandTab::*box;
        const char *typed, *shown, *key, *saved;
    };
    const Case cases[] = {
        {"AFC above its bound", &BroadbandTab::MonitorChannelAFC, "1500", "1000",
         "MonitorAFCLimit", "1000"},
        {"AFC beyond 16 bits", &BroadbandTab::MonitorChannelAFC, "99999", "1000",
         "MonitorAFCLimit", "1000"},
        {"squelch above its bound", &BroadbandTab::MonitorSquelchLevel, "150", "99",
         "MonitorSquelchLevel", "99"},
        // Pasted: not 0, which would open the squelch on every monitor channel.
        {"squelch beyond 16 bits", &BroadbandTab::MonitorSquelchLevel, "40000", "99",
         "MonitorSquelchLevel", "99"},
        {"squelch pasted letters", &BroadbandTab::MonitorSquelchLevel, "ab", "ab",
         "MonitorSquelchLevel", "0"},
        {"cleared trigger", &BroadbandTab::MonitorDecodingStartTrigger, "", "",
         "MonitorDecodingStartTrigger", "0"},
        {"trigger beyond 16 bits", &BroadbandTab::MonitorDecodingStopTrigger, "40000", "40000",
         "MonitorDecodingStopTrigger", "32767"},
        {"timeout", &BroadbandTab::MonitorTimeout, "7", "7", "MonitorTimeout", "7"},
        {"cleared age", &BroadbandTab::HeardOnceAge, "", "", "HeardOnceAge", ""},
        {"age as typed", &BroadbandTab::HeardMultipleAge, "007", "007", "HeardMultipleAge",
         "007"},
    };
    MorvaneSetup &setup = load();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        (setup.page<config::BroadbandTab>().*c.box)->setText(c.typed);
        // setText emits textChanged before it returns, so the bounded text and the saved value can
        // be compared at once.
        EXPECT_EQ((setup.page<config::BroadbandTab>().*c.box)->text(), c.shown);
        EXPECT_EQ(broadband(c.key), c.saved);
    }

    // Rewriting the box to its bound runs its handler once more, with the bound.
    // The running monitor's channels show each limit applied.
    setup.page<config::BroadbandTab>().MonitorChannelAFC->setText("20");
    config::setMonitorEnabled(true);
    // Drops the calls made by enabling the monitor, so that the counts below belong to the edit to
    // 1500 alone.
    engine.calls.clear();
    setup.page<config::BroadbandTab>().MonitorChannelAFC->setText("1500");
    EXPECT_EQ(engine.calls.count("fnSetAFCLimit 1000 3"), 2);
    // The pattern matches a limit of any size on channel 3. Two matches in total, both of them
    // 1000, prove that 1500 never reached the engine.
    EXPECT_EQ(engine.calls.filter(QRegularExpression("^fnSetAFCLimit \\d+ 3$")).size(), 2);
    EXPECT_EQ(broadband("MonitorAFCLimit"), "1000");
}

TEST_F(SetupTest, TheMainBroadbandBoxSwitchesDecodingOnce)
{
    MorvaneSetup &setup = load();
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    // Ticked beforehand so that the last check can show that switching decoding off leaves this
    // box alone.
    setup.page<config::BroadbandTab>().ChannelMonitorCheck->setChecked(true);
    engine.calls.clear();

    // The monitor's channels are switched on once, and off once.
    main.psk().BroadBandDecodeCheck->setChecked(true);
    EXPECT_TRUE(setup.page<config::BroadbandTab>().MonitorEnable->isChecked());
    // The main window's box and the tab's box follow each other; a second round between them would
    // show up here as a count of 2.
    EXPECT_EQ(engine.calls.count("fnEnableRXChannel 3 1"), 1);
    EXPECT_EQ(broadband("MonitorEnable"), "1");
    EXPECT_EQ(main.psk().BBDLabel->toolTip(), "double-click to display the Stations Heard window");
    EXPECT_TRUE(setup.page<config::BroadbandTab>().DisplayStationsHeardCmd->isEnabled());
    // An assertion rather than an expectation, because the lines below dereference the pointer.
    ASSERT_NE(monitor::HeardForm::loaded(), nullptr);
    EXPECT_TRUE(monitor::HeardForm::loaded()->isVisible());

    main.psk().BroadBandDecodeCheck->setChecked(false);
    EXPECT_FALSE(setup.page<config::BroadbandTab>().MonitorEnable->isChecked());
    EXPECT_EQ(engine.calls.count("fnEnableRXChannel 3 0"), 1);
    EXPECT_FALSE(monitor::HeardForm::loaded()->isVisible());
    EXPECT_TRUE(main.psk().BBDLabel->toolTip().isEmpty());
    EXPECT_FALSE(setup.page<config::BroadbandTab>().DisplayStationsHeardCmd->isEnabled());
    EXPECT_TRUE(setup.page<config::BroadbandTab>().ChannelMonitorCheck->isChecked());
}

TEST_F(SetupTest, EnteringPskTicksTheStoredBroadbandBoxes)
{
    platform::SettingsStore &store = platform::settingsFor("Morvane");
    store.setValue("BroadbandDecode", "MonitorEnable", "1");
    store.setValue("BroadbandDecode", "MonitoringChannels", "1");
    setGeneral("Mode", "0");
    MorvaneSetup &setup = load();
    EXPECT_TRUE(setup.page<config::BroadbandTab>().MonitorEnable->isChecked());
    EXPECT_TRUE(setup.page<config::BroadbandTab>().ChannelMonitorCheck->isChecked());
    EXPECT_TRUE(mainwindow::MorvaneMain::instance().psk().BroadBandDecodeCheck->isChecked());
    EXPECT_EQ(engine.calls.count("fnEnableRXChannel 3 1"), 1);
}

} // namespace
