/*
 * Turns the text of the settings file into the decoder's live record, and formats numbers for
 * writing back. Loading reads numbers through ProfileInt, which parses the stored text or the
 * key's default, and range checks then replace or clamp some of them. The sample rate is not read
 * but derived from the baud index. Sound devices are settled by name, so the index stored in the
 * file does not survive the load.
 */
#include "decoder/DecoderSettingsFile.h"

#include "decoder/DecoderSettings.h"
#include "decoder/SoundDevices.h"

#include "platform/AudioDevices.h"
#include "platform/SettingsStore.h"
#include "platform/WaveIn.h"

#include <algorithm>

namespace decoder {

namespace {

constexpr int kDeviceNameLength = 99;
constexpr int kPortNameLength = 14;
constexpr int kLowestTone = 650;
constexpr int kHighestStartTone = 2999;
constexpr int kFewestBins = 115;
constexpr int kMostBins = 331;

// Text after the digits is ignored: "12ab" gives 12, "-5" gives -5 and "x" gives 0.
qint64 leadingInteger(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        negative = t[i++] == QLatin1Char('-');
    qint64 value = 0;
    // isDigit() also accepts digits of other scripts; the limit at '9' leaves only those for which
    // subtracting '0' gives the digit's value.
    for (; i < t.size() && t[i].isDigit() && t[i].unicode() <= u'9'; ++i) {
        value = value * 10 + (t[i].unicode() - u'0');
        // Stopping at the first value above INT32_MAX keeps the next multiplication from
        // overflowing, however long the text is.
        if (value > INT32_MAX)
            break;
    }
    return negative ? -value : value;
}

int oneOf(qint64 value, int lowest, int highest, int fallback)
{
    // The comparison is made in 64 bits, before narrowing, so an oversized number cannot wrap into
    // the range.
    return value >= lowest && value <= highest ? int(value) : fallback;
}

// The tones are compared as unsigned numbers: a negative one is out of range.
double startTone(qint64 value, double fallback)
{
    const auto unsignedValue = quint32(qint32(value));
    return unsignedValue >= kLowestTone && unsignedValue <= kHighestStartTone ? double(value)
                                                                               : fallback;
}

bool isVirtualName(const QString &name)
{
    return name.startsWith(platform::kFilePrefix) || name == platform::kLoopbackName;
}

} // namespace

qint64 ProfileInt(const platform::SettingsStore &store, const platform::SettingKey &key)
{
    // A key that is present but has no digits reads as 0, not as its default. The caller's range
    // check then decides: 0 is a valid SquelchState but is no valid tone.
    const std::optional<QString> text = store.value(key.section, key.name);
    return leadingInteger(text ? *text : key.fallback);
}

QString PaddedNumber(qint64 value, int digits)
{
    // The minus sign takes one of the places: -5 with 4 digits becomes "-005". Longer numbers are
    // not cut.
    if (value < 0)
        return QLatin1Char('-') + QString::number(-value).rightJustified(digits - 1, QLatin1Char('0'));
    return QString::number(value).rightJustified(digits, QLatin1Char('0'));
}

void LoadDecoderSettings(DecoderSettings &s, const platform::SettingsStore &store,
                         platform::WaveInDevices *inputs, const QStringList &outputNames)
{
    using K = SorrelinSettings;
    s.MarkTone = startTone(ProfileInt(store, K::Markfrequency), 2125.0);
    s.SpaceTone = startTone(ProfileInt(store, K::Spacefrequency), 2295.0);
    s.BaudIndex = int(ProfileInt(store, K::BaudRate));
    // Must follow the line that stores BaudIndex. An index such as 7 stays in the record as read,
    // while the rate becomes 12000.
    s.SampleRate = SampleRateForBaudIndex(s.BaudIndex);
    s.InputDevice = int(ProfileInt(store, K::RXid));
    s.OutputDevice = int(ProfileInt(store, K::TXid));
    s.RxChannel = int(ProfileInt(store, K::RXChannel));
    s.TxChannel = int(ProfileInt(store, K::TXChannel));

    const QString inputName = store.value(K::RXnameid).left(kDeviceNameLength);
    const QString outputName = store.value(K::TXnameid).left(kDeviceNameLength);
    s.setInputDeviceName(inputName);
    s.setOutputDeviceName(outputName);
    // Both branches replace the number read from RXid. Without an input set nothing can be added,
    // so even a virtual name takes the lookup, with an empty list.
    if (inputs && isVirtualName(inputName)) {
        const int added = inputs->addVirtualDevice(inputName);
        s.InputDevice = added >= 0 ? added : kNoDevice;
    } else {
        s.InputDevice = FindWaveInDevice(inputs ? inputs->names() : QStringList(), inputName);
    }
    if (inputs && isVirtualName(outputName)) {
        // The wave output's set: a virtual output is numbered there.
        if (!inputs->outputNames().contains(outputName))
            inputs->addVirtualDevice(outputName);
        s.OutputDevice = int(inputs->outputNames().indexOf(outputName));
    } else {
        s.OutputDevice = FindWaveOutDevice(outputNames, outputName);
    }

    s.RxPath = oneOf(ProfileInt(store, K::RXmode), 0, 1, 0);
    s.TxMode = oneOf(ProfileInt(store, K::TXmode), 0, 4, TxModes::Afsk);
    s.FilterFlag = oneOf(ProfileInt(store, K::RXFilter), 0, 1, 0);
    s.DecodeMode = oneOf(ProfileInt(store, K::Decodemode), 0, 3, Mode::Flutter);
    // Unlike the choices around it, the width moves to the nearer limit instead of a fallback: 50
    // becomes 115 and 400 becomes 331.
    s.DisplayWidth = int(std::clamp<qint64>(ProfileInt(store, K::FFTDisplay), kFewestBins, kMostBins));
    s.SquelchOn = oneOf(ProfileInt(store, K::SquelchState), 0, 1, 1);
    s.AfcOff = oneOf(ProfileInt(store, K::AFC_ON_OFF), 0, 1, 0);
    s.setFskPortName(store.value(K::FSKCOMport).left(kPortNameLength));
    s.FskLine = int(ProfileInt(store, K::DTRorRTSorTxD));
    s.FskInvert = int(ProfileInt(store, K::NORMorINVERT));
    s.setPttPortName(store.value(K::PTTCOMport).left(kPortNameLength));
    s.PttLine = int(ProfileInt(store, K::PTT));
    const QString polarity = store.value(K::Markpolarity);
    // at(0) needs a non-empty text; an empty one stores a null character.
    s.setMarkPolarity(polarity.isEmpty() ? QChar() : polarity.at(0));
}

} // namespace decoder
