#pragma once

#include "platform/EngineClient.h"

#include <QStringList>

namespace platform {

// An engine-client control that starts nothing: it records each write and
// call, reads back what was written (property 10 as the test sets it), and
// lets the test raise its events.
class FakeEngineClient final : public EngineClient
{
public:
    // "property 3 False", "property 11 <path>", "property 10 True", "method 28 (13, 0)".
    QStringList calls;
    bool activeAnswer = false; // what property 10 reads

    void setProperty3(bool value) override
    {
        calls << QStringLiteral("property 3 ") + flag(value);
        EngineClient::setProperty3(value);
    }
    void setProgramPath(const QString &path) override
    {
        calls << QStringLiteral("property 11 ") + path;
        EngineClient::setProgramPath(path);
    }
    bool active() const override { return activeAnswer; }
    void setActive(bool on) override { calls << QStringLiteral("property 10 ") + flag(on); }
    void postToChild(qint32 code, qint32 value) override
    {
        calls << QStringLiteral("method 28 (%1, %2)").arg(code).arg(value);
    }

    void connected() { emit OnConnected(); }
    void charReceived(qint16 code) { emit OnCharRcvd(code); }
    void disconnected(qint16 status) { emit OnDisconnected(status); }

private:
    static QString flag(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }
};

} // namespace platform
