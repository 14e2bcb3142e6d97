/*
 * Checks the settings table and the text mappings through their public functions, with no window
 * or stored settings involved. Most tests walk a table of cases and name the current one with
 * SCOPED_TRACE, so that a failure inside the loop tells which row broke. The expected numbers are
 * written out rather than computed, which makes these tables the record of the button and entry
 * numbering.
 */
#include "multiradio/RadioSettings.h"

#include <gtest/gtest.h>

using namespace multiradio;

TEST(RadioSettings, KeysDefaultsAndTooltips)
{
    struct Case
    {
        RadioSetting setting;
        int radio;
        const char *key, *fallback, *tooltip;
    };
    // The first and last settings are both here, along with some between, so a row slipped in or
    // out of the table shows up as a wrong key, default or tooltip. The key carries the radio as
    // given, the tooltip one more.
    const Case cases[] = {
        {RadioSetting::PTTMode, 2, "PTTMode2", "none", "PTT mode for radio 3"},
        {RadioSetting::CWMode, 0, "CWMode0", "", "CW keying for radio 1"},
        {RadioSetting::PSKXcvrMode, 1, "PSKXcvrMode1", "USB", "PSK transceiver mode for radio 2"},
        {RadioSetting::RTTYModulation, 3, "RTTYModulation3", "AFSK LSB",
         "RTTY modulation for radio 4"},
        {RadioSetting::RTTYOptimalOffset, 0, "RTTYOptimalOffset0", "2210",
         "RTTY optimal offset for radio 1"},
        {RadioSetting::PhonePTT, 1, "PhonePTT1", "0",
         "check to assert PTT during Phone transmission by radio 2"},
        {RadioSetting::InputSoundcard, 0, "InputSoundcard0", "",
         "PSK & RTTY reception soundcard for radio 1"},
        {RadioSetting::PhoneStartupMacro, 3, "PhoneStartupMacro3", "",
         "Phone startup macro for radio 4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        const platform::SettingKey key = radioKey(c.setting, c.radio);
        EXPECT_EQ(key.section, "MultiRadio");
        EXPECT_EQ(key.name, c.key);
        EXPECT_EQ(key.fallback, c.fallback);
        EXPECT_EQ(radioTooltip(c.setting, c.radio), c.tooltip);
    }
    // Every stored default of a selector is one of its entries, but the PSK mode's.
    EXPECT_FALSE(pskXcvrModeEntries().contains(radioKey(RadioSetting::PSKXcvrMode, 0).fallback));
    // A default missing from its list could not be selected for a radio that has nothing stored.
    EXPECT_TRUE(modulationEntries().contains(radioKey(RadioSetting::RTTYModulation, 0).fallback));
    EXPECT_TRUE(rttyXcvrModeEntries().contains(radioKey(RadioSetting::RTTYXcvrMode, 0).fallback));
    EXPECT_TRUE(portEntries().contains(radioKey(RadioSetting::CWPort, 0).fallback));
    // 65 is "none" plus com1 to com64.
    EXPECT_EQ(portEntries().size(), 65);
    EXPECT_EQ(portEntries().last(), "com64");
    // The nine include the empty first entry, which is the default of CWMode.
    EXPECT_EQ(cwKeyingEntries().size(), 9);
}

TEST(RadioSettings, CwKeyingAndPortMapping)
{
    // Mixed case must match, but "winkey " with its trailing blank must not: the text is lowered,
    // never trimmed.
    const std::pair<const char *, std::optional<qint16>> cases[] = {
        {"serial port RTS", 0}, {"Serial Port DTR", 1}, {"parallel port", 2},
        {"Xcvr Ctrl App", 3},   {"WINKEY", 4},         {"external modem", 6},
        {"PTT port RTS", 7},    {"PTT Port DTR", 8},   {"", std::nullopt},
        {"x", std::nullopt},    {"winkey ", std::nullopt},
    };
    for (const auto &[text, button] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(cwKeyingButton(text), button);
    }
    EXPECT_EQ(cwPortChoice("NONE"), "");
    EXPECT_EQ(cwPortChoice("com5"), "com5");
}

TEST(RadioSettings, PskModeAndModulationMapping)
{
    // Unlike CW keying, case counts here: "DIGU" gives 4 and "digu" nothing. "USB" is the stored
    // default and must leave the live mode alone.
    const std::pair<const char *, std::optional<qint16>> modes[] = {
        {"SSB", 0},    {"RTTY", 1},  {"RTTY-R", 2}, {"DATA-L", 3},       {"PKT", 3},
        {"DIGL", 3},   {"DATA-U", 4}, {"PKT-R", 4}, {"DIGU", 4},         {"USB", std::nullopt},
        {"", std::nullopt}, {"digu", std::nullopt},
    };
    for (const auto &[text, button] : modes) {
        SCOPED_TRACE(text);
        EXPECT_EQ(pskModeButton(text), button);
    }
    // All four entries are pinned, since their buttons 0, 2, 1, 3 do not follow the entry order;
    // -1 and 4 are the nearest values outside the table.
    EXPECT_EQ(modulationTarget(0), (ModulationTarget{0, 0, 0}));
    EXPECT_EQ(modulationTarget(1), (ModulationTarget{2, 0, 0}));
    EXPECT_EQ(modulationTarget(2), (ModulationTarget{1, 1, 1}));
    EXPECT_EQ(modulationTarget(3), (ModulationTarget{3, 3, 1}));
    EXPECT_EQ(modulationTarget(-1), std::nullopt);
    EXPECT_EQ(modulationTarget(4), std::nullopt);
}

TEST(RadioSettings, RttyTransceiverModeRules)
{
    struct Case
    {
        const char *text;
        qint32 version;
        bool listed;
        std::optional<QString> choice;
    };
    // LSB, PKT-R and DATA-U pass even with an old version and an empty list. The DIGU rows sit on
    // both sides of the 1122 limit and vary the list separately, so that each condition is seen to
    // force the fallback by itself.
    const Case cases[] = {
        {"LSB", 1000, false, "LSB"},       {"PKT-R", 1000, false, "PKT-R"},
        {"DATA-U", 1000, false, "DATA-U"}, {"DIGU", 1121, true, "RTTY-R"},
        {"DIGU", 1122, false, "RTTY-R"},   {"DIGU", 1122, true, "DIGU"},
        {"DIGL", 1121, true, "RTTY"},      {"DIGL", 1200, true, "DIGL"},
        {"", 1200, true, std::nullopt},    {"rtty", 1200, true, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.version));
        EXPECT_EQ(rttyXcvrModeChoice(c.text, c.version, [&](const QString &) { return c.listed; }),
                  c.choice);
    }
}

TEST(RadioSettings, ReportedRadios)
{
    // "4" is passed on although there are only four radios, 0 to 3; just -1 and texts that are no
    // number give nullopt.
    const std::pair<const char *, std::optional<qint16>> cases[] = {
        {"0", 0}, {"3", 3}, {" 2 ", 2}, {"4", 4}, {"-1", std::nullopt}, {"", std::nullopt},
        {"x", std::nullopt},
    };
    for (const auto &[text, radio] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(reportedRadio(text), radio);
    }
}
