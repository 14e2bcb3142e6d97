// The panes' archive files: one per receive pane in the archive folder. Each
// write opens, appends and closes, so that another program can read the
// whole archive at any moment and no handle is held between writes.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "common/SharedTypes.h"
#include "common/UTC.h"
#include "common/Version.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "platform/AppFolders.h"
#include "platform/ErrorNumbers.h"
#include "platform/Numbers.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "platform/SingleByte.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>

namespace display::PSKDisplay {

namespace {

using config::SetupCheck;

const QString kCaption = QStringLiteral("Auto Archiving");

QString procedure(const char *name)
{
    return QStringLiteral("PSKDisplay.") + QLatin1String(name);
}

// Set once a pane's failed write is logged; its next good write clears it, so
// that a locked file or a full disk costs one log line, not one per character.
std::array<bool, common::kReceivePaneCount> &failureLogged()
{
    static std::array<bool, common::kReceivePaneCount> logged{};
    return logged;
}

QString versionText()
{
    return QStringLiteral("%1 version %2.%3.%4")
        .arg(QLatin1String(common::kProductName))
        .arg(common::kVersionMajor)
        .arg(common::kVersionMinor)
        .arg(common::kVersionRevision);
}

QString folderText()
{
    return config::setupText(config::SetupText::ArchiveFolder);
}

// The folder as typed, untrimmed.
QString paneFile(const QString &folder, qint16 pane)
{
    return folder + QStringLiteral("/Pane") + QString::number(pane) + QStringLiteral(".txt");
}

bool enableTicked()
{
    return config::setupCheck(SetupCheck::AutoArchive) == 1;
}

// False, with the caption saying why, when nothing may be written.
bool folderUsable(const QString &folder)
{
    if (folder.trimmed().isEmpty()) {
        config::setAutoArchiveCaption(kCaption + QStringLiteral(": no archive folder specified"));
        return false;
    }
    if (!QFileInfo(folder).isDir()) {
        config::setAutoArchiveCaption(kCaption +
                                      QStringLiteral(": specified archive folder does not exist"));
        return false;
    }
    config::setAutoArchiveCaption(kCaption);
    return true;
}

// One level only: the parent must exist. A blank text names no folder.
bool folderMade(const QString &folder)
{
    if (QFileInfo(folder).isDir())
        return true;
    return !folder.trimmed().isEmpty() && QDir().mkdir(folder);
}

void append(qint16 pane, const QString &folder, const QByteArray &bytes, const char *writer,
            bool namesFolder)
{
    const QString path = paneFile(folder, pane);
    QFile file(path);
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Append) &&
                         file.write(bytes) == bytes.size() && file.flush();
    const QString error = file.errorString();
    file.close();
    bool &logged = failureLogged()[std::size_t(pane)];
    if (written) {
        logged = false;
        return;
    }
    if (logged)
        return;
    logged = true;
    QString line = procedure(writer) + QStringLiteral(" encountered ") + error +
                   QStringLiteral(" while attempting to write to Filename = ") + path;
    if (namesFolder)
        line += QStringLiteral(" in ") + folder;
    common::Common::WriteLogLine(line);
}

void checkPane(qint16 pane)
{
    if (pane < 0 || pane >= common::kReceivePaneCount)
        throw platform::Err::SubscriptOutOfRange;
}

// A stamp starts with its own line end, so it always begins a fresh line.
QByteArray stampBytes(const QString &text)
{
    const QDateTime now = common::UTC::ToDateTime(common::UTC::CurrentTime());
    return platform::toSingleByte(
        QStringLiteral("\r\n") +
        platform::formatDate(now, QStringLiteral("dd-mmm-yyyy hh:mm:ss ")) + text +
        QStringLiteral("\r\n"));
}

// The disabled stamp is written after the box was cleared: it skips the
// enable test, not the folder's.
void archive(qint16 pane, const QString &text, bool stamp, bool enableTest)
{
    common::trapErrors(procedure("Archive"), [&] {
        checkPane(pane);
        if (enableTest && config::setupCheck(SetupCheck::AutoArchive) == 0)
            return;
        const QString folder = folderText();
        if (!folderUsable(folder))
            return;
        append(pane, folder, stamp ? stampBytes(text) : platform::toSingleByte(text), "Archive",
               true);
    });
}

void giveUp(const QString &message)
{
    config::clearAutoArchiveQuietly();
    platform::prompts().messageBox(QLatin1String(common::kProductName), message,
                                   platform::Msg::OkOnly);
}

// The start's and the end's stamps, while archiving is enabled.
void stampAllPanes(const QString &event)
{
    if (!enableTicked())
        return;
    const QString folder = folderText();
    if (!folderMade(folder)) {
        giveUp(QStringLiteral("unable to create autoarchive folder: ") + folder +
               QStringLiteral(" - autoarchive has been disabled"));
        return;
    }
    for (qint16 pane = 0; pane < common::kReceivePaneCount; ++pane)
        Archive(pane, versionText() + event, true);
}

} // namespace

void Archive(qint16 pane, const QString &archived, bool stamp)
{
    archive(pane, archived, stamp, true);
}

void ArchiveNewLine(qint16 pane)
{
    common::trapErrors(procedure("ArchiveNewLine"), [pane] {
        checkPane(pane);
        if (config::setupCheck(SetupCheck::AutoArchive) == 0)
            return;
        const QString folder = folderText();
        if (!folderUsable(folder))
            return;
        append(pane, folder, QByteArrayLiteral("\r\n"), "ArchiveNewLine", false);
    });
}

QString ArchiveFilename(qint16 pane)
{
    QString path;
    common::trapErrors(procedure("ArchiveFilename"),
                           [&] { path = paneFile(folderText(), pane); });
    return path;
}

void InitializeAutoArchive()
{
    common::trapErrors(procedure("InitializeAutoArchive"), [] {
        common::Common::DebugLog(procedure("InitializeAutoArchive"));
        config::setSetupText(
            config::SetupText::ArchiveFolder,
            common::Common::GetStringSetting(common::GeneralTabKeys::AutoArchiveFolder.orElse(
                platform::joinPath(platform::userFolder(), QStringLiteral("AutoArchive")))));
        stampAllPanes(QStringLiteral(" startup"));
    });
}

void TerminateAutoArchive()
{
    common::trapErrors(procedure("TerminateAutoArchive"),
                           [] { stampAllPanes(QStringLiteral(" shutdown")); });
}

void SetAutoArchiveEnable(bool flag)
{
    common::trapErrors(procedure("SetAutoArchiveEnable"), [flag] {
        const QString folder = folderText();
        if (!folderMade(folder)) {
            giveUp(QStringLiteral("unable to create ") + folder +
                   QStringLiteral(" - AutoArchive has been disabled"));
            return;
        }
        const QString text = versionText() + (flag ? QStringLiteral(" AutoArchive enabled")
                                                   : QStringLiteral(" AutoArchive disabled"));
        for (qint16 pane = 0; pane < common::kReceivePaneCount; ++pane)
            archive(pane, text, true, flag);
    });
}

} // namespace display::PSKDisplay
