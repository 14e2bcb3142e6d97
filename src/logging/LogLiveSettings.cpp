// The Log tab's controls as the minilog loads, reads and saves them.
#include "common/Combos.h"
#include "config/LiveSettings.h"
#include "config/SetupPage.h"
#include "logging/LogTab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace config {

namespace {

// Finds the check box behind a LogCheck for the getter and setter below. The page is fetched on
// each call and no widget pointer is kept.
QCheckBox *logBox(LogCheck which)
{
    switch (which) {
    case LogCheck::FlagInvalidCallsigns:
        return registeredPage<LogTab>().FlagInvalidCallsignsCheck;
    case LogCheck::FlagNonstandardReports:
        return registeredPage<LogTab>().FlagNonstandardReportsCheck;
    case LogCheck::RequireDXCC:
        return registeredPage<LogTab>().RequireDXCCCheck;
    case LogCheck::LedgerlyQSLMessages:
        // Leaves the switch for the return below it, which also gives the function a result on
        // every path.
        break;
    }
    return registeredPage<LogTab>().LedgerlyQSLMessagesCheck;
}

} // namespace

QString minilogPathname()
{
    return registeredPage<LogTab>().MinilogPathname->text();
}

void setMinilogPathname(const QString &path)
{
    registeredPage<LogTab>().MinilogPathname->setText(path);
}

qint16 logCheck(LogCheck which)
{
    return checkBoxValue(logBox(which));
}

void setLogCheck(LogCheck which, qint16 value)
{
    setCheckBoxValue(logBox(which), value);
}

QString candidateQslMsg(qint16 index)
{
    // The index counts from 0. A negative one becomes a huge number in the cast and so names no
    // box.
    return registeredPage<LogTab>().CandidateQSLMsg.at(std::size_t(index))->text();
}

void setCandidateQslMsg(qint16 index, const QString &text)
{
    registeredPage<LogTab>().CandidateQSLMsg.at(std::size_t(index))->setText(text);
}

QString qslMsg()
{
    return registeredPage<LogTab>().QSLMsg->currentText();
}

void setQslMsg(const QString &text)
{
    // Changes only the text in the edit field; the list's entries stay as they are.
    registeredPage<LogTab>().QSLMsg->setEditText(text);
}

void setQslMsgList(const QStringList &entries)
{
    QComboBox *combo = registeredPage<LogTab>().QSLMsg;
    // Emptying the box drops its text as well, and the first entry added then becomes the current
    // one. A message to be shown must therefore be set with setQslMsg after this call.
    combo->clear();
    combo->addItems(entries);
}

void setQslMsgEntry(qint16 entry, const QString &text)
{
    QComboBox *combo = registeredPage<LogTab>().QSLMsg;
    common::Common::SetComboEntry(combo, entry, text);
    // Selected after the entry is written, so that the box shows the new text.
    combo->setCurrentIndex(entry);
}

QString defaultRst()
{
    return registeredPage<LogTab>().DefaultRST->text();
}

void setDefaultRst(const QString &text)
{
    registeredPage<LogTab>().DefaultRST->setText(text);
}

QString spotNotes()
{
    return registeredPage<LogTab>().SpotNotes->text();
}

void setSpotNotes(const QString &text)
{
    registeredPage<LogTab>().SpotNotes->setText(text);
}

QString defaultAntPath()
{
    return registeredPage<LogTab>().DefaultAntPath->currentText();
}

void addDefaultAntPathEntries(const QStringList &entries)
{
    // Adds to what is there without clearing it, so a second call with the same entries lists them
    // twice.
    registeredPage<LogTab>().DefaultAntPath->addItems(entries);
}

bool selectDefaultAntPath(const QString &text)
{
    return common::Common::SetCombo(registeredPage<LogTab>().DefaultAntPath, text);
}

void UpdateCandidateQSLMsg(const QString &index, const QString &message)
{
    registeredPage<LogTab>().UpdateCandidateQSLMsg(index, message);
}

void setLoggerConnected(bool connected)
{
    // The connection is not stored anywhere here: the two getters below read it back from these
    // widgets. The check box stays in sight but greyed, while the set-up button disappears.
    registeredPage<LogTab>().LedgerlyQSLMessagesCheck->setEnabled(connected);
    registeredPage<LogTab>().UDFSetupCmd->setVisible(connected);
}

bool ledgerlyQslMessagesAvailable()
{
    // Also false while a widget that contains the box is disabled, since Qt passes that state
    // down.
    return registeredPage<LogTab>().LedgerlyQSLMessagesCheck->isEnabled();
}

bool udfSetupShown()
{
    // isHidden() tells only whether the button itself was hidden. isVisible() would be false as
    // well whenever the window or its tab is not on the screen.
    return !registeredPage<LogTab>().UDFSetupCmd->isHidden();
}

bool onlineUpload(OnlineUpload service)
{
    // A grey box is no choice: only a ticked one uploads.
    return registeredPage<LogTab>().OnlineUploadCheck[std::size_t(service)]->checkState() == Qt::Checked;
}

void setOnlineUpload(OnlineUpload service, bool on)
{
    registeredPage<LogTab>().OnlineUploadCheck[std::size_t(service)]->setChecked(on);
}

void setOnlineUploadValue(OnlineUpload service, qint16 value)
{
    setCheckBoxValue(registeredPage<LogTab>().OnlineUploadCheck[std::size_t(service)], value);
}

qint16 itemFocus()
{
    const auto &buttons = registeredPage<LogTab>().ItemFocus;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // Gives the position of the first button that is checked, so with the third one checked
        // the result is 2.
        if (buttons[i]->isChecked())
            return qint16(i);
    }
    // No button is checked. This value must not be handed to setItemFocus, whose cast would make
    // it a huge index.
    return -1;
}

void setItemFocus(qint16 member)
{
    // Only checks the chosen button and clears none. As itemFocus() reports the lowest checked
    // one, the choice reads back correctly only while the buttons exclude one another.
    registeredPage<LogTab>().ItemFocus.at(std::size_t(member))->setChecked(true);
}

void PropagateQSOInfoFontMetrics()
{
    registeredPage<LogTab>().PropagateQSOInfoFontMetrics();
}

} // namespace config
