#pragma once

#include "common/CharRing.h"

namespace psk {

// A PSK channel's received characters.
using CharRing = common::CharRing<quint8>;

} // namespace psk
