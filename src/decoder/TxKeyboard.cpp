/*
 * Turns typed characters and host commands into queued text, brace commands and changes of the
 * transmit state. Ordinary characters go into the ring, from which the transmit side draws at its
 * own pace, while the shared transmit state tells both sides when to start, drain or stop.
 * Starting sets the state before any thread or sound buffer is set going, and a normal stop only
 * asks for the queue to be drained. Test text is loaded on a separate thread that feeds the same
 * ring.
 */
#include "decoder/TxKeyboard.h"

#include "decoder/DecoderOutput.h"
#include "decoder/DecoderSettings.h"
#include "decoder/Transmitters.h"

namespace decoder {

namespace {
// The tenth character after the opening brace ends the command as a closing brace would, and is
// itself dropped.
constexpr int kBraceLimit = 9;
constexpr int kStopRequested = 4;
} // namespace

TxKeyboard::TxKeyboard(DecoderState &state, DecoderOutput &output, Transmitters &transmitters)
    : m_state(state)
    , m_output(output)
    , m_transmitters(transmitters)
    , m_ring(state.run.Transmitting, output)
{}

TxKeyboard::~TxKeyboard()
{
    // The loader thread works on this object's ring, and destroying a std::thread that is still
    // joinable ends the program.
    joinLoader();
}

void TxKeyboard::joinLoader()
{
    std::lock_guard lock(m_loaderMutex);
    if (m_loader.joinable())
        m_loader.join();
}

void TxKeyboard::WndTXProc(int character)
{
    if (character == Key::HostTransmit || character == Key::HostStop) {
        const bool idle = m_state.run.Transmitting.load() == 0;
        // Passes on a toggle only when it leads where the host wants: transmit while idle, or stop
        // while active. The other two combinations do nothing, so repeated host commands are
        // harmless.
        if (idle == (character == Key::HostTransmit))
            WndTXProc(Key::CtrlT);
        return;
    }
    if (character < 0 || character > 127)
        return;
    const auto c = static_cast<unsigned char>(character);
    // Comes before the key handling, so while a brace is open even Ctrl-T and Escape are taken as
    // command text.
    if (m_braceCount != 0) {
        braceCharacter(c);
        return;
    }
    switch (c) {
    case 0:
    case Key::CtrlS:
        return;
    case Key::Backspace:
        m_ring.TXBufferCommand(0, TxRing::kBackspace);
        return;
    case Key::Enter:
        m_ring.StoreDirect('\r');
        m_ring.StoreDirect('\n');
        return;
    case Key::CtrlT:
        toggle();
        return;
    case Key::CtrlV:
        startLoader();
        return;
    case Key::Escape:
        abort();
        return;
    case '{':
        m_braceCount = 1;
        m_TxCommandText.clear();
        return;
    default:
        m_ring.TXBufferCommand(static_cast<unsigned char>(QChar::toUpper(c)), TxRing::kStore);
        return;
    }
}

void TxKeyboard::braceCharacter(unsigned char c)
{
    if (c == '{')
        return;
    if (c == '}' || m_TxCommandText.size() >= kBraceLimit) {
        endBrace();
        return;
    }
    m_TxCommandText.append(QChar(c).toUpper());
}

// Only the beginning of the text counts, so TX and T act alike; an unknown command is dropped
// without notice. The brace is closed before the command acts, so a posted Ctrl-T is not swallowed
// as command text.
void TxKeyboard::endBrace()
{
    m_braceCount = 0;
    const QString command = m_TxCommandText;
    m_TxCommandText.clear();
    if (command.startsWith(QLatin1String("CR"))) {
        m_ring.StoreDirect('\r');
    } else if (command.startsWith(QLatin1Char('R'))) {
        m_output.PostKey(Key::CtrlT);
    } else if (command.startsWith(QLatin1Char('T'))) {
        if (m_state.run.Transmitting.load() == 0)
            m_output.PostKey(Key::CtrlT);
    }
}

void TxKeyboard::toggle()
{
    std::atomic<int> &transmitting = m_state.run.Transmitting;
    if (transmitting.load() != 0) {
        // The ring goes on giving out queued characters and moves the state to 5 once it is empty.
        transmitting = kStopRequested;
        return;
    }
    DecoderSettings &s = m_state.settings;
    s.TxToneOffset = s.NetOn.load() == 1 && s.AfcOff.load() == 1 ? s.AfcOffset.load() : 0.0;
    // Must precede the starts below, because a generator that finds state 0 writes silence and
    // releases the PTT line. The tone offset is set even earlier, so the first buffer already uses
    // it.
    transmitting = 1;
    switch (s.TxMode.load()) {
    case TxModes::Fsk:
        m_transmitters.StartFskKeyingThread();
        break;
    case TxModes::TinyFsk:
        m_transmitters.StartTinyFskTXThread();
        break;
    default:
        m_transmitters.Prime();
        break;
    }
    m_output.PostToHost(HostCode::MMTTY_TX_STATE, 1);
}

// Unlike the toggle, this throws away the queued text and stops at once. The state goes to 0
// first, so a buffer generated from then on is silent.
void TxKeyboard::abort()
{
    if (m_state.run.Transmitting.load() == 0)
        return;
    m_state.run.Transmitting = 0;
    m_transmitters.PttOff();
    m_ring.AbortClear();
    if (TxModes::bySoundCard(m_state.settings.TxMode.load()))
        m_transmitters.ResetOutput();
    m_output.PostToHost(HostCode::MMTTY_TX_STATE, 0);
}

void TxKeyboard::startLoader()
{
    // An earlier load is waited for, since assigning to a std::thread that is still joinable ends
    // the program. The path is copied into the thread, so setting a new one does not affect a load
    // in progress.
    std::lock_guard lock(m_loaderMutex);
    if (m_loader.joinable())
        m_loader.join();
    if (m_testTextPath.isEmpty())
        return;
    m_loader = std::thread([this, path = m_testTextPath] { m_ring.LoadTestText(path); });
}

} // namespace decoder
