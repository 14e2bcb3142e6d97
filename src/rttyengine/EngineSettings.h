#pragma once

#include "fsk/FskLines.h"
#include "rttyengine/EngineCommands.h"

#include <QString>

#include <optional>

namespace rttyengine {

// The engine's part of mmtty.ini: [Define] as the host writes it, and our
// own [Engine] keys.
struct EngineSettings
{
    int soundDevice = -1;    // -1 the default, 0-15 the audio layer's numbers
    int soundOutDevice = -1;
    int soundStereo = 0;     // the input channel: 0 mono, 1 left, 2 right
    QString inputDevice;     // "loopback" or "file:<path>": overrides the number
    QString outputDevice;
    bool freeClock = false;  // "free": the free-running virtual sample clock
    EngineDefaults tones;
    double txLevel = 0.5;    // peak, as a fraction of full scale
    // Where the FSK plug-in names key (EXTFSK, EXTFSK64, TINYFSK), which
    // bring no port of their own: the setup's PTT port (1-64, 0 none), the
    // line EXTFSK keys on it, and the TinyFSK device's mark polarity.
    int plugInPort = 0;
    fsk::KeyingLine fskLine = fsk::KeyingLine::TxD;
    QChar markPolarity = QLatin1Char('H');

    static EngineSettings load(const QString &iniPath);
};

// The stored profiles, in a file of their own beside mmtty.ini so that the
// host's rewrites of that file never race a store.
class EngineProfiles
{
public:
    explicit EngineProfiles(QString path);

    struct Profile
    {
        QString name;
        EngineParameters parameters;
    };
    std::optional<Profile> profile(int n) const;
    // Rewrites the file atomically; false when it could not.
    bool store(int n, const Profile &profile);

    // A name as the file keeps it: at most 63 characters, no CR, LF or NUL.
    static QString cleanName(const QString &name);

private:
    QString m_path;
};

} // namespace rttyengine
