// The main window's QSO audio over scripted recorder commands, and its
// configuration window.
#include "mainwindow/MainWindowFixture.h"
#include "logging/PSKMinilog.h"
#include "phone/SoundWaveAudio.h"
#include "platform/SampleClock.h"
#include "platform/WavFile.h"
#include "platform/testing/TestTone.h"
#include "psk/PskPanel.h"
#include "qsoinfo/QSOInfoPanel.h"
#include "phone/PhonePanel.h"
#include "phone/QSOAudioConfig.h"
#include "phone/QSOAudioModule.h"
#include "platform/FakeAudioHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <sndfile.h>

namespace {

using mainwindow::MorvaneMain;
using phone::QSOAudioConfig;
namespace Audio = phone::QSOAudioModule;
namespace Minilog = logging::PSKMinilog;

// Becomes the clock's time, so the file names in these tests end in 2024-05-01-13-45-07 and can be
// written out in full.
const QDateTime kBegin(QDate(2024, 5, 1), QTime(13, 45, 7), Qt::UTC);

// Runs the whole main window over the fixture's scripted wave audio. startAudio() puts the
// settings and the clock in place and opens the window, click() acts as the user, and folder(),
// audioName() and callName() give the files to look for. A test has to call startAudio() first,
// because panel() and visibleButton() go through the running MorvaneMain.
class QSOAudioTest : public MainWindowTest
{
protected:
    // Started with recording enabled, manual or automatic, with input 3
    // chosen unless told otherwise; the clock at the recordings' start.
    MorvaneMain &startAudio(bool automatic = false, bool device = true)
    {
        // The settings, the debug switch and the clock are set before start(), so the window comes
        // up with them.
        platform::settingsFor("Morvane").setValue("Configuration", "QSOAudioEnable", "1");
        platform::settingsFor("Morvane").setValue("Configuration", "QSOAudioAutoStartStop",
                                                  automatic ? "1" : "0");
        setGeneral("Debug", "1");
        clock.set(kBegin);
        MorvaneMain &m = start();
        QComboBox *devices = QSOAudioConfig::instance().AudioRecordingSoundcardCombo;
        if (device) {
            // The item's data, 3, is the input number; the added item is last, so count() - 1
            // selects it.
            devices->addItem("Line in", 3);
            devices->setCurrentIndex(devices->count() - 1);
        }
        // Drops what the start itself journalled and sent, so a test's command list begins with
        // its own actions.
        platform::CallJournal::Clear();
        waveAudio.commands.clear();
        return m;
    }

    phone::PhonePanel &panel() { return MorvaneMain::instance().phone(); }

    void click(qint16 index, qint16 modifiers)
    {
        // The press stores the modifier sum and the click acts on it, so both calls are needed, in
        // this order; a click alone would reuse the previous press's modifiers.
        panel().AudioCmd_MouseDown(index, 1, modifiers, 0, 0);
        panel().AudioCmd_Click(index);
    }

    QString folder() const { return Audio::GetQSOAudioPath(); }
    QString audioName() const { return folder() + "/Audio-2024-05-01-13-45-07.wav"; }
    QString callName() const { return folder() + "/K1ABC-2024-05-01-13-45-07.wav"; }

    // Gives the index of the one shown button, or -2 when none or several are shown, so that a
    // wrong display can't match an index. isHidden() is used because isVisible() would be false
    // for all of them while the window itself isn't shown.
    int visibleButton()
    {
        int shown = -1;
        int count = 0;
        for (std::size_t i = 0; i < MorvaneMain::instance().AudioCmd.size(); ++i) {
            if (!MorvaneMain::instance().AudioCmd[i]->isHidden()) {
                shown = int(i);
                ++count;
            }
        }
        return count == 1 ? shown : -2;
    }

    // A stopped recording under the Audio name: state 2.
    void recordAndStop()
    {
        // ASSERT_EQ needs a void function and on failure leaves only this helper; the calling test
        // goes on.
        click(0, 0);
        click(1, 0);
        ASSERT_EQ(panel().GetAudioState(), 2);
    }
};

TEST_F(QSOAudioTest, TheButtonsDriveTheRecordingByTheirModifiers)
{
    startAudio();
    EXPECT_EQ(folder(), common::Common::GetDataFolderPathname() + "/QSOAudio");
    struct Case
    {
        const char *name;
        qint16 state, index, modifiers;
        const char *lastCommand; // "" nothing sent
        qint16 after;
    };
    const Case cases[] = {
        {"record", 0, 0, 0, "record MVQSOsound", 1},
        {"stop keeps it playable", 1, 1, 0, "close MVQSOsound", 2},
        {"Shift-stop saves", 1, 1, 1, "close MVQSOsound", 0},
        {"Alt-stop abandons", 1, 1, 4, "close MVQSOsound", 0},
        {"Shift+Ctrl-stop", 1, 1, 3, "", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.state == 1)
            click(0, 0);
        waveAudio.commands.clear();
        click(c.index, c.modifiers);
        EXPECT_EQ(panel().GetAudioState(), c.after);
        // last() must not be called on an empty list, and the Shift+Ctrl row sends nothing.
        EXPECT_EQ(waveAudio.commands.isEmpty() ? QString() : waveAudio.commands.last(),
                  c.lastCommand);
        // States 2 and 3 share button 2; for the others the button has the state's number.
        EXPECT_EQ(visibleButton(), c.after == 4 ? 4 : c.after == 3 ? 2 : c.after);
        // Ends a recording the row left running, so the next row's record click starts a new one.
        if (panel().GetAudioState() == 1)
            click(1, 4);
    }
    // The list was last cleared in the Shift+Ctrl row, so it holds only the Alt-stop that ended
    // that row's recording.
    EXPECT_EQ(waveAudio.commands.filter("save").size(), 0) << "Alt-stop without a name saves nothing";

    // The Log button tells of Shift and Alt while there is a recording.
    const QString logKeys = "; Shift-click to save the recorded audio file with the QSO; "
                            "Alt-click to discard the recorded audio file";
    QPushButton *logButton = MorvaneMain::instance().qsoInfo().LogCmd;
    EXPECT_FALSE(logButton->toolTip().endsWith(logKeys));
    click(0, 0);
    EXPECT_EQ(logButton->toolTip(),
              "click to save QSO info in minilog, and clear QSO info fields" + logKeys);
    click(1, 4);
    EXPECT_FALSE(logButton->toolTip().endsWith(logKeys));

    // Stopped: the play button names the file; Shift keeps it, Alt deletes
    // it, Ctrl stops playing.
    recordAndStop();
    EXPECT_TRUE(QFile::exists(audioName()));
    EXPECT_EQ(MorvaneMain::instance().AudioCmd[2]->toolTip(),
              "click to play Audio-2024-05-01-13-45-07.wav; Ctrl-click to stop playback; "
              "Shift-click to close & save; Alt-click to close & discard");
    click(2, 2);
    EXPECT_EQ(waveAudio.commands.last(), "stop playback");
    EXPECT_EQ(panel().GetAudioState(), 2);
    click(2, 1);
    EXPECT_TRUE(QFile::exists(audioName()));
    EXPECT_EQ(panel().GetAudioState(), 0);
    recordAndStop();
    click(2, 4);
    EXPECT_FALSE(QFile::exists(audioName()));
    // State 2 is forced with the file gone, to show that the tip follows the disk and not just the
    // state.
    panel().SetAudioState(2);
    panel().UpdateQSOAudioState();
    EXPECT_EQ(MorvaneMain::instance().AudioCmd[2]->toolTip(),
              "clicking will not play an audio file, because none exists");
    panel().SetAudioState(3);
    panel().UpdateQSOAudioState();
    EXPECT_EQ(visibleButton(), 2);
}

TEST_F(QSOAudioTest, WithoutADeviceTheRecordButtonShowsTheWindow)
{
    startAudio(false, false);
    prompts.answerNext(platform::Msg::Ok);
    click(0, 0);
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked()[0].title, "Ledgerly Audio Recording");
    EXPECT_EQ(prompts.asked()[0].text, "No audio recording soundcard selected");
    EXPECT_TRUE(QSOAudioConfig::instance().isVisible());
    // Hidden again so that the check after the Ctrl-click proves that click opened it.
    QSOAudioConfig::instance().hide();
    click(0, 2);
    EXPECT_EQ(prompts.asked().size(), 1);
    EXPECT_TRUE(QSOAudioConfig::instance().isVisible());
    EXPECT_EQ(panel().GetAudioState(), 0);
    panel().StartAudioRecording();
    EXPECT_TRUE(waveAudio.commands.isEmpty());
}

TEST_F(QSOAudioTest, ASpaceOnTheButtonUsesTheLastPressesModifiers)
{
    MorvaneMain &m = startAudio();
    // Real mouse and key events need a shown window and, for the key, the focus.
    m.show();
    click(0, 0);
    QPushButton *stop = m.AudioCmd[1];
    ASSERT_FALSE(stop->isHidden());
    QTest::mousePress(stop, Qt::LeftButton, Qt::AltModifier);
    // The press alone has stored Alt (4); the release then makes the click.
    EXPECT_EQ(panel().AudioCmdShift, 4);
    QTest::mouseRelease(stop, Qt::LeftButton, Qt::AltModifier);
    EXPECT_EQ(panel().GetAudioState(), 0); // Alt: abandoned
    click(0, 0);
    // The helper's press stored 0, so Alt is put back by hand; Space clicks without a mouse press
    // and leaves the sum alone.
    panel().AudioCmdShift = 4;
    stop->setFocus();
    QTest::keyClick(stop, Qt::Key_Space);
    EXPECT_EQ(panel().GetAudioState(), 0);
    // A plain stop would have saved the file and given state 2, so no save here means the stored
    // Alt was used both times.
    EXPECT_EQ(waveAudio.commands.filter("save").size(), 0);
}

TEST_F(QSOAudioTest, NamingAndTheStopMacro)
{
    MorvaneMain &m = startAudio();
    m.Callsign->setText("K1ABC");
    // Named while recording: the stop saves under the callsign at once.
    click(0, 0);
    panel().RenameAudioFile();
    // While recording there is no file to move yet, so the name is only kept as pending for the
    // stop to use.
    EXPECT_EQ(panel().PendingAudioPathname, callName());
    EXPECT_EQ(panel().AudioFilename->text(), callName());
    click(1, 0);
    EXPECT_TRUE(QFile::exists(callName()));
    EXPECT_EQ(panel().GetAudioState(), 2);
    // Alt would delete the file, but the pending name protects it.
    click(2, 4);
    EXPECT_TRUE(QFile::exists(callName())) << "a named file stays";

    // Named once stopped: the file moves; a blank callsign moves nothing.
    panel().PendingAudioPathname.clear();
    m.Callsign->setText("");
    recordAndStop();
    panel().RenameAudioFile();
    EXPECT_TRUE(QFile::exists(audioName()));
    EXPECT_EQ(panel().AudioFilename->text(), "");
    m.Callsign->setText("K1ABC");
    // The fixed clock gives this recording the same callsign name as the first, so the old file is
    // removed for the check below to show a real move.
    QFile::remove(callName());
    panel().RenameAudioFile();
    EXPECT_FALSE(QFile::exists(audioName()));
    EXPECT_TRUE(QFile::exists(callName()));
    EXPECT_EQ(panel().AudioFilename->text(), callName());

    // The stop macro: any letter case; unknown words do nothing.
    panel().PendingAudioPathname.clear();
    click(0, 0);
    panel().StopAudioRecording("foo");
    EXPECT_EQ(panel().GetAudioState(), 1);
    panel().StopAudioRecording("PLAYABLE");
    EXPECT_EQ(panel().GetAudioState(), 2);
    panel().StopAudioRecording("Discard");
    EXPECT_EQ(panel().GetAudioState(), 0);
    EXPECT_FALSE(QFile::exists(audioName()));
    panel().SetAudioState(3);
    waveAudio.commands.clear();
    panel().StartAudioRecording();
    EXPECT_TRUE(waveAudio.commands.isEmpty());
}

TEST_F(QSOAudioTest, DisablingAsksAboutTheRecordingAndAutomaticClearingGivesItUp)
{
    startAudio(true);
    click(0, 0);
    // The answer is queued before the step that asks, since the prompt is answered within that
    // call.
    prompts.answerNext(platform::Msg::No);
    QSOAudioConfig::instance().QSOAudioEnable->setChecked(false);
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked()[0].text, "Save the current audio recording in " + audioName() + " ?");
    EXPECT_EQ(waveAudio.commands.last(), "close MVQSOsound");
    EXPECT_EQ(panel().GetAudioState(), 4);
    EXPECT_EQ(visibleButton(), 4);
    EXPECT_EQ(platform::settingsFor("Morvane").value("Configuration", "QSOAudioEnable", ""), "0");

    QSOAudioConfig::instance().QSOAudioEnable->setChecked(true);
    EXPECT_EQ(panel().GetAudioState(), 0);
    recordAndStop();
    prompts.answerNext(platform::Msg::Yes);
    panel().EnableQSOAudio(false);
    // The question turns round with the state: a running recording is offered for saving, a
    // stopped one for deletion, so Yes here removes the file.
    EXPECT_EQ(prompts.asked().last().text,
              "Delete the current audio recording in " + audioName() + " ?");
    EXPECT_FALSE(QFile::exists(audioName()));
    EXPECT_TRUE(waveAudio.commands.contains("stop playback"));

    // Clearing the panel: a recording is abandoned, a stopped one deleted,
    // nothing happens in Ready.
    panel().EnableQSOAudio(true);
    click(0, 0);
    panel().ClearCaptureAudio();
    EXPECT_EQ(panel().GetAudioState(), 0);
    EXPECT_EQ(waveAudio.commands.last(), "close MVQSOsound");
    recordAndStop();
    panel().ClearCaptureAudio();
    EXPECT_FALSE(QFile::exists(audioName()));
    // Counts the update's log lines before and after; an equal count shows that clearing in Ready
    // logs no further update.
    const qsizetype shown = logTexts().filter("MorvaneMain.UpdateQSOAudioState").size();
    panel().ClearCaptureAudio();
    EXPECT_EQ(logTexts().filter("MorvaneMain.UpdateQSOAudioState").size(), shown);

    // Shutdown saves under a pending name; the second sends nothing.
    click(0, 0);
    panel().PendingAudioPathname = callName();
    panel().ShutdownAudioRecording();
    EXPECT_TRUE(QFile::exists(callName()));
    EXPECT_EQ(platform::settingsFor("Morvane").value("Configuration", "LastQSOAudio", ""), callName());
    const qsizetype sent = waveAudio.commands.size();
    panel().ShutdownAudioRecording();
    EXPECT_EQ(waveAudio.commands.size(), sent);
}

TEST_F(QSOAudioTest, AutomaticLoggingSavesUnderTheCallsignAndARefusedSaveGivesReady)
{
    MorvaneMain &m = startAudio(true);
    Minilog::CreateNewLog();
    Minilog::InitializeQSOStates();
    m.psk().TXFreq->setText("14,071.650");
    m.psk().RXFreq->setText("14,070.150");

    // Disabled: a callsign starts nothing.
    panel().SetAudioState(4);
    m.Callsign->setText("K1AB");
    EXPECT_TRUE(waveAudio.commands.isEmpty());
    EXPECT_EQ(panel().GetAudioState(), 4);

    panel().SetAudioState(0);
    // A different text from K1AB, so the field changes and the automatic start gets another
    // chance, this time from Ready.
    m.Callsign->setText("K1ABC");
    ASSERT_EQ(panel().GetAudioState(), 1);
    ASSERT_TRUE(Minilog::LogQSO(0, false, false, false, false, 0));
    EXPECT_EQ(panel().GetAudioState(), 3);
    EXPECT_TRUE(QFile::exists(callName()));
    EXPECT_EQ(panel().AudioFilename->text(), callName());
    EXPECT_EQ(Audio::GetLastAudioPathname(), callName());

    // The next callsign records again; a save refused gives Ready, and the
    // audio is kept under the Audio name.
    m.Callsign->setText("K2XYZ");
    ASSERT_EQ(panel().GetAudioState(), 1);
    // One refusal only: the save under the callsign gets 286, and the second save, under the Audio
    // name, succeeds.
    waveAudio.script["save"] = {286};
    prompts.answerNext(platform::Msg::Ok);
    ASSERT_TRUE(Minilog::LogQSO(0, false, false, false, false, 0));
    EXPECT_EQ(panel().GetAudioState(), 0);
    ASSERT_FALSE(prompts.asked().isEmpty());
    EXPECT_EQ(prompts.asked().last().text,
              "unable to save recording, Result = 286 - mciERR_FILE_NOT_SAVED; the recording "
              "was kept as " + audioName());
    EXPECT_TRUE(QFile::exists(audioName()));
    // Neither the refused save nor the kept file replaces the last recording.
    EXPECT_EQ(Audio::GetLastAudioPathname(), callName());
}

TEST_F(QSOAudioTest, TheConfigurationWindowListsInputsAndKeepsItsValues)
{
    auto host = std::make_unique<platform::FakeAudioHost>();
    platform::AudioDevices devices(std::move(host));
    // The window lists the process's devices, so the fake host's have to be set before
    // startAudio() opens it.
    pskengine::setProcessDevices(&devices);
    // Stored in another letter case than the device's name, Mic B, which must still be found.
    platform::settingsFor("Morvane").setValue("Configuration", "QSOAudioSoundcard", "MIC B");
    MorvaneMain &m = startAudio(false, false);
    QSOAudioConfig &config = QSOAudioConfig::instance();
    EXPECT_EQ(config.size(), QSize(411, 190));
    ASSERT_EQ(config.AudioRecordingSoundcardCombo->count(), 2);
    EXPECT_EQ(config.AudioRecordingSoundcardCombo->itemData(1).toInt(), 1);
    EXPECT_EQ(config.AudioRecordingSoundcardCombo->currentText(), "Mic B");
    EXPECT_EQ(config.QSOAudioFolderPathname->text(), folder());

    // Typing and a cancelled picker change nothing.
    QTest::keyClicks(config.QSOAudioFolderPathname, "xyz");
    EXPECT_EQ(config.QSOAudioFolderPathname->text(), folder());
    prompts.answerNextFolder("");
    config.QSOAudioSelectFolderCmd->click();
    EXPECT_EQ(config.QSOAudioFolderPathname->text(), folder());
    EXPECT_EQ(Audio::GetQSOAudioPath(), folder());
    QTemporaryDir chosen;
    prompts.answerNextFolder(chosen.path());
    config.QSOAudioSelectFolderCmd->click();
    EXPECT_EQ(Audio::GetQSOAudioPath(), chosen.path());
    EXPECT_EQ(platform::settingsFor("Morvane").value("Configuration", "QSOAudioFolder", ""),
              chosen.path());

    // The close box hides it; it keeps its values and its place.
    config.show();
    config.move(140, 90);
    // Read back after the move and not assumed to be 140, 90, as the window system may place it
    // otherwise.
    const QPoint place = config.pos();
    config.QSOAudioAutoStartStop->setChecked(true);
    config.close();
    EXPECT_FALSE(config.isVisible());
    // Closing only hides the window; the same object stays loaded, which is why `config` can be
    // used further on.
    EXPECT_EQ(QSOAudioConfig::loaded(), &config);
    EXPECT_FALSE(platform::settingsFor("Morvane").value("Windows", "QSOAudioConfigLeft", "").isEmpty());
    config.show();
    EXPECT_EQ(config.pos(), place);
    EXPECT_TRUE(config.QSOAudioAutoStartStop->isChecked());
    EXPECT_EQ(platform::settingsFor("Morvane").value("Configuration", "QSOAudioAutoStartStop", ""), "1");
    (void)m;
    // `devices` is local to this test, so the process must not keep pointing at it after the
    // return.
    pskengine::setProcessDevices(&noDevices);
}

TEST_F(QSOAudioTest, AFolderThatCannotBeMadeDisablesRecordingButNotTheBox)
{
    startAudio();
    // A file where the folder should be: no folder can be made there.
    const QString path = folder();
    ASSERT_TRUE(QDir(path).removeRecursively());
    QFile blocker(path);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    prompts.answerNext(platform::Msg::Ok);
    // startAudio() had already made the folder, so audio is initialized a second time, now with
    // the file in the way.
    panel().InitializeAudio();
    EXPECT_EQ(panel().GetAudioState(), 4);
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked()[0].title, "Ledgerly QSO Audio");
    EXPECT_EQ(prompts.asked()[0].text, "unable to create folder for audio recordings; audio "
                                       "recording functions are disabled");
    // State 4 comes from the failure alone; the user's choice in the box is not changed.
    EXPECT_TRUE(QSOAudioConfig::instance().QSOAudioEnable->isChecked());
    EXPECT_EQ(visibleButton(), 4);
    QFile::remove(path);
}

TEST_F(QSOAudioTest, ACallsignTypedAndLoggedLeavesItsRecordingForTheNextRun)
{
    // A real recorder on a "file:" input, its time granted by the test.
    QTemporaryDir input;
    // Six seconds of tone, twice the three that are recorded, so the input can't run out.
    ASSERT_TRUE(platform::writeWavMono(input.filePath("rx.wav"), 48000,
                                       tone(1000.0, 48000.0, 48000 * 6, 0.5)));
    platform::AudioDevices devices(nullptr);
    const int line = devices.addVirtualDevice("file:" + input.filePath("rx.wav")).input;
    platform::VirtualSampleClock audioClock(true);
    phone::SoundWaveAudio sound(devices);
    sound.setClock(&audioClock);
    // Whatever happens below, the recorder is back on the fixture's commands
    // before this one goes.
    struct Restore
    {
        phone::FakeWaveAudio &fake;
        // `restore` is declared after `sound`, so it is destroyed first, also when an ASSERT
        // leaves the test early.
        ~Restore() { Audio::installWaveAudio(&fake); }
    } restore{waveAudio};

    MorvaneMain &m = startAudio(true, false);
    // startAudio() ran on the fake, so after the swap the recorder is initialized and given its
    // folder again.
    Audio::installWaveAudio(&sound);
    Audio::Initialize();
    ASSERT_TRUE(Audio::CreateAudioFolder());
    QComboBox *list = QSOAudioConfig::instance().AudioRecordingSoundcardCombo;
    list->addItem("file", line);
    list->setCurrentIndex(list->count() - 1);
    Minilog::CreateNewLog();
    Minilog::InitializeQSOStates();
    m.psk().TXFreq->setText("14,071.650");
    m.psk().RXFreq->setText("14,070.150");

    m.Callsign->setText("K1ABC");
    ASSERT_EQ(panel().GetAudioState(), 1);
    // 3 * 6000 = 18000 samples, three seconds of recording before the QSO is logged.
    ASSERT_TRUE(audioClock.runUntil(3 * 6000)); // the clock counts at 6000 Hz
    ASSERT_TRUE(Minilog::LogQSO(0, false, false, false, false, 0));

    const QString path = callName();
    EXPECT_EQ(panel().GetAudioState(), 3);
    EXPECT_EQ(Audio::GetLastAudioPathname(), path);
    EXPECT_TRUE(m.AudioCmd[2]->toolTip().startsWith("click to play K1ABC-2024-05-01-13-45-07.wav"));
    SF_INFO info{};
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    sf_close(file);
    // The format matches the recorder's set command: 8 bits, which WAV stores unsigned, 6000 a
    // second, two channels.
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_U8);
    EXPECT_EQ(info.samplerate, 6000);
    EXPECT_EQ(info.channels, 2);
    // A frame holds one sample for each channel, so three seconds give 18000 frames and not 36000;
    // the tolerance of 300 is 0.05 seconds.
    EXPECT_NEAR(double(info.frames), 18000.0, 300.0);

    // The next run finds it again.
    Audio::Terminate();
    // The last path must survive Terminate, a change of wave audio and a new Initialize.
    Audio::installWaveAudio(&waveAudio);
    Audio::Initialize();
    EXPECT_EQ(Audio::GetLastAudioPathname(), path);
}

} // namespace
