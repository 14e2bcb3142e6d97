// The main window's CW speed procedures; the speed steps record their calls
// until the CW work fills them.
#include "cw/CwPanel.h"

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

namespace cw {

namespace {

void record(const char *procedure)
{
    platform::CallJournal::Record(QLatin1String("MorvaneMain.") + QLatin1String(procedure), {});
}

} // namespace

CwPanel::CwPanel(mainwindow::MorvaneMain &main)
    : m_main(main)
{
}

QString CwPanel::wpmText() const
{
    return WPM->text();
}

void CwPanel::setWpmText(const QString &text)
{
    WPM->setText(text);
}

void CwPanel::WPMUpCmd_Click()
{
    record("WPMUpCmd_Click");
}
void CwPanel::WPMDownCmd_Click()
{
    record("WPMDownCmd_Click");
}
void CwPanel::WPMUp2()
{
    record("WPMUp2");
}
void CwPanel::WPMDown2()
{
    record("WPMDown2");
}

void CwPanel::WPMUpCmd_MouseDown(qint16 shift)
{
    WPMShift = shift;
}

void CwPanel::WPMDownCmd_MouseDown(qint16 shift)
{
    WPMShift = shift;
}

void CwPanel::createCWPanelControls()
{
    WPM = new QLineEdit(QStringLiteral("20"), &m_main);
    WPM->setObjectName(QStringLiteral("WPM"));
    CWTuneCheck = new QCheckBox(QStringLiteral("tune"), &m_main);
    m_main.MMTTYNet = new QCheckBox(QStringLiteral("net"), &m_main);
    QObject::connect(WPM, &QLineEdit::textChanged, &m_main, [this] { WPM_Change(); });
    MainCWPTTCheck = new QCheckBox(QStringLiteral("PTT"), &m_main);
    MainCWPTTCheck->setObjectName(QStringLiteral("MainCWPTTCheck"));
    QObject::connect(MainCWPTTCheck, &QCheckBox::toggled, &m_main, [this] { MainCWPTTCheck_Click(); });
    CWModemImmediateTransmitLabel = new QLabel(QStringLiteral("cmd"), &m_main);
    CWModemImmediateTransmitLabel->setObjectName(QStringLiteral("CWModemImmediateTransmitLabel"));
    CWWinKeySpeedPotCheck = new QCheckBox(&m_main);
    CWWinKeySpeedPotCheck->setObjectName(QStringLiteral("CWWinKeySpeedPotCheck"));
    CWWinKeySpeedPotCheck->setChecked(true);
    WinKeyPotLabel = new QLabel(QStringLiteral("WinKey  speed"), &m_main);
    WinKeyPotLabel->setObjectName(QStringLiteral("WinKeyPotLabel"));
    // Shown only while WinKey keying is applied.
    CWWinKeySpeedPotCheck->hide();
    WinKeyPotLabel->hide();
    QObject::connect(CWWinKeySpeedPotCheck, &QCheckBox::toggled, &m_main, [this] { CWWinKeySpeedPotCheck_Click(); });
    WPMUpCmd = new QPushButton(QStringLiteral("+"), &m_main);
    WPMUpCmd->setObjectName(QStringLiteral("WPMUpCmd"));
    WPMDownCmd = new QPushButton(QStringLiteral("-"), &m_main);
    WPMDownCmd->setObjectName(QStringLiteral("WPMDownCmd"));
    CWLED = new QFrame(&m_main);
    CWLED->setObjectName(QStringLiteral("CWLED"));
    CWLED->setFrameShape(QFrame::Box);
    CWLED->setAutoFillBackground(true);
    CWLED->resize(12, 12);
    QPalette black = CWLED->palette();
    black.setColor(QPalette::Window, Qt::black);
    CWLED->setPalette(black);
}

void CwPanel::CWWinKeySpeedPotCheck_Click()
{
    mainwindow::trapErrors(QStringLiteral("MorvaneMain.CWWinKeySpeedPotCheck_Click"), [this] {
        if (InhibitSpeedPotUpdateFlag) {
            InhibitSpeedPotUpdateFlag = false;
            return;
        }
        WinKeyModule::UpdateIgnoreSpeedPot();
        CWXcvr::SaveCWSettings();
        m_main.RestoreFocus();
    });
}

void CwPanel::MainCWPTTCheck_Click()
{
    mainwindow::trapErrors(QStringLiteral("MorvaneMain.MainCWPTTCheck_Click"), [this] {
        if (config::cwCheck(config::CwCheck::PTTEnable) != MainCWPTTCheck->isChecked())
            config::setCwCheck(config::CwCheck::PTTEnable, MainCWPTTCheck->isChecked());
        m_main.RestoreFocus();
    });
}

void CwPanel::WPM_Change()
{
    CWXcvr::SaveWPM();
}

} // namespace cw
