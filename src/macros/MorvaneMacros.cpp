#include "macros/MorvaneMacros.h"

#include "platform/CallJournal.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace macros {

MorvaneMacros::MorvaneMacros()
{
    setObjectName(QStringLiteral("MorvaneMacros"));
    BankSel[1] = new QRadioButton(this);
    BankSel[2] = new QRadioButton(this);
    for (QPlainTextEdit *&slot : MacroContents)
        slot = new QPlainTextEdit(this);
    PSKStartupMacroCheck = new QCheckBox(QStringLiteral("PSK startup macro"), this);
}

void MorvaneMacros::UpdateMacroFrameCaption(qint16 bank)
{
    platform::CallJournal::Record("MorvaneMacros.UpdateMacroFrameCaption", {QString::number(bank)});
}

QString MorvaneMacros::ExpandMacroContents(bool ExecuteActions, qint16 MacroNumber,
                                          const QString &theInput)
{
    platform::CallJournal::Record("MorvaneMacros.ExpandMacroContents",
                                  {platform::CallJournal::Flag(ExecuteActions),
                                   QString::number(MacroNumber),
                                   platform::CallJournal::Quote(theInput)});
    return {};
}

} // namespace macros
