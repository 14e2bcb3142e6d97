#pragma once

// The keys of Morvane's own settings store (application Morvane) that the
// program reads or writes so far, one struct per section, each key with the
// default its readers use. Stored files rely on these spellings.

#include "platform/SettingKey.h"

#include <array>

namespace common {

struct GeneralSettings
{
    static constexpr const char *section = "General";
    static inline const platform::SettingKey Debug{section, "Debug", "0"};
    // The voice messages' folder; the default is the program folder's "Phone".
    static inline const platform::SettingKey WaveFileFolderPath{section, "WaveFileFolderPath"};
    // Per transceiver mode 0 to 9: the operating-mode list's entry number.
    static inline const platform::SettingKey OpMode{section, "OpMode", "0"};
    static inline const platform::SettingKey Version{section, "Version"};
    static inline const platform::SettingKey Mode{section, "Mode", "0"};
    static inline const platform::SettingKey PSKMode{section, "PSKMode", "0"};
    static inline const platform::SettingKey PSKSplit{section, "PSKSplit", "0"};
    // Per window, after the window's name ("MorvaneMainWindowState"); -1 for
    // a corner means none was saved.
    static inline const platform::SettingKey WindowState{section, "WindowState", "0"};
    static inline const platform::SettingKey WindowLeft{section, "Left", "-1"};
    static inline const platform::SettingKey WindowTop{section, "Top", "-1"};
    static inline const platform::SettingKey WindowWidth{section, "Width"};
    static inline const platform::SettingKey WindowHeight{section, "Height"};
};

struct DisplaySettings
{
    static constexpr const char *section = "Display";
    static inline const platform::SettingKey ShowNotes{section, "ShowNotes"};
    // The tuning display's zoom (1, 2 or 4) and pan as last used in PSK; the
    // PSK zoom falls back to the zoom of every mode.
    static inline const platform::SettingKey TuningDisplayHorizontalZoom{
        section, "TuningDisplayHorizontalZoom", "1"};
    static inline const platform::SettingKey TuningDisplayHorizontalZoomPSK{
        section, "TuningDisplayHorizontalZoomPSK"};
    static inline const platform::SettingKey TuningDisplayHorizontalPanPSK{
        section, "TuningDisplayHorizontalPanPSK", "-1"};
    // The echo of transmitted text in the receive panes, 0x00BBGGRR; white.
    static inline const platform::SettingKey TransmittedTextColor{section, "TransmittedTextColor",
                                                                  "16777215"};
    // The propagation indicator last entered for an outgoing spot.
    static inline const platform::SettingKey SpotPropagation{section, "SpotPropagation"};
    // Defaults: the box's current height.
    static inline const platform::SettingKey PSKTuningDisplayVerticalHeight{
        section, "PSKTuningDisplayVerticalHeight"};
    static inline const platform::SettingKey RTTYTuningDisplayVerticalHeight{
        section, "RTTYTuningDisplayVerticalHeight"};
    // Per mode family, in twips; defaults: the window's own height, and the
    // display's standard height.
    static inline const platform::SettingKey LastWindowHeight{section, "LastWindowHeight"};
    static inline const platform::SettingKey LastDisplayHeight{section, "LastDisplayHeight"};
};

// The transceiver modes of the four RTTY modulations (AFSK LSB, FSK LSB,
// AFSK USB, FSK USB) when none is saved, for both RTTY paths.
inline constexpr std::array<const char *, 4> kRTTYXcvrModeDefaults = {"LSB", "RTTY", "USB",
                                                                      "RTTY-R"};

struct MMTTYSettings
{
    static constexpr const char *section = "MMTTY";
    static inline const platform::SettingKey MMTTYEnabled{section, "MMTTYEnabled", "1"};
    static inline const platform::SettingKey RTTYXcvrMode{section, "RTTYXcvrMode", "0"};
    // Per modulation 0 to 3; defaults: kRTTYXcvrModeDefaults.
    static inline const platform::SettingKey MMTTYXcvrMode{section, "MMTTYXcvrMode"};
};

struct RTTYModemSettings
{
    static constexpr const char *section = "RTTYModem";
    static inline const platform::SettingKey RTTYModemEnabled{section, "RTTYModemEnabled", "0"};
    static inline const platform::SettingKey RTTYMode{section, "RTTYMode", "0"};
    // Per modulation 0 to 3; defaults: kRTTYXcvrModeDefaults.
    static inline const platform::SettingKey RTTYModemXcvrMode{section, "RTTYModemXcvrMode"};
};

// Window placement across monitors, per window after the window's name.
struct WindowsSettings
{
    static constexpr const char *section = "Windows";
    static inline const platform::SettingKey DualMonitor{section, "DualMonitor", "False"};
    // Defaults: the window's current place, size and state.
    static inline const platform::SettingKey Left{section, "Left"};
    static inline const platform::SettingKey Top{section, "Top"};
    static inline const platform::SettingKey Width{section, "Width"};
    static inline const platform::SettingKey Height{section, "Height"};
    static inline const platform::SettingKey WindowState{section, "WindowState"};
    // The restore reads the state in this spelling; the store ignores letter
    // case, so both name one value, and the read's debug line shows it.
    static inline const platform::SettingKey WindowstateRead{section, "Windowstate"};
};

// The transceiver-control application's own store, read for its version.
struct TunewrightGeneralSettings
{
    static constexpr const char *application = "CI-V Tunewright";
    static constexpr const char *section = "General";
    static inline const platform::SettingKey Version{section, "Version", "0"};
};

} // namespace common
