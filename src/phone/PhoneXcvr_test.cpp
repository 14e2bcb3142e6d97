#include "config/LiveSettings.h"
#include "logging/OutgoingSpot.h"
#include "mainwindow/MainWindowFixture.h"
#include "phone/PhonePanel.h"
#include "phone/PhoneXcvr.h"
#include "suitelinks/DDEClient.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {

using mainwindow::MorvaneMain;
namespace PhoneXcvr = phone::PhoneXcvr;

class PhoneXcvrTest : public MainWindowTest
{
protected:
    // Started in Phone with debugging on; the transceiver, when added
    // before, is connected and takes commands.
    MorvaneMain &startPhone()
    {
        setGeneral("Mode", "4");
        setGeneral("Debug", "1");
        return start();
    }

    static QStringList sent(platform::FakePartner &partner, const char *command)
    {
        return partner.executes().filter(QString::fromLatin1(command));
    }
};

TEST_F(PhoneXcvrTest, LabelsShowTheShiftedFrequenciesAndPublishTheReceiveOne)
{
    struct Case
    {
        const char *mode, *offset, *receive, *qso, *receiveLabel, *transmitLabel;
    };
    constexpr Case kCases[] = {
        {"SSB", "1500", "14200", "14200", "14,198.500", "14,198.500"},
        {"SSB", "1500", "7100", "7100", "7,101.500", "7,101.500"},
        {"AM", "1500", "14200", "14200", "14,201.500", "14,201.500"},
        {"SSB", "", "14200", "14200", "14,200.000", "14,200.000"},
        {"SSB", "abc", "14200", "14200", "14,200.000", "14,200.000"},
        {"SSB", "1500", "7100", "14200", "7,101.500", "14,201.500"},
    };
    MorvaneMain &main = startPhone();
    for (const Case &c : kCases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.offset + " " + c.receive + " " + c.qso);
        config::selectPhoneXcvrMode(QString::fromLatin1(c.mode));
        config::setPhoneOffset(QString::fromLatin1(c.offset));
        main.frequency.XCVR_RXFreq->setText(QString::fromLatin1(c.receive));
        main.frequency.QSOFrequency->setText(QString::fromLatin1(c.qso));
        PhoneXcvr::UpdateReceiveFrequency();
        EXPECT_EQ(main.phone().PhoneReceiveFreq->text(), c.receiveLabel);
        EXPECT_EQ(main.phone().PhoneTransmitFreq->text(), c.transmitLabel);
    }

    config::selectPhoneXcvrMode("SSB");
    config::setPhoneOffset("1500");
    main.frequency.XCVR_RXFreq->setText("14200");
    main.frequency.QSOFrequency->setText("14200");
    PhoneXcvr::UpdateReceiveFrequency();
    suitelinks::DDEServer *server = suitelinks::DDEServer::loaded();
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->RXFreq->text(), "14.1985");
    EXPECT_EQ(logging::OutgoingSpot::instance().Freq->text(), "14,198.5");
    EXPECT_EQ(main.PhoneReceiveFrame->title(), "Phone receive (SSB)");

    // "0" publishes nothing, nor does any label outside Phone.
    server->RXFreq->setText("1.0");
    main.phone().setFrequencyCaption(main.phone().PhoneReceiveFreq, "0");
    EXPECT_EQ(server->RXFreq->text(), "1.0");
    main.modes.setMode(common::OperatingMode::PSK31);
    main.phone().setFrequencyCaption(main.phone().PhoneReceiveFreq, "7,000.000");
    EXPECT_EQ(server->RXFreq->text(), "1.0");
}

TEST_F(PhoneXcvrTest, SpotsMoveTheBoxesAndCommandTheTransceiver)
{
    platform::FakePartner &transceiver = addTransceiver();
    MorvaneMain &main = startPhone();
    ASSERT_TRUE(suitelinks::PSKDDEClient::ServerConnected(0));
    config::setPhoneOffset("1500");

    PhoneXcvr::SetFreqMode("USB", "14250", "0");
    EXPECT_EQ(main.frequency.QSOFrequency->text(), "14248.5");
    EXPECT_EQ(main.frequency.XCVR_RXFreq->text(), "14248.5");
    EXPECT_EQ(sent(transceiver, "14248.5").size(), 1);
    EXPECT_TRUE(sent(transceiver, "split").isEmpty());
    EXPECT_EQ(config::phoneXcvrMode(), "SSB");

    PhoneXcvr::SetFreqMode("USB", "14250", "14255");
    EXPECT_EQ(main.frequency.XCVR_RXFreq->text(), "14255.0");
    EXPECT_FALSE(sent(transceiver, "14255").isEmpty());

    PhoneXcvr::SetFreqMode("AM", "14250", "");
    EXPECT_EQ(main.frequency.QSOFrequency->text(), "14251.5");
    EXPECT_EQ(config::phoneXcvrMode(), "AM");
    EXPECT_EQ(main.PhoneReceiveFrame->title(), "Phone receive (AM)");

    const QStringList before = transceiver.executes();
    const QString qso = main.frequency.QSOFrequency->text();
    PhoneXcvr::SetFreqMode("CW", "abc", "");
    EXPECT_EQ(transceiver.executes(), before);
    EXPECT_EQ(main.frequency.QSOFrequency->text(), qso);

    PhoneXcvr::SetFreqMode("USB", "abc", "");
    EXPECT_EQ(transceiver.executes(), before);
    EXPECT_EQ(logTexts().filter("PhoneXcvr.SetFreqMode, thePhoneMode = USB, theFreq = abc").size(),
              1);
}

TEST_F(PhoneXcvrTest, ReportedModesSelectThePhoneModeAndSsbSendsTheBandsSideband)
{
    platform::FakePartner &transceiver = addTransceiver();
    MorvaneMain &main = startPhone();
    ASSERT_TRUE(suitelinks::PSKDDEClient::ServerConnected(0));

    struct Case
    {
        const char *radio, *selected;
    };
    constexpr Case kCases[] = {{"FM-N", "FM"}, {"AMS", "AM"}, {"lsb", "SSB"}, {"USB-D", "SSB"}};
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.radio);
        suitelinks::DDEClient::instance().RadioMode.setText(QString::fromLatin1(c.radio));
        PhoneXcvr::UpdateXCVRPhoneMode();
        EXPECT_EQ(config::phoneXcvrMode(), c.selected);
    }

    suitelinks::DDEClient::instance().RadioMode.setText("AM");
    struct Send
    {
        const char *freq, *mode;
    };
    for (const Send &s : {Send{"7100", "LSB"}, Send{"14200", "USB"}, Send{"abc", "LSB"}}) {
        SCOPED_TRACE(s.freq);
        main.frequency.FreqCombo->setEditText(QString::fromLatin1(s.freq));
        const qsizetype before = sent(transceiver, s.mode).size();
        PhoneXcvr::NewXcvrMode();
        EXPECT_EQ(sent(transceiver, s.mode).size(), before + 1);
    }
    EXPECT_EQ(platform::settingsFor("Morvane").value("Phone", "XcvrMode", ""), "SSB");
}

} // namespace
