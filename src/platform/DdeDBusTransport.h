#pragma once

#include "platform/DdeTransport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QElapsedTimer>
#include <QHash>

class QDBusServiceWatcher;

namespace platform {

class DdeDBusTopicObject;

constexpr char kDdeInterface[] = "org.quorrel.Dde";
constexpr char kDdeRefusedError[] = "org.quorrel.Dde.Error.Refused";

// The conversations on a D-Bus connection (the session bus in the program;
// tests give each participant a private connection and a prefix of its own
// so that parallel test runs share one bus). Topic T of application A is the
// object "/<T escaped>" of the connection owning A's name, interface
// org.quorrel.Dde. Calls go to the partner's unique name, so a partner that
// restarts is a new partner.
class DdeDBusTransport final : public DdeTransport
{
    Q_OBJECT

public:
    explicit DdeDBusTransport(const QDBusConnection &connection,
                              const QString &busPrefix = QString::fromLatin1(kDdeBusPrefix),
                              QObject *parent = nullptr);
    ~DdeDBusTransport() override;

    bool connected() const { return m_connection.isConnected(); }
    QString uniqueName() const { return m_connection.baseService(); }
    QString busName(const QString &application) const; // ddeBusName under our prefix

    Result<DdeChannel> resolve(const QString &application, const QString &topic,
                               int timeoutMs) override;
    Result<QString> request(const DdeChannel &channel, const QString &item, int timeoutMs) override;
    int execute(const DdeChannel &channel, const QString &command, int timeoutMs) override;
    void publish(DdeTopic *topic, const QString &item, const QString &value) override;
    void disconnectFromBus() override;
    qint64 elapsedMs() const override { return m_clock.elapsed(); }

    // Only the same user's programs may drive our topics.
    bool trusted(const QString &sender);

protected:
    bool subscribe(const QString &owner, const QString &path) override;
    void unsubscribe(const QString &owner, const QString &path) override;
    void watchOwner(const QString &owner) override;
    void unwatchOwner(const QString &owner) override;
    QString acquireName(const QString &application) override;
    void releaseName(const QString &application) override;
    QString registerTopic(DdeTopic *topic) override;
    void unregisterTopic(DdeTopic *topic) override;

private slots:
    void onChanged(const QString &item, const QString &value, const QDBusMessage &message);
    void onClosed(const QDBusMessage &message);
    void onOwnerGone(const QString &owner);

private:
    // The reply, or an error number: 286 when our own timer ran out first,
    // 291 (closes posted) when a known partner vanished, 282 when the bus
    // itself cannot say who owns a name.
    Result<QDBusMessage> call(const QDBusMessage &message, int timeoutMs, const QString &owner);
    Result<QString> nameOwner(const QString &name, int timeoutMs);

    QDBusConnection m_connection;
    QString m_prefix;
    QDBusServiceWatcher *m_watcher = nullptr;
    QHash<DdeTopic *, DdeDBusTopicObject *> m_objects;
    QHash<QString, bool> m_trust; // unique name -> same user
    QElapsedTimer m_clock;
};

} // namespace platform
