// A double-extended value written out exactly, for failure messages.
#pragma once

#include <sstream>
#include <string>

#include "numtext/extended.h"

inline std::string Hex(Extended x) {
  std::ostringstream out;
  out << std::hexfloat << x;
  return out.str();
}
