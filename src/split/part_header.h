// The trailer that ends every part but the last, and the restart header that
// begins every part but the first. Both write whole lines to the part open
// under kPartFile; a failed write raises the file layer's error.
#pragma once

#include <string_view>

#include "numtext/text.h"
#include "split/cut_policy.h"
#include "split/split_run.h"
#include "split/split_state.h"

// The retract of the fixed trailer.
inline constexpr std::string_view kFixedRetractWords = "G00Z50.";

// Writes "N<b>" and `retractWords` (the fixed "G00Z50." unless a policy
// gives its own), then "N<b+1>M02", b being blockNumber. Changes nothing in
// the state.
void WritePartTrailer(SplitRun& run, std::string_view retractWords = kFixedRetractWords);

// The set-up blocks every header replays: input lines 4 and 5.
enum class SetUpLine { kToolChange, kSpindleStart };

// The header's line for a set-up block, "N2" or "N3" in place of the lead
// line's own N word: what the renumbering leaves of the line (its blanks,
// N and up to seven digits go when it begins with them), behind its
// block-delete slash, if any. Reads leadLines only.
Text HeaderSetUpLine(const SplitState& state, SetUpLine line);

// Advances programNumber by one and writes the nine header lines: START, the
// "%" line, N1D1, the set-up lines N2 and N3 (HeaderSetUpLine), the move to
// X0 Y0, the move over the last X and Y, the approach to 20 above the last
// Z, and the feed down to that Z. With `header`, START, the "%" line and
// that header's lines.
void WritePartHeader(SplitRun& run, const PolicyHeader* header = nullptr);
