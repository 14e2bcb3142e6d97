// The TinyFSK device's replies and echo.
#include "fsk/TinyFsk.h"

#include <gtest/gtest.h>

namespace fsk {
namespace {

// Passes the reply by pointer and length, as a read from the port would give it, without counting
// a terminating zero.
TinySetup check(const QByteArray &reply, int baudIndex, char polarity)
{
    return CheckTinyReply(std::span<const char>(reply.constData(), std::size_t(reply.size())),
                          baudIndex, QLatin1Char(polarity));
}

TEST(TinyFsk, SetupReplies)
{
    struct Row
    {
        QByteArray reply;
        int baudIndex;
        char polarity;
        std::vector<QByteArray> commands;
        QStringList messages;
        bool done;
    };
    // Each row gives a reply, the settings wanted and the exact outcome. In the second, the device
    // reports 75 baud in mixed case and index 1 wants 50, so "~5" is sent. "SPEED 45 MARK LOW"
    // with 'H' wanted needs only "~0", as the speed agrees already. The last two rows finish as
    // done in spite of their message, while a missing SPEED or digit does not.
    const Row rows[] = {
        {"~?\r\nSPEED: 45 baud MARK HIGH\r\n", 0, 'H', {}, {}, true},
        {"Speed 75, mark high", 1, 'H', {"~5"}, {}, true},
        {"SPEED 45 MARK LOW", 0, 'H', {"~0"}, {}, true},
        {"SPEED 45 MARK HIGH", 0, 'L', {"~1"}, {}, true},
        {"SPEED 50 MARK LOW", 2, 'L', {"~7"}, {}, true},
        {"TinyFSK v1", 0, 'H', {}, {"Sorrelin SPEED not found\n Exit configuration"}, false},
        {"SPEED unknown", 0, 'H', {}, {"Sorrelin Speed data error\n quitting thread early"}, false},
        {"SPEED 45", 0, 'H', {}, {"Sorrelin can't find MARK"}, true},
        {"SPEED 45 MARK", 0, 'H', {}, {"Sorrelin can't find High or LOW"}, true},
    };
    for (const Row &row : rows) {
        const TinySetup s = check(row.reply, row.baudIndex, row.polarity);
        // The reply is printed on a failure because the rows have no names.
        EXPECT_EQ(s.commands, row.commands) << row.reply.constData();
        EXPECT_EQ(s.messages, row.messages) << row.reply.constData();
        EXPECT_EQ(s.done, row.done) << row.reply.constData();
    }
}

TEST(TinyFsk, EchoAndStatusLetters)
{
    TinyEcho echo;
    // The explicit length of 2 leaves out the literal's terminating zero.
    auto r = echo.take(std::span<const char>("HI", 2));
    EXPECT_EQ(r.forHost, "HI");
    EXPECT_FALSE(r.finished);
    // Blanks between the status letters do not reset their count.
    r = echo.take(std::span<const char>("a b", 3));
    EXPECT_EQ(r.forHost, " ");
    EXPECT_FALSE(r.finished);
    // The count stands at two from the read before, so c is the third letter; take() returns at
    // once and X never reaches forHost.
    r = echo.take(std::span<const char>("cX", 2));
    EXPECT_TRUE(r.finished) << "the third status letter, across reads";
    EXPECT_EQ(r.forHost, "");

    // A new object is needed, since the first one's count stays at three and its next status
    // letter would finish at once.
    TinyEcho other;
    other.take(std::span<const char>("ab", 2));
    // a and b make two, X sets the count back to 0, and c makes it one.
    EXPECT_FALSE(other.take(std::span<const char>("Xc", 2)).finished) << "X resets the count";
    EXPECT_EQ(TinyCharacter('q'), 'Q');
    EXPECT_EQ(TinyCharacter('1'), '1');
}

} // namespace
} // namespace fsk
