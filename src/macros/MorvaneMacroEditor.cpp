#include "macros/MorvaneMacroEditor.h"

#include "mainwindow/ErrorTrap.h"
#include "mainwindow/MorvaneMain.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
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
    auto *commands = new QHBoxLayout;
    commands->addWidget(MacroCombo, 1);
    commands->addWidget(InsertCmd);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(commands);
    layout->addWidget(MacroEditor, 1);
    connect(InsertCmd, &QPushButton::clicked, this, &MorvaneMacroEditor::InsertCmd_Click);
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
