/*
 * Runs PSKDDEClient and DDEClient against an in-memory fake partner and checks how link state,
 * split, keyer speed and the syncicom handshake follow what that partner serves. A test registers
 * the partner, shapes its items where needed, and then connects, so the first linking already
 * meets the items and the split setting under test. Later changes reach the client through the
 * partner's pushItem, removeItem or quit, or by writing the client's boxes directly. Results are
 * read back from the link properties, the partner's list of executes, the log, the recorded
 * prompts and the fake sleeper, which counts waits instead of spending them.
 */
#include "SuiteLinksFixture.h"

#include "cw/CwPanel.h"
#include "platform/ErrorNumbers.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>

using namespace suitelinks;
using Reply = platform::FakePartner::Reply;

namespace {

class XcvrStateTest : public SuiteLinksTest
{
protected:
    // Expects a partner that is already registered and returns the same reference, so adding and
    // connecting fit in one expression. The split setting has to be written before Initialize,
    // because the tests expect the right link, or the message, from connecting alone. The inhibit
    // is lifted last, once linking is over.
    platform::FakePartner &connect(platform::FakePartner &transceiver, bool splitTicked)
    {
        config::setSetupCheck(config::SetupCheck::SplitEnabled, splitTicked ? 1 : 0);
        PSKDDEClient::Initialize();
        PSKDDEClient::SetInhibitXcvrCommands(false);
        return transceiver;
    }

    // Follows the main window's pointer on each call instead of keeping a reference, so the main
    // window must exist by then.
    static platform::DdeLink &qsoLink()
    {
        return *mainwindow::MorvaneMain::instance().frequency.QSOFrequencyLink;
    }
};

TEST_F(XcvrStateTest, SplitWithoutTheTransmitFrequencyIsTurnedOffOnceWithAMessage)
{
    // Queued before connecting, because the message comes up while connect is still running.
    prompts.answerNext(platform::Msg::Ok);
    connect(addTransceiver({"XmitFreq"}), true);
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked().at(0).title, "Morvane");
    EXPECT_EQ(prompts.asked().at(0).text,
              "the active version of Tunewright does not expose the transceiver's receive and "
              "transmit frequencies; Morvane's split frequency operation will be disabled; "
              "restart Morvane after starting the current version of Tunewright");
    // The fallback reaches the stored setting as well as the link: split goes from 1 to 0, and the
    // QSO frequency box listens to RcvFreq instead of XmitFreq.
    EXPECT_EQ(config::setupCheck(config::SetupCheck::SplitEnabled), 0);
    EXPECT_EQ(qsoLink().LinkItem(), "RcvFreq");
    EXPECT_EQ(qsoLink().LinkMode(), 1);
    // Even after the detour through the message, the link-change flag must be down again and
    // server 0 must still count as connected.
    EXPECT_FALSE(PSKDDEClient::TunewrightLinkChangeInProgress());
    EXPECT_TRUE(PSKDDEClient::ServerConnected(0));
}

TEST_F(XcvrStateTest, SplitLinksTheTransmitFrequencyAndAnAbsentPartnerKeepsTheBoxTicked)
{
    connect(addTransceiver(), true);
    EXPECT_EQ(qsoLink().LinkItem(), "XmitFreq");
    EXPECT_EQ(qsoLink().LinkMode(), 1);

    // Injected only once the XmitFreq link stands, so UpdateSplit meets a partner that does not
    // answer rather than one that lacks the item. That difference decides the outcome: a lacking
    // item clears the setting with a message, while an absent application leaves it at 1 and asks
    // nothing.
    ours.injectError(platform::DdeInMemoryTransport::Call::Resolve, platform::DdeErr::NoApplication);
    PSKDDEClient::UpdateSplit();
    EXPECT_TRUE(prompts.asked().isEmpty());
    EXPECT_EQ(config::setupCheck(config::SetupCheck::SplitEnabled), 1);
    EXPECT_FALSE(PSKDDEClient::TunewrightLinkChangeInProgress());
    EXPECT_TRUE(PSKDDEClient::ServerConnected(0));
}

TEST_F(XcvrStateTest, WithoutTheReceiveFrequencyBothBoxesFollowTheWindowsFrequency)
{
    platform::FakePartner &transceiver = addTransceiver();
    // The fallback frequency lives under a different topic from RcvFreq, so both the topic and the
    // item of the links have to change.
    transceiver.setItem("CIV_TunewrightUI", "FreqDisplay", "7040.000");
    connect(transceiver, false);
    ASSERT_EQ(qsoLink().LinkItem(), "RcvFreq");
    // Removed only after the link to it has been proved. The event loop then runs so that anything
    // the removal queued is handled before UpdateSplit chooses a source.
    transceiver.removeItem("DDEServer", "RcvFreq");
    QCoreApplication::processEvents();

    PSKDDEClient::UpdateSplit();
    mainwindow::FrequencyBoxes &boxes = mainwindow::MorvaneMain::instance().frequency;
    for (platform::DdeLink *link : {boxes.QSOFrequencyLink, boxes.XCVR_RXFreqLink}) {
        EXPECT_EQ(link->LinkTopic(), "CI-V Tunewright|CIV_TunewrightUI");
        EXPECT_EQ(link->LinkItem(), "FreqDisplay");
        EXPECT_EQ(link->LinkMode(), 1);
    }
    EXPECT_EQ(DDEClient::instance().RadioVFO.text(), "0");
    EXPECT_FALSE(PSKDDEClient::TunewrightLinkChangeInProgress());
}

TEST_F(XcvrStateTest, ARetargetedLiveLinkKeepsThePartnersState)
{
    platform::FakePartner &transceiver = connect(addTransceiver(), false);
    // A known value, so that the text check after the move shows the link has fetched the new item
    // and not kept the old text.
    transceiver.setItem("DDEServer", "XmitFreq", "14072.500");
    DDEClient &c = DDEClient::instance();
    ASSERT_TRUE(PSKDDEClient::ServerConnected(0));
    ASSERT_EQ(c.RadioMode.text(), "USB");
    // Moved without the link-change flag: the partner is not lost.
    qsoLink().setLinkItem("XmitFreq");
    EXPECT_EQ(qsoLink().LinkMode(), 1);
    EXPECT_EQ(qsoLink().text(), "14072.500");
    EXPECT_TRUE(PSKDDEClient::ServerConnected(0));
    EXPECT_EQ(c.RadioMode.text(), "USB");

    // A mode change, then the partner's quit, each reach the mode handler.
    transceiver.pushItem("DDEServer", "RadioMode", "LSB");
    QCoreApplication::processEvents();
    // The handler logs the mode in lower case although the partner sent LSB. A count of exactly 1
    // shows that it ran once for the change.
    EXPECT_EQ(logTexts().filter("DDEClient.RadioMode_Change, theMode = lsb,").size(), 1)
        << logTexts().join('\n').toStdString();
    transceiver.quit();
    QCoreApplication::processEvents();
    EXPECT_FALSE(PSKDDEClient::ServerConnected(0));
    // A lost partner shows up as the mode text CLOSE, which passes through the same change handler
    // as a real mode.
    EXPECT_EQ(c.RadioMode.text(), "CLOSE");
    EXPECT_EQ(logTexts().filter("DDEClient.RadioMode_Change, theMode = close,").size(), 1)
        << logTexts().join('\n').toStdString();
}

TEST_F(XcvrStateTest, SplitAndDualTestsReadExactlyOne)
{
    connect(addTransceiver(), false);
    DDEClient &c = DDEClient::instance();
    // The text is compared whole, without trimming: " 1" reads as false here, whereas the
    // capability text " 2 " in the next test counts as 2.
    for (const char *text : {"1", " 1", "0", ""}) {
        c.RadioSplit.setText(text);
        c.RadioDual.setText(text);
        EXPECT_EQ(PSKDDEClient::RadioIsSplit(), QString(text) == "1") << text;
        EXPECT_EQ(PSKDDEClient::RadioIsDual(), QString(text) == "1") << text;
    }
}

TEST_F(XcvrStateTest, CWCapabilityEnablesKeyingThroughThePartnerASecondLater)
{
    connect(addTransceiver(), false);
    DDEClient &c = DDEClient::instance();
    // Connecting may have left the timer running; without this stop, the first isActive check
    // could pass even if setText started nothing.
    c.XcvrCWCapabilityTimer.stop();
    // Going from 2 to 1 and back to 2 shows that the setting is withdrawn as well as granted.
    for (const auto &[capability, available] :
         {std::pair{" 2 ", true}, std::pair{"1", false}, std::pair{"2", true}}) {
        SCOPED_TRACE(capability);
        c.XCVRCWCapability.setText(capability);
        EXPECT_TRUE(c.XcvrCWCapabilityTimer.isActive());
        EXPECT_EQ(c.XcvrCWCapabilityTimer.interval(), 1000);
        // Called directly to spare the 1000 ms wait. The handler has to stop the timer itself, so
        // that one capability change is handled once.
        c.XcvrCWCapabilityTimer_Timer();
        EXPECT_FALSE(c.XcvrCWCapabilityTimer.isActive());
        EXPECT_EQ(config::xcvrCtrlAppKeyingAvailable(), available);
    }
    EXPECT_TRUE(logTexts().contains("DDEClient.CcvrCWCapabilityTimer_Timer, XCVRCWCapability = 2"));
}

TEST_F(XcvrStateTest, TheTransceiversKeyerSpeedIsCopiedWithoutBeingSentBack)
{
    platform::FakePartner &transceiver = connect(addTransceiver(), false);
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    main.cw().WPM->setText("20");
    config::setCwKeyingMode(config::CWKeyingMode::XcvrCtrlApp);
    {
        main.modes.setModeQuietly(common::OperatingMode::CW);
    }
    DDEClient &c = DDEClient::instance();
    c.XCVRCWCapability.setText("2");
    // Counted after the set-up, whose own speed, mode and capability changes may send commands
    // too.
    const qsizetype sent = transceiver.executes().size();

    // Writing this text runs the change handler, which copies 25 into the WPM box. The suppress
    // flag keeps that copy from going back out as a command, and it must be down again afterwards,
    // or the operator's 30 below would be held back too.
    c.XCVRCWSpeed.setText("25");
    EXPECT_EQ(main.cw().WPM->text(), "25");
    EXPECT_FALSE(PSKDDEClient::state().SuppressDDECWSpeedUpdateFlag);
    EXPECT_EQ(transceiver.executes().size(), sent);
    EXPECT_TRUE(config::xcvrCtrlAppKeyingAvailable());

    // The box already shows it: nothing written, nothing sent.
    markLog();
    c.XCVRCWSpeed_Change();
    EXPECT_EQ(newLogTexts(), QStringList({"DDEClient.XCVRCWSpeed_Change, XCVRCWSpeed = 25"}));
    EXPECT_EQ(transceiver.executes().size(), sent);

    // The operator's own speed goes out.
    main.cw().WPM->setText("30");
    EXPECT_EQ(transceiver.executes().mid(sent), QStringList({"DDEServer 000cwspeed30"}));
}

TEST_F(XcvrStateTest, SyncIcomWithoutSupportWritesOneLine)
{
    platform::FakePartner &transceiver = connect(addTransceiver(), false);
    const qsizetype sent = transceiver.executes().size();
    markLog();
    // With the flag at N the handshake ends before its first step, so neither a command nor a
    // sleep may be recorded.
    PSKDDEClient::SyncIcom();
    EXPECT_EQ(newLogTexts(),
              QStringList({"PSKDDEClient.SyncIcom, DDEClient.SyncIcomFlag.text = N"}));
    EXPECT_EQ(transceiver.executes().size(), sent);
    EXPECT_EQ(sleeper.sleeps, 0);
}

TEST_F(XcvrStateTest, SyncIcomStuckSynchronisingGivesUpAndHoldsInputMeanwhile)
{
    platform::FakePartner &transceiver = addTransceiver();
    // Set before connecting and never changed, so the wait can end only by running out.
    transceiver.setItem("DDEServer", "SyncIcomFlag", "S");
    connect(transceiver, false);
    const qsizetype sent = transceiver.executes().size();

    // A second press of the operator's arrives while the handshake waits.
    QLineEdit typed;
    // Starts as "?" so that an empty text later proves the second sleep was reached.
    QString seenDuringWait = "?";
    // Runs inside the wait. The key is posted at sleep 1 and the box inspected at sleep 2, which
    // leaves the client a full step in which it could have let the key through.
    sleeper.onSleep = [&](int sleep) {
        if (sleep == 1)
            QCoreApplication::postEvent(
                &typed, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
        if (sleep == 2)
            seenDuringWait = typed.text();
    };
    markLog();
    PSKDDEClient::SyncIcom();
    // 500 sleeps making 5000 ms means steps of 10 ms, and the command is never sent because the
    // flag never left S.
    EXPECT_EQ(sleeper.sleeps, 500);
    EXPECT_EQ(sleeper.totalMilliseconds, 5000);
    EXPECT_EQ(transceiver.executes().size(), sent);
    EXPECT_EQ(newLogTexts().last(), "PSKDDEClient.SyncIcom: DDEClient.SyncIcomFlag preventing "
                                    "SyncIcom operation, theFlag = S");
    EXPECT_EQ(seenDuringWait, "");
    EXPECT_EQ(typed.text(), "");
    // The key was held, not dropped: the first ordinary event processing after the wait delivers
    // it.
    QCoreApplication::processEvents();
    EXPECT_EQ(typed.text(), "a");
}

TEST_F(XcvrStateTest, SyncIcomMeasuresEachWaitInStepsOfTenMilliseconds)
{
    platform::FakePartner &transceiver = addTransceiver();
    transceiver.setItem("DDEServer", "SyncIcomFlag", "I");
    connect(transceiver, false);
    sleeper.onSleep = [&](int sleep) {
        if (sleep == 3)
            transceiver.pushItem("DDEServer", "SyncIcomFlag", "S");
        if (sleep == 8)
            transceiver.pushItem("DDEServer", "SyncIcomFlag", "I");
    };
    const qsizetype sent = transceiver.executes().size();
    markLog();
    PSKDDEClient::SyncIcom();
    EXPECT_EQ(transceiver.executes().mid(sent), QStringList({"DDEServer 000syncicom"}));
    EXPECT_TRUE(inOrder(newLogTexts(), {"PSKDDEClient.SyncIcom, Wait1 = 0 ms",
                                        "PSKDDEClient.SyncIcom, Wait2 = 30 ms",
                                        "PSKDDEClient.SyncIcom, Wait3 = 50 ms"}))
        << newLogTexts().join('\n').toStdString();
}

TEST_F(XcvrStateTest, ARefusedSyncIcomIsAProgramErrorAndKeepsThePartner)
{
    platform::FakePartner &transceiver = addTransceiver();
    transceiver.setItem("DDEServer", "SyncIcomFlag", "I");
    connect(transceiver, false);
    // Set after connecting, so that the refusal hits the syncicom command and not the linking.
    transceiver.setReply(Reply::Nack);
    markLog();
    PSKDDEClient::SyncIcom();
    EXPECT_FALSE(newLogTexts().filter("in module PSKDDEClient.SyncIcom").isEmpty())
        << newLogTexts().join('\n').toStdString();
    // A refused command is logged as an error but does not count as losing the partner.
    EXPECT_TRUE(PSKDDEClient::ServerConnected(0));
}

} // namespace
