#include "platform/DdeLinkEdit.h"

#include "platform/DdeLink.h"

#include <QLineEdit>

namespace platform {

void attachLineEdit(DdeLink &link, QLineEdit *edit)
{
    if (!edit) {
        link.attachStore(nullptr, {}, {});
        return;
    }
    link.attachStore(
        edit, [edit] { return edit->text(); },
        [edit](const QString &text) { edit->setText(text); });
    QObject::connect(edit, &QLineEdit::textChanged, &link, &DdeLink::Change);
}

} // namespace platform
