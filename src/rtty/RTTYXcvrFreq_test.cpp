/*
 * Passes frequencies to RTTYXcvr::SetFreqMode in a started program and checks what reaches the
 * main window and the transceiver. The fixture prepares the settings and a fake transceiver before
 * the program starts, and its sent() helper reads back the commands that the fake recorded. The
 * last fixture works in the other direction: it changes the transceiver's submode item and counts
 * the warnings shown. Selector, receive pane and active channel are set before a request, because
 * together they decide which source's offset applies.
 */
#include "rtty/RTTYXcvr.h"

#include "config/LiveSettings.h"
#include "mainwindow/MainWindowFixture.h"
#include "mainwindow/MorvaneMain.h"
#include "rtty/modem/RTTYModemModule.h"
#include "rtty/RttyPanel.h"
#include "suitelinks/DDEClient.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalBlocker>

namespace rtty {
namespace {

using mainwindow::MorvaneMain;
namespace Mode = common::OperatingMode;

// The program started in PSK with the transceiver-control application
// connected; the RTTY sources' boxes set without their handlers.
class RTTYFreqTest : public MainWindowTest
{
protected:
    // The two sources' boxes are loaded ticked or not, outside RTTY.
    MorvaneMain &startConnected(bool modem, bool engine)
    {
        // The partner and the settings have to exist before start(), since the program reads both
        // while it comes up.
        xcvr = &addTransceiver();
        setGeneral("Mode", "0");
        platform::settingsFor("Morvane").setValue("MMTTY", "MMTTYEnabled", engine ? "1" : "0");
        platform::settingsFor("Morvane").setValue("RTTYModem", "RTTYModemEnabled",
                                                  modem ? "1" : "0");
        MorvaneMain &main = start();
        suitelinks::PSKDDEClient::Initialize();
        // Lifts the inhibition so that commands reach the fake, where sent() can find them.
        suitelinks::PSKDDEClient::SetInhibitXcvrCommands(false);
        return main;
    }

    QStringList sent(const QString &what) const
    {
        // The filter runs on the full recorded text and the prefix is cut afterwards, so callers
        // can compare or anchor on the bare command.
        return xcvr->executes().filter(what).replaceInStrings("DDEServer 000", "");
    }

    // Null until startConnected() has run; sent() dereferences it without a check.
    platform::FakePartner *xcvr = nullptr;
};

TEST_F(RTTYFreqTest, ADisabledRttyButtonRefusesTheRequest)
{
    MorvaneMain &main = startConnected(false, false);
    // With the button disabled the request must leave no trace: the frequency box keeps its text
    // and no frequency command goes out.
    main.modes.setModeEnabled(Mode::RTTY, false);
    const QString before = main.frequency.QSOFrequency->text();
    RTTYXcvr::SetFreqMode("14083", "");
    EXPECT_EQ(main.frequency.QSOFrequency->text(), before);
    EXPECT_TRUE(sent("freq").isEmpty());
}

TEST_F(RTTYFreqTest, TheSelectorAndActiveChannelChooseTheSource)
{
    MorvaneMain &main = startConnected(true, true);
    main.modes.setModeQuietly(Mode::RTTY);
    config::setRttyText(config::RttyText::ModemModeOffset0, "875");
    config::selectRttyOption(config::RttyOption::ModemMode, 0);
    RTTYModemModule::SaveRTTYXcvrModeSetting();
    QComboBox *modemList = config::rttyList(config::RttyList::ModemXcvrMode, 0);
    modemList->addItem("DATA-L");
    modemList->setCurrentIndex(modemList->count() - 1);
    // A shift of 100 kHz makes the engine's result unmistakable: 14083 becomes 14183, while the
    // modem's offset gives 14086.
    RTTYXcvr::SetEngineDialFormula([](double kHz) { return kHz + 100; });

    struct Case
    {
        const char *selector;
        qint16 activeBefore;
        const char *dial;
        qint16 activeAfter;
    };
    const Case cases[] = {
        {"X", 0, "14086.00", 0},  // the modem, the channel kept
        {"S", 1, "14183.00", 1},  // the engine
        {"", 2, "14086.00", 1},   // the decoder's pane: the modem, made active
        {"", 0, "14183.00", 0},   // the engine's pane
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selector + std::to_string(c.activeBefore));
        main.rtty().RTTYXmitPaneCombo->setCurrentIndex(
            main.rtty().RTTYXmitPaneCombo->findText(c.selector));
        // The receive pane is what ties channel 1 to the modem. With an empty selector and channel
        // 2 active, the modem is used and the channel moves to this pane.
        RTTYModemModule::SetReceivePane(1);
        RTTYXcvr::SetActiveChannel(c.activeBefore);
        RTTYXcvr::SetFreqMode("14083", "");
        EXPECT_EQ(main.frequency.QSOFrequency->text(), c.dial);
        EXPECT_EQ(main.frequency.XCVR_RXFreq->text(), c.dial);
        EXPECT_EQ(RTTYXcvr::GetActiveChannel(), c.activeAfter);
    }
    // The modem's "DATA-L" goes out as "PKT".
    EXPECT_TRUE(sent("xcvrfreqmode").first().contains("PKT")) << sent("xcvrfreqmode").join('|').toStdString();
    // The formula is set through a free function rather than on the fixture, so it is removed here
    // to keep the 100 kHz shift out of later tests.
    RTTYXcvr::SetEngineDialFormula({});
}

TEST_F(RTTYFreqTest, FromPskRttyIsRecordedBeforeTheCommandAndSelectedAfter)
{
    MorvaneMain &main = startConnected(false, false);
    QStringList seenAtCommand;
    // Looks at the program from inside the command: the operating mode must already read RTTY
    // while the mode button is not yet selected.
    xcvr->onExecute = [&](const QString &, const QString &command) {
        if (command.contains("xcvrfreqmode"))
            seenAtCommand << main.GetCurrentOperatingMode()
                          << (main.modes.isMode(Mode::RTTY) ? "rtty" : "not rtty");
    };
    RTTYXcvr::SetFreqMode("14083", "");
    EXPECT_EQ(seenAtCommand, (QStringList{"RTTY", "not rtty"}));
    EXPECT_TRUE(main.modes.isMode(Mode::RTTY));
    EXPECT_EQ(main.frequency.QSOFrequency->text(), "14083.00");
    // The handler refers to local variables of this test, so it has to go before they do.
    xcvr->onExecute = {};
}

TEST_F(RTTYFreqTest, TheQsxSetsOrClearsSplit)
{
    MorvaneMain &main = startConnected(false, false);
    main.modes.setModeQuietly(Mode::RTTY);
    // The second frequency lies 2.5 kHz above the first, which gives 14083 + 2.5 = 14085.50. The
    // anchored pattern is needed because a plain "split" filter also matches "setsplitOFF".
    RTTYXcvr::SetFreqMode("14083", "14085.5");
    // D + (QSX - frequency), the plain split command.
    EXPECT_EQ(sent("split").filter(QRegularExpression("^split")), QStringList{"split14085.50"});
    const qsizetype before = sent("split").size();
    RTTYXcvr::SetFreqMode("14083", "-1");
    // A QSX of "-1" leaves split alone, so the count stays the same, whereas "0" below turns it
    // off.
    EXPECT_EQ(sent("split").size(), before);
    RTTYXcvr::SetFreqMode("14083", "0");
    EXPECT_EQ(sent("split").last(), "setsplitOFF");
    EXPECT_EQ(suitelinks::DDEClient::instance().RadioSplit.text(), "0");
}

class SubmodeTest : public RTTYFreqTest
{
protected:
    static void submode(const QString &value)
    {
        suitelinks::DDEClient::instance().RadioRTTYSubmode.setText(value);
    }
};

TEST_F(SubmodeTest, AnInconsistencyIsShownOnceUntilSomethingElseIsFound)
{
    startConnected(true, true);
    config::setMmttyEnabledAvailable(true);
    // Engine mode 0 is AFSK and modem mode 1 is FSK. Against a submode of "0", which is FSK, the
    // engine is therefore the one source that disagrees.
    config::selectRttyOption(config::RttyOption::EngineMode, 0);
    QComboBox *engineList = config::rttyList(config::RttyList::EngineXcvrMode, 0);
    engineList->setCurrentIndex(engineList->findText("RTTY"));
    config::selectRttyOption(config::RttyOption::ModemMode, 1);
    prompts.clear();
    // The item's change runs the check.
    prompts.answerNext(platform::Msg::Ok);
    submode("0");
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked()[0].title,
              "Morvane's AFSK/FSK settings are inconsistent with the transceiver's RTTY submode");
    EXPECT_EQ(prompts.asked()[0].text,
              "the transceiver's RTTY submode is set to FSK but Morvane's soundcard RTTY is "
              "configured for RTTY AFSK");
    // The same finding comes up again here and twice more through the item, yet the count stays at
    // one.
    RTTYXcvr::CheckSubmodeConsistency();
    submode("-1"); // unknown: the finding is kept
    submode("0");
    EXPECT_EQ(prompts.asked().size(), 1);

    // A consistent check in between makes it show again.
    engineList->setCurrentIndex(engineList->findText("LSB"));
    RTTYXcvr::CheckSubmodeConsistency();
    prompts.answerNext(platform::Msg::Ok);
    // Going back to "RTTY" restores the first inconsistency. The consistent check before it has
    // cleared the memory, so the count rises from one to two.
    engineList->setCurrentIndex(engineList->findText("RTTY"));
    RTTYXcvr::CheckSubmodeConsistency();
    EXPECT_EQ(prompts.asked().size(), 2);

    // A greyed engine box takes no part; the modem on FSK agrees with FSK.
    config::setMmttyEnabledAvailable(false);
    // The same change from "LSB" to "RTTY" that prompted above is repeated with the engine box
    // greyed, and the count stays at two.
    engineList->setCurrentIndex(engineList->findText("LSB"));
    RTTYXcvr::CheckSubmodeConsistency();
    engineList->setCurrentIndex(engineList->findText("RTTY"));
    RTTYXcvr::CheckSubmodeConsistency();
    EXPECT_EQ(prompts.asked().size(), 2);
    prompts.answerNext(platform::Msg::Ok);
    // Submode "1" is AFSK, so now the modem on FSK disagrees and the third prompt names it instead
    // of the soundcard.
    submode("1");
    ASSERT_EQ(prompts.asked().size(), 3);
    EXPECT_EQ(prompts.asked()[2].text, "the transceiver's RTTY submode is set to AFSK but "
                                       "Morvane's RTTY Modem is configured for FSK");
}

} // namespace
} // namespace rtty
