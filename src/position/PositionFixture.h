#pragma once

#include "mainwindow/MainWindowFixture.h"
#include "position/GPSComm.h"
#include "position/GPSSetup.h"
#include "position/PositionModules.h"
#include "suitelinks/DDEClient.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

// The main window's tests with each serial port a recording fake that the
// test can reach and make fail.
class PositionTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        failNextOpen = 0;
        platform::installSerialBackendFactory([this] {
            auto port = std::make_unique<platform::FakeSerialPort>();
            port->failNextOpen = failNextOpen;
            ports.push_back(port.get());
            return port;
        });
    }

    void TearDown() override
    {
        position::GPSModule::Terminate();
        MainWindowTest::TearDown();
        ports.clear();
    }

    // A fresh start for the next row of a table.
    void restart()
    {
        TearDown();
        SetUp();
        prompts.clear();
    }

    static void setStored(const QString &section, const QString &key, const QString &value)
    {
        platform::settingsFor("Morvane").setValue(section, key, value);
    }

    static QString stored(const QString &section, const QString &key)
    {
        return platform::settingsFor("Morvane").value(section, key).value_or("(missing)");
    }

    // The fake behind the GPS port window's control.
    platform::FakeSerialPort &gpsPort() { return *ports.back(); }

    static position::GPSSetup &setup() { return position::GPSSetup::instance(); }

    static QStringList boxes()
    {
        const position::GPSSetup &s = setup();
        return {s.MyLatitude->text(), s.MyLongitude->text(), s.MyGridSquare->text()};
    }

    QStringList messages() const
    {
        QStringList texts;
        for (const auto &asked : prompts.asked())
            texts << asked.title + ": " + asked.text;
        return texts;
    }

    int failNextOpen = 0;
    std::vector<platform::FakeSerialPort *> ports;
};
