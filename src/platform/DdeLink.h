#pragma once

#include "platform/Dde.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

namespace platform {

class DdeTransport;

// The destination of a conversation with a partner: a text item whose text
// an automatic link keeps equal to the partner's item, or a label that only
// carries executes. Operations return 0 or a DdeErr number (ErrorText gives
// the description); nothing throws.
//
// Local changes of mode, topic or item raise Change, LinkOpen and LinkClose
// inside the assignment; partner pushes and closes arrive from the event loop.
class DdeLink : public QObject
{
    Q_OBJECT

public:
    // Without a transport the link opens on the installed one (ddeTransport)
    // at each open; nothing touches the bus before.
    explicit DdeLink(QObject *parent = nullptr);
    explicit DdeLink(DdeTransport &transport, QObject *parent = nullptr);
    ~DdeLink() override; // closes silently

    // Makes another object the text store while it lives: read and write
    // reach its text, and the store raises Change itself when its text
    // changes (attachLineEdit does this for a line edit). Null detaches.
    void attachStore(QObject *store, std::function<QString()> read,
                     std::function<void(const QString &)> write);

    QString text() const;
    void setText(const QString &text); // Change only when the text differs

    // "App|Topic". Changing topic or item closes an open link.
    QString LinkTopic() const { return m_topic; }
    void setLinkTopic(const QString &topic);
    QString LinkItem() const { return m_item; }
    void setLinkItem(const QString &item);

    // 0 none, 1 automatic. 0 -> 1 opens: find application and topic, fetch the
    // value, then LinkOpen. 1 -> 1 fetches the value again and nothing more.
    int LinkMode() const { return m_mode; }
    int setLinkMode(int mode);

    // Tenths of a second that a call waits for its answer.
    int LinkTimeout() const { return m_timeoutTenths; }
    void setLinkTimeout(int tenths) { m_timeoutTenths = tenths; }

    int LinkRequest();
    int LinkExecute(const QString &command);

signals:
    void Change();
    void LinkOpen();
    void LinkClose();

private:
    friend class DdeTransport;
    void ddePushed(const QString &value);
    void ddeClosed();
    bool closedBy(const QString &owner) const;

    int open();
    int refetch();
    void retarget();
    void closeLocally();
    int timeoutMs() const;

    QPointer<DdeTransport> m_transport; // the one the link is (or was last) open on
    bool m_ownTransport = false;
    QPointer<QObject> m_store;
    std::function<QString()> m_readStore;
    std::function<void(const QString &)> m_writeStore;
    QString m_text;
    QString m_topic;
    QString m_item;
    int m_mode = 0;
    int m_timeoutTenths = kDefaultLinkTimeoutTenths;
    std::optional<DdeChannel> m_channel;
    quint64 m_generation = 0; // moves on every change of the link's state
};

} // namespace platform
