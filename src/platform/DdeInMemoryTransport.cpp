/*
 * Carries conversations between endpoints of one process that share a bus object, its endpoint
 * list and its virtual clock. A client first resolves an application and topic to a channel, then
 * uses the channel's owner and path for requests and executes, which call the partner's topic
 * directly. Each of these calls first looks for an injected error. Pushes and closed topics are
 * instead queued on the receivers' event loop. The bus must outlive its endpoints, because they
 * reach it even while being destroyed.
 */
#include "platform/DdeInMemoryTransport.h"

#include "platform/DdeTopic.h"

namespace platform {

namespace {

// Serving and asking sides both build paths here, so they are compared in the same escaped form.
QString pathOf(const QString &topic)
{
    return QLatin1Char('/') + ddeEscapeName(topic);
}

// Names as the real bus takes them: one too long to be a bus name is
// neither owned nor found.
bool fitsTheBus(const QString &application)
{
    // An empty result is how the name builder reports a name over the limit, which includes the
    // prefix.
    return !ddeBusName(QString::fromLatin1(kDdeBusPrefix), application).isEmpty();
}

// Gives, for example, ":mem.1", a newline and "/DDEServer". Keys are compared exactly, so a
// subscriber has to use the path from its channel, which has the partner's spelling, not the one
// the user typed.
QString subscriptionKey(const QString &owner, const QString &path)
{
    return owner + QLatin1Char('\n') + path;
}

} // namespace

// An endpoint that has left the bus counts as absent even while its object lives. Numbers are not
// reused, so an old channel cannot reach a newer partner.
DdeInMemoryTransport *DdeInMemoryBus::endpoint(const QString &uniqueName) const
{
    for (const QPointer<DdeInMemoryTransport> &e : m_endpoints) {
        if (e && e->connected() && e->uniqueName() == uniqueName)
            return e;
    }
    return nullptr;
}

DdeInMemoryTransport::DdeInMemoryTransport(DdeInMemoryBus &bus, QObject *parent)
    : DdeTransport(parent)
    , m_bus(&bus)
{
    m_uniqueName = QStringLiteral(":mem.%1").arg(bus.m_nextId++);
    bus.m_endpoints.append(this);
}

DdeInMemoryTransport::~DdeInMemoryTransport()
{
    // Leaving comes first so that the other endpoints are told. The removal below still matches,
    // because guarded pointers to this object are cleared only later, in the QObject destructor.
    disconnectFromBus();
    m_bus->m_endpoints.removeAll(QPointer<DdeInMemoryTransport>(this));
}

void DdeInMemoryTransport::injectError(Call call, int error)
{
    m_injected.append({call, error});
}

// Uses up the oldest entry of the wanted kind and leaves the rest in order: with an execute error
// queued before a request error, a request takes the second. No match means that the call goes on
// normally.
std::optional<int> DdeInMemoryTransport::injected(Call call, const QString &owner, int timeoutMs)
{
    for (qsizetype i = 0; i < m_injected.size(); ++i) {
        if (m_injected.at(i).first != call)
            continue;
        const int error = m_injected.takeAt(i).second;
        if (error == DdeErr::Timeout)
            m_bus->advance(timeoutMs);
        // Resolving passes no owner, as no partner is known yet. The partner itself stays
        // connected; only this endpoint is told that it went.
        if (error == DdeErr::PartnerQuit && !owner.isEmpty())
            postPartnerGone(owner);
        return error;
    }
    return std::nullopt;
}

Result<DdeChannel> DdeInMemoryTransport::resolve(const QString &application, const QString &topic,
                                                 int timeoutMs)
{
    if (const std::optional<int> error = injected(Call::Resolve, {}, timeoutMs))
        return Result<DdeChannel>::failure(*error);
    if (!m_connected || !fitsTheBus(application))
        return Result<DdeChannel>::failure(DdeErr::NoApplication);
    const QString wantedName = ddeEscapeName(application);
    const QString wantedPath = pathOf(topic);
    // Exact spelling first, then any spelling, as on the real bus.
    for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        // All endpoints are searched for the exact spelling before any looser match counts. If one
        // owns "ledgerly" and a later one "Ledgerly", asking for "Ledgerly" finds the later one.
        for (const QPointer<DdeInMemoryTransport> &e : std::as_const(m_bus->m_endpoints)) {
            if (!e || !e->m_connected)
                continue;
            for (const QString &name : std::as_const(e->m_names)) {
                if (name.compare(wantedName, cs) != 0)
                    continue;
                for (const Qt::CaseSensitivity pcs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
                    for (DdeTopic *t : std::as_const(e->m_registered)) {
                        // The channel carries the path as served, not as asked for, since later
                        // lookups and subscriptions compare it exactly.
                        const QString path = pathOf(t->topic());
                        // Topics belong to the connection, not to one of its names.
                        if (path.compare(wantedPath, pcs) == 0)
                            return DdeChannel{e->m_uniqueName, name, path, application, topic};
                    }
                }
                // Once a name has matched, a missing topic ends the search; an application with
                // another spelling is not tried instead.
                return Result<DdeChannel>::failure(DdeErr::NoApplication);
            }
        }
    }
    return Result<DdeChannel>::failure(DdeErr::NoApplication);
}

DdeTopic *DdeInMemoryTransport::servedTopic(const QString &path) const
{
    for (DdeTopic *t : m_registered) {
        if (pathOf(t->topic()) == path)
            return t;
    }
    return nullptr;
}

Result<QString> DdeInMemoryTransport::request(const DdeChannel &channel, const QString &item,
                                              int timeoutMs)
{
    if (const std::optional<int> error = injected(Call::Request, channel.owner, timeoutMs))
        return Result<QString>::failure(*error);
    DdeInMemoryTransport *partner = m_bus->endpoint(channel.owner);
    if (!partner) {
        // The channel outlived its partner, so the links that still depend on it are closed as
        // well as this call failing.
        postPartnerGone(channel.owner);
        return Result<QString>::failure(DdeErr::PartnerQuit);
    }
    const DdeTopic *topic = partner->servedTopic(channel.path);
    if (!topic)
        return Result<QString>::failure(DdeErr::Refused);
    // No value at all means that the topic refuses the item, which the caller sees just like an
    // unknown topic.
    const std::optional<QString> value = topic->request(item);
    if (!value)
        return Result<QString>::failure(DdeErr::Refused);
    return *value;
}

int DdeInMemoryTransport::execute(const DdeChannel &channel, const QString &command, int timeoutMs)
{
    if (const std::optional<int> error = injected(Call::Execute, channel.owner, timeoutMs))
        return *error;
    // The topic's handler may disconnect or delete the partner, so a guarded pointer is held and
    // checked again after the execute.
    QPointer<DdeInMemoryTransport> partner = m_bus->endpoint(channel.owner);
    if (!partner) {
        postPartnerGone(channel.owner);
        return DdeErr::PartnerQuit;
    }
    DdeTopic *topic = partner->servedTopic(channel.path);
    if (!topic)
        return DdeErr::Refused;
    const DdeExecuteOutcome outcome = topic->execute(command);
    if (outcome == DdeExecuteOutcome::Close && partner)
        partner->disconnectFromBus();
    // Leaving outweighs the outcome: a handler that acknowledged but took its endpoint off the bus
    // still gives PartnerQuit.
    if (!partner || !partner->m_connected) {
        postPartnerGone(channel.owner);
        return DdeErr::PartnerQuit;
    }
    switch (outcome) {
    case DdeExecuteOutcome::Ack:
        return 0;
    case DdeExecuteOutcome::Nack:
        return DdeErr::Refused;
    case DdeExecuteOutcome::Silent:
        // Nobody really waits; the virtual clock jumps by the whole timeout, so elapsed times add
        // up as they would after a real wait.
        m_bus->advance(timeoutMs);
        return DdeErr::Timeout;
    case DdeExecuteOutcome::Close:
        break;
    }
    return DdeErr::PartnerQuit;
}

bool DdeInMemoryTransport::subscribed(const QString &owner, const QString &path) const
{
    return m_subscriptions.contains(subscriptionKey(owner, path));
}

void DdeInMemoryTransport::publish(DdeTopic *topic, const QString &item, const QString &value)
{
    if (!m_connected)
        return;
    const QString owner = m_uniqueName;
    const QString path = pathOf(topic->topic());
    for (const QPointer<DdeInMemoryTransport> &e : std::as_const(m_bus->m_endpoints)) {
        if (!e || !e->m_connected || !e->subscribed(owner, path))
            continue;
        DdeInMemoryTransport *receiver = e;
        // The receiver is also the context object, so Qt drops the queued call if it is destroyed
        // first. The strings are copied, and later changes to the topic don't alter a push under
        // way.
        QMetaObject::invokeMethod(
            receiver,
            [receiver, owner, path, item, value] {
                receiver->deliverPush(owner, path, item, value);
            },
            Qt::QueuedConnection);
    }
}

void DdeInMemoryTransport::disconnectFromBus()
{
    // Makes a second call do nothing, so destroying an endpoint that already left does not
    // announce it again.
    if (!m_connected)
        return;
    m_connected = false;
    m_names.clear();
    // Only the pointers are forgotten; the topics belong to others.
    m_registered.clear();
    const QString owner = m_uniqueName;
    for (const QPointer<DdeInMemoryTransport> &e : std::as_const(m_bus->m_endpoints)) {
        if (e && e != this && e->m_connected)
            e->postPartnerGone(owner);
    }
}

bool DdeInMemoryTransport::subscribe(const QString &owner, const QString &path)
{
    // Repeated subscriptions share one entry, so a single unsubscribe ends them all. Whether the
    // partner exists is not checked.
    m_subscriptions.insert(subscriptionKey(owner, path));
    return true;
}

void DdeInMemoryTransport::unsubscribe(const QString &owner, const QString &path)
{
    m_subscriptions.remove(subscriptionKey(owner, path));
}

// Returns an empty string on success and otherwise the reason. The search includes this endpoint,
// so taking its own name twice fails too, while names that differ only in case can coexist.
QString DdeInMemoryTransport::acquireName(const QString &application)
{
    if (!m_connected)
        return QStringLiteral("not connected to the bus");
    if (!fitsTheBus(application))
        return QStringLiteral("the application's name is too long for the bus");
    const QString name = ddeEscapeName(application);
    for (const QPointer<DdeInMemoryTransport> &e : std::as_const(m_bus->m_endpoints)) {
        if (e && e->m_connected && e->m_names.contains(name))
            return QStringLiteral("the name %1 is taken").arg(name);
    }
    m_names.append(name);
    return {};
}

void DdeInMemoryTransport::releaseName(const QString &application)
{
    m_names.removeAll(ddeEscapeName(application));
}

QString DdeInMemoryTransport::registerTopic(DdeTopic *topic)
{
    if (!m_connected)
        return QStringLiteral("not connected to the bus");
    if (servedTopic(pathOf(topic->topic())))
        return QStringLiteral("the topic %1 is already served").arg(topic->topic());
    // A plain pointer is kept, so a topic must be unregistered before it is deleted.
    m_registered.append(topic);
    return {};
}

void DdeInMemoryTransport::unregisterTopic(DdeTopic *topic)
{
    // A topic refused as a duplicate has the same path as the one being served. Stopping here
    // keeps its removal from closing the other's links.
    if (!m_registered.removeOne(topic) || !m_connected)
        return;
    const QString owner = m_uniqueName;
    const QString path = pathOf(topic->topic());
    for (const QPointer<DdeInMemoryTransport> &e : std::as_const(m_bus->m_endpoints)) {
        if (!e || !e->m_connected || !e->subscribed(owner, path))
            continue;
        DdeInMemoryTransport *receiver = e;
        // Queued like the pushes, so values published before the topic went are delivered ahead of
        // its close.
        QMetaObject::invokeMethod(
            receiver, [receiver, owner, path] { receiver->deliverTopicClosed(owner, path); },
            Qt::QueuedConnection);
    }
}

} // namespace platform
