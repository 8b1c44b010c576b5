#include "restart_check/cut_guess.h"

#include <algorithm>

#include "split/common_lines.h"
#include "split/next_part.h"
#include "split/split_state.h"

namespace {

constexpr std::size_t kMaxDigits = 7;
constexpr std::uint64_t kSmallestLimit = 13;

}  // namespace

std::optional<CutGuess> GuessCuts(std::string_view limit) {
  if (limit.empty() || limit.size() > kMaxDigits ||
      !std::all_of(limit.begin(), limit.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::uint64_t typed = 0;
  for (const char digit : limit) typed = typed * 10 + static_cast<std::uint64_t>(digit - '0');
  if (typed < kSmallestLimit) return std::nullopt;
  // Below 2^24 every whole number is exact in single precision.
  const auto maxBlock = static_cast<Number>(typed - static_cast<std::uint64_t>(kLimitLessMaxBlock));
  // A part is full after the line that takes the number before the first
  // one past maxBlock: the first part's lines are numbered from
  // kFirstLineBlockNumber on, every later part's from kRestartBlockNumber.
  const std::int64_t fullAt = FirstNumberPast(maxBlock);
  CutGuess guess;
  guess.firstCut =
      static_cast<std::uint64_t>(fullAt - static_cast<std::int64_t>(kFirstLineBlockNumber));
  guess.partLines =
      static_cast<std::uint64_t>(fullAt - static_cast<std::int64_t>(kRestartBlockNumber));
  guess.cuts = kLastPartNumber - 1;
  return guess;
}
