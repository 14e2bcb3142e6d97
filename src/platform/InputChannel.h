#pragma once

namespace platform {

// Which input channel reaches the reader; the numbers are those the settings
// files keep.
enum class InputChannel { Mono = 0, Left = 1, Right = 2 };

} // namespace platform
