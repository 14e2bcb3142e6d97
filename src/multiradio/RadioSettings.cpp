/*
 * Holds the per-radio settings table and the rules that turn a radio's stored texts into control
 * choices. One table row supplies a setting's key word, its default and its tooltip, so radioKey
 * and radioTooltip both reach it through the same index. The selector lists are built afresh at
 * each call. The mapping functions keep no state and touch no control: they return a button, entry
 * or text, and those that may find no match return nullopt.
 */
#include "multiradio/RadioSettings.h"

#include "platform/Numbers.h"

namespace multiradio {

namespace {

struct RadioSettingEntry
{
    const char *word;
    const char *fallback;
    const char *tooltip;
};

// Rows are found by position, so their order must be that of the RadioSetting enumerators. The
// array size does not guard this: a swapped pair still compiles and silently exchanges two
// settings' keys, and a missing row leaves null pointers at the end.
constexpr std::array<RadioSettingEntry, kRadioSettings> kSettings = {{
    {"PTTMode", "none", "PTT mode for radio "},
    {"PTTPort", "none", "PTT port for radio "},
    {"CWMode", "", "CW keying for radio "},
    {"CWPort", "none", "CW serial port for radio "},
    {"CWWK1", "0", "WinKey port 1 Key and PTT output for radio "},
    {"CWWK2", "0", "WinKey port 2 Key and PTT output for radio "},
    // Not an entry of the list: a radio never given a PSK mode leaves the
    // live one alone.
    {"PSKXcvrMode", "USB", "PSK transceiver mode for radio "},
    {"RTTYModulation", "AFSK LSB", "RTTY modulation for radio "},
    {"RTTYXcvrMode", "LSB", "RTTY transceiver mode for radio "},
    {"RTTYMarkOffset", "0", "RTTY mark offset for radio "},
    {"RTTYOptimalOffset", "2210", "RTTY optimal offset for radio "},
    {"RTTYFSKControl", "none", "RTTY transceiver FSK control for radio "},
    {"PhoneXcvrMode", "SSB", "Phone transceiver mode for radio "},
    {"PhonePTT", "0", "check to assert PTT during Phone transmission by radio "},
    {"InputSoundcard", "", "PSK & RTTY reception soundcard for radio "},
    {"SorrelinInputSoundcard", "", "Sorrelin receive soundcard for radio "},
    {"PSKRTTYOutputSoundcard", "", "PSK & RTTY transmission soundcard for radio "},
    {"PhoneOutputSoundcard", "", "Phone transmission soundcard for radio "},
    {"PSKStartupMacro", "", "PSK startup macro for radio "},
    {"RTTYStartupMacro", "", "RTTY startup macro for radio "},
    {"CWStartupMacro", "", "CW startup macro for radio "},
    {"PhoneStartupMacro", "", "Phone startup macro for radio "},
}};

const RadioSettingEntry &radioSettingEntry(RadioSetting setting)
{
    return kSettings[std::size_t(setting)];
}

QStringList latin(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *t : texts)
        list << QString::fromLatin1(t);
    return list;
}

} // namespace

platform::SettingKey radioKey(RadioSetting setting, int radio)
{
    const RadioSettingEntry &entry = radioSettingEntry(setting);
    // The key is the setting's word with the zero-based radio appended: PTTMode of radio 2 is
    // stored as "PTTMode2", while its tooltip speaks of radio 3.
    return platform::SettingKey(MultiRadioKeys::section, entry.word, entry.fallback)
        .at(radio);
}

QString radioTooltip(RadioSetting setting, int radio)
{
    return QString::fromLatin1(radioSettingEntry(setting).tooltip) + QString::number(radio + 1);
}

QStringList pttModeEntries()
{
    return latin({"none", "RTS", "DTR", "RTS + DTR", "Xcvr Ctrl App"});
}

QStringList portEntries()
{
    // "none" takes index 0, so an entry's index equals its port number: "com5" is entry 5, and the
    // list has 65 entries.
    QStringList list{QStringLiteral("none")};
    for (int port = 1; port <= 64; ++port)
        list << QStringLiteral("com") + QString::number(port);
    return list;
}

QStringList cwKeyingEntries()
{
    return latin({"", "serial port RTS", "serial port DTR", "WinKey", "PTT port RTS",
                  "PTT port DTR", "parallel port", "external modem", "Xcvr Ctrl App"});
}

QStringList pskXcvrModeEntries()
{
    return latin({"SSB", "RTTY", "RTTY-R", "DATA-L", "DATA-U", "DIGL", "DIGU", "PKT", "PKT-R"});
}

QStringList modulationEntries()
{
    // The positions here are the indexes into kTargets in modulationTarget; reorder both together.
    return latin({"AFSK LSB", "AFSK USB", "FSK LSB", "FSK USB"});
}

QStringList rttyXcvrModeEntries()
{
    return latin({"LSB", "USB", "RTTY", "RTTY-R", "DATA-L", "DATA-U", "DIGL", "DIGU", "PKT",
                  "PKT-R"});
}

QStringList phoneXcvrModeEntries()
{
    return latin({"AM", "FM", "SSB"});
}

std::optional<qint16> cwKeyingButton(const QString &text)
{
    // Names are in lower case because the text is lowered before comparing. Buttons do not follow
    // the list order of cwKeyingEntries: "parallel port" is entry 6 there but button 2, and no
    // text gives button 5.
    static const std::pair<const char *, qint16> kButtons[] = {
        {"serial port rts", 0}, {"serial port dtr", 1}, {"parallel port", 2},
        {"xcvr ctrl app", 3},   {"winkey", 4},          {"external modem", 6},
        {"ptt port rts", 7},    {"ptt port dtr", 8},
    };
    const QString lower = text.toLower();
    for (const auto &[name, button] : kButtons) {
        if (lower == QLatin1String(name))
            return button;
    }
    return std::nullopt;
}

QString cwPortChoice(const QString &text)
{
    // The stored default "none" becomes an empty text; any other text passes with its case
    // unchanged.
    return text.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0 ? QString() : text;
}

std::optional<qint16> pskModeButton(const QString &text)
{
    // Several names share a button: DATA-L, PKT and DIGL give 3, DATA-U, PKT-R and DIGU give 4.
    // The stored default "USB" is absent, so it yields nullopt.
    static const std::pair<const char *, qint16> kButtons[] = {
        {"SSB", 0},    {"RTTY", 1}, {"RTTY-R", 2}, {"DATA-L", 3}, {"PKT", 3},
        {"DIGL", 3},   {"DATA-U", 4}, {"PKT-R", 4}, {"DIGU", 4},
    };
    for (const auto &[name, button] : kButtons) {
        if (text == QLatin1String(name))
            return button;
    }
    return std::nullopt;
}

std::optional<ModulationTarget> modulationTarget(int chosenEntry)
{
    // Each row is mode button, mark-offset box, optimal-offset box. Entry 1, "AFSK USB", gives {2,
    // 0, 0}: entry and button numbers differ, so one cannot stand in for the other.
    static constexpr ModulationTarget kTargets[] = {{0, 0, 0}, {2, 0, 0}, {1, 1, 1}, {3, 3, 1}};
    // An entry of -1, meaning none chosen, ends here as well as one past the table.
    if (chosenEntry < 0 || chosenEntry >= int(std::size(kTargets)))
        return std::nullopt;
    return kTargets[chosenEntry];
}

std::optional<QString> rttyXcvrModeChoice(const QString &text, qint32 controlVersion,
                                          const std::function<bool(const QString &)> &listed)
{
    // These names pass through without a look at the version or the list.
    static const char *const kPlain[] = {"USB", "LSB", "RTTY", "RTTY-R",
                                         "PKT", "PKT-R", "DATA-L", "DATA-U"};
    for (const char *plain : kPlain) {
        if (text == QLatin1String(plain))
            return text;
    }
    // The data modes' names are the application's own from version 1122 on.
    const auto data = [&](const char *fallback) -> QString {
        // Both conditions must hold to keep the name. DIGU with version 1121 becomes RTTY-R, as it
        // does with 1122 when the list lacks it. The list is asked only once the version suffices.
        if (controlVersion < 1122 || !listed(text))
            return QString::fromLatin1(fallback);
        return text;
    };
    if (text == QLatin1String("DIGL"))
        return data("RTTY");
    if (text == QLatin1String("DIGU"))
        return data("RTTY-R");
    return std::nullopt;
}

std::optional<qint16> reportedRadio(const QString &text)
{
    // Blanks around the number are dropped, so " 2 " gives 2. There is no upper check: "4" gives
    // 4, and a caller that indexes by radio must test the range itself.
    const platform::Result<qint16> radio = platform::textToInt16(text.trimmed());
    if (!radio || *radio == -1)
        return std::nullopt;
    return *radio;
}

} // namespace multiradio
