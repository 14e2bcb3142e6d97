#include "platform/DdeLinkEdit.h"

#include "platform/DdeLink.h"

#include <QLineEdit>
#include <limits>

namespace platform {

void attachLineEdit(DdeLink &link, QLineEdit *edit)
{
    if (!edit) {
        link.attachStore(nullptr, {}, {});
        return;
    }
    // The box holds the partner's value whole, however long.
    edit->setMaxLength(std::numeric_limits<int>::max());
    link.attachStore(
        edit, [edit] { return edit->text(); },
        [edit](const QString &text) { edit->setText(text); });
    QObject::connect(edit, &QLineEdit::textChanged, &link, &DdeLink::Change);
}

} // namespace platform
