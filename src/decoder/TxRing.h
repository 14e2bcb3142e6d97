#pragma once

#include <QString>

#include <array>
#include <atomic>
#include <cstdint>

namespace decoder {

class DecoderOutput;

// The Baudot code of a character as the transmitters send it (ITA2 with
// the five bits inverted): 0..31 letters case, 32..63 figures case (the
// code plus 32), 127 not sendable.
int AsciiToBaudot(unsigned char c);

// The one ring every transmitted character passes through, with the
// letters/figures state of what has been handed out. Every command takes
// the busy flag; any thread may call.
class TxRing
{
public:
    static constexpr int kSlots = 50000;
    static constexpr unsigned char kStore = 0;
    static constexpr unsigned char kNextCharacter = 252;
    static constexpr unsigned char kBackspace = 253;
    static constexpr unsigned char kClear = 254;
    static constexpr unsigned char kNextCode = 255;
    static constexpr int kLetters = 0;
    static constexpr int kFigures = 4;
    static constexpr int kStart = 5;
    static constexpr int kNotSendable = 127;

    TxRing(std::atomic<int> &transmitting, DecoderOutput &output);

    // Commands 0 (store), 252, 253, 254 and 255.
    int TXBufferCommand(unsigned char character, unsigned char command);
    // CR or LF stored as Enter does: no blank rule.
    int StoreDirect(unsigned char character);
    // An abort: empties the ring and makes the next code a letters shift.
    void AbortClear();
    // Offers a file's bytes by the rules of the store command; the file must
    // be a regular file that is no link. False when it cannot be read.
    bool LoadTestText(const QString &path);

    int ShiftState() const { return m_shiftState.load(); }
    int waiting() const;
    // The waiting characters, oldest first (tests).
    QByteArray contents() const;
    // Where the next character goes (tests place the indices with this).
    void placeIndices(int slot);

private:
    class Busy;
    int storeLocked(unsigned char c, bool blankRule);
    void fullMessage();

    std::atomic<int> &m_transmitting;
    DecoderOutput &m_output;
    std::atomic_flag m_busy = ATOMIC_FLAG_INIT;
    std::array<unsigned char, kSlots> m_ring{};
    int m_write = 0;
    int m_read = 0;
    unsigned char m_lastQueued = 0;
    std::atomic<int> m_shiftState{kStart};
};

} // namespace decoder
