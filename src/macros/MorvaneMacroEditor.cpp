/*
 * Edits one macro slot in a larger text box and hands the result back to the Macros window.
 * EditMacro copies the slot's title and contents from that window's boxes and remembers the slot;
 * OK writes both back there, and the change handlers of those boxes store them, so nothing here
 * touches the settings. OK and Cancel empty the boxes and hide the window, while the close box
 * hides it with its text still in place. The layout is worked out in twips and turned into pixels
 * at the end.
 */
#include "macros/MorvaneMacroEditor.h"

#include "common/ErrorTrap.h"
#include "common/SharedTypes.h"
#include "macros/MacroBankFile.h"
#include "macros/MacroShellLinks.h"
#include "macros/MacroSlots.h"
#include "macros/MorvaneMacros.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "mainwindow/Twips.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

namespace macros {

using mainwindow::twipsRect;

namespace {

// The design, in twips.
constexpr int kMargin = 240;
// Besides the height of the title box this is the unit for the space under the editor box:
// resizeEvent takes 9 / 4 of it, 648 twips.
constexpr int kTitleHeight = 288;
constexpr int kEditorTop = 840;
constexpr int kEditorMinWidth = 8892;
constexpr int kEditorMinHeight = 1452;

} // namespace

MorvaneMacroEditor::MorvaneMacroEditor()
{
    setObjectName(QStringLiteral("MorvaneMacroEditor"));
    setWindowTitle(QStringLiteral("Macro Editor"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    auto *titleLabel = new QLabel(QStringLiteral("Title:"), this);
    titleLabel->setGeometry(twipsRect(240, 120, 1452, 240));
    auto *commandLabel = new QLabel(QStringLiteral("Selected macro command"), this);
    commandLabel->setGeometry(twipsRect(2040, 120, 4455, 240));
    TitleText = new QLineEdit(this);
    TitleText->setGeometry(twipsRect(240, 360, 1452, kTitleHeight));
    TitleText->setToolTip(QStringLiteral("macro title - edit as desired"));
    // A title never holds a tag's brackets, as in the Macros window.
    TitleText->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^<>]*")), this));
    MacroCombo = new QComboBox(this);
    MacroCombo->setGeometry(twipsRect(2040, 360, 4455, 315));
    MacroCombo->setToolTip(QStringLiteral("available macro commands"));
    InsertCmd = new QPushButton(QStringLiteral("Insert"), this);
    InsertCmd->setGeometry(twipsRect(6600, 360, 615, 375));
    InsertCmd->setToolTip(
        QStringLiteral("click to paste the selected macro command at the insertion point"));
    OKCmd = new QPushButton(QStringLiteral("OK"), this);
    OKCmd->setGeometry(twipsRect(7680, 360, 612, 372));
    OKCmd->setToolTip(QStringLiteral("click to implement changes"));
    CancelCmd = new QPushButton(QStringLiteral("Cancel"), this);
    CancelCmd->setGeometry(twipsRect(8520, 360, 612, 372));
    CancelCmd->setToolTip(QStringLiteral("click to abandon changes"));
    MacroEditor = new QPlainTextEdit(this);
    MacroEditor->setGeometry(twipsRect(kMargin, kEditorTop, kEditorMinWidth, kEditorMinHeight));
    MacroEditor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MacroEditor->setToolTip(QStringLiteral("macro specification - edit as desired"));
    // Narrower than the 9372 twips resizeEvent asks for (two margins of 240 and the smallest
    // editor width), so the first resize event widens the window.
    resize(mainwindow::toPixels(9285), mainwindow::toPixels(2520));
    connect(InsertCmd, &QPushButton::clicked, this, &MorvaneMacroEditor::InsertCmd_Click);
    connect(OKCmd, &QPushButton::clicked, this, &MorvaneMacroEditor::OKCmd_Click);
    connect(CancelCmd, &QPushButton::clicked, this, &MorvaneMacroEditor::CancelCmd_Click);
}

// The editor box fills the window below the commands, never smaller than
// its design; a window smaller than that grows back. OK and Cancel keep to
// the right edge.
void MorvaneMacroEditor::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Growing the window back makes sense in its normal state alone; in these states the last
    // layout stays.
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    common::trapErrors(QStringLiteral("MorvaneMacroEditor.Form_Resize"), [this] {
        using mainwindow::toPixels;
        using mainwindow::toTwips;
        const int w = toTwips(width());
        const int h = toTwips(height());
        int editorWidth = w - 2 * kMargin;
        int newWidth = w;
        if (editorWidth < kEditorMinWidth) {
            newWidth = 2 * kMargin + kEditorMinWidth;
            editorWidth = kEditorMinWidth;
        }
        const int cancelWidth = toTwips(CancelCmd->width());
        const int okWidth = toTwips(OKCmd->width());
        // With a window of 9372 twips and buttons of 612, Cancel starts at 9372 - 360 - 612 = 8400
        // and OK at 8400 - 240 - 612 = 7548. Using newWidth instead of w puts them right for the
        // widened window at once.
        const int cancelLeft = newWidth - 3 * kMargin / 2 - cancelWidth;
        CancelCmd->move(toPixels(cancelLeft), CancelCmd->y());
        OKCmd->move(toPixels(cancelLeft - kMargin - okWidth), OKCmd->y());
        int editorHeight = h - kEditorTop - 9 * kTitleHeight / 4;
        int newHeight = h;
        if (h - kEditorTop - kMargin < kEditorMinHeight) {
            newHeight = kEditorTop + kEditorMinHeight + 9 * kTitleHeight / 4;
            editorHeight = kEditorMinHeight;
        }
        MacroEditor->setGeometry(twipsRect(kMargin, kEditorTop, editorWidth, editorHeight));
        // This sends another resize event. It comes to rest because the next pass finds the size
        // it wants or asks for the same pixels again, for which Qt sends no event.
        if (newWidth != w || newHeight != h)
            resize(toPixels(newWidth), toPixels(newHeight));
    });
}

void MorvaneMacroEditor::EditMacro(qint16 index)
{
    if (index < 0 || index >= common::MacroSlot::kCount)
        return;
    MorvaneMacros &macros = MorvaneMacros::instance();
    static const char *const kStartup[] = {"PSK", "RTTY", "CW", "Phone"};
    // Startup slots have no key label and get a fixed title, which OK then writes into the slot's
    // hidden title box.
    if (index >= common::MacroSlot::kFirstStartup) {
        const QString mode =
            QString::fromLatin1(kStartup[index - common::MacroSlot::kFirstStartup]);
        setWindowTitle(QStringLiteral("Morvane %1 Startup Macro Editor").arg(mode));
        TitleText->setText(mode + QStringLiteral(" Startup"));
    } else {
        // The key label as the Macros window shows it for its bank now.
        const int row = index < 8 ? index : index < 24 ? index - 8 : index - 16;
        // Both banks share the sixteen labels: slots 18 and 26 are both row 10, which reads "shift
        // F7" or "alt shift F7" by the bank shown.
        setWindowTitle(QStringLiteral("Morvane %1 Macro Editor")
                           .arg(macros.Flabel[std::size_t(row)]->text()));
        TitleText->setText(macros.MacroTitle[index]->text());
    }
    MacroEditor->setPlainText(macros.MacroContents[index]->text());
    m_slot = index;
    show();
    // show() alone would leave a minimised window minimised.
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
}

void MorvaneMacroEditor::OKCmd_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMacroEditor.OKCmd_Click"), [this] {
        // The text box makes a typed line break a lone LF; the program's
        // line break is CR LF.
        QString text = MacroEditor->toPlainText();
        // Paragraph separators become LF first, so that the next step turns them into CR LF as
        // well.
        text.replace(QChar(0x2029), QLatin1Char('\n'));
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        const QString contents = encodeContents(text);
        // The limit applies to the encoded text, not to what was typed. The test comes before the
        // first write, so a refusal leaves the slot as it was.
        if (contents.size() > kMaxContentsLength) {
            platform::prompts().messageBox(
                QStringLiteral("Morvane"),
                QStringLiteral("The macro is longer than 32,767 characters; nothing was changed"),
                platform::Msg::OkOnly | platform::Msg::Exclamation);
            return;
        }
        MorvaneMacros &macros = MorvaneMacros::instance();
        // Setting these boxes runs MacroTitle_Change and MacroContents_Change, which store the
        // texts; a text that didn't change sends no signal.
        macros.MacroTitle[m_slot]->setText(TitleText->text());
        macros.MacroContents[m_slot]->setText(contents);
        clearAndHide();
    });
}

void MorvaneMacroEditor::CancelCmd_Click()
{
    clearAndHide();
}

void MorvaneMacroEditor::clearAndHide()
{
    TitleText->clear();
    MacroEditor->clear();
    hide();
}

void MorvaneMacroEditor::InsertCmd_Click()
{
    common::trapErrors(QStringLiteral("MorvaneMacroEditor.InsertCmd_Click"), [this] {
        // No template is chosen, or the list is empty.
        if (MacroCombo->currentIndex() < 0)
            return;
        QTextCursor caret = MacroEditor->textCursor();
        caret.insertText(MacroCombo->currentText());
        // textCursor gives a copy: the insertion has already changed the text, but the visible
        // caret moves behind the command when the copy is set back.
        MacroEditor->setTextCursor(caret);
    });
}

// Only the operator closes the editor (the program's end destroys it through
// unload()): the close hides it and gives the keyboard back to the main window.
void MorvaneMacroEditor::closeEvent(QCloseEvent *event)
{
    // The boxes aren't cleared here, unlike on Cancel; EditMacro overwrites them at the next
    // opening.
    event->accept();
    common::trapErrors(QStringLiteral("MorvaneMacroEditor.Form_QueryUnload"), [] {
        shellLinks().restoreFocus();
    });
}

} // namespace macros
