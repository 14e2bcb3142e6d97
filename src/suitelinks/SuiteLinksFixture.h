/*
 * Gives the suite link tests a machine without real partner programs, clock or prompts. The client
 * and the fake partners talk over one in-memory bus, each side through its own connection. A test
 * adds partners, starts the client with Initialize, and then reads what the partners received or
 * what the log says. SetUp and TearDown have to undo each other completely, because much of the
 * program's state is static and would carry over into the next test.
 */
#pragma once

#include "common/Common.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "mainwindow/MorvaneMain.h"
#include "mainwindow/Timers.h"
#include "monitor/HeardForm.h"
#include "platform/DdeInMemoryTransport.h"
#include "platform/FakeMachine.h"
#include "platform/FakeClock.h"
#include "platform/CallJournal.h"
#include "platform/FakePartner.h"
#include "platform/FakePrompts.h"
#include "platform/LocaleProvider.h"
#include "platform/OsFacts.h"
#include "platform/Screens.h"
#include "platform/Services.h"
#include "platform/SingleByte.h"
#include "suitelinks/DDEClient.h"
#include "suitelinks/PSKDDEClient.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// Fake machine services, a fresh log with debugging on, and an in-memory
// bus on which the program and any fake partners meet.
class SuiteLinksTest : public ::testing::Test, protected platform::FakeMachine
{
protected:
    void SetUp() override
    {
        // The fake services come first, since the steps below may already use them.
        install();
        // From here the program's links open on this test's bus.
        platform::installDdeTransport(&ours);
        // The caption is static and could still name partners from an earlier test.
        display::PSKDisplay::ClearInteropCaption();
        common::Common::Initialize(dir.path() + "/ErrorLog.txt");
        common::Common::SetDebug(true);
    }

    void TearDown() override
    {
        // Ends the client while the bus and the partners are still there, so its links close
        // against live objects. The windows are unloaded after it, and the transport goes last.
        suitelinks::PSKDDEClient::Terminate();
        // No connection of this test's reaches the next one's start.
        suitelinks::PSKDDEClient::state() = {};
        display::PSKDisplay::SetReceivePane(0);
        platform::CallJournal::ClearActions();
        partners.clear();
        mainwindow::MorvaneMain::unload();
        config::unloadWindow();
        monitor::HeardForm::unload();
        mainwindow::Timers::unload();
        // The installed pointer refers to a member of this fixture, so it must be withdrawn before
        // the member is destroyed.
        platform::installDdeTransport(nullptr);
        uninstall();
    }

    // The texts of the log lines after their time stamps.
    QStringList logTexts() const
    {
        QFile f(dir.path() + "/ErrorLog.txt");
        // A log that cannot be opened, for instance because nothing was written yet, counts as
        // empty.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList texts;
        for (const QString &line : platform::fromSingleByte(f.readAll()).split("\r\n")) {
            // Cuts at the first mark, so a text that contains " > " itself stays whole. Lines
            // without a mark, such as the empty piece after the last line break, are skipped.
            const qsizetype mark = line.indexOf(" > ");
            if (mark >= 0)
                texts << line.mid(mark + 3);
        }
        return texts;
    }

    // The log lines written from here on.
    void markLog() { m_mark = logTexts().size(); }
    // With 10 lines at the mark and 12 now, this gives the last two. Without a mark it gives the
    // whole log.
    QStringList newLogTexts() const { return logTexts().mid(m_mark); }

    // True when `expected` appear in this order (other lines may stand between).
    static bool inOrder(const QStringList &lines, const QStringList &expected)
    {
        return platform::CallJournal::ContainsInOrder(lines, expected);
    }

    // A partner program on its own connection to the bus.
    platform::FakePartner &addPartner(const QString &application)
    {
        return partners.add(application);
    }

    // The transceiver-control application with its items; `leaveOut` names
    // items it does not offer.
    platform::FakePartner &addTransceiver(const QStringList &leaveOut = {})
    {
        // The name has to match the one in the client's link topic, as in "CI-V
        // Tunewright|DDEServer", or no conversation opens.
        platform::FakePartner &p = addPartner("CI-V Tunewright");
        const std::pair<const char *, const char *> items[] = {
            {"DDECommand", ""},          {"Mode", "USB"},
            {"RadioMode", "USB"},        {"RcvFreq", "14070.000"},
            {"XmitFreq", "14070.000"},   {"RadioSplit", "0"},
            {"RadioVFO", "A"},           {"RadioCWCapability", "1"},
            {"RadioCWSpeed", "22"},      {"RadioDual", "0"},
            {"SyncIcomFlag", "N"},       {"RadioRTTYSubmode", "0"},
            {"DataModeCaption", "DATA"}, {"CurrentXcvr", "1"},
        };
        // An item left out is not offered at all, which differs from offering it with an empty
        // value.
        for (const auto &[item, value] : items) {
            if (!leaveOut.contains(item))
                p.setItem("DDEServer", item, value);
        }
        return p;
    }

    platform::FakePartner &addLogger(const QStringList &items = {"DDECommand", "MyGrid"})
    {
        platform::FakePartner &p = addPartner("Ledgerly");
        // Each item apart from DDECommand gets the grid FN42 as its value, whatever its name,
        // which matters when a test passes its own list.
        for (const QString &item : items)
            p.setItem("DDEServer", item, item == "DDECommand" ? "" : "FN42");
        return p;
    }

    // The lookup application; `withMainTopic` false leaves out its
    // GloberinMain topic.
    platform::FakePartner &addLookup(const QStringList &leaveOut = {}, bool withMainTopic = true)
    {
        platform::FakePartner &p = addPartner("Globerin");
        for (const char *item : {"DDECommand", "DXCCPrefix", "DXCCID", "Cont", "CQ", "ITU", "IOTA",
                                 "Primary", "Secondary", "Region", "AsyncLookupQueueCount", "LotW",
                                 "SpotPrefix", "TimeZone", "eQSLAG", "Grid", "DistanceUnit"}) {
            // The value is the item's name and a question mark, so "CQ" holds "CQ?" and a test can
            // tell which item a text came from.
            if (!leaveOut.contains(item))
                p.setItem("DDEServer", item, QStringLiteral("%1?").arg(item));
        }
        // The leaveOut list has no effect on this second topic; it is offered whole or not at all.
        if (withMainTopic) {
            for (const char *item : {"Distance", "LPDistance", "AntPath", "RotorHeading"})
                p.setItem("GloberinMain", item, "1");
        }
        return p;
    }

    platform::FakePartner &addSpots(const QString &clusterSpotsEnabled = "1",
                                    bool withDatabaseTopic = true)
    {
        platform::FakePartner &p = addPartner("Sightrell");
        p.setItem("DDEServer", "DDECommand", "");
        p.setItem("DDEServer", "ClusterSpotsEnabled", clusterSpotsEnabled);
        // Without this topic the application still connects for commands but offers no SFI, A or
        // K.
        if (withDatabaseTopic) {
            for (const char *item : {"SFI", "A", "K"})
                p.setItem("SpotDatabaseUI", item, "7");
        }
        return p;
    }

    // The QSL-route and propagation applications: a command conversation only.
    platform::FakePartner &addQSLRoute()
    {
        platform::FakePartner &p = addPartner("Waymarrow");
        p.setItem("DDEServer", "DDECommand", "");
        return p;
    }

    platform::FakePartner &addPropagation()
    {
        platform::FakePartner &p = addPartner("Skyferne");
        p.setItem("DDEServer", "DDECommand", "");
        return p;
    }

    QTemporaryDir dir;
    // Declared before the transport and the partners, which are built on it. Members are destroyed
    // in reverse order, so the bus outlives both; moving it down would break that.
    platform::DdeInMemoryBus bus;
    platform::DdeInMemoryTransport ours{bus};

    platform::FakePartners partners{bus};

private:
    // The number of log texts at the last markLog; 0 means from the start.
    qsizetype m_mark = 0;
};
