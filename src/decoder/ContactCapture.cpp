/*
 * Turns a contest logger's datagrams into audio recordings of the contacts. ParseLoggerDatagram
 * yields a contact's time and file name; ContactSchedule keeps a path until it is due, and takeDue
 * hands it out with the ring's position; ContactAudioRing::last copies the sound before that
 * position and WriteContactWav puts it on disk. These pieces don't call one another, so the caller
 * carries the data between them and has to give each entry back with free() once it is written.
 * The schedule locks itself; the ring has no lock.
 */
#include "decoder/ContactCapture.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTime>

#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace decoder {

namespace {

constexpr int kMostCall = 16;
constexpr int kMostBand = 8;
constexpr int kContactElements = 4;
constexpr int kRate = 48000;
constexpr qint64 kWriteBlock = 48000;

// The value of the element that starts at `at` (its tag included), up to the
// next "<"; nullopt when no "<" closes it within the datagram.
std::optional<QByteArray> valueAfter(const QByteArray &text, qsizetype at, qsizetype tagLength)
{
    const qsizetype start = at + tagLength;
    const qsizetype end = text.indexOf('<', start);
    // Any "<" ends the value, be it a closing tag or the next element: "<band>14<radionr>" gives
    // 14. An empty value is still a value, not nullopt.
    if (end < 0)
        return std::nullopt;
    return text.mid(start, end - start);
}

// True for an empty value, so callers test for that themselves.
bool allOf(const QByteArray &value, const char *extra)
{
    for (const char c : value) {
        // strchr also finds the NUL that ends extra, hence the test for 0.
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
                        || (c != 0 && std::strchr(extra, c) != nullptr);
        if (!ok)
            return false;
    }
    return true;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// "dddd-dd-dd dd:dd:dd" as UTC; nullopt for any other form or an
// impossible date.
std::optional<QDateTime> loggerTime(const QByteArray &value)
{
    static const char kPattern[] = "dddd-dd-dd dd:dd:dd";
    if (value.size() != qsizetype(sizeof(kPattern) - 1))
        return std::nullopt;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (kPattern[i] == 'd' ? !isDigit(value[i]) : value[i] != kPattern[i])
            return std::nullopt;
    }
    const auto number = [&](int from, int digits) { return value.mid(from, digits).toInt(); };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2));
    // 2024-02-30 fits the pattern and is stopped here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

} // namespace

// Makes two independent passes over one text: a refused contact still leaves radio set. refusal
// stays empty when the datagram has fewer than four of the contact's elements and so just isn't a
// contact.
LoggerDatagram ParseLoggerDatagram(std::span<const char> bytes, int diNumber)
{
    LoggerDatagram result;
    // Up to the first NUL, never past the received length.
    const auto end = std::find(bytes.begin(), bytes.end(), '\0');
    const QByteArray text(bytes.data(), qsizetype(end - bytes.begin()));

    const qsizetype radioInfo = text.indexOf("<RadioInfo");
    if (radioInfo >= 0) {
        const qsizetype nr = text.indexOf("<RadioNr>", radioInfo);
        // "<RadioNr>" is 9 characters long. One digit is read, so a diNumber from 0 to 9 can
        // match.
        const qsizetype digit = nr + 9;
        if (nr >= 0 && digit < text.size() && isDigit(text[digit]) && text[digit] - '0' == diNumber) {
            LoggerDatagram::Radio radio;
            const qsizetype running = text.indexOf("<IsRu");
            // "<IsRunning>" has 11 characters, so this is the first letter of "True" or "False".
            radio.running = running >= 0 && running + 11 < text.size() && text[running + 11] == 'T';
            result.radio = radio;
        }
    }

    std::optional<QByteArray> timestamp, band, call, radioNr;
    int count = 0;
    for (qsizetype at = text.indexOf('<'); at >= 0 && count < kContactElements;
         at = text.indexOf('<', at + 1)) {
        // 11 is the length of "<timestamp>", the longest tag compared. Closing tags match none of
        // them, as they begin with "</".
        const QByteArray rest = text.mid(at, 11);
        std::optional<QByteArray> *slot = nullptr;
        qsizetype tag = 0;
        if (rest.startsWith("<timestamp>")) {
            slot = &timestamp;
            tag = 11;
        } else if (rest.startsWith("<band>")) {
            slot = &band;
            tag = 6;
        } else if (rest.startsWith("<call>")) {
            slot = &call;
            tag = 6;
        } else if (rest.startsWith("<radio")) {
            slot = &radioNr;
            // For "<radionr>" this is 9; with no ">" to be found the value starts right after
            // "<radio".
            tag = text.indexOf('>', at) < 0 ? 6 : text.indexOf('>', at) - at + 1;
        }
        if (!slot)
            continue;
        // Counts elements found, not different ones: a repeated tag uses up one of the four places
        // and leaves another value missing.
        ++count;
        *slot = valueAfter(text, at, tag);
        if (!*slot) {
            result.refusal = QStringLiteral("unterminated element");
            return result;
        }
    }
    if (count < kContactElements || !timestamp || !band || !call || !radioNr)
        return result;

    const std::optional<QDateTime> when = loggerTime(*timestamp);
    if (!when) {
        result.refusal = QStringLiteral("timestamp not in the logger's form");
        return result;
    }
    // The call goes into a file name: as "." is not allowed, "../../x" fails here.
    if (call->isEmpty() || call->size() > kMostCall || !allOf(*call, "/")) {
        result.refusal = QStringLiteral("not a callsign");
        return result;
    }
    if (band->isEmpty() || band->size() > kMostBand || !allOf(*band, ".")) {
        result.refusal = QStringLiteral("not a band");
        return result;
    }
    LoggerDatagram::Contact contact;
    contact.utcSeconds = when->toSecsSinceEpoch();
    // toInt gives 0 for text that is no number; that is not refused.
    contact.radioNr = radioNr->trimmed().toInt();
    QByteArray safeCall = *call;
    // A "/" in the name would be read as a folder. As "-" is not allowed in a call, two different
    // calls can't end up alike.
    safeCall.replace('/', '-');
    contact.fileName = when->toString(QStringLiteral("yyyyMMdd HHmm ss ")) + QString::fromLatin1(*band)
                       + QLatin1Char(' ') + QString::fromLatin1(safeCall) + QStringLiteral(".wav");
    result.contact = contact;
    return result;
}

void ContactAudioRing::fill(std::span<const std::int16_t> samples)
{
    for (const std::int16_t s : samples) {
        m_ring[std::size_t(m_write)] = s;
        // Keeps m_write within 0 to kSamples - 1. Once the ring is full this is also the place of
        // the oldest sample.
        if (++m_write == kSamples)
            m_write = 0;
    }
}

std::vector<std::int16_t> ContactAudioRing::last(int n, int end) const
{
    n = std::clamp(n, 0, kSamples);
    std::vector<std::int16_t> out(static_cast<std::size_t>(n));
    // The remainder of a negative number is negative in C++, so kSamples is added: end 1000 and n
    // 528000 give -527000, then 2353000. Places not yet filled read as silence, since the ring
    // starts at zero.
    int from = ((end - n) % kSamples + kSamples) % kSamples;
    for (int i = 0; i < n; ++i) {
        out[std::size_t(i)] = m_ring[std::size_t(from)];
        if (++from == kSamples)
            from = 0;
    }
    return out;
}

bool ContactSchedule::add(const QString &path, qint64 dueSeconds, int seconds)
{
    std::lock_guard lock(m_mutex);
    for (Entry &e : m_entries) {
        // A due of 0 marks a free entry, so dueSeconds must not be 0.
        if (e.due == 0 && !e.busy) {
            e = {false, dueSeconds, seconds, path};
            return true;
        }
    }
    return false;
}

std::vector<ContactSchedule::Due> ContactSchedule::takeDue(qint64 now, int ringPosition)
{
    std::vector<Due> due;
    std::lock_guard lock(m_mutex);
    for (int i = 0; i < kEntries; ++i) {
        Entry &e = m_entries[std::size_t(i)];
        // busy keeps an entry that is being written from being handed out again.
        if (e.due == 0 || e.busy || now < e.due)
            continue;
        // 60 seconds late is still written, 61 is dropped.
        if (now - e.due > kStaleSeconds) {
            std::fprintf(stderr, "Sorrelin: the recording %s fell due over a minute ago; dropped\n",
                         qPrintable(e.path));
            e = {};
            ++m_freedStale;
            continue;
        }
        // due stays set, so the entry remains taken until free() clears it.
        e.busy = true;
        due.push_back({i, e.path, e.seconds, ringPosition});
    }
    return due;
}

void ContactSchedule::free(int entry)
{
    std::lock_guard lock(m_mutex);
    if (entry >= 0 && entry < kEntries)
        m_entries[std::size_t(entry)] = {};
}

int ContactSchedule::waiting() const
{
    std::lock_guard lock(m_mutex);
    return int(std::count_if(m_entries.begin(), m_entries.end(),
                             [](const Entry &e) { return e.due != 0; }));
}

bool WriteContactWav(const QString &path, std::span<const std::int16_t> samples,
                     const std::function<bool(qint64)> &keepGoing)
{
    // In the same folder as path, so the rename stays on one file system and path never shows a
    // half-written file.
    const QString part = path + QStringLiteral(".part");
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *file = sf_open(QFile::encodeName(part).constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    bool whole = true;
    for (qint64 done = 0; done < qint64(samples.size());) {
        const qint64 n = std::min<qint64>(kWriteBlock, qint64(samples.size()) - done);
        // In mono, items and samples are the same number; fewer than n means a failed write, such
        // as on a full disk.
        if (sf_write_short(file, samples.data() + done, n) != n) {
            whole = false;
            break;
        }
        done += n;
        if (keepGoing && !keepGoing(done)) {
            whole = false;
            break;
        }
    }
    // libsndfile puts the final sizes into the header on closing, so this comes before the rename.
    sf_close(file);
    // rename() replaces the name itself and never writes through a link.
    if (!whole || std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(part);
        return false;
    }
    return true;
}

} // namespace decoder
