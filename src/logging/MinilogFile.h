#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace logging {

// How the text already in a minilog is written, so that what is added reads
// the same way. Another program's log may be UTF-8; ours was single byte.
struct MinilogEncoding
{
    // Valid UTF-8 (a new or empty file included); else the single-byte code
    // page, which is kept.
    bool utf8 = true;
    // For UTF-8: what a field's length counts, as the file's own fields with
    // characters beyond ASCII show it; characters when none shows it.
    bool lengthInBytes = false;
};
MinilogEncoding minilogEncoding(const QByteArray &content);

// What closes a record that the content's end cuts short, so that the next
// record stands alone for every reader: the rest of a cut tag, blanks for
// the missing part of a cut value, then "<EOR>" (or "<EOH>" for a header
// that was never closed) and CR LF. Empty when the content ends whole.
QByteArray closingOfCutRecord(const QByteArray &content, const MinilogEncoding &encoding);

// What an append to the minilog came to. `error` is the errno of the call
// that failed.
struct MinilogWrite
{
    enum class Failure { None, Open, Write };
    Failure failure = Failure::None;
    int error = 0;
    // The file ended in a cut record, which was closed first.
    bool closedCutRecord = false;
    bool ok() const { return failure == Failure::None; }
    // The system's description of the error.
    QString description() const;
};

// Appends whole lines to the minilog so that other loggers always read whole
// records: a record cut short before is closed first (every old byte kept)
// and a file that does not end in CR LF gets one, so the new lines start a
// line of their own; the bytes reach the disk (fsync, and the folder's when
// the file was created) before success is answered; a failed write or sync
// cuts the file back to its earlier length. `compose` makes the lines in
// the file's encoding.
using MinilogLines = std::function<QByteArray(const MinilogEncoding &)>;
MinilogWrite appendToMinilog(const QString &path, const MinilogLines &compose);
MinilogWrite appendToMinilog(const QString &path, const QByteArray &lines);
// Replaces the whole minilog in one step (temporary file, sync, rename): a
// crash leaves the old file or the new one, never none and never a part.
bool replaceMinilog(const QString &path, const QByteArray &content);

} // namespace logging
