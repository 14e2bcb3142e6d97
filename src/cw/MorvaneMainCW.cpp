// The main window's CW speed procedures; the speed steps record their calls
// until the CW work fills them.
#include "config/LiveSettings.h"
#include "cw/CWXcvr.h"
#include "mainwindow/ErrorTrap.h"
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
    MainCWPTTCheck = new QCheckBox(QStringLiteral("PTT"), this);
    MainCWPTTCheck->setObjectName(QStringLiteral("MainCWPTTCheck"));
    connect(MainCWPTTCheck, &QCheckBox::toggled, this, &MorvaneMain::MainCWPTTCheck_Click);
}

void MorvaneMain::MainCWPTTCheck_Click()
{
    trapErrors(QStringLiteral("MorvaneMain.MainCWPTTCheck_Click"), [this] {
        if (config::cwCheck(config::CwCheck::PTTEnable) != MainCWPTTCheck->isChecked())
            config::setCwCheck(config::CwCheck::PTTEnable, MainCWPTTCheck->isChecked());
        RestoreFocus();
    });
}

void MorvaneMain::WPM_Change()
{
    cw::CWXcvr::SaveWPM();
}

} // namespace mainwindow
