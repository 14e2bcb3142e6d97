#include "platform/DdeLink.h"

#include "platform/DdeTransport.h"
#include "platform/ErrorNumbers.h"

namespace platform {

DdeLink::DdeLink(QObject *parent)
    : QObject(parent)
{
}

DdeLink::DdeLink(DdeTransport &transport, QObject *parent)
    : QObject(parent)
    , m_transport(&transport)
    , m_ownTransport(true)
{
}

DdeLink::~DdeLink()
{
    if (m_mode == 1 && m_transport)
        m_transport->unadvise(this);
}

void DdeLink::attachStore(QObject *store, std::function<QString()> read,
                          std::function<void(const QString &)> write)
{
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    m_readStore = store ? std::move(read) : nullptr;
    m_writeStore = store ? std::move(write) : nullptr;
    if (store)
        m_writeStore(m_text);
}

QString DdeLink::text() const
{
    return m_store ? m_readStore() : m_text;
}

void DdeLink::setText(const QString &text)
{
    if (this->text() == text)
        return;
    m_text = text;
    if (m_store)
        m_writeStore(text); // the store raises Change
    else
        emit Change();
}

void DdeLink::setLinkTopic(const QString &topic)
{
    if (topic == m_topic)
        return;
    if (m_mode == 1)
        closeLocally();
    m_topic = topic;
}

void DdeLink::setLinkItem(const QString &item)
{
    if (item == m_item)
        return;
    m_item = item;
    if (m_mode == 1)
        retarget();
}

// A live link moved to another item of the same conversation: the partner
// stays connected, so no close is told; the link follows the new item and
// shows its value. An item the partner refuses ends the link.
void DdeLink::retarget()
{
    if (!m_channel || !m_transport) {
        closeLocally();
        return;
    }
    const DdeChannel channel = *m_channel;
    m_transport->unadvise(this);
    const quint64 generation = ++m_generation;
    if (m_transport->advise(channel, m_item, this) != 0) {
        closeLocally();
        return;
    }
    const Result<QString> value = m_transport->request(channel, m_item, timeoutMs());
    // A handler run while the call waited may have moved or closed the link.
    if (generation != m_generation || m_mode != 1 || !m_transport)
        return;
    if (!value) {
        closeLocally();
        return;
    }
    setText(*value);
}

int DdeLink::setLinkMode(int mode)
{
    if (mode != 0 && mode != 1)
        return Err::InvalidPropertyValue;
    if (mode == 0) {
        if (m_mode == 1)
            closeLocally();
        return 0;
    }
    return m_mode == 1 ? refetch() : open();
}

int DdeLink::timeoutMs() const
{
    // A timeout of 0 or less still lets one tenth pass: a call never waits
    // without end.
    return std::max(m_timeoutTenths, 1) * kMillisecondsPerTimeoutTenth;
}

int DdeLink::open()
{
    if (!m_ownTransport)
        m_transport = &ddeTransport();
    if (!m_transport)
        return DdeErr::NoApplication;
    QString application;
    QString topic;
    if (!ddeSplitTopic(m_topic, application, topic))
        return DdeErr::NoApplication;
    const quint64 generation = ++m_generation;
    const Result<DdeChannel> channel = m_transport->resolve(application, topic, timeoutMs());
    if (!channel)
        return channel.error();
    // Calls wait in an event loop: a handler may have changed this link
    // meanwhile, and its change stands.
    if (generation != m_generation || !m_transport)
        return 0;
    if (const int error = m_transport->advise(*channel, m_item, this))
        return error;
    const Result<QString> value = m_transport->request(*channel, m_item, timeoutMs());
    if (generation != m_generation || !m_transport) {
        if (m_mode == 0 && m_transport)
            m_transport->unadvise(this);
        return 0;
    }
    if (!value) {
        m_transport->unadvise(this);
        return value.error();
    }
    m_channel = *channel;
    m_mode = 1;
    ++m_generation;
    setText(*value);
    emit LinkOpen();
    return 0;
}

int DdeLink::refetch()
{
    return LinkRequest();
}

void DdeLink::closeLocally()
{
    if (m_transport)
        m_transport->unadvise(this);
    m_mode = 0;
    m_channel.reset();
    ++m_generation;
    emit LinkClose();
}

int DdeLink::LinkRequest()
{
    if (m_mode != 1 || !m_channel || !m_transport)
        return DdeErr::NoChannel;
    const DdeChannel channel = *m_channel;
    const quint64 generation = m_generation;
    const Result<QString> value = m_transport->request(channel, m_item, timeoutMs());
    if (!value)
        return value.error();
    // A value fetched for a link that closed or moved meanwhile is stale.
    if (generation == m_generation)
        setText(*value);
    return 0;
}

int DdeLink::LinkExecute(const QString &command)
{
    if (m_mode != 1 || !m_channel || !m_transport)
        return DdeErr::NoChannel;
    const DdeChannel channel = *m_channel;
    return m_transport->execute(channel, command, timeoutMs());
}

void DdeLink::ddePushed(const QString &value)
{
    if (m_mode == 1)
        setText(value);
}

void DdeLink::ddeClosed()
{
    m_mode = 0;
    m_channel.reset();
    ++m_generation;
    emit LinkClose();
}

bool DdeLink::closedBy(const QString &owner) const
{
    return m_mode == 1 && m_channel && m_channel->owner == owner;
}

} // namespace platform
