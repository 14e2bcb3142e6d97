#include "platform/AudioDevices.h"
#include "platform/SampleClock.h"
#include "platform/WavFile.h"
#include "psk/PskFixture.h"
#include "pskengine/EngineCalls.h"
#include "pskengine/FakePttLine.h"
#include "pskengine/MessageSink.h"
#include "pskengine/PskSignal.h"
#include "pskengine/SoundCardEngine.h"

#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextEdit>

using mainwindow::MorvaneMain;

// Our own engine on virtual devices, its clock run only as far as the test
// says, its messages posted to the window as the built-in engine posts them.
class RealEngineTest : public PskTest
{
protected:
    void TearDown() override
    {
        pskengine::setProcessEngine(&engine);
        real.reset();
        PskTest::TearDown();
    }

    void useFileInput(const std::vector<float> &samples)
    {
        const QString path = dir.filePath(QStringLiteral("in.wav"));
        ASSERT_TRUE(platform::writeWavMono(path, 8000, samples));
        const auto loop = devices.addVirtualDevice(QStringLiteral("loopback"));
        devices.setDefaultInput(devices.addVirtualDevice(QStringLiteral("file:") + path).input);
        devices.setDefaultOutput(loop.output);
        real = std::make_unique<pskengine::SoundCardEngine>(
            pskengine::EngineServices{&devices, &clock, &sink, &ptt});
        pskengine::setProcessEngine(real.get());
    }

    // Block by block to the file's end and a little beyond, delivering as it goes.
    void runToEnd()
    {
        constexpr qint64 kTailSamples = 8000 * 2;
        qint64 endedAt = -1;
        while (endedAt < 0 || clock.now() < endedAt + kTailSamples) {
            ASSERT_TRUE(clock.runFor(pskengine::SoundCardEngine::kBlockSamples));
            deliver();
            if (endedAt < 0 && real->inputEnded())
                endedAt = clock.now();
            ASSERT_LT(clock.now(), 8000 * 60) << "the input never ended";
        }
        deliver();
    }

    QTemporaryDir dir;
    platform::AudioDevices devices{nullptr};
    platform::VirtualSampleClock clock{true};
    pskengine::WindowMessageSink sink{platform::windowMessages()};
    pskengine::FakePttLine ptt;
    std::unique_ptr<pskengine::SoundCardEngine> real;
};

TEST_F(RealEngineTest, ASignalAtTheInputIsDecodedIntoItsChannelsPaneAlone)
{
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
    pskengine::fnSetRXFrequency(800, 0, 1);
    pskengine::fnSetRXFrequency(2200, 0, 2);
    runToEnd();

    const QTextEdit &pane = *main.Display[0];
    EXPECT_EQ(pane.toPlainText(), QString::fromLatin1(text.c_str()));
    QTextCursor cursor(pane.document());
    cursor.movePosition(QTextCursor::End);
    EXPECT_EQ(cursor.charFormat().foreground().color(), QColor(255, 255, 0));
    EXPECT_EQ(main.Display[1]->toPlainText(), "");
    EXPECT_EQ(main.Display[2]->toPlainText(), "");
    psk::PSKXcvr::Disable();
}
