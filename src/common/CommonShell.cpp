#include "common/CommonShell.h"

#include "common/Common.h"
#include "common/CommonState.h"
#include "common/Version.h"
#include "platform/AppFolders.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "platform/Shell.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace common::Common {

using detail::state;

namespace {

bool isWebUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// A web address the display or a macro may pass: http or https only, since it
// can come from received text.
std::optional<QUrl> webAddress(const QString &address)
{
    QString text = address.trimmed();
    if (text.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        text.prepend(QLatin1String("http://"));
    const QUrl url(text, QUrl::TolerantMode);
    if (!isWebUrl(url))
        return std::nullopt;
    return url;
}

// An existing local file or folder, given as a path or a file address.
std::optional<QUrl> localAddress(const QString &file)
{
    if (file.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(file);
        if (url.isLocalFile() && QFileInfo::exists(url.toLocalFile()))
            return url;
        return std::nullopt;
    }
    if (QFileInfo::exists(file))
        return QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
    return std::nullopt;
}

void openWebAddress(const QUrl &url, bool logged)
{
    const QString text = url.toString(QUrl::FullyEncoded);
    const QString &browser = state().BrowserPathname;
    if (!browser.isEmpty()) {
        if (logged)
            DebugLog(QStringLiteral("Common.Browser: invoking browser ") + browser
                     + QStringLiteral(", URL = ") + text);
        RunShellExecute(QStringLiteral("Open"), browser, text);
    } else {
        if (logged)
            DebugLog(QStringLiteral("Common.Browser: default brower, URL = ") + text);
        RunShellExecute(QStringLiteral("Open"), text);
    }
}

QString helpFolder()
{
    return platform::joinPath(platform::shareFolder(), QStringLiteral("Help")) + QLatin1Char('/');
}

} // namespace

void SetBrowserPathname(const QString &path)
{
    DebugLog(QStringLiteral("Common.SetBrowserPathname, thePath = ") + path);
    state().BrowserPathname = path;
}

namespace {

// Whether the desktop took the request; the reasons it did not are logged.
bool shellExecute(const QString &verb, const QString &file, const QString &parameters,
                  const QString &workingFolder)
{
    // Elevation ("runas") does not exist here.
    if (verb.compare(QLatin1String("open"), Qt::CaseInsensitive) != 0) {
        DebugLog(QStringLiteral("Common.RunShellExecute: verb refused: ") + verb);
        return false;
    }
    platform::Shell &shell = platform::shell();
    if (!parameters.isEmpty()) {
        QFileInfo program(file);
        if (!program.isFile())
            program.setFile(QStandardPaths::findExecutable(file));
        if (!program.isFile() || !program.isExecutable()) {
            DebugLog(QStringLiteral("Common.RunShellExecute: not a program: ") + file);
            return false;
        }
        // One argument, never a command line: blanks and quotes stay inside it.
        return shell.startDetached(program.absoluteFilePath(), {parameters}, workingFolder);
    }
    const QUrl web(file, QUrl::TolerantMode);
    if (isWebUrl(web))
        return shell.openUrl(web);
    // A local file is handed to the desktop's handler, never run.
    if (const std::optional<QUrl> local = localAddress(file))
        return shell.openUrl(*local);
    DebugLog(QStringLiteral("Common.RunShellExecute: nothing to open: ") + file);
    return false;
}

} // namespace

void RunShellExecute(const QString &verb, const QString &file, const QString &parameters,
                     const QString &workingFolder, qint32 /*showCommand*/)
{
    // Failed requests end silently.
    shellExecute(verb, file, parameters, workingFolder);
}

bool TerminateWindowProcess(const QString &title)
{
    return platform::shell().terminateTitled(title);
}

void Browse(const QString &address)
{
    const std::optional<QUrl> url = webAddress(address);
    if (!url) {
        DebugLog(QStringLiteral("Common.Browse: not a web address: ") + address);
        return;
    }
    openWebAddress(*url, true);
}

void DisplayWiki(const QString &address)
{
    if (address.trimmed().isEmpty())
        return;
    const std::optional<QUrl> url = webAddress(address);
    if (!url) {
        DebugLog(QStringLiteral("Common.DisplayWiki: not a web address: ") + address);
        return;
    }
    openWebAddress(*url, false);
}

QString HTTPFilename(const QString &path)
{
    QString address = QStringLiteral("file://");
    for (QChar c : QFileInfo(path).absoluteFilePath()) {
        if (c == u' ')
            address += QLatin1String("%20");
        else
            address += c;
    }
    return address;
}

void InvokeHelp(const QString &topic)
{
    const QString filePart = topic.section(QLatin1Char('#'), 0, 0);
    const QString lookedFor = helpFolder() + filePart;
    if (filePart.isEmpty() || !QFileInfo(platform::resolvePath(lookedFor)).isFile()) {
        platform::prompts().messageBox(QString::fromLatin1(kProductName),
                                       QStringLiteral("missing help file: ") + lookedFor,
                                       platform::Msg::OkOnly);
        return;
    }
    const QString resolved = platform::resolvePath(lookedFor);
    const QString anchor = topic.mid(filePart.size());
    const QString address = HTTPFilename(resolved + anchor);
    const QString &browser = state().BrowserPathname;
    const bool shown = browser.isEmpty()
                           ? shellExecute(QStringLiteral("Open"), address, QString(), QString())
                           : shellExecute(QStringLiteral("Open"), browser, address, QString());
    // Help asked for and nothing shown is an answer the operator must see.
    if (!shown)
        platform::prompts().messageBox(QString::fromLatin1(kProductName),
                                       QStringLiteral("no program to show help file: ")
                                           + resolved + anchor,
                                       platform::Msg::OkOnly);
}

} // namespace common::Common
