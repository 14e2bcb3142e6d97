#pragma once

// Tests' helpers for the switch between radios: the section MultiRadio of
// the store, and the transceiver-control application reporting radios.

#include "multiradio/MultiRadio.h"
#include "platform/FakePartner.h"
#include "platform/SettingsStore.h"

#include <QCoreApplication>

template <typename Base> class RadioTest : public Base
{
protected:
    platform::FakePartner *xcvr = nullptr;

    static QString stored(const QString &key)
    {
        return platform::settingsFor("Morvane").value("MultiRadio", key).value_or("<none>");
    }
    static void store(const QString &key, const QString &value)
    {
        platform::settingsFor("Morvane").setValue("MultiRadio", key, value);
    }
    // The transceiver-control application reporting radio `current`, in a
    // mode that no operating mode is chosen for: the stored mode starts.
    platform::FakePartner &transceiver(const char *current)
    {
        platform::FakePartner &p = this->addTransceiver();
        p.setItem("DDEServer", "CurrentXcvr", current);
        p.setItem("DDEServer", "RadioMode", "USB");
        xcvr = &p;
        return p;
    }
    void report(const char *radio)
    {
        xcvr->pushItem("DDEServer", "CurrentXcvr", radio);
        QCoreApplication::processEvents();
    }
    // The radio reported and the timer's tick run.
    void switchTo(const char *radio)
    {
        report(radio);
        multiradio::MultiRadio::instance().CurrentXcvrChangeTimer_Timer();
    }
};
