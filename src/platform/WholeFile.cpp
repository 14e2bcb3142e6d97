#include "platform/WholeFile.h"

#include <QSaveFile>

namespace platform {

bool writeWholeFile(const QString &path, const QByteArray &content, QString *error)
{
    // Unbuffered: a buffered QSaveFile counts a write as done once it is in
    // the buffer, and its commit() can succeed after the flush to disk failed,
    // leaving a cut file in place of the old one.
    QSaveFile file(path);
    const auto failed = [&] {
        if (error)
            *error = file.errorString();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failed();
    if (file.write(content) != content.size() || !file.flush()) {
        const bool result = failed();
        file.cancelWriting();
        return result;
    }
    return file.commit() || failed();
}

} // namespace platform
