// The main window's QSO info procedures; they record their calls until the
// QSO info panel fills them.
#include "qsoinfo/QSOInfoPanel.h"

#include "mainwindow/MorvaneMain.h"
#include "platform/CallJournal.h"

namespace qsoinfo {

QSOInfoPanel::QSOInfoPanel(mainwindow::MorvaneMain &main)
    : m_main(main)
{
}

void QSOInfoPanel::HandleQSOLabelTimer()
{
    platform::CallJournal::Record(QStringLiteral("MorvaneMain.HandleQSOLabelTimer"), {});
}

void QSOInfoPanel::LogCmd_MouseDown(qint16 button, qint16 shift, qint32 x, qint32 y)
{
    platform::CallJournal::Record(QStringLiteral("MorvaneMain.LogCmd_MouseDown"),
                                  {QString::number(button), QString::number(shift),
                                   QString::number(x), QString::number(y)});
}

void QSOInfoPanel::ClearQSOInfoCmd_Click()
{
    platform::CallJournal::Record(QStringLiteral("MorvaneMain.ClearQSOInfoCmd_Click"), {});
}

void QSOInfoPanel::ProcessCallsignEnter(bool clearQSOInfo)
{
    platform::CallJournal::Record(QStringLiteral("MorvaneMain.ProcessCallsignEnter"),
                                  {platform::CallJournal::Flag(clearQSOInfo)});
}

} // namespace qsoinfo
