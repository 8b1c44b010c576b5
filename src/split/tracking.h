// Program-number and axis tracking: what the restart header of a later part
// needs to know about the program copied so far.
#pragma once

#include <cstddef>

#include "split/split_state.h"

// Reads currentLine. When it holds a "%", sets programNumber to the value of
// the up to seven digits right after the first "%"; no digit there (a "%"
// followed by another byte, or ending the line) gives 0. Raises no error
// (the store of at most seven digits cannot overflow).
void ScanProgramNumber(SplitState& state);

// Reads currentLine. For X, Y and Z in that order, runs ReadAxisValue at the
// first occurrence of that capital letter, if any; later occurrences are
// never looked at. Raises no error.
void ScanAxisWords(SplitState& state);

// axis: 0 for X, 1 for Y, 2 for Z; letterIndex: the 0-based index of that
// letter in currentLine. When the byte after the letter is a value byte
// (+ , - . / or a digit), sets axisText[axis] to the run of up to nine value
// bytes that starts there, unchanged; otherwise leaves it as it was.
void ReadAxisValue(SplitState& state, std::size_t axis, std::size_t letterIndex);

// Sets programNumber and axisText as ScanProgramNumber and ScanAxisWords run
// on every line left by TrackLater, in the order they came, would have set
// them, and forgets those lines; currentLine is as it was. Raises no error.
void CatchUpTracking(SplitState& state);

// Leaves the tracking of currentLine (ScanProgramNumber, then ScanAxisWords)
// for CatchUpTracking to do. currentLine must be a line view of the file
// layer, with kLineViewSlack readable bytes after it, valid until then.
// With every place for such lines taken, catches up first. Raises no error.
// Inline, as the copy loop runs it for every line it has just stored in
// currentLine; the view is taken apart into its pointer and length, which
// the compiler then has at hand, instead of being read back whole from the
// two halves just stored, which would stall.
inline void TrackLater(SplitState& state) {
  if (state.untrackedLineCount == state.untrackedLines.size()) CatchUpTracking(state);
  state.untrackedLines[state.untrackedLineCount++] =
      std::string_view(state.currentLine.data(), state.currentLine.size());
}
