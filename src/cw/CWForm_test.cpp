/*
 * Runs the CW window's timer-driven keying against fakes and pins down its timing, its port
 * handling and what the panel shows. The fixture installs fake serial ports and a timer factory
 * before a test starts the program, so the form picks up the fakes as it loads. A test then queues
 * text, starts keying and moves the clock from deadline to deadline, running what a tick posts
 * through the event loop before the next tick. Results are read from the line writes on the fake
 * ports, the widgets, the log and the engine's state.
 */
#include "config/LiveSettings.h"
#include "cw/CWForm.h"
#include "cw/CWXcvr.h"
#include "cw/CwPanel.h"
#include "display/FrameCaption.h"
#include "display/ReceivePanes.h"
#include "mainwindow/MainWindowFixture.h"
#include "platform/FakeElementTimer.h"
#include "platform/FakeSerialPort.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTextEdit>

#include <thread>

// The hidden CW window with a fake element timer fired on the test's thread;
// what the ticks post runs as the event loop runs it.
class CWFormTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        platform::installFakeSerialPorts(ports);
        // The factory reads timerAvailable when it is called, so a test that wants no timer clears
        // the flag before start(). The caller owns the timer; the fixture's plain pointer is good
        // only as long as that owner keeps it.
        platform::installElementTimerFactory([this] {
            auto timer = std::make_unique<platform::FakeElementTimer>();
            timer->isAvailable = timerAvailable;
            this->timer = timer.get();
            return timer;
        });
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        // The installed factory captures this fixture, so it has to be replaced before the fixture
        // is destroyed.
        platform::installElementTimerFactory({});
    }

    // Fires every deadline up to endMs; events run after each tick. The
    // time at which the transceiver is first back in receive, or -1.
    qint64 runUntilReceive(qint64 endMs)
    {
        // The flag is raised by hand so that the first false seen below marks a return to receive
        // and not a transmission that has yet to begin.
        cw::CWXcvr::SetCWTransmitting(true);
        qint64 seenAt = -1;
        // The loop goes on after the first return to receive, until the timer is disabled or the
        // next deadline lies past endMs. That lets a caller also check that the timer came to
        // rest.
        while (timer->enabled()) {
            const qint64 next = timer->nextDeadlineMs(nowMs);
            if (next > endMs)
                break;
            nowMs = next;
            monotonic.setMs(nowMs);
            timer->setNowMs(nowMs);
            timer->fire();
            // A step may post the next (a decision posts the receive).
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
            if (seenAt < 0 && !cw::CWXcvr::CWTransmitting())
                seenAt = nowMs;
        }
        return seenAt;
    }

    // The RTS writes that went up on the fake opened on the device.
    int keyDowns(const QString &device) const
    {
        // A port is recognised by its recorded open call, and the first match decides. The result
        // -1 means that no fake opened the device, while 0 means it was opened but RTS was never
        // raised.
        for (platform::FakeSerialPort *port : ports)
            if (!port->calls.filter("open " + device).isEmpty()) {
                int downs = 0;
                for (const auto &w : port->lineWrites())
                    downs += w.line == platform::ModemLine::RTS && w.on ? 1 : 0;
                return downs;
            }
        return -1;
    }

    std::vector<platform::FakeSerialPort *> ports;
    bool timerAvailable = true;
    platform::FakeElementTimer *timer = nullptr;
    qint64 nowMs = 0;
};

TEST_F(CWFormTest, OneLetterKeyedThroughTheFormEndsInReceive)
{
    mainwindow::MorvaneMain &main = start();
    cw::CWForm &form = cw::CWForm::instance();
    ASSERT_TRUE(form.MMTimerAvailable);
    ASSERT_NE(timer, nullptr);
    config::setCwAutoStop(true);
    config::setCwCheck(config::CwCheck::PTTEnable, false);
    config::setCwKeyingMode(config::CWKeyingMode::SerialPortRTS);
    cw::CWXcvr::SetCWSerialPortIndex(4);
    main.cw().WPM->setText("15");
    form.Keying.setRecomputeWPMPending();
    // Each letter keyed echoes into receive pane 0.
    config::setCwDisplayTransmittedCharacters(true);
    main.panes().Display[0]->clear();
    // This baseline keeps writes made before the keying out of the result. The assertion also
    // proves that port 4 was opened as /dev/ttyS3.
    const int downsBefore = keyDowns("/dev/ttyS3");
    ASSERT_GE(downsBefore, 0);

    form.Keying.append(QStringLiteral("E") + QChar(147) + QStringLiteral("E"));
    cw::CWXcvr::StartLocalKeying();
    // A dot lasts 1200 / WPM ms. The first E at 15 WPM takes 80 down, 80 up and 160 more for the
    // letter gap; character 147 then brings 20 WPM, so the second takes 60 + 60 + 120. With the
    // starting 1 ms receive is back at 561.
    EXPECT_EQ(runUntilReceive(5000), 1 + 80 + 80 + 160 + 60 + 60 + 120);
    EXPECT_EQ(keyDowns("/dev/ttyS3") - downsBefore, 2);
    EXPECT_EQ(main.panes().Display[0]->toPlainText(), "EE");
    EXPECT_EQ(main.cw().WPM->text(), "20");
    EXPECT_FALSE(form.GetElementTimerEnabled());
    EXPECT_FALSE(form.CWElementTimer.isActive());
    EXPECT_EQ(form.Keying.transmitState(), cw::StateStopped);
}

TEST_F(CWFormTest, OneLetterAtTwentyWpm)
{
    mainwindow::MorvaneMain &main = start();
    config::setCwAutoStop(true);
    config::setCwCheck(config::CwCheck::PTTEnable, false);
    main.cw().WPM->setText("20");
    cw::CWForm::instance().Keying.setRecomputeWPMPending();
    cw::CWForm::instance().Keying.append("E");
    cw::CWXcvr::StartLocalKeying();
    // At 20 WPM the dot is 60 ms, so 1 + 60 + 60 + 120 = 241.
    EXPECT_EQ(runUntilReceive(2000), 241);
}

TEST_F(CWFormTest, NoTimerIsLoggedAndNothingTicks)
{
    timerAvailable = false;
    start();
    cw::CWForm &form = cw::CWForm::instance();
    EXPECT_FALSE(form.MMTimerAvailable);
    EXPECT_TRUE(logTexts().contains(
        "CWForm.Form_Load: unable to create the element timer: Too many open files"));
    // Asking for ticks must have no effect without a timer, both in the form's own flag and in the
    // fake that was made but reports itself unavailable.
    form.EnableElementTimer(true);
    EXPECT_FALSE(form.GetElementTimerEnabled());
    EXPECT_FALSE(timer->enabled());
}

// Ticks on a thread of their own, as the element timer delivers them.
TEST_F(CWFormTest, RefusedRealTimeIsLoggedOnceAndAskedOnlyOnChange)
{
    setGeneral("Debug", "1");
    mainwindow::MorvaneMain &main = start();
    cw::CWForm &form = cw::CWForm::instance();
    main.cw().WPM->setText("20");
    form.Keying.setRecomputeWPMPending();
    form.Keying.append("E");
    cw::CWXcvr::StartLocalKeying();
    const auto tickOnAThread = [this](int ticks) {
        // join() ends the thread before the event loop runs, so nowMs, the clock and the fake
        // timer are touched by one thread at a time.
        std::thread([&] {
            for (int i = 0; i < ticks; ++i) {
                nowMs = timer->nextDeadlineMs(nowMs);
                monotonic.setMs(nowMs);
                timer->setNowMs(nowMs);
                timer->fire();
            }
        }).join();
        QCoreApplication::processEvents();
    };
    tickOnAThread(100);
    // A hundred ticks make one request, and the two calls below add one between them. The change
    // to 256 is then requested from the ticking thread, once for ten ticks, which gives 3. The
    // refusal is still logged a single time.
    EXPECT_EQ(scheduler.requests, 1);
    cw::CWXcvr::SetPriority(32, 0, 0, 0); // back to normal, from the GUI thread
    EXPECT_EQ(scheduler.requests, 2);
    cw::CWXcvr::SetPriority(256, 15, 0, 0); // the GUI thread never becomes real-time
    EXPECT_EQ(scheduler.requests, 2);
    tickOnAThread(10);
    EXPECT_EQ(scheduler.requests, 3);
    EXPECT_EQ(logTexts().count("SetPriorityClass failed, SetThreadPriority failed"), 1);
}

TEST_F(CWFormTest, TransmitAndReceiveStatesShowOnThePanel)
{
    mainwindow::MorvaneMain &main = start();
    cw::CWXcvr::SetTransmit();
    EXPECT_TRUE(cw::CWXcvr::CWTransmitting());
    EXPECT_EQ(display::frameCaptionColour(main.cw().CWTransmitFrame), QColor(255, 0, 0));
    EXPECT_FALSE(main.cw().CWStartCmd->isEnabled());
    EXPECT_TRUE(main.cw().CWStopCmd->isEnabled());
    EXPECT_TRUE(main.cw().CWAbortCmd->isEnabled());

    cw::CWXcvr::SetReceive();
    EXPECT_FALSE(cw::CWXcvr::CWTransmitting());
    EXPECT_EQ(display::frameCaptionColour(main.cw().CWTransmitFrame), QColor(0, 0, 0));
    EXPECT_EQ(display::frameCaptionColour(main.cw().CWReceiveFrame), QColor(0, 0, 0));
    EXPECT_TRUE(main.cw().CWStartCmd->isEnabled());
    EXPECT_FALSE(main.cw().CWStopCmd->isEnabled());
    // No transceiver keying whole text: nothing to abort in receive.
    EXPECT_FALSE(main.cw().CWAbortCmd->isEnabled());
}

TEST_F(CWFormTest, TheIndicatorPaintsTheKeyAsItIsWhenTheUpdateRuns)
{
    mainwindow::MorvaneMain &main = start();
    config::setCwKeyingMode(config::CWKeyingMode::Unused);
    cw::CWXcvr::RefreshKeyRoute();
    auto colour = [&main] { return main.cw().CWLED->palette().color(QPalette::Window); };
    cw::CWXcvr::Key(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(colour(), QColor(0, 255, 0));
    // An abort in the middle of a dot: both updates run late, black wins.
    cw::CWXcvr::Key(true);
    cw::CWXcvr::Key(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(colour(), QColor(0, 0, 0));
}

TEST_F(CWFormTest, ThePortRaisesDtrOnlyForTheKeyerChipAndKeepsWhatArrives)
{
    std::vector<platform::FakeSerialPort *> ports;
    platform::installFakeSerialPorts(ports);
    startShown("3");
    cw::CWForm &form = cw::CWForm::instance();
    platform::FakeSerialPort *device = nullptr;
    for (const auto &[mode, dtr] : {std::pair{config::CWKeyingMode::SerialPortRTS, "DTR off"},
                                    {config::CWKeyingMode::WinKey, "DTR on"}}) {
        SCOPED_TRACE(dtr);
        config::setCwKeyingMode(mode);
        // Clearing the calls ties what is found below to this pass. The device pointer survives
        // from the first pass, but if the second opened nothing, its emptied list would fail the
        // checks.
        for (platform::FakeSerialPort *port : ports)
            port->calls.clear();
        // Port 2 is /dev/ttyS1, and the lower-case parity letter shows up as N in the recorded
        // settings.
        ASSERT_TRUE(form.OpenPort(2, 1200, 'n', 8, 2));
        EXPECT_TRUE(form.PortOpened());
        for (platform::FakeSerialPort *port : ports) {
            if (port->calls.contains("open /dev/ttyS1 1200,N,8,2"))
                device = port;
        }
        ASSERT_NE(device, nullptr);
        EXPECT_TRUE(device->calls.contains(dtr));
        EXPECT_TRUE(device->calls.contains("RTS off"));
        EXPECT_TRUE(device->calls.contains("clear input"));
    }
    // The byte has its high bit set, so the comparison also shows that it reaches CommText
    // unchanged.
    device->arrive(QByteArray("\xC0", 1));
    EXPECT_EQ(form.CommText, QByteArray("\xC0", 1));
    form.ClosePort();
    EXPECT_FALSE(form.PortOpened());
    EXPECT_FALSE(form.CommControl.PortOpen());
}
