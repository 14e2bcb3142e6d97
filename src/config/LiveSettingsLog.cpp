// The Log tab's controls as the minilog loads, reads and saves them.
#include "common/Combos.h"
#include "config/LiveSettings.h"
#include "config/MorvaneSetup.h"
#include "config/tabs/LogTab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace config {

namespace {

// Gives the minilog free functions over the Log tab's widgets, so that callers never handle the
// widgets themselves. Each call fetches the MorvaneSetup singleton and reads or writes the control
// directly, so the widgets hold the values and no copy is kept here. Check boxes are picked by
// logBox and converted by the window's checkValue and setCheckValue pair.
MorvaneSetup &logWindow()
{
    return MorvaneSetup::instance();
}

// LedgerlyQSLMessages leaves the switch and takes the final return, which also answers for a value
// outside the enumerators.
QCheckBox *logBox(LogCheck which)
{
    MorvaneSetup &s = logWindow();
    switch (which) {
    case LogCheck::FlagInvalidCallsigns:
        return s.log().FlagInvalidCallsignsCheck;
    case LogCheck::FlagNonstandardReports:
        return s.log().FlagNonstandardReportsCheck;
    case LogCheck::RequireDXCC:
        return s.log().RequireDXCCCheck;
    case LogCheck::LedgerlyQSLMessages:
        break;
    }
    return s.log().LedgerlyQSLMessagesCheck;
}

} // namespace

QString minilogPathname()
{
    return logWindow().log().MinilogPathname->text();
}

void setMinilogPathname(const QString &path)
{
    logWindow().log().MinilogPathname->setText(path);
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
    // The cast turns a negative index into a very large one, so at() sees it as past the end.
    return logWindow().log().CandidateQSLMsg.at(std::size_t(index))->text();
}

void setCandidateQslMsg(qint16 index, const QString &text)
{
    logWindow().log().CandidateQSLMsg.at(std::size_t(index))->setText(text);
}

QString qslMsg()
{
    return logWindow().log().QSLMsg->currentText();
}

void setQslMsg(const QString &text)
{
    // setEditText changes the text being edited and leaves the list entries and the current index
    // as they were.
    logWindow().log().QSLMsg->setEditText(text);
}

void setQslMsgList(const QStringList &entries)
{
    QComboBox *combo = logWindow().log().QSLMsg;
    // Without clear(), addItems would append the new entries to the old ones.
    combo->clear();
    combo->addItems(entries);
}

void setQslMsgEntry(qint16 entry, const QString &text)
{
    QComboBox *combo = logWindow().log().QSLMsg;
    common::Common::SetComboEntry(combo, entry, text);
    // Selected after the entry is written, so the choice lands on the new text.
    combo->setCurrentIndex(entry);
}

QString defaultRst()
{
    return logWindow().log().DefaultRST->text();
}

void setDefaultRst(const QString &text)
{
    logWindow().log().DefaultRST->setText(text);
}

QString spotNotes()
{
    return logWindow().log().SpotNotes->text();
}

void setSpotNotes(const QString &text)
{
    logWindow().log().SpotNotes->setText(text);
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
    return logWindow().log().DefaultAntPath->currentText();
}

void addDefaultAntPathEntries(const QStringList &entries)
{
    // Entries are appended, so a second call with the same list would show each path twice.
    logWindow().log().DefaultAntPath->addItems(entries);
}

bool selectDefaultAntPath(const QString &text)
{
    return common::Common::SetCombo(logWindow().log().DefaultAntPath, text);
}

void UpdateCandidateQSLMsg(const QString &index, const QString &message)
{
    logWindow().log().UpdateCandidateQSLMsg(index, message);
}

} // namespace config
