#include "common/Combos.h"
#include "config/LiveSettings.h"
#include "macros/MorvaneMacros.h"
#include "multiradio/MultiRadio.h"
#include "platform/AppFolders.h"
#include "platform/SettingsStore.h"
#include "psk/PskFixture.h"
#include "suitelinks/DDEClient.h"
#include "suitelinks/PSKDDEClient.h"

#include <QCheckBox>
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

class MultiRadioTest : public PskTest
{
protected:
    static QString stored(const QString &key)
    {
        return platform::settingsFor("Morvane").value("MultiRadio", key).value_or("<none>");
    }
    static void store(const QString &key, const QString &value)
    {
        platform::settingsFor("Morvane").setValue("MultiRadio", key, value);
    }
    // The transceiver-control application reporting radio `current`.
    platform::FakePartner &transceiver(const char *current)
    {
        platform::FakePartner &p = addTransceiver();
        p.setItem("DDEServer", "CurrentXcvr", current);
        // A mode no operating mode is chosen for: the stored mode starts.
        p.setItem("DDEServer", "RadioMode", "USB");
        return p;
    }
    // A decoder program listed and chosen, with its settings file holding `content`.
    static QString decoderFile(const QString &program, const QByteArray &content)
    {
        QComboBox *selector = config::rttyList(config::RttyList::Sorrelin);
        selector->addItem(program);
        selector->setCurrentIndex(selector->count() - 1);
        const QString path = platform::programIniPath(program);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    static QByteArray bytes(const QString &path)
    {
        QFile f(path);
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
    EXPECT_EQ(stored("CWWK23"), "1");

    r.show();
    r.close();
    EXPECT_EQ(MultiRadio::loaded(), &r);
    EXPECT_FALSE(r.isVisible());
    r.show();
    EXPECT_EQ(r.MultiRadioPTTMode[2]->currentText(), "DTR");
    EXPECT_EQ(r.MultiRadioRTTYMarkOffset[0]->text(), "21");
    EXPECT_EQ(journal().count("MultiRadio.Form_Load"), 1);
    // A stored text no longer listed: no entry, and the key stays.
    store("InputSoundcard1", "Gone Card");
    MultiRadio::unload();
    MultiRadio &again = MultiRadio::instance();
    EXPECT_EQ(again.MultiRadioInputSoundcard[1]->currentIndex(), -1);
    EXPECT_EQ(stored("InputSoundcard1"), "Gone Card");
}

TEST_F(MultiRadioTest, SetTakesTheDecodersInputDevice)
{
    startIn("0");
    MultiRadio &r = MultiRadio::instance();
    decoderFile("sorrelin", "[Sorrelin]\r\nRXid=1\r\nRXnameid=USB Audio CODEC\r\n");
    r.SetSorrelinInputSoundcard[1]->click();
    EXPECT_EQ(r.MultiRadioSorrelinInputSoundcard[1]->text(), "USB Audio CODEC");
    EXPECT_EQ(stored("SorrelinInputSoundcard1"), "USB Audio CODEC");
    EXPECT_TRUE(r.MultiRadioSorrelinInputSoundcard[1]->isReadOnly());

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
    platform::FakePartner &xcvr = transceiver("0");
    startIn("0");
    MultiRadio &r = MultiRadio::instance();
    ASSERT_TRUE(suitelinks::PSKDDEClient::ServerConnected(0));
    EXPECT_EQ(r.GetCurrentTransceiver(), 0);
    for (const char *radio : {"1", "2", "1", "2"}) {
        r.CurrentXcvrChangeTimer.stop();
        xcvr.pushItem("DDEServer", "CurrentXcvr", radio);
        QCoreApplication::processEvents();
        EXPECT_TRUE(r.CurrentXcvrChangeTimer.isActive()) << radio;
        EXPECT_EQ(r.CurrentXcvrChangeTimer.interval(), 2000);
    }
    platform::CallJournal::Clear();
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
    for (const char *report : {"-1", "x"}) {
        xcvr.pushItem("DDEServer", "CurrentXcvr", report);
        QCoreApplication::processEvents();
        platform::CallJournal::Clear();
        r.CurrentXcvrChangeTimer_Timer();
        EXPECT_EQ(r.GetCurrentTransceiver(), 2) << report;
        EXPECT_FALSE(r.GetXcvrChangeInProgress());
        EXPECT_EQ(journal().count("MultiRadio.NewTransceiver"), 0);
    }
    xcvr.pushItem("DDEServer", "CurrentXcvr", "2");
    QCoreApplication::processEvents();
    r.CurrentXcvrChangeTimer_Timer();
    EXPECT_EQ(r.GetPrevTransceiver(), 0);
    xcvr.pushItem("DDEServer", "CurrentXcvr", "3");
    QCoreApplication::processEvents();
    r.CurrentXcvrChangeTimer_Timer();
    EXPECT_EQ(r.GetCurrentTransceiver(), 3);
    EXPECT_EQ(r.GetPrevTransceiver(), 2);
}

TEST_F(MultiRadioTest, NoTickActsWithoutTheApplicationOrBeforeStartUpEnds)
{
    store("Enabled", "1");
    startIn("0"); // no transceiver-control application
    MultiRadio &r = MultiRadio::instance();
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
    EXPECT_EQ(r.GetPrevTransceiver(), -1);
    EXPECT_FALSE(r.GetXcvrChangeInProgress());
    EXPECT_EQ(config::phoneXcvrMode(), "AM");
    EXPECT_TRUE(inOrder(journal(), {"MultiRadio.Initialize", "MultiRadio.NewTransceiver",
                                    kPskStarted}))
        << journal().join('\n').toStdString();
}

TEST_F(MultiRadioTest, StartUpWithoutMultipleRadiosAppliesNothing)
{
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
    platform::FakePartner &xcvr = transceiver("1");
    startIn("0", false, true);
    MultiRadio &r = MultiRadio::instance();
    xcvr.pushItem("DDEServer", "CurrentXcvr", "4");
    QCoreApplication::processEvents();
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
