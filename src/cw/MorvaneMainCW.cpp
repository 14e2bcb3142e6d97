// The main window's CW speed procedures; the speed steps record their calls
// until the CW work fills them.
#include "config/LiveSettings.h"
#include "cw/CWXcvr.h"
#include "cw/WinKeyModule.h"
#include "mainwindow/ErrorTrap.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/CallJournal.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace mainwindow {

namespace {

// Prefixes the name with the class, so "WPMUp2" is recorded as "MorvaneMain.WPMUp2".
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

// Both buttons write the same field, so it holds the shift state of the latest press, whichever
// button that was.
void MorvaneMain::WPMUpCmd_MouseDown(qint16 shift)
{
    WPMShift = shift;
}

void MorvaneMain::WPMDownCmd_MouseDown(qint16 shift)
{
    WPMShift = shift;
}

// Gives each control the window as parent, so Qt deletes it together with the window. Starting
// values are set before the signals are connected, an order to keep when adding controls.
void MorvaneMain::createCWPanelControls()
{
    WPM = new QLineEdit(QStringLiteral("20"), this);
    WPM->setObjectName(QStringLiteral("WPM"));
    CWTuneCheck = new QCheckBox(QStringLiteral("tune"), this);
    MMTTYNet = new QCheckBox(QStringLiteral("net"), this);
    // Connected only after the constructor has put in "20"; otherwise that starting text would
    // already run WPM_Change and save a speed.
    connect(WPM, &QLineEdit::textChanged, this, &MorvaneMain::WPM_Change);
    MainCWPTTCheck = new QCheckBox(QStringLiteral("PTT"), this);
    MainCWPTTCheck->setObjectName(QStringLiteral("MainCWPTTCheck"));
    connect(MainCWPTTCheck, &QCheckBox::toggled, this, &MorvaneMain::MainCWPTTCheck_Click);
    CWModemImmediateTransmitLabel = new QLabel(QStringLiteral("cmd"), this);
    CWModemImmediateTransmitLabel->setObjectName(QStringLiteral("CWModemImmediateTransmitLabel"));
    CWWinKeySpeedPotCheck = new QCheckBox(this);
    CWWinKeySpeedPotCheck->setObjectName(QStringLiteral("CWWinKeySpeedPotCheck"));
    // Checked before toggled is connected below, so that building the panel doesn't run the click
    // handler, which saves the settings and moves the focus.
    CWWinKeySpeedPotCheck->setChecked(true);
    WinKeyPotLabel = new QLabel(QStringLiteral("WinKey  speed"), this);
    WinKeyPotLabel->setObjectName(QStringLiteral("WinKeyPotLabel"));
    // Shown only while WinKey keying is applied.
    CWWinKeySpeedPotCheck->hide();
    WinKeyPotLabel->hide();
    connect(CWWinKeySpeedPotCheck, &QCheckBox::toggled, this,
            &MorvaneMain::CWWinKeySpeedPotCheck_Click);
    WPMUpCmd = new QPushButton(QStringLiteral("+"), this);
    WPMUpCmd->setObjectName(QStringLiteral("WPMUpCmd"));
    WPMDownCmd = new QPushButton(QStringLiteral("-"), this);
    WPMDownCmd->setObjectName(QStringLiteral("WPMDownCmd"));
    CWLED = new QFrame(this);
    CWLED->setObjectName(QStringLiteral("CWLED"));
    CWLED->setFrameShape(QFrame::Box);
    // Without this a child widget leaves its background unpainted, and the Window colour set below
    // would not show.
    CWLED->setAutoFillBackground(true);
    CWLED->resize(12, 12);
    QPalette black = CWLED->palette();
    black.setColor(QPalette::Window, Qt::black);
    CWLED->setPalette(black);
}

// An exception from one step skips those after it, so the settings are saved only once the speed
// pot update has returned.
void MorvaneMain::CWWinKeySpeedPotCheck_Click()
{
    trapErrors(QStringLiteral("MorvaneMain.CWWinKeySpeedPotCheck_Click"), [this] {
        cw::WinKeyModule::UpdateIgnoreSpeedPot();
        cw::CWXcvr::SaveCWSettings();
        RestoreFocus();
    });
}

void MorvaneMain::MainCWPTTCheck_Click()
{
    trapErrors(QStringLiteral("MorvaneMain.MainCWPTTCheck_Click"), [this] {
        // The signal toggled also fires when code sets the box. Comparing first means that a box
        // brought into line with the setting doesn't write the same value back.
        if (config::cwCheck(config::CwCheck::PTTEnable) != MainCWPTTCheck->isChecked())
            config::setCwCheck(config::CwCheck::PTTEnable, MainCWPTTCheck->isChecked());
        RestoreFocus();
    });
}

// Runs for each change of the text, not once at the end of an edit: turning 20 into 25 by deleting
// the 0 and typing a 5 saves twice, first with "2" in the box.
void MorvaneMain::WPM_Change()
{
    cw::CWXcvr::SaveWPM();
}

} // namespace mainwindow
