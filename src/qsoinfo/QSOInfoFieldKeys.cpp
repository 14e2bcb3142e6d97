// The panel's fields at the keyboard: every field's keys reach the key map
// and the Ctrl-letter shortcuts first, then the field's own filter and work
// from one table; beside them the few focus, double-click and list events.
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "logging/LoggingPanel.h"
#include "logging/PSKMinilog.h"
#include "mainwindow/QSOFields.h"
#include "platform/KeyAdapter.h"
#include "qsoinfo/FieldKeys.h"
#include "qsoinfo/QSOInfoPanel.h"
#include "qsoinfo/QSOInfoShellLinks.h"
#include "suitelinks/PSKDDEClient.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTextEdit>

namespace qsoinfo {

namespace {

// Shift states are compared for equality, so Ctrl together with another modifier does not count as
// Ctrl.
constexpr qint16 kFieldCtrl = 2;
constexpr qint16 kFieldKeyA = 65;
constexpr qint16 kFieldEnter = 13;

// Gives the line edit behind either kind of field, and null for other widgets or for a combo box
// that is not editable.
QLineEdit *editOf(QWidget *field)
{
    if (auto *combo = qobject_cast<QComboBox *>(field))
        return combo->lineEdit();
    return qobject_cast<QLineEdit *>(field);
}

// Builds the name under which an error is reported, for example "MorvaneMain.GridSquare_KeyDown"
// for the grid row.
QString handlerName(const FieldKeys &row, const char *event)
{
    return QStringLiteral("MorvaneMain.") + QLatin1String(row.field) + QLatin1Char('_') +
           QLatin1String(event);
}

// Only the value 1 counts as ticked; a box in some third state reads as off.
bool ticked(config::SetupCheck box)
{
    return config::setupCheck(box) == 1;
}

// The events of a field that its key adapter does not see.
class FieldWatch : public QObject
{
public:
    // The parent owns the watcher, so it lives as long as the wiring object and not just as long
    // as this call.
    FieldWatch(QSOInfoPanel &panel, FieldAction action, QObject *parent)
        : QObject(parent)
        , m_panel(panel)
        , m_action(action)
    {
    }

protected:
    // Returns false on every path, so the widget still handles its own focus and mouse events
    // after the panel has reacted. The cast relies on the filter being installed on widgets alone.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *field = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::FocusIn:
            if (m_action == FieldAction::ReportSent)
                m_panel.RSTsent_GotFocus(static_cast<QFocusEvent *>(event)->reason() ==
                                         Qt::MouseFocusReason);
            else if (m_action == FieldAction::ReportReceived)
                m_panel.RSTreceived_GotFocus();
            break;
        case QEvent::FocusOut:
            if (m_action == FieldAction::Capitalized)
                m_panel.CapitalizeField(field);
            break;
        case QEvent::MouseButtonDblClick:
            if (m_action == FieldAction::Grid)
                m_panel.GridSquare_DblClick();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QSOInfoPanel &m_panel;
    FieldAction m_action;
};

} // namespace

// Finds each field of the table by its object name and gives it key handlers, plus a watcher if
// its row has an action, then connects the signals that copy choices into the lookup fields. The
// handlers keep references to table rows, so the table must outlive the fields.
void QSOInfoPanel::attachFieldKeys()
{
    // The window owns this object, and it serves as context for the connections below, so they end
    // together with it.
    if (!m_wiring)
        m_wiring = new QObject(shellLinks().window());
    for (const FieldKeys &row : kFieldKeys) {
        auto *field = shellLinks().window()->findChild<QWidget *>(QLatin1String(row.field));
        if (!field)
            continue;
        platform::KeyHandlers handlers;
        if (row.keyDown != KeyDownRule::None)
            handlers.KeyDown = [this, &row, field](qint16 &KeyCode, qint16 Shift) {
                fieldKeyDown(row, field, KeyCode, Shift);
            };
        handlers.KeyPress = [this, &row, field](qint16 &KeyAscii) {
            fieldKeyPress(row, field, KeyAscii);
        };
        // Key-up is hooked only for rows that ask for it, and it goes straight to the function
        // keys without a field rule of its own.
        if (row.keyUp)
            handlers.KeyUp = [&row](qint16 &KeyCode, qint16 Shift) {
                common::trapErrors(handlerName(row, "KeyUp"),
                                       [&] { shellLinks().functionKeyUp(KeyCode, Shift); });
            };
        // The filters may refuse a paste, so they hear of it first.
        platform::KeyAdapter::attach(field, std::move(handlers),
                                     platform::KeyAdapter::PasteOrder::KeyPressFirst);
        if (row.action != FieldAction::None)
            field->installEventFilter(new FieldWatch(*this, row.action, m_wiring));
    }

    mainwindow::QSOFields &f = *shellLinks().qsoFields();
    // The signal also fires when code sets the grid, so the outgoing spot follows lookups as well
    // as typing. The antenna path is prepared only once the text is a complete grid square, not at
    // each partial entry.
    QObject::connect(f.GridSquare, &QLineEdit::textChanged, m_wiring, [this](const QString &grid) {
        shellLinks().logging()->UpdateOutgoingSpot();
        if (display::PSKDisplay::IsGridSquare(grid))
            ensureAntPath();
    });
    // Choices made by code are copied too, as the pane switch and the
    // lookups rely on.
    QObject::connect(f.LookupState, &QComboBox::currentIndexChanged, m_wiring, [] {
        mainwindow::QSOFields &q = *shellLinks().qsoFields();
        q.StateReplica->setText(q.LookupState->currentText());
    });
    QObject::connect(f.LookupProvince, &QComboBox::currentIndexChanged, m_wiring, [] {
        shellLinks().lookupField(7)->setText(
            shellLinks().qsoFields()->LookupProvince->currentText());
    });
    // The text signal is used here, not the index signal, so a name typed into the box is copied
    // as well as one picked from the list.
    QObject::connect(f.ContestName, &QComboBox::currentTextChanged, m_wiring, [] {
        shellLinks().lookupField(16)->setText(shellLinks().qsoFields()->ContestName->currentText());
    });
    QObject::connect(f.QSLMsg, &QComboBox::currentTextChanged, m_wiring, [] {
        shellLinks().lookupField(15)->setText(shellLinks().qsoFields()->QSLMsg->currentText());
    });
}

// Remembers the shift state, handles select-all, passes the key to the function keys and then does
// the report work. Everything runs inside the error trap, so the early return leaves just the
// lambda.
void QSOInfoPanel::fieldKeyDown(const FieldKeys &row, QWidget *field, qint16 &KeyCode, qint16 Shift)
{
    common::trapErrors(handlerName(row, "KeyDown"), [&] {
        // Stored for GridSquare_DblClick, which has no shift state of its own and uses the one
        // from the latest key-down.
        if (row.action == FieldAction::Grid || row.action == FieldAction::GridShift)
            GridSquareShift = Shift;
        if (row.keyDown == KeyDownRule::FA && Shift == kFieldCtrl && KeyCode == kFieldKeyA) {
            if (QLineEdit *edit = editOf(field))
                edit->selectAll();
        }
        shellLinks().functionKeyDown(KeyCode, Shift);
        const bool report =
            row.action == FieldAction::ReportSent || row.action == FieldAction::ReportReceived;
        if (!report)
            return;
        // Zero means that the key is no report shortcut. Ctrl+7 gives 7, and its expanded report
        // replaces the field's whole text.
        if (const qint16 digit = reportDigit(KeyCode, Shift))
            editOf(field)->setText(logging::PSKMinilog::ExpandSignalReport(digit));
        if (row.action == FieldAction::ReportReceived &&
            ticked(config::SetupCheck::StartQSORSTRcvd) && startsQSO(KeyCode, Shift))
            logging::PSKMinilog::StartQSOIfNotStarted(display::PSKDisplay::GetCurrentPane());
    });
}

// The order matters: work that must happen even when a shortcut takes the key comes before
// navigate, and the field's own filter comes last. Setting KeyAscii to 0 swallows the key.
void QSOInfoPanel::fieldKeyPress(const FieldKeys &row, QWidget *field, qint16 &KeyAscii)
{
    common::trapErrors(handlerName(row, "KeyPress"), [&] {
        if (row.action == FieldAction::ReceivedSerial)
            shellLinks().keyDownTimer()->stop();
        // Done before navigate, which may take the Enter and return, leaving the name
        // uncapitalized.
        if (row.action == FieldAction::Capitalized && KeyAscii == kFieldEnter)
            CapitalizeField(field);
        if (shellLinks().navigate(KeyAscii)) {
            KeyAscii = 0;
            return;
        }
        // Any key that reaches this point makes the old coordinates stale, so both are cleared
        // even if the filter then refuses it. The saved text is the grid before this key; Enter
        // sends that text and is swallowed.
        if (row.action == FieldAction::Grid) {
            QLineEdit *grid = shellLinks().qsoFields()->GridSquare;
            const QString before = grid->text();
            shellLinks().lookupField(9)->clear();
            shellLinks().lookupField(10)->clear();
            if (KeyAscii == kFieldEnter) {
                suitelinks::PSKDDEClient::UpdateWithGrid(before);
                KeyAscii = 0;
            }
            common::Common::DebugLog(
                QStringLiteral("MorvaneMain.GridSquare_KeyPress cleared QSOInfo Lat and Lon, "
                               "Grid = ") +
                before);
        }
        KeyAscii = filterFieldKey(row.keyPress, KeyAscii);
        // A key in the band field hands the focus back once it has been filtered, whatever the key
        // was.
        if (row.action == FieldAction::Band)
            shellLinks().restoreFocus();
    });
}

// Called on Enter and again when the focus leaves. Setting the text moves the caret to its end.
void QSOInfoPanel::CapitalizeField(QWidget *field)
{
    if (QLineEdit *edit = editOf(field))
        edit->setText(display::PSKDisplay::Capitalize(edit->text()));
}

// Sends a complete grid to the lookup partner, and asks for a rotation only if the remembered
// shift state is exactly 2 or 4; a combined state such as 6 just updates the grid.
void QSOInfoPanel::GridSquare_DblClick()
{
    common::trapErrors(QStringLiteral("MorvaneMain.GridSquare_DblClick"), [this] {
        const QString grid = shellLinks().qsoFields()->GridSquare->text();
        if (!display::PSKDisplay::IsGridSquare(grid))
            return;
        suitelinks::PSKDDEClient::UpdateWithGrid(grid);
        if (GridSquareShift == 2 || GridSquareShift == 4)
            suitelinks::PSKDDEClient::DoRotate(GridSquareShift);
    });
}

// The focus that comes from the callsign box within its half second
// finishes that entry here, then moves on as the entry's options say; a
// click lands where it was aimed all the same.
void QSOInfoPanel::RSTsent_GotFocus(bool clicked)
{
    common::trapErrors(QStringLiteral("MorvaneMain.RSTsent_GotFocus"), [this, clicked] {
        QLineEdit *sent = shellLinks().qsoFields()->RSTsent;
        // The timer is stopped and the flag cleared before the entry is processed, so the same
        // callsign is not finished a second time when the half second runs out.
        if (CallsignLostFocus) {
            shellLinks().callLostFocusTimer()->stop();
            CallsignLostFocus = false;
            if (!shellLinks().callsignBox()->text().isEmpty())
                ProcessCallsignEnter(false);
            if (!clicked && ticked(config::SetupCheck::ContestMode)) {
                shellLinks().receivedSerialBox()->setFocus();
                return;
            }
            // With this option the focus goes to the transmit pane if one is visible, otherwise it
            // stays here. Either way the method returns before the report is selected.
            if (!clicked && config::itemFocus() == 0) {
                if (shellLinks().transmitPaneBox() && shellLinks().transmitPaneBox()->isVisible())
                    shellLinks().transmitPaneBox()->setFocus();
                return;
            }
        }
        // A filled-in report is selected so that typing replaces it; an empty field is left alone.
        if ((ticked(config::SetupCheck::ContestMode) || ticked(config::SetupCheck::PresetRST)) &&
            !sent->text().isEmpty())
            sent->selectAll();
    });
}

// Selects a preset report under the same two options as the sent one, but has no pending callsign
// entry to finish, so it needs no word on how the focus arrived.
void QSOInfoPanel::RSTreceived_GotFocus()
{
    QLineEdit *received = shellLinks().qsoFields()->RSTreceived;
    if ((ticked(config::SetupCheck::ContestMode) || ticked(config::SetupCheck::PresetRST)) &&
        !received->text().isEmpty())
        received->selectAll();
}

} // namespace qsoinfo
