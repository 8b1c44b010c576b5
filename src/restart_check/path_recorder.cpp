#include "restart_check/path_recorder.h"

namespace {

constexpr int kInchUnits = 70;
constexpr int kAbsoluteDistance = 90;
constexpr int kClockwiseArc = 2;
constexpr int kPlaneXY = 17;

}  // namespace

void PathRecorder::Before(const gcode::ModalState& state) {
  fromKnown_ = PlaceKnown();
  if (!keepPath_) return;
  fromX_ = state.position.x.Value();
  fromY_ = state.position.y.Value();
}

void PathRecorder::After(const gcode::ModalState& state, const gcode::Block& block,
                         const gcode::BlockEffect& effect, CheckReport& report) {
  if (!effect.moves) return;
  // An increment from a place not known leaves the place unknown.
  if (!PlaceKnown() && state.distance.code == kAbsoluteDistance) {
    xKnown_ = xKnown_ || block.Has('X');
    yKnown_ = yKnown_ || block.Has('Y');
  }
  if (!keepPath_ || !fromKnown_) return;
  if (report.path.size() >= kMaxPathMoves) {
    report.pathShortened = true;
    return;
  }
  // An arc's centre is given by I and J relative to its start; an arc in
  // another plane, or one given by its radius, is drawn as the chord.
  PathMove move{effect.feeds ? PathMove::Kind::kFeed : PathMove::Kind::kRapid, fromX_, fromY_,
                state.position.x.Value(), state.position.y.Value()};
  move.inch = state.units.code == kInchUnits;
  const gcode::Word* i = block.Find('I');
  const gcode::Word* j = block.Find('J');
  if (effect.arc && state.plane.code == kPlaneXY && (i != nullptr || j != nullptr)) {
    move.kind = state.motion.code == kClockwiseArc ? PathMove::Kind::kClockwiseArc
                                                   : PathMove::Kind::kCounterClockwiseArc;
    move.centreX = fromX_ + (i != nullptr ? gcode::NumberValue(i->text) : 0);
    move.centreY = fromY_ + (j != nullptr ? gcode::NumberValue(j->text) : 0);
  }
  report.path.push_back(move);
}
