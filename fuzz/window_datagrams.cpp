// Datagrams arriving at a window endpoint: only 16 tagged bytes decode, and
// what decodes encodes back to the same bytes.
#include "platform/WindowMessages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<platform::WindowMessage> message = platform::decodeDatagram(data, size);
    if (!message)
        return 0;
    if (size != platform::kDatagramBytes) {
        std::fprintf(stderr, "window_datagrams: %zu bytes decoded\n", size);
        std::abort();
    }
    unsigned char again[platform::kDatagramBytes];
    platform::encodeDatagram(*message, again);
    if (std::memcmp(again, data, size) != 0) {
        std::fprintf(stderr, "window_datagrams: the message does not encode back\n");
        std::abort();
    }
    return 0;
}
