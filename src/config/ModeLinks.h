#pragma once

#include <QString>

class QWidget;

#include <functional>

namespace config {

// What the window's own tabs tell the modes when the operator changes a
// setting they share. Config names no mode: the shell fills these in when it
// registers the pages (config::registerSetupPages), before the window is
// built; a link left empty does nothing.
struct ModeLinks
{
    // PTT tab: a new mode or port for every transmitter, then saved.
    std::function<void(qint16 mode)> pttModeChanged;
    std::function<void(qint16 port)> pttPortChanged;
    // Soundcard tab.
    std::function<void(bool enabled)> pskEnabled;
    std::function<void(bool output, qint16 device, const QString &name)> pskSoundcard;
    std::function<void(qint16 device, const QString &name)> phoneSoundcard;
    std::function<void(qint16 channel)> rttySoundSource;
    // The RTTY engine takes its new sound device at its next start; a running
    // one is restarted when `restart`.
    std::function<void(bool restart)> rttyEngineSoundChanged;
    // General tab: a callsign or name box changed (0 station, 1 operator,
    // 2 owner, 3 first name) and is saved; the station's for the identifier.
    std::function<void(qint16 index)> myCallsignSaved;
    std::function<void(const QString &callsign)> identification;
    std::function<void()> idleTxStopSaved;
    std::function<void()> spotGridsFormatChanged; // the outgoing spot shows it
    std::function<QWidget &()> qsoAudioWindow;
    // The window's load: the sound devices and their names (empty: none).
    std::function<bool()> soundDevicesReady;
    std::function<QString(qint16 device)> waveInName;
    std::function<QString(qint16 device)> waveOutName;
};

ModeLinks &modeLinks();

// Runs a link when it is filled in.
template <typename Link, typename... Args> void follow(const Link &link, Args &&...args)
{
    if (link)
        link(std::forward<Args>(args)...);
}

} // namespace config
