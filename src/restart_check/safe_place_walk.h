// The walk of the tool's place for the search of --safe-cuts: each line's
// block applied to the modal state and the tool's place, and, at each line
// where the tool is at clearance after a rapid (a candidate), where it is
// and the header's axis texts there. The search walks the modal state too,
// for the rules and the part after each candidate: the tool's place and the
// texts cost about as much again, and are walked on a thread of their own
// (SafePlaceStream).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "gcode/block_reader.h"
#include "gcode/modal_state.h"
#include "gcode/tool_position.h"
#include "restart_check/header_axis_texts.h"
#include "restart_check/program_flow.h"
#include "restart_check/restart_walk.h"
#include "split/split_state.h"
#include "textfile/line_view.h"

struct SafeCutSetup {
  const WalkSettings& settings;
  const gcode::ModalState& restart;      // after the whole header
  const gcode::ModalState& headerModes;  // the header's moves run under
  Number maxBlock;
  // Calls and jumps with the lines they land on: no cut between the two.
  const std::vector<FlowReference>& flow;
  // Lines 4 and 5 as the header replays them.
  std::string_view toolBlock;
  std::string_view spindleBlock;
};

// Where a candidate leaves the tool, and the header's axis texts there.
// Kept small: the walk writes one for each candidate into room the search
// last read on another core.
struct CandidatePlace {
  std::uint64_t line = 0;
  gcode::AxisPlaces position;
  std::array<AxisText, kAxisCount> texts;
  // Bit i set when texts[i] is a number text (gcode::IsNumberText), told by
  // the walk, which has time to spare, rather than by the search.
  std::uint8_t numberTexts = 0;
};

class SafePlaceWalk {
 public:
  explicit SafePlaceWalk(const SafeCutSetup& setup);

  // Follows `line`, read into `block`; true at a candidate, whose place it
  // gives `place`. `line` must stay valid until the input reuses its room,
  // which the input tells LineViews() first.
  bool Line(LineView line, const gcode::Block& block, CandidatePlace& place);

  // The keeper of the lines whose axis texts are not yet taken.
  LineViewKeeper& LineViews() { return axisTexts_; }

 private:
  bool AtClearance() const;

  const SafeCutSetup setup_;  // its references outlive the walk
  gcode::ModalState program_;
  gcode::ToolPosition position_;
  // The header's axis texts as the split's own tracking takes them, left
  // for later as the split leaves them: only a candidate needs them.
  HeaderAxisTexts axisTexts_;
  std::uint64_t number_ = 0;
};
