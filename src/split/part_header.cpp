/*
 * Writes the blocks that let each part run as a program by itself: a retract and stop at its end,
 * and a restart header at the start of the next. Both build their lines from SplitState and send
 * them through WritePartLine to the file open under kPartFile, so the caller must have the right
 * part open. The header replays the saved lead lines and the last axis texts, which must therefore
 * be set before it is written.
 */
#include "split/part_header.h"

#include <string_view>

#include "numtext/number_conversions.h"
#include "numtext/number_to_text.h"
#include "numtext/text_to_number.h"
#include "split/fail_places.h"
#include "split/renumber.h"
#include "textfile/file_table.h"

namespace {

constexpr std::size_t kX = 0;
constexpr std::size_t kY = 1;
constexpr std::size_t kZ = 2;

// The tool comes down at rapid feed to this height above the last Z.
constexpr Extended kApproachHeight = 20;

void WritePartLine(SplitRun& run, std::string_view line, LinePlaces places) {
  run.files.WriteText(kPartFile, line, places.text);
  run.files.EndLine(kPartFile, places.end);
}

// A whole number in the written form: its text without the sign position.
std::string_view WithoutSign(const Text& numberText) {
  // The result points into numberText, so that Text must outlive it; callers keep it in a named
  // variable. The text must not be empty, or substr(1) throws.
  return std::string_view(numberText).substr(1);
}

}  // namespace

Text HeaderSetUpLine(const SplitState& state, SetUpLine line) {
  const struct {
    std::size_t leadLine;
    std::string_view headerWord;
    FailPlace join;
  } lines[] = {
      {3, "N2", fail_place::kHeaderLead4Join},  // input line 4: the tool change
      {4, "N3", fail_place::kHeaderLead5Join},  // input line 5: the spindle start
  };
  // The enumerator's value is the index, so the rows above must stay in the order of SetUpLine.
  const auto& setUp = lines[static_cast<std::size_t>(line)];
  // RenumberBlock works on a scratch state, which leaves the run's current line and numbering
  // untouched. A lead line "/N40M3" asked for as the spindle start comes back as "/N3M3".
  SplitState renumbered;
  renumbered.currentLine = state.leadLines[setUp.leadLine];
  NumberWords words;
  RenumberBlock(renumbered, words);
  return JoinText({renumbered.blockDelete, setUp.headerWord, renumbered.blockRest}, setUp.join);
}

void WritePartTrailer(SplitRun& run, std::string_view retractWords) {
  // With blockNumber 120 and the fixed retract, the part ends in "N120G00Z50." and "N121M02".
  const Extended b = run.state.blockNumber;
  const Text retractNumber = NumberToText(b, fail_place::kTrailerNumberText);
  WritePartLine(
      run,
      JoinText({"N", WithoutSign(retractNumber), retractWords}, fail_place::kTrailerRetractJoin),
      fail_place::kTrailerRetractLine);
  const Text stopNumber = NumberToText(b + 1, fail_place::kTrailerStopNumberText);
  WritePartLine(run, JoinText({"N", WithoutSign(stopNumber), "M02"}, fail_place::kTrailerStopJoin),
                fail_place::kTrailerStopLine);
}

void WritePartHeader(SplitRun& run, const PolicyHeader* header) {
  SplitState& state = run.state;
  // Advanced ahead of the choice of header, so parts with a policy header are counted too.
  state.programNumber = StoreNumber(static_cast<Extended>(state.programNumber) + 1,
                                    fail_place::kHeaderProgramNumberStore);
  const Text program = NumberToText(state.programNumber, fail_place::kHeaderProgramNumberText);

  WritePartLine(run, "START", fail_place::kHeaderStartLine);
  WritePartLine(run, JoinText({"%", WithoutSign(program)}, fail_place::kHeaderProgramJoin),
                fail_place::kHeaderProgramLine);
  if (header != nullptr) {
    for (const std::string& line : header->lines) {
      WritePartLine(run, line, fail_place::kHeaderPolicyLine);
    }
    // The fixed blocks N1 to N7 below are left out; the policy's lines stand in for all of them.
    return;
  }
  WritePartLine(run, "N1D1", fail_place::kHeaderOffsetLine);
  WritePartLine(run, HeaderSetUpLine(state, SetUpLine::kToolChange), fail_place::kHeaderLead4Line);
  WritePartLine(run, HeaderSetUpLine(state, SetUpLine::kSpindleStart),
                fail_place::kHeaderLead5Line);
  WritePartLine(run, "N4G00X0.Y0.", fail_place::kHeaderOriginLine);
  // The axis texts go in as they are held, with no conversion to a number and no sign position to
  // remove.
  WritePartLine(run,
                JoinText({"N5G00X", state.axisText[kX], "Y", state.axisText[kY]},
                         fail_place::kHeaderPlaneJoin),
                fail_place::kHeaderPlaneLine);

  // The sum stays in the extended format: the Z text's own decimal value plus
  // 20, never rounded to single precision, so -19.9 gives .1 exactly. Its
  // sign position is dropped only when blank; a negative height keeps "-".
  const Extended approach = kApproachHeight + TextToNumber(state.axisText[kZ]).value;
  const Text approachText = NumberToText(approach, fail_place::kHeaderApproachText);
  // A last Z of 5 gives " 25", written as "Z25"; a last Z of -35 gives "-15", written whole as
  // "Z-15".
  const std::string_view height =
      approachText.front() == ' ' ? WithoutSign(approachText) : std::string_view(approachText);
  WritePartLine(run, JoinText({"N6G01Z", height, "F200"}, fail_place::kHeaderApproachJoin),
                fail_place::kHeaderApproachLine);
  // Uses the Z text itself, not the computed height, so the feed ends at the very depth where the
  // closed part stopped.
  WritePartLine(run, JoinText({"N7Z", state.axisText[kZ], "F100"}, fail_place::kHeaderDepthJoin),
                fail_place::kHeaderDepthLine);
}
