#include "mainwindow/QSOFields.h"

#include "common/Common.h"
#include "common/SettingsKeys.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "logging/PSKMinilog.h"
#include "mainwindow/MorvaneMain.h"
#include "platform/ErrorNumbers.h"
#include "platform/KeyAdapter.h"
#include "qsoinfo/QSOInfoLayout.h"
#include "qsoinfo/QSOInfoPanel.h"
#include "suitelinks/PSKDDEClient.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <new>

namespace mainwindow {

namespace {

constexpr std::size_t kNotesLabel = 11;  // "Comment"
constexpr std::size_t kQSLMsgLabel = 12; // "QSL msg"
constexpr int kFocusFailed = platform::Err::InvalidProcedureCall;

enum class Caret { Keep, Start, End };

// A control that is hidden, disabled or in a window not shown cannot take
// the focus: 0, or the error that the move gives.
int giveFocus(QWidget *control, Caret caret)
{
    if (!control || !control->isVisible() || !control->isEnabled())
        return kFocusFailed;
    control->setFocus();
    if (caret == Caret::Keep)
        return 0;
    QLineEdit *edit = qobject_cast<QLineEdit *>(control);
    if (auto *combo = qobject_cast<QComboBox *>(control))
        edit = combo->lineEdit();
    if (edit)
        edit->setCursorPosition(caret == Caret::End ? int(edit->text().size()) : 0);
    else if (auto *pane = qobject_cast<QTextEdit *>(control))
        pane->moveCursor(caret == Caret::End ? QTextCursor::End : QTextCursor::Start);
    return 0;
}

// Row 4 of the panel shows either the notes or the QSL message; the choice
// is kept for the next start. 0 or the error number.
int showRow4(QSOFields &, bool notes)
{
    display::PSKDisplay::SetNotesVisible(notes);
    return 0;
}

// Logs the QSO when its fields are valid; true when it was logged, after
// which the fields are clear.
bool logQSO()
{
    if (!logging::PSKMinilog::ValidQSOInfo())
        return false;
    using config::OnlineUpload;
    const bool logged = logging::PSKMinilog::LogQSO(
        display::PSKDisplay::GetCurrentPane(), config::onlineUpload(OnlineUpload::eQSL),
        config::onlineUpload(OnlineUpload::LoTW), config::onlineUpload(OnlineUpload::ClubLog),
        config::onlineUpload(OnlineUpload::QRZ), 0);
    if (logged)
        logging::PSKMinilog::ClearQSOInfo(false);
    return logged;
}

// The outcome of one shortcut: whether it acted, or the error that stopped it.
struct Outcome
{
    bool acted = false;
    int error = 0;
};

Outcome acted(int error = 0)
{
    return {true, error};
}

// Runs a shortcut; an error is reported under the method's name and the
// key is not consumed.
bool settle(const QString &procedure, Outcome (*shortcut)(MorvaneMain &, qint16), MorvaneMain &main,
            qint16 code)
{
    Outcome outcome;
    try {
        outcome = shortcut(main, code);
    } catch (const std::bad_alloc &) {
        outcome.error = platform::Err::OutOfMemory;
    } catch (...) {
        outcome.error = platform::Err::InvalidProcedureCall;
    }
    if (outcome.error == 0)
        return outcome.acted;
    common::Common::ReportProgramError(outcome.error, procedure);
    return false;
}

Outcome ctrlShortcut(MorvaneMain &m, qint16 KeyAscii)
{
    QSOFields &f = m.qsoFields;
    switch (KeyAscii) {
    case 1: // swallowed, nothing more
        return acted();
    case 3:
        return acted(giveFocus(m.Callsign, Caret::End));
    case 4:
        if (const int error = showRow4(f, true))
            return acted(error);
        return acted(giveFocus(f.Notes, Caret::End));
    case 6:
        if (const int error = showRow4(f, false))
            return acted(error);
        giveFocus(f.QSLMsg, Caret::End);
        return acted();
    case 7:
        return acted(giveFocus(f.GridSquare, Caret::End));
    case 12:
        if (logQSO()) {
            m.RestoreFocusAfterClear();
            suitelinks::PSKDDEClient::ClearCapture();
            logging::PSKMinilog::IncrementTXSerialNumber();
        }
        return acted();
    case 14:
        return acted(giveFocus(f.OperatorName, Caret::End));
    case 17:
        return acted(giveFocus(f.QTH, Caret::End));
    case 18:
        giveFocus(f.RSTreceived, Caret::End);
        return acted();
    case 19:
        giveFocus(f.RSTsent, Caret::End);
        return acted();
    case 20:
        giveFocus(m.Keyboard, Caret::End);
        return acted();
    case 23:
        m.qsoInfo().ClearQSOInfoCmd_Click();
        return acted();
    case 24: // the frequency is typed from its start
        giveFocus(m.frequency.FreqCombo, Caret::Start);
        return acted();
    case 26:
        giveFocus(m.RXSerialNumber, Caret::End);
        return acted();
    default: // Ctrl+B among them: the caller decides what the character does
        return {};
    }
}

// Focus moves of the Alt shortcuts never stop them: a field that cannot
// take the focus leaves it where it was.
Outcome altFocus(QWidget *control, Caret caret)
{
    giveFocus(control, caret);
    return acted();
}

Outcome altShortcut(MorvaneMain &m, qint16 KeyCode)
{
    QSOFields &f = m.qsoFields;
    const auto shown = [&m](const QWidget *w) { return w->isVisibleTo(&m); };
    switch (KeyCode) {
    case 'A':
        if (shown(f.LookupState))
            return altFocus(f.LookupState, Caret::Keep);
        if (shown(f.StateReplica))
            return altFocus(f.StateReplica, Caret::End);
        return {};
    case 'B':
        logging::PSKMinilog::StartQSO(display::PSKDisplay::GetCurrentPane());
        return acted();
    case 'C':
        return altFocus(m.Callsign, Caret::End);
    case 'D':
        return altFocus(f.LookupDXCCPrefix, Caret::Keep);
    case 'E':
    case 'H': {
        const bool notes = KeyCode == 'E';
        if (const int error = showRow4(f, notes))
            return acted(error);
        return altFocus(notes ? static_cast<QWidget *>(f.Notes) : f.QSLMsg, Caret::End);
    }
    case 'F':
        return altFocus(m.frequency.FreqCombo, Caret::Keep);
    case 'G':
        return altFocus(f.GridSquare, Caret::End);
    case 'I':
        return altFocus(f.LookupIOTA, Caret::End);
    case 'J':
    case 'L':
        if (logQSO()) {
            suitelinks::PSKDDEClient::ClearCapture();
            // Alt+L logs without advancing the transmitted serial number.
            if (KeyCode == 'J')
                logging::PSKMinilog::IncrementTXSerialNumber();
            m.RestoreFocusAfterClear();
        }
        return acted();
    case 'K':
        return altFocus(f.TransmitPower, Caret::End);
    case 'M': // the Alt key-up then brings the normal macro bank back
        giveFocus(m.frequency.XCVR_RXFreq, Caret::Keep);
        return {};
    case 'N':
        return altFocus(f.OperatorName, Caret::End);
    case 'O':
        if (!shown(f.LookupCounty))
            return {};
        return altFocus(f.LookupCounty, Caret::End);
    case 'P':
        if (!shown(f.LookupProvince))
            return {};
        return altFocus(f.LookupProvince, Caret::Keep);
    case 'Q':
        return altFocus(f.QTH, Caret::End);
    case 'R':
        return altFocus(f.RSTreceived, Caret::End);
    case 'S':
        return altFocus(f.RSTsent, Caret::End);
    case 'T':
        return altFocus(f.ContestName, Caret::End);
    case 'U':
        m.transmit.AltNavigated = true;
        f.QSLRequested->setChecked(!f.QSLRequested->isChecked());
        return acted();
    case 'V':
        return altFocus(f.Via, Caret::End);
    case 'W':
        return altFocus(f.TXSerialNumber, Caret::End);
    case 'X':
        return altFocus(f.LookupCQ, Caret::End);
    case 'Y':
        return altFocus(f.LookupITU, Caret::End);
    case 'Z':
        return altFocus(m.RXSerialNumber, Caret::End);
    case 191: // "/"
        return acted(giveFocus(m.Keyboard, Caret::Keep));
    default:
        return {};
    }
}

} // namespace

bool QSOFields::Navigate(qint16 KeyAscii)
{
    const bool result =
        settle(QStringLiteral("MorvaneMain.Navigate"), ctrlShortcut, m_main, KeyAscii);
    // The focus rules may move the focus again.
    if (result)
        m_main.transmit.KeyDownTimer.stop();
    return result;
}

bool QSOFields::AltNavigate(qint16 KeyCode)
{
    return settle(QStringLiteral("MorvaneMain.AltNavigate"), altShortcut, m_main, KeyCode);
}

// The partners read the box's state from a text item.
void QSOFields::QSLRequested_Click()
{
    try {
        const Qt::CheckState state = QSLRequested->checkState();
        QSLRequestedValue->setText(state == Qt::Checked            ? QStringLiteral("1")
                                   : state == Qt::PartiallyChecked ? QStringLiteral("2")
                                                                   : QStringLiteral("0"));
        m_main.RestoreFocus();
    } catch (...) {
        common::Common::ReportProgramError(platform::Err::InvalidProcedureCall,
                                           QStringLiteral("MorvaneMain.QSLRequested_Click"));
    }
}

QSOFields::QSOFields(MorvaneMain &main)
    : m_main(main)
{
}

void QSOFields::createControls()
{
    const auto lineEdit = [this](QLineEdit *&box, const char *name) {
        box = new QLineEdit(&m_main);
        box->setObjectName(QString::fromLatin1(name));
    };
    const auto comboBox = [this](QComboBox *&box, const char *name, bool editable) {
        box = new QComboBox(&m_main);
        box->setObjectName(QString::fromLatin1(name));
        box->setEditable(editable);
    };
    lineEdit(OperatorName, "OperatorName");
    lineEdit(QTH, "QTH");
    lineEdit(RSTreceived, "RSTreceived");
    lineEdit(RSTsent, "RSTsent");
    lineEdit(GridSquare, "GridSquare");
    lineEdit(Notes, "Notes");
    comboBox(QSLMsg, "QSLMsg", true);
    lineEdit(StateReplica, "StateReplica");
    comboBox(LookupState, "LookupState", false);
    comboBox(LookupProvince, "LookupProvince", false);
    lineEdit(LookupCounty, "LookupCounty");
    comboBox(LookupDXCCPrefix, "LookupDXCCPrefix", false);
    lineEdit(LookupIOTA, "LookupIOTA");
    lineEdit(LookupCQ, "LookupCQ");
    lineEdit(LookupITU, "LookupITU");
    lineEdit(TransmitPower, "TransmitPower");
    comboBox(ContestName, "ContestName", true);
    lineEdit(Via, "Via");
    lineEdit(TXSerialNumber, "TXSerialNumber");
    QSLRequested = new QCheckBox(QStringLiteral("QSL requested"), &m_main);
    QSLRequestedValue = new QLineEdit(QStringLiteral("0"), &m_main);
    QSLRequestedValue->setVisible(false);
    for (QLabel *&label : qsolabel)
        label = new QLabel(&m_main);
    qsolabel[kNotesLabel]->setText(QStringLiteral("Comment"));
    qsolabel[kQSLMsgLabel]->setText(QStringLiteral("QSL msg"));

    // The state boxes share one place, where the text replica shows until a
    // lookup offers a list; row 4 starts with the notes.
    LookupState->setVisible(false);
    LookupProvince->setVisible(false);
    QSLMsg->setVisible(false);
    qsolabel[kQSLMsgLabel]->setVisible(false);
    createPanelFields();
}

void QSOFields::connectSignals()
{
    QObject::connect(QSLRequested, &QCheckBox::stateChanged, &m_main,
                     [this] { QSLRequested_Click(); });
    QObject::connect(QSOContestCheck, &QCheckBox::stateChanged, &m_main,
                     [this] { QSOContestCheck_Click(); });

    // Every field hands its keys to the key map and its characters to the
    // Ctrl-letter shortcuts first; the panel's key table says what follows.
    m_main.qsoInfo().attachFieldKeys();
    platform::KeyAdapter::attach(
        m_main.Callsign,
        {[this](qint16 &KeyCode, qint16 Shift) { Callsign_KeyDown(KeyCode, Shift); },
         [this](qint16 &KeyAscii) { Callsign_KeyPress(KeyAscii); },
         [this](qint16 &KeyCode, qint16 Shift) { Callsign_KeyUp(KeyCode, Shift); }});
}

void QSOFields::Callsign_KeyDown(qint16 &KeyCode, qint16 Shift)
{
    m_main.ProcessFunctionKeyDown(KeyCode, Shift);
    m_main.qsoInfo().Callsign_KeyDown(KeyCode, Shift);
}

void QSOFields::Callsign_KeyUp(qint16 &KeyCode, qint16 Shift)
{
    m_main.ProcessFunctionKeyUp(KeyCode, Shift);
    m_main.qsoInfo().Callsign_KeyUp();
}

void QSOFields::Callsign_KeyPress(qint16 &KeyAscii)
{
    if (Navigate(KeyAscii))
        KeyAscii = 0;
    else
        m_main.qsoInfo().Callsign_KeyPress(KeyAscii);
}

// --- The fields that show the panel's font, and the contest box ---------------------------

void QSOFields::createPanelFields()
{
    const auto lineEdit = [this](QLineEdit *&box, const QString &name) {
        box = new QLineEdit(&m_main);
        box->setObjectName(name);
    };
    const auto comboBox = [this](QComboBox *&box, const QString &name) {
        box = new QComboBox(&m_main);
        box->setObjectName(name);
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
    };
    comboBox(LookupCont, QStringLiteral("LookupCont"));
    lineEdit(GridSquare2, QStringLiteral("GridSquare2"));
    lineEdit(GridSquare3, QStringLiteral("GridSquare3"));
    lineEdit(GridSquare4, QStringLiteral("GridSquare4"));
    lineEdit(Award, QStringLiteral("Award"));
    lineEdit(WPX, QStringLiteral("WPX"));
    lineEdit(SOTA, QStringLiteral("SOTA"));
    comboBox(AntPathCombo, QStringLiteral("AntPathCombo"));
    lineEdit(PrevQSOs, QStringLiteral("PrevQSOs"));
    lineEdit(LastQSOInfo, QStringLiteral("LastQSOInfo"));
    for (std::size_t i = 0; i < CaptureUDFBox.size(); ++i) {
        lineEdit(CaptureUDFBox[i], QStringLiteral("CaptureUDFBox%1").arg(i));
        comboBox(CaptureUDFCombo[i], QStringLiteral("CaptureUDFCombo%1").arg(i));
    }
    // Hidden until the panel's own layout gives them their rows, so that they
    // do not pile up at the window's corner.
    for (QWidget *field : std::initializer_list<QWidget *>{
             LookupCont, GridSquare2, GridSquare3, GridSquare4, Award, WPX, SOTA, AntPathCombo,
             PrevQSOs, LastQSOInfo})
        field->setVisible(false);
    for (std::size_t i = 0; i < CaptureUDFBox.size(); ++i) {
        CaptureUDFBox[i]->setVisible(false);
        CaptureUDFCombo[i]->setVisible(false);
    }
    // Beside the received serial number, as the other contest field.
    QSOContestCheck = new QCheckBox(QStringLiteral("contest"), m_main.QSOInfoFrame[0]);
    QSOContestCheck->setObjectName(QStringLiteral("QSOContestCheck"));
    QSOContestCheck->setToolTip(QStringLiteral("contest mode"));
    const QRect rx = m_main.RXSerialNumber->geometry();
    QSOContestCheck->setGeometry(rx.right() + 12, rx.top(), QSOContestCheck->sizeHint().width(),
                                 rx.height());
}

void QSOFields::QSOContestCheck_Click()
{
    // Handing the value over runs the configuration window's handler, which
    // finds both boxes equal and so hands nothing back.
    const auto value = qint16(QSOContestCheck->checkState() == Qt::Checked         ? 1
                              : QSOContestCheck->checkState() == Qt::PartiallyChecked ? 2
                                                                                    : 0);
    if (config::setupCheck(config::SetupCheck::ContestMode) != value)
        config::setSetupCheck(config::SetupCheck::ContestMode, value);
}

} // namespace mainwindow
