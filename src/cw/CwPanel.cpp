// The main window's CW speed procedures; the speed steps record their calls
// until the CW work fills them.
#include "cw/CwPanel.h"

#include "common/ErrorTrap.h"
#include "config/LiveSettings.h"
#include "cw/CWXcvr.h"
#include "cw/WinKeyModule.h"
#include "mainwindow/MorvaneMain.h"
#include "common/Common.h"
#include "logging/LoggingPanel.h"
#include "logging/OutgoingSpot.h"
#include "macros/MacroPanel.h"
#include "platform/CallJournal.h"
#include "platform/Numbers.h"
#include "suitelinks/radio/RadioControl.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTextEdit>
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

// 1 Shift, 2 Ctrl, 4 Alt.
int shiftMask(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

// The speed box's typed keys pass its filter first.
class WPMKeyFilter final : public QObject
{
public:
    WPMKeyFilter(QObject *parent, CwPanel &panel) : QObject(parent), m_panel(panel) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto *key = static_cast<QKeyEvent *>(event);
        int ascii = 0;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            ascii = 13;
        else if (key->key() == Qt::Key_Backspace)
            ascii = 8;
        else if (!key->text().isEmpty())
            ascii = key->text().at(0).unicode();
        else
            return false; // arrows and the like move the caret
        return !m_panel.WPM_KeyPress(ascii);
    }

private:
    CwPanel &m_panel;
};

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
    step(1, true);
}
void CwPanel::WPMDownCmd_Click()
{
    record("WPMDownCmd_Click");
    step(1, false);
}
void CwPanel::WPMUp2()
{
    record("WPMUp2");
    step(2, true);
}
void CwPanel::WPMDown2()
{
    record("WPMDown2");
    step(2, false);
}

void CwPanel::step(qint16 size, bool up)
{
    common::trapErrors(QStringLiteral("MorvaneMain.WPMStep"), [this, size, up] {
        const qint16 by = WPMShift == 2 ? qint16(5) : size;
        common::Common::DebugLog(QStringLiteral("MorvaneMain.WPM") +
                                 (up ? QStringLiteral("Up") : QStringLiteral("Down")) +
                                 QStringLiteral(", WPM = ") + WPM->text());
        bool converts = false;
        const int wpm = WPM->text().trimmed().toShort(&converts);
        const int now = converts ? wpm : 0;
        suitelinks::radio::suppressCWSpeedUpdate(false);
        if (up)
            WPM->setText(QString::number(now + by));
        else if (now > by)
            WPM->setText(QString::number(now - by));
        clearSpeedPot();
        m_main.RestoreFocus();
    });
}

// A manual speed: the chip's pot no longer sets it. The box's click sees
// the flag and tells the chip nothing; the speed goes by the box's change.
void CwPanel::clearSpeedPot()
{
    if (!CWWinKeySpeedPotCheck->isVisible())
        return;
    SetInhibitSpeedPotUpdateFlag(true);
    CWWinKeySpeedPotCheck->setChecked(false);
    QCoreApplication::processEvents();
    SetInhibitSpeedPotUpdateFlag(false);
}

bool CwPanel::WPM_KeyPress(int keyAscii)
{
    bool accepted = false;
    common::trapErrors(QStringLiteral("MorvaneMain.WPM_KeyPress"), [&] {
        common::Common::DebugLog(QStringLiteral("MorvaneMain.WPM_KeyPress, KeyAscii = ") +
                                 QString::number(keyAscii));
        suitelinks::radio::suppressCWSpeedUpdate(false);
        if ((keyAscii >= '0' && keyAscii <= '9') || keyAscii == 8) {
            accepted = true;
            clearSpeedPot();
        } else if (keyAscii == 13) {
            m_main.RestoreFocus();
        }
    });
    return accepted;
}

void CwPanel::CWStartCmd_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.CWStartCmd_Click"), [this] {
        common::Common::DebugLog(QStringLiteral("MorvaneMain.CWStartCmd_Click"));
        m_main.macros().TerminateRepeatMacro();
        CWXcvr::StartTransmit();
        m_main.RestoreFocus();
    });
}

void CwPanel::CWStopCmd_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.CWStopCmd_Click"), [this] {
        common::Common::DebugLog(QStringLiteral("MorvaneMain.CWStopCmd_Click"));
        CWXcvr::StopTransmit();
        m_main.macros().TerminateRepeatMacro();
        m_main.RestoreFocus();
    });
}

void CwPanel::CWAbortCmd_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.CWAbortCmd_Click"), [this] {
        common::Common::DebugLog(QStringLiteral("MorvaneMain.CWAbortCmd_Click"));
        CWXcvr::AbortTransmit();
        m_main.macros().TerminateRepeatMacro();
        m_main.Keyboard->clear();
        m_main.RestoreFocus();
    });
}

void CwPanel::CWReceiveFreq_change()
{
    frequencyChanged(CWReceiveFreq, true);
}

void CwPanel::CWTransmitFreq_change()
{
    frequencyChanged(CWTransmitFreq, false);
}

void CwPanel::frequencyChanged(QLabel *label, bool receive)
{
    if (!m_main.modes.isMode(common::OperatingMode::CW))
        return;
    const platform::Result<double> converted = platform::textToDouble(label->text().trimmed());
    const double kHz = converted ? *converted : 0.0;
    bool needPulse = false;
    // The server and the spot window are not brought up for this: before
    // they load there is no partner and no spot to tell.
    QLineEdit *item = suitelinks::radio::servedItem(receive ? suitelinks::radio::ServedItem::RXFreq
                                                            : suitelinks::radio::ServedItem::Freq);
    const bool done = common::trapErrors(
        receive ? QStringLiteral("MorvaneMain.CWReceiveFreq_change")
                : QStringLiteral("MorvaneMain.CWTransmitFreq_change"),
        [&] {
            if (!(kHz > 0.0))
                return;
            const QString mhz = platform::formatNumber(kHz / 1000.0, QStringLiteral("###.######"));
            // The partners hear the same frequency again, as another mode may
            // have written it.
            if (item) {
                needPulse = item->text() == mhz;
                item->setText(mhz);
                if (needPulse)
                    suitelinks::radio::pulseText(item);
            }
            logging::OutgoingSpot *spot = logging::OutgoingSpot::loaded();
            if (receive && spot)
                spot->Freq->setText(platform::formatNumber(kHz, QStringLiteral("###,###.0")));
            m_main.logging().UpdateOutgoingSpot();
        });
    if (!done) {
        using common::Common::WriteLogLine;
        WriteLogLine((receive ? QStringLiteral("MorvaneMain.CWReceiveFreq.Caption = ")
                              : QStringLiteral("MorvaneMain.CWTransmitFreq.Caption = ")) +
                     label->text());
        WriteLogLine(QStringLiteral("theFreq   = ") + QString::number(kHz));
        WriteLogLine(QStringLiteral("NeedPulse = ") +
                     (needPulse ? QStringLiteral("True") : QStringLiteral("False")));
        WriteLogLine((receive ? QStringLiteral("DDEServer.RXFreq.Text = ")
                              : QStringLiteral("DDEServer.Freq.Text = ")) +
                     (item ? item->text() : QString()));
    }
}

void CwPanel::connectButtons()
{
    if (m_buttonsConnected)
        return;
    m_buttonsConnected = true;
    QObject::connect(CWStartCmd, &QPushButton::clicked, &m_main, [this] { CWStartCmd_Click(); });
    QObject::connect(CWStopCmd, &QPushButton::clicked, &m_main, [this] { CWStopCmd_Click(); });
    QObject::connect(CWAbortCmd, &QPushButton::clicked, &m_main, [this] { CWAbortCmd_Click(); });
    QObject::connect(WPMUpCmd, &QPushButton::clicked, &m_main, [this] { WPMUpCmd_Click(); });
    QObject::connect(WPMDownCmd, &QPushButton::clicked, &m_main, [this] { WPMDownCmd_Click(); });
    QObject::connect(WPMUpCmd, &QPushButton::pressed, &m_main, [this] {
        WPMUpCmd_MouseDown(qint16(shiftMask(QGuiApplication::keyboardModifiers())));
    });
    QObject::connect(WPMDownCmd, &QPushButton::pressed, &m_main, [this] {
        WPMDownCmd_MouseDown(qint16(shiftMask(QGuiApplication::keyboardModifiers())));
    });
    for (QCheckBox *box : {CWModemImmediateTransmitCheck, CWTuneCheck})
        QObject::connect(box, &QCheckBox::clicked, &m_main, [this] { m_main.RestoreFocus(); });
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
    QObject::connect(WPM, &QLineEdit::textChanged, &m_main, [this] { WPM_Change(); });
    WPM->installEventFilter(new WPMKeyFilter(WPM, *this));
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
    common::trapErrors(QStringLiteral("MorvaneMain.CWWinKeySpeedPotCheck_Click"), [this] {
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
    common::trapErrors(QStringLiteral("MorvaneMain.MainCWPTTCheck_Click"), [this] {
        if (config::cwCheck(config::CwCheck::PTTEnable) != MainCWPTTCheck->isChecked())
            config::setCwCheck(config::CwCheck::PTTEnable, MainCWPTTCheck->isChecked());
        m_main.RestoreFocus();
    });
}

void CwPanel::WPM_Change()
{
    common::trapErrors(QStringLiteral("MorvaneMain.WPM_Change"), [this] {
        common::Common::DebugLog(QStringLiteral("MorvaneMain.WPM_Change, MorvaneMain.WPM.Text = ") +
                                 WPM->text());
        if (WPM->text().trimmed().isEmpty())
            return;
        CWXcvr::SaveWPM();
    });
}

// What the other rooms ask of this one.

QString CwPanel::transmitFreqText() const
{
    return CWTransmitFreq->text();
}

bool CwPanel::tuneChecked() const
{
    return CWTuneCheck->isChecked();
}

} // namespace cw
