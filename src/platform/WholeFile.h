#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Replaces the file's bytes in one step: the new content goes to a temporary
// file beside it, reaches the disk and then takes the file's name, so a crash
// or a failed write (full disk, quota, file-size limit) leaves the old file
// whole. An existing file keeps its permissions. False when anything failed,
// with the system's words for it in `error` when given.
bool writeWholeFile(const QString &path, const QByteArray &content, QString *error = nullptr);

} // namespace platform
