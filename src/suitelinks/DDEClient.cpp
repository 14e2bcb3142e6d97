/*
 * Keeps the one hidden window that holds the program's DDE links to its partners, from first use
 * to unload. instance() builds it, enters unload() in the form registry and resets its state,
 * while the constructor ties link and timer signals to their handlers. A closed link is passed to
 * PSKDDEClient as a lost server, and a partner's start command makes PSKDDEClient connect to that
 * partner. The Unloading flag is raised before the links are closed at unload, so those closures
 * are not taken for losses.
 */
#include "suitelinks/DDEClient.h"

#include "common/FormRegistry.h"
#include "common/SharedTypes.h"
#include "common/Version.h"
#include "platform/DdeTopic.h"
#include "platform/Numbers.h"
#include "suitelinks/DDEServer.h"
#include "suitelinks/PSKDDEClient.h"

#include <memory>

namespace suitelinks {

namespace {

std::unique_ptr<DDEClient> &slot()
{
    static std::unique_ptr<DDEClient> window;
    return window;
}

} // namespace

DDEClient &DDEClient::instance()
{
    if (!slot()) {
        // The constructor is private, so std::make_unique cannot reach it. The slot is filled
        // before Form_Load, so a nested call to instance() from there on finds this window.
        slot().reset(new DDEClient);
        common::FormRegistry::enter(common::UnloadRank::DDEClient, &DDEClient::unload,
                                    slot().get());
        slot()->Form_Load();
    }
    return *slot();
}

DDEClient *DDEClient::loaded()
{
    return slot().get();
}

void DDEClient::unload()
{
    if (!slot())
        return;
    DDEClient &window = *slot();
    // Must come before closeAllLinks: it sets Unloading, without which the LinkClose handlers
    // would report servers as lost. The slot is emptied only after the links are closed, as those
    // steps still use the window.
    window.Form_Unload();
    window.m_source.reset();
    window.closeAllLinks();
    slot().reset();
    common::FormRegistry::leave(common::UnloadRank::DDEClient);
}

DDEClient::DDEClient()
{
    setObjectName(QStringLiteral("DDEClient"));
    setWindowTitle(QString::fromLatin1(common::kProductName) + QStringLiteral(" DDE Client"));
    // Parented to the window, which deletes them and lets closeAllLinks find them.
    for (platform::DdeLink *&udf : LedgerlyUDF)
        udf = new platform::DdeLink(this);
    connectSignals();
    connectTransceiverState();
    connectAnswers();
}

DDEClient::~DDEClient() = default;

void DDEClient::connectSignals()
{
    using platform::DdeLink;
    connect(&DDESightrell, &DdeLink::LinkClose, this, &DDEClient::DDESightrell_LinkClose);
    connect(&DDELog, &DdeLink::LinkClose, this, &DDEClient::DDELog_LinkClose);
    connect(&DXCCPrefix, &DdeLink::LinkClose, this, &DDEClient::DXCCPrefix_LinkClose);
    connect(&DXCCID, &DdeLink::LinkClose, this, &DDEClient::DXCCID_LinkClose);
    connect(&Cont, &DdeLink::LinkClose, this, &DDEClient::Cont_LinkClose);
    connect(&CQ, &DdeLink::LinkClose, this, &DDEClient::CQ_LinkClose);
    connect(&ITU, &DdeLink::LinkClose, this, &DDEClient::ITU_LinkClose);
    connect(&RadioMode, &DdeLink::Change, this, &DDEClient::RadioMode_Change);
    connect(&XCVRCWCapability, &DdeLink::Change, this, &DDEClient::XCVRCWCapability_Change);
    connect(&XCVRCWSpeed, &DdeLink::Change, this, &DDEClient::XCVRCWSpeed_Change);
    connect(&OpModeTimer, &QTimer::timeout, this, [this] {
        // A QTimer repeats unless told otherwise; stopping it here makes it fire once per start.
        OpModeTimer.stop();
        DDEServerModule::UpdateOpMode();
    });
}

void DDEClient::closeAllLinks()
{
    const QList<platform::DdeLink *> links = findChildren<platform::DdeLink *>();
    for (platform::DdeLink *link : links)
        link->setLinkMode(0);
}

QString DDEClient::ServeTopic()
{
    // The old topic goes first, so a repeated call does not offer the same name twice at once. The
    // assignment alone would build the new topic before destroying the old.
    m_source.reset();
    m_source = std::make_unique<platform::DdeTopic>(QString::fromLatin1(common::kProductName),
                                                    QStringLiteral("DDEClient"));
    m_source->setItem(QStringLiteral("RequestDDEConnection"), QString());
    m_source->setExecuteHandler(
        [this](const QString &command, bool &cancel) { Form_LinkExecute(command, cancel); });
    return m_source->serveError();
}

void DDEClient::Form_Load()
{
    Unloading = false;
    OpSelectionRetryCounter = 4;
    PrevRadioMode.clear();
    DigimodeSelectionEnabled = false;
    ModeChangeInProgress = false;
    OpSelectionInProgress = false;
    NewOpMode = 0;
    for (QTimer *timer :
         {&CWKeyOnTimer, &CWKeyOffTimer, &DualTimer, &ModeChangeInProgressTimer,
          &OpModeSelectionTimer, &RetrySearchCallbookTimer, &XcvrCWCapabilityTimer, &OpModeTimer})
        timer->stop();
}

void DDEClient::Form_Unload()
{
    Unloading = true;
}

// cancel stays true unless the whole command is accepted. "001Start" splits into "001", server 1,
// and "start" in any case; "1start" fails because its first three characters, "1st", are no
// number.
void DDEClient::Form_LinkExecute(const QString &command, bool &cancel)
{
    // A partner announces its start: its server number, then "start".
    cancel = true;
    if (command.size() < 3)
        return;
    const platform::Result<qint16> server =
        platform::textToInt16(command.left(3), platform::standardSymbols());
    if (!server)
        return;
    if (command.mid(3).toLower() != QLatin1String("start"))
        return;
    PSKDDEClient::ConnectToServer(*server);
    cancel = false;
}

void DDEClient::DDESightrell_LinkClose()
{
    if (!Unloading)
        PSKDDEClient::SetServerConnected(common::Server::Spots, false);
}

void DDEClient::DDELog_LinkClose()
{
    if (!Unloading)
        PSKDDEClient::SetServerConnected(common::Server::Logging, false);
}

void DDEClient::DXCCPrefix_LinkClose()
{
    if (!Unloading)
        PSKDDEClient::SetServerConnected(common::Server::Lookup, false);
}

// The five lookup links all report the same server, so closing any one of them marks Lookup as
// lost.
void DDEClient::DXCCID_LinkClose()
{
    if (!Unloading)
        PSKDDEClient::SetServerConnected(common::Server::Lookup, false);
}

void DDEClient::Cont_LinkClose()
{
    if (!Unloading)
        PSKDDEClient::SetServerConnected(common::Server::Lookup, false);
}

void DDEClient::CQ_LinkClose()
{
    if (!Unloading)
        PSKDDEClient::SetServerConnected(common::Server::Lookup, false);
}

void DDEClient::ITU_LinkClose()
{
    if (!Unloading)
        PSKDDEClient::SetServerConnected(common::Server::Lookup, false);
}

void DDEClient::SetDigiModeSelectionEnabled(bool flag)
{
    DigimodeSelectionEnabled = flag;
}

void DDEClient::ResetOpSelectionInProgress()
{
    OpSelectionInProgress = false;
}

} // namespace suitelinks
