// Text to number: the value of the number a text begins with, in the
// double-extended format. The typed line limit, the digits of a program
// number and the header's Z text are read this way.
#pragma once

#include <cstddef>
#include <string_view>

#include "numtext/extended.h"

struct NumberScan {
  Extended value;     // 0 when the text holds no number or breaks a limit
  std::size_t taken;  // characters from the start of the text to the end of the number
};

// Reads the longest leading part of `text` that forms a number (decimal, or
// the & radix forms). Never fails.
NumberScan TextToNumber(std::string_view text);
