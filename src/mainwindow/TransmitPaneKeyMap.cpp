// The key map of the main window's other controls (QSO fields, frequency
// box, transmit-power boxes) and the F10 mechanism: after F10 is released a
// second F10 stroke is synthesized and swallowed when it arrives.
#include "cw/CwPanel.h"
#include "macros/MacroPanel.h"
#include "mainwindow/TransmitPane.h"

#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SharedTypes.h"
#include "common/Transceiver.h"
#include "cw/CWXcvr.h"
#include "display/PSKDisplay.h"
#include "mainwindow/KeyActions.h"
#include "mainwindow/MSendInput.h"
#include "mainwindow/MorvaneMain.h"
#include "mainwindow/Timers.h"
#include "psk/PskPanel.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

namespace mainwindow {

using namespace keys;

// The same map as Keyboard_KeyDown for controls other than the transmit box, so it tracks no paste
// and ends no repeating macro. It keeps its own LastKeyCode, but shares the bank flags,
// KeyDownTimer and the F10 state with the box's handler. A key matched without a suitable family,
// such as F1 outside PSK, still counts as acted and stops KeyDownTimer.
void TransmitPane::ProcessFunctionKeyDown(qint16 &KeyCode, qint16 Shift)
{
    common::trapErrors(QStringLiteral("MorvaneMain.ProcessFunctionKeyDown"), [&] {
        if (KeyCode == kAlt && LastKeyCode == kAlt)
            return;
        common::Common::DebugLog(QStringLiteral("ProcessFunctionKeyDown, KeyCode = ") +
                                 QString::number(KeyCode));
        ClearAltUse(m_main);
        const qint16 bankOffset =
            display::PSKDisplay::AltChecked() ? common::MacroSlot::kAltOffset : 0;

        if (KeyCode == kAlt) {
            ShowAltBank(m_main);
            LastKeyCode = kAlt;
        } else if (SwallowSynthesizedF10(m_main, KeyCode, LastKeyCode)) {
            // Leaves before F10 could run its macro and before KeyDownTimer is armed.
            return;
        }
        if (KeyCode != kShift && KeyCode != kCtrl && KeyCode != kAlt)
            KeyDownTimer.start();

        const Family family = CurrentFamily(m_main);
        const bool alt = Shift & kAltBit;
        const bool shift = Shift & kShiftBit;
        const bool ctrl = Shift & kCtrlBit;
        bool acted = true;
        if (IsMacroKey(KeyCode) && !ctrl) {
            m_main.macros().EditMacroGesture = false;
            m_main.macros().IgnoreMacrocmd_Click = false;
            // Shift+F10 runs its macro at once; 250 ms later F10Timer_Timer sends the synthesized
            // F10 and settles the focus.
            if (shift && KeyCode == kF10) {
                ShiftF10Pressed = true;
                F10Timer.start();
            }
            // Shift+F9 gives 4 + 8 = 12; the bank offset is added only for editing.
            m_main.macros().MacroCmd_Click(qint16(KeyCode - kF5 + (shift ? 8 : 0)));
        } else if (IsMacroKey(KeyCode)) {
            EditSlot(
                qint16(KeyCode - kF5 + (shift ? common::MacroSlot::kShiftOffset : 0) + bankOffset),
                bankOffset);
        } else if (KeyCode == kEsc || KeyCode == kEnd) {
            AbortTransmit(m_main, family);
            // Swallowed for every family, even with none active, whereas the transmit box keeps
            // Esc and End when there is none.
            KeyCode = 0;
        } else if (KeyCode == kF2 || (KeyCode == kInsert && Shift == 0)) {
            StartTransmit(family);
        } else if (KeyCode == kF4) {
            if (family != Family::CW)
                StopTransmit(family);
            else if (m_main.cw().stopEnabled())
                TransceiverFor(family)->StopTransmit();
        } else if (KeyCode == kF1) {
            if (family == Family::PSK)
                m_main.psk().SetTXFreqFromRXFreqCmd_Click();
        } else if (KeyCode == kF3) {
            if (family == Family::PSK)
                m_main.psk().IDCmd_Click();
        } else if ((KeyCode == kLeft || KeyCode == kRight) && alt) {
            const bool left = KeyCode == kLeft;
            if (family == Family::PSK) {
                AltArrowUsed = true;
                left ? m_main.psk().PrevSignalCmd_Click() : m_main.psk().NextSignalCmd_Click();
            } else if (family == Family::CW) {
                AltArrowUsed = true;
                m_main.cw().WPMShift = Shift & kCtrlBit;
                left ? m_main.cw().WPMDownCmd_Click() : m_main.cw().WPMUpCmd_Click();
            }
        } else if (KeyCode == kDown && alt) {
            AltArrowUsed = true;
            if (family == Family::CW) {
                m_main.cw().WPMShift = 2;
                m_main.cw().WPMDownCmd_Click();
            }
        } else if (KeyCode == kUp && alt) {
            if (family != Family::None)
                AltArrowUsed = true;
            if (family == Family::PSK) {
                m_main.psk().NextSignalCmd_Click();
            } else if (family == Family::CW) {
                m_main.cw().WPMShift = 2;
                m_main.cw().WPMUpCmd_Click();
            }
        } else if (KeyCode == kPageDown || KeyCode == kPageUp) {
            if (family == Family::CW) {
                m_main.cw().WPMShift = Shift & kCtrlBit;
                KeyCode == kPageDown ? m_main.cw().WPMDown2() : m_main.cw().WPMUp2();
            }
        } else if (Shift == kAltBit) {
            AltNavigated = m_main.AltNavigate(KeyCode);
            // AltWasChecked guards a bank that was already on show: only one that Alt itself
            // brought up is put away.
            if (AltNavigated && !AltWasChecked)
                ShowNormalBank();
            acted = false;
        } else {
            acted = false;
        }
        if (acted)
            KeyDownTimer.stop();

        // Becomes 0 after Esc or End, as KeyCode was cleared. The test for a held Alt at the top
        // reads it.
        LastKeyCode = KeyCode;
        common::Common::DebugLog(QStringLiteral("ProcessFunctionKeyDown complete"));
    });
}

void TransmitPane::ProcessFunctionKeyUp(qint16 &KeyCode, qint16 Shift)
{
    Q_UNUSED(Shift)
    common::trapErrors(QStringLiteral("MorvaneMain.ProcessFunctionKeyUp"), [&] {
        // Makes the next Alt press count as new, not as the repeat of a held key.
        LastKeyCode = 0;
        if (KeyCode == kAlt)
            ReleaseAlt(m_main);
        else if (KeyCode == kF10)
            ReleaseF10(m_main);
        else if (KeyCode == kShift)
            KeyDownTimer.stop();
    });
}

// Sends one synthesized F10 and then places the focus: back through RestoreFocus, or, if the macro
// asked for a focus change, in the field it names. A name that matches none of the four leaves the
// focus where it is.
void TransmitPane::F10Timer_Timer()
{
    common::trapErrors(QStringLiteral("MorvaneMain.F10Timer_Timer"), [&] {
        F10Timer.stop();
        // While one synthesized stroke is outstanding, no second is sent; the request is dropped,
        // not queued.
        if (SendkeyPending)
            return;
        // Set before the stroke is sent, as the key handlers must already know of it when it
        // arrives.
        SendkeyPending = true;
        QTimer &sendkeyTimer = Timers::instance().SendkeyTimer;
        // Starts a full second within which the stroke may arrive.
        sendkeyTimer.setInterval(1000);
        sendkeyTimer.start();
        MSendInput::SendKeysInput(QStringLiteral("{F10}"), false);
        if (!m_main.macros().MacroFocusChange) {
            m_main.RestoreFocus();
            return;
        }
        // Lower case makes the comparison ignore case: "RST_Sent" still finds RSTsent.
        const QString item = m_main.macros().MacroFocusItem.toLower();
        if (item == QLatin1String("call"))
            FocusOrFail(m_main.Callsign);
        else if (item == QLatin1String("rst_sent"))
            FocusOrFail(m_main.qsoFields.RSTsent);
        else if (item == QLatin1String("rst_rcvd"))
            FocusOrFail(m_main.qsoFields.RSTreceived);
        else if (item == QLatin1String("transmit_pane"))
            FocusOrFail(m_main.Keyboard);
    });
}

// Ends the wait for the stroke begun in F10Timer_Timer. Without it a stroke that never arrived
// could leave SendkeyPending set, and F10Timer_Timer would then return early each time.
void TransmitPane::HandleSendkeyTimer()
{
    common::trapErrors(QStringLiteral("MorvaneMain.HandleSendkeyTimer"),
                       [&] { SendkeyPending = false; });
}

} // namespace mainwindow
