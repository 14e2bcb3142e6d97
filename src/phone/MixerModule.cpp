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
    if (device == -1)
        return QString::fromLatin1(kDefaultDeviceName);
    return device >= 0 && device < kDevices ? list.value(device) : QString();
}

qint16 numberOf(const QStringList &list, const QString &name)
{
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

qint16 GetInputSoundcardNumber(const QString &name)
{
    return numberOf(names().inputs, name);
}

qint16 GetOutputSoundcardNumber(const QString &name)
{
    return numberOf(names().outputs, name);
}

} // namespace phone::MixerModule
