#include "macros/RepeatMacroForm.h"

#include "common/Combos.h"
#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/WindowPlacement.h"
#include "macros/MacroPanel.h"
#include "macros/MacroShellLinks.h"
#include "mainwindow/Twips.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

namespace macros {

using mainwindow::twipsRect;

RepeatMacroForm::RepeatMacroForm()
{
    setObjectName(QStringLiteral("RepeatMacroForm"));
    setWindowTitle(QStringLiteral("Morvane Repeating Macro"));
    // A fixed border and a caption only: the operator ends it with Cancel.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(mainwindow::toPixels(2880), mainwindow::toPixels(585));
    Label1 = new QLabel(QStringLiteral("Reps remaining:"), this);
    Label1->setGeometry(twipsRect(120, 180, 1215, 255));
    RepsRemaining = new QLabel(this);
    RepsRemaining->setObjectName(QStringLiteral("RepsRemaining"));
    RepsRemaining->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    RepsRemaining->setGeometry(twipsRect(1320, 180, 255, 255));
    // A caption wider in this font than drawn pushes the count to its right.
    if (Label1->sizeHint().width() > Label1->width()) {
        Label1->resize(Label1->sizeHint().width(), Label1->height());
        RepsRemaining->move(Label1->geometry().right() + 3, RepsRemaining->y());
    }
    CancelCmd = new QPushButton(QStringLiteral("Cancel"), this);
    CancelCmd->setObjectName(QStringLiteral("CancelCmd"));
    CancelCmd->setGeometry(twipsRect(1920, 120, 855, 375));
    MacroRepeatTimer.setObjectName(QStringLiteral("MacroRepeatTimer"));
    MacroRepeatTimer.setSingleShot(true);
    connect(CancelCmd, &QPushButton::clicked, this, [this] { CancelCmd_Click(); });
    connect(&MacroRepeatTimer, &QTimer::timeout, this, [this] { MacroRepeatTimer_Timer(); });
}

void RepeatMacroForm::Form_Load()
{
    common::trapErrors(QStringLiteral("RepeatMacroForm.Form_Load"), [this] {
        common::Common::RestoreWindowPosition(this);
        common::Common::MakeTopMostZOrder(this);
    });
}

void RepeatMacroForm::Form_Unload()
{
    common::trapErrors(QStringLiteral("RepeatMacroForm.Form_Unload"),
                           [this] { common::Common::SaveWindowPosition(this); });
}

// The window manager's close is Cancel: the repetition must not go on
// without its window.
void RepeatMacroForm::closeEvent(QCloseEvent *event)
{
    event->ignore();
    CancelCmd_Click();
}

void RepeatMacroForm::CancelCmd_Click()
{
    common::trapErrors(QStringLiteral("RepeatMacroForm.CancelCmd_Click"), [this] {
        common::Common::DebugLog(QStringLiteral("RepeatMacroForm.CancelCmd_Click"));
        MacroRepeatTimer.stop();
        shellLinks().builtPanel()->TerminateRepeatMacro();
        shellLinks().restoreFocus();
        // Already closed when a repetition was active; closing again does nothing.
        closeWindow();
    });
}

// Hidden rather than destroyed: a close may come from the window's own button.
void RepeatMacroForm::closeWindow()
{
    if (!isVisible())
        return;
    common::Common::SaveWindowPosition(this);
    hide();
}

void RepeatMacroForm::MacroRepeatTimer_Timer()
{
    common::trapErrors(QStringLiteral("RepeatMacroForm.MacroRepeatTimer_Timer"), [this] {
        MacroRepeatTimer.stop();
        shellLinks().builtPanel()->ExecuteMacro(-1, 1);
    });
}

} // namespace macros
