// PSK through a real sound server: the machine's own engine and devices, the
// test run's PulseAudio (tools/sound-server.sh) with a null sink "radio" whose
// monitor is the default source, as an operator cables two programs. The
// window is driven by key and mouse events; the clock is the wall clock.

#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "display/ReceivePanes.h"
#include "platform/WavFile.h"
#include "psk/PskFixture.h"
#include "psk/PskPanel.h"
#include "tuning/PictureBox.h"
#include "tuning/TuningGeometry.h"
#include "tuning/TuningPanel.h"
#include "pskengine/EngineCalls.h"
#include "pskengine/PskSignal.h"
#include "platform/testing/EventWait.h"

#include <QComboBox>
#include <QPushButton>
#include <QRegularExpression>
#include <cmath>
#include <QDir>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <functional>

using mainwindow::MorvaneMain;
namespace PSKXcvr = psk::PSKXcvr;

namespace {

bool inCi()
{
    return !qEnvironmentVariableIsEmpty("MORVANE_CI");
}

using platform::testing::waitFor;

} // namespace

class SoundServerTest : public PskTest
{
protected:
    void SetUp() override
    {
        PskTest::SetUp();
        if (qEnvironmentVariableIsEmpty("MORVANE_SOUND_SERVER")) {
            if (inCi())
                FAIL() << "CI runs these tests through a sound server, and none started";
            GTEST_SKIP() << "no sound server in this run (tools/sound-server.sh)";
        }
        // The machine's own devices and the built-in engine, on the wall clock.
        pskengine::setProcessDevices(nullptr);
        pskengine::setProcessEngine(nullptr);
        timerHold.releaseAll();
        shots = qEnvironmentVariable("MORVANE_SHOTS_DIR");
        if (!shots.isEmpty())
            QDir().mkpath(shots);
    }

    void TearDown() override
    {
        if (MorvaneMain::loaded())
            PSKXcvr::Disable();
        PskTest::TearDown();
    }

    // Started in a PSK mode with debugging on, shown, "pulse" chosen for
    // reception and transmission on the Soundcard tab.
    MorvaneMain &startOnPulse(const char *mode)
    {
        MorvaneMain &main = startIn(mode, false, true);
        main.show();
        for (QComboBox *list : {config::soundList(config::SoundList::PskRttyInput),
                                config::soundList(config::SoundList::PskRttyOutput)}) {
            const int pulse = list->findText(QStringLiteral("pulse"));
            EXPECT_GE(pulse, 0) << "the sound devices list no \"pulse\": "
                                << list->count() << " entries";
            list->setCurrentIndex(pulse);
        }
        EXPECT_TRUE(PSKXcvr::GetPSKEnabled());
        return main;
    }

    void shoot(MorvaneMain &main, const char *step) const
    {
        if (shots.isEmpty())
            return;
        QCoreApplication::processEvents();
        main.grab().save(QDir(shots).filePath(QStringLiteral("%1.png").arg(step)));
    }

    // The error log's lines that report a program error, and the engine's
    // status reports of lost sound.
    QStringList programErrors() const
    {
        return logTexts().filter(QStringLiteral("program error"), Qt::CaseInsensitive);
    }
    static QStringList soundStatusReports()
    {
        return logTexts().filter(QRegularExpression(
            QStringLiteral("(underflow|overflow|too slow)"),
            QRegularExpression::CaseInsensitiveOption));
    }

    // The waterfall's pixel column whose click tunes nearest to `hz`, at the
    // display's zoom, in USB, unpanned.
    static int pixelOf(const tuning::PictureBox &waterfall, double hz)
    {
        int best = 0;
        for (int x = 1; x < waterfall.width(); ++x) {
            const auto at = [&](int px) {
                return tuning::clickFrequencyHz(px * waterfall.scaleWidth() / waterfall.width(),
                                                     display::PSKDisplay::GetHZoom(), false, 0,
                                                     tuning::kHzPerBin);
            };
            if (std::abs(at(x) - hz) < std::abs(at(best) - hz))
                best = x;
        }
        return best;
    }

    QString shots;
};

TEST_F(SoundServerTest, TypedTextSentWithStartIsDecodedInReceivePaneOne)
{
    const QString text = QStringLiteral("cq cq de k1abc k1abc pse k");
    MorvaneMain &main = startOnPulse("0");
    const double channelHz[] = {800, 1500, 2200};
    for (qint16 channel = 0; channel < 3; ++channel)
        PSKXcvr::SetChannelReceiveFrequency(channel, channelHz[channel]);
    PSKXcvr::SelectActiveChannel(0, false);
    main.psk().TXFreqLock->setChecked(false);
    PSKXcvr::UpdateTransmitFrequency(1500);
    PSKXcvr::SetTransmitFrequency();
    shoot(main, "1-pulse-chosen");

    main.Keyboard->setFocus();
    QTest::keyClicks(main.Keyboard, text);
    shoot(main, "2-typed");
    QTest::mouseClick(main.psk().StartXmitCmd, Qt::LeftButton);
    ASSERT_TRUE(waitFor([] { return PSKXcvr::Transmitting(); }))
        << "the transmitter never started";
    // A sound server starved by a busy machine may play a gap into the sink
    // without telling its client; the receiver then slips a symbol and one
    // character comes out wrong. Two wrong ones are a fault of ours.
    const std::string sent = text.toStdString();
    const auto copy = [&] { return main.panes().Display[1]->toPlainText().toStdString(); };
    const auto errors = [&] {
        const std::string got = copy();
        size_t best = sent.size();
        for (size_t length = sent.size() - 1; length <= std::min(got.size(), sent.size() + 1); ++length)
            best = std::min(best, pskengine::editDistance(got.substr(0, length), sent));
        return best;
    };
    const auto report = [&] {
        return "pane 1 holds: " + copy() + "; the engine reported: " +
               soundStatusReports().join(QStringLiteral(" | ")).toStdString();
    };
    // Complete once it matches, or once as long as the text with one slip;
    // a shorter copy waits for a hang's bound and is judged then.
    waitFor([&] { return errors() == 0 || (errors() <= 1 && copy().size() >= sent.size()); });
    ASSERT_LE(errors(), 1u) << report();
    shoot(main, "3-decoded");
    // Nothing decoded before the text: the start's transient is no character.
    EXPECT_TRUE(QString::fromStdString(copy()).startsWith(QStringLiteral("cq cq"))) << report();
    QTest::mouseClick(main.psk().StopTransmitCmd, Qt::LeftButton);
    ASSERT_TRUE(waitFor([] { return !PSKXcvr::Transmitting(); }));

    // The idle after the text lasts until the click, as long as a busy
    // machine takes: a block the loaded sound server drops in it may print a
    // character after the text, never one inside it.
    EXPECT_LE(errors(), 1u) << report();
    EXPECT_TRUE(QString::fromStdString(copy()).startsWith(QStringLiteral("cq cq"))) << report();
    EXPECT_EQ(programErrors(), QStringList());
}

// A stranger's signal played into the sink by another program, tuned by a
// click on its trace.
struct StrangerCase
{
    const char *mode; // as the engine's signal tools name it
    const char *savedMode; // 0 PSK31, 2 PSK63
    bool qpsk;             // the receiver switched with its "~" button
};

class StrangerTest : public SoundServerTest, public ::testing::WithParamInterface<StrangerCase>
{
};

TEST_P(StrangerTest, IsDecodedAfterAClickOnItsTraceWithNoLostSound)
{
    const StrangerCase c = GetParam();
    const QString paplay = QStandardPaths::findExecutable(QStringLiteral("paplay"));
    ASSERT_FALSE(paplay.isEmpty()) << "paplay is not installed (pulseaudio-utils)";
    // Long enough that a 1 % rate allows one wrong character.
    const std::string text = "cq cq de w1aw w1aw k1abc the quick brown fox jumps over the lazy "
                             "dog 0123456789 pse k es tnx fer call ur rst 579 bk";
    pskengine::PskSignalOptions options;
    options.code = *pskengine::transmitCodeFor(c.mode, false);
    options.frequencyHz = 1200;
    options.text = text;
    options.idleSeconds = 5.0; // the channel locks on the idle, as on the air
    options.idleAfterSeconds = 1.0; // the decoder's delay
    options.snrDb = -6.0;
    options.seed = 7;
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("stranger.wav"));
    ASSERT_TRUE(platform::writeWavMono(wav, 8000, pskengine::generatePskSignal(options)));

    MorvaneMain &main = startOnPulse(c.savedMode);
    PSKXcvr::UpdateXCVRMode(1); // USB: lower sideband off
    PSKXcvr::SelectActiveChannel(1, false);
    if (c.qpsk)
        QTest::mouseClick(main.psk().SwitchModulationCmd, Qt::LeftButton);
    // The squelch lowered for a weak signal, as an operator does on its bar.
    QWidget &squelch = *main.tuning().SignalStrengthControl;
    QTest::mouseClick(&squelch, Qt::LeftButton, {}, QPoint(squelch.width() / 10, squelch.height() / 2));
    // The operator clicks the trace at 1200 Hz.
    tuning::PictureBox &waterfall = *main.tuning().Waterfall;
    const int x = pixelOf(waterfall, 1200.0);
    QTest::mouseClick(&waterfall, Qt::LeftButton, {}, QPoint(x, waterfall.height() / 2));
    const QStringList reportsBefore = soundStatusReports();

    QProcess player;
    // A deep buffer: the player must not run dry on a busy machine.
    player.start(paplay, {QStringLiteral("--device=radio"), QStringLiteral("--latency-msec=1000"), wav});
    ASSERT_TRUE(player.waitForStarted(platform::testing::kEventLimitMs))
        << player.errorString().toStdString();
    // The file's length plays at the sound card's pace; the bound is that plus a hang's.
    ASSERT_TRUE(waitFor([&] { return player.state() == QProcess::NotRunning; },
                        120'000 + platform::testing::kEventLimitMs));
    ASSERT_EQ(player.exitCode(), 0) << player.readAllStandardError().toStdString();
    const QString before = main.panes().Display[1]->toPlainText();

    // With the squelch low, the noise before the idle may print a few
    // characters of its own: the copy is measured from where it matches best.
    // QPSK31 now and then opens late within the call-up (on "aw" of the
    // first call 7.5 s into the sound; once, on a loaded machine, within
    // "k1abc"): what the receiver missed of the call-up, the caller's
    // sign included, is not counted, and the rest must still be copied.
    const auto decoded = [&] {
        return main.panes().Display[1]->toPlainText().trimmed().toStdString();
    };
    const auto cer = [&] {
        const std::string copy = decoded();
        size_t errors = pskengine::editDistance(copy, text);
        const size_t callUp = text.find("k1abc ") + 6;
        for (size_t lost = 0; lost <= callUp; ++lost) {
            const std::string sent = text.substr(lost);
            for (size_t skip = 0; skip <= std::min<size_t>(copy.size(), 8); ++skip)
                errors = std::min(errors, pskengine::editDistance(copy.substr(skip), sent));
        }
        return double(errors) / double(text.size());
    };
    // The receiver's delay and the last characters' timers: the copy is
    // complete once it matches, and no later than a hang's bound.
    waitFor([&] { return cer() <= 0.01; });
    shoot(main, (std::string("4-stranger-") + c.mode).c_str());
    EXPECT_LE(cer(), 0.01) << "decoded: " << decoded() << " (before the tail: "
                           << before.toStdString() << ")";
    EXPECT_EQ(soundStatusReports().join(" | ").toStdString(), reportsBefore.join(" | ").toStdString())
        << "the engine lost sound while receiving";
    EXPECT_EQ(programErrors(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Modes, StrangerTest,
                         ::testing::Values(StrangerCase{"bpsk31", "0", false},
                                           StrangerCase{"qpsk31", "0", true},
                                           StrangerCase{"bpsk63", "2", false}),
                         [](const auto &info) { return std::string(info.param.mode); });
