// The options that the display's start-up loads beyond the General and
// Display tabs: the Contest tab, the QSO options of the Log tab and the
// tuning displays' marker frequencies, with the handlers that setting them
// raises.
#include "config/tabs/ContestTab.h"

#include "common/Combos.h"
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/SettingsKeys.h"
#include "common/UTC.h"
#include "config/ConfigShellLinks.h"
#include "config/ContestIdentifiers.h"
#include "config/tabs/TabWidgets.h"
#include "display/PSKDisplay.h"
#include "platform/ErrorNumbers.h"
#include "suitelinks/radio/RadioControl.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTextEdit>
#include <vector>

namespace config {

namespace {

using common::ContestSettings;
using common::DisplaySettings;

// Stores one option under its key. A failed save is reported under the calling handler's name and
// nothing is returned, so the caller goes on with its other updates and the control keeps its new
// value.
void saveOption(const platform::SettingKey &key, const QString &value, const char *handler)
{
    if (!common::Common::SaveSetting(key, value))
        common::Common::ReportProgramError(platform::Err::PathFileAccessError,
                                           tabHandler(handler));
}

QCheckBox *optionBox(const char *caption, QWidget *parent)
{
    return new QCheckBox(QString::fromLatin1(caption), parent);
}

} // namespace

// Only creates the controls. Signals are joined separately in connectSignals(), so the values set
// during creation reach no handler and save nothing.
ContestTab::ContestTab(MorvaneSetup &setup) : TabBase(setup)
{
    createControls();
}

// The controls start as children of the window and stay so until page() lays them out. The member
// pointers do not own them; Qt deletes each with its parent.
void ContestTab::createControls()
{
    ContestModeCheckbox = optionBox("contest mode", window());
    GrabFocusOnSpotCheck = optionBox("place focus in RX# on DX spot activation", window());
    IgnoreContestInfoIfNoContestCheck =
        optionBox("don't log contest, TX#, RX# if contest mode disabled", window());
    ContestIDCombo = new QComboBox(window());
    ContestIDCombo->setEditable(true);
    // Hidden: the contest logic reads it, the operator never types in it.
    ContestID = new QLineEdit(window());
    // Hidden explicitly because page() never places it: as a child without a layout it would
    // otherwise appear at the window's corner.
    ContestID->hide();
    TXSerialNumber = new QLineEdit(window());
    IncrementTXSerialNumber = optionBox("increment TX#", window());

    const std::pair<QWidget *, const char *> tips[] = {
        {ContestModeCheckbox, "when checked, optimizes Morvane for contest operation (see "
                              "documentation for details)"},
        {IncrementTXSerialNumber,
         "when checked, increments the TX serial number after each QSO (if its numeric)"},
        {GrabFocusOnSpotCheck,
         "check to place focus in the QSO Info panel's RX# item when a DX spot is activated in "
         "Sightrell, Globerin, or Tunewright"},
        {IgnoreContestInfoIfNoContestCheck,
         "check to not log contest, TX#, or RX# info if contest mode is disabled"},
    };
    for (const auto &[control, tip] : tips)
        control->setToolTip(QString::fromLatin1(tip));
    ResetTXSerialNumberCmd = new QPushButton(QStringLiteral("X"), window());
    ResetTXSerialNumberCmd->setToolTip(QStringLiteral("set TX serial# to 1"));
    // Without this, pressing Enter on a typed identifier would add it to the list; a typed one is
    // saved but never becomes an entry.
    ContestIDCombo->setInsertPolicy(QComboBox::NoInsert);
    ContestIDCombo->setToolTip(
        QStringLiteral("contest ID to be logged with QSOs if contest mode is enabled"));
    TXSerialNumber->setAlignment(Qt::AlignRight);
    TXSerialNumber->setToolTip(QStringLiteral("TX serial number to be logged with the next QSO"));
}

// The handlers run on any change of value, whether it comes from the operator or from code.
// Setting a control to a different value after this call therefore also saves it, while setting
// the value it already has raises nothing.
void ContestTab::connectSignals()
{
    connect(ContestModeCheckbox, &QCheckBox::toggled, this,
            &ContestTab::ContestModeCheckbox_Click);
    connect(GrabFocusOnSpotCheck, &QCheckBox::toggled, this,
            &ContestTab::GrabFocusOnSpotCheck_Click);
    connect(IgnoreContestInfoIfNoContestCheck, &QCheckBox::toggled, this,
            &ContestTab::IgnoreContestInfoIfNoContestCheck_Click);
    connect(ContestIDCombo, &QComboBox::currentTextChanged, this,
            &ContestTab::ContestIDCombo_Change);
    connect(TXSerialNumber, &QLineEdit::textChanged, this, &ContestTab::TXSerialNumber_Change);
    connect(IncrementTXSerialNumber, &QCheckBox::toggled, this,
            &ContestTab::IncrementTXSerialNumber_Click);
    connect(ResetTXSerialNumberCmd, &QPushButton::clicked, this,
            &ContestTab::ResetTXSerialNumberCmd_Click);
}

// Saves the contest mode, then carries it to the main window's box, the display, the served item
// and the contest fields. The handler for the main window's box may lead back here, so the
// comparison of the two states must stay.
void ContestTab::ContestModeCheckbox_Click()
{
    common::trapErrors(tabHandler("ContestModeCheckbox_Click"), [this] {
        const QString value = MorvaneSetup::checkValueText(ContestModeCheckbox->checkState());
        saveOption(ContestSettings::Mode, value, "ContestModeCheckbox_Click");
        // The main window's box mirrors this one; each sets the other only
        // when they differ, so one click changes each box once.
        QCheckBox *mirror = answer(shellLinks().contestCheck, static_cast<QCheckBox *>(nullptr));
        if (mirror && mirror->checkState() != ContestModeCheckbox->checkState()) {
            if (ContestModeCheckbox->checkState() == Qt::PartiallyChecked)
                mirror->setTristate(true);
            mirror->setCheckState(ContestModeCheckbox->checkState());
        }
        // Only a full tick counts as contest mode; a grayed box passes false, though its own value
        // is what was saved above.
        display::PSKDisplay::SetContestMode(ContestModeCheckbox->checkState() == Qt::Checked);
        // The server's window is loaded late in the start-up; it reads the
        // box itself then.
        if (QLineEdit *item =
                suitelinks::radio::servedItem(suitelinks::radio::ServedItem::ContestMode))
            item->setText(value);
        display::PSKDisplay::UpdatePrevQSOInfo(display::PSKDisplay::GetCurrentPane());
        // Contest mode is one of the inputs of this decision: ticking it enables the fields even
        // while the ignore box is ticked, provided their row is shown.
        UpdateContestModeVisibility();
        display::PSKDisplay::UpdateCaption(common::UTC::CurrentTime());
    });
}

// Nothing else on the tab depends on this option, so saving it is all there is to do.
void ContestTab::GrabFocusOnSpotCheck_Click()
{
    common::trapErrors(tabHandler("GrabFocusOnSpotCheck_Click"), [this] {
        saveOption(ContestSettings::GrabFocusOnSpot, MorvaneSetup::checkValueText(GrabFocusOnSpotCheck->checkState()),
                   "GrabFocusOnSpotCheck_Click");
    });
}

void ContestTab::IgnoreContestInfoIfNoContestCheck_Click()
{
    common::trapErrors(tabHandler("IgnoreContestInfoIfNoContestCheck_Click"), [this] {
        saveOption(ContestSettings::IgnoreContestInfoIfNoContest,
                   MorvaneSetup::checkValueText(IgnoreContestInfoIfNoContestCheck->checkState()),
                   "IgnoreContestInfoIfNoContestCheck_Click");
        // The ignore box is the other input of the decision, so the fields have to follow it at
        // once.
        UpdateContestModeVisibility();
    });
}

// Runs for a choice from the list as well as for each edit of the text, so partly typed
// identifiers are stored on the way. The text is taken as it stands, without trimming: two blanks
// are saved as two blanks.
void ContestTab::ContestIDCombo_Change()
{
    common::trapErrors(tabHandler("ContestIDCombo_Change"), [this] {
        saveOption(ContestSettings::ID, ContestIDCombo->currentText(), "ContestIDCombo_Change");
        display::PSKDisplay::UpdateCaption(common::UTC::CurrentTime());
        ContestID->setText(ContestIDCombo->currentText());
    });
}

// Saves whatever is in the field, with no check that it is a number: "12a" is stored as "12a".
void ContestTab::TXSerialNumber_Change()
{
    common::trapErrors(tabHandler("TXSerialNumber_Change"), [this] {
        saveOption(ContestSettings::TransmitSerialNumber, TXSerialNumber->text(),
                   "TXSerialNumber_Change");
    });
}

void ContestTab::IncrementTXSerialNumber_Click()
{
    common::trapErrors(tabHandler("IncrementTXSerialNumber_Click"), [this] {
        saveOption(ContestSettings::IncrementTXSerialNumber, MorvaneSetup::checkValueText(IncrementTXSerialNumber->checkState()),
                   "IncrementTXSerialNumber_Click");
    });
}

// Fills the tab's list, then copies it to the main window's contest list, keeping the text that
// each one shows. It is meant to run once for a pair of lists, since a second run would append
// every entry to the main window's list again.
void ContestTab::InitializeContestCombo()
{
    common::trapErrors(tabHandler("InitializeContestCombo"), [this] {
        // Neither list is cleared; filling them changes neither text.
        const QString shown = ContestIDCombo->currentText();
        {
            // Adding the first item to an empty combo selects it, which would replace the shown
            // text with "". Unblocked, that change would run ContestIDCombo_Change and overwrite
            // the stored identifier, so the signal stays off until the text has been put back.
            const QSignalBlocker quiet(ContestIDCombo);
            common::Common::AddSorted(ContestIDCombo, QString());
            for (const char *id : kContestIdentifiers)
                common::Common::AddSorted(ContestIDCombo, QString::fromLatin1(id));
            ContestIDCombo->setEditText(shown);
        }
        QComboBox *contestName =
            answer(shellLinks().contestNames, static_cast<QComboBox *>(nullptr));
        // Without a main window list to fill, the tab's own list is already complete.
        if (!contestName)
            return;
        const QString named = contestName->currentText();
        const QSignalBlocker quiet(contestName);
        // Copied in the order of the sorted combo, so the second list needs no sorting and the
        // same index means the same identifier in both.
        for (int i = 0; i < ContestIDCombo->count(); ++i)
            contestName->addItem(ContestIDCombo->itemText(i));
        contestName->setEditText(named);
    });
}

// Decides whether the contest fields of the main window can be used. Both conditions are read
// afresh from the controls, so it can be called at any time and in any order with the changes.
void ContestTab::UpdateContestModeVisibility()
{
    common::trapErrors(tabHandler("UpdateContestModeVisibility"), [this] {
        // False only when the ignore box is set and contest mode is not fully ticked. With ignore
        // clear, the information is logged even outside contest mode.
        const bool logged = IgnoreContestInfoIfNoContestCheck->checkState() == Qt::Unchecked
                            || ContestModeCheckbox->checkState() == Qt::Checked;
        // A row that is not shown keeps the fields disabled whatever the boxes say, and so does
        // the false given as the fallback.
        const bool enabled = logged && answer(shellLinks().contestRowShown, false);
        // Greyed, not hidden: the operator still sees where they are.
        follow(shellLinks().enableContestFields, enabled);
    });
}

void ContestTab::ResetTXSerialNumberCmd_Click()
{
    common::trapErrors(tabHandler("ResetTXSerialNumberCmd_Click"), [this] {
        // The new text is saved through TXSerialNumber_Change. If the field already holds "1", no
        // change is signalled and nothing is saved again.
        TXSerialNumber->setText(QStringLiteral("1"));
        TXSerialNumber->setFocus();
    });
}


// Returns a new page without a parent, which the caller must place in the window or delete. Adding
// the controls to its layout moves them from the window to the page, so from then on they live and
// die with it.
QWidget *ContestTab::page()
{
    // The tab holds its controls without frames.
    auto *page = new QWidget;
    auto *rows = new QGridLayout(page);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->addWidget(ContestModeCheckbox, 0, 0, 1, 4);
    rows->addWidget(tabCaption("contest ID"), 1, 0);
    rows->addWidget(ContestIDCombo, 1, 1, 1, 3);
    rows->addWidget(tabCaption("TX#"), 2, 0);
    rows->addWidget(TXSerialNumber, 2, 1);
    rows->addWidget(ResetTXSerialNumberCmd, 2, 2);
    rows->addWidget(IncrementTXSerialNumber, 2, 3);
    rows->addWidget(GrabFocusOnSpotCheck, 3, 0, 1, 4);
    rows->addWidget(IgnoreContestInfoIfNoContestCheck, 4, 0, 1, 4);
    // The serial number and its reset button are a few characters wide.
    TXSerialNumber->setMaximumWidth(
        TXSerialNumber->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    ResetTXSerialNumberCmd->setMaximumWidth(ResetTXSerialNumberCmd->sizeHint().height() + 8);
    // Row 5 and column 4 lie just past the controls and take up the spare room, which keeps the
    // controls together at the top left.
    rows->setRowStretch(5, 1);
    rows->setColumnStretch(4, 1);
    return page;
}


} // namespace config
