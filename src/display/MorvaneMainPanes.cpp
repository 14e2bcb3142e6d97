// The main window's receive-pane procedures; those not filled yet record
// their calls until the pane work fills them.
#include "config/LiveSettings.h"
#include "cw/CWXcvr.h"
#include "display/PSKDisplay.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/CallJournal.h"
#include "psk/PSKXcvr.h"

namespace mainwindow {

namespace {

void recordMain(const char *procedure, const QStringList &arguments = {})
{
    platform::CallJournal::Record(QLatin1String("MorvaneMain.") + QLatin1String(procedure),
                                  arguments);
}

} // namespace

// The lock of the pane's receive path in the current mode, or nullptr.
bool *MorvaneMain::paneLock(qint16 pane)
{
    if (pane < 0 || pane >= common::kReceivePaneCount)
        return nullptr;
    if (ModeIsPSK())
        return &PaneCharTimerBusy[std::size_t(pane)];
    if (ModeIsRTTY())
        return &RTTYPaneLocks[std::size_t(pane)];
    if (modes.ModeButton[common::OperatingMode::CW]->isChecked())
        return &CWPaneLock;
    return nullptr;
}

void MorvaneMain::LockPane(qint16 pane)
{
    recordMain("LockPane", {QString::number(pane)});
    if (bool *lock = paneLock(pane))
        *lock = true;
}

// In PSK the characters that waited meanwhile are delivered now, not at the
// next character received, which on a quiet channel may never come.
void MorvaneMain::UnlockPane(qint16 pane)
{
    recordMain("UnlockPane", {QString::number(pane)});
    bool *lock = paneLock(pane);
    if (!lock)
        return;
    *lock = false;
    if (ModeIsPSK()) {
        QTimer &timer = CharTimer[std::size_t(pane)];
        if (psk::PSKXcvr::HoldsNewChar(pane) && !timer.isActive())
            timer.start();
    } else if (lock == &CWPaneLock &&
               config::cwDisplayTransmittedCharacters() == config::CheckValue::Ticked) {
        cw::CWXcvr::Dequeue();
    }
}

void MorvaneMain::CharTimer_Timer(qint16 index)
{
    if (index < 0 || index >= qint16(CharTimer.size()))
        return;
    const std::size_t i = std::size_t(index);
    CharTimer[i].stop();
    if (PaneCharTimerBusy[i])
        return;
    PaneCharTimerBusy[i] = true;
    display::PSKDisplay::HandleNewChar(index);
    PaneCharTimerBusy[i] = false;
}

void MorvaneMain::SetAltDisplayFlag(bool value)
{
    transmit.AltDisplayFlag = value;
}

void MorvaneMain::Display_DblClick()
{
    recordMain("Display_DblClick");
}
void MorvaneMain::popClearAll_Click()
{
    recordMain("popClearAll_Click");
}
void MorvaneMain::popEqualize_Click()
{
    recordMain("popEqualize_Click");
}
void MorvaneMain::DoSingleControlClick()
{
    recordMain("DoSingleControlClick");
}

} // namespace mainwindow
