// The minilog under kills, a full disk and files left cut short: other
// loggers must always find every record that was reported written.
#include "logging/MinilogFile.h"

#include "logging/AdifReader.h"
#include "platform/testing/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

using namespace logging;
using platform::childprocess::runChildrenKilledAt;
using platform::childprocess::runInChild;
using platform::childprocess::seededMoments;

namespace {

QByteArray recordLine(int i)
{
    return "<CALL:" + QByteArray::number(QByteArray::number(i).size() + 5) + ">N0CAL" +
           QByteArray::number(i) + " <Comment:20>" + QByteArray(20, char('a' + i % 26)) +
           " <EOR>";
}

QByteArray appended(int i)
{
    return recordLine(i) + "\r\n\r\n";
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QByteArray kHeader = "ADIF export file for N0CALL\r\ncreated by test\r\n<EOH>\r\n";

TEST(MinilogFileTest, AppendsOnItsOwnLineAndReportsOpenFailures)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("log.adi");
    ASSERT_TRUE(appendToMinilog(path, kHeader).ok());
    EXPECT_EQ(QFileInfo(path).permissions() & QFileDevice::WriteOther, 0);
    ASSERT_TRUE(appendToMinilog(path, appended(1)).ok());
    EXPECT_EQ(readAll(path), kHeader + appended(1));

    // A record cut short earlier is closed first, every old byte kept.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("<CALL:6>N0C");
    f.close();
    const MinilogWrite repaired = appendToMinilog(path, appended(2));
    ASSERT_TRUE(repaired.ok());
    EXPECT_TRUE(repaired.closedCutRecord);
    EXPECT_EQ(readAll(path), kHeader + appended(1) + "<CALL:6>N0C    <EOR>\r\n" + appended(2));
    EXPECT_FALSE(appendToMinilog(path, appended(3)).closedCutRecord);

    // A whole record without its line end only gets the line end.
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(recordLine(4));
    f.close();
    EXPECT_FALSE(appendToMinilog(path, appended(5)).closedCutRecord);
    EXPECT_TRUE(readAll(path).endsWith(recordLine(4) + "\r\n" + appended(5)));

    const MinilogWrite missing = appendToMinilog(dir.filePath("no/such/log.adi"), appended(3));
    EXPECT_EQ(missing.failure, MinilogWrite::Failure::Open);
    EXPECT_EQ(missing.error, ENOENT);
    EXPECT_FALSE(missing.description().isEmpty());
}

// Whatever byte a log was cut at, the next record reads alone for another
// logger, and everything before the cut stays as it was.
TEST(MinilogFileTest, EveryCutIsClosedSoTheNextRecordStandsAlone)
{
    const QByteArray full = kHeader + appended(1) +
                            "<CALL:6>N0CAL2 <NAME:4>Jo<> <Comment:7:S>a <b> c <EOR>\r\n\r\n";
    const QByteArray next = appended(7);
    for (qsizetype cut = 0; cut <= full.size(); ++cut) {
        const QByteArray content = full.left(cut);
        SCOPED_TRACE(content.toStdString());
        const QByteArray closing = closingOfCutRecord(content, minilogEncoding(content));
        QByteArray joined = content + closing;
        if (!joined.isEmpty() && !joined.endsWith("\r\n"))
            joined += "\r\n";
        const adiftest::AdifFile read = adiftest::readAdif(joined + next);
        EXPECT_FALSE(read.malformed);
        EXPECT_TRUE(read.open.isEmpty());
        ASSERT_FALSE(read.records.isEmpty());
        EXPECT_EQ(read.records.last(),
                  adiftest::Record({{"CALL", "N0CAL7"}, {"COMMENT", QByteArray(20, 'h')}}));
        // The records whole before the cut read as they did.
        const QList<adiftest::Record> before = adiftest::readAdif(content).records;
        EXPECT_EQ(read.records.mid(0, before.size()), before);
    }
}

// Another program's log decides how ours is added to it.
TEST(MinilogFileTest, TheEncodingIsTheFilesOwn)
{
    const struct
    {
        const char *name;
        QByteArray content;
        bool utf8;
        bool lengthInBytes;
    } cases[] = {
        {"new", "", true, false},
        {"ascii", kHeader + appended(1), true, false},
        {"utf-8, characters counted", "<NAME:4>J\xC3\xB6rg <CALL:4>DL1A <EOR>\r\n", true, false},
        {"utf-8, bytes counted", "<NAME:5>J\xC3\xB6rg <CALL:4>DL1A <EOR>\r\n", true, true},
        {"utf-8 without spaces", "<NAME:5>J\xC3\xB6rg<EOR>", true, true},
        {"utf-8 cut mid-character", "<NAME:4>J\xC3", true, false},
        {"latin-1", "<NAME:4>J\xF6rg <EOR>\r\n", false, false},
        {"overlong", "<NAME:2>\xC0\xAF <EOR>", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const MinilogEncoding e = minilogEncoding(c.content);
        EXPECT_EQ(e.utf8, c.utf8);
        EXPECT_EQ(e.lengthInBytes, c.lengthInBytes);
    }
}

// As root too, a file-size limit fails the write: the file keeps its bytes.
TEST(MinilogFileTest, FullDiskLeavesTheFileAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("log.adi");
    ASSERT_TRUE(appendToMinilog(path, kHeader + appended(0)).ok());
    const QByteArray before = readAll(path);
    const int outcome = runInChild([&] {
        const rlim_t limit = rlim_t(before.size() + 10);
        const rlimit fsize{limit, limit};
        if (::setrlimit(RLIMIT_FSIZE, &fsize) != 0 || std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR)
            return 100;
        const MinilogWrite w = appendToMinilog(path, appended(1));
        if (w.failure != MinilogWrite::Failure::Write)
            return 1;
        return w.error == EFBIG ? 0 : 2;
    });
    EXPECT_EQ(outcome, 0);
    EXPECT_EQ(readAll(path), before);
}

// A child appends 20 records and is killed before one numbered
// file-changing call; what it left is read like any other logger would.
TEST(MinilogFileTest, KilledWriterLosesNoReportedRecordAndTheNextStartsAfresh)
{
    constexpr int kRecords = 20;
    QTemporaryDir dir;
    const auto childLog = [&](int child) { return dir.filePath(QString::number(child) + ".adi"); };
    const auto childDone = [&](int child, int i) {
        return dir.filePath(QString::number(child) + "-" + QString::number(i) + ".done");
    };
    // After each record that was answered written, a file of its own says
    // so; the kill may come before any of these calls too.
    const auto work = [&](int child) {
        for (int i = 0; i < kRecords; ++i) {
            if (!appendToMinilog(childLog(child), appended(i)).ok())
                return;
            QFile(childDone(child, i)).open(QIODevice::WriteOnly);
        }
    };
    const auto prepareChild = [&](int child) {
        for (int i = 0; i < kRecords; ++i)
            QFile::remove(childDone(child, i));
        QFile log(childLog(child));
        ASSERT_TRUE(log.open(QIODevice::WriteOnly | QIODevice::Truncate));
        log.write(kHeader);
    };
    const auto prepare = [&](int children) {
        for (int child = 0; child < children; ++child)
            prepareChild(child);
    };
    prepare(1);
    const int calls = runChildrenKilledAt(work, {-1}, prepareChild).front().calls;
    ASSERT_GT(calls, kRecords) << "the child could not be traced";

    const std::vector<int> moments = seededMoments(calls);
    prepare(int(moments.size()));
    const auto runs = runChildrenKilledAt(work, moments, prepareChild);
    for (int child = 0; child < int(runs.size()); ++child) {
        SCOPED_TRACE(moments[std::size_t(child)]);
        EXPECT_TRUE(runs[std::size_t(child)].killed);
        int reported = 0;
        while (reported < kRecords && QFile::exists(childDone(child, reported)))
            ++reported;
        QByteArray bytes = readAll(childLog(child));
        ASSERT_TRUE(bytes.startsWith(kHeader));
        QByteArray whole = kHeader;
        for (int i = 0; i < reported; ++i)
            whole += appended(i);
        ASSERT_TRUE(bytes.startsWith(whole)) << "a reported record is missing or cut";
        // At most the next record follows, whole or cut short.
        const QByteArray rest = bytes.mid(whole.size());
        EXPECT_TRUE(appended(reported).startsWith(rest)) << rest.toStdString();

        // A writer started again: its record starts a line and reads back whole.
        ASSERT_TRUE(appendToMinilog(childLog(child), appended(99)).ok());
        bytes = readAll(childLog(child));
        EXPECT_TRUE(bytes.endsWith("\r\n" + appended(99)));
        const qsizetype last = bytes.lastIndexOf("\r\n" + recordLine(99));
        const adiftest::AdifFile tail = adiftest::readAdif(bytes.mid(last + 2));
        ASSERT_EQ(tail.records.size(), 1);
        EXPECT_EQ(tail.records[0].value(0).second, "N0CAL99");
        const adiftest::AdifFile all = adiftest::readAdif(bytes);
        EXPECT_FALSE(all.malformed);
        ASSERT_FALSE(all.records.isEmpty());
        EXPECT_EQ(all.records.last().value(0).second, "N0CAL99");
        // Everything before the cut reads as the reported records.
        const adiftest::AdifFile head = adiftest::readAdif(whole);
        EXPECT_EQ(head.records.size(), reported);
    }
}

// Clearing the minilog killed at seeded moments: the old log or the new
// header, never missing and never part of either.
TEST(MinilogFileTest, KilledClearingLeavesTheOldLogOrTheNewHeader)
{
    QTemporaryDir dir;
    const QByteArray old = kHeader + appended(0) + appended(1) + appended(2);
    const QByteArray fresh = "ADIF export file for N0CALL\r\ncreated by test, again\r\n<EOH>\r\n";
    const auto childLog = [&](int child) {
        return dir.filePath(QString::number(child) + "/log.adi");
    };
    const auto prepareChild = [&](int child) {
        QDir(dir.filePath(QString::number(child))).removeRecursively();
        ASSERT_TRUE(QDir(dir.path()).mkdir(QString::number(child)));
        QFile f(childLog(child));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    };
    const auto prepare = [&](int children) {
        for (int child = 0; child < children; ++child)
            prepareChild(child);
    };
    const auto clear = [&](int child) { replaceMinilog(childLog(child), fresh); };
    prepare(1);
    const int calls = runChildrenKilledAt(clear, {-1}, prepareChild).front().calls;
    ASSERT_GT(calls, 0) << "the child could not be traced";
    ASSERT_EQ(readAll(childLog(0)), fresh);

    const std::vector<int> moments = seededMoments(calls);
    prepare(int(moments.size()));
    runChildrenKilledAt(clear, moments, prepareChild);
    for (int child = 0; child < int(moments.size()); ++child) {
        SCOPED_TRACE(moments[std::size_t(child)]);
        const QByteArray found = readAll(childLog(child));
        EXPECT_TRUE(found == old || found == fresh);
    }
}

} // namespace
