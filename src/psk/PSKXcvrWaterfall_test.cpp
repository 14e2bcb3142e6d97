/*
 * Checks the PSK31 tuning pictures pixel by pixel: waterfall, spectrum, traces, marker strip,
 * vector display and signal bar. A test opens the window with startDrawing, loads bin values or a
 * signal level into the recording engine and sends lines through dataMessage. It then compares a
 * pixel or label with the value worked out from that input. History, row shifts and strength
 * samples carry over from line to line, so the number and order of the lines matter.
 */
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "display/PaneColors.h"
#include "display/ReceivePanes.h"
#include "psk/PskFixture.h"
#include "psk/PskPanel.h"
#include "tuning/TuningGeometry.h"
#include "tuning/TuningPanel.h"

#include <QCheckBox>
#include <QLabel>

namespace {

using mainwindow::MorvaneMain;
using tuning::PictureBox;

QRgb lineRgb(qint32 bgr)
{
    return display::toQColor(bgr).rgb();
}

// The PSK31 window drawing on the recording engine: a 1023 x 64 waterfall
// at height factor 1, the mono palette, no transmit mark.
class WaterfallTest : public PskTest
{
protected:
    // The sideband is 1 for the normal direction, 0 for the mirrored one and -1 for none. All
    // receive frequencies are set to 1500 Hz, so tests that look for channel 0's colour switch
    // panes 1 and 2 off.
    MorvaneMain &startDrawing(qint16 sideband = 1)
    {
        MorvaneMain &m = startIn("0");
        m.tuning().VerticalHeight->setText("1.0");
        m.tuning().Waterfall->resize(1023, 64);
        m.tuning().FreqMarkers->resize(1023, 10);
        psk::PSKXcvr::InitializeWaterfallSpectrum();
        psk::PSKXcvr::InitializePSKWaterfallColorTable(0);
        psk::PSKXcvr::UpdateXCVRMode(sideband);
        config::setWaterfallChannelId(config::WaterfallChannelId::Markers);
        m.psk().TXFreqLock->setChecked(true);
        engine.rxFrequencyHz.fill(1500);
        return m;
    }

    // One data message, handled as the window's data timer handles it.
    void dataMessage()
    {
        post(pskengine::Msg::DataReady, 0);
        QCoreApplication::processEvents();
        MorvaneMain &m = MorvaneMain::instance();
        // processEvents may already have fired the data timer. Calling the handler just when the
        // timer is still active avoids handling one message twice, which would upset the tests
        // that count lines.
        if (m.psk().DataTimer.isActive())
            m.psk().DataTimer_Timer();
    }

    static QRgb at(const PictureBox &picture, int x, int y) { return picture.picture().pixel(x, y); }

    static QRgb mono(int entry) { return qRgb(entry, entry, entry); }

    // A column whose pixel no later column takes.
    static bool ownsItsPixel(int column, float scale)
    {
        // With 1024 bins on 1023 pixels, neighbouring columns can share a pixel, and the later one
        // overwrites the earlier.
        return tuning::columnPixel(column + 1, scale) != tuning::columnPixel(column, scale);
    }
};

TEST_F(WaterfallTest, WithoutASidebandNothingIsReadOrDrawn)
{
    MorvaneMain &m = startDrawing(-1);
    // The grey is set beforehand, so that finding it again shows that Update painted nothing.
    m.tuning().Waterfall->clearPicture(QColor(9, 9, 9));
    engine.calls.clear();
    psk::PSKXcvr::Update();
    EXPECT_EQ(engine.calls, QStringList());
    EXPECT_EQ(at(*m.tuning().Waterfall, 0, 0), qRgb(9, 9, 9));
}

TEST_F(WaterfallTest, ALineIsDrawnInRowZeroAndMovesDownWithTheNext)
{
    MorvaneMain &m = startDrawing();
    for (int bin = 0; bin < tuning::kBins; ++bin)
        engine.fftData[std::size_t(bin)] = bin % 256;
    dataMessage();
    const float scale = tuning::xScale(1023, 1024);
    int checked = 0;
    for (int column = 1; column < tuning::kBins; column += 7) {
        if (!ownsItsPixel(column, scale))
            continue;
        // Of the 147 columns visited some are skipped; the count makes sure that enough were
        // really compared.
        ++checked;
        EXPECT_EQ(at(*m.tuning().Waterfall, tuning::columnPixel(column, scale), 0), mono(column % 256))
            << column;
    }
    EXPECT_GT(checked, 100);
    // Values outside the palette take its ends.
    engine.fftData.fill(300);
    // 300 lies above the last palette entry and shows as 255, -5 below the first and shows as 0.
    // Row 1 then holds the line before, where bin 100 had the value 100.
    engine.fftData[500] = -5;
    dataMessage();
    EXPECT_EQ(at(*m.tuning().Waterfall, tuning::columnPixel(100, scale), 0), mono(255));
    EXPECT_EQ(at(*m.tuning().Waterfall, tuning::columnPixel(500, scale), 0), mono(0));
    EXPECT_EQ(at(*m.tuning().Waterfall, tuning::columnPixel(100, scale), 1), mono(100));

    // LSB mirrors the line: column 1023 shows bin 0.
    psk::PSKXcvr::UpdateXCVRMode(0);
    for (int bin = 0; bin < tuning::kBins; ++bin)
        engine.fftData[std::size_t(bin)] = bin % 256;
    dataMessage();
    EXPECT_EQ(at(*m.tuning().Waterfall, tuning::columnPixel(1023, scale), 0), mono(0));
    // 1023 - 1013 = 10, so this column shows bin 10.
    EXPECT_EQ(at(*m.tuning().Waterfall, tuning::columnPixel(1013, scale), 0), mono(10));
}

TEST_F(WaterfallTest, HistoryHoldsAPeakThatDecaysByOnePercentALine)
{
    MorvaneMain &m = startDrawing();
    m.tuning().RcvHistoryCheckbox->setChecked(true);
    engine.fftData[100] = 200;
    dataMessage();
    // With the bin at 0, what is drawn comes from the held peak alone: 200 x 0.99 = 198, 198 x
    // 0.99 = 196.02, then 194.
    engine.fftData[100] = 0;
    const int x = tuning::columnPixel(100, tuning::xScale(1023, 1024));
    for (const int held : {198, 196, 194}) {
        dataMessage();
        EXPECT_EQ(at(*m.tuning().Waterfall, x, 0), mono(held));
    }
    m.tuning().RcvHistoryCheckbox->setChecked(false);
    dataMessage();
    EXPECT_EQ(at(*m.tuning().Waterfall, x, 0), mono(0));
}

TEST_F(WaterfallTest, TheSpectrumPlotsEachValueAtItsHeight)
{
    MorvaneMain &m = startDrawing();
    config::selectPskOption(config::PskOption::RcvDisplay, 1);
    for (int bin = 0; bin < tuning::kBins; ++bin)
        engine.fftData[std::size_t(bin)] = (bin * 7) % 64;
    dataMessage();
    const float scale = tuning::xScale(1023, 1024);
    const QRgb trace = lineRgb(psk::PSKXcvr::GetSpectrumDisplayColor());
    for (const int column : {10, 200, 600, 1000}) {
        // Column 10 has 70 % 64 = 6 and is plotted in row 58; column 200 has 56 and row 8. A value
        // of 0 would give row 64, below the picture, and none of the four columns has it.
        const int v = (column * 7) % 64;
        EXPECT_EQ(at(*m.tuning().Waterfall, tuning::columnPixel(column, scale),
                     tuning::nearest(64.0 / 64 * (64 - v))),
                  trace)
            << column;
    }
}

TEST_F(WaterfallTest, TracesAreStripesWithEdgesAndTheTransmitTraceOnlyWhenNotNetted)
{
    MorvaneMain &m = startDrawing();
    config::setWaterfallChannelId(config::WaterfallChannelId::Traces);
    config::setBackgroundOptimization(0);
    config::loadPskSlider(config::PskSlider::TraceWidth, 8);
    psk::PSKXcvr::SetPaneEnabled(1, false);
    psk::PSKXcvr::SetPaneEnabled(2, false);
    engine.fftData.fill(100);
    dataMessage();
    // Channel 0 at 1500 Hz: bin 384, pixel 382; a stripe 15 pixels wide.
    const QRgb pane = lineRgb(display::PSKDisplay::GetPaneColor(0));
    // The centre 382 has 7 pixels on each side: 375 and 389 are the black edges, and the pane
    // colour fills what lies between. Just outside, the waterfall's own grey shows.
    EXPECT_EQ(at(*m.tuning().Waterfall, 375, 0), qRgb(0, 0, 0));
    EXPECT_EQ(at(*m.tuning().Waterfall, 389, 0), qRgb(0, 0, 0));
    for (int x = 376; x <= 388; ++x)
        EXPECT_EQ(at(*m.tuning().Waterfall, x, 0), pane) << x;
    EXPECT_EQ(at(*m.tuning().Waterfall, 374, 0), mono(100));
    EXPECT_EQ(at(*m.tuning().Waterfall, 390, 0), mono(100));

    // The transmit frequency at 1000 Hz: bin 256, pixel 254.
    psk::PSKXcvr::UpdateTransmitFrequency(1000);
    dataMessage();
    EXPECT_EQ(at(*m.tuning().Waterfall, 254, 0), mono(100));
    m.psk().TXFreqLock->setChecked(false);
    psk::PSKXcvr::UpdateTransmitFrequency(1000);
    dataMessage();
    EXPECT_EQ(at(*m.tuning().Waterfall, 254, 0), qRgb(255, 0, 0));
    EXPECT_EQ(at(*m.tuning().Waterfall, 247, 0), qRgb(0, 0, 0));
}

TEST_F(WaterfallTest, HeightZeroDrawsNothingButStillTakesStrengthSamples)
{
    MorvaneMain &m = startDrawing();
    config::setWaterfallChannelId(config::WaterfallChannelId::Traces);
    m.tuning().VerticalHeight->setText("0.0");
    m.tuning().Waterfall->clearPicture(QColor(9, 9, 9));
    engine.fftData.fill(128);
    // Four lines make one strength sample, so these record 128 once although nothing is painted.
    // The fifth line, at level 99, opens the squelch and the label shows the average.
    for (int i = 0; i < 4; ++i)
        dataMessage();
    for (const int x : {1, 382, 700})
        EXPECT_EQ(at(*m.tuning().Waterfall, x, 0), qRgb(9, 9, 9)) << x;
    engine.signalLevel = 99;
    dataMessage();
    // One sample of 128 among five: 128 / 5 x 100 / 256.
    EXPECT_EQ(m.tuning().SignalStrengthLabel->text(), "10");
}

TEST_F(WaterfallTest, MarkersStandOnTheStripAndTheVectorDisplayDrawsSpokes)
{
    MorvaneMain &m = startDrawing();
    m.tuning().FreqMarkers->show();
    psk::PSKXcvr::SetPaneEnabled(1, false);
    psk::PSKXcvr::SetPaneEnabled(2, false);
    engine.vectorData = {1000, 0};
    dataMessage();
    // Channel 0's triangle at pixel 382 with a base 4 each side, 5 rows down.
    const QRgb pane = lineRgb(display::PSKDisplay::GetPaneColor(0));
    EXPECT_EQ(at(*m.tuning().FreqMarkers, 382, 0), pane);
    EXPECT_EQ(at(*m.tuning().FreqMarkers, 378, 5), pane);
    EXPECT_EQ(at(*m.tuning().FreqMarkers, 386, 5), pane);
    EXPECT_NE(at(*m.tuning().FreqMarkers, 390, 5), pane);

    const PictureBox &vector = *m.tuning().VectorDisplay;
    const QRgb trace = lineRgb(psk::PSKXcvr::GetSpectrumDisplayColor());
    const int cx = tuning::nearest(vector.width() / 2.0);
    const int cy = tuning::nearest(vector.height() / 2.0);
    for (int x = cx; x < vector.width(); ++x)
        EXPECT_EQ(at(vector, x, cy), trace) << x;
    // The spoke runs to the right alone: 3 pixels left of the centre and 3 above it there is no
    // trace.
    EXPECT_NE(at(vector, cx - 3, cy), trace);
    EXPECT_NE(at(vector, cx, cy - 3), trace);
}

TEST_F(WaterfallTest, TheSignalBarFollowsTheLevelAndTheSquelch)
{
    MorvaneMain &m = startDrawing();
    const PictureBox &bar = *m.tuning().SignalStrengthControl;
    const QRgb paneColour = m.panes().PanelID[0]->palette().color(QPalette::Window).rgb();
    // Quality is the level scaled from 99 to 100 and rounded: 50 x 100 / 99 = 50.5 reads 51, and
    // 49 gives 49.49 and reads 49. Below 50 the strength label is emptied and the bar turns red.
    struct Case
    {
        qint32 level;
        const char *quality;
        bool strengthShown;
        QRgb colour;
    };
    const Case cases[] = {
        {99, "100", true, paneColour},
        {50, "51", true, paneColour},    // at the threshold
        {49, "49", false, qRgb(255, 0, 0)}, // one below
    };
    engine.fftData.fill(128);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        engine.signalLevel = c.level;
        dataMessage();
        EXPECT_EQ(m.tuning().SignalQualityLabel->text(), c.quality);
        EXPECT_EQ(m.tuning().SignalStrengthLabel->text().isEmpty(), !c.strengthShown);
        EXPECT_EQ(at(bar, 2, 2), c.colour);
    }
    // The last case was level 49, whose bar does not reach the right end; level 99 fills it.
    EXPECT_EQ(at(bar, bar.width() - 1, 2), qRgb(0, 0, 0));
    engine.signalLevel = 99;
    dataMessage();
    EXPECT_EQ(at(bar, bar.width() - 1, 2), paneColour);

    // Five samples of 128 in every window bin read 50.
    for (int i = 0; i < 20; ++i)
        dataMessage();
    EXPECT_EQ(m.tuning().SignalStrengthLabel->text(), "50");
}

TEST_F(WaterfallTest, AFailingDrawingIsReportedOnceAMinuteNotPerLine)
{
    startDrawing();
    // 30000 in every bin: the strength window's sum does not fit 16 bits.
    engine.fftData.fill(30000);
    const auto reports = [] {
        return logTexts().filter("in module PSKXcvr.UpdateWaterfallDisplay").size();
    };
    const auto repeats = [] { return logTexts().filter("last error repeated").size(); };
    // At four lines a sample, twenty lines fail five times. The first failure is reported with its
    // State and Mag lines, the other four are just counted.
    for (int i = 0; i < 4 * 5; ++i)
        dataMessage();
    EXPECT_EQ(reports(), 1);
    EXPECT_EQ(logTexts().filter("                               State = 10").size(), 1);
    EXPECT_EQ(logTexts().filter(QRegularExpression("^ {33}Mag = ")).size(), 1);
    EXPECT_EQ(repeats(), 0);

    // More than a minute after 12:00:00, the next failure brings out the count, 4 + 1 = 5, without
    // a second full report.
    clock.set(QDateTime(QDate(2024, 5, 1), QTime(12, 1, 1), Qt::UTC));
    for (int i = 0; i < 4; ++i)
        dataMessage();
    EXPECT_EQ(reports(), 1);
    EXPECT_EQ(logTexts().filter("PSKXcvr.UpdateWaterfallDisplay: last error repeated 5 times").size(),
              1);
}

} // namespace
