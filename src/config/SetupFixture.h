#pragma once

#include "config/MorvaneSetup.h"
#include "mainwindow/MainWindowFixture.h"
#include "platform/FakeAudioHost.h"

#include <QComboBox>
#include <memory>

// The program started as the operator starts it, over a device table the
// test sets in `host` before calling load().
class SetupTest : public MainWindowTest
{
protected:
    config::MorvaneSetup &load()
    {
        devices = std::make_unique<platform::AudioDevices>(std::move(ownedHost));
        pskengine::setProcessDevices(devices.get());
        start();
        return config::MorvaneSetup::instance();
    }

    // The window's own load alone, before any module selects entries.
    config::MorvaneSetup &loadWindowOnly()
    {
        devices = std::make_unique<platform::AudioDevices>(std::move(ownedHost));
        pskengine::setProcessDevices(devices.get());
        return config::MorvaneSetup::instance();
    }

    void SetUp() override
    {
        MainWindowTest::SetUp();
        ownedHost = std::make_unique<platform::FakeAudioHost>();
        host = ownedHost.get();
    }

    void TearDown() override
    {
        MainWindowTest::TearDown();
        devices.reset();
    }

    // A fresh start for the next row of a table.
    void restart()
    {
        TearDown();
        SetUp();
    }

    // A list's entries as "text item-number".
    static QStringList entries(const QComboBox *list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i) + ' ' + list->itemData(i).toString();
        return texts;
    }

    static QString general(const QString &key)
    {
        return platform::settingsFor("Morvane").value("General", key).value_or("(missing)");
    }

    // The log's "program error" lines of a procedure.
    static QStringList errorsOf(const QString &procedure)
    {
        return logTexts().filter("in module " + procedure + ":");
    }

    std::unique_ptr<platform::FakeAudioHost> ownedHost;
    platform::FakeAudioHost *host = nullptr;
    std::unique_ptr<platform::AudioDevices> devices;
};
