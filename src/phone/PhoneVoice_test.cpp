// Phone over real sound devices: the start-up card, voice messages played
// on "file:" and fake cards, and the PTT port probe.
#include "config/LiveSettings.h"
#include "config/MultiMedia.h"
#include "mainwindow/MainWindowFixture.h"
#include "phone/MixerModule.h"
#include "phone/PhonePanel.h"
#include "phone/PhoneXcvr.h"
#include "platform/FakeAudioHost.h"
#include "platform/SampleClock.h"
#include "platform/WavFile.h"
#include "platform/testing/EventWait.h"
#include "platform/testing/TestTone.h"
#include "rtty/PTTComm.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <sndfile.h>

namespace {

using mainwindow::MorvaneMain;
namespace PhoneXcvr = phone::PhoneXcvr;

// Zero crossings per second, halved: the frequency of a clean tone.
double frequencyOf(const std::vector<float> &samples, size_t from, size_t to, double rateHz)
{
    // A tone crosses zero twice in each cycle. For 1000 Hz at 48 kHz, samples 480 to 23520 last
    // 0.48 s and hold about 960 crossings: 960 * 48000 / (2 * 23040) = 1000. A sample of exactly
    // zero counts as positive, so it does not add a crossing of its own.
    int crossings = 0;
    for (size_t n = from + 1; n < to; ++n)
        crossings += (samples[n - 1] < 0) != (samples[n] < 0);
    return crossings * rateHz / (2.0 * double(to - from));
}

// Writes the same samples to both channels, so mixing them down to mono gives the tone back
// unchanged.
bool writeStereo(const QString &path, int rateHz, const std::vector<float> &mono)
{
    SF_INFO info{};
    info.samplerate = rateHz;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *file = sf_open(path.toLocal8Bit().constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    std::vector<float> frames;
    for (float s : mono)
        frames.insert(frames.end(), {s, s});
    // The count is in frames, not in single values: the buffer holds twice mono.size() floats, but
    // mono.size() frames.
    const bool ok = sf_writef_float(file, frames.data(), sf_count_t(mono.size())) ==
                    sf_count_t(mono.size());
    sf_close(file);
    return ok;
}

// Runs the main window in Phone mode on fake sound cards, fake serial ports and a virtual sample
// clock. SetUp() puts the fakes in place, startPhone() then starts the window, and runUntil() lets
// playback go on until a condition holds.
class PhoneVoiceTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The player's end reaches Phone through its timers, on the wall clock.
        timerHold.releaseAll();
        // The device list owns the host. The plain pointer stays for the tests to add or drop
        // cards, and is valid only while devices lives.
        auto owned = std::make_unique<platform::FakeAudioHost>();
        host = owned.get();
        devices = std::make_unique<platform::AudioDevices>(std::move(owned));
        pskengine::setProcessDevices(devices.get());
        platform::installFakeSerialPorts(ports);
    }

    // The window goes first, while the devices it was started on still exist. The port list is
    // emptied because a test may call SetUp() again on the same fixture.
    void TearDown() override
    {
        MainWindowTest::TearDown();
        devices.reset();
        ports.clear();
    }

    MorvaneMain &startPhone()
    {
        // The mode must be stored before start(), which opens the window in it.
        setGeneral("Mode", "4");
        setGeneral("Debug", "1");
        MorvaneMain &main = start();
        // Set after start(), because Initialize() loads the PTT choice from the settings and would
        // overwrite an earlier value.
        config::setPttMode(1);
        config::setPhonePttEnabled(true);
        config::setWaveFileFolder(folder.path());
        config::voicePlayer().setClock(&clock);
        platform::CallJournal::Clear();
        return main;
    }

    // Lets the player's thread and the queued events run until `done`; the
    // deadline only keeps a broken build from hanging.
    template <typename Done> static bool runUntil(Done done)
    {
        const QDeadlineTimer safety(platform::testing::kEventLimitMs);
        while (!done() && !safety.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        // Asked once more, so a condition met by the very last events still counts, and false
        // means that the time ran out.
        return done();
    }

    // RTS is the line that keys the transmitter in PTT mode 1, which startPhone() sets.
    static bool rts() { return rtty::PTTComm::instance().CommControl.RTSEnable(); }

    platform::FakeAudioHost *host = nullptr;
    std::unique_ptr<platform::AudioDevices> devices;
    std::vector<platform::FakeSerialPort *> ports;
    platform::VirtualSampleClock clock;
    QTemporaryDir folder;
};

TEST_F(PhoneVoiceTest, TheStartUpCardIsFoundByNameElseByTheSavedNumber)
{
    // Each row holds the saved name and numbers, then what start-up must end with. "Gone" matches
    // no card, so with no Phone number saved the PSK number 2 is taken, and Out C is saved as the
    // Phone card. With an empty name the saved number 7 stays, though it names no card, and an
    // empty name is saved beside it.
    struct Case
    {
        const char *name, *phoneCard, *pskCard;
        qint32 card;
        const char *combo, *savedCard, *savedName;
    };
    // nullptr: the key is not saved; the combo nullptr: left as it was.
    constexpr Case kCases[] = {
        {"OUT B", nullptr, nullptr, 1, "Out B", nullptr, nullptr},
        {"windows default soundcard", nullptr, nullptr, -1, "Windows Default Soundcard", nullptr,
         nullptr},
        {"Gone", nullptr, "2", 2, "Out C", "2", "Out C"},
        {"", "7", nullptr, 7, nullptr, "7", ""},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        // Ends the fixture that the test framework or the previous row set up, so that each row
        // goes through its own start-up.
        TearDown();
        SetUp();
        platform::SettingsStore &settings = platform::settingsFor("Morvane");
        settings.setValue("Phone", "PhoneSoundcardName", c.name);
        if (c.phoneCard)
            settings.setValue("Phone", "PhoneSoundcard", c.phoneCard);
        if (c.pskCard)
            settings.setValue("SoundCard", "Soundcard", c.pskCard);
        startPhone();
        EXPECT_EQ(PhoneXcvr::PhoneSoundcard(), c.card);
        EXPECT_EQ(config::selectedSoundDeviceText(config::SoundList::PhoneOutput),
                  c.combo ? c.combo : "");
        if (c.savedCard) {
            EXPECT_EQ(settings.value("Phone", "PhoneSoundcard", "?"), c.savedCard);
            EXPECT_EQ(settings.value("Phone", "PhoneSoundcardName", "?"), c.savedName);
        }
    }
    // Nothing is open: a card plugged in now is found at the next look-up.
    host->outputs.append("Out D");
    // The three cards there before are 0 to 2, so the new one is 3; its name is matched without
    // regard to case.
    EXPECT_EQ(phone::MixerModule::GetOutputSoundcardNumber("out d"), 3);
    EXPECT_EQ(phone::MixerModule::GetWaveOutName(3), "Out D");
    EXPECT_TRUE(std::all_of(phone::MixerModule::MixerNames().begin(),
                            phone::MixerModule::MixerNames().end(),
                            [](const QString &name) { return name.isEmpty(); }));
}

// StopTransmit() comes while messages are still queued, so transmission must go on until the queue
// has played out.
TEST_F(PhoneVoiceTest, TwoMessagesPlayInOrderAndPttDropsAfterTheLast)
{
    startPhone();
    // 4000 samples at 8 kHz and 22050 at 44.1 kHz both last 0.5 s. The files differ in rate and
    // channel count, so both have to be converted for the card.
    ASSERT_TRUE(platform::writeWavMono(folder.filePath("a.wav"), 8000,
                                       tone(1000.0, 8000.0, 4000, 0.5)));
    ASSERT_TRUE(writeStereo(folder.filePath("b.wav"), 44100, tone(1500.0, 44100.0, 22050, 0.5)));
    const QString heard = folder.filePath("heard.wav");
    const int card = devices->addVirtualDevice("file:" + heard).output;
    PhoneXcvr::SetSoundCard(qint16(card), "file:" + heard);
    std::vector<bool> keyedAtDone;
    QObject::connect(&config::voicePlayer(), &config::MultiMedia::Done,
                     [&keyedAtDone] { keyedAtDone.push_back(rts()); });

    PhoneXcvr::StartTransmit();
    PhoneXcvr::EnqueueAnnouncement("a.wav");
    PhoneXcvr::EnqueueAnnouncement("b.wav");
    PhoneXcvr::StopTransmit();
    ASSERT_TRUE(runUntil([] { return !PhoneXcvr::PhoneTransmitting(); }));
    // PTT is still on when the first message ends, and already off when the second end is heard.
    EXPECT_EQ(keyedAtDone, std::vector<bool>({true, false}));
    EXPECT_FALSE(rts());

    // 0.5 s each at the card's 48 kHz: the first tone, then the second.
    double rate = 0;
    const std::vector<float> samples = platform::readWavMono(heard, &rate);
    ASSERT_EQ(rate, 48000.0);
    // Two messages of 0.5 s make 48000 samples; 480 either way allows 10 ms.
    ASSERT_NEAR(double(samples.size()), 48000.0, 480.0);
    // The join lies at sample 24000. Both windows stay 480 samples clear of it and of the ends, so
    // that only one tone is measured.
    EXPECT_NEAR(frequencyOf(samples, 480, 23520, rate), 1000.0, 2.0);
    EXPECT_NEAR(frequencyOf(samples, 24480, 47520, rate), 1500.0, 2.0);
    // Each edge lies within 10 ms of 0.5 s.
    EXPECT_NEAR(frequencyOf(samples, 23040, 23520, rate), 1000.0, 100.0);
    // A window of 480 samples holds about 30 crossings at 1500 Hz. One crossing more or less moves
    // the result by 50 Hz, hence the wide limit.
    EXPECT_NEAR(frequencyOf(samples, 24480, 24960, rate), 1500.0, 100.0);
}

TEST_F(PhoneVoiceTest, AnUnreadableMessageEndsAtOnceAndTheNextStillPlays)
{
    startPhone();
    QFile bad(folder.filePath("bad.wav"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // Ten digits make no WAV header, so the file exists but cannot be read as sound.
    bad.write("0123456789");
    bad.close();
    ASSERT_TRUE(platform::writeWavMono(folder.filePath("a.wav"), 8000,
                                       tone(1000.0, 8000.0, 800, 0.5)));
    const QString heard = folder.filePath("heard.wav");
    const int card = devices->addVirtualDevice("file:" + heard).output;
    PhoneXcvr::SetSoundCard(qint16(card), "file:" + heard);

    PhoneXcvr::StartTransmit();
    PhoneXcvr::EnqueueAnnouncement("bad.wav");
    PhoneXcvr::EnqueueAnnouncement("a.wav");
    PhoneXcvr::StopTransmit();
    ASSERT_TRUE(runUntil([] { return !PhoneXcvr::PhoneTransmitting(); }));
    EXPECT_FALSE(rts());
    // 800 samples at 8 kHz last 0.1 s, which is 4800 at 48 kHz: the unreadable message adds not
    // even silence.
    EXPECT_EQ(platform::readWavMono(heard).size(), 4800u);
    EXPECT_EQ(logTexts().filter("MultiMedia: cannot read " + folder.filePath("bad.wav")).size(), 1);
}

TEST_F(PhoneVoiceTest, ACardUnpluggedWhilePlayingEndsTransmitWithTheAbsentMessage)
{
    startPhone();
    for (const char *name : {"a.wav", "b.wav"})
        ASSERT_TRUE(platform::writeWavMono(folder.filePath(name), 8000,
                                           tone(1000.0, 8000.0, 4000, 0.5)));
    PhoneXcvr::SetSoundCard(2, "Out C");
    // The answer must be queued before the message box comes up during playback.
    prompts.answerNext(platform::Msg::Ok);

    PhoneXcvr::StartTransmit();
    PhoneXcvr::EnqueueAnnouncement("a.wav");
    PhoneXcvr::EnqueueAnnouncement("b.wav");
    PhoneXcvr::StopTransmit();
    // An output stream must exist before the card is dropped, otherwise the first message would
    // already fail on opening.
    ASSERT_TRUE(runUntil([this] { return host->lastOutput != nullptr; }));
    host->drop("Out C");
    ASSERT_TRUE(runUntil([] { return !PhoneXcvr::PhoneTransmitting(); }));
    EXPECT_FALSE(rts());
    EXPECT_EQ(logTexts().filter("MultiMedia: the sound device went away").size(), 1);
    // The message cut off in the middle is only logged. The one box shown is for the second, which
    // finds the card absent when it is to start.
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked()[0].title, "Morvane");
    EXPECT_EQ(prompts.asked()[0].text, "attempt to play " + folder.filePath("b.wav") +
                                           " on soundcard 2 failed: (257), " +
                                           platform::audioErrorText(platform::AudioError::DeviceAbsent));
    EXPECT_EQ(devices->openStreams(), 0);
}

TEST_F(PhoneVoiceTest, ThePttPortIsProbedSilentlyAndABusyOneIsShownOnEnable)
{
    MorvaneMain &main = startPhone();
    rtty::PTTComm &ptt = rtty::PTTComm::instance();
    // The failure holds for the next open only, so it has to be set again before each attempt.
    const auto busy = [this](bool on) {
        for (platform::FakeSerialPort *port : ports)
            port->failNextOpen = on ? platform::SerialErr::PortAlreadyOpen : 0;
    };
    // Port 0 stands for no port: the probe answers true without opening anything.
    config::setPttPort(0);
    EXPECT_TRUE(PhoneXcvr::PTTPortAvailable());
    EXPECT_FALSE(ptt.PortOpened());

    config::setPttPort(3);
    PhoneXcvr::UpdatePTTPort(3);
    ASSERT_TRUE(ptt.PortOpened());
    // A change to DTR leaves the open port untouched; outside Phone no mode
    // change touches it, not even "none".
    const QStringList calls = ports.back()->calls;
    PhoneXcvr::UpdatePTTMode(2);
    EXPECT_EQ(ports.back()->calls, calls);
    main.modes.setModeQuietly(common::OperatingMode::CW);
    PhoneXcvr::UpdatePTTMode(0);
    EXPECT_TRUE(ptt.PortOpened());
    main.modes.setModeQuietly(common::OperatingMode::Phone);

    // Closed first, so that the probe has to open the port itself and meets the failure.
    ptt.ClosePort();
    busy(true);
    EXPECT_FALSE(PhoneXcvr::PTTPortAvailable());
    EXPECT_FALSE(ptt.PortOpened());
    EXPECT_TRUE(prompts.asked().isEmpty());

    // The probe has used up the first failure; this one is for Enable().
    busy(true);
    prompts.answerNext(platform::Msg::Ok);
    PhoneXcvr::Enable();
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked()[0].text,
              "Error while opening PTT serial port 3: port is already in use");
    // A PTT port that fails to open does not stop Enable(): Phone is still brought up and its
    // frame shown.
    EXPECT_TRUE(logTexts().contains("PhoneXcvr.Enable: complete"));
    EXPECT_FALSE(main.phone().PhoneReceiveFrame->isHidden());
}

} // namespace
