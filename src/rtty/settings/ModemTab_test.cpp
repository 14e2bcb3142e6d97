/*
 * Works the External Modem tab through its widgets and checks what reaches the settings store, the
 * modem's serial port and the prompts. Model files and stored settings are written before
 * loadModem(), because the load fills the lists and boxes from them. Changes are then made on the
 * widgets, whose signals run the tab's handlers, and the fakes in the ports vector give back what
 * was opened, closed and written. The port is opened with OpenPort() where a test needs it, since
 * the modem itself stays disabled.
 */
#include "config/LiveSettings.h"
#include "config/SetupFixture.h"
#include "rtty/settings/ModemTab.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/modem/RTTYModemModule.h"
#include "rtty/modem/ModemModel.h"
#include "rtty/modem/RTTYComm.h"
#include "rtty/RttyPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using config::MorvaneSetup;

// The tab over a fixture "Modems" folder and fake serial ports.
class ModemTabTest : public SetupTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first; the fake ports and the models folder must both be in place
        // before a test calls load().
        SetupTest::SetUp();
        platform::installFakeSerialPorts(ports);
        rtty::RTTYModemModule::SetModemsFolder(models.path());
    }

    void TearDown() override
    {
        // The folder is static state of the module and outlives the fixture, so it is reset before
        // the temporary directory goes away.
        rtty::RTTYModemModule::SetModemsFolder(QString());
        SetupTest::TearDown();
        ports.clear();
    }

    // The tab lists a model under its file name without ".txt". A failed ASSERT in here only
    // leaves this helper; the test itself runs on.
    void addModel(const QString &name, const QByteArray &lines)
    {
        QFile file(QDir(models.path()).filePath(name + ".txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lines);
    }

    MorvaneSetup &loadModem()
    {
        // The mode has to be stored before the load reads it. With mode 0 the program does not
        // start in RTTY, so no port is opened on its own.
        setGeneral("Mode", "0");
        return load();
    }

    // Every open and close of the modem's port, as the fakes record them.
    QStringList portEvents() const
    {
        QStringList events;
        // The events come out fake by fake in the vector's order, not sorted by time across ports.
        // The pattern drops the other recorded calls.
        for (const platform::FakeSerialPort *port : ports)
            events += port->calls.filter(QRegularExpression("^(open|close)"));
        return events;
    }

    // An unknown text gives index -1, which clears the selection instead of failing. Choosing the
    // entry that is already current emits no signal, so no handler runs.
    void choose(QComboBox *list, const QString &text) { list->setCurrentIndex(list->findText(text)); }

    QTemporaryDir models;
    // Plain pointers that the fixture reads but does not delete.
    std::vector<platform::FakeSerialPort *> ports;
};

TEST_F(ModemTabTest, AModelFileBeyondSixtyFourParametersIsCutAndToldOnce)
{
    // Parameters of a known key count; unknown ones are refused, not counted.
    QByteArray lines;
    // One key repeated 63 times still counts as 63 parameters, so the limit is on lines taken, not
    // on different keys.
    for (int i = 1; i <= 63; ++i)
        lines += "usosoncmd = u" + QByteArray::number(i) + "\n";
    // initcmd is number 64 and the last one kept; rttycmd is number 65 and is dropped, so its slot
    // is expected to be empty. The text <3> stands for the single character with code 3.
    lines += "initcmd = <3>\nrttycmd = r\n";
    addModel("big", lines);
    MorvaneSetup &setup = loadModem();
    ASSERT_EQ(setup.page<config::ModemTab>().RTTYModemModel->count(), 1);
    // The answer must be queued before the choice, because the message comes up while the choice
    // is being handled.
    prompts.answerNext(platform::Msg::Ok);
    choose(setup.page<config::ModemTab>().RTTYModemModel, "big");
    const QString path = QDir(models.path()).filePath("big.txt");
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked()[0].text, "Too many parameters in " + path + " - ignoring excess");
    EXPECT_EQ(rtty::RTTYModemModule::CommandSlot(rtty::ModemSlot::InitCmd), QString(QChar(3)));
    EXPECT_EQ(rtty::RTTYModemModule::CommandSlot(rtty::ModemSlot::RttyCmd), "");
    // The cut does not reject the model: it is still chosen and saved.
    EXPECT_EQ(platform::settingsFor("Morvane").value("RTTYModem", "RTTYModemModel"), "big");
}

TEST_F(ModemTabTest, TheTransmitReverseBoxFollowsTheModelAndKeepsItsValue)
{
    addModel("plain", "initcmd = i\nbaud45 = b45\nbaud75 = b75\n");
    addModel("reversing", "txrevoncmd = t1\ntxrevoffcmd = t0\nbaud75 = x75\n");
    // Both values are stored before the load. The transmit reverse must survive a model that
    // cannot use it, and the speed must be found again in a newly filled list.
    platform::settingsFor("Morvane").setValue("RTTYModem", "RTTYModemTransmitReverse", "1");
    platform::settingsFor("Morvane").setValue("RTTYModem", "RTTYModemBaud", "75");
    MorvaneSetup &setup = loadModem();
    // This model has no reverse commands, so both reverse boxes are off, and its two baud lines
    // give two speeds.
    choose(setup.page<config::ModemTab>().RTTYModemModel, "plain");
    EXPECT_FALSE(setup.page<config::ModemTab>().RTTYModemReverseXmitCheck->isEnabled());
    EXPECT_FALSE(setup.page<config::ModemTab>().RTTYModemReverseRcvCheck->isEnabled());
    EXPECT_EQ(setup.page<config::ModemTab>().RTTYModemSpeedCombo->count(), 2);
    EXPECT_EQ(setup.page<config::ModemTab>().RTTYModemSpeedCombo->currentText(), "75"); // the saved speed, reselected
    // Only the transmit pair of commands is present here, so only the transmit box comes on. It is
    // still checked from the stored "1", although the model before it had the box disabled.
    choose(setup.page<config::ModemTab>().RTTYModemModel, "reversing");
    EXPECT_TRUE(setup.page<config::ModemTab>().RTTYModemReverseXmitCheck->isEnabled());
    EXPECT_TRUE(setup.page<config::ModemTab>().RTTYModemReverseXmitCheck->isChecked());
    EXPECT_FALSE(setup.page<config::ModemTab>().RTTYModemReverseRcvCheck->isEnabled());
    EXPECT_TRUE(prompts.asked().isEmpty());
}

// The CW tab's external-modem keying option, found as the operator finds it.
QRadioButton *cwExternalModemOption(const MorvaneSetup &setup)
{
    for (int tab = 0; tab < setup.SetupTab->count(); ++tab) {
        if (setup.SetupTab->tabText(tab) != "CW")
            continue;
        // The match is on the start of the text because the option's caption gains the port, as in
        // "external modem (com 5)".
        for (QRadioButton *option : setup.SetupTab->widget(tab)->findChildren<QRadioButton *>()) {
            if (option->text().startsWith("external modem"))
                return option;
        }
    }
    // The caller asserts on null before it uses the button.
    return nullptr;
}

TEST_F(ModemTabTest, ThePortListClosesAndReopensAndNamesTheCwOption)
{
    addModel("m", "usosoncmd = u1\nusosoffcmd = u0\n");
    MorvaneSetup &setup = loadModem();
    // The list index is the com number, and com n is the device /dev/ttyS(n-1): index 2 opens
    // ttyS1 and index 5 opens ttyS4. Index 0 means no port.
    setup.page<config::ModemTab>().ModemPortSel->setCurrentIndex(2);
    EXPECT_EQ(portEvents(), QStringList{}); // the modem is not enabled
    ASSERT_TRUE(rtty::RTTYComm::instance().OpenPort());
    EXPECT_EQ(portEvents(), QStringList{"open /dev/ttyS1 9600,N,8,1"});

    // The port is open now, so the same kind of choice that only saved above also moves the
    // connection to the new port.
    setup.page<config::ModemTab>().ModemPortSel->setCurrentIndex(5);
    QRadioButton *cwOption = cwExternalModemOption(setup);
    ASSERT_NE(cwOption, nullptr);
    EXPECT_EQ(cwOption->text(), "external modem (com 5)");
    EXPECT_EQ(cwOption->toolTip(),
              "key the transceiver via the external multimode modem connected to com 5");
    EXPECT_EQ(portEvents().last(), "open /dev/ttyS4 9600,N,8,1");

    // Commands reach the modem only while its port is open.
    choose(setup.page<config::ModemTab>().RTTYModemModel, "m");
    setup.page<config::ModemTab>().RTTYModemUSOSCheck->setChecked(true);
    // No port is left to reopen, so the last event is a close and the caption and tooltip lose
    // their com number.
    setup.page<config::ModemTab>().ModemPortSel->setCurrentIndex(0);
    EXPECT_FALSE(rtty::RTTYComm::instance().PortOpened());
    EXPECT_EQ(portEvents().last(), "close");
    EXPECT_EQ(cwOption->text(), "external modem");
    EXPECT_EQ(cwOption->toolTip(),
              "key the transceiver via the external multimode modem");
    // With the port closed this change is saved as "0" but its command u0 is not sent, so u1 stays
    // the only text written on any port.
    setup.page<config::ModemTab>().RTTYModemUSOSCheck->setChecked(false);
    QByteArray written;
    for (const platform::FakeSerialPort *port : ports)
        written += port->written;
    EXPECT_EQ(written, "u1");
    EXPECT_EQ(platform::settingsFor("Morvane").value("RTTYModem", "RTTYModemUSOS"), "0");
    EXPECT_EQ(platform::settingsFor("Morvane").value("RTTYModem", "RTTYModemPort"), "0");
}

TEST_F(ModemTabTest, AResetSendsItsCommandsInOrderAroundItsPause)
{
    // Each command has its own short text, so the bytes written show the order in which the
    // commands were sent.
    addModel("m", "initcmd = i\nrttycmd = r\nrttydelayedcmd = d\nrttycmddelay = 250\n"
                  "rxrevoffcmd = x0\ntxrevoncmd = t1\nusosoffcmd = u0\nbaud45 = b45\n");
    platform::settingsFor("Morvane").setValue("RTTYModem", "RTTYModemBaud", "45");
    platform::settingsFor("Morvane").setValue("RTTYModem", "RTTYModemTransmitReverse", "1");
    MorvaneSetup &setup = loadModem();
    setup.page<config::ModemTab>().ModemPortSel->setCurrentIndex(1);
    ASSERT_TRUE(rtty::RTTYComm::instance().OpenPort());
    choose(setup.page<config::ModemTab>().RTTYModemModel, "m");
    const auto written = [this] {
        QByteArray bytes;
        for (const platform::FakeSerialPort *port : ports)
            bytes += port->written;
        return bytes;
    };
    // Choosing a model sends nothing, even with the port open; the commands wait for the reset.
    ASSERT_EQ(written(), "");
    setup.page<config::ModemTab>().ResetRttyModemCmd_Click();
    // The init and RTTY commands go out at once. The rest waits for the model's delay of 250 ms.
    EXPECT_EQ(written(), "ir");
    QTimer &pause = rtty::RTTYComm::instance().ModemDelayTimer;
    ASSERT_TRUE(pause.isActive());
    EXPECT_EQ(pause.interval(), 250);
    // The timer's handler is called directly, so the test need not wait. It sends the delayed
    // command, then receive reverse off, transmit reverse on (stored as "1"), USOS off and the
    // speed 45. The fakes keep the earlier bytes, hence the leading "ir".
    rtty::RTTYComm::instance().ModemDelayTimer_Timer();
    EXPECT_EQ(written(), "irdx0t1u0b45");
}

TEST_F(ModemTabTest, APortSettingReopensAnOpenPortAndOnlySavesForAClosedOne)
{
    MorvaneSetup &setup = loadModem();
    setup.page<config::ModemTab>().ModemPortSel->setCurrentIndex(3);
    // The setting is saved as the one-based position in the list: "even" is the third entry, index
    // 2, stored as "3".
    choose(setup.page<config::ModemTab>().ModemParitySel, "even");
    EXPECT_EQ(portEvents(), QStringList{});
    EXPECT_EQ(platform::settingsFor("Morvane").value("RTTYModem", "RTTYModemParity"), "3");

    // Parity goes back to none first, so that the next choice of "even" is a real change and the
    // first open shows N.
    choose(setup.page<config::ModemTab>().ModemParitySel, "none");
    ASSERT_TRUE(rtty::RTTYComm::instance().OpenPort());
    choose(setup.page<config::ModemTab>().ModemParitySel, "even");
    EXPECT_EQ(portEvents(), (QStringList{"open /dev/ttyS2 9600,N,8,1", "close",
                                         "open /dev/ttyS2 9600,E,8,1"}));

    // 1.5 stop bits cannot be had: the port stays closed and says so.
    prompts.answerNext(platform::Msg::Ok);
    choose(setup.page<config::ModemTab>().ModemStopBitsSel, "1.5");
    EXPECT_FALSE(rtty::RTTYComm::instance().PortOpened());
    ASSERT_EQ(prompts.asked().size(), 1);
    // The com number in the message is the index chosen above.
    EXPECT_EQ(prompts.asked()[0].text, "Unable to open External RTTY modem serial port Com3");
}

TEST_F(ModemTabTest, TheModemSwitchShowsTheCommandBoxAndSavesOutsideRtty)
{
    MorvaneSetup &setup = loadModem();
    QCheckBox *cmd = mainwindow::MorvaneMain::instance().rtty().RTTYModemImmediateTransmitCheck;
    // Cleared after the load, so the journal holds only what the switch itself calls.
    platform::CallJournal::Clear();
    setup.page<config::ModemTab>().RTTYModemEnabled->setChecked(true);
    EXPECT_EQ(platform::settingsFor("Morvane").value("RTTYModem", "RTTYModemEnabled"), "1");
    // Outside RTTY, switching the modem on saves the choice and shows the box, but the module is
    // told to disable, not to enable.
    EXPECT_TRUE(journal().contains("RTTYModemModule.Disable"));
    EXPECT_FALSE(journal().contains("RTTYModemModule.Enable"));
    // isHidden() tells the box's own state, so the check does not depend on the main window being
    // on screen.
    EXPECT_FALSE(cmd->isHidden());
    setup.page<config::ModemTab>().RTTYModemEnabled->setChecked(false);
    EXPECT_TRUE(cmd->isHidden());
}

TEST_F(ModemTabTest, AStoredPositionOffItsListTakesTheDefaultAndTheRestIsRead)
{
    platform::SettingsStore &store = platform::settingsFor("Morvane");
    // Positions count from one, so speed 9 lies past the end of its list and parity 0 before the
    // start. They fall back to 2 (9600) and 1 (N), which are also written to the store, while word
    // length 2 (7 bits) and port 4 are taken as stored.
    store.setValue("RTTYModem", "RTTYModemSpeed", "9");
    store.setValue("RTTYModem", "RTTYModemParity", "0");
    store.setValue("RTTYModem", "RTTYModemWordLen", "2");
    store.setValue("RTTYModem", "RTTYModemPort", "4");
    MorvaneSetup &setup = loadModem();
    EXPECT_EQ(rtty::RTTYComm::instance().SettingsText(), "9600,N,7,1");
    EXPECT_EQ(setup.page<config::ModemTab>().ModemPortSel->currentIndex(), 4);
    EXPECT_EQ(store.value("RTTYModem", "RTTYModemSpeed"), "2");
    EXPECT_EQ(store.value("RTTYModem", "RTTYModemParity"), "1");
    ASSERT_TRUE(rtty::RTTYComm::instance().OpenPort());
    EXPECT_EQ(portEvents(), QStringList{"open /dev/ttyS3 9600,N,7,1"});
}

} // namespace
