/*
 * Checks the command table, the stored profiles and the command line parser without running an
 * engine. Commands go through dispatch() and the tests compare the returned reports and actions,
 * then the parameters kept for later calls. Profile tests write to a temporary folder and read
 * back through a new EngineProfiles object.
 */
#include "rttyengine/EngineCommands.h"
#include "rtty/protocol/EngineProtocol.h"
#include "rttyengine/EngineSettings.h"
#include "rttyengine/RttyEngine.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rttyengine;
using Reports = std::vector<std::pair<int, qint32>>;

TEST(EngineCommands, ParametersAreKeptAndReportedWithTheSwitchLast)
{
    EngineCommands commands;
    EXPECT_TRUE(commands.dispatch(Command::RXM_SET_SWITCH, 0x20208).reports.empty());
    // Speeds snap to the nearest one keyed: 11000 lies above them all and becomes 7500, while 4700
    // becomes 4545.
    EXPECT_EQ(commands.dispatch(Command::RXM_SET_SPEED, 11000).reports,
              (Reports{{Report::MMTTY_SPEED, 7500}}));
    EXPECT_EQ(commands.dispatch(Command::RXM_SET_SPEED, 4700).reports,
              (Reports{{Report::MMTTY_SPEED, 4545}}));
    commands.dispatch(Command::RXM_SET_MARK, 1275);
    commands.dispatch(Command::RXM_SET_SPACE, 1445);
    // The order matters as well as the values; the shift of 170 is 1445 less 1275 and was never
    // set directly.
    EXPECT_EQ(commands.dispatch(Command::RXM_REQUEST_PARAMETERS, 0).reports,
              (Reports{{Report::MMTTY_SPEED, 4545},
                       {Report::MMTTY_MARK, 1275},
                       {Report::MMTTY_SPACE, 1445},
                       {Report::MMTTY_SHIFT, 170},
                       {Report::MMTTY_SWITCH, 0x20208}}));

    // Shift in the high half, mark in the low half. Only the transmit tones change.
    commands.dispatch(Command::RXM_SET_DEFAULT_FREQ, 200 * 65536 + 2000);
    EXPECT_EQ(commands.parameters().txMark, 2000);
    EXPECT_EQ(commands.parameters().txShift, 200);
    commands.dispatch(Command::RXM_SET_DEFAULTS, 0);
    EXPECT_EQ(commands.parameters().rxMark, 2125);
    EXPECT_EQ(commands.parameters().rxSpace, 2295);
}

TEST(EngineCommands, OutOfRangeValuesAndOtherCodesAreOnlyLogged)
{
    // Several rows fail for one part only: 170 × 65536 + 50 has a valid shift but a mark below
    // 100, and -1 splits into a mark of 65535. Profile 16 falls outside both the load and the
    // store range.
    const struct
    {
        int code;
        qint32 value;
    } rows[] = {
        {Command::RXM_SET_MARK, 0},       {Command::RXM_SET_SPACE, 99999},
        {Command::RXM_SET_SPEED, -5},     {Command::RXM_SET_DEFAULT_FREQ, -1},
        {Command::RXM_SET_DEFAULT_FREQ, 170 * 65536 + 50}, {Command::RXM_PTT, 3},
        {Command::RXM_CHAR, 0x10000},     {Command::RXM_PROFILE, 16},
        {Command::RXM_PROFILE, -1},       {Command::RXM_SUSPEND, 2},
        {Command::RXM_SET_NOTCH, 50},     {Command::RXM_SOUND_SOURCE, 3},
        {99, 0},
    };
    for (const auto &row : rows) {
        // New commands for each row, so the comparison with the earlier parameters shows the
        // effect of that row alone.
        EngineCommands commands;
        const EngineParameters before = commands.parameters();
        const EngineOutcome out = commands.dispatch(row.code, row.value);
        EXPECT_TRUE(out.reports.empty()) << row.code;
        ASSERT_EQ(out.actions.size(), 1u) << row.code;
        EXPECT_EQ(out.actions[0].first, EngineAction::Log) << row.code << " " << row.value;
        EXPECT_EQ(commands.parameters(), before) << row.code;
    }
    EngineCommands commands;
    EXPECT_EQ(commands.dispatch(Command::RXM_CHAR, 216).actions[0].second, qint32(u'0'));
    // 65539 is 65536 + 3, so it stores profile 3 where a plain 3 would load it.
    EXPECT_EQ(commands.dispatch(Command::RXM_PROFILE, 65539).actions[0],
              std::make_pair(EngineAction::StoreProfile, qint32(3)));
}

TEST(EngineProfiles, StoredProfilesComeBackAndNamesStayData)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("mmtty-profiles.ini");
    EngineProfiles profiles(path);
    // A profile that was never stored comes back empty instead of as defaults.
    EXPECT_FALSE(profiles.profile(3));
    EngineParameters p;
    p.switchWord = 0x1234;
    p.speedCenti = 7500;
    p.txMark = 1275;
    ASSERT_TRUE(profiles.store(3, {QStringLiteral("Contest"), p}));
    // The name holds line breaks and a section header, which written raw could start a second
    // Profile3 section and replace the one stored above.
    ASSERT_TRUE(profiles.store(5, {QStringLiteral("Evil\r\n[Profile3]\nName=%1x"), {}}));
    const auto back = EngineProfiles(path).profile(3);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, "Contest");
    EXPECT_EQ(back->parameters, p);
    // The line breaks are gone, while the brackets, the equals sign and the percent sign come back
    // unchanged.
    EXPECT_EQ(EngineProfiles(path).profile(5)->name, "Evil[Profile3]Name=%1x");
    EXPECT_EQ(EngineProfiles::cleanName(QString(80, 'N')).size(), 63);
}

// With nothing set, the engine unshifts on space as its host's box does:
// fresh, and in a stored profile that names no switch word.
TEST(EngineCommands, AnEngineWithNoSettingsUnshiftsOnSpace)
{
    EngineCommands commands;
    // The switch word is the last report, which is why back() finds it.
    EXPECT_EQ(commands.dispatch(Command::RXM_REQUEST_PARAMETERS, 0).reports.back(),
              (std::pair<int, qint32>{Report::MMTTY_SWITCH, 1 << SwitchBit::USOS}));

    QTemporaryDir folder;
    const QString path = folder.filePath("mmtty-profiles.ini");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // No switch word is written, so the value read back has to come from the default.
    file.write("[Profile2]\nName=Old\nSpeed=4545\n");
    // Closing flushes the text to disk before the profile reader opens the same path.
    file.close();
    const auto old = EngineProfiles(path).profile(2);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->parameters.switchWord, 1 << SwitchBit::USOS);
}

TEST(EngineCommandLine, OnlyExactlyEightHexDigitsNameTheHost)
{
    // The refused rows each break one rule: too few digits, a sign or a prefix within the eight
    // characters, a zero handle, a host given twice, a missing value, a stray argument, or no
    // arguments. Case is free, and the handle may be joined to its option.
    const struct
    {
        QStringList arguments;
        std::optional<quint32> host;
    } rows[] = {
        {{"-t", "-h", "0000A0F2"}, 0xA0F2},
        {{"-t", "-a", "-h", "0000a0f2"}, 0xA0F2},
        {{"-m", "-h0000A0F2"}, 0xA0F2},
        {{"-r", "-h", "FEDCBA98"}, 0xFEDCBA98},
        {{"-m", "-h", "A0F2"}, std::nullopt},
        {{"-m", "-h", "+000A0F2"}, std::nullopt},
        {{"-m", "-h", "0x00A0F2"}, std::nullopt},
        {{"-m", "-h", "00000000"}, std::nullopt},
        {{"-m", "-h", "0000A0F2", "-h", "0000A0F3"}, std::nullopt},
        {{"-m", "-h"}, std::nullopt},
        {{"-m", "/tmp/x", "-h", "0000A0F2"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto &row : rows)
        EXPECT_EQ(parseEngineCommandLine(row.arguments), row.host)
            << row.arguments.join(' ').toStdString();
}

TEST(EngineCommands, ReceiverValuesAreKeptWithinTheirRanges)
{
    // Starting from source 2 makes the later switch to 1 a real change, which is needed for an
    // action to appear.
    EngineCommands commands({}, 2);
    EXPECT_EQ(commands.soundSource(), 2);
    const struct
    {
        int code;
        qint32 value;
        EngineAction action;
    } rows[] = {
        {Command::RXM_SET_SQUELCH, 1500, EngineAction::ReceiverChanged},
        {Command::RXM_SET_DISPLAY, 1 << 12, EngineAction::ReceiverChanged},
        {Command::RXM_SET_NOTCH, 2210, EngineAction::ReceiverChanged},
        {Command::RXM_SOUND_SOURCE, 1, EngineAction::SoundSourceChanged},
    };
    // The same object takes all the rows, so the values checked after the loop are what the whole
    // sequence left behind.
    for (const auto &row : rows) {
        const EngineOutcome out = commands.dispatch(row.code, row.value);
        ASSERT_FALSE(out.actions.empty()) << row.code;
        // Only the first action is compared, because the display word returns a second one.
        EXPECT_EQ(out.actions[0].first, row.action) << row.code;
    }
    // The 1500 sent above was cut to the upper limit; the -4 below is raised to the lower one.
    EXPECT_EQ(commands.parameters().squelch, 1000);
    commands.dispatch(Command::RXM_SET_SQUELCH, -4);
    EXPECT_EQ(commands.parameters().squelch, 0);
    EXPECT_EQ(commands.displayWord(), 1 << 12);
    EXPECT_EQ(commands.notch(), 2210);
    EXPECT_EQ(commands.soundSource(), 1);
    EXPECT_TRUE(commands.dispatch(Command::RXM_SOUND_SOURCE, 1).actions.empty()); // no change
    // The engine's window hears of the display word too.
    EXPECT_EQ(commands.dispatch(Command::RXM_SET_DISPLAY, 1 << 8).actions.back(),
              std::make_pair(EngineAction::DisplayChanged, qint32(1 << 8)));
    EXPECT_EQ(commands.dispatch(Command::RXM_SHOW_SETUP, 0).actions.back().first,
              EngineAction::ShowSetup);
}
