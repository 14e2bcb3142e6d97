#pragma once

#include "rttyengine/EngineProtocol.h"

#include <QString>

#include <cstdint>

namespace decoder {

// Engine-to-host codes the receive chain posts: the engine protocol's.
namespace HostCode {
constexpr int MMTTY_CHAR = rttyengine::Report::MMTTY_CHAR;
constexpr int MMTTY_MARK = rttyengine::Report::MMTTY_MARK;
constexpr int MMTTY_SPACE = rttyengine::Report::MMTTY_SPACE;
constexpr int MMTTY_LEVEL = rttyengine::Report::MMTTY_LEVEL;
} // namespace HostCode

constexpr std::int32_t kLevelHeartbeat = 0x7FFF7FFF;

// File-menu commands whose check marks the chain sets.
namespace MenuId {
constexpr int PlayWavFile = 114;
constexpr int SaveText = 115;
} // namespace MenuId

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
    // The selected raw input samples (48 kHz) while contact audio is being kept.
    virtual void ContactAudio(const std::int16_t *samples, int count)
    {
        (void)samples;
        (void)count;
    }
};

} // namespace decoder
