#include "split/renumber.h"

#include <cstring>
#include <string_view>

#include "numtext/number_to_text.h"
#include "split/fail_places.h"

namespace {

constexpr std::size_t kMaxBlockDigits = 7;

bool IsDigit(char byte) { return byte >= '0' && byte <= '9'; }

// The number of digits standing one after another from `from`, at most
// kMaxBlockDigits.
std::size_t CountDigits(std::string_view line, std::size_t from) {
  std::size_t count = 0;
  while (count < kMaxBlockDigits && from + count < line.size() && IsDigit(line[from + count])) {
    ++count;
  }
  return count;
}

}  // namespace

void RenumberBlock(SplitState& state) {
  const std::string_view line = state.currentLine;
  if (std::memchr(line.data(), 'N', line.size()) == nullptr) {
    state.blockRest.assign(line);
  } else {
    // The first byte goes whatever it holds, not necessarily the N that was
    // found: the N test only decides whether the line has a word to strip.
    // A line of one byte (the letter N alone) has nothing after it to keep.
    const std::size_t digits = CountDigits(line, 1);
    const std::size_t restStart = 1 + digits;
    if (restStart < line.size()) {
      state.blockRest.assign(line.substr(restStart));
    } else {
      state.blockRest.clear();
    }
  }

  if (state.linesCopied < 2) {
    state.outputLine.assign(line);
    return;
  }
  // Built in place, so the line's room is reused from line to line. A line is
  // at most 255 bytes and the number text a few more, far below the longest
  // Text, so the join cannot overflow.
  const Text number = NumberToText(state.blockNumber, fail_place::kBlockNumberText);
  state.outputLine.assign(1, 'N');
  state.outputLine.append(number, 1);
  state.outputLine.append(state.blockRest);
}
