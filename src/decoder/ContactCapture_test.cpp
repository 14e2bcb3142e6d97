// The contest logger's datagrams, the contact schedule and the recordings.
#include "decoder/ContactCapture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

namespace decoder {
namespace {

// The span ends with the text, its NUL left out, so the parser has just the length to go by.
LoggerDatagram parse(const QByteArray &text, int di = 1)
{
    return ParseLoggerDatagram(std::span<const char>(text.constData(), std::size_t(text.size())), di);
}

// A whole contact datagram with the four elements the parser counts; "<app>" and the other tags
// have to be skipped on the way. Each closing tag gives the "<" that ends a value.
QByteArray contact(const QByteArray &timestamp, const QByteArray &band, const QByteArray &call,
                   const QByteArray &radio = "1")
{
    return "<?xml version=\"1.0\"?><contactinfo><app>N1MM</app><timestamp>" + timestamp
           + "</timestamp><band>" + band + "</band><call>" + call + "</call><radionr>" + radio
           + "</radionr></contactinfo>";
}

// The text needs its "Z": without it Qt reads ISO text as local time.
qint64 utc(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate).toSecsSinceEpoch();
}

TEST(LoggerDatagram, RadioInfo)
{
    const QByteArray running = "<RadioInfo><RadioNr>1</RadioNr><IsRunning>True</IsRunning></RadioInfo>";
    ASSERT_TRUE(parse(running).radio);
    EXPECT_TRUE(parse(running).radio->running);
    QByteArray searching = running;
    searching.replace("True", "False");
    EXPECT_FALSE(parse(searching).radio->running);
    EXPECT_FALSE(parse(running, 2).radio) << "another radio's datagram";
    EXPECT_FALSE(parse(running).contact);
}

TEST(LoggerDatagram, Contact)
{
    const LoggerDatagram d = parse(contact("2024-05-15 20:28:29", "14", "K1ABC"));
    ASSERT_TRUE(d.contact) << qPrintable(d.refusal);
    EXPECT_EQ(d.contact->fileName, "20240515 2028 29 14 K1ABC.wav");
    EXPECT_EQ(d.contact->utcSeconds, utc("2024-05-15T20:28:29Z"));
    EXPECT_EQ(d.contact->radioNr, 1);
    EXPECT_EQ(parse(contact("2024-05-15 20:28:29", "3.5", "W1/K1ABC")).contact->fileName,
              "20240515 2028 29 3.5 W1-K1ABC.wav");
    EXPECT_EQ(parse(contact("2024-05-15 20:28:29", "14", "K1ABC", "2")).contact->radioNr, 2);
}

// Each row breaks one rule, and refusal names the check that failed. "../../x" has dots, 17
// letters are one too many, and 30 February fits the pattern but is no date. In the last row
// "<call>" is the last tag, so no "<" ends its value.
TEST(LoggerDatagram, RefusedContacts)
{
    struct Row
    {
        QByteArray text;
        const char *why;
    };
    const Row rows[] = {
        {contact("2024-05-15 20:28:29", "14", "../../x"), "not a callsign"},
        {contact("2024-05-15 20:28:29", "14", QByteArray(17, 'K')), "not a callsign"},
        {contact("2024-05-15T20:28:29", "14", "K1ABC"), "timestamp not in the logger's form"},
        {contact("20x4-05-15 20:28:29", "14", "K1ABC"), "timestamp not in the logger's form"},
        {contact("2024-02-30 20:28:29", "14", "K1ABC"), "timestamp not in the logger's form"},
        {contact("2024-05-15 20:28:29", "14/../", "K1ABC"), "not a band"},
        {"<timestamp>2024-05-15 20:28:29<band>14<radionr>1<call>" + QByteArray(2048 - 60, 'K'),
         "unterminated element"},
    };
    for (const Row &row : rows) {
        const LoggerDatagram d = parse(row.text);
        EXPECT_FALSE(d.contact) << row.text.left(80).constData();
        EXPECT_EQ(d.refusal, QString::fromLatin1(row.why)) << row.text.left(80).constData();
    }
    // Never read past the received length: a datagram cut inside a value.
    const QByteArray whole = contact("2024-05-15 20:28:29", "14", "K1ABC");
    // The bytes after the cut still hold "BC</call>", so a parser that ran past the length would
    // find the value's end. Within the length there is "K1A" with no "<" after it.
    const LoggerDatagram cut = ParseLoggerDatagram(
        std::span<const char>(whole.constData(), std::size_t(whole.indexOf("K1ABC") + 3)), 1);
    EXPECT_FALSE(cut.contact);
}

// Due times are epoch seconds, so logged + 1 is midnight of 1 June with no calendar work. The
// position given to takeDue comes back in the entry.
TEST(ContactSchedule, DueAcrossTheMonthsEndAndStale)
{
    ContactSchedule schedule;
    const qint64 logged = utc("2024-05-31T23:59:59Z");
    ASSERT_TRUE(schedule.add("a.wav", logged + 1, 11));
    EXPECT_TRUE(schedule.takeDue(logged, 0).empty());
    const auto due = schedule.takeDue(utc("2024-06-01T00:00:00Z"), 1234);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].ringPosition, 1234);
    EXPECT_TRUE(schedule.takeDue(logged + 2, 0).empty()) << "busy while written";
    schedule.free(due[0].entry);

    // An input that stalled through the due second still writes it, later.
    ASSERT_TRUE(schedule.add("b.wav", 1000, 11));
    // Five seconds late is within the 60 allowed. This entry is not freed, so it is still busy
    // below and is passed over before the check for staleness; just c.wav, 61 seconds late, is
    // counted.
    EXPECT_EQ(schedule.takeDue(1005, 0).size(), 1u);
    ASSERT_TRUE(schedule.add("c.wav", 2000, 11));
    EXPECT_TRUE(schedule.takeDue(2061, 0).empty());
    EXPECT_EQ(schedule.freedStale(), 1);
}

TEST(ContactSchedule, TenAtMost)
{
    ContactSchedule schedule;
    for (int i = 0; i < ContactSchedule::kEntries; ++i)
        ASSERT_TRUE(schedule.add(QString::number(i), 100 + i, 1));
    EXPECT_FALSE(schedule.add("11", 200, 1));
    EXPECT_EQ(schedule.waiting(), 10);
}

TEST(ContactRecording, WholeFileFromTheRing)
{
    QTemporaryDir dir;
    ContactAudioRing ring;
    // 1000 samples more than the ring holds, so the write position ends at 1000 and the last 11
    // seconds run across the ring's end, starting at 2353000.
    std::vector<std::int16_t> input(ContactAudioRing::kSamples + 1000);
    // 30011 keeps the values within 16 bits and doesn't divide the ring's 2880000, so a sample
    // left from one turn earlier would show up as a wrong value.
    for (std::size_t i = 0; i < input.size(); ++i)
        input[i] = std::int16_t(i % 30011);
    ring.fill(input);
    const int n = 11 * 48000;
    const auto samples = ring.last(n, ring.writePosition());
    const QString path = dir.filePath("20240515 2028 29 14 K1ABC.wav");
    ASSERT_TRUE(WriteContactWav(path, samples));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // 11 x 48000 samples of 2 bytes are 1056000, and the header adds 44.
    ASSERT_EQ(bytes.size(), 1056044);
    // memcpy reads at any alignment and in the host's byte order; WAV numbers are little-endian,
    // so the test expects such a host.
    const auto u32 = [&](int at) {
        quint32 v = 0;
        std::memcpy(&v, bytes.constData() + at, 4);
        return v;
    };
    const auto u16 = [&](int at) {
        quint16 v = 0;
        std::memcpy(&v, bytes.constData() + at, 2);
        return v;
    };
    EXPECT_EQ(bytes.left(4), "RIFF");
    // The RIFF size leaves out the first 8 bytes of the file: 1056044 - 8.
    EXPECT_EQ(u32(4), 1056036u);
    EXPECT_EQ(bytes.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32(16), 16u);
    EXPECT_EQ(u16(20), 1);
    EXPECT_EQ(u16(22), 1);
    EXPECT_EQ(u32(24), 48000u);
    EXPECT_EQ(u32(28), 96000u);
    EXPECT_EQ(u16(32), 2);
    EXPECT_EQ(u16(34), 16);
    EXPECT_EQ(bytes.mid(36, 4), "data");
    EXPECT_EQ(u32(40), 1056000u);
    for (int i = 0; i < n; i += 4999) {
        std::int16_t v = 0;
        std::memcpy(&v, bytes.constData() + 44 + 2 * i, 2);
        // The recording is the end of the input: its sample 0 is input[2881000 - 528000].
        ASSERT_EQ(v, input[input.size() - std::size_t(n) + std::size_t(i)]) << i;
    }
}

TEST(ContactRecording, AnInterruptedWriteLeavesNoFile)
{
    QTemporaryDir dir;
    const std::vector<std::int16_t> samples(11 * 48000, 7);
    const QString path = dir.filePath("x.wav");
    // The callback is asked after each block of 48000: 48000 and 96000 go on, 144000 stops the
    // write at the third of 11 blocks. Neither x.wav nor x.wav.part may be left.
    EXPECT_FALSE(WriteContactWav(path, samples, [](qint64 written) { return written < 100000; }));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

} // namespace
} // namespace decoder

#include "decoder/ContactRecorder.h"

namespace decoder {
namespace {

// The times are entered as before, after, before, after, each from 0 to 30, and badField is the
// index of the bad one, or -1. A negative time gets the same text as one too large.
TEST(WavPathDialog, Entries)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    struct Row
    {
        std::array<QString, 4> times;
        int badField;
        const char *message;
    };
    const Row rows[] = {
        {{"31", "1", "10", "10"}, 0, "Maximum value of time before is 30 seconds"},
        {{"10", "31", "10", "10"}, 1, "Maximum value of time after is 30 seconds"},
        {{"10", "1", "-1", "10"}, 2, "Maximum value of time before is 30 seconds"},
        {{"30", "30", "0", "0"}, -1, ""},
    };
    for (const Row &row : rows) {
        const WavPathCheck check = CheckWavPathEntries(folder, row.times);
        EXPECT_EQ(check.badField, row.badField) << row.message;
        EXPECT_EQ(check.message, QString::fromLatin1(row.message));
        EXPECT_EQ(check.accepted, row.badField < 0);
    }
    const WavPathCheck ok = CheckWavPathEntries(folder, {"10", "1", "10", "10"});
    EXPECT_EQ(ok.folder, folder + "/") << "a trailing / is added";
    EXPECT_EQ(ok.times.runAfter, 1);
    const WavPathCheck missing = CheckWavPathEntries(folder + "/nope", {"10", "1", "10", "10"});
    EXPECT_FALSE(missing.accepted);
    EXPECT_EQ(missing.message, "Directory is invalid or does not exist");
}

} // namespace
} // namespace decoder
