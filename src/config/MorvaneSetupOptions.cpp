// The options that the display's start-up loads beyond the General and
// Display tabs: the Contest tab, the QSO options of the Log tab and the
// tuning displays' marker frequencies, with the handlers that setting them
// raises.
#include "common/Common.h"
#include "common/SettingsKeys.h"
#include "common/UTC.h"
#include "common/Combos.h"
#include "config/ContestIdentifiers.h"
#include "config/MorvaneSetup.h"
#include "config/tabs/RttyTab.h"
#include "display/PSKDisplay.h"
#include "mainwindow/ErrorTrap.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/ErrorNumbers.h"
#include "psk/PSKXcvr.h"
#include "qsoinfo/FieldEditor.h"
#include "qsoinfo/QSOInfoLayout.h"
#include "rtty/MMTTYModule.h"
#include "suitelinks/DDEServer.h"
#include "suitelinks/PSKDDEClient.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTextEdit>

#include <vector>

namespace config {

namespace {

using common::ContestSettings;
using common::DisplaySettings;

// Turns "TXSerialNumber_Change" into "MorvaneSetup.TXSerialNumber_Change", the form in which
// trapErrors and saveOption are given a handler's name.
QString optionHandler(const char *name)
{
    return QStringLiteral("MorvaneSetup.") + QLatin1String(name);
}

// A failed write does not throw. It is reported under the handler's name and the caller carries
// on, so the control keeps its new value although the setting was not stored.
void saveOption(const platform::SettingKey &key, const QString &value, const char *handler)
{
    if (!common::Common::SaveSetting(key, value))
        common::Common::ReportProgramError(platform::Err::PathFileAccessError,
                                           optionHandler(handler));
}

// The QSO info fields that take the callsign box's font, in the order they
// are set: 48 in all.
std::vector<QWidget *> qsoInfoFontFields(mainwindow::MorvaneMain &m)
{
    // The list holds plain pointers and owns nothing. PropagateQSOInfoFontMetrics uses each entry
    // without a null check, so every control named here must exist before that method runs.
    mainwindow::QSOFields &f = m.qsoFields;
    std::vector<QWidget *> fields = {
        f.RSTsent,        f.RSTreceived, f.OperatorName,  f.LookupDXCCPrefix, f.Via,
        f.LookupCQ,       f.LookupITU,   f.QTH,           f.LookupCont,       f.GridSquare,
        f.GridSquare2,    f.GridSquare3, f.GridSquare4,   f.Award,            f.WPX,
        f.LookupState,    f.LookupProvince, f.StateReplica, f.LookupCounty,   f.LookupIOTA,
        f.SOTA,           m.RotorHeading, f.AntPathCombo, f.QSLMsg,           f.Notes,
        f.TransmitPower,  f.TXSerialNumber, m.RXSerialNumber, f.ContestName,  f.PrevQSOs,
        f.LastQSOInfo};
    // Each capture field adds a box and a combo. The list above has 31 entries and FieldText adds
    // one, so the total of 48 means eight capture fields: 31 + 16 + 1. The combos are indexed by
    // the number of boxes, so that array must be at least as long.
    for (std::size_t i = 0; i < f.CaptureUDFBox.size(); ++i) {
        fields.push_back(f.CaptureUDFBox[i]);
        fields.push_back(f.CaptureUDFCombo[i]);
    }
    fields.push_back(qsoinfo::FieldEditor::instance().FieldText);
    return fields;
}

QCheckBox *optionBox(const char *caption, QWidget *parent)
{
    // Qt deletes the box along with its parent, so the members that keep these pointers must not
    // delete them.
    return new QCheckBox(QString::fromLatin1(caption), parent);
}

} // namespace

// Creates the controls but connects none of them. It has to run before connectOptionSignals, which
// needs them as signal senders.
void MorvaneSetup::createOptionControls()
{
    GrabFocusOnSpotCheck = optionBox("place focus in RX# on DX spot activation", this);
    IgnoreContestInfoIfNoContestCheck =
        optionBox("don't log contest, TX#, RX# if contest mode disabled", this);
    // Editable, so an identifier that is not in the list can be typed. That is why the handler
    // follows the text and not the list index.
    ContestIDCombo = new QComboBox(this);
    ContestIDCombo->setEditable(true);
    // Hidden: the contest logic reads it, the operator never types in it.
    ContestID = new QLineEdit(this);
    ContestID->hide();
    TXSerialNumber = new QLineEdit(this);
    IncrementTXSerialNumber = optionBox("increment TX#", this);

    PresetQSLRequestCheck = optionBox("preset QSL checkbox", this);
    PresetBuroCheck = optionBox("preset Buro checkbox", this);
    PresetRSTCheckbox = optionBox("initialize RST items to default", this);
    ClearQSOInfoOnCaptureCheck = optionBox("clear QSO Info on callsign capture", this);
    StartQSORSTRcvdCheckbox = optionBox("set QSO start when RST Rcvd", this);
    StartQSOOnLookupCheckbox = optionBox("set QSO start on lookup ", this);
    QSOInfoOverwriteCheck = optionBox("prompt on QSO info overwrite", this);
    GenerateMyQTHID = optionBox("create mobile myQTHID", this);
    AutoLookupCheckbox = optionBox("automatic lookup", this);
    LogSpecialCallsignTagsCheckbox = optionBox("log Special Callsign Tags", this);
    AutoPropCheckbox = optionBox("automatic propagation forecast", this);
    LocalSpotOnAcquisitionCheckbox = optionBox("local spot on callsign acquisition", this);
    UseSightrellColorsCheckbox = optionBox("use Sightrell's callsign colors", this);

    // Grouped with no member set: a stored 0 then selects button 0 and saves it.
    ItemFocus[0] = new QRadioButton(QStringLiteral("Transmit pane"), this);
    ItemFocus[1] = new QRadioButton(QStringLiteral("RST Sent item"), this);
    m_itemFocusGroup = new QButtonGroup(this);
    // The ids given here reach ItemFocus_Click through idToggled and are what gets stored, so
    // renumbering them would change the meaning of saved settings.
    m_itemFocusGroup->addButton(ItemFocus[0], 0);
    m_itemFocusGroup->addButton(ItemFocus[1], 1);
}

// These signals also fire when code changes a control, so loading a stored value runs the same
// handler as a click. Setting a control to the value it already has emits nothing and therefore
// saves nothing.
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
    // Moving from one button to the other raises idToggled twice, once for the button released and
    // once for the button set. Only the second is passed on, so each choice is saved once.
    connect(m_itemFocusGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            ItemFocus_Click(qint16(id));
    });
    connect(UseSightrellColorsCheckbox, &QCheckBox::toggled, this,
            &MorvaneSetup::UseSightrellColorsCheckbox_Click);
}

void MorvaneSetup::ContestModeCheckbox_Click()
{
    mainwindow::trapErrors(optionHandler("ContestModeCheckbox_Click"), [this] {
        const QString value = checkValueText(ContestModeCheckbox->checkState());
        saveOption(ContestSettings::Mode, value, "ContestModeCheckbox_Click");
        // The main window's box mirrors this one; each sets the other only
        // when they differ, so one click changes each box once.
        QCheckBox *mirror = mainwindow::MorvaneMain::instance().qsoFields.QSOContestCheck;
        if (mirror->checkState() != ContestModeCheckbox->checkState()) {
            if (ContestModeCheckbox->checkState() == Qt::PartiallyChecked)
                mirror->setTristate(true);
            mirror->setCheckState(ContestModeCheckbox->checkState());
        }
        // Only a full check counts as contest mode. A partly checked box passes false here, while
        // the saved text and the server's text still carry the state itself.
        display::PSKDisplay::SetContestMode(ContestModeCheckbox->checkState() == Qt::Checked);
        // The server's window is loaded late in the start-up; it reads the
        // box itself then.
        if (suitelinks::DDEServer *server = suitelinks::DDEServer::loaded())
            server->ContestMode->setText(value);
        display::PSKDisplay::UpdatePrevQSOInfo(display::PSKDisplay::GetCurrentPane());
        // Takes no argument and reads the box directly, so it relies on being called after the box
        // has changed.
        UpdateContestModeVisibility();
        display::PSKDisplay::UpdateCaption(common::UTC::CurrentTime());
    });
}

void MorvaneSetup::GrabFocusOnSpotCheck_Click()
{
    mainwindow::trapErrors(optionHandler("GrabFocusOnSpotCheck_Click"), [this] {
        saveOption(ContestSettings::GrabFocusOnSpot, checkValueText(GrabFocusOnSpotCheck->checkState()),
                   "GrabFocusOnSpotCheck_Click");
    });
}

void MorvaneSetup::IgnoreContestInfoIfNoContestCheck_Click()
{
    mainwindow::trapErrors(optionHandler("IgnoreContestInfoIfNoContestCheck_Click"), [this] {
        saveOption(ContestSettings::IgnoreContestInfoIfNoContest,
                   checkValueText(IgnoreContestInfoIfNoContestCheck->checkState()),
                   "IgnoreContestInfoIfNoContestCheck_Click");
        // The greying depends on this box as well as on contest mode: with contest mode off,
        // checking it disables the contest fields at once.
        UpdateContestModeVisibility();
    });
}

// Runs on each change of the text, so typing a three-letter identifier saves three times, the last
// time with the whole text.
void MorvaneSetup::ContestIDCombo_Change()
{
    mainwindow::trapErrors(optionHandler("ContestIDCombo_Change"), [this] {
        saveOption(ContestSettings::ID, ContestIDCombo->currentText(), "ContestIDCombo_Change");
        display::PSKDisplay::UpdateCaption(common::UTC::CurrentTime());
        // This copy is how the contest logic learns the identifier. InitializeContestCombo can
        // block the combo's signals without harm to it because it puts the same text back.
        ContestID->setText(ContestIDCombo->currentText());
    });
}

// The text is stored as it stands, whether typed or set by code; clearing the box stores an empty
// string.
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
        saveOption(ContestSettings::IncrementTXSerialNumber, checkValueText(IncrementTXSerialNumber->checkState()),
                   "IncrementTXSerialNumber_Click");
    });
}

// The index is the button's id in m_itemFocusGroup, stored as decimal text: "0" for the transmit
// pane, "1" for the RST Sent item.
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

// Call it once, since addItem appends without looking for duplicates and a second call would list
// the identifiers again in ContestName.
void MorvaneSetup::InitializeContestCombo()
{
    mainwindow::trapErrors(optionHandler("InitializeContestCombo"), [this] {
        // Neither list is cleared; filling them changes neither text.
        const QString shown = ContestIDCombo->currentText();
        {
            // Keeps ContestIDCombo_Change from running while the list fills; otherwise a passing
            // text could be saved over the stored identifier. The inner block ends the blocking
            // before the second list is filled.
            const QSignalBlocker quiet(ContestIDCombo);
            // The blank entry lets the operator pick no contest from the list; choosing it stores
            // an empty identifier.
            common::Common::AddSorted(ContestIDCombo, QString());
            for (const char *id : kContestIdentifiers)
                common::Common::AddSorted(ContestIDCombo, QString::fromLatin1(id));
            // Qt makes the first item added to an empty combo current and shows its text, so the
            // earlier text is put back while signals are still blocked.
            ContestIDCombo->setEditText(shown);
        }
        QComboBox *contestName = mainwindow::MorvaneMain::instance().qsoFields.ContestName;
        const QString named = contestName->currentText();
        const QSignalBlocker quiet(contestName);
        // Copies from the filled combo and not from kContestIdentifiers, so both lists share one
        // order, the blank entry and anything the combo held before.
        for (int i = 0; i < ContestIDCombo->count(); ++i)
            contestName->addItem(ContestIDCombo->itemText(i));
        contestName->setEditText(named);
    });
}

void MorvaneSetup::UpdateContestModeVisibility()
{
    mainwindow::trapErrors(optionHandler("UpdateContestModeVisibility"), [this] {
        // False only when the ignore box is set and contest mode is not fully on. With the ignore
        // box clear, the contest mode makes no difference. A partly checked ignore box counts as
        // set.
        const bool logged = IgnoreContestInfoIfNoContestCheck->checkState() == Qt::Unchecked
                            || ContestModeCheckbox->checkState() == Qt::Checked;
        // The row's own switch must be on as well: with it off, the controls stay disabled even in
        // contest mode.
        const bool enabled =
            logged && qsoinfo::QSOInfoLayout::instance().QSOInfoRowEnable[5]->isChecked();
        mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
        // The casts in the list below are needed because the loop deduces one element type, which
        // a mix of widget classes would not give.
        mainwindow::QSOFields &f = main.qsoFields;
        // Greyed, not hidden: the operator still sees where they are.
        for (QWidget *w : {static_cast<QWidget *>(f.TXSerialNumber),
                           static_cast<QWidget *>(main.RXSerialNumber),
                           static_cast<QWidget *>(f.ContestName),
                           static_cast<QWidget *>(f.qsolabel[7]),
                           static_cast<QWidget *>(f.qsolabel[14]),
                           static_cast<QWidget *>(f.qsolabel[18])})
            w->setEnabled(enabled);
    });
}

void MorvaneSetup::PropagateQSOInfoFontMetrics()
{
    mainwindow::trapErrors(optionHandler("PropagateQSOInfoFontMetrics"), [] {
        mainwindow::MorvaneMain &main = mainwindow::MorvaneMain::instance();
        // Callsign is not among the fields set below, so its font serves as the source for the
        // whole loop.
        const QFont &source = main.Callsign->font();
        // Each field keeps its own bold; name, size and italic follow the callsign.
        for (QWidget *field : qsoInfoFontFields(main)) {
            // Works on a copy of the field's own font, so whatever is not set below, such as
            // weight or underline, stays as it was.
            QFont font = field->font();
            font.setFamily(source.family());
            // Keeps fractional sizes such as 8.25. The callsign font must be sized in points: for
            // a font sized in pixels pointSizeF returns -1, which setPointSizeF rejects.
            font.setPointSizeF(source.pointSizeF());
            font.setItalic(source.italic());
            field->setFont(font);
        }
    });
}

} // namespace config
