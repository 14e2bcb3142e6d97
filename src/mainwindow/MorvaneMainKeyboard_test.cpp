#include "KeyboardFixture.h"
#include "config/LiveSettings.h"
#include "cw/CwPanel.h"
#include "macros/MacroPanel.h"
#include "macros/MorvaneMacros.h"
#include "mainwindow/KeyActions.h"
#include "phone/PhoneState.h"
#include "rtty/RttyPanel.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using mainwindow::MorvaneMain;


TEST_F(KeyboardTest, StartKeysStartTheModesTransmitterShiftInsertPastesLater)
{
    struct Case
    {
        const char *name;
        Mode mode;
        int key;
        Qt::KeyboardModifiers mods;
        const char *started; // empty: nothing starts
    };
    const Case cases[] = {
        {"F2 PSK31", PSK31, Qt::Key_F2, {}, "PskEngine.fnStartTX(0)"},
        {"Ctrl+Alt+F2 PSK125", PSK125, Qt::Key_F2, Qt::ControlModifier | Qt::AltModifier,
         "PskEngine.fnStartTX(16)"},
        {"Shift+F2 RTTY", RTTY, Qt::Key_F2, Qt::ShiftModifier, "start RYRY"}, // the RTTY source's
        {"Insert CW", CW, Qt::Key_Insert, {}, "CWXcvr.StartTransmit, Tune = False"},
        {"Insert Phone", Phone, Qt::Key_Insert, {}, "phone transmitting"}, // its state shows it
        {"Ctrl+Insert PSK63", PSK63, Qt::Key_Insert, Qt::ControlModifier, ""},
        {"Shift+Insert PSK31", PSK31, Qt::Key_Insert, Qt::ShiftModifier, ""},
    };
    MorvaneMain &main = startIn(PSK31);
    fakeRttySources();
    common::Common::SetDebug(true);
    config::setMmttyAutoFormatEnabled(true);
    config::setMmttyAutoFormatChars(config::AutoFormat::Initial, "  RYRY ");
    QGuiApplication::clipboard()->setText(QStringLiteral("cq"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        selectMode(main, c.mode);
        platform::CallJournal::Clear();
        rttySource.calls.clear();
        const qsizetype logged = logTexts().size();
        phone::phoneState().Transmitting = false;
        send(main.Keyboard, QEvent::KeyPress, c.key, c.mods);
        EXPECT_EQ(phone::phoneState().Transmitting, c.mode == Phone);
        phone::phoneState().Transmitting = false;
        const QStringList seen = journal() + rttySource.calls + cwRequests(logged);
        if (c.mode != Phone && *c.started) {
            EXPECT_TRUE(seen.contains(c.started)) << seen.join("\n").toStdString();
        } else if (c.mode != Phone) {
            EXPECT_TRUE(seen.filter(QRegularExpression("StartTransmit|fnStartTX|^start ")).isEmpty());
        }
        // Every start stops the key marker; the Shift+Insert paste leaves it alone.
        EXPECT_FALSE(main.transmit.KeyDownTimer.isActive() && *c.started);
        send(main.Keyboard, QEvent::KeyRelease, c.key, c.mods);
    }

    // The Shift+Insert above pasted by itself and armed the delayed sending.
    EXPECT_TRUE(main.transmit.ShiftInsTimer.isActive());
    EXPECT_EQ(main.transmit.ShiftInsTimer.interval(), 250);
    // The clipboard goes out without a second copy in the pane: the paste
    // put it there already.
    common::Common::SetDebug(true);
    const qsizetype logged = logTexts().size();
    const QString pasted = main.Keyboard->toPlainText();
    ASSERT_TRUE(pasted.contains("cq")) << pasted.toStdString();
    main.transmit.ShiftInsTimer_Timer();
    common::Common::SetDebug(false);
    EXPECT_FALSE(main.transmit.ShiftInsTimer.isActive());
    EXPECT_TRUE(logTexts().mid(logged).contains("PSKDisplay.TransmitClipboard: start"));
    EXPECT_EQ(main.Keyboard->toPlainText(), pasted);
}

TEST_F(KeyboardTest, PasteStartHoldsTheCaretOfTheLastPasteKey)
{
    MorvaneMain &main = startIn(PSK31);
    main.Keyboard->setPlainText("abc");
    QTextCursor caret = main.Keyboard->textCursor();
    caret.setPosition(2);
    main.Keyboard->setTextCursor(caret);
    send(main.Keyboard, QEvent::KeyPress, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(main.transmit.GetPasteStart(), 2);
    send(main.Keyboard, QEvent::KeyPress, Qt::Key_Left);
    EXPECT_EQ(main.transmit.GetPasteStart(), -1);
}

TEST_F(KeyboardTest, EscAndEndAbortAndEmptyThePaneExceptInPhone)
{
    struct Case
    {
        Mode mode;
        int key;
        const char *aborted;
        const char *paneAfter;
    };
    const Case cases[] = {
        {PSK31, Qt::Key_Escape, "PskEngine.fnAbortTX", ""},
        {RTTY, Qt::Key_End, "abort", ""}, // the RTTY source's
        {CW, Qt::Key_Escape, "CWXcvr.AbortTransmit, Tuning = False", ""},
        {Phone, Qt::Key_End, "phone aborted", "CQ CQ"}, // its state shows it
    };
    MorvaneMain &main = startIn(PSK31);
    fakeRttySources();
    common::Common::SetDebug(true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.aborted);
        selectMode(main, c.mode);
        main.Keyboard->setPlainText("CQ CQ");
        platform::CallJournal::Clear();
        rttySource.calls.clear();
        const qsizetype logged = logTexts().size();
        phone::phoneState().Transmitting = c.mode == Phone;
        stroke(main, c.key);
        if (c.mode == Phone) {
            EXPECT_FALSE(phone::phoneState().Transmitting);
        } else {
            EXPECT_TRUE((journal() + rttySource.calls + cwRequests(logged)).contains(c.aborted));
        }
        EXPECT_EQ(main.Keyboard->toPlainText(), c.paneAfter);
        EXPECT_EQ(main.transmit.LastKeyboardKeyCode, 0);
    }
}

TEST_F(KeyboardTest, F4InCwStopsOnlyWhileTheStopButtonIsEnabled)
{
    MorvaneMain &main = startIn(CW);
    common::Common::SetDebug(true);
    main.cw().CWStopCmd->setEnabled(false);
    send(main.Keyboard, QEvent::KeyPress, Qt::Key_F4);
    EXPECT_TRUE(cwRequests().filter("CWXcvr.StopTransmit").isEmpty());
    EXPECT_TRUE(main.transmit.KeyDownTimer.isActive());

    main.cw().CWStopCmd->setEnabled(true);
    send(main.Keyboard, QEvent::KeyPress, Qt::Key_F4);
    EXPECT_TRUE(cwRequests().contains("CWXcvr.StopTransmit, Tuning = False"));
    EXPECT_FALSE(main.transmit.KeyDownTimer.isActive());
}

TEST_F(KeyboardTest, MacroKeysRunButtonsAndCtrlKeysOpenTheSlotOfTheBankShown)
{
    MorvaneMain &main = startIn(RTTY);
    nameSlots();
    main.macros().EditMacroGesture = true;
    send(main.Keyboard, QEvent::KeyPress, Qt::Key_F10);
    EXPECT_EQ(runs(5), 1);
    // The run that F10 started clears its flag at its end.
    EXPECT_FALSE(main.transmit.ShiftF10Pressed);
    EXPECT_FALSE(main.macros().EditMacroGesture);
    EXPECT_FALSE(main.transmit.F10Timer.isActive());

    main.transmit.ShiftF10Pressed = false;
    send(main.Keyboard, QEvent::KeyPress, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(runs(21), 1);
    EXPECT_FALSE(main.transmit.ShiftF10Pressed);
    EXPECT_TRUE(main.transmit.F10Timer.isActive());

    main.show();
    display::PSKDisplay::DisplayAltMacros();
    send(main.Keyboard, QEvent::KeyPress, Qt::Key_F7, Qt::ControlModifier | Qt::ShiftModifier);
    macros::MorvaneMacros *window = macros::MorvaneMacros::loaded();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->BankSel[2]->isChecked());
    EXPECT_EQ(window->focusWidget(), window->MacroContents[26]);

    display::PSKDisplay::DisplayNormalMacros();
    send(main.Keyboard, QEvent::KeyPress, Qt::Key_F12, Qt::ControlModifier);
    EXPECT_TRUE(window->BankSel[1]->isChecked());
    EXPECT_EQ(window->focusWidget(), window->MacroContents[7]);
}

TEST_F(KeyboardTest, CwSpeedKeysStepAndPageKeysNeverMoveTheCaret)
{
    MorvaneMain &main = startIn(CW);
    struct Case
    {
        const char *name;
        int key;
        Qt::KeyboardModifiers mods;
        qint16 wpmShift;
        const char *speedAfter; // from 20: steps of 1 and 2, 5 with the shift at 2
    };
    const Case cases[] = {
        {"Alt+Right", Qt::Key_Right, Qt::AltModifier, 0, "21"},
        {"Ctrl+Alt+Right", Qt::Key_Right, Qt::AltModifier | Qt::ControlModifier, 2, "25"},
        {"Alt+Up", Qt::Key_Up, Qt::AltModifier, 2, "25"},
        {"Alt+Left", Qt::Key_Left, Qt::AltModifier, 0, "19"},
        {"Page Up", Qt::Key_PageUp, {}, 0, "22"},
        {"Ctrl+Page Down", Qt::Key_PageDown, Qt::ControlModifier, 2, "15"},
    };
    main.Keyboard->setPlainText("line one\nline two");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        main.cw().WPM->setText("20");
        main.cw().WPMShift = -1;
        send(main.Keyboard, QEvent::KeyPress, c.key, c.mods);
        EXPECT_EQ(main.cw().WPM->text(), c.speedAfter);
        EXPECT_EQ(main.cw().WPMShift, c.wpmShift);
    }
    EXPECT_EQ(main.Keyboard->textCursor().position(), 0);
}

TEST_F(KeyboardTest, TypedCharactersReachTheTransmitterByTheModesRules)
{
    MorvaneMain &main = startIn(PSK31);

    type(main, "ab");
    EXPECT_EQ(main.Keyboard->toPlainText(), "ab");
    EXPECT_TRUE(journal().filter("fnSendTXCharacter").isEmpty());
    EXPECT_FALSE(main.transmit.KeyDownTimer.isActive());

    pskStatus(1);
    type(main, "c");
    stroke(main, Qt::Key_Backspace, {}, "\b");
    stroke(main, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(journal().filter("fnSendTXCharacter"),
              QStringList({"PskEngine.fnSendTXCharacter(99, 0)",
                           "PskEngine.fnSendTXCharacter(8, 0)",
                           "PskEngine.fnSendTXCharacter(2, 0)"}));
    EXPECT_EQ(main.Keyboard->toPlainText(), "ab");

    // RTTY: "cmd" sends while receiving; a control character is never sent.
    selectMode(main, RTTY);
    fakeRttySources();
    type(main, "x");
    EXPECT_TRUE(rttySource.calls.filter("char ").isEmpty());
    main.rtty().RTTYModemImmediateTransmitCheck->setChecked(true);
    type(main, "y");
    stroke(main, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(rttySource.calls.filter("char "), QStringList{"char 121"});

    // ... unless control characters are to go to the external modem.
    config::setTransmitPaneControlChars(true);
    rtty::RTTYXcvr::SetActiveChannel(1);
    stroke(main, Qt::Key_B, Qt::ControlModifier);
    EXPECT_TRUE(rttySource.calls.contains("char 2"));
    // The Ctrl shortcuts are passed over: Ctrl+A, which they swallow, is sent.
    stroke(main, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(rttySource.calls.contains("char 1"));
}

TEST_F(KeyboardTest, CwWordModeSendsTheWordWithItsEnd)
{
    MorvaneMain &main = startIn(CW);
    common::Common::SetDebug(true);
    const auto sent = [](qsizetype from = 0) {
        return cwRequests(from).filter("CWXcvr.TransmitCharacters");
    };
    const QString kSent = "CWXcvr.TransmitCharacters, theCharacters = ";
    config::setCwAutoStart(true);
    config::setCwAutoStartAvailable(true);
    config::setCwKeyboardMode(config::CWKeyboardMode::Word);

    type(main, "CQ");
    EXPECT_TRUE(sent().isEmpty());
    type(main, " ");
    // Then the start, which auto start set off, hands the held text over.
    EXPECT_EQ(sent(), (QStringList{kSent + "CQ ", kSent}));
    EXPECT_EQ(main.Keyboard->toPlainText(), "CQ ");

    // The transceiver-control application stops by itself: the word end is dropped.
    config::setCwAutoStop(true);
    config::setCwKeyingMode(config::CWKeyingMode::XcvrCtrlApp);
    config::setXcvrCtrlAppKeyingAvailable(true);
    type(main, "DE.");
    EXPECT_TRUE(sent().contains(kSent + "CQ DE."));
    EXPECT_EQ(main.Keyboard->toPlainText(), "CQ DE");

    // Character mode, and a disabled auto start, which leaves all in the pane.
    config::setCwKeyboardMode(config::CWKeyboardMode::Character);
    const qsizetype logged = logTexts().size();
    type(main, "K");
    // K started a transmission; back in receive, nothing goes without auto start.
    cw::CWXcvr::AbortTransmit();
    config::setCwAutoStartAvailable(false);
    type(main, "N");
    EXPECT_EQ(sent(logged), QStringList{kSent + "K"});
    EXPECT_EQ(main.Keyboard->toPlainText(), "CQ DEKN");
}

TEST_F(KeyboardTest, CtrlEnterStopsAndOnlyPskAndRttyKeepTheLineFeed)
{
    struct Case
    {
        Mode mode;
        const char *stopped;
        const char *paneAfter;
    };
    const Case cases[] = {
        {PSK31, "PskEngine.fnStopTX", "73\n"},
        {RTTY, "stop ", "73\n"}, // the RTTY source's
        {CW, "CWXcvr.StopTransmit, Tuning = False", "73"},
        {Phone, "phone stopped", "73"}, // its state shows it
    };
    MorvaneMain &main = startIn(PSK31);
    fakeRttySources();
    common::Common::SetDebug(true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stopped);
        selectMode(main, c.mode);
        main.Keyboard->setPlainText("73");
        main.Keyboard->moveCursor(QTextCursor::End);
        platform::CallJournal::Clear();
        rttySource.calls.clear();
        const qsizetype logged = logTexts().size();
        phone::phoneState().Transmitting = c.mode == Phone;
        stroke(main, Qt::Key_Return, Qt::ControlModifier);
        if (c.mode == Phone) {
            EXPECT_FALSE(phone::phoneState().Transmitting);
        } else {
            EXPECT_TRUE((journal() + rttySource.calls + cwRequests(logged)).contains(c.stopped));
        }
        EXPECT_EQ(main.Keyboard->toPlainText(), c.paneAfter);
    }
}

TEST_F(KeyboardTest, AltShowsTheAlternateBankOnceAndItsReleaseDecidesTheBank)
{
    MorvaneMain &main = startIn(CW);
    nameSlots();
    auto pressAlt = [&](bool autoRepeat = false) {
        send(main.Keyboard, QEvent::KeyPress, Qt::Key_Alt, {}, {}, autoRepeat);
    };
    auto releaseAlt = [&](bool autoRepeat = false) {
        send(main.Keyboard, QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier, {}, autoRepeat);
    };

    // Held with auto-repeat: one alternate bank, one debug line; released alone: normal.
    setGeneral("Debug", "1");
    common::Common::SetDebug(true);
    // Each bank's file names the main window's macro frame while it is shown.
    macros::MorvaneMacros &window = macros::MorvaneMacros::instance();
    window.BankFilename[1] = "/banks/contest.txt";
    window.BankFilename[2] = "/banks/second.txt";
    pressAlt();
    for (int i = 0; i < 3; ++i) {
        releaseAlt(true);
        EXPECT_EQ(bankShown(main), 2);
        pressAlt(true);
    }
    EXPECT_EQ(bankShown(main), 2);
    EXPECT_EQ(main.macros().MacroFrame->title(), "Macros: second");
    EXPECT_EQ(logTexts().filter("MorvaneMain.KeyDown, KeyCode = 18").size(), 1);
    EXPECT_TRUE(display::PSKDisplay::AltChecked());
    releaseAlt();
    EXPECT_FALSE(display::PSKDisplay::AltChecked());
    EXPECT_EQ(bankShown(main), 1);
    EXPECT_EQ(main.macros().MacroFrame->title(), "Macros: contest");

    // Chosen before: Alt alone still brings the normal bank back.
    display::PSKDisplay::DisplayAltMacros();
    pressAlt();
    releaseAlt();
    EXPECT_FALSE(display::PSKDisplay::AltChecked());

    // Chosen before: a speed step keeps it, a macro does not.
    display::PSKDisplay::DisplayAltMacros();
    pressAlt();
    send(main.Keyboard, QEvent::KeyPress, Qt::Key_Left, Qt::AltModifier);
    releaseAlt();
    EXPECT_TRUE(display::PSKDisplay::AltChecked());
    pressAlt();
    send(main.Keyboard, QEvent::KeyPress, Qt::Key_F5, Qt::AltModifier);
    releaseAlt();
    EXPECT_EQ(runs(8), 1);
    EXPECT_FALSE(display::PSKDisplay::AltChecked());

    // Any other Alt key is offered to the Alt shortcuts; the key marker runs on.
    main.show();
    pressAlt();
    send(main.Keyboard, QEvent::KeyPress, Qt::Key_C, Qt::AltModifier, "c");
    EXPECT_TRUE(main.transmit.KeyDownTimer.isActive());
    EXPECT_EQ(main.focusWidget(), main.Callsign);

    // That one acts (the focus goes to the call), so the normal bank is back
    // at once and the Alt release leaves the banks alone.
    EXPECT_FALSE(display::PSKDisplay::AltChecked());
    main.macros().MacroFrame->setTitle("unchanged");
    releaseAlt();
    EXPECT_EQ(bankShown(main), 1);
    EXPECT_EQ(main.macros().MacroFrame->title(), "unchanged");
}

TEST_F(KeyboardTest, OnePhysicalF10GivesAtMostOneSynthesizedF10)
{
    MorvaneMain &main = startIn(PSK31);
    nameSlots();
    // The injection as the key-string sender makes it: both halves of the
    // stroke reach the pane, marked as ours.
    int injected = 0;
    platform::CallJournal::SetAction("KeyInjection.Inject", [&] {
        if (++injected > 3)
            return; // would be endless
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            std::unique_ptr<QKeyEvent> event(
                platform::KeyAdapter::makeSynthetic(type, Qt::Key_F10, Qt::NoModifier));
            QCoreApplication::sendEvent(main.Keyboard, event.get());
        }
    });
    stroke(main, Qt::Key_F10);
    EXPECT_EQ(count(injectionOf("{F10}")), 1);
    EXPECT_EQ(runs(5), 1);
    EXPECT_FALSE(main.transmit.SendkeyPending);

    // Without its key-down arriving, the synthesized key-up only clears the mark.
    platform::CallJournal::SetAction("KeyInjection.Inject", {});
    platform::CallJournal::Clear();
    stroke(main, Qt::Key_F10);
    EXPECT_TRUE(main.transmit.SendkeyPending);
    std::unique_ptr<QKeyEvent> up(
        platform::KeyAdapter::makeSynthetic(QEvent::KeyRelease, Qt::Key_F10, Qt::NoModifier));
    QCoreApplication::sendEvent(main.Keyboard, up.get());
    QCoreApplication::sendEvent(main.Keyboard, up.get());
    EXPECT_FALSE(main.transmit.SendkeyPending);
    EXPECT_EQ(count(injectionOf("{F10}")), 1);
}

TEST_F(KeyboardTest, ClearingEmptiesThePaneAroundTheBufferClear)
{
    MorvaneMain &main = startIn(PSK31);
    common::Common::SetDebug(true);
    QString paneAtClear;
    int restoresAtClear = -1;
    // The PSK transceiver, seen at the moment its buffer is cleared.
    class WatchedClear final : public common::Transceiver
    {
    public:
        std::function<void()> atClear;
        void Initialize() override {}
        void Enable() override {}
        void Disable() override {}
        void Terminate() override {}
        void StartTransmit() override {}
        void StopTransmit() override {}
        void AbortTransmit() override {}
        void ClearTXBuffer() override
        {
            atClear();
            psk::PSKXcvr::transceiver().ClearTXBuffer();
        }
        void TransmitCharacter(qint16) override {}
        bool Transmitting() override { return false; }
    } watched;
    watched.atClear = [&] {
        paneAtClear = main.Keyboard->toPlainText();
        restoresAtClear = focusRestores();
    };
    mainwindow::keys::SetTransceiverFor(mainwindow::keys::Family::PSK, &watched);
    engine.calls.clear();
    main.Keyboard->setPlainText("RYRY");
    main.transmit.ClearXmitPaneCmd_Click();
    EXPECT_EQ(paneAtClear, "");
    EXPECT_EQ(main.Keyboard->toPlainText(), "");
    EXPECT_GE(restoresAtClear, 0);
    EXPECT_GT(focusRestores(), restoresAtClear);

    main.Keyboard->setPlainText("RYRY");
    main.transmit.popXclear_Click();
    EXPECT_EQ(paneAtClear, "RYRY");
    EXPECT_EQ(main.Keyboard->toPlainText(), "");
    EXPECT_EQ(engine.calls, QStringList({"fnClearTXBuffer", "fnClearTXBuffer"}));
    mainwindow::keys::SetTransceiverFor(mainwindow::keys::Family::PSK, nullptr);

    selectMode(main, Phone);
    platform::CallJournal::Clear();
    const int restores = focusRestores();
    main.Keyboard->setPlainText("hello");
    main.transmit.popXclear_Click();
    EXPECT_EQ(main.Keyboard->toPlainText(), "");
    EXPECT_TRUE(journal().isEmpty());
    EXPECT_EQ(focusRestores(), restores + 1);
    platform::CallJournal::ClearActions();
}

TEST_F(KeyboardTest, OnlyARightClickOnTheShownWindowOpensThePanesMenu)
{
    MorvaneMain &main = startIn(PSK31);
    main.show();
    main.transmit.Keyboard_MouseDown(1, 0, 150, 150);
    EXPECT_FALSE(main.transmit.popPane->isVisible());

    main.transmit.Keyboard_MouseDown(2, 0, 150, 150);
    EXPECT_TRUE(main.transmit.popPane->isVisible());
    EXPECT_FALSE(main.transmit.popClear->isVisible());
    EXPECT_FALSE(main.transmit.popSave->isVisible());
    EXPECT_TRUE(main.transmit.popPaste->isVisible());
    EXPECT_TRUE(main.transmit.popXclear->isVisible());
    main.transmit.popPane->hide();

    main.showMinimized();
    main.transmit.Keyboard_MouseDown(2, 0, 150, 150);
    EXPECT_FALSE(main.transmit.popPane->isVisible());
}

TEST(CWXcvrTrigger, WordEndsAreTheListedCharacters)
{
    for (const QString &end :
         {QString(" "), QString("\r"), QString("\n"), QString("."), QString("?"), QString("\\"),
          QString("`"), QString("~"), QString(QChar(0))})
        EXPECT_TRUE(cw::CWXcvr::TransmitTrigger(end)) << end.toStdString();
    for (const QString &other :
         {QString("A"), QString("0"), QString("/"), QString(""), QString(". ")})
        EXPECT_FALSE(cw::CWXcvr::TransmitTrigger(other)) << other.toStdString();
}

} // namespace
