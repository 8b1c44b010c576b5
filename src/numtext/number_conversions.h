// The other conversions of the Number type: the store that rounds an
// expression's double-extended value to a variable's single precision, the
// rounding to a 16-bit integer, and the floor. Each raises error 6 where its
// result does not fit.
#pragma once

#include <cstdint>

#include "numtext/extended.h"
#include "run_control/run_time_error.h"

// The single-precision value a variable receives, rounded to nearest, ties to
// even. A magnitude that rounds above the largest float raises error 6.
Number StoreNumber(Extended x, FailPlace where);

// x rounded to the nearest integer, ties to even; outside -32768..32767 raises
// error 6.
std::int16_t NumberToInteger(Extended x, FailPlace where);

// The largest whole number not above x, in the double-extended format.
Extended FloorNumber(Extended x);
