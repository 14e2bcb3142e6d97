#pragma once

#include "rtty/protocol/EngineProtocol.h"

#include <QString>

#include <cstdint>

namespace decoder {

// Engine-to-host codes the receive chain posts: the engine protocol's.
namespace HostCode {
constexpr int MMTTY_CHAR = rttyengine::Report::MMTTY_CHAR;
constexpr int MMTTY_MARK = rttyengine::Report::MMTTY_MARK;
constexpr int MMTTY_SPACE = rttyengine::Report::MMTTY_SPACE;
constexpr int MMTTY_LEVEL = rttyengine::Report::MMTTY_LEVEL;
constexpr int MMTTY_TX_STATE = rttyengine::Report::MMTTY_TX_STATE;
} // namespace HostCode

constexpr std::int32_t kLevelHeartbeat = 0x7FFF7FFF;

// File-menu commands whose check marks the chain sets.
namespace MenuId {
constexpr int Exit = 106;
constexpr int Settings = 111;
constexpr int SquelchOn = 112;
constexpr int OnTop = 110;
constexpr int PlayWavFile = 114;
constexpr int SaveText = 115;
constexpr int SaveWavFile = 116;
} // namespace MenuId

// The button bar's buttons.
namespace ButtonId {
constexpr int Afc = 40031;
constexpr int DecodeMode = 40044;
constexpr int Setup = 40043;
} // namespace ButtonId

// Keys the keyboard window acts on.
namespace Key {
constexpr int Backspace = 8;
constexpr int Enter = 13;
constexpr int CtrlS = 19;
constexpr int CtrlT = 20;
constexpr int CtrlV = 22;
constexpr int Escape = 27;
// The host's transmit and stop: a Ctrl-T that acts only while idle, or only
// while transmitting. The keyboard reads the state when it takes the key,
// after the keys queued before it: a stop that follows a transmit at once
// finds the transmission started.
constexpr int HostTransmit = 0x10000 | CtrlT;
constexpr int HostStop = 0x20000 | CtrlT;
} // namespace Key

// The caption a message box gets when its caller names none.
inline const QString kDefaultCaption = QStringLiteral("Error");

// Everything the receive chain says to the world outside it, supplied by the
// caller. Workers call it from their own threads.
class DecoderOutput
{
public:
    virtual ~DecoderOutput() = default;

    // From any thread; never blocks; the posts of one thread keep their order.
    virtual void PostToHost(int code, std::int32_t value) = 0;
    // Status-bar parts 0, 1 and 3; shown by the GUI thread.
    virtual void SetStatusText(int part, const QString &text) = 0;
    // A message box; the asking thread waits for the answer (a Msg:: answer).
    virtual int MessageBox(const QString &text, const QString &caption, int buttons,
                           bool topMost)
        = 0;
    // Check mark of a File-menu command (MenuId).
    virtual void SetMenuCheck(int commandId, bool checked) = 0;
    // The window's side, each safe from any thread: a button's caption, the
    // main window's title, a character typed into the keyboard window (it
    // arrives after what is already queued), a menu command posted to the
    // main window.
    virtual void SetButtonText(int buttonId, const QString &text)
    {
        (void)buttonId;
        (void)text;
    }
    virtual void SetTitle(const QString &title) { (void)title; }
    virtual void PostKey(int character) { (void)character; }
    virtual void PostCommand(int commandId) { (void)commandId; }
    // The selected raw input samples (48 kHz) while contact audio is being kept.
    virtual void ContactAudio(const std::int16_t *samples, int count)
    {
        (void)samples;
        (void)count;
    }
};

} // namespace decoder
