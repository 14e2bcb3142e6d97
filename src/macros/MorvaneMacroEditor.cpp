#include "macros/MorvaneMacroEditor.h"

#include "common/SharedTypes.h"
#include "macros/MacroBankFile.h"
#include "macros/MacroSlots.h"
#include "macros/MorvaneMacros.h"
#include "mainwindow/ErrorTrap.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "mainwindow/MorvaneMain.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace macros {

MorvaneMacroEditor::MorvaneMacroEditor()
{
    setObjectName(QStringLiteral("MorvaneMacroEditor"));
    setWindowTitle(QStringLiteral("Macro Editor"));
    MacroCombo = new QComboBox(this);
    MacroEditor = new QPlainTextEdit(this);
    InsertCmd = new QPushButton(QStringLiteral("Insert"), this);
    TitleText = new QLineEdit(this);
    OKCmd = new QPushButton(QStringLiteral("OK"), this);
    CancelCmd = new QPushButton(QStringLiteral("Cancel"), this);
    CancelCmd->setToolTip(QStringLiteral("click to abandon changes"));
    auto *commands = new QHBoxLayout;
    commands->addWidget(TitleText);
    commands->addWidget(MacroCombo, 1);
    commands->addWidget(InsertCmd);
    commands->addWidget(OKCmd);
    commands->addWidget(CancelCmd);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(commands);
    layout->addWidget(MacroEditor, 1);
    connect(InsertCmd, &QPushButton::clicked, this, &MorvaneMacroEditor::InsertCmd_Click);
    connect(OKCmd, &QPushButton::clicked, this, &MorvaneMacroEditor::OKCmd_Click);
    connect(CancelCmd, &QPushButton::clicked, this, &MorvaneMacroEditor::CancelCmd_Click);
}

void MorvaneMacroEditor::EditMacro(qint16 index)
{
    if (index < 0 || index >= common::MacroSlot::kCount)
        return;
    MorvaneMacros &macros = MorvaneMacros::instance();
    static const char *const kStartup[] = {"PSK", "RTTY", "CW", "Phone"};
    if (index >= common::MacroSlot::kFirstStartup) {
        const QString mode =
            QString::fromLatin1(kStartup[index - common::MacroSlot::kFirstStartup]);
        setWindowTitle(QStringLiteral("Morvane %1 Startup Macro Editor").arg(mode));
        TitleText->setText(mode + QStringLiteral(" Startup"));
    } else {
        setWindowTitle(QStringLiteral("Morvane %1 Macro Editor").arg(MacroName(index)));
        TitleText->setText(macros.MacroTitle[index]->text());
    }
    MacroEditor->setPlainText(macros.MacroContents[index]->text());
    m_slot = index;
    show();
    setWindowState(windowState() & ~Qt::WindowMinimized);
}

void MorvaneMacroEditor::OKCmd_Click()
{
    mainwindow::trapErrors(QStringLiteral("MorvaneMacroEditor.OKCmd_Click"), [this] {
        // The text box makes a typed line break a lone LF; the program's
        // line break is CR LF.
        QString text = MacroEditor->toPlainText();
        text.replace(QChar(0x2029), QLatin1Char('\n'));
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        const QString contents = encodeContents(text);
        if (contents.size() > kMaxContentsLength) {
            platform::prompts().messageBox(
                QStringLiteral("Morvane"),
                QStringLiteral("The macro is longer than 32,767 characters; nothing was changed"),
                platform::Msg::OkOnly | platform::Msg::Exclamation);
            return;
        }
        MorvaneMacros &macros = MorvaneMacros::instance();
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
    mainwindow::trapErrors(QStringLiteral("MorvaneMacroEditor.InsertCmd_Click"), [this] {
        if (MacroCombo->currentIndex() < 0)
            return;
        QTextCursor caret = MacroEditor->textCursor();
        caret.insertText(MacroCombo->currentText());
        MacroEditor->setTextCursor(caret);
    });
}

// Only the operator closes the editor (the program's end destroys it through
// unload()): the close hides it and gives the keyboard back to the main window.
void MorvaneMacroEditor::closeEvent(QCloseEvent *event)
{
    event->accept();
    mainwindow::trapErrors(QStringLiteral("MorvaneMacroEditor.Form_QueryUnload"), [] {
        if (mainwindow::MorvaneMain *main = mainwindow::MorvaneMain::loaded())
            main->RestoreFocus();
    });
}

} // namespace macros
