#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <memory>

class QProcess;

namespace rtty {

// Starts the engine program and ends it when it will not go by itself. Only
// the process it started is ever ended.
class EngineLauncher
{
public:
    virtual ~EngineLauncher() = default;

    // The program with its arguments as a list, no shell; the pid of the
    // started process, 0 when none was started.
    virtual qint64 start(const QString &program, const QStringList &arguments) = 0;
    // Ends the process this launcher started under that pid: SIGTERM, then
    // SIGKILL after one second. Any other pid is left alone.
    virtual void end(qint64 pid) = 0;

    // Told the exit status when the started process ends without being ended.
    void setFinishedHandler(std::function<void(int)> handler) { m_finished = std::move(handler); }

protected:
    void finished(int exitStatus)
    {
        if (m_finished)
            m_finished(exitStatus);
    }

private:
    std::function<void(int)> m_finished;
};

// The real form, over one QProcess per start.
class ProcessLauncher final : public EngineLauncher
{
public:
    ProcessLauncher();
    ~ProcessLauncher() override;

    qint64 start(const QString &program, const QStringList &arguments) override;
    void end(qint64 pid) override;
    // Ends and reaps whatever this launcher still runs.
    void release();

private:
    void endProcess();

    std::unique_ptr<QProcess> m_process;
    bool m_ending = false;
};

} // namespace rtty
