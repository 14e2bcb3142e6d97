#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace decoder {

// What one datagram of the contest logger says, read within its length.
struct LoggerDatagram
{
    struct Radio
    {
        bool running = false;
    };
    struct Contact
    {
        qint64 utcSeconds = 0; // since the epoch
        QString fileName;      // "20240515 2028 29 14 K1ABC.wav"
        int radioNr = 0;
    };
    std::optional<Radio> radio;     // a radio datagram for this radio
    std::optional<Contact> contact; // a whole, well-formed contact
    // Why a contact's elements were refused; empty when they were not.
    QString refusal;
};

// Reads a datagram: a radio datagram counts only for radio diNumber; a
// contact's timestamp must read "dddd-dd-dd dd:dd:dd", its call be at most
// 16 of [A-Za-z0-9/] ("/" becomes "-") and its band at most 8 of
// [A-Za-z0-9.], every value closed by a "<".
LoggerDatagram ParseLoggerDatagram(std::span<const char> bytes, int diNumber);

// The last 60 s of input at 48000 samples a second.
class ContactAudioRing
{
public:
    static constexpr int kSamples = 2880000;
    void fill(std::span<const std::int16_t> samples);
    int writePosition() const { return m_write; }
    // The n samples before position end, oldest first.
    std::vector<std::int16_t> last(int n, int end) const;

private:
    std::vector<std::int16_t> m_ring = std::vector<std::int16_t>(kSamples);
    int m_write = 0;
};

// Ten contacts waiting to be written. Times are epoch seconds: an entry is
// due once the clock has reached its time, whatever happened meanwhile.
class ContactSchedule
{
public:
    static constexpr int kEntries = 10;
    static constexpr qint64 kStaleSeconds = 60;

    struct Due
    {
        int entry = 0;
        QString path;
        int seconds = 0;
        int ringPosition = 0;
    };

    // False when all ten are taken.
    bool add(const QString &path, qint64 dueSeconds, int seconds);
    // The entries due at now, marked busy with the ring's position. An entry
    // overdue by more than a minute (the input stalled) is freed instead,
    // and `freedStale` counts it.
    std::vector<Due> takeDue(qint64 now, int ringPosition);
    void free(int entry);
    int waiting() const;
    int freedStale() const { return m_freedStale; }

private:
    struct Entry
    {
        bool busy = false;
        qint64 due = 0; // 0: free
        int seconds = 0;
        QString path;
    };
    mutable std::mutex m_mutex;
    std::array<Entry, kEntries> m_entries{};
    int m_freedStale = 0;
};

// Writes a mono 16-bit 48000 Hz WAV as "<path>.part" and renames it to path
// once whole. `keepGoing` (tests) may stop the write after a block.
bool WriteContactWav(const QString &path, std::span<const std::int16_t> samples,
                     const std::function<bool(qint64 written)> &keepGoing = {});

} // namespace decoder
