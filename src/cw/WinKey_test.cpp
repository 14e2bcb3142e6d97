#include "config/LiveSettings.h"
#include "cw/CWForm.h"
#include "cw/CWShutdown.h"
#include "cw/CWXcvr.h"
#include "cw/CwPanel.h"
#include "cw/FakeWinKeyChip.h"
#include "cw/WinKeyModule.h"
#include "display/ReceivePanes.h"
#include "macros/MacroPanel.h"
#include "mainwindow/MainWindowFixture.h"
#include "platform/FakeSerialPort.h"
#include "platform/testing/EventWait.h"
#include "platform/testing/PseudoTerminal.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <poll.h>
#include <QLineEdit>
#include <QTextEdit>

namespace {

using config::CWKeyingMode;
namespace wkm = cw::WinKeyModule;

// The program started in CW with the keyer chip on COM4 (a fake port), the
// chip's replies handed over as the queue timer would.
class WinKeyTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        platform::installFakeSerialPorts(ports);
    }

    void TearDown() override
    {
        MainWindowTest::TearDown();
        platform::installSerialBackendFactory({});
    }

    static mainwindow::MorvaneMain &main() { return mainwindow::MorvaneMain::instance(); }

    // Started in CW, keying mode 4: the connection's first bytes are taken.
    void startWinKey(bool debugging = true)
    {
        platform::SettingsStore &store = platform::settingsFor("Morvane");
        store.setValue("CW", "CWKeyingMode", "4");
        store.setValue("CW", "CWSerialPort", "4");
        store.setValue("CW", "AutoStart", "0");
        store.setValue("CW", "AutoStop", "0");
        setGeneral("Mode", "3");
        setGeneral("Debug", debugging ? "1" : "0");
        start();
        ASSERT_NE(chip(), nullptr);
    }

    // Through the echo test and host open to a running chip of `version`.
    void connect(int version = 23)
    {
        reply("W");
        reply(QByteArray(1, char(version)));
        written();
    }

    platform::FakeSerialPort *chip() const
    {
        for (platform::FakeSerialPort *port : ports)
            if (port->calls.filter("open /dev/ttyS3").size() > 0)
                return port;
        return nullptr;
    }

    // What the chip received since the last call, as hex.
    std::string written()
    {
        const QByteArray all = chip()->written;
        const QByteArray fresh = all.mid(m_seen);
        m_seen = all.size();
        return fresh.toHex(' ').toUpper().toStdString();
    }

    // One arrival from the chip, handed over by the queue timer.
    void reply(const QByteArray &bytes)
    {
        chip()->arrive(bytes);
        cw::CWForm::instance().WinKeyQueueTimer_Timer();
    }

    static void tick() { cw::CWForm::instance().WinKeyTimer_Timer(); }

    static QLabel *cwLabel()
    {
        return main().modes.ModeCaption[std::size_t(common::OperatingMode::CW)];
    }

    static QTextEdit *pane() { return main().panes().Display[0]; }

    std::vector<platform::FakeSerialPort *> ports;
    qsizetype m_seen = 0;
};

// --- Connection ----------------------------------------------------------------------

TEST_F(WinKeyTest, EnableConnectsThroughTheEchoTestAndHostOpen)
{
    startWinKey();
    EXPECT_TRUE(chip()->calls.contains("open /dev/ttyS3 1200,N,8,2"));
    EXPECT_EQ(written(), "00 03 00 04 57");
    EXPECT_EQ(wkm::State(), 1);
    EXPECT_TRUE(cw::CWForm::instance().WinKeyTimer.isActive());
    EXPECT_EQ(cw::CWForm::instance().WinKeyTimer.interval(), 500);
    EXPECT_EQ(cwLabel()->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(cwLabel()->toolTip(),
              "connecting to WinKey; ctrl-double-click label 'CW' to configure CW");

    reply("XW"); // not the echo
    EXPECT_EQ(wkm::State(), 1);
    EXPECT_EQ(written(), "");
    reply("W");
    EXPECT_EQ(written(), "00 02");
    EXPECT_EQ(wkm::State(), 2);

    // The version and two echoes in one arrival: both echoes count.
    reply(QByteArray("\x17" "AB"));
    EXPECT_EQ(wkm::State(), 3);
    EXPECT_EQ(wkm::TransmitEchoCharsOutstanding(), -2);
    const std::string setup = written();
    EXPECT_EQ(setup.substr(0, 5), "0A 15");
    EXPECT_EQ(setup.substr(setup.size() - 5, 2), "09");
    for (const char *command : {"05 ", "03 ", "04 ", "10 ", "11 ", "17 ", "12 ", "0D ", "0E ", "01 "})
        EXPECT_NE(setup.find(command), std::string::npos) << command;
    EXPECT_EQ(cwLabel()->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(cwLabel()->toolTip(), "operate CW; ctrl-double-click label 'CW' to configure CW");

    // Enable while running sends nothing and re-arms the watchdog.
    cw::CWForm::instance().WinKeyTimer.stop();
    wkm::Enable();
    EXPECT_EQ(written(), "");
    EXPECT_TRUE(cw::CWForm::instance().WinKeyTimer.isActive());
}

TEST_F(WinKeyTest, TheWatchdogRepeatsTheEchoTestAndReconnectsASilentChip)
{
    platform::settingsFor("Morvane").setValue("CW", "CWWeight0", "2");
    platform::settingsFor("Morvane").setValue("CW", "CWWeight1", "5");
    startWinKey();
    written();
    tick();
    EXPECT_EQ(written(), "00 04 57");
    EXPECT_EQ(cwLabel()->toolTip(), "WinKey not responding (connecting)");
    reply("W");
    written();
    tick();
    EXPECT_EQ(written(), "00 03 00 04 57");
    EXPECT_EQ(wkm::State(), 1);
    EXPECT_EQ(cwLabel()->toolTip(), "WinKey not responding (opening)");

    reply("W");
    reply("\x17");
    EXPECT_NE(written().find("03 3C"), std::string::npos); // the weight, 2 to 5
    reply("\xC0");
    tick(); // after a reply: a status request
    EXPECT_EQ(written(), "15");
    wkm::BufferCharacters("AB");
    written();
    for (int silent = 1; silent <= 9; ++silent) {
        tick();
        EXPECT_EQ(written(), silent >= 2 ? "15" : "") << silent;
    }
    tick();
    EXPECT_EQ(written(), "15 00 03 00 04 57");
    EXPECT_EQ(wkm::State(), 1);
    EXPECT_TRUE(wkm::TransmitBuffer().isEmpty());
    EXPECT_EQ(cwLabel()->toolTip(), "WinKey not responding (running)");

    // Reconnected, the chip gets its weight again.
    reply("W");
    reply("\x17");
    EXPECT_NE(written().find("03 3C"), std::string::npos);

    // A new port while running: the connection starts over, nothing sent.
    wkm::SwitchWinKeySerialPort();
    EXPECT_EQ(wkm::State(), 1);
    EXPECT_EQ(written(), "");
}

// --- Replies -------------------------------------------------------------------------

// An echo shows as sent text only when it is the next character sent; with
// "paddle echo back" a printable one while none is awaited is the paddles'.
TEST_F(WinKeyTest, EchoesShowOnlyWhatWasSent)
{
    startWinKey();
    connect();
    struct Case
    {
        const char *sent;
        QByteArray echoes;
        bool paddleEcho;
        const char *shown;
    };
    const Case cases[] = {
        {"AB", "AB", false, "AB"},
        {"AB", "AXB", false, "AB"},     // a stray byte between two echoes
        {"AB", "BA", false, "A"},       // out of order: only the next one sent
        {"A", "A\r\n\x08", false, "A"}, // line ends are never sent
        {"(", "KN", false, "KN"},       // a prosign as two merged letters
        {"", "TEST", false, ""},
        {"", "TEST", true, "TEST"},
        {"AB", "AXB", true, "AB"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.echoes.toHex().toStdString());
        wkm::AbortTransmit();
        config::setWinKeyCheck(config::WinKeyCheck::PaddleEchoBack, c.paddleEcho);
        pane()->clear();
        wkm::Transmit(QString::fromLatin1(c.sent));
        reply(c.echoes);
        EXPECT_EQ(pane()->toPlainText(), c.shown);
    }
}

// Whatever answers the echo test must then give a version a chip reports;
// anything else is no chip, and nothing after it in the arrival is handled.
TEST_F(WinKeyTest, AVersionNoChipReportsIsRefusedAsNoChip)
{
    startWinKey();
    written();
    for (const char version : {'W', '\xC0', '\x00', '\x09', '\x28'}) {
        SCOPED_TRACE(int(quint8(version)));
        reply("W");
        EXPECT_EQ(written(), "00 02");
        reply(QByteArray(1, version) + "AB");
        EXPECT_EQ(wkm::State(), 1);
        EXPECT_EQ(written(), "00 03");
        EXPECT_EQ(wkm::TransmitEchoCharsOutstanding(), 0);
        EXPECT_EQ(cwLabel()->toolTip(), "WinKey not responding (opening)");
    }
    for (const int version : {10, 31}) {
        reply("W");
        reply(QByteArray(1, char(version)));
        EXPECT_EQ(wkm::State(), 3);
        EXPECT_EQ(wkm::GetWinkeyVersion(), version);
        wkm::SwitchWinKeySerialPort();
        written();
    }
}

TEST_F(WinKeyTest, StatusesHoldTheTextAndABreakInAbortsOnlyAfterTwoBusy)
{
    startWinKey();
    connect();
    struct Case
    {
        QByteArray statuses;
        bool aborted;
    };
    for (const Case &c : {Case{"\xC4\xC4\xC6", true}, Case{"\xC4\xC6", false}, Case{"\xC2", false}}) {
        reply("\xC0");
        wkm::SetTransmitting(true);
        main().macros().RepeatMacroActive = true;
        const qsizetype from = logTexts().size();
        reply(c.statuses);
        EXPECT_EQ(!logTexts()
                       .mid(from)
                       .filter(QRegularExpression("^WinKeyModule\\.AbortTransmit, Tuning = "))
                       .isEmpty(),
                  c.aborted)
            << c.statuses.toHex().toStdString();
        EXPECT_FALSE(main().macros().RepeatMacroActive);
    }

    // Two-thirds full holds the text back; an empty status lets it go.
    config::setCwKeyboardMode(config::CWKeyboardMode::Character);
    reply("\xC0");
    wkm::StartTransmit();
    for (const char full : {'\xC1', '\xE0'}) {
        reply(QByteArray(1, full));
        EXPECT_TRUE(wkm::BufferTwoThirdsFull());
        wkm::BufferCharacters("A");
        written();
        reply(QByteArray(1, full));
        EXPECT_EQ(written(), "");
        reply("\xC0");
        EXPECT_EQ(written(), "41");
    }
}

TEST_F(WinKeyTest, AbortedEchoesAreNotCountedAndArrivalsOutsideCwOrBeyondTheQueueAreDropped)
{
    startWinKey(false);
    connect();
    config::setWinKeyCheck(config::WinKeyCheck::PaddleEchoBack, false);
    wkm::Transmit("AB");
    wkm::AbortTransmit();
    reply("AB");
    EXPECT_EQ(wkm::TransmitEchoCharsOutstanding(), 0);
    EXPECT_EQ(pane()->toPlainText(), "");

    // 64 arrivals wait for the queue timer; the 65th is dropped and logged.
    wkm::Transmit(QString(65, u'A'));
    for (int i = 0; i < 65; ++i)
        chip()->arrive("A");
    EXPECT_EQ(logTexts().count("program error in WinKeyModule.HandleIncomingChar: buffer overrun"),
              1);
    cw::CWForm::instance().WinKeyQueueTimer_Timer();
    EXPECT_EQ(pane()->toPlainText().count('A'), 64);

    main().modes.setModeQuietly(common::OperatingMode::PSK31);
    pane()->clear();
    wkm::Transmit("A");
    reply("A");
    EXPECT_EQ(pane()->toPlainText(), "");
}

// --- Settings from the panel and the macros ------------------------------------------

TEST_F(WinKeyTest, TheSpeedPotBoxAndTheOutputPortMacroReachTheChip)
{
    startWinKey();
    connect();
    QCheckBox *pot = main().cw().CWWinKeySpeedPotCheck;
    pot->setChecked(false);
    written();
    pot->setChecked(true);
    EXPECT_EQ(written(), "02 00 07");
    reply("\x94"); // the pot at 20 above the minimum of 5
    EXPECT_EQ(main().cw().WPM->text(), "25");
    EXPECT_EQ(written(), "");
    wkm::SetCWSpeed(false);
    EXPECT_EQ(written(), "");
    wkm::SetCWSpeed(true);
    EXPECT_EQ(written(), "02 19");
    pot->setChecked(false);
    main().cw().WPM->setText("70");
    written();
    wkm::UpdateIgnoreSpeedPot();
    EXPECT_EQ(written(), "");

    config::setWinKeyCheck(config::WinKeyCheck::OutputPort2, false);
    for (const char *unchanged : {"3,E", "2E", "2,"}) {
        wkm::SetOutputPort(unchanged);
        EXPECT_FALSE(config::winKeyCheck(config::WinKeyCheck::OutputPort2)) << unchanged;
    }
    written();
    wkm::SetOutputPort(" 2 , enabled ");
    EXPECT_TRUE(config::winKeyCheck(config::WinKeyCheck::OutputPort2));
    EXPECT_EQ(written().substr(0, 2), "09");
    wkm::SetWinkeyVersion(19);
    wkm::SetOutputPort("2, d");
    EXPECT_TRUE(config::winKeyCheck(config::WinKeyCheck::OutputPort2));
}

TEST_F(WinKeyTest, ProgramEndGivesTheChipItsPotBackAndCountsDown)
{
    startWinKey();
    connect();
    QStringList shown;
    sleeper.onSleep = [&shown](int) {
        if (QLabel *status = cw::CWShutdown::instance().findChild<QLabel *>("ShutdownStatus"))
            shown << status->text();
    };
    wkm::Terminate();
    const std::string sent = written();
    EXPECT_EQ(sent.substr(0, 2), "09");
    EXPECT_EQ(sent.substr(sent.size() - 11), "02 00 00 03");
    EXPECT_EQ(sleeper.sleeps, 31);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first(), "Returning speed control to WinKey");
    EXPECT_EQ(shown.at(1), "Morvane WinKey shutdown: 3");
    EXPECT_EQ(shown.at(2), "Morvane WinKey shutdown: 2.9");
    EXPECT_EQ(wkm::State(), 0);
    EXPECT_EQ(cw::CWShutdown::loaded(), nullptr);
}

// --- Text ----------------------------------------------------------------------------

TEST_F(WinKeyTest, TextIsBufferedOnlyWhileRunningWithErasesAndSpeedCodes)
{
    startWinKey();
    wkm::TransmitCharacters("AB\r\nC");
    EXPECT_TRUE(wkm::TransmitBuffer().isEmpty()); // still connecting
    connect();
    wkm::TransmitCharacters("AB\r\nC");
    EXPECT_EQ(wkm::TransmitBuffer(), "ABC");

    struct Case
    {
        QByteArray buffered;
        QByteArray after;
        bool backspaceSent;
    };
    const Case cases[] = {{"AB", "A", false}, {"A", "A", true}, {"", "", true}};
    for (const Case &c : cases) {
        wkm::AbortTransmit();
        wkm::BufferCharacters(c.buffered);
        written();
        reply("\xC0");
        written();
        wkm::BufferCharacters("\x08");
        EXPECT_EQ(wkm::TransmitBuffer(), c.after);
        EXPECT_EQ(written().find("08") != std::string::npos, c.backspaceSent)
            << c.buffered.toStdString();
    }

    wkm::AbortTransmit();
    written();
    QCheckBox *pot = main().cw().CWWinKeySpeedPotCheck;
    pot->setChecked(true);
    written();
    wkm::TransmitWinKeyCommand(QString(QChar(1)) + QChar(0x14));
    EXPECT_EQ(wkm::TransmitBuffer(), "\x1C\x14");
    EXPECT_FALSE(pot->isChecked());
    EXPECT_EQ(written().find("02"), std::string::npos);
    wkm::TransmitWinKeyCommand(QString(QChar(1)) + QChar(0));
    EXPECT_TRUE(pot->isChecked());
}

TEST_F(WinKeyTest, PiecesGoOutOnePerReplyInOrder)
{
    startWinKey();
    connect();
    config::setCwKeyboardMode(config::CWKeyboardMode::Word);
    main().cw().CWWinKeySpeedPotCheck->setChecked(false);
    main().cw().WPM->setText("20");
    reply("\xC0");
    wkm::StartTransmit();
    written();
    wkm::BufferCharacters(QByteArray(30, 'E') + ' ');
    reply("\xC0");
    EXPECT_EQ(written(), QByteArray(24, 'E').toHex(' ').toUpper().toStdString());
    reply("E");
    EXPECT_EQ(written(), QByteArray("EEEEEE ").toHex(' ').toUpper().toStdString());

    // A reply while a speed change runs events waits for the piece to end.
    bool injected = false;
    QObject::connect(main().cw().WPM, &QLineEdit::textChanged, main().cw().WPM, [&] {
        if (!injected) {
            injected = true;
            reply("E");
        }
    });
    wkm::BufferCharacters(QByteArray("AB\x01\x19" "CD EF "));
    written();
    reply("E");
    EXPECT_TRUE(injected);
    EXPECT_EQ(written(), "41 42 1C 19 43 44 20 45 46 20");

    // A box without a number keys at 15: the piece still goes out whole.
    main().cw().WPM->setText("abc");
    wkm::BufferCharacters("AB ");
    written();
    reply("E");
    EXPECT_EQ(written(), "41 42 20");

    // Beyond 64 the box is held to it first.
    main().cw().WPM->setText("70");
    wkm::BufferCharacters("A ");
    reply("E");
    EXPECT_EQ(written(), "02 40 41 20");
    EXPECT_EQ(main().cw().WPM->text(), "64");

    // Character mode: a speed change goes with its byte, then the letter.
    config::setCwKeyboardMode(config::CWKeyboardMode::Character);
    wkm::BufferCharacters(QByteArray("\x01\x14" "A"));
    written();
    reply("E");
    EXPECT_EQ(written(), "1C 14");
    reply("E");
    EXPECT_EQ(written(), "41");
}

TEST_F(WinKeyTest, StopAbortAndTune)
{
    startWinKey();
    connect();
    config::setCwKeyboardMode(config::CWKeyboardMode::Word);
    reply("\xC0");
    wkm::StartTransmit();
    wkm::BufferCharacters("AB");
    written();
    wkm::StopTransmit();
    reply("\xC0");
    EXPECT_EQ(written().substr(0, 8), "41 42"); // the NUL ended the word, unkeyed
    EXPECT_TRUE(wkm::Transmitting());
    reply("AB");
    EXPECT_FALSE(wkm::Transmitting());

    // Abort with the host open: the chip's buffer cleared, then set up again.
    wkm::StartTransmit();
    written();
    wkm::AbortTransmit();
    EXPECT_EQ(written().substr(0, 8), "0A 0A 15");
    wkm::TransmitCharacters("CQ ");
    reply("\xC0");
    EXPECT_EQ(written().find("43"), std::string::npos);
    EXPECT_EQ(wkm::TransmitBuffer(), "CQ ");

    // Tune keys at once; stop and abort key up.
    wkm::AbortTransmit();
    main().cw().CWTuneCheck->setEnabled(true);
    main().cw().CWTuneCheck->setChecked(true);
    written();
    wkm::StartTransmit();
    EXPECT_EQ(written(), "0B 01");
    wkm::StopTransmit();
    EXPECT_EQ(written(), "0B 00");
    wkm::StartTransmit();
    written();
    wkm::AbortTransmit();
    EXPECT_EQ(written().substr(0, 5), "0B 00");
    main().cw().CWTuneCheck->setChecked(false);
}

TEST_F(WinKeyTest, AutoStopWaitsForAMacroToEnd)
{
    startWinKey();
    connect();
    config::setCwAutoStop(true);
    config::setCwKeyboardMode(config::CWKeyboardMode::Character);
    reply("\xC0");
    wkm::StartTransmit();
    main().macros().ExecutingMacroFlag = true;
    wkm::BufferCharacters("A");
    reply("\xC0");
    reply("A");
    EXPECT_TRUE(wkm::Transmitting());
    main().macros().ExecutingMacroFlag = false;
    reply("\xC0");
    EXPECT_FALSE(wkm::Transmitting());
}

// --- End to end: the real serial backend and a chip on a pseudo-terminal ------------

class WinKeyChipTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        platform::installSerialBackendFactory({});
        // The chip answers on the wall clock, and the program's timers run on
        // it too, the watchdog's retries while it connects among them.
        timerHold.releaseAll();
    }

    // The watchdog ticks only when the test ticks it from now on, n times at once.
    void tickWatchdog(int n)
    {
        cw::CWForm &form = cw::CWForm::instance();
        timerHold.hold(form.WinKeyTimer);
        for (int tick = 0; tick < n; ++tick)
            form.WinKeyTimer_Timer();
    }

    // Runs the program's events and the chip until `done`, waiting on the
    // pseudo-terminal between rounds; false when it never came.
    template <typename Done> bool pumpUntil(Done done)
    {
        const QDeadlineTimer limit(platform::testing::kEventLimitMs);
        while (!done() && !limit.hasExpired()) {
            chip.poll();
            QCoreApplication::processEvents();
            pollfd fd{pty.master(), POLLIN, 0};
            ::poll(&fd, 1, 2);
        }
        return done();
    }

    platform::testing::PseudoTerminal pty;
    cw::FakeWinKeyChip chip{pty.master()};
};

TEST_F(WinKeyChipTest, TypedTextGoesWordByWordAndTheEchoesEndInReceive)
{
    ASSERT_FALSE(pty.slavePath().isEmpty());
    platform::SettingsStore &store = platform::settingsFor("Morvane");
    store.setValue("SerialPorts", "COM4", pty.slavePath());
    store.setValue("CW", "CWKeyingMode", "4");
    store.setValue("CW", "CWSerialPort", "4");
    store.setValue("CW", "AutoStart", "1");
    store.setValue("CW", "AutoStop", "1");
    store.setValue("CW", "CWKeyboardMode", "1");
    store.setValue("CW", "CWDisplayTransmittedCharacters", "1");
    setGeneral("Mode", "3");
    setGeneral("Debug", "1");
    mainwindow::MorvaneMain &main = start();
    ASSERT_TRUE(pumpUntil([] { return wkm::State() == 3; }));

    main.Keyboard->setFocus();
    QTest::keyClicks(main.Keyboard, "CQ CQ DE TEST ");
    ASSERT_TRUE(wkm::Transmitting());
    // Replies bring whole words, the first word first.
    ASSERT_TRUE(pumpUntil([this] { return !chip.buffered().isEmpty(); }));
    EXPECT_TRUE(chip.buffered().startsWith("CQ ")) << chip.buffered().toStdString();
    EXPECT_TRUE(chip.buffered().endsWith(' ')) << chip.buffered().toStdString();
    const bool done = pumpUntil([this] {
        chip.key(1);
        return !wkm::Transmitting();
    });
    ASSERT_TRUE(done);
    QByteArray text;
    for (char byte : chip.received())
        if (quint8(byte) >= 0x20)
            text.append(byte);
    EXPECT_TRUE(text.endsWith("CQ CQ DE TEST ")) << text.toStdString();
    QTextEdit *pane = main.panes().Display[0];
    EXPECT_TRUE(pane->toPlainText().endsWith("CQ CQ DE TEST ")) << pane->toPlainText().toStdString();
    QTextCursor cursor(pane->document());
    cursor.movePosition(QTextCursor::End);
    const qint32 bgr = display::PSKDisplay::GetTransmittedTextColor();
    EXPECT_EQ(cursor.charFormat().foreground().color(),
              QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff));
    EXPECT_TRUE(main.cw().CWStartCmd->isEnabled());
    EXPECT_EQ(main.Keyboard->toPlainText(), "");
}

TEST_F(WinKeyChipTest, AChipUnpluggedMidTextLeavesReceiveAndTheWatchdogTrying)
{
    ASSERT_FALSE(pty.slavePath().isEmpty());
    platform::SettingsStore &store = platform::settingsFor("Morvane");
    store.setValue("SerialPorts", "COM4", pty.slavePath());
    store.setValue("CW", "CWKeyingMode", "4");
    store.setValue("CW", "CWSerialPort", "4");
    store.setValue("CW", "CWKeyboardMode", "0");
    setGeneral("Mode", "3");
    setGeneral("Debug", "1");
    start();
    ASSERT_TRUE(pumpUntil([] { return wkm::State() == 3; }));
    wkm::StartTransmit();
    wkm::TransmitCharacters("CQ CQ");
    ASSERT_TRUE(pumpUntil([this] { return !chip.buffered().isEmpty(); }));
    prompts.answerNext(platform::Msg::Ok);
    pty.closeMaster();
    const qsizetype before = logTexts().size();
    ASSERT_TRUE(pumpUntil([this] { return !prompts.asked().isEmpty(); }));
    EXPECT_TRUE(prompts.asked()[0].text.startsWith("CW serial port Com4 was lost"));
    tickWatchdog(11);
    EXPECT_EQ(wkm::State(), 1);
    EXPECT_FALSE(wkm::Transmitting());
    EXPECT_TRUE(wkm::TransmitBuffer().isEmpty());
    EXPECT_LE(logTexts().mid(before).filter("rror").size(), 1)
        << logTexts().mid(before).join('\n').toStdString();
}

TEST_F(WinKeyChipTest, AnUnpluggedChipIsReconnectedWithoutAHang)
{
    ASSERT_FALSE(pty.slavePath().isEmpty());
    platform::SettingsStore &store = platform::settingsFor("Morvane");
    store.setValue("SerialPorts", "COM4", pty.slavePath());
    store.setValue("CW", "CWKeyingMode", "4");
    store.setValue("CW", "CWSerialPort", "4");
    setGeneral("Mode", "3");
    start();
    ASSERT_TRUE(pumpUntil([] { return wkm::State() == 3; }));
    chip.setSilent(true);
    // A reply may have come since the last tick: that tick is not silent.
    tickWatchdog(11);
    EXPECT_EQ(wkm::State(), 1);
    chip.setSilent(false);
    ASSERT_TRUE(pumpUntil([] {
        cw::CWForm::instance().WinKeyTimer_Timer();
        return wkm::State() == 3;
    }));
}

} // namespace
