#include "restart_check/safe_place_finder.h"

#include <algorithm>
#include <cmath>

#include "restart_check/cut_judge.h"
#include "split/next_part.h"
#include "split/tracking.h"

namespace {

// The input lines a part may hold under the limit: the first part M + 2,
// every later one M - 7 (nine header lines fewer), and never less than one.
std::uint64_t CapacityOf(double lines) {
  if (lines < 1) return 1;
  if (lines > 1e18) return std::uint64_t{1} << 60;
  return static_cast<std::uint64_t>(lines);
}

// The candidates waiting for their part's first cut into the material, at
// most; the oldest is refused when one more comes, as a program that long
// without a cut has later places to offer.
constexpr std::size_t kMaxPending = 64;

}  // namespace

SafePlaceFinder::SafePlaceFinder(const SafeCutSetup& setup)
    : setup_(setup), program_(setup.settings.startState) {
  const double m = std::floor(static_cast<double>(setup.maxBlock));
  firstCapacity_ = CapacityOf(m + 2);
  laterCapacity_ = CapacityOf(m - 7);
  capacity_ = firstCapacity_;
}

bool SafePlaceFinder::Full() const { return cutLines_.size() >= kLastPartNumber; }

bool SafePlaceFinder::MayBeSafe() const {
  if (program_.lastMotionKind != 0 || !program_.position.zKnown ||
      program_.position.z.Value() <= setup_.settings.clearance) {
    return false;
  }
  // A plane other than the restart's is refused whatever follows.
  if (program_.plane.code != setup_.restart.plane.code) return false;
  return CrossedReference(setup_.flow, number_) == nullptr;
}

bool SafePlaceFinder::Clean(const Candidate& candidate, bool partEnded) const {
  return IsClean(JudgeCut(CutScene{candidate.program, candidate.position, setup_.restart,
                                   setup_.headerModes, candidate.next, candidate.lookAhead,
                                   candidate.header, setup_.settings.clearance, partEnded}));
}

void SafePlaceFinder::ResolvePending(bool partEnded) {
  for (const Candidate& candidate : pending_) {
    if (!Clean(candidate, partEnded)) continue;
    safe_.push_back(candidate.line);
    // Of the places at or before the limit's cut only the latest is wanted.
    while (safe_.size() >= 2 && safe_[1] <= partStart_ + capacity_ - 1) safe_.pop_front();
  }
  pending_.clear();
}

void SafePlaceFinder::Line(LineView view) {
  ++number_;
  gcode::ReadBlockReadingPast(view, block_);
  const gcode::BlockEffect effect = gcode::ApplyBlock(program_, block_, number_);
  position_.Note(block_, program_, effect, number_);
  tracked_.currentLine = view.Bytes();
  ScanAxisWords(tracked_);
  if (effect.flowCode != 0 && references_.size() < kMaxFollowedReferences) {
    if (const std::optional<double> target = NamedBlock(block_)) {
      references_.push_back({number_, *target});
    }
  }
  // The line belongs to the part after every candidate still waiting; they
  // all wait for the same block, the first that cuts into the material.
  for (Candidate& candidate : pending_) {
    NoteNextPartBlock(candidate.next, effect, program_, number_);
    candidate.lookAhead.Note(effect, program_, number_);
  }
  if (!pending_.empty() && pending_.front().lookAhead.Settled()) ResolvePending(false);
  if (MayBeSafe()) {
    if (pending_.size() == kMaxPending) pending_.pop_front();
    const std::array<AxisText, kAxisCount>& texts = tracked_.axisText;
    pending_.push_back(
        Candidate{number_,
                  program_,
                  position_,
                  HeaderTexts{std::string(texts[0].View()), std::string(texts[1].View()),
                              std::string(texts[2].View()), ""},
                  {},
                  {}});
  }
  Decide();
}

void SafePlaceFinder::End() {
  ResolvePending(true);
  Decide();
}

void SafePlaceFinder::Decide() {
  while (!Full()) {
    const std::uint64_t limitLine = partStart_ + capacity_ - 1;
    if (number_ < limitLine) return;
    // A candidate at or before the limit's cut is judged first.
    if (!pending_.empty() && pending_.front().line <= limitLine) return;
    std::uint64_t cut = limitLine;
    bool safePoint = false;
    for (auto it = safe_.rbegin(); it != safe_.rend(); ++it) {
      if (*it <= limitLine && *it >= partStart_) {
        cut = *it;
        safePoint = true;
        break;
      }
    }
    cutLines_.push_back(cut);
    if (!safePoint) partsCutAtTheLimit_.push_back(cutLines_.size());
    partStart_ = cut + 1;
    capacity_ = laterCapacity_;
    while (!safe_.empty() && safe_.front() <= cut) safe_.pop_front();
  }
}
