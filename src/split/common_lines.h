// The copy loop's steps for a whole run of common lines at a time: most
// lines of a program are read, renumbered and written the same plain way,
// and taken together they need neither the loop's tests nor its stores for
// each of them.
#pragma once

#include <cstdint>

#include "split/renumber.h"
#include "split/split_state.h"
#include "split/tracking.h"
#include "textfile/input_file.h"
#include "textfile/output_file.h"

// Copies the common lines that come next in `input` to `part`, each as the
// copy loop's steps would copy it in the run's mode (tracking left for
// later): noted, renumbered, written and counted, with the state's fields
// set as the last line's steps set them. Common here are the lines the
// input hands out inside its block (InputFile::TakeLinesInsideBlock) and
// RestBehindFreshNumber renumbers, from the third line of the run on, while
// they fit the part's buffer and keep both counters below 2^24, where
// moving them on by one is exact, and at most `mostLines` of them. None of
// these steps can fail, so none is taken at its fail place. Gives true when
// the last line copied filled the part (the loop then opens the next part
// before its next line).
bool CopyCommonLines(InputFile& input, OutputFile& part, SplitState& state, Tracking& tracking,
                     NumberWords& words, std::uint64_t mostLines);

// The first block number from 1 on that a part whose largest block number is
// `maxBlock` cannot hold (maxBlock < number, as the copy loop compares them),
// for the numbers below 2^24; 2^24 when none below it is past maxBlock.
std::int32_t FirstNumberPast(Number maxBlock);
