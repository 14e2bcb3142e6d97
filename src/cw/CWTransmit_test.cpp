/*
 * Exercises CW sending and receiving in the running program, from typed text down to the modem
 * lines, the transceiver's commands and the panes. The base fixture replaces the serial ports and
 * the element timer with fakes, and loadCw() brings the program to a known 20 WPM state from which
 * most timings are worked out. Tests choose a keying path through the live settings, send text,
 * advance the clock with runUntil() and compare line writes, modem calls, log lines or journal
 * entries recorded since a remembered position. The CW module, its settings and the port windows
 * are shared by the whole process, so a test undoes what could reach the next one. A second
 * fixture builds on the first for received text, which passes through a queue before it is shown.
 */
#include "config/LiveSettings.h"
#include "cw/CWForm.h"
#include "cw/CWXcvr.h"
#include "cw/CwPanel.h"
#include "cw/CwShellLinks.h"
#include "cw/WinKeyModule.h"
#include "display/ReceivePanes.h"
#include "mainwindow/MainWindowFixture.h"
#include "macros/MacroPanel.h"
#include "macros/MorvaneMacros.h"
#include "platform/FakeElementTimer.h"
#include "platform/FakeParallelPort.h"
#include "platform/FakeSerialPort.h"
#include "platform/SettingsStore.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/PTTComm.h"
#include "rtty/modem/RTTYModemModule.h"
#include "suitelinks/DDEClient.h"
#include "suitelinks/PSKDDEClient.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <map>

namespace {

using config::CWKeyingMode;
using platform::ModemLine;

// The program with its CW tab loaded, every serial port a fake the test can
// find by its device, and a fake element timer fired from the test.
class CWTransmitTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        platform::installFakeSerialPorts(ports);
        // The flag is read when the program asks for its timer, so a test without one clears
        // timerAvailable before loadCw(). The fixture keeps a plain pointer to a timer that the
        // caller owns.
        platform::installElementTimerFactory([this] {
            auto made = std::make_unique<platform::FakeElementTimer>();
            made->isAvailable = timerAvailable;
            timer = made.get();
            return made;
        });
    }

    void TearDown() override
    {
        // The recording links capture this fixture, so the original links go back before anything
        // else is torn down. The factories follow for the same reason: theirs may capture the
        // fixture or a test's local variables.
        if (watchingModem)
            cw::setShellLinks(modemUnwatched);
        MainWindowTest::TearDown();
        platform::installElementTimerFactory({});
        platform::installParallelPortFactory({});
        // This flag is module state and not part of the fixture, so a test that raised it would
        // otherwise hand it on to the next.
        cw::WinKeyModule::SetTransmitting(false);
    }

    // Started with debugging on, CW current, 20 WPM, the PTT port's number 3.
    void loadCw()
    {
        // Debugging is switched on before the start because transmitted() and logged() read debug
        // lines; without it they would find nothing. Settings that a test wants to see loaded must
        // likewise be stored before this call.
        setGeneral("Debug", "1");
        start();
        main().modes.setModeQuietly(common::OperatingMode::CW);
        // The speed fixes the times used throughout: a dot lasts 1200 / 20 = 60 ms, a dash 180 ms,
        // and a letter is followed by 60 + 120 ms of silence.
        main().cw().WPM->setText("20");
        cw::CWXcvr::CWWeightChange();
        config::setPttPort(3);
        // Auto start, auto stop and PTT are put in a known state here. A test that needs one of
        // them sets it after this call, since a value set earlier would be overwritten.
        config::setCwAutoStart(false);
        config::setCwAutoStop(false);
        config::setCwCheck(config::CwCheck::PTTEnable, false);
    }

    void restart()
    {
        // The full teardown and setup run inside one test, so that a loop can start the program
        // afresh for its next case. The test framework still makes its own TearDown() call at the
        // end, so both functions have to stand being run more than once.
        TearDown();
        SetUp();
    }

    static mainwindow::MorvaneMain &main() { return mainwindow::MorvaneMain::instance(); }
    static cw::KeyingEngine &engine() { return cw::CWForm::instance().Keying; }

    // The fake that was opened on the device, or null.
    platform::FakeSerialPort *fake(const QString &device) const
    {
        // The search goes through the recorded calls, so a port that has since been closed is
        // still found. It also means that clearing a fake's calls hides it from this function
        // until its next open.
        for (platform::FakeSerialPort *port : ports)
            if (port->calls.filter("open " + device).size() > 0)
                return port;
        return nullptr;
    }

    static void openPttPort()
    {
        // Port 3 is /dev/ttyS2. The key route is refreshed after the open, so that a mode keying
        // through the PTT port is set up with the port already there.
        rtty::PTTComm::instance().OpenPort(3, 2400, "N", "8", "1", false);
        cw::CWXcvr::RefreshKeyRoute();
    }

    static QColor led()
    {
        return main().cw().CWLED->palette().color(QPalette::Window);
    }

    // Fires every deadline up to endMs, the events running after each tick.
    void runUntil(qint64 endMs)
    {
        // Time jumps straight to each deadline, and nowMs stays at the last one fired, not at
        // endMs. A later runUntil(nowMs + n) therefore counts from that tick. The loop also ends
        // as soon as a tick disables the timer, and does nothing when no timer was made.
        while (timer && timer->enabled()) {
            const qint64 next = timer->nextDeadlineMs(nowMs);
            if (next > endMs)
                break;
            nowMs = next;
            monotonic.setMs(nowMs);
            timer->setNowMs(nowMs);
            timer->fire();
            // A tick may post a step that posts another, so a single pass could leave the second
            // one waiting until after the next tick.
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
        }
    }

    // The pieces handed to CWXcvr.Transmit from the log's line `from` on, as
    // its debug line shows them.
    static QStringList transmitted(qsizetype from)
    {
        static const QString kLine = "CWXcvr.Transmit, RawData = ";
        QStringList pieces;
        // Callers take the log's size first and pass it as `from`; without it, pieces from an
        // earlier part of the test would be counted again.
        for (const QString &line : logTexts().mid(from))
            if (line.startsWith(kLine))
                pieces << line.mid(kLine.size());
        return pieces;
    }

    // The sent characters echo into receive pane 0 from here on.
    static void echoIntoThePane()
    {
        // The setting is turned on before the pane is cleared, so whatever the pane held up to now
        // is gone and echoed() returns the sent characters alone.
        config::setCwDisplayTransmittedCharacters(true);
        main().panes().Display[0]->clear();
    }
    static QString echoed() { return main().panes().Display[0]->toPlainText(); }

    // Debug lines since the log's line `from` that match `pattern`.
    static QStringList logged(qsizetype from, const QString &pattern)
    {
        return logTexts().mid(from).filter(QRegularExpression(pattern));
    }

    // What the CW transceiver asks of the external modem, recorded on its way
    // through the links: "start", "char 97 False", "speed", "switch".
    void watchModem()
    {
        modemUnwatched = cw::shellLinks();
        watchingModem = true;
        cw::ShellLinks links = modemUnwatched;
        // Each wrapper copies the link it replaces into `go` before the assignment takes effect.
        // It can therefore record the call and pass it on to the real link without calling itself.
        links.modemStartTransmit = [this, go = links.modemStartTransmit] {
            modemCalls << "start";
            go();
        };
        links.modemTransmitCharacter = [this, go = links.modemTransmitCharacter](qint16 code,
                                                                                 bool force) {
            // The code is written as a decimal number and the flag in words, so the letter a
            // without force is recorded as "char 97 False".
            modemCalls << QStringLiteral("char %1 %2").arg(code).arg(force ? "True" : "False");
            go(code, force);
        };
        links.modemSetCwSpeed = [this, go = links.modemSetCwSpeed] {
            modemCalls << "speed";
            go();
        };
        links.modemSwitch = [this, go = links.modemSwitch] {
            modemCalls << "switch";
            go();
        };
        cw::setShellLinks(links);
    }

    std::vector<platform::FakeSerialPort *> ports;
    QStringList modemCalls;
    bool watchingModem = false;
    cw::ShellLinks modemUnwatched;
    bool timerAvailable = true;
    platform::FakeElementTimer *timer = nullptr;
    qint64 nowMs = 0;
};

// The time stamp of a line write is left out here, and the defaulted comparison lets a test
// compare whole sequences, so an extra, missing or misplaced write makes them unequal.
struct Write
{
    ModemLine line;
    bool on;
    bool operator==(const Write &) const = default;
};

std::vector<Write> writesFrom(const platform::FakeSerialPort *port, std::size_t from)
{
    // A null port gives an empty list, which lets a caller compare a device that was never opened
    // in the same way as one that stayed quiet.
    std::vector<Write> out;
    if (!port)
        return out;
    const auto all = port->lineWrites();
    for (std::size_t i = from; i < all.size(); ++i)
        out.push_back({all[i].line, all[i].on});
    return out;
}

// --- Key lines -----------------------------------------------------------------------

TEST_F(CWTransmitTest, EachKeyingModeKeysItsLineAndTheIndicatorFollows)
{
    loadCw();
    using K = CWKeyingMode;
    struct Case
    {
        K mode;
        bool cwPort, pttPort;
        const char *keyed; // the device whose line moves, "" none
        ModemLine line;
    };
    // The fifth row selects the PTT port while it is closed: no line moves, yet the indicator must
    // follow. The last three rows have both ports open, which shows that these modes leave the
    // lines alone even when they could be set.
    const Case cases[] = {
        {K::SerialPortRTS, true, false, "/dev/ttyS3", ModemLine::RTS},
        {K::SerialPortDTR, true, false, "/dev/ttyS3", ModemLine::DTR},
        {K::PTTPortRTS, false, true, "/dev/ttyS2", ModemLine::RTS},
        {K::PTTPortDTR, false, true, "/dev/ttyS2", ModemLine::DTR},
        {K::PTTPortRTS, false, false, "", ModemLine::RTS},
        {K::WinKey, true, true, "", ModemLine::RTS},
        {K::Unused, true, true, "", ModemLine::RTS},
        {K::ExternalModem, true, true, "", ModemLine::RTS},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.mode));
        config::setCwKeyingMode(c.mode);
        if (c.cwPort)
            cw::CWXcvr::SetCWSerialPortIndex(4);
        else
            cw::CWForm::instance().ClosePort();
        if (c.pttPort)
            openPttPort();
        else
            rtty::PTTComm::instance().ClosePort();
        cw::CWXcvr::RefreshKeyRoute();
        // The fakes are looked up after the ports are set for this row, and their write counts are
        // remembered. Opening, closing and earlier rows may have written to the same fakes, and
        // those writes must not be compared.
        platform::FakeSerialPort *cwFake = fake("/dev/ttyS3");
        platform::FakeSerialPort *pttFake = fake("/dev/ttyS2");
        const std::size_t cwFrom = cwFake ? cwFake->lineWrites().size() : 0;
        const std::size_t pttFrom = pttFake ? pttFake->lineWrites().size() : 0;

        cw::CWXcvr::Key(true);
        QCoreApplication::processEvents();
        EXPECT_EQ(led(), QColor(0, 255, 0));
        cw::CWXcvr::Key(false);
        QCoreApplication::processEvents();
        EXPECT_EQ(led(), QColor(0, 0, 0));

        const std::vector<Write> both{{c.line, true}, {c.line, false}};
        const QString keyed = QString::fromLatin1(c.keyed);
        // Both ports are compared in every row, so a key that moved the right line but also
        // touched the other port would fail. The expected pair is one write up and one down on the
        // row's line.
        EXPECT_EQ(writesFrom(cwFake, cwFrom),
                  keyed == "/dev/ttyS3" ? both : std::vector<Write>{});
        EXPECT_EQ(writesFrom(pttFake, pttFrom),
                  keyed == "/dev/ttyS2" ? both : std::vector<Write>{});
    }
}

TEST_F(CWTransmitTest, KeyingThroughTheTransceiverSendsItsKeyCommands)
{
    loadCw();
    platform::FakePartner &xcvr = addTransceiver();
    suitelinks::PSKDDEClient::Initialize();
    suitelinks::PSKDDEClient::SetInhibitXcvrCommands(false);
    suitelinks::DDEClient &client = suitelinks::DDEClient::instance();
    // The option is made available before the mode is chosen. The rows below then vary the
    // availability alone, while the mode stays selected.
    config::setXcvrCtrlAppKeyingAvailable(true);
    config::setCwKeyingMode(CWKeyingMode::XcvrCtrlApp);
    // The key timers fire from the event loop; here the test fires them.
    auto keyAndFire = [&client] {
        // Each direction is finished before the next begins. When no command is due the timers are
        // not running, so the helper fires nothing and the row without availability ends with an
        // empty list.
        cw::CWXcvr::Key(true);
        QCoreApplication::processEvents();
        if (client.CWKeyOnTimer.isActive())
            client.CWKeyOnTimer_Timer();
        cw::CWXcvr::Key(false);
        QCoreApplication::processEvents();
        if (client.CWKeyOffTimer.isActive())
            client.CWKeyOffTimer_Timer();
    };
    qsizetype seen = xcvr.executes().size();
    auto fresh = [&xcvr, &seen] {
        // The mark moves on with each call, so every row sees just the commands it caused.
        const QStringList out = xcvr.executes().mid(seen);
        seen = xcvr.executes().size();
        return out;
    };
    struct Case
    {
        bool enabled, tune;
        QStringList sent;
    };
    const Case cases[] = {
        {true, false, {"DDEServer 000cwkeyon", "DDEServer 000cwkeyoff"}},
        {true, true, {"DDEServer 000cwtuneon", "DDEServer 000cwkeyoff"}},
        {false, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.enabled) + std::to_string(c.tune));
        config::setXcvrCtrlAppKeyingAvailable(c.enabled);
        cw::CWXcvr::RefreshKeyRoute();
        main().cw().CWTuneCheck->setEnabled(true);
        main().cw().CWTuneCheck->setChecked(c.tune);
        keyAndFire();
        EXPECT_EQ(fresh(), c.sent);
    }
    main().cw().CWTuneCheck->setChecked(false);
}

TEST_F(CWTransmitTest, AnUnusableParallelPortIsReportedOnceAndOnlyTheIndicatorFollows)
{
    QTemporaryDir dir;
    const QString notADevice = dir.filePath("parport-file");
    QFile file(notADevice);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    struct Case
    {
        const char *name;
        bool realPpdev;
    };
    for (const Case c : {Case{"fake refusing", false}, Case{"ppdev on a regular file", true}}) {
        SCOPED_TRACE(c.name);
        QStringList writes;
        // An empty factory brings back the real port code, which then has to cope with a regular
        // file where it expects a device. The other pass lets a fake refuse the open with an error
        // text.
        if (c.realPpdev) {
            platform::installParallelPortFactory({});
        } else {
            platform::installParallelPortFactory([&writes] {
                auto port = std::make_unique<platform::FakeParallelPort>();
                port->failNextOpen = "Permission denied";
                return port;
            });
        }
        // lpt2 (278): a device no earlier case has claimed.
        platform::settingsFor("Morvane").setValue("ParallelPorts", "278", notADevice);
        loadCw();
        config::setCwKeyingMode(CWKeyingMode::ParallelPort);
        config::setCwParallelPortIndex(2);
        config::setCwParallelPortSignalIndex(3);
        // The port is activated once and then keyed fifty times. The single log line expected
        // after the loop shows that the failure is reported on activation and not again for each
        // element, while the indicator goes on following the key.
        cw::CWXcvr::ActivateParallelPort();
        cw::CWXcvr::RefreshKeyRoute();
        for (int i = 0; i < 50; ++i) {
            cw::CWXcvr::Key(true);
            QCoreApplication::processEvents();
            ASSERT_EQ(led(), QColor(0, 255, 0));
            cw::CWXcvr::Key(false);
            QCoreApplication::processEvents();
            ASSERT_EQ(led(), QColor(0, 0, 0));
        }
        EXPECT_EQ(logTexts().filter("CWXcvr.ActivateParallelPort: " + notADevice).size(), 1)
            << logTexts().join('\n').toStdString();
        // The next pass needs a program that has not yet tried the port.
        restart();
    }
}

// --- PTT -----------------------------------------------------------------------------

TEST_F(CWTransmitTest, ThePttPortIsProbedOpenedAndClosedByPttMode)
{
    loadCw();
    rtty::PTTComm &ptt = rtty::PTTComm::instance();
    struct Case
    {
        int pttMode, port;
        bool busy, available;
    };
    // Each row gives the PTT mode, the port, whether an open would fail, and the expected answer.
    // Modes 0 and 4 and port 0 answer true although the port is busy, because there is nothing to
    // open. Mode 1 on a busy port 3 answers false, and mode 2 on a free one true.
    const Case cases[] = {
        {0, 3, true, true}, {4, 3, true, true}, {1, 0, true, true},
        {1, 3, true, false}, {2, 3, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.pttMode) + " on " + std::to_string(c.port));
        main().modes.setModeQuietly(common::OperatingMode::Phone);
        config::setPttMode(qint16(c.pttMode));
        config::setPttPort(qint16(c.port));
        platform::FakeSerialPort *pttFake = fake("/dev/ttyS2");
        const qsizetype callsBefore = pttFake ? pttFake->calls.size() : 0;
        // The failure is set on all the fakes because none can be found by its device before that
        // device has been opened.
        for (platform::FakeSerialPort *port : ports)
            port->failNextOpen = c.busy ? platform::SerialErr::PortAlreadyOpen : 0;
        EXPECT_EQ(cw::CWXcvr::PTTPortAvailable(), c.available);
        // The probe must leave the port closed whatever it answered.
        EXPECT_FALSE(ptt.PortOpened());
        // Without serial PTT or a port chosen, no port is touched.
        if (c.pttMode == 0 || c.pttMode == 4 || c.port == 0) {
            EXPECT_EQ(pttFake ? pttFake->calls.size() : 0, callsBefore);
        }
        // A row that opens nothing does not use up its failure, which would then strike the open
        // of a later row.
        for (platform::FakeSerialPort *port : ports)
            port->failNextOpen = 0;
    }
    config::setPttPort(qint16(3));

    // Outside CW a mode change leaves the port alone; in CW none closes it
    // and DTR opens a closed one.
    cw::CWXcvr::UpdatePTTMode(2);
    EXPECT_FALSE(ptt.PortOpened());
    main().modes.setModeQuietly(common::OperatingMode::CW);
    cw::CWXcvr::UpdatePTTMode(2);
    EXPECT_TRUE(ptt.PortOpened());
    cw::CWXcvr::UpdatePTTMode(0);
    EXPECT_FALSE(ptt.PortOpened());

    // In CW a port that fails shows the port window's message and is forgotten.
    config::setPttMode(1);
    for (platform::FakeSerialPort *port : ports)
        port->failNextOpen = platform::SerialErr::PortAlreadyOpen;
    // The answer is queued before the call, as the message is asked while UpdatePTTPort() is still
    // running.
    prompts.answerNext(platform::Msg::Ok);
    cw::CWXcvr::UpdatePTTPort(3);
    ASSERT_FALSE(prompts.asked().isEmpty());
    EXPECT_EQ(prompts.asked().last().text,
              "Error while opening PTT serial port 3: port is already in use");
    // After the failure the chosen port reads 0, the same value as no port chosen.
    EXPECT_EQ(cw::CWXcvr::PTTPort(), 0);

    // From DTR to RTS with option 7 chosen: offered no more, still chosen.
    for (platform::FakeSerialPort *port : ports)
        port->failNextOpen = 0;
    config::setPttMode(2);
    config::setPttPort(qint16(4));
    config::setCwKeyingMode(CWKeyingMode::PTTPortRTS);
    // PTT moves to RTS, the line that the selected keying option uses. The option is withdrawn
    // from the offer, but the selection itself must survive.
    config::setPttMode(1);
    EXPECT_FALSE(config::cwKeyingOptionAvailable(CWKeyingMode::PTTPortRTS));
    EXPECT_EQ(config::cwKeyingMode(), CWKeyingMode::PTTPortRTS);
}

// --- Sending -------------------------------------------------------------------------

TEST_F(CWTransmitTest, WordModeHandsOverWholeWordsAndStopReleasesTheLast)
{
    loadCw();
    config::setCwKeyingMode(CWKeyingMode::Unused);
    config::setCwKeyboardMode(config::CWKeyboardMode::Word);
    config::setCwAutoStart(true);
    echoIntoThePane();
    const qsizetype from = logTexts().size();
    // The two letters arrive one at a time and are kept back until the space completes the word.
    // Only then does auto start begin the transmission, and "CQ " goes out as one piece.
    cw::CWXcvr::TransmitCharacters("C");
    cw::CWXcvr::TransmitCharacters("Q");
    EXPECT_TRUE(transmitted(from).isEmpty());
    EXPECT_FALSE(cw::CWXcvr::CWTransmitting());
    cw::CWXcvr::TransmitCharacters(" ");
    EXPECT_TRUE(cw::CWXcvr::CWTransmitting());
    EXPECT_EQ(transmitted(from), QStringList{"CQ "});

    cw::CWXcvr::TransmitCharacters("DE");
    cw::CWXcvr::TransmitCharacters(" ");
    cw::CWXcvr::TransmitCharacters("K");
    // K has no space after it, so Stop is what lets it go. It is handed over together with a
    // closing NUL, which the list below shows as the last piece.
    cw::CWXcvr::StopTransmit();
    // The log writes the releasing NUL as \0.
    EXPECT_EQ(transmitted(from), (QStringList{"CQ ", "DE ", "K\\0"}));
    EXPECT_FALSE(main().cw().CWStopCmd->isEnabled());
    // Stop does not cut the text off: the remaining elements are keyed as the timer runs, K is
    // echoed, and after that the engine comes to rest.
    runUntil(20'000);
    EXPECT_TRUE(echoed().contains('K'));
    EXPECT_FALSE(cw::CWXcvr::CWTransmitting());
    EXPECT_EQ(engine().transmitState(), cw::StateStopped);
}

TEST_F(CWTransmitTest, CharacterModeStartsOnTheFirstCharacterOrHoldsTheTextForStart)
{
    loadCw();
    config::setCwKeyingMode(CWKeyingMode::Unused);
    config::setCwKeyboardMode(config::CWKeyboardMode::Character);
    config::setCwAutoStart(true);
    config::setCwAutoStop(true);
    echoIntoThePane();
    // A speed code first: dropped while receiving.
    cw::CWXcvr::TransmitCharacters(QString(QChar(150)) + "E");
    EXPECT_FALSE(cw::CWXcvr::CWTransmitting());
    EXPECT_TRUE(cw::CWXcvr::GetTXBuffer().isEmpty());
    cw::CWXcvr::TransmitCharacters("E");
    EXPECT_TRUE(cw::CWXcvr::CWTransmitting());
    runUntil(5000);
    EXPECT_EQ(echoed(), "E");
    EXPECT_FALSE(cw::CWXcvr::CWTransmitting());

    // Without auto start the text waits; Start hands it over, then the pane.
    config::setCwAutoStart(false);
    config::setCwAutoStop(false);
    const qsizetype from = logTexts().size();
    // With auto start off the letters collect in the transmit buffer, and the log mark taken just
    // before shows them leaving it later as a separate piece ahead of the pane's text.
    cw::CWXcvr::TransmitCharacters("AB");
    EXPECT_EQ(cw::CWXcvr::GetTXBuffer(), "AB");
    main().Keyboard->setPlainText("XY");
    cw::CWXcvr::StartTransmit();
    EXPECT_EQ(transmitted(from), (QStringList{"AB", "XY"}));
    EXPECT_EQ(display::PSKDisplay::GetAutostopKeyboardChar(), 2);
    EXPECT_TRUE(cw::CWXcvr::GetTXBuffer().isEmpty());
    cw::CWXcvr::AbortTransmit();
    main().Keyboard->clear();

    // The keyboard buffer keeps one character against a backspace.
    cw::CWXcvr::TransmitCharacters("A\b");
    EXPECT_EQ(cw::CWXcvr::GetTXBuffer(), "A");
    cw::CWXcvr::TransmitCharacters("B\b");
    EXPECT_EQ(cw::CWXcvr::GetTXBuffer(), "A");
    cw::CWXcvr::ClearTXBuffer();
}

TEST_F(CWTransmitTest, StartDuringTheLagStartsAnewAndAnEarlyStopEndsTheNext)
{
    loadCw();
    config::setCwKeyingMode(CWKeyingMode::Unused);
    config::setCwKeyboardMode(config::CWKeyboardMode::Character);
    config::setCwCheck(config::CwCheck::PTTEnable, true);
    cw::CWXcvr::StartTransmit();
    cw::CWXcvr::TransmitCharacters("E");
    cw::CWXcvr::StopTransmit();
    // Lead 100, then E and the gap: the lag runs from 341.
    runUntil(350);
    ASSERT_EQ(engine().transmitState(), cw::StateFinalPTT);
    cw::CWXcvr::StartTransmit();
    // Either state counts as a new beginning. What matters is that the engine has left the lag and
    // holds a request to transmit, so the PTT release that was due no longer ends the
    // transmission.
    EXPECT_TRUE(engine().transmitState() == cw::StateInitialPTT ||
                engine().transmitState() == cw::StateStart);
    EXPECT_TRUE(engine().transmitRequested());
    cw::CWXcvr::AbortTransmit();

    // A Stop before the start: the next empty buffer ends the transmission.
    cw::CWXcvr::StopTransmit();
    EXPECT_TRUE(engine().stopRequested());
    cw::CWXcvr::StartTransmit();
    cw::CWXcvr::TransmitCharacters("E");
    runUntil(nowMs + 2000);
    EXPECT_FALSE(cw::CWXcvr::CWTransmitting());
    EXPECT_FALSE(engine().stopRequested());
}

TEST_F(CWTransmitTest, TuneHoldsTheKeyDownUntilStop)
{
    loadCw();
    config::setCwKeyingMode(CWKeyingMode::SerialPortRTS);
    cw::CWXcvr::SetCWSerialPortIndex(4);
    config::setPttMode(1); // PTT by RTS
    openPttPort();
    config::setCwCheck(config::CwCheck::PTTEnable, true);
    main().cw().CWTuneCheck->setEnabled(true);
    main().cw().CWTuneCheck->setChecked(true);
    platform::FakeSerialPort *cwFake = fake("/dev/ttyS3");
    platform::FakeSerialPort *pttFake = fake("/dev/ttyS2");
    ASSERT_TRUE(cwFake && pttFake);
    // The counts are taken after both ports are open and set up, so the lists below begin with the
    // tune itself.
    const std::size_t cwFrom = cwFake->lineWrites().size();
    const std::size_t pttFrom = pttFake->lineWrites().size();

    cw::CWXcvr::StartTransmit();
    EXPECT_TRUE(cw::CWXcvr::GetTuning());
    EXPECT_TRUE(cw::CWXcvr::CWTransmitting());
    // Tuning holds the line directly: the transceiver reports that it is transmitting while the
    // element engine stays stopped and keys nothing.
    EXPECT_EQ(engine().transmitState(), cw::StateStopped);
    EXPECT_EQ(writesFrom(cwFake, cwFrom), (std::vector<Write>{{ModemLine::RTS, true}}));
    EXPECT_EQ(writesFrom(pttFake, pttFrom), (std::vector<Write>{{ModemLine::RTS, true}}));
    config::setCwAutoStart(true);
    config::setCwKeyboardMode(config::CWKeyboardMode::Word);
    // Text typed while tuning is kept in the transmit buffer and starts nothing, although auto
    // start is on.
    cw::CWXcvr::TransmitCharacters("TEST");
    EXPECT_EQ(cw::CWXcvr::GetTXBuffer(), "TEST");

    cw::CWXcvr::StopTransmit();
    EXPECT_FALSE(cw::CWXcvr::GetTuning());
    EXPECT_FALSE(cw::CWXcvr::CWTransmitting());
    // One write up and one down on each port shows that neither the key nor PTT was let go or
    // raised again between Start and Stop.
    EXPECT_EQ(writesFrom(cwFake, cwFrom),
              (std::vector<Write>{{ModemLine::RTS, true}, {ModemLine::RTS, false}}));
    EXPECT_EQ(writesFrom(pttFake, pttFrom),
              (std::vector<Write>{{ModemLine::RTS, true}, {ModemLine::RTS, false}}));
    main().cw().CWTuneCheck->setChecked(false);
    cw::CWXcvr::ClearTXBuffer();
}

TEST_F(CWTransmitTest, AbortFromAnyStateLeavesEverythingAtRest)
{
    loadCw();
    config::setCwKeyingMode(CWKeyingMode::SerialPortRTS);
    cw::CWXcvr::SetCWSerialPortIndex(4);
    config::setPttMode(1);
    openPttPort();
    config::setCwCheck(config::CwCheck::PTTEnable, true);
    config::setCwKeyboardMode(config::CWKeyboardMode::Character);
    struct Case
    {
        const char *text;
        qint64 afterMs;
        cw::TransmitState state;
    };
    // Lead 100; T keyed from 100 to 280; after E and its gap the lag from 341.
    const Case cases[] = {{"TEST", 50, cw::StateInitialPTT},
                          {"TEST", 150, cw::StateSendingElement},
                          {"E", 400, cw::StateFinalPTT}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        cw::CWXcvr::StartTransmit();
        cw::CWXcvr::TransmitCharacters(QString::fromLatin1(c.text));
        cw::CWXcvr::StopTransmit();
        // The limit counts from the tick at which the previous case was aborted, since the clock
        // is not set back between cases.
        runUntil(nowMs + c.afterMs);
        ASSERT_EQ(engine().transmitState(), c.state);
        // Held text and a macro that seems to be running and repeating are put in place, so that
        // the abort has something to clear in each of them.
        cw::CWXcvr::BufferCharacters("held");
        main().macros().MacroInProgress = true;
        main().macros().AbortMacroFlag = false;
        main().macros().RepeatMacroActive = true;
        platform::FakeSerialPort *pttFake = fake("/dev/ttyS2");
        ASSERT_NE(pttFake, nullptr);
        const std::size_t pttFrom = pttFake->lineWrites().size();
        cw::CWXcvr::AbortTransmit();
        QCoreApplication::processEvents();
        const std::vector<Write> ptt = writesFrom(pttFake, pttFrom);
        ASSERT_FALSE(ptt.empty());
        // More than one PTT write is allowed after the abort; what counts is that there is at
        // least one and that the last leaves RTS low.
        EXPECT_EQ(ptt.back(), (Write{ModemLine::RTS, false}));
        EXPECT_FALSE(main().macros().RepeatMacroActive);
        // The abort clears the repeat itself, but only raises a flag for the macro in progress. No
        // macro is really running here to act on that flag, so the test resets both at the end of
        // the pass.
        EXPECT_TRUE(main().macros().AbortMacroFlag);
        EXPECT_EQ(engine().transmitState(), cw::StateStopped);
        EXPECT_FALSE(timer->enabled());
        EXPECT_TRUE(engine().outputBuffer().isEmpty());
        EXPECT_TRUE(cw::CWXcvr::GetTXBuffer().isEmpty());
        EXPECT_FALSE(cw::CWXcvr::CWTransmitting());
        EXPECT_EQ(led(), QColor(0, 0, 0));
        EXPECT_FALSE(rtty::PTTComm::instance().CommControl.RTSEnable());
        EXPECT_FALSE(cw::CWForm::instance().CommControl.RTSEnable());
        main().macros().MacroInProgress = false;
        main().macros().AbortMacroFlag = false;
    }
}

TEST_F(CWTransmitTest, WithoutAnElementTimerNothingIsKeyedAndItIsLoggedOnce)
{
    // The flag is cleared before loadCw(), since the program asks for its timer while it starts.
    timerAvailable = false;
    loadCw();
    config::setCwKeyingMode(CWKeyingMode::Unused);
    config::setCwCheck(config::CwCheck::PTTEnable, true);
    // With debugging off, the expected line shows that the missing timer is reported in the
    // ordinary log too. The journal is emptied so that PTT calls made while loading are not taken
    // for calls by Start.
    setGeneral("Debug", "0");
    platform::CallJournal::Clear();
    cw::CWXcvr::StartTransmit();
    cw::CWXcvr::StartTransmit();
    // Start must give up before it touches PTT: without ticks nothing would later release the
    // transmitter. Two attempts give one log line.
    EXPECT_FALSE(cw::CWXcvr::CWTransmitting());
    EXPECT_TRUE(platform::CallJournal::Entries()
                    .filter(QRegularExpression("^CWXcvr\\.SetPTT\\("))
                    .isEmpty());
    EXPECT_EQ(logTexts().filter("CWXcvr.StartTransmit: no element timer").size(), 1);
}

TEST_F(CWTransmitTest, SlashedZerosAndTheEchoFollowTheirBoxes)
{
    loadCw();
    config::setCwKeyingMode(CWKeyingMode::Unused);
    config::setCwKeyboardMode(config::CWKeyboardMode::Character);
    config::setCwCheck(config::CwCheck::SendSlash, true);
    config::setCwDisplayTransmittedCharacters(true);
    QTextEdit *pane = main().panes().Display[0];
    pane->clear();
    cw::CWXcvr::StartTransmit();
    const qsizetype from = logTexts().size();
    // Character 216 is the slashed O, which goes out as the digit 0 while the box is ticked.
    cw::CWXcvr::TransmitCharacters(QString(QChar(216)));
    EXPECT_EQ(transmitted(from), QStringList{"0"});
    cw::CWXcvr::AbortTransmit();

    pane->clear();
    for (const char *c : {"A", "\r", "\n", "B"})
        cw::CWXcvr::Echo(QString::fromLatin1(c));
    // CR and LF each add a line break, so the pair leaves an empty line between A and B.
    EXPECT_EQ(pane->toPlainText(), "A\n\nB");
    QTextCursor cursor(pane->document());
    cursor.movePosition(QTextCursor::End);
    // The colour is stored with red in the lowest byte, then green, then blue. A value of 0x0000FF
    // is therefore red, or QColor(255, 0, 0). At the end of the document the cursor reports the
    // format of the B before it.
    const qint32 bgr = display::PSKDisplay::GetTransmittedTextColor();
    EXPECT_EQ(cursor.charFormat().foreground().color(),
              QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff));
    config::setCwDisplayTransmittedCharacters(false);
    cw::CWXcvr::Echo("C");
    EXPECT_EQ(pane->toPlainText(), "A\n\nB");
}

// --- Other paths ---------------------------------------------------------------------

TEST_F(CWTransmitTest, WholeTextGoesToTheTransceiverAndReceiveComesAtOnce)
{
    loadCw();
    platform::FakePartner &xcvr = addTransceiver();
    suitelinks::PSKDDEClient::Initialize();
    suitelinks::PSKDDEClient::SetInhibitXcvrCommands(false);
    // The capability is set before the mode is chosen. With the value 2 the transceiver takes
    // whole text, so the two letters leave as one cwchars command and not as key commands.
    suitelinks::DDEClient::instance().XCVRCWCapability.setText("2");
    config::setXcvrCtrlAppKeyingAvailable(true);
    config::setCwKeyingMode(CWKeyingMode::XcvrCtrlApp);
    config::setCwKeyboardMode(config::CWKeyboardMode::Character);
    config::setCwAutoStart(true);
    config::setCwAutoStop(true);
    echoIntoThePane();
    const qsizetype seen = xcvr.executes().size();
    cw::CWXcvr::TransmitCharacters("CQ");
    // The filter leaves out commands that have nothing to do with CW, such as those for frequency
    // or mode.
    EXPECT_EQ(xcvr.executes().mid(seen).filter("cw"), QStringList{"DDEServer 000cwcharsCQ"});
    EXPECT_EQ(echoed(), "CQ");
    // The program is back in receive as soon as the text is handed over, but the transceiver may
    // still be sending it. That is why Abort stays enabled here, unlike in receive on the other
    // paths.
    EXPECT_FALSE(cw::CWXcvr::CWTransmitting());
    EXPECT_TRUE(main().cw().CWAbortCmd->isEnabled());

    // Abort only clears the transceiver's buffer.
    cw::CWXcvr::AbortTransmit();
    EXPECT_EQ(xcvr.executes().mid(seen).filter("cw").last(), "DDEServer 000cwclear");
}

TEST_F(CWTransmitTest, TheModemAndTheChipGetTextStartsAndSpeeds)
{
    loadCw();
    config::setCwKeyingMode(CWKeyingMode::ExternalModem);
    config::setCwAutoStart(true);
    // A pending auto stop would cut the new text short.
    QTimer &autoStop = rtty::RTTYModemModule::AutoStopTimer();
    // A minute is far longer than the test needs, so if the timer is found stopped, it was stopped
    // by the new text and did not run out.
    autoStop.start(60000);
    watchModem();
    cw::CWXcvr::TransmitCharacters("ab");
    EXPECT_FALSE(autoStop.isActive());
    // The modem is started before the first character, and the text follows one character code at
    // a time. Speed and switch calls are filtered out, as they are not the point here.
    EXPECT_EQ(modemCalls.filter(QRegularExpression("^(start|char)")),
              (QStringList{"start", "char 97 False", "char 98 False"}));
    main().cw().CWModemImmediateTransmitCheck->setChecked(true);
    modemCalls.clear();
    cw::CWXcvr::TransmitCharacters("c");
    // With immediate transmit ticked, text goes to the modem without a start call before it.
    EXPECT_FALSE(modemCalls.contains("start"));
    main().cw().CWModemImmediateTransmitCheck->setChecked(false);

    platform::FakePartner &xcvr = addTransceiver();
    suitelinks::PSKDDEClient::Initialize();
    suitelinks::PSKDDEClient::SetInhibitXcvrCommands(false);
    struct Case
    {
        CWKeyingMode mode;
        bool xcvrEnabled;
        const char *call; // "speed" to the modem, or the partner's command
    };
    // The two transceiver rows expect the same command: the speed is sent for that mode even when
    // keying through it is not available. The 20 in it comes from the speed box that loadCw()
    // filled. The serial row expects neither a command nor a modem call.
    const Case cases[] = {
        {CWKeyingMode::ExternalModem, false, "speed"},
        {CWKeyingMode::WinKey, false, "WinKey"},
        {CWKeyingMode::XcvrCtrlApp, true, "DDEServer 000cwspeed20"},
        {CWKeyingMode::XcvrCtrlApp, false, "DDEServer 000cwspeed20"},
        {CWKeyingMode::SerialPortRTS, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.mode));
        // The transceiver option is made available while the mode is chosen and is set to the
        // row's own value afterwards, so the last but one row can have the mode without the
        // option.
        config::setXcvrCtrlAppKeyingAvailable(true);
        config::setCwKeyingMode(c.mode);
        config::setXcvrCtrlAppKeyingAvailable(c.xcvrEnabled);
        const qsizetype seen = xcvr.executes().size();
        modemCalls.clear();
        cw::CWXcvr::CWSpeedChange();
        const QStringList sent = xcvr.executes().mid(seen).filter("cwspeed");
        const QStringList toModem = modemCalls.filter("speed");
        const QString call = QString::fromLatin1(c.call);
        EXPECT_EQ(sent, call.startsWith("DDEServer") ? QStringList{call} : QStringList{});
        if (call == "speed") {
            EXPECT_EQ(toModem, QStringList{call});
        } else if (call.isEmpty()) {
            EXPECT_TRUE(toModem.isEmpty());
        }
    }
}

TEST_F(CWTransmitTest, TextAMacroHeldBackGoesOutBetweenTransmitAndReceive)
{
    loadCw();
    config::setCwKeyingMode(CWKeyingMode::Unused);
    // The text is put straight into the buffer, as a macro does, and nothing is sent until the
    // call that follows.
    cw::CWXcvr::BufferCharacters("TU");
    cw::CWXcvr::TransmitBufferedCWCharacters();
    // The debug log shows each step as it runs.
    const QStringList all = logTexts();
    // The last match is used because earlier steps may have logged the same lines. A line that is
    // absent gives -1; the first assertion rules this out for SetTransmit, and the comparisons
    // that follow then rule it out for the other two.
    const auto at = [&all](const QString &line) { return all.lastIndexOf(line); };
    ASSERT_GE(at("CWModule.SetTransmit"), 0);
    EXPECT_LT(at("CWModule.SetTransmit"), at("CWXcvr.Transmit, RawData = TU"));
    EXPECT_LT(at("CWXcvr.Transmit, RawData = TU"), at("CWModule.SetReceive"));
    EXPECT_TRUE(cw::CWXcvr::GetTXBuffer().isEmpty());
    cw::CWXcvr::AbortTransmit();
}

// --- A vanished port and the whole chain ---------------------------------------------

TEST_F(CWTransmitTest, ACwPortThatVanishesMidWordIsReportedOnceAndPttReleased)
{
    loadCw();
    config::setCwKeyingMode(CWKeyingMode::SerialPortRTS);
    cw::CWXcvr::SetCWSerialPortIndex(4);
    config::setPttMode(1);
    openPttPort();
    config::setCwCheck(config::CwCheck::PTTEnable, true);
    config::setCwKeyboardMode(config::CWKeyboardMode::Character);
    platform::FakeSerialPort *cwFake = fake("/dev/ttyS3");
    ASSERT_NE(cwFake, nullptr);
    // The failure is set to fall inside the first letter: the four elements of P need eight line
    // writes, and only the first few of them are let through.
    cwFake->failLineWritesFrom(int(cwFake->lineWrites().size()) + 4);
    cw::CWXcvr::StartTransmit();
    cw::CWXcvr::TransmitCharacters("PARIS");
    const qsizetype asked = prompts.asked().size();
    // The message appears in the middle of the run, so its answer has to be waiting before the
    // ticks begin.
    prompts.answerNext(platform::Msg::Ok);
    runUntil(20'000);
    // The rest of the word would bring many more failing writes. One log line and one message show
    // that the first failure ends the keying, and the checks below show that PTT and the timer are
    // released as well.
    EXPECT_EQ(logTexts().filter("in module CWXcvr.Key:").size(), 1);
    // On screen too, once, naming the line and the port.
    ASSERT_EQ(prompts.asked().size(), asked + 1);
    EXPECT_EQ(prompts.asked().last().text,
              "CW keying stopped: the RTS line of the CW serial port COM4 (/dev/ttyS3) could "
              "not be set (The hardware is not available).");
    EXPECT_FALSE(cw::CWXcvr::CWTransmitting());
    EXPECT_EQ(engine().transmitState(), cw::StateStopped);
    EXPECT_FALSE(rtty::PTTComm::instance().CommControl.RTSEnable());
    EXPECT_FALSE(timer->enabled());
}

TEST_F(CWTransmitTest, TypingTKeysPttTheLineAndTheLagOnTime)
{
    loadCw();
    config::setCwKeyingMode(CWKeyingMode::SerialPortRTS);
    cw::CWXcvr::SetCWSerialPortIndex(4);
    config::setPttMode(1);
    openPttPort();
    config::setCwCheck(config::CwCheck::PTTEnable, true);
    config::setCwPttOffset(0, "100");
    config::setCwPttOffset(1, "100");
    config::setCwKeyboardMode(config::CWKeyboardMode::Character);
    config::setCwAutoStart(true);
    config::setCwAutoStop(true);
    platform::FakeSerialPort *cwFake = fake("/dev/ttyS3");
    platform::FakeSerialPort *pttFake = fake("/dev/ttyS2");
    ASSERT_TRUE(cwFake && pttFake);
    const std::size_t cwFrom = cwFake->lineWrites().size();
    const std::size_t pttFrom = pttFake->lineWrites().size();
    // Both clocks start at 0, so the expected stamps can be read as milliseconds from the typed
    // letter.
    nowMs = 0;
    monotonic.setMs(0);
    echoIntoThePane();

    cw::CWXcvr::TransmitCharacters("T");
    qint64 echoAt = -1;
    while (timer->enabled()) {
        // One deadline is run at a time, which gives the tick at which the echo first appears and
        // not just the end of a longer run.
        runUntil(timer->nextDeadlineMs(nowMs));
        if (echoAt < 0 && !echoed().isEmpty())
            echoAt = nowMs;
    }
    auto stamps = [](const platform::FakeSerialPort *port, std::size_t from) {
        std::vector<std::pair<qint64, bool>> out;
        const auto all = port->lineWrites();
        for (std::size_t i = from; i < all.size(); ++i)
            if (all[i].line == ModemLine::RTS)
                out.push_back({all[i].ns / 1'000'000, all[i].on});
        return out;
    };
    using Stamps = std::vector<std::pair<qint64, bool>>;
    // PTT rises at 0 and the key goes down after the lead, at 100. The dash lasts 180 and ends at
    // 280; 60 + 120 of silence reach 460, and the lag of 100 releases PTT at 560.
    EXPECT_EQ(stamps(pttFake, pttFrom), (Stamps{{0, true}, {560, false}}));
    EXPECT_EQ(stamps(cwFake, cwFrom), (Stamps{{100, true}, {280, false}}));
    EXPECT_EQ(echoed(), "T");
    // The letter is echoed when its first element starts, not when it has been sent.
    EXPECT_EQ(echoAt, 100);
    EXPECT_FALSE(cw::CWXcvr::CWTransmitting());
}

// --- Received text -------------------------------------------------------------------

class CWReceivedTextTest : public CWTransmitTest
{
protected:
    void SetUp() override
    {
        CWTransmitTest::SetUp();
        // The program is loaded here, so the tests of this fixture begin with CW current and an
        // empty pane 0.
        loadCw();
        config::setCwDisplayTransmittedCharacters(true);
        pane()->clear();
    }

    static QTextEdit *pane() { return main().panes().Display[0]; }

    static void enqueue(const QByteArray &text)
    {
        // The cast keeps a byte above 127 from turning negative where char is signed. The bytes go
        // into the queue singly, as received characters do.
        for (const char c : text)
            cw::CWXcvr::Enqueue(quint8(c));
    }
};

TEST_F(CWReceivedTextTest, CharactersShowInThePaneColourWithALineEndForCrAndLf)
{
    enqueue("AB\r\n");
    // Queueing starts the timer but shows nothing. The pane stays empty until Dequeue(), which the
    // test calls itself instead of waiting for the timer.
    EXPECT_TRUE(main().DisplayQueueTimer.isActive());
    EXPECT_EQ(pane()->toPlainText(), "");
    cw::CWXcvr::Dequeue();
    EXPECT_EQ(pane()->toPlainText(), "AB\n\n");
    QTextCursor cursor(pane()->document());
    // At position 1 the cursor reports the format of the A before it. The colour expected is the
    // pane's own and not the one for transmitted text, and it is unpacked with red in the lowest
    // byte.
    cursor.setPosition(1);
    const qint32 bgr = display::PSKDisplay::GetPaneColor(0);
    EXPECT_EQ(cursor.charFormat().foreground().color(),
              QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff));
    EXPECT_EQ(cw::CWXcvr::DisplayQueueCount(), 0);
}

TEST_F(CWReceivedTextTest, ASuspendedOrLockedPaneHoldsTheTextUntilItsUnlock)
{
    // The timer is stopped first, so that finding it inactive after enqueue() shows that a pane on
    // hold does not start it.
    main().DisplayQueueTimer.stop();
    display::PSKDisplay::SetPaneSuspended(0, true);
    main().panes().LockPane(0);
    enqueue("CQ");
    EXPECT_FALSE(main().DisplayQueueTimer.isActive());
    // Even a direct call must leave the characters in the queue. They come out on the unlock
    // below, without another Dequeue().
    cw::CWXcvr::Dequeue();
    EXPECT_EQ(pane()->toPlainText(), "");
    display::PSKDisplay::SetPaneSuspended(0, false);
    main().panes().UnlockPane(0);
    EXPECT_EQ(pane()->toPlainText(), "CQ");

    // Locked while draining: the rest waits for the unlock.
    enqueue(" DE");
    // The lock is posted and so takes hold when Dequeue() lets events run during its work. By then
    // the space is on screen; D and E stay queued, which gives the count of 2, and the unlock
    // shows them.
    QMetaObject::invokeMethod(
        &main(), [] { main().panes().LockPane(0); }, Qt::QueuedConnection);
    cw::CWXcvr::Dequeue();
    EXPECT_EQ(pane()->toPlainText(), "CQ ");
    EXPECT_EQ(cw::CWXcvr::DisplayQueueCount(), 2);
    main().panes().UnlockPane(0);
    EXPECT_EQ(pane()->toPlainText(), "CQ DE");
}

TEST_F(CWReceivedTextTest, AFullQueueDropsTheNewestWithOneLogLine)
{
    main().DisplayQueueTimer.stop();
    // With the pane on hold nothing leaves the queue, so the count depends on the calls below
    // alone.
    display::PSKDisplay::SetPaneSuspended(0, true);
    for (int i = 0; i < 64000 + 3; ++i)
        cw::CWXcvr::Enqueue('x');
    // Three characters more than the limit are offered. They are dropped without pushing out older
    // ones, and the three losses together give one log line.
    EXPECT_EQ(cw::CWXcvr::DisplayQueueCount(), 64000);
    EXPECT_EQ(logTexts().filter("CWXcvr.Enqueue: the CW display queue holds 64000").size(), 1);
    // The suspension belongs to the display module and would outlast the test.
    display::PSKDisplay::SetPaneSuspended(0, false);
}

TEST_F(CWReceivedTextTest, QueuedTextReachesPaneZeroAfterLeavingCw)
{
    enqueue("TU");
    // The mode changes while the text is still queued. It must be shown all the same, and in pane
    // 0.
    main().modes.setModeQuietly(common::OperatingMode::PSK31);
    cw::CWXcvr::Dequeue(); // as the timer's handler does
    EXPECT_EQ(main().panes().Display[0]->toPlainText(), "TU");
}

// --- Frequencies ---------------------------------------------------------------------

TEST_F(CWTransmitTest, TheFramesShowBothFrequenciesWithTheOffsetInTheLocalesFormat)
{
    loadCw();
    // The offset is in Hz and the boxes are in kHz, so 700 adds 0.7.
    config::setCwOffset("700");
    // The receive box follows the QSO box unless split: the QSO box first.
    main().frequency.QSOFrequency->setText("7026");
    main().frequency.XCVR_RXFreq->setText("7025.5");
    cw::CWXcvr::UpdateReceiveFrequency();
    // Receive is 7025.5 + 0.7 = 7026.2 and transmit 7026 + 0.7 = 7026.7. Both are shown with three
    // decimals and a group separator.
    EXPECT_EQ(main().cw().CWReceiveFreq->text(), "7,026.200");
    EXPECT_EQ(main().cw().CWTransmitFreq->text(), "7,026.700");

    // The separators serve for reading as well as for writing: "7025,5" must be understood as
    // 7025.5 before the offset is added and the sum is written as "7.026,200".
    locale.decimal = ",";
    locale.group = ".";
    main().frequency.XCVR_RXFreq->setText("7025,5");
    cw::CWXcvr::UpdateReceiveFrequency();
    EXPECT_EQ(main().cw().CWReceiveFreq->text(), "7.026,200");

    // Boxes that hold no number count as 0.
    locale.decimal = ".";
    locale.group = ",";
    main().frequency.QSOFrequency->setText("");
    main().frequency.XCVR_RXFreq->setText("");
    cw::CWXcvr::UpdateReceiveFrequency();
    // With 0 in both boxes the offset alone remains, shown without a zero before the decimal
    // point.
    EXPECT_EQ(main().cw().CWReceiveFreq->text(), ".700");
    EXPECT_EQ(main().cw().CWTransmitFreq->text(), ".700");
}

TEST_F(CWTransmitTest, ASpotMovesToCwAndItsFrequencyWithTheSplitAsSent)
{
    loadCw();
    platform::FakePartner &xcvr = addTransceiver();
    suitelinks::PSKDDEClient::Initialize();
    suitelinks::PSKDDEClient::SetInhibitXcvrCommands(false);
    config::setCwXcvrMode("CW");
    // The test leaves CW first, so that the spot has to bring the program back to it.
    main().modes.setModeQuietly(common::OperatingMode::PSK31);
    cw::CWXcvr::SetFreqMode("7025", "");
    // The comparison is with a whole log entry. It shows the frequency brought to one decimal and
    // the mode taken from the CW transceiver setting.
    EXPECT_TRUE(logTexts().contains("PSKDDEClient.XCVRFreqMode, theFreq = 7025.0, theMode = CW"));
    EXPECT_TRUE(main().modes.isMode(common::OperatingMode::CW));
    EXPECT_EQ(main().frequency.QSOFrequency->text(), "7025.0");
    EXPECT_EQ(main().frequency.XCVR_RXFreq->text(), "7025.0");
    EXPECT_TRUE(xcvr.executes().filter("split").isEmpty());

    // The second argument is the frequency to listen on. It goes into the receive box as 7030.0,
    // while the split command carries it just as it was given.
    cw::CWXcvr::SetFreqMode("7025", "7030");
    EXPECT_EQ(main().frequency.XCVR_RXFreq->text(), "7030.0");
    EXPECT_EQ(xcvr.executes().filter("split"), QStringList{"DDEServer 000split7030"});

    // Not a frequency: reported, nothing sent.
    const qsizetype sent = logTexts().filter("PSKDDEClient.XCVRFreqMode").size();
    cw::CWXcvr::SetFreqMode("abc", "");
    // Nothing stands between "theQSX = " and the colon because the second argument is empty.
    EXPECT_EQ(logTexts().filter("in module CWXcvr.SetFreqMode, theFreq = abc, theQSX = :").size(),
              1)
        << logTexts().join('\n').toStdString();
    EXPECT_EQ(logTexts().filter("PSKDDEClient.XCVRFreqMode").size(), sent);
}

// --- Lifecycle services --------------------------------------------------------------

TEST_F(CWTransmitTest, AutoStartAndStopAreWithdrawnOnlyWhileTheModemTakesControlCharacters)
{
    loadCw();
    config::setCwAutoStart(true);
    config::setCwAutoStop(true);
    config::setTransmitPaneControlChars(true);
    // Three things come together here: CW is current, the modem does the keying, and the transmit
    // pane takes control characters. In that state both automatic choices are switched off.
    config::setCwKeyingMode(CWKeyingMode::ExternalModem);
    cw::CWXcvr::UpdateCWAutoStartStop();
    EXPECT_FALSE(config::cwAutoStart());
    EXPECT_FALSE(config::cwAutoStop());
    // Leaving CW is enough to bring both choices back, so their earlier values must have been kept
    // while they were withdrawn.
    main().modes.setModeQuietly(common::OperatingMode::PSK31);
    cw::CWXcvr::UpdateCWAutoStartStop();
    EXPECT_TRUE(config::cwAutoStart());
    EXPECT_TRUE(config::cwAutoStop());
    EXPECT_EQ(cw::CWXcvr::GetActiveChannel(), 0);
    // The stored weights are numbered 0 to 4, so 5 is out of range: the call logs an error and
    // returns 0.
    EXPECT_EQ(cw::CWXcvr::SGetDefaultCWWeight(5), 0);
    EXPECT_EQ(logTexts().filter("in module CWXcvr.SGetDefaultCWWeight").size(), 1);
}

TEST_F(CWTransmitTest, SaveWpmSendsTheSpeedAlongThePathAndRecomputesTheTiming)
{
    loadCw();
    config::setCwKeyingMode(CWKeyingMode::ExternalModem);
    watchModem();
    main().cw().WPM->setText("27");
    cw::CWXcvr::SaveWPM();
    // On the modem path the new speed is passed to the modem as well as stored.
    EXPECT_TRUE(modemCalls.contains("speed"));
    EXPECT_EQ(platform::settingsFor("Morvane").value("CW", "CWWPM").value_or(""), "27");

    config::setCwKeyingMode(CWKeyingMode::SerialPortRTS);
    main().cw().WPM->setText("30");
    cw::CWXcvr::SaveWPM();
    // On a serial line the program does the timing itself, so a new speed marks the element times
    // for recomputing.
    EXPECT_TRUE(engine().recomputeWPMPending());
    EXPECT_EQ(platform::settingsFor("Morvane").value("CW", "CWWPM").value_or(""), "30");
}

TEST_F(CWTransmitTest, ATransceiverKeyingWholeTextShowsTheIndicatorAndOffersTune)
{
    loadCw();
    suitelinks::DDEClient::instance().XCVRCWCapability.setText("2");
    config::setXcvrCtrlAppKeyingAvailable(true);
    // The mode is chosen last, when the capability and the availability are already in place,
    // because the indicator and the tune box are set according to them.
    config::setCwKeyingMode(CWKeyingMode::XcvrCtrlApp);
    EXPECT_FALSE(main().cw().CWLED->isHidden());
    EXPECT_TRUE(main().cw().CWTuneCheck->isEnabled());
}

// --- Settings ------------------------------------------------------------------------

TEST_F(CWTransmitTest, DamagedStoredChoicesFallBackToTheirDefaultsAndCwStaysAlive)
{
    const std::pair<const char *, const char *> damaged[] = {
        {"CWKeyingMode", "9"}, {"CWParallelPort", "8"}, {"WinKeySideToneFreq", "12"},
        {"CWKeyboardMode", "4"}};
    // The values must be in the store before loadCw(), which reads them while the program starts.
    for (const auto &[key, value] : damaged)
        platform::settingsFor("Morvane").setValue("CW", key, value);
    loadCw();
    // A value that names no choice must not stop the loading half way. Initialisation is complete
    // and changes to the settings are no longer ignored, which the toggling at the end relies on.
    EXPECT_TRUE(cw::CWXcvr::GetInitialized());
    EXPECT_FALSE(cw::CWXcvr::GetIgnoreCWSettingChange());
    EXPECT_EQ(config::cwKeyingMode(), CWKeyingMode::SerialPortRTS);
    EXPECT_EQ(config::cwParallelPortIndex(), 0);
    EXPECT_EQ(config::cwKeyboardMode(), config::CWKeyboardMode::Character);
    for (const auto &[key, value] : damaged)
        EXPECT_EQ(logTexts().filter(QStringLiteral("CWXcvr.Initialize: stored %1 = %2 names no choice")
                                        .arg(key, value))
                      .size(),
                  1)
            << key;
    // Setting the box three times makes the last call a real change whatever value was loaded. The
    // stored 0 then shows that changes are still saved after the damaged start.
    config::setCwCheck(config::CwCheck::SendSlash, false);
    config::setCwCheck(config::CwCheck::SendSlash, true);
    config::setCwCheck(config::CwCheck::SendSlash, false);
    EXPECT_EQ(platform::settingsFor("Morvane").value("CW", "CWSendSlash").value_or(""), "0");
}

TEST_F(CWTransmitTest, StartUpWritesEveryKeyAndClosesWhatLoadingOpened)
{
    platform::SettingsStore &store = platform::settingsFor("Morvane");
    store.setValue("CW", "CWKeyingMode", "0");
    store.setValue("CW", "CWSerialPort", "4");
    setGeneral("Debug", "1");
    start();
    auto stored = [&store](const char *key) {
        // The marker text keeps a key that was never written apart from one stored with an empty
        // value.
        return store.value("CW", key).value_or("(missing)");
    };
    const std::pair<const char *, const char *> defaults[] = {
        {"CWWeight0", "1"},     {"CWWeight1", "3"},
        {"CWWeight2", "1"},     {"CWWeight3", "3"},
        {"CWWeight4", "7"},     {"CWPTTLead", "100"},
        {"CWPTTLag", "100"},    {"WinKeySideToneFreq", "4"},
        {"CWPTTEnable", "1"},   {"CWWinKeyUltimaticPriority", "norm"},
    };
    for (const auto &[key, value] : defaults)
        EXPECT_EQ(stored(key), value) << key;
    // For these keys it is enough that the start wrote something; their values are not fixed here.
    for (const char *key :
         {"CWSendSlash", "AutoStart", "AutoStop", "CWNoSidebandChange",
          "CWDisplayTransmittedCharacters", "CutCWMacros", "CutCWZero", "WinKeySpeedPot",
          "WinKeySideTone", "CWWinKeyPaddleOnlySideTone", "WinKeySpeedPotLowerBound",
          "WinKeySpeedPotUpperBound", "CWWinKeySpeedPotConnection", "CWWinKeyFarnsworthWPM",
          "CWWinKeyPaddleEchoBack", "CWWinKeySwapKey", "CWWinKeyAutospace",
          "CWWinKeyDotDashRatio", "CWWinKeyFirstExtension", "CWWinKeyCompensation",
          "CWWinKeyPaddleSwitchPoint", "CWWinKeyPaddleMode", "CWWinKeyOutputPort1",
          "CWWinKeyOutputPort2", "CWWinKeyHangTime"})
        EXPECT_NE(stored(key), "(missing)") << key;

    // Keying mode 0 opened COM4 while loading; CW's enable opens it again.
    platform::FakeSerialPort *cwFake = fake("/dev/ttyS3");
    ASSERT_NE(cwFake, nullptr);
    // The last recorded call is the one that counts: the port was opened during loading, which is
    // how the fake can be found, and was closed again before the start ended.
    EXPECT_EQ(cwFake->calls.last(), "close");
    EXPECT_FALSE(cw::CWForm::instance().CommControl.PortOpen());
    EXPECT_TRUE(cw::CWXcvr::GetInitialized());
    EXPECT_FALSE(cw::CWXcvr::GetIgnoreCWSettingChange());
    // The order is fixed as well as the presence: changes to the settings are accepted again
    // before the port is closed, and completion is logged last.
    EXPECT_TRUE(platform::CallJournal::ContainsInOrder(
        logTexts(),
        {"CWXcvr.Initialize",
         "CWXcvr.Initialize: QueryPerformanceCounter minimum resolution is 1/1000000 sec",
         "CWXcvr.Initialize IgnoreCWSettingChange = False", "CWXcvr.Initialize CWForm.ClosePort",
         "CWXcvr.Initialize complete"}));
}

// --- Keying-mode switch-over -------------------------------------------------------

TEST_F(CWTransmitTest, WinKeyChosenOutsideCwWaitsForCwToOpenItsPort)
{
    platform::SettingsStore &store = platform::settingsFor("Morvane");
    store.setValue("CW", "CWKeyingMode", "4");
    store.setValue("CW", "CWSerialPort", "4");
    // The general mode is stored so that the program starts outside CW, with the keyer chip as the
    // stored CW keying mode.
    setGeneral("Mode", "0");
    setGeneral("Debug", "1");
    start();
    // A null result means that the device was not opened at all, and the loop below shows that
    // nothing was written to another port either.
    EXPECT_EQ(fake("/dev/ttyS3"), nullptr);
    for (const platform::FakeSerialPort *port : ports)
        EXPECT_TRUE(port->written.isEmpty());
    // The line states are already set on the closed port, DTR high and RTS low, so the chip finds
    // them right when the port opens.
    EXPECT_TRUE(cw::CWForm::instance().CommControl.DTREnable());
    EXPECT_FALSE(cw::CWForm::instance().CommControl.RTSEnable());
    EXPECT_EQ(store.value("CW", "CWKeyingMode").value_or(""), "4");
    const QString kEnable = "^WinKeyModule\\.Enable, WinKeyState = ";
    EXPECT_TRUE(logged(0, kEnable).isEmpty());

    main().modes.setModeQuietly(common::OperatingMode::CW);
    // Setting the mode quietly does not open the port; Enable() does, with the chip's settings of
    // 1200 baud and two stop bits.
    cw::CWXcvr::Enable();
    platform::FakeSerialPort *chip = fake("/dev/ttyS3");
    ASSERT_NE(chip, nullptr);
    EXPECT_TRUE(chip->calls.contains("open /dev/ttyS3 1200,N,8,2"));
    EXPECT_FALSE(logged(0, kEnable).isEmpty());
}

TEST_F(CWTransmitTest, TheModemPathStartsTheModemOnlyInCw)
{
    loadCw();
    for (bool inCw : {true, false}) {
        SCOPED_TRACE(inCw);
        main().modes.setModeQuietly(inCw ? common::OperatingMode::CW
                                         : common::OperatingMode::PSK31);
        // Going back to a serial line first makes the later choice of the modem a real change in
        // both passes. PTT is ticked for the same reason: its withdrawal could not be seen
        // otherwise.
        config::setCwKeyingMode(CWKeyingMode::SerialPortRTS);
        config::setCwCheck(config::CwCheck::PTTEnable, true);
        platform::CallJournal::Clear();
        const qsizetype from = logTexts().size();
        config::setCwKeyingMode(CWKeyingMode::ExternalModem);
        // Starting the modem and shutting the keyer chip down depend on CW being current. The
        // frames, the PTT box and the immediate transmit box below must change in both passes.
        EXPECT_EQ(platform::CallJournal::Entries().contains("RTTYModemModule.Enable"), inCw);
        EXPECT_EQ(!logged(from, "^WinKeyModule\\.Disable$").isEmpty(), inCw);
        for (config::CwFrame frame :
             {config::CwFrame::KeyboardMode, config::CwFrame::Weight, config::CwFrame::PTT})
            EXPECT_FALSE(config::cwFrameAvailable(frame));
        EXPECT_FALSE(main().cw().MainCWPTTCheck->isEnabled());
        EXPECT_FALSE(config::cwCheck(config::CwCheck::PTTEnable));
        EXPECT_FALSE(main().cw().CWModemImmediateTransmitCheck->isHidden());
    }
}

TEST_F(CWTransmitTest, ASwitchStopsTheOldPathBeforeAnyDeviceStep)
{
    loadCw();
    struct Case
    {
        CWKeyingMode from, to;
        void (*sending)();
        const char *stop; // its debug line
    };
    // Each row puts its old path into the middle of a transmission and names the debug line that
    // proves it was stopped. The serial path is stopped by an abort, the keyer chip by being
    // disabled.
    const Case cases[] = {
        {CWKeyingMode::SerialPortRTS, CWKeyingMode::WinKey,
         [] { cw::CWXcvr::SetCWTransmitting(true); }, "^CWXcvr\\.AbortTransmit, Tuning = "},
        {CWKeyingMode::WinKey, CWKeyingMode::PTTPortRTS,
         [] { cw::WinKeyModule::SetTransmitting(true); }, "^WinKeyModule\\.Disable$"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.from));
        config::setCwKeyingMode(c.from);
        c.sending();
        platform::CallJournal::Clear();
        const qsizetype from = logTexts().size();
        // The new path's first device step is the modem's release: the old
        // path has stopped by then.
        int releases = 0;
        bool stoppedAtRelease = false;
        // The action runs at the moment the modem's release is recorded. Only the first release is
        // judged, as later ones come when the old path has long been stopped and would prove
        // nothing.
        platform::CallJournal::SetAction("RTTYModemModule.Disable", [&] {
            if (releases++ == 0)
                stoppedAtRelease = !logged(from, c.stop).isEmpty();
        });
        config::setCwKeyingMode(c.to);
        // The action refers to variables of this pass and must be gone before they are.
        platform::CallJournal::ClearActions();
        EXPECT_GT(releases, 0);
        EXPECT_TRUE(stoppedAtRelease) << logTexts().mid(from).join('\n').toStdString();
        // The flags were raised by hand, so they are lowered by hand before the next pass or test.
        cw::CWXcvr::SetCWTransmitting(false);
        cw::WinKeyModule::SetTransmitting(false);
    }
}

TEST_F(CWTransmitTest, SerialKeyingReopensItsPortEachTimeAndTheUnusedModeTouchesNothing)
{
    loadCw();
    config::setCwKeyingMode(CWKeyingMode::ParallelPort);
    // The port is chosen while the parallel port does the keying; the opens counted below come
    // from the mode change and from the second call, one each.
    config::setCwSerialPortIndex(4);
    platform::CallJournal::Clear();
    const qsizetype from = logTexts().size();
    config::setCwKeyingMode(CWKeyingMode::SerialPortRTS);
    cw::CWXcvr::UpdateCWKeyingMode();
    platform::FakeSerialPort *cwFake = fake("/dev/ttyS3");
    ASSERT_NE(cwFake, nullptr);
    EXPECT_EQ(cwFake->calls.filter("open /dev/ttyS3").size(), 2);
    EXPECT_TRUE(logged(from, "^WinKeyModule\\.Enable, WinKeyState = ").isEmpty());
    EXPECT_FALSE(platform::CallJournal::Entries().contains("RTTYModemModule.Enable"));

    const QStringList before = cwFake->calls;
    config::setCwKeyingMode(CWKeyingMode::Unused);
    // The complete list of calls is compared, so even a close or a line change would show. The
    // port stays open, and the mode is still saved.
    EXPECT_EQ(cwFake->calls, before);
    EXPECT_TRUE(cw::CWForm::instance().CommControl.PortOpen());
    EXPECT_EQ(platform::settingsFor("Morvane").value("CW", "CWKeyingMode").value_or(""), "5");

    // No option chosen: the common part only, nothing saved.
    config::clearCwKeyingOption(CWKeyingMode::Unused);
    // The speed box is disabled on purpose: its return to enabled shows that the common part of
    // the switch-over ran, while the stored mode keeps its last value of 5.
    main().cw().WPM->setEnabled(false);
    cw::CWXcvr::UpdateCWKeyingMode();
    EXPECT_TRUE(main().cw().WPM->isEnabled());
    EXPECT_EQ(platform::settingsFor("Morvane").value("CW", "CWKeyingMode").value_or(""), "5");
    EXPECT_EQ(logTexts().filter("CWXcvr.UpdateCWKeyingMode: no keying mode selected").size(), 1);
}

TEST_F(CWTransmitTest, AMissingCwPortIsReportedOnceAndAnotherPortKeysLater)
{
    loadCw();
    config::setCwKeyingMode(CWKeyingMode::SerialPortRTS);
    config::setCwSerialPortIndex(4);
    platform::FakeSerialPort *cwFake = fake("/dev/ttyS3");
    ASSERT_NE(cwFake, nullptr);
    // The failure applies to the next open, which the repeated switch-over makes because serial
    // keying reopens its port each time.
    cwFake->failNextOpen = 8002;
    cwFake->failDescription = "No such file or directory";
    const qsizetype asked = prompts.asked().size();
    const qsizetype logged = logTexts().size();
    prompts.answerNext(platform::Msg::Ok);
    cw::CWXcvr::UpdateCWKeyingMode();
    EXPECT_EQ(prompts.asked().size(), asked + 1);
    EXPECT_TRUE(prompts.asked().last().text.contains("No such file or directory (/dev/ttyS3)"));
    EXPECT_FALSE(cw::CWForm::instance().CommControl.PortOpen());
    // The message box is the whole report. A line with "in module" would mean that the failure had
    // also gone through the general error handling.
    EXPECT_TRUE(logTexts().mid(logged).filter("in module").isEmpty())
        << logTexts().mid(logged).join('\n').toStdString();

    config::setCwKeyingMode(CWKeyingMode::SerialPortRTS);
    // Choosing another port opens it without a restart. The fake that first served /dev/ttyS3 now
    // serves port 5, so the two key writes are counted on it.
    config::setCwSerialPortIndex(5);
    ASSERT_TRUE(cw::CWForm::instance().CommControl.PortOpen());
    const std::size_t before = cwFake->lineWrites().size();
    EXPECT_TRUE(cw::CWXcvr::Key(true));
    cw::CWXcvr::Key(false);
    EXPECT_EQ(cwFake->lineWrites().size(), before + 2);
}

TEST_F(CWTransmitTest, ASwitchThatFailsNamesHowFarItCame)
{
    loadCw();
    // A store that cannot be written fails the save of the applied mode.
    const QString path = platform::settingsFilePath("Morvane");
    // Pending values are written out before the file is moved aside; a directory of the same name
    // then takes its place, which makes the next save fail.
    platform::settingsFor("Morvane").flush();
    ASSERT_TRUE(QFile::rename(path, path + ".kept"));
    ASSERT_TRUE(QDir().mkpath(path));
    prompts.answerNext(platform::Msg::Ok); // the failed save, told once
    config::setCwKeyingMode(CWKeyingMode::SerialPortDTR);
    // The log entry carries the step number that the switch-over had reached, so a failure can be
    // placed within the sequence.
    EXPECT_EQ(
        logTexts().filter("in module CWXcvr.UpdateCWKeyingMode, state = 10, I = 1").size(), 1)
        << logTexts().join('\n').toStdString();
    QCoreApplication::processEvents();
    // The directory has to go before the kept file can take its name again.
    QDir().rmdir(path);
    QFile::rename(path + ".kept", path);
}

// --- Lifecycle -----------------------------------------------------------------------

TEST_F(CWTransmitTest, EnableMakesTheWholeCwSideReadyInOrder)
{
    loadCw();
    addTransceiver();
    suitelinks::PSKDDEClient::Initialize();
    suitelinks::PSKDDEClient::SetInhibitXcvrCommands(false);
    config::setCwXcvrMode("CW");
    config::setPttMode(1);
    config::setCwCheck(config::CwCheck::PTTEnable, true);
    macros::MorvaneMacros::instance().CWStartupMacroCheck->setChecked(true);
    // The start-up macro loads the CW sample bank into bank 1.
    macros::MorvaneMacros::instance().BankFilename[1].clear();
    config::setCwKeyingMode(CWKeyingMode::SerialPortRTS);
    config::setCwSerialPortIndex(4);
    cw::CWForm::instance().ClosePort();
    rtty::RTTYModemModule::SetReceivePane(1);
    main().cw().CWReceiveFrame->setVisible(false);
    main().SetStartEnabled(false);
    platform::CallJournal::Clear();

    // What each journaled step finds already done.
    struct Seen
    {
        bool pttOpen, framesShown, modemPane0, modeAsked, startOn, macroRan, cwPortOpen;
    };
    std::map<QString, Seen> seen;
    for (const char *step : {"CWXcvr.SetReceive", "CWXcvr.UpdateReceiveFrequency",
                             "CWXcvr.UpdateCWAutoStartStop", "CWXcvr.UpdateCWKeyingMode"}) {
        const QString name = QString::fromLatin1(step);
        // The action takes its snapshot when the named step begins, so each value tells what
        // earlier steps had already finished. emplace() keeps the first snapshot if a step runs
        // again.
        platform::CallJournal::SetAction(name, [this, &seen, name] {
            seen.emplace(name, Seen{
                rtty::PTTComm::instance().PortOpened(),
                !main().cw().CWReceiveFrame->isHidden() && !main().cw().CWTransmitFrame->isHidden(),
                rtty::RTTYModemModule::GetReceivePane() == 0,
                !logTexts().filter("PSKDDEClient.SetXcvrMode: theMode = CW").isEmpty(),
                main().cw().CWStartCmd->isEnabled(),
                macros::MorvaneMacros::instance().BankFilename[1].endsWith("Scripts/cw sample.txt"),
                cw::CWForm::instance().CommControl.PortOpen()});
        });
    }
    cw::CWXcvr::Enable();
    platform::CallJournal::ClearActions();
    const QStringList all = platform::CallJournal::Entries();
    EXPECT_TRUE(platform::CallJournal::ContainsInOrder(
        {"PSKDisplay.SetReceivePane(0)", "CWXcvr.SetReceive", "CWXcvr.SetPTT(False)",
         "CWXcvr.UpdateReceiveFrequency", "CWXcvr.UpdateCWAutoStartStop",
         "CWXcvr.UpdateCWKeyingMode"}))
        << all.join('\n').toStdString();
    // PTT is released once during the whole enable, by the change to receive.
    EXPECT_EQ(all.count("CWXcvr.SetPTT(False)"), 1);
    ASSERT_EQ(seen.size(), 4u);
    const Seen receive = seen.at("CWXcvr.SetReceive");
    // By the change to receive, the PTT port is open, the frames are visible and the modem uses
    // pane 0. The transceiver's mode, the start button and the start-up macro come afterwards, and
    // are done when the automatic choices are updated.
    EXPECT_TRUE(receive.pttOpen && receive.framesShown && receive.modemPane0);
    EXPECT_FALSE(receive.modeAsked || receive.startOn || receive.macroRan);
    const Seen autoStart = seen.at("CWXcvr.UpdateCWAutoStartStop");
    EXPECT_TRUE(autoStart.modeAsked && autoStart.startOn && autoStart.macroRan);
    // The CW port is still closed when the switch-over begins. It is this last step that opens it,
    // as the check after the enable shows.
    EXPECT_FALSE(seen.at("CWXcvr.UpdateCWKeyingMode").cwPortOpen);
    EXPECT_EQ(rtty::PTTComm::instance().CommControl.Settings(), "2400,N,8,1");
    EXPECT_TRUE(cw::CWForm::instance().CommControl.PortOpen());
    EXPECT_TRUE(logTexts().contains("CWXcvr.Enable: complete"));
    macros::MorvaneMacros::instance().CWStartupMacroCheck->setChecked(false);

    // The modem is enabled by the switch-over and once more at the end.
    config::setCwKeyingMode(CWKeyingMode::ExternalModem);
    platform::CallJournal::Clear();
    cw::CWXcvr::Enable();
    EXPECT_EQ(platform::CallJournal::Entries().count("RTTYModemModule.Enable"), 2);
}

TEST_F(CWTransmitTest, DisableReleasesTheKeyingDeviceOfTheMode)
{
    loadCw();
    config::setPttMode(1);
    watchModem();
    struct Case
    {
        CWKeyingMode mode;
        common::OperatingMode::Index next;
        bool modemForRtty;
        const char *released; // journaled, "switch" handed to RTTY, a debug line, "" none
        bool cwPortOpen;
    };
    // The first three rows share the modem path. It is handed over with "switch" when RTTY comes
    // next and uses the modem; if either condition is missing, it is disabled. The keyer chip is
    // the one path that leaves the CW port open.
    const Case cases[] = {
        {CWKeyingMode::ExternalModem, common::OperatingMode::RTTY, true, "switch", false},
        {CWKeyingMode::ExternalModem, common::OperatingMode::PSK31, true,
         "RTTYModemModule.Disable", false},
        {CWKeyingMode::ExternalModem, common::OperatingMode::RTTY, false,
         "RTTYModemModule.Disable", false},
        {CWKeyingMode::WinKey, common::OperatingMode::PSK31, false, "^WinKeyModule\\.Disable$",
         true},
        {CWKeyingMode::SerialPortRTS, common::OperatingMode::PSK31, false, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.mode));
        main().modes.setModeQuietly(common::OperatingMode::CW);
        config::setCwKeyingMode(c.mode);
        cw::CWXcvr::SetCWSerialPortIndex(4);
        openPttPort();
        config::setRttyModemEnabled(c.modemForRtty);
        // The next mode is already current when Disable() runs, as the choice between handing the
        // modem over and shutting it down depends on it.
        main().modes.setModeQuietly(c.next);
        platform::CallJournal::Clear();
        modemCalls.clear();
        const qsizetype from = logTexts().size();
        cw::CWXcvr::Disable();
        const QStringList all = platform::CallJournal::Entries();
        const QString released = QString::fromLatin1(c.released);
        // The hand-over is compared in both directions, so a row that expects the modem to be
        // disabled fails if it is passed to RTTY.
        EXPECT_EQ(modemCalls.contains("switch"), released == "switch");
        if (released.startsWith('^')) {
            EXPECT_FALSE(logged(from, released).isEmpty());
        } else if (!released.isEmpty() && released != "switch") {
            EXPECT_TRUE(all.contains(released));
        }
        EXPECT_EQ(cw::CWForm::instance().CommControl.PortOpen(), c.cwPortOpen);
        // These results hold for each row, whatever device did the keying: sending is aborted, the
        // receive frame is hidden and the PTT port is closed.
        EXPECT_FALSE(logged(from, "^CWXcvr\\.AbortTransmit, Tuning = ").isEmpty());
        EXPECT_TRUE(main().cw().CWReceiveFrame->isHidden());
        EXPECT_FALSE(rtty::PTTComm::instance().PortOpened());
    }
}

TEST_F(CWTransmitTest, TerminateStopsEverythingAndUnloadsThePortWindows)
{
    loadCw();
    // The PTT port is opened by hand although the mode uses no serial PTT, so its window exists
    // and must be unloaded all the same.
    config::setPttMode(0);
    openPttPort();
    const qsizetype from = logTexts().size();
    cw::CWXcvr::Terminate();
    EXPECT_FALSE(logged(from, "^CWXcvr\\.AbortTransmit, Tuning = ").isEmpty());
    EXPECT_FALSE(logged(from, "^WinKeyModule\\.Terminate$").isEmpty());
    // A null result from loaded() shows that the window object itself is gone, which is more than
    // a closed port.
    EXPECT_EQ(cw::CWForm::loaded(), nullptr);
    EXPECT_EQ(rtty::PTTComm::loaded(), nullptr);
}

} // namespace
