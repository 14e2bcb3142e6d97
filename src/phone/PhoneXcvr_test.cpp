/*
 * Drives the phone transceiver through a started main window and checks its labels, settings,
 * serial lines and the commands a fake transceiver receives. The first tests cover the frequency
 * shift, spots and mode selection. The later ones replace the voice player's output with functions
 * that record each message and keep its completion callback, so a test decides when a message
 * ends. Tests call DequeueAnnouncement themselves in place of the queue timer's tick. Settings
 * that start-up reads, and the fake transceiver, must be in place before the window starts.
 */
#include "config/LiveSettings.h"
#include "config/MultiMedia.h"
#include "logging/OutgoingSpot.h"
#include "macros/MacroPanel.h"
#include "mainwindow/MainWindowFixture.h"
#include "phone/PhonePanel.h"
#include "phone/PhoneXcvr.h"
#include "platform/WavFile.h"
#include "rtty/PTTComm.h"
#include "suitelinks/DDEClient.h"

#include <QPalette>
#include <QTextEdit>
#include <QPushButton>
#include <QFileInfo>
#include <QTemporaryDir>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

using mainwindow::MorvaneMain;
namespace PhoneXcvr = phone::PhoneXcvr;

class PhoneXcvrTest : public MainWindowTest
{
protected:
    // Started in Phone with debugging on; the transceiver, when added
    // before, is connected and takes commands.
    MorvaneMain &startPhone()
    {
        setGeneral("Mode", "4");
        setGeneral("Debug", "1");
        return start();
    }

    // Picks the recorded commands that contain the given text, matching case, so a frequency, a
    // mode or a command name can all serve as the key.
    static QStringList sent(platform::FakePartner &partner, const char *command)
    {
        return partner.executes().filter(QString::fromLatin1(command));
    }
};

TEST_F(PhoneXcvrTest, LabelsShowTheShiftedFrequenciesAndPublishTheReceiveOne)
{
    struct Case
    {
        const char *mode, *offset, *receive, *qso, *receiveLabel, *transmitLabel;
    };
    // An offset of 1500 Hz is 1.5 kHz. SSB adds it at 7100 and subtracts it at 14200, while AM
    // adds it at 14200 too. An empty or non-numeric offset counts as zero. In the last row the
    // receive frequency decides the direction for both labels: 7100 adds, so the transmit label is
    // 14200 + 1.5 = 14,201.500.
    constexpr Case kCases[] = {
        {"SSB", "1500", "14200", "14200", "14,198.500", "14,198.500"},
        {"SSB", "1500", "7100", "7100", "7,101.500", "7,101.500"},
        {"AM", "1500", "14200", "14200", "14,201.500", "14,201.500"},
        {"SSB", "", "14200", "14200", "14,200.000", "14,200.000"},
        {"SSB", "abc", "14200", "14200", "14,200.000", "14,200.000"},
        {"SSB", "1500", "7100", "14200", "7,101.500", "14,201.500"},
    };
    MorvaneMain &main = startPhone();
    for (const Case &c : kCases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.offset + " " + c.receive + " " + c.qso);
        config::selectPhoneXcvrMode(QString::fromLatin1(c.mode));
        config::setPhoneOffset(QString::fromLatin1(c.offset));
        main.frequency.XCVR_RXFreq->setText(QString::fromLatin1(c.receive));
        main.frequency.QSOFrequency->setText(QString::fromLatin1(c.qso));
        PhoneXcvr::UpdateReceiveFrequency();
        EXPECT_EQ(main.phone().PhoneReceiveFreq->text(), c.receiveLabel);
        EXPECT_EQ(main.phone().PhoneTransmitFreq->text(), c.transmitLabel);
    }

    config::selectPhoneXcvrMode("SSB");
    config::setPhoneOffset("1500");
    main.frequency.XCVR_RXFreq->setText("14200");
    main.frequency.QSOFrequency->setText("14200");
    PhoneXcvr::UpdateReceiveFrequency();
    suitelinks::DDEServer *server = suitelinks::DDEServer::loaded();
    ASSERT_NE(server, nullptr);
    // The same 14198.5 kHz goes out in two forms: in MHz to the link server, and in kHz with a
    // thousands separator to the outgoing spot.
    EXPECT_EQ(server->RXFreq->text(), "14.1985");
    EXPECT_EQ(logging::OutgoingSpot::instance().Freq->text(), "14,198.5");
    EXPECT_EQ(main.phone().PhoneReceiveFrame->title(), "Phone receive (SSB)");

    // "0" publishes nothing, nor does any label outside Phone.
    server->RXFreq->setText("1.0");
    main.phone().setFrequencyCaption(main.phone().PhoneReceiveFreq, "0");
    EXPECT_EQ(server->RXFreq->text(), "1.0");
    main.modes.setMode(common::OperatingMode::PSK31);
    main.phone().setFrequencyCaption(main.phone().PhoneReceiveFreq, "7,000.000");
    EXPECT_EQ(server->RXFreq->text(), "1.0");
}

// Traces spots sent while Phone is already selected: plain, with a separate listening frequency,
// in AM, and with unusable input.
TEST_F(PhoneXcvrTest, SpotsMoveTheBoxesAndCommandTheTransceiver)
{
    platform::FakePartner &transceiver = addTransceiver();
    MorvaneMain &main = startPhone();
    ASSERT_TRUE(suitelinks::PSKDDEClient::ServerConnected(0));
    config::setPhoneOffset("1500");

    PhoneXcvr::SetFreqMode("USB", "14250", "0");
    // USB takes the offset off: 14250 - 1.5 = 14248.5. A listening frequency of "0" means none, so
    // both boxes get the same value and no split command is sent.
    EXPECT_EQ(main.frequency.QSOFrequency->text(), "14248.5");
    EXPECT_EQ(main.frequency.XCVR_RXFreq->text(), "14248.5");
    EXPECT_EQ(sent(transceiver, "14248.5").size(), 1);
    EXPECT_TRUE(sent(transceiver, "split").isEmpty());
    EXPECT_EQ(config::phoneXcvrMode(), "SSB");

    PhoneXcvr::SetFreqMode("USB", "14250", "14255");
    // The listening frequency goes into the receive box unshifted, as 14255.0.
    EXPECT_EQ(main.frequency.XCVR_RXFreq->text(), "14255.0");
    EXPECT_FALSE(sent(transceiver, "14255").isEmpty());

    PhoneXcvr::SetFreqMode("AM", "14250", "");
    // AM adds the offset: 14250 + 1.5 = 14251.5.
    EXPECT_EQ(main.frequency.QSOFrequency->text(), "14251.5");
    EXPECT_EQ(config::phoneXcvrMode(), "AM");
    EXPECT_EQ(main.phone().PhoneReceiveFrame->title(), "Phone receive (AM)");

    // Commands and box are kept for comparison, since unusable spots must change neither.
    const QStringList before = transceiver.executes();
    const QString qso = main.frequency.QSOFrequency->text();
    PhoneXcvr::SetFreqMode("CW", "abc", "");
    EXPECT_EQ(transceiver.executes(), before);
    EXPECT_EQ(main.frequency.QSOFrequency->text(), qso);

    // The mode is valid here but the frequency is not a number. Nothing is sent, and the log holds
    // one line naming both values.
    PhoneXcvr::SetFreqMode("USB", "abc", "");
    EXPECT_EQ(transceiver.executes(), before);
    EXPECT_EQ(logTexts().filter("PhoneXcvr.SetFreqMode, thePhoneMode = USB, theFreq = abc").size(),
              1);
}

// From another mode a spot selects Phone: after the frequency is sent for
// USB, before it for LSB and AM; the mode switch then commands no mode of its
// own, the spot's frequency command having carried it.
TEST_F(PhoneXcvrTest, SpotsFromPskSelectPhoneInTheSidebandsOrderAndSendNoModeCommand)
{
    struct Case
    {
        const char *mode;
        // How many frequency commands have gone out at the moment the Phone button turns on.
        qsizetype frequencyCommandsBeforePhone;
    };
    for (const Case &c : {Case{"USB", 1}, Case{"LSB", 0}, Case{"AM", 0}}) {
        SCOPED_TRACE(c.mode);
        platform::FakePartner &transceiver = addTransceiver();
        MorvaneMain &main = startPhone();
        ASSERT_TRUE(suitelinks::PSKDDEClient::ServerConnected(0));
        main.modes.setMode(common::OperatingMode::PSK31);
        ASSERT_TRUE(main.modes.isMode(common::OperatingMode::PSK31));
        // Start-up and the switch to PSK31 may already have sent commands, so the checks below
        // compare against these counts and not against zero.
        const qsizetype modeCommands = sent(transceiver, "xcvrsetmodecmd").size();
        const qsizetype frequencyCommands = sent(transceiver, "xcvrfreqmode").size();
        config::setPhoneOffset("1500");
        // Stays -1 if the button never turns on, which matches no expected count.
        qsizetype atPhone = -1;
        // Counting inside the signal captures the order of events; a count taken after SetFreqMode
        // returned could not tell the sidebands apart.
        QObject::connect(
            main.modes.button(common::OperatingMode::Phone), &QRadioButton::toggled, [&](bool on) {
                if (on)
                    atPhone = sent(transceiver, "xcvrfreqmode").size() - frequencyCommands;
            });

        PhoneXcvr::SetFreqMode(QString::fromLatin1(c.mode), "14250", "0");
        EXPECT_TRUE(main.modes.isMode(common::OperatingMode::Phone));
        EXPECT_EQ(atPhone, c.frequencyCommandsBeforePhone);
        EXPECT_EQ(sent(transceiver, "xcvrfreqmode").size(), frequencyCommands + 1);
        EXPECT_EQ(sent(transceiver, "xcvrsetmodecmd").size(), modeCommands)
            << sent(transceiver, "xcvrsetmodecmd").join(", ").toStdString();
        // The framework renews the fixture between tests, not between loop passes, so each case
        // does it by hand to begin with a fresh window and transceiver.
        TearDown();
        SetUp();
    }
}

TEST_F(PhoneXcvrTest, ReportedModesSelectThePhoneModeAndSsbSendsTheBandsSideband)
{
    platform::FakePartner &transceiver = addTransceiver();
    MorvaneMain &main = startPhone();
    ASSERT_TRUE(suitelinks::PSKDDEClient::ServerConnected(0));

    struct Case
    {
        const char *radio, *selected;
    };
    // Variants fall into three groups: a narrow FM selects FM, AMS selects AM, and either sideband
    // selects SSB whatever its case or suffix.
    constexpr Case kCases[] = {{"FM-N", "FM"}, {"AMS", "AM"}, {"lsb", "SSB"}, {"USB-D", "SSB"}};
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.radio);
        suitelinks::DDEClient::instance().RadioMode.setText(QString::fromLatin1(c.radio));
        PhoneXcvr::UpdateXCVRPhoneMode();
        EXPECT_EQ(config::phoneXcvrMode(), c.selected);
    }

    suitelinks::DDEClient::instance().RadioMode.setText("AM");
    struct Send
    {
        const char *freq, *mode;
    };
    // The last case above left SSB selected, so NewXcvrMode has to choose a sideband from the
    // frequency: 7100 gives LSB and 14200 gives USB. Text that is not a number gives LSB.
    for (const Send &s : {Send{"7100", "LSB"}, Send{"14200", "USB"}, Send{"abc", "LSB"}}) {
        SCOPED_TRACE(s.freq);
        main.frequency.FreqCombo->setEditText(QString::fromLatin1(s.freq));
        const qsizetype before = sent(transceiver, s.mode).size();
        PhoneXcvr::NewXcvrMode();
        EXPECT_EQ(sent(transceiver, s.mode).size(), before + 1);
    }
    // The selected mode is also written to the stored settings.
    EXPECT_EQ(platform::settingsFor("Morvane").value("Phone", "XcvrMode", ""), "SSB");
}

// Voice messages with a player that plays nothing: a test ends each
// message itself.
class PhoneTransmitTest : public PhoneXcvrTest
{
protected:
    // Sets up keying by PTT mode 1, two short wave files, the recording output and card 1.
    // Start-up happens first, because the live settings are changed on the running window.
    MorvaneMain &startTransmitting()
    {
        MorvaneMain &main = startPhone();
        config::setPttMode(1);
        config::setPhonePttEnabled(true);
        config::setWaveFileFolder(folder.path());
        for (const char *name : {"a.wav", "b.wav"})
            EXPECT_TRUE(platform::writeWavMono(folder.filePath(name), 8000,
                                               std::vector<float>(80, 0.25f)));
        // The first function stands for choosing the card and returns whatever result and text the
        // test has set. The second stands for playing: it notes the card and file and keeps the
        // callback without calling it, so the message lasts until endMessage.
        config::voicePlayer().setOutput(
            {[this](int device, QString *text) {
                 selected = device;
                 *text = selectText;
                 return selectResult;
             },
             [this](const QString &path, std::function<void()> finished) {
                 devices.push_back(selected);
                 played.push_back(QFileInfo(path).fileName());
                 endings.push_back(std::move(finished));
             }});
        PhoneXcvr::SetSoundCard(1, "Out B");
        // Drops the calls recorded during start-up.
        platform::CallJournal::Clear();
        return main;
    }

    // The current message has played.
    void endMessage()
    {
        // Failing here means that no message has been started. The newest callback belongs to the
        // current message; calling it may start the next one, which adds its own callback. Events
        // are then processed so that queued work is done before the test checks anything.
        ASSERT_FALSE(endings.empty());
        endings.back()();
        QCoreApplication::processEvents();
    }

    // Both read the lines of the shared PTT port's control, so they show what SetPTT really set.
    static bool rts() { return rtty::PTTComm::instance().CommControl.RTSEnable(); }
    static bool dtr() { return rtty::PTTComm::instance().CommControl.DTREnable(); }

    QTemporaryDir folder;
    // Neither a card number nor the -1 for no card, so playback without a selection would show up
    // in devices.
    int selected = -2;
    // Zero accepts the card; a test sets another value to make the selection fail.
    int selectResult = 0;
    QString selectText;
    std::vector<int> devices;
    QStringList played;
    std::vector<std::function<void()>> endings;
};

TEST_F(PhoneTransmitTest, StartKeysAndAStopWithNothingQueuedReturnsAtOnce)
{
    MorvaneMain &main = startTransmitting();
    // A repetition under way counts down at each return to receive.
    main.macros().RepeatMacroActive = true;
    main.macros().RepeatMacroReps = 3;
    PhoneXcvr::StartTransmit();
    EXPECT_TRUE(rts());
    EXPECT_TRUE(PhoneXcvr::PhoneTransmitting());
    EXPECT_EQ(main.phone().PhoneTransmitFrame->palette().color(QPalette::WindowText),
              QColor(Qt::red));
    EXPECT_FALSE(main.phone().PhoneStartCmd->isEnabled());

    PhoneXcvr::StopTransmit();
    EXPECT_FALSE(rts());
    EXPECT_FALSE(PhoneXcvr::PhoneTransmitting());
    EXPECT_EQ(main.phone().PhoneTransmitFrame->palette().color(QPalette::WindowText),
              QColor(Qt::black));
    EXPECT_TRUE(main.phone().PhoneStartCmd->isEnabled());
    // An immediate stop does not reach the repeat check, so the count stays at 3. A stop completed
    // by the drain does count, as the next test shows.
    EXPECT_EQ(main.macros().RepeatMacroReps, 3);
}

// Follows a stop through two messages: the first ends and starts the second, PTT stays on, and the
// end of the second completes the stop.
TEST_F(PhoneTransmitTest, AStopWaitsForTheLastQueuedMessage)
{
    MorvaneMain &main = startTransmitting();
    main.macros().RepeatMacroActive = true;
    main.macros().RepeatMacroReps = 3;
    main.macros().RepeatMacroInterval = 10;
    PhoneXcvr::StartTransmit();
    PhoneXcvr::EnqueueAnnouncement("a.wav");
    PhoneXcvr::EnqueueAnnouncement("b.wav");
    PhoneXcvr::StopTransmit();
    // The stop is pending, not done, because messages are queued.
    EXPECT_TRUE(PhoneXcvr::PhoneTransmitting());
    PhoneXcvr::DequeueAnnouncement(); // the dequeue timer's tick
    EXPECT_EQ(devices, std::vector<int>({1}));
    endMessage();
    // The second message started from the first one's completion, without another tick.
    EXPECT_EQ(devices, std::vector<int>({1, 1}));
    EXPECT_TRUE(rts());
    endMessage();
    EXPECT_FALSE(rts());
    EXPECT_FALSE(PhoneXcvr::PhoneTransmitting());
    // The drain ran the repeat check once, taking the count from 3 to 2.
    EXPECT_EQ(main.macros().RepeatMacroReps, 2);
}

TEST_F(PhoneTransmitTest, AbortSilencesAndDropsTheQueue)
{
    MorvaneMain &main = startTransmitting();
    main.macros().RepeatMacroActive = true;
    PhoneXcvr::StartTransmit();
    PhoneXcvr::EnqueueAnnouncement("a.wav");
    PhoneXcvr::EnqueueAnnouncement("b.wav");
    PhoneXcvr::DequeueAnnouncement();
    PhoneXcvr::AbortTransmit();
    EXPECT_FALSE(config::voicePlayer().Playing());
    EXPECT_FALSE(rts());
    EXPECT_FALSE(main.macros().RepeatMacroActive);
    // With the ring emptied this finds nothing, so b.wav is not played and the one recorded
    // playback remains a.wav.
    PhoneXcvr::DequeueAnnouncement();
    EXPECT_EQ(devices.size(), 1u);
}

TEST_F(PhoneTransmitTest, MissingFilesAndNoCardAreShown)
{
    startTransmitting();
    // One answer for each of the two messages expected: the missing file, then the missing card.
    prompts.answerNext(platform::Msg::Ok);
    prompts.answerNext(platform::Msg::Ok);
    PhoneXcvr::EnqueueAnnouncement("gone.wav");
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked()[0].title, "Morvane Phone");
    EXPECT_EQ(prompts.asked()[0].text,
              "the file " + folder.filePath("gone.wav") + " does not exist");

    PhoneXcvr::SetSoundCard(-1, "Windows Default Soundcard");
    PhoneXcvr::StartTransmit();
    // Spells a.wav and b.wav, which both exist, so queueing them shows no message and the next one
    // comes from the dequeue.
    PhoneXcvr::Announce("AB", false);
    PhoneXcvr::DequeueAnnouncement();
    ASSERT_EQ(prompts.asked().size(), 2);
    EXPECT_EQ(prompts.asked()[1].text, "no soundcard selected for phone operation");
    EXPECT_FALSE(rts());
    EXPECT_FALSE(PhoneXcvr::PhoneTransmitting());
    // The check for a missing card comes before playback, so the output was not used.
    EXPECT_TRUE(devices.empty());
}

TEST_F(PhoneTransmitTest, PttKeysTheLinesCwLeavesFree)
{
    startTransmitting();
    struct Case
    {
        qint16 pttMode;
        config::CWKeyingMode cw;
        bool rts, dtr;
    };
    // Mode 3 drives both lines except the one CW keys on the PTT port. CW on its own serial port
    // leaves both free, and mode 0 drives neither.
    constexpr Case kCases[] = {
        {3, config::CWKeyingMode::PTTPortRTS, false, true},
        {3, config::CWKeyingMode::PTTPortDTR, true, false},
        {3, config::CWKeyingMode::SerialPortRTS, true, true},
        {0, config::CWKeyingMode::SerialPortRTS, false, false},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.pttMode * 100 + int(c.cw));
        // Releases under the previous case's settings. Otherwise the lines raised in the third
        // case would stay up in the fourth, where mode 0 moves no line.
        PhoneXcvr::SetPTT(false);
        config::setPttMode(c.pttMode);
        config::setCwKeyingMode(c.cw);
        PhoneXcvr::SetPTT(true);
        EXPECT_EQ(rts(), c.rts);
        EXPECT_EQ(dtr(), c.dtr);
    }
}

TEST_F(PhoneTransmitTest, AFailedOutputSelectionEndsTransmitAndDropsTheQueue)
{
    startTransmitting();
    selectResult = 320;
    // The text carries a null character and leftovers behind it; the message is expected to end at
    // the null, with "in use".
    selectText = QString("in use") + QChar(0) + "junk";
    prompts.answerNext(platform::Msg::Ok);
    PhoneXcvr::StartTransmit();
    PhoneXcvr::EnqueueAnnouncement("a.wav");
    PhoneXcvr::EnqueueAnnouncement("b.wav");
    PhoneXcvr::DequeueAnnouncement();
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked()[0].title, "Morvane");
    EXPECT_EQ(prompts.asked()[0].text, "attempt to play " + folder.filePath("a.wav") +
                                           " on soundcard 1 failed: (320), in use");
    EXPECT_FALSE(rts());
    EXPECT_FALSE(PhoneXcvr::PhoneTransmitting());
    // Selection would now succeed, so an empty playback list proves that the failure dropped both
    // a.wav and b.wav.
    selectResult = 0;
    PhoneXcvr::DequeueAnnouncement();
    EXPECT_TRUE(played.isEmpty());
}

TEST_F(PhoneTransmitTest, QueueingOutsideTransmitAndDisablingLeavePlaybackAlone)
{
    startTransmitting();
    // Spelt letter by letter; characters without a file are skipped.
    for (const char *name : {"1.wav", "space.wav", "slash.wav", "a_phonetic.wav", "0.wav"})
        ASSERT_TRUE(platform::writeWavMono(folder.filePath(name), 8000, std::vector<float>(8)));
    // Gives five messages: the hyphen is skipped, the slash and the space have files of their own,
    // and character 216, a slashed O, is spelt as zero. The phonetic "a" adds a_phonetic.wav as
    // the sixth.
    PhoneXcvr::Announce(QString("A-1/ ") + QChar(216), false);
    PhoneXcvr::Announce("a", true);
    PhoneXcvr::DequeueAnnouncement();
    // Each end starts the next message; the sixth finds the ring empty.
    for (int i = 0; i < 6; ++i)
        endMessage();
    EXPECT_EQ(played, QStringList({"a.wav", "1.wav", "slash.wav", "space.wav", "0.wav",
                                   "a_phonetic.wav"}));
    // Queueing and playing do not key the transmitter by themselves; StartTransmit does.
    EXPECT_FALSE(rts());

    // Disabling Phone while a message plays lets it play on.
    PhoneXcvr::EnqueueAnnouncement("b.wav");
    PhoneXcvr::DequeueAnnouncement();
    PhoneXcvr::Disable();
    EXPECT_TRUE(config::voicePlayer().Playing());
    endMessage();
}

TEST_F(PhoneTransmitTest, WithoutPttTheDrainStillReleasesAndTheRingHolds256)
{
    startTransmitting();
    config::setPhonePttEnabled(false);
    PhoneXcvr::StartTransmit();
    EXPECT_FALSE(rts());
    PhoneXcvr::EnqueueAnnouncement("a.wav");
    PhoneXcvr::StopTransmit();
    PhoneXcvr::DequeueAnnouncement();
    // With Phone PTT disabled nothing has raised RTS, so it is raised by hand to make the release
    // at the drain visible.
    rtty::PTTComm::instance().CommControl.setRTSEnable(true);
    endMessage();
    EXPECT_FALSE(rts()) << "the drain releases PTT whatever the box shows";

    // One playing, 256 waiting; the next is dropped and reported.
    PhoneXcvr::EnqueueAnnouncement("a.wav");
    PhoneXcvr::DequeueAnnouncement();
    // The message being played has left the ring, so all 256 places are free for these.
    for (int i = 0; i < 256; ++i)
        PhoneXcvr::EnqueueAnnouncement("b.wav");
    EXPECT_TRUE(logTexts().filter("program error 0 in module PhoneXcvr.EnqueueAnnouncement").isEmpty());
    // The 257th waiting message does not fit and gives the single error report.
    PhoneXcvr::EnqueueAnnouncement("b.wav");
    EXPECT_EQ(logTexts().filter("program error 0 in module PhoneXcvr.EnqueueAnnouncement").size(), 1);
}

TEST_F(PhoneTransmitTest, TheButtonsStartStopAndAbortAndEndARepeatingMacro)
{
    MorvaneMain &main = startTransmitting();
    main.macros().RepeatMacroActive = true;
    main.phone().PhoneStartCmd->click();
    EXPECT_TRUE(rts());
    // The start button ends a repeating macro; StartTransmit alone leaves it running.
    EXPECT_FALSE(main.macros().RepeatMacroActive);
    PhoneXcvr::EnqueueAnnouncement("a.wav");
    // Set again because the start button cleared it, so that the stop button's effect can be seen
    // separately.
    main.macros().RepeatMacroActive = true;
    main.phone().PhoneStopCmd->click();
    EXPECT_TRUE(rts()) << "the stop waits for the message";
    EXPECT_FALSE(main.macros().RepeatMacroActive);

    main.Keyboard->setPlainText("cq cq");
    // A disabled button ignores click(), so it is enabled explicitly.
    main.phone().PhoneAbortCmd->setEnabled(true);
    main.phone().PhoneAbortCmd->click();
    EXPECT_FALSE(rts());
    // The abort button also clears the text waiting in the keyboard box.
    EXPECT_TRUE(main.Keyboard->toPlainText().isEmpty());
    EXPECT_FALSE(PhoneXcvr::PhoneTransmitting());
}

} // namespace
