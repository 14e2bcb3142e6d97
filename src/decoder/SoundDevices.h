#pragma once

#include <QString>
#include <QStringList>

namespace decoder {

// The device number that matches no device.
constexpr int kNoDevice = 65535;

// The first device whose name matches the stored name: compared character by
// character over at most 32 characters, a match as soon as either name ends
// with all characters so far equal, so that a full endpoint name finds the
// shortened name of the same device. kNoDevice when none matches.
int FindWaveInDevice(const QStringList &deviceNames, const QString &name);
// The same among the outputs.
int FindWaveOutDevice(const QStringList &deviceNames, const QString &name);

} // namespace decoder
