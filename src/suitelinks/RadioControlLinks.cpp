// The client's side of the radio-control door (suitelinks/radio): the calls
// the modes, the display and the settings make, each reaching the client,
// its window or the program's own server.
#include "common/SharedTypes.h"
#include "suitelinks/DDEClient.h"
#include "suitelinks/DDECommon.h"
#include "suitelinks/DDEServer.h"
#include "suitelinks/PSKDDEClient.h"
#include "suitelinks/radio/RadioControl.h"

namespace suitelinks::PSKDDEClient {

namespace {

// Maps an item of the door to the client's own link. It returns a reference into the client, so
// the result must not be kept beyond the client's unload.
platform::DdeLink &clientItem(DDEClient &client, radio::ClientItem item)
{
    using radio::ClientItem;
    switch (item) {
    case ClientItem::RadioMode:
        return client.RadioMode;
    case ClientItem::RadioSplit:
        return client.RadioSplit;
    case ClientItem::RadioVFO:
        return client.RadioVFO;
    case ClientItem::RadioDual:
        return client.RadioDual;
    case ClientItem::RadioRTTYSubmode:
        return client.RadioRTTYSubmode;
    case ClientItem::DataModeCaption:
        return client.DataModeCaption;
    case ClientItem::CurrentXcvr:
        return client.CurrentXcvr;
    case ClientItem::XCVRCWCapability:
        return client.XCVRCWCapability;
    case ClientItem::XCVRCWSpeed:
        return client.XCVRCWSpeed;
    }
    // Reached just for a value outside the enumeration. The switch has no default, so a compiler
    // that warns about unhandled enumerators can point out a newly added item.
    return client.RadioMode;
}

// Hands out the server's own edit field, not a copy. Callers have to check for null and should ask
// again each time, because the field belongs to a server that can be unloaded.
QLineEdit *servedItem(radio::ServedItem item)
{
    // The server's items exist only while it serves.
    DDEServer *server = DDEServer::loaded();
    if (!server)
        return nullptr;
    switch (item) {
    case radio::ServedItem::RXFreq:
        return server->RXFreq;
    case radio::ServedItem::Freq:
        return server->Freq;
    case radio::ServedItem::ContestMode:
        return server->ContestMode;
    }
    return nullptr;
}

// Sends one spot to the spot application as a single command: the prefix with its number, the
// keyword, then six named fields. The submode is sent empty. Asking for the client's instance
// loads the client if it is not there yet.
void conveySpot(const QString &callsign, const QString &frequency, const QString &mode, qint16 kind,
                const QString &notes)
{
    using DDECommon::EncodeField;
    const QString command = common::commandPrefix(common::Server::Spots) +
                            QStringLiteral("conveyspot") +
                            EncodeField(QStringLiteral("conveyspotcallsign"), callsign) +
                            EncodeField(QStringLiteral("conveyspotfreq"), frequency) +
                            EncodeField(QStringLiteral("conveyspotmode"), mode) +
                            EncodeField(QStringLiteral("conveyspotnotes"), notes) +
                            EncodeField(QStringLiteral("conveyspotkind"), QString::number(kind)) +
                            EncodeField(QStringLiteral("conveyspotsubmode"), QString());
    // A spot for an application that is not running is dropped silently.
    platform::DdeLink &link = DDEClient::instance().DDESightrell;
    // Topic and item come first, since setLinkMode(1) opens the conversation they name. Repeating
    // this for each spot is also what connects to an application started since the last one.
    link.setLinkTopic(QStringLiteral("Sightrell|DDEServer"));
    link.setLinkItem(QStringLiteral("DDECommand"));
    link.setLinkMode(1);
    link.LinkExecute(command);
}

} // namespace

// Builds the complete set of calls and installs it in one step, replacing whatever the door held.
// Until this has run the door gives its own empty answers, so Initialize calls for it as well. A
// new entry in radio::Links needs a line here, or it keeps its default.
void LinkRadioControl()
{
    radio::Links l;
    l.serverConnected = &ServerConnected;

    l.transmit = &Transmit;
    l.receive = &Receive;
    l.qsy = &QSY;
    l.xcvrFreqMode = &XCVRFreqMode;
    l.setXcvrMode = &SetXCVRMode;
    l.setXcvrSplit = &SetXcvrSplit;
    l.setXcvrMonoSplit = &SetXCVRMonoSplit;
    l.equalizeVFOs = &EqualizeVFOs;
    l.enableXcvrSplit = &EnableXcvrSplit;
    l.disableXcvrSplit = &DisableXcvrSplit;
    l.enableXcvrDual = &EnableXcvrDual;
    l.trackMorvaneFreq = &TrackMorvaneFreq;
    l.updateSplit = &UpdateSplit;
    l.xcvrOperatingMode = &GetXcvrOperatingMode;
    l.transmitCharacters = &TransmitCharacters;
    l.stopRttyTransmission = &StopRTTYTransmission;
    l.updateCWSpeed = &UpdateCWSpeed;
    l.suppressCWSpeedUpdate = &SuppressDDECWSpeedUpdate;
    l.abortCW = &AbortCW;
    l.clearCWBuffer = &ClearCWBuffer;

    l.radioIsSplit = &RadioIsSplit;
    l.radioIsDual = &RadioIsDual;
    // Uses loaded() and not instance(), because asking the question must not create the client.
    l.clientLoaded = [] { return DDEClient::loaded() != nullptr; };
    // Uses instance(), so reading an item loads the client when it is not there. The door's
    // loadedItemText is the way to read without that effect.
    l.itemText = [](radio::ClientItem item) {
        return clientItem(DDEClient::instance(), item).text();
    };
    // Does nothing without a client: there is no split to clear, and loading one for this would be
    // a side effect.
    l.clearRadioSplit = [] {
        if (DDEClient *client = DDEClient::loaded())
            client->RadioSplit.setText(QStringLiteral("0"));
    };
    l.resetOpSelectionInProgress = [] { DDEClient::instance().ResetOpSelectionInProgress(); };
    l.armCWKey = [](bool down) {
        DDEClient *client = DDEClient::loaded();
        if (!client)
            return;
        // One millisecond: the timer fires from the event loop shortly after this call has
        // returned, not within it.
        client->CWKeyOnTimer.setInterval(1);
        if (down)
            client->CWKeyOnTimer.start();
        else
            client->CWKeyOffTimer.start();
    };
    l.startOpModeTimer = [](int intervalMs, bool makeSingleShot) {
        QTimer &timer = DDEClient::instance().OpModeTimer;
        // The flag can switch single shot on but not off. After a call with true, a later call
        // with false still gives a single tick unless the timer was set back elsewhere.
        if (makeSingleShot)
            timer.setSingleShot(true);
        timer.setInterval(intervalMs);
        // Starting a timer that is already running restarts it, so the full interval counts from
        // the latest call.
        timer.start();
    };

    l.showGrid = &ShowGrid;
    l.setSpotColor = &SetSpotColor;
    l.setCallsignFontBold = &SetCallsignFontBold;
    l.lookup = &Lookup;
    l.asyncPrefixLookup = &AsyncPrefixLookup;
    l.conveySpot = &conveySpot;

    l.servedItem = &servedItem;
    // Without a server no directive can be in progress, so the answer is false and nothing is
    // loaded.
    l.servicingSpotDirective = [] {
        DDEServer *server = DDEServer::loaded();
        return server && server->ServicingSRLDirective();
    };
    l.pulseText = &PulseText;
    radio::setLinks(std::move(l));
}

} // namespace suitelinks::PSKDDEClient
