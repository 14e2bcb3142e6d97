#pragma once

#include "display/PaneFixture.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <algorithm>
#include <QTemporaryDir>

// The main window started in PSK31 and shown; the lookup application's
// settings are this test's own.
class QSOInfoTest : public PaneTest
{
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        forgetLookupSettings();
    }

    void TearDown() override
    {
        forgetLookupSettings();
        PaneTest::TearDown();
    }

    static void forgetLookupSettings()
    {
        platform::settingsFor("Globerin").flush();
        QFile::remove(platform::settingsFilePath("Globerin"));
    }

    // The lookup application's DXCC database in a folder holding this list.
    void useDXCCList(const QByteArray &text)
    {
        QFile file(dxccFolder.filePath("DXCC.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        platform::settingsFor("Globerin").setValue("DXCCDatabase", "DXCCDatabasePathname",
                                                   dxccFolder.filePath("DXCC.mdb"));
    }

    static int errorLines(const QStringList &lines)
    {
        return int(std::count_if(lines.begin(), lines.end(), [](const QString &l) {
            return l.startsWith("program error");
        }));
    }

    static QStringList itemsOf(const QComboBox *box)
    {
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        return items;
    }

    mainwindow::MorvaneMain &startPSK() { return startPanes("0"); }

    // The same with debugging on, so that the debug lines reach the log.
    mainwindow::MorvaneMain &startDebug()
    {
        mainwindow::MorvaneMain &main = startIn("0", false, true);
        main.show();
        main.clock.BlinkTimer.stop();
        platform::CallJournal::Clear();
        return main;
    }

    QTemporaryDir dxccFolder;
};
