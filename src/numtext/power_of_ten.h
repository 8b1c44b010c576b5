// Powers of ten in the double-extended format, for the conversions between
// numbers and their decimal texts.
#pragma once

#include <cstdint>

#include "numtext/extended.h"

// 10^n in the double-extended format: exact for 0 <= n <= 18, otherwise
// through log2 10 and 2^(f/2), with an error of a few units in the last
// place that grows with |n| from the rounding of n log2 10. The same bits on
// every platform: no step depends on a math library.
Extended PowerOfTen(std::int16_t n);

// The same steps in the hardware type (long double, meant where it is the
// x87 format) or the software one, so that a test can hold them together.
template <typename Format>
Format PowerOfTenIn(std::int16_t n);
