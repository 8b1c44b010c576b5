#include "split/tracking.h"

#include <cstring>
#include <string_view>

#include "numtext/number_conversions.h"
#include "numtext/text_to_number.h"
#include "split/byte_runs.h"
#include "split/fail_places.h"

namespace {

constexpr std::size_t kMaxProgramDigits = 7;

// Value bytes: the codes 43 to 57, that is + , - . / and the digits.
constexpr unsigned char kFirstValueByte = '+';
constexpr unsigned char kLastValueByte = '9';

// The index of the first `letter` in `line`, or npos.
std::size_t FindFirst(std::string_view line, char letter) {
  const void* found = std::memchr(line.data(), letter, line.size());
  return found == nullptr ? std::string_view::npos
                          : static_cast<std::size_t>(static_cast<const char*>(found) - line.data());
}

}  // namespace

void ScanProgramNumber(SplitState& state) {
  const std::string_view line = state.currentLine;
  const std::size_t percent = FindFirst(line, '%');
  if (percent == std::string_view::npos) return;
  // A "%" at the very end of the line (a bare "%" line opens and closes many
  // ISO programs) has no digits after it, like a "%" before any other byte.
  const std::string_view after = line.substr(percent + 1);
  const std::size_t digits = LeadingRunLength(after, '0', '9', kMaxProgramDigits);
  state.programNumber =
      StoreNumber(TextToNumber(after.substr(0, digits)).value, fail_place::kProgramNumberStore);
}

void ScanAxisWords(SplitState& state) {
  for (std::size_t axis = 0; axis < kAxisCount; ++axis) {
    const std::size_t letterIndex = FindFirst(state.currentLine, axisLetters[axis]);
    if (letterIndex != std::string_view::npos) ReadAxisValue(state, axis, letterIndex);
  }
}

void ReadAxisValue(SplitState& state, std::size_t axis, std::size_t letterIndex) {
  const std::string_view value = state.currentLine.substr(letterIndex + 1);
  const std::size_t length =
      LeadingRunLength(value, kFirstValueByte, kLastValueByte, kMaxAxisValueBytes);
  if (length == 0) return;
  state.axisText[axis].AssignPrefix(value, length);
}
