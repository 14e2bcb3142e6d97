// The panes' archive files; recorded in the call journal until the archive
// work fills them.
#include "display/PSKDisplay.h"
#include "display/PSKDisplayJournal.h"

namespace display::PSKDisplay {

void Archive(qint16 pane, const QString &archived, bool stamp)
{
    record("Archive", {QString::number(pane), platform::CallJournal::Quote(archived),
                       platform::CallJournal::Flag(stamp)});
}

void ArchiveNewLine(qint16 pane)
{
    record("ArchiveNewLine", {QString::number(pane)});
}

QString ArchiveFilename(qint16 pane)
{
    record("ArchiveFilename", {QString::number(pane)});
    return {};
}

void InitializeAutoArchive()
{
    record("InitializeAutoArchive");
}

void TerminateAutoArchive()
{
    record("TerminateAutoArchive");
}

void SetAutoArchiveEnable(bool flag)
{
    record("SetAutoArchiveEnable", {platform::CallJournal::Flag(flag)});
}

} // namespace display::PSKDisplay
