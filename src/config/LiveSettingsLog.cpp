// The Log tab's controls as the minilog loads, reads and saves them.
#include "common/Combos.h"
#include "config/LiveSettings.h"
#include "config/MorvaneSetup.h"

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
        return s.FlagInvalidCallsignsCheck;
    case LogCheck::FlagNonstandardReports:
        return s.FlagNonstandardReportsCheck;
    case LogCheck::RequireDXCC:
        return s.RequireDXCCCheck;
    case LogCheck::LedgerlyQSLMessages:
        break;
    }
    return s.LedgerlyQSLMessagesCheck;
}

} // namespace

QString minilogPathname()
{
    return logWindow().MinilogPathname->text();
}

void setMinilogPathname(const QString &path)
{
    logWindow().MinilogPathname->setText(path);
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
    return logWindow().CandidateQSLMsg.at(std::size_t(index))->text();
}

void setCandidateQslMsg(qint16 index, const QString &text)
{
    logWindow().CandidateQSLMsg.at(std::size_t(index))->setText(text);
}

QString qslMsg()
{
    return logWindow().QSLMsg->currentText();
}

void setQslMsg(const QString &text)
{
    logWindow().QSLMsg->setEditText(text);
}

void setQslMsgList(const QStringList &entries)
{
    QComboBox *combo = logWindow().QSLMsg;
    combo->clear();
    combo->addItems(entries);
}

void setQslMsgEntry(qint16 entry, const QString &text)
{
    QComboBox *combo = logWindow().QSLMsg;
    common::Common::SetComboEntry(combo, entry, text);
    combo->setCurrentIndex(entry);
}

QString defaultRst()
{
    return logWindow().DefaultRST->text();
}

void setDefaultRst(const QString &text)
{
    logWindow().DefaultRST->setText(text);
}

QString spotNotes()
{
    return logWindow().SpotNotes->text();
}

void setSpotNotes(const QString &text)
{
    logWindow().SpotNotes->setText(text);
}

QString defaultAntPath()
{
    return logWindow().DefaultAntPath->currentText();
}

void addDefaultAntPathEntries(const QStringList &entries)
{
    logWindow().DefaultAntPath->addItems(entries);
}

bool selectDefaultAntPath(const QString &text)
{
    return common::Common::SetCombo(logWindow().DefaultAntPath, text);
}

void UpdateCandidateQSLMsg(const QString &index, const QString &message)
{
    logWindow().UpdateCandidateQSLMsg(index, message);
}

} // namespace config
