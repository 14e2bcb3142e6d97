#pragma once

#include "platform/SettingsStore.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno> // program_invocation_short_name

namespace platform::testing {

// A home of the program's own for a test or benchmark, made before its
// application object: a folder under TMPDIR named after the program, with
// the XDG folders Qt and the settings read, so that nothing touches the
// user's files, and the offscreen platform unless another is asked for. It
// goes at the end, after the settings have reached their files: a write
// after that would make the folder anew and leave it behind.
class TestHome
{
public:
    explicit TestHome(const char *program = program_invocation_short_name)
        : m_dir(QDir(QDir::tempPath())
                    .filePath(QFileInfo(QString::fromLocal8Bit(program)).fileName()
                              + QStringLiteral("-XXXXXX")))
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
        // The runtime folder is the user's alone, as the system's is.
        const QString runtime = m_dir.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    ~TestHome() { flushSettings(); }
    TestHome(const TestHome &) = delete;
    TestHome &operator=(const TestHome &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

} // namespace platform::testing
