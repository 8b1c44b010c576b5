/*
 * Moves the run from a full part to the next one and forms the part names. StartNextPart works on
 * the old part first (trailer, close, announcement) while blockNumber and partSuffix still
 * describe it, and only then advances the number, suffix and open file for WritePartHeader.
 */
#include "split/next_part.h"

#include "numtext/number_conversions.h"
#include "numtext/number_to_text.h"
#include "run_control/run_time_error.h"
#include "split/dialogue.h"
#include "split/fail_places.h"
#include "split/part_header.h"
#include "textfile/file_table.h"

Text PartSuffix(Number partNumber) {
  const Text digits = NumberToText(partNumber, fail_place::kPartNumberText);
  // Drops the sign position, adds the filler and cuts the result to length: " 7" gives "7--", and
  // " 1000" would give "100".
  Text suffix =
      JoinText({std::string_view(digits).substr(1), kSuffixFiller}, fail_place::kPartSuffixJoin);
  suffix.resize(kSuffixLength);
  return suffix;
}

Text PartFileName(std::string_view partSuffix) {
  return JoinText({kPartBaseName, partSuffix}, fail_place::kPartNameJoin);
}

void StartNextPart(SplitRun& run, const PolicyHeader* header) {
  SplitState& state = run.state;
  WritePartTrailer(run,
                   header != nullptr ? std::string_view(header->retractWords) : kFixedRetractWords);
  run.files.CloseFile(kPartFile, fail_place::kPartClose);
  // Must follow WritePartTrailer, which numbers its two blocks from the old value.
  state.blockNumber = header != nullptr ? header->firstBlockNumber : kRestartBlockNumber;
  AnnounceClosedPart(run);

  // Part 1000 would take the name of part 100 and destroy it. Every part
  // written so far is complete and closed; the frame closes the input.
  if (state.partNumber >= kLastPartNumber) {
    ShowPartLimitReached(run);
    throw RunHalted(kPartLimitExitStatus);
  }

  state.partNumber =
      StoreNumber(static_cast<Extended>(state.partNumber) + 1, fail_place::kPartNumberStore);
  state.partSuffix = PartSuffix(state.partNumber);
  run.files.OpenOutput(kPartFile, PartFileName(state.partSuffix), fail_place::kPartOpen);
  WritePartHeader(run, header);
}
