/*
 * Starts the whole program over a prepared settings store and checks the window, the options and
 * the log that result. A test first stores its values and registers its hooks, then calls load,
 * which installs an empty audio device table and runs the start-up. The checks then read the main
 * window's controls, the config accessors, the log and the call journal. Much of this state
 * belongs to the process, so the table-driven test tears the program down and sets it up again
 * between its rows.
 */
#include "config/LiveSettings.h"
#include "mainwindow/MainWindowFixture.h"
#include "platform/FakeAudioHost.h"
#include "display/PSKDisplay.h"
#include "display/PaneColors.h"
#include "display/ReceivePanes.h"
#include "platform/DdeLink.h"
#include "tuning/PictureBox.h"
#include "tuning/TuningPanel.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <functional>
#include <vector>

namespace {

using config::SetupCheck;
using display::backColor;
using mainwindow::MorvaneMain;

constexpr qint32 kWhite = 16777215;

// The program started as the operator starts it, over an empty device table.
class DisplayStartupTest : public MainWindowTest
{
protected:
    // Stored values, fake partners and journal hooks must be in place before this call, because
    // the start-up runs inside it.
    void load()
    {
        devices = std::make_unique<platform::AudioDevices>(
            std::make_unique<platform::FakeAudioHost>());
        // The process gets a bare pointer while the fixture keeps ownership, so the table has to
        // be installed before the start and must outlive the running program.
        pskengine::setProcessDevices(devices.get());
        start();
    }
    void TearDown() override
    {
        // The base class shuts down first, while the device table still exists. Freeing the table
        // earlier would leave the process-wide pointer dangling during the shutdown.
        MainWindowTest::TearDown();
        devices.reset();
    }
    // A fresh start for the next row of a table.
    void restart()
    {
        // This is the class's own TearDown, so the device table goes too. It also works when load
        // has not run yet, since resetting an empty pointer does nothing. The program is not
        // started here; the caller still has to call load.
        TearDown();
        SetUp();
    }
    std::unique_ptr<platform::AudioDevices> devices;
    static void store(const QString &section, const QString &key, const QString &value)
    {
        platform::settingsFor("Morvane").setValue(section, key, value);
    }
    static qint32 windowColor(const QWidget *w, QPalette::ColorRole role)
    {
        return display::colorValue(w->palette().color(role));
    }
    // The journal entry taken as the sign that the start-up ran through. The type-mismatch test
    // relies on its absence.
    static bool completed() { return journal().contains("PSKDisplay.AdjustWindowControls"); }
};

TEST_F(DisplayStartupTest, AnEmptyStoreGivesTheDesignedDisplayAndOptions)
{
    // Stored before the load, so that it is in force when the start-up writes the log lines
    // compared at the end of this test.
    setGeneral("Debug", "1");
    load();
    MorvaneMain &main = MorvaneMain::instance();

    EXPECT_EQ(backColor(main.Keyboard), kWhite);
    EXPECT_EQ(main.Keyboard->font().pointSize(), 10);
    EXPECT_EQ(display::colorValue(main.Keyboard->textColor()), 0);
    // Red is the low byte and blue the high one: 65535 is 0x00FFFF, yellow; 65280 is 0x00FF00,
    // green; 16776960 is 0xFFFF00, cyan.
    const qint32 paneColours[] = {65535, 65280, 16776960};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(display::colorValue(main.panes().Display[i]->textColor()), paneColours[i]);
        EXPECT_EQ(backColor(main.panes().Display[i]), 0);
        // The ID box turns the pane's scheme round: the pane writes its colour on black, the box
        // uses that same colour as its background.
        EXPECT_EQ(windowColor(main.panes().PanelID[i], QPalette::Window), paneColours[i]);
        // The current pane's ID is drawn in the selected colour.
        EXPECT_EQ(windowColor(main.panes().PanelID[i], QPalette::WindowText),
                  qint16(i) == display::PSKDisplay::GetCurrentPane()
                      ? display::PSKDisplay::GetSelectedPanelIDFontColor()
                      : 0);
        EXPECT_TRUE(display::PSKDisplay::PaneEnabled(qint16(i)));
    }
    EXPECT_EQ(main.Callsign->font().pointSize(), 8);
    EXPECT_EQ(config::setupText(config::SetupText::TXSerialNumber), "1");

    const SetupCheck ticked[] = {SetupCheck::SplitEnabled,     SetupCheck::SpotSplit,
                                 SetupCheck::AutoLookup,       SetupCheck::StartQSORSTRcvd,
                                 SetupCheck::QSOInfoOverwrite, SetupCheck::IncrementTXSerialNumber};
    const SetupCheck clear[] = {SetupCheck::ContestMode,
                                SetupCheck::GrabFocusOnSpot,
                                SetupCheck::IgnoreContestInfoIfNoContest,
                                SetupCheck::SlashZero,
                                SetupCheck::AutoArchive,
                                SetupCheck::AutoArchiveTimestamp,
                                SetupCheck::PresetQSLRequest,
                                SetupCheck::PresetBuro,
                                SetupCheck::PresetRST,
                                SetupCheck::BandSegment,
                                SetupCheck::SpotIOTAPOTASOTAWWFF,
                                SetupCheck::ClearQSOInfoOnCapture,
                                SetupCheck::StartQSOOnLookup,
                                SetupCheck::GenerateMyQTHID,
                                SetupCheck::LogSpecialCallsignTags,
                                SetupCheck::AutoProp,
                                SetupCheck::LocalSpotOnAcquisition,
                                SetupCheck::UseSightrellColors,
                                SetupCheck::WaterfallRightClickMode};
    // The box's number is added to the message because a bare 0 against 1 would not tell which
    // turn of the loop failed.
    for (SetupCheck box : ticked)
        EXPECT_EQ(config::setupCheck(box), 1) << int(box);
    for (SetupCheck box : clear)
        EXPECT_EQ(config::setupCheck(box), 0) << int(box);
    EXPECT_EQ(config::backgroundOptimization(), 0);
    EXPECT_EQ(config::spotGridsFormat(), 0);
    EXPECT_EQ(config::itemFocus(), 0);
    EXPECT_TRUE(display::PSKDisplay::GetNotesVisible());
    EXPECT_EQ(display::PSKDisplay::GetQSOInfoPanelState(), 3);
    EXPECT_FALSE(display::PSKDisplay::ContestMode());

    // The three colours are expected between the first line and the one reporting the settings as
    // loaded. A failure prints the whole log, since a bare false would not show which line is
    // absent or out of place.
    EXPECT_TRUE(
        inOrder(logTexts(), {"PSKDisplay.Initialize", "   PaneColor(0) = 65535, default = 65535",
                             "   PaneColor(1) = 65280, default = 65280",
                             "   PaneColor(2) = 16776960, default = 16776960",
                             "PSKDisplay.Initialize, registry settings loaded",
                             "PSKDisplay.Initialize: complete"}))
        << logTexts().join('\n').toStdString();
    EXPECT_FALSE(display::PSKDisplay::GetInitializing());
}

TEST_F(DisplayStartupTest, HandlersRaisedByTheLoadSeeTheStartUpUnderWay)
{
    store("Contest", "Mode", "1");
    // The handler is connected before the load because the toggle it waits for happens during the
    // load.
    std::vector<bool> seen;
    // The main window's box, which the configuration box's handler sets.
    QObject::connect(MorvaneMain::instance().qsoFields.QSOContestCheck, &QCheckBox::toggled,
                     [&seen] { seen.push_back(display::PSKDisplay::GetInitializing()); });
    load();
    // A single true settles two things: the box toggled exactly once, and it did so during the
    // start-up. No toggle, a second one or a false would each fail.
    EXPECT_EQ(seen, std::vector<bool>{true});
    EXPECT_FALSE(display::PSKDisplay::GetInitializing());
    EXPECT_EQ(config::setupCheck(SetupCheck::ContestMode), 1);
    EXPECT_TRUE(display::PSKDisplay::ContestMode());
}

// One row of the table below. The loop stores the values, adds the transceiver if asked, runs the
// hook, loads, and only then calls the check.
struct StoredCase
{
    const char *name;
    std::vector<std::array<const char *, 3>> stored; // section, key, value
    // True adds a fake partner that holds 14070.5 for both the transmit and the receive frequency.
    bool transceiver;
    // May be left empty; the loop tests it before the call.
    std::function<void()> before; // arranges what the start-up meets
    std::function<void(MorvaneMain &)> check;
};

TEST_F(DisplayStartupTest, StoredValuesReachTheirControls)
{
    // Calling this only registers an action. The link itself is aimed later, in the middle of the
    // start-up, when the journal reaches PSKDisplay.InitializePosition.
    const auto aimFrequencyLink = [] {
        // Where the split update aims it once the suite links run.
        platform::CallJournal::SetAction("PSKDisplay.InitializePosition", [] {
            MorvaneMain &main = MorvaneMain::instance();
            main.frequency.QSOFrequencyLink->setLinkTopic("CI-V Tunewright|DDEServer");
            // This must name an item that the loop gives to the fake transceiver, or the link
            // would have no frequency to fetch.
            main.frequency.QSOFrequencyLink->setLinkItem("XmitFreq");
            // The mode is set last, when topic and item are already in place.
            main.frequency.QSOFrequencyLink->setLinkMode(1);
        });
    };
    const std::vector<StoredCase> cases = {
        {"height 1.5 shows as 1.0",
         {{"Display", "TuningDisplayVerticalHeight", "1.5"}},
         false,
         {},
         [](MorvaneMain &m) {
             EXPECT_EQ(m.tuning().VerticalHeight->text(), "1.0");
             // The 1.0 shown lies between the limits 0.0 and 8.0 of the next two rows, so neither
             // button is disabled.
             EXPECT_TRUE(m.tuning().VerticalHeightDownCmd->isEnabled());
             EXPECT_TRUE(m.tuning().VerticalHeightUpCmd->isEnabled());
         }},
        {"height 0.0 disables down",
         {{"Display", "TuningDisplayVerticalHeight", "0.0"}},
         false,
         {},
         [](MorvaneMain &m) {
             EXPECT_FALSE(m.tuning().VerticalHeightDownCmd->isEnabled());
             EXPECT_TRUE(m.tuning().VerticalHeightUpCmd->isEnabled());
         }},
        {"height 8.0 disables up",
         {{"Display", "TuningDisplayVerticalHeight", "8.0"}},
         false,
         {},
         [](MorvaneMain &m) {
             EXPECT_TRUE(m.tuning().VerticalHeightDownCmd->isEnabled());
             EXPECT_FALSE(m.tuning().VerticalHeightUpCmd->isEnabled());
         }},
        {"odd waterfall twips made even",
         {},
         false,
         [] {
             // The resize hangs on the Initialize entry, so the odd height appears while the
             // start-up is under way and not before it.
             platform::CallJournal::SetAction("PSKDisplay.Initialize", [] {
                 QWidget *waterfall = MorvaneMain::instance().tuning().Waterfall;
                 waterfall->resize(waterfall->width(), 85);
             });
         },
         [](MorvaneMain &) {
             // At 15 twips to the pixel, 85 pixels make 1275 twips. That is odd, and the even
             // value kept is the one below it, 1274.
             EXPECT_EQ(display::PSKDisplay::GetOriginalWaterfallHeightTwips(), 1274);
         }},
        {"common power fills a mode without its own",
         {{"Display", "TransmitPower", "100"}},
         false,
         {},
         [](MorvaneMain &) { EXPECT_EQ(config::modeTransmitPower(3), "100"); }},
        {"no power stored",
         {},
         false,
         {},
         [](MorvaneMain &) { EXPECT_EQ(config::modeTransmitPower(3), ""); }},
        {"split ticked whatever was stored",
         {{"Display", "SplitEnabled", "0"}},
         false,
         {},
         [](MorvaneMain &) { EXPECT_EQ(config::setupCheck(SetupCheck::SplitEnabled), 1); }},
        {"focus to the RST sent item",
         {{"General", "CallsignEntryItemFocus", "1"}},
         false,
         {},
         [](MorvaneMain &) { EXPECT_EQ(config::itemFocus(), 1); }},
        {"option indexes outside the pair select button 0",
         {{"Display", "BackGroundColorOptimization", "7"},
          {"Display", "SpotGridsFormat", "-1"},
          {"General", "CallsignEntryItemFocus", "2"}},
         false,
         {},
         [](MorvaneMain &) {
             // The pair is 0 and 1. The stored 7 and 2 lie above it and -1 below it, so both sides
             // of the range are covered.
             EXPECT_EQ(config::backgroundOptimization(), 0);
             EXPECT_EQ(config::spotGridsFormat(), 0);
             EXPECT_EQ(config::itemFocus(), 0);
             // An index out of range is still a number and does not stop the start-up, unlike the
             // text "abc" in the last test.
             EXPECT_TRUE(completed());
         }},
        {"a missing transmit-pane font is logged",
         {{"Display", "KeyboardFontName", "No Such Font"}},
         false,
         {},
         [](MorvaneMain &) {
             EXPECT_TRUE(logTexts().contains("Missing font: No Such Font"));
             // The missing font is reported but must not keep the start-up from finishing.
             EXPECT_TRUE(completed());
         }},
        {"the connected transceiver's frequency wins",
         {{"Display", "XcvrFreq", "7040"}},
         true,
         aimFrequencyLink,
         [](MorvaneMain &m) {
             // The stored 7040 has to give way to the 14070.5 that arrives over the link.
             EXPECT_EQ(m.frequency.QSOFrequency->text(), "14070.5");
         }},
        {"without the transceiver the stored frequency stays",
         {{"Display", "XcvrFreq", "7040"}},
         false,
         {},
         [](MorvaneMain &m) {
             // The same stored value as in the row above, but without a partner or an aimed link,
             // so nothing replaces it.
             EXPECT_EQ(m.frequency.QSOFrequency->text(), "7040");
         }},
    };
    for (const StoredCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Runs before the first row too, so that each row begins from the same state. The row's
        // values must be stored after it, since they belong to the new set-up.
        restart();
        for (const auto &[section, key, value] : c.stored)
            store(section, key, value);
        // The partner must exist before the load, because the link is aimed at it during the
        // start-up.
        if (c.transceiver) {
            platform::FakePartner &transceiver = addTransceiver();
            transceiver.setItem("DDEServer", "XmitFreq", "14070.5");
            transceiver.setItem("DDEServer", "RcvFreq", "14070.5");
        }
        // Calling an empty std::function would throw, and most rows have no hook.
        if (c.before)
            c.before();
        load();
        c.check(MorvaneMain::instance());
    }
}

TEST_F(DisplayStartupTest, AFocusIndexThatIsNoNumberEndsTheStartUpButNotItsEnd)
{
    setGeneral("Debug", "1");
    // Unlike the stored "2" in the table, this cannot be converted to a number at all, so it
    // raises an error where "2" merely falls back to button 0.
    setGeneral("CallsignEntryItemFocus", "abc");
    load();
    EXPECT_TRUE(
        logTexts().contains("program error 13 in module PSKDisplay.Initialize: Type mismatch"));
    // The absence of this line places the error before the end of the settings stage; the two
    // checks below show that later steps did not run either.
    EXPECT_FALSE(logTexts().contains("PSKDisplay.Initialize, registry settings loaded"));
    EXPECT_FALSE(completed());
    EXPECT_FALSE(journal().contains("PSKDisplay.InitializeAutoArchive"));
    // The flag must come down on the error path as well. If it stayed up, handlers asking for it
    // would take the program to be still starting.
    EXPECT_FALSE(display::PSKDisplay::GetInitializing());
}

} // namespace
