/*
 * Checks reading and writing of macro banks, text in which each slot takes two lines: a title with
 * optional tags, then the contents. The first tests try the pieces on literal strings: title tags,
 * line splitting and the check for text that is no bank. The later ones send whole banks through
 * readBank and writeBank, where those rules combine. The last test reads the installed sample
 * banks from the share folder, so it depends on files outside the test.
 */
#include "macros/MacroBankFile.h"
#include "macros/MacroLanguage.h"
#include "platform/AppFolders.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using namespace macros;

// One title line and the parse expected from it; an empty optional means the parser reports no
// value, which differs from a reported 0 or false.
struct TitleCase
{
    const char *line;
    const char *title;
    std::optional<qint32> font;
    std::optional<qint32> button;
    std::optional<bool> explain;
};

TEST(MacroBankFile, TitleLines)
{
    // Tags count only in the order font, button, explain: with button 7 before font 3, the font is
    // read and the button stays empty. An explain tag ahead of the font is passed over and explain
    // becomes true. A font value that is no number, or too large for 32 bits, gives 0. Without any
    // "<" explain stays empty.
    const TitleCase cases[] = {
        {"Hello", "Hello", {}, {}, {}},
        {"Hello<junk>", "Hello", {}, {}, true},
        {"<Font 255>", "", 255, {}, true},
        {"<font x>", "", 0, {}, true},
        {"A<font 255><explain False>", "A", 255, {}, false},
        {"A<explain False><font 255>", "A", 255, {}, true},
        {"A<font 255", "A", {}, {}, true},
        {"CQ<font 0><button 255><explain True>", "CQ", 0, 255, true},
        {"CQ<FONT -2147483633><BUTTON 65535><EXPLAIN false>", "CQ", -2147483633, 65535, false},
        {"CQ<button 7><font 3><explain False>", "CQ", 3, {}, false},
        {"CQ<explain 0>", "CQ", {}, {}, false},
        {"CQ<explain maybe>", "CQ", {}, {}, true},
        {"CQ<font 99999999999>", "CQ", 0, {}, true},
        {"a>b<explain False>", "ab", {}, {}, false},
        {"", "", {}, {}, {}},
    };
    for (const TitleCase &c : cases) {
        const TitleLine got = parseTitleLine(QString::fromLatin1(c.line));
        EXPECT_EQ(got.title, QString::fromLatin1(c.title)) << c.line;
        EXPECT_EQ(got.fontColor, c.font) << c.line;
        EXPECT_EQ(got.buttonColor, c.button) << c.line;
        EXPECT_EQ(got.explain, c.explain) << c.line;
    }
}

TEST(MacroBankFile, TitleLineWritten)
{
    // The two colours travel as one pair, so a title has both or neither. Line ends inside
    // contents become character codes, which keeps a slot's contents on a single line.
    EXPECT_EQ(formatTitleLine("CQ", true, std::pair{0, 255}), "CQ<font 0><button 255><explain True>");
    EXPECT_EQ(formatTitleLine("CQ", false, {}), "CQ<explain False>");
    EXPECT_EQ(encodeContents("a\r\nb\rc\nd"), "a<13><10>b<13>c<10>d");
}

TEST(MacroBankFile, LineEnds)
{
    // CR LF is one line end, but LF CR is two and leaves an empty line between. A final line end
    // adds no line. The second argument caps the count: with 2, "c" is dropped.
    EXPECT_EQ(splitBankLines("a\r\nb\rc\nd\r\n", 32), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(splitBankLines("a\nb\n\nc\n", 32), (QStringList{"a", "b", "", "c"}));
    EXPECT_EQ(splitBankLines("a\n\rb", 32), (QStringList{"a", "", "b"}));
    EXPECT_EQ(splitBankLines("a\r\n\r\nb", 32), (QStringList{"a", "", "b"}));
    EXPECT_EQ(splitBankLines("a\rb\rc", 2), (QStringList{"a", "b"}));
    EXPECT_TRUE(splitBankLines("", 32).isEmpty());
}

TEST(MacroBankFile, WhatIsNotABank)
{
    const struct
    {
        QByteArray bytes;
        const char *problem; // nullptr: a bank
    } cases[] = {
        {"CQ<explain True>\ncq de <mycall>\n", nullptr},
        {"CQ\t\xE9\x80\r\n", nullptr},
        {"<explain True>", nullptr},
        {"", "it holds no macro title"},
        {" \r\n\r\n", "it holds no macro title"},
        {QByteArray("CQ\0x", 4), "it holds bytes that are not text"},
        {"CQ\x1B[0m\r\n", "it holds bytes that are not text"},
        {"CQ\x7F", "it holds bytes that are not text"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        const std::optional<QString> problem = notABank(c.bytes);
        if (c.problem)
            EXPECT_EQ(problem, QString::fromLatin1(c.problem));
        else
            EXPECT_EQ(problem, std::nullopt);
    }
}

TEST(MacroBankFile, SlotsTakeLinesInPairs)
{
    // The first title line is broken; the second slot still reads its own.
    const std::vector<SlotRecord> records = readBank("A<font 255\r\nx\r\nB<explain False>\r\ny\r\nC");
    // Five lines make three records; the last title has no partner line, so its contents are
    // empty.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].title.title, "A");
    EXPECT_EQ(records[0].contents, "x");
    EXPECT_EQ(records[1].title.title, "B");
    EXPECT_EQ(records[1].title.explain, false);
    EXPECT_EQ(records[1].contents, "y");
    EXPECT_EQ(records[2].title.title, "C");
    EXPECT_EQ(records[2].contents, "");
}

TEST(MacroBankFile, NoMoreThanSixteenSlots)
{
    QByteArray bytes;
    for (int line = 0; line < 40; ++line)
        bytes += "t" + QByteArray::number(line) + "\r\n";
    const std::vector<SlotRecord> records = readBank(bytes);
    ASSERT_EQ(records.size(), 16u);
    EXPECT_EQ(records[15].contents, "t31");
}

TEST(MacroBankFile, RoundTrip)
{
    std::vector<SlotToWrite> records(16);
    for (int i = 0; i < 16; ++i)
        records[static_cast<size_t>(i)] = {QString("T%1").arg(i), QString("c%1").arg(i), i % 2 == 0,
                                         i, -2147483633};
    // Covers three cases at once: a line end, a character outside Latin-1, written as "?", and one
    // inside it, written as the single byte E9.
    records[3].contents = QString("a\r\nb") + QChar(0x20AC) + QChar(0xE9);

    const QByteArray plain = writeBank(records, false);
    // Sixteen slots of two lines each give 32 line ends; the one inside slot 3 is encoded and so
    // adds none.
    EXPECT_EQ(plain.count("\r\n"), 32);
    EXPECT_TRUE(plain.startsWith("T0<explain True>\r\nc0\r\nT1<explain False>\r\n"));
    EXPECT_TRUE(plain.contains("\r\na<13><10>b?\xE9\r\n"));

    const std::vector<SlotRecord> read = readBank(writeBank(records, true));
    ASSERT_EQ(read.size(), 16u);
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(read[i].title.title, records[i].title);
        EXPECT_EQ(read[i].title.explain, records[i].explain);
        EXPECT_EQ(read[i].title.fontColor, records[i].fontColor);
        EXPECT_EQ(read[i].title.buttonColor, -2147483633);
    }
    // Reading leaves the codes <13><10> as text, so contents with line ends do not come back in
    // their original form.
    EXPECT_EQ(read[3].contents, QString("a<13><10>b?") + QChar(0xE9));
}

} // namespace

// The banks that ship with the program use only commands the language knows:
// the start-up macros load them, and an unknown command stops a macro.
TEST(MacroBankFile, SampleBanksUseOnlyKnownCommands)
{
    const QDir scripts(platform::shareFolder() + QStringLiteral("/Scripts"));
    const QStringList banks = scripts.entryList({QStringLiteral("*.txt")}, QDir::Files);
    // The exact count stops the test from passing on an empty or misplaced folder, where the loop
    // below would check nothing.
    ASSERT_EQ(banks.size(), 3) << scripts.path().toStdString();
    static const QRegularExpression kCommand(QStringLiteral("<([^<>]*)>"));
    for (const QString &bank : banks) {
        QFile file(scripts.filePath(bank));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << bank.toStdString();
        for (const SlotRecord &slot : readBank(file.readAll())) {
            for (const QRegularExpressionMatch &m : kCommand.globalMatch(slot.contents)) {
                const QString cmd = m.captured(1).trimmed().toLower();
                bool code = false;
                // Only the success flag matters: a number such as <13> is a character code and
                // needs no entry among the commands.
                cmd.toInt(&code);
                EXPECT_TRUE(code || findCommand(cmd) >= 0)
                    << bank.toStdString() << ": <" << cmd.toStdString() << ">";
            }
        }
    }
}
