/*
 * Exercises PSKDDEClient against fake partners: how a spot type colours and weights the Callsign
 * box, when spots and forecasts are sent, and what enables the spot button. The colour tests write
 * texts to the settings store, let PSKDDEClient read them through Initialize, UpdateSpotColors or
 * the colour check box, then read the palette and font of the box. The partner tests add their
 * fakes before Initialize and compare the commands that the fakes received. The store, the check
 * box and the client's state are shared between tests, so each test sets what it depends on.
 */
#include "SuiteLinksFixture.h"
#include "cw/CwPanel.h"
#include "psk/PskPanel.h"
#include "qsoinfo/QSOInfoPanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QPushButton>

using namespace suitelinks;

namespace {

class SpotColorsTest : public SuiteLinksTest
{
protected:
    // The base fixture is set up first and torn down last, so the store is emptied while the
    // fixture still stands. Clearing at both ends keeps a stored colour from reaching the next
    // test.
    void SetUp() override
    {
        SuiteLinksTest::SetUp();
        clearStore();
    }
    void TearDown() override
    {
        clearStore();
        SuiteLinksTest::TearDown();
    }

    // The spot application's own settings; an empty text reads as missing.
    static void store(int index, const QString &value)
    {
        common::Common::SaveSetting("Sightrell", "Spot", QStringLiteral("PaneColor%1").arg(index),
                                    value);
    }
    static void clearStore()
    {
        for (int i = 0; i < 10; ++i)
            store(i, "");
    }

    static void useOwnColors(bool use)
    {
        config::setSetupCheck(config::SetupCheck::UseSightrellColors, use ? 1 : 0);
    }

    QLineEdit *callsign() { return mainwindow::MorvaneMain::instance().Callsign; }
    QColor color() { return callsign()->palette().color(QPalette::Text); }
    bool bold() { return callsign()->font().bold(); }

    // SetSpotColor records the type and SetCallsignFontBold then sets the weight, so one call
    // brings both to the box.
    void show(qint16 type)
    {
        PSKDDEClient::SetSpotColor(type);
        PSKDDEClient::SetCallsignFontBold();
    }
};

TEST_F(SpotColorsTest, StoredColoursAreUsedOnlyWhileTicked)
{
    PSKDDEClient::Initialize();
    // With an empty store the tick makes no difference: type 2 is the default red either way.
    for (bool ticked : {false, true}) {
        SCOPED_TRACE(ticked);
        useOwnColors(ticked);
        show(2);
        EXPECT_EQ(color(), QColor(255, 0, 0));
        EXPECT_TRUE(bold());
    }

    // Stored numbers keep red in the lowest byte: 65280 is 0x00FF00, pure green, and the default
    // 0xFF0000 is blue.
    store(1, "65280");
    // The loop above left the box ticked, so it is cleared first to make the next tick a change.
    useOwnColors(false);
    useOwnColors(true); // the click re-reads the store
    show(1);
    EXPECT_EQ(color(), QColor(0, 255, 0));
    useOwnColors(false);
    show(1);
    EXPECT_EQ(color(), QColor(0, 0, 255));
}

TEST_F(SpotColorsTest, ATooDarkBackgroundRestoresEveryDefault)
{
    store(1, "65280");
    // Black in entry 8 makes the whole set fall back, so the valid green in entry 1 is lost as
    // well.
    store(8, "0");
    PSKDDEClient::Initialize();
    useOwnColors(true);
    show(1);
    EXPECT_EQ(color(), QColor(0, 0, 255));
    const auto &colors = PSKDDEClient::state().SpotColors;
    EXPECT_EQ(colors[1], 0xFF0000);
    EXPECT_EQ(colors[8], 0xFFD7FF);
    EXPECT_EQ(colors[3], 0);

    // The mark limits newLogTexts to the lines of the following UpdateSpotColors call.
    markLog();
    PSKDDEClient::UpdateSpotColors();
    const QStringList lines = newLogTexts();
    EXPECT_TRUE(inOrder(lines, {"  Background color 8 is too dark: 0 0 0", "  Default SpotColors",
                                "     Cclor 0 = 0 0 0", "     Cclor 1 = 255 0 0",
                                "     Cclor 9 = 255 255 215"}));

    // One channel is enough to decide: 65 in all three passes, while 64 in the lowest byte alone
    // is too dark.
    EXPECT_FALSE(PSKDDEClient::BackgroundColorTooDark(65 | 65 << 8 | 65 << 16));
    EXPECT_TRUE(PSKDDEClient::BackgroundColorTooDark(64 | 65 << 8 | 65 << 16));
    // The text runs from the highest byte to the lowest: 65535 is 0x00FFFF, hence 0 255 255.
    EXPECT_EQ(PSKDDEClient::RGBValues(65535), "0 255 255");
}

TEST_F(SpotColorsTest, WeightFollowsTheTypeAndUnknownTypesKeepTheColour)
{
    PSKDDEClient::Initialize();
    useOwnColors(false);
    show(2);
    show(6);
    EXPECT_EQ(color(), QColor(0, 0, 0));
    EXPECT_TRUE(bold());
    // UpdateSpotColors alone takes the bold weight away; no new type is shown in between.
    PSKDDEClient::UpdateSpotColors();
    EXPECT_FALSE(bold());

    show(7);
    show(3);
    EXPECT_EQ(color(), QColor(255, 0, 255));
    EXPECT_TRUE(bold());
    EXPECT_EQ(PSKDDEClient::state().CurrentSpotColorType, 3);
}

TEST_F(SpotColorsTest, SpotsGoToAConnectedSpotApplicationWhoseItemEnablesTheButton)
{
    platform::FakePartner &spots = addSpots("0");
    PSKDDEClient::Initialize();
    PSKDDEClient::SpotStation("K1ABC");
    EXPECT_EQ(spots.executes(),
              QStringList({"DDEServer 004spotstation<SpotStationCallsign:5>K1ABC"}));

    QPushButton *spot = mainwindow::MorvaneMain::instance().qsoInfo().SpotCmd;
    // Each disabling text follows a "1", so the button is seen to change every time. The text must
    // match exactly: " 1" with its leading blank disables.
    for (const auto &[text, enabled] : {std::pair{"1", true}, std::pair{"0", false},
                                        std::pair{"1", true}, std::pair{"", false},
                                        std::pair{"1", true}, std::pair{" 1", false}}) {
        SCOPED_TRACE(text);
        spots.pushItem("DDEServer", "ClusterSpotsEnabled", text);
        QCoreApplication::processEvents();
        EXPECT_EQ(spot->isEnabled(), enabled);
    }

    // The count stays at the one spot sent earlier, so the second call sent nothing.
    PSKDDEClient::SetServerConnected(4, false);
    PSKDDEClient::SpotStation("K1ABC");
    EXPECT_EQ(spots.executes().size(), 1);
}

TEST_F(SpotColorsTest, AForecastNeedsBothPartnersAndATransmitFrequency)
{
    platform::FakePartner &forecasts = addPropagation();
    PSKDDEClient::Initialize();
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    QRadioButton *psk31 = main.modes.button(common::OperatingMode::PSK31);
    {
        // Blocking the signals lets the button be checked without running the handlers of a mode
        // change.
        const QSignalBlocker noModeSwitch(psk31);
        psk31->setChecked(true);
    }
    main.psk().TXFreq->setText("14070.15");
    PSKDDEClient::RequestSkyferneForecast();
    EXPECT_EQ(forecasts.executes(), QStringList());
    // The fixture is rebuilt inside the test, so the partner and the main window are fetched again
    // below.
    TearDown();
    SetUp();

    platform::FakePartner &again = addPropagation();
    addLookup();
    PSKDDEClient::Initialize();
    mainwindow::MorvaneMain &started = mainwindow::MorvaneMain::instance();
    QRadioButton *cw = started.modes.button(common::OperatingMode::CW);
    {
        const QSignalBlocker noModeSwitch(cw);
        cw->setChecked(true);
    }
    // A transmit frequency of 0 sends nothing; the single command expected at the end comes from
    // 7030.5.
    started.cw().CWTransmitFreq->setText("0");
    PSKDDEClient::RequestSkyferneForecast();
    started.cw().CWTransmitFreq->setText("7030.5");
    PSKDDEClient::RequestSkyferneForecast();
    EXPECT_EQ(again.executes(), QStringList({"DDEServer 005predict7030.5"}));
}

} // namespace
