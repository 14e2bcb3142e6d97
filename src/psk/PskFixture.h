#pragma once

#include "config/LiveSettings.h"
#include "macros/MorvaneMacros.h"
#include "mainwindow/MainWindowFixture.h"
#include "psk/PSKXcvr.h"
#include "psk/PskPanel.h"
#include "pskengine/EngineMessages.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QRadioButton>
#include <QSignalBlocker>

// The main window started in a saved mode on the recording engine, which
// posts the engine's messages to it.
class PskTest : public MainWindowTest
{
protected:
    void TearDown() override
    {
        pskStatus(0);
        MainWindowTest::TearDown();
    }

    // Mode 0 PSK31, 1 RTTY, 2 PSK63, 3 CW, 4 Phone, 5 PSK125.
    mainwindow::MorvaneMain &startIn(const char *mode, bool startupMacro = false,
                                     bool debug = false)
    {
        setGeneral("Mode", mode);
        setGeneral("Debug", debug ? "1" : "0");
        macros::MorvaneMacros::instance().PSKStartupMacroCheck->setChecked(startupMacro);
        return start();
    }

    void post(quint32 message, qint32 wParam, qint32 lParam = 0)
    {
        engine.post(message, wParam, lParam);
    }

    void receive(const QList<qint32> &codes, qint32 channel = 0)
    {
        for (const qint32 code : codes)
            post(pskengine::Msg::Character, code, channel);
    }

    // The posted messages arrive, then each enabled character timer runs once.
    static void deliver()
    {
        QCoreApplication::processEvents();
        mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
        for (qint16 i = 0; i < qint16(main.psk().CharTimer.size()); ++i) {
            if (main.psk().CharTimer[std::size_t(i)].isActive())
                main.psk().CharTimer_Timer(i);
        }
    }

    QStringList engineCalls(const QString &prefix) const { return engine.calls.filter(prefix); }

    // Panes archived into `folder` from now on, without the enable box's own stamps.
    static void archiveInto(const QString &folder)
    {
        config::setSetupText(config::SetupText::ArchiveFolder, folder);
        config::withoutHandlers(
            [] { config::setSetupCheck(config::SetupCheck::AutoArchive, 1); });
    }

    // A pane's archive file in `folder`; empty while there is none.
    static QByteArray archivedIn(const QString &folder, qint16 pane)
    {
        QFile file(folder + QStringLiteral("/Pane%1.txt").arg(pane));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};
