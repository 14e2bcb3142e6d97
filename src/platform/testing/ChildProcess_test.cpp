#include "platform/testing/ChildProcess.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace {

using platform::childprocess::ChildRun;
using platform::childprocess::runChildrenKilledAt;

// Child 0 stalls on its first run only, child 1 on both: the first runs again
// from the files its reset put back, the second fails the run with its last
// call named.
TEST(ChildProcessTest, AStalledChildRunsAgainFromItsResetFilesAndASecondStallFails)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto fileOf = [&dir](int child) {
        return QFile::encodeName(dir.filePath(QString::number(child)));
    };
    std::vector<int> resets(2, 0);
    const auto work = [&](int child) {
        const int fd = ::open(fileOf(child).constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        const bool written = ::write(fd, "run\n", 4) == 4;
        ::close(fd);
        if (written && (child == 1 || resets[std::size_t(child)] == 0)) {
            for (;;)
                ::pause();
        }
    };
    const auto reset = [&](int child) {
        ++resets[std::size_t(child)];
        QFile::remove(QFile::decodeName(fileOf(child)));
    };
    const std::vector<int> moments{-1, -1};
    std::vector<ChildRun> runs;
    EXPECT_NONFATAL_FAILURE(runs = runChildrenKilledAt(work, moments, reset,
                                                       std::chrono::seconds(5)),
                            "child 1 (to be killed at call -1) made no progress for 5000 ms, "
                            "twice; it had made 2 file calls, the last write");
    EXPECT_EQ(resets, std::vector<int>({1, 1}));
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_FALSE(runs[0].killed);
    EXPECT_EQ(runs[0].calls, 2); // open and write, of the second run alone
    QFile first(QFile::decodeName(fileOf(0)));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), "run\n");
    EXPECT_FALSE(runs[1].killed);
}

} // namespace
