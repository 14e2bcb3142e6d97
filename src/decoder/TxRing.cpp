/*
 * Holds the characters waiting to be sent and turns them into five-bit codes, adding the shifts
 * between letters and figures case. Writers store characters, while the transmit side asks for one
 * code at a time, and a character leaves the queue only when its own code is given out. One busy
 * flag guards the indices, the slots and the shift state across threads. Asking for a code also
 * ends a transmission: an empty queue with a stop pending moves the transmit state to 5.
 */
#include "decoder/TxRing.h"

#include "decoder/DecoderOutput.h"

#include "platform/PromptService.h"

#include <QByteArray>
#include <QFile>

#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace decoder {

namespace {

constexpr unsigned char kBlank = ' ';
constexpr unsigned char kCR = 13;
constexpr unsigned char kLF = 10;
constexpr int kFiguresCase = 32;
constexpr int kFiveBits = 31;
constexpr auto kBusyWait = std::chrono::milliseconds(2);
constexpr int kTestTextBlock = 20;
constexpr auto kTestTextPause = std::chrono::milliseconds(1);

// Codes of the characters 32 to 95; figures-case codes carry 32.
constexpr std::array<unsigned char, 64> kCodes = {
    27, 50, 58, 43, 54, 127, 37, 52,  // blank ! " # $ % & '
    48, 45, 127, 46, 51, 60, 35, 34,  // ( ) * + , - . /
    41, 40, 44, 62, 53, 47, 42, 56,   // 0 1 2 3 4 5 6 7
    57, 39, 49, 127, 127, 33, 127, 38, // 8 9 : ; < = > ?
    127, 28, 6, 17, 22, 30, 18, 5,    // @ A B C D E F G
    11, 25, 20, 16, 13, 3, 19, 7,     // H I J K L M N O
    9, 8, 21, 26, 15, 24, 1, 12,      // P Q R S T U V W
    2, 10, 14, 127, 127, 127, 127, 0, // X Y Z [ \ ] ^ _
};

} // namespace

// Values below 32 are letters-case codes and 32 to 63 figures-case ones, whose low five bits are
// sent: E gives 30, and 5 gives 47, which is 32 + 15. Lower-case letters share the capitals'
// entries.
int AsciiToBaudot(unsigned char c)
{
    if (c == kLF)
        return 29;
    if (c == kCR)
        return 23;
    if (c >= 32 && c <= 95)
        return kCodes[c - 32];
    if (c >= 'a' && c <= 'z')
        return kCodes[c - 'a' + 'A' - 32];
    return TxRing::kNotSendable;
}

// Scoped lock that sleeps between attempts. It is not recursive: a second Busy on the same flag
// within its scope would wait for ever.
class TxRing::Busy
{
public:
    explicit Busy(std::atomic_flag &flag) : m_flag(flag)
    {
        while (m_flag.test_and_set(std::memory_order_acquire))
            std::this_thread::sleep_for(kBusyWait);
    }
    ~Busy() { m_flag.clear(std::memory_order_release); }
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;

private:
    std::atomic_flag &m_flag;
};

TxRing::TxRing(std::atomic<int> &transmitting, DecoderOutput &output)
    : m_transmitting(transmitting), m_output(output)
{}

// Expects the busy flag to be held. Only a full ring counts as failure; doubled blanks and
// characters without a code are dropped and still return 0.
int TxRing::storeLocked(unsigned char c, bool blankRule)
{
    if (blankRule && m_lastQueued == kBlank && c == kBlank)
        return 0;
    // Recorded even for a character that is then dropped, so blank, asterisk, blank queues both
    // blanks although the asterisk has no code.
    m_lastQueued = c;
    if (c != kCR && c != kLF && (c < 32 || c > 'z' || AsciiToBaudot(c) > 63))
        return 0;
    // One slot always stays unused, because equal indices mean an empty ring.
    const int next = (m_write + 1) % kSlots;
    if (next == m_read)
        return kNotSendable;
    m_ring[std::size_t(m_write)] = c;
    m_write = next;
    return 0;
}

void TxRing::fullMessage()
{
    m_output.MessageBox(QStringLiteral("TX Keyboard Buffer Full\nCharacter lost"), kDefaultCaption,
                        platform::Msg::Information, true);
}

int TxRing::StoreDirect(unsigned char character)
{
    int result = 0;
    {
        Busy busy(m_busy);
        result = storeLocked(character, false);
    }
    // The message is raised after the flag is released, so the transmit side can go on drawing
    // codes while it is shown.
    if (result == kNotSendable)
        fullMessage();
    return result;
}

int TxRing::TXBufferCommand(unsigned char character, unsigned char command)
{
    int result = 0;
    {
        Busy busy(m_busy);
        switch (command) {
        case kStore:
            result = storeLocked(character, true);
            break;
        case kNextCharacter:
            if (m_write != m_read) {
                result = m_ring[std::size_t(m_read)];
                m_read = (m_read + 1) % kSlots;
            }
            break;
        case kBackspace:
            if (m_write != m_read) {
                // Adding kSlots before the remainder keeps the index from going negative at slot
                // 0. Characters already taken by the transmit side cannot be recalled.
                m_write = (m_write + kSlots - 1) % kSlots;
                m_ring[std::size_t(m_write)] = 0;
            }
            break;
        case kClear:
            m_write = m_read;
            break;
        case kNextCode: {
            const bool empty = m_write == m_read;
            // Resetting the shift state makes the next transmission open with a shift again. The 0
            // returned here still goes out as a last character before the ending.
            if (empty && m_transmitting.load() >= 4) {
                m_transmitting = 5;
                m_shiftState = kStart;
                return 0;
            }
            if (m_shiftState == kStart) {
                m_shiftState = kLetters;
                return 0;
            }
            // With nothing to send, the shift for the case in force is repeated, which fills the
            // time without changing the receiver's case.
            if (empty)
                return m_shiftState;
            const unsigned char c = m_ring[std::size_t(m_read)];
            // A blank counts as a return to letters at the receiver, so no shift is sent before
            // it, but a figure after it needs a new one. Starting in letters case, "5 5" gives the
            // figures shift, 15, 27, the figures shift, 15.
            if (m_shiftState == kFigures && c == kBlank)
                m_shiftState = kLetters;
            const int value = AsciiToBaudot(c);
            if (m_shiftState == kLetters && value >= kFiguresCase) {
                m_shiftState = kFigures;
                // Returns without moving m_read, so the same character is met again on the next
                // call, now in the right case.
                return kFigures;
            }
            if (m_shiftState == kFigures && value < kFiguresCase) {
                m_shiftState = kLetters;
                return kLetters;
            }
            m_read = (m_read + 1) % kSlots;
            // The host hears of a character when its code is handed out, not when it is typed. The
            // busy flag is held here, so this call must not lead back into the ring.
            m_output.PostToHost(HostCode::MMTTY_CHAR, std::int32_t(static_cast<signed char>(c)));
            return value & kFiveBits;
        }
        default:
            break;
        }
    }
    if (result == kNotSendable && command == kStore)
        fullMessage();
    return result;
}

void TxRing::AbortClear()
{
    Busy busy(m_busy);
    m_write = m_read;
    // The far side was left in figures case or letters: send a letters
    // shift first, whatever comes next.
    m_shiftState = kStart;
}

// Feeds a regular file into the ring; a symbolic link as the last path component is refused by
// O_NOFOLLOW. True means that the file was opened and read, not that every character found room.
bool TxRing::LoadTestText(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    unsigned char block[kTestTextBlock];
    bool pendingCR = false;
    bool firstRead = true;
    for (;;) {
        ssize_t got = ::read(fd, block, sizeof(block));
        // An empty or failed first read is tried once more; later ones end the load.
        if (got <= 0 && firstRead)
            got = ::read(fd, block, sizeof(block));
        firstRead = false;
        if (got <= 0)
            break;
        for (ssize_t i = 0; i < got; ++i) {
            const unsigned char c = block[i];
            // Text mode: CR LF reads as LF.
            if (pendingCR && c != kLF)
                TXBufferCommand(kCR, kStore);
            // A CR is held back until the next byte is known, even across blocks: "A CR" followed
            // by "LF B" stores A, LF, B, while a CR before anything else is stored as itself.
            pendingCR = c == kCR;
            if (!pendingCR)
                TXBufferCommand(c, kStore);
        }
        // Pausing after every 20 bytes leaves the ring free for the keyboard and the transmit
        // side.
        std::this_thread::sleep_for(kTestTextPause);
    }
    if (pendingCR)
        TXBufferCommand(kCR, kStore);
    ::close(fd);
    return true;
}

int TxRing::waiting() const
{
    // Adding kSlots keeps the count right when the write index has wrapped below the read index.
    return (m_write - m_read + kSlots) % kSlots;
}

// Copies without taking the busy flag, so the result is consistent only while no other thread uses
// the ring.
QByteArray TxRing::contents() const
{
    QByteArray text;
    for (int i = m_read; i != m_write; i = (i + 1) % kSlots)
        text.append(char(m_ring[std::size_t(i)]));
    return text;
}

// Leaves the ring empty at the given slot, which must lie between 0 and kSlots - 1 because it is
// used directly as an index.
void TxRing::placeIndices(int slot)
{
    m_write = m_read = slot;
}

} // namespace decoder
