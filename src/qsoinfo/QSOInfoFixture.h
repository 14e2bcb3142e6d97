#pragma once

#include "display/PaneFixture.h"
#include "platform/SettingsStore.h"
#include "qsoinfo/QSOInfoLayout.h"

#include <QCheckBox>

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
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

    // One key pressed and released in a field, as the platform delivers it.
    static void key(QWidget *field, int code, Qt::KeyboardModifiers mods = {},
                    const QString &text = {})
    {
        QKeyEvent press(QEvent::KeyPress, code, mods, text);
        QCoreApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, code, mods, text);
        QCoreApplication::sendEvent(field, &release);
    }

    static void typeInto(QWidget *field, const QString &text)
    {
        for (QChar c : text) {
            const int code = c == ' ' ? int(Qt::Key_Space) : int(c.toUpper().unicode());
            key(field, code, {}, QString(c));
        }
    }

    static void enableRow12(bool on = true)
    {
        qsoinfo::QSOInfoLayout::instance().QSOInfoRowEnable[12]->setChecked(on);
    }

    static bool journalled(const QString &entry)
    {
        return platform::CallJournal::Entries().contains(entry);
    }

    // The callsign entries finished so far, as their debug lines show them;
    // debugging is switched on for them.
    static int callsignEntries()
    {
        common::Common::SetDebug(true);
        return int(logTexts().count(QStringLiteral("MorvaneMain.ProcessCallsignEnter complete")));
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
