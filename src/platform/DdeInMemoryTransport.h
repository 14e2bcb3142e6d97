#pragma once

#include "platform/DdeTransport.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>

namespace platform {

class DdeInMemoryTransport;

// A bus inside one process for unit tests: no D-Bus, a virtual clock that a
// call advances by its timeout when nobody answers, and partner events
// posted to the event loop as the real bus delivers them.
class DdeInMemoryBus
{
public:
    qint64 elapsedMs() const { return m_nowMs; }
    void advance(qint64 ms) { m_nowMs += ms; }

private:
    friend class DdeInMemoryTransport;
    DdeInMemoryTransport *endpoint(const QString &uniqueName) const;

    QList<QPointer<DdeInMemoryTransport>> m_endpoints;
    int m_nextId = 1;
    qint64 m_nowMs = 0;
};

// One connection to the in-memory bus: this program, or one fake partner.
class DdeInMemoryTransport final : public DdeTransport
{
    Q_OBJECT

public:
    explicit DdeInMemoryTransport(DdeInMemoryBus &bus, QObject *parent = nullptr);
    ~DdeInMemoryTransport() override;

    QString uniqueName() const { return m_uniqueName; }
    bool connected() const { return m_connected; }

    // The next client call of that kind fails with `error` (282, 285, 286, 287
    // or 291) as the bus would make it fail: 286 after the timeout, 291 with the
    // partner's links closed at the next dispatch. 287, which no bus produces,
    // comes back at once and leaves the partner as it was.
    enum class Call { Resolve, Request, Execute };
    void injectError(Call call, int error);

    Result<DdeChannel> resolve(const QString &application, const QString &topic,
                               int timeoutMs) override;
    Result<QString> request(const DdeChannel &channel, const QString &item, int timeoutMs) override;
    int execute(const DdeChannel &channel, const QString &command, int timeoutMs) override;
    void publish(DdeTopic *topic, const QString &item, const QString &value) override;
    void disconnectFromBus() override;
    qint64 elapsedMs() const override { return m_bus->elapsedMs(); }

protected:
    bool subscribe(const QString &owner, const QString &path) override;
    void unsubscribe(const QString &owner, const QString &path) override;
    void watchOwner(const QString &) override {}
    void unwatchOwner(const QString &) override {}
    QString acquireName(const QString &application) override;
    void releaseName(const QString &application) override;
    QString registerTopic(DdeTopic *topic) override;
    void unregisterTopic(DdeTopic *topic) override;

private:
    std::optional<int> injected(Call call, const QString &owner, int timeoutMs);
    DdeTopic *servedTopic(const QString &path) const;
    bool subscribed(const QString &owner, const QString &path) const;

    DdeInMemoryBus *m_bus;
    QString m_uniqueName;
    bool m_connected = true;
    QStringList m_names; // escaped application names owned
    QList<DdeTopic *> m_registered;
    QSet<QString> m_subscriptions; // owner + "\n" + path
    QList<QPair<Call, int>> m_injected;
};

} // namespace platform
