/*
 * Checks the macro language's free functions against literal cases: scanning text into commands
 * and character codes, matching commands to the keyword table, and building error messages,
 * substitutions and popup texts. The scan tests pass scanMacro a text, a run flag and a handler;
 * the handler gets a recognised command, may append to the output, and returns an outcome that
 * lets the scan go on or ends it. The tests share no state and can run in any order.
 */
#include "macros/MacroLanguage.h"

#include <gtest/gtest.h>

namespace {

using namespace macros;

// A handler that takes every command: nothing in run, its echo in preview;
// "fail" and "die" end the scan as a failing step and a fatal error would.
CommandHandler echo(bool run, QStringList *seen = nullptr)
{
    // Both captures are by value, so the handler outlives this call; a list passed in seen must
    // itself outlive the scan.
    return [run, seen](const ScannedCommand &command, QString &output) {
        if (seen)
            seen->append(QLatin1String(commandTable()[std::size_t(command.entry)].keyword));
        if (!run)
            output += QLatin1Char('<') + command.cmd + QLatin1Char('>');
        return CommandOutcome::done();
    };
}

TEST(MacroScan, TextCommandsAndCodes)
{
    // A doubled "<" stands for one literal "<", and "<>" vanishes. A decimal code becomes its
    // character in a run but stays as typed in a preview, leading zeros included: "<0255>" gives
    // QChar(255) or "<0255>".
    const struct
    {
        const char *input;
        QString run;
        QString preview;
    } cases[] = {
        {"a > b", "a > b", "a > b"},
        {"<<mycall>", "<mycall>", "<mycall>"},
        {"x<<", "x<", "x<"},
        {"<>", "", ""},
        {"<65>", "A", "<65>"},
        {"<0255>", QString(QChar(255)), "<0255>"},
        {"<13><10>", "\r\n", "\r\n"},
        {"<MyCall>x", "x", "<mycall>x"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        const ScanResult run = scanMacro(QString::fromLatin1(c.input), true, echo(true));
        // ASSERT leaves the whole test at the first failed scan, so later cases are not tried
        // after it.
        ASSERT_TRUE(run.ok());
        EXPECT_EQ(run.output, c.run);
        const ScanResult preview = scanMacro(QString::fromLatin1(c.input), false, echo(false));
        ASSERT_TRUE(preview.ok());
        EXPECT_EQ(preview.output, c.preview);
    }
}

TEST(MacroScan, FatalErrors)
{
    // Codes are judged by value after any leading zeros, and twenty nines must not wrap into the
    // valid range. A sign or a blank makes the text a command name, kept untrimmed but lowercased
    // in the message: "<FOO>" reports foo.
    const struct
    {
        const char *input;
        const char *error;
    } cases[] = {
        {"x<<<", "malformed command"},
        {"<", "malformed command"},
        {"x<", "< without matching >"},
        {"<256>", "control code larger than 255"},
        {"a<0>b", "control code 0 is reserved"},
        {"<000>", "control code 0 is reserved"},
        {"<00000000000000000000300>", "control code larger than 255"},
        {"<99999999999999999999>", "control code larger than 255"},
        {"<-1>", "unknown command: -1"},
        {"< mycall>", "unknown command:  mycall"},
        {"<ab>", "unknown command: ab"},
        {"<FOO>", "unknown command: foo"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        const ScanResult result = scanMacro(QString::fromLatin1(c.input), true, echo(true));
        EXPECT_EQ(result.ending, CommandOutcome::Fatal);
        EXPECT_EQ(result.errorText, QString::fromLatin1(c.error));
        // Text before the fault is dropped too: "a<0>b" yields no "a".
        EXPECT_TRUE(result.output.isEmpty());
    }
    // Length alone is no error; ten leading zeros still leave the value 255.
    EXPECT_TRUE(scanMacro("<0000000000255>", true, echo(true)).ok());
}

TEST(MacroScan, HandlerOutcomesEndTheScan)
{
    int calls = 0;
    const CommandHandler handler = [&calls](const ScannedCommand &command, QString &) {
        ++calls;
        if (command.cmd == QLatin1String("stop"))
            return CommandOutcome::failed(13);
        return CommandOutcome::done();
    };
    // <start> is the first call, "a" is plain text, and <stop> is the second call, which fails
    // with 13. The rest after its ">" comes back unscanned, so the last <start> is not counted.
    const ScanResult result = scanMacro("<start>a<stop>rest<start>", true, handler);
    EXPECT_EQ(result.ending, CommandOutcome::Failed);
    EXPECT_EQ(result.errorNumber, 13);
    EXPECT_EQ(result.remaining, "rest<start>");
    EXPECT_EQ(calls, 2);

    // A ">" past the 16-bit positions is a failure, not a command.
    const ScanResult far = scanMacro("<" + QString(40000, 'x') + ">", true, handler);
    // Here ">" stands at index 40001, beyond the 16-bit maximum of 32767.
    EXPECT_EQ(far.ending, CommandOutcome::Failed);
    EXPECT_EQ(far.errorNumber, kErrorOverflow);
}

// A NUL that is not a triple's would make the sender take the next two
// characters as a start, stop or speed code.
TEST(MacroScan, OnlyTriplesCarryNuls)
{
    const QString nul(QChar(0));
    const CommandHandler handler = [&nul](const ScannedCommand &command, QString &output) {
        if (command.cmd == QLatin1String("start"))
            output += controlTriple(19);
        else if (command.cmd == QLatin1String("stop"))
            output += controlTriple(17);
        else
            output += nul + QChar(19) + nul + QLatin1String("v"); // a field or a file's bytes
        return CommandOutcome::done();
    };
    const ScanResult result = scanMacro(nul + "a<start>b" + nul + "<qth><stop>c" + nul, true,
                                        handler);
    ASSERT_TRUE(result.ok());
    // The single NULs are gone, whether they came from the text or from the handler, while the
    // character 19 between two of them stays as plain text. Both control triples pass whole.
    EXPECT_EQ(result.output, "a" + controlTriple(19) + "b" + QChar(19) + "v" + controlTriple(17)
                                 + "c");
}

TEST(MacroTable, OrderAndMatchKinds)
{
    // Adding or removing a command means changing this count.
    EXPECT_EQ(commandTable().size(), 148u);
    // Some keywords match as prefixes, so the longer one has to win: "lastqsocounter" finds
    // lastqsocount, while "lastqsonotes" falls back to lastqso. Others need the exact text:
    // "optoffset " with its trailing blank finds nothing.
    const struct
    {
        const char *cmd;
        const char *keyword; // nullptr: unknown
    } cases[] = {
        {"lastqsocounter", "lastqsocount"}, {"lastqsonotes", "lastqso"},
        {"bandwidth", "band"},              {"greetings", "greeting"},
        {"greeting_abbrev", "greeting_abbrev"},
        {"clear_receive_pane: 1", "clear_receive_pane:"},
        {"clear_receive_pane", "clear_receive_pane"},
        {"rotatesp ", "rotatesp"},          {"log_eqsl_qso: audio", "log_"},
        {"log_qrz_qso", "log_"},            {"spot_local", "spot_cluster"},
        {"spot_cluster", "spot_cluster"},   {"saycallsignx", "saycallsign"},
        {"optoffsetdisableafc", "optoffsetdisableafc"},
        {"spot_localx", nullptr},           {"log_eqsl_qsos", nullptr},
        {"optoffset ", nullptr},            {"file:name.txt", nullptr},
        {"focus:call", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cmd);
        const int entry = findCommand(QString::fromLatin1(c.cmd));
        if (!c.keyword) {
            EXPECT_EQ(entry, -1);
            continue;
        }
        // Stops before a -1 is cast to a huge unsigned index below.
        ASSERT_GE(entry, 0);
        EXPECT_STREQ(commandTable()[std::size_t(entry)].keyword, c.keyword);
    }
    // Case does not matter, but the ": file" form does not count as logging.
    EXPECT_TRUE(isLoggingCommand("LOG_LOTW_EQSL_QSO"));
    EXPECT_FALSE(isLoggingCommand("log_qso: file"));
}

TEST(MacroTexts, ErrorMessagesSubstitutionAndCuts)
{
    // Numbers are one-based in groups of eight, each group running from F5 to F12: 12 is 8 + 4,
    // the fourth key of the ALT group, hence F8. Numbers 0 and 37 lie outside the range and give
    // no message.
    EXPECT_EQ(macroErrorMessage(1, "x"), "Error in macro activated by F5: x");
    EXPECT_EQ(macroErrorMessage(12, "x"), "Error in macro activated by ALT F8: x");
    EXPECT_EQ(macroErrorMessage(24, "unknown command: foo"),
              "Error in macro activated by SHIFT F12: unknown command: foo");
    EXPECT_EQ(macroErrorMessage(32, "x"), "Error in macro activated by ALT SHIFT F12: x");
    EXPECT_EQ(macroErrorMessage(34, "x"), "Error in RTTY startup macro: x");
    EXPECT_EQ(macroErrorMessage(36, "x"), "Error in Phone startup macro: x");
    EXPECT_EQ(macroErrorMessage(0, "x"), std::nullopt);
    EXPECT_EQ(macroErrorMessage(37, "x"), std::nullopt);

    // With the flag true a blank value is appended as it is; with false it shows as the field's
    // own name in brackets. A value with visible text keeps its outer blanks.
    EXPECT_EQ(computeSubstitution("name", true, "a", "  "), "a  ");
    EXPECT_EQ(computeSubstitution("name", false, "a", "  "), "a<name>");
    EXPECT_EQ(computeSubstitution("name", false, "a", " Bo "), "a Bo ");
    EXPECT_EQ(computeSubstitution("name", true, "a", ""), "a");

    // 9 becomes N either way; the flag chooses T or the letter O for 0.
    EXPECT_EQ(cutNumbers("599", true), "5NN");
    EXPECT_EQ(cutNumbers("100", true), "1TT");
    EXPECT_EQ(cutNumbers("100", false), "1OO");
    EXPECT_EQ(removeDegrees(QString("12") + QChar(176) + "C"), "12C");
}

TEST(MacroLanguage, PopupLineEndsTextAndExtent)
{
    // A lone CR gains an LF and a lone LF is dropped, so "\n\r\r\n" ends as two full line ends.
    const struct
    {
        const char *in, *out;
    } lineEnds[] = {{"a\r\nb", "a\r\nb"}, {"a\rb", "a\r\nb"}, {"a\nb", "ab"},
                    {"\n\r\r\n", "\r\n\r\n"}, {"", ""}};
    for (const auto &c : lineEnds)
        EXPECT_EQ(insertLF(c.in), c.out) << c.in;

    const QString hint = "\r\n\r\n{control-click to edit this macro}";
    EXPECT_EQ(explanationText("CQ\rde"), "CQ\r\nde" + hint);
    // 10000 characters are still shown and 10001 are not; the hint follows in both cases.
    EXPECT_EQ(explanationText(QString(10000, 'x')), QString(10000, 'x') + hint);
    EXPECT_EQ(explanationText(QString(10001, 'x')), "[too large to display!]" + hint);

    // Ten units a character.
    const auto widthOf = [](const QString &s) { return 10.0 * double(s.size()); };
    const struct
    {
        const char *text;
        qint64 maxWidth, width, rows;
    } extents[] = {
        {"", 1000, 20, 1},
        {"ab\r\nabcd", 1000, 60, 2},
        // 120 wide in 100: one more row for the wrap, and one for the part.
        {"a\r\n0123456789", 100, 100, 4},
        // 250 wide in 100: 250 \ 100 + 1 more rows.
        {"01234567890123456789012", 100, 100, 4},
    };
    for (const auto &c : extents) {
        SCOPED_TRACE(c.text);
        const PopupExtent e = popupExtent(c.text, c.maxWidth, widthOf);
        EXPECT_EQ(e.width, c.width);
        EXPECT_EQ(e.rows, c.rows);
    }
}

} // namespace
