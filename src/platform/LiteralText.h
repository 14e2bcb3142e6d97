#pragma once

#include <QString>

namespace platform {

// Text from outside (a partner, a file) for a label's text or a tooltip,
// shown exactly as written: plain text as it stands, and text that Qt would
// take for rich text escaped inside a rich-text wrapper, so that no tag or
// entity of it takes effect.
QString literalText(const QString &text);

} // namespace platform
