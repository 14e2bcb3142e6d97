#pragma once

#include "platform/WindowMessages.h"

#include <QHash>
#include <QObject>
#include <utility>
#include <vector>

namespace rttyengine {

// An engine inside the test process: an endpoint titled "MMTTY Engine" that
// records the commands it is posted and posts the reports a test scripts.
class FakeMMTTYEngine final : public QObject
{
public:
    struct Received
    {
        int code = 0;
        qint32 value = 0;
        bool operator==(const Received &) const = default;
    };
    using Reports = std::vector<std::pair<int, qint32>>;

    FakeMMTTYEngine();
    ~FakeMMTTYEngine() override;

    platform::WindowHandle handle() const { return m_handle; }
    // The commands so far, after delivering what is still queued.
    const std::vector<Received> &commands();
    void clear() { m_commands.clear(); }

    // Where reports go; a host-handle command (0) also sets it.
    void setHost(platform::WindowHandle host) { m_host = host; }
    // Posts one report to the host.
    bool report(int code, qint32 value);
    // Reports posted each time the command code arrives.
    void script(int code, Reports reports) { m_script.insert(code, std::move(reports)); }

protected:
    bool event(QEvent *event) override;

private:
    platform::WindowHandle m_handle = 0;
    platform::WindowHandle m_host = 0;
    std::vector<Received> m_commands;
    QHash<int, Reports> m_script;
};

} // namespace rttyengine
