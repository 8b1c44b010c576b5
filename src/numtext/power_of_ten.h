// Powers of ten in the double-extended format, for the conversions between
// numbers and their decimal texts.
#pragma once

#include <cstdint>

#include "numtext/extended.h"

// 10^n in the double-extended format: exact for 0 <= n <= 18, otherwise
// through log2 10 and exp2, a few units in the last place off.
Extended PowerOfTen(std::int16_t n);
