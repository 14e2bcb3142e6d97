#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace platform {
class SettingsStore;
}

namespace decoder {

struct DecoderState;
class DecoderOutput;
class ComPortTransmitters;

// The ports a port dialog lists: "COM<n>" for n from `first` to 254 whose
// device is present, the first 16 of them; `selected` is the stored port's
// row among those, or -1.
struct ComPortList
{
    QStringList names;
    int selected = -1;
};
ComPortList ListComPorts(int first, const QString &stored,
                         const std::function<bool(int)> &present);
// Port n's device (Morvane's table) exists and is a character device.
bool ComPortPresent(int number);

// The PTT choice that goes with a keying line (0 DTR, 1 RTS, 2 TxD): PTT is
// never on the keying line, so RTS keying turns RTS PTT to DTR and DTR
// keying DTR PTT to RTS.
int AdjustPttForKeyingLine(int line, int pttChoice);

// The dialogs' OK. False keeps the dialog open (a message has been shown).
// `selected` is empty when no row is selected.
struct FskPortChoice
{
    QString selected;
    int line = 0;
    int invert = 0;
    int ptt = 0;
};
bool AcceptFskPortDialog(DecoderState &state, platform::SettingsStore &store,
                         ComPortTransmitters &ports, DecoderOutput &output,
                         const FskPortChoice &choice);
bool AcceptPttPortDialog(DecoderState &state, platform::SettingsStore &store,
                         ComPortTransmitters &ports, DecoderOutput &output,
                         const QString &selected, int pendingLine);

// "Select TinyFSK Port": a new port replaces the old one; a closed port (the
// dialog closes it when PTT was set) is opened again and checked again, so
// that OK never reports success over a closed port.
bool AcceptTinyFskPortDialog(DecoderState &state, platform::SettingsStore &store,
                             ComPortTransmitters &ports, DecoderOutput &output,
                             const QString &selected, const QString &openingSelection,
                             QChar polarity);

} // namespace decoder
