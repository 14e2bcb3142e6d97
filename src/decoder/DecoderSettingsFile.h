#pragma once

#include "platform/SettingKey.h"

#include <QString>
#include <QStringList>

namespace platform {
class SettingsStore;
class WaveInDevices;
} // namespace platform

namespace decoder {

struct DecoderSettings;

// The decoder's keys in its settings file, section [Sorrelin]. Defaults are
// those read while a key is missing.
struct SorrelinSettings
{
    static constexpr const char *section = "Sorrelin";
    static inline const platform::SettingKey Markfrequency{section, "Markfrequency", "2125"};
    static inline const platform::SettingKey Spacefrequency{section, "Spacefrequency", "2295"};
    static inline const platform::SettingKey BaudRate{section, "Baud Rate", "0"};
    static inline const platform::SettingKey RXid{section, "RXid", "0"};
    static inline const platform::SettingKey TXid{section, "TXid", "0"};
    static inline const platform::SettingKey RXChannel{section, "RXChannel", "0"};
    static inline const platform::SettingKey TXChannel{section, "TXChannel", "0"};
    static inline const platform::SettingKey RXnameid{section, "RXnameid", "Line In"};
    static inline const platform::SettingKey TXnameid{section, "TXnameid", "Speakers"};
    static inline const platform::SettingKey RXmode{section, "RXmode", "0"};
    static inline const platform::SettingKey TXmode{section, "TXmode", "0"};
    static inline const platform::SettingKey RXFilter{section, "RXFilter", "0"};
    static inline const platform::SettingKey FilterChoice{section, "FilterChoice", "0"};
    static inline const platform::SettingKey Decodemode{section, "Decodemode", "0"};
    static inline const platform::SettingKey FFTDisplay{section, "FFTDisplay", "331"};
    static inline const platform::SettingKey SquelchState{section, "SquelchState", "1"};
    static inline const platform::SettingKey AFC_ON_OFF{section, "AFC_ON_OFF", "0"};
    static inline const platform::SettingKey FSKCOMport{section, "FSKCOMport", "NONE"};
    static inline const platform::SettingKey DTRorRTSorTxD{section, "DTRorRTSorTxD", "0"};
    static inline const platform::SettingKey NORMorINVERT{section, "NORMorINVERT", "0"};
    static inline const platform::SettingKey PTTCOMport{section, "PTTCOMport", "NONE"};
    static inline const platform::SettingKey PTT{section, "PTT", "0"};
    static inline const platform::SettingKey Markpolarity{section, "Markpolarity", "H"};
    static inline const platform::SettingKey left{section, "left", "88"};
    static inline const platform::SettingKey top{section, "top", "116"};
    static inline const platform::SettingKey right{section, "right", "688"};
    static inline const platform::SettingKey bottom{section, "bottom", "566"};
    static inline const platform::SettingKey TopMost{section, "Topmost", "0"};
    static inline const platform::SettingKey N1MM_SWITCH{section, "N1MM_SWITCH", "13478"};
    static inline const platform::SettingKey Clock{section, "Clock", "real"};
    static inline const platform::SettingKey RXsavewavpath{section, "RXsavewavpath"};
    static inline const platform::SettingKey RXwaveRUNtimebefore{section, "RXwaveRUNtimebefore", "10"};
    static inline const platform::SettingKey RXwaveRUNtimeafter{section, "RXwaveRUNtimeafter", "1"};
    static inline const platform::SettingKey RXwaveSnPtimebefore{section, "RXwaveSnPtimebefore", "10"};
    static inline const platform::SettingKey RXwaveSnPtimeafter{section, "RXwaveSnPtimeafter", "10"};
    static inline const platform::SettingKey RXwaveLoggerAddress{section, "RXwaveLoggerAddress",
                                                                 "127.0.0.1"};
    static inline const platform::SettingKey RXopenwav{section, "RXopenwav"};
    static inline const platform::SettingKey RXsavetext{section, "RXsavetext"};
};

// A key read as the platform's whole-number profile reader does: the
// leading sign and digits, 0 when there are none; the key's default while
// it is missing.
qint64 ProfileInt(const platform::SettingsStore &store, const platform::SettingKey &key);

// Loads the record from the file in start-up order, corrects what the
// start-up checks correct, and looks the stored device names up among the
// devices: a "file:" or "loopback" input name adds that virtual input.
// Either device list may be absent.
void LoadDecoderSettings(DecoderSettings &settings, const platform::SettingsStore &store,
                         platform::WaveInDevices *inputs, const QStringList &outputNames);

// Number texts as the file holds them: at least `digits` digits.
QString PaddedNumber(qint64 value, int digits);

} // namespace decoder
