#include "position/GPSSetup.h"

#include <gtest/gtest.h>
