/*
 * Finds the file a macro names, reads it into memory, turns its bytes into CR-ended lines, and
 * parses the offset and comma arguments of transceiver commands. A lookup either stats the
 * resolved path or, when the last component is empty or holds a wildcard, lists the folder. Lookup
 * and reading share no state: reading opens the path afresh and repeats the regular-file check on
 * the descriptor, because the file can change between the two calls.
 */
#include "macros/MacroFiles.h"

#include "platform/AppFolders.h"
#include "platform/Numbers.h"
#include "platform/SingleByte.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace macros {

namespace {

// Counted in encoded bytes, not characters, so a name with non-ASCII letters can pass the limit
// with fewer than 256 characters.
constexpr qsizetype kMaxComponentBytes = 255;
constexpr char16_t kDegreeSign = 176;

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

FileLookup failed(int error)
{
    FileLookup result;
    result.kind = FileLookup::Failed;
    result.description = systemText(error);
    return result;
}

// stat() with the outcome sorted: 0 a regular file, ENOENT for anything
// that is not found, another errno for a failing lookup.
int statRegular(const QString &path, qint64 *size)
{
    struct stat info {};
    // stat follows symbolic links, so a link counts as what it points to. ENOTDIR, as for
    // "b.txt/x" where b.txt is a file, is folded into ENOENT; EACCES and the like pass through.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return errno == ENOTDIR ? ENOENT : errno;
    if (!S_ISREG(info.st_mode))
        return ENOENT;
    if (size)
        *size = qint64(info.st_size);
    return 0;
}

bool hidden(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).startsWith(QLatin1Char('.'));
}

// The name filter ignores letter case, as QDir does by default, so "c*" matches CQ.TXT. An entry
// that fails the second check, such as a link to a FIFO, is passed over and the next name is
// tried.
FileLookup lookUpPattern(const QString &folder, const QString &pattern)
{
    const QString resolved = platform::resolvePath(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QDir dir(resolved);
    // Hidden and system entries stay out of the listing; name order.
    for (const QString &name : dir.entryList({pattern}, QDir::Files, QDir::Name)) {
        const QString candidate = platform::joinPath(resolved, name);
        if (statRegular(candidate, nullptr) == 0) {
            FileLookup result;
            result.kind = FileLookup::NoLength;
            result.path = candidate;
            return result;
        }
    }
    return {};
}

} // namespace

FileLookup lookUpFile(const QString &path)
{
    // Checked first, since the C string given to stat would end at the NUL and name another file.
    if (path.contains(QChar(0)))
        return failed(EINVAL);
    for (const QString &component : path.split(QLatin1Char('/'))) {
        if (QFile::encodeName(component).size() > kMaxComponentBytes)
            return failed(ENAMETOOLONG);
    }
    if (path.isEmpty())
        return {};
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // The slash stays with the folder, so "/x*" lists "/", while "x*" leaves the folder empty,
    // which stands for the current one.
    const QString folder = slash < 0 ? QString() : path.left(slash + 1);
    const QString last = path.mid(slash + 1);
    if (last.isEmpty())
        return lookUpPattern(folder, QStringLiteral("*"));
    if (last.contains(QLatin1Char('*')) || last.contains(QLatin1Char('?')))
        return lookUpPattern(folder, last);

    const QString resolved = platform::resolvePath(path);
    FileLookup result;
    const int error = statRegular(resolved, &result.size);
    if (error == ENOENT || (error == 0 && hidden(resolved)))
        return {};
    if (error != 0)
        return failed(error);
    result.kind = FileLookup::Found;
    result.path = resolved;
    return result;
}

FileRead readWholeFile(const QString &path, qint64 limit)
{
    FileRead result;
    // Non-blocking: a FIFO swapped in after the lookup must not hold the
    // window; fstat then refuses it.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return result;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return result;
    }
    // Also bounds the reserve below; a file of exactly limit bytes passes.
    if (qint64(info.st_size) > limit) {
        ::close(fd);
        result.kind = FileRead::TooLarge;
        return result;
    }
    QByteArray bytes;
    bytes.reserve(qsizetype(info.st_size));
    char buffer[65536];
    // Reads to the end of the file instead of relying on st_size, as the file can grow or shrink
    // meanwhile. A read error leaves the kind at OpenFailed and drops the bytes gathered so far.
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return result;
        }
        if (n == 0)
            break;
        bytes.append(buffer, qsizetype(n));
        // A file that grew past the limit while it was read.
        if (bytes.size() > limit) {
            ::close(fd);
            result.kind = FileRead::TooLarge;
            return result;
        }
    }
    ::close(fd);
    result.kind = FileRead::Read;
    result.bytes = std::move(bytes);
    return result;
}

QString fileTextLines(const QByteArray &bytes, bool removeDegreeSigns)
{
    const QString text = platform::fromSingleByte(bytes);
    QString out;
    out.reserve(text.size() + 1);
    qsizetype start = 0;
    // Copies the text from start up to end and adds the CR. It sees start by reference, so start
    // may move on only after the call.
    const auto addLine = [&](qsizetype end) {
        for (qsizetype i = start; i < end; ++i) {
            const QChar c = text.at(i);
            if (!(removeDegreeSigns && c.unicode() == kDegreeSign))
                out += c;
        }
        out += QLatin1Char('\r');
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('\r'))
            continue;
        addLine(i);
        if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        addLine(text.size());
    return out;
}

// Adds half a step to the magnitude and floors it, so both signs round alike: 25 gives floor(3.0)
// * 10 = 30, -25 gives -30, and -24.9 gives -20.
double roundedQsyOffset(double hz)
{
    if (hz > 0)
        return std::floor((hz + 5) / 10) * 10;
    return -(std::floor((5 - hz) / 10) * 10);
}

std::optional<CommaPair> splitAtComma(const QString &argument)
{
    const qsizetype comma = argument.indexOf(QLatin1Char(','));
    if (comma < 0)
        return std::nullopt;
    return CommaPair{argument.left(comma).trimmed(), argument.mid(comma + 1).trimmed()};
}

std::optional<DelayedCommand> delayedCommand(const QString &argument)
{
    const std::optional<CommaPair> parts = splitAtComma(argument);
    if (!parts)
        return std::nullopt;
    // Text that is no 16-bit number becomes 0 and is refused like a delay of 0. So is "a,b, 7",
    // which leaves "b, 7" here.
    const int delay = platform::textToInt16(parts->after).valueOr(0);
    if (delay < 1)
        return std::nullopt;
    return DelayedCommand{parts->before, delay};
}

} // namespace macros
