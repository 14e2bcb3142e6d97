/*
 * Checks the port, soundcard and voice message settings from the operator's control down to its
 * effect. The caption rule is tested alone through a table; the other tests load the setup window,
 * work its controls, and then look at the stored settings, the live transceiver state or the
 * fakes. Device tables, the shell and the sample clock are replaced, so no mixer is started and no
 * real sound card is needed. Tests that go through several program starts call restart() between
 * them, because settings and windows belong to one start.
 */
#include "config/LiveSettings.h"
#include "psk/PSKXcvr.h"
#include "config/MultiMedia.h"
#include "phone/PhonePanel.h"
#include "phone/PhoneState.h"
#include "platform/SampleClock.h"
#include "platform/testing/TestTone.h"
#include <QSignalSpy>
#include "config/PttPortCaption.h"
#include "config/SetupFixture.h"
#include "cw/settings/CwTab.h"
#include "config/tabs/PttTab.h"
#include "config/tabs/SoundcardTab.h"
#include "phone/PhoneTab.h"
#include "platform/FakeShell.h"
#include "platform/WavFile.h"
#include "platform/testing/EventWait.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

using config::MorvaneSetup;
using config::PttPortUse;

// Each row gives one state of the port's use and the caption expected for it. The plug-in rows
// matter most: in mode 4 a plug-in takes the port away from FSK USB but not from FSK LSB, while in
// mode 3 it removes the FSK part for both.
TEST(PttPortCaption, NamesWhatThePortServes)
{
    struct Case
    {
        const char *name;
        PttPortUse use;
        const char *caption; // nullptr: left as it was
    };
    // mode, RTTY, engine, FSK LSB, FSK USB, plug-in
    const Case cases[] = {
        {"RTS, RTTY on the engine", {1, true, true, false, false, false}, "Port (unused)"},
        {"RTS in PSK31", {1, false, false, false, false, false}, "Port (PTT)"},
        {"DTR, engine off in RTTY", {2, true, false, false, false, false}, "Port (PTT)"},
        {"app, FSK LSB through a plug-in", {4, true, true, true, false, true}, "Port (MMTTY FSK)"},
        {"app, FSK USB through a plug-in", {4, true, true, false, true, true}, "Port (unused)"},
        {"app, FSK USB on a port", {4, true, true, false, true, false}, "Port (MMTTY FSK)"},
        {"RTS + DTR, AFSK", {3, true, true, false, false, false}, "Port (MMTTY PTT)"},
        {"RTS + DTR, FSK on a port", {3, true, true, true, false, false},
         "Port (MMTTY PTT && FSK)"},
        {"RTS + DTR, FSK through a plug-in", {3, true, true, false, true, true},
         "Port (MMTTY PTT)"},
        {"RTS + DTR outside RTTY", {3, false, true, true, false, false}, "Port (PTT)"},
        {"none", {0, true, true, true, false, false}, "Port (unused)"},
        {"no mode set", {-1, false, false, false, false, false}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QString> caption = config::pttPortFrameCaption(c.use);
        // A null caption in the table demands an empty result. The texts are compared only when
        // both exist, so a mismatch here is reported without reading an empty optional.
        EXPECT_EQ(caption.has_value(), c.caption != nullptr);
        if (caption && c.caption) {
            EXPECT_EQ(*caption, c.caption);
        }
    }
}

// Follows one PTT choice through its three effects: the frame's caption, the stored and live
// transmitter settings, and which CW and Phone controls are enabled.
TEST_F(SetupTest, ThePttTabEnablesTheCwAndPhoneControlsAndCaptionsThePort)
{
    setGeneral("Mode", "0");
    MorvaneSetup &setup = load();
    setup.ptt().XmitPTTButton[1]->setChecked(true);
    EXPECT_EQ(setup.ptt().PTTPortFrame->title(), "Port (PTT)");
    EXPECT_EQ(platform::settingsFor("Morvane").value("Transmitter", "PTTMode"), "1");

    setup.ptt().XmitPTTPortSel->setCurrentIndex(3);
    EXPECT_EQ(setup.ptt().PTTPortFrame->title(), "Port (PTT)");
    EXPECT_EQ(platform::settingsFor("Morvane").value("Transmitter", "PTTPort"), "3");
    EXPECT_EQ(psk::PSKXcvr::GetTransmitPTTPort(), 3);

    // Without a port neither PTT line can key CW, whatever the mode.
    setup.ptt().XmitPTTPortSel->setCurrentIndex(0);
    // Each mode differs from the one before it, starting from button 1 checked above, so every
    // setChecked is a real change that runs the handlers. Ending on 0 also covers the way back.
    for (qint16 mode : {0, 1, 2, 3, 4, 0}) {
        SCOPED_TRACE(mode);
        setup.ptt().XmitPTTButton[std::size_t(mode)]->setChecked(true);
        EXPECT_FALSE(setup.page<config::CwTab>().CWKeyingMode[7]->isEnabled());
        EXPECT_FALSE(setup.page<config::CwTab>().CWKeyingMode[8]->isEnabled());
    }
    // With a port chosen and RTS + DTR as the mode, both keying choices become available, which
    // shows that the missing port was what held them back.
    setup.ptt().XmitPTTPortSel->setCurrentIndex(2);
    setup.ptt().XmitPTTButton[3]->setChecked(true);
    EXPECT_TRUE(setup.page<config::CwTab>().CWKeyingMode[7]->isEnabled());
    EXPECT_TRUE(setup.page<config::CwTab>().CWKeyingMode[8]->isEnabled());

    // Inside the bracket the enabling still follows; nothing is applied.
    platform::CallJournal::Clear();
    // From here to SaveParameterChanges, control changes still update what is enabled but are not
    // applied.
    setup.IgnoreParameterChanges();
    setup.ptt().XmitPTTButton[0]->setChecked(true);
    EXPECT_FALSE(setup.page<config::CwTab>().CWPTTEnableCheck->isEnabled());
    EXPECT_FALSE(setup.page<config::PhoneTab>().PhonePTTEnableCheck->isEnabled());
    setup.ptt().XmitPTTButton[2]->setChecked(true);
    EXPECT_TRUE(setup.page<config::CwTab>().CWPTTEnableCheck->isEnabled());
    EXPECT_TRUE(setup.page<config::PhoneTab>().PhonePTTEnableCheck->isEnabled());
    setup.SaveParameterChanges();
    // Still the 3 chosen before the bracket: neither the 0 nor the 2 selected inside it reached
    // the transceiver or the settings.
    EXPECT_EQ(psk::PSKXcvr::GetTransmitPTTMode(), 3);
    EXPECT_EQ(platform::settingsFor("Morvane").value("Transmitter", "PTTMode"), "3");
}

// The same mode change is made once outside Phone and once in it. The last start, in Phone, then
// serves for the cancelled folder choice.
TEST_F(SetupTest, ThePhoneModeActsOnlyInPhoneAndACancelledFolderChangesNothing)
{
    struct Case
    {
        const char *mode;
        bool applied;
    };
    const Case cases[] = {{"0", false}, {"4", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        // The fixture has already set up the first row. The address comparison works because `c`
        // is a reference into the array.
        if (&c != cases)
            restart();
        setGeneral("Mode", c.mode);
        load();
        // SSB is set before the "before" markers are written, so the later change to AM is the
        // only thing that can overwrite them.
        config::setPhoneXcvrModes({"AM", "FM", "SSB"}, "SSB");
        QLabel *label = mainwindow::MorvaneMain::instance().modes.ModeLabel;
        label->setText("before");
        // Phone takes a new mode into its receive frame's title.
        QGroupBox *frame = mainwindow::MorvaneMain::instance().phone().PhoneReceiveFrame;
        frame->setTitle("before");
        config::setPhoneXcvrModes({"AM", "FM", "SSB"}, "AM");
        EXPECT_EQ(frame->title(), c.applied ? "Phone receive (AM)" : "before");
        EXPECT_EQ(label->text(), c.applied ? "AM" : "before");
    }

    MorvaneSetup &setup = MorvaneSetup::instance();
    const QString folder = config::waveFileFolder();
    const QString saved = general("WaveFileFolderPath");
    // An empty answer stands for a cancelled folder dialog; both the folder in use and the stored
    // one must stay.
    prompts.answerNextFolder("");
    setup.page<config::PhoneTab>().BrowseWaveFileFolderCmd->click();
    EXPECT_EQ(config::waveFileFolder(), folder);
    EXPECT_EQ(general("WaveFileFolderPath"), saved);
}

// Gives the tests two stub mixers on a PATH that holds nothing else, and a shell that records
// starts, so the result does not depend on the programs installed on the machine.
class MixerTest : public SetupTest
{
protected:
    void SetUp() override
    {
        SetupTest::SetUp();
        for (const char *name : {"pavucontrol", "vumixer"}) {
            QFile stub(bin.filePath(name));
            ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
            stub.write("#!/bin/sh\n");
            // The stub must be executable to count as a program on PATH.
            stub.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        }
        // Kept so that TearDown can put the process-wide variable back for later tests.
        path = qgetenv("PATH");
        qputenv("PATH", bin.path().toLocal8Bit());
        platform::installShell(&shell);
    }
    void TearDown() override
    {
        // The installed pointer refers to a member of this fixture, so it is withdrawn before the
        // fixture is destroyed.
        platform::installShell(nullptr);
        qputenv("PATH", path);
        SetupTest::TearDown();
    }

    QTemporaryDir bin;
    QByteArray path;
    platform::FakeShell shell;
};

// Button 0 opens the mixer for the input device and button 1 for the output device; the tab
// arguments differ accordingly.
TEST_F(MixerTest, TheConfiguredMixerStartsOnItsDeviceTabWithFixedArguments)
{
    host->inputs = {"Mic"};
    host->outputs = {"Spk"};
    MorvaneSetup &setup = load();
    setup.soundcard().InputSoundcardCombo->setCurrentIndex(1);
    setup.soundcard().PSKRTTYOutputSoundcardCombo->setCurrentIndex(1);

    setup.soundcard().MixerCmd[0]->click();
    setup.soundcard().MixerCmd[1]->click();
    ASSERT_EQ(shell.started.size(), 2);
    EXPECT_EQ(shell.started[0].program, bin.filePath("pavucontrol"));
    EXPECT_EQ(shell.started[0].arguments, QStringList({"--tab=4"}));
    EXPECT_EQ(shell.started[1].arguments, QStringList({"--tab=3"}));

    // The setting is changed after loading, so this also shows that the program name is read at
    // each click. This mixer gets no tab argument.
    setGeneral("MixerProgram", "vumixer");
    setup.soundcard().MixerCmd[0]->click();
    ASSERT_EQ(shell.started.size(), 3);
    EXPECT_EQ(shell.started[2].program, bin.filePath("vumixer"));
    EXPECT_TRUE(shell.started[2].arguments.isEmpty());

    // No such program is on the test's PATH. The count of starts stays at 3, and the log names the
    // button and the selected list entry.
    setGeneral("MixerProgram", "nomixer --tab=1");
    setup.soundcard().MixerCmd[1]->click();
    EXPECT_EQ(shell.started.size(), 3);
    EXPECT_EQ(errorsOf("MorvaneSetup.MixerCmd_Click, Index = 1").size(), 1);
    EXPECT_TRUE(logTexts().contains("   MorvaneSetup.PSKRTTYOutputSoundcardCombo.ListIndex = 1"));
    EXPECT_TRUE(shell.terminated.isEmpty());
}

// Only the window is loaded, so no module has selected a soundcard. The answer is queued first
// because the click raises the prompt.
TEST_F(MixerTest, NoSelectedDeviceIsToldAndStartsNothing)
{
    MorvaneSetup &setup = loadWindowOnly();
    prompts.answerNext(1);
    setup.soundcard().MixerCmd[0]->click();
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked()[0].text, "No soundcard is selected for PSK & RTTY reception");
    EXPECT_TRUE(shell.started.isEmpty());
}

// Plays a real file through a virtual device that records to another file, then covers an
// unreadable file and the error numbers of SelectOutput.
TEST_F(SetupTest, AVoiceMessagePlaysOnTheChosenDeviceAndItsEndReachesPhone)
{
    loadWindowOnly();
    QTemporaryDir folder;
    const QString wave = folder.filePath("cq.wav");
    ASSERT_TRUE(platform::writeWavMono(wave, 8000, tone(1000.0, 8000.0, 800, 0.25)));
    const QString heard = folder.filePath("heard.wav");
    const int card = devices->addVirtualDevice("file:" + heard).output;
    platform::VirtualSampleClock clock;
    config::MultiMedia &player = config::voicePlayer();
    player.setClock(&clock);
    // Created before Play, so that no Done can be missed.
    QSignalSpy done(&player, &config::MultiMedia::Done);
    // Phone's message under way, with no other behind it.
    phone::phoneState().AnnouncementPlaying = true;
    // Set to the opposite of what is expected later, so that the check proves Phone's handler ran.
    phone::phoneState().AnnounceQueueEmpty = false;

    player.Close();
    player.setFileName(wave);
    player.Open();
    QString text;
    ASSERT_EQ(player.SelectOutput(card, &text), 0);
    player.Play();
    // Still true however fast the worker is, because Done is delivered on this thread and needs
    // the event loop that wait() runs below.
    EXPECT_TRUE(player.Playing());
    ASSERT_TRUE(done.wait(platform::testing::kEventLimitMs));
    EXPECT_FALSE(player.Playing());
    // The end reaches Phone, which looks for the next message and finds none.
    EXPECT_FALSE(phone::phoneState().AnnouncementPlaying);
    EXPECT_TRUE(phone::phoneState().AnnounceQueueEmpty);
    // 0.1 s at 8 kHz, heard at the card's 48 kHz.
    double rate = 0;
    const std::vector<float> samples = platform::readWavMono(heard, &rate);
    EXPECT_EQ(rate, 48000.0);
    // 800 samples at 8000 Hz become 800 × 48000 / 8000 = 4800, so nothing is cut off and no
    // silence is added.
    EXPECT_EQ(samples.size(), 4800u);

    // A file that is no sound ends at once: nothing waits on it.
    player.Close();
    player.setFileName(folder.filePath("missing.wav"));
    player.Open();
    // Selecting the device succeeds even though the file is missing, since Open only names it and
    // reading starts with Play.
    ASSERT_EQ(player.SelectOutput(card, &text), 0);
    player.Play();
    ASSERT_TRUE(done.wait(platform::testing::kEventLimitMs));
    // One Done for each of the two messages.
    EXPECT_EQ(done.size(), 2);

    // Absent, busy, no format and other failures are told apart.
    EXPECT_EQ(player.SelectOutput(card + 1, &text), config::MultiMedia::kDeviceAbsent);
    EXPECT_FALSE(text.isEmpty());
    struct Case
    {
        platform::AudioError error;
        int number;
    };
    // The numbers are written out rather than taken from the player's constants, so changing a
    // constant fails here. OutOfMemory has no number of its own and shares 262 with Other.
    for (const Case c : {Case{platform::AudioError::DeviceBusy, 320},
                         Case{platform::AudioError::NoUsableFormat, 326},
                         Case{platform::AudioError::Other, 262},
                         Case{platform::AudioError::OutOfMemory, 262}}) {
        host->failWith = c.error;
        EXPECT_EQ(player.SelectOutput(0, &text), c.number);
        EXPECT_EQ(text, platform::audioErrorText(c.error));
    }
}

} // namespace
