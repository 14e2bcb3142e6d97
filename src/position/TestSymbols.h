#pragma once

#include "platform/Numbers.h"

namespace position::testing {

// The two decimal conventions the tests switch between.
inline const platform::NumberSymbols kPoint{".", ","};
inline const platform::NumberSymbols kComma{",", "."};

} // namespace position::testing
