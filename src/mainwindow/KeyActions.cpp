#include "mainwindow/KeyActions.h"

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
#include <stdexcept>

namespace mainwindow::keys {

Family CurrentFamily(const MorvaneMain &main)
{
    const auto &b = main.modes.ModeButton;
    if (b[0]->isChecked() || b[2]->isChecked() || b[5]->isChecked())
        return Family::PSK;
    if (b[1]->isChecked())
        return Family::RTTY;
    if (b[3]->isChecked())
        return Family::CW;
    if (b[4]->isChecked())
        return Family::Phone;
    return Family::None;
}

QString RTTYBeginText()
{
    return config::mmttyAutoFormatText(config::AutoFormat::Initial);
}

QString RTTYEndText()
{
    return config::mmttyAutoFormatText(config::AutoFormat::Final);
}

void StartTransmit(Family family)
{
    switch (family) {
    case Family::PSK:
        psk::PSKXcvr::StartTransmit();
        break;
    case Family::RTTY:
        rtty::RTTYXcvr::StartTransmit(RTTYBeginText());
        break;
    case Family::CW:
        cw::CWXcvr::StartTransmit();
        break;
    case Family::Phone:
        phone::PhoneXcvr::StartTransmit();
        break;
    case Family::None:
        break;
    }
}

void StopTransmit(Family family)
{
    switch (family) {
    case Family::PSK:
        psk::PSKXcvr::StopTransmit();
        break;
    case Family::RTTY:
        rtty::RTTYXcvr::StopTransmit(RTTYEndText());
        break;
    case Family::Phone:
        phone::PhoneXcvr::StopTransmit();
        break;
    case Family::CW:
    case Family::None:
        break;
    }
}

void AbortTransmit(MorvaneMain &main, Family family)
{
    switch (family) {
    case Family::PSK:
        psk::PSKXcvr::AbortTransmit();
        break;
    case Family::RTTY:
        rtty::RTTYXcvr::AbortTransmit();
        break;
    case Family::CW:
        cw::CWXcvr::AbortTransmit();
        break;
    case Family::Phone:
        phone::PhoneXcvr::AbortTransmit();
        return;
    case Family::None:
        return;
    }
    main.Keyboard->clear();
}

void ShowAltBank(MorvaneMain &main)
{
    main.AltWasChecked = display::PSKDisplay::AltChecked();
    display::PSKDisplay::DisplayAltMacros();
    macros::MorvaneMacros::instance().UpdateMacroFrameCaption(2);
}

void ShowNormalBank()
{
    display::PSKDisplay::DisplayNormalMacros();
    macros::MorvaneMacros::instance().UpdateMacroFrameCaption(1);
}

void ReleaseAlt(MorvaneMain &main)
{
    if (main.AltNavigated) {
        main.AltNavigated = false;
        return;
    }
    if (main.AltDisplayFlag)
        main.AltDisplayFlag = false;
    else if (main.AltArrowUsed)
        main.AltArrowUsed = false;
    else {
        // Alt alone, or with a key that is no Alt use: the normal bank
        // returns even when the alternate one had been chosen.
        ShowNormalBank();
        return;
    }
    if (!main.AltWasChecked)
        ShowNormalBank();
}

void ReleaseF10(MorvaneMain &main)
{
    main.F10Timer.stop();
    if (main.SendkeyPending) {
        main.SendkeyPending = false;
        return;
    }
    // A synthesized stroke never asks for another: its key-up would
    // otherwise start an endless series whenever its key-down was swallowed.
    if (platform::KeyAdapter::InSyntheticEvent())
        return;
    main.SendkeyPending = true;
    MSendInput::SendKeysInput(QStringLiteral("{F10}"), false);
}

bool SwallowSynthesizedF10(MorvaneMain &main, qint16 KeyCode, qint16 &lastKeyCode)
{
    if (KeyCode != kF10 || !main.SendkeyPending)
        return false;
    Timers::instance().SendkeyTimer.stop();
    main.SendkeyPending = false;
    lastKeyCode = kF10;
    return true;
}

void ClearAltUse(MorvaneMain &main)
{
    main.AltNavigated = false;
    main.AltDisplayFlag = false;
    main.AltArrowUsed = false;
}

void EditSlot(qint16 slot, qint16 bankOffset)
{
    macros::MorvaneMacros &window = macros::MorvaneMacros::instance();
    window.setWindowState(window.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    window.show();
    window.activateWindow();
    window.BankSel[bankOffset == 8 ? 2 : 1]->setChecked(true);
    FocusOrFail(window.MacroContents.at(std::size_t(slot)));
}

void FocusOrFail(QWidget *control)
{
    if (!control || !control->isVisible() || !control->isEnabled())
        throw std::runtime_error("the control cannot take the focus");
    control->setFocus(Qt::OtherFocusReason);
}

QString CharacterText(qint16 code)
{
    return platform::fromSingleByte(QByteArray(1, char(code & 0xFF)));
}

} // namespace mainwindow::keys
