#include "restart_check/look_ahead.h"

#include <algorithm>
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

// Whether the block of `line` set the setting, read from the lines the
// state keeps for each of its groups.
bool SetsAgain(LookAhead::Setting setting, const gcode::BlockEffect& effect,
               const ModalState& after, std::uint64_t line) {
  switch (setting) {
    case LookAhead::kDistance:
      return after.distance.line == line;
    case LookAhead::kCycleEnd:
      return after.cycle.line == line && after.cycle.code == 80;
    case LookAhead::kTool:
      // Only a change that loads a T of its own block: a bare M06 loads the
      // tool the restart selected, which is what the finding is about.
      return effect.toolChange && after.tool.line == line && after.selectedTool.line == line;
    case LookAhead::kCorrector:
      return after.corrector.line == line;
    case LookAhead::kSpindle:
      return after.spindle.line == line;
    case LookAhead::kSpeed:
      return after.speed.line == line;
    case LookAhead::kFeedMode:
      return after.feedMode.line == line;
    case LookAhead::kPlane:
      return after.plane.line == line;
    case LookAhead::kCoolant:
      return after.coolant.line == line && IsCoolantOn(after.coolant.code);
    case LookAhead::kSettingCount:
      break;
  }
  return false;
}

}  // namespace

void LookAhead::Note(const gcode::BlockEffect& effect, const ModalState& after,
                     std::uint64_t line) {
  // Once every kind of use is seen, a setting seen later comes after its
  // use and changes no verdict: the rest of a long part costs nothing.
  if (firstUse_[kAnyMove] != 0 && firstUse_[kFeedMove] != 0 && firstUse_[kSpindleUse] != 0) return;
  ++blocks_;
  for (std::size_t s = 0; s < kSettingCount; ++s) {
    if (firstSet_[s] == 0 && SetsAgain(static_cast<Setting>(s), effect, after, line)) {
      firstSet_[s] = blocks_;
    }
  }
  const bool uses[kUseCount] = {
      effect.moves,
      effect.moves && (effect.feeds || effect.cycle),
      IsRunning(after.spindle.code) && (effect.moves || effect.spindleStart),
      false,
  };
  for (std::size_t u = 0; u < kUseCount; ++u) {
    if (firstUse_[u] == 0 && uses[u]) firstUse_[u] = blocks_;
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
