#include "platform/LiteralText.h"

#include <QTextDocument>

namespace platform {

QString literalText(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    // The wrapper's own tag makes Qt read the whole as rich text, in which
    // the escaped characters stand for themselves; blanks keep their width.
    return QStringLiteral("<qt><span style=\"white-space:pre\">") + text.toHtmlEscaped()
           + QStringLiteral("</span></qt>");
}

} // namespace platform
