// The main window's CW speed procedures; the speed steps record their calls
// until the CW work fills them.
#include "cw/CWXcvr.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/CallJournal.h"

#include <QCheckBox>
#include <QLineEdit>

namespace mainwindow {

namespace {

void record(const char *procedure)
{
    platform::CallJournal::Record(QLatin1String("MorvaneMain.") + QLatin1String(procedure), {});
}

} // namespace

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

void MorvaneMain::WPMUpCmd_MouseDown(qint16 shift)
{
    WPMShift = shift;
}

void MorvaneMain::WPMDownCmd_MouseDown(qint16 shift)
{
    WPMShift = shift;
}

void MorvaneMain::createCWPanelControls()
{
    WPM = new QLineEdit(QStringLiteral("20"), this);
    WPM->setObjectName(QStringLiteral("WPM"));
    CWTuneCheck = new QCheckBox(QStringLiteral("tune"), this);
    MMTTYNet = new QCheckBox(QStringLiteral("net"), this);
    connect(WPM, &QLineEdit::textChanged, this, &MorvaneMain::WPM_Change);
}

void MorvaneMain::WPM_Change()
{
    cw::CWXcvr::SaveWPM();
}

} // namespace mainwindow
