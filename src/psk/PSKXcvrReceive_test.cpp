/*
 * Runs the PSK receive and transmit paths end to end and checks what arrives in the receive panes
 * and in the waterfall picture. Each test chooses its audio first, a generated recording or a
 * loopback, and only then starts the program, tunes it and steps a sample clock until enough audio
 * has passed. Time is therefore counted in samples at 8000 a second. The waterfall tests share a
 * fixture that sets the display up and then draws it line by line from the same clocked audio.
 */
#include "config/LiveSettings.h"
#include "display/FrameCaption.h"
#include "display/PSKDisplay.h"
#include "display/ReceivePanes.h"
#include "platform/AudioDevices.h"
#include "platform/SampleClock.h"
#include "platform/WavFile.h"
#include "psk/PSKXcvrState.h"
#include "tuning/PictureBox.h"
#include "psk/PskFixture.h"
#include "psk/RealEngineFixture.h"
#include "psk/PskPanel.h"
#include "tuning/TuningPanel.h"
#include "pskengine/EngineCalls.h"
#include "pskengine/FakePttLine.h"
#include "pskengine/MessageSink.h"
#include "pskengine/PskSignal.h"
#include "pskengine/SoundCardEngine.h"
#include "tuning/TuningGeometry.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextEdit>
#include <cmath>
#include <functional>

using mainwindow::MorvaneMain;

TEST_F(RealEngineTest, ASignalAtTheInputIsDecodedIntoItsChannelsPaneAlone)
{
    // One threshold serves all three channels, so the only thing that separates them in this test
    // is the frequency each one listens on.
    constexpr qint32 kSquelch = 50;
    const std::string text = "CQ CQ de TEST pse k";
    pskengine::PskSignalOptions options;
    options.code = 0;
    options.frequencyHz = 1500;
    options.text = text;
    options.idleSeconds = 1.0;
    useFileInput(pskengine::generatePskSignal(options));

    MorvaneMain &main = startIn("0");
    ASSERT_TRUE(psk::PSKXcvr::GetPSKEnabled());
    // As the operator's receive settings tune them: a squelch on every
    // channel, so that a quiet one prints nothing.
    for (qint32 channel = 0; channel < 3; ++channel)
        pskengine::fnSetSquelchThreshold(kSquelch, 0, channel);
    // Channels 1 and 2 are put 700 Hz below and above the 1500 Hz signal, so text in their panes
    // would mean a channel decodes outside its own frequency. Channel 0 is not tuned here: the
    // test relies on startup leaving it on the signal.
    pskengine::fnSetRXFrequency(800, 0, 1);
    pskengine::fnSetRXFrequency(2200, 0, 2);
    runToEnd();

    const QTextEdit &pane = *main.panes().Display[0];
    EXPECT_EQ(pane.toPlainText(), QString::fromLatin1(text.c_str()));
    // With the cursor at the end of the document, charFormat() gives the format of the character
    // before it, so this checks the colour of the last decoded character.
    QTextCursor cursor(pane.document());
    cursor.movePosition(QTextCursor::End);
    EXPECT_EQ(cursor.charFormat().foreground().color(), QColor(255, 255, 0));
    EXPECT_EQ(main.panes().Display[1]->toPlainText(), "");
    EXPECT_EQ(main.panes().Display[2]->toPlainText(), "");
    psk::PSKXcvr::Disable();
}

TEST_F(RealEngineTest, TypedTextGoesOutAndComesBackOnTheChannelOfItsFrequency)
{
    // The run limits below are counted in samples, so 5 * kSecond is 40000 samples.
    constexpr qint64 kSecond = 8000;
    constexpr qint32 kSquelch = 50;
    useLoopback();
    MorvaneMain &main = startIn("4");
    main.modes.setMode(common::OperatingMode::PSK31);
    ASSERT_TRUE(psk::PSKXcvr::GetPSKEnabled());
    const double channelHz[] = {800, 1500, 2200};
    for (qint16 channel = 0; channel < 3; ++channel) {
        psk::PSKXcvr::SetChannelReceiveFrequency(channel, channelHz[channel]);
        pskengine::fnSetSquelchThreshold(kSquelch, 0, channel);
    }
    psk::PSKXcvr::SelectActiveChannel(0, false);
    // With the lock off, the transmitter can stay at 1500 Hz, the frequency of channel 1, while
    // channel 0 at 800 Hz is the active one. This keeps the echo and the decoded text in different
    // panes.
    main.psk().TXFreqLock->setChecked(false);
    psk::PSKXcvr::UpdateXCVRMode(1);
    psk::PSKXcvr::UpdateTransmitFrequency(1500);
    psk::PSKXcvr::SetTransmitFrequency();

    // Part of the text is typed before transmission starts and part while it is on. F4 is pressed
    // straight after the second part, so the test also requires that pending text is sent before
    // transmission ends.
    type(main, "CQ de");
    keys(main, Qt::Key_F2);
    ASSERT_TRUE(runUntil([] { return psk::PSKXcvr::Transmitting(); }, 5 * kSecond));
    type(main, " TEST");
    keys(main, Qt::Key_F4);
    ASSERT_TRUE(runUntil([] { return !psk::PSKXcvr::Transmitting(); }, 30 * kSecond));
    // The condition never holds, so this runs the full 16000 samples. The result is ignored
    // because using up the time is the purpose.
    runUntil([] { return false; }, 2 * kSecond); // the receiver's delay

    const auto lastColour = [](const QTextEdit &pane) {
        QTextCursor cursor(pane.document());
        cursor.movePosition(QTextCursor::End);
        return cursor.charFormat().foreground().color();
    };
    // Pane colours are packed with red in the lowest byte and blue in the third: 0x00FFFF gives
    // red 255, green 255, blue 0, which is yellow.
    const auto colourOf = [](qint32 bgr) {
        return QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff);
    };
    EXPECT_EQ(main.panes().Display[1]->toPlainText(), "CQ de TEST");
    EXPECT_EQ(lastColour(*main.panes().Display[1]), colourOf(display::PSKDisplay::GetPaneColor(1)));
    EXPECT_EQ(main.panes().Display[2]->toPlainText(), "");
    // The echo begins a line of its own, as every change to transmitted text does.
    EXPECT_EQ(main.panes().Display[0]->toPlainText(), "\nCQ de TEST");
    EXPECT_EQ(lastColour(*main.panes().Display[0]),
              colourOf(display::PSKDisplay::GetTransmittedTextColor()));
    EXPECT_EQ(main.Keyboard->toPlainText(), "");
    EXPECT_FALSE(psk::PSKXcvr::Transmitting());
    EXPECT_TRUE(main.psk().StartXmitCmd->isEnabled());
    psk::PSKXcvr::Disable();
}

TEST_F(RealEngineTest, FromTheStoredFrequenciesTypedTextComesBackOnItsChannel)
{
    constexpr qint64 kSecond = 8000;
    // The values must be stored before startIn, because the test makes no tuning call afterwards
    // and the state checks below expect them to have been loaded at startup.
    platform::SettingsStore &store = platform::settingsFor("Morvane");
    store.setValue("Receiver", "Frequency0", "800");
    store.setValue("Receiver", "Frequency1", "1500");
    store.setValue("Receiver", "Frequency2", "2200");
    store.setValue("Transmitter", "Frequency", "1500");
    // Netted (the default), the transmitter would follow channel 0.
    store.setValue("Transmitter", "Lock", "0");
    useLoopback();
    MorvaneMain &main = startIn("4");
    main.modes.setMode(common::OperatingMode::PSK31);
    ASSERT_TRUE(psk::PSKXcvr::GetPSKEnabled());
    EXPECT_EQ(psk::PSKXcvr::state().ReceiveFrequencyHz,
              (std::array<double, 3>{800, 1500, 2200}));
    EXPECT_EQ(psk::PSKXcvr::state().TransmitFrequencyHz, 1500);

    type(main, "CQ de");
    keys(main, Qt::Key_F2);
    ASSERT_TRUE(runUntil([] { return psk::PSKXcvr::Transmitting(); }, 5 * kSecond));
    type(main, " TEST");
    keys(main, Qt::Key_F4);
    ASSERT_TRUE(runUntil([] { return !psk::PSKXcvr::Transmitting(); }, 30 * kSecond));
    runUntil([] { return false; }, 2 * kSecond); // the receiver's delay

    EXPECT_EQ(main.panes().Display[1]->toPlainText(), "CQ de TEST");
    EXPECT_EQ(main.panes().Display[2]->toPlainText(), "");
    EXPECT_EQ(main.panes().Display[0]->toPlainText(), "\nCQ de TEST");
}

namespace {

// Samples are clamped to the range -1 to 1, so an amplitude above 1 gives flat peaks like those of
// an overloaded input. At 1.5 the wave is flat wherever the sine exceeds two thirds.
std::vector<float> tone(double hz, double amplitude, double seconds)
{
    std::vector<float> samples(std::size_t(seconds * 8000));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(std::clamp(amplitude * std::sin(2 * M_PI * hz * double(i) / 8000), -1.0,
                                      1.0));
    return samples;
}

} // namespace

// Data messages drawn as they come, until `lines` have been drawn.
class RealWaterfallTest : public RealEngineTest
{
protected:
    // Sideband 1 is upper and 0 is lower. The width of 1023 pixels must agree with the xScale call
    // in the test that looks for the tone's column.
    MorvaneMain &startDrawing(qint16 sideband)
    {
        MorvaneMain &m = startIn("0");
        m.tuning().VerticalHeight->setText("1.0");
        m.tuning().Waterfall->resize(1023, 64);
        psk::PSKXcvr::InitializeWaterfallSpectrum();
        psk::PSKXcvr::InitializePSKWaterfallColorTable(0);
        psk::PSKXcvr::UpdateXCVRMode(sideband);
        config::setWaterfallChannelId(config::WaterfallChannelId::Markers);
        m.psk().TXFreqLock->setChecked(true);
        return m;
    }

    // Advances one engine block at a time and lets Qt deliver what the engine posted. An active
    // DataTimer means a line is waiting, so its handler is called directly and the line is
    // counted. A failed ASSERT leaves only this helper, not the calling test.
    void drawLines(int lines)
    {
        MorvaneMain &m = MorvaneMain::instance();
        for (int drawn = 0; drawn < lines;) {
            ASSERT_TRUE(clock.runFor(pskengine::SoundCardEngine::kBlockSamples));
            QCoreApplication::processEvents();
            if (m.psk().DataTimer.isActive()) {
                m.psk().DataTimer_Timer();
                ++drawn;
            }
        }
    }
};

// Upper sideband column 384 is 1500 Hz at 3.90625 Hz a column, and lower sideband mirrors it
// across 1024 columns: 1023 - 384 = 639.
TEST_F(RealWaterfallTest, AToneIsTheBrightestPixelOfItsColumnInBothSidebands)
{
    struct Case
    {
        qint16 sideband;
        int column;
    };
    for (const Case c : {Case{1, 384}, Case{0, 639}}) {
        SCOPED_TRACE(c.sideband);
        // Called by hand, with TearDown at the end of the pass, so that each sideband gets its own
        // start in addition to the pair gtest runs around the whole body.
        SetUp();
        useFileInput(tone(1500, 0.3, 3));
        MorvaneMain &m = startDrawing(c.sideband);
        drawLines(10);
        // The middle of the brightest run of row 0.
        const QImage &row = m.tuning().Waterfall->picture();
        // Equal pixels extend the run only when adjacent. For brightness 5, 9, 9, 4, 9 at x = 1 to
        // 5 the run is 2 to 3 and its middle 2.5; the later 9 is ignored.
        int best = -1;
        int first = 0;
        int last = 0;
        for (int x = 1; x < row.width(); ++x) {
            const int v = qGray(row.pixel(x, 0));
            if (v > best) {
                best = v;
                first = last = x;
            } else if (v == best && last == x - 1) {
                last = x;
            }
        }
        const int expected = tuning::columnPixel(c.column, tuning::xScale(1023, 1024));
        EXPECT_NEAR((first + last) / 2.0, expected, 1.0) << best;
        psk::PSKXcvr::Disable();
        TearDown();
    }
}

TEST_F(RealWaterfallTest, AClippedRecordingShowsTheOverloadWarning)
{
    useFileInput(tone(1500, 1.5, 3));
    MorvaneMain &m = startDrawing(1);
    drawLines(1);
    // The warning is expected with the second drawn line and not with the first, so both the delay
    // and the final caption are checked.
    EXPECT_NE(m.ReceiveFrame->title(), "Receive soundcard overload!");
    drawLines(1);
    EXPECT_EQ(m.ReceiveFrame->title(), "Receive soundcard overload!");
    EXPECT_EQ(display::frameCaptionColour(m.ReceiveFrame), QColor(255, 0, 0));
    psk::PSKXcvr::Disable();
}
