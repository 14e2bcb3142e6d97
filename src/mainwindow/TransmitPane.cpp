/*
 * Turns keys, characters and clicks on the transmit text box into sending, macro, tuning and
 * editing actions. A stroke passes through Keyboard_KeyDown, then Keyboard_KeyPress if it yields a
 * character, then Keyboard_KeyUp; setting the code or character to 0 on the way keeps it from the
 * box. CurrentFamily picks the operating mode's branch. LastKeyboardKeyCode, PasteStart and the
 * Alt and F10 flags carry state between these calls, and some are shared with the key map in
 * TransmitPaneKeyMap.cpp. createControls must run before connectSignals, which uses the widgets it
 * makes.
 */
#include "mainwindow/TransmitPane.h"

#include "cw/CwPanel.h"
#include "display/ReceivePanes.h"
#include "macros/MacroPanel.h"
#include "mainwindow/Twips.h"

#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SharedTypes.h"
#include "common/Transceiver.h"
#include "config/LiveSettings.h"
#include "cw/CWXcvr.h"
#include "display/PSKDisplay.h"
#include "mainwindow/KeyActions.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/KeyAdapter.h"
#include "psk/PskPanel.h"
#include "rtty/RTTYXcvr.h"
#include "rtty/RttyPanel.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

namespace mainwindow {

using namespace keys;

namespace {


// Hands the pane's right-button presses and the tab trap's focus to the
// pane's handlers; the widgets' own handling goes on.
class PaneEvents : public QObject
{
public:
    PaneEvents(TransmitPane &pane, const MorvaneMain &main, QObject *parent)
        : QObject(parent)
        , m_pane(pane)
        , m_main(main)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A QTextEdit is a scroll area whose mouse events reach its viewport, so the viewport is
        // compared here and not the box.
        if (event->type() == QEvent::MouseButtonPress && watched == m_main.Keyboard->viewport()) {
            const auto &mouse = static_cast<const QMouseEvent &>(*event);
            const qint16 button = mouse.button() == Qt::LeftButton     ? 1
                                  : mouse.button() == Qt::RightButton  ? 2
                                  : mouse.button() == Qt::MiddleButton ? 4
                                                                       : 0;
            const QPointF at = mouse.position() * kTwipsPerPixel;
            m_pane.Keyboard_MouseDown(button, platform::KeyAdapter::shiftOf(mouse.modifiers()),
                                      float(at.x()), float(at.y()));
            return false;
        }
        if (event->type() == QEvent::FocusIn && watched == m_main.TabTrap)
            m_pane.TabTrap_GotFocus();
        return false;
    }

private:
    TransmitPane &m_pane;
    const MorvaneMain &m_main;
};

QColor typingColour()
{
    return config::transmitPaneTextColor();
}

void resetCaret(QTextEdit &pane)
{
    // textCursor returns a copy, so the new position counts only once setTextCursor hands it back.
    // The colour follows the move because it applies to what is typed at the current caret.
    QTextCursor caret = pane.textCursor();
    caret.setPosition(0);
    pane.setTextCursor(caret);
    pane.setTextColor(typingColour());
}

// Typed characters in CW: at once while sending or with "cmd", else by the
// auto-start rules; returns True when the character is to be swallowed.
bool transmitCWCharacter(MorvaneMain &main, qint16 code)
{
    const QString character = CharacterText(code);
    if (cw::CWXcvr::CWTransmitting() || main.cw().immediateTransmit()) {
        cw::CWXcvr::TransmitCharacters(character);
        return false;
    }
    if (!config::cwAutoStart())
        return false;
    if (config::cwKeyboardMode() == config::CWKeyboardMode::Character) {
        cw::CWXcvr::TransmitCharacters(character);
        return false;
    }
    if (!cw::CWXcvr::TransmitTrigger(character))
        return false;
    // The box inserts the character only after this handler, so it is appended by hand: with "CQ"
    // in the box and a space as the trigger, "CQ " is sent.
    cw::CWXcvr::TransmitCharacters(main.Keyboard->toPlainText() + character);
    // The transceiver-control application ends the sending itself; the
    // word's end would only start another.
    return config::cwAutoStop() && config::xcvrCtrlAppKeyingAvailable() &&
           config::cwKeyingMode() == config::CWKeyingMode::XcvrCtrlApp;
}

} // namespace

TransmitPane::TransmitPane(MorvaneMain &main)
    : m_main(main)
{
    KeyDownTimer.setObjectName(QStringLiteral("KeyDownTimer"));
    KeyDownTimer.setInterval(500);
    ShiftInsTimer.setObjectName(QStringLiteral("ShiftInsTimer"));
    ShiftInsTimer.setInterval(250);
    F10Timer.setObjectName(QStringLiteral("F10Timer"));
    F10Timer.setInterval(250);
}

// Run once, before connectSignals. The button, the menu and a box made here are children of the
// window, which deletes them; this class keeps plain pointers.
void TransmitPane::createControls()
{
    QTextEdit *&Keyboard = m_main.Keyboard;
    // The layout places the pane; it may have made it already.
    if (!Keyboard)
        Keyboard = new QTextEdit(&m_main);
    Keyboard->setObjectName(QStringLiteral("Keyboard"));
    Keyboard->setAcceptRichText(false);
    // Qt then delivers the right click to the box as a plain mouse press and opens no menu of its
    // own; popPane is opened from Keyboard_MouseDown instead.
    Keyboard->setContextMenuPolicy(Qt::PreventContextMenu);
    ClearXmitPaneCmd = new QPushButton(QStringLiteral("X"), &m_main);

    popPane = new QMenu(QStringLiteral("Pane actions"), &m_main);
    popPaste = popPane->addAction(QStringLiteral("Paste (insert Clipboard into Transmit Pane)"));
    popSave = popPane->addAction(QStringLiteral("Save to file"));
    popArchive = popPane->addAction(QStringLiteral("View Archive"));
    popSep1 = popPane->addSeparator();
    popEqualize = popPane->addAction(QStringLiteral("Equalize all receive panes"));
    popSep3 = popPane->addSeparator();
    popTransmit = popPane->addAction(QStringLiteral("Transmit from file"));
    popSep4 = popPane->addSeparator();
    popClear = popPane->addAction(QStringLiteral("Clear receive pane"));
    popXclear = popPane->addAction(QStringLiteral("Clear transmit pane"));
    popClearAll = popPane->addAction(QStringLiteral("Clear all panes"));
}

// Call once: a second call would run the connected handlers twice per signal. popSave, popArchive
// and popClear get no connection here; Keyboard_MouseDown hides them when the menu opens for this
// pane.
void TransmitPane::connectSignals()
{
    platform::KeyAdapter::attach(
        m_main.Keyboard, {[this](qint16 &code, qint16 shift) { Keyboard_KeyDown(code, shift); },
                          [this](qint16 &ascii) { Keyboard_KeyPress(ascii); },
                          [this](qint16 &code, qint16 shift) { Keyboard_KeyUp(code, shift); }});
    auto *events = new PaneEvents(*this, m_main, &m_main);
    m_main.Keyboard->viewport()->installEventFilter(events);
    m_main.TabTrap->installEventFilter(events);

    MorvaneMain *const main = &m_main;
    QObject::connect(ClearXmitPaneCmd, &QPushButton::clicked, main,
                     [this] { ClearXmitPaneCmd_Click(); });
    QObject::connect(popPaste, &QAction::triggered, main, [this] { popPaste_Click(); });
    QObject::connect(popTransmit, &QAction::triggered, main, [this] { popTransmit_Click(); });
    QObject::connect(popXclear, &QAction::triggered, main, [this] { popXclear_Click(); });
    // The receive panes' entries are the window's.
    QObject::connect(popEqualize, &QAction::triggered, main,
                     [this] { m_main.panes().popEqualize_Click(); });
    QObject::connect(popClearAll, &QAction::triggered, main,
                     [this] { m_main.panes().popClearAll_Click(); });
    QObject::connect(&KeyDownTimer, &QTimer::timeout, main, [this] { KeyDownTimer_Timer(); });
    QObject::connect(&ShiftInsTimer, &QTimer::timeout, main, [this] { ShiftInsTimer_Timer(); });
    QObject::connect(&F10Timer, &QTimer::timeout, main, [this] { F10Timer_Timer(); });
}

// Works in a fixed order: a held Alt and synthesized strokes are dropped, the paste position is
// noted, a repeating macro is ended, and then the first matching branch acts. A return inside the
// lambda ends the handling of the key, as nothing follows the trapErrors call.
void TransmitPane::Keyboard_KeyDown(qint16 &KeyCode, qint16 Shift)
{
    common::trapErrors(QStringLiteral("MorvaneMain.Keyboard_KeyDown"), [&] {
        // A held Alt repeats its key-down; the press has been seen.
        if (KeyCode == kAlt && LastKeyboardKeyCode == kAlt)
            return;
        common::Common::DebugLog(QStringLiteral("MorvaneMain.KeyDown, KeyCode = ") +
                                 QString::number(KeyCode));
        ClearAltUse(m_main);
        // A synthesized F10 must end here, since F10 is also a macro key and would run macro
        // button 5 below.
        if (SwallowSynthesizedF10(m_main, KeyCode, LastKeyboardKeyCode))
            return;

        // The caret is read before the text arrives, so PasteStart marks where the pasted text
        // begins: Ctrl+V at position 12 stores 12, and a later ordinary key sets it back to -1.
        if (Shift == kCtrlBit && KeyCode == kV) {
            PasteStart = m_main.Keyboard->textCursor().position();
        } else if (Shift == kShiftBit && KeyCode == kInsert) {
            // The pane pastes by itself; the timer sends the text afterwards.
            PasteStart = m_main.Keyboard->textCursor().position();
            ShiftInsTimer.start();
            LastKeyboardKeyCode = kInsert;
            return;
        } else {
            PasteStart = -1;
        }

        // The timer's running state is a marker: a key went down that no action or character has
        // yet accounted for. It ends by the action below, by Keyboard_KeyPress, by the release of
        // Shift or after 500 ms.
        if (KeyCode != kShift && KeyCode != kCtrl && KeyCode != kAlt)
            KeyDownTimer.start();
        const qint16 bankOffset =
            display::PSKDisplay::AltChecked() ? common::MacroSlot::kAltOffset : 0;

        // Ending the repeat does not consume the key: F2 ends it and then still starts a
        // transmission further down.
        if (m_main.macros().RepeatMacroActive && (KeyCode == kEsc || KeyCode == kEnd || KeyCode == kInsert ||
                                         (KeyCode >= kF1 && KeyCode <= kF4)))
            m_main.macros().TerminateRepeatMacro();
        if ((Shift & kShiftBit) && KeyCode == kF10)
            F10Timer.start();

        const Family family = CurrentFamily(m_main);
        const bool alt = Shift & kAltBit;
        const bool shift = Shift & kShiftBit;
        const bool ctrl = Shift & kCtrlBit;
        const bool pskOrCW = family == Family::PSK || family == Family::CW;
        bool acted = true;
        // acted tells that a branch took the key; stopMarker is cleared where KeyDownTimer is to
        // run on all the same, as for Alt, whose press does not arm the timer.
        bool stopMarker = true;
        if (KeyCode == kAlt) {
            ShowAltBank(m_main);
            stopMarker = false;
        } else if (KeyCode == kF2 || (KeyCode == kInsert && Shift == 0)) {
            StartTransmit(family);
        } else if (KeyCode == kF4) {
            // In CW, F4 works only while the CW panel's stop is enabled; otherwise nothing is
            // stopped and the marker timer stays on.
            if (family != Family::CW)
                StopTransmit(family);
            else if (m_main.cw().stopEnabled())
                TransceiverFor(family)->StopTransmit();
            else
                stopMarker = false;
        } else if (KeyCode == kF1 && family == Family::PSK) {
            m_main.psk().SetTXFreqFromRXFreqCmd_Click();
        } else if (KeyCode == kF3 && family == Family::PSK) {
            m_main.psk().IDCmd_Click();
        } else if ((KeyCode == kEsc || KeyCode == kEnd) && family != Family::None) {
            AbortTransmit(m_main, family);
            // Zero keeps End from moving the caret in the box. With no active family the branch is
            // skipped and both keys reach the box.
            KeyCode = 0;
        } else if ((KeyCode == kLeft || KeyCode == kRight) && alt && pskOrCW) {
            AltArrowUsed = true;
            if (family == Family::PSK) {
                KeyCode == kLeft ? m_main.psk().PrevSignalCmd_Click() : m_main.psk().NextSignalCmd_Click();
            } else {
                // Only the Ctrl bit is passed on, so Alt+Left alone gives WPMShift 0; Alt+Up and
                // Alt+Down below set 2 whatever the state of Ctrl.
                m_main.cw().WPMShift = Shift & kCtrlBit;
                KeyCode == kLeft ? m_main.cw().WPMDownCmd_Click() : m_main.cw().WPMUpCmd_Click();
            }
        } else if ((KeyCode == kDown || KeyCode == kUp) && alt && family == Family::CW) {
            AltArrowUsed = true;
            m_main.cw().WPMShift = 2;
            KeyCode == kDown ? m_main.cw().WPMDownCmd_Click() : m_main.cw().WPMUpCmd_Click();
        } else if ((KeyCode == kPageDown || KeyCode == kPageUp) && family == Family::CW) {
            m_main.cw().WPMShift = Shift & kCtrlBit;
            KeyCode == kPageDown ? m_main.cw().WPMDown2() : m_main.cw().WPMUp2();
            KeyCode = 0;
        } else if (IsMacroKey(KeyCode) && !ctrl) {
            m_main.macros().EditMacroGesture = false;
            m_main.macros().IgnoreMacrocmd_Click = false;
            if (KeyCode == kF10)
                ShiftF10Pressed = true;
            // F5 counts as 0 and Shift adds 8: F7 gives 2, Shift+F7 gives 10. The shown bank is
            // not added here, unlike for EditSlot.
            m_main.macros().MacroCmd_Click(qint16(KeyCode - kF5 + (shift ? 8 : 0)));
        } else if (IsMacroKey(KeyCode)) {
            // Ctrl with a macro key edits the slot instead of clicking the macro. The slot is key,
            // Shift offset and bank offset added up: Ctrl+F7 in the alternate bank gives 2 +
            // kAltOffset.
            EditSlot(
                qint16(KeyCode - kF5 + (shift ? common::MacroSlot::kShiftOffset : 0) + bankOffset),
                bankOffset);
        } else if (Shift == kAltBit) {
            // Reached with exactly Alt, without Shift or Ctrl. If the shortcut acted, the
            // alternate bank that Alt brought up is put away, unless it was already shown before
            // the press.
            AltNavigated = m_main.AltNavigate(KeyCode);
            if (AltNavigated && !AltWasChecked)
                ShowNormalBank();
            stopMarker = false;
        } else {
            acted = false;
        }
        if (acted && stopMarker)
            KeyDownTimer.stop();

        LastKeyboardKeyCode = KeyCode;
        common::Common::DebugLog(QStringLiteral("MorvaneMain.KeyDown complete"));
    });
}

// Decides for a character whether it navigates, controls, is sent or is only typed. Characters
// below 32 are control codes: 10 is Ctrl+Enter, 22 Ctrl+V, 8 Backspace and 13 Enter.
void TransmitPane::Keyboard_KeyPress(qint16 &KeyAscii)
{
    common::trapErrors(QStringLiteral("MorvaneMain.Keyboard_KeyPress"), [&] {
        common::Common::DebugLog(QStringLiteral("MorvaneMain.Keyboard_KeyPress, KeyAscii = ") +
                                 CharacterText(KeyAscii) + QStringLiteral(" (") +
                                 QString::number(KeyAscii) + QStringLiteral(")"));
        const Family family = CurrentFamily(m_main);
        const bool externalModemCW =
            family == Family::CW && config::cwKeyingMode() == config::CWKeyingMode::ExternalModem;
        // True only for RTTY on the external modem channel or CW keyed by an external modem, with
        // the setting on. Control characters are then data to send, so Navigate is not called at
        // all.
        const bool controlCharsSent =
            config::transmitPaneControlChars() &&
            ((family == Family::RTTY &&
              rtty::RTTYXcvr::GetActiveChannel() == common::RttyPane::ExternalModem) ||
             externalModemCW);
        if (!controlCharsSent && m_main.Navigate(KeyAscii)) {
            KeyAscii = 0;
            return;
        }
        // Phone: the pane only edits; Ctrl+Enter alone acts.
        if (family == Family::None || (family == Family::Phone && KeyAscii != 10))
            return;

        if (KeyAscii == 10) {
            if (family == Family::CW) {
                TransceiverFor(family)->StopTransmit();
                KeyAscii = 0;
            } else if (family == Family::Phone) {
                StopTransmit(family);
                KeyAscii = 0;
            } else {
                StopTransmit(family);
                // PSK and RTTY leave the line feed in the pane; the text box
                // breaks no line on Ctrl+Enter by itself.
                m_main.Keyboard->textCursor().insertText(QStringLiteral("\n"));
                KeyAscii = 0;
            }
        } else if (KeyAscii == 22) {
            display::PSKDisplay::TransmitClipboard(false);
            KeyAscii = 0;
        } else if (KeyAscii < 32 && KeyAscii != 8 && KeyAscii != 13 && !controlCharsSent &&
                   family != Family::PSK) {
            // Not sent: the RTTY and CW paths take no control characters.
        } else if (family == Family::CW) {
            if (transmitCWCharacter(m_main, KeyAscii))
                KeyAscii = 0;
        } else {
            // PSK sends only while transmitting; RTTY also at once when asked.
            common::Transceiver *transceiver = TransceiverFor(family);
            if (transceiver->Transmitting() ||
                (family == Family::RTTY &&
                 m_main.rtty().immediateTransmit()))
                transceiver->TransmitCharacter(KeyAscii);
        }
        // The key has led to a character, so the marker ends; the early returns above leave it to
        // run out.
        KeyDownTimer.stop();
    });
}

void TransmitPane::Keyboard_KeyUp(qint16 &KeyCode, qint16 Shift)
{
    Q_UNUSED(Shift)
    common::trapErrors(QStringLiteral("MorvaneMain.Keyboard_KeyUp"), [&] {
        // Any release resets it, so the next Alt press is not taken for a held Alt's repeat.
        LastKeyboardKeyCode = 0;
        if (KeyCode == kAlt) {
            ReleaseAlt(m_main);
        } else if (KeyCode == kF10) {
            ReleaseF10(m_main);
        } else if (KeyCode == kShift) {
            KeyDownTimer.stop();
        }
    });
}

void TransmitPane::Keyboard_MouseDown(qint16 Button, qint16 Shift, float X, float Y)
{
    Q_UNUSED(Shift)
    common::trapErrors(QStringLiteral("MorvaneMain.Keyboard_MouseDown"), [&] {
        if (Button != 2 || m_main.isMinimized())
            return;
        // The menu is shared, so its entries are set anew at every opening: a receive pane may
        // have left them the other way round. Equalize and Clear all stay as they are.
        for (QAction *receivePaneItem : {popClear, popSave, popArchive})
            receivePaneItem->setVisible(false);
        for (QAction *transmitPaneItem : {popPaste, popXclear, popTransmit, popSep4})
            transmitPaneItem->setVisible(true);
        // Undoes the scaling of PaneEvents: mapToGlobal takes whole pixels within the viewport,
        // and rounding removes the float's remainder.
        const QPoint at(qRound(X / kTwipsPerPixel), qRound(Y / kTwipsPerPixel));
        popPane->popup(m_main.Keyboard->viewport()->mapToGlobal(at));
    });
}

void TransmitPane::KeyDownTimer_Timer()
{
    common::trapErrors(QStringLiteral("MorvaneMain.SKeyDownTimer_Timer"),
                       [&] { KeyDownTimer.stop(); });
}

void TransmitPane::ShiftInsTimer_Timer()
{
    common::trapErrors(QStringLiteral("MorvaneMain.ShiftInsTimer_Timer"), [&] {
        // Without the stop the clipboard would be sent again every 250 ms.
        ShiftInsTimer.stop();
        display::PSKDisplay::TransmitClipboard(false);
    });
}

qint32 TransmitPane::GetPasteStart() const
{
    return PasteStart;
}

void TransmitPane::ClearXmitPaneCmd_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.ClearXmitPaneCmd_Click"), [&] {
        m_main.Keyboard->clear();
        ClearTXBuffer(CurrentFamily(m_main));
        resetCaret(*m_main.Keyboard);
        m_main.RestoreFocus();
    });
}

void TransmitPane::popXclear_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.popXclear_Click"), [&] {
        ClearTXBuffer(CurrentFamily(m_main));
        m_main.Keyboard->clear();
        resetCaret(*m_main.Keyboard);
        m_main.RestoreFocus();
    });
}

void TransmitPane::popPaste_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.popPaste_Click"), [&] {
        display::PSKDisplay::TransmitClipboard(true);
        m_main.RestoreFocus();
    });
}

void TransmitPane::popTransmit_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.popTransmit_Click"), [&] {
        display::PSKDisplay::TransmitFile();
        m_main.RestoreFocus();
    });
}

// Focus that lands on the trap is sent on to Callsign; while the window is hidden nothing is done,
// as a hidden field cannot take the focus.
void TransmitPane::TabTrap_GotFocus()
{
    common::trapErrors(QStringLiteral("MorvaneMain.TabTrap_GotFocus"), [&] {
        if (m_main.isVisible())
            FocusOrFail(m_main.Callsign);
    });
}

} // namespace mainwindow
