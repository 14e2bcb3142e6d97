// The main window's QSO info procedures; they record their calls until the
// QSO info panel fills them.
#include "qsoinfo/QSOInfoPanel.h"

#include "mainwindow/MorvaneMain.h"
#include "platform/CallJournal.h"
#include "platform/KeyAdapter.h"

#include <QComboBox>
#include <QLineEdit>

namespace qsoinfo {

QSOInfoPanel::QSOInfoPanel(mainwindow::MorvaneMain &main)
    : m_main(main)
{
}

QSOInfoPanel::~QSOInfoPanel()
{
    delete m_wiring;
}

void QSOInfoPanel::connectSignals()
{
    m_wiring = new QObject(&m_main);
    mainwindow::QSOFields &f = m_main.qsoFields;
    // Selections made by code run these too, as the lookups rely on.
    QObject::connect(f.AntPathCombo, &QComboBox::currentIndexChanged, m_wiring,
                     [this] { AntPathCombo_Click(); });
    QObject::connect(f.LookupCont, &QComboBox::currentIndexChanged, m_wiring,
                     [this] { LookupCont_Click(); });
    QObject::connect(f.LookupDXCCPrefix, &QComboBox::currentIndexChanged, m_wiring,
                     [this] { LookupDXCCPrefix_Click(); });
    QObject::connect(m_main.RotorHeading, &QLineEdit::textChanged, m_wiring,
                     [this] { RotorHeading_Change(); });
    platform::KeyAdapter::attach(
        m_main.RotorHeading,
        {[this](qint16 &KeyCode, qint16 Shift) { RotorHeading_KeyDown(KeyCode, Shift); },
         [this](qint16 &KeyAscii) { RotorHeading_KeyPress(KeyAscii); },
         [this](qint16 &KeyCode, qint16 Shift) { m_main.ProcessFunctionKeyUp(KeyCode, Shift); }});
    connectCallsign();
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


} // namespace qsoinfo
