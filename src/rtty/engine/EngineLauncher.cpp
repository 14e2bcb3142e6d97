/*
 * Runs at most one engine process at a time. Starting, ending by pid, releasing and destruction
 * all pass through endProcess, and a flag separates an end asked for here from one the process
 * made itself, so that only the latter reaches the finished handler.
 */
#include "rtty/engine/EngineLauncher.h"

#include <QProcess>

namespace rtty {

namespace {
constexpr int kTermGraceMs = 1000;
}

ProcessLauncher::ProcessLauncher() = default;

ProcessLauncher::~ProcessLauncher()
{
    endProcess();
}

void ProcessLauncher::release()
{
    endProcess();
}

qint64 ProcessLauncher::start(const QString &program, const QStringList &arguments)
{
    // A former engine that still lingers is not left to a destructor's kill.
    endProcess();
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::ForwardedChannels);
    m_process->setInputChannelMode(QProcess::ForwardedInputChannel);
    QObject::connect(m_process.get(), &QProcess::finished, m_process.get(),
                     [this](int exitCode, QProcess::ExitStatus status) {
                         if (!m_ending)
                             finished(status == QProcess::NormalExit ? exitCode : -1);
                     });
    // Cleared only now, because ending a former process has set it.
    m_ending = false;
    m_process->start(program, arguments);
    if (!m_process->waitForStarted()) {
        m_process.reset();
        return 0;
    }
    return m_process->processId();
}

void ProcessLauncher::end(qint64 pid)
{
    // A process that has already exited reports pid 0, so its old pid no longer matches.
    if (!m_process || pid == 0 || m_process->processId() != pid)
        return;
    endProcess();
}

void ProcessLauncher::endProcess()
{
    if (!m_process)
        return;
    // Set before terminating, since the waits below can deliver the finished signal.
    m_ending = true;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(kTermGraceMs)) {
            m_process->kill();
            m_process->waitForFinished(kTermGraceMs);
        }
    }
    m_process.reset();
}

} // namespace rtty
