/*
 * Checks the tuning display by reading pixels of the drawn frequency strip and by feeding mouse
 * and button handlers directly. The tests share one setup: a display 1023 pixels wide at zoom 1,
 * upper sideband, receiver at 14070 kHz, on which 256 scale units stand for 1000 Hz. Colours are
 * compared exactly, so ticks, markers and labels are told apart by colour. The band tests write a
 * definition file and let the transceiver read it, which settles the colours of the ticks.
 */
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "display/PaneColors.h"
#include "monitor/MonitorChannels.h"
#include "platform/AppFolders.h"
#include "platform/PromptService.h"
#include "tuning/PanTrack.h"
#include "psk/PskFixture.h"
#include "psk/PskPanel.h"
#include "tuning/TuningGeometry.h"
#include "tuning/TuningPanel.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

using mainwindow::MorvaneMain;
using tuning::PictureBox;

// Both values read the same with red and blue swapped, a green and a purple, so they do not test
// the byte order of the conversion.
constexpr qint32 kInside = 0x00AA00;  // sub-band colour, 0x00BBGGRR
constexpr qint32 kOutside = 0xAA00AA; // out-of-sub-band colour

// Settings keep a colour as 0x00BBGGRR and images as 0xAARRGGBB, so it has to be converted before
// it can be compared with a pixel.
QRgb scaleRgb(qint32 bgr)
{
    return display::toQColor(bgr).rgb();
}

// PSK31 in USB on the recording engine, a 1023-pixel tuning display at zoom 1.
class TuningTest : public PskTest
{
protected:
    void TearDown() override
    {
        // The band files would otherwise define bands for the next test. Removing a file that does
        // not exist merely returns false, so tests that wrote none pass through here too.
        QFile::remove(userBands());
        QFile::remove(defaultBands());
        platform::setShareFolderOverride(QString());
        PskTest::TearDown();
    }

    MorvaneMain &startTuning()
    {
        MorvaneMain &m = startIn("0");
        m.tuning().Waterfall->resize(1023, 64);
        m.tuning().Frequency->resize(1023, 30);
        psk::PSKXcvr::InitializeWaterfallSpectrum();
        psk::PSKXcvr::UpdateXCVRMode(1);
        config::setSubbandColor(0, kInside);
        config::setSubbandColor(1, kOutside);
        // Empty markers and an offset of 0 keep red bars and shifts out of the strip; a test that
        // wants one sets it afterwards.
        config::setSetupText(config::SetupText::PSKMarker0, QString());
        config::setSetupText(config::SetupText::PSKMarker1, QString());
        config::setPskText(config::PskText::PSKOffset, "0");
        m.frequency.XCVR_RXFreq->setText("14070");
        return m;
    }

    static QString userBands()
    {
        return platform::joinPath(platform::userFolder(), "Databases/PSKBands.txt");
    }
    static QString defaultBands()
    {
        return platform::joinPath(platform::userFolder(), "Databases/DefaultPSKBands.txt");
    }

    static void writeUserBands(const QByteArray &text)
    {
        // open does not create missing folders, so the folder has to be made first.
        QDir().mkpath(platform::joinPath(platform::userFolder(), "Databases"));
        QFile file(userBands());
        // A failed assertion leaves this helper but not the test that called it, which then goes
        // on without the file.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // The strip's pixel column under scale unit x, and how many pixels of it
    // from the bottom up have the colour.
    static int column(const MorvaneMain &m, int unit) { return m.tuning().Frequency->toPixelX(unit); }
    // Counts an unbroken run from the bottom row and stops at the first other colour, so 0 means
    // that the lowest pixel already differs.
    static int heightIn(const MorvaneMain &m, int pixel, QRgb colour)
    {
        const QImage &image = m.tuning().Frequency->picture();
        int n = 0;
        for (int y = image.height() - 1; y >= 0 && image.pixel(pixel, y) == colour; --y)
            ++n;
        return n;
    }

    static QString setting(const char *key)
    {
        // The fallback "none" tells a key that was not saved apart from one saved as empty text.
        return platform::settingsFor("Morvane").value("Display", key, "none");
    }
};

TEST_F(TuningTest, TheScaleTicksEveryHundredHertzAndStopsAboveTheLimit)
{
    MorvaneMain &m = startTuning();
    psk::PSKXcvr::DrawFrequencyScale();
    const QRgb tick = scaleRgb(kInside);
    // Ticks stand one unit right of their position.
    for (const int x : {0, 256, 512, 768})
        EXPECT_EQ(heightIn(m, column(m, x + 1), tick), 20) << x;
    // Ticks are 20 pixels high on the full kilohertz, 10 on the half and 5 on the other hundreds.
    // At 256 units for 1000 Hz, 500 Hz falls on unit 128.
    for (const int x : {128, 384, 640, 896})
        EXPECT_EQ(heightIn(m, column(m, x + 1), tick), 10) << x;
    // 100 Hz is 25.6 units, drawn for position 26 and so found at 27. Unit 40 lies between the
    // ticks for 100 and 200 Hz and must be bare.
    EXPECT_EQ(heightIn(m, column(m, 27), tick), 5);
    EXPECT_EQ(heightIn(m, column(m, 40), tick), 0);

    // With the receiver at this frequency no tick may be left in any column, not even one from the
    // drawing before.
    m.frequency.XCVR_RXFreq->setText("148001");
    psk::PSKXcvr::DrawFrequencyScale();
    for (int x = 0; x < m.tuning().Frequency->width(); ++x)
        ASSERT_EQ(heightIn(m, x, tick), 0) << x;
}

TEST_F(TuningTest, AnAudioMarkerIsARedBarOnlyInsideThePassband)
{
    MorvaneMain &m = startTuning();
    const QRgb red = qRgb(255, 0, 0);
    config::setSetupText(config::SetupText::PSKMarker0, "1000");
    psk::PSKXcvr::DrawFrequencyScale();
    // 1000 Hz lies on unit 256, and the bar takes one unit to each side of it, 8 pixels high.
    for (const int x : {255, 256, 257})
        EXPECT_EQ(heightIn(m, column(m, x), red), 8) << x;
    EXPECT_EQ(heightIn(m, column(m, 254) - 1, red), 0);

    // Zero, a negative value, one beyond the passband and a text that is no number each draw
    // nothing. Each redraw must also remove the bar left by the 1000 Hz marker.
    for (const char *text : {"0", "-5", "4000", "abc"}) {
        config::setSetupText(config::SetupText::PSKMarker0, text);
        psk::PSKXcvr::DrawFrequencyScale();
        for (int x = 0; x < m.tuning().Frequency->width(); ++x)
            ASSERT_EQ(heightIn(m, x, red), 0) << text << " at " << x;
    }
}

TEST_F(TuningTest, TheCurrentBandsSegmentColoursTheTicks)
{
    // Written before the start, since this test does not call InitializeBandLimits itself.
    writeUserBands("\"20M\",14.070,14.099\n");
    MorvaneMain &m = startTuning();
    config::setSetupCheck(config::SetupCheck::BandSegment, 1);
    m.frequency.XCVR_RXFreq->setText("14069.5");
    psk::PSKXcvr::SetCurrentBandIndex("20M");
    ASSERT_EQ(psk::PSKXcvr::GetCurrentBandIndex(), 5);
    // From 14069.5 kHz: unit 103 is 100 Hz below the low edge, 128 on it.
    EXPECT_EQ(heightIn(m, column(m, 104), scaleRgb(kOutside)), 5);
    // The tick height follows the radio frequency, not the audio: 500 Hz above 14069.5 is 14070.0,
    // a full kilohertz, so unit 128 now has a tick of 20. The low edge itself counts as inside the
    // segment.
    EXPECT_EQ(heightIn(m, column(m, 129), scaleRgb(kInside)), 20);

    // No band: every tick in the sub-band colour, labels in the other.
    psk::PSKXcvr::SetCurrentBandIndex("");
    EXPECT_EQ(heightIn(m, column(m, 104), scaleRgb(kInside)), 5);
    const QImage &strip = m.tuning().Frequency->picture();
    bool labelInOutside = false;
    // Starts one pixel right of the tick at 129 and ends before the next one, so a pixel in the
    // other colour can only come from the label.
    for (int x = column(m, 129) + 1; x < column(m, 150); ++x) {
        for (int y = 0; y < strip.height(); ++y)
            labelInOutside = labelInOutside || strip.pixel(x, y) == scaleRgb(kOutside);
    }
    EXPECT_TRUE(labelInOutside);
}

TEST_F(TuningTest, TheBandFileDefinesBandsAndReportsBadRecordsInOneBox)
{
    startTuning();
    // Limits are in MHz in the file and in kHz when read back, 14.070 giving 14070. The lower-case
    // "20m" is accepted, and "11M" is passed over without a report. The bad "40M" record is
    // reported but does not keep the "15M" record after it from being read.
    writeUserBands("\"20m\",14.070,14.099\n\"11M\",27.0,27.4\n\"40M\",abc,7.040\n"
                   "\"15M\",21.070,21.090\n");
    const qsizetype before = prompts.asked().size();
    prompts.answerNext(platform::Msg::Ok);
    psk::PSKXcvr::InitializeBandLimits();
    EXPECT_TRUE(psk::PSKXcvr::BandDefined(5));
    EXPECT_EQ(psk::PSKXcvr::BandLowKHz(5), 14070);
    EXPECT_EQ(psk::PSKXcvr::BandHighKHz(5), 14099);
    EXPECT_TRUE(psk::PSKXcvr::BandDefined(7));
    EXPECT_FALSE(psk::PSKXcvr::BandDefined(3));
    ASSERT_EQ(prompts.asked().size(), before + 1);
    EXPECT_EQ(prompts.asked().back().title, "Morvane");
    EXPECT_EQ(prompts.asked().back().text,
              "error while reading PSK band segment definition file " + userBands() +
                  " entry for 40M - Type mismatch");

    // Neither the user's file nor a shipped default.
    QTemporaryDir emptyShare;
    platform::setShareFolderOverride(emptyShare.path());
    QFile::remove(userBands());
    QFile::remove(defaultBands());
    // Reading again with no file to find must also drop the bands defined above, so all twelve are
    // checked.
    psk::PSKXcvr::InitializeBandLimits();
    for (qint16 band = 0; band < 12; ++band)
        EXPECT_FALSE(psk::PSKXcvr::BandDefined(band)) << band;
}

// A file of the operator's that defines no band (garbage, another file
// saved under its name) gives way to the default segments, in one box that
// names both files; many bad records are summed up, not listed.
TEST_F(TuningTest, ABandFileThatDefinesNoBandGivesWayToTheDefaults)
{
    startTuning();
    QByteArray garbage;
    for (int i = 0; i < 40; ++i)
        garbage += "\x89PNG\x1a garbage " + QByteArray::number(i) + "\n";
    writeUserBands(garbage);
    const qsizetype before = prompts.asked().size();
    prompts.answerNext(platform::Msg::Ok);
    psk::PSKXcvr::InitializeBandLimits();
    ASSERT_EQ(prompts.asked().size(), before + 1);
    const QString text = prompts.asked().back().text;
    EXPECT_TRUE(text.contains(userBands())) << text.toStdString();
    EXPECT_TRUE(text.contains("used instead")) << text.toStdString();
    // No line break: the forty records are not listed when the whole file is given up.
    EXPECT_EQ(text.count('\n'), 0) << text.toStdString();
    EXPECT_TRUE(psk::PSKXcvr::BandDefined(5)); // the default file's 20 m segment
    EXPECT_EQ(psk::PSKXcvr::BandLowKHz(5), 14070);

    // One good record among forty bad ones: the bands it defines, the first
    // ten bad ones and a count of the rest.
    writeUserBands("\"20M\",14.080,14.090\n" + garbage);
    prompts.answerNext(platform::Msg::Ok);
    psk::PSKXcvr::InitializeBandLimits();
    ASSERT_EQ(prompts.asked().size(), before + 2);
    const QStringList lines = prompts.asked().back().text.split('\n');
    // Ten records listed and one closing line make 11, and 40 - 10 leaves the 30 named in it.
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines.back(), "and 30 more entries that could not be read");
    EXPECT_EQ(psk::PSKXcvr::BandLowKHz(5), 14080);
}

TEST_F(TuningTest, ZoomSetsThePanLimitAndItsSteps)
{
    MorvaneMain &m = startTuning();
    // At zoom 1 the whole range is in view, so there is nothing to pan over and the pan controls
    // are off.
    display::PSKDisplay::SetHZoom(1);
    EXPECT_FALSE(m.tuning().HorizontalPanBackground->isEnabled());
    EXPECT_FALSE(m.tuning().HorizontalPanDownCmd->isEnabled());
    EXPECT_FALSE(m.tuning().HorizontalPanUpCmd->isEnabled());
    // Zoom 1 is the lowest step, so a further click down leaves it there.
    m.tuning().HorizontalZoomDownCmd_Click();
    EXPECT_EQ(display::PSKDisplay::GetHZoom(), 1);

    struct Case
    {
        qint16 zoom;
        float limit;
        double step;
    };
    // The limit is the part of 4000 Hz that does not fit in view: 4000 - 4000 / 2 = 2000 and 4000
    // - 4000 / 4 = 3000. One click on the arrow moves a tenth of it, 200 or 300.
    for (const Case c : {Case{2, 2000, 200}, Case{4, 3000, 300}}) {
        display::PSKDisplay::SetHZoom(c.zoom);
        EXPECT_EQ(m.tuning().HorizontalZoom->text(), QString::number(c.zoom));
        EXPECT_EQ(m.tuning().HorizontalPanLimit, c.limit);
        EXPECT_TRUE(m.tuning().HorizontalPanBackground->isEnabled());
        m.tuning().HorizontalPanSlider->setLeft(0);
        m.tuning().HorizontalPanUpCmd_Click();
        EXPECT_DOUBLE_EQ(m.tuning().HorizontalPanSlider->left(), c.step);
    }
    // The loop ended at zoom 4, the highest step, so this click changes nothing.
    m.tuning().HorizontalZoomUpCmd_Click();
    EXPECT_EQ(display::PSKDisplay::GetHZoom(), 4);
    // A zoom of 3 is not among the steps and falls back to 1.
    display::PSKDisplay::SetHZoom(3);
    EXPECT_EQ(m.tuning().HorizontalZoom->text(), "1");
}

TEST_F(TuningTest, DraggingTheSliderStopsAtTheLimitAndSavesThePan)
{
    MorvaneMain &m = startTuning();
    display::PSKDisplay::SetHZoom(2);
    m.tuning().HorizontalPanSlider->setLeft(0);
    m.tuning().HorizontalPanBackground_MouseDown(1, 0, 100); // on the slider
    // The slider was taken hold of at 100, so 5000 would move it by 4900; it stops at the limit of
    // 2000. The pan is saved during the drag, before the button is released.
    m.tuning().HorizontalPanBackground_MouseMove(1, 0, 5000);
    EXPECT_DOUBLE_EQ(m.tuning().HorizontalPanSlider->left(), 2000);
    EXPECT_FALSE(m.tuning().HorizontalPanUpCmd->isEnabled());
    EXPECT_TRUE(m.tuning().HorizontalPanDownCmd->isEnabled());
    EXPECT_EQ(setting("TuningDisplayHorizontalPanPSK"), "2000");
    // 50.7 lies to the left of the point where the slider was held, which would put it below 0, so
    // it stops at 0.
    m.tuning().HorizontalPanBackground_MouseMove(1, 0, 50.7f);
    EXPECT_DOUBLE_EQ(m.tuning().HorizontalPanSlider->left(), 0);
    EXPECT_FALSE(m.tuning().HorizontalPanDownCmd->isEnabled());
    m.tuning().HorizontalPanBackground_MouseUp(1, 0, 50);
    // After the release a move no longer drags, even with the button number still passed.
    m.tuning().HorizontalPanBackground_MouseMove(1, 0, 900);
    EXPECT_DOUBLE_EQ(m.tuning().HorizontalPanSlider->left(), 0);
}

TEST_F(TuningTest, ClicksTuneTheChosenChannelOrTheTransmitter)
{
    MorvaneMain &m = startTuning();
    config::setSetupCheck(config::SetupCheck::WaterfallRightClickMode, 0);
    psk::PSKXcvr::SelectActiveChannel(0, false);
    engine.calls.clear();
    // The arguments are button, modifier keys and position. Position 256 is 1000 Hz and 512 is
    // 2000 Hz; the last word of the engine call names the channel.
    m.tuning().Waterfall_MouseDown(1, 4, 256); // Alt: the active channel
    EXPECT_EQ(engineCalls("fnSetRXFrequency 1000").size(), 1);
    EXPECT_TRUE(engineCalls("fnSetRXFrequency 1000").front().endsWith(" 0"));
    m.tuning().Waterfall_MouseDown(1, 3, 512); // Ctrl+Shift: channel 2, made active first
    EXPECT_EQ(psk::PSKXcvr::ActiveChannel(), 2);
    ASSERT_EQ(engineCalls("fnSetRXFrequency 2000").size(), 1);
    EXPECT_TRUE(engineCalls("fnSetRXFrequency 2000").front().endsWith(" 2"));

    m.psk().TXFreqLock->setChecked(true);
    engine.calls.clear();
    // The right button tunes the transmitter. It also unchecks the lock, which would otherwise tie
    // the transmit frequency to a receive channel.
    m.tuning().Waterfall_MouseDown(2, 0, 256);
    EXPECT_EQ(engineCalls("fnSetTXFrequency"), QStringList("fnSetTXFrequency 1000"));
    EXPECT_FALSE(m.psk().TXFreqLock->isChecked());

    pskStatus(1);
    engine.calls.clear();
    // During a transmission the same click sends no transmit frequency.
    m.tuning().Waterfall_MouseDown(2, 0, 512);
    EXPECT_EQ(engineCalls("fnSetTXFrequency"), QStringList());
}

TEST_F(TuningTest, WithBroadbandDecodingAStripClickAwayFromMarkersDoesNothing)
{
    MorvaneMain &m = startTuning();
    config::setMonitorEnabled(true);
    for (auto &record : psk::PSKXcvr::MonitorChannelArray())
        record.MarkerX = -1.0f;
    engine.calls.clear();
    platform::CallJournal::Clear();
    m.tuning().FreqMarkers_MouseDown(1, 0, 500);
    EXPECT_EQ(engineCalls("fnSetRXFrequency"), QStringList());
    EXPECT_TRUE(journal().filter("ActivateMonitoredChannel").isEmpty());

    // The strip as the display draws it: one unit a pixel.
    m.tuning().FreqMarkers->resize(1023, 10);
    m.tuning().FreqMarkers->setScale(1023, m.tuning().FreqMarkers->scaleHeight());
    // The three receive channels come first, so record 4 belongs to engine channel 4 + 3 = 7. A
    // marker at 501 is near enough to be met by a click at 500.
    psk::PSKXcvr::MonitorChannelArray()[4].MarkerX = 501.0f; // channel 7
    // The frequency the engine reports for channel 7. It must come back in the call for the active
    // channel, with a search range of 0.
    engine.rxFrequencyHz[7] = 643;
    m.tuning().FreqMarkers_MouseDown(1, 0, 500);
    // Channel 7's station moves into the active pane.
    EXPECT_TRUE(engineCalls("fnSetRXFrequency")
                    .contains(QStringLiteral("fnSetRXFrequency 643 0 %1")
                                  .arg(psk::PSKXcvr::ActiveChannel())))
        << engineCalls("fnSetRXFrequency").join(", ").toStdString();
}

TEST_F(TuningTest, HeightArrowsAtTheEnds)
{
    MorvaneMain &m = startTuning();
    // The top step: the click changes neither factor nor window height, but it turns the arrow
    // off.
    m.tuning().VerticalHeight->setText("8.0");
    const qint32 height = m.outerHeightTwips();
    m.tuning().VerticalHeightUpCmd_Click();
    EXPECT_EQ(m.tuning().VerticalHeight->text(), "8.0");
    EXPECT_EQ(m.outerHeightTwips(), height);
    EXPECT_FALSE(m.tuning().VerticalHeightUpCmd->isEnabled());

    m.tuning().VerticalHeight->setText("0.0");
    // Both arrows are switched on by hand, so that the click below has to turn the down arrow off
    // itself and leave the other one on.
    m.tuning().VerticalHeightUpCmd->setEnabled(true);
    m.tuning().VerticalHeightDownCmd->setEnabled(true);
    // Laid out for the hidden display first, as the click lays it out after.
    display::PSKDisplay::ResizeWindow();
    const qint32 before = m.outerHeightTwips();
    m.tuning().VerticalHeightDownCmd_Click();
    EXPECT_EQ(m.tuning().VerticalHeight->text(), "0.0");
    EXPECT_EQ(m.outerHeightTwips(), before);
    EXPECT_FALSE(m.tuning().VerticalHeightDownCmd->isEnabled());
    EXPECT_TRUE(m.tuning().VerticalHeightUpCmd->isEnabled());
    // The flag is raised only while the code resizes the window itself. If it stayed set, later
    // resizes would be ignored.
    EXPECT_FALSE(display::PSKDisplay::IgnoreResize());
}

TEST_F(TuningTest, AWindowTooTallForTheScreenKeepsItsHeightAndTheFactor)
{
    MorvaneMain &m = startTuning();
    m.tuning().VerticalHeight->setText("4.0");
    // At 15 twips a pixel, 100 pixels are 1500 twips, too few for the taller window that the next
    // step of the factor needs.
    screens.rects = {QRect(0, 0, 800, 100)}; // 1500 twips
    const qint32 height = m.outerHeightTwips();
    m.tuning().VerticalHeightUpCmd_Click();
    // The factor goes back to 4.0 together with the refused height, so the number shown still fits
    // the display.
    EXPECT_EQ(m.tuning().VerticalHeight->text(), "4.0");
    EXPECT_EQ(m.outerHeightTwips(), height);
    EXPECT_FALSE(display::PSKDisplay::IgnoreResize());
}

} // namespace
