#include "platform/DdeDBusTransport.h"

#include "platform/DdeDBusTopicObject.h"
#include "platform/DdeTopic.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QTimer>
#include <QXmlStreamReader>
#include <unistd.h>

namespace platform {

namespace {

// The bus's own timeout only backs up ours, so that a late answer is told
// apart from a partner that vanished.
constexpr int kReplyGraceMs = 2000;

const QString kBusService = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");

QString pathOf(const QString &topic)
{
    return QLatin1Char('/') + ddeEscapeName(topic);
}

// Waits for the reply in a local loop that lets timers and incoming calls
// run (never user input), so waits may nest. nullopt when time ran out.
std::optional<QDBusMessage> awaitReply(const QDBusPendingCall &pending, int timeoutMs)
{
    if (!pending.isFinished()) {
        QEventLoop loop;
        QDBusPendingCallWatcher watcher(pending);
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(timeoutMs);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (!pending.isFinished())
            return std::nullopt;
    }
    return pending.reply();
}

// Child node names of an introspection text.
QStringList childNodes(const QString &xml)
{
    QStringList nodes;
    QXmlStreamReader reader(xml);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 2 && reader.name() == QLatin1String("node"))
                nodes.append(reader.attributes().value(QLatin1String("name")).toString());
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return nodes;
}

QString findName(const QStringList &names, const QString &wanted)
{
    if (names.contains(wanted))
        return wanted;
    for (const QString &name : names) {
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return name;
    }
    return {};
}

} // namespace

DdeDBusTransport::DdeDBusTransport(const QDBusConnection &connection, const QString &busPrefix,
                                   QObject *parent)
    : DdeTransport(parent)
    , m_connection(connection)
    , m_prefix(busPrefix)
{
    m_clock.start();
    m_watcher = new QDBusServiceWatcher(QString(), m_connection,
                                        QDBusServiceWatcher::WatchForUnregistration, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this,
            &DdeDBusTransport::onOwnerGone);
}

DdeDBusTransport::~DdeDBusTransport()
{
    for (auto it = m_objects.cbegin(); it != m_objects.cend(); ++it) {
        m_connection.unregisterObject(pathOf(it.key()->topic()));
        delete it.value();
    }
    m_objects.clear();
}

QString DdeDBusTransport::busName(const QString &application) const
{
    return ddeBusName(m_prefix, application);
}

Result<QDBusMessage> DdeDBusTransport::call(const QDBusMessage &message, int timeoutMs,
                                            const QString &owner)
{
    const int gone = owner.isEmpty() ? DdeErr::NoApplication : DdeErr::PartnerQuit;
    if (!m_connection.isConnected())
        return Result<QDBusMessage>::failure(gone);
    const QDBusPendingCall pending = m_connection.asyncCall(message, timeoutMs + kReplyGraceMs);
    const std::optional<QDBusMessage> reply = awaitReply(pending, timeoutMs);
    if (!reply)
        return Result<QDBusMessage>::failure(DdeErr::Timeout);
    if (reply->type() != QDBusMessage::ErrorMessage)
        return *reply;
    const QString error = reply->errorName();
    if (error == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
        error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
        error == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
        error == QLatin1String("org.freedesktop.DBus.Error.Disconnected")) {
        if (!owner.isEmpty())
            postPartnerGone(owner);
        return Result<QDBusMessage>::failure(gone);
    }
    if (error == QLatin1String("org.freedesktop.DBus.Error.Timeout") ||
        error == QLatin1String("org.freedesktop.DBus.Error.TimedOut"))
        return Result<QDBusMessage>::failure(DdeErr::Timeout);
    return Result<QDBusMessage>::failure(DdeErr::Refused);
}

Result<QString> DdeDBusTransport::nameOwner(const QString &name, int timeoutMs)
{
    QDBusMessage message = QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService,
                                                          QStringLiteral("GetNameOwner"));
    message << name;
    const Result<QDBusMessage> reply = call(message, timeoutMs, {});
    if (!reply)
        return Result<QString>::failure(reply.error() == DdeErr::Timeout ? DdeErr::Timeout
                                                                         : DdeErr::NoApplication);
    return reply.value().arguments().value(0).toString();
}

Result<DdeChannel> DdeDBusTransport::resolve(const QString &application, const QString &topic,
                                             int timeoutMs)
{
    if (!m_connection.isConnected())
        return Result<DdeChannel>::failure(DdeErr::NoApplication);
    // The exact name first; only when it has no owner, any spelling of it.
    QString service = busName(application);
    if (service.isEmpty())
        return Result<DdeChannel>::failure(DdeErr::NoApplication);
    Result<QString> owner = nameOwner(service, timeoutMs);
    if (!owner && owner.error() == DdeErr::Timeout)
        return Result<DdeChannel>::failure(DdeErr::Timeout);
    if (!owner) {
        const QDBusMessage list = QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService,
                                                                 QStringLiteral("ListNames"));
        const Result<QDBusMessage> names = call(list, timeoutMs, {});
        if (!names)
            return Result<DdeChannel>::failure(
                names.error() == DdeErr::Timeout ? DdeErr::Timeout : DdeErr::NoApplication);
        const QStringList all = names.value().arguments().value(0).toStringList();
        service = findName(all, service);
        if (service.isEmpty())
            return Result<DdeChannel>::failure(DdeErr::NoApplication);
        owner = nameOwner(service, timeoutMs);
        if (!owner)
            return Result<DdeChannel>::failure(owner.error());
    }
    const QDBusMessage introspect = QDBusMessage::createMethodCall(
        *owner, QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.Introspectable"),
        QStringLiteral("Introspect"));
    const Result<QDBusMessage> tree = call(introspect, timeoutMs, {});
    if (!tree)
        return Result<DdeChannel>::failure(tree.error() == DdeErr::Timeout ? DdeErr::Timeout
                                                                           : DdeErr::NoApplication);
    const QString node =
        findName(childNodes(tree.value().arguments().value(0).toString()), ddeEscapeName(topic));
    if (node.isEmpty())
        return Result<DdeChannel>::failure(DdeErr::NoApplication);
    return DdeChannel{*owner, service, QLatin1Char('/') + node, application, topic};
}

Result<QString> DdeDBusTransport::request(const DdeChannel &channel, const QString &item,
                                          int timeoutMs)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        channel.owner, channel.path, QString::fromLatin1(kDdeInterface), QStringLiteral("Request"));
    message << item;
    const Result<QDBusMessage> reply = call(message, timeoutMs, channel.owner);
    if (!reply)
        return Result<QString>::failure(reply.error());
    const QVariant value = reply.value().arguments().value(0);
    if (value.metaType().id() != QMetaType::QString)
        return Result<QString>::failure(DdeErr::Refused);
    return value.toString();
}

int DdeDBusTransport::execute(const DdeChannel &channel, const QString &command, int timeoutMs)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        channel.owner, channel.path, QString::fromLatin1(kDdeInterface), QStringLiteral("Execute"));
    message << command;
    const Result<QDBusMessage> reply = call(message, timeoutMs, channel.owner);
    return reply ? 0 : reply.error();
}

bool DdeDBusTransport::subscribe(const QString &owner, const QString &path)
{
    // Bound to the partner's unique name: nobody else can forge its values.
    const QString iface = QString::fromLatin1(kDdeInterface);
    const bool changed = m_connection.connect(owner, path, iface, QStringLiteral("Changed"), this,
                                              SLOT(onChanged(QString, QString, QDBusMessage)));
    const bool closed = m_connection.connect(owner, path, iface, QStringLiteral("Closed"), this,
                                             SLOT(onClosed(QDBusMessage)));
    if (changed && closed)
        return true;
    unsubscribe(owner, path);
    return false;
}

void DdeDBusTransport::unsubscribe(const QString &owner, const QString &path)
{
    const QString iface = QString::fromLatin1(kDdeInterface);
    m_connection.disconnect(owner, path, iface, QStringLiteral("Changed"), this,
                            SLOT(onChanged(QString, QString, QDBusMessage)));
    m_connection.disconnect(owner, path, iface, QStringLiteral("Closed"), this,
                            SLOT(onClosed(QDBusMessage)));
}

void DdeDBusTransport::watchOwner(const QString &owner)
{
    if (m_watcher)
        m_watcher->addWatchedService(owner);
}

void DdeDBusTransport::unwatchOwner(const QString &owner)
{
    if (m_watcher)
        m_watcher->removeWatchedService(owner);
}

void DdeDBusTransport::onChanged(const QString &item, const QString &value,
                                 const QDBusMessage &message)
{
    deliverPush(message.service(), message.path(), item, value);
}

void DdeDBusTransport::onClosed(const QDBusMessage &message)
{
    deliverTopicClosed(message.service(), message.path());
}

void DdeDBusTransport::onOwnerGone(const QString &owner)
{
    deliverPartnerGone(owner);
}

QString DdeDBusTransport::acquireName(const QString &application)
{
    if (!m_connection.isConnected())
        return QStringLiteral("no session bus");
    const QString name = busName(application);
    if (name.isEmpty())
        return QStringLiteral("the application's name is too long for the bus");
    if (m_connection.registerService(name))
        return {};
    const QString why = m_connection.lastError().message();
    return why.isEmpty() ? QStringLiteral("the name %1 is taken").arg(name) : why;
}

void DdeDBusTransport::releaseName(const QString &application)
{
    const QString name = busName(application);
    if (m_connection.isConnected() && !name.isEmpty())
        m_connection.unregisterService(name);
}

QString DdeDBusTransport::registerTopic(DdeTopic *topic)
{
    if (!m_connection.isConnected())
        return QStringLiteral("no session bus");
    auto *object = new DdeDBusTopicObject(*this, topic);
    if (!m_connection.registerObject(pathOf(topic->topic()), object,
                                     QDBusConnection::ExportAllSlots |
                                         QDBusConnection::ExportAllSignals)) {
        delete object;
        return QStringLiteral("the topic %1 is already served").arg(topic->topic());
    }
    m_objects.insert(topic, object);
    return {};
}

void DdeDBusTransport::unregisterTopic(DdeTopic *topic)
{
    DdeDBusTopicObject *object = m_objects.take(topic);
    if (!object)
        return;
    // Linked partners hear that the topic went, as they would hear its
    // program quit.
    const QString path = pathOf(topic->topic());
    m_connection.send(QDBusMessage::createSignal(path, QString::fromLatin1(kDdeInterface),
                                                 QStringLiteral("Closed")));
    m_connection.unregisterObject(path);
    object->deleteLater();
}

void DdeDBusTransport::publish(DdeTopic *topic, const QString &item, const QString &value)
{
    // Sent as a message rather than emitted from the object: Qt relays an
    // object's signals later from its own thread and drops them once the
    // object is unregistered, while a sent message keeps its place among our
    // replies and the topic's Closed().
    if (!m_objects.contains(topic))
        return;
    QDBusMessage signal = QDBusMessage::createSignal(
        pathOf(topic->topic()), QString::fromLatin1(kDdeInterface), QStringLiteral("Changed"));
    signal << item << value;
    m_connection.send(signal);
}

void DdeDBusTransport::disconnectFromBus()
{
    // Partners must see this connection's unique name go, as when a program
    // ends: every reference to the connection is dropped, then it is closed.
    for (auto it = m_objects.cbegin(); it != m_objects.cend(); ++it) {
        m_connection.unregisterObject(pathOf(it.key()->topic()));
        it.value()->deleteLater();
    }
    m_objects.clear();
    delete m_watcher;
    m_watcher = nullptr;
    const QString name = m_connection.name();
    m_connection = QDBusConnection(QStringLiteral("morvane-dde-disconnected"));
    if (name != QDBusConnection::sessionBus().name())
        QDBusConnection::disconnectFromBus(name);
}

bool DdeDBusTransport::trusted(const QString &sender)
{
    const auto known = m_trust.constFind(sender);
    if (known != m_trust.cend())
        return *known;
    // A question to the bus itself, answered at once.
    const QDBusReply<uint> uid = m_connection.interface()->serviceUid(sender);
    const bool same = uid.isValid() && uid.value() == ::getuid();
    m_trust.insert(sender, same);
    return same;
}

} // namespace platform
