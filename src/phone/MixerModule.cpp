/*
 * Translates between sound device numbers and names. Each lookup fetches the current list from the
 * shared device host, cuts it to 16 and searches it, so no list is kept between calls. Host
 * exceptions stop here: lookups report them and go on with an empty list, while Initialize turns
 * them into false.
 */
#include "phone/MixerModule.h"

#include "common/Common.h"
#include "platform/AudioDevices.h"
#include "platform/ErrorNumbers.h"
#include "pskengine/EngineCalls.h"

#include <QStringList>

namespace phone::MixerModule {

namespace {

constexpr int kDevices = 16;

// The device lists as the sound devices give them now; a failing host is
// reported under the asking operation and gives none.
QStringList currentNames(bool inputs, const char *procedure)
{
    try {
        const platform::AudioDevices &devices = pskengine::processDevices();
        return (inputs ? devices.inputNames() : devices.outputNames()).mid(0, kDevices);
    } catch (...) {
        common::Common::ReportProgramError(platform::Err::DeviceIoError,
                                           QString::fromLatin1(procedure));
        return {};
    }
}

QString nameOf(const QStringList &list, qint16 device)
{
    if (device == -1)
        return QString::fromLatin1(kDefaultDeviceName);
    // The list may be shorter than 16; value() then gives an empty text instead of failing.
    return device >= 0 && device < kDevices ? list.value(device) : QString();
}

qint16 numberOf(const QStringList &list, const QString &name)
{
    // Of two devices with the same name the lower number wins. Real devices are tried before the
    // default name, so a device that bears that name is found by its number, not as -1.
    for (qsizetype i = 0; i < list.size() && i < kDevices; ++i) {
        if (list.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return qint16(i);
    }
    if (name.compare(QLatin1String(kDefaultDeviceName), Qt::CaseInsensitive) == 0)
        return -1;
    return kNoSuchDevice;
}

} // namespace

bool Initialize()
{
    try {
        // Only the asking matters: the names are dropped, and an exception means the host failed.
        pskengine::processDevices().outputNames();
        return true;
    } catch (...) {
        return false;
    }
}

const std::array<QString, 16> &MixerNames()
{
    static const std::array<QString, 16> none{};
    return none;
}

QString GetWaveInName(qint16 device)
{
    // The default device's name is fixed, so it is given without asking the host and survives a
    // host failure.
    if (device == -1)
        return nameOf({}, device);
    return nameOf(currentNames(true, "MixerModule.GetWaveInName"), device);
}

QString GetWaveOutName(qint16 device)
{
    if (device == -1)
        return nameOf({}, device);
    return nameOf(currentNames(false, "MixerModule.GetWaveOutName"), device);
}

qint16 GetInputSoundcardNumber(const QString &name)
{
    return numberOf(currentNames(true, "MixerModule.GetInputSoundcardNumber"), name);
}

qint16 GetOutputSoundcardNumber(const QString &name)
{
    return numberOf(currentNames(false, "MixerModule.GetOutputSoundcardNumber"), name);
}

} // namespace phone::MixerModule
