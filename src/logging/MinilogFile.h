#pragma once

#include <QByteArray>
#include <QString>

namespace logging {

// What an append to the minilog came to. `error` is the errno of the call
// that failed.
struct MinilogWrite
{
    enum class Failure { None, Open, Write };
    Failure failure = Failure::None;
    int error = 0;
    bool ok() const { return failure == Failure::None; }
    // The system's description of the error.
    QString description() const;
};

// Appends whole lines to the minilog so that other loggers always read whole
// records: a file that does not end in CR LF (a record cut short before) gets
// one first, so the new lines start a line of their own; the bytes reach the
// disk (fsync, and the folder's when the file was created) before success is
// answered; a failed write or sync cuts the file back to its earlier length.
MinilogWrite appendToMinilog(const QString &path, const QByteArray &lines);
// Replaces the whole minilog in one step (temporary file, sync, rename): a
// crash leaves the old file or the new one, never none and never a part.
bool replaceMinilog(const QString &path, const QByteArray &content);

} // namespace logging
