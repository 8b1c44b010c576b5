// Block renumbering: every copied line gets a fresh N number in front.
#pragma once

#include "split/split_state.h"

// Reads currentLine, blockNumber and linesCopied; sets blockRest and
// outputLine. A line that holds a capital N anywhere loses its first byte and
// up to seven digits after it; blockRest is what is left, or the whole line
// when it holds no N. outputLine is the N word ("N" and the number text of
// blockNumber) followed by blockRest, except for the first two lines of the
// run (linesCopied below 2), which are written unchanged. A line of the single letter N gives an empty
// blockRest. Raises no error.
void RenumberBlock(SplitState& state);
