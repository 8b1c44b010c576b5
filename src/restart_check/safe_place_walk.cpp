/*
 * Runs each block through the modal state, then the tool's place and the axis texts, and tests the
 * result for clearance; blocks must come in input order, as each builds on the state the earlier
 * ones left.
 */
#include "restart_check/safe_place_walk.h"

#include <cstddef>

SafePlaceWalk::SafePlaceWalk(const SafeCutSetup& setup)
    : setup_(setup), program_(setup.settings.startState) {}

bool SafePlaceWalk::AtClearance() const {
  // Strictly above: a Z equal to the clearance is no candidate.
  if (program_.lastMotionKind != 0 || !program_.position.zKnown ||
      program_.position.z.Value() <= setup_.settings.clearance) {
    return false;
  }
  // A plane other than the restart's is refused whatever follows.
  if (program_.plane.code != setup_.restart.plane.code) return false;
  return CrossedReference(setup_.flow, number_) == nullptr;
}

bool SafePlaceWalk::Line(LineView view, const gcode::Block& block, CandidatePlace& place) {
  ++number_;
  const gcode::BlockEffect effect = gcode::ApplyBlock(program_, block, number_);
  position_.Note(block, program_, effect, number_);
  axisTexts_.Note(view, block);
  if (!AtClearance()) return false;
  place.line = number_;
  place.position = position_.Axes();
  place.texts = axisTexts_.Texts();
  // Cleared first, since the caller reuses places; number texts at indices 0 and 1 alone give 3.
  place.numberTexts = 0;
  for (std::size_t axis = 0; axis < kAxisCount; ++axis) {
    if (gcode::IsNumberText(place.texts[axis].View())) place.numberTexts |= 1U << axis;
  }
  return true;
}
