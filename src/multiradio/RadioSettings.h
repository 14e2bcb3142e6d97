#pragma once

// What each of the four radios keeps, where it is stored, and how its values
// map onto the live configuration's controls. No windows here.

#include "platform/SettingKey.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>

namespace multiradio {

inline constexpr int kRadios = 4;

// The settings of one radio, in the order of their keys.
enum class RadioSetting : int {
    PTTMode, PTTPort, CWMode, CWPort, CWWK1, CWWK2, PSKXcvrMode, RTTYModulation,
    RTTYXcvrMode, RTTYMarkOffset, RTTYOptimalOffset, RTTYFSKControl, PhoneXcvrMode, PhonePTT,
    InputSoundcard, SorrelinInputSoundcard, PSKRTTYOutputSoundcard, PhoneOutputSoundcard,
    PSKStartupMacro, RTTYStartupMacro, CWStartupMacro, PhoneStartupMacro,
};
inline constexpr int kRadioSettings = 22;

// Section MultiRadio: "Enabled", and each setting's word followed by the radio.
struct MultiRadioKeys
{
    static constexpr const char *section = "MultiRadio";
    static inline const platform::SettingKey Enabled{section, "Enabled", "0"};
};
// The key of a setting of radio n (0 to 3), with its default.
platform::SettingKey radioKey(RadioSetting setting, int radio);
// The control's tooltip: its text followed by the radio's shown number n + 1.
QString radioTooltip(RadioSetting setting, int radio);

// The fixed entries of the selectors, in list order.
QStringList pttModeEntries();  // "none", "RTS", "DTR", "RTS + DTR", "Xcvr Ctrl App"
QStringList portEntries();     // "none", "com1" … "com64"
QStringList cwKeyingEntries(); // "", "serial port RTS", …
QStringList pskXcvrModeEntries();
QStringList modulationEntries(); // "AFSK LSB", "AFSK USB", "FSK LSB", "FSK USB"
QStringList rttyXcvrModeEntries();
QStringList phoneXcvrModeEntries();

// The CW keying button of a radio's text (any case); nullopt leaves the mode.
std::optional<qint16> cwKeyingButton(const QString &text);
// The CW port entry to select: "none" in any case is the empty first entry.
QString cwPortChoice(const QString &text);
// The PSK transceiver-mode button of a radio's text (exact); nullopt leaves it.
std::optional<qint16> pskModeButton(const QString &text);

// The RTTY engine's modulation button m, mark-offset box k and optimal-offset
// box j of the radio's chosen modulation entry; nullopt without one.
struct ModulationTarget
{
    qint16 modeButton;
    qint16 markOffsetBox;
    qint16 optimalOffsetBox;
    bool operator==(const ModulationTarget &) const = default;
};
std::optional<ModulationTarget> modulationTarget(int chosenEntry);

// The entry to select in the engine's transceiver-mode list m: nullopt leaves
// it. `listed` says whether the list holds an entry.
std::optional<QString> rttyXcvrModeChoice(const QString &text, qint32 controlVersion,
                                          const std::function<bool(const QString &)> &listed);

// One radio's values as its controls hold them, copied before a switch
// applies any of them.
struct RadioValues
{
    std::array<QString, kRadioSettings> text; // a selector's chosen text, a box's text
    qint16 pttModeEntry = -1;                  // chosen entries, -1 none
    qint16 pttPortEntry = -1;
    qint16 modulationEntry = -1;
    bool fskChosen = false;
    QVariant fskData; // the chosen FSK entry's item data
    bool wk1 = false, wk2 = false, phonePtt = false;

    const QString &operator[](RadioSetting s) const { return text[std::size_t(s)]; }
    QString &operator[](RadioSetting s) { return text[std::size_t(s)]; }
};

// A radio number reported by the transceiver-control application: 0 to 3
// and other whole numbers as they are; nullopt for -1 and for text that is no
// number, which name no radio.
std::optional<qint16> reportedRadio(const QString &text);

} // namespace multiradio
