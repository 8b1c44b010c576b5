/*
 * Compares the state the program has at a cut with the state the restart gives, and reports the
 * differences that matter as errors or warnings. NoteNextPartBlock is fed the blocks of the next
 * part in order and gathers what its start takes over from before the cut. CheckCut then runs the
 * rules of kRules over one CutContext, which holds both states and those notes. A rule only reads
 * the context and gives one finding or none, so no rule depends on another having run.
 */
#include "restart_check/restart_rules.h"

#include <array>
#include <string>

#include "gcode/block_reader.h"

namespace {

using gcode::CodeSetting;
using gcode::CodeText;
using gcode::IsCycle;
using gcode::ModalState;
using gcode::ValueSetting;

Finding Make(FindingLevel level, std::string_view code, std::uint64_t line, std::string message,
             std::string programHas, std::string restartGives) {
  return Finding{level,
                 std::string(code),
                 line,
                 std::move(message),
                 std::move(programHas),
                 std::move(restartGives)};
}

// Joins letter and text as the program wrote them: 'F' with the text 500 gives "F500", and a value
// that was not set gives "no F word".
std::string ValueText(char letter, const ValueSetting& value) {
  return value.set ? letter + std::string(value.text.View())
                   : "no " + std::string(1, letter) + " word";
}

// Set values are compared by Value(), not by their text. Two unset values are the same whatever
// they hold, and a set one never equals an unset one.
bool SameValue(const ValueSetting& a, const ValueSetting& b) {
  return a.set == b.set && (!a.set || a.Value() == b.Value());
}

bool IsArc(int motion) { return motion == 2 || motion == 3; }

// A modal group in force at the cut that the restart gives otherwise.
std::optional<Finding> GroupDiffers(const CutContext& cut, CodeSetting ModalState::*group,
                                    std::string_view code, std::string_view what) {
  // The member pointer picks the same group out of both states, so one body serves every group
  // where any difference is an error.
  const CodeSetting& has = cut.program.*group;
  const CodeSetting& gives = cut.restart.*group;
  if (has.code == gives.code) return std::nullopt;
  return Make(FindingLevel::kError, code, has.line,
              std::string(what) + " " + CodeText('G', has.code) + " is in force at the cut",
              CodeText('G', has.code), CodeText('G', gives.code));
}

std::optional<Finding> Incremental(const CutContext& cut) {
  return GroupDiffers(cut, &ModalState::distance, "incremental", "distance mode");
}

std::optional<Finding> Units(const CutContext& cut) {
  return GroupDiffers(cut, &ModalState::units, "units", "units");
}

std::optional<Finding> CannedCycle(const CutContext& cut) {
  const CodeSetting& has = cut.program.cycle;
  // Tested from the program's side only: a cut with no cycle in force gives nothing, whatever the
  // restart has. With G81 at the cut and G80 from the restart, the finding names G81 and the line
  // that set it.
  if (!IsCycle(has.code) || has.code == cut.restart.cycle.code) return std::nullopt;
  return Make(FindingLevel::kError, "canned-cycle", has.line,
              "drilling cycle " + CodeText('G', has.code) +
                  " is in force at the cut: its hole positions become feed moves",
              CodeText('G', has.code), CodeText('G', cut.restart.cycle.code));
}

std::optional<Finding> CutterCompensation(const CutContext& cut) {
  const CodeSetting& has = cut.program.compensation;
  // G40 is compensation off, so a cut without compensation gives nothing. G41 or G42 is reported
  // unless the restart has the same code.
  if (has.code == 40 || has.code == cut.restart.compensation.code) return std::nullopt;
  return Make(FindingLevel::kError, "cutter-compensation", has.line,
              "cutter radius compensation " + CodeText('G', has.code) + " is in force at the cut",
              CodeText('G', has.code), CodeText('G', cut.restart.compensation.code));
}

std::string ToolText(const ValueSetting& tool) {
  return tool.set ? "T" + std::string(tool.text.View()) : "no tool known";
}

// The restart keeps the tool the previous part leaves in the spindle unless
// line 4 changes it. A line 4 that selects another tool also changes what
// a tool change of the next part without a T word of its own loads.
std::optional<Finding> Tool(const CutContext& cut) {
  const ValueSetting& has = cut.program.tool;
  const ValueSetting& gives = cut.restart.tool;
  // The tool in the spindle is tested first and ends the rule, so a wrong selection is reported
  // only when the spindle tool agrees.
  if (!SameValue(has, gives)) {
    return Make(FindingLevel::kError, "tool", has.line,
                "the restart runs with another tool than the one in the spindle at the cut",
                ToolText(has), ToolText(gives));
  }
  // Example: T5 is in the spindle and T7 was selected before the cut. If the restart leaves T5
  // selected and the next part's first tool change has no T word, the program would load T7 but
  // the restarted part loads T5.
  const ValueSetting& selected = cut.program.selectedTool;
  if (!cut.next.toolChangeTakesSelection || SameValue(selected, cut.restart.selectedTool)) {
    return std::nullopt;
  }
  return Make(FindingLevel::kError, "tool", selected.line,
              "the next part's first tool change has no T word and loads the tool the restart"
              " selected, not the one selected before the cut",
              ToolText(selected) + " selected", ToolText(cut.restart.selectedTool) + " selected");
}

// A program that selects no corrector runs without one, as far as its own
// words say; the header's N1D1 selects one, whose length moves every Z.
std::optional<Finding> Corrector(const CutContext& cut) {
  const ValueSetting& has = cut.program.corrector;
  // Two unset correctors count as equal, so a finding with has.set false means that the restart
  // alone selects one.
  if (SameValue(has, cut.restart.corrector)) return std::nullopt;
  return Make(FindingLevel::kError, "corrector", has.line,
              has.set ? "another tool corrector is in force at the cut"
                      : "the program selects no tool corrector, the restart selects one: its"
                        " length moves every Z of the next part",
              has.set ? ValueText('D', has) : "no corrector",
              ValueText('D', cut.restart.corrector));
}

std::string SpindleText(int code) {
  switch (code) {
    case 3:
      return "M03 (clockwise)";
    case 4:
      return "M04 (counter-clockwise)";
    case 5:
      return "M05 (stopped)";
    case 19:
      return "M19 (oriented)";
    default:
      return CodeText('M', code);
  }
}

std::optional<Finding> Spindle(const CutContext& cut) {
  const CodeSetting& has = cut.program.spindle;
  if (has.code == cut.restart.spindle.code) return std::nullopt;
  return Make(FindingLevel::kError, "spindle", has.line,
              "the spindle runs otherwise at the cut than line 5 starts it", SpindleText(has.code),
              SpindleText(cut.restart.spindle.code));
}

std::optional<Finding> SpindleSpeed(const CutContext& cut) {
  const ValueSetting& has = cut.program.speed;
  // Speeds are compared only when both spindle codes agree, since otherwise the Spindle rule
  // already reports the cut. A program that has set no speed has nothing to compare.
  if (cut.program.spindle.code != cut.restart.spindle.code || !has.set ||
      SameValue(has, cut.restart.speed)) {
    return std::nullopt;
  }
  return Make(FindingLevel::kWarning, "spindle-speed", has.line,
              "the spindle speed at the cut differs from line 5", ValueText('S', has),
              ValueText('S', cut.restart.speed));
}

std::optional<Finding> ArcContinues(const CutContext& cut) {
  const CodeSetting& has = cut.program.motion;
  // The arc matters only if the next part leans on it: a G word on its first move replaces the arc
  // before anything runs. A next part without a move gives nothing.
  if (!IsArc(has.code) || !cut.next.firstMotionSeen || cut.next.firstMotionHasMotionWord) {
    return std::nullopt;
  }
  return Make(FindingLevel::kError, "arc-continues", has.line,
              "an arc is in force and the next part's first move has no G word of its own:"
              " it runs as a straight line",
              CodeText('G', has.code), CodeText('G', cut.restart.motion.code));
}

std::optional<Finding> RapidAsFeed(const CutContext& cut) {
  const CodeSetting& has = cut.program.motion;
  // A cycle in force is left to CannedCycle, as the motion code can still be 0 beneath it.
  // Example: with G00 at the cut and G01 from the restart, a first block of X10 Y5 is cut at feed
  // speed instead of run as a rapid; this is slower, hence only a warning.
  if (has.code != 0 || IsCycle(cut.program.cycle.code) || cut.restart.motion.code == 0 ||
      !cut.next.firstMotionSeen || cut.next.firstMotionHasMotionWord) {
    return std::nullopt;
  }
  return Make(FindingLevel::kWarning, "rapid-as-feed", has.line,
              "a rapid is in force and the next part's first move has no G word of its own:"
              " it runs at the restart's feed",
              CodeText('G', has.code),
              CodeText('G', cut.restart.motion.code) + " " + ValueText('F', cut.restart.feed));
}

std::optional<Finding> FeedMode(const CutContext& cut) {
  return GroupDiffers(cut, &ModalState::feedMode, "feed-mode", "feed mode");
}

std::optional<Finding> Feed(const CutContext& cut) {
  const ValueSetting& has = cut.program.feed;
  // firstFeedHasFeed also covers an F word in an earlier block of the next part, so the restart's
  // feed counts only if no F comes up to and including the first feed move.
  if (!cut.next.firstFeedSeen || cut.next.firstFeedHasFeed || !has.set ||
      SameValue(has, cut.restart.feed)) {
    return std::nullopt;
  }
  return Make(FindingLevel::kWarning, "feed", has.line,
              "the next part's first feed move has no F word and runs at the restart's feed",
              ValueText('F', has), ValueText('F', cut.restart.feed));
}

std::optional<Finding> WorkOffset(const CutContext& cut) {
  const CodeSetting& has = cut.program.workOffset;
  if (has.code == cut.restart.workOffset.code) return std::nullopt;
  // Code 0 stands for no offset, and would otherwise be reported as a G code.
  const auto text = [](int code) {
    return code == 0 ? std::string("no offset") : CodeText('G', code);
  };
  return Make(FindingLevel::kError, "work-offset", has.line,
              "an origin shift or offset set before the cut is not restored", text(has.code),
              text(cut.restart.workOffset.code));
}

std::optional<Finding> Plane(const CutContext& cut) {
  const CodeSetting& has = cut.program.plane;
  if (has.code == cut.restart.plane.code) return std::nullopt;
  // The other plane is an error only when an arc or cycle runs in the next part before its first
  // plane word. With G18 at the cut and G17 from the restart, straight moves alone give a warning.
  const bool used = cut.next.arcOrCycleInPlane;
  return Make(used ? FindingLevel::kError : FindingLevel::kWarning, "plane", has.line,
              used ? "another plane is in force and the next part has arcs or cycles in it"
                   : "another plane is in force at the cut",
              CodeText('G', has.code), CodeText('G', cut.restart.plane.code));
}

std::optional<Finding> ExtraAxis(const CutContext& cut) {
  // Zero means that no extra axis has left its first value; otherwise this is the axis letter.
  if (cut.program.extraAxis == 0) return std::nullopt;
  const std::string axis(1, cut.program.extraAxis);
  return Make(FindingLevel::kWarning, "extra-axis", cut.program.extraAxisLine,
              "the program moved the " + axis +
                  " axis from its first value, and the restart does not bring it back",
              axis + " away from its first value", axis + " where the machine has it");
}

std::optional<Finding> Coolant(const CutContext& cut) {
  const CodeSetting& has = cut.program.coolant;
  // Only M07 and M08 count as coolant on. Coolant that is off at the cut gives nothing, even if
  // the restart turns it on.
  if ((has.code != 7 && has.code != 8) || has.code == cut.restart.coolant.code) {
    return std::nullopt;
  }
  return Make(FindingLevel::kWarning, "coolant", has.line, "coolant is on at the cut",
              CodeText('M', has.code), CodeText('M', cut.restart.coolant.code));
}

// The line that set the text is named by the walk, which reads the input
// once more for it (such a text is rare, and looking for it on every line
// would slow every check).
std::optional<Finding> HeaderValue(const CutContext& cut) {
  const struct {
    char letter;
    const std::string& text;
  } axes[] = {{'X', cut.header.x}, {'Y', cut.header.y}, {'Z', cut.header.z}};
  // The first axis whose text is no number ends the rule, so a header with several such texts
  // still gives one finding.
  for (const auto& axis : axes) {
    if (gcode::IsNumberText(axis.text)) continue;
    // The inner parentheses make a string before the letter is added; a char added straight to a
    // literal would move its pointer instead. The text ABC for X is shown as X"ABC".
    const std::string written = axis.letter + ("\"" + axis.text + "\"");
    return Make(FindingLevel::kError, "header-value", kNoLine,
                std::string("the header's ") + axis.letter + " text is not a number",
                axis.text.empty() ? std::string("no ") + axis.letter + " value" : written, written);
  }
  return std::nullopt;
}

std::optional<Finding> Plunge(const CutContext& cut) {
  const ModalState& has = cut.program;
  // Z must be known, as it is compared with the clearance. With a clearance of 5, a sideways feed
  // that ended at Z-2 is reported, while one that ended at Z5 is not.
  if (has.lastMotionKind != 1 || !has.lastMotionSideways || !has.position.zKnown ||
      has.position.z.Value() >= cut.clearance) {
    return std::nullopt;
  }
  return Make(FindingLevel::kWarning, "plunge", has.lastMotionLine,
              "the tool reached the cut point sideways in the material;"
              " the restart plunges onto it from above",
              "a side feed below the start height", "a vertical plunge");
}

// The order here is the order of the findings of a cut. Each name repeats the code its function
// gives to Make, so the two must be changed together.
constexpr std::array kRules = {
    RestartRule{"incremental", Incremental},
    RestartRule{"units", Units},
    RestartRule{"canned-cycle", CannedCycle},
    RestartRule{"cutter-compensation", CutterCompensation},
    RestartRule{"tool", Tool},
    RestartRule{"corrector", Corrector},
    RestartRule{"spindle", Spindle},
    RestartRule{"spindle-speed", SpindleSpeed},
    RestartRule{"arc-continues", ArcContinues},
    RestartRule{"rapid-as-feed", RapidAsFeed},
    RestartRule{"feed-mode", FeedMode},
    RestartRule{"feed", Feed},
    RestartRule{"work-offset", WorkOffset},
    RestartRule{"plane", Plane},
    RestartRule{"extra-axis", ExtraAxis},
    RestartRule{"coolant", Coolant},
    RestartRule{"header-value", HeaderValue},
    RestartRule{"plunge", Plunge},
};

}  // namespace

// Call it for each block of the next part, in order, after the block was applied. A group whose
// line equals `line` was set by this block; other lines belong to earlier blocks, perhaps from
// before the cut.
void NoteNextPartBlock(NextPartStart& next, const gcode::BlockEffect& effect,
                       const gcode::ModalState& after, std::uint64_t line) {
  if (after.motion.line == line) {
    next.motion = after.motion.code;
    next.cycle = false;
  }
  // Comes after the motion test, which ends a cycle, so that a block setting both motion and cycle
  // leaves the cycle in force.
  if (after.cycle.line == line) next.cycle = IsCycle(after.cycle.code);
  // Noted before the tool change below, so that a T word in the same block as the change counts as
  // the change's own. Only the first change is judged.
  if (after.selectedTool.line == line) next.toolSelected = true;
  if (effect.toolChange && !next.toolChangeSeen) {
    next.toolChangeSeen = true;
    next.toolChangeTakesSelection = !next.toolSelected;
  }
  if (effect.feedWord) next.feedWordSeen = true;
  if (effect.planeWord) next.planeWordSeen = true;
  // The words above are noted first because a block without a move can still set the feed, plane
  // or tool for later moves.
  if (!effect.moves) return;
  if (!next.firstMotionSeen) {
    next.firstMotionSeen = true;
    next.firstMotionHasMotionWord = effect.motionWord;
  }
  // A feed move in the program that the restart runs as a feed move too; a
  // rapid that the restart's G01 slows down is harmless.
  if (!next.firstFeedSeen && effect.feeds && !next.cycle && next.motion != 0) {
    next.firstFeedSeen = true;
    next.firstFeedHasFeed = next.feedWordSeen;
  }
  // Once set, this stays set: a plane word after the first such arc or cycle comes too late for
  // it. A plane word in the same block or earlier keeps it clear.
  if (!next.planeWordSeen && (next.cycle || IsArc(next.motion))) next.arcOrCycleInPlane = true;
}

// The span points at a constant table that lives as long as the program, so callers may keep it.
std::span<const RestartRule> RestartRules() { return kRules; }

// Errors and warnings come mixed, in table order; an empty list means that no rule found a
// difference to report.
std::vector<Finding> CheckCut(const CutContext& cut) {
  std::vector<Finding> findings;
  for (const RestartRule& rule : kRules) {
    if (std::optional<Finding> finding = rule.check(cut)) findings.push_back(std::move(*finding));
  }
  return findings;
}
