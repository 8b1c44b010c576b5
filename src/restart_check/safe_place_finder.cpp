#include "restart_check/safe_place_finder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "restart_check/header_position.h"
#include "split/next_part.h"

namespace {

using gcode::ModalState;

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

ModalState HeaderRestartState(const ModalState& partStart, std::string_view toolBlock,
                              std::string_view spindleBlock) {
  ModalState restart = partStart;
  gcode::Block block;
  const std::string_view lines[] = {"N1D1",        toolBlock,   spindleBlock,
                                    "N4G00X0.Y0.", "N6G01F200", "N7F100"};
  for (const std::string_view line : lines) {
    gcode::ReadBlock(line, block);
    gcode::ApplyBlock(restart, block, gcode::kStartStateLine);
  }
  return restart;
}

const ModalState& SafePlaceFinder::RestartHere() {
  const std::pair<std::uint64_t, std::uint64_t> tools{program_.tool.line,
                                                      program_.selectedTool.line};
  if (!restartKnown_ || tools != restartTools_) {
    restartHere_ = HeaderRestartState(gcode::PartStartState(setup_.settings.startState, program_),
                                      setup_.toolBlock, setup_.spindleBlock);
    restartTools_ = tools;
    restartKnown_ = true;
  }
  return restartHere_;
}

SafePlaceFinder::SafePlaceFinder(const SafeCutSetup& setup)
    : setup_(setup), restartFeed_(setup.restart.feed.Value()), program_(setup.settings.startState) {
  const double m = std::floor(static_cast<double>(setup.maxBlock));
  firstCapacity_ = CapacityOf(m + 2);
  laterCapacity_ = CapacityOf(m - 7);
  capacity_ = firstCapacity_;
}

bool SafePlaceFinder::RapidOpen() {
  // As the rapid-as-feed rule sees it: a rapid in force, no drilling cycle,
  // and a restart that leaves another motion.
  const int cycle = program_.cycle.code;
  return program_.motion.code == 0 && !(cycle >= 81 && cycle <= 89) &&
         RestartHere().motion.code != 0;
}

bool SafePlaceFinder::Full() const { return cutLines_.size() >= kLastPartNumber; }

std::optional<bool> SafePlaceFinder::Verdict(const Candidate& candidate, bool partEnded) const {
  const NextPartStart& next = candidate.next;
  const bool feedDecided = !candidate.feedOpen || next.firstFeedSeen;
  const bool rapidDecided = !candidate.rapidOpen || next.firstMotionSeen;
  if (!partEnded && !(candidate.lookAhead.Settled() && feedDecided && rapidDecided)) {
    return std::nullopt;
  }
  const bool feedFires = candidate.feedOpen && next.firstFeedSeen && !next.firstFeedHasFeed;
  const bool rapidFires =
      candidate.rapidOpen && next.firstMotionSeen && !next.firstMotionHasMotionWord;
  return !feedFires && !rapidFires &&
         candidate.lookAhead.LeavesOnlyNotes(*candidate.stateFindings, partEnded);
}

void SafePlaceFinder::AddSafe(std::uint64_t line) {
  // A place clean at once may come before an earlier one that waited for
  // the part after it.
  safe_.insert(std::upper_bound(safe_.begin(), safe_.end(), line), line);
  // Of the places at or before the limit's cut only the latest is wanted.
  while (safe_.size() >= 2 && safe_[1] <= partStart_ + capacity_ - 1) safe_.pop_front();
}

SafePlaceFinder::FirstLook SafePlaceFinder::LookAtCandidate(const CandidatePlace& place) {
  const HeaderTexts header{std::string(place.texts[0].View()), std::string(place.texts[1].View()),
                           std::string(place.texts[2].View()), ""};
  // The header's own moves and place are never made notes.
  if (!HeaderPositionFindings(
           HeaderPositionCut{program_, place.position, setup_.headerModes, header})
           .empty()) {
    return FirstLook::kNeverClean;
  }
  const ModalState& p = program_;
  const std::uint64_t textsAreNumbers = place.numberTexts;
  // Every motion word ends a drilling cycle again, so the cycle's line moves
  // on nearly every block; only a cycle in force is looked at.
  const std::uint64_t cycleLine = gcode::IsCycle(p.cycle.code) ? p.cycle.line : 0;
  const std::array<std::uint64_t, 15> key = {
      p.distance.line,  p.units.line,   cycleLine,       p.compensation.line, p.tool.line,
      p.corrector.line, p.spindle.line, p.speed.line,    p.feedMode.line,     p.workOffset.line,
      p.plane.line,     p.coolant.line, p.extraAxisLine, textsAreNumbers,     p.selectedTool.line};
  // The feed rule waits for the next part's first feed move, unless the
  // restart's feed is the program's.
  const gcode::ValueSetting& feed = p.feed;
  if (feed.set && (!feedValueKnown_ || feed.line != feedValueLine_)) {
    feedValue_ = feed.Value();
    feedValueLine_ = feed.line;
    feedValueKnown_ = true;
  }
  feedOpen_ = feed.set && !(setup_.restart.feed.set && feedValue_ == restartFeed_);
  if (stateAsked_ && key == stateKey_) {
    return stateLook_ == FirstLook::kCleanNow && feedOpen_ ? FirstLook::kWaits : stateLook_;
  }
  // Over the state alone no rule that needs the next part fires: an arc or
  // another plane is never in force at a candidate, and the feed rule is
  // kept open above.
  const NextPartStart noNextPart;
  auto findings = std::make_shared<std::vector<Finding>>(
      CheckCut(CutContext{p, RestartHere(), noNextPart, header, setup_.settings.clearance}));
  stateLook_ = findings->empty() ? FirstLook::kCleanNow : FirstLook::kWaits;
  for (const Finding& finding : *findings) {
    if (finding.level != FindingLevel::kNote && !NextPartCanSetAgain(finding.code)) {
      stateLook_ = FirstLook::kNeverClean;
    }
  }
  stateFindings_ = std::move(findings);
  stateKey_ = key;
  stateAsked_ = true;
  return stateLook_ == FirstLook::kCleanNow && feedOpen_ ? FirstLook::kWaits : stateLook_;
}

void SafePlaceFinder::Line(const gcode::Block& block, const CandidatePlace* place) {
  ++number_;
  const gcode::BlockEffect effect = gcode::ApplyBlock(program_, block, number_);
  if (effect.flowCode != 0 && references_.size() < kMaxFollowedReferences) {
    if (const std::optional<double> target = NamedBlock(block)) {
      references_.push_back({number_, *target});
    }
  }
  // The line belongs to the part after every candidate still waiting.
  const LookAhead::BlockSeen seen =
      pending_.empty() ? LookAhead::BlockSeen{} : LookAhead::See(effect, program_, number_);
  for (auto it = pending_.begin(); it != pending_.end();) {
    NoteNextPartBlock(it->next, effect, program_, number_);
    it->lookAhead.Note(seen);
    const std::optional<bool> clean = Verdict(*it, false);
    if (!clean) {
      ++it;
      continue;
    }
    if (*clean) AddSafe(it->line);
    it = pending_.erase(it);
  }
  if (place != nullptr) {
    switch (LookAtCandidate(*place)) {
      case FirstLook::kNeverClean:
        break;
      case FirstLook::kCleanNow:
        if (!RapidOpen()) {
          AddSafe(number_);
          break;
        }
        [[fallthrough]];
      case FirstLook::kWaits:
        if (pending_.size() == kMaxPending) pending_.pop_front();
        pending_.push_back(Candidate{number_, stateFindings_, feedOpen_, RapidOpen(), {}, {}});
        break;
    }
  }
  // Most lines come before the part's limit, where nothing is decided.
  if (number_ >= partStart_ + capacity_) Decide();
}

void SafePlaceFinder::End() {
  for (const Candidate& candidate : pending_) {
    if (Verdict(candidate, true).value_or(false)) AddSafe(candidate.line);
  }
  pending_.clear();
  Decide();
}

void SafePlaceFinder::Decide() {
  while (!Full()) {
    // A part is cut once a line comes that it cannot hold: the input that
    // ends with a full part ends with it, uncut.
    const std::uint64_t limitLine = partStart_ + capacity_ - 1;
    if (number_ <= limitLine) return;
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
