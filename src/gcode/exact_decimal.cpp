#include "gcode/exact_decimal.h"

#include <limits>

namespace gcode {

namespace {

constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// value * 10 + digit, or nothing past the largest value.
std::optional<std::int64_t> Shifted(std::int64_t value, int digit) {
  if (value > (kLargest - digit) / 10) return std::nullopt;
  return value * 10 + digit;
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
    const std::optional<std::int64_t> next = Shifted(value, text[at] - '0');
    if (!next) return std::nullopt;
    value = *next;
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
      const std::optional<std::int64_t> next = Shifted(value, text[at] - '0');
      if (!next) return std::nullopt;
      value = *next;
      ++fractionDigits;
    }
  }
  if (!digit || at != text.size()) return std::nullopt;
  for (; fractionDigits < kFractionDigits; ++fractionDigits) {
    const std::optional<std::int64_t> next = Shifted(value, 0);
    if (!next) return std::nullopt;
    value = *next;
  }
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
