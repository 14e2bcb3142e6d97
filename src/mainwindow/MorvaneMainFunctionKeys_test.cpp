#include "KeyboardFixture.h"
#include "cw/CWForm.h"
#include "cw/CwPanel.h"
#include "macros/MacroPanel.h"
#include "macros/MorvaneMacros.h"
#include "mainwindow/Timers.h"
#include "phone/PhoneState.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace {

using mainwindow::MorvaneMain;
using mainwindow::Timers;


using FunctionKeyTest = KeyboardTest;

// A QSO field whose key events go to the key map first, as the fields do.
struct Field
{
    explicit Field(MorvaneMain &main)
    {
        platform::KeyAdapter::attach(
            &edit,
            {[&main](qint16 &code, qint16 shift) { main.ProcessFunctionKeyDown(code, shift); },
             {},
             [&main](qint16 &code, qint16 shift) { main.ProcessFunctionKeyUp(code, shift); }});
    }
    QLineEdit edit;
};

TEST_F(FunctionKeyTest, KeyMapActsByKeyShiftAndMode)
{
    struct Case
    {
        const char *name;
        Mode mode;
        qint16 key;
        qint16 shift;
        QStringList acted;   // journal entries of the action, then the RTTY source's calls
                             // and the CW transceiver's requests
        qint16 keyCodeAfter; // 0: the caller drops the key
        bool markerRuns;     // KeyDownTimer after the key
        bool endsRepeat;     // a repeating macro under way ends: aborts, F1's offset, macros
        int ran = -1;        // the macro slot run
        // Phone's transmitter, set the other way first: "on" started, "off" ended.
        const char *phone = nullptr;
    };
    const Case cases[] = {
        {"F2 PSK", PSK31, 113, 0, {"PskEngine.fnStartTX(0)"}, 113, false, false},
        {"Ctrl+F2 Phone", Phone, 113, 2, {}, 113, false, false, -1, "on"},
        {"Insert RTTY", RTTY, 45, 0, {"start "}, 45, false, false},
        {"Shift+Insert PSK", PSK31, 45, 1, {}, 45, true, false},
        {"Esc PSK", PSK31, 27, 0, {"PskEngine.fnAbortTX"}, 0, false, true},
        {"End Phone", Phone, 35, 0, {}, 0, false, true, -1, "off"},
        {"Esc no mode", None, 27, 0, {}, 0, false, false},
        {"F4 RTTY", RTTY, 115, 0, {"stop "}, 115, false, false},
        // The transmit frequency moves to the receive channel's.
        {"F1 PSK", PSK63, 112, 0, {"PskEngine.fnSetTXFrequency"}, 112, false, true},
        {"F1 RTTY", RTTY, 112, 0, {}, 112, false, false},
        {"F3 CW", CW, 114, 0, {}, 114, false, false},
        // The next signal is looked for upwards, to 3500 Hz.
        {"Alt+Up PSK", PSK125, 38, 4, {"PskEngine.fnGetClosestPeak(3500)"}, 38, false, false},
        {"Alt+Down PSK", PSK31, 40, 4, {}, 40, false, false},
        // The step applies the new speed along the keying path: below.
        {"Ctrl+PgUp CW", CW, 33, 2, {"CWXcvr.CWSpeedChange"}, 33, false, false},
        {"PgUp PSK", PSK31, 33, 0, {}, 33, false, false},
        // A macro button ends the repetition before it runs.
        {"F5", RTTY, 116, 0, {}, 116, false, true, 0},
        {"Alt+Shift+F12", CW, 123, 5, {}, 123, false, true, 23},
        {"Alt+K", PSK31, 75, 4, {}, 75, true, false}, // the Alt shortcuts: below
        {"Ctrl+K", PSK31, 75, 2, {}, 75, true, false},
    };
    MorvaneMain &main = startIn(PSK31);
    nameSlots();
    fakeRttySources();
    // The engine's retunes join the journal, in order with the rest.
    engine.onCall = [](const QString &call) {
        journalEngineCall(call);
        if (call.startsWith("fnSetTXFrequency "))
            platform::CallJournal::Record("PskEngine.fnSetTXFrequency");
        else if (call.startsWith("fnGetClosestPeak "))
            platform::CallJournal::Record("PskEngine.fnGetClosestPeak", {call.section(' ', 2)});
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        selectMode(main, c.mode);
        platform::CallJournal::Clear();
        rttySource.calls.clear();
        const qsizetype logged = logTexts().size();
        main.macros().RepeatMacroActive = true;
        const qsizetype runsBefore = slotsRan().size();
        const bool phoneOn = c.phone && QLatin1String(c.phone) == QLatin1String("on");
        if (c.phone)
            phone::phoneState().Transmitting = !phoneOn;
        qint16 keyCode = c.key;
        main.ProcessFunctionKeyDown(keyCode, c.shift);
        if (c.phone) {
            EXPECT_EQ(phone::phoneState().Transmitting, phoneOn);
        }
        phone::phoneState().Transmitting = false;
        const QStringList actions =
            journal().filter(QRegularExpression("Xcvr\\.|PskEngine\\.|MorvaneMain\\.(?!ModeButton)"))
            + rttySource.calls + cwRequests(logged);
        EXPECT_EQ(actions, c.acted) << actions.join("\n").toStdString();
        EXPECT_EQ(slotsRan().mid(runsBefore),
                  c.ran < 0 ? QStringList() : QStringList(slotRan(c.ran)));
        EXPECT_EQ(!main.macros().RepeatMacroActive, c.endsRepeat);
        EXPECT_EQ(keyCode, c.keyCodeAfter);
        EXPECT_EQ(main.transmit.LastKeyCode, c.keyCodeAfter);
        EXPECT_EQ(main.transmit.KeyDownTimer.isActive(), c.markerRuns);
        main.ProcessFunctionKeyUp(keyCode, c.shift);
        EXPECT_EQ(main.transmit.LastKeyCode, 0);
        main.transmit.KeyDownTimer.stop();
    }
    main.macros().RepeatMacroActive = false;

    // Alt+K is offered to the Alt shortcuts, which give the power box the focus.
    main.show();
    selectMode(main, PSK31);
    qint16 altK = 75;
    main.ProcessFunctionKeyDown(altK, 4);
    EXPECT_EQ(main.focusWidget(), main.qsoFields.TransmitPower);
    main.ProcessFunctionKeyUp(altK, 4);
    main.transmit.KeyDownTimer.stop();
}

// Ctrl+Page Up in CW steps the speed by five and applies it: the keying
// engine and the settings take it.
TEST_F(FunctionKeyTest, CtrlPageUpInCwStepsTheSpeedAndAppliesIt)
{
    MorvaneMain &main = startIn(CW);
    main.cw().WPM->setText("15");
    qint16 keyCode = 33;
    main.ProcessFunctionKeyDown(keyCode, 2);
    EXPECT_EQ(main.cw().WPM->text(), "20");
    EXPECT_EQ(cw::CWForm::instance().Keying.settings().wpmText, "20");
    EXPECT_EQ(platform::settingsFor("Morvane").value("CW", "CWWPM").value_or(""), "20");
    main.ProcessFunctionKeyUp(keyCode, 2);
    main.transmit.KeyDownTimer.stop();
}

TEST_F(FunctionKeyTest, F10SetsShiftF10PressedOnlyWithShiftAndCtrlShiftOpensTheAlternateSlot)
{
    MorvaneMain &main = startIn(CW);
    nameSlots();
    common::Common::SetDebug(true);
    const int restores = focusRestores();
    qint16 f10 = 121;
    main.ProcessFunctionKeyDown(f10, 0);
    EXPECT_FALSE(main.transmit.ShiftF10Pressed);
    EXPECT_FALSE(main.transmit.F10Timer.isActive());
    main.ProcessFunctionKeyDown(f10, 1);
    // The run clears the flag at its end; the timer it set runs on.
    EXPECT_FALSE(main.transmit.ShiftF10Pressed);
    EXPECT_TRUE(main.transmit.F10Timer.isActive());
    EXPECT_EQ(slotsRan(), QStringList({slotRan(5), slotRan(21)}));

    // Released within 250 ms: the timer never fires, the key-up synthesizes.
    main.ProcessFunctionKeyUp(f10, 1);
    EXPECT_FALSE(main.transmit.F10Timer.isActive());
    EXPECT_EQ(count(injectionOf("{F10}")), 1);
    // Only each button run gives the focus back; the key-up does not.
    EXPECT_EQ(focusRestores(), restores + 2);

    display::PSKDisplay::DisplayAltMacros();
    qint16 f7 = 118;
    main.ProcessFunctionKeyDown(f7, 3);
    macros::MorvaneMacros *window = macros::MorvaneMacros::loaded();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->BankSel[2]->isChecked());
    EXPECT_EQ(window->focusWidget(), window->MacroContents[26]);
}

TEST_F(FunctionKeyTest, AltCycleFromAField)
{
    MorvaneMain &main = startIn(PSK31);
    Field field(main);
    auto alt = [&](QEvent::Type type, bool autoRepeat = false) {
        send(&field.edit, type, Qt::Key_Alt,
             type == QEvent::KeyPress ? Qt::NoModifier : Qt::AltModifier, {}, autoRepeat);
    };
    alt(QEvent::KeyPress);
    alt(QEvent::KeyRelease, true);
    EXPECT_EQ(bankShown(main), 2);
    alt(QEvent::KeyPress, true);
    EXPECT_EQ(bankShown(main), 2);
    EXPECT_EQ(main.transmit.LastKeyCode, 18);
    alt(QEvent::KeyRelease);
    EXPECT_FALSE(display::PSKDisplay::AltChecked());

    // Alt+Left in PSK: the previous signal, and the normal bank on release.
    alt(QEvent::KeyPress);
    send(&field.edit, QEvent::KeyPress, Qt::Key_Left, Qt::AltModifier);
    EXPECT_TRUE(main.transmit.AltArrowUsed);
    // The previous signal is looked for downwards, to 100 Hz.
    EXPECT_EQ(engine.calls.filter(QRegularExpression("^fnGetClosestPeak \\d+ 100$")).size(), 1);
    alt(QEvent::KeyRelease);
    EXPECT_FALSE(display::PSKDisplay::AltChecked());
    EXPECT_FALSE(main.transmit.AltArrowUsed);

    // Chosen before: a word captured during the press keeps the bank.
    display::PSKDisplay::DisplayAltMacros();
    alt(QEvent::KeyPress);
    main.SetAltDisplayFlag(true);
    alt(QEvent::KeyRelease);
    EXPECT_TRUE(display::PSKDisplay::AltChecked());
}

TEST_F(FunctionKeyTest, F10TimerSynthesizesOnceAndMovesTheFocus)
{
    MorvaneMain &main = startIn(PSK31);
    main.show();
    Timers &timers = Timers::instance();
    common::Common::SetDebug(true);
    int restoresAtInjection = -1;
    countFocusRestoresAt("KeyInjection.Inject", restoresAtInjection);

    main.transmit.F10Timer.start();
    main.transmit.F10Timer_Timer();
    EXPECT_FALSE(main.transmit.F10Timer.isActive());
    EXPECT_TRUE(main.transmit.SendkeyPending);
    EXPECT_TRUE(timers.SendkeyTimer.isActive());
    EXPECT_EQ(timers.SendkeyTimer.interval(), 1000);
    EXPECT_TRUE(journalled(injectionOf("{F10}")));
    EXPECT_GT(focusRestores(), restoresAtInjection);

    // Pending: the timer does nothing more; the synthesized key-down is swallowed.
    main.transmit.F10Timer_Timer();
    EXPECT_EQ(count(injectionOf("{F10}")), 1);
    qint16 f10 = 121;
    main.ProcessFunctionKeyDown(f10, 0);
    EXPECT_FALSE(main.transmit.SendkeyPending);
    EXPECT_FALSE(timers.SendkeyTimer.isActive());
    EXPECT_EQ(runs(5), 0);

    // A synthesized F10 that never arrives stops being expected.
    main.transmit.SendkeyPending = false;
    main.macros().SetMacroFocusChange(true, "RST_Sent");
    main.transmit.F10Timer_Timer();
    EXPECT_EQ(main.focusWidget(), main.qsoFields.RSTsent);
    timers.SendkeyTimer_Timer();
    EXPECT_FALSE(main.transmit.SendkeyPending);
    EXPECT_FALSE(timers.SendkeyTimer.isActive());

    // A focus target that cannot take the focus is a trapped program error.
    main.transmit.SendkeyPending = false;
    main.macros().SetMacroFocusChange(true, "call");
    main.Callsign->hide();
    main.transmit.F10Timer_Timer();
    EXPECT_FALSE(logTexts().filter("MorvaneMain.F10Timer_Timer").isEmpty());
    platform::CallJournal::ClearActions();
}

} // namespace
