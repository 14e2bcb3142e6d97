#include "display/WordDelimiter.h"

namespace display {

bool isWordDelimiter(qint32 code)
{
    switch (code) {
    case ' ': case '.': case ':': case ',': case '+': case '-': case '_': case '>': case '<':
    case '=': case 10: case 13:
        return true;
    default:
        return false;
    }
}

} // namespace display
