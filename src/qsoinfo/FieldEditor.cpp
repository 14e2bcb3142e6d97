#include "qsoinfo/FieldEditor.h"

#include "common/ErrorTrap.h"
#include "common/WindowPlacement.h"
#include "mainwindow/QSOFields.h"
#include "mainwindow/Twips.h"
#include "qsoinfo/QSOInfoShellLinks.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace qsoinfo {

namespace {

constexpr qint32 kFixedFrameTwips = 405;
constexpr int kNotesField = 0;

// Puts the text into the box unless it holds it already, keeping the caret
// where it stood so that typing in either box goes on undisturbed.
void setKeepingCaret(QTextEdit *box, const QString &text)
{
    if (box->toPlainText() == text)
        return;
    const int at = box->textCursor().position();
    box->setPlainText(text);
    QTextCursor cursor = box->textCursor();
    cursor.setPosition(std::min(at, int(text.size())));
    box->setTextCursor(cursor);
}

void setKeepingCaret(QLineEdit *box, const QString &text)
{
    if (box->text() == text)
        return;
    const int at = box->cursorPosition();
    box->setText(text);
    box->setCursorPosition(std::min(at, int(text.size())));
}

} // namespace

FieldEditor::FieldEditor()
{
    setObjectName(QStringLiteral("FieldEditor"));
    setWindowTitle(QStringLiteral("Morvane FieldEditor"));
    resize(mainwindow::toPixels(4680), mainwindow::toPixels(3090));
    FieldText = new QTextEdit(this);
    FieldText->setObjectName(QStringLiteral("FieldText"));
    FieldText->setAcceptRichText(false);
    FieldText->setLineWrapMode(QTextEdit::NoWrap);
    FieldText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FieldText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The box fills the window's client area, which the platform knows.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FieldText);
    QObject::connect(FieldText, &QTextEdit::textChanged, this, [this] { FieldText_Change(); });
}

void FieldEditor::Form_Load()
{
    Editing = false;
    UpdatingNotes = false;
}

void FieldEditor::Form_Unload()
{
    m_unloading = true;
    common::Common::SaveWindowPosition(this);
}

void FieldEditor::EditField(qint16 field, const QString &text)
{
    if (!isVisible()) {
        common::Common::RestoreWindowPosition(this);
        show();
    }
    Editing = true;
    EditedField = field;
    setKeepingCaret(FieldText, text);
    if (field == kNotesField)
        setWindowTitle(QStringLiteral("Morvane Comment Editor"));
}

void FieldEditor::UpdateField(qint16 field, const QString &text)
{
    common::trapErrors(QStringLiteral("FieldEditor.UpdateField"), [&] {
        if (UpdatingNotes || !Editing || field != EditedField)
            return;
        setKeepingCaret(FieldText, text);
    });
}

void FieldEditor::FieldText_Change()
{
    common::trapErrors(QStringLiteral("FieldEditor.FieldText_Change"), [this] {
        if (!Editing || EditedField != kNotesField)
            return;
        const QSOInfoShellLinks &links = shellLinks();
        if (!links.windowLoaded())
            return;
        UpdatingNotes = true;
        setKeepingCaret(links.qsoFields()->Notes, FieldText->toPlainText());
        UpdatingNotes = false;
    });
}

bool FieldEditor::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate) {
        const bool normal = !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
        FrameHeight =
            normal ? mainwindow::toTwips(frameGeometry().height() - height()) : kFixedFrameTwips;
    }
    return QWidget::event(event);
}

void FieldEditor::closeEvent(QCloseEvent *event)
{
    common::trapErrors(QStringLiteral("FieldEditor.Form_QueryUnload"),
                           [this] { common::Common::SaveWindowPosition(this); });
    if (m_unloading) {
        event->accept();
        return;
    }
    // The operator's close only hides the editor; it keeps following.
    event->ignore();
    hide();
    if (shellLinks().windowLoaded())
        shellLinks().restoreFocus();
}

} // namespace qsoinfo
