#pragma once

#include "console/run_time_error.h"
#include "numtext/extended.h"
#include "numtext/text.h"

// The decimal text of x, beginning with its sign position (a blank, or "-"
// for a negative value): whole numbers below 2^52 with all their digits,
// everything else with 16 significant digits less trailing zeros, fixed from
// 0.1 up to 10^16 and in exponent form outside. An infinity or a NaN raises
// run-time error 6 at `where`.
Text NumberToText(Extended x, FailPlace where);

// NumberToText followed by one blank, as the screen and the error report show
// numbers.
Text NumberToPaddedText(Extended x, FailPlace where);
