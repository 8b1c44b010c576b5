// The names that denote a device rather than a file.
#pragma once

#include <string_view>

enum class Device {
  kNone,         // an ordinary file name
  kNull,         // "NULL:": an empty input, and an output that keeps nothing
  kUnsupported,  // "KYBD:", "SCRN:", "LPT1:" to "LPT3:", "COM1:", "COM2:"
};

// Which device a name denotes: its first five characters, in any case, are
// one of the eight device names (the colon included); whatever follows them
// does not matter.
Device DeviceForName(std::string_view name);
