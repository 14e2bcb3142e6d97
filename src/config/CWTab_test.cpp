#include "config/LiveSettings.h"
#include "config/SetupFixture.h"
#include "cw/CWXcvr.h"
#include "cw/ParallelPortBase.h"
#include "cw/WinKeyCommands.h"
#include "cw/WinKeyModule.h"
#include "platform/FakeParallelPort.h"
#include "platform/FakeSerialPort.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalBlocker>

namespace {

using config::MorvaneSetup;

class CWTabTest : public SetupTest
{
protected:
    MorvaneSetup &loadCw()
    {
        setGeneral("Debug", "1");
        return load();
    }

    static QString cw(const QString &key)
    {
        return platform::settingsFor("Morvane").value("CW", key).value_or("(missing)");
    }

    static void setCw(const QString &key, const QString &value)
    {
        platform::settingsFor("Morvane").setValue("CW", key, value);
    }

    // The message boxes shown since the last call, as "title: text".
    QStringList newMessages()
    {
        QStringList texts;
        for (const auto &asked : prompts.asked().mid(m_seen))
            texts << asked.title + ": " + asked.text;
        m_seen = prompts.asked().size();
        return texts;
    }

    qsizetype m_seen = 0;
};

TEST_F(CWTabTest, StartUpLoadsTheTabAndAppliesTheKeyingModeOnce)
{
    setCw("CWWeight1", "1"); // below the dash's minimum
    setCw("CWPTTLead", "40");
    setCw("CWPTTEnable", "0");
    setCw("CWKeyingMode", "6");
    setCw("XcvrMode", "cw-r");
    MorvaneSetup &setup = loadCw();

    EXPECT_EQ(setup.CWWeight[0]->text(), "1");
    EXPECT_EQ(setup.CWWeight[1]->text(), "2");
    EXPECT_EQ(setup.CWWeight[4]->text(), "7");
    EXPECT_EQ(cw("CWWeight1"), "2");
    EXPECT_EQ(setup.CWPTTOffsets[0]->text(), "40");
    EXPECT_EQ(setup.CWPTTOffsets[1]->text(), "100");
    EXPECT_FALSE(setup.CWPTTOffsets[0]->isEnabled());
    EXPECT_EQ(setup.CWXcvrModeCombo->currentText(), "CW-R");
    EXPECT_TRUE(setup.CWKeyingMode[6]->isChecked());
    // The keying handler ran under the flag and took its short path.
    EXPECT_TRUE(logTexts().contains(
        "MorvaneSetup.CWKeyingMode_Click: terminating with IgnoreCWSettingChange = true"));
    EXPECT_FALSE(logTexts().contains(
        "MorvaneSetup.CWKeyingMode_Click: initiating CWXcvr.UpdateCWKeyingMode"));
    EXPECT_FALSE(setup.CWEngineConfigFrame[1]->isEnabled());
    EXPECT_FALSE(cw::CWXcvr::GetIgnoreCWSettingChange());
    EXPECT_EQ(journal().count("CWXcvr.Initialize"), 1);
}

TEST_F(CWTabTest, WeightsAreNormalisedAndSavedAndWinKeyHoldsTheWordSpaceToSixOrSeven)
{
    MorvaneSetup &setup = loadCw();
    struct Case
    {
        const char *name;
        config::CWKeyingMode keying;
        qint16 box;
        const char *input; // "+" and "-" click the buttons
        const char *after;
    };
    using K = config::CWKeyingMode;
    const Case cases[] = {
        {"dash emptied", K::SerialPortRTS, 1, "", "3"},
        {"dash below its minimum", K::SerialPortRTS, 1, "0", "2"},
        {"word space +", K::WinKey, 4, "+", "7"},
        {"word space -", K::WinKey, 4, "-", "6"},
        {"word space 9", K::WinKey, 4, "9", "7"},
        {"word space 5", K::WinKey, 4, "5", "6"},
        {"word space emptied", K::WinKey, 4, "", "7"},
        {"dot +", K::SerialPortRTS, 0, "+", "2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        config::setCwKeyingMode(c.keying);
        QLineEdit *box = setup.CWWeight[std::size_t(c.box)];
        const QString input = QString::fromLatin1(c.input);
        if (input == "+")
            setup.WeightUpCmd[std::size_t(c.box)]->click();
        else if (input == "-")
            setup.WeightDownCmd[std::size_t(c.box)]->click();
        else
            box->setText(input);
        EXPECT_EQ(box->text(), c.after);
        EXPECT_EQ(cw(QStringLiteral("CWWeight%1").arg(c.box)), c.after);
    }
    EXPECT_TRUE(errorsOf("MorvaneSetup.CWWeight_Change").isEmpty());

    config::setCwKeyingMode(K::WinKey);
    for (std::size_t i : {2, 3}) {
        EXPECT_FALSE(setup.CWWeight[i]->isEnabled());
        EXPECT_FALSE(setup.WeightUpCmd[i]->isEnabled());
        EXPECT_FALSE(setup.WeightDownCmd[i]->isEnabled());
    }
    config::setCwKeyingMode(K::SerialPortDTR);
    EXPECT_TRUE(setup.CWWeight[2]->isEnabled());
}

TEST_F(CWTabTest, PttTimesStepWithinRangeSaveAsTypedAndFollowTheBox)
{
    MorvaneSetup &setup = loadCw();
    QLineEdit *lead = setup.CWPTTOffsets[0];
    lead->setText("0");
    setup.CWPTTOffsetsDownCmd[0]->click();
    EXPECT_EQ(lead->text(), "0");
    lead->setText("abc");
    EXPECT_EQ(cw("CWPTTLead"), "abc");
    setup.CWPTTOffsetsUpCmd[0]->click();
    EXPECT_EQ(lead->text(), "2");
    lead->setText("abc");
    setup.CWPTTOffsetsDownCmd[0]->click();
    EXPECT_EQ(lead->text(), "0");
    setup.CWPTTOffsets[1]->setText("250");
    EXPECT_EQ(cw("CWPTTLag"), "250");
    EXPECT_EQ(cw("CWPTTLead"), "0");

    setup.CWPTTEnableCheck->setChecked(false);
    EXPECT_EQ(cw("CWPTTEnable"), "0");
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_FALSE(setup.CWPTTOffsets[i]->isEnabled());
        EXPECT_FALSE(setup.CWPTTOffsetsUpCmd[i]->isEnabled());
        EXPECT_FALSE(setup.CWPTTOffsetsDownCmd[i]->isEnabled());
    }
    QCheckBox *mirror = mainwindow::MorvaneMain::instance().MainCWPTTCheck;
    EXPECT_FALSE(mirror->isChecked());
    mirror->setChecked(true);
    EXPECT_TRUE(setup.CWPTTEnableCheck->isChecked());
    EXPECT_TRUE(setup.CWPTTOffsets[0]->isEnabled());
}

TEST_F(CWTabTest, KeyingModesEnableTheFramesTheyUse)
{
    MorvaneSetup &setup = loadCw();
    QCheckBox *mirror = mainwindow::MorvaneMain::instance().MainCWPTTCheck;
    using K = config::CWKeyingMode;
    for (K path : {K::XcvrCtrlApp, K::ExternalModem}) {
        SCOPED_TRACE(int(path));
        setup.CWPTTEnableCheck->setChecked(true);
        config::setCwKeyingMode(path);
        EXPECT_FALSE(setup.CWPTTEnableCheck->isChecked());
        EXPECT_FALSE(setup.CWPTTEnableCheck->isEnabled());
        EXPECT_FALSE(mirror->isChecked());
        EXPECT_FALSE(mirror->isEnabled());
        EXPECT_EQ(cw("CWKeyingMode"), QString::number(int(path)));
        config::setCwKeyingMode(K::SerialPortRTS);
        EXPECT_TRUE(setup.CWPTTEnableCheck->isEnabled());
        EXPECT_TRUE(mirror->isEnabled());
        EXPECT_FALSE(setup.CWPTTEnableCheck->isChecked());
    }
    config::setCwKeyingMode(K::ExternalModem);
    EXPECT_FALSE(setup.CWEngineConfigFrame[0]->isEnabled());
    EXPECT_FALSE(setup.CWEngineConfigFrame[1]->isEnabled());
    config::setCwKeyingMode(K::XcvrCtrlApp);
    EXPECT_TRUE(setup.CWEngineConfigFrame[0]->isEnabled());
    EXPECT_TRUE(setup.CWEngineConfigFrame[1]->isEnabled());
    EXPECT_TRUE(logTexts().contains(
        "MorvaneSetup.CWKeyingMode_Click: initiating CWXcvr.UpdateCWKeyingMode"));

    // Parallel keying alone uses the parallel controls.
    config::setCwKeyingMode(K::ParallelPort);
    EXPECT_TRUE(setup.CWKeyerParallelPortCombo->isEnabled());
    EXPECT_TRUE(setup.CWKeyerParallelPortSignal->isEnabled());
    EXPECT_EQ(setup.CWKeyerSerialPort->currentIndex(), -1);
    config::setCwKeyingMode(K::SerialPortDTR);
    EXPECT_FALSE(setup.CWKeyerParallelPortCombo->isEnabled());
}

TEST_F(CWTabTest, ACwPortThatIsThePttPortIsNotOpenedAndWarns)
{
    // Every port's backend, whichever window owns it.
    std::vector<platform::FakeSerialPort *> ports;
    platform::installSerialBackendFactory([&ports] {
        auto port = std::make_unique<platform::FakeSerialPort>();
        ports.push_back(port.get());
        return port;
    });
    auto opens = [&ports] {
        QStringList texts;
        for (platform::FakeSerialPort *port : ports)
            texts += port->calls.filter(QRegularExpression("^open "));
        return texts;
    };
    MorvaneSetup &setup = loadCw();
    setup.XmitPTTPortSel->setCurrentIndex(3);
    setup.XmitPTTButton[2]->setChecked(true); // DTR
    config::setCwKeyingMode(config::CWKeyingMode::SerialPortRTS);
    platform::CallJournal::Clear();
    newMessages();

    prompts.answerNext(platform::Msg::Ok);
    setup.CWKeyerSerialPort->setCurrentIndex(3);
    EXPECT_EQ(newMessages(), QStringList{"Morvane: port 3 is being used for PTT; CW keying will "
                                         "be accomplished through via its RTS signal"});
    EXPECT_TRUE(setup.CWKeyingMode[7]->isChecked());
    EXPECT_EQ(cw("CWSerialPort"), "3");

    config::setCwKeyingMode(config::CWKeyingMode::WinKey);
    setup.CWKeyerSerialPort->setCurrentIndex(4);
    prompts.answerNext(platform::Msg::Ok);
    setup.CWKeyerSerialPort->setCurrentIndex(3);
    EXPECT_EQ(
        newMessages(),
        QStringList{"Morvane: port 3 is being used for PTT; it cannot also be used by a WinKey"});
    EXPECT_EQ(cw("CWSerialPort"), "3");
    // Only COM4, for the chip.
    EXPECT_EQ(opens(), QStringList{"open /dev/ttyS3 1200,N,8,2"});
    EXPECT_TRUE(mainwindow::MorvaneMain::instance().CWStartCmd->isEnabled());

    // PTT by DTR leaves no PTT-port DTR keying to fall back on.
    prompts.answerNext(platform::Msg::Ok);
    config::setCwKeyingMode(config::CWKeyingMode::SerialPortDTR);
    EXPECT_EQ(newMessages(), QStringList{"Morvane: port 3 is being used for PTT; its DTR signal "
                                         "is not available for CW keying"});
    EXPECT_TRUE(setup.CWKeyingMode[1]->isChecked());

    // A port that cannot be opened leaves no serial keying chosen.
    for (platform::FakeSerialPort *port : ports) {
        if (port->calls.contains("open /dev/ttyS3 1200,N,8,2")) {
            port->failNextOpen = platform::SerialErr::PortInvalid;
            port->failDescription = "no such device";
        }
    }
    prompts.answerNext(platform::Msg::Ok);
    setup.CWKeyerSerialPort->setCurrentIndex(5);
    EXPECT_EQ(newMessages(),
              QStringList{"Morvane: Error while opening CW serial port: 8002 no such device"});
    EXPECT_EQ(config::cwKeyingMode(), config::CWKeyingMode::None);
}

TEST(ParallelPortBase, ParsesHexadecimalUpToFFF8)
{
    struct Case
    {
        const char *text;
        quint32 base;
        const char *error;
    };
    const Case cases[] = {
        {"3bc", 0x3BC, ""},
        {" 0378 ", 0x378, ""},
        {"", 0, ""},
        {"FFF8", 0xFFF8, ""},
        {"3G", 0, "3G is not a hexadecimal value"},
        {"FFF9", 0,
         "Morvane does not support parallel port base addresses larger than FFF8 "
         "(hexadecimal)"},
        {"10000000000000000000", 0,
         "Morvane does not support parallel port base addresses larger than FFF8 (hexadecimal)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const cw::ParallelPortBase parsed = cw::parseParallelPortBase(c.text);
        EXPECT_EQ(parsed.base, c.base);
        EXPECT_EQ(parsed.error, c.error);
    }
}

TEST_F(CWTabTest, ParallelPortChoicesSetTheAddressAndRefuseBadOnes)
{
    // The ports made so far; only the last one made is still held.
    std::vector<platform::FakeParallelPort *> made;
    platform::installParallelPortFactory([&made] {
        auto port = std::make_unique<platform::FakeParallelPort>();
        made.push_back(port.get());
        return port;
    });
    MorvaneSetup &setup = loadCw();
    config::setCwKeyingMode(config::CWKeyingMode::ParallelPort);
    newMessages();
    QLineEdit *address = setup.CWKeyerParallelPortAddress;

    setup.CWKeyerParallelPortCombo->setCurrentIndex(2);
    EXPECT_EQ(address->text(), "0278");
    EXPECT_FALSE(address->isEnabled());
    EXPECT_EQ(cw("CWParallelPort"), "2");
    EXPECT_EQ(cw::CWXcvr::CWParallelPortBase(), 0x278u);
    // The signal's choice opens the base's device with the key up.
    made.clear();
    setup.CWKeyerParallelPortSignal->setCurrentIndex(3);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made.back()->calls, (QStringList{"open /dev/parport1", "data 00"}));

    setup.CWKeyerParallelPortCombo->setCurrentIndex(5);
    EXPECT_TRUE(address->isEnabled());
    address->setText("3bc");
    EXPECT_EQ(cw("CWParallelPortAddress"), "3BC");
    EXPECT_EQ(cw::CWXcvr::CWParallelPortBase(), 0x3BCu);
    // A base that maps to no device opens nothing.
    address->setText("300");
    made.clear();
    setup.CWKeyerParallelPortSignal->setCurrentIndex(4);
    EXPECT_TRUE(made.empty());
    EXPECT_TRUE(logTexts().contains("CWXcvr.ActivateParallelPort: no device for base 300"));
    address->setText("3bc");

    prompts.answerNext(platform::Msg::Ok);
    address->setText("3G");
    EXPECT_EQ(newMessages(),
              QStringList{"CW Parallel Port address: 3G is not a hexadecimal value"});
    EXPECT_EQ(cw::CWXcvr::CWParallelPortBase(), 0u);
    EXPECT_EQ(cw("CWParallelPortAddress"), "3BC");

    prompts.answerNext(platform::Msg::Ok);
    address->setText("10000");
    EXPECT_EQ(newMessages(), QStringList{"CW Parallel Port address: Morvane does not support "
                                         "parallel port base addresses larger than FFF8 "
                                         "(hexadecimal)"});
    EXPECT_EQ(cw::CWXcvr::CWParallelPortBase(), 0u);
}

TEST_F(CWTabTest, RadioSelectionRefillsTheSignalsAndKeepsTheChosenPinWhenOffered)
{
    MorvaneSetup &setup = loadCw();
    QComboBox *signal = setup.CWKeyerParallelPortSignal;
    ASSERT_EQ(signal->count(), 10);
    signal->setCurrentIndex(5);
    setup.CWKeyerParallelPortRadioPTT->setChecked(true);
    EXPECT_EQ(signal->count(), 8);
    EXPECT_EQ(signal->currentText(), "Data 5 (pin 7)");
    EXPECT_EQ(cw("ParallelPortRadioPTT"), "1");

    setup.CWKeyerParallelPortRadioPTT->setChecked(false);
    signal->setCurrentIndex(9);
    EXPECT_EQ(cw("CWParallelPortSignal"), "9");
    setup.CWKeyerParallelPortRadioPTT->setChecked(true);
    EXPECT_EQ(signal->currentText(), "Data 0 (pin 2)");
    EXPECT_EQ(cw("CWParallelPortSignal"), "0");
}

TEST(WinKeyCommands, HoldValuesWithinWhatTheChipTakes)
{
    namespace W = cw::WinKeyCommands;
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QByteArray expected;
    };
    const Case cases[] = {
        {"pot 3-80, 3-wire", W::speedPot("3", "80", true), QByteArray::fromHex("05053bff")},
        {"pot maximum below minimum", W::speedPot("30", "20", false),
         QByteArray::fromHex("051e0000")},
        {"pot unconverted", W::speedPot("", "x", true), QByteArray::fromHex("05053bff")},
        {"ratio 20", W::dotDashRatio("20"), QByteArray::fromHex("1721")},
        {"ratio 70", W::dotDashRatio("70"), QByteArray::fromHex("1742")},
        {"ratio unconverted", W::dotDashRatio("x"), QByteArray::fromHex("1732")},
        {"switchpoint 5", W::paddleSwitchpoint("5"), QByteArray::fromHex("120a")},
        {"compensation 300", W::compensation("300"), QByteArray::fromHex("11fa")},
        {"first extension 12", W::firstExtension("12"), QByteArray::fromHex("100c")},
        {"Farnsworth 120", W::farnsworth("120"), QByteArray::fromHex("0d63")},
        {"weight 100", W::weight(100), QByteArray::fromHex("035a")},
        {"PTT 95 / 3000 ms", W::pttTimes("95", "3000"), QByteArray::fromHex("040afa")},
        {"sidetone 752 paddle-only, old chip", W::sidetone(4, true, 10),
         QByteArray::fromHex("0105")},
        {"sidetone 752 paddle-only, new chip", W::sidetone(4, true, 23),
         QByteArray::fromHex("0185")},
        {"pins: PTT, port 2, hang 8, dit", W::pinConfig({true, false, false, true, "8", "dit"}),
         QByteArray::fromHex("09b9")},
        {"mode: echo, ultimatic, swap, short space", W::paddleMode({true, 2, true, false, true}),
         QByteArray::fromHex("0e69")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.bytes.toHex(' '), c.expected.toHex(' '));
    }
}

class WinKeyFrameTest : public CWTabTest
{
protected:
    // CW current, WinKey keying on COM2, whose bytes are in `port->written`.
    MorvaneSetup &loadOnPort()
    {
        platform::installSerialBackendFactory([this] {
            auto made = std::make_unique<platform::FakeSerialPort>();
            ports.push_back(made.get());
            return made;
        });
        MorvaneSetup &setup = loadCw();
        mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
        for (QRadioButton *button : main.modes.ModeButton) {
            const QSignalBlocker quiet(button);
            button->setAutoExclusive(false);
            button->setChecked(button == main.modes.ModeButton[3]);
            button->setAutoExclusive(true);
        }
        config::setCwKeyingMode(config::CWKeyingMode::WinKey);
        setup.CWKeyerSerialPort->setCurrentIndex(2);
        for (platform::FakeSerialPort *p : ports) {
            if (p->calls.contains("open /dev/ttyS1 1200,N,8,2"))
                port = p;
        }
        if (port)
            port->written.clear();
        return setup;
    }

    QByteArray takeWritten()
    {
        const QByteArray bytes = port->written;
        port->written.clear();
        return bytes;
    }

    std::vector<platform::FakeSerialPort *> ports;
    platform::FakeSerialPort *port = nullptr;
};

TEST_F(WinKeyFrameTest, ChangesReachTheChipAsCommandsAndAreSavedAsTyped)
{
    MorvaneSetup &setup = loadOnPort();
    ASSERT_NE(port, nullptr);
    {
        // The wiring last, so that the command carries both bounds.
        const QSignalBlocker quiet(setup.SpeedPotBound[0]);
        const QSignalBlocker quietToo(setup.SpeedPotBound[1]);
        setup.SpeedPotBound[0]->setText("3");
        setup.SpeedPotBound[1]->setText("80");
    }
    setup.SpeedPotConnection[0]->setChecked(true);
    takeWritten();
    setup.SpeedPotConnection[1]->setChecked(true);
    EXPECT_EQ(takeWritten().toHex(' '), "05 05 3b ff");

    struct Case
    {
        QLineEdit *box;
        const char *text;
        const char *bytes;
    };
    const Case cases[] = {
        {setup.WinKeyDotDashRatio, "70", "17 42"},     {setup.WinKeyDotDashRatio, "20", "17 21"},
        {setup.WinKeyPaddleSwitchPoint, "5", "12 0a"}, {setup.WinKeyCompensation, "300", "11 fa"},
        {setup.FarnsworthWPM, "120", "0d 63"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        c.box->setText(c.text);
        EXPECT_EQ(takeWritten().toHex(' '), c.bytes);
        EXPECT_EQ(c.box->text(), c.text);
    }
    EXPECT_EQ(cw("CWWinKeyDotDashRatio"), "20");
    EXPECT_EQ(cw("WinKeySpeedPotLowerBound"), "3");
    EXPECT_EQ(cw("CWWinKeyCompensation"), "300");

    // Outside CW the timing only saves; the paddle still goes at once.
    mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
    {
        const QSignalBlocker quiet(main.modes.ModeButton[4]);
        main.modes.ModeButton[4]->setChecked(true);
    }
    setup.WinKeyDotDashRatio->setText("40");
    EXPECT_TRUE(takeWritten().isEmpty());
    EXPECT_EQ(cw("CWWinKeyDotDashRatio"), "40");
    setup.WinKeyPaddleSwapCheck->setChecked(true);
    EXPECT_EQ(takeWritten().left(1).toHex(), "0e");
    EXPECT_EQ(cw("CWWinKeySwapKey"), "1");
}

TEST_F(WinKeyFrameTest, SidetoneControlsFollowPttAndTheChipsVersion)
{
    MorvaneSetup &setup = loadCw();
    struct Case
    {
        int version;
        bool ptt;
        bool sidetone;
        bool boxAvailable;
        bool selectorAvailable;
        bool paddleOnlyAvailable;
    };
    const Case cases[] = {
        {10, true, true, false, false, false},
        {23, true, true, true, true, true},
        {23, true, false, true, false, false},
        {10, false, true, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        cw::WinKeyModule::SetWinkeyVersion(c.version);
        setup.CWWinKeySideTone->setChecked(c.sidetone);
        setup.CWPTTEnableCheck->setChecked(!c.ptt);
        setup.CWPTTEnableCheck->setChecked(c.ptt);
        EXPECT_EQ(setup.CWWinKeySideTone->isEnabled(), c.boxAvailable);
        EXPECT_EQ(setup.CWWinkKeySidetoneSelector->isEnabled(), c.selectorAvailable);
        EXPECT_EQ(setup.CWWinKeyPaddleOnlySideTone->isEnabled(), c.paddleOnlyAvailable);
    }
    // The box's own click applies the rules too.
    setup.CWWinKeySideTone->setChecked(false);
    EXPECT_FALSE(setup.CWWinKeyPaddleOnlySideTone->isEnabled());
    EXPECT_FALSE(setup.CWWinkKeySidetoneSelector->isEnabled());
    cw::WinKeyModule::SetWinkeyVersion(0);
}

} // namespace
