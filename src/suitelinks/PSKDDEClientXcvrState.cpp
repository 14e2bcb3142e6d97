// Following the transceiver's state: the split links of the frequency boxes,
// the split and dual tests, and the Icom synchronisation handshake.
#include "common/Common.h"
#include "common/SharedTypes.h"
#include "common/Version.h"
#include "config/LiveSettings.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/Dde.h"
#include "platform/ErrorNumbers.h"
#include "platform/InputHold.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "platform/Sleeper.h"
#include "suitelinks/DDEClient.h"
#include "suitelinks/DDECommon.h"
#include "suitelinks/PSKDDEClient.h"

namespace suitelinks::PSKDDEClient {

namespace {

using common::Common::DebugLog;

const QString kXcvrServerTopic = QStringLiteral("CI-V Tunewright|DDEServer");

// 500 polls of 10 ms bound one wait to about 5 seconds, so the three waits of SyncIcom can take
// about 15.
constexpr int kSyncPolls = 500;
constexpr int kSyncSleepMs = 10;

bool splitTicked()
{
    return config::setupCheck(config::SetupCheck::SplitEnabled) == 1;
}

// Mode none, item, topic, automatic; 0 or the DDE error number.
int relink(platform::DdeLink &link, const QString &topic, const QString &item)
{
    // The old conversation is closed before item and topic change, so the link is never open with
    // a mixture of old and new. Mode 1 then opens it with both in place.
    link.setLinkMode(0);
    link.setLinkItem(item);
    link.setLinkTopic(topic);
    return link.setLinkMode(1);
}

void transmitFrequencyRefused(int error)
{
    // When the application is not running, there is no message and the split choice stays as it
    // is. An error of 0 also gets here, when the transmit link opened but RadioVFO is not linked;
    // the message appears then too.
    if (error != platform::DdeErr::NoApplication && splitTicked()) {
        platform::prompts().messageBox(
            QString::fromLatin1(common::kProductName),
            QStringLiteral("the active version of Tunewright does not expose the transceiver's "
                           "receive and transmit frequencies; Morvane's split frequency "
                           "operation will be disabled; restart Morvane after starting the "
                           "current version of Tunewright"),
            platform::Msg::OkOnly);
        // The box's handler saves the choice and links the receive frequency.
        config::setSetupCheck(config::SetupCheck::SplitEnabled, 0);
    }
    // With error 0 there is no error text, and the line ends after the colon.
    DebugLog(QStringLiteral("PSKDDEClient.UpdateSplit: ") +
             (error != 0 ? platform::ErrorText(error) : QString()));
    // Cleared last, after the box's handler has done its own linking. UpdateSplit returns straight
    // after this call and relies on the flag being cleared here.
    state().TunewrightLinkChangeFlag = false;
}

// A partner without the receive-frequency item: both boxes show its window's
// one frequency.
void receiveFrequencyFallBack(mainwindow::FrequencyBoxes &boxes)
{
    // Both links are closed while the change flag is still set, so these closings are not taken
    // for a lost connection.
    boxes.QSOFrequencyLink->setLinkMode(0);
    boxes.XCVR_RXFreqLink->setLinkMode(0);
    // The opens below are real connection events again.
    state().TunewrightLinkChangeFlag = false;
    if (ServerConnected(common::Server::XcvrControl)) {
        for (platform::DdeLink *link : {boxes.QSOFrequencyLink, boxes.XCVR_RXFreqLink}) {
            link->setLinkItem(QString::fromLatin1(kFreqDisplayItem));
            link->setLinkTopic(QString::fromLatin1(kTunewrightUITopic));
            // A failed opening ends the fallback at once: the second box stays unlinked and
            // RadioVFO keeps its text.
            if (link->setLinkMode(1) != 0)
                return;
        }
    }
    DDEClient::instance().RadioVFO.setText(QStringLiteral("0"));
}

// Polls the flag until it reads `wanted` or the polls run out; the number of
// sleeps taken.
int waitForSyncFlag(const QString &wanted, QString &last)
{
    // The caller tells success from a timeout by `last`, not by the count. A match on the first
    // poll returns 0, a match on the third returns 2, and a timeout returns 500.
    DDEClient &client = DDEClient::instance();
    int sleeps = 0;
    for (int poll = 0; poll < kSyncPolls; ++poll) {
        // Lets the partner's update reach SyncIcomFlag, while keys and clicks stay in the queue.
        platform::dispatchPendingExceptInput();
        last = client.SyncIcomFlag.text();
        if (last == wanted)
            break;
        platform::sleeper().sleep(kSyncSleepMs);
        ++sleeps;
    }
    return sleeps;
}

} // namespace

// Links the QSO frequency box to the transmit or the receive frequency, depending on the split
// choice. TunewrightLinkChangeFlag is set during the change so that closing and reopening are not
// taken for connection events; each way out below clears it, two of them through the helpers.
void UpdateSplit()
{
    if (!ServerConnected(common::Server::XcvrControl))
        return;
    State &s = state();
    s.TunewrightLinkChangeFlag = true;
    mainwindow::FrequencyBoxes &boxes = mainwindow::MorvaneMain::instance().frequency;
    if (splitTicked()) {
        const int error = relink(*boxes.QSOFrequencyLink, kXcvrServerTopic, QStringLiteral("XmitFreq"));
        // Split needs both links: the transmit frequency just opened and RadioVFO in automatic
        // mode.
        if (error != 0 || DDEClient::instance().RadioVFO.LinkMode() != 1) {
            transmitFrequencyRefused(error);
            return;
        }
        DebugLog(QStringLiteral("PSKDDEClient.UpdateSplit, split enabled"));
    } else {
        if (relink(*boxes.QSOFrequencyLink, kXcvrServerTopic, QStringLiteral("RcvFreq")) != 0) {
            receiveFrequencyFallBack(boxes);
            return;
        }
        DebugLog(QStringLiteral("PSKDDEClient.UpdateSplit, split disabled"));
    }
    s.TunewrightLinkChangeFlag = false;
}

// Only the exact text "1" counts as split; an empty text, before any report has arrived, reads as
// not split.
bool RadioIsSplit()
{
    return DDEClient::instance().RadioSplit.text() == QLatin1String("1");
}

bool RadioIsDual()
{
    return DDEClient::instance().RadioDual.text() == QLatin1String("1");
}

// The handshake runs in three steps: wait for "I", send syncicom, then wait for "S" and again for
// "I". A flag of "N" ends it at once, before input is held.
void SyncIcom()
{
    DDEClient &client = DDEClient::instance();
    DebugLog(QStringLiteral("PSKDDEClient.SyncIcom, DDEClient.SyncIcomFlag.text = ") +
             client.SyncIcomFlag.text());
    if (client.SyncIcomFlag.text() == QLatin1String("N"))
        return;
    // The operator's second Log press waits until the handshake is over.
    const platform::InputHold hold;
    // Counts sleeps, not elapsed time: 37 sleeps are logged as 370 ms, although dispatching
    // messages takes time as well.
    const auto waited = [](int sleeps) { return QString::number(sleeps * kSyncSleepMs); };
    QString flag;
    const int wait1 = waitForSyncFlag(QStringLiteral("I"), flag);
    // Sending the command needs the flag at "I", so a timeout ends the operation here with the
    // last flag in the log.
    if (flag != QLatin1String("I")) {
        DebugLog(QStringLiteral("PSKDDEClient.SyncIcom: DDEClient.SyncIcomFlag preventing "
                                "SyncIcom operation, theFlag = ") +
                 flag);
        return;
    }
    DebugLog(QStringLiteral("PSKDDEClient.SyncIcom, Wait1 = ") + waited(wait1) +
             QStringLiteral(" ms"));
    platform::DdeLink &link = client.DDETransceiverControl;
    link.setLinkTopic(kXcvrServerTopic);
    link.setLinkItem(QStringLiteral("DDECommand"));
    int error = link.setLinkMode(1);
    link.setLinkTimeout(10);
    if (error == 0)
        error = link.LinkExecute(common::commandPrefix(common::Server::XcvrControl) +
                                 QStringLiteral("syncicom"));
    if (error != 0) {
        // Unlike the other commands, this one leaves the partner connected.
        common::Common::ReportProgramError(error, QStringLiteral("PSKDDEClient.SyncIcom"));
        return;
    }
    // The results of the last two waits are not tested. A timeout shows only as 5000 ms in the
    // log, and the third wait still follows.
    const int wait2 = waitForSyncFlag(QStringLiteral("S"), flag);
    DebugLog(QStringLiteral("PSKDDEClient.SyncIcom, Wait2 = ") + waited(wait2) +
             QStringLiteral(" ms"));
    const int wait3 = waitForSyncFlag(QStringLiteral("I"), flag);
    DebugLog(QStringLiteral("PSKDDEClient.SyncIcom, Wait3 = ") + waited(wait3) +
             QStringLiteral(" ms"));
}

} // namespace suitelinks::PSKDDEClient
