// Where the keyboard focus returns after a click, the Help and Config
// buttons, and bringing up the configuration window on a tab.
#include "common/Common.h"
#include "common/CommonShell.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "common/Version.h"
#include "common/WindowPlacement.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "mainwindow/MorvaneMain.h"
#include "mainwindow/Twips.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTextEdit>

namespace mainwindow {

namespace {

// Shift is 1, Ctrl 2 and Alt 4, added together. The value is compared for equality, so Ctrl+Shift,
// which gives 3, does not match.
constexpr qint16 kCtrlAlone = 2;

// raise() only changes the stacking order; activateWindow() is what asks for the keyboard focus.
void giveFocus(QWidget *window)
{
    window->raise();
    window->activateWindow();
}

} // namespace

// The result says whether the name was recognised, not whether the focus moved: "call" with a
// disabled callsign box returns true. Names are matched exactly, so "Call" returns false.
bool MorvaneMain::focusMacroTarget(const QString &target)
{
    QWidget *field = nullptr;
    if (target == QLatin1String("call"))
        field = Callsign;
    else if (target == QLatin1String("rst_sent"))
        field = qsoFields.RSTsent;
    else if (target == QLatin1String("rst_rcvd"))
        field = qsoFields.RSTreceived;
    else if (target == QLatin1String("transmit_pane"))
        field = Keyboard;
    if (!field)
        return false;
    if (field->isVisible() && field->isEnabled())
        field->setFocus(Qt::OtherFocusReason);
    return true;
}

void MorvaneMain::clearTransmitPaneText()
{
    Keyboard->clear();
    QTextCursor caret = Keyboard->textCursor();
    caret.movePosition(QTextCursor::Start);
    Keyboard->setTextCursor(caret);
    // Set last, because placing the cursor also replaces the format used for newly typed text.
    Keyboard->setTextColor(config::transmitPaneTextColor());
}

void MorvaneMain::echoToTransmitPane(const QString &text)
{
    // textCursor() returns a copy, so the pane's caret moves only at setTextCursor() below. Moving
    // the copy to the end also drops any selection, so the echo is added after the text and does
    // not replace a selected part.
    QTextCursor caret = Keyboard->textCursor();
    caret.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(config::transmitPaneTextColor());
    caret.insertText(text, format);
    Keyboard->setTextCursor(caret);
}

QString MorvaneMain::transmitPaneText() const
{
    return Keyboard->toPlainText();
}

// Contest mode aims for the received serial number, other operation for the transmit pane. When
// the contest field is hidden the focus stays put and does not fall through to the pane.
void MorvaneMain::RestoreFocus()
{
    common::Common::DebugLog(QStringLiteral("MorvaneMain.RestoreFocus"));
    // A control that cannot take the focus leaves it where it was.
    try {
        if (!isVisible())
            return;
        if (config::contestMode()) {
            // The operator is typing somewhere; don't pull the caret away.
            if (transmit.KeyDownTimer.isActive() || !RXSerialNumber->isVisible())
                return;
            RXSerialNumber->setFocus();
            return;
        }
        if (Keyboard->isVisible())
            Keyboard->setFocus();
    } catch (...) {
    }
}

// Differs from RestoreFocus() in contest mode: the focus goes to the callsign, where the next
// contact's entry starts, and no visibility test is made.
void MorvaneMain::RestoreFocusAfterClear()
{
    try {
        if (!isVisible())
            return;
        if (config::contestMode()) {
            if (transmit.KeyDownTimer.isActive())
                return;
            Callsign->setFocus();
            return;
        }
        if (Keyboard->isVisible())
            Keyboard->setFocus();
    } catch (...) {
    }
}

// A window already showing is restored from minimised and switched to the tab; a hidden one is
// placed and given its tab before it is shown, so it does not appear elsewhere first. A tab that
// does not exist throws into the handler below, as does any other failure.
void MorvaneMain::ShowConfig(qint16 tab)
{
    QWidget *form = nullptr;
    try {
        form = &config::window();
        const bool tabExists = config::hasTab(tab);
        if (form->isVisible()) {
            if (form->isMinimized())
                form->setWindowState(form->windowState() & ~Qt::WindowMinimized);
            if (!tabExists)
                throw platform::Err::InvalidPropertyValue;
            config::setCurrentTab(tab);
        } else {
            const QString owner = form->objectName();
            // The saved place is looked up under the configuration window's object name, so
            // renaming that object would lose it.
            const qint32 left =
                common::Common::GetLongSetting(common::GeneralSettings::WindowLeft.of(owner));
            const qint32 top =
                common::Common::GetLongSetting(common::GeneralSettings::WindowTop.of(owner));
            // The main window's size serves only the on-screen test.
            const qint32 width = toTwips(common::Common::outerGeometry(this).width());
            display::PSKDisplay::PositionWindow(form, left, top, width,
                                                outerHeightTwips(), false);
            if (!tabExists)
                throw platform::Err::InvalidPropertyValue;
            config::setCurrentTab(tab);
            form->show();
        }
        giveFocus(form);
    } catch (...) {
        // Still null when config::window() itself threw, which leaves nothing to recover.
        if (!form)
            return;
        // Brings the window back to its normal state so that the move to the screen's origin
        // applies to it. A window that was still hidden when the error came is moved but not
        // shown.
        form->setWindowState(form->windowState()
                             & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        form->move(0, 0);
        if (form->isVisible())
            giveFocus(form);
    }
}

void MorvaneMain::HelpCmd_MouseDown(qint16, qint16 Shift, qint32, qint32)
{
    // The click handler receives no modifier keys, so the press, which comes first, stores them
    // for it.
    HelpCmdShift = Shift;
}

void MorvaneMain::HelpCmd_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.HelpCmd_Click"), [this] {
        // Ctrl alone asks for the online documentation; any other press, help.
        if (HelpCmdShift == kCtrlAlone)
            common::Common::DisplayWiki(QString::fromLatin1(kWikiAddress));
        else
            common::Common::InvokeHelp(QStringLiteral("Index.htm"));
        // Clicking the button may have taken the focus, so it is handed back to the operator's
        // field.
        RestoreFocus();
    });
}

void MorvaneMain::SetupCmd_Click()
{
    // Opens on the first tab. RestoreFocus() is not called, since the focus is meant to go to the
    // configuration window.
    common::trapErrors(QStringLiteral("MorvaneMain.SetupCmd_Click"), [this] { ShowConfig(0); });
}

} // namespace mainwindow
