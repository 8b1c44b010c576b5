#include "restart_check/look_ahead.h"

#include <algorithm>
#include <bit>
#include <string_view>

namespace {

using gcode::ModalState;

// Each rule whose state the part may set again, the setting that does it
// and the blocks that depend on it. A rule not listed (the header's own
// moves, a jump, a lost compensation, and the units and the work offset,
// which the header's own moves run under before the part can set them
// again) is never made a note. With no setting
// only a part without a move makes it one.
struct DemotableRule {
  std::string_view code;
  LookAhead::Setting setting;
  LookAhead::Use use;
};

constexpr LookAhead::Setting kNone = LookAhead::kSettingCount;

constexpr std::array kDemotableRules = {
    DemotableRule{"incremental", LookAhead::kDistance, LookAhead::kAnyMove},
    DemotableRule{"canned-cycle", LookAhead::kCycleEnd, LookAhead::kAnyMove},
    DemotableRule{"cutter-compensation", kNone, LookAhead::kNoUse},
    DemotableRule{"tool", LookAhead::kTool, LookAhead::kAnyMove},
    DemotableRule{"corrector", LookAhead::kCorrector, LookAhead::kAnyMove},
    // A spindle running through rapids cuts nothing: what it does matters
    // from the first move into the material.
    DemotableRule{"spindle", LookAhead::kSpindle, LookAhead::kFeedMove},
    DemotableRule{"spindle-speed", LookAhead::kSpeed, LookAhead::kSpindleUse},
    DemotableRule{"feed-mode", LookAhead::kFeedMode, LookAhead::kFeedMove},
    DemotableRule{"plane", LookAhead::kPlane, LookAhead::kAnyMove},
    DemotableRule{"extra-axis", kNone, LookAhead::kNoUse},
    DemotableRule{"coolant", LookAhead::kCoolant, LookAhead::kFeedMove},
};

bool IsCoolantOn(int code) { return code == 7 || code == 8; }
bool IsRunning(int code) { return code == 3 || code == 4; }

}  // namespace

LookAhead::BlockSeen LookAhead::See(const gcode::BlockEffect& effect, const ModalState& after,
                                    std::uint64_t line) {
  // Each setting is set again where the line the state keeps for its group
  // is this one.
  const auto bit = [](auto index, bool on) { return on ? std::uint32_t{1} << index : 0u; };
  BlockSeen block;
  block.settings =
      bit(kDistance, after.distance.line == line) |
      bit(kCycleEnd, after.cycle.line == line && after.cycle.code == 80) |
      // Only a change that loads a T of its own block: a bare M06 loads the
      // tool the restart selected, which is what the finding is about.
      bit(kTool, effect.toolChange && after.tool.line == line && after.selectedTool.line == line) |
      bit(kCorrector, after.corrector.line == line) | bit(kSpindle, after.spindle.line == line) |
      bit(kSpeed, after.speed.line == line) | bit(kFeedMode, after.feedMode.line == line) |
      bit(kPlane, after.plane.line == line) |
      bit(kCoolant, after.coolant.line == line && IsCoolantOn(after.coolant.code));
  block.uses =
      bit(kAnyMove, effect.moves) | bit(kFeedMove, effect.moves && (effect.feeds || effect.cycle)) |
      bit(kSpindleUse, IsRunning(after.spindle.code) && (effect.moves || effect.spindleStart));
  return block;
}

void LookAhead::Note(const BlockSeen& block) {
  if (Over()) return;
  ++blocks_;
  for (std::uint32_t settings = block.settings; settings != 0; settings &= settings - 1) {
    std::uint64_t& first = firstSet_[static_cast<std::size_t>(std::countr_zero(settings))];
    if (first == 0) first = blocks_;
  }
  for (std::uint32_t uses = block.uses; uses != 0; uses &= uses - 1) {
    std::uint64_t& first = firstUse_[static_cast<std::size_t>(std::countr_zero(uses))];
    if (first == 0) first = blocks_;
  }
}

bool LookAhead::MakesNote(const Finding& finding, bool partEnded) const {
  const auto rule = std::find_if(kDemotableRules.begin(), kDemotableRules.end(),
                                 [&](const DemotableRule& r) { return r.code == finding.code; });
  if (rule == kDemotableRules.end()) return false;
  if (partEnded && firstUse_[kAnyMove] == 0) return true;
  if (rule->setting == kNone) return false;
  const std::uint64_t set = firstSet_[rule->setting];
  const std::uint64_t use = firstUse_[rule->use];
  // Set again in or before the first block that uses it (a block's modes
  // come before its move), or the part ends unused.
  return set != 0 ? use == 0 || set <= use : partEnded && use == 0;
}

void LookAhead::Demote(std::vector<Finding>& findings, bool partEnded) const {
  for (Finding& finding : findings) {
    if (finding.level != FindingLevel::kNote && MakesNote(finding, partEnded)) {
      finding.level = FindingLevel::kNote;
    }
  }
}

bool LookAhead::LeavesOnlyNotes(const std::vector<Finding>& findings, bool partEnded) const {
  return std::all_of(findings.begin(), findings.end(), [&](const Finding& finding) {
    return finding.level == FindingLevel::kNote || MakesNote(finding, partEnded);
  });
}

bool NextPartCanSetAgain(std::string_view code) {
  const auto rule = std::find_if(kDemotableRules.begin(), kDemotableRules.end(),
                                 [&](const DemotableRule& r) { return r.code == code; });
  return rule != kDemotableRules.end() && rule->setting != kNone;
}

bool IsClean(const std::vector<Finding>& findings) {
  return std::all_of(findings.begin(), findings.end(),
                     [](const Finding& finding) { return finding.level == FindingLevel::kNote; });
}
