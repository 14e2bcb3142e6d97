/*
 * Checks file lookup, whole-file reading, line conversion and the argument rules against real
 * files and small case tables. The fixture builds a fresh temporary folder for each of its tests,
 * with regular files, a hidden one, a subfolder, a FIFO and links; at() turns a name into a path
 * there. The text and argument tests need no files. The loops attach the input to a failure, so
 * the message names the case.
 */
#include "macros/MacroFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using macros::FileLookup;

// ASSERT_TRUE needs a void function and returns just from this one, so the calling test goes on
// after a failed open. The bytes are flushed when the destructor closes the file.
void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The folder is removed when dir is destroyed with the fixture, so a test can add files without
// cleaning up.
class MacroFileLookup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        write(at("CQ.TXT"), "CQ");
        write(at("b.txt"), "b");
        // A file of length zero must still be Found.
        write(at("a.txt"), "");
        write(at(".hidden"), "h");
        QDir(dir.path()).mkdir("sub");
        ASSERT_EQ(::mkfifo(QFile::encodeName(at("pipe")).constData(), 0600), 0);
        // The two links have opposite outcomes: link.txt leads to a regular file and is found,
        // pipelink leads to a FIFO and is not.
        QFile::link(at("b.txt"), at("link.txt"));
        QFile::link(at("pipe"), at("pipelink"));
    }
    // at("") ends in "/", which makes the lookup search the folder for its first file.
    QString at(const QString &name) const { return dir.path() + "/" + name; }
    QTemporaryDir dir;
};

TEST_F(MacroFileLookup, OnlyRegularFilesAreFound)
{
    const struct
    {
        const char *name;
        FileLookup::Kind kind;
        const char *found; // the file found, or matched
    } cases[] = {
        {"cq.txt", FileLookup::Found, "CQ.TXT"},
        {"CQ.TXT", FileLookup::Found, "CQ.TXT"},
        {"link.txt", FileLookup::Found, "link.txt"},
        {"a.txt", FileLookup::Found, "a.txt"},
        {"nosuch.txt", FileLookup::NotFound, ""},
        {".hidden", FileLookup::NotFound, ""},
        {"sub", FileLookup::NotFound, ""},
        {"pipe", FileLookup::NotFound, ""},
        {"pipelink", FileLookup::NotFound, ""},
        {"b.txt/x", FileLookup::NotFound, ""}, // a file taken as a folder
        {"*.txt", FileLookup::NoLength, "CQ.TXT"}, // name order: capitals first
        {"?.txt", FileLookup::NoLength, "a.txt"},
        {"c*", FileLookup::NoLength, "CQ.TXT"},
        {"pip*", FileLookup::NotFound, ""},
        {"*.wav", FileLookup::NotFound, ""},
        {"", FileLookup::NoLength, "CQ.TXT"}, // the folder itself, ending in "/"
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const FileLookup found = macros::lookUpFile(at(c.name));
        EXPECT_EQ(found.kind, c.kind);
        // An empty expected name skips the path check, as NotFound carries no path.
        if (*c.found) {
            EXPECT_EQ(found.path, at(c.found));
        }
    }
    EXPECT_EQ(macros::lookUpFile(at("cq.txt")).size, 2);
    EXPECT_EQ(macros::lookUpFile("/dev/zero").kind, FileLookup::NotFound);
    EXPECT_EQ(macros::lookUpFile("").kind, FileLookup::NotFound);
}

TEST_F(MacroFileLookup, UnusablePathsFailWithTheSystemsText)
{
    const FileLookup nul = macros::lookUpFile(at("a") + QChar(0) + "b");
    EXPECT_EQ(nul.kind, FileLookup::Failed);
    EXPECT_FALSE(nul.description.isEmpty());
    // 256 bytes is one past the component limit; 255 passes that check, reaches stat and is merely
    // not found.
    const FileLookup tooLong = macros::lookUpFile(at(QString(256, 'x')));
    EXPECT_EQ(tooLong.kind, FileLookup::Failed);
    EXPECT_EQ(tooLong.description, QString::fromLocal8Bit(strerror(ENAMETOOLONG)));
    EXPECT_EQ(macros::lookUpFile(at(QString(255, 'x'))).kind, FileLookup::NotFound);
    // A folder that cannot be searched; root reads anything, so only
    // others can see the failure.
    if (::geteuid() != 0) {
        QDir(dir.path()).mkdir("locked");
        write(at("locked/f.txt"), "f");
        ::chmod(QFile::encodeName(at("locked")).constData(), 0);
        // Looked up while the folder is locked. The permissions come back before the result is
        // checked, so that the temporary folder can be deleted at the end.
        const FileLookup locked = macros::lookUpFile(at("locked/f.txt"));
        ::chmod(QFile::encodeName(at("locked")).constData(), 0700);
        EXPECT_EQ(locked.kind, FileLookup::Failed);
        EXPECT_EQ(locked.description, QString::fromLocal8Bit(strerror(EACCES)));
    }
}

TEST_F(MacroFileLookup, ReadingRefusesWhatIsNotASmallRegularFile)
{
    EXPECT_EQ(macros::readWholeFile(at("CQ.TXT")).bytes, "CQ");
    EXPECT_EQ(macros::readWholeFile(at("CQ.TXT")).kind, macros::FileRead::Read);
    // Opened without waiting for a writer, then refused.
    EXPECT_EQ(macros::readWholeFile(at("pipe")).kind, macros::FileRead::OpenFailed);
    // The open succeeds, but fstat sees a device. Reading it would not reach an end, so the
    // refusal has to come before the first read.
    EXPECT_EQ(macros::readWholeFile("/dev/zero").kind, macros::FileRead::OpenFailed);
    EXPECT_EQ(macros::readWholeFile(at("nosuch")).kind, macros::FileRead::OpenFailed);
    // The two sizes straddle the limit: one byte more is too large, the exact limit is read whole.
    write(at("big"), QByteArray(macros::kMaxInsertedFileSize + 1, 'x'));
    EXPECT_EQ(macros::readWholeFile(at("big")).kind, macros::FileRead::TooLarge);
    write(at("limit"), QByteArray(macros::kMaxInsertedFileSize, 'x'));
    EXPECT_EQ(macros::readWholeFile(at("limit")).bytes.size(), macros::kMaxInsertedFileSize);
}

TEST(MacroFileText, LinesEndAtCarriageReturns)
{
    const QString degree(QChar(176));
    // "\xB0" "C" is written in two pieces because a hex escape takes in the hex digits that follow
    // it, and C is one; "\xE9t" needs no split.
    const struct
    {
        QByteArray bytes;
        bool removeDegrees;
        QString text;
    } cases[] = {
        {"CQ CQ\r\nde me\r\n", false, "CQ CQ\rde me\r"},
        {"a\nb\nc", false, "a\nb\nc\r"},
        {"a\rb\r\r\nc", false, "a\rb\r\rc\r"},
        {"", false, ""},
        {"\r\n", false, "\r"},
        {"Temp 20\xB0" "C\r\n", true, "Temp 20C\r"},
        {"Temp 20\xB0" "C\r\n", false, "Temp 20" + degree + "C\r"},
        {"\xE9t\xE9", false, QString::fromLatin1("\xE9t\xE9\r")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(macros::fileTextLines(c.bytes, c.removeDegrees), c.text) << c.bytes.toStdString();
}

TEST(MacroXcvrArguments, QsyOffsetsRoundToTenHertz)
{
    // Ties and near ties on both sides of zero. An offset of -3 gives -0.0, which compares equal
    // to 0.
    const struct
    {
        double hz, rounded;
    } cases[] = {{1000, 1000}, {24.9, 20}, {25, 30}, {-25, -30}, {-24.9, -20},
                 {3, 0},       {-3, 0},    {4.99, 0}, {5, 10},   {-5, -10}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(macros::roundedQsyOffset(c.hz), c.rounded) << c.hz;
}

TEST(MacroXcvrArguments, CommaPairsAndDelayedCommands)
{
    const auto pair = macros::splitAtComma(" 2 , CW Wide, x ");
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->before, "2");
    EXPECT_EQ(pair->after, "CW Wide, x");
    EXPECT_FALSE(macros::splitAtComma("2 CW Wide"));

    // A null pending means no command, whereas ", 20" arms an empty text. 32767 and 32768 sit on
    // either side of the 16-bit limit, and 1.5 is taken as 2.
    const struct
    {
        const char *argument;
        const char *pending; // nullptr: nothing armed
        int delay;
    } cases[] = {
        {"fe fe, 500", "fe fe", 500},   {", 20", "", 20},         {"fe, 32767", "fe", 32767},
        {"fe fe, 0", nullptr, 0},       {"fe, 32768", nullptr, 0}, {"fe fe", nullptr, 0},
        {"fe, -5", nullptr, 0},         {"fe, abc", nullptr, 0},   {"a,b, 7", nullptr, 0},
        {"fe, 1.5", "fe", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.argument);
        const auto delayed = macros::delayedCommand(c.argument);
        // Ends the test on a mismatch, so a null pending is not compared below.
        ASSERT_EQ(delayed.has_value(), c.pending != nullptr);
        if (delayed) {
            EXPECT_EQ(delayed->pending, c.pending);
            EXPECT_EQ(delayed->delayMs, c.delay);
        }
    }
}

} // namespace
