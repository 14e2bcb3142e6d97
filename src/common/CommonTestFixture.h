#pragma once

#include "common/Common.h"
#include "common/LocaleInfo.h"
#include "platform/FakeMachine.h"
#include "platform/FakeClock.h"
#include "platform/FakePrompts.h"
#include "platform/LocaleProvider.h"
#include "platform/OsFacts.h"
#include "platform/Screens.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "platform/SingleByte.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Fake machine services and a fresh log in a temporary folder: clock
// 2024-05-01 12:00:00.123, locale en_US, one 1920x1080 screen, no partner.
class CommonTest : public ::testing::Test, protected platform::FakeMachine
{
protected:
    void SetUp() override
    {
        clock.now = {2024, 5, 1, 12, 0, 0, 123};
        os.documents = dir.path() + "/Documents";
        os.appData = dir.path() + "/AppData";
        install();
        common::Common::InstallLogHooks({[this] { return suiteApps; }, {}});
        common::LocaleInfo::Reset();
        common::Common::Initialize(logPath());
        common::LocaleInfo::Initialize();
    }

    void TearDown() override
    {
        common::Common::InstallLogHooks({});
        uninstall();
    }

    // The connected partners' caption suffix that the log header shows.
    QString suiteApps;

    QString logPath() const { return dir.path() + "/ErrorLog.txt"; }

    QByteArray logBytes() const
    {
        QFile f(logPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The log's lines without their CRLF ends.
    QStringList logLines() const
    {
        QStringList lines = platform::fromSingleByte(logBytes()).split("\r\n");
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    QTemporaryDir dir;
};
