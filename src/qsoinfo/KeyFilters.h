#pragma once

#include <QtGlobal>

namespace qsoinfo {

// The character code of the upper-case form of a single-byte character;
// 0 (the key is dropped) when that form is no single-byte character.
qint16 CleanUpperAscii(qint16 KeyAscii);

} // namespace qsoinfo
