#pragma once

#include <QtGlobal>

namespace display {

// Who writes into a receive pane. Each writer folds its own lines: what
// one left waiting does not touch another's characters.
enum class PaneWriter : quint8 {
    Psk,          // PSK's channels and the echo of sent text; one fold per pane
    RttyEngine,   // the RTTY engine's decoded and echoed text
    Modem,        // the external modem's received text and echoes
    Decoder,      // Sorrelin's decoded text
    KeyerEcho,    // the keyer chip's echo of what it sent
    CwPartner,    // CW text a partner program asked to show
    CwEcho,       // the echo of CW sent by this program
    XcvrAppEcho,  // the echo of text the transceiver-control application sends
};
inline constexpr int kPaneWriterCount = 8;

// The writer, which of its texts the character belongs to (a change starts a
// new line) and whether it is drawn as sent text rather than in the pane's
// own colour.
struct PaneSource
{
    PaneWriter writer = PaneWriter::Psk;
    qint16 text = 0;
    bool sent = false;

    // PSK's receive channel 0-2, in its pane's colour.
    static constexpr PaneSource pskChannel(qint16 channel)
    {
        return {PaneWriter::Psk, channel, false};
    }
    // PSK's echo of sent text, in the active channel's pane.
    static constexpr qint16 kPskEchoText = 3;
    static constexpr PaneSource pskEcho() { return {PaneWriter::Psk, kPskEchoText, true}; }
    // An RTTY writer's character: `sentText` tells whose line it belongs
    // to, `drawnAsSent` its colour.
    static constexpr PaneSource rtty(PaneWriter writer, bool sentText, bool drawnAsSent)
    {
        return {writer, qint16(sentText ? 1 : 0), drawnAsSent};
    }
};

} // namespace display
