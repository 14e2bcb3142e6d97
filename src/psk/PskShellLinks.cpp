#include "psk/PskShellLinks.h"

#include "monitor/BroadbandMonitor.h"

namespace psk {

namespace {

class NoRows final : public monitor::MonitorRows
{
public:
    void SetFrequency(qint16, const QString &) override {}
    void SetQuality(qint16, const QString &) override {}
    void SetStrength(qint16, const QString &) override {}
    void SetCall1(qint16, const QString &) override {}
    void SetCall2(qint16, const QString &) override {}
    void SetData(qint16, const QString &) override {}
    void SetColor(qint16, qint32) override {}
};

class NoHeard final : public monitor::MonitorHeard
{
public:
    void SetData(qint16, const QString &) override {}
    void ReportStation(const QString &, const QString &, const QString &, const QString &,
                       const QString &, const QString &) override
    {
    }
    void ReinforceStation(const QString &) override {}
};

ShellLinks &links()
{
    static ShellLinks l;
    return l;
}

} // namespace

monitor::MonitorRows &noMonitorRows()
{
    static NoRows rows;
    return rows;
}

monitor::MonitorHeard &noHeardList()
{
    static NoHeard heard;
    return heard;
}

void setShellLinks(ShellLinks l)
{
    // Replaces the whole set: a hook the caller left alone goes back to its default.
    links() = std::move(l);
}

const ShellLinks &shellLinks()
{
    return links();
}

} // namespace psk
