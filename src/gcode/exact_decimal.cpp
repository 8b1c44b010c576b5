#include "gcode/exact_decimal.h"

#include <array>
#include <limits>

namespace gcode {

namespace {

constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
// Below this a digit more can never overflow, so the common short numbers
// are read without a division per digit.
constexpr std::int64_t kRoomForADigit = (kLargest - 9) / 10;

// The largest value that can still be scaled by 10^n, for n fraction
// digits short of nine.
constexpr std::array<std::int64_t, ExactDecimal::kFractionDigits + 1> kScalable = [] {
  std::array<std::int64_t, ExactDecimal::kFractionDigits + 1> limits{};
  std::int64_t power = 1;
  for (std::size_t n = 0; n < limits.size(); ++n, power *= 10) limits[n] = kLargest / power;
  return limits;
}();

constexpr std::array<std::int64_t, ExactDecimal::kFractionDigits + 1> kPowers = [] {
  std::array<std::int64_t, ExactDecimal::kFractionDigits + 1> powers{};
  std::int64_t power = 1;
  for (std::size_t n = 0; n < powers.size(); ++n, power *= 10) powers[n] = power;
  return powers;
}();

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// value * 10 + digit, or false past the largest value.
bool Shift(std::int64_t& value, int digit) {
  if (value > kRoomForADigit && value > (kLargest - digit) / 10) return false;
  value = value * 10 + digit;
  return true;
}

}  // namespace

std::optional<ExactDecimal> ExactDecimal::FromText(std::string_view text) {
  std::size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  std::int64_t value = 0;
  bool digit = false;
  for (; at < text.size() && IsDigit(text[at]); ++at) {
    digit = true;
    if (!Shift(value, text[at] - '0')) return std::nullopt;
  }
  int fractionDigits = 0;
  if (at < text.size() && text[at] == '.') {
    for (++at; at < text.size() && IsDigit(text[at]); ++at) {
      digit = true;
      if (fractionDigits == kFractionDigits) {
        // Trailing zeros beyond the ninth digit change nothing.
        if (text[at] != '0') return std::nullopt;
        continue;
      }
      if (!Shift(value, text[at] - '0')) return std::nullopt;
      ++fractionDigits;
    }
  }
  if (!digit || at != text.size()) return std::nullopt;
  const auto shortOf = static_cast<std::size_t>(kFractionDigits - fractionDigits);
  if (value > kScalable[shortOf]) return std::nullopt;
  value *= kPowers[shortOf];
  return ExactDecimal(negative ? -value : value);
}

std::optional<ExactDecimal> ExactDecimal::Plus(const ExactDecimal& other) const {
  const std::int64_t a = billionths_;
  const std::int64_t b = other.billionths_;
  if ((b > 0 && a > kLargest - b) || (b < 0 && a < -kLargest - b)) return std::nullopt;
  return ExactDecimal(a + b);
}

std::string ExactDecimal::Text() const {
  // The magnitude fits: values are built from texts and sums within +-kLargest.
  const std::uint64_t magnitude = billionths_ < 0 ? 0 - static_cast<std::uint64_t>(billionths_)
                                                  : static_cast<std::uint64_t>(billionths_);
  constexpr std::uint64_t kOne = 1000000000;
  std::string text = billionths_ < 0 ? "-" : "";
  text += std::to_string(magnitude / kOne);
  std::string fraction = std::to_string(magnitude % kOne);
  fraction.insert(0, static_cast<std::size_t>(kFractionDigits) - fraction.size(), '0');
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) text += "." + fraction;
  return text;
}

}  // namespace gcode
