// Text: a byte string of 0 to 32767 bytes in code page 866. Positions count
// bytes from 1 where the system speaks of positions; in C++ code they are the
// usual 0-based std::string indexes.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "run_control/run_time_error.h"

using Text = std::string;

inline constexpr std::size_t kMaxTextLength = 32767;

// Joins the pieces into one Text; a result longer than kMaxTextLength raises
// run-time error 15 at `where`.
Text JoinText(std::initializer_list<std::string_view> pieces, FailPlace where);
