// Number texts from settings, partners and the keyboard.
#include "platform/Numbers.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data),
                                           static_cast<qsizetype>(size));
    (void)platform::textToInt32(text);
    return 0;
}
