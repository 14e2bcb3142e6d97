// Procedures of the main window that belong to other subsystems: each
// records its call until its subsystem fills it in place.
#include "common/Common.h"
#include "common/SettingsKeys.h"
#include "mainwindow/MorvaneMain.h"
#include "phone/PhoneXcvr.h"
#include "platform/CallJournal.h"
#include "platform/ErrorNumbers.h"

#include <QCheckBox>

namespace mainwindow {

namespace {

// Puts the class name in front, so LockPane(2) is entered as "MorvaneMain.LockPane" with the one
// argument "2". The tests look entries up by this full name, so a procedure that is renamed or
// filled in place must keep the same text if they are to find it.
void record(const char *procedure, const QStringList &arguments = {})
{
    platform::CallJournal::Record(QLatin1String("MorvaneMain.") + QLatin1String(procedure),
                                  arguments);
}

} // namespace

void MorvaneMain::ShutdownAudioRecording()
{
    record("ShutdownAudioRecording");
    // Terminated after the entry is made, so an action hooked to the entry still sees the audio
    // module as it was, and anything Terminate records comes later in the journal.
    phone::QSOAudioModule::Terminate();
}

void MorvaneMain::InitializeAudio()
{
    record("InitializeAudio");
}
void MorvaneMain::HandleQSOLabelTimer()
{
    record("HandleQSOLabelTimer");
}
void MorvaneMain::LockPane(qint16 pane)
{
    record("LockPane", {QString::number(pane)});
}
void MorvaneMain::UnlockPane(qint16 pane)
{
    record("UnlockPane", {QString::number(pane)});
}

void MorvaneMain::SetAltDisplayFlag(bool value)
{
    // Stores the flag and nothing else: no redraw follows and no journal entry is made.
    AltDisplayFlag = value;
}

void MorvaneMain::UpdateOutgoingSpot()
{
    record("UpdateOutgoingSpot");
}
void MorvaneMain::TerminateRepeatMacro()
{
    record("TerminateRepeatMacro");
}

// Keeps the box's value for the next start; the split itself is commanded
// only on a click by the user, which arrives with the PSK work.
void MorvaneMain::PSKSplitCheck_Click()
{
    // A false return from SaveSetting becomes a reported program error under this procedure's
    // name. The box keeps the state the user gave it, so screen and stored value can differ until
    // the next successful save.
    if (!common::Common::SaveSetting(common::GeneralSettings::PSKSplit,
                                     PSKSplitCheck->isChecked() ? QStringLiteral("1")
                                                                : QStringLiteral("0")))
        common::Common::ReportProgramError(platform::Err::PathFileAccessError,
                                           QStringLiteral("MorvaneMain.PSKSplitCheck_Click"));
}

void MorvaneMain::Display_DblClick()
{
    record("Display_DblClick");
}
void MorvaneMain::popClearAll_Click()
{
    record("popClearAll_Click");
}
void MorvaneMain::popEqualize_Click()
{
    record("popEqualize_Click");
}
void MorvaneMain::DoSingleControlClick()
{
    record("DoSingleControlClick");
}
void MorvaneMain::IDCmd_Click()
{
    record("IDCmd_Click");
}
void MorvaneMain::NextSignalCmd_Click()
{
    record("NextSignalCmd_Click");
}
void MorvaneMain::PrevSignalCmd_Click()
{
    record("PrevSignalCmd_Click");
}
void MorvaneMain::SetTXFreqFromRXFreqCmd_Click()
{
    record("SetTXFreqFromRXFreqCmd_Click");
}
void MorvaneMain::UpdateTuningDisplayHeightArrows()
{
    record("UpdateTuningDisplayHeightArrows");
}
void MorvaneMain::MacroCmd_Click(qint16 index)
{
    record("MacroCmd_Click", {QString::number(index)});
}

// The argument order in the journal is slot, then repetitions: ExecuteMacro(3, 2) records "3",
// "2".
void MorvaneMain::ExecuteMacro(qint16 slot, qint16 repetitions)
{
    record("ExecuteMacro", {QString::number(slot), QString::number(repetitions)});
}

void MorvaneMain::MacroLoopTimer_Timer()
{
    // Stopped before anything else, so each start of the timer gives a single tick; another
    // repetition needs a new start.
    MacroLoopTimer.stop();
    record("MacroLoopTimer_Timer");
}

void MorvaneMain::SetMacroFocusChange(bool flag, const QString &item)
{
    // Flag and item are set as a pair, each call replacing both values of the one before.
    MacroFocusChange = flag;
    MacroFocusItem = item;
}

void MorvaneMain::ClearQSOInfoCmd_Click()
{
    record("ClearQSOInfoCmd_Click");
}
void MorvaneMain::WPMUpCmd_Click()
{
    record("WPMUpCmd_Click");
}
void MorvaneMain::WPMDownCmd_Click()
{
    record("WPMDownCmd_Click");
}
void MorvaneMain::WPMUp2()
{
    record("WPMUp2");
}
void MorvaneMain::WPMDown2()
{
    record("WPMDown2");
}

// The click procedures take no argument, so the shift state of the press is kept in WPMShift. Both
// speed buttons share that field, and the latest press on either one wins.
void MorvaneMain::WPMUpCmd_MouseDown(qint16 shift)
{
    WPMShift = shift;
}

void MorvaneMain::WPMDownCmd_MouseDown(qint16 shift)
{
    WPMShift = shift;
}

} // namespace mainwindow
