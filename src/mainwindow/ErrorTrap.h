#pragma once

#include "common/ErrorTrap.h"

namespace mainwindow {

// Handlers trap their errors as every other operation does.
using common::trapErrors;

} // namespace mainwindow
