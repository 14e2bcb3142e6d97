/*
 * Runs the modem module inside the started program and checks the exact bytes that reach the
 * serial port, along with the panes, boxes, settings and messages that change with them. A test
 * writes a model file into a temporary folder, starts the program with the matching settings and
 * enables the modem; a fake port records what is written and plays back what the test lets arrive.
 * Timer handlers are mostly called directly, so pauses and waits take no real time. Most expected
 * strings use one letter per command, which makes the order of the writes readable: "irdu" is the
 * init, RTTY, delayed and USOS-off command. One test uses a pseudo-terminal in place of the fakes,
 * and a derived fixture covers PTT on a second port.
 */
#include "rtty/modem/RTTYModemModule.h"

#include "config/LiveSettings.h"
#include "cw/CwPanel.h"
#include "display/ReceivePanes.h"
#include "macros/MacroPanel.h"
#include "mainwindow/MainWindowFixture.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/ErrorNumbers.h"
#include "platform/testing/PseudoTerminal.h"
#include "rtty/engine/MMTTYMsgHandler.h"
#include "rtty/modem/ModemModel.h"
#include "rtty/modem/ModemTextPath.h"
#include "rtty/PTTComm.h"
#include "rtty/modem/RTTYComm.h"
#include "rtty/RTTYXcvr.h"
#include "rtty/RttyPanel.h"
#include "rttyengine/FakeMMTTYEngine.h"
#include "suitelinks/DDEClient.h"
#include "suitelinks/DDEServer.h"
#include "platform/testing/EventWait.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

#include <unistd.h>

namespace rtty {
namespace {

using mainwindow::MorvaneMain;
namespace Mode = common::OperatingMode;
namespace Modem = RTTYModemModule;

// The program started in PSK over a fixture "Modems" folder, every serial
// port a fake; the modem is on port 1 (/dev/ttyS0). The fake modem's echoes
// and received text are scripted by the test.
class ModemTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The fakes have to be in place before a test enables the modem, as that is when the port
        // is opened. Each new fake is added to ports.
        platform::installFakeSerialPorts(ports);
        Modem::SetModemsFolder(models.path());
    }

    void TearDown() override
    {
        // The folder is kept in the module's state, not in the fixture, so it is cleared before
        // the temporary folder disappears.
        Modem::SetModemsFolder(QString());
        MainWindowTest::TearDown();
        ports.clear();
    }

    void addModel(const QString &name, const QByteArray &lines)
    {
        // WriteOnly empties an existing file, so a second call with the same name replaces the
        // model. The file is closed, and its data written out, when the function returns.
        QFile file(QDir(models.path()).filePath(name + ".txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lines);
    }

    static void setModem(const char *key, const QString &value)
    {
        platform::settingsFor("Morvane").setValue("RTTYModem", key, value);
    }

    // Started in PSK with the model "name" chosen and the modem box as
    // given; the RTTY button is then set without the mode switch.
    MorvaneMain &startWith(const QByteArray &lines, bool boxTicked = true,
                           const QString &name = "m", bool engineBox = false)
    {
        // The model file and the settings must exist before start(), because the program reads
        // them while it starts. Enabling is left to the test, which can then look at the writes of
        // a reset before its pause ends.
        addModel(name, lines);
        setModem("RTTYModemModel", name);
        setModem("RTTYModemEnabled", boxTicked ? "1" : "0");
        setModem("RTTYModemPort", "1");
        platform::settingsFor("Morvane").setValue("MMTTY", "MMTTYEnabled", engineBox ? "1" : "0");
        setGeneral("Mode", "0");
        MorvaneMain &main = start();
        main.modes.setModeQuietly(Mode::RTTY);
        return main;
    }

    MorvaneMain &startEnabled(const QByteArray &lines, const QString &name = "m")
    {
        MorvaneMain &main = startWith(lines, true, name);
        // With the pauses run out as well, a test begins after the whole reset sequence; it calls
        // fresh() first if those bytes would be in the way.
        Modem::Enable();
        settle();
        return main;
    }

    // The reset's pauses run out.
    static void settle()
    {
        // Calls the handler in place of waiting for the timer. Each call writes up to the next
        // pause, which starts the timer again, so the loop goes on until the queue is empty.
        QTimer &pause = RTTYComm::instance().ModemDelayTimer;
        while (pause.isActive())
            RTTYComm::instance().ModemDelayTimer_Timer();
    }

    // CW keying mode 6 chosen outside CW, then the CW button set quietly.
    static void keyCwThroughTheModem(MorvaneMain &main)
    {
        config::setCwKeyingMode(config::CWKeyingMode::ExternalModem);
        main.modes.setModeQuietly(Mode::CW);
    }

    // The modem's fake: the one last opened on /dev/ttyS0.
    platform::FakeSerialPort *modem() const
    {
        // The search does not stop at the first match, so after a reopening the newest fake is
        // returned. It is null as long as the modem port was never opened.
        platform::FakeSerialPort *found = nullptr;
        for (platform::FakeSerialPort *port : ports)
            for (const QString &call : port->calls)
                if (call.startsWith("open /dev/ttyS0"))
                    found = port;
        return found;
    }

    QByteArray written() const { return modem() ? modem()->written : QByteArray(); }

    // What was written since the last call.
    QByteArray fresh()
    {
        const QByteArray all = written();
        // seen is a position in everything written so far: after "ir" and then "du", the second
        // call returns "du".
        const QByteArray out = all.mid(seen);
        seen = all.size();
        return out;
    }

    // The modem echoes the next n bytes written (the scripted echo).
    void echo(int n)
    {
        const QByteArray all = written();
        // The echo is taken from the start of everything written, commands included, and not from
        // the last text. A test that cares about the letters therefore needs a model that writes
        // nothing before its text.
        modem()->arrive(all.mid(echoed, n));
        echoed += n;
    }

    static QString pane(int index)
    {
        return MorvaneMain::instance().panes().Display[std::size_t(index)]->toPlainText();
    }

    QTemporaryDir models;
    // Bare pointers, which this fixture never deletes; TearDown only empties the list.
    std::vector<platform::FakeSerialPort *> ports;
    // Both positions belong to one port's record. A test that starts the program again must set
    // them back, or the first bytes of the new port would be skipped.
    qsizetype seen = 0;
    qsizetype echoed = 0;
};

// --- Model commands -------------------------------------------------------------------

TEST_F(ModemTest, TheCwSpeedBoxPicksTheModelsEntry)
{
    MorvaneMain &main =
        startEnabled("cwwpm15 = <1>15\ncwwpm20 = <1>20\ncwwpm50 = <1>50\nidcmd = i\n");
    QLineEdit *wpm = main.cw().WPM;
    struct Case
    {
        const char *box;
        const char *sent;
        const char *boxAfter;
    };
    // 16 takes the entry for 15, while 17 already goes up to 20 and 22 down to it. 53 is cut to 50
    // in the box too, and "abc" becomes 15. The literals are split after \x01 because C++ would
    // otherwise read the digits that follow as part of the same hex escape.
    const Case cases[] = {{"17", "\x01" "20", "17"}, {"16", "\x01" "15", "16"},
                          {"22", "\x01" "20", "22"}, {"53", "\x01" "50", "50"},
                          {"abc", "\x01" "15", "15"}};
    // Takes the bytes of the enable out of the way, so each case sees only its own command.
    fresh();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.box);
        wpm->setText(c.box);
        Modem::SetCWSpeed();
        EXPECT_EQ(fresh(), QByteArray(c.sent));
        EXPECT_EQ(wpm->text(), c.boxAfter);
    }
    EXPECT_TRUE(Modem::ModemHandlesCWID());
    addModel("plain", "initcmd = x\n");
    // The new file has to be listed before it can be selected; the selection then runs
    // ModelChange, which reads it. "plain" has no idcmd, so the answer turns to false.
    Modem::LoadModels();
    config::rttyList(config::RttyList::ModemModel)->setCurrentIndex(
        config::rttyList(config::RttyList::ModemModel)->findText("plain"));
    EXPECT_FALSE(Modem::ModemHandlesCWID());
}

TEST_F(ModemTest, AKamModelGetsItsOwnCwSpeedCommandUnrounded)
{
    MorvaneMain &main = startEnabled("initcmd = x\n", "KAM Plus");
    main.cw().WPM->setText("7");
    fresh();
    Modem::SetCWSpeed();
    // The model file has no cwwpm line at all: the command comes from the name "KAM Plus". 7 is
    // sent as two digits and is not moved to a listed speed.
    EXPECT_EQ(fresh(), QByteArray("\x03X\rCW 07\r"));
}

TEST_F(ModemTest, ADelayOutOfRangeWritesTheDelayedCommandWithoutAPause)
{
    // Below the range, above it and not a number. The valid range is 1 to 5000 ms.
    for (const char *delay : {"0", "9000", "abc"}) {
        SCOPED_TRACE(delay);
        startEnabled(QByteArray("initcmd = i\nrttycmd = r\nrttydelayedcmd = d\nusosoffcmd = u\n"
                                "rttycmddelay = ") + delay + "\n");
        EXPECT_FALSE(RTTYComm::instance().ModemDelayTimer.isActive());
        // The delayed command d follows r directly, then comes the USOS command of an unticked
        // box.
        EXPECT_EQ(written(), "irdu");
        // Ends the program and starts the fixture afresh for the next delay. The new port has an
        // empty record, so seen goes back to 0.
        TearDown();
        SetUp();
        seen = 0;
    }
}

TEST_F(ModemTest, WritesAskedForDuringAPauseQueueBehindIt)
{
    startWith("initcmd = i\nrttycmd = r\nrttydelayedcmd = d\nrttycmddelay = 300\n"
              "usosoffcmd = u\n");
    // Enable is called directly, because startEnabled would also run out the pause this test
    // needs.
    Modem::Enable();
    EXPECT_EQ(written(), "ir");
    Modem::ResetRTTYModem(); // the box's second reset
    // Nothing new is written: the d and u of the first reset are still waiting, and the second
    // reset queues up behind them.
    EXPECT_EQ(written(), "ir");
    RTTYComm::instance().ModemDelayTimer_Timer();
    // One timer call writes the waiting "du" and goes on with the "ir" of the second reset, up to
    // its own pause.
    EXPECT_EQ(written(), "irduir");
    RTTYComm::instance().ModemDelayTimer_Timer();
    EXPECT_EQ(written(), "irduirdu");

    // A disable during a pause drops what was still to come.
    Modem::ResetRTTYModem();
    Modem::Disable();
    EXPECT_FALSE(RTTYComm::instance().ModemDelayTimer.isActive());
    // Only the "ir" of the third reset was added. Its "du" was dropped, and the model has no
    // termcmd that the disable could write.
    EXPECT_EQ(written(), "irduirduir");
}

// --- Lifecycle ----------------------------------------------------------------------

TEST_F(ModemTest, AnRttyEnableWithTheBoxUntickedOnlySavesTheBox)
{
    startWith("initcmd = i\n", false);
    Modem::Enable();
    EXPECT_FALSE(Modem::GetEnabled());
    EXPECT_EQ(modem(), nullptr);
    EXPECT_EQ(platform::settingsFor("Morvane").value("RTTYModem", "RTTYModemEnabled"), "0");
}

TEST_F(ModemTest, CwKeyingModeSixEnablesThePathWhateverTheBoxSays)
{
    // The file also holds an RTTY command and a USOS command, so that the checks below would show
    // them if the CW reset sent them.
    MorvaneMain &main =
        startWith("initcmd = i\nrttycmd = r\ncwcmd = c\ncwdelayedcmd = d\ncwcmddelay = 20\n"
                  "usosoffcmd = u\ncwwpm20 = w\n",
                  false);
    main.cw().WPM->setText("20");
    keyCwThroughTheModem(main);
    Modem::Enable();
    EXPECT_TRUE(Modem::GetEnabled());
    EXPECT_EQ(Modem::GetReceivePane(), 0);
    // The CW reset: no reversal, unshift or speed commands; the speed waits
    // behind the reset's pause.
    EXPECT_EQ(written(), "ic");
    RTTYComm::instance().ModemDelayTimer_Timer();
    EXPECT_EQ(written(), "icdw");

    // A second enable reads the file again and sends no second reset.
    addModel("m", "initcmd = i2\ncwwpm20 = v\n");
    Modem::Enable();
    // Only v, the new file's command for 20, was added; its init command i2 was read but not
    // written.
    EXPECT_EQ(written(), "icdwv");
    EXPECT_EQ(Modem::CommandSlot(ModemSlot::InitCmd), "i2");

    // The timer after a disable in CW through the modem keeps the port.
    Modem::Disable();
    // The timer is stopped and its handler called by hand, first with CW still going through the
    // modem and then with another keying mode, which lets the port close.
    main.rtty().RTTYModemShutdownTimer.stop();
    Modem::HandleRTTYModemShutdownTimer();
    EXPECT_TRUE(RTTYComm::instance().PortOpened());
    config::setCwKeyingMode(config::CWKeyingMode::SerialPortRTS);
    Modem::HandleRTTYModemShutdownTimer();
    EXPECT_FALSE(RTTYComm::instance().PortOpened());
}

TEST_F(ModemTest, SwitchEndsCwKeepsThePortAndTheNextRttyEnableResets)
{
    // Both delays are 0, so each reset is written in one go without a timer call.
    MorvaneMain &main = startWith("initcmd = i\nrttycmd = r\ncwcmd = c\ncwcmddelay = 0\n"
                                  "termcmd = t\nrttycmddelay = 0\n");
    keyCwThroughTheModem(main);
    Modem::Enable();
    EXPECT_EQ(fresh(), "ic");
    Modem::Switch();
    EXPECT_EQ(fresh(), "t");
    EXPECT_TRUE(RTTYComm::instance().PortOpened());
    main.modes.setModeQuietly(Mode::RTTY);
    Modem::Enable();
    // The port stayed open throughout, yet the modem is reset again, because Switch leaves a reset
    // due.
    EXPECT_EQ(fresh(), "ir");
    EXPECT_EQ(Modem::GetReceivePane(), 1);
}

TEST_F(ModemTest, DisableWritesTermcmdAndTheTimerClosesThePort)
{
    MorvaneMain &main = startEnabled("termcmd = t\n");
    ASSERT_TRUE(Modem::GetEnabled());
    fresh();
    Modem::Disable();
    EXPECT_EQ(fresh(), "t");
    EXPECT_TRUE(main.rtty().RTTYModemShutdownTimer.isActive());
    // The RTTY button is locked from the disable until the port is closed, so RTTY cannot be
    // entered again in between.
    EXPECT_FALSE(main.modes.button(Mode::RTTY)->isEnabled());
    EXPECT_TRUE(RTTYComm::instance().PortOpened());
    Modem::HandleRTTYModemShutdownTimer();
    EXPECT_FALSE(RTTYComm::instance().PortOpened());
    EXPECT_TRUE(main.modes.button(Mode::RTTY)->isEnabled());
    EXPECT_TRUE(config::rttyModemEnabledAvailable());
}

TEST_F(ModemTest, AFailedLoadLeavesNoOpenPortBehindTheDisable)
{
    startWith("termcmd = t\n");
    // The file is removed after the start, so its name was still found in the folder then and only
    // the load in Enable misses it.
    QFile::remove(QDir(models.path()).filePath("m.txt"));
    prompts.answerNext(platform::Msg::Ok);
    Modem::Enable();
    EXPECT_FALSE(Modem::GetEnabled());
    EXPECT_FALSE(config::rttyModemEnabled()); // the box is unticked
    // The failed load has left the port open. The disable then closes it at once and not through
    // the timer.
    ASSERT_TRUE(RTTYComm::instance().PortOpened());
    Modem::Disable();
    EXPECT_FALSE(RTTYComm::instance().PortOpened());
    // The file's termcmd was never read, so the disable has nothing to write.
    EXPECT_EQ(written(), "");
}

TEST_F(ModemTest, AStoredNameOutsideTheFolderIsNeverRead)
{
    // The file really exists beside the model folder. Joining the stored name to the folder would
    // open it, so an empty init command shows that it was not used.
    QFile outside(QDir(models.path()).filePath("../x.txt"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("initcmd = leaked\n");
    outside.close();
    setModem("RTTYModemModel", "../x");
    setModem("RTTYModemEnabled", "1");
    setModem("RTTYModemPort", "1");
    setGeneral("Mode", "0");
    start().modes.setModeQuietly(Mode::RTTY);
    prompts.answerNext(platform::Msg::Ok);
    Modem::Enable();
    // Removed as soon as the load has been tried, as it lies outside the temporary folder and
    // would not be deleted with it.
    outside.remove();
    EXPECT_FALSE(Modem::GetEnabled());
    EXPECT_EQ(Modem::CommandSlot(ModemSlot::InitCmd), "");
    EXPECT_EQ(written(), "");
}

TEST_F(ModemTest, AModelFileWithoutParametersIsNamedOnce)
{
    prompts.answerNext(platform::Msg::Ok);
    // The length is given because the data holds zero bytes, at which a plain C string would end;
    // 20 bytes reach up to and including the first of them. "\x7f" stands apart because E is a hex
    // digit and would be read into the escape.
    startEnabled(QByteArray("\x7f" "ELF\x02\x01 not a model\n\x00\x00\x01\n", 20));
    const QStringList texts = [&] {
        QStringList all;
        for (const auto &asked : prompts.asked())
            all << asked.text;
        return all;
    }();
    EXPECT_EQ(texts.filter("holds no parameters").size(), 1) << texts.join('\n').toStdString();
    EXPECT_EQ(texts.filter(QDir(models.path()).filePath("m.txt")).size(), 1);
    EXPECT_EQ(Modem::CommandSlot(ModemSlot::InitCmd), "");
}

TEST_F(ModemTest, ProgramEndWaitsAtMostTwoSecondsForAStalledPort)
{
    startEnabled("termcmd = t\n");
    modem()->holdOutput = true; // never drains
    Modem::Terminate();
    EXPECT_LE(sleeper.totalMilliseconds, 2000);
    // The lower limit shows that nearly the whole 2 s are used before giving up, and not that the
    // wait was skipped.
    EXPECT_GE(sleeper.totalMilliseconds, 1990);
    EXPECT_EQ(logTexts().filter("RTTYModemModule.Terminate").size(), 1);
    EXPECT_EQ(RTTYComm::loaded(), nullptr);
}

TEST_F(ModemTest, TheFrequencyLabelsAndTheDialFollowTheModemsMode)
{
    MorvaneMain &main = startEnabled("initcmd = i\n");
    RTTYXcvr::SetActiveChannel(1);
    config::selectRttyOption(config::RttyOption::ModemMode, 2); // AFSK USB: box 0
    // Selecting the option is not enough: this call copies the selected mode into the module's
    // state.
    Modem::SaveRTTYXcvrModeSetting();
    config::setRttyText(config::RttyText::ModemModeOffset0, "1000");
    main.frequency.QSOFrequency->setText("14080");
    main.frequency.XCVR_RXFreq->setText("14080");
    Modem::UpdateReceiveFrequency();
    // 3.295 kHz above the dial, with the offset box adding its 1000 Hz.
    EXPECT_EQ(main.rtty().RTTYReceiveFreq->text(), "14,083.295");
    EXPECT_EQ(main.rtty().RTTYXmitFreq->text(), "14,083.295");
    // The RTTY frequency update ends by publishing the captions.
    RTTYXcvr::UpdateReceiveFrequency();
    const suitelinks::DDEServer &server = suitelinks::DDEServer::instance();
    // The published captions carry the same frequency in MHz, without the thousands comma.
    EXPECT_EQ(server.RXFreq->text(), "14.083295");
    EXPECT_EQ(server.Freq->text(), "14.083295");

    config::selectRttyOption(config::RttyOption::ModemMode, 0);
    Modem::SaveRTTYXcvrModeSetting();
    config::setRttyText(config::RttyText::ModemModeOffset0, "-2125");
    // In this mode the offset is added to a fixed 2.125 kHz: with -2125 Hz the two cancel out and
    // the dial equals the RTTY frequency, with 0 Hz it lies at 14083 + 2.125 = 14085.125.
    EXPECT_DOUBLE_EQ(Modem::ComputeXcvrFreq(14083.0), 14083.0);
    config::setRttyText(config::RttyText::ModemModeOffset0, "abc"); // counts as 0 Hz
    EXPECT_DOUBLE_EQ(Modem::ComputeXcvrFreq(14083.0), 14085.125);
    // The label shows the RTTY frequency that was asked for, not the dial frequency.
    EXPECT_EQ(main.rtty().RTTYXmitFreq->text(), "14,083.000");
}

// --- Reception ------------------------------------------------------------------------

TEST_F(ModemTest, ReceivedTextReachesPaneOneByTheLineEndRules)
{
    startEnabled("initcmd = i\n");
    struct Case
    {
        const char *received;
        const char *shown;
    };
    // CR LF and a lone CR both give one line break. After "\r\b" nothing is shown, as the
    // backspace takes back the CR before it has any effect.
    const Case cases[] = {{"ab\r\ncd", "ab\ncd"}, {"ab\rcd", "ab\ncd"}, {"\r\b", ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.received);
        MorvaneMain::instance().panes().Display[1]->clear();
        modem()->arrive(c.received);
        EXPECT_EQ(pane(1), c.shown);
    }
    // Nothing is pending after CR, backspace: the next character stays on the line.
    modem()->arrive("x");
    EXPECT_EQ(pane(1), "x");
}

TEST_F(ModemTest, ALockedPaneLeavesTheTextInThePort)
{
    startEnabled("initcmd = i\n");
    MorvaneMain::instance().panes().LockPane(1);
    modem()->arrive("ab");
    EXPECT_EQ(pane(1), "");
    MorvaneMain::instance().panes().UnlockPane(1);
    // The next arrival brings the held text along, so "ab" is neither lost nor out of order.
    modem()->arrive("c");
    EXPECT_EQ(pane(1), "abc");
}

TEST_F(ModemTest, DisplayrttyFromAPartnerReachesPaneOneWithTheDecoderModel)
{
    platform::FakePartner &decoder = partners.add("Sightrell");
    startEnabled("initcmd = i\n", "decoder app");
    modem()->arrive("port");
    EXPECT_EQ(pane(1), ""); // the port is not read for this model
    // With this model the text comes as a command from the partner program. The bytes that reached
    // the port earlier do not turn up in the pane either.
    EXPECT_EQ(decoder.execute("Morvane", "DDEServer", "006displayrttyCQ DE"), 0);
    EXPECT_EQ(pane(1), "CQ DE");
}

// --- Transmission ---------------------------------------------------------------------

TEST_F(ModemTest, AStopWaitsForTheLastEchoThenClearsTheSentText)
{
    MorvaneMain &main = startEnabled("xmitcmd = x\nrcvcmd = r\n");
    main.Keyboard->setPlainText("abc");
    fresh();
    Modem::StartTransmit();
    EXPECT_EQ(fresh(), "abcx"); // typeahead "y": the text, then the start command
    EXPECT_TRUE(Modem::Transmitting());
    Modem::StopTransmit();
    // The receive command goes out at once, but the transmission counts as running until the three
    // letters have come back.
    EXPECT_EQ(fresh(), "r");
    // The record is "abcxr", as this model writes nothing on enable; so "ab" arrives here and "c"
    // with the next call. The commands x and r owe no echo.
    echo(2);
    EXPECT_TRUE(Modem::Transmitting());
    echo(1);
    EXPECT_FALSE(Modem::Transmitting());
    EXPECT_EQ(main.Keyboard->toPlainText(), "");
    EXPECT_EQ(pane(1), "\nabc");
}

TEST_F(ModemTest, AModemThatStopsEchoingIsLeftAfterABoundedWait)
{
    MorvaneMain &main = startEnabled("xmitcmd = x\nrcvcmd = r\n");
    main.Keyboard->setPlainText("abcd");
    Modem::StartTransmit();
    Modem::StopTransmit();
    QTimer &wait = RTTYComm::instance().EchoWaitTimer;
    ASSERT_TRUE(wait.isActive());
    EXPECT_EQ(wait.interval(), modemEchoWaitMs(4, false, QString()));
    echo(1); // each arrival starts the wait again, for what is still owed
    // The time depends on the number of echoes owed: 4 at the stop, 3 after the first has arrived.
    EXPECT_TRUE(wait.isActive());
    EXPECT_EQ(wait.interval(), modemEchoWaitMs(3, false, QString()));
    EXPECT_TRUE(Modem::Transmitting());

    prompts.answerNext(platform::Msg::Ok);
    RTTYComm::instance().EchoWaitTimer_Timer();
    EXPECT_FALSE(Modem::Transmitting());
    ASSERT_EQ(prompts.asked().size(), 1);
    // Four letters were sent and one came back, which leaves the 3 in the message.
    EXPECT_TRUE(prompts.asked().front().text.contains("did not echo the last 3 characters"));

    // A modem that echoes everything in time is never told about.
    main.Keyboard->setPlainText("ab");
    Modem::StartTransmit();
    Modem::StopTransmit();
    // The record is now "abcdxrabxr" with one byte played back, so "bc" arrives, not "ab". The
    // wait ends all the same, since two echoes were owed and two came.
    echo(2);
    EXPECT_FALSE(Modem::Transmitting());
    EXPECT_FALSE(wait.isActive());
}

TEST_F(ModemTest, AStopWithThePortClosedReturnsToReceiveAtOnce)
{
    MorvaneMain &main = startEnabled("xmitcmd = x\n");
    RTTYComm::instance().ClosePort();
    main.Keyboard->setPlainText("abc");
    Modem::StartTransmit();
    // Text that could not be written owes no echo, so the stop has nothing to wait for.
    EXPECT_EQ(Modem::EchoCharsOutstanding(), 0);
    Modem::StopTransmit();
    EXPECT_FALSE(Modem::Transmitting());
}

TEST_F(ModemTest, TypeaheadNoSendsTheStartFirstAndDropsUnforcedCharacters)
{
    MorvaneMain &main = startEnabled("xmitcmd = x\ntypeahead = n\n");
    // With typeahead "n", a character typed while receiving is dropped unless it is forced or the
    // immediate-transmit box is ticked. A dropped one is not counted as owed.
    Modem::TransmitCharacter('q', false);
    EXPECT_EQ(fresh(), "");
    EXPECT_EQ(Modem::EchoCharsOutstanding(), 0);
    main.rtty().RTTYModemImmediateTransmitCheck->setChecked(true);
    Modem::TransmitCharacter('q', false);
    EXPECT_EQ(fresh(), "q");
    EXPECT_EQ(Modem::EchoCharsOutstanding(), 1);
    main.rtty().RTTYModemImmediateTransmitCheck->setChecked(false);

    main.Keyboard->setPlainText("ab");
    Modem::StartTransmit();
    EXPECT_EQ(fresh(), "xab");
    // An Ø goes out as the digit 0.
    Modem::TransmitCharacter(216, false);
    EXPECT_EQ(fresh(), "0");
    // The command written in receive is owed too.
    EXPECT_EQ(Modem::EchoCharsOutstanding(), 4);

    // Clearing unsent text: one backspace per echo owed, in one write.
    Modem::ClearTransmitBuffer();
    EXPECT_EQ(fresh(), "\b\b\b\b");
    // Writing the backspaces does not lower the count.
    EXPECT_EQ(Modem::EchoCharsOutstanding(), 4);
}

TEST_F(ModemTest, InCwTheOpeningCrLfEchoIsNotCounted)
{
    MorvaneMain &main = startWith("xmitcmd = x\ncwinitialxmitcrlf = 1\n", false);
    keyCwThroughTheModem(main);
    Modem::Enable();
    settle();
    main.Keyboard->setPlainText("e");
    Modem::StartTransmit();
    // Only the "e" is counted, although the model asks for a CR LF at the start. Its echo must not
    // lower the count, or the transmission would seem finished one character early.
    EXPECT_EQ(Modem::EchoCharsOutstanding(), 1);
    modem()->arrive("\r\n");
    EXPECT_EQ(Modem::EchoCharsOutstanding(), 1);
    modem()->arrive("e");
    EXPECT_EQ(Modem::EchoCharsOutstanding(), 0);
}

TEST_F(ModemTest, AnAbortWhileTuningOnlyReleasesPtt)
{
    MorvaneMain &main = startEnabled("abortcmd = a\nxmitcmd = x\n");
    main.macros().RepeatMacroActive = true;
    main.macros().RepeatMacroReps = 3;
    main.macros().RepeatMacroInterval = 5;
    // The box is made available before it is ticked, and the tick makes the next start a tuning
    // one.
    main.rtty().RTTYTuneCheck->setEnabled(true);
    main.rtty().RTTYTuneCheck->setChecked(true);
    fresh();
    Modem::StartTransmit();
    EXPECT_TRUE(Modem::Transmitting());
    Modem::AbortTransmit();
    EXPECT_FALSE(Modem::Transmitting());
    // Covers the start as well as the abort: tuning writes neither x nor a.
    EXPECT_EQ(fresh(), "");
    EXPECT_TRUE(main.macros().RepeatMacroActive);

    // A transmission's abort writes abortcmd and ends the repeat.
    main.rtty().RTTYTuneCheck->setChecked(false);
    Modem::StartTransmit();
    // Drops the x of this start, so that only the abort's own write is compared.
    fresh();
    Modem::AbortTransmit();
    EXPECT_EQ(fresh(), "a");
    EXPECT_FALSE(main.macros().RepeatMacroActive);
}

TEST_F(ModemTest, TheTransceiverControlPathHoldsMacroTextBack)
{
    platform::FakePartner &xcvr = addTransceiver();
    MorvaneMain &main = startEnabled("initcmd = i\n", "xcvr ctrl app");
    suitelinks::PSKDDEClient::Initialize();
    suitelinks::PSKDDEClient::SetInhibitXcvrCommands(false);
    main.macros().DelayCWRTTYTransmissionFlag = true;
    // The backspace (8) works on the text held back: it removes the b, so a single "a" is left to
    // be sent.
    for (qint16 c : {qint16('a'), qint16('b'), qint16(8)})
        Modem::TransmitCharacter(c, false);
    // The hold is lifted before the buffered text is sent, as at the end of a macro.
    main.macros().DelayCWRTTYTransmissionFlag = false;
    Modem::TransmitBufferedCWTTYCharacters();
    EXPECT_EQ(xcvr.executes().filter("cwchars"), QStringList{"DDEServer 000cwcharsa"});
    EXPECT_FALSE(Modem::Transmitting());
}

// --- The real serial backend ------------------------------------------------------------

using platform::testing::waitFor;

TEST_F(ModemTest, AModemOnAPseudoTerminal)
{
    // Takes the fakes out again; from here on the port is opened on a real device.
    platform::installSerialBackendFactory({});
    platform::testing::PseudoTerminal pty;
    ASSERT_FALSE(pty.slavePath().isEmpty());
    // Points port 1 at the terminal's slave side, so the test plays the modem on the master side.
    platform::settingsFor("Morvane").setValue(platform::SerialPortSettings::section, "COM1",
                                              pty.slavePath());
    MorvaneMain &main = startEnabled("initcmd = i\nxmitcmd = x\nrcvcmd = r\n");
    ASSERT_TRUE(RTTYComm::instance().PortOpened());
    EXPECT_EQ(pty.readMaster(1), "i");

    const QByteArray received = "CQ CQ\r\n";
    ASSERT_EQ(::write(pty.master(), received.constData(), size_t(received.size())),
              received.size());
    // The bytes arrive through the event loop, so the test has to let events run until they are
    // there.
    EXPECT_TRUE(waitFor([] { return pane(1).startsWith("CQ CQ\n"); })) << pane(1).toStdString();

    main.Keyboard->setPlainText("de");
    Modem::StartTransmit();
    Modem::StopTransmit();
    EXPECT_EQ(pty.readMaster(4), "dexr");
    // The echo is sent by hand, because echo() works only on the fake port.
    ASSERT_EQ(::write(pty.master(), "de", 2), 2);
    EXPECT_TRUE(waitFor([] { return !Modem::Transmitting(); }));
    EXPECT_EQ(main.Keyboard->toPlainText(), "");
    Modem::Disable();
    // Disable leaves the closing to its timer. The port is closed here, while the pseudo-terminal
    // still exists.
    RTTYComm::instance().ClosePort();
}

// --- PTT ----------------------------------------------------------------------------------

class ModemPTTTest : public ModemTest
{
protected:
    platform::FakeSerialPort *pttPort() const
    {
        // Returns the first match, while modem() returns the last. It is null until PTT has opened
        // its port.
        for (platform::FakeSerialPort *port : ports)
            for (const QString &call : port->calls)
                if (call.startsWith("open /dev/ttyS2"))
                    return port;
        return nullptr;
    }
};

TEST_F(ModemPTTTest, RtsKeyingOpensThePortAt2400AndReleaseClosesIt)
{
    startEnabled("initcmd = i\n");
    // Port 3 is /dev/ttyS2, so PTT does not share the port the modem is on.
    Modem::UpdatePTTPort(3);
    config::setPttMode(1);
    Modem::SetPTT(true);
    ASSERT_NE(pttPort(), nullptr);
    EXPECT_EQ(pttPort()->calls.filter("open").last(), "open /dev/ttyS2 2400,N,8,1");
    EXPECT_TRUE(PTTComm::instance().CommControl.RTSEnable());
    EXPECT_FALSE(PTTComm::instance().CommControl.DTREnable());
    Modem::SetPTT(false);
    EXPECT_FALSE(PTTComm::instance().PortOpened());
    EXPECT_EQ(pttPort()->calls.last(), "close");

    // RTS and DTR: RTS first.
    config::setPttMode(3);
    // With its calls erased, the port can be found again only through the open that the next
    // SetPTT(true) makes, and the "on" entries all belong to that keying.
    pttPort()->calls.clear();
    Modem::SetPTT(true);
    const QStringList lines = pttPort()->calls.filter(" on");
    EXPECT_EQ(lines, (QStringList{"RTS on", "DTR on"}));
}

TEST_F(ModemPTTTest, ABusyPortIsGivenUpAfterThePttTimerAndTheEngineResumed)
{
    MorvaneMain &main = startWith("initcmd = i\n", true, "m", true);
    Modem::Enable();
    settle();
    ASSERT_TRUE(config::mmttyEnabled());
    rttyengine::FakeMMTTYEngine engine;
    engine.setHost(main.windowHandle());
    MMTTYModule::SetMMTTYhWnd(engine.handle());
    Modem::UpdatePTTPort(3);
    config::setPttMode(1);
    // The port stays busy: the first attempt fails, and the timer fires
    // while the wait lets events run.
    PTTComm &ptt = PTTComm::instance();
    bool timerArmed = false;
    // SetPTT does not return until it has the port or gives up, so this has to be queued
    // beforehand. It runs when the wait processes events, checks that the 10-second timer is set
    // and then takes its place.
    QTimer::singleShot(0, [&] {
        timerArmed = ptt.PTTTimer.isActive() && ptt.PTTTimer.interval() == 10000;
        // What the timer's handler does when it fires.
        ptt.PTTTimer.stop();
        Modem::SetAbandonPTTPortAccess();
    });
    // All fakes get the failure, because the module decides by itself which one it opens for PTT.
    for (platform::FakeSerialPort *port : ports)
        port->failNextOpen = platform::SerialErr::PortAlreadyOpen;
    setGeneral("Debug", "0");
    Modem::SetPTT(true);
    EXPECT_TRUE(timerArmed);
    EXPECT_EQ(engine.commands(), (std::vector<rttyengine::FakeMMTTYEngine::Received>{{22, 1}}));
    EXPECT_FALSE(ptt.PortOpened());
    EXPECT_EQ(logTexts().filter("could not gain access"),
              QStringList{"Program Error: RTTYModemModule.SetPTT could not gain access to PTT "
                          "port within 10 seconds"});
    engine.clear();
    Modem::SetPTT(false);
    // The engine gets its second command on release even though the port was never opened.
    EXPECT_EQ(engine.commands(), (std::vector<rttyengine::FakeMMTTYEngine::Received>{{22, 0}}));
    // The engine is local to this test, so its handle is withdrawn before it is destroyed.
    MMTTYModule::SetMMTTYhWnd(0);
}

TEST_F(ModemPTTTest, ModeFourAsksTheTransceiverControlApplication)
{
    platform::FakePartner &xcvr = addTransceiver();
    startEnabled("initcmd = i\n");
    suitelinks::PSKDDEClient::Initialize();
    suitelinks::PSKDDEClient::SetInhibitXcvrCommands(false);
    Modem::UpdatePTTPort(3);
    config::setPttMode(4);
    Modem::SetPTT(true);
    Modem::SetPTT(false);
    EXPECT_EQ(xcvr.executes().filter(QRegularExpression("transmit|receive")),
              (QStringList{"DDEServer 000transmit", "DDEServer 000receive"}));
    // A port number is set, but in mode 4 it is never opened: keying and release go out as the two
    // commands above.
    EXPECT_EQ(pttPort(), nullptr);
}

} // namespace
} // namespace rtty
