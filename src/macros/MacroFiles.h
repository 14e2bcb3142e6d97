#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace macros {

// The files that macros insert and the banks they load, and the argument
// rules of the transceiver commands, without windows.

// What looking a macro's path up found. Only regular files count (after
// symbolic links): hidden names, folders, FIFOs, sockets and devices are
// not found, so nothing can block on them. A pattern ("*" or "?" in the
// last component) or a folder path ending in "/" finds its first regular
// file in name order, but has no length.
struct FileLookup
{
    enum Kind { Found, NotFound, Failed, NoLength } kind = NotFound;
    QString path;        // Found: the file as stored; NoLength: the match
    QString description; // Failed: the system's error text
    qint64 size = 0;     // Found
};
// The path is looked up with letter case ignored where it does not match
// as given. A NUL, a component over 255 bytes, or a failure other than
// "no such file" and "not a folder" fails with the system's text.
FileLookup lookUpFile(const QString &path);

// A file a macro inserts may be at most this long.
inline constexpr qint64 kMaxInsertedFileSize = 1024 * 1024;

struct FileRead
{
    enum Kind { Read, OpenFailed, TooLarge } kind = OpenFailed;
    QByteArray bytes;
};
// Reads a regular file whole without ever waiting on it: what is opened
// must still be a regular file of at most `limit` bytes.
FileRead readWholeFile(const QString &path, qint64 limit = kMaxInsertedFileSize);

// The text of "file: ": single-byte text whose lines end at CR or CR LF (a
// lone LF stays in its line), each line followed by one CR; the degree
// signs removed when asked.
QString fileTextLines(const QByteArray &bytes, bool removeDegreeSigns);

// A relative QSY's offset moved to the nearest 10 Hz, halves away from 0.
double roundedQsyOffset(double hz);

// The text before and after the first comma, both trimmed; nullopt without
// a comma.
struct CommaPair
{
    QString before;
    QString after;
};
std::optional<CommaPair> splitAtComma(const QString &argument);

// What a delayed transceiver command queues: the text and the delay in ms;
// nullopt when nothing is to be armed (no comma, or a delay that is not a
// 16-bit number of 1 or more).
struct DelayedCommand
{
    QString pending;
    int delayMs = 0;
};
std::optional<DelayedCommand> delayedCommand(const QString &argument);

} // namespace macros
