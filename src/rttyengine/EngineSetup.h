#pragma once

#include "fsk/FskLines.h"
#include "rttyengine/EngineCommands.h"

#include <QString>

#include <utility>
#include <vector>

namespace rttyengine {

// Everything the engine's setup dialog edits, as mmtty.ini keeps it.
struct EngineSetup
{
    qint32 mark = 2125;       // Hz, receive and transmit
    qint32 shift = 170;       // Hz
    qint32 speedCenti = 4545; // baud × 100
    qint32 stopBits = 15;     // × 10: 10, 15 or 20
    bool afc = false;
    bool bpf = false;
    bool notch = false;
    bool dpf = false;
    bool squelch = false;
    qint32 squelchLevel = 0; // 0-1000
    bool usos = true; // unshift on space, the engine's default
    int soundDevice = -1; // -1 the default, 0-15
    int soundOutDevice = -1;
    int soundStereo = 0; // 0 mono, 1 left, 2 right
    QString pttPort = QStringLiteral("NONE"); // "NONE" or "COM1".."COM64"
    fsk::KeyingLine fskLine = fsk::KeyingLine::TxD; // what EXTFSK keys on the PTT port
    int txLevel = 50; // percent of full scale, 1-100
    bool operator==(const EngineSetup &) const = default;

    // Out-of-range keys take their defaults.
    static EngineSetup load(const QString &iniPath);
    // Writes [Define]'s device keys and [Engine]'s, keeping every other line;
    // false when the file could not be written.
    bool save(const QString &iniPath) const;

    // What the running engine's parameters say, the rest from this setup.
    void takeParameters(const EngineParameters &p);
    // The parameters with this setup's tones, speed, switches and squelch.
    EngineParameters applied(EngineParameters p) const;
};

// The reports a host gets when the parameters change, as it gets them in
// answer to a parameter request.
std::vector<std::pair<int, qint32>> parameterReports(const EngineParameters &p);

// "NONE", or "COM<n>" for n from 1 to 64; anything else reads as "NONE".
QString cleanPortName(const QString &name);
// n of "COM<n>" (exactly so written) for n from 1 to 64, else 0.
int comPortNumber(const QString &name);

// Sets or replaces keys of one section of an ini file, keeping every other
// line; a missing file or section is created. False when it cannot be written.
bool writeIniKeys(const QString &path, const QString &section,
                  const std::vector<std::pair<QString, QString>> &keys);

} // namespace rttyengine
