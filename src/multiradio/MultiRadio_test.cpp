/*
 * Checks the window that holds separate settings for four radios, and the switch that copies one
 * radio's settings into the live configuration. Edits go to the store at once under keys that end
 * in the radio's number, but reach the live settings only when that radio is applied. A report
 * from the transceiver-control application arms a timer; its tick stops the running mode, applies
 * the radio and starts a mode again. The stored settings and the connected application must be set
 * up before startIn, since start-up loads them and applies the current radio. Window, live
 * settings and call journal are shared across the process, so tests clear the journal just before
 * the step they measure.
 */
#include "common/Combos.h"
#include "config/LiveSettings.h"
#include "macros/MorvaneMacros.h"
#include "multiradio/MultiRadio.h"
#include "multiradio/MultiRadioFixture.h"
#include "platform/AppFolders.h"
#include "platform/AudioDevices.h"
#include "platform/FakeAudioHost.h"
#include "platform/SettingsStore.h"
#include "platform/testing/EventWait.h"
#include "psk/PskFixture.h"
#include "suitelinks/DDEClient.h"
#include "suitelinks/PSKDDEClient.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using multiradio::MultiRadio;
using multiradio::RadioSetting;
using mainwindow::MorvaneMain;

namespace {

class MultiRadioTest : public RadioTest<PskTest>
{
protected:
    // A decoder program listed and chosen, with its settings file holding `content`.
    static QString decoderFile(const QString &program, const QByteArray &content)
    {
        QComboBox *selector = config::rttyList(config::RttyList::Sorrelin);
        selector->addItem(program);
        // The new entry is the last one, and choosing it makes this program current. A second call
        // therefore moves the Set buttons and the switch to the second file.
        selector->setCurrentIndex(selector->count() - 1);
        const QString path = platform::programIniPath(program);
        // QFile creates a file but not its folder, so the folder must exist before the open.
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // Written without text mode, so the line ends in content reach the disk unchanged. The
        // file closes when f goes out of scope, before the caller uses the path.
        f.write(content);
        return path;
    }
    static QByteArray bytes(const QString &path)
    {
        QFile f(path);
        // A file that can't be opened reads as empty, so comparing with non-empty content also
        // proves that the file exists.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(MultiRadioTest, AFreshStoreShowsTheDefaults)
{
    startIn("0");
    MultiRadio &r = MultiRadio::instance();
    EXPECT_FALSE(r.MultiRadioEnabled->isChecked());
    for (int n = 0; n < MultiRadio::kRadios; ++n) {
        SCOPED_TRACE(n);
        const auto i = std::size_t(n);
        EXPECT_EQ(r.MultiRadioPTTMode[i]->currentText(), "none");
        EXPECT_EQ(r.MultiRadioPTTPort[i]->currentText(), "none");
        // The keying list has an empty entry at index 0, and that entry is chosen. This is
        // different from index -1, where nothing is chosen, as with the sound cards below.
        EXPECT_EQ(r.MultiRadioCWKeying[i]->currentIndex(), 0);
        EXPECT_EQ(r.MultiRadioCWKeying[i]->currentText(), "");
        EXPECT_EQ(r.MultiRadioCWSerialPort[i]->currentText(), "none");
        EXPECT_FALSE(r.MultiRadioWK1[i]->isChecked());
        EXPECT_FALSE(r.MultiRadioWK2[i]->isChecked());
        EXPECT_EQ(r.MultiRadioRTTYModulation[i]->currentText(), "AFSK LSB");
        EXPECT_EQ(r.MultiRadioRTTYXcvrMode[i]->currentText(), "LSB");
        EXPECT_EQ(r.MultiRadioRTTYMarkOffset[i]->text(), "0");
        EXPECT_EQ(r.MultiRadioRTTYOptimalOffset[i]->text(), "2210");
        EXPECT_EQ(r.MultiRadioRTTYXFSKControl[i]->currentText(), "none");
        EXPECT_EQ(r.MultiRadioPhoneXcvrMode[i]->currentText(), "SSB");
        EXPECT_FALSE(r.MultiRadioPhonePTT[i]->isChecked());
        EXPECT_EQ(r.MultiRadioInputSoundcard[i]->currentIndex(), -1);
        EXPECT_EQ(r.MultiRadioPSKRTTYOutputSoundcard[i]->currentIndex(), -1);
        EXPECT_EQ(r.MultiRadioPhoneOutputSoundcard[i]->currentIndex(), -1);
        EXPECT_EQ(r.MultiRadioSorrelinInputSoundcard[i]->text(), "");
        EXPECT_EQ(r.MultiRadioPSKStartupMacro[i]->text(), "");
        EXPECT_EQ(r.MultiRadioPhoneStartupMacro[i]->text(), "");
        EXPECT_EQ(r.MultiRadioPSKXcvrMode[i]->currentIndex(), -1); // "USB" is no entry
    }
    // Radios are counted from 0 in arrays and keys but from 1 in what the operator reads: index 0
    // is "radio 1" and index 3 is "radio 4".
    EXPECT_EQ(r.MultiRadioPTTMode[0]->toolTip(), "PTT mode for radio 1");
    EXPECT_EQ(r.MultiRadioPhoneStartupMacro[3]->toolTip(), "Phone startup macro for radio 4");
    EXPECT_EQ(r.MultiRadioTab->count(), 8);
    EXPECT_EQ(r.MultiRadioTab->tabText(0), "General");
    EXPECT_EQ(r.MultiRadioTab->tabText(7), "Phone");
    // Loading saved nothing.
    EXPECT_EQ(stored("PTTMode0"), "<none>");
}

TEST_F(MultiRadioTest, ChangesAreSavedAtOnceAndTheLiveSettingsWait)
{
    startIn("0");
    MultiRadio &r = MultiRadio::instance();
    // Kept for comparison, since an edit of radio 2 must leave the live PTT mode as it was.
    const qint16 livePtt = config::pttMode();
    r.MultiRadioPTTMode[2]->setCurrentText("DTR");
    EXPECT_EQ(stored("PTTMode2"), "DTR");
    EXPECT_EQ(config::pttMode(), livePtt);
    QTest::keyClick(r.MultiRadioRTTYMarkOffset[0], Qt::Key_2);
    EXPECT_EQ(stored("RTTYMarkOffset0"), "02"); // typed after the default "0"
    r.MultiRadioRTTYMarkOffset[0]->clear();
    QTest::keyClick(r.MultiRadioRTTYMarkOffset[0], Qt::Key_2);
    EXPECT_EQ(stored("RTTYMarkOffset0"), "2");
    QTest::keyClick(r.MultiRadioRTTYMarkOffset[0], Qt::Key_1);
    EXPECT_EQ(stored("RTTYMarkOffset0"), "21");
    r.MultiRadioEnabled->click();
    EXPECT_EQ(stored("Enabled"), "1");
    r.MultiRadioWK2[3]->click();
    // The key is CWWK2 followed by radio number 3, not a number 23.
    EXPECT_EQ(stored("CWWK23"), "1");

    r.show();
    r.close();
    // Closing only hides the window: the same object stays loaded with its edits, and the single
    // Form_Load below shows that showing it again does not read the store anew.
    EXPECT_EQ(MultiRadio::loaded(), &r);
    EXPECT_FALSE(r.isVisible());
    r.show();
    EXPECT_EQ(r.MultiRadioPTTMode[2]->currentText(), "DTR");
    EXPECT_EQ(r.MultiRadioRTTYMarkOffset[0]->text(), "21");
    EXPECT_EQ(journal().count("MultiRadio.Form_Load"), 1);
    // A stored text no longer listed: no entry, and the key stays.
    store("InputSoundcard1", "Gone Card");
    // The store is read when the window loads, so the changed key is seen only by a new window.
    // From here on the checks use again, not r.
    MultiRadio::unload();
    MultiRadio &again = MultiRadio::instance();
    EXPECT_EQ(again.MultiRadioInputSoundcard[1]->currentIndex(), -1);
    EXPECT_EQ(stored("InputSoundcard1"), "Gone Card");
}

TEST_F(MultiRadioTest, SetTakesTheDecodersInputDevice)
{
    startIn("0");
    MultiRadio &r = MultiRadio::instance();
    // The file gives both a number and a name for the input; Set takes the name, "USB Audio
    // CODEC", not the 1 of RXid.
    decoderFile("sorrelin", "[Sorrelin]\r\nRXid=1\r\nRXnameid=USB Audio CODEC\r\n");
    r.SetSorrelinInputSoundcard[1]->click();
    EXPECT_EQ(r.MultiRadioSorrelinInputSoundcard[1]->text(), "USB Audio CODEC");
    EXPECT_EQ(stored("SorrelinInputSoundcard1"), "USB Audio CODEC");
    EXPECT_TRUE(r.MultiRadioSorrelinInputSoundcard[1]->isReadOnly());

    // This program becomes the current one, and its file has no RXnameid. Set then stores an empty
    // text over the name taken before, rather than keeping it.
    decoderFile("sorrelin2", "[Sorrelin]\r\nRXid=1\r\n");
    r.SetSorrelinInputSoundcard[1]->click();
    EXPECT_EQ(stored("SorrelinInputSoundcard1"), "");

    // A name that is a path reads nothing, even with a file behind it.
    store("SorrelinInputSoundcard2", "old");
    decoderFile("../x", "[Sorrelin]\r\nRXnameid=Elsewhere\r\n");
    r.SetSorrelinInputSoundcard[2]->click();
    EXPECT_EQ(stored("SorrelinInputSoundcard2"), "");
}

TEST_F(MultiRadioTest, ReportsArmTheTimerAndItsTickAppliesTheLastRadioOnce)
{
    store("Enabled", "1");
    transceiver("0");
    startIn("0");
    MultiRadio &r = MultiRadio::instance();
    ASSERT_TRUE(suitelinks::PSKDDEClient::ServerConnected(0));
    EXPECT_EQ(r.GetCurrentTransceiver(), 0);
    for (const char *radio : {"1", "2", "1", "2"}) {
        // Stopped before each report, so an active timer can only come from the report that
        // follows and not from an earlier one.
        r.CurrentXcvrChangeTimer.stop();
        report(radio);
        EXPECT_TRUE(r.CurrentXcvrChangeTimer.isActive()) << radio;
        EXPECT_EQ(r.CurrentXcvrChangeTimer.interval(), 2000);
    }
    platform::CallJournal::Clear();
    // The tick is called directly instead of waiting 2000 ms. Four reports came before it, but
    // only the last counts: radio 2 is applied once, and the previous radio is 0 because radio 1
    // was never applied.
    r.CurrentXcvrChangeTimer_Timer();
    EXPECT_FALSE(r.CurrentXcvrChangeTimer.isActive());
    EXPECT_EQ(r.GetPrevTransceiver(), 0);
    EXPECT_EQ(r.GetCurrentTransceiver(), 2);
    EXPECT_EQ(r.GetTransceiverStatus(), "CurrXcvr = 2, PrevXcvr = 0");
    EXPECT_FALSE(r.GetXcvrChangeInProgress());
    EXPECT_EQ(journal().count("MultiRadio.NewTransceiver"), 1);
    EXPECT_TRUE(inOrder(journal(), {kPskStopped, "MultiRadio.NewTransceiver", kPskStarted}));
    EXPECT_EQ(MorvaneMain::instance().GetCurrentMode(), 0);

    // The same radio again: nothing, even after an edit.
    r.MultiRadioPhoneXcvrMode[2]->setCurrentText("FM");
    platform::CallJournal::Clear();
    r.CurrentXcvrChangeTimer_Timer();
    EXPECT_EQ(journal().count("MultiRadio.NewTransceiver"), 0);
    EXPECT_NE(config::phoneXcvrMode(), "FM");

    // -1 and text that is no number name no radio: nothing recorded, nothing re-entered.
    for (const char *none : {"-1", "x"}) {
        report(none);
        platform::CallJournal::Clear();
        r.CurrentXcvrChangeTimer_Timer();
        EXPECT_EQ(r.GetCurrentTransceiver(), 2) << none;
        EXPECT_FALSE(r.GetXcvrChangeInProgress());
        EXPECT_EQ(journal().count("MultiRadio.NewTransceiver"), 0);
    }
    // Reporting the current radio again must not shift the history: previous stays 0. Only the
    // real change to 3 moves 2 into its place.
    switchTo("2");
    EXPECT_EQ(r.GetPrevTransceiver(), 0);
    switchTo("3");
    EXPECT_EQ(r.GetCurrentTransceiver(), 3);
    EXPECT_EQ(r.GetPrevTransceiver(), 2);
}

TEST_F(MultiRadioTest, NoTickActsWithoutTheApplicationOrBeforeStartUpEnds)
{
    store("Enabled", "1");
    startIn("0"); // no transceiver-control application
    MultiRadio &r = MultiRadio::instance();
    // The radio's number is put straight into the field that a report would fill. The missing
    // connection is then what holds the tick back, not a missing number.
    suitelinks::DDEClient::instance().CurrentXcvr.setText("2");
    platform::CallJournal::Clear();
    r.CurrentXcvrChangeTimer_Timer();
    EXPECT_EQ(r.GetCurrentTransceiver(), -1);
    EXPECT_EQ(journal().count("MultiRadio.NewTransceiver"), 0);
}

TEST_F(MultiRadioTest, StartUpAppliesTheCurrentRadioBeforeTheModeStarts)
{
    store("Enabled", "1");
    store("PhoneXcvrMode3", "AM");
    transceiver("3");
    startIn("0");
    MultiRadio &r = MultiRadio::instance();
    EXPECT_EQ(r.GetCurrentTransceiver(), 3);
    // -1 stands for no radio, so the first one applied has no predecessor.
    EXPECT_EQ(r.GetPrevTransceiver(), -1);
    EXPECT_FALSE(r.GetXcvrChangeInProgress());
    EXPECT_EQ(config::phoneXcvrMode(), "AM");
    // The order matters: the radio is applied after the window is initialised and before PSK
    // starts, so the mode starts with this radio's settings already live.
    EXPECT_TRUE(inOrder(journal(), {"MultiRadio.Initialize", "MultiRadio.NewTransceiver",
                                    kPskStarted}))
        << journal().join('\n').toStdString();
}

TEST_F(MultiRadioTest, StartUpWithoutMultipleRadiosAppliesNothing)
{
    // Same set-up as the test above except for "Enabled", which alone makes the difference: radio
    // 3 is reported, yet no radio becomes current.
    store("PhoneXcvrMode3", "AM");
    transceiver("3");
    startIn("0");
    EXPECT_EQ(MultiRadio::instance().GetCurrentTransceiver(), -1);
    EXPECT_NE(config::phoneXcvrMode(), "AM");
}

TEST_F(MultiRadioTest, RadioFourIsReportedAndNothingApplied)
{
    store("Enabled", "1");
    store("PhoneXcvrMode0", "AM");
    transceiver("1");
    // The last argument turns on the debug log, which the check of the reported text reads.
    startIn("0", false, true);
    MultiRadio &r = MultiRadio::instance();
    // Valid numbers are 0 to 3, so 4 is the first one past the end. It still passes through the
    // switch: it is logged once, the in-progress flag is cleared and PSK starts again, so a bad
    // number doesn't leave the program without a running mode.
    report("4");
    platform::CallJournal::Clear();
    r.CurrentXcvrChangeTimer_Timer();
    EXPECT_EQ(logTexts()
                  .filter("MultiRadio.NewTransceiver, CurrXcvr = 4, State = 1, theValue = 0, "
                          "AFSKFSKSideband = 0")
                  .size(),
              1);
    EXPECT_FALSE(r.GetXcvrChangeInProgress());
    EXPECT_TRUE(inOrder(journal(), {"MultiRadio.NewTransceiver", kPskStarted}));
}

namespace {

// Multiple radios on, the application connected with radio 0 current, PSK31.
class SwitchTest : public MultiRadioTest
{
protected:
    // Tests that read logTexts() need debug on; the others pass false. Radio 0 is applied during
    // start-up, so a test must switch to another radio to see a change.
    MultiRadio &begin(bool debug = true)
    {
        store("Enabled", "1");
        transceiver("0");
        startIn("0", false, debug);
        return MultiRadio::instance();
    }
    static QString macroStored(int slot)
    {
        return platform::settingsFor("Morvane")
            .value("Macros", "Content" + QString::number(slot))
            .value_or("<none>");
    }
};

} // namespace

TEST_F(SwitchTest, ARadioIsAppliedToTheLiveSettings)
{
    MultiRadio &r = begin();
    // The same key also stands in [Other], and other lines surround it in [Sorrelin], so a rewrite
    // that hits the wrong section or drops a line shows in the final comparison.
    const QString decoder = decoderFile("sorrelin", "[Other]\nRXnameid=keep\n[Sorrelin]\nRXid=2\n"
                                                    "RXnameid=Line In\nTXid=1\n");
    // "FSK USB" is engine mode 3, so this is the list that radio 1's transceiver mode must reach;
    // its mark offset goes to ModeOffset3 in the same way.
    QComboBox *modes = config::rttyList(config::RttyList::EngineXcvrMode, 3);
    // Removing and adding the entry leaves it listed whether or not it was there before. findText
    // gives -1 for a missing text, and removeItem ignores that.
    modes->removeItem(modes->findText("DIGU"));
    modes->addItem("DIGU");
    r.MultiRadioPTTMode[1]->setCurrentText("RTS + DTR");
    r.MultiRadioPTTPort[1]->setCurrentText("com5");
    r.MultiRadioCWKeying[1]->setCurrentText("WinKey");
    r.MultiRadioCWSerialPort[1]->setCurrentText("none");
    r.MultiRadioWK1[1]->setChecked(true);
    r.MultiRadioPSKXcvrMode[1]->setCurrentText("DIGU");
    r.MultiRadioRTTYModulation[1]->setCurrentText("FSK USB");
    r.MultiRadioRTTYXcvrMode[1]->setCurrentText("DIGU");
    r.MultiRadioRTTYMarkOffset[1]->setText("170");
    r.MultiRadioRTTYOptimalOffset[1]->setText("2125");
    r.MultiRadioPhoneXcvrMode[1]->setCurrentText("AM");
    r.MultiRadioPhonePTT[1]->setChecked(true);
    r.MultiRadioPSKStartupMacro[1]->setText("a");
    r.MultiRadioRTTYStartupMacro[1]->setText("b");
    r.MultiRadioCWStartupMacro[1]->setText("c");
    r.MultiRadioPhoneStartupMacro[1]->setText("d");
    r.MultiRadioSorrelinInputSoundcard[1]->setText("hw:1");
    // 1122 lets "DIGU" pass as it stands; with 1121 the switch would choose "RTTY-R", as the
    // version test below shows.
    suitelinks::PSKDDEClient::state().TunewrightVersion = 1122;
    // Start-up has already applied radio 0, so the log is compared with this count and not with 1.
    const qsizetype completeBefore = logTexts().count("MultiRadio.NewTransceiver: complete");

    switchTo("1");
    EXPECT_EQ(config::pttMode(), 3);
    EXPECT_EQ(config::pttPort(), 5);
    // The configuration window's handlers ran and saved them.
    const auto transmitter = [](const char *key) {
        return platform::settingsFor("Morvane").value("Transmitter", key).value_or("<none>");
    };
    EXPECT_EQ(transmitter("PTTMode"), "3");
    EXPECT_EQ(transmitter("PTTPort"), "5");
    EXPECT_EQ(config::cwKeyingMode(), config::CWKeyingMode::WinKey);
    EXPECT_EQ(config::cwKeyerSerialPortList()->currentIndex(), 0);
    EXPECT_TRUE(config::winKeyCheck(config::WinKeyCheck::OutputPort1));
    EXPECT_EQ(config::pskOption(config::PskOption::PSKMode), 4);
    EXPECT_EQ(config::rttyOption(config::RttyOption::EngineMode), 3);
    EXPECT_EQ(modes->currentText(), "DIGU");
    EXPECT_EQ(config::rttyText(config::RttyText::ModeOffset3), "170");
    EXPECT_EQ(config::rttyText(config::RttyText::OptimalOffset1), "2125");
    EXPECT_EQ(config::phoneXcvrMode(), "AM");
    EXPECT_TRUE(config::phonePttEnabled());
    macros::MorvaneMacros &m = macros::MorvaneMacros::instance();
    const char *texts[] = {"a", "b", "c", "d"};
    // The four start-up macros go to consecutive slots from 32: PSK 32, RTTY 33, CW 34 and phone
    // 35. Each must reach both the macro window and the store.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m.MacroContents[std::size_t(32 + i)]->text(), texts[i]);
        EXPECT_EQ(macroStored(32 + i), texts[i]);
    }
    EXPECT_EQ(bytes(decoder), "[Other]\nRXnameid=keep\n[Sorrelin]\nRXid=2\nRXnameid=hw:1\nTXid=1\n");
    EXPECT_FALSE(r.GetXcvrChangeInProgress());
    EXPECT_EQ(logTexts().count("MultiRadio.NewTransceiver: complete"), completeBefore + 1);

    // The FSK control takes the radio's entry with its item data.
    r.MultiRadioRTTYXFSKControl[2]->setCurrentText("COM3");
    // The 7 is set by hand so that copying only the text "COM3" would fail: the live list must
    // take the entry's data too.
    r.MultiRadioRTTYXFSKControl[2]->setItemData(r.MultiRadioRTTYXFSKControl[2]->currentIndex(), 7);
    switchTo("2");
    QComboBox *fsk = config::rttyList(config::RttyList::FSKPort);
    EXPECT_EQ(fsk->currentText(), "COM3");
    EXPECT_EQ(fsk->currentData().toInt(), 7);
}

TEST_F(SwitchTest, TheRttyTransceiverModeFollowsTheApplicationsVersion)
{
    // "AFSK LSB" uses mode list 0. Radios 1 and 2 get the same settings, because a switch to the
    // radio already current does nothing and each case below needs a real switch.
    MultiRadio &r = begin(false);
    QComboBox *modes = config::rttyList(config::RttyList::EngineXcvrMode, 0);
    modes->removeItem(modes->findText("DIGU"));
    r.MultiRadioRTTYModulation[1]->setCurrentText("AFSK LSB");
    r.MultiRadioRTTYXcvrMode[1]->setCurrentText("DIGU");
    r.MultiRadioRTTYModulation[2]->setCurrentText("AFSK LSB");
    r.MultiRadioRTTYXcvrMode[2]->setCurrentText("DIGU");
    struct Case
    {
        qint16 version;
        bool listed;
        const char *radio, *expected;
    };
    // "DIGU" is used only if the version is at least 1122 in these cases and the live list has the
    // entry. 1121 with the entry and 1122 without it both fall back to "RTTY-R"; the last case
    // meets both conditions.
    const Case cases[] = {{1121, true, "1", "RTTY-R"}, {1122, false, "2", "RTTY-R"},
                          {1122, true, "1", "DIGU"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        if (c.listed && modes->findText("DIGU") < 0)
            modes->addItem("DIGU");
        if (!c.listed)
            modes->removeItem(modes->findText("DIGU"));
        // Set back to "LSB" before each switch, so an expected text left over from the case before
        // can't pass for a new choice.
        common::Common::SetCombo(modes, "LSB");
        suitelinks::PSKDDEClient::state().TunewrightVersion = c.version;
        switchTo(c.radio);
        EXPECT_EQ(modes->currentText(), c.expected);
    }
}

TEST_F(SwitchTest, CwKeyingTextsCompareInLowerCase)
{
    MultiRadio &r = begin(false);
    // Starts from a different mode, so PTTPortDTR can only come from the switch.
    config::setCwKeyingMode(config::CWKeyingMode::SerialPortRTS);
    r.MultiRadioCWKeying[1]->setCurrentText("PTT port DTR");
    switchTo("1");
    EXPECT_EQ(config::cwKeyingMode(), config::CWKeyingMode::PTTPortDTR);
    // An empty text matches no keying mode, so the switch leaves the live one alone: PTTPortDTR
    // from radio 1 stays in force for radio 2.
    r.MultiRadioCWKeying[2]->setCurrentIndex(0); // the empty entry
    switchTo("2");
    EXPECT_EQ(config::cwKeyingMode(), config::CWKeyingMode::PTTPortDTR);
}

TEST_F(SwitchTest, AnUnlistedFskEntryStillAppliesPhoneAndMacros)
{
    // Stored before the window loads, so the list has no such entry and the box ends at index -1.
    // Phone and macros must still be applied when there is no FSK entry to copy.
    store("RTTYFSKControl2", "TINYFSK");
    store("PhoneXcvrMode2", "FM");
    store("PSKStartupMacro2", "hello");
    MultiRadio &r = begin();
    EXPECT_EQ(r.MultiRadioRTTYXFSKControl[2]->currentIndex(), -1);
    const QString fskBefore = config::rttyList(config::RttyList::FSKPort)->currentText();
    switchTo("2");
    EXPECT_EQ(config::phoneXcvrMode(), "FM");
    EXPECT_EQ(macros::MorvaneMacros::instance().MacroContents[32]->text(), "hello");
    EXPECT_EQ(config::rttyList(config::RttyList::FSKPort)->currentText(), fskBefore);
    EXPECT_TRUE(logTexts().filter("program error").isEmpty());
}

TEST_F(SwitchTest, AMissingDecoderLineLeavesItsFileAlone)
{
    MultiRadio &r = begin(false);
    // Without an RXnameid line there is nothing to replace, and none is added; comparing the bytes
    // also shows that the line ends stay as they were.
    const QByteArray content = "[Sorrelin]\r\nRXid=2\r\n";
    const QString decoder = decoderFile("sorrelin", content);
    r.MultiRadioSorrelinInputSoundcard[1]->setText("hw:1");
    switchTo("1");
    EXPECT_EQ(bytes(decoder), content);
}

// An empty decoder box names no card: switching to its radio leaves the
// decoder's card as the last radio set it, and nothing stored changes.
TEST_F(SwitchTest, AnEmptyDecoderBoxLeavesTheDecodersCardAlone)
{
    store("SorrelinInputSoundcard1", "hw:1");
    MultiRadio &r = begin(false);
    const QString decoder = decoderFile("sorrelin", "[Sorrelin]\nRXid=2\nRXnameid=Line In\n");
    ASSERT_EQ(r.MultiRadioSorrelinInputSoundcard[1]->text(), "hw:1");
    ASSERT_EQ(r.MultiRadioSorrelinInputSoundcard[2]->text(), "");
    const QByteArray radio1 = "[Sorrelin]\nRXid=2\nRXnameid=hw:1\n";
    // The first visit to radio 1 writes "hw:1", and radio 2 with its empty box must leave it. The
    // second round shows that returning to radio 1 still finds its own text, not one emptied by
    // the visit to radio 2.
    for (const char *radio : {"1", "2", "1", "2"}) {
        SCOPED_TRACE(radio);
        switchTo(radio);
        EXPECT_EQ(bytes(decoder), radio1);
    }
    // The new store below reads the file from disk, so pending changes must be written first.
    ASSERT_TRUE(platform::flushSettings());
    platform::SettingsStore afterRestart(platform::settingsFilePath("Morvane"));
    EXPECT_EQ(afterRestart.value("MultiRadio", "SorrelinInputSoundcard1"), "hw:1");
    // A key that was never written and one stored as empty text both pass.
    EXPECT_EQ(afterRestart.value("MultiRadio", "SorrelinInputSoundcard2").value_or(""), "");
}

// The radio's RTTY offsets end their typing within the RTTY tab's ranges,
// and what the box then shows is what is stored.
TEST_F(MultiRadioTest, TheRadiosRttyOffsetsKeepTheirRanges)
{
    startIn("0");
    MultiRadio &r = MultiRadio::instance();
    r.show();
    r.activateWindow();
    // Typing ends when a box loses the focus, and focus changes reach widgets only in an active
    // window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&r, platform::testing::kEventLimitMs));
    QLineEdit *mark = r.MultiRadioRTTYMarkOffset[1];
    QLineEdit *optimal = r.MultiRadioRTTYOptimalOffset[1];
    struct Case
    {
        QLineEdit *box;
        const char *typed, *shown, *key;
    };
    // Numbers outside a range move to its nearer end: -99999 to -4000 and 99999 to 3500. The rows
    // depend on their order: "abc" is typed into the box that the row before left at 3500. An
    // emptied mark offset stays empty.
    const Case cases[] = {
        {mark, "-99999", "-4000", "RTTYMarkOffset1"},
        {mark, "", "", "RTTYMarkOffset1"},
        {optimal, "99999", "3500", "RTTYOptimalOffset1"},
        {optimal, "abc", "3500", "RTTYOptimalOffset1"},
        {optimal, "2125", "2125", "RTTYOptimalOffset1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        c.box->setFocus();
        // Select and Backspace empty the box first, so that the row with no text to type still
        // makes an edit.
        c.box->selectAll();
        QTest::keyClick(c.box, Qt::Key_Backspace);
        QTest::keyClicks(c.box, c.typed);
        // Moving the focus to another radio's box ends the typing, and only then are the shown and
        // stored texts compared.
        r.MultiRadioRTTYMarkOffset[2]->setFocus();
        EXPECT_EQ(c.box->text(), c.shown);
        EXPECT_EQ(stored(c.key), c.shown);
    }
}

// Radio 0: "In A"/"Out A", RTS on port 3; radio 1: "In B"/"Out B", DTR on
// port 5; radio 2: "In A"/"Out B", RTS and DTR on port 7.
namespace {

class SoundCardSwitchTest : public SwitchTest
{
protected:
    static std::unique_ptr<platform::FakeAudioHost> twoCards()
    {
        auto host = std::make_unique<platform::FakeAudioHost>();
        // List order gives the card numbers seen in the engine calls: "In B" and "Out B" are both
        // number 1.
        host->inputs = {"In A", "In B"};
        host->outputs = {"Out A", "Out B"};
        return host;
    }
    // Outlives the windows, which go in the tear-down.
    platform::AudioDevices devices{twoCards()};
};

} // namespace

TEST_F(SoundCardSwitchTest, TheEngineNeverSeesTwoRadiosAtOnce)
{
    // Must come before begin(), which makes the windows, so that their sound card lists are filled
    // from these devices and the stored names are found.
    pskengine::setProcessDevices(&devices);
    const char *radios[][4] = {{"In A", "Out A", "RTS", "com3"},
                               {"In B", "Out B", "DTR", "com5"},
                               {"In A", "Out B", "RTS + DTR", "com7"}};
    for (int n = 0; n < 3; ++n) {
        const QString k = QString::number(n);
        store("InputSoundcard" + k, radios[n][0]);
        store("PSKRTTYOutputSoundcard" + k, radios[n][1]);
        store("PTTMode" + k, radios[n][2]);
        store("PTTPort" + k, radios[n][3]);
    }
    MultiRadio &r = begin(false);
    ASSERT_EQ(config::pttPort(), 3);
    ASSERT_EQ(config::soundList(config::SoundList::PskRttyInput)->currentText(), "In A");

    // Drops the calls of start-up, so the list holds only what the switch does.
    engine.calls.clear();
    report("1");
    // Radio 2 is reported while the re-entry lets pending events run.
    xcvr->pushItem("DDEServer", "CurrentXcvr", "2");
    r.CurrentXcvrChangeTimer_Timer();
    const QStringList calls = engine.calls;
    const qsizetype stop = calls.indexOf("fnStopSoundCard");
    ASSERT_GE(stop, 0) << calls.join('\n').toStdString();
    const QStringList starts = calls.filter("fnStartRXTXSoundCard");
    ASSERT_EQ(starts.size(), 1) << calls.join('\n').toStdString();
    const qsizetype start = calls.indexOf(starts[0]);
    // Between stopping the old card and starting the new one there is exactly one call, which
    // gives up port 3. Port 5 must not appear yet, and no second start may follow.
    EXPECT_EQ(calls.mid(stop + 1, start - stop - 1), QStringList{"fnSetComPort 3 0"});
    EXPECT_TRUE(starts[0].contains(" 1 1 ")) << starts[0].toStdString(); // B's numbers
    EXPECT_TRUE(calls.mid(start).contains("fnSetComPort 5 2")) << calls.join('\n').toStdString();
    // The second number is the PTT mode. "5 1" would be the new port with the old radio's RTS and
    // "3 2" the old port with the new radio's DTR: a mixture of two radios that the engine must
    // not see.
    EXPECT_FALSE(calls.contains("fnSetComPort 5 1"));
    EXPECT_FALSE(calls.contains("fnSetComPort 3 2"));
    EXPECT_EQ(r.GetCurrentTransceiver(), 1);
    EXPECT_EQ(config::pttPort(), 5);
    // Radio 2, reported during the switch to 1, does not cut into it. It only arms the timer
    // again, and the next tick applies it.
    EXPECT_TRUE(r.CurrentXcvrChangeTimer.isActive());

    r.CurrentXcvrChangeTimer_Timer();
    EXPECT_EQ(r.GetCurrentTransceiver(), 2);
    EXPECT_EQ(config::pttMode(), 3);
    // Radio 2 shares its input with radio 0 and its output with radio 1, so both lists must be set
    // from its own entries: mode 3, port 7, "In A" and "Out B".
    EXPECT_EQ(config::pttPort(), 7);
    EXPECT_EQ(config::soundList(config::SoundList::PskRttyInput)->currentText(), "In A");
    EXPECT_EQ(config::soundList(config::SoundList::PskRttyOutput)->currentText(), "Out B");
}

// Each tab as the operator sees it: nothing overlaps or sticks out of the
// window, and every caption is there. MORVANE_GRAB_DIR keeps a picture of each.
TEST_F(MultiRadioTest, EveryTabIsLaidOutWithItsCaptions)
{
    startIn("0");
    MultiRadio &r = MultiRadio::instance();
    r.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&r, platform::testing::kEventLimitMs));
    // One list per tab, in tab order. "&&" is how Qt writes a plain ampersand in a caption, and
    // text() returns it in that form.
    const QStringList captions[] = {
        {"Enabled"},
        {"Radio", "Mode", "Port", "1", "2", "3", "4"},
        {"PSK && RTTY Reception", "Sorrelin Reception", "PSK && RTTY Transmission",
         "Phone Transmission", "Set"},
        {"PSK startup macros", "RTTY startup macros", "CW startup macros", "Phone startup macros"},
        {"Radio", "Xcvr Mode"},
        {"Modulation", "Xcvr Mode", "Mark Offset", "Optimal Offset", "FSK Control", "Update"},
        {"Mode", "Serial Port", "WinKey Output Port 1", "WinKey Output Port 2"},
        {"Xcvr Mode", "Assert PTT"},
    };
    const auto text = [](const QWidget *w) {
        if (auto *b = qobject_cast<const QAbstractButton *>(w))
            return b->text();
        if (auto *l = qobject_cast<const QLabel *>(w))
            return l->text();
        if (auto *g = qobject_cast<const QGroupBox *>(w))
            return g->title();
        // A widget without a caption gives its class name, so a failure message still tells which
        // kind of widget is meant.
        return QString::fromLatin1(w->metaObject()->className());
    };
    const QByteArray grabs = qgetenv("MORVANE_GRAB_DIR");
    // Guards the index into captions below: a tab without a list of its own would read past the
    // end.
    ASSERT_EQ(r.MultiRadioTab->count(), int(std::size(captions)));
    for (int tab = 0; tab < r.MultiRadioTab->count(); ++tab) {
        SCOPED_TRACE(r.MultiRadioTab->tabText(tab).toStdString());
        r.MultiRadioTab->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        QWidget *page = r.MultiRadioTab->currentWidget();
        QStringList shownTexts;
        // geometry() is relative to the parent, so only widgets with the same parent can be
        // compared. The page and each group box are therefore checked separately.
        QList<QWidget *> holders{page};
        for (QGroupBox *frame : page->findChildren<QGroupBox *>())
            holders << frame;
        for (QWidget *holder : holders) {
            QList<QWidget *> shown;
            for (QWidget *child : holder->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                if (child->isVisible())
                    shown << child;
            }
            for (qsizetype i = 0; i < shown.size(); ++i) {
                // Starting at i + 1 takes each pair once and never compares a widget with itself:
                // 4 widgets give 6 pairs.
                for (qsizetype j = i + 1; j < shown.size(); ++j)
                    EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                        << text(shown[i]).toStdString() << " / " << text(shown[j]).toStdString();
            }
        }
        for (QWidget *w : page->findChildren<QWidget *>()) {
            if (!w->isVisible())
                continue;
            // The position is translated to window coordinates first, since a nested widget can
            // fit its own frame and still stick out of the window.
            const QRect inWindow(w->mapTo(&r, QPoint(0, 0)), w->size());
            EXPECT_TRUE(r.rect().contains(inWindow)) << text(w).toStdString();
            shownTexts << text(w);
        }
        for (const QString &caption : captions[tab])
            EXPECT_TRUE(shownTexts.contains(caption)) << caption.toStdString();
        // With the variable unset the array is empty and no picture is written, so normal runs
        // leave no files.
        if (!grabs.isEmpty())
            r.grab().save(QStringLiteral("%1/multiradio_tab_%2.png")
                              .arg(QString::fromLocal8Bit(grabs))
                              .arg(tab));
    }
}

TEST_F(SwitchTest, TheRadiosModeChoosesTheModeEntered)
{
    MultiRadio &r = begin(false);
    // Maps the mode that the application reports as "RTTY" to the program's RTTY mode; the mode
    // pushed below is looked up through this setting.
    config::setOpModeSelection(4, "RTTY"); // the transceiver's RTTY mode row
    r.MultiRadioPhoneXcvrMode[1]->setCurrentText("FM");
    report("1");
    xcvr->pushItem("DDEServer", "RadioMode", "RTTY");
    // Delivers the pushed radio and mode before the tick, which must find both in place.
    QCoreApplication::processEvents();
    ASSERT_TRUE(r.CurrentXcvrChangeTimer.isActive());
    platform::CallJournal::Clear();
    r.CurrentXcvrChangeTimer_Timer();
    MorvaneMain &main = MorvaneMain::instance();
    EXPECT_TRUE(main.modes.isMode(1));
    EXPECT_EQ(main.GetCurrentMode(), 1);
    // The old mode is stopped, the radio applied, and then RTTY is started instead of PSK: one
    // tick changes both radio and mode.
    EXPECT_TRUE(inOrder(journal(), {kPskStopped, "MultiRadio.NewTransceiver", "RTTYXcvr.Enable"}))
        << journal().join('\n').toStdString();
    EXPECT_EQ(config::phoneXcvrMode(), "FM");
}

TEST_F(MultiRadioTest, ATickBeforeStartUpEndsDoesNothing)
{
    store("Enabled", "1");
    transceiver("2");
    // Both start values differ from the expected -1 and 0, so the checks fail if the action never
    // runs.
    qint16 radioAfterTick = 0;
    qsizetype appliedAtTick = -1;
    // Runs while start-up is initialising the window. Multiple radios are on and radio 2 is
    // reported, so only the unfinished start-up can hold this tick back.
    platform::CallJournal::SetAction("MultiRadio.Initialize", [&] {
        MultiRadio &r = MultiRadio::instance();
        r.CurrentXcvrChangeTimer_Timer();
        radioAfterTick = r.GetCurrentTransceiver();
        appliedAtTick = journal().count("MultiRadio.NewTransceiver");
    });
    startIn("0");
    // The action refers to locals of this body, so it is removed before they go.
    platform::CallJournal::ClearActions();
    EXPECT_EQ(radioAfterTick, -1);
    EXPECT_EQ(appliedAtTick, 0);
    EXPECT_EQ(MultiRadio::instance().GetCurrentTransceiver(), 2); // the start-up's own apply
}
