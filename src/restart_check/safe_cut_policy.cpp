#include "restart_check/safe_cut_policy.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/cp866.h"
#include "gcode/block_reader.h"
#include "restart_check/check_fail_places.h"
#include "restart_check/restart_rules.h"
#include "split/fail_places.h"
#include "split/next_part.h"
#include "split/part_header.h"
#include "split/tracking.h"
#include "textfile/file_table.h"

namespace {

using gcode::ModalState;

// The input lines a part may hold under the limit: the first part M + 2,
// every later one M - 7 (nine header lines fewer), and never less than one.
struct PartCapacities {
  std::uint64_t first;
  std::uint64_t later;
};

PartCapacities CapacitiesFor(Number maxBlock) {
  const auto capacity = [](double lines) -> std::uint64_t {
    if (lines < 1) return 1;
    if (lines > 1e18) return std::uint64_t{1} << 60;
    return static_cast<std::uint64_t>(lines);
  };
  const double m = std::floor(static_cast<double>(maxBlock));
  return {capacity(m + 2), capacity(m - 7)};
}

// The lines counted beyond this are no longer exact in the run's counter,
// so the policy no longer cuts there and leaves the cuts to the limit.
constexpr double kExactCountLimit = 16777216;

// The state a header gives, over the start state: its blocks without the
// program number and the moves to the last X, Y and Z, which change no mode.
ModalState RestartStateOf(const ModalState& startState, const SplitState& state) {
  ModalState restart = startState;
  gcode::Block block;
  const Text toolBlock = HeaderSetUpLine(state, SetUpLine::kToolChange);
  const Text spindleBlock = HeaderSetUpLine(state, SetUpLine::kSpindleStart);
  const std::string_view lines[] = {"N1D1",        toolBlock,   spindleBlock,
                                    "N4G00X0.Y0.", "N6G01F200", "N7F100"};
  for (const std::string_view line : lines) {
    gcode::ReadBlock(line, block);
    gcode::ApplyBlock(restart, block, gcode::kStartStateLine);
  }
  return restart;
}

}  // namespace

bool SafeCutPolicy::StartNextPartNow(const SplitState& state) {
  if (!planned_) Plan(state);
  if (static_cast<double>(state.linesCopied) >= kExactCountLimit) return false;
  const auto copied = static_cast<std::uint64_t>(state.linesCopied);
  while (nextCut_ < cutLines_.size() && cutLines_[nextCut_] < copied) ++nextCut_;
  return nextCut_ < cutLines_.size() && cutLines_[nextCut_] == copied;
}

void SafeCutPolicy::Plan(const SplitState& state) {
  planned_ = true;
  const PartCapacities capacities = CapacitiesFor(state.maxBlock);
  const ModalState restart = RestartStateOf(settings_.startState, state);
  ModalState program = settings_.startState;
  // The header's axis texts as the split's own tracking takes them.
  SplitState tracked;
  const NextPartStart noNextPart;
  gcode::Block block;

  std::uint64_t number = 0;
  std::uint64_t partStart = 1;
  std::uint64_t capacity = capacities.first;
  std::uint64_t lastSafe = 0;  // the latest safe line of the part, 0 for none
  // The rules are asked again only when a line has changed what they look
  // at: the lines that set the modes and values, and whether the header's
  // texts are numbers. Between two such changes a program has many rapids.
  std::array<std::uint64_t, 13> lastKey{};
  bool lastAnswer = false;
  bool asked = false;
  ModalState restartHere = restart;
  std::pair<std::uint64_t, std::uint64_t> restartTools{gcode::kStartStateLine,
                                                       gcode::kStartStateLine};
  const auto isSafe = [&] {
    if (program.lastMotionKind != 0 || !program.position.zKnown ||
        program.position.z.Value() <= settings_.clearance) {
      return false;
    }
    // A plane other than the restart's is refused whatever follows.
    if (program.plane.code != restart.plane.code) return false;
    const std::array<AxisText, kAxisCount>& texts = tracked.axisText;
    const std::uint64_t textsAreNumbers = (gcode::IsNumberText(texts[0]) ? 1 : 0) |
                                          (gcode::IsNumberText(texts[1]) ? 2 : 0) |
                                          (gcode::IsNumberText(texts[2]) ? 4 : 0);
    const std::array<std::uint64_t, 13> key = {
        program.distance.line,     program.units.line,    program.cycle.line,
        program.compensation.line, program.tool.line,     program.corrector.line,
        program.spindle.line,      program.speed.line,    program.feedMode.line,
        program.workOffset.line,   program.extraAxisLine, textsAreNumbers,
        program.selectedTool.line};
    if (asked && key == lastKey) return lastAnswer;
    const HeaderTexts header{std::string(texts[0].View()), std::string(texts[1].View()),
                             std::string(texts[2].View()), ""};
    // The tool the restart runs with is the one this cut leaves in the
    // spindle, which only a tool word changes.
    if (program.tool.line != restartTools.first ||
        program.selectedTool.line != restartTools.second) {
      restartHere = RestartStateOf(gcode::PartStartState(settings_.startState, program), state);
      restartTools = {program.tool.line, program.selectedTool.line};
    }
    const std::vector<Finding> findings =
        CheckCut(CutContext{program, restartHere, noNextPart, header, settings_.clearance});
    lastAnswer = std::none_of(findings.begin(), findings.end(), [](const Finding& finding) {
      return finding.level == FindingLevel::kError;
    });
    lastKey = key;
    asked = true;
    return lastAnswer;
  };

  FileTable files(fileSystem_);
  files.OpenInput(kInputFile, state.inputFileName, fail_place::kSafeCutInputOpen);
  while (cutLines_.size() < kLastPartNumber) {
    const LineViewOrEnd next = files.ReadTextLineViewUnlessAtEnd(
        kInputFile, fail_place::kSafeCutEndTest, fail_place::kSafeCutRead);
    if (next.AtEnd()) break;
    ++number;
    // A part is cut once a line comes that it cannot hold: the input that
    // ends with a full part ends with it, uncut. The cut goes back to the
    // part's latest safe line; the lines after that one hold no safe line,
    // so a part that starts among them and overflows is cut at the limit.
    while (number - partStart + 1 > capacity && cutLines_.size() < kLastPartNumber) {
      const std::uint64_t limitLine = partStart + capacity - 1;
      const bool safePoint = lastSafe >= partStart && lastSafe <= limitLine;
      const std::uint64_t cut = safePoint ? lastSafe : limitLine;
      cutLines_.push_back(cut);
      if (!safePoint) partsCutAtTheLimit_.push_back(cutLines_.size());
      partStart = cut + 1;
      capacity = capacities.later;
      if (lastSafe <= cut) lastSafe = 0;
    }
    gcode::ReadBlockReadingPast(next.Line(), block);
    gcode::ApplyBlock(program, block, number);
    tracked.currentLine = next.Line().Bytes();
    ScanAxisWords(tracked);
    if (isSafe()) lastSafe = number;
  }
  files.CloseFile(kInputFile, fail_place::kSafeCutInputOpen);
}

void ShowPartsCutAtTheLimit(Console& console, const std::vector<std::size_t>& parts) {
  constexpr int kFirstRow = 14;
  constexpr int kColumn = 5;
  constexpr int kLastRow = 24;
  int row = kFirstRow;
  console.MoveCursor(row++, kColumn, fail_place::kSafeCutMessageCursor);
  console.PrintText(Cp866FromUtf8("Без безопасного места разреза:"));
  console.EndPrintLine();
  for (std::size_t i = 0; i < parts.size() && row <= kLastRow; ++i, ++row) {
    console.MoveCursor(row, kColumn, fail_place::kSafeCutMessageCursor);
    if (row == kLastRow && i + 1 < parts.size()) {
      console.PrintText("...");
    } else {
      console.PrintText(PartFileName(PartSuffix(static_cast<Number>(parts[i]))));
    }
    console.EndPrintLine();
  }
}
