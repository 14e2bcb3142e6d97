/*
 * Drives the PSK transceiver code and its panel through a fixture and compares three kinds of
 * trace: the engine calls kept as text in engine.calls, the state of the widgets, and the stored
 * settings. Each test opens with startIn and the number of a mode, and clears engine.calls before
 * a step whose calls are compared as a whole list. A start or stop merely asks the engine;
 * pskStatus(1) and pskStatus(0) then play its report that sending began or ended. Buttons,
 * captions and the keyboard pane change on those reports, so the order of start, status 1, stop
 * and status 0 matters.
 */
#include "common/Common.h"
#include "common/UTC.h"
#include "common/Version.h"
#include "config/LiveSettings.h"
#include "display/FrameCaption.h"
#include "display/PSKDisplay.h"
#include "macros/MacroPanel.h"
#include "macros/MorvaneMacros.h"
#include "tuning/PictureBox.h"
#include "psk/PskFixture.h"
#include "psk/PskPanel.h"
#include "tuning/TuningPanel.h"

#include <QFileInfo>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QTimeZone>

namespace {

using mainwindow::MorvaneMain;
using config::PskOption;
using config::PskSlider;
using config::PskText;
namespace PSKXcvr = psk::PSKXcvr;

// The codes of a text, each handed to the transmitter.
void transmit(const QString &text)
{
    // Goes one UTF-16 unit at a time, so a character outside the basic plane would arrive as two
    // calls, and a code above 32767 would turn negative in the qint16.
    for (const QChar c : text)
        PSKXcvr::TransmitCharacter(qint16(c.unicode()));
}

QColor textColour(const QLabel *label)
{
    return label->palette().color(QPalette::WindowText);
}

// The text of the characters handed to the engine, a stop shown as '|'.
std::string sentText(const QStringList &calls)
{
    QString text;
    // The anchored pattern keeps just the character calls, in the order they were made, so starts
    // and port settings in between do not disturb the text.
    for (const QString &call : calls.filter(QRegularExpression("^fnSendTXCharacter"))) {
        const QStringList words = call.split(' ');
        // A call reads name, code, flag: "fnSendTXCharacter 97 0" gives 'a', while
        // "fnSendTXCharacter 1 1" gives '|'. The flag alone decides, so a CW identification
        // request, sent as "2 1", would show as '|' as well.
        text += words.at(2) == "1" ? QChar('|') : QChar(words.at(1).toInt());
    }
    return text.toStdString();
}

// The third word of an fnSetRXFrequency call, read from the slider at the time of the check so
// that the expected text follows whatever limit the start loaded.
QString searchRange()
{
    return QString::number(config::pskSlider(PskSlider::SearchLimit));
}

} // namespace

// The labels are in kHz and the audio and offset in Hz. With the receiver at 14070 and 1500 Hz of
// audio, the upper sideband gives 14070 + 1.5 = 14,071.500 and the lower 14070 - 1.5 = 14,068.500.
// An offset of 100 Hz moves the transmit label further the same way, to 14,071.600 and 14,068.400.
TEST_F(PskTest, RfLabelsAddAudioAndOffsetOnTheSidebandsSide)
{
    MorvaneMain &main = startIn("0");
    main.frequency.XCVR_RXFreq->setText("14070");
    PSKXcvr::SetChannelReceiveFrequency(PSKXcvr::ActiveChannel(), 1500);
    struct Case
    {
        qint16 sideband;
        const char *rx, *tx;
    };
    const Case cases[] = {{1, "14,071.500", "14,071.600"}, {0, "14,068.500", "14,068.400"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sideband);
        PSKXcvr::UpdateXCVRMode(c.sideband);
        // The offset goes back to 0 on each pass because the previous pass left it at 100; the
        // receive label is read before it is raised again.
        config::setPskText(PskText::PSKOffset, "0");
        PSKXcvr::UpdateReceiveFrequency();
        EXPECT_EQ(main.psk().RXFreq->text(), c.rx);
        config::setPskText(PskText::PSKOffset, "100");
        PSKXcvr::UpdateTransmitFrequency(1500);
        EXPECT_EQ(main.psk().TXFreq->text(), c.tx);
    }

    // Without a sideband neither label moves and the frequency is not stored.
    PSKXcvr::UpdateXCVRMode(-1);
    PSKXcvr::UpdateReceiveFrequency();
    PSKXcvr::UpdateTransmitFrequency(2000);
    EXPECT_EQ(main.psk().RXFreq->text(), "14,068.500");
    EXPECT_EQ(main.psk().TXFreq->text(), "14,068.400");
    // The stored transmit frequency shows only in what is sent to the engine: 1500 from the loop
    // above, not the 2000 of the call made without a sideband.
    engine.calls.clear();
    PSKXcvr::SetTransmitFrequency();
    EXPECT_EQ(engine.calls, QStringList{"fnSetTXFrequency 1500"});

    // While transmitting the transmit label follows the QSO frequency; a text
    // that does not convert counts as 0.
    PSKXcvr::UpdateXCVRMode(1);
    {
        // Blocks the field's change signal, so the new text is merely there to be read and no
        // handler reacts to it.
        const QSignalBlocker quiet(main.frequency.QSOFrequency);
        main.frequency.QSOFrequency->setText("7035");
    }
    // From here the base is the QSO frequency instead of the receiver's 14070: 7035 + 1.0 + 0.1 =
    // 7,036.100, and without a usable offset 7,036.000.
    pskStatus(1);
    PSKXcvr::UpdateTransmitFrequency(1000);
    EXPECT_EQ(main.psk().TXFreq->text(), "7,036.100");
    config::setPskText(PskText::PSKOffset, "abc");
    PSKXcvr::UpdateTransmitFrequency(1000);
    EXPECT_EQ(main.psk().TXFreq->text(), "7,036.000");
    pskStatus(0);
}

TEST_F(PskTest, ReceiveParametersArePushedAsTheEngineWantsThem)
{
    startIn("0");
    // Kept to show that sending a frequency to the engine does not also store it.
    const double stored = PSKXcvr::GetReceiveAudioFrequency();
    engine.calls.clear();
    // Values outside 100 to 3500 Hz are pulled to the nearer end before they go out: 50 becomes
    // 100 and 4000 becomes 3500. The last word of the call is the active channel.
    PSKXcvr::SetReceiveFrequency(50);
    PSKXcvr::SetReceiveFrequency(4000);
    EXPECT_EQ(engine.calls, QStringList({"fnSetRXFrequency 100 " + searchRange() + " 0",
                                         "fnSetRXFrequency 3500 " + searchRange() + " 0"}));
    EXPECT_EQ(PSKXcvr::GetReceiveAudioFrequency(), stored);

    struct Display
    {
        qint16 kind, gain, clipping;
        const char *sent;
    };
    // The smoothing of 3 passes unchanged. The gain is multiplied by 64, so 5 gives 320 and 2
    // gives 128. The clipping goes out times ten, 4 giving 40, but a clipping of 0 is sent as 1.
    const Display displays[] = {{0, 5, 0, "fnSetFFTMode 3 320 1"},
                                {1, 2, 4, "fnSetFFTMode 3 128 40"}};
    config::loadPskSlider(PskSlider::Smoothing, 3);
    for (const Display &d : displays) {
        config::selectPskOption(PskOption::RcvDisplay, d.kind);
        // Each display kind has a gain slider of its own, so the value has to be loaded into the
        // one that belongs to the kind just selected.
        config::loadPskSlider(d.kind == 0 ? PskSlider::WaterfallGain : PskSlider::SpectrumGain,
                              d.gain);
        config::loadPskSlider(PskSlider::Clipping, d.clipping);
        engine.calls.clear();
        PSKXcvr::SetReceiveDisplayParameters();
        EXPECT_EQ(engine.calls, QStringList{d.sent});
    }

    config::loadPskSlider(PskSlider::AFCLimit, 100);
    // SetReceiveAFCEnabled acts on the active channel, hence the selection before it. Channel 1
    // ends up without AFC and the others with it.
    for (const qint16 channel : {0, 1, 2}) {
        PSKXcvr::SelectActiveChannel(channel, false);
        PSKXcvr::SetReceiveAFCEnabled(channel == 1 ? 0 : 1);
    }
    engine.calls.clear();
    // One call covers all three channels. A channel without AFC is sent a limit of 0 in place of
    // the slider's 100, so the engine needs no separate on/off call.
    PSKXcvr::SetReceiveAFCLimit();
    EXPECT_EQ(engine.calls,
              QStringList({"fnSetAFCLimit 100 0", "fnSetAFCLimit 0 1", "fnSetAFCLimit 100 2"}));

    config::setPskText(PskText::XmitCWID, "de K1ABC");
    engine.calls.clear();
    PSKXcvr::SetTransmitCWID();
    // Two blanks are appended to the operator's text on its way to the engine.
    EXPECT_EQ(engine.calls, QStringList{"fnSetCWIDString de K1ABC  "});
}

TEST_F(PskTest, Psk125SendsItsOffsetForEveryChannelAndEnablePushesInOrder)
{
    startIn("5");
    // What Enable sent once the channels were open, one name per run of calls.
    QStringList order;
    // A regular expression given to lastIndexOf must match the whole entry, which is why the
    // pattern ends in ".*". Everything up to the last channel being enabled is left out.
    const qsizetype opened = engine.calls.lastIndexOf(QRegularExpression("fnEnableRXChannel .*"));
    for (const QString &call : engine.calls.mid(opened + 1)) {
        // Only the function name is kept, and a repeat of the name before it is dropped, so three
        // calls for three channels count as one step of the order.
        const QString name = call.section(' ', 0, 0);
        if (order.isEmpty() || order.last() != name)
            order << name;
    }
    EXPECT_EQ(order.mid(0, 7),
              QStringList({"fnSetRXFrequency", "fnSetRXPSKMode", "fnSetFFTMode",
                           "fnSetSquelchThreshold", "fnSetCWIDString", "fnSetCWIDSpeed",
                           "fnSetComPort"}));

    // Modulation 5 reaches the engine as mode 16, and one SetReceiveModulation call sends it to
    // channels 0, 1 and 2 alike.
    PSKXcvr::UpdateReceiveModulation(5);
    engine.calls.clear();
    PSKXcvr::SetReceiveModulation();
    EXPECT_EQ(engine.calls, QStringList({"fnSetRXPSKMode 16 0", "fnSetRXPSKMode 16 1",
                                         "fnSetRXPSKMode 16 2"}));
}

TEST_F(PskTest, TheActiveChannelStaysDuringATransmissionAndCarriesItsAfc)
{
    MorvaneMain &main = startIn("0");
    main.psk().TXFreqLock->setChecked(false); // the transmit frequency stays where it is
    platform::SettingsStore &store = platform::settingsFor("Morvane");
    pskStatus(1);
    main.psk().PeakIMD->setText("9");
    // Ignored during a transmission: the channel stays 0, and the reading of 9 stays because the
    // selection stops before it clears anything.
    PSKXcvr::SelectActiveChannel(1, false);
    EXPECT_EQ(PSKXcvr::ActiveChannel(), 0);
    EXPECT_EQ(main.psk().PeakIMD->text(), "9");
    pskStatus(0);

    config::loadPskSlider(PskSlider::AFCLimit, 100);
    PSKXcvr::SelectActiveChannel(1, false);
    // The box belongs to whichever channel is active, so channel 1 has to be selected before it is
    // unchecked. Going back to channel 0 must then bring the check back.
    main.psk().RcvAFCEnabledCheckbox->setChecked(false); // channel 1 without AFC
    PSKXcvr::SelectActiveChannel(0, false);
    EXPECT_TRUE(main.psk().RcvAFCEnabledCheckbox->isChecked());
    platform::CallJournal::Clear();
    engine.calls.clear();
    // Selecting a channel sets the box to that channel's value. Here the box really changes, so
    // the value is saved as "0" and the limits of all three channels are sent.
    PSKXcvr::SelectActiveChannel(1, false);
    EXPECT_FALSE(main.psk().RcvAFCEnabledCheckbox->isChecked());
    EXPECT_EQ(store.value("Receiver", "AFCEnabled1", ""), "0");
    EXPECT_EQ(engine.calls,
              QStringList({"fnSetAFCLimit 100 0", "fnSetAFCLimit 0 1", "fnSetAFCLimit 100 2"}));
    // Already showing the channel's value: the limits go out, nothing is saved.
    store.setValue("Receiver", "AFCEnabled1", "unsaved");
    engine.calls.clear();
    PSKXcvr::SelectActiveChannel(1, false);
    EXPECT_EQ(store.value("Receiver", "AFCEnabled1", ""), "unsaved");
    // Three calls, one limit for each channel, even though the box did not change.
    EXPECT_EQ(engine.calls.size(), 3);
    // The Opt button's bracket: the box changes, nothing is applied.
    main.psk().IgnoreParameterChanges();
    engine.calls.clear();
    main.psk().RcvAFCEnabledCheckbox->setChecked(true);
    main.psk().SaveParameterChanges();
    EXPECT_TRUE(engine.calls.isEmpty());
}

// A click puts the limit at 3000 and keeps the old one for GetNonDopplerAFC; the next click puts
// it back, so 100 becomes 3000 and then 100 again. The label is red while the wide limit holds.
TEST_F(PskTest, TheAfcLabelSwitchesDopplerWithoutTellingTheEngine)
{
    MorvaneMain &main = startIn("0");
    config::loadPskSlider(PskSlider::AFCLimit, 100);
    ASSERT_EQ(textColour(main.psk().PSKAFCLabel), QColor(0, 0, 0));
    engine.calls.clear();
    main.psk().PSKAFCLabel_Click();
    EXPECT_EQ(config::pskSlider(PskSlider::AFCLimit), 3000);
    EXPECT_EQ(PSKXcvr::GetNonDopplerAFC(), 100);
    EXPECT_EQ(textColour(main.psk().PSKAFCLabel), QColor(255, 0, 0));
    main.psk().PSKAFCLabel_Click();
    EXPECT_EQ(config::pskSlider(PskSlider::AFCLimit), 100);
    // Neither click may send a limit. The slider value is changed without the push that normally
    // goes with it.
    EXPECT_TRUE(engine.calls.filter("fnSetAFCLimit").isEmpty());
}

TEST_F(PskTest, NextAndPreviousSignalAskTheEngineFromTheStoredFrequency)
{
    MorvaneMain &main = startIn("0");
    PSKXcvr::SetChannelReceiveFrequency(0, 1500);
    // What the recording engine answers to either search, so both directions end on 1720 and
    // differ only in the question asked.
    engine.closestPeakHz = 1720;
    struct Case
    {
        void (psk::PskPanel::*click)();
        const char *asked;
    };
    // The search runs from the stored 1500 Hz to the end of the range: up to 3500 for the next
    // signal and down to 100 for the previous one. The second case still starts from 1500 because
    // tuning to the peak does not change the stored frequency.
    const Case cases[] = {{&psk::PskPanel::NextSignalCmd_Click, "fnGetClosestPeak 1500 3500"},
                          {&psk::PskPanel::PrevSignalCmd_Click, "fnGetClosestPeak 1500 100"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.asked);
        // The old reading belongs to the signal being left, so each search has to blank it; it is
        // refilled for each case.
        main.psk().PeakIMD->setText("9");
        engine.calls.clear();
        (main.psk().*c.click)();
        EXPECT_EQ(engine.calls,
                  QStringList({c.asked, "fnSetRXFrequency 1720 " + searchRange() + " 0"}));
        EXPECT_EQ(main.psk().PeakIMD->text(), "");
    }
}

TEST_F(PskTest, StartHandsThePaneOverOnceAndStopEmptiesItAtStatusZero)
{
    MorvaneMain &main = startIn("2");
    PSKXcvr::UpdateTransmitModulation(1);
    main.Keyboard->setPlainText("ab");
    engine.calls.clear();
    main.psk().StartXmitCmd_Click();
    EXPECT_EQ(engine.calls.filter(QRegularExpression("^fn(StartTX|SendTX)")),
              QStringList({"fnStartTX 9", "fnSendTXCharacter 97 0", "fnSendTXCharacter 98 0"}));
    // The mark counts the characters of the pane already handed over, 2 for "ab". It decides how
    // much is removed from the pane when the transmission ends.
    EXPECT_EQ(display::PSKDisplay::GetAutostopKeyboardChar(), 2);
    EXPECT_FALSE(PSKXcvr::Transmitting()); // until the engine says so

    pskStatus(1);
    EXPECT_TRUE(PSKXcvr::Transmitting());
    EXPECT_FALSE(main.psk().StartXmitCmd->isEnabled());
    EXPECT_TRUE(main.psk().StopTransmitCmd->isEnabled());
    EXPECT_TRUE(main.psk().IDCmd->isEnabled());
    EXPECT_EQ(display::frameCaptionColour(main.psk().TransmitFrame), QColor(255, 0, 0));
    engine.calls.clear();
    // A second start repeats the start call but sends no characters, because "ab" is already with
    // the engine and would otherwise go out twice.
    main.psk().StartXmitCmd_Click();
    EXPECT_EQ(engine.calls.filter(QRegularExpression("^fn(StartTX|SendTX)")),
              QStringList{"fnStartTX 9"});

    engine.calls.clear();
    main.psk().StopTransmitCmd_Click();
    EXPECT_EQ(engine.calls, QStringList{"fnStopTX"});
    // The text stays in the pane until the engine reports the end, as characters may still be on
    // their way out.
    EXPECT_EQ(main.Keyboard->toPlainText(), "ab");
    pskStatus(0);
    EXPECT_EQ(main.Keyboard->toPlainText(), "");
    EXPECT_TRUE(main.psk().StartXmitCmd->isEnabled());
    EXPECT_FALSE(main.psk().StopTransmitCmd->isEnabled());
    EXPECT_FALSE(main.psk().AbortTransmitCmd->isEnabled());
    EXPECT_FALSE(main.psk().IDCmd->isEnabled());
    EXPECT_EQ(display::frameCaptionColour(main.psk().TransmitFrame), QColor(0, 0, 0));
}

// A macro ending in a stop, run while receiving, and then the start: the
// pane goes out up to the stop and the stop follows it, not lost at the start.
TEST_F(PskTest, AStopQueuedWhileReceivingEndsTheTransmissionStartedAfterIt)
{
    MorvaneMain &main = startIn("2");
    main.Keyboard->setPlainText("ab");
    // As a macro's stop leaves it.
    PSKXcvr::TransmitAutoStop();
    display::PSKDisplay::SetAutostopKeyboardChar(2);
    main.Keyboard->setPlainText("abc");
    engine.calls.clear();
    main.psk().StartXmitCmd_Click();
    // The queued stop limits the hand-over to the marked two characters: 'a' and 'b' go out, then
    // the stop as code 1 with flag 1. The 'c' is not sent.
    EXPECT_EQ(engine.calls.filter(QRegularExpression("^fnSendTX")),
              QStringList({"fnSendTXCharacter 97 0", "fnSendTXCharacter 98 0",
                           "fnSendTXCharacter 1 1"}));
    EXPECT_EQ(display::PSKDisplay::GetAutostopKeyboardChar(), 2);
    pskStatus(1);
    pskStatus(0);
    EXPECT_EQ(main.Keyboard->toPlainText(), "c"); // what followed the stop waits

    // A start that never began leaves its mark; the next start sends all.
    main.Keyboard->setPlainText("xyz");
    display::PSKDisplay::SetAutostopKeyboardChar(1);
    engine.calls.clear();
    main.psk().StartXmitCmd_Click();
    // A mark with no stop queued does not limit the start, so all of "xyz" goes out although the
    // mark stood at 1.
    EXPECT_EQ(engine.calls.filter(QRegularExpression("^fnSendTX")).size(), 3);
}

// The start given while a macro still types into the pane (a key typed
// ahead of it): the engine has its start before it says so, so the rest of
// the macro goes after what was handed over, and its stop after all of it.
TEST_F(PskTest, AStartAmidAMacroSendsTheWholeMacroBeforeItsStop)
{
    MorvaneMain &main = startIn("0");
    engine.calls.clear();
    // Taken at the macro's first yield, after its first character.
    QMetaObject::invokeMethod(
        &main, [&main] { main.psk().StartXmitCmd_Click(); }, Qt::QueuedConnection);
    macros::MorvaneMacros::instance().MacroContents[1]->setText("SP9XYZ de K1ABC kn<stop>");
    // Runs the macro in this call. The queued start above cannot run before the macro gives the
    // event loop a turn, which puts it in the middle of the typing.
    main.macros().ExecuteMacro(1, 1);
    // Makes sure that the start really fell within the macro; without it the text check below
    // would say nothing about that case.
    ASSERT_EQ(engine.calls.filter("fnStartTX").size(), 1);
    EXPECT_EQ(sentText(engine.calls), "SP9XYZ de K1ABC kn|");
    EXPECT_FALSE(PSKXcvr::Transmitting()); // the engine has not said so yet

    pskStatus(1);
    pskStatus(0);
    EXPECT_EQ(main.Keyboard->toPlainText(), ""); // all of it went out

    // So does a key typed between a start and the engine's status.
    main.psk().StartXmitCmd_Click();
    // Cleared after the start, so only what the key press sends is looked at.
    engine.calls.clear();
    // The text "a" is what the pane inserts; the key code alone would type nothing. The same event
    // is sent a second time further down.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QCoreApplication::sendEvent(main.Keyboard, &key);
    EXPECT_EQ(sentText(engine.calls), "a");
    pskStatus(1);
    pskStatus(0);
    // Back to receive, a key waits in the pane for the next start again.
    engine.calls.clear();
    QCoreApplication::sendEvent(main.Keyboard, &key);
    EXPECT_EQ(sentText(engine.calls), "");
}

TEST_F(PskTest, AbortAutostopAndCwIdEachEndTheirOwnWay)
{
    MorvaneMain &main = startIn("0");
    main.Keyboard->setPlainText("xyz");
    main.psk().StartXmitCmd_Click();
    pskStatus(1);
    engine.calls.clear();
    platform::CallJournal::Clear();
    // An abort empties the pane at once, unlike a stop, which leaves that to status 0.
    main.psk().AbortTransmitCmd_Click();
    EXPECT_EQ(engine.calls, QStringList{"fnAbortTX"});
    EXPECT_EQ(main.Keyboard->toPlainText(), "");
    EXPECT_TRUE(journal().contains("PSKDisplay.AbortMassTransmission"));
    // The pane is not emptied again at status 0.
    display::PSKDisplay::SetAutostopKeyboardChar(-1);
    main.Keyboard->setPlainText("new");
    pskStatus(0);
    EXPECT_EQ(main.Keyboard->toPlainText(), "new");

    // A queued stop leaves what was typed after the hand-over.
    main.Keyboard->setPlainText("CQ");
    main.psk().StartXmitCmd_Click();
    pskStatus(1);
    engine.calls.clear();
    // While transmitting, the stop goes to the engine straight away instead of waiting for a
    // start.
    PSKXcvr::TransmitAutoStop();
    EXPECT_EQ(engine.calls, QStringList{"fnSendTXCharacter 1 1"});
    // The new text has to stand behind "CQ". At status 0 the two characters handed over are taken
    // from the front, and " de" is left.
    main.Keyboard->moveCursor(QTextCursor::End);
    main.Keyboard->insertPlainText(" de");
    pskStatus(0);
    EXPECT_EQ(main.Keyboard->toPlainText(), " de");

    pskStatus(1);
    engine.calls.clear();
    main.psk().IDCmd_Click();
    EXPECT_EQ(engine.calls, QStringList{"fnSendTXCharacter 2 1"});
    // The button stays off until the engine's next status 1, so a second identification cannot be
    // asked for before that report.
    EXPECT_FALSE(main.psk().IDCmd->isEnabled());
    pskStatus(1);
    EXPECT_TRUE(main.psk().IDCmd->isEnabled());
    main.psk().TuneCheckbox->setChecked(true);
    pskStatus(1);
    EXPECT_FALSE(main.psk().IDCmd->isEnabled()); // a carrier has no CW identification
    main.psk().TuneCheckbox->setChecked(false);
    pskStatus(0);
}

TEST_F(PskTest, PttGoesToTheEngineOnlyInPskAndModeFourToTheControlApplication)
{
    MorvaneMain &main = startIn("0", false, true);
    PSKXcvr::UpdateTransmitPTTPort(3);
    engine.calls.clear();
    PSKXcvr::UpdateTransmitPTTMode(2);
    EXPECT_EQ(engine.calls, QStringList{"fnSetComPort 3 2"});

    // A result of 0 means that the port did not open. The answer is queued first because the
    // failing call raises its message box before it returns.
    engine.comPortResult = 0;
    prompts.answerNext(platform::Msg::Ok);
    PSKXcvr::UpdateTransmitPTTMode(1);
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked()[0].title, "Morvane");
    EXPECT_EQ(prompts.asked()[0].text, "Unable to open PTT serial port 3 for PSK");
    engine.comPortResult = 1;

    engine.calls.clear();
    PSKXcvr::UpdateTransmitPTTMode(4);
    // In mode 4 the engine is told mode 0 for the port, and keying goes through PSKDDEClient
    // instead. No control server is connected here, so its attempts show up as log lines.
    EXPECT_EQ(engine.calls, QStringList{"fnSetComPort 3 0"});
    main.psk().StartXmitCmd_Click();
    EXPECT_TRUE(logTexts().contains("PSKDDEClient.Transmit: XcvrControlServer not connected"));
    // The transmit request is made at the start, but the one for receive has to wait for the end
    // of the transmission at status 0.
    EXPECT_FALSE(logTexts().contains("PSKDDEClient.Receive: XcvrControlServer not connected"));
    pskStatus(1);
    pskStatus(0);
    EXPECT_TRUE(logTexts().contains("PSKDDEClient.Receive: XcvrControlServer not connected"));

    // Outside PSK the mode is kept for the next start and nothing is sent.
    {
        main.modes.setModeQuietly(common::OperatingMode::RTTY);
    }
    engine.calls.clear();
    PSKXcvr::UpdateTransmitPTTMode(2);
    EXPECT_TRUE(engine.calls.isEmpty());
    // The mode is stored even though no call was made, so it is there when PSK is started later.
    EXPECT_EQ(PSKXcvr::GetTransmitPTTMode(), 2);
}

TEST_F(PskTest, TheProbeStartsAndReleasesSoundCardAndPort)
{
    MorvaneMain &main = startIn("0");
    PSKXcvr::UpdateTransmitPTTPort(3);
    PSKXcvr::UpdateTransmitPTTMode(1);
    const QString start =
        QStringLiteral("fnStartRXTXSoundCard %1 -1 -1 3").arg(main.windowHandle());
    struct Case
    {
        qint32 startResult, comPortResult;
        bool available;
        QStringList calls;
    };
    // A result of 23 counts as a failed start, so there is nothing to release. With 21 the card is
    // stopped, the port is opened in mode 1 and closed with mode 0. A result of 0 also counts as
    // started, but there the port fails and gets no closing call.
    const Case cases[] = {
        {23, 1, false, {start}},
        {21, 1, true, {start, "fnStopSoundCard", "fnSetComPort 3 1", "fnSetComPort 3 0"}},
        {0, 0, false, {start, "fnStopSoundCard", "fnSetComPort 3 1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.startResult);
        engine.startResult = c.startResult;
        engine.comPortResult = c.comPortResult;
        engine.calls.clear();
        EXPECT_EQ(PSKXcvr::PTTandSoundCardAvailable(), c.available);
        EXPECT_EQ(engine.calls, c.calls);
    }
    // The probe reports through its return value alone; even the failing port raises no message
    // box.
    EXPECT_TRUE(prompts.asked().isEmpty());
}

TEST_F(PskTest, SendingTheCallsignRestartsTheReminderOfTheActiveChannel)
{
    MorvaneMain &main = startIn("0");
    PSKXcvr::SetIdentification("K1ABC");
    PSKXcvr::SelectActiveChannel(0, false);
    QTimer &timer = main.psk().IdentificationTimer[0];
    QLabel &reminder = *main.psk().XmitStatus[0];
    // Shown first, so that finding it hidden afterwards proves that the callsign did it. isHidden
    // looks at the label's own flag and does not depend on its window being on screen.
    reminder.show();
    // The callsign is found across single characters and without regard to case. Finding it hides
    // the reminder and starts the minute again.
    transmit("de k1abc");
    EXPECT_TRUE(reminder.isHidden());
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), 60000);

    // Called directly in place of waiting 60000 ms. The first expiry asks in yellow, the second
    // warns in red and stops the timer, and the count then starts over.
    main.psk().IdentificationTimer_Timer(0);
    EXPECT_FALSE(reminder.isHidden());
    EXPECT_EQ(textColour(&reminder), QColor(255, 255, 0));
    EXPECT_EQ(reminder.toolTip(), "identification required on channel 0");
    main.psk().IdentificationTimer_Timer(0);
    EXPECT_EQ(textColour(&reminder), QColor(255, 0, 0));
    EXPECT_EQ(reminder.toolTip(), "identification overdue on channel 0");
    EXPECT_FALSE(timer.isActive());
    main.psk().IdentificationTimer_Timer(0); // the count began again
    EXPECT_EQ(textColour(&reminder), QColor(255, 255, 0));

    // Stopped by hand, so that a running timer further down can only come from the text just sent.
    timer.stop();
    // The blank breaks the match: the letters have to follow one another directly.
    transmit("K1 ABC");
    EXPECT_FALSE(timer.isActive());
    // With no identification set, any character counts as a match, so a lone "x" starts the timer.
    PSKXcvr::SetIdentification("");
    transmit("x");
    EXPECT_TRUE(timer.isActive());
}

TEST_F(PskTest, TheSquelchMarkIsABlueBoxAroundTheThreshold)
{
    MorvaneMain &main = startIn("0");
    // Removes whatever was drawn before, so that any blue found below belongs to this call.
    main.tuning().SignalStrengthControl->clearPicture();
    PSKXcvr::DisplayRcvSquelchThreshold(0); // threshold 50 of 99 on a 200-unit bar
    const QImage &bar = main.tuning().SignalStrengthControl->picture();
    const QColor blue(0, 0, 255);
    const int x = 101; // 50 / 99 x 200, to the nearest
    // The box reaches 10 pixels to each side of 101, from 91 to 111. One pixel further, 90 and
    // 112, must stay free of it.
    EXPECT_EQ(bar.pixelColor(x - 10, 0), blue);
    EXPECT_EQ(bar.pixelColor(x + 10, bar.height() - 1), blue);
    EXPECT_NE(bar.pixelColor(x - 11, 0), blue);
    EXPECT_NE(bar.pixelColor(x + 11, 0), blue);
}

TEST_F(PskTest, TheTitleNamesProgramStationTimeContestAndPartners)
{
    MorvaneMain &main = startIn("0");
    const QString program = QStringLiteral("Morvane %1.%2.%3")
                                .arg(common::kVersionMajor)
                                .arg(common::kVersionMinor)
                                .arg(common::kVersionRevision);
    const double at =
        common::UTC::FromDateTime(QDateTime(QDate(2024, 5, 1), QTime(13, 5), Qt::UTC));
    // Sets both values with the handlers held off, so the title changes only when UpdateCaption is
    // called.
    const auto setContest = [](bool on, const QString &id) {
        config::withoutHandlers([&] {
            config::setSetupCheck(config::SetupCheck::ContestMode, on ? 1 : 0);
            config::setSetupText(config::SetupText::ContestID, id);
        });
    };
    struct Case
    {
        const char *station;
        bool contest;
        const char *id, *tail;
    };
    // The station and contest parts are left out when not set. A contest whose name is just a
    // blank still counts as a contest and is shown as "?".
    const Case cases[] = {
        {"", false, "", " @ 2024-05-01  13:05 Z"},
        {"K1ABC", false, "", " for K1ABC @ 2024-05-01  13:05 Z"},
        {"", true, " ", " @ 2024-05-01  13:05 Z Contest: ? "},
        {"", true, "ABC", " @ 2024-05-01  13:05 Z Contest: ABC "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tail);
        config::setMyCallsign(0, c.station);
        setContest(c.contest, c.id);
        display::PSKDisplay::UpdateCaption(at);
        EXPECT_EQ(main.windowTitle(), program + c.tail);
    }
    setContest(false, "");
    config::setMyCallsign(0, "");
    // Storing the partners does not redraw the title, which keeps the last case's text until the
    // next UpdateCaption.
    display::PSKDisplay::SetInteropCaption("TNW,LGY");
    EXPECT_EQ(main.windowTitle(), program + " @ 2024-05-01  13:05 Z Contest: ABC ");
    display::PSKDisplay::UpdateCaption(at);
    EXPECT_EQ(main.windowTitle(), program + " @ 2024-05-01  13:05 Z [TNW,LGY]");

    // The first log entry is what changes the title, so no log may exist yet.
    ASSERT_FALSE(common::Common::GetErrorLogExists());
    common::Common::WriteLogLine("first entry");
    // Writing the entry redraws the title at once. The log notice takes the place of station, time
    // and contest, while the partners stay at the end.
    EXPECT_EQ(main.windowTitle(), program + " >>> Check error log in " +
                                      common::Common::GetErrorLogPathname() + "  [TNW,LGY]");
    EXPECT_TRUE(common::Common::GetErrorLogPathname().endsWith("/ErrorLog.txt"));
    // A log in the operator's home names it "~".
    const QByteArray home = qgetenv("HOME");
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // The home folder becomes the parent of the data folder, so that the log lies inside it: with
    // data in /t/data, a log /t/data/ErrorLog.txt is shown as ~/data/ErrorLog.txt.
    qputenv("HOME", QFileInfo(dataHome).path().toLocal8Bit());
    display::PSKDisplay::UpdateCaption(at);
    // Put back before the check, so that a failing comparison cannot leave the changed home
    // behind.
    qputenv("HOME", home);
    EXPECT_EQ(main.windowTitle(), program + " >>> Check error log in ~/"
                                      + QFileInfo(dataHome).fileName()
                                      + common::Common::GetErrorLogPathname().mid(dataHome.size())
                                      + "  [TNW,LGY]");
    display::PSKDisplay::SetInteropCaption("");
}

TEST_F(PskTest, ModeCaptionsAndTheOverloadWarning)
{
    MorvaneMain &main = startIn("2");
    PSKXcvr::UpdateReceiveModulation(1);
    main.psk().TXFreqLock->setChecked(true);
    display::PSKDisplay::SetReceivePane(1);
    display::PSKDisplay::SetModeCaptions();
    EXPECT_EQ(main.ReceiveFrame->title(), "Receive Channel 1 (QPSK63 USB)");
    EXPECT_EQ(main.psk().TXFreqLock->text(), "net ch 1");
    for (const qint16 explain : {1, 0}) {
        SCOPED_TRACE(explain);
        // Emptied before each pass, so the text found with explanations on was really set by
        // SetModeCaptions.
        main.psk().SetTXFreqFromRXFreqCmd->setToolTip("");
        config::withoutHandlers(
            [explain] { config::setSetupCheck(config::SetupCheck::Tooltips, explain); });
        display::PSKDisplay::SetModeCaptions();
        EXPECT_EQ(main.psk().SetTXFreqFromRXFreqCmd->toolTip(),
                  explain ? QString("set transmit frequency to that of receive channel 1")
                          : QString());
    }

    const QString caption = main.ReceiveFrame->title();
    struct Case
    {
        QList<qint32> readings;
        bool warned;
    };
    // The warning needs two readings in a row above 0: in 0, 3, 0, 5 the zero between breaks the
    // run, while 0, 3, 5 completes it. A single 0 takes the warning away. Each list begins with 0
    // to clear the run left by the case before.
    const Case cases[] = {{{0, 3, 0, 5}, false}, {{0, 3, 5}, true}, {{0, 3, 5, 0}, false}};
    for (const Case &c : cases) {
        for (const qint32 reading : c.readings)
            display::PSKDisplay::UpdateOverloadIndicator(reading);
        EXPECT_EQ(main.ReceiveFrame->title(),
                  c.warned ? QString("Receive soundcard overload!") : caption);
        EXPECT_EQ(display::frameCaptionColour(main.ReceiveFrame),
                  c.warned ? QColor(255, 0, 0) : QColor(0, 0, 0));
    }
    display::PSKDisplay::SetReceivePane(0);
}

TEST_F(PskTest, TheToggleSwapsBpskAndQpskAndTuneRemembersTheModulation)
{
    MorvaneMain &main = startIn("0");
    // The swaps form two closed pairs, 0 with 1 and 2 with 5, so a second click returns to the
    // starting modulation.
    const std::pair<qint16, qint16> swaps[] = {{0, 1}, {5, 2}, {1, 0}, {2, 5}};
    for (const auto &[from, to] : swaps) {
        SCOPED_TRACE(from);
        config::selectPskOption(PskOption::RcvModulation, from);
        main.psk().SwitchModulationCmd_Click();
        EXPECT_EQ(config::pskOption(PskOption::RcvModulation), to);
        EXPECT_EQ(PSKXcvr::GetReceiveModulation(), to);
    }

    config::selectPskOption(PskOption::XmitModulation, 2);
    main.psk().TuneCheckbox->setChecked(true);
    // setChecked does not emit clicked in Qt, so the handler is called by hand after the box has
    // its new state.
    main.psk().TuneCheckbox_Click();
    EXPECT_EQ(PSKXcvr::GetTransmitModulation(), 3);
    EXPECT_EQ(main.psk().TransmitFrame->title(), "Transmit (Tune)");
    main.psk().TuneCheckbox->setChecked(false);
    // Leaving tune brings back modulation 2, which was chosen before it, and not a fixed default.
    main.psk().TuneCheckbox_Click();
    EXPECT_EQ(PSKXcvr::GetTransmitModulation(), 2);
    EXPECT_EQ(main.psk().TransmitFrame->title(), "Transmit (QPSK31 LSB)");
}
