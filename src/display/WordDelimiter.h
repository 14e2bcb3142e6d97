#pragma once

#include <QtGlobal>

namespace display {

// The word delimiters of the capture: blank . : , + - _ > < = LF CR.
bool isWordDelimiter(qint32 code);

} // namespace display
