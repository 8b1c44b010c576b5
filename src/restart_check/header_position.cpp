#include "restart_check/header_position.h"

#include <array>
#include <optional>
#include <string>

#include "gcode/block_reader.h"
#include "gcode/exact_decimal.h"

namespace {

using gcode::CodeSetting;
using gcode::CodeText;
using gcode::ExactDecimal;
using gcode::ModalState;

constexpr std::uint64_t kToolChangeLine = 4;
constexpr std::uint64_t kSpindleStartLine = 5;

// A mode the header's moves are written for, and the text that says what
// running them under another one does.
struct WrittenFor {
  CodeSetting ModalState::*group;
  std::string_view what;
  std::string_view effect;
};

constexpr std::array kWrittenFor = {
    WrittenFor{&ModalState::distance, "distance mode",
               "the header's X, Y and Z are taken as increments"},
    WrittenFor{&ModalState::units, "units", "the header's X, Y and Z are taken in other units"},
    WrittenFor{&ModalState::plane, "plane", "the header's moves run in another plane"},
};

// What the header's moves are written for: absolute positions in the units
// the program has at the cut, approached in the XY plane.
int ExpectedCode(const WrittenFor& mode, const ModalState& program) {
  if (mode.group == &ModalState::distance) return 90;
  if (mode.group == &ModalState::units) return program.units.code;
  return 17;
}

std::string PlaceText(const std::array<std::string, gcode::kPositionAxes>& axes) {
  std::string text;
  for (std::size_t i = 0; i < axes.size(); ++i) {
    text += (i == 0 ? "" : " ") + (gcode::kPositionLetters[i] + axes[i]);
  }
  return text;
}

}  // namespace

ModalState HeaderMoveModes(const ModalState& startState, std::string_view toolBlock,
                           std::string_view spindleBlock) {
  ModalState modes = startState;
  gcode::Block block;
  const struct {
    std::string_view text;
    std::uint64_t line;
  } lines[] = {{"N1D1", gcode::kStartStateLine},
               {toolBlock, kToolChangeLine},
               {spindleBlock, kSpindleStartLine}};
  for (const auto& line : lines) {
    gcode::ReadBlock(line.text, block);
    gcode::ApplyBlock(modes, block, line.line);
  }
  return modes;
}

std::vector<Finding> HeaderPositionFindings(const HeaderPositionCut& cut) {
  std::vector<Finding> findings;
  for (const WrittenFor& mode : kWrittenFor) {
    const CodeSetting& runs = cut.headerModes.*mode.group;
    const int expected = ExpectedCode(mode, cut.program);
    // A mode of the start state is the control's own, which the restart
    // rules compare; only the lead lines the header replays bring one in
    // that the header's moves were not written for.
    if (runs.code == expected || runs.line == gcode::kStartStateLine) continue;
    findings.push_back(Finding{FindingLevel::kError, "header-mode", runs.line,
                               "the header's moves run under " + std::string(mode.what) + " " +
                                   CodeText('G', runs.code) + " that line " +
                                   std::to_string(runs.line) +
                                   " leaves in force when replayed: " + std::string(mode.effect),
                               CodeText('G', expected), CodeText('G', runs.code)});
  }
  // Under another distance mode or units the header's end is no place the
  // texts name; the finding above says so.
  if (cut.headerModes.distance.code != 90 || cut.headerModes.units.code != cut.program.units.code) {
    return findings;
  }

  const std::array<const std::string*, gcode::kPositionAxes> texts = {&cut.header.x, &cut.header.y,
                                                                      &cut.header.z};
  // Compared first, and put into words only when they differ: most cuts of
  // a check, and every place --safe-cuts weighs, agree.
  // A header text that is the very text of the move that put the tool
  // there (the common case) is the same place without being read.
  std::array<std::optional<ExactDecimal>, gcode::kPositionAxes> ends;
  std::array<bool, gcode::kPositionAxes> sameText{};
  bool agree = true;
  for (std::size_t i = 0; i < gcode::kPositionAxes; ++i) {
    const gcode::AxisPlace& axis = cut.position[i];
    const std::string_view unread = axis.UnreadText();
    sameText[i] = !unread.empty() && unread == *texts[i] && axis.Known();
    if (sameText[i]) continue;
    // A text that is no number is the header-value finding's.
    if (!gcode::IsNumberText(*texts[i])) return findings;
    ends[i] = ExactDecimal::FromText(*texts[i]);
    agree = agree && axis.Known() && ends[i] && *ends[i] == axis.Value();
  }
  if (agree) return findings;
  for (std::size_t i = 0; i < gcode::kPositionAxes; ++i) {
    if (sameText[i]) ends[i] = ExactDecimal::FromText(*texts[i]);
  }

  std::string unknownAxes;
  std::uint64_t unknownLine = kNoLine;
  std::string unknownCause;
  std::array<std::string, gcode::kPositionAxes> programAt;
  std::array<std::string, gcode::kPositionAxes> headerAt;
  bool differs = false;
  bool below = false;
  std::uint64_t differsLine = kNoLine;
  for (std::size_t i = 0; i < gcode::kPositionAxes; ++i) {
    const gcode::AxisPlace& axis = cut.position[i];
    const std::optional<ExactDecimal>& end = ends[i];
    headerAt[i] = end ? end->Text() : *texts[i];
    if (!axis.Known()) {
      unknownAxes += gcode::kPositionLetters[i];
      programAt[i] = " unknown";
      if (unknownLine == kNoLine || axis.Line() > unknownLine) {
        unknownLine = axis.Line();
        unknownCause = gcode::UnknownCauseText(axis.Cause());
      }
      continue;
    }
    programAt[i] = axis.Value().Text();
    if (end && *end == axis.Value()) continue;
    differs = true;
    differsLine = axis.Line();
    if (i == gcode::kPositionAxes - 1 && end && *end < axis.Value()) below = true;
  }
  if (!unknownAxes.empty()) {
    std::string axes;
    for (const char letter : unknownAxes)
      axes += (axes.empty() ? "" : ", ") + std::string(1, letter);
    findings.push_back(Finding{
        FindingLevel::kError, "position-unknown", unknownLine,
        "where the tool is in " + axes + " cannot be known from the program: " + unknownCause,
        PlaceText(programAt), PlaceText(headerAt)});
  }
  if (differs) {
    findings.push_back(Finding{
        FindingLevel::kError, "header-position", differsLine,
        below ? "the header ends below the tool, at another place than the program has it: the"
                " restart feeds into the material"
              : "the header leaves the tool at another place than the program has it",
        PlaceText(programAt), PlaceText(headerAt)});
  }
  return findings;
}
