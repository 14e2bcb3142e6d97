// The panel's controls as one pane's stored context, and back.
#include "qsoinfo/QSOInfoPanel.h"

#include "common/Combos.h"
#include "common/Common.h"
#include "display/PaneColors.h"
#include "logging/OutgoingSpot.h"
#include "mainwindow/QSOFields.h"
#include "phone/PhonePanel.h"
#include "qsoinfo/QSOInfoShellLinks.h"
#include "qsoinfo/UserDefinedFieldsModule.h"
#include "suitelinks/PSKDDEClient.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace qsoinfo {

namespace {

using F = PaneField;

// The control of a text, list-selection or check row; null for the rows
// that have their own rule (colour, state, user-defined items, the audio
// file's name, which the Phone panel keeps).
QWidget *controlOf(PaneField field)
{
    // Fields held in the numbered lookup slots are fetched through the shell links, the others
    // straight from QSOFields. Both saving and restoring come through here, so a row added to this
    // switch serves both directions.
    const mainwindow::QSOFields &f = *shellLinks().qsoFields();
    switch (field) {
    case F::Callsign: return shellLinks().callsignBox();
    case F::OperatorName: return f.OperatorName;
    case F::QTH: return f.QTH;
    case F::RSTsent: return f.RSTsent;
    case F::RSTreceived: return f.RSTreceived;
    case F::GridSquare: return f.GridSquare;
    case F::GridSquare2: return f.GridSquare2;
    case F::GridSquare3: return f.GridSquare3;
    case F::GridSquare4: return f.GridSquare4;
    case F::Latitude: return shellLinks().lookupField(9);
    case F::Longitude: return shellLinks().lookupField(10);
    case F::Email: return shellLinks().lookupField(11);
    case F::Web: return shellLinks().lookupField(12);
    case F::LookupProvince: return f.LookupProvince;
    case F::LookupCounty: return f.LookupCounty;
    case F::Address: return shellLinks().lookupField(1);
    case F::EntityCode: return shellLinks().lookupField(0);
    case F::LookupDXCCPrefix: return f.LookupDXCCPrefix;
    case F::LookupCont: return f.LookupCont;
    case F::LookupCQ: return f.LookupCQ;
    case F::LookupITU: return f.LookupITU;
    case F::LookupIOTA: return f.LookupIOTA;
    case F::SOTA: return f.SOTA;
    case F::TimeZone: return shellLinks().lookupField(2);
    case F::Via: return f.Via;
    case F::Notes: return f.Notes;
    case F::QSLMsg: return f.QSLMsg;
    case F::TransmitPower: return f.TransmitPower;
    case F::ContestName: return f.ContestName;
    case F::RXSerialNumber: return shellLinks().receivedSerialBox();
    case F::QSLRequested: return f.QSLRequested;
    case F::BuroCheck: return f.BuroCheck;
    case F::LotWMemberCheck: return shellLinks().lotwMemberBox();
    case F::eQSLMemberCheck: return shellLinks().eqslMemberBox();
    case F::Award: return f.Award;
    case F::RotorHeading: return shellLinks().rotorHeadingBox();
    case F::AntPathCombo: return f.AntPathCombo;
    default: return nullptr;
    }
}

// Gives an empty string for a null control or one that is neither a line edit nor a combo box,
// because qobject_cast then yields null.
QString textOf(const QWidget *control)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(control))
        return edit->text();
    if (const auto *combo = qobject_cast<const QComboBox *>(control))
        return combo->currentText();
    return {};
}

// Setting the text a control already holds changes nothing and runs nothing.
void setTextOf(QWidget *control, const QString &text)
{
    if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        edit->setText(text);
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        // A fixed list can only select one of its entries, so it goes through SetCombo. An
        // editable one takes any text, and the comparison keeps an equal text from being written
        // again.
        if (!combo->isEditable())
            common::Common::SetCombo(combo, text);
        else if (combo->currentText() != text)
            combo->setEditText(text);
    }
}

// A null control, or one that is not a check box, counts as unticked.
qint16 checkOf(const QWidget *control)
{
    const auto *box = qobject_cast<const QCheckBox *>(control);
    if (!box)
        return 0;
    // 1 ticked, 2 grey, as the partners and the store count them.
    switch (box->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

// Counterpart of checkOf: 1 ticks, 2 greys, and any other value unticks.
void setCheckOf(QWidget *control, qint16 state)
{
    if (auto *box = qobject_cast<QCheckBox *>(control)) {
        // Three-state mode is switched on for grey only and is not switched off again, so a box
        // that has once been grey can also reach grey by clicking.
        if (state == 2)
            box->setTristate(true);
        box->setCheckState(state == 1 ? Qt::Checked
                                      : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    }
}

int userItem(PaneField field)
{
    // The user-defined fields must stay consecutive in PaneField, beginning with UDF0: UDF0 gives
    // 0 and the field three places later gives 3. The result indexes CaptureUDFBox and
    // CaptureUDFCombo directly, so it is meant for UserItem rows only.
    return int(field) - int(F::UDF0);
}

} // namespace

// Reads the controls row by row into a fresh context and changes none of them. A field without a
// row in kPaneFields keeps its default value.
PaneContext QSOInfoPanel::saveContext() const
{
    const mainwindow::QSOFields &f = *shellLinks().qsoFields();
    PaneContext context;
    for (const PaneFieldRow &row : kPaneFields) {
        PaneValue &value = at(context, row.field);
        switch (row.kind) {
        case FieldKind::Text:
        case FieldKind::ListSelection:
            // The audio file's name has no control in this panel, so it is asked of the Phone
            // panel before controlOf could return null for it.
            value.text = row.field == F::AudioFilename ? shellLinks().phone()->audioFilename()
                                                       : textOf(controlOf(row.field));
            break;
        case FieldKind::Color:
            // The colour row stands for the text colour of the callsign box.
            value.color = display::textColor(shellLinks().callsignBox());
            break;
        case FieldKind::Check:
            value.check = checkOf(controlOf(row.field));
            break;
        case FieldKind::StateField:
            // The state is held by one of two controls depending on the entity, and the hidden
            // flag of the list tells which one counts. Reading the hidden one could store a state
            // left over from another entity.
            value.text = f.LookupState->isHidden() ? f.StateReplica->text()
                                                   : f.LookupState->currentText();
            break;
        case FieldKind::UserItem: {
            const auto i = std::size_t(userItem(row.field));
            // Each user-defined item has both a list and a text box; its style decides which of
            // them holds the value.
            value.text = UserDefinedFieldsModule::ListStyle(qint16(i))
                             ? f.CaptureUDFCombo[i]->currentText()
                             : f.CaptureUDFBox[i]->text();
            break;
        }
        }
    }
    return context;
}

// Writes a stored context back in the order of kRestoreOrder, not of the table. The order matters
// because most writes run the handlers of the control, and these may fill other fields; a field
// restored later has the last word over such side effects.
void QSOInfoPanel::restoreContext(const PaneContext &context)
{
    mainwindow::QSOFields &f = *shellLinks().qsoFields();
    for (const PaneField field : kRestoreOrder) {
        const PaneValue &value = at(context, field);
        switch (fieldKind(field)) {
        case FieldKind::ListSelection:
            if (field == F::LookupDXCCPrefix) {
                // The entity code came back just before: the prefix's choice
                // handling must not replace it. Its copy follows the text.
                const QSignalBlocker quiet(f.LookupDXCCPrefix);
                // Blocked signals mean that LookupDXCCPrefix_Click does not run for this
                // selection. The blocker lasts to the end of this branch and covers the prefix
                // list alone, so slot 6 still signals its own change.
                common::Common::SetCombo(f.LookupDXCCPrefix, value.text);
                // Takes the text the list really shows after the selection, not the stored one, so
                // the copy agrees with the list even if the stored prefix is no longer an entry.
                shellLinks().lookupField(6)->setText(f.LookupDXCCPrefix->currentText());
            } else {
                // Rows of kind ListSelection must name a combo box in controlOf; for anything else
                // the cast gives null.
                common::Common::SetCombo(qobject_cast<QComboBox *>(controlOf(field)),
                                         value.text);
            }
            break;
        case FieldKind::Text:
            if (field == F::AudioFilename)
                shellLinks().phone()->setAudioFilename(value.text);
            else
                setTextOf(controlOf(field), value.text);
            // The spot's call follows the pane's callsign only while OutgoingSpot is loaded;
            // otherwise its instance is not asked for at all.
            if (field == F::Callsign && logging::OutgoingSpot::loaded())
                logging::OutgoingSpot::instance().SpotCall->setText(value.text);
            // Logged right after the longitude is written, with the texts read back from the
            // controls. The line shows this pane's grid and latitude only as long as kRestoreOrder
            // puts both ahead of the longitude.
            if (field == F::Longitude)
                common::Common::DebugLog(QStringLiteral("PSKDisplay.SetReceivePane QSOInfo Grid = ")
                                         + f.GridSquare->text() + QStringLiteral(", Lat = ")
                                         + shellLinks().lookupField(9)->text()
                                         + QStringLiteral(", Lon = ")
                                         + shellLinks().lookupField(10)->text());
            break;
        case FieldKind::Color:
            display::setTextColor(shellLinks().callsignBox(), value.color);
            suitelinks::PSKDDEClient::SetCallsignFontBold();
            break;
        case FieldKind::Check:
            // The box is set before its lookup field, so for the two membership boxes the text
            // written below replaces whatever a handler of the box may have put there.
            setCheckOf(controlOf(field), value.check);
            // Grey is no membership: the field follows the box's tick alone.
            if (field == F::LotWMemberCheck || field == F::eQSLMemberCheck) {
                // For LotW a tick writes "Y" to slot 4, for eQSL "A" to slot 5; with 0 or 2 the
                // slot is emptied.
                const bool lotw = field == F::LotWMemberCheck;
                shellLinks().lookupField(lotw ? 4 : 5)->setText(
                    value.check == 1 ? QString::fromLatin1(lotw ? "Y" : "A") : QString());
                // Comes after the slot is written, so that the participation is worked out from
                // the restored value. It runs once for each of the two boxes.
                shellLinks().updateLotWeQSLParticipation();
            }
            break;
        case FieldKind::StateField:
            // The target is chosen by what is hidden now, not by what was hidden when the pane was
            // saved. An entity code restored earlier in the order can therefore move the state
            // from the list to the text field or back.
            if (f.LookupState->isHidden())
                f.StateReplica->setText(value.text);
            else
                common::Common::SetCombo(f.LookupState, value.text);
            break;
        case FieldKind::UserItem: {
            const auto i = std::size_t(userItem(field));
            // The style is asked again here, so after a change of style the stored text goes to
            // the control now in use.
            if (UserDefinedFieldsModule::ListStyle(qint16(i)))
                common::Common::SetCombo(f.CaptureUDFCombo[i], value.text);
            else
                f.CaptureUDFBox[i]->setText(value.text);
            break;
        }
        }
    }
}

} // namespace qsoinfo
