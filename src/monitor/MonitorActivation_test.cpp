/*
 * Checks what happens when a monitored station is picked: which marker a click finds, what its
 * tooltip says, and how its text, frequency and call reach a receive pane. The tests begin through
 * begin(), which fixes mode, sideband and dial and empties the channel records. They then fill
 * records directly in the shared array, where channel n sits at index n - 3.
 */
#include "config/LiveSettings.h"
#include "platform/CallJournal.h"
#include "display/ReceivePanes.h"
#include "monitor/MonitorChannels.h"
#include "psk/PSKXcvr.h"
#include "psk/PSKXcvrState.h"
#include "tuning/PictureBox.h"
#include "psk/PskFixture.h"
#include "tuning/TuningPanel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTextEdit>

namespace PSKXcvr = psk::PSKXcvr;
using mainwindow::MorvaneMain;

namespace {

class ActivationTest : public PskTest
{
protected:
    MorvaneMain &begin(const char *mode = "0")
    {
        MorvaneMain &main = startIn(mode);
        PSKXcvr::InitializeWaterfallSpectrum();
        PSKXcvr::state().Sideband = 1;
        main.frequency.XCVR_RXFreq->setText("14070");
        // The array is shared state, so a marker or call left in it would change what the next
        // lookup finds.
        for (auto &r : PSKXcvr::MonitorChannelArray())
            r = {};
        return main;
    }
    // The strip position that lies `hz` from a marker at 500 drawing units.
    static float clickAt(MorvaneMain &main, double hz)
    {
        // Inverts the click's scaling: the result is 500 / ratio + hz / GetHzPerBin(). With a
        // ratio of 2 and 2 Hz per bin, 10 Hz gives 250 + 5 = 255. begin() must have run first,
        // since it sets up the Hz per bin.
        const tuning::PictureBox &strip = *main.tuning().FreqMarkers;
        const double ratio = double(float(strip.width()) / float(strip.scaleWidth()) * 0.995f);
        return float((500 + hz * ratio / PSKXcvr::GetHzPerBin()) / ratio);
    }
};

} // namespace

TEST_F(ActivationTest, TheMarkerUnderAClick)
{
    MorvaneMain &main = begin();
    EXPECT_EQ(PSKXcvr::GetClosestMonitorChannel(clickAt(main, 10)), -1); // no markers
    PSKXcvr::MonitorChannelArray()[20 - 3].MarkerX = 500;
    EXPECT_EQ(PSKXcvr::GetClosestMonitorChannel(clickAt(main, 10)), 20);
    // In this mode the reach lies between 10 Hz, which hits, and 20 Hz, which misses.
    EXPECT_EQ(PSKXcvr::GetClosestMonitorChannel(clickAt(main, 20)), -1);
    // Two markers equally far: the lower channel.
    PSKXcvr::MonitorChannelArray()[21 - 3].MarkerX = 500;
    EXPECT_EQ(PSKXcvr::GetClosestMonitorChannel(clickAt(main, 5)), 20);
}

TEST_F(ActivationTest, WiderModesReachFurther)
{
    MorvaneMain &main = begin("5");
    PSKXcvr::MonitorChannelArray()[20 - 3].MarkerX = 500;
    // Three times the distance that already missed in mode "0".
    EXPECT_EQ(PSKXcvr::GetClosestMonitorChannel(clickAt(main, 60)), 20);
}

TEST_F(ActivationTest, Tooltips)
{
    begin();
    auto &r = PSKXcvr::MonitorChannelArray()[20 - 3];
    r.Call1 = "CQ";
    EXPECT_EQ(PSKXcvr::GetMonitorTooltip(20), "CQ de ?");
    r.Call1 = "";
    EXPECT_EQ(PSKXcvr::GetMonitorTooltip(20), "?");
    r.Call2 = "K1ABC";
    EXPECT_EQ(PSKXcvr::GetMonitorTooltip(20), "de K1ABC");
    // The literal word "Call" counts as no called station, just like an empty Call1.
    r.Call1 = "Call";
    EXPECT_EQ(PSKXcvr::GetMonitorTooltip(20), "de K1ABC");
}

TEST_F(ActivationTest, SelectedHeardFrequency)
{
    begin();
    PSKXcvr::SetSelectedHeardFreq(14071.5);
    // (14071.5 - 14070) * 1000 = 1500 Hz above the dial; with Sideband 0 the difference is taken
    // the other way, 14070 - 14068.5.
    EXPECT_NEAR(PSKXcvr::SelectedHeardFreq(), 1500, 1e-6);
    PSKXcvr::state().Sideband = 0;
    PSKXcvr::SetSelectedHeardFreq(14068.5);
    EXPECT_NEAR(PSKXcvr::SelectedHeardFreq(), 1500, 1e-6);
    PSKXcvr::state().Sideband = -1;
    PSKXcvr::SetSelectedHeardFreq(14000);
    // With no sideband known, the 1500 from the step before stays; 14000 is far too distant to
    // have produced it.
    EXPECT_NEAR(PSKXcvr::SelectedHeardFreq(), 1500, 1e-6);
}

TEST_F(ActivationTest, AStationMovesIntoThePane)
{
    MorvaneMain &main = begin();
    PSKXcvr::SelectActiveChannel(1, false);
    auto &r = PSKXcvr::MonitorChannelArray()[20 - 3];
    r.Data = "CQ DE K1ABC";
    r.Call2 = "K1ABC";
    // Must come before the activation, which tunes to this frequency; the record's own was never
    // filled in.
    PSKXcvr::SetSelectedHeardFreq(14071.5);
    // Emptied so that the tuning call found below comes from the activation and not from the
    // start.
    engine.calls.clear();
    PSKXcvr::ActivateMonitoredChannel(20, "", false);
    EXPECT_EQ(main.panes().Display[1]->toPlainText(), "CQ DE K1ABC");
    EXPECT_TRUE(engine.calls.contains("fnSetRXFrequency 1500 0 1"));
    EXPECT_EQ(main.Callsign->text(), "K1ABC");
    EXPECT_EQ(PSKXcvr::ActiveChannel(), 1);

    // Pane 2 by the selector; a slashed zero comes back as "0".
    main.psk().QSOPaneCombo->setCurrentText("2");
    r.Call2 = QString("SM") + QChar(216) + "ABC";
    PSKXcvr::ActivateMonitoredChannel(20, "", false);
    EXPECT_EQ(main.panes().Display[2]->toPlainText(), "CQ DE K1ABC");
    EXPECT_EQ(main.Callsign->text(), "SM0ABC");

    // No sending station: the text and the frequency only.
    r.Call2.clear();
    // A call is put in first, so that an empty field afterwards proves it was cleared.
    main.Callsign->setText("W1AW");
    PSKXcvr::ActivateMonitoredChannel(20, "", false);
    EXPECT_EQ(main.Callsign->text(), ""); // cleared, and nothing entered
    EXPECT_EQ(main.panes().Display[2]->toPlainText(), "CQ DE K1ABC");
}
