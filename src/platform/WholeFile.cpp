#include "platform/WholeFile.h"

#include <QSaveFile>

namespace platform {

bool writeWholeFile(const QString &path, const QByteArray &content)
{
    // Unbuffered: a buffered QSaveFile counts a write as done once it is in
    // the buffer, and its commit() can succeed after the flush to disk failed,
    // leaving a cut file in place of the old one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (file.write(content) != content.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace platform
