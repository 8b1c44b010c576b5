// The program's path seen from above, kept for the picture of the cuts as
// the walk goes from block to block, and whether the tool's place in X and
// Y is known: before the first absolute X and the first absolute Y the
// program has not said where the tool starts, so no move is drawn from it.
#pragma once

#include "gcode/block_reader.h"
#include "gcode/modal_state.h"
#include "restart_check/check_report.h"

class PathRecorder {
 public:
  // `keepPath`: moves are kept in the report's path (at most kMaxPathMoves).
  explicit PathRecorder(bool keepPath) : keepPath_(keepPath) {}

  // Before `block` is applied to `state`.
  void Before(const gcode::ModalState& state);
  // After `block` was applied to `state` with `effect`: keeps its move when
  // it has one whose start and end are known.
  void After(const gcode::ModalState& state, const gcode::Block& block,
             const gcode::BlockEffect& effect, CheckReport& report);

  // Whether the program has given the tool's place in X and in Y.
  bool PlaceKnown() const { return xKnown_ && yKnown_; }

 private:
  bool keepPath_;
  bool xKnown_ = false;
  bool yKnown_ = false;
  bool fromKnown_ = false;
  double fromX_ = 0;
  double fromY_ = 0;
};
