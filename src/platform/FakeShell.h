#pragma once

#include "platform/Shell.h"

#include <QList>

namespace platform {

// Records every request; opens and starts nothing.
class FakeShell final : public Shell
{
public:
    struct Started
    {
        QString title; // empty for a detached start
        QString program;
        QStringList arguments;
        QString workingFolder;
    };

    QList<QUrl> opened;
    QList<Started> started;
    QStringList terminated;
    // The desktop's answer to an open or a start: false as on a desktop
    // without a handler for the address or the program.
    bool accepts = true;

    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        return accepts;
    }
    bool startDetached(const QString &program, const QStringList &arguments,
                       const QString &workingFolder) override
    {
        started.append({QString(), program, arguments, workingFolder});
        return accepts;
    }
    bool startTitled(const QString &title, const QString &program,
                     const QStringList &arguments) override
    {
        started.append({title, program, arguments, QString()});
        m_running.append(title);
        return true;
    }
    bool terminateTitled(const QString &title) override
    {
        if (!m_running.removeOne(title))
            return false;
        terminated.append(title);
        return true;
    }

    // The addresses opened, as their text.
    QStringList openedText() const
    {
        QStringList texts;
        for (const QUrl &url : opened)
            texts.append(url.toString(QUrl::FullyEncoded));
        return texts;
    }

private:
    QStringList m_running;
};

} // namespace platform
