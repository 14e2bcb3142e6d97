#include "platform/Shell.h"

#include "platform/SettingsStore.h"
#include "platform/SystemClose.h"

#include <QDesktopServices>
#include <QProcess>

#include <algorithm>
#include <memory>
#include <vector>

namespace platform {

struct QtShell::Kept
{
    QString title;
    QProcess process;
};

QtShell::QtShell() = default;

// A program kept under a title is this program's child and ends with it.
QtShell::~QtShell() = default;

// Whatever is started may read the settings files: they are written first.
bool QtShell::openUrl(const QUrl &url)
{
    flushSettings();
    bool opened = false;
    startWithCloseSignalsOpen([&] { opened = QDesktopServices::openUrl(url); });
    return opened;
}

bool QtShell::startDetached(const QString &program, const QStringList &arguments,
                            const QString &workingFolder)
{
    flushSettings();
    bool started = false;
    startWithCloseSignalsOpen(
        [&] { started = QProcess::startDetached(program, arguments, workingFolder); });
    return started;
}

bool QtShell::startTitled(const QString &title, const QString &program,
                          const QStringList &arguments)
{
    // Ended programs are forgotten before a new one is kept.
    std::erase_if(m_kept, [](const std::unique_ptr<Kept> &kept) {
        return kept->process.state() == QProcess::NotRunning;
    });
    flushSettings();
    auto kept = std::make_unique<Kept>();
    kept->title = title;
    startWithCloseSignalsOpen([&] { kept->process.start(program, arguments); });
    if (!kept->process.waitForStarted())
        return false;
    m_kept.push_back(std::move(kept));
    return true;
}

bool QtShell::terminateTitled(const QString &title)
{
    for (const std::unique_ptr<Kept> &kept : m_kept) {
        if (kept->title != title || kept->process.state() == QProcess::NotRunning)
            continue;
        kept->process.kill();
        kept->process.waitForFinished();
        return true;
    }
    return false;
}

qint64 QtShell::processId(const QString &title) const
{
    for (const std::unique_ptr<Kept> &kept : m_kept) {
        if (kept->title == title && kept->process.state() == QProcess::Running)
            return kept->process.processId();
    }
    return 0;
}

namespace {

Shell *&installedShell()
{
    static Shell *shell = nullptr;
    return shell;
}

} // namespace

Shell &shell()
{
    static QtShell real;
    return installedShell() ? *installedShell() : real;
}

void installShell(Shell *shell)
{
    installedShell() = shell;
}

} // namespace platform
