// What two threads write lies in cache lines of their own: a line one
// thread writes while the other reads it goes back and forth between their
// cores at every write, which costs more than the work around it.
#pragma once

#include <cstddef>

// A cache line of the processors this runs on (x86-64 and AArch64 alike).
// std::hardware_destructive_interference_size would change with the tuning
// flags, and with it the layout of the types aligned to it.
inline constexpr std::size_t kCacheLineBytes = 64;
