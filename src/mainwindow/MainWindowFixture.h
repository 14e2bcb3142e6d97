#pragma once

#include "common/Common.h"
#include "common/LocaleInfo.h"
#include "cw/CWXcvr.h"
#include "display/PSKDisplay.h"
#include "logging/PSKMinilog.h"
#include "mainwindow/Forms.h"
#include "mainwindow/MSendInput.h"
#include "mainwindow/MorvaneMain.h"
#include "multiradio/MultiRadio.h"
#include "platform/AppFolders.h"
#include "platform/AudioDevices.h"
#include "platform/CallJournal.h"
#include "platform/DdeInMemoryTransport.h"
#include "platform/EndProgram.h"
#include "platform/FakeMachine.h"
#include "platform/FakeClock.h"
#include "platform/FakePartner.h"
#include "platform/FakeParallelPort.h"
#include "platform/FakePrompts.h"
#include "platform/FakeSerialPort.h"
#include "platform/KeyInjection.h"
#include "platform/LocaleProvider.h"
#include "platform/OsFacts.h"
#include "platform/Screens.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "platform/SingleByte.h"
#include "platform/SingleInstance.h"
#include "platform/testing/TimerHold.h"
#include "psk/PSKXcvr.h"
#include "pskengine/EngineCalls.h"
#include "phone/FakeWaveAudio.h"
#include "phone/PhonePanel.h"
#include "phone/PhoneXcvr.h"
#include "phone/QSOAudioModule.h"
#include "pskengine/FakePskEngine.h"
#include "rtty/engine/FakeEngineLauncher.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/modem/RTTYModemModule.h"
#include "rtty/RttyLifecycle.h"
#include "suitelinks/DDEServer.h"
#include "suitelinks/PSKDDEClient.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// A fresh settings store and log, fake machine services, an in-memory bus
// for the partners, the subsystems' journal, and a recorder of the
// program's end. Each test starts the main window itself. The program's
// timers are held: a test ticks one by calling its handler, or releases it
// (timerHold) when it waits for what the timer does.
class MainWindowTest : public ::testing::Test, protected platform::FakeMachine
{
protected:
    void SetUp() override
    {
        // Written before it goes, so that no change of the last test waits to come back.
        platform::settingsFor("Morvane").flush();
        QFile::remove(platform::settingsFilePath("Morvane"));
        QFile::remove(logPath());
        // A station callsign, so that the start-up does not ask for one.
        setGeneral("Callsign", "W9TST");
        // A shipped modem model, so that enabling the modem path does not ask for one.
        platform::settingsFor("Morvane").setValue("RTTYModem", "RTTYModemModel", "external");
        if (allPanelRows) {
            for (int row = 4; row <= 12; ++row)
                platform::settingsFor("Morvane").setValue(
                    "QSOInfoConfiguration", QStringLiteral("QSOInfoRowEnable%1").arg(row), "1");
        }
        install();
        // No sound devices unless a test gives some: the machine's are never listed.
        pskengine::setProcessDevices(&noDevices);
        // QSO audio records through scripted commands: no sound device.
        phone::QSOAudioModule::installWaveAudio(&waveAudio);
        platform::installDdeTransport(&ours);
        platform::installSerialBackendFactory(
            [] { return std::make_unique<platform::FakeSerialPort>(); });
        platform::installParallelPortFactory(
            [] { return std::make_unique<platform::FakeParallelPort>(); });
        platform::installEndProgram([this] { ++ends; });
        platform::CallJournal::Clear();
        platform::CallJournal::ClearActions();
        // The platform's key injection shows in the journal, in the order of
        // the placeholders' calls, as the keys it posts.
        platform::KeyInjection::SetInjectionObserver(
            [](const std::vector<platform::InputRecord> &records) {
                platform::CallJournal::Record(injectionEntry(records));
            });
        // Where the start-up and shutdown reach each module shows among the rest.
        logging::PSKMinilog::setLifecycleObserver([](const char *procedure) {
            platform::CallJournal::Record(QStringLiteral("PSKMinilog.") +
                                          QLatin1String(procedure));
        });
        multiradio::MultiRadio::setLifecycleObserver([](const char *procedure) {
            platform::CallJournal::Record(QStringLiteral("MultiRadio.") +
                                          QLatin1String(procedure));
        });
        cw::CWXcvr::setLifecycleObserver([](const char *procedure) {
            platform::CallJournal::Record(QStringLiteral("CWXcvr.") + QLatin1String(procedure));
        });
        rtty::setLifecycleObserver(
            [](const QString &step) { platform::CallJournal::Record(step); });
        phone::PhoneXcvr::setLifecycleObserver([](const char *procedure) {
            platform::CallJournal::Record(QStringLiteral("PhoneXcvr.") +
                                          QLatin1String(procedure));
        });
        phone::QSOAudioModule::setLifecycleObserver([](const char *procedure) {
            platform::CallJournal::Record(QStringLiteral("QSOAudioModule.") +
                                          QLatin1String(procedure));
        });
        phone::PhonePanel::setAudioStepObserver([](const char *procedure) {
            platform::CallJournal::Record(QStringLiteral("MorvaneMain.") +
                                          QLatin1String(procedure));
        });
        display::PSKDisplay::setStepObserver(
            [](const char *procedure, const QStringList &arguments) {
                platform::CallJournal::Record(
                    QStringLiteral("PSKDisplay.") + QLatin1String(procedure), arguments);
            });
        // No sound device is opened: the PSK engine is a recording fake.
        engine = pskengine::FakePskEngine();
        engine.onCall = journalEngineCall;
        pskengine::setProcessEngine(&engine);
        // No engine program is ever started: tests make fake engines appear.
        engineLauncher = rtty::FakeEngineLauncher();
        rtty::MMTTYModule::installLauncher(&engineLauncher);
        rtty::MMTTYModule::InitializeEngineState();
        common::LocaleInfo::Reset();
        display::PSKDisplay::ClearInteropCaption();
    }

    // The QSO info panel shows every row, as an operator who uses them all
    // has it; tests of the rows from an empty store turn this off.
    bool allPanelRows = true;

    void TearDown() override
    {
        if (suitelinks::PSKDDEClient::state().Active)
            suitelinks::PSKDDEClient::Terminate();
        partners.clear();
        mainwindow::ReleaseWindows();
        rtty::MMTTYModule::InitializeEngineState();
        rtty::MMTTYModule::ReleaseSharedBlock();
        rtty::MMTTYModule::installLauncher(nullptr);
        mainwindow::MorvaneMain::installStartupComponents(nullptr, nullptr);
        platform::installDdeTransport(nullptr);
        pskengine::setProcessDevices(nullptr);
        phone::QSOAudioModule::installWaveAudio(nullptr);
        pskengine::setProcessEngine(nullptr);
        platform::installSerialBackendFactory({});
        platform::installEndProgram({});
        platform::KeyInjection::SetInjectionObserver({});
        logging::PSKMinilog::setLifecycleObserver({});
        multiradio::MultiRadio::setLifecycleObserver({});
        cw::CWXcvr::setLifecycleObserver({});
        phone::PhoneXcvr::setLifecycleObserver({});
        phone::QSOAudioModule::setLifecycleObserver({});
        phone::PhonePanel::setAudioStepObserver({});
        display::PSKDisplay::setStepObserver({});
        uninstall();
        platform::CallJournal::ClearActions();
        platform::CallJournal::Clear();
        platform::ReleaseSingleInstance();
    }

    static QString logPath() { return platform::joinPath(platform::userFolder(), "ErrorLog.txt"); }

    // The PSK engine's transmitter status as its message is handled: 1
    // transmitting, 0 back in receive. Nothing without a main window.
    static void pskStatus(qint32 status)
    {
        if (!mainwindow::MorvaneMain::loaded())
            return;
        psk::PSKXcvr::SaveNewStatus(status);
        psk::PSKXcvr::HandleNewStatus();
    }

    static void setGeneral(const QString &key, const QString &value)
    {
        platform::settingsFor("Morvane").setValue("General", key, value);
    }

    mainwindow::MorvaneMain &start()
    {
        mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
        main.Form_Load();
        return main;
    }

    // Started with debugging on, and shown so that it can be closed.
    mainwindow::MorvaneMain &startShown(const QString &mode)
    {
        setGeneral("Mode", mode);
        setGeneral("Debug", "1");
        mainwindow::MorvaneMain &main = start();
        main.show();
        return main;
    }

    // The texts of the log lines after their time stamps.
    static QStringList logTexts()
    {
        QFile f(logPath());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList texts;
        for (const QString &line : platform::fromSingleByte(f.readAll()).split("\r\n")) {
            const qsizetype mark = line.indexOf(" > ");
            if (mark >= 0)
                texts << line.mid(mark + 3);
        }
        return texts;
    }

    static QStringList journal() { return platform::CallJournal::Entries(); }

    // The PSK transceiver's starts and stops of the engine's sound card and
    // transmitter, and the characters it sends, show in the journal among
    // the placeholders' calls, as "PskEngine.fnStartTX(0)". The sound card's
    // start leaves out the window handle: input and output card, channels.
    // Its enable opens every channel; its probe of the card opens 3.
    static inline const QString kPskStarted = "PskEngine.fnStartRXTXSoundCard(-1, -1, 50)";
    static inline const QString kPskProbed = "PskEngine.fnStartRXTXSoundCard(-1, -1, 3)";
    static inline const QString kPskStopped = "PskEngine.fnStopSoundCard";

    static void journalEngineCall(const QString &call)
    {
        static const QRegularExpression kJournalled(
            "^fn(StartRXTXSoundCard|StopSoundCard|StartTX|StopTX|AbortTX|SendTXCharacter)\\b");
        if (!kJournalled.match(call).hasMatch())
            return;
        QStringList arguments = call.split(' ');
        const QString name = arguments.takeFirst();
        if (name == QLatin1String("fnStartRXTXSoundCard"))
            arguments.removeFirst();
        platform::CallJournal::Record(QStringLiteral("PskEngine.") + name, arguments);
    }

    // RestoreFocus names itself in the debug log: its runs so far, while
    // debugging is on.
    static int focusRestores() { return int(logTexts().count("MorvaneMain.RestoreFocus")); }

    // Keeps in `runs` the focus restores counted when the placeholder
    // `procedure` is called, so that a test sees which came first.
    static void countFocusRestoresAt(const QString &procedure, int &runs)
    {
        platform::CallJournal::SetAction(procedure, [&runs] { runs = focusRestores(); });
    }

    // "KeyInjection.Inject(121 down, 121 up)": each record's key (or typed
    // unit) and direction.
    static QString injectionEntry(const std::vector<platform::InputRecord> &records)
    {
        QStringList keys;
        for (const platform::InputRecord &r : records)
            keys << QString::number(r.VirtualKey != 0 ? r.VirtualKey : r.ScanCode)
                        + ((r.Flags & platform::KeyEventKeyUp) ? QStringLiteral(" up")
                                                                : QStringLiteral(" down"));
        return QStringLiteral("KeyInjection.Inject(") + keys.join(QStringLiteral(", ")) + ')';
    }

    // The injection of a key string as the synthesizing code hands it over.
    static QString injectionOf(const QString &keys)
    {
        return injectionEntry(mainwindow::MSendInput::ParseKeys(keys, false));
    }

    static bool inOrder(const QStringList &lines, const QStringList &expected)
    {
        return platform::CallJournal::ContainsInOrder(lines, expected);
    }

    // The transceiver-control application, connected as server 0 when the
    // suite links start.
    platform::FakePartner &addTransceiver()
    {
        platform::FakePartner &p = partners.add("CI-V Tunewright");
        for (const char *item :
             {"DDECommand", "Mode", "RadioMode", "RcvFreq", "XmitFreq", "RadioSplit", "RadioVFO"})
            p.setItem("DDEServer", item, "0");
        return p;
    }

    // The logging application, connected as server 1 when the suite links
    // start.
    platform::FakePartner &addLogger()
    {
        platform::FakePartner &p = partners.add("Ledgerly");
        p.setItem("DDEServer", "DDECommand", "");
        return p;
    }

    // The lookup application, connected as server 3 when the suite links
    // start.
    platform::FakePartner &addLookup()
    {
        platform::FakePartner &p = partners.add("Globerin");
        for (const char *item : {"DDECommand", "DXCCPrefix", "DXCCID", "Cont", "CQ", "ITU", "IOTA",
                                 "Primary", "Secondary", "Region"})
            p.setItem("DDEServer", item, "");
        for (const char *item : {"Distance", "LPDistance"})
            p.setItem("GloberinMain", item, "");
        return p;
    }

    // The suite links as they stand: "client" while the client runs,
    // "inhibited" while it drops transceiver commands, "server" while the
    // server window is loaded.
    static QString suiteLinks()
    {
        QStringList parts;
        if (suitelinks::PSKDDEClient::state().Active)
            parts << "client";
        if (suitelinks::PSKDDEClient::state().InhibitXcvrCommandFlag)
            parts << "inhibited";
        if (suitelinks::DDEServer::loaded())
            parts << "server";
        return parts.join(' ');
    }

    // Keeps in `seen` the suite links as each placeholder of `procedures`
    // finds them when called.
    static void watchSuiteLinksAt(const QStringList &procedures, QHash<QString, QString> &seen)
    {
        for (const QString &procedure : procedures)
            platform::CallJournal::SetAction(
                procedure, [&seen, procedure] { seen[procedure] = suiteLinks(); });
    }

    int ends = 0;
    platform::testing::TimerHold timerHold;
    pskengine::FakePskEngine engine;
    rtty::FakeEngineLauncher engineLauncher;
    platform::AudioDevices noDevices{nullptr};
    phone::FakeWaveAudio waveAudio;
    platform::DdeInMemoryBus bus;
    platform::DdeInMemoryTransport ours{bus};

    platform::FakePartners partners{bus};
};
