/*
 * Works the RTTY tab, and the External Modem tab where the two depend on each other, and checks
 * the settings store, the engine module's state, the call journal and the log. A test stores its
 * settings, loads the window with loadRtty() in PSK31 or RTTY, changes widgets and compares.
 * Choices mostly act through the widgets' signals; key and slider handlers that a plain setText()
 * or setValue() may not reach are called by hand. The engine is a fake window that records the
 * commands posted to it.
 */
#include "config/LiveSettings.h"
#include "psk/PSKXcvr.h"
#include "config/SetupFixture.h"
#include "rtty/settings/RttyTab.h"
#include "rtty/settings/ModemTab.h"
#include "config/tabs/PttTab.h"
#include "platform/AppFolders.h"
#include "rtty/engine/MMTTYModule.h"
#include "rtty/RttyPanel.h"
#include "rttyengine/FakeMMTTYEngine.h"
#include "rtty/RTTYXcvr.h"
#include "suitelinks/radio/RadioControl.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

namespace {

using config::MorvaneSetup;

class RTTYTabTest : public SetupTest
{
protected:
    // Started in PSK31 (0) or RTTY (1).
    MorvaneSetup &loadRtty(const char *mode = "0")
    {
        // The mode must be stored before load(), which starts the program in it. The journal is
        // cleared afterwards, so a test sees only the calls that it causes itself.
        setGeneral("Mode", mode);
        MorvaneSetup &setup = load();
        platform::CallJournal::Clear();
        return setup;
    }

    static QString mmtty(const QString &key)
    {
        // The placeholder tells a key that was never written from one stored with an empty value.
        return platform::settingsFor("Morvane").value("MMTTY", key).value_or("(missing)");
    }

    static void type(QLineEdit *box, int key, const QString &text,
                     Qt::KeyboardModifiers mods = {})
    {
        // A real key event passes through the box's key filtering, which setText() goes around. It
        // is delivered at once, so the result can be checked on the next line.
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QCoreApplication::sendEvent(box, &press);
    }
};

TEST_F(RTTYTabTest, TheShiftComesBackAsANumberAndTheSpeedTurnsRedWhenItIsNone)
{
    MorvaneSetup &setup = loadRtty();
    // Set first so that emptying the box is a change and the default 170 can only come from the
    // fallback.
    setup.page<config::RttyTab>().MMTTYShift->setText("85");
    setup.page<config::RttyTab>().MMTTYShift->setText("");
    EXPECT_EQ(setup.page<config::RttyTab>().MMTTYShift->text(), "170");
    EXPECT_EQ(mmtty("Shift"), "170");
    EXPECT_EQ(rtty::MMTTYModule::GetShift(), 170);
    // Zero is a valid number and is kept; only text that gives no 16-bit number falls back to 170.
    setup.page<config::RttyTab>().MMTTYShift->setText("0");
    EXPECT_EQ(rtty::MMTTYModule::GetShift(), 0);
    EXPECT_EQ(mmtty("Shift"), "0");
    setup.page<config::RttyTab>().MMTTYShift->setText("99999"); // beyond 16 bits
    EXPECT_EQ(setup.page<config::RttyTab>().MMTTYShift->text(), "170");

    // A paste is not filtered: the speed falls back and nothing is saved.
    const QString saved = mmtty("MMTTYSpeed");
    // The stored speed was read before this line, so the last check compares with the value from
    // before the 50. The 50 also gives the fallback to 45.45 something to change.
    setup.page<config::RttyTab>().MMTTYSpeed->setText("50");
    EXPECT_FLOAT_EQ(rtty::MMTTYModule::GetSpeed(), 50.0f);
    EXPECT_FALSE(config::mmttySpeedRed());
    QApplication::clipboard()->setText("fast");
    // Emptied so that the paste leaves exactly the clipboard's text in the box.
    setup.page<config::RttyTab>().MMTTYSpeed->clear();
    type(setup.page<config::RttyTab>().MMTTYSpeed, Qt::Key_V, QString(), Qt::ControlModifier);
    EXPECT_EQ(setup.page<config::RttyTab>().MMTTYSpeed->text(), "fast");
    EXPECT_TRUE(config::mmttySpeedRed());
    EXPECT_FLOAT_EQ(rtty::MMTTYModule::GetSpeed(), 45.45f);
    EXPECT_EQ(mmtty("MMTTYSpeed"), saved);

    // The keyboard refuses letters and the minus sign in both boxes.
    for (QLineEdit *box : {setup.page<config::RttyTab>().MMTTYSpeed, setup.page<config::RttyTab>().MMTTYShift}) {
        // setText() leaves the cursor at the end, so the accepted 5 lands behind the 4 and the
        // refused keys leave no trace.
        box->setText("4");
        type(box, Qt::Key_A, "a");
        type(box, Qt::Key_Minus, "-");
        type(box, Qt::Key_5, "5");
        EXPECT_EQ(box->text(), "45");
    }
}

TEST_F(RTTYTabTest, FskOnASerialPortMovesThePttPortAndAPlugInLeavesIt)
{
    MorvaneSetup &setup = loadRtty();
    // The PTT port starts on another entry, so that the move to COM3 can be seen.
    setup.ptt().XmitPTTPortSel->setCurrentIndex(1);
    // The update lines checked below are read from the log, so debug is switched on before the
    // choice.
    common::Common::SetDebug(true);
    platform::CallJournal::Clear();
    // PSK takes the port, and the RTTY modules, which follow it, log their updates.
    const qsizetype logged = logTexts().size();
    // Choosing a serial port for FSK selects the same port for PTT, and PSK and the modem module
    // then report port 3.
    setup.page<config::RttyTab>().FSKPortCombo->setCurrentIndex(setup.page<config::RttyTab>().FSKPortCombo->findText("COM3"));
    EXPECT_EQ(setup.ptt().XmitPTTPortSel->currentText(), "COM3");
    EXPECT_EQ(psk::PSKXcvr::GetTransmitPTTPort(), 3);
    // Only the lines logged since the mark are searched, so earlier updates cannot satisfy the
    // check.
    EXPECT_TRUE(inOrder(logTexts().mid(logged),
                        {"MMTTYModule.UpdatePTTSetting", "RTTYModemModule.UpdatePTTPort, thePort = 3"}));
    EXPECT_EQ(mmtty("FSKPortName"), "COM3");

    platform::CallJournal::Clear();
    const qsizetype loggedAtPlugIn = logTexts().size();
    // A plug-in is no serial port: the PTT port stays on COM3 and the modem module is not updated,
    // while the engine module still refreshes its PTT setting once.
    setup.page<config::RttyTab>().FSKPortCombo->setCurrentIndex(setup.page<config::RttyTab>().FSKPortCombo->findText("EXTFSK"));
    EXPECT_EQ(setup.ptt().XmitPTTPortSel->currentText(), "COM3");
    EXPECT_EQ(mmtty("FSKPortName"), "EXTFSK");
    EXPECT_TRUE(journal().isEmpty()) << journal().join('\n').toStdString();
    EXPECT_EQ(logTexts().mid(loggedAtPlugIn).count("MMTTYModule.UpdatePTTSetting"), 1);
    EXPECT_TRUE(logTexts().mid(loggedAtPlugIn).filter("RTTYModemModule.UpdatePTTPort").isEmpty());

    // While the engine's settings load, a choice does nothing.
    rtty::MMTTYModule::SetInitializingMMTTY(true);
    platform::CallJournal::Clear();
    setup.page<config::RttyTab>().FSKPortCombo->setCurrentIndex(setup.page<config::RttyTab>().FSKPortCombo->findText("COM5"));
    // The flag is static and is put back before the checks, so that it does not carry over into
    // later tests. The list now shows COM5, but the store still holds EXTFSK.
    rtty::MMTTYModule::SetInitializingMMTTY(false);
    EXPECT_EQ(setup.ptt().XmitPTTPortSel->currentText(), "COM3");
    EXPECT_EQ(mmtty("FSKPortName"), "EXTFSK");
    EXPECT_TRUE(journal().isEmpty());
}

TEST_F(RTTYTabTest, TheEngineAndTheModemKeepToOneSideband)
{
    // The numbers are button indexes: 0 AFSK LSB, 1 FSK LSB, 2 AFSK USB, 3 FSK USB. The "From"
    // fields are the starting buttons and the "To" fields the ones expected after the click.
    struct Case
    {
        const char *name;
        bool engineMoves; // else the modem's button is clicked
        int engineFrom, modemFrom, clicked, engineTo, modemTo;
    };
    // In the first case the engine goes from 0 to 2, so the modem must leave FSK LSB (1) for FSK
    // USB (3). The second does the same from the modem's side, and the third goes from USB to LSB.
    const Case cases[] = {
        {"engine AFSK USB, modem FSK LSB", true, 0, 1, 2, 2, 3},
        {"modem FSK USB, engine AFSK LSB", false, 0, 1, 3, 2, 3},
        {"engine FSK LSB, modem AFSK USB", true, 3, 2, 1, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The address comparison skips the first case, for which the fixture is still fresh.
        if (&c != cases)
            restart();
        MorvaneSetup &setup = loadRtty();
        // Either side may move the other, so the modem's button is set once more after the
        // engine's. Both starting buttons share a sideband, so that last step leaves the engine
        // where it is.
        setup.page<config::ModemTab>().RTTYModemModeButton[std::size_t(c.modemFrom)]->setChecked(true);
        setup.page<config::RttyTab>().MMTTYModeButton[std::size_t(c.engineFrom)]->setChecked(true);
        setup.page<config::ModemTab>().RTTYModemModeButton[std::size_t(c.modemFrom)]->setChecked(true);
        platform::CallJournal::Clear();
        // The submode check reads the transceiver's submode: each read is one check.
        const suitelinks::radio::Links radio = suitelinks::radio::links();
        suitelinks::radio::Links watched = radio;
        int submodeReads = 0;
        watched.clientLoaded = [] { return true; };
        // Counts the submode reads and passes all other items on to the links that were there
        // before. `radio` is captured by value, so the wrapper does not call itself once it is
        // installed.
        watched.itemText = [&submodeReads, radio](suitelinks::radio::ClientItem item) {
            if (item != suitelinks::radio::ClientItem::RadioRTTYSubmode)
                return radio.itemText(item);
            ++submodeReads;
            return QStringLiteral("-1");
        };
        suitelinks::radio::setLinks(watched);
        // The boxes start the other way from what the engine's mode gives them.
        rtty::RttyPanel &panel = mainwindow::MorvaneMain::instance().rtty();
        // Even indexes are AFSK. The boxes below are set to the opposite of the expected result,
        // so a handler that does nothing cannot pass.
        const bool afsk = c.engineTo == 0 || c.engineTo == 2;
        panel.RTTYTXInvCheck->setEnabled(!afsk);
        panel.MMTTYNet->setChecked(false);
        panel.MMTTYNet->setEnabled(!afsk);
        (c.engineMoves ? setup.page<config::RttyTab>().MMTTYModeButton : setup.page<config::ModemTab>().RTTYModemModeButton)[std::size_t(c.clicked)]
            ->setChecked(true);
        // The old links come back before the checks, so these add no reads, and before the counter
        // that the wrapper refers to goes out of scope.
        suitelinks::radio::setLinks(radio);
        EXPECT_TRUE(setup.page<config::RttyTab>().MMTTYModeButton[std::size_t(c.engineTo)]->isChecked());
        EXPECT_TRUE(setup.page<config::ModemTab>().RTTYModemModeButton[std::size_t(c.modemTo)]->isChecked());
        // Each handler ends by checking the submode; the engine's sets the
        // reverse and net boxes from its new mode.
        EXPECT_EQ(submodeReads, 2);
        // With AFSK the transmit reverse and net boxes can be used; with FSK both are disabled and
        // net is forced on.
        EXPECT_EQ(panel.RTTYTXInvCheck->isEnabled(), afsk);
        EXPECT_EQ(config::rttyCheckAvailable(config::RttyCheck::ReverseXmit), afsk);
        EXPECT_EQ(panel.MMTTYNet->isEnabled(), afsk);
        EXPECT_EQ(panel.MMTTYNet->isChecked(), !afsk);
        EXPECT_EQ(mmtty("RTTYXcvrMode"), QString::number(c.engineTo));
        EXPECT_EQ(platform::settingsFor("Morvane").value("RTTYModem", "RTTYMode"),
                  QString::number(c.modemTo));
    }
}

TEST_F(RTTYTabTest, TheEngineWindowOptionsRestartARunningRttyEngineOnly)
{
    MorvaneSetup &rtty = loadRtty("1");
    // If the engine were not enabled there would be nothing to restart, and the checks below would
    // fail for the wrong reason.
    ASSERT_TRUE(rtty.page<config::RttyTab>().MMTTYEnabled->isChecked());
    rtty.page<config::RttyTab>().MMTTYEngineWindowEnabled->setChecked(true);
    EXPECT_EQ(mmtty("MMTTYEngineWindowEnabled"), "1");
    EXPECT_FALSE(rtty.page<config::RttyTab>().MMTTYEngineWindowEnabled->isEnabled());
    EXPECT_FALSE(rtty.page<config::RttyTab>().MMTTYOnTopCheck->isEnabled());
    // The restart has to be requested before the shutdown begins.
    EXPECT_TRUE(inOrder(journal(), {"MMTTYModule.RestartOnMMTTYShutdown",
                                    "MMTTYModule.StartShutdown(MorvaneMain)"}));

    // The second half needs a program started outside RTTY, so it takes a new setup from a fresh
    // load and no longer uses the first one.
    restart();
    MorvaneSetup &psk = loadRtty("0");
    // setChecked() also works on a disabled box, so the option is changed and saved here although
    // the operator could not click it.
    psk.page<config::RttyTab>().MMTTYEngineWindowEnabled->setChecked(true);
    EXPECT_EQ(mmtty("MMTTYEngineWindowEnabled"), "1");
    // Leaving RTTY (the start-up's disable) made the box unavailable.
    EXPECT_FALSE(psk.page<config::RttyTab>().MMTTYEngineWindowEnabled->isEnabled());
    EXPECT_TRUE(journal().filter("MMTTYModule.RestartOnMMTTYShutdown").isEmpty());
    EXPECT_TRUE(journal().filter("MMTTYModule.StartShutdown").isEmpty());
}

TEST_F(RTTYTabTest, SlidersShowTheirValueAndSaveOnlyOutsideTheBracket)
{
    MorvaneSetup &setup = loadRtty();
    EXPECT_EQ(setup.page<config::RttyTab>().MMTTYRcvIntensityDisplay->text(), "5");
    // Until SaveParameterChanges() the handlers may refresh what is shown but must not write to
    // the store.
    setup.IgnoreParameterChanges();
    setup.page<config::RttyTab>().MMTTYRcvIntensitySlider->setValue(8);
    // Both handlers are called by hand inside the bracket, so neither the scroll nor the click may
    // save.
    setup.page<config::RttyTab>().RttySlider_Scroll(config::RttyTab::RttySlider::Gain);
    setup.page<config::RttyTab>().RttySlider_Click(config::RttyTab::RttySlider::Gain);
    setup.SaveParameterChanges();
    EXPECT_EQ(setup.page<config::RttyTab>().MMTTYRcvIntensityDisplay->text(), "8");
    // Closing the bracket does not make up for the skipped save: the display shows 8 and the store
    // keeps 5.
    EXPECT_EQ(mmtty("RcvIntensity"), "5");
    setup.page<config::RttyTab>().MMTTYWaterfallTraceWidthSlider->setValue(4);
    setup.page<config::RttyTab>().RttySlider_Scroll(config::RttyTab::RttySlider::TraceWidth);
    EXPECT_EQ(setup.page<config::RttyTab>().MMTTYWaterfallTraceWidth->text(), "4");
    EXPECT_EQ(mmtty("WaterfallTraceWidth"), "4");
}

TEST_F(RTTYTabTest, EngineSwitchesReachTheWordsOnlyWhileTheEngineIsEnabled)
{
    MorvaneSetup &setup = loadRtty();
    rttyengine::FakeMMTTYEngine engine;
    // The module has a window to post to from the start, so the missing commands below are due to
    // the engine being disabled and not to a missing handle.
    rtty::MMTTYModule::SetMMTTYhWnd(engine.handle());
    using Posted = std::vector<rttyengine::FakeMMTTYEngine::Received>;
    setup.page<config::RttyTab>().MMTTYUSOSCheck->setChecked(false);
    EXPECT_TRUE(engine.commands().empty());
    EXPECT_EQ(mmtty("USOS"), "0");

    // The engine started in RTTY.
    setup.page<config::RttyTab>().MMTTYEnabled->setChecked(true);
    // The mode change leaves work in the event queue, so posted events are delivered first and the
    // start-up timer's handler is then called directly instead of waiting for it.
    mainwindow::MorvaneMain::instance().modes.setMode(1);
    QCoreApplication::sendPostedEvents();
    mainwindow::MorvaneMain::instance().rtty().MMTTYInitTimer_Timer();
    ASSERT_TRUE(rtty::MMTTYModule::GetEnabled());
    // The handle is set again after the start-up, and the commands recorded so far are dropped, so
    // that only the box changes below are counted.
    rtty::MMTTYModule::SetMMTTYhWnd(engine.handle());
    engine.clear();
    setup.page<config::RttyTab>().MMTTYUSOSCheck->setChecked(true);
    // Receiving: the receive box drives the reverse switch, the transmit box does not.
    setup.page<config::RttyTab>().MMTTYReverseXmitCheck->setChecked(true);
    setup.page<config::RttyTab>().MMTTYReverseRcvCheck->setChecked(true);
    // While transmitting, a change of the receive box is saved but posts no command.
    rtty::MMTTYModule::SetTransmitting(true);
    setup.page<config::RttyTab>().MMTTYReverseRcvCheck->setChecked(false);
    rtty::MMTTYModule::SetTransmitting(false);
    // Four box changes give two commands: one for USOS and one for the receive box set while
    // receiving. The transmit box and the change made during transmission add none.
    EXPECT_EQ(engine.commands(), (Posted{{11, 512}, {11, 768}}));
    EXPECT_EQ(mmtty("ReverseRcv"), "0");
    EXPECT_EQ(mmtty("ReverseXmit"), "1");

    engine.clear();
    setup.page<config::RttyTab>().MMTTY_XYQuality[2]->setChecked(true);
    setup.page<config::RttyTab>().MMTTYEngineFFTWidth[5]->setChecked(true);
    EXPECT_EQ(engine.commands().size(), 2u);
    // The mask keeps the low three bits, where width 5 sits, and bits 10 and 11, where quality 2
    // gives 2 << 10 = 0x800. Together they make 0x805.
    EXPECT_EQ(rtty::MMTTYModule::GetDisplayWord() & 0xC07, 0x805);
    EXPECT_EQ(mmtty("XYQuality"), "2");
    EXPECT_EQ(mmtty("MMTTYEngineFFTWidth"), "5");
    // The module's handle would outlive the local engine, so it is cleared before the engine is
    // destroyed.
    rtty::MMTTYModule::SetMMTTYhWnd(0);
}

TEST_F(RTTYTabTest, TheParametersAreSavedInTheirOrder)
{
    MorvaneSetup &setup = loadRtty();
    // The store keeps the order in which keys were first written: the load's.
    const QStringList keys = platform::settingsFor("Morvane").keys("MMTTY");
    // A parameter read or written out of turn during the load shows up here as a key in the wrong
    // place.
    const QStringList order = {"AFC", "BPF", "DPF", "Notch", "Net", "ReverseRcv", "ReverseXmit",
                               "USOS", "MMTTYSpeed", "KeyboardMode", "MMTTYAutoStop",
                               "MMTTYAutoFormatEnable", "MMTTYAutoFormatInitial",
                               "MMTTYAutoFormatFinal", "XYDisplay", "XYDisplayReversed"};
    EXPECT_TRUE(inOrder(keys, order)) << keys.join(' ').toStdString();
    // Later changes are saved at once. The format text is stored as typed, with <13> left as four
    // characters.
    setup.page<config::RttyTab>().MMTTYKeyboardButton[1]->setChecked(true);
    setup.page<config::RttyTab>().MMTTYAutoFormatChars[0]->setText("<13>ryry");
    EXPECT_EQ(mmtty("KeyboardMode"), "1");
    EXPECT_EQ(mmtty("MMTTYAutoFormatInitial"), "<13>ryry");
}

TEST_F(RTTYTabTest, FskPlugInsAreListedByNameAndAnOldPortNumberIsCarriedOver)
{
    ASSERT_TRUE(platform::ensureUserFolder());
    const QDir user(platform::userFolder());
    // Only the names matter: the files are created empty and closed when each QFile goes out of
    // scope. The fourth name is there to be left out of the list.
    for (const char *name : {"extfsk.fsk", "tinyfsk.fsk", "MyPlug.fsk", "averylongname.fsk"}) {
        QFile file(user.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // An older setting that holds a number instead of a name; the load must turn it into the entry
    // EXTFSK and store that name.
    platform::settingsFor("Morvane").setValue("MMTTY", "FSKPort", "17");
    MorvaneSetup &setup = loadRtty();
    QStringList afterPorts;
    // Entries 0 to 64 come before the plug-ins. Each plug-in is compared as its text followed by
    // its item data, so "EXTFSK 1" also checks that the data is 1.
    for (int i = 65; i < setup.page<config::RttyTab>().FSKPortCombo->count(); ++i)
        afterPorts << setup.page<config::RttyTab>().FSKPortCombo->itemText(i) + ' '
                          + setup.page<config::RttyTab>().FSKPortCombo->itemData(i).toString();
    EXPECT_EQ(afterPorts, (QStringList{"EXTFSK 1", "TINYFSK 1", "MyPlug 1"}));
    EXPECT_EQ(setup.page<config::RttyTab>().FSKPortCombo->currentText(), "EXTFSK");
    EXPECT_EQ(mmtty("FSKPortName"), "EXTFSK");

    // A plug-in stays chosen only while its file is there.
    setup.page<config::RttyTab>().FSKPortCombo->setCurrentIndex(setup.page<config::RttyTab>().FSKPortCombo->findText("MyPlug"));
    // The list is built again while the file exists, so the choice must be found again by name.
    // After the file is removed the same call falls back to "none".
    setup.page<config::RttyTab>().UpdateFSKControlCmd_Click();
    EXPECT_EQ(setup.page<config::RttyTab>().FSKPortCombo->currentText(), "MyPlug");
    ASSERT_TRUE(QFile::remove(user.filePath("MyPlug.fsk")));
    setup.page<config::RttyTab>().UpdateFSKControlCmd_Click();
    EXPECT_EQ(setup.page<config::RttyTab>().FSKPortCombo->currentText(), "none");
}

TEST_F(RTTYTabTest, TransceiverModeChoicesAreSavedAtProgramEnd)
{
    // A stored mode that is not in the list gives the default, and the program's end then replaces
    // the bad text with it.
    platform::settingsFor("Morvane").setValue("MMTTY", "MMTTYXcvrMode1", "nonsense");
    MorvaneSetup &setup = loadRtty();
    EXPECT_EQ(setup.page<config::RttyTab>().MMTTYXcvrModeCombo[1]->currentText(), "RTTY"); // the default
    setup.page<config::RttyTab>().MMTTYXcvrModeCombo[2]->setCurrentIndex(setup.page<config::RttyTab>().MMTTYXcvrModeCombo[2]->findText("PKT-R"));
    setup.page<config::ModemTab>().RTTYModemXcvrModeCombo[0]->setCurrentIndex(1);
    setup.page<config::ModemTab>().TransmitPaneControlChars->setChecked(true);
    EXPECT_EQ(mmtty("MMTTYXcvrMode2"), "(missing)"); // nothing saved on a choice
    // Terminate() writes the modes and the control characters option, which up to here lived only
    // in the widgets and the module.
    rtty::RTTYXcvr::Terminate();
    EXPECT_EQ(mmtty("MMTTYXcvrMode1"), "RTTY");
    EXPECT_EQ(mmtty("MMTTYXcvrMode2"), "PKT-R");
    auto &store = platform::settingsFor("Morvane");
    EXPECT_EQ(store.value("RTTYModem", "RTTYModemXcvrMode0"), "USB");
    EXPECT_EQ(store.value("RTTYModem", "RTTYModemControlChars"), "1");
}

TEST_F(RTTYTabTest, OffsetsLoadWithTheirDefaultsAndOptimalOnesAsNumbers)
{
    auto &store = platform::settingsFor("Morvane");
    store.setValue("RTTY", "RTTYOffset1", "-85");
    // Not a number, so the default 2210 is shown and also written back over the bad text.
    store.setValue("RTTY", "RTTYOptimalOffset0", "fast");
    store.setValue("RTTY", "RTTYModemOptimalOffset1", "1500");
    MorvaneSetup &setup = loadRtty();
    EXPECT_EQ(setup.page<config::RttyTab>().RTTYModeOffset[3]->text(), "-85"); // box 1's text
    EXPECT_EQ(setup.page<config::RttyTab>().RTTYOptimalOffset[0]->text(), "2210");
    EXPECT_EQ(store.value("RTTY", "RTTYOptimalOffset0"), "2210");
    EXPECT_EQ(setup.page<config::ModemTab>().RTTYModemOptimalOffset[1]->text(), "1500");
    // On the modem tab the AFSK mark offset has an empty default, while the two FSK boxes default
    // to -2125.
    EXPECT_EQ(setup.page<config::ModemTab>().RTTYModemModeOffset[0]->text(), "");
    EXPECT_EQ(setup.page<config::ModemTab>().RTTYModemModeOffset[1]->text(), "-2125");
    EXPECT_EQ(setup.page<config::ModemTab>().RTTYModemModeOffset[3]->text(), "-2125");

    // Mark offsets are saved as typed; optimal ones keep their number.
    setup.page<config::RttyTab>().RTTYModeOffset[0]->setText("-1x");
    // setText() sends no key event, so the handler that saves the offsets is called directly.
    setup.page<config::RttyTab>().RTTYModeOffset_KeyUp();
    EXPECT_EQ(store.value("RTTY", "RTTYOffset0"), "-1x");
    setup.page<config::RttyTab>().RTTYOptimalOffset[1]->setText("99999");
    setup.page<config::RttyTab>().RTTYOptimalOffset_KeyUp();
    EXPECT_EQ(store.value("RTTY", "RTTYOptimalOffset1"), "99999");
    // The store takes the typed 99999, but the number is beyond 16 bits, so the offset in use
    // stays at 2210.
    EXPECT_EQ(rtty::RTTYXcvr::GetOptimalOffset(1), 2210);
}

} // namespace
