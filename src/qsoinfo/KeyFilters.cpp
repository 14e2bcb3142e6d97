/*
 * Upper-cases one key code, giving 0 when the code or its upper-case form falls outside 0 to 255.
 */
#include "qsoinfo/KeyFilters.h"

#include <QChar>

namespace qsoinfo {

qint16 CleanUpperAscii(qint16 KeyAscii)
{
    if (KeyAscii < 0 || KeyAscii > 255)
        return 0;
    const char32_t upper = QChar::toUpper(char32_t(KeyAscii));
    // ÿ is 255, but its upper-case form is code 376, so that key gives 0.
    return upper <= 255 ? qint16(upper) : qint16(0);
}

} // namespace qsoinfo
