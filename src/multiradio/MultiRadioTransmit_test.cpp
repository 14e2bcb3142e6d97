// A switch between radios that arrives while PSK transmits.
#include "config/LiveSettings.h"
#include "multiradio/MultiRadio.h"
#include "multiradio/MultiRadioFixture.h"
#include "platform/CallJournal.h"
#include "psk/PSKXcvr.h"
#include "psk/PSKXcvrState.h"
#include "psk/RealEngineFixture.h"
#include "suitelinks/PSKDDEClient.h"
#include "config/MultiMedia.h"
#include "phone/PhoneXcvr.h"
#include "platform/WavFile.h"
#include "rtty/PTTComm.h"

#include "platform/FakeAudioHost.h"

#include <QTemporaryDir>

#include <QComboBox>
#include <QPushButton>
#include <algorithm>

using mainwindow::MorvaneMain;
using multiradio::MultiRadio;
using pskengine::FakePttLine;

namespace {

// Unit of the runUntil limits below: 5 * kSecond passes 40000, after which the wait for a
// transmission gives up.
constexpr qint64 kSecond = 8000;

// Radio 0 keys RTS on port 3, radio 1 DTR on port 5.
template <typename Base> class TwoRadios : public RadioTest<Base>
{
protected:
    // The settings and the reported radio go in before startIn, because start-up itself applies
    // radio 0; the check of GetCurrentTransceiver shows that it did. A test that wants another way
    // of keying radio 0 passes its text, while port 3 stays the same.
    MorvaneMain &begin(const char *radio0Ptt = "RTS")
    {
        // The base class depends on the template parameter, so its members are found only through
        // this->.
        this->store("Enabled", "1");
        this->store("PTTMode0", radio0Ptt);
        this->store("PTTPort0", "com3");
        this->store("PTTMode1", "DTR");
        this->store("PTTPort1", "com5");
        this->transceiver("0");
        MorvaneMain &main = this->startIn("0");
        EXPECT_EQ(MultiRadio::instance().GetCurrentTransceiver(), 0);
        return main;
    }
};

class MidTransmissionTest : public TwoRadios<RealEngineTest>
{};

class ControlAppPttTest : public TwoRadios<PskTest>
{};

} // namespace

TEST_F(MidTransmissionTest, ASwitchEndsTheTransmissionWithPttReleased)
{
    useLoopback();
    MorvaneMain &main = begin();
    ASSERT_TRUE(psk::PSKXcvr::GetPSKEnabled());
    // The live settings hold numbers for the stored texts: "RTS" becomes mode 1 and "com3" port 3.
    // "DTR" on "com5" becomes 2 and 5 after the switch.
    ASSERT_EQ(config::pttMode(), 1);
    ASSERT_EQ(config::pttPort(), 3);
    type(main, "CQ CQ CQ de W9TST W9TST");
    keys(main, Qt::Key_F2);
    ASSERT_TRUE(runUntil([] { return psk::PSKXcvr::Transmitting(); }, 5 * kSecond));
    EXPECT_EQ(ptt.openPort(), 3);
    EXPECT_EQ(ptt.lines(), (FakePttLine::Lines{true, false}));

    // The state of port 3 as the new radio's first step comes.
    int portAtApply = -1;
    // Both start values differ from what is expected later (0 and both lines low), so an action
    // that never ran fails the test instead of passing it.
    FakePttLine::Lines linesAtApply{true, true};
    platform::CallJournal::SetAction("MultiRadio.NewTransceiver", [&] {
        portAtApply = ptt.openPort();
        linesAtApply = ptt.lines();
    });
    switchTo("1");
    pump();
    EXPECT_EQ(portAtApply, 0);
    EXPECT_EQ(linesAtApply, (FakePttLine::Lines{false, false}));
    EXPECT_FALSE(psk::PSKXcvr::Transmitting());
    EXPECT_TRUE(main.psk().StartXmitCmd->isEnabled());
    EXPECT_FALSE(main.psk().StopTransmitCmd->isEnabled());
    EXPECT_FALSE(main.psk().AbortTransmitCmd->isEnabled());
    EXPECT_NE(psk::PSKXcvr::state().MonitorState, 3);
    EXPECT_EQ(config::pttMode(), 2);
    // The switch opens the new radio's port but leaves both lines low: radio 1 must not be keyed
    // by a transmission that began on radio 0.
    EXPECT_EQ(ptt.openPort(), 5);
    EXPECT_EQ(ptt.lines(), (FakePttLine::Lines{false, false}));

    // The next transmission keys DTR on port 5 and never touches port 3.
    std::vector<std::string> changes;
    ptt.onChange = [&](const std::string &change) { changes.push_back(change); };
    type(main, "TEST");
    keys(main, Qt::Key_F2);
    ASSERT_TRUE(runUntil([] { return psk::PSKXcvr::Transmitting(); }, 5 * kSecond));
    EXPECT_EQ(ptt.openPort(), 5);
    EXPECT_EQ(ptt.lines(), (FakePttLine::Lines{false, true}));
    EXPECT_EQ(std::count(changes.begin(), changes.end(), "open 3"), 0);
    // Both callbacks capture locals of this body by reference, so they are dropped before it
    // returns.
    ptt.onChange = nullptr;
    platform::CallJournal::ClearActions();
    psk::PSKXcvr::Disable();
}

TEST_F(ControlAppPttTest, ATransceiverKeyedByTheApplicationIsToldToReceive)
{
    MorvaneMain &main = begin("Xcvr Ctrl App");
    // In mode 4 the keying goes out as a command to the application, so this test looks at the
    // commands sent and not at the lines of a port.
    ASSERT_EQ(config::pttMode(), 4);
    main.Keyboard->setPlainText("CQ");
    main.psk().StartXmitCmd_Click();
    pskStatus(1);
    ASSERT_TRUE(psk::PSKXcvr::Transmitting());
    ASSERT_TRUE(xcvr->executes().contains("DDEServer 000transmit"));
    // Splits the commands at the moment the new radio is applied. With 5 sent by then, mid(0, 5)
    // must hold the receive command and mid(5) no transmit. Left at -1, it fails the ASSERT_GT
    // below.
    qsizetype sentAtApply = -1;
    platform::CallJournal::SetAction("MultiRadio.NewTransceiver",
                                     [&] { sentAtApply = xcvr->executes().size(); });
    switchTo("1");
    const QStringList sent = xcvr->executes();
    ASSERT_GT(sentAtApply, 0);
    EXPECT_TRUE(sent.mid(0, sentAtApply).contains("DDEServer 000receive"));
    EXPECT_FALSE(sent.mid(sentAtApply).contains("DDEServer 000transmit"));
    EXPECT_FALSE(psk::PSKXcvr::Transmitting());
    platform::CallJournal::ClearActions();
}

namespace {

class PhoneSwitchTest : public TwoRadios<PskTest>
{
protected:
    // Outlives the windows, which go in the tear-down.
    platform::AudioDevices soundCards{std::make_unique<platform::FakeAudioHost>()};
};

} // namespace

// A voice message keyed by RTS on port 3 when radio 1 comes: port 3 ends low
// and closed; the message may play on, unkeyed.
TEST_F(PhoneSwitchTest, AVoiceMessageKeyedOnTheOldPortIsUnkeyed)
{
    pskengine::setProcessDevices(&soundCards);
    for (const char *radio : {"0", "1"}) {
        // Both radios get phone PTT and the same card, so here they differ only in PTT mode and
        // port.
        store(QStringLiteral("PhonePTT") + radio, "1");
        store(QStringLiteral("PhoneOutputSoundcard") + radio, "Out B");
    }
    platform::settingsFor("Morvane").setValue("Phone", "PhoneSoundcardName", "Out B");
    store("Enabled", "1");
    store("PTTMode0", "RTS");
    store("PTTPort0", "com3");
    store("PTTMode1", "DTR");
    store("PTTPort1", "com5");
    transceiver("0");
    // begin() starts in "0"; this test needs "4", so it repeats the set-up itself.
    startIn("4");
    ASSERT_EQ(config::pttPort(), 3);
    ASSERT_TRUE(config::phonePttEnabled());
    QTemporaryDir folder;
    config::setWaveFileFolder(folder.path());
    ASSERT_TRUE(platform::writeWavMono(folder.filePath("a.wav"), 8000, std::vector<float>(80, 0.25f)));
    std::vector<std::function<void()>> endings;
    config::voicePlayer().setOutput(
        {[](int, QString *) { return 0; },
         [&](const QString &, std::function<void()> finished) {
             endings.push_back(std::move(finished));
         }});
    phone::PhoneXcvr::StartTransmit();
    phone::PhoneXcvr::EnqueueAnnouncement("a.wav");
    phone::PhoneXcvr::DequeueAnnouncement();
    platform::SerialPort &port = rtty::PTTComm::instance().CommControl;
    ASSERT_EQ(port.CommPort(), 3);
    ASSERT_TRUE(port.PortOpen());
    ASSERT_TRUE(port.RTSEnable());

    bool port3OpenAfter = true;
    bool keyedAfter = true;
    switchTo("1");
    // The port object can be set to another port, so being open counts only while its number is
    // still 3: open on port 5 gives false here.
    port3OpenAfter = port.CommPort() == 3 && port.PortOpen();
    keyedAfter = port.RTSEnable() || port.DTREnable();
    EXPECT_FALSE(port3OpenAfter);
    EXPECT_FALSE(keyedAfter);
    EXPECT_EQ(config::pttPort(), 5);
    // The message ends only now, after the switch, so its ending runs with radio 1 current. Events
    // are processed afterwards for whatever the endings have queued.
    for (const auto &finished : endings)
        finished();
    QCoreApplication::processEvents();
}
