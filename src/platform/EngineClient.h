#pragma once

#include "platform/WindowMessages.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class QProcess;

namespace platform {

class SharedMemory;

// What an engine-client control must know of the protocol it speaks; the
// protocol's owner fills it in.
struct EngineClientProtocol
{
    QString messageName;  // the registered message both sides post
    QString blockName;    // the shared block made for the control's endpoint
    std::size_t blockBytes = 0;
    std::function<void(unsigned char *)> prepareBlock; // a fresh block's contents
    std::vector<qint32> connectedReports;              // codes saying the child is up
    qint32 handleReport = 0; // its value is the child's window handle
    qint32 charReport = 0;   // its value is one decoded character
    qint32 exitCommand = 0;  // asks the child to end
};

// The engine-client control: starts a decoder program as its child, with
// the control's own endpoint and block, and raises its events. Properties
// and the method carry the numbers the control's users know them by.
class EngineClient : public QObject
{
    Q_OBJECT

public:
    explicit EngineClient(EngineClientProtocol protocol = {}, QObject *parent = nullptr);
    ~EngineClient() override;

    // Property 3: a Boolean kept and not acted on.
    virtual bool property3() const { return m_property3; }
    virtual void setProperty3(bool value) { m_property3 = value; }
    // Property 11: the path of the program to start.
    virtual QString programPath() const { return m_programPath; }
    virtual void setProgramPath(const QString &path) { m_programPath = path; }
    // Property 10: True starts the child and connects to it; it reads True
    // only while the child runs and has connected. False asks the child to
    // end, and ends it after 2 s if it is still there.
    virtual bool active() const;
    virtual void setActive(bool on);
    // Method 28: posts the code and value to the child.
    virtual void postToChild(qint32 code, qint32 value);

    // The control's endpoint (its window handle); 0 until a start.
    WindowHandle handle() const { return m_handle; }
    qint64 childPid() const;

signals:
    void OnConnected();
    void OnCharRcvd(qint16 code);
    // 0 after a requested stop; 2 when the child ended by itself or did not start.
    void OnDisconnected(qint16 status);

protected:
    bool event(QEvent *event) override;

private:
    void start();
    void stop();
    void childEnded();
    void endChild();

    EngineClientProtocol m_protocol;
    bool m_property3 = false;
    QString m_programPath;
    WindowHandle m_handle = 0;
    WindowHandle m_childWindow = 0;
    quint32 m_message = 0;
    std::unique_ptr<SharedMemory> m_block;
    std::unique_ptr<QProcess> m_child;
    bool m_connected = false;
    bool m_stopRequested = false;
    QTimer m_endTimer;
};

} // namespace platform
