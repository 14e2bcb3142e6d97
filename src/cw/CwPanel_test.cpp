/*
 * Drives the CW panel inside a running main window and checks what its actions do beyond the
 * panel: the keying settings, the stored speed, the bytes sent to a serial port, the suite's
 * served items, the outgoing spot and the transmit pane. Tests call startShown before they touch a
 * control, because the panel is reached through the main window's instance. Some actions go
 * through real key events or button clicks, others call the handler directly where no signal would
 * do it. Serial ports are replaced by fakes for the length of each test.
 */
#include "config/LiveSettings.h"
#include "macros/MacroPanel.h"
#include "cw/CWForm.h"
#include "cw/CWXcvr.h"
#include "cw/CwPanel.h"
#include "cw/CwShellLinks.h"
#include "logging/OutgoingSpot.h"
#include "mainwindow/MainWindowFixture.h"
#include "platform/FakeSerialPort.h"
#include "suitelinks/DDEServer.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

namespace {

class CwPanelTest : public MainWindowTest
{
protected:
    // The fakes go in before a test calls startShown, so ports opened by the window are fake ones
    // and are collected in ports.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        platform::installFakeSerialPorts(ports);
    }

    // The window is torn down while the fakes are still installed; the factory is reset after
    // that.
    void TearDown() override
    {
        MainWindowTest::TearDown();
        platform::installSerialBackendFactory({});
    }

    static mainwindow::MorvaneMain &main() { return mainwindow::MorvaneMain::instance(); }
    static cw::CwPanel &panel() { return main().cw(); }

    // A speed applied reaches the keying engine and the settings.
    static QString keyedWpm() { return cw::CWForm::instance().Keying.settings().wpmText; }
    // A setting that was never written reads as an empty string.
    static QString storedWpm()
    {
        return platform::settingsFor("Morvane").value("CW", "CWWPM").value_or("");
    }

    std::vector<platform::FakeSerialPort *> ports;
};

TEST_F(CwPanelTest, SpeedStepsByTheirSizeAndNeverBelowOne)
{
    startShown("3");
    struct Case
    {
        const char *name;
        void (*action)();
        const char *before;
        const char *after;
    };
    // The click handlers are called directly, which skips the pressed signal, so these cases set
    // WPMShift themselves. The edges come from the strict comparison: 5 is not above 5 and stays,
    // while 6 - 5 gives 1.
    const Case cases[] = {
        {"- with Ctrl at 5", [] { panel().WPMShift = 2; panel().WPMDownCmd_Click(); }, "5", "5"},
        {"- with Ctrl at 6", [] { panel().WPMShift = 2; panel().WPMDownCmd_Click(); }, "6", "1"},
        {"- at 1", [] { panel().WPMShift = 0; panel().WPMDownCmd_Click(); }, "1", "1"},
        {"Page Down at 2", [] { QTest::keyClick(main().Keyboard, Qt::Key_PageDown); }, "2", "2"},
        {"Page Down with Ctrl at 10",
         [] { QTest::keyClick(main().Keyboard, Qt::Key_PageDown, Qt::ControlModifier); }, "10",
         "5"},
        {"+ on an empty box", [] { panel().WPMShift = 0; panel().WPMUpCmd_Click(); }, "", "1"},
        {"Alt+Up", [] { QTest::keyClick(main().Keyboard, Qt::Key_Up, Qt::AltModifier); }, "20",
         "25"},
    };
    for (const Case &c : cases) {
        panel().WPM->setText(c.before);
        c.action();
        EXPECT_EQ(panel().WPM->text(), c.after) << c.name;
    }
}

TEST_F(CwPanelTest, TheSpeedBoxTakesDigitsAndAppliesEachChange)
{
    startShown("3");
    QLineEdit *wpm = panel().WPM;
    wpm->setText("20");
    // The letter is swallowed by the key filter, so the text stays at 20.
    QTest::keyClick(wpm, Qt::Key_A);
    EXPECT_EQ(wpm->text(), "20");
    const int restores = focusRestores();
    QTest::keyClick(wpm, Qt::Key_Return);
    EXPECT_EQ(focusRestores(), restores + 1);

    // Starting from an empty box shows that each digit is applied as it is typed: first 2, then
    // 25.
    wpm->clear();
    QTest::keyClick(wpm, Qt::Key_2);
    EXPECT_EQ(keyedWpm(), "2");
    EXPECT_EQ(storedWpm(), "2");
    QTest::keyClick(wpm, Qt::Key_5);
    EXPECT_EQ(keyedWpm(), "25");
    EXPECT_EQ(storedWpm(), "25");
    // A blank box applies nothing.
    wpm->clear();
    EXPECT_EQ(keyedWpm(), "25");
    EXPECT_EQ(storedWpm(), "25");
}

TEST_F(CwPanelTest, AManualSpeedUnticksTheSpeedPotAndReachesTheChipOnce)
{
    // Written before startShown, so the window comes up with this keying mode and port already in
    // force.
    platform::settingsFor("Morvane").setValue("CW", "CWKeyingMode", "4");
    platform::settingsFor("Morvane").setValue("CW", "CWSerialPort", "4");
    startShown("3");
    QCheckBox *pot = panel().CWWinKeySpeedPotCheck;
    // Stops the test here if the box is hidden, since clearSpeedPot would then return early and
    // leave the tick.
    ASSERT_TRUE(pot->isVisible());
    pot->setChecked(true);
    panel().WPM->setText("20");
    platform::FakeSerialPort *chip = nullptr;
    for (platform::FakeSerialPort *port : ports)
        if (port->calls.contains("open /dev/ttyS3 1200,N,8,2"))
            chip = port;
    ASSERT_NE(chip, nullptr);
    // Drops what was sent during opening and by setting 20, so what remains comes from the step
    // alone.
    chip->written.clear();
    panel().WPMShift = 0;
    panel().WPMUpCmd_Click();
    EXPECT_FALSE(pot->isChecked());
    // The second byte is hexadecimal 15, which is 21, or 20 + 1. Comparing the whole buffer also
    // proves that unticking the pot sent nothing of its own.
    EXPECT_EQ(chip->written.toHex(' '), "02 15");
}

TEST_F(CwPanelTest, ThePttBoxMirrorsTheTabsBox)
{
    startShown("3");
    config::setCwKeyingMode(config::CWKeyingMode::SerialPortRTS);
    config::setCwCheck(config::CwCheck::PTTEnable, false);
    panel().MainCWPTTCheck->setChecked(true);
    EXPECT_TRUE(config::cwCheck(config::CwCheck::PTTEnable));
    // The other direction: the setting changes and the box has to follow.
    config::setCwCheck(config::CwCheck::PTTEnable, false);
    EXPECT_FALSE(panel().MainCWPTTCheck->isChecked());
}

TEST_F(CwPanelTest, FrequencyLabelsReachThePartnersAndTheSpotInCwOnly)
{
    startShown("3");
    suitelinks::DDEServer &server = suitelinks::DDEServer::instance();
    QLabel *spot = logging::OutgoingSpot::instance().Freq;
    spot->setText("");
    QSignalSpy rx(server.RXFreq, &QLineEdit::textChanged);
    server.RXFreq->setText("");
    // Forgets any signal caused by emptying the item, so the counts below start from zero.
    rx.clear();
    panel().CWReceiveFreq->setText("7,026.200");
    panel().CWReceiveFreq_change();
    EXPECT_EQ(server.RXFreq->text(), "7.0262");
    EXPECT_EQ(spot->text(), "7,026.2");
    EXPECT_EQ(rx.count(), 1);
    panel().CWReceiveFreq_change(); // the same text: pulsed
    // Setting the same text emits nothing, so the pulse accounts for both extra changes: 1 + 2 =
    // 3. It ends on the original text.
    EXPECT_EQ(rx.count(), 3);
    EXPECT_EQ(server.RXFreq->text(), "7.0262");

    panel().CWTransmitFreq->setText("7,026.700");
    panel().CWTransmitFreq_change();
    EXPECT_EQ(server.Freq->text(), "7.0267");
    // Still the receive frequency, as the transmit label does not set the spot's.
    EXPECT_EQ(spot->text(), "7,026.2");

    // Both captions come out as 0 kHz, one by value and one because it does not convert, so the
    // partners keep the last frequency.
    for (const char *caption : {"0", "abc"}) {
        panel().CWReceiveFreq->setText(caption);
        panel().CWReceiveFreq_change();
        EXPECT_EQ(server.RXFreq->text(), "7.0262") << caption;
    }
    main().modes.setModeQuietly(common::OperatingMode::PSK31);
    panel().CWReceiveFreq->setText("14,070.000");
    panel().CWReceiveFreq_change();
    EXPECT_EQ(server.RXFreq->text(), "7.0262");
}

TEST_F(CwPanelTest, AbortEmptiesTheTransmitPaneAndStartEndsARepeatingMacroFirst)
{
    startShown("3");
    main().Keyboard->setPlainText("CQ");
    main().macros().RepeatMacroActive = true;
    // Whether the repetition still ran as the transmitter started: keyed
    // through the external modem, whose start the links hand over.
    const config::CWKeyingMode keying = config::cwKeyingMode();
    config::setCwKeyingMode(config::CWKeyingMode::ExternalModem);
    const cw::ShellLinks unwatched = cw::shellLinks();
    cw::ShellLinks watched = unwatched;
    // Stays -1 if the start never reaches the hook, which keeps a missed call apart from a macro
    // that had already ended.
    int repeatingAtStart = -1;
    watched.modemStartTransmit = [&] {
        repeatingAtStart = main().macros().RepeatMacroActive ? 1 : 0;
    };
    cw::setShellLinks(watched);
    panel().CWStartCmd->click();
    // The watched links capture local variables by reference, so the original ones are put back as
    // soon as the click is over.
    cw::setShellLinks(unwatched);
    config::setCwKeyingMode(keying);
    EXPECT_EQ(repeatingAtStart, 0);
    panel().CWStopCmd_Click();
    EXPECT_EQ(main().Keyboard->toPlainText(), "CQ");
    // The button is created disabled, and click() on a disabled button does nothing.
    panel().CWAbortCmd->setEnabled(true);
    panel().CWAbortCmd->click();
    EXPECT_EQ(main().Keyboard->toPlainText(), "");
}

} // namespace
