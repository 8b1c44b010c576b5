// Number to text: the exact decimal forms in which numbers reach the parts
// and the screen. Nothing here depends on the locale or the C library's
// printing.
#pragma once

#include <array>
#include <string_view>

#include "numtext/extended.h"
#include "numtext/text.h"
#include "run_control/run_time_error.h"

// The decimal text of x, beginning with its sign position (a blank, or "-"
// for a negative value): whole numbers below 2^52 with all their digits,
// everything else with 16 significant digits less trailing zeros, fixed from
// 0.1 up to 10^16 and in exponent form outside. An infinity or a NaN raises
// run-time error 6 at `where`.
Text NumberToText(Extended x, FailPlace where);

// Room for the text of a number: at most 25 bytes are written into it.
using NumberTextRoom = std::array<char, 32>;

// As NumberToText, without making a Text: the text is written into `room`
// and a view of it given, valid while the room is and until the room is
// used again. Error 6 as NumberToText.
std::string_view WriteNumberText(Extended x, NumberTextRoom& room, FailPlace where);

// NumberToText followed by one blank, as the screen and the error report show
// numbers.
Text NumberToPaddedText(Extended x, FailPlace where);
