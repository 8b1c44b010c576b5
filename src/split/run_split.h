// The splitting run: the whole work of the system between the process
// frame's start and its end.
#pragma once

#include "split/cut_policy.h"
#include "split/split_run.h"
#include "split/tracking.h"

// Runs the dialogue, the pre-scan and the copy pass on a fresh SplitState,
// with the input under file number 1 and the part being written under 2, and
// returns with every file closed after the closing screen. Every failure is
// a RunTimeError (53, 64, 76 opening the input; 6 for a limit beyond a
// Number; 55 when a part to be opened is the input; 61 and the device errors
// writing) or RunHalted (3 when a thousandth part would be needed, 130 on a
// break); files still open are then left to the frame to close. The
// tracking is left for later (TrackingMode::kLeftForLater).
void RunSplit(Console& console, FileTable& files);
// RunSplit that also closes a part wherever `cutPolicy` asks, after the
// line just copied; it raises what the policy raises.
void RunSplitWithCuts(Console& console, FileTable& files, CutPolicy& cutPolicy);

// RunSplit with the copy loop's tracking in `mode`: the tests run the same
// parts with each line tracked as it comes, the reference.
void RunSplitTracking(Console& console, FileTable& files, TrackingMode mode);

// Opens the input, counts its lines into inputLineCount, keeps the first six
// in leadLines, and closes every file again.
void CountInputLines(SplitRun& run);
