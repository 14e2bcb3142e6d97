#include "phone/MixerModule.h"

#include "platform/AudioDevices.h"
#include "pskengine/EngineCalls.h"

#include <QStringList>

namespace phone::MixerModule {

namespace {

constexpr int kDevices = 16;

struct Names
{
    QStringList inputs;
    QStringList outputs;
};

Names &names()
{
    static Names table;
    return table;
}

QString nameOf(const QStringList &list, qint16 device)
{
    return device >= 0 && device < kDevices ? list.value(device) : QString();
}

} // namespace

bool Initialize()
{
    Names &table = names();
    table = {};
    try {
        const platform::AudioDevices &devices = pskengine::processDevices();
        table.inputs = devices.inputNames().mid(0, kDevices);
        table.outputs = devices.outputNames().mid(0, kDevices);
        return true;
    } catch (...) {
        table = {};
        return false;
    }
}

QString GetWaveInName(qint16 device)
{
    return nameOf(names().inputs, device);
}

QString GetWaveOutName(qint16 device)
{
    return nameOf(names().outputs, device);
}

} // namespace phone::MixerModule
