/*
 * Table-driven checks of the conversions between mode codes, modulation indices, operating modes
 * and the values derived from them. Each test walks an array of rows that pair an input with its
 * expected results, and SCOPED_TRACE names the row in a failure message. The rows also cover
 * values just outside the valid ranges, so refusal is tested along with acceptance. The tests call
 * only constexpr functions and share no mutable state, so their order does not matter.
 */
#include "common/SharedTypes.h"

#include <gtest/gtest.h>
#include <string>

namespace common {
namespace {

using Modulation = PskModeCode::Modulation;

// One engine code and what parse() should make of it. The defaults let a refused code give just
// name, code and false; its other fields are never compared.
struct CodeRow
{
    const char *name;
    int code;
    bool known;
    PskVariant variant = PskVariant::PSK31;
    Modulation modulation = Modulation::Bpsk;
    bool qpsk = false;
    bool lsb = false;
    bool tune = false;
    double baud = 0.0;
};

// QPSK is exactly the modulations 1 and 2: the tune codes 3 and 4 send a
// carrier, and nothing above 4 within a speed is a code at all.
const CodeRow kCodes[] = {
    {"bpsk31", 0, true, PskVariant::PSK31, Modulation::Bpsk, false, false, false, 31.25},
    {"qpsk31_usb", 1, true, PskVariant::PSK31, Modulation::QpskUsb, true, false, false, 31.25},
    {"qpsk31_lsb", 2, true, PskVariant::PSK31, Modulation::QpskLsb, true, true, false, 31.25},
    {"tune", 3, true, PskVariant::PSK31, Modulation::Tune, false, false, true, 31.25},
    {"tune_with_id", 4, true, PskVariant::PSK31, Modulation::TuneId, false, false, true, 31.25},
    {"bpsk63", 8, true, PskVariant::PSK63, Modulation::Bpsk, false, false, false, 62.5},
    {"qpsk63_usb", 9, true, PskVariant::PSK63, Modulation::QpskUsb, true, false, false, 62.5},
    {"qpsk63_lsb", 10, true, PskVariant::PSK63, Modulation::QpskLsb, true, true, false, 62.5},
    {"bpsk125", 16, true, PskVariant::PSK125, Modulation::Bpsk, false, false, false, 125.0},
    {"qpsk125_usb", 17, true, PskVariant::PSK125, Modulation::QpskUsb, true, false, false, 125.0},
    {"qpsk125_lsb", 18, true, PskVariant::PSK125, Modulation::QpskLsb, true, true, false, 125.0},
    {"bpsk_lsb_is_no_engine_code", 5, false},
    {"unused_low_bits_6", 6, false},
    {"unused_low_bits_7", 7, false},
    {"tune_takes_no_speed_offset_63", 11, false},
    {"tune_id_takes_no_speed_offset_125", 20, false},
    {"no_fourth_speed", 24, false},
    {"negative", -1, false},
};

TEST(PskModeCode, ParsesEveryEngineCodeAndRefusesTheRest)
{
    for (const CodeRow &row : kCodes) {
        SCOPED_TRACE(row.name);
        const std::optional<PskModeCode> mode = PskModeCode::parse(row.code);
        // A mismatch here ends the whole test, so the rows after it are not checked in that run.
        // The EXPECT lines below let the loop go on.
        ASSERT_EQ(mode.has_value(), row.known);
        // A refused code has no value to dereference.
        if (!mode)
            continue;
        EXPECT_EQ(mode->variant(), row.variant);
        EXPECT_EQ(mode->modulation(), row.modulation);
        EXPECT_EQ(mode->qpsk(), row.qpsk);
        EXPECT_EQ(mode->lsb(), row.lsb);
        EXPECT_EQ(mode->tune(), row.tune);
        // The rates are 31.25 doubled once or twice, for example 31.25 * 4 = 125 for code 16.
        EXPECT_DOUBLE_EQ(mode->baud(), row.baud);
        EXPECT_EQ(mode->code(), row.code); // what is parsed goes back out unchanged
    }
}

// Goes through fromModulationIndex() and back out through code(). BpskLsb has index 5, which is no
// engine code, so it must first become Bpsk: with PSK63 that gives 8 * 1 + 0 = 8. For the tune
// entries the constructor drops the variant, so Tune with PSK125 gives 3 and not 8 * 2 + 3 = 19.
TEST(PskModeCode, ModulationIndexOfTheSettingsBecomesTheEngineCode)
{
    const struct
    {
        const char *name;
        PskModulation index;
        PskVariant variant;
        int code;
    } kRows[] = {
        {"bpsk_usb_31", PskModulation::BpskUsb, PskVariant::PSK31, 0},
        {"bpsk_lsb_goes_as_bpsk", PskModulation::BpskLsb, PskVariant::PSK63, 8},
        {"qpsk_usb_63", PskModulation::QpskUsb, PskVariant::PSK63, 9},
        {"qpsk_lsb_125", PskModulation::QpskLsb, PskVariant::PSK125, 18},
        {"tune_ignores_the_variant", PskModulation::Tune, PskVariant::PSK125, 3},
        {"tune_id_ignores_the_variant", PskModulation::TuneId, PskVariant::PSK63, 4},
    };
    for (const auto &row : kRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PskModeCode::fromModulationIndex(row.index, row.variant).code(), row.code);
    }
}

// The rows run from -1 to 6, one step beyond each end of the valid indices 0 to 5.
TEST(OperatingMode, IndexGivesFamilyVariantAndName)
{
    const struct
    {
        qint16 mode;
        ModeFamily family;
        std::optional<PskVariant> variant;
        // A std::string makes the comparison with the returned const char * compare text, not
        // addresses.
        std::string name;
    } kRows[] = {
        {OperatingMode::NoMode, ModeFamily::None, std::nullopt, ""},
        {OperatingMode::PSK31, ModeFamily::PSK, PskVariant::PSK31, "PSK31"},
        {OperatingMode::RTTY, ModeFamily::RTTY, std::nullopt, "RTTY"},
        {OperatingMode::PSK63, ModeFamily::PSK, PskVariant::PSK63, "PSK63"},
        {OperatingMode::CW, ModeFamily::CW, std::nullopt, "CW"},
        {OperatingMode::Phone, ModeFamily::Phone, std::nullopt, "Phone"},
        {OperatingMode::PSK125, ModeFamily::PSK, PskVariant::PSK125, "PSK125"},
        {6, ModeFamily::None, std::nullopt, ""},
    };
    for (const auto &row : kRows) {
        SCOPED_TRACE(row.mode);
        EXPECT_EQ(familyOf(row.mode), row.family);
        // Needs no column of its own: a mode is a PSK mode exactly when its family is PSK.
        EXPECT_EQ(isPskMode(row.mode), row.family == ModeFamily::PSK);
        EXPECT_EQ(pskVariantOf(row.mode), row.variant);
        EXPECT_EQ(operatingModeName(row.mode), row.name);
    }
}

} // namespace
} // namespace common
