// The double-extended format in which every expression is evaluated: IEEE 754
// with a 64-bit significand. On x86-64 this is the x87 80-bit long double; a
// platform without it needs an exact software type behind this same name.
#pragma once

#include <cfloat>
#include <limits>

using Extended = long double;

static_assert(std::numeric_limits<Extended>::digits == 64,
              "Extended must have a 64-bit significand (x87 double-extended)");
static_assert(std::numeric_limits<float>::digits == 24 && std::numeric_limits<float>::is_iec559,
              "Numbers are stored as IEEE 754 single precision");

// A Number held in a variable: IEEE 754 single precision.
using Number = float;
