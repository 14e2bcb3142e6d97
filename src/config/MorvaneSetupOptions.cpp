// The options that the display's start-up loads beyond the General and
// Display tabs: the Contest tab, the QSO options of the Log tab and the
// tuning displays' marker frequencies, with the handlers that setting them
// raises.
#include "common/Common.h"
#include "common/SettingsKeys.h"
#include "common/UTC.h"
#include "config/MorvaneSetup.h"
#include "display/PSKDisplay.h"
#include "mainwindow/ErrorTrap.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/CallJournal.h"
#include "platform/ErrorNumbers.h"
#include "psk/PSKXcvr.h"
#include "rtty/MMTTYModule.h"
#include "suitelinks/DDEServer.h"
#include "suitelinks/PSKDDEClient.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>

namespace config {

namespace {

using common::ContestSettings;
using common::DisplaySettings;

QString optionHandler(const char *name)
{
    return QStringLiteral("MorvaneSetup.") + QLatin1String(name);
}

void saveOption(const platform::SettingKey &key, const QString &value, const char *handler)
{
    if (!common::Common::SaveSetting(key, value))
        common::Common::ReportProgramError(platform::Err::PathFileAccessError,
                                           optionHandler(handler));
}

QString optionValue(const QCheckBox *box)
{
    switch (box->checkState()) {
    case Qt::Checked:
        return QStringLiteral("1");
    case Qt::PartiallyChecked:
        return QStringLiteral("2");
    case Qt::Unchecked:
        break;
    }
    return QStringLiteral("0");
}

QCheckBox *optionBox(const char *caption, QWidget *parent)
{
    return new QCheckBox(QString::fromLatin1(caption), parent);
}

} // namespace

void MorvaneSetup::createOptionControls()
{
    GrabFocusOnSpotCheck = optionBox("grab the focus when a spot arrives", this);
    IgnoreContestInfoIfNoContestCheck =
        optionBox("ignore contest info when not in contest mode", this);
    ContestIDCombo = new QComboBox(this);
    ContestIDCombo->setEditable(true);
    // Hidden: the contest logic reads it, the operator never types in it.
    ContestID = new QLineEdit(this);
    ContestID->hide();
    TXSerialNumber = new QLineEdit(this);
    IncrementTXSerialNumber = optionBox("increment TX# after logging", this);

    PresetQSLRequestCheck = optionBox("preset QSL requested", this);
    PresetBuroCheck = optionBox("preset QSL via buro", this);
    PresetRSTCheckbox = optionBox("preset RST", this);
    ClearQSOInfoOnCaptureCheck = optionBox("clear QSO info on callsign capture", this);
    StartQSORSTRcvdCheckbox = optionBox("start QSO when RST received", this);
    StartQSOOnLookupCheckbox = optionBox("start QSO on lookup", this);
    QSOInfoOverwriteCheck = optionBox("confirm overwriting QSO info", this);
    GenerateMyQTHID = optionBox("generate MyQTH ID", this);
    AutoLookupCheckbox = optionBox("automatic lookup", this);
    LogSpecialCallsignTagsCheckbox = optionBox("log Special Callsign Tags", this);
    AutoPropCheckbox = optionBox("automatic propagation forecast", this);
    LocalSpotOnAcquisitionCheckbox = optionBox("local spot on acquisition", this);
    UseSightrellColorsCheckbox = optionBox("use Sightrell's callsign colors", this);

    // Grouped with no member set: a stored 0 then selects button 0 and saves it.
    ItemFocus[0] = new QRadioButton(QStringLiteral("Transmit pane"), this);
    ItemFocus[1] = new QRadioButton(QStringLiteral("RST Sent item"), this);
    m_itemFocusGroup = new QButtonGroup(this);
    m_itemFocusGroup->addButton(ItemFocus[0], 0);
    m_itemFocusGroup->addButton(ItemFocus[1], 1);
    for (QLineEdit *&box : RTTYMarkerFreq)
        box = new QLineEdit(this);
}

void MorvaneSetup::connectOptionSignals()
{
    connect(ContestModeCheckbox, &QCheckBox::toggled, this,
            &MorvaneSetup::ContestModeCheckbox_Click);
    connect(GrabFocusOnSpotCheck, &QCheckBox::toggled, this,
            &MorvaneSetup::GrabFocusOnSpotCheck_Click);
    connect(IgnoreContestInfoIfNoContestCheck, &QCheckBox::toggled, this,
            &MorvaneSetup::IgnoreContestInfoIfNoContestCheck_Click);
    connect(ContestIDCombo, &QComboBox::currentTextChanged, this,
            &MorvaneSetup::ContestIDCombo_Change);
    connect(TXSerialNumber, &QLineEdit::textChanged, this, &MorvaneSetup::TXSerialNumber_Change);
    connect(IncrementTXSerialNumber, &QCheckBox::toggled, this,
            &MorvaneSetup::IncrementTXSerialNumber_Click);
    connect(m_itemFocusGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            ItemFocus_Click(qint16(id));
    });
    connect(UseSightrellColorsCheckbox, &QCheckBox::toggled, this,
            &MorvaneSetup::UseSightrellColorsCheckbox_Click);
    for (qint16 i = 0; i < 2; ++i) {
        connect(RTTYMarkerFreq[std::size_t(i)], &QLineEdit::textChanged, this,
                [this, i] { RTTYMarkerFreq_Change(i); });
    }
}

void MorvaneSetup::ContestModeCheckbox_Click()
{
    mainwindow::trapErrors(optionHandler("ContestModeCheckbox_Click"), [this] {
        const QString value = optionValue(ContestModeCheckbox);
        saveOption(ContestSettings::Mode, value, "ContestModeCheckbox_Click");
        display::PSKDisplay::SetContestMode(ContestModeCheckbox->checkState() == Qt::Checked);
        // The server's window is loaded late in the start-up; it reads the
        // box itself then.
        if (suitelinks::DDEServer *server = suitelinks::DDEServer::loaded())
            server->ContestMode->setText(value);
        UpdateContestModeVisibility();
        display::PSKDisplay::UpdateCaption(common::UTC::CurrentTime());
    });
}

void MorvaneSetup::GrabFocusOnSpotCheck_Click()
{
    mainwindow::trapErrors(optionHandler("GrabFocusOnSpotCheck_Click"), [this] {
        saveOption(ContestSettings::GrabFocusOnSpot, optionValue(GrabFocusOnSpotCheck),
                   "GrabFocusOnSpotCheck_Click");
    });
}

void MorvaneSetup::IgnoreContestInfoIfNoContestCheck_Click()
{
    mainwindow::trapErrors(optionHandler("IgnoreContestInfoIfNoContestCheck_Click"), [this] {
        saveOption(ContestSettings::IgnoreContestInfoIfNoContest,
                   optionValue(IgnoreContestInfoIfNoContestCheck),
                   "IgnoreContestInfoIfNoContestCheck_Click");
        UpdateContestModeVisibility();
    });
}

void MorvaneSetup::ContestIDCombo_Change()
{
    mainwindow::trapErrors(optionHandler("ContestIDCombo_Change"), [this] {
        saveOption(ContestSettings::ID, ContestIDCombo->currentText(), "ContestIDCombo_Change");
        display::PSKDisplay::UpdateCaption(common::UTC::CurrentTime());
        ContestID->setText(ContestIDCombo->currentText());
    });
}

void MorvaneSetup::TXSerialNumber_Change()
{
    mainwindow::trapErrors(optionHandler("TXSerialNumber_Change"), [this] {
        saveOption(ContestSettings::TransmitSerialNumber, TXSerialNumber->text(),
                   "TXSerialNumber_Change");
    });
}

void MorvaneSetup::IncrementTXSerialNumber_Click()
{
    mainwindow::trapErrors(optionHandler("IncrementTXSerialNumber_Click"), [this] {
        saveOption(ContestSettings::IncrementTXSerialNumber, optionValue(IncrementTXSerialNumber),
                   "IncrementTXSerialNumber_Click");
    });
}

void MorvaneSetup::ItemFocus_Click(qint16 index)
{
    mainwindow::trapErrors(optionHandler("ItemFocus_Click"), [index] {
        saveOption(common::GeneralTabKeys::CallsignEntryItemFocus, QString::number(index),
                   "ItemFocus_Click");
    });
}

void MorvaneSetup::UseSightrellColorsCheckbox_Click()
{
    mainwindow::trapErrors(optionHandler("UseSightrellColorsCheckbox_Click"),
                           [] { suitelinks::PSKDDEClient::UpdateSpotColors(); });
}

void MorvaneSetup::RTTYMarkerFreq_Change(qint16)
{
    mainwindow::trapErrors(optionHandler("RTTYMarkerFreq_Change"), [] {
        const mainwindow::MorvaneMain *main = mainwindow::MorvaneMain::loaded();
        if (main && main->ModeIsRTTY())
            rtty::MMTTYModule::DrawFrequencyScale();
    });
}

void MorvaneSetup::InitializeContestCombo()
{
    // The contest identifiers arrive with the contest work; the empty entry
    // is the one that means no contest.
    platform::CallJournal::Record(QStringLiteral("MorvaneSetup.InitializeContestCombo"));
    const QSignalBlocker quiet(ContestIDCombo);
    ContestIDCombo->clear();
    ContestIDCombo->addItem(QString());
}

void MorvaneSetup::UpdateContestModeVisibility()
{
    platform::CallJournal::Record(QStringLiteral("MorvaneSetup.UpdateContestModeVisibility"));
}

void MorvaneSetup::PropagateQSOInfoFontMetrics()
{
    platform::CallJournal::Record(QStringLiteral("MorvaneSetup.PropagateQSOInfoFontMetrics"));
}

} // namespace config
