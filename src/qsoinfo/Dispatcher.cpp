#include "qsoinfo/Dispatcher.h"

#include "common/Combos.h"
#include "common/ErrorTrap.h"
#include "display/PSKDisplay.h"
#include "display/ReceivePanes.h"
#include "mainwindow/QSOFields.h"
#include "mainwindow/Twips.h"
#include "position/DXGridModule.h"
#include "qsoinfo/QSOInfoShellLinks.h"
#include "suitelinks/PSKDDEClient.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <stdexcept>

namespace qsoinfo {

namespace {

constexpr int kButtonHeightTwips = 300;
constexpr std::size_t kSecondarySub = 15;
constexpr std::size_t kPrimarySub = 16;

struct CopyButton
{
    const char *caption;
    const char *tooltip;
    int left, top, width; // twips
};

const std::array<CopyButton, 18> kButtons = {{
    {"Call", "copy selection to QSO Info panel's Call textbox", 120, 240, 975},
    {"RST S", "copy selection to QSO Info panel's RST Sent textbox", 1320, 240, 735},
    {"RST R", "copy selection to QSO Info panel's RST Received textbox", 2280, 240, 735},
    {"Name", "copy selection to QSO Info panel's Name textbox", 3240, 240, 1575},
    {"Grid", "copy selection to QSO Info panel's Grid textbox", 5040, 240, 855},
    {"Via", "copy selection to QSO Info panel's Via textbox", 120, 720, 975},
    {"TX Pwr", "copy selection to QSO Info panel's TX Pwr textbox", 2280, 720, 735},
    {"QTH", "copy selection to QSO Info panel's QTH textbox", 3240, 720, 2655},
    {"Contest", "copy selection to QSO Info panel's Contest textbox", 120, 1200, 975},
    {"TX#", "copy selection to QSO Info panel's TX# textbox", 1320, 1200, 735},
    {"RX#", "copy selection to QSO Info panel's RX# textbox", 2280, 1200, 735},
    {"Notes", "copy selection to QSO Info panel's Notes textbox", 3240, 1200, 2655},
    {"IOTA", "copy selection to QSO Info panel's IOTA textbox", 120, 1680, 975},
    {"CQ", "copy selection to QSO Info panel's CQ textbox", 1320, 1680, 735},
    {"ITU", "copy selection to QSO Info panel's ITU textbox", 2280, 1680, 735},
    {"Secondary Sub", "copy selection to QSO Info panel's Secondary Subdivision", 4320, 1680, 1575},
    {"Pri Sub", "copy selection to QSO Info panel's Pri Sub textbox", 3240, 1680, 855},
    {"QSL Message", "copy selection to QSO Info panel's QSL Message textbox", 3240, 2160, 2655},
}};

// Leading and trailing blanks go; line breaks and the rest stay.
QString trimBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == QLatin1Char(' '))
        ++start;
    while (end > start && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

// Notes and QSL message gain the selection after one blank, unless they
// hold only blanks.
QString appended(const QString &held, const QString &selection)
{
    return held.trimmed().isEmpty() ? selection : held + QLatin1Char(' ') + selection;
}

// A caption shown as it stands, "&" included.
QString literalCaption(const QString &caption)
{
    return QString(caption).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void setLabel(QPushButton *button, const QString &caption)
{
    if (caption.trimmed().isEmpty()) {
        button->hide();
        return;
    }
    button->setText(literalCaption(caption));
    button->show();
}

} // namespace

Dispatcher::Dispatcher()
    : QWidget(nullptr,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Dispatcher"));
    setWindowTitle(QStringLiteral("Morvane Copy Selected Text to \"QSO Info\" panel"));
    setFixedSize(mainwindow::toPixels(6000), mainwindow::toPixels(2565));
    for (std::size_t i = 0; i < CopyCmd.size(); ++i) {
        const CopyButton &b = kButtons[i];
        auto *button = new QPushButton(QLatin1String(b.caption), this);
        button->setObjectName(QStringLiteral("CopyCmd%1").arg(i));
        button->setToolTip(QLatin1String(b.tooltip));
        button->setGeometry(mainwindow::twipsRect(b.left, b.top, b.width, kButtonHeightTwips));
        QObject::connect(button, &QPushButton::clicked, this,
                         [this, i] { CopyCmd_Click(qint16(i)); });
        CopyCmd[i] = button;
    }
}

void Dispatcher::Form_Load()
{
    common::trapErrors(QStringLiteral("Dispatcher.Form_Load"), [this] {
        if (!shellLinks().windowLoaded())
            return;
        const mainwindow::QSOFields &f = *shellLinks().qsoFields();
        CopyCmd[kSecondarySub]->setVisible(!f.LookupCounty->isHidden());
        CopyCmd[kPrimarySub]->setVisible(!f.LookupState->isHidden() || !f.StateReplica->isHidden());
    });
}

void Dispatcher::SetPrimaryLabel(const QString &caption)
{
    common::trapErrors(QStringLiteral("Dispatcher.SetPrimaryLabel"),
                           [&] { setLabel(CopyCmd[kPrimarySub], caption); });
}

void Dispatcher::SetSecondaryLabel(const QString &caption)
{
    common::trapErrors(QStringLiteral("Dispatcher.SetSecondaryLabel"),
                           [&] { setLabel(CopyCmd[kSecondarySub], caption); });
}

void Dispatcher::CopyCmd_Click(qint16 index)
{
    common::trapErrors(QStringLiteral("Dispatcher.CopyCmd_Click"), [&] {
        const QSOInfoShellLinks &m = shellLinks();
        mainwindow::QSOFields &f = *m.qsoFields();
        display::ReceivePanes &panes = *m.panes();
        const qint16 pane = panes.GetRightMousePane();
        // The selection as it is now, which may differ from the caption's.
        const QString S = trimBlanks(panes.paneSelection(pane));
        const QString D = display::PSKDisplay::DeSlash(S);
        switch (index) {
        case 0:
            m.callsignBox()->setText(D.toUpper());
            break;
        case 1:
            f.RSTsent->setText(D);
            break;
        case 2:
            f.RSTreceived->setText(D);
            break;
        case 3:
            f.OperatorName->setText(S);
            break;
        case 4:
            f.GridSquare->setText(position::DXGridModule::formatgrid(D));
            suitelinks::PSKDDEClient::UpdateWithGrid(f.GridSquare->text());
            break;
        case 5:
            f.Via->setText(D.toUpper());
            break;
        case 6:
            f.TransmitPower->setText(D);
            break;
        case 7:
            f.QTH->setText(S);
            break;
        case 8:
            f.ContestName->setEditText(D);
            break;
        case 9:
            f.TXSerialNumber->setText(D);
            break;
        case 10:
            m.receivedSerialBox()->setText(D);
            break;
        case 11:
            f.Notes->setText(appended(f.Notes->text(), S));
            break;
        case 12:
            f.LookupIOTA->setText(D.toUpper());
            break;
        case 13:
            f.LookupCQ->setText(D);
            break;
        case 14:
            f.LookupITU->setText(D);
            break;
        case 15:
            f.LookupCounty->setText(D);
            break;
        case 16:
            if (!f.LookupState->isHidden())
                common::Common::SetCombo(f.LookupState, D);
            else if (!f.LookupProvince->isHidden())
                common::Common::SetCombo(f.LookupProvince, D);
            else
                f.StateReplica->setText(D);
            break;
        case 17:
            f.QSLMsg->setEditText(appended(f.QSLMsg->currentText(), S));
            break;
        default:
            throw std::out_of_range("CopyCmd");
        }
        panes.clearPaneSelection(pane);
        panes.UnlockPane(pane);
        display::PSKDisplay::SetPaneSuspended(pane, false);
        hide();
    });
}

// The close box unloads the window once the close is over.
void Dispatcher::closeEvent(QCloseEvent *event)
{
    event->accept();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { Dispatcher::unload(); }, Qt::QueuedConnection);
}

} // namespace qsoinfo
