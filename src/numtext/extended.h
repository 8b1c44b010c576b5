// The double-extended format in which every expression is evaluated: IEEE 754
// with a 64-bit significand. Where long double is the x87 80-bit format it is
// the hardware type, unless the build chooses the software one
// (NCSPLIT_SOFT_EXTENDED=1); everywhere else it is the software type, which
// gives the same bits. The code calls the functions of the format by the names
// of hardware_extended.h and soft_extended.h, never those of <cmath>.
#pragma once

#include <limits>
#include <type_traits>

#include "numtext/hardware_extended.h"
#include "numtext/soft_extended.h"

inline constexpr bool kHardwareExtended =
    std::numeric_limits<long double>::digits == 64 && NCSPLIT_SOFT_EXTENDED == 0;

using Extended = std::conditional_t<kHardwareExtended, long double, SoftExtended>;

static_assert(std::numeric_limits<Extended>::digits == 64,
              "Extended must have a 64-bit significand (x87 double-extended)");
static_assert(std::numeric_limits<float>::digits == 24 && std::numeric_limits<float>::is_iec559,
              "Numbers are stored as IEEE 754 single precision");

// A Number held in a variable: IEEE 754 single precision.
using Number = float;
