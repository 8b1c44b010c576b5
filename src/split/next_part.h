// Changing parts: closing the full part and opening the next one.
#pragma once

#include <string_view>

#include "numtext/text.h"
#include "split/cut_policy.h"
#include "split/split_run.h"

// The last part number whose name is distinct: from 1000 on the three-
// character suffix would repeat the name of an earlier part.
inline constexpr int kLastPartNumber = 999;

// Exit status of a run stopped because it would need a part after
// kLastPartNumber.
inline constexpr int kPartLimitExitStatus = 3;

// The three-character suffix of part `partNumber`'s name: its digits
// followed by hyphens, cut to three characters (1--, 10-, 100).
Text PartSuffix(Number partNumber);

// "NUM_____." followed by the suffix.
Text PartFileName(std::string_view partSuffix);

// Writes the trailer into the open part, closes it, announces it, and opens
// the part with the next number (emptying a file of that name) with its
// header; blockNumber restarts at 8. With `header`, that header and its
// retract in place of the fixed ones, and blockNumber restarts at its first
// block number. After part 999 it opens nothing: it shows that the names
// have run out and raises RunHalted(3). Raises the file layer's errors of
// closing, opening and writing (55 when the next part is the input file
// itself).
void StartNextPart(SplitRun& run, const PolicyHeader* header = nullptr);
