// What a whole run must leave behind for given input lines and a typed line
// limit, worked out here from the rules of the run (part sizes, the first two
// lines unchanged, renumbering, the program number and axis tracking, header
// and trailer) without the splitting code. The fuzz target compares the real
// run with it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "numtext/text.h"

struct ExpectedRun {
  enum class End {
    kNormal,        // the closing screen, every file closed
    kRunTimeError,  // `number` is the error number
    kHalted,        // `number` is the exit status (a thousandth part needed)
  };
  End end = End::kNormal;
  int number = 0;
  // The bytes of each part, the first part first; a part that exists holds
  // exactly these bytes, lines ended by CR LF.
  std::vector<std::string> parts;
};

// `inputLines` are the lines the input delivers, `typedLimit` the line typed
// at the limit prompt (characters 32 to 126 only).
ExpectedRun ModelSplitRun(const std::vector<Text>& inputLines, std::string_view typedLimit);

// "NUM_____." and the three-character suffix of part `partNumber` (1..999).
std::string PartName(int partNumber);
