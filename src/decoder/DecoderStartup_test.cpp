// The command line and the settings file as the program reads them at start.
#include "decoder/DecoderCommandLine.h"
#include "decoder/DecoderSettings.h"
#include "decoder/DecoderSettingsFile.h"
#include "decoder/SoundDevices.h"

#include "platform/AudioDevices.h"
#include "platform/FakeAudioHost.h"
#include "platform/SettingsStore.h"
#include "platform/WaveIn.h"
#include "platform/WaveInClock.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace decoder {
namespace {

// Checks the option count and the handle separately, since a malformed handle gives 0 while its
// "-h" still counts.
TEST(DecoderCommandLine, OptionsAndHandle)
{
    struct Row
    {
        const char *line;
        int options;
        quint32 host;
    };
    // "-h123456789" has nine digits, one too many, and "-h12G4" contains a character that is not
    // hexadecimal, so both give 0. The eight digits of "-hFFFFFFFF" fill the 32 bits exactly, and
    // lower case reads like upper case.
    const Row rows[] = {
        {"-r -a -h001A2B", 3, 0x1A2B},
        {"-h 1A2B", 1, 0},
        {"x-ray", 1, 0},
        {"-r -a -h123456789", 3, 0},
        {"-r -a -hFFFFFFFF", 3, 0xFFFFFFFF},
        {"-r -a -h1a2b", 3, 0x1A2B},
        {"-h12G4", 1, 0},
        {"", 0, 0},
        {"-", 0, 0},
    };
    for (const Row &row : rows) {
        const DecoderCommandLine parsed = ScanCommandLine(QString::fromLatin1(row.line));
        EXPECT_EQ(parsed.OptionCount, row.options) << row.line;
        EXPECT_EQ(parsed.HostWindow, row.host) << row.line;
    }
}

// Gives each test its own temporary directory, settings file and record, as googletest builds a
// new fixture object for every test.
class StartupSettings : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Declared after dir because its path comes from it; members are built in this order and
    // destroyed in reverse, so the store goes before the directory is removed.
    platform::SettingsStore store{dir.filePath("sorrelin.ini")};
    DecoderSettings s;

    // Loads without an input set and with no output names, so tests of plain values need no audio
    // host.
    void load() { LoadDecoderSettings(s, store, nullptr, {}); }
    void set(const platform::SettingKey &key, const char *value)
    {
        store.setValue(key, QString::fromLatin1(value));
    }
};

TEST_F(StartupSettings, EmptyFileGivesTheDefaults)
{
    s.MarkTone = 1.0; // not left from the record's own start values
    s.DisplayWidth = 200;
    load();
    EXPECT_EQ(s.MarkTone.load(), 2125.0);
    EXPECT_EQ(s.SpaceTone.load(), 2295.0);
    EXPECT_EQ(s.BaudIndex.load(), 0);
    EXPECT_EQ(s.SampleRate.load(), 12000);
    EXPECT_EQ(s.TxMode.load(), TxModes::Afsk);
    EXPECT_EQ(s.DecodeMode.load(), Mode::Flutter);
    EXPECT_EQ(s.DisplayWidth.load(), 331);
    EXPECT_EQ(s.SquelchOn.load(), 1);
    EXPECT_EQ(s.AfcOff.load(), 0);
    EXPECT_EQ(s.fskPortName(), "NONE");
    EXPECT_EQ(s.pttPortName(), "NONE");
    EXPECT_EQ(s.markPolarity(), QLatin1Char('H'));
    // The window position is not part of DecoderSettings, so these keys are read straight from the
    // store.
    EXPECT_EQ(ProfileInt(store, SorrelinSettings::left), 88);
    EXPECT_EQ(ProfileInt(store, SorrelinSettings::top), 116);
    EXPECT_EQ(ProfileInt(store, SorrelinSettings::right), 688);
    EXPECT_EQ(ProfileInt(store, SorrelinSettings::bottom), 566);
}

// Covers the limits from both sides: a value just outside is corrected, one exactly on the limit
// is kept.
TEST_F(StartupSettings, OutOfRangeValuesAreCorrected)
{
    struct Row
    {
        // A reference is enough here, because the keys are static members that outlive the table.
        const platform::SettingKey &key;
        const char *value;
        // The fields are atomics of different types; reading each through a function that returns
        // double lets one column serve them all.
        std::function<double(const DecoderSettings &)> field;
        double expected;
    };
    const auto mark = [](const DecoderSettings &d) { return d.MarkTone.load(); };
    const auto space = [](const DecoderSettings &d) { return d.SpaceTone.load(); };
    const auto width = [](const DecoderSettings &d) { return double(d.DisplayWidth.load()); };
    const auto rate = [](const DecoderSettings &d) { return double(d.SampleRate.load()); };
    const auto baud = [](const DecoderSettings &d) { return double(d.BaudIndex.load()); };
    const auto txMode = [](const DecoderSettings &d) { return double(d.TxMode.load()); };
    const auto squelch = [](const DecoderSettings &d) { return double(d.SquelchOn.load()); };
    using K = SorrelinSettings;
    // For the tones, 3000 is one above the limit, -5 becomes a huge unsigned number, and "x"
    // parses as 0, below 650; each falls back to the default. Baud index 7 appears twice because
    // the index is kept while the rate falls back to 12000.
    const Row rows[] = {
        {K::Markfrequency, "3000", mark, 2125},   {K::Markfrequency, "-5", mark, 2125},
        {K::Markfrequency, "2999", mark, 2999},   {K::Markfrequency, "650", mark, 650},
        {K::Spacefrequency, "600", space, 2295},  {K::Spacefrequency, "x", space, 2295},
        {K::FFTDisplay, "50", width, 115},        {K::FFTDisplay, "400", width, 331},
        {K::BaudRate, "7", rate, 12000},          {K::BaudRate, "7", baud, 7},
        {K::BaudRate, "2", rate, 19800},          {K::TXmode, "9", txMode, 0},
        {K::TXmode, "4", txMode, 4},              {K::SquelchState, "2", squelch, 1},
    };
    for (const Row &row : rows) {
        // A separate store and record for each row keep the key set by one row from affecting the
        // next; the other keys read as their defaults.
        QTemporaryDir rowDir;
        platform::SettingsStore rowStore(rowDir.filePath("sorrelin.ini"));
        rowStore.setValue(row.key, QString::fromLatin1(row.value));
        DecoderSettings d;
        LoadDecoderSettings(d, rowStore, nullptr, {});
        EXPECT_EQ(row.field(d), row.expected) << qPrintable(row.key.name) << " " << row.value;
    }
}

// Loads three times into the same record, so each step also shows that the result of the one
// before is replaced.
TEST_F(StartupSettings, DeviceNamesAreLookedUp)
{
    // The audio devices and the clock come before the set constructed from them, so they are also
    // destroyed after it.
    platform::AudioDevices audio(std::make_unique<platform::FakeAudioHost>());
    platform::VirtualWaveInClock clock;
    platform::WaveInDevices devices(audio, clock);
    set(SorrelinSettings::RXnameid, "Mic B");
    set(SorrelinSettings::TXnameid, "Out C");
    LoadDecoderSettings(s, store, &devices, audio.outputNames());
    EXPECT_EQ(s.InputDevice.load(), 1);
    EXPECT_EQ(s.OutputDevice.load(), 2);

    set(SorrelinSettings::RXnameid, "Nope");
    set(SorrelinSettings::TXnameid, "Nope");
    LoadDecoderSettings(s, store, &devices, audio.outputNames());
    // RXid and TXid are missing from the file and default to 0, yet the result is kNoDevice: an
    // unknown name does not fall back to the stored number.
    EXPECT_EQ(s.InputDevice.load(), kNoDevice);
    EXPECT_EQ(s.OutputDevice.load(), kNoDevice);

    set(SorrelinSettings::RXnameid, "loopback");
    // The input now takes the branch that adds a virtual device, while the output name is still
    // "Nope".
    LoadDecoderSettings(s, store, &devices, audio.outputNames());
    EXPECT_EQ(s.InputDevice.load(), 2) << "added after the two real inputs";
}

TEST(PaddedNumber, Digits)
{
    // The three cases are padding by several zeros, a number that already fills its width, and
    // padding by one zero.
    EXPECT_EQ(PaddedNumber(88, 5), "00088");
    EXPECT_EQ(PaddedNumber(2125, 4), "2125");
    EXPECT_EQ(PaddedNumber(115, 4), "0115");
}

} // namespace
} // namespace decoder
