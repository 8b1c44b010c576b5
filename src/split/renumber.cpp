#include "split/renumber.h"

#include <algorithm>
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
    state.blockRest = line;
  } else {
    // The first byte goes whatever it holds, not necessarily the N that was
    // found: the N test only decides whether the line has a word to strip.
    // A line of one byte (the letter N alone) has nothing after it to keep.
    const std::size_t digits = CountDigits(line, 1);
    state.blockRest = line.substr(std::min(1 + digits, line.size()));
  }

  if (state.linesCopied < 2) {
    state.outputLine.numberWord.Clear();
    state.outputLine.rest = line;
    return;
  }
  NumberTextRoom room;
  const std::string_view number =
      WriteNumberText(state.blockNumber, room, fail_place::kBlockNumberText);
  state.outputLine.numberWord = "N";
  state.outputLine.numberWord.Append(number.substr(1));
  state.outputLine.rest = state.blockRest;
}
