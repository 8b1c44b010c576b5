#include "split/renumber.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

#include "numtext/number_to_text.h"
#include "split/fail_places.h"
#include "textfile/byte_runs.h"

namespace {

// The number of digits standing one after another from `from`, at most
// kMaxOwnNumberDigits.
std::size_t CountDigits(std::string_view line, std::size_t from) {
  return LeadingRunLength(line.substr(std::min(from, line.size())), '0', '9', kMaxOwnNumberDigits);
}

// The block-delete slash that begins a line stays at its start, in front of
// the fresh number, so that the control still skips the block when told to.
constexpr char kBlockDelete = '/';

// Blanks before a line's own N word go with it.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The line without its block-delete slash, and the slash ("/" or empty).
struct SlashAndBlock {
  std::string_view slash;
  std::string_view block;
};

SlashAndBlock SplitBlockDelete(std::string_view line) {
  if (!line.empty() && line.front() == kBlockDelete) return {line.substr(0, 1), line.substr(1)};
  return {{}, line};
}

// What follows the block's own N word: the blanks before it, the N and up to
// seven digits after it go. A block that does not begin with its own N word
// (a tool change, a comment, a set-up line) is kept whole, whatever N it
// holds further on. Most lines begin with their N word.
// The index of the block's own N, or npos when it does not begin with one.
std::size_t OwnNumberWordAt(std::string_view block) {
  if (!block.empty() && block.front() == 'N') return 0;
  std::size_t at = 0;
  while (at < block.size() && IsBlank(block[at])) ++at;
  return at < block.size() && block[at] == 'N' ? at : std::string_view::npos;
}

std::string_view RestAfterOwnNumberWord(std::string_view block) {
  const std::size_t at = OwnNumberWordAt(block);
  if (at == std::string_view::npos) return block;
  return block.substr(at + 1 + CountDigits(block, at + 1));
}

// The whole number x is, when it is one from 1 to 2^24; 0 otherwise.
std::int32_t AdvanceableNumber(Number x) {
  if (!(x >= 1 && x <= static_cast<Number>(kLargestAdvancedNumber))) return 0;
  const auto whole = static_cast<std::int32_t>(x);
  return static_cast<Number>(whole) == x ? whole : 0;
}

// "N" and the digits of n become "N" and the digits of n + 1: the last digit
// goes up by one, with every 9 before it turning 0 and carrying one on.
//
// A word of up to eight bytes (a number below 10^7) is moved on in a
// register and stored back whole. The word is copied into the part right
// after, by word-wide loads, and those can take their bytes from one store
// directly; from bytes stored one by one they would wait until the bytes
// reach the cache.
void AdvanceDigits(FixedText<kMaxNumberWordBytes>& word) {
  static_assert(kMaxNumberWordBytes >= sizeof(std::uint64_t));
  if (word.size() <= sizeof(std::uint64_t)) {
    std::uint64_t bytes;
    std::memcpy(&bytes, word.data(), sizeof bytes);
    std::size_t last = word.size() - 1;
    constexpr std::uint64_t kByteMask = 0xFF;
    while (last > 0 && ((bytes >> ByteShift(last)) & kByteMask) == '9') {
      bytes = (bytes & ~(kByteMask << ByteShift(last))) | (std::uint64_t{'0'} << ByteShift(last));
      --last;
    }
    if (last > 0) {  // not all nines: a digit below 9 takes the one
      bytes += std::uint64_t{1} << ByteShift(last);
      std::memcpy(word.data(), &bytes, sizeof bytes);
      return;
    }
  }
  std::size_t last = word.size() - 1;
  while (last > 0 && word[last] == '9') word[last--] = '0';
  if (last > 0) {
    ++word[last];
  } else {  // all nines: one more digit, a 1 followed by zeros
    word[1] = '1';
    word.Append('0');
  }
}

}  // namespace

std::string_view NumberWords::MovedOnByOne() {
  AdvanceDigits(word_);
  Remember(numberOfWord_ + 1);
  return word_.View();
}

std::string_view NumberWords::ForOther(Number blockNumber) {
  if (numberOfWord_ != 0 && blockNumber == static_cast<Number>(numberOfWord_)) return word_.View();
  return Converted(blockNumber);
}

std::string_view NumberWords::Converted(Number blockNumber) {
  NumberTextRoom room;
  const std::string_view number = WriteNumberText(blockNumber, room, fail_place::kBlockNumberText);
  word_ = "N";
  word_.Append(number.substr(1));
  Remember(AdvanceableNumber(blockNumber));
  return word_.View();
}

void NumberWords::Remember(std::int32_t number) {
  numberOfWord_ = number;
  numberAfterWord_ = number != 0 && number < kLargestAdvancedNumber
                         ? static_cast<Number>(number + 1)
                         : std::numeric_limits<Number>::quiet_NaN();
}

bool KeepsDigitsOfOwnNumberWord(std::string_view line) {
  const std::string_view block = SplitBlockDelete(line).block;
  const std::size_t at = OwnNumberWordAt(block);
  if (at == std::string_view::npos) return false;
  const std::size_t firstKept = at + 1 + kMaxOwnNumberDigits;
  return CountDigits(block, at + 1) == kMaxOwnNumberDigits && CountDigits(block, firstKept) > 0;
}

std::string_view NumberWords::BehindBlockDelete(std::string_view word) {
  slashedWord_ = std::string_view(&kBlockDelete, 1);
  slashedWord_.Append(word);
  return slashedWord_.View();
}

void RenumberBlock(SplitState& state, NumberWords& words) {
  const std::string_view line = state.currentLine;
  const SlashAndBlock parts = SplitBlockDelete(line);
  state.blockDelete = parts.slash;
  state.blockRest = RestAfterOwnNumberWord(parts.block);
  if (state.linesCopied < 2) {
    state.outputLine = {std::string_view(), line};
    return;
  }
  const std::string_view word = words.For(state.blockNumber);
  state.outputLine = {parts.slash.empty() ? word : words.BehindBlockDelete(word), state.blockRest};
}
