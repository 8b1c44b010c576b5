// The trailer that ends every part but the last, and the restart header that
// begins every part but the first. Both write whole lines to the part open
// under kPartFile; a failed write raises the file layer's error.
#pragma once

#include "split/split_run.h"

// Writes "N<b>G00Z50." and "N<b+1>M02", b being blockNumber. Changes nothing
// in the state.
void WritePartTrailer(SplitRun& run);

// Advances programNumber by one and writes the nine header lines: START, the
// "%" line, N1D1, input lines 4 and 5 with their N words stripped as N2 and
// N3, the move to X0 Y0, the move over the last X and Y, the approach to 20
// above the last Z, and the feed down to that Z. Leaves currentLine,
// blockRest and outputLine overwritten.
void WritePartHeader(SplitRun& run);
