// The QSO info panel's wiring and its buttons: Log, X, Begin and End act on
// the current pane's contact.
#include "qsoinfo/QSOInfoPanel.h"

#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "config/LiveSettings.h"
#include "display/PSKDisplay.h"
#include "logging/PSKMinilog.h"
#include "mainwindow/QSOFields.h"
#include "platform/KeyAdapter.h"
#include "qsoinfo/FieldEditor.h"
#include "qsoinfo/QSOInfoLayout.h"
#include "qsoinfo/QSOInfoShellLinks.h"
#include "qsoinfo/UserDefinedFieldsModule.h"
#include "suitelinks/PSKDDEClient.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextEdit>
#include <functional>

namespace qsoinfo {

namespace {

// These are bits of the modifier mask that KeyAdapter::shiftOf delivers. Tested with & they allow
// further modifiers; compared with == they demand that key alone.
constexpr qint16 kShiftCtrl = 2;
constexpr qint16 kShiftAlt = 4;

// A press of any mouse button, with its button code (1 left, 2 right,
// 4 middle), modifier bits and place; the button's click stays its own.
class PressWatch : public QObject
{
public:
    using Handler = std::function<void(qint16, qint16, qint32, qint32)>;
    // The parent owns the watch, so it needs no deletion by whoever installs it.
    PressWatch(Handler handler, QObject *parent)
        : QObject(parent)
        , m_handler(std::move(handler))
    {
    }

protected:
    // Runs the handler before the button itself sees the press, and returns false so that the
    // button still gets it and can click.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        const auto *press = static_cast<QMouseEvent *>(event);
        // A button other than the three below is still reported, with code 0.
        qint16 button = 0;
        switch (press->button()) {
        case Qt::LeftButton:
            button = 1;
            break;
        case Qt::RightButton:
            button = 2;
            break;
        case Qt::MiddleButton:
            button = 4;
            break;
        default:
            break;
        }
        // The place is relative to the watched control, rounded to whole pixels.
        const QPoint at = press->position().toPoint();
        m_handler(button, platform::KeyAdapter::shiftOf(press->modifiers()), at.x(), at.y());
        return false;
    }

private:
    Handler m_handler;
};

// A double-click on a control, which its own handlers do not see.
class DoubleClickWatch : public QObject
{
public:
    DoubleClickWatch(std::function<void()> handler, QObject *parent)
        : QObject(parent)
        , m_handler(std::move(handler))
    {
    }

protected:
    // Returns false as well, so the control keeps its usual response to the double-click.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick)
            m_handler();
        return false;
    }

private:
    std::function<void()> m_handler;
};

} // namespace

QSOInfoPanel::QSOInfoPanel(QWidget &)
{
}

QSOInfoPanel::~QSOInfoPanel()
{
    // The wiring object is the context of the panel's connections and the parent of its event
    // filters. Deleting it ends both, which matters because their lambdas hold a pointer to this
    // panel.
    delete m_wiring;
}

// Needs the shell's controls to exist already. Call it once: a second run would add the
// connections again, and the handlers would run twice for one change.
void QSOInfoPanel::connectSignals()
{
    // connectPanelButtons makes the same object if it runs first, so the two may come in either
    // order.
    if (!m_wiring)
        m_wiring = new QObject(shellLinks().window());
    mainwindow::QSOFields &f = *shellLinks().qsoFields();
    // Selections made by code run these too, as the lookups rely on.
    QObject::connect(f.AntPathCombo, &QComboBox::currentIndexChanged, m_wiring,
                     [this] { AntPathCombo_Click(); });
    // Qt signals this only when the index really changes; picking the current entry again runs
    // nothing.
    QObject::connect(f.LookupCont, &QComboBox::currentIndexChanged, m_wiring,
                     [this] { LookupCont_Click(); });
    QObject::connect(f.LookupDXCCPrefix, &QComboBox::currentIndexChanged, m_wiring,
                     [this] { LookupDXCCPrefix_Click(); });
    QObject::connect(shellLinks().rotorHeadingBox(), &QLineEdit::textChanged, m_wiring,
                     [this] { RotorHeading_Change(); });
    // Three handlers in the order key down, key press, key up. The first two take the key by
    // reference, so they can replace it, or drop it by setting 0.
    platform::KeyAdapter::attach(
        shellLinks().rotorHeadingBox(),
        {[this](qint16 &KeyCode, qint16 Shift) { RotorHeading_KeyDown(KeyCode, Shift); },
         [this](qint16 &KeyAscii) { RotorHeading_KeyPress(KeyAscii); },
         [](qint16 &KeyCode, qint16 Shift) { shellLinks().functionKeyUp(KeyCode, Shift); }});
    connectCallsign();
    // Log acts on the press, not the click, because the press carries the modifier keys that
    // choose the uploads. Without createLinkButtons before this point there is no button to watch,
    // and Log stays unconnected.
    if (LogCmd)
        LogCmd->installEventFilter(
            new PressWatch([this](qint16 button, qint16 shift, qint32 x,
                                  qint32 y) { LogCmd_MouseDown(button, shift, x, y); },
                           m_wiring));
    connectUserItems();
    connectLabelFilters();
    QObject::connect(f.Notes, &QLineEdit::textChanged, m_wiring, [this] { Notes_Change(); });
    f.Notes->installEventFilter(new DoubleClickWatch([this] { Notes_DblClick(); }, m_wiring));
    // "End", the expand/contract button and "~" are made with the panel's
    // design, which connects them through connectPanelButtons.
    if (shellLinks().beginButton())
        QObject::connect(shellLinks().beginButton(), &QPushButton::clicked, m_wiring,
                         [this] { BeginCmd_Click(); });
}

// Every change of a user-defined item, typed or set by code, is mirrored to
// the logging application; typed keys pass the item's style.
void QSOInfoPanel::connectUserItems()
{
    mainwindow::QSOFields &f = *shellLinks().qsoFields();
    // The count is taken from the boxes but indexes the lists too, so both arrays must have the
    // same length.
    for (qint16 i = 0; i < qint16(f.CaptureUDFBox.size()); ++i) {
        QLineEdit *box = f.CaptureUDFBox[std::size_t(i)];
        QComboBox *list = f.CaptureUDFCombo[std::size_t(i)];
        // Captures the index alone and looks the box up when the text changes. Item 3 is sent as
        // "UDFBox-3".
        QObject::connect(box, &QLineEdit::textChanged, m_wiring, [i] {
            common::trapErrors(QStringLiteral("MorvaneMain.CaptureUDFBox_Change"), [&] {
                suitelinks::PSKDDEClient::UpdateCaptureItem(
                    QStringLiteral("UDFBox-") + QString::number(i),
                    shellLinks().qsoFields()->CaptureUDFBox[std::size_t(i)]->text());
            });
        });
        // The list half of the same item goes under a name of its own, such as "UDFCombo-3". With
        // no entry selected the text sent is empty.
        QObject::connect(list, &QComboBox::currentIndexChanged, m_wiring, [i] {
            common::trapErrors(QStringLiteral("MorvaneMain.CaptureUDFCombo_Click"), [&] {
                suitelinks::PSKDDEClient::UpdateCaptureItem(
                    QStringLiteral("UDFCombo-") + QString::number(i),
                    shellLinks().qsoFields()->CaptureUDFCombo[std::size_t(i)]->currentText());
            });
        });
        platform::KeyAdapter::attach(
            box,
            {[box](qint16 &KeyCode, qint16 Shift) {
                 common::trapErrors(QStringLiteral("MorvaneMain.CaptureUDFBox_KeyDown"), [&] {
                     shellLinks().functionKeyDown(KeyCode, Shift);
                     // 65 is the A key. The comparison is exact, so Ctrl+A selects all while
                     // Ctrl+Shift+A does not.
                     if (Shift == kShiftCtrl && KeyCode == 65)
                         box->selectAll();
                 });
             },
             [box, i](qint16 &KeyAscii) {
                 common::trapErrors(QStringLiteral("MorvaneMain.CaptureUDFBox_KeyPress"), [&] {
                     // A key that navigate has used is set to 0 and goes no further; otherwise it
                     // would also be typed into the box.
                     if (shellLinks().navigate(KeyAscii)) {
                         KeyAscii = 0;
                         return;
                     }
                     // The text passed is that before this key takes effect, and the answer
                     // replaces the key.
                     KeyAscii =
                         UserDefinedFieldsModule::ProcessUDFKeystroke(i, KeyAscii, box->text());
                 });
             },
             {}});
    }
}

// Does nothing as long as the Log button has not been made, unlike setLogButtonTip, which needs it
// to exist.
void QSOInfoPanel::SetLogCmdToolTip(const QString &tip)
{
    if (LogCmd)
        display::PSKDisplay::SetControlToolTip(LogCmd, tip);
}

// Logs the current pane's contact and then empties the panel for the next one. Any mouse button
// does this; the button and the place only go to the debug log.
void QSOInfoPanel::LogCmd_MouseDown(qint16 button, qint16 shift, qint32 x, qint32 y)
{
    common::trapErrors(QStringLiteral("MorvaneMain.LogCmd_MouseDown"), [&] {
        common::Common::DebugLog(
            QStringLiteral("MorvaneMain.LogCmd_MouseDown, Button = ") + QString::number(button) +
            QStringLiteral(", Shift = ") + QString::number(shift) + QStringLiteral(", X = ") +
            QString::number(x) + QStringLiteral(", Y = ") + QString::number(y));
        namespace Minilog = logging::PSKMinilog;
        // Invalid fields are marked by the check itself and stay as they are.
        if (!Minilog::ValidQSOInfo())
            return;
        const qint16 pane = display::PSKDisplay::GetCurrentPane();
        using config::OnlineUpload;
        // Ctrl and Alt add an upload for this contact and cannot take one away that the settings
        // ask for. A mask of 6 asks for both eQSL and LotW; Club Log and QRZ depend on the
        // settings alone.
        const bool eQSL = (shift & kShiftCtrl) || config::onlineUpload(OnlineUpload::eQSL);
        const bool LoTW = (shift & kShiftAlt) || config::onlineUpload(OnlineUpload::LoTW);
        const bool ClubLog = config::onlineUpload(OnlineUpload::ClubLog);
        const bool QRZ = config::onlineUpload(OnlineUpload::QRZ);
        // When logging fails the panel stays as it is, so the entered contact is not lost, and the
        // serial number does not move on.
        if (!Minilog::LogQSO(pane, eQSL, LoTW, ClubLog, QRZ, shift))
            return;
        // From here on the contact is logged. The fields are emptied before the focus is put back,
        // and the transmit serial number rises last, so it counts logged contacts only.
        Minilog::ClearQSOInfo(false);
        shellLinks().keyDownTimer()->stop();
        shellLinks().restoreFocusAfterClear();
        suitelinks::PSKDDEClient::ClearCapture();
        Minilog::IncrementTXSerialNumber();
    });
}

// Drops the contact without logging it. Field errors are cleared along with the fields, and the
// transmit serial number is left alone.
void QSOInfoPanel::ClearQSOInfoCmd_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.ClearQSOInfoCmd_Click"), [] {
        logging::PSKMinilog::ClearQSOInfo(false);
        logging::PSKMinilog::ClearFieldErrors();
        suitelinks::PSKDDEClient::ClearCapture();
        // Clearing also works while the main window is hidden, but then the focus is not touched.
        if (!shellLinks().window()->isVisible())
            return;
        // In contest mode the next thing typed is a callsign, so the focus goes there; otherwise
        // to the transmit pane if it is visible. If neither applies, the focus stays where it is.
        if (config::setupCheck(config::SetupCheck::ContestMode) != 0)
            shellLinks().callsignBox()->setFocus();
        else if (shellLinks().transmitPaneBox() && shellLinks().transmitPaneBox()->isVisible())
            shellLinks().transmitPaneBox()->setFocus();
    });
}

// Connects the buttons that come with the panel's design, so StopCmd, AdjustQSOInfoCmd and
// NotesFlipCmd must exist by now.
void QSOInfoPanel::connectPanelButtons()
{
    if (!m_wiring)
        m_wiring = new QObject(shellLinks().window());
    mainwindow::QSOFields &f = *shellLinks().qsoFields();
    QObject::connect(f.StopCmd, &QPushButton::clicked, m_wiring, [this] { StopCmd_Click(); });
    // The clicked signal carries no modifiers. The press always comes before the click of the
    // mouse, so the filter notes them in AdjustQSOInfoShift for AdjustQSOInfoCmd_Click to read.
    f.AdjustQSOInfoCmd->installEventFilter(
        new PressWatch([this](qint16 button, qint16 shift, qint32 x,
                              qint32 y) { AdjustQSOInfoCmd_MouseDown(button, shift, x, y); },
                       m_wiring));
    QObject::connect(f.AdjustQSOInfoCmd, &QPushButton::clicked, m_wiring,
                     [this] { AdjustQSOInfoCmd_Click(); });
    QObject::connect(f.NotesFlipCmd, &QPushButton::clicked, m_wiring,
                     [this] { NotesFlipCmd_Click(); });
}

void QSOInfoPanel::AdjustQSOInfoCmd_MouseDown(qint16, qint16 shift, qint32, qint32)
{
    AdjustQSOInfoShift = shift;
}

void QSOInfoPanel::AdjustQSOInfoCmd_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.AdjustQSOInfoCmd_Click"), [this] {
        // Ctrl alone opens the customizing; any other mask, including Ctrl with Alt (6), expands
        // or contracts the panel.
        if (AdjustQSOInfoShift == kShiftCtrl)
            QSOInfoLayout::CustomizeQSOInfo();
        else
            display::PSKDisplay::AdjustQSOInfoPanel();
    });
}

void QSOInfoPanel::NotesFlipCmd_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.NotesFlipCmd_Click"), [] {
        // Flips the present state, then hands the focus back, since the click may have moved it to
        // the button.
        display::PSKDisplay::SetNotesVisible(!display::PSKDisplay::GetNotesVisible());
        shellLinks().restoreFocus();
    });
}

// The comment editor follows every change of the comment once it is open.
void QSOInfoPanel::Notes_Change()
{
    common::trapErrors(QStringLiteral("MorvaneMain.Notes_Change"), [] {
        // Index 0 is the comment's place in the editor; Notes_DblClick opens it under the same
        // number, and the two must agree.
        FieldEditor::instance().UpdateField(0, shellLinks().qsoFields()->Notes->text());
    });
}

void QSOInfoPanel::Notes_DblClick()
{
    // Has its own catch in place of trapErrors, because a failure here is answered by showing the
    // editor and not by a report.
    try {
        FieldEditor::instance().EditField(0, shellLinks().qsoFields()->Notes->text());
    } catch (...) {
        // Shown where it surely can be, without a word.
        FieldEditor &editor = FieldEditor::instance();
        // The normal state is restored before the move, as a minimized or maximized window would
        // not simply go to the new place.
        editor.setWindowState(Qt::WindowNoState);
        editor.move(0, 0);
        editor.show();
    }
}

void QSOInfoPanel::BeginCmd_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.BeginCmd_Click"), [] {
        // The pane is asked for at the moment of the click, so the contact begun is that of the
        // pane current then. StopCmd_Click does the same for the end.
        logging::PSKMinilog::StartQSO(display::PSKDisplay::GetCurrentPane());
        shellLinks().restoreFocus();
    });
}

void QSOInfoPanel::StopCmd_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMain.StopCmd_Click"), [] {
        logging::PSKMinilog::StopQSO(display::PSKDisplay::GetCurrentPane());
        shellLinks().restoreFocus();
    });
}

// --- What the other rooms ask of this one ------------------------------------------

void QSOInfoPanel::createLinkButtons(QWidget *window, std::function<void()> spotPressed,
                                     std::function<void()> spotClicked)
{
    // The window owns the three buttons. This has to run before connectSignals, which skips a
    // missing Log button, and before the setters below, which use the pointers unchecked.
    LogCmd = new QPushButton(QStringLiteral("Log"), window);
    LookupCmd = new QPushButton(QStringLiteral("?"), window);
    SpotCmd = new QPushButton(QStringLiteral("Spot"), window);
    // Pressed comes when the button goes down and clicked after it is released over it, so
    // spotPressed always runs ahead of spotClicked.
    QObject::connect(SpotCmd, &QPushButton::pressed, window, std::move(spotPressed));
    QObject::connect(SpotCmd, &QPushButton::clicked, window, std::move(spotClicked));
}

void QSOInfoPanel::setSpotEnabled(bool enabled)
{
    SpotCmd->setEnabled(enabled);
}

// Finds a button by its exact design name, including case. Null means an unknown name or a button
// that has not been made yet, so callers have to check.
QWidget *QSOInfoPanel::designedButton(std::string_view name) const
{
    if (name == "LogCmd")
        return LogCmd;
    if (name == "LookupCmd")
        return LookupCmd;
    if (name == "SpotCmd")
        return SpotCmd;
    return nullptr;
}

void QSOInfoPanel::setLogButtonTip(const QString &tip)
{
    LogCmd->setToolTip(tip);
}

void QSOInfoPanel::setLookupEnabled(bool enabled)
{
    LookupCmd->setEnabled(enabled);
}

void QSOInfoPanel::setLookupShown(bool shown)
{
    // Showing and enabling are separate: a lookup button hidden here keeps the state given by
    // setLookupEnabled and has it again when shown.
    LookupCmd->setVisible(shown);
}

} // namespace qsoinfo
