/*
 * Moves settings between the live DecoderState and the Settings dialog. SettingsCopies::take()
 * snapshots the record when the dialog opens, and ApplySettings() writes the edited copies and
 * field texts back to the record and the store on OK. take() has to run first, because
 * ApplySettings() takes channels, modes and speed from the copies as they stand. A tone that fails
 * its check brings up a message but does not stop the later steps. The step order matters, since
 * the display width is worked out from the tones just accepted and several tests compare a copy
 * with the value still in force.
 */
#include "decoder/SettingsChoices.h"

#include "decoder/DecoderOutput.h"
#include "decoder/DecoderSettings.h"
#include "decoder/DecoderSettingsFile.h"
#include "decoder/DecoderWindowLogic.h"
#include "decoder/SoundDevices.h"
#include "decoder/Transmitters.h"

#include "platform/SettingsStore.h"

#include <QStringList>

#include <cmath>

namespace decoder {

namespace {
// The value 650 passes both as a shift and as a tone, so the other field decides. With mark 1000,
// a space of 650 becomes 1650; with both fields at 650, neither is converted and both are accepted
// as tones.
constexpr double kShiftBelow = 651.0;
constexpr double kMostSpacing = 650.0;
constexpr double kLowestDialogTone = 650.0;
constexpr double kHighestDialogTone = 3000.0;
constexpr int kBinsPerRate = 3072;
constexpr int kFewestDialogBins = 115;
constexpr int kMostDialogBins = 331;
constexpr int kToneChars = 5;

// A decimal number with an optional fraction, read from the text's start.
double leadingNumber(const QString &text)
{
    // The cut comes before the trim, so leading blanks use up places: "  1275" is read as 127.
    // Callers with padded text trim it first.
    const QString t = text.left(kToneChars).trimmed();
    qsizetype end = 0;
    bool dot = false;
    // Stops at a second dot or any other character, so "1.2.3" gives 1.2. Text that starts with no
    // number, a minus sign included, gives 0.
    while (end < t.size() && (t[end].isDigit() || (!dot && t[end] == QLatin1Char('.')))) {
        dot = dot || t[end] == QLatin1Char('.');
        ++end;
    }
    return t.left(end).toDouble();
}

void show(DecoderOutput &output, const char *text)
{
    output.MessageBox(QString::fromLatin1(text), kDefaultCaption, 0, false);
}
} // namespace

void SettingsCopies::take(const DecoderState &state)
{
    const DecoderSettings &s = state.settings;
    rxChannel = s.RxChannel.load();
    txChannel = s.TxChannel.load();
    inputDevice = s.InputDevice.load();
    outputDevice = s.OutputDevice.load();
    speed = s.BaudIndex.load();
    decodeMode = s.DecodeMode.load();
    // Path and filter follow from the decode mode alone: Selectiv gives 0 and 0, Spread 1 and 1,
    // any other mode 1 and 0.
    rxPath = decodeMode == Mode::Selectiv ? 0 : 1;
    filter = decodeMode == Mode::Spread ? 1 : 0;
    if (!taken)
        txMode = s.TxMode.load();
    taken = true;
}

QString WidthFieldText(int sampleRate, int bins)
{
    // The product is formed in 64 bits and the division truncates: 115 bins at 48000 give
    // 1796.875, shown as 1796. BinsForWidth() turns 1796 back into 114, then makes it odd, so the
    // field returns the same 115.
    return QString::asprintf(" %4.3d", int(qint64(sampleRate) * bins / kBinsPerRate));
}

int BinsForWidth(int widthHz, double mark, double space, int sampleRate)
{
    // Tones 170 Hz apart raise any smaller width to 255 Hz. The divisor below is held at 1 or
    // more, so a sample rate of 0 cannot divide by zero.
    const int width = std::max(widthHz, int(1.5 * std::fabs(mark - space)));
    int bins = int(qint64(width) * kBinsPerRate / std::max(1, sampleRate));
    if (bins % 2 == 0)
        ++bins;
    // Both limits are odd, so clamping last keeps the count odd.
    return std::clamp(bins, kFewestDialogBins, kMostDialogBins);
}

QString DefaultButtonLabel(double mark, double space)
{
    return mark == 1275.0 && space == 1445.0 ? QStringLiteral("High") : QStringLiteral("Low");
}

void ApplySettings(DecoderState &state, platform::SettingsStore &store, DecoderOutput &output,
                   Transmitters &transmitters, const SettingsCopies &copies,
                   const SettingsEntries &entries, const QStringList &inputNames,
                   const QStringList &outputNames, const std::function<void()> &writePortNames)
{
    using K = SorrelinSettings;
    DecoderSettings &s = state.settings;
    // 1. Input; no entry selected keeps the device in force.
    if (!entries.inputName.isEmpty()) {
        store.setValue(K::RXnameid, entries.inputName);
        s.setInputDeviceName(entries.inputName);
        s.InputDevice = FindWaveInDevice(inputNames, entries.inputName);
    }
    s.RxChannel = copies.rxChannel;
    state.run.InputState = 3;
    store.setValue(K::RXid, QString::number(s.InputDevice.load()));
    store.setValue(K::RXChannel, QString::number(s.RxChannel.load()));
    // 2. Output, for a sound-card mode.
    if (TxModes::bySoundCard(copies.txMode)) {
        if (!entries.outputName.isEmpty()) {
            store.setValue(K::TXnameid, entries.outputName);
            s.setOutputDeviceName(entries.outputName);
            s.OutputDevice = FindWaveOutDevice(outputNames, entries.outputName);
        }
        store.setValue(K::TXid, QString::number(s.OutputDevice.load()));
        s.TxChannel = copies.txChannel;
        store.setValue(K::TXChannel, QString::number(s.TxChannel.load()));
        s.setFskPortName(QStringLiteral("NONE"));
        store.setValue(K::FSKCOMport, QStringLiteral("NONE"));
        state.run.OutputState = 3;
    }
    // 3. Tones: a space below 651 is the shift above the mark, and so on.
    double mark = leadingNumber(entries.markText);
    double space = leadingNumber(entries.spaceText);
    // Mark 2125 with space 170 gives space 2295, and the reverse entry gives mark 2295. With 500
    // and 100 neither field can serve as the base tone, so both stay as typed and fail the range
    // checks below.
    if (space < kShiftBelow && mark > kLowestDialogTone)
        space = mark + space;
    else if (mark < kShiftBelow && space > kLowestDialogTone)
        mark = space + mark;
    if (std::fabs(mark - space) > kMostSpacing) {
        show(output, " Spacing between tones must be 650Hz or less");
    } else {
        if (mark >= kLowestDialogTone && mark <= kHighestDialogTone)
            s.MarkTone = mark;
        else
            show(output, "Mark Tone frequency must be \nbetween 651 and 3000Hz");
        if (space >= kLowestDialogTone && space <= kHighestDialogTone)
            s.SpaceTone = space;
        else
            show(output, "Space Tone frequency must be \nbetween 651 and 3000Hz");
    }
    // 4.
    store.setValue(K::Markfrequency, PaddedNumber(qint64(s.MarkTone.load()), 4));
    store.setValue(K::Spacefrequency, PaddedNumber(qint64(s.SpaceTone.load()), 4));
    // 5.
    s.RxPath = copies.rxPath;
    store.setValue(K::RXmode, QString::number(copies.rxPath));
    s.FilterFlag = copies.filter;
    store.setValue(K::FilterChoice, QString::number(copies.filter));
    s.DecodeMode = copies.decodeMode;
    store.setValue(K::Decodemode, QString::number(copies.decodeMode));
    output.SetButtonText(ButtonId::DecodeMode, DecodeModeName(copies.decodeMode));
    // 6.
    if (TxModes::bySoundCard(copies.txMode) && s.TxMode.load() == TxModes::Fsk) {
        // This branch depends on the mode being left, so it must come before the plain assignment
        // below. The record already holds the new mode when the output is opened and the restart
        // thread is started.
        s.TxMode = copies.txMode;
        transmitters.OpenWaveOut();
        transmitters.StartTXOutputRestartThread();
    }
    s.TxMode = copies.txMode;
    store.setValue(K::TXmode, QString::number(copies.txMode));
    // 7.
    if (copies.txMode == TxModes::Afsk || copies.txMode == TxModes::Dook) {
        s.NetOn = 1;
        output.SetStatusText(2, QStringLiteral("Net On"));
    } else {
        s.NetOn = 0;
        s.TxToneOffset = 0.0;
        output.SetStatusText(2, QStringLiteral("  FSK"));
    }
    // 8.
    if (writePortNames)
        writePortNames();
    // 9. With the sample rate still in force.
    const int bins = BinsForWidth(int(leadingNumber(entries.widthText.trimmed())),
                                  s.MarkTone.load(), s.SpaceTone.load(), s.SampleRate.load());
    // The record and the store hold bins, not hertz. The tones used are those in force after the
    // checks, so a rejected entry has no effect here. A width field without a number counts as 0
    // and falls back to the minimum.
    s.DisplayWidth = bins;
    store.setValue(K::FFTDisplay, PaddedNumber(bins, 4));
    // 10.
    if (copies.speed != s.BaudIndex.load()) {
        // Runs only on a changed speed, and the index is updated after the comparison that needs
        // its old value.
        s.SampleRate = SampleRateForBaudIndex(copies.speed);
        state.run.OutputState = 3;
        s.BaudIndex = copies.speed;
        store.setValue(K::BaudRate, QString::number(copies.speed));
    }
    // 11.
    if (s.TxMode.load() == TxModes::TinyFsk)
        transmitters.StartTinyFskConfigThread();
}

} // namespace decoder
