// The main window's PSK procedures; those not filled yet record their calls
// until the PSK work fills them.
#include "common/Common.h"
#include "common/SettingsKeys.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/CallJournal.h"
#include "platform/ErrorNumbers.h"

#include <QCheckBox>

namespace mainwindow {

namespace {

void record(const char *procedure)
{
    platform::CallJournal::Record(QLatin1String("MorvaneMain.") + QLatin1String(procedure), {});
}

} // namespace

// Keeps the box's value for the next start; the split itself is commanded
// only on a click by the user, which arrives with the PSK work.
void MorvaneMain::PSKSplitCheck_Click()
{
    if (!common::Common::SaveSetting(common::GeneralSettings::PSKSplit,
                                     PSKSplitCheck->isChecked() ? QStringLiteral("1")
                                                                : QStringLiteral("0")))
        common::Common::ReportProgramError(platform::Err::PathFileAccessError,
                                           QStringLiteral("MorvaneMain.PSKSplitCheck_Click"));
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

} // namespace mainwindow
