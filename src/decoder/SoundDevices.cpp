#include "decoder/SoundDevices.h"

namespace decoder {

namespace {

constexpr int kComparedCharacters = 32;

bool namesMatch(const QString &device, const QString &stored)
{
    for (int i = 0; i < kComparedCharacters; ++i) {
        if (i == device.size() || i == stored.size())
            return true;
        if (device.at(i) != stored.at(i))
            return false;
    }
    return true;
}

} // namespace

int FindWaveInDevice(const QStringList &deviceNames, const QString &name)
{
    for (int i = 0; i < deviceNames.size(); ++i)
        if (namesMatch(deviceNames.at(i), name))
            return i;
    return kNoDevice;
}

int FindWaveOutDevice(const QStringList &deviceNames, const QString &name)
{
    return FindWaveInDevice(deviceNames, name);
}

} // namespace decoder
