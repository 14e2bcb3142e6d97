// A second Morvane started while one runs. This test process holds the lock
// as the running instance does; the second is the real program, with its
// prompts written to a file.
#include "platform/AppFolders.h"
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(SecondInstance, IsRefusedWithAMessageAndLeavesTheRunningOneAlone)
{
    ASSERT_TRUE(platform::AcquireSingleInstance("Morvane"));
    QTemporaryDir dir;
    const QString prompts = dir.filePath("prompts.txt");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("MORVANE_TEST_PROMPTS", prompts);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_DATA_HOME", dir.filePath("data"));
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(platform::executableFolder() + QStringLiteral("/" MORVANE_PROGRAM), {});
    ASSERT_TRUE(second.waitForFinished(60000)) << "the second instance did not end";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);

    QFile file(prompts);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              "messageBox\tMorvane\tMorvane is already running on this PC\n");
    EXPECT_FALSE(QFile::exists(dir.filePath("data/Morvane/ErrorLog.txt")));
    EXPECT_FALSE(QFile::exists(dir.filePath("config/Quorrel/Morvane.ini")));

    // The running instance still holds its lock.
    QLockFile probe(QDir(platform::quorrelRuntimeFolder()).filePath("Morvane.lock"));
    qint64 pid = 0;
    QString host;
    QString application;
    ASSERT_TRUE(probe.getLockInfo(&pid, &host, &application));
    EXPECT_EQ(pid, QCoreApplication::applicationPid());
    platform::ReleaseSingleInstance();
}

} // namespace
