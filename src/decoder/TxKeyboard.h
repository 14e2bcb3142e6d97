#pragma once

#include "decoder/TxRing.h"

#include <QString>

#include <atomic>
#include <mutex>
#include <thread>

namespace decoder {

struct DecoderState;
class DecoderOutput;
class Transmitters;

// What the hidden keyboard window does with each typed character: the ring,
// brace commands, the transmit toggle and the abort. GUI thread only,
// except the ring, which the transmitters share.
class TxKeyboard
{
public:
    TxKeyboard(DecoderState &state, DecoderOutput &output, Transmitters &transmitters);
    ~TxKeyboard();
    TxKeyboard(const TxKeyboard &) = delete;
    TxKeyboard &operator=(const TxKeyboard &) = delete;

    // One typed character (the platform's character message).
    void WndTXProc(int character);
    TxRing &ring() { return m_ring; }

    // The file Ctrl-V loads; empty: nothing is loaded.
    void setTestTextPath(const QString &path) { m_testTextPath = path; }
    // Waits for a test-text loader that is running (tests, shut-down).
    void joinLoader();

private:
    void toggle();
    void abort();
    void braceCharacter(unsigned char c);
    void endBrace();
    void startLoader();

    DecoderState &m_state;
    DecoderOutput &m_output;
    Transmitters &m_transmitters;
    TxRing m_ring;
    QString m_TxCommandText;
    int m_braceCount = 0;
    QString m_testTextPath;
    std::mutex m_loaderMutex;
    std::thread m_loader;
};

} // namespace decoder
