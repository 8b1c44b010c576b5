#include "restart_check/safe_cut_policy.h"

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/cp866.h"
#include "gcode/block_reader.h"
#include "restart_check/check_fail_places.h"
#include "restart_check/header_position.h"
#include "restart_check/program_flow.h"
#include "restart_check/safe_place_finder.h"
#include "split/fail_places.h"
#include "split/next_part.h"
#include "split/part_header.h"
#include "textfile/file_table.h"

using gcode::ModalState;

bool SafeCutPolicy::StartNextPartNow(const SplitState& state) {
  if (!planned_) Plan(state);
  const std::uint64_t copied = ++copied_;
  if (plannedLines_ && copied > *plannedLines_) throw InputChanged{};
  while (nextCut_ < cutLines_.size() && cutLines_[nextCut_] < copied) ++nextCut_;
  return nextCut_ < cutLines_.size() && cutLines_[nextCut_] == copied;
}

void SafeCutPolicy::Plan(const SplitState& state) {
  planned_ = true;
  const std::string toolBlock(HeaderSetUpLine(state, SetUpLine::kToolChange));
  const std::string spindleBlock(HeaderSetUpLine(state, SetUpLine::kSpindleStart));
  const ModalState restart = HeaderRestartState(settings_.startState, toolBlock, spindleBlock);
  const ModalState headerModes = HeaderMoveModes(settings_.startState, toolBlock, spindleBlock);
  const std::string fileName(state.inputFileName);
  inputName_ = fileName;
  // A first search finds the calls and jumps; only a program with some is
  // searched again, once the lines they land on are known.
  std::vector<FlowReference> flow;
  SafePlaceFinder first(
      SafeCutSetup{settings_, restart, headerModes, state.maxBlock, flow, toolBlock, spindleBlock});
  const bool wholeInput = Search(fileName, first);
  if (first.References().empty()) return Keep(first, wholeInput);
  flow = first.References();
  FlowTargets targets(flow);
  FileTable files(fileSystem_);
  gcode::Block block;
  std::uint64_t number = 0;
  files.OpenInput(kInputFile, fileName, fail_place::kSafeCutInputOpen);
  while (true) {
    const LineViewOrEnd next = files.ReadTextLineViewUnlessAtEnd(
        kInputFile, fail_place::kSafeCutEndTest, fail_place::kSafeCutRead);
    if (next.AtEnd()) break;
    gcode::ReadBlockReadingPast(next.Line(), block);
    targets.Line(block, ++number);
  }
  files.CloseFile(kInputFile, fail_place::kSafeCutInputOpen);
  SafePlaceFinder second(
      SafeCutSetup{settings_, restart, headerModes, state.maxBlock, flow, toolBlock, spindleBlock});
  Keep(second, Search(fileName, second));
}

bool SafeCutPolicy::Search(const std::string& fileName, SafePlaceFinder& finder) {
  FileTable files(fileSystem_);
  files.OpenInput(kInputFile, fileName, fail_place::kSafeCutInputOpen);
  files.KeepLineViews(kInputFile, finder.LineViews(), fail_place::kSafeCutInputOpen);
  bool atEnd = false;
  while (!finder.Full()) {
    const LineViewOrEnd next = files.ReadTextLineViewUnlessAtEnd(
        kInputFile, fail_place::kSafeCutEndTest, fail_place::kSafeCutRead);
    if (next.AtEnd()) {
      atEnd = true;
      break;
    }
    finder.Line(next.Line());
  }
  if (atEnd) finder.End();
  files.CloseFile(kInputFile, fail_place::kSafeCutInputOpen);
  return atEnd;
}

void SafeCutPolicy::Keep(const SafePlaceFinder& finder, bool wholeInput) {
  cutLines_ = finder.CutLines();
  partsCutAtTheLimit_ = finder.PartsCutAtTheLimit();
  if (wholeInput) plannedLines_ = finder.LinesRead();
}

void SafeCutPolicy::ConfirmInputUnchanged() {
  if (!plannedLines_) return;
  FileTable files(fileSystem_);
  files.OpenInput(kInputFile, inputName_, fail_place::kSafeCutInputOpen);
  const std::uint64_t lines =
      files.CountTextLines(kInputFile, fail_place::kSafeCutEndTest, fail_place::kSafeCutRead);
  files.CloseFile(kInputFile, fail_place::kSafeCutInputOpen);
  if (lines != *plannedLines_) throw InputChanged{};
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

void ShowInputChanged(Console& console) {
  constexpr int kRow = 14;
  constexpr int kColumn = 5;
  console.MoveCursor(kRow, kColumn, fail_place::kSafeCutMessageCursor);
  console.PrintText(Cp866FromUtf8("Файл изменился во время разрезания: работа остановлена."));
  console.EndPrintLine();
  console.MoveCursor(kRow + 1, kColumn, fail_place::kSafeCutMessageCursor);
  console.PrintText(Cp866FromUtf8("Записанные части оставлены как есть."));
  console.EndPrintLine();
}
