#include "MainWindowFixture.h"
#include "tuning/TuningPanel.h"
#include "tuning/PictureBox.h"
#include "phone/PhoneState.h"
#include "platform/DdeLink.h"
#include "platform/testing/EventWait.h"
#include "psk/PSKXcvr.h"
#include "rtty/FakeRttySource.h"
#include "rtty/RTTYXcvr.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTest>

namespace {

using mainwindow::MorvaneMain;

class FrequencyTest : public MainWindowTest
{
protected:
    // A colour the scale's strip never shows: its loss shows the scale drawn.
    static constexpr QRgb kUntouched = qRgb(1, 2, 3);

    void SetUp() override
    {
        MainWindowTest::SetUp();
        pskStatus(0);
        rtty::RTTYXcvr::installSources(&rttyEngine, nullptr);
    }

    void TearDown() override
    {
        pskStatus(0);
        rtty::RTTYXcvr::installSources(nullptr, nullptr);
        MainWindowTest::TearDown();
    }

    // The RTTY engine's transmitter, active on pane 0.
    rtty::FakeRttySource rttyEngine;

    // Started in PSK31 with debugging on; the transceiver, when added before,
    // is connected and takes commands.
    MorvaneMain &startPSK()
    {
        setGeneral("Mode", "0");
        setGeneral("Debug", "1");
        return start();
    }

    static void type(QWidget *box, const QString &text) { QTest::keyClicks(box, text); }
    static void enter(QWidget *box) { QTest::keyClick(box, Qt::Key_Return); }

    // The executes the transceiver received since the last call.
    QStringList newExecutes(platform::FakePartner &partner)
    {
        const QStringList all = partner.executes();
        const QStringList fresh = all.mid(m_seen);
        m_seen = int(all.size());
        return fresh;
    }

    int m_seen = 0;
};

TEST_F(FrequencyTest, DisconnectedTypingCopiesEachKeystrokeAndEnterSendsNothing)
{
    // The list holds the twelve presets once one is stored.
    setGeneral("PresetFreq0", "7035");
    MorvaneMain &main = startPSK();
    ASSERT_FALSE(suitelinks::PSKDDEClient::ServerConnected(0));
    platform::CallJournal::Clear();

    // The receive displays follow: the PSK scale is drawn at each keystroke
    // while receiving (its strip loses a colour it never shows), and once
    // more when "14070" puts the QSO on a band.
    QImage &scale = main.tuning().Frequency->canvas();
    // The QSO frequency's handler draws only on the keystroke that chooses
    // the band.
    int drawnWithTheBand = 0;
    int bandChosenAt = 0;
    bool bandChosen = false;
    const QMetaObject::Connection band = QObject::connect(
        main.frequency.BandCombo, &QComboBox::currentIndexChanged, &main,
        [&] { bandChosen = true; });
    const QMetaObject::Connection drawn =
        QObject::connect(main.frequency.QSOFrequency, &QLineEdit::textChanged, &main, [&] {
            if (scale.pixel(0, 0) != kUntouched) {
                EXPECT_TRUE(bandChosen);
                ++drawnWithTheBand;
            }
        });
    const QString typed = "14070";
    for (int i = 1; i <= int(typed.size()); ++i) {
        scale.fill(kUntouched);
        bandChosen = false;
        type(main.frequency.FreqCombo, typed.mid(i - 1, 1));
        if (bandChosen)
            bandChosenAt = i;
        EXPECT_EQ(main.frequency.QSOFrequency->text(), typed.left(i));
        EXPECT_EQ(main.frequency.XCVR_RXFreq->text(), typed.left(i));
        EXPECT_NE(scale.pixel(0, 0), kUntouched) << i;
    }
    QObject::disconnect(band);
    QObject::disconnect(drawn);
    EXPECT_EQ(bandChosenAt, int(typed.size()));
    EXPECT_EQ(main.frequency.BandCombo->currentText(), "20M");
    EXPECT_EQ(drawnWithTheBand, 1);

    const qsizetype before = logTexts().size();
    enter(main.frequency.FreqCombo);
    EXPECT_TRUE(inOrder(logTexts().mid(before),
                        {"PSKDDEClient.DisableXcvrSplit: XcvrControlServer not connected",
                         "PSKDDEClient.SelectMainVFO: XcvrControlServer not connected",
                         "PSKDDEClient.QSY: 14070",
                         "PSKDDEClient.QSY: XcvrControlServer not connected"}))
        << logTexts().mid(before).join('\n').toStdString();
    EXPECT_EQ(main.frequency.FreqCombo->currentText(), "14070");
    EXPECT_EQ(main.frequency.FreqCombo->count(), 12); // Enter adds nothing to the presets
}

TEST_F(FrequencyTest, ConnectedEnterAndPresetSendSplitOffMainVfoAndQsyInOrder)
{
    platform::FakePartner &transceiver = addTransceiver();
    setGeneral("PresetFreq0", "14070");
    setGeneral("PresetFreq1", "7035.5");
    MorvaneMain &main = startPSK();
    ASSERT_TRUE(suitelinks::PSKDDEClient::ServerConnected(0));
    main.frequency.FreqCombo->setEditText(QString());
    newExecutes(transceiver);

    // Typing changes only the QSO frequency; the receive box is the radio's.
    type(main.frequency.FreqCombo, "14070");
    EXPECT_EQ(main.frequency.QSOFrequency->text(), "14070");
    EXPECT_EQ(main.frequency.XCVR_RXFreq->text(), "0");
    EXPECT_TRUE(newExecutes(transceiver).isEmpty());

    // A typed text equal to a preset still makes one QSY.
    enter(main.frequency.FreqCombo);
    EXPECT_EQ(
        newExecutes(transceiver),
        QStringList({"DDEServer 000setsplitOFF", "DDEServer 000setvfoa", "DDEServer 000qsy14070"}));
    EXPECT_TRUE(logTexts().contains("PSKDDEClient.QSY: completed"));

    emit main.frequency.FreqCombo->activated(1);
    EXPECT_EQ(main.frequency.FreqCombo->currentText(), "7035.5");
    EXPECT_EQ(main.frequency.QSOFrequency->text(), "7035.5");
    EXPECT_EQ(newExecutes(transceiver),
              QStringList(
                  {"DDEServer 000setsplitOFF", "DDEServer 000setvfoa", "DDEServer 000qsy7035.5"}));

    // Letters in the text: copied, but no QSY.
    main.frequency.FreqCombo->setEditText(QString());
    type(main.frequency.FreqCombo, "14O70");
    EXPECT_EQ(main.frequency.QSOFrequency->text(), "14O70");
    enter(main.frequency.FreqCombo);
    EXPECT_EQ(newExecutes(transceiver),
              QStringList({"DDEServer 000setsplitOFF", "DDEServer 000setvfoa"}));
}

TEST_F(FrequencyTest, QsyGoesOutWithTheLocalesDecimalSeparator)
{
    locale.decimal = ",";
    locale.group = ".";
    platform::FakePartner &transceiver = addTransceiver();
    MorvaneMain &main = startPSK();
    main.frequency.FreqCombo->setEditText(QString());
    newExecutes(transceiver);

    type(main.frequency.FreqCombo, "14.070,5");
    enter(main.frequency.FreqCombo);
    // Partners on one desktop share the locale.
    EXPECT_EQ(newExecutes(transceiver).value(2), "DDEServer 000qsy14070,5");
    EXPECT_TRUE(logTexts().contains("PSKDDEClient.QSY: completed"));
}

TEST_F(FrequencyTest, ALinkedChangeRunsItsHandlerOnceAndTheEchoStops)
{
    platform::FakePartner &transceiver = addTransceiver();
    MorvaneMain &main = startPSK();
    // The QSO box on the transmit frequency, as the split link sets it up.
    main.frequency.QSOFrequencyLink->setLinkTopic("CI-V Tunewright|DDEServer");
    main.frequency.QSOFrequencyLink->setLinkItem("XmitFreq");
    ASSERT_EQ(main.frequency.QSOFrequencyLink->setLinkMode(1), 0);
    const qsizetype before = logTexts().size();
    platform::CallJournal::Clear();

    transceiver.pushItem("DDEServer", "XmitFreq", "14071.5");
    QCoreApplication::processEvents();

    const QStringList lines = logTexts().mid(before);
    EXPECT_EQ(lines.filter("MorvaneMain.QSOFrequency_Change").size(), 1);
    EXPECT_TRUE(
        lines.contains("MorvaneMain.QSOFrequency_Change, QSOFrequency = 14071.5, RadioSplit = 0"));
    EXPECT_EQ(main.frequency.FreqCombo->currentText(), "14071.5");
    EXPECT_EQ(main.frequency.XCVR_RXFreq->text(), "0"); // the radio's, not the QSO box's
    EXPECT_EQ(lines.count("PSKDisplay.SetBandForFrequency, theFreq = 14071.5"), 1);
}

TEST_F(FrequencyTest, TypingIntoTheReceiveBoxNeverKeepsTheText)
{
    platform::FakePartner &transceiver = addTransceiver();
    MorvaneMain &main = startPSK();
    transceiver.setItem("DDEServer", "RcvFreq", "3580");
    type(main.frequency.XCVR_RXFreq, "9");
    EXPECT_EQ(main.frequency.XCVR_RXFreq->text(), "3580"); // asked the radio again

    // Without the radio the box takes the operator's entry back.
    suitelinks::PSKDDEClient::SetServerConnected(0, false);
    main.frequency.FreqCombo->setEditText("7040");
    main.frequency.XCVR_RXFreq->setText("1");
    type(main.frequency.XCVR_RXFreq, "2");
    EXPECT_EQ(main.frequency.XCVR_RXFreq->text(), "7040");
}

TEST_F(FrequencyTest, OnlyTheChangeOfTheFrequencyInUseRedrawsTheScale)
{
    MorvaneMain &main = startPSK();
    // The RTTY engine link logs its redraws and the transceiver its refreshes.
    common::Common::SetDebug(true);
    struct Case
    {
        int button;
        bool transmitting;
        bool qsoChange;
        const char *redraw; // the mode that redraws the scale, or null
    };
    const Case cases[] = {
        {0, false, false, "PSKXcvr.DrawFrequencyScale"},
        {0, false, true, nullptr},
        {5, true, false, nullptr},
        {2, true, true, "PSKXcvr.DrawFrequencyScale"},
        {1, false, false, "MMTTYModule.DrawFrequencyScale"},
        {1, false, true, nullptr},
        {1, true, false, nullptr},
        {1, true, true, "MMTTYModule.DrawFrequencyScale"},
    };
    for (const Case &c : cases) {
        {
            const QSignalBlocker quiet(main.modes.ModeButton[c.button]);
            main.modes.ModeButton[c.button]->setChecked(true);
        }
        pskStatus(c.transmitting ? 1 : 0);
        rttyEngine.transmitting = c.transmitting;
        platform::CallJournal::Clear();
        QImage &scale = main.tuning().Frequency->canvas();
        scale.fill(kUntouched);
        const qsizetype logged = logTexts().size();
        c.qsoChange ? main.QSOFrequency_Change() : main.XCVR_RXFreq_Change();
        const QStringList log = logTexts().mid(logged);
        // RTTY's redraw names itself in the log; PSK's shows on the strip alone.
        QStringList drawn;
        for (qsizetype n = log.filter("MMTTYModule.DrawFrequencyScale, Enabled = ").size(); n > 0; --n)
            drawn << "MMTTYModule.DrawFrequencyScale";
        if (drawn.isEmpty() && scale.pixel(0, 0) != kUntouched)
            drawn << "PSKXcvr.DrawFrequencyScale";
        const QString where = QString("button %1, transmitting %2, qso %3")
                                  .arg(c.button)
                                  .arg(c.transmitting)
                                  .arg(c.qsoChange);
        EXPECT_EQ(drawn, c.redraw ? QStringList{c.redraw} : QStringList{}) << where.toStdString();
        // RTTY always refreshes its receive frequency.
        EXPECT_EQ(log.contains("RTTYXcvr.UpdateReceiveFrequency"), c.button == 1)
            << where.toStdString();
    }

    {
        const QSignalBlocker quiet(main.modes.ModeButton[3]);
        main.modes.ModeButton[3]->setChecked(true);
    }
    platform::CallJournal::Clear();
    main.QSOFrequency_Change();
    main.XCVR_RXFreq_Change();
    EXPECT_EQ(journal().count("CWXcvr.UpdateReceiveFrequency"), 2);
}

TEST_F(FrequencyTest, AnybodyTransmittingAsksTheModesTransmitter)
{
    MorvaneMain &main = startPSK();
    const auto select = [&main](int button) {
        const QSignalBlocker quiet(main.modes.ModeButton[button]);
        main.modes.ModeButton[button]->setChecked(true);
    };
    pskStatus(1);
    EXPECT_EQ(main.AnybodyTransmitting(), std::optional<bool>(true));
    select(1);
    rttyEngine.transmitting = true;
    EXPECT_EQ(main.AnybodyTransmitting(), std::optional<bool>(true));
    rtty::RTTYXcvr::SetActiveChannel(2); // no RTTY transmitter for the decoder's pane
    EXPECT_EQ(main.AnybodyTransmitting(), std::optional<bool>(false));
    rtty::RTTYXcvr::SetActiveChannel(0);
    rttyEngine.transmitting = false;
    EXPECT_EQ(main.AnybodyTransmitting(), std::optional<bool>(false));
    select(4);
    EXPECT_EQ(main.AnybodyTransmitting(), std::optional<bool>(false));
    phone::phoneState().Transmitting = true; // Phone answers from its own state
    EXPECT_EQ(main.AnybodyTransmitting(), std::optional<bool>(true));
    phone::phoneState().Transmitting = false;

    for (QRadioButton *button : main.modes.ModeButton) {
        const QSignalBlocker quiet(button);
        button->setAutoExclusive(false);
        button->setChecked(false);
    }
    EXPECT_EQ(main.AnybodyTransmitting(), std::nullopt);
}

TEST_F(FrequencyTest, ShortcutsAndFunctionKeysWorkInTheFrequencyBoxes)
{
    MorvaneMain &main = startPSK();
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main, platform::testing::kEventLimitMs));

    main.frequency.FreqCombo->setFocus();
    QTest::keyClick(main.frequency.FreqCombo, Qt::Key_F2);
    EXPECT_TRUE(journal().contains("PskEngine.fnStartTX(0)"));

    main.Callsign->setText("DL1ABC");
    QTest::keyClick(main.frequency.FreqCombo, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), main.Callsign);
    EXPECT_EQ(main.Callsign->cursorPosition(), 6);

    main.frequency.QSOFrequency->setText("14070");
    main.frequency.QSOFrequency->setFocus();
    QTest::keyClick(main.frequency.QSOFrequency, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(main.frequency.FreqCombo->lineEdit()->cursorPosition(), 0);
    EXPECT_EQ(main.frequency.QSOFrequency->text(), "14070"); // the character was consumed
    EXPECT_NE(QApplication::focusWidget(), main.frequency.QSOFrequency);
}

} // namespace
