/*
 * Plans the cuts on a thread of its own while the split copies the input, and hands them over
 * through `cuts_`. Prepare starts the plan; after that the copy counts its lines in `copied_` and
 * asks whether to cut after each, while the plan's side alone moves `cutsTold_`. The plan searches
 * the input once, and a second time if the first search met calls or jumps. Once the split has
 * ended, ConfirmInputUnchanged compares the two line counts. The last two functions put the
 * outcome on the screen.
 */
#include "restart_check/safe_cut_policy.h"

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/cp866.h"
#include "gcode/block_reader.h"
#include "gcode/block_stream.h"
#include "restart_check/check_fail_places.h"
#include "restart_check/header_position.h"
#include "restart_check/program_flow.h"
#include "restart_check/safe_place_finder.h"
#include "restart_check/safe_place_stream.h"
#include "split/fail_places.h"
#include "split/next_part.h"
#include "split/part_header.h"
#include "textfile/file_table.h"

using gcode::ModalState;

namespace {

// Where the plan's readings of the input fail.
constexpr gcode::InputReadPlaces kSafeCutReading{
    fail_place::kSafeCutInputOpen, fail_place::kSafeCutEndTest, fail_place::kSafeCutRead};

}  // namespace

// Everything the plan needs is copied into strings of its own before the thread starts, so the
// plan never looks at the SplitState that the run goes on changing.
void SafeCutPolicy::Prepare(const SplitState& state) {
  PlanInput input{std::string(state.inputFileName), state.maxBlock,
                  std::string(HeaderSetUpLine(state, SetUpLine::kToolChange)),
                  std::string(HeaderSetUpLine(state, SetUpLine::kSpindleStart))};
  cuts_.Start([this, input = std::move(input)] { Plan(input); });
}

bool SafeCutPolicy::StartNextPartNow(const SplitState&) { return cuts_.CutAfter(++copied_); }

void SafeCutPolicy::Plan(const PlanInput& input) {
  const ModalState restart =
      HeaderRestartState(settings_.startState, input.toolBlock, input.spindleBlock);
  const ModalState headerModes =
      HeaderMoveModes(settings_.startState, input.toolBlock, input.spindleBlock);
  // The setup refers to this list rather than copying it: empty in the first search, it is filled
  // below and the second search sees it through the same setup.
  std::vector<FlowReference> flow;
  const SafeCutSetup setup{settings_, restart,         headerModes,       input.maxBlock,
                           flow,      input.toolBlock, input.spindleBlock};
  // Most programs call and jump nowhere, which is looked for beside the
  // first search: once it is known, that search is the plan, and tells its
  // cuts as it decides them. A program with calls or jumps that count is
  // searched again, once the lines they land on are known.
  SideQuestion callsOrJumps([this, &input] {
    return InputNamesBlocks(fileSystem_, input.fileName, kSafeCutReading, cuts_);
  });
  SafePlaceFinder first(setup);
  const bool firstWholeInput = Search(input.fileName, setup, first, &callsOrJumps);
  if (first.References().empty()) return Finish(first, firstWholeInput);
  flow = first.References();
  FlowTargets targets(flow);
  FileTable files(fileSystem_);
  gcode::Block block;
  std::uint64_t number = 0;
  files.OpenInput(kInputFile, input.fileName, fail_place::kSafeCutInputOpen);
  while (true) {
    // Asked at every line, so that a plan no longer wanted ends without reading the rest of the
    // input.
    cuts_.StopIfAsked();
    const LineViewOrEnd next = files.ReadTextLineViewUnlessAtEnd(
        kInputFile, fail_place::kSafeCutEndTest, fail_place::kSafeCutRead);
    if (next.AtEnd()) break;
    gcode::ReadBlockReadingPast(next.Line(), block);
    // Numbered from 1, as the finder numbers its lines, so that the targets and the cuts speak of
    // the same lines.
    targets.Line(block, ++number);
  }
  files.CloseFile(kInputFile, fail_place::kSafeCutInputOpen);
  SafePlaceFinder second(setup);
  const bool wholeInput = Search(input.fileName, setup, second, nullptr);
  Finish(second, wholeInput);
}

// Gives false when the finder was full first, as no later line can then add a cut. The lines read
// are in that case not the length of the input.
bool SafeCutPolicy::Search(const std::string& fileName, const SafeCutSetup& setup,
                           SafePlaceFinder& finder, const SideQuestion* callsOrJumps) {
  bool tell = callsOrJumps == nullptr;
  // Two walks over one reading: the search's, and the tool's place beside it.
  gcode::BlockStream lines(fileSystem_, fileName, kSafeCutReading, 2);
  SafePlaceStream places(lines, lines.WalkNumber(1), setup);
  LineView line;
  const gcode::Block* block = nullptr;
  bool atEnd = false;
  while (!finder.Full()) {
    cuts_.StopIfAsked();
    if (!lines.Next(line, block)) {
      atEnd = true;
      break;
    }
    finder.Line(*block, places.PlaceAt(finder.LinesRead() + 1));
    // Only a known no starts the telling; while the answer is open the cuts gather in the finder.
    // A cut once told may already have been used by the copy, and a second search could decide
    // otherwise.
    if (!tell) tell = callsOrJumps->AnswerIfKnown() == false;
    if (tell && finder.CutLines().size() > cutsTold_) TellCuts(finder);
  }
  if (atEnd) finder.End();
  return atEnd;
}

// `cutsTold_` is the index of the next cut to tell, so each goes out once: with 3 decided and 2
// told, only lines[2] is added.
void SafeCutPolicy::TellCuts(const SafePlaceFinder& finder) {
  const std::vector<std::uint64_t>& lines = finder.CutLines();
  for (; cutsTold_ < lines.size(); ++cutsTold_) cuts_.Add(lines[cutsTold_]);
}

// The remaining cuts go first: those decided at the input's end, or all of them if the side
// question was never answered in time. Without the whole input read, no line count is given.
void SafeCutPolicy::Finish(const SafePlaceFinder& finder, bool wholeInput) {
  TellCuts(finder);
  cuts_.Finish(wholeInput ? std::optional<std::uint64_t>(finder.LinesRead()) : std::nullopt,
               finder.PartsCutAtTheLimit());
}

// Call it only when the copy is complete, as it compares totals: 1000 lines planned and 990 copied
// raises InputChanged. A plan that stopped at the last part has no total, and nothing is compared.
void SafeCutPolicy::ConfirmInputUnchanged() {
  const std::optional<std::uint64_t> planned = cuts_.LinesRead();
  if (planned && copied_ != *planned) throw InputChanged{};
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
    // Rows 15 to 24 hold ten entries. Ten parts are all named; with eleven, nine are named and the
    // last row shows the dots.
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
