#include "split/common_lines.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "textfile/line_view.h"
#include "textfile/short_copy.h"

namespace {

// Below it a counter moved on by one is exact in single precision.
constexpr std::int64_t kExactWholeLimit = 16777216;

// Whether the run's counters are where a run of common lines can take them
// on: from the third line on, whole numbers from 1 below 2^24.
bool CountersAllowARun(const SplitState& state) {
  const Number number = state.blockNumber;
  return state.linesCopied >= 2 && state.linesCopied < kExactWholeLimit && number >= 1 &&
         number < kExactWholeLimit &&
         static_cast<Number>(static_cast<std::int32_t>(number)) == number;
}

// The room a line needs in the part's buffer: its longest N word, its rest
// and the copy's overrun, and the line end.
std::size_t RoomFor(std::string_view rest) {
  return kMaxNumberWordBytes + rest.size() + short_copy::kMaxSeekingOverrun +
         OutputFile::kLineEnd.size();
}

// A line's rest ends where its line does, and the slack after a line view
// holds the copy's overrun.
static_assert(short_copy::kMaxSeekingOverrun <= kLineViewSlack);

}  // namespace

std::int32_t FirstNumberPast(Number maxBlock) {
  // NaN is past no number, and no whole number below the bound is past a
  // limit at or above it.
  if (!(maxBlock < static_cast<Number>(kExactWholeLimit))) return kExactWholeLimit;
  if (maxBlock < 1) return 1;
  // From 1 to 2^24 the conversion drops the fraction, which is the floor.
  return static_cast<std::int32_t>(maxBlock) + 1;
}

// Out of line: inlined into the copy loop, whose other steps are inlined
// too, the run's state would not fit the registers, and its loop would load
// and store it again at every line.
[[gnu::noinline]] bool CopyCommonLines(InputFile& input, OutputFile& part, SplitState& state,
                                       Tracking& tracking, NumberWords& words,
                                       std::uint64_t mostLines) {
  if (!CountersAllowARun(state)) return false;
  const auto first = static_cast<std::int32_t>(state.blockNumber);
  // The run stops one below the block number at which it, or the lines
  // copied, which move on with it, would reach 2^24.
  const auto stopAt = static_cast<std::int32_t>(
      kExactWholeLimit - 1 -
      std::max<std::int64_t>(0, static_cast<std::int64_t>(state.linesCopied) - first));
  const std::int32_t fullAt = FirstNumberPast(state.maxBlock);
  const std::int64_t linesBound =
      first +
      static_cast<std::int64_t>(std::min(mostLines, static_cast<std::uint64_t>(kExactWholeLimit)));
  // The run ends at whichever comes first; the part's bound is never reached
  // before the run, as the loop tries no run once the part is full.
  const auto endAt =
      static_cast<std::int32_t>(std::min<std::int64_t>({stopAt, fullAt, linesBound}));
  if (first >= endAt) return false;
  std::int32_t number = first;
  OutputFile::FreeRoom room = part.TakeFreeRoom();
  {
    NumberRun numbers(words, first);
    input.TakeLinesInsideBlock([&](LineView line) {
      using LineTaken = InputFile::LineTaken;
      const std::optional<std::string_view> rest = RestBehindFreshNumber(line);
      if (!rest || static_cast<std::size_t>(room.end - room.next) < RoomFor(*rest)) {
        return LineTaken::kNo;
      }
      room.next += numbers.WriteNext(room.next).size();
      // The line's slack and the free room hold more than the overrun. A
      // "%" is never among the bytes before the rest.
      tracking.NoteSearched(
          line, short_copy::CopyInStepsSeeking(room.next, rest->data(), rest->size(), '%'));
      room.next += rest->size();
      room.EndLine();
      ++number;
      return number == endAt ? LineTaken::kAndStop : LineTaken::kAndGoOn;
    });
  }
  part.PutBack(room);
  if (number == first) return false;
  state.blockNumber = static_cast<Number>(number);
  state.linesCopied += static_cast<Number>(number - first);
  // The lines taken were noted one after another: the last of them is the
  // tracking's last.
  const LineView lastLine = tracking.LastNoted();
  state.currentLine = lastLine.Bytes();
  state.blockDelete = {};
  const std::string_view lastRest = *RestBehindFreshNumber(lastLine);
  state.blockRest = lastRest;
  // The run has given its last word back: the same word, in the words' room.
  state.outputLine = {words.For(static_cast<Number>(number - 1)), lastRest};
  return number >= fullAt;
}
