// The Log tab's controls as the minilog loads, reads and saves them.
#include "common/Combos.h"
#include "config/LiveSettings.h"
#include "config/MorvaneSetup.h"
#include "logging/LogTab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace config {

namespace {

MorvaneSetup &logWindow()
{
    return MorvaneSetup::instance();
}

QCheckBox *logBox(LogCheck which)
{
    MorvaneSetup &s = logWindow();
    switch (which) {
    case LogCheck::FlagInvalidCallsigns:
        return s.page<LogTab>().FlagInvalidCallsignsCheck;
    case LogCheck::FlagNonstandardReports:
        return s.page<LogTab>().FlagNonstandardReportsCheck;
    case LogCheck::RequireDXCC:
        return s.page<LogTab>().RequireDXCCCheck;
    case LogCheck::LedgerlyQSLMessages:
        break;
    }
    return s.page<LogTab>().LedgerlyQSLMessagesCheck;
}

} // namespace

QString minilogPathname()
{
    return logWindow().page<LogTab>().MinilogPathname->text();
}

void setMinilogPathname(const QString &path)
{
    logWindow().page<LogTab>().MinilogPathname->setText(path);
}

qint16 logCheck(LogCheck which)
{
    return MorvaneSetup::checkValue(logBox(which));
}

void setLogCheck(LogCheck which, qint16 value)
{
    MorvaneSetup::setCheckValue(logBox(which), value);
}

QString candidateQslMsg(qint16 index)
{
    return logWindow().page<LogTab>().CandidateQSLMsg.at(std::size_t(index))->text();
}

void setCandidateQslMsg(qint16 index, const QString &text)
{
    logWindow().page<LogTab>().CandidateQSLMsg.at(std::size_t(index))->setText(text);
}

QString qslMsg()
{
    return logWindow().page<LogTab>().QSLMsg->currentText();
}

void setQslMsg(const QString &text)
{
    logWindow().page<LogTab>().QSLMsg->setEditText(text);
}

void setQslMsgList(const QStringList &entries)
{
    QComboBox *combo = logWindow().page<LogTab>().QSLMsg;
    combo->clear();
    combo->addItems(entries);
}

void setQslMsgEntry(qint16 entry, const QString &text)
{
    QComboBox *combo = logWindow().page<LogTab>().QSLMsg;
    common::Common::SetComboEntry(combo, entry, text);
    combo->setCurrentIndex(entry);
}

QString defaultRst()
{
    return logWindow().page<LogTab>().DefaultRST->text();
}

void setDefaultRst(const QString &text)
{
    logWindow().page<LogTab>().DefaultRST->setText(text);
}

QString spotNotes()
{
    return logWindow().page<LogTab>().SpotNotes->text();
}

void setSpotNotes(const QString &text)
{
    logWindow().page<LogTab>().SpotNotes->setText(text);
}

QString spotPropagation()
{
    return logWindow().GetSpotPropagation();
}

void setSpotPropagation(const QString &text)
{
    logWindow().SetSpotPropagation(text);
}

QString defaultAntPath()
{
    return logWindow().page<LogTab>().DefaultAntPath->currentText();
}

void addDefaultAntPathEntries(const QStringList &entries)
{
    logWindow().page<LogTab>().DefaultAntPath->addItems(entries);
}

bool selectDefaultAntPath(const QString &text)
{
    return common::Common::SetCombo(logWindow().page<LogTab>().DefaultAntPath, text);
}

void UpdateCandidateQSLMsg(const QString &index, const QString &message)
{
    logWindow().page<LogTab>().UpdateCandidateQSLMsg(index, message);
}

void setLoggerConnected(bool connected)
{
    logWindow().page<LogTab>().LedgerlyQSLMessagesCheck->setEnabled(connected);
    logWindow().page<LogTab>().UDFSetupCmd->setVisible(connected);
}

bool ledgerlyQslMessagesAvailable()
{
    return logWindow().page<LogTab>().LedgerlyQSLMessagesCheck->isEnabled();
}

bool udfSetupShown()
{
    return !logWindow().page<LogTab>().UDFSetupCmd->isHidden();
}

bool onlineUpload(OnlineUpload service)
{
    // A grey box is no choice: only a ticked one uploads.
    return logWindow().page<LogTab>().OnlineUploadCheck[std::size_t(service)]->checkState() == Qt::Checked;
}

void setOnlineUpload(OnlineUpload service, bool on)
{
    logWindow().page<LogTab>().OnlineUploadCheck[std::size_t(service)]->setChecked(on);
}

void setOnlineUploadValue(OnlineUpload service, qint16 value)
{
    MorvaneSetup::setCheckValue(logWindow().page<LogTab>().OnlineUploadCheck[std::size_t(service)], value);
}

qint16 itemFocus()
{
    const auto &buttons = logWindow().page<LogTab>().ItemFocus;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i]->isChecked())
            return qint16(i);
    }
    return -1;
}

void setItemFocus(qint16 member)
{
    logWindow().page<LogTab>().ItemFocus.at(std::size_t(member))->setChecked(true);
}

void PropagateQSOInfoFontMetrics()
{
    logWindow().page<LogTab>().PropagateQSOInfoFontMetrics();
}

} // namespace config
