// The settings file under a killed writer and under a file-size limit. Each
// case runs the store in a child process, so neither the kills nor the limit
// touch the test program.
#include "platform/SettingsStore.h"

#include "platform/testing/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <memory>

using namespace platform;
using platform::childprocess::runChildrenKilledAt;
using platform::childprocess::runInChild;
using platform::childprocess::seededMoments;

namespace {

class SettingsCrashTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path() const { return dir.path() + "/App.ini"; }

    QByteArray fileBytes() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // keys keys in ten sections, each value valueBytes long.
    QByteArray makeStore(int keys, int valueBytes) const
    {
        SettingsStore store(path());
        for (int i = 0; i < keys; ++i)
            store.setValue("Section" + QString::number(i % 10), "Key" + QString::number(i),
                           QString(valueBytes, QChar('a' + i % 26)));
        store.flush();
        return fileBytes();
    }

    // Each child writes the store of a folder of its own.
    QString childPath(int child) const
    {
        return dir.filePath(QString::number(child) + "/App.ini");
    }
    QByteArray childBytes(int child) const
    {
        QFile f(childPath(child));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A folder holding only the store, these bytes; a stalled child's again.
    void giveChild(int child, const QByteArray &bytes) const
    {
        QDir(dir.filePath(QString::number(child))).removeRecursively();
        ASSERT_TRUE(QDir(dir.path()).mkdir(QString::number(child)));
        QFile f(childPath(child));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    void giveChildren(int children, const QByteArray &bytes) const
    {
        for (int child = 0; child < children; ++child)
            giveChild(child, bytes);
    }
    // Files beside the store's that a kill left; none is ever read as the store.
    QStringList otherFiles(const QString &folder) const
    {
        QStringList others = QDir(folder).entryList(QDir::Files);
        others.removeAll("App.ini");
        return others;
    }
};

TEST_F(SettingsCrashTest, KilledWriteLeavesTheOldFileOrTheNew)
{
    const QByteArray before = makeStore(300, 20);
    // Read here, so that a child only writes; the open after the write gives
    // a moment past the rename.
    std::vector<std::unique_ptr<SettingsStore>> stores;
    const auto loadStore = [&](int child) {
        giveChild(child, before);
        stores[std::size_t(child)] = std::make_unique<SettingsStore>(childPath(child));
        stores[std::size_t(child)]->value("Section3", "Key3");
    };
    const auto loadStores = [&](int children) {
        stores.clear();
        stores.resize(std::size_t(children));
        for (int child = 0; child < children; ++child)
            loadStore(child);
    };
    const auto write = [&](int child) {
        stores[std::size_t(child)]->setValue("Section3", "Key3", "changed");
        QFile(childPath(child)).open(QIODevice::ReadOnly);
    };
    loadStores(1);
    const int calls = runChildrenKilledAt(write, {-1}, loadStore).front().calls;
    ASSERT_GT(calls, 0) << "the child could not be traced";
    const QByteArray after = childBytes(0);
    ASSERT_NE(after, before);

    const std::vector<int> moments = seededMoments(calls);
    loadStores(int(moments.size()));
    const std::vector<childprocess::ChildRun> runs =
        runChildrenKilledAt(write, moments, loadStore);
    int old = 0;
    for (int child = 0; child < int(runs.size()); ++child) {
        SCOPED_TRACE(moments[child]);
        EXPECT_TRUE(runs[child].killed);
        const QByteArray found = childBytes(child);
        ASSERT_TRUE(found == before || found == after);
        old += found == before;
        // A temporary file stays when the kill came between link and rename;
        // a read takes only the store's own file.
        for (const QString &other : otherFiles(dir.filePath(QString::number(child))))
            EXPECT_TRUE(other.startsWith("App.ini.")) << other.toStdString();
    }
    EXPECT_GT(old, 0);
    EXPECT_LT(old, int(runs.size()));
}

// Writes gathered for two milliseconds at a time: the burst reaches the disk
// in several whole files, each holding the writes up to some point.
TEST_F(SettingsCrashTest, KilledBurstLeavesAWholeFileHoldingAPrefixOfTheWrites)
{
    constexpr int kWrites = 100;
    const QByteArray before = makeStore(30, 20);
    const auto burst = [this](int child) {
        SettingsStore store(childPath(child), std::chrono::milliseconds(2));
        for (int i = 0; i < kWrites; ++i)
            store.setValue("Burst", "K" + QString::number(i), QString::number(i));
        // No flush: the writes still gathered are lost with the child.
    };
    QList<QByteArray> prefixes{before};
    QByteArray burstSection = "[Burst]\n";
    for (int i = 0; i < kWrites; ++i) {
        burstSection += "K" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\n";
        prefixes.append(before + burstSection + "\n");
    }
    const auto giveBefore = [&](int child) { giveChild(child, before); };
    giveChildren(1, before);
    const int calls = runChildrenKilledAt(burst, {-1}, giveBefore).front().calls;
    ASSERT_GT(calls, 0) << "the child could not be traced";

    const std::vector<int> moments = seededMoments(calls);
    giveChildren(int(moments.size()), before);
    runChildrenKilledAt(burst, moments, giveBefore);
    QSet<qsizetype> seen;
    for (int child = 0; child < int(moments.size()); ++child) {
        SCOPED_TRACE(moments[child]);
        const qsizetype prefix = prefixes.indexOf(childBytes(child));
        EXPECT_GE(prefix, 0) << "not a whole file of a prefix of the writes";
        seen.insert(prefix);
    }
    EXPECT_GT(seen.size(), 1);
}

// As root too, a file-size limit below the new content fails the write. The
// small file's content fits in a write buffer, where a buffered save would
// count it as written and lose the failure in its last flush.
TEST_F(SettingsCrashTest, FileSizeLimitFailsEveryWriteKeepsTheFileAndTheValuesInMemory)
{
    struct Case
    {
        const char *name;
        int keys;
        int valueBytes;
        rlim_t limitBytes;
    };
    const Case cases[] = {
        {"64 KB store, 32 KB limit", 300, 220, 32 * 1024},
        {"600-byte store, 64-byte limit", 20, 16, 64},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path());
        const QByteArray before = makeStore(c.keys, c.valueBytes);
        ASSERT_GT(before.size(), 2 * qsizetype(c.limitBytes));
        const int outcome = runInChild([&] {
            const rlimit limit{c.limitBytes, c.limitBytes};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0 || std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR)
                return 100;
            SettingsStore store(path());
            int wrong = 0;
            if (store.setValue("Section1", "Key1", "changed"))
                wrong |= 1;
            if (store.setValue("Section2", "Key2", "also changed")) // failing: again at once
                wrong |= 2;
            if (store.value("Section1", "Key1") != "changed"
                || store.value("Section2", "Key2") != "also changed")
                wrong |= 4;
            if (store.flush())
                wrong |= 8;
            return wrong;
        });
        EXPECT_EQ(outcome, 0) << "1, 2: a write answered true; 4: a value was lost; 8: flush";
        EXPECT_EQ(fileBytes(), before);
        EXPECT_EQ(otherFiles(dir.path()), QStringList());
    }
}

} // namespace
