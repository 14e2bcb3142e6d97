/*
 * Appends lines to an ADIF log and first closes a record or header that the file's end cuts short.
 * An append reads the whole file, works out whether it is UTF-8 and whether its lengths count
 * bytes or characters, and gives that to the caller's composer so that new fields match the old
 * ones. The closing text and the new lines then go out together and are synced. If that fails, the
 * file is cut back to the size it had when opened. No state is kept between calls.
 */
#include "logging/MinilogFile.h"

#include "platform/WholeFile.h"

#include <QFile>
#include <QFileInfo>

#include <QList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace logging {

namespace {

MinilogWrite failed(MinilogWrite::Failure failure, int error)
{
    return {failure, error};
}

// A write may take only part of the data, so the rest is sent again from where it stopped, and an
// interrupted call is repeated. A count of zero sets EIO, because the caller reports errno.
bool writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, std::size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            errno = EIO;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// The file is read back to see how its end stands and how it is written:
// it is opened for reading too, which an append-only open would not allow.
bool readContent(int fd, off_t size, QByteArray &content)
{
    // Sized from the caller's fstat. A file that ends earlier than that is a failure with EIO, not
    // a shorter content.
    content.resize(qsizetype(size));
    qsizetype got = 0;
    while (got < content.size()) {
        const ssize_t n = ::pread(fd, content.data() + got, std::size_t(content.size() - got), got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        got += n;
    }
    return true;
}

// The bytes of the UTF-8 sequence a byte leads; 0 for one that leads none.
int sequenceLength(uchar lead)
{
    // 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 could only start overlong ones, and
    // bytes above 0xF4 would pass U+10FFFF. These give 0.
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// A sequence the content's end cuts short still counts: the end of a log
// may be a cut record.
bool validUtf8(const QByteArray &content)
{
    const auto *b = reinterpret_cast<const uchar *>(content.constData());
    const qsizetype size = content.size();
    for (qsizetype i = 0; i < size;) {
        const int n = sequenceLength(b[i]);
        if (n == 0)
            return false;
        for (int k = 1; k < n && i + k < size; ++k) {
            const uchar c = b[i + k];
            // The second byte has a narrower range after some leads: after F0 it starts at 90, or
            // the form would be overlong, and after F4 it stops at 8F, the end of Unicode.
            uchar low = 0x80;
            uchar high = 0xBF;
            if (k == 1 && b[i] == 0xE0)
                low = 0xA0; // overlong
            else if (k == 1 && b[i] == 0xED)
                high = 0x9F; // surrogates
            else if (k == 1 && b[i] == 0xF0)
                low = 0x90;
            else if (k == 1 && b[i] == 0xF4)
                high = 0x8F;
            if (c < low || c > high)
                return false;
        }
        i += n;
    }
    return true;
}

// Where a value of `length` from `from` ends, counting bytes or characters;
// past the end, -1 and how many units are missing.
struct ValueEnd
{
    qsizetype at = -1;
    qint64 missing = 0;
};

// The two counts part at the first character of several bytes. For "José", five bytes in UTF-8, a
// length of 4 ends inside the last letter by bytes and after it by characters.
ValueEnd valueEnd(const QByteArray &content, qsizetype from, qint64 length, bool inChars)
{
    const qsizetype size = content.size();
    if (!inChars) {
        // Compared with what is left, not as from + length, which could overflow for a huge length
        // in a damaged tag.
        if (length <= size - from)
            return {from + qsizetype(length), 0};
        return {-1, length - (size - from)};
    }
    qsizetype at = from;
    for (qint64 n = 0; n < length; ++n) {
        if (at >= size)
            return {-1, length - n};
        // A byte that leads no sequence counts as one character, so the walk moves on. A cut last
        // character can carry the position past the end, hence the min below.
        at += std::max(1, sequenceLength(uchar(content[at])));
    }
    return {std::min(at, size), 0};
}

// A plausible end of a value has only blanks or line ends between it and the next tag or the end
// of the content.
bool endsField(const QByteArray &content, qsizetype at)
{
    while (at < content.size() && (content[at] == ' ' || content[at] == '\t' ||
                                   content[at] == '\r' || content[at] == '\n'))
        ++at;
    return at >= content.size() || content[at] == '<';
}

// Walks the content's tags as a reader would. With `inChars` unset it
// takes each value's end from whichever count leads to the next tag, and
// tallies which count did.
struct TagWalk
{
    enum class End { Whole, OpenHeader, OpenRecord, CutTag, CutValue };
    End end = End::Whole;
    QByteArray cutTag;  // CutTag: what follows its "<"
    qint64 missing = 0; // CutValue
    int byteVotes = 0;
    int charVotes = 0;
};

TagWalk walkTags(const QByteArray &content, std::optional<bool> inChars)
{
    TagWalk walk;
    qsizetype at = 0;
    // Content that does not start with a tag has a free-text header, and the walk starts after its
    // <EOH>. Without one the header is still open, unless there is nothing but blanks.
    if (!content.trimmed().startsWith('<')) {
        const qsizetype eoh = content.toUpper().indexOf("<EOH>");
        if (eoh < 0) {
            if (!content.trimmed().isEmpty())
                walk.end = TagWalk::End::OpenHeader;
            return walk;
        }
        at = eoh + 5;
    }
    bool open = false;
    while (true) {
        const qsizetype lt = content.indexOf('<', at);
        if (lt < 0)
            break;
        const qsizetype gt = content.indexOf('>', lt + 1);
        if (gt < 0) {
            walk.end = TagWalk::End::CutTag;
            walk.cutTag = content.mid(lt + 1);
            return walk;
        }
        const QList<QByteArray> parts = content.mid(lt + 1, gt - lt - 1).split(':');
        at = gt + 1;
        if (parts.size() == 1) {
            const QByteArray name = parts[0].trimmed().toUpper();
            if (name == "EOR" || name == "EOH")
                open = false;
            continue;
        }
        bool ok = false;
        const qint64 length = parts[1].trimmed().toLongLong(&ok);
        // A tag whose length is unusable is passed over and does not open a record.
        if (!ok || length < 0)
            continue;
        // Header fields set this too; the <EOH> that follows clears it again.
        open = true;
        const ValueEnd bytes = valueEnd(content, at, length, false);
        const ValueEnd chars = valueEnd(content, at, length, true);
        const ValueEnd *taken = &bytes;
        if (inChars) {
            taken = *inChars ? &chars : &bytes;
        } else if (bytes.at != chars.at) {
            bool byBytes = bytes.at >= 0 && endsField(content, bytes.at);
            bool byChars = chars.at >= 0 && endsField(content, chars.at);
            if (byBytes && byChars) {
                // Both reach the next tag, one by taking in the blank after
                // the value: values seldom end in one.
                const auto blankBefore = [&content](qsizetype end) {
                    return QByteArrayView(" \t\r\n").contains(content[end - 1]);
                };
                // For "é" under length 2 and followed by a blank, bytes end right after the letter
                // and characters after the blank. Both reach the next tag, and the blank decides
                // for bytes.
                byBytes = !blankBefore(bytes.at);
                byChars = !blankBefore(chars.at);
            }
            // Only a clear case votes. Where neither count fits, the walk goes on by characters;
            // where both still fit, by bytes.
            walk.byteVotes += byBytes && !byChars;
            walk.charVotes += byChars && !byBytes;
            taken = byBytes ? &bytes : &chars;
        }
        if (taken->at < 0) {
            walk.end = TagWalk::End::CutValue;
            walk.missing = taken->missing;
            return walk;
        }
        at = taken->at;
    }
    walk.end = open ? TagWalk::End::OpenRecord : TagWalk::End::Whole;
    return walk;
}

bool syncFolder(const QByteArray &folder)
{
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return false;
    const bool synced = ::fsync(dir) == 0;
    // Saved because close() may change errno, which the caller reports.
    const int error = errno;
    ::close(dir);
    errno = error;
    return synced;
}

} // namespace

MinilogEncoding minilogEncoding(const QByteArray &content)
{
    MinilogEncoding encoding;
    encoding.utf8 = validUtf8(content);
    if (encoding.utf8) {
        const TagWalk walk = walkTags(content, std::nullopt);
        // A tie gives characters. Plain ASCII content ends there, since both counts agree on each
        // value and no vote is cast.
        encoding.lengthInBytes = walk.byteVotes > walk.charVotes;
    }
    return encoding;
}

QByteArray closingOfCutRecord(const QByteArray &content, const MinilogEncoding &encoding)
{
    // A length no writer meant: padding it out would only fill the disk.
    constexpr qint64 kLongestPadding = 1 << 20;
    // Lengths count as characters only in UTF-8 content that was not found to count bytes;
    // otherwise a character is one byte.
    const TagWalk walk =
        walkTags(content, encoding.utf8 && !encoding.lengthInBytes);
    const QByteArray eor = " <EOR>\r\n";
    switch (walk.end) {
    case TagWalk::End::Whole:
        return {};
    case TagWalk::End::OpenHeader:
        return (content.endsWith("\r\n") ? "" : "\r\n") + QByteArrayLiteral("<EOH>\r\n");
    case TagWalk::End::OpenRecord:
        return eor;
    case TagWalk::End::CutValue:
        // Beyond 1,048,576 missing units nothing is added, and the append treats the record as not
        // closed.
        if (walk.missing > kLongestPadding)
            return {};
        // "<CALL:5>K1A" lacks two, so two blanks complete the value before the end of record.
        // Without them a reader would take part of the new lines as the value.
        return QByteArray(qsizetype(walk.missing), ' ') + eor;
    case TagWalk::End::CutTag: {
        // The cut tag becomes a whole one: an empty field when its length
        // is missing, else a field padded to its length.
        const QList<QByteArray> parts = walk.cutTag.split(':');
        const QByteArray name = parts[0].trimmed().toUpper();
        if (parts.size() == 1 && (name == "EOR" || name == "EOH"))
            return ">\r\n";
        // "<CAL" becomes "<CAL:0>", and below "<CALL:" becomes "<CALL:0>".
        if (parts.size() == 1)
            return ":0>" + eor;
        if (parts.size() == 2 && parts[1].trimmed().isEmpty())
            return "0>" + eor;
        bool ok = false;
        const qint64 length = parts[1].trimmed().toLongLong(&ok);
        // "<NAME:4:" becomes "<NAME:4:S>", followed by four blanks for the value.
        const QByteArray end = walk.cutTag.endsWith(':') ? "S>" : ">"; // a missing type: text
        if (!ok || length < 0 || length > kLongestPadding)
            return end + eor;
        return end + QByteArray(qsizetype(length), ' ') + eor;
    }
    }
    return {};
}

QString MinilogWrite::description() const
{
    return QString::fromLocal8Bit(std::strerror(error));
}

MinilogWrite appendToMinilog(const QString &path, const QByteArray &lines)
{
    return appendToMinilog(path, [&lines](const MinilogEncoding &) { return lines; });
}

MinilogWrite appendToMinilog(const QString &path, const MinilogLines &compose)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat before{};
    // Asked before the open, which creates a missing file; afterwards it could not be told whether
    // the folder entry is new.
    const bool existed = ::stat(name.constData(), &before) == 0;
    const int fd = ::open(name.constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return failed(MinilogWrite::Failure::Open, errno);

    struct stat opened{};
    if (::fstat(fd, &opened) != 0) {
        const int error = errno;
        ::close(fd);
        return failed(MinilogWrite::Failure::Open, error);
    }
    // Both the amount to read and the mark to which a failed append is cut back.
    const off_t size = opened.st_size;
    QByteArray content;
    if (!readContent(fd, size, content)) {
        const int error = errno ? errno : EIO;
        ::close(fd);
        return failed(MinilogWrite::Failure::Write, error);
    }
    const MinilogEncoding encoding = minilogEncoding(content);
    QByteArray bytes = closingOfCutRecord(content, encoding);
    const bool closed = !bytes.isEmpty();
    // A whole last record may still lack its line end; the new lines must not start on the same
    // line.
    if (!closed && !content.isEmpty() && !content.endsWith("\r\n"))
        bytes = "\r\n";
    bytes += compose(encoding);
    // The steps stop at the first failure, so errno belongs to it. A new file counts as written
    // only once its folder is synced as well, or its name might not outlast a crash.
    const bool written = writeAll(fd, bytes.constData(), bytes.size()) && ::fsync(fd) == 0 &&
                         (existed ||
                          syncFolder(QFile::encodeName(QFileInfo(path).absolutePath())));
    if (!written) {
        // Taken before the undo below, whose calls can overwrite errno.
        const int error = errno;
        // Undo what part of the lines got in, so no cut record stays.
        while (::ftruncate(fd, size) != 0 && errno == EINTR) {
        }
        ::fsync(fd);
        ::close(fd);
        return failed(MinilogWrite::Failure::Write, error);
    }
    if (::close(fd) != 0)
        return failed(MinilogWrite::Failure::Write, errno);
    MinilogWrite done;
    // Tells the caller that text was added to close what the file's end had left open.
    done.closedCutRecord = closed;
    return done;
}

bool replaceMinilog(const QString &path, const QByteArray &content)
{
    return platform::writeWholeFile(path, content);
}

} // namespace logging
