#pragma once

#include <QString>

#include <functional>

namespace platform {
class SettingsStore;
}

namespace decoder {

struct DecoderState;
class DecoderOutput;
class Transmitters;

// The Settings dialog's copies of the settings; they live as long as the
// program. The transmit mode is taken from the record only once.
struct SettingsCopies
{
    bool taken = false;
    int rxChannel = 0;
    int txChannel = 0;
    int inputDevice = 0;
    int outputDevice = 0;
    int speed = 0;
    int rxPath = 1;
    int txMode = 0;
    int filter = 0;
    int decodeMode = 0;

    // At each opening: all but the transmit mode again (that one the first time).
    void take(const DecoderState &state);
};

// What the dialog's fields hold when OK is pressed.
struct SettingsEntries
{
    QString inputName;  // the selected input's name; empty: none selected
    QString outputName; // likewise
    QString markText;
    QString spaceText;
    QString widthText;
};

// The display width field: SampleRate x bins / 3072 as " %4.3d".
QString WidthFieldText(int sampleRate, int bins);
// Bins for a width in hertz: at least 1.5 x the shift, odd, 115..331.
int BinsForWidth(int widthHz, double mark, double space, int sampleRate);
// "High" when the tones are 1275 and 1445 Hz, else "Low".
QString DefaultButtonLabel(double mark, double space);

// OK of the dialog, in order. writePortNames puts the port names into the
// host's block. Device numbers come from the lists given.
void ApplySettings(DecoderState &state, platform::SettingsStore &store, DecoderOutput &output,
                   Transmitters &transmitters, const SettingsCopies &copies,
                   const SettingsEntries &entries, const QStringList &inputNames,
                   const QStringList &outputNames, const std::function<void()> &writePortNames);

} // namespace decoder
