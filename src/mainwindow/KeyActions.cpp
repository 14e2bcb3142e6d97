/*
 * Carries out what keys in the transmit pane and other controls ask for: transmitter commands,
 * macro bank changes, slot editing and focus. Transmit actions get their transceiver from
 * TransceiverFor, which prefers an entry in a replacement table over the mode module's own object;
 * a null answer turns the action into nothing. The Alt and F10 functions share flags in
 * main.transmit between key-down and key-up, so both halves of a stroke have to be reported, in
 * order.
 */
#include "mainwindow/KeyActions.h"

#include "common/Transceiver.h"
#include "config/LiveSettings.h"
#include "cw/CWXcvr.h"
#include "display/PSKDisplay.h"
#include "macros/MorvaneMacros.h"
#include "mainwindow/MSendInput.h"
#include "mainwindow/MorvaneMain.h"
#include "mainwindow/Timers.h"
#include "phone/PhoneXcvr.h"
#include "platform/KeyAdapter.h"
#include "platform/SingleByte.h"
#include "psk/PSKXcvr.h"
#include "rtty/RTTYXcvr.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <array>
#include <stdexcept>

namespace mainwindow::keys {

Family CurrentFamily(const MorvaneMain &main)
{
    return main.modes.family();
}

QString RTTYBeginText()
{
    return config::mmttyAutoFormatText(config::AutoFormat::Initial);
}

QString RTTYEndText()
{
    return config::mmttyAutoFormatText(config::AutoFormat::Final);
}

namespace {

// Indexed by the numeric value of Family, so the highest value has to stay below 5. TransceiverFor
// also looks up None, whose entry stays null because SetTransceiverFor refuses it.
std::array<common::Transceiver *, 5> &replacements()
{
    static std::array<common::Transceiver *, 5> table{};
    return table;
}

common::Transceiver &rttyTransceiver()
{
    // The initializer runs once, at the first request for RTTY, so the auto-format functions are
    // installed before anyone can use the transceiver through here. With a replacement in place
    // this is not reached.
    static rtty::RTTYXcvr::RTTYTransceiver &transceiver =
        []() -> rtty::RTTYXcvr::RTTYTransceiver & {
        rtty::RTTYXcvr::RTTYTransceiver &own = rtty::RTTYXcvr::transceiver();
        own.setAutoFormat(RTTYBeginText, RTTYEndText);
        return own;
    }();
    return transceiver;
}

} // namespace

common::Transceiver *TransceiverFor(Family family)
{
    if (common::Transceiver *replacement = replacements()[std::size_t(family)])
        return replacement;
    switch (family) {
    case Family::PSK:
        return &psk::PSKXcvr::transceiver();
    case Family::RTTY:
        return &rttyTransceiver();
    case Family::CW:
        return &cw::CWXcvr::transceiver();
    case Family::Phone:
        return &phone::PhoneXcvr::transceiver();
    case Family::None:
        break;
    }
    return nullptr;
}

// The table keeps the bare pointer and deletes nothing: the caller owns the transceiver and must
// put null back before destroying it.
void SetTransceiverFor(Family family, common::Transceiver *transceiver)
{
    if (family != Family::None)
        replacements()[std::size_t(family)] = transceiver;
}

void StartTransmit(Family family)
{
    if (common::Transceiver *transceiver = TransceiverFor(family))
        transceiver->StartTransmit();
}

void StopTransmit(Family family)
{
    if (family == Family::CW)
        return;
    if (common::Transceiver *transceiver = TransceiverFor(family))
        transceiver->StopTransmit();
}

void ClearTXBuffer(Family family)
{
    if (common::Transceiver *transceiver = TransceiverFor(family))
        transceiver->ClearTXBuffer();
}

void AbortTransmit(MorvaneMain &main, Family family)
{
    // With no transceiver, as for None, the pane keeps its text too.
    common::Transceiver *transceiver = TransceiverFor(family);
    if (!transceiver)
        return;
    transceiver->AbortTransmit();
    if (family != Family::Phone)
        main.Keyboard->clear();
}

void ShowAltBank(MorvaneMain &main)
{
    // Has to be read before the alternate bank is shown, or the choice that ReleaseAlt restores
    // would be lost.
    main.transmit.AltWasChecked = display::PSKDisplay::AltChecked();
    display::PSKDisplay::DisplayAltMacros();
    macros::MorvaneMacros::instance().UpdateMacroFrameCaption(2);
}

void ShowNormalBank()
{
    display::PSKDisplay::DisplayNormalMacros();
    macros::MorvaneMacros::instance().UpdateMacroFrameCaption(1);
}

// One release uses up at most one flag, navigation first, which leaves the bank as it is. After a
// display or arrow use, AltWasChecked decides: false brings the normal bank back, true keeps the
// alternate one.
void ReleaseAlt(MorvaneMain &main)
{
    if (main.transmit.AltNavigated) {
        main.transmit.AltNavigated = false;
        return;
    }
    if (main.transmit.AltDisplayFlag)
        main.transmit.AltDisplayFlag = false;
    else if (main.transmit.AltArrowUsed)
        main.transmit.AltArrowUsed = false;
    else {
        // Alt alone, or with a key that is no Alt use: the normal bank
        // returns even when the alternate one had been chosen.
        ShowNormalBank();
        return;
    }
    if (!main.transmit.AltWasChecked)
        ShowNormalBank();
}

void ReleaseF10(MorvaneMain &main)
{
    main.transmit.F10Timer.stop();
    if (main.transmit.SendkeyPending) {
        main.transmit.SendkeyPending = false;
        return;
    }
    // A synthesized stroke never asks for another: its key-up would
    // otherwise start an endless series whenever its key-down was swallowed.
    if (platform::KeyAdapter::InSyntheticEvent())
        return;
    // Set before the stroke is sent, so that the flag already stands if the key-down arrives
    // during the call. SwallowSynthesizedF10 then clears it, and the synthesized key-up ends at
    // the check above.
    main.transmit.SendkeyPending = true;
    MSendInput::SendKeysInput(QStringLiteral("{F10}"), false);
}

bool SwallowSynthesizedF10(MorvaneMain &main, qint16 KeyCode, qint16 &lastKeyCode)
{
    if (KeyCode != kF10 || !main.transmit.SendkeyPending)
        return false;
    Timers::instance().SendkeyTimer.stop();
    main.transmit.SendkeyPending = false;
    lastKeyCode = kF10;
    return true;
}

// AltWasChecked is left alone, since ShowAltBank sets it afresh at the next Alt press.
void ClearAltUse(MorvaneMain &main)
{
    main.transmit.AltNavigated = false;
    main.transmit.AltDisplayFlag = false;
    main.transmit.AltArrowUsed = false;
}

void EditSlot(qint16 slot, qint16 bankOffset)
{
    macros::MorvaneMacros &window = macros::MorvaneMacros::instance();
    // Clears just these two state bits; the window has to be shown before FocusOrFail, which
    // throws for a hidden control.
    window.setWindowState(window.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    window.show();
    window.activateWindow();
    window.BankSel[bankOffset == common::MacroSlot::kAltOffset ? 2 : 1]->setChecked(true);
    // A slot outside the array makes at() throw std::out_of_range.
    FocusOrFail(window.MacroContents.at(std::size_t(slot)));
}

void FocusOrFail(QWidget *control)
{
    // isVisible() is also false when a parent is hidden, so a control in a closed window fails
    // here.
    if (!control || !control->isVisible() || !control->isEnabled())
        throw std::runtime_error("the control cannot take the focus");
    control->setFocus(Qt::OtherFocusReason);
}

QString CharacterText(qint16 code)
{
    // Only the low byte counts: 101 gives "e", and 321 gives the same as 65, "A".
    return platform::fromSingleByte(QByteArray(1, char(code & 0xFF)));
}

} // namespace mainwindow::keys
