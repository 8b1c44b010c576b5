// Where the split cuts a program that only the limit cuts, worked out from
// the typed limit alone. The check's walk starts on these cuts while the
// plan still counts the input's lines, and holds them to the plan's own as
// the plan tells them: a guess that proves wrong costs a second walk, never
// a different report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

struct CutGuess {
  std::uint64_t firstCut = 0;   // the line the first cut follows
  std::uint64_t partLines = 0;  // the input lines of each part after the first
  std::size_t cuts = 0;         // at most: one for each part after the first

  // The line cut `index` (0-based, below `cuts`) follows.
  std::uint64_t CutLine(std::size_t index) const { return firstCut + index * partLines; }
};

// The cuts at a limit typed as plain digits, from 13 (the smallest whose
// parts after the first hold a line) to 9999999; nothing for any other text.
std::optional<CutGuess> GuessCuts(std::string_view limit);
