#include "numtext/text_to_number.h"

#include <cstdint>

#include "numtext/power_of_ten.h"

namespace {

constexpr int kMaxMantissaDigits = 18;  // 10^18 - 1 < 2^63: read exactly as one integer
constexpr int kMaxExponent = 324;
constexpr int kMaxScale = 306;
constexpr std::uint32_t kMaxRadixValue = 65535;  // the radix forms are read in 16 bits

// A character that is no digit in any radix.
constexpr int kNoDigit = 99;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// The value of c as a digit of the radix forms: 0 to 9, then the letters A to
// Z in either case from 10 on.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return kNoDigit;
}

// The radix letter after "&", or 0 when the character is none.
int RadixOfLetter(char c) {
  switch (c) {
    case 'H':
    case 'h':
      return 16;
    case 'O':
    case 'o':
    case 'Q':
    case 'q':
      return 8;
    case 'B':
    case 'b':
      return 2;
    default:
      return 0;
  }
}

// The radix form, from the "&" at `pos`.
NumberScan ReadRadixForm(std::string_view text, std::size_t pos) {
  ++pos;  // the "&"
  int radix = 8;
  if (pos < text.size() && RadixOfLetter(text[pos]) != 0) {
    radix = RadixOfLetter(text[pos]);
    ++pos;
  }

  std::uint32_t value = 0;
  bool withinSixteenBits = true;
  int digitCount = 0;
  for (; pos < text.size() && DigitValue(text[pos]) < radix; ++pos, ++digitCount) {
    if (!withinSixteenBits) continue;
    value = value * static_cast<std::uint32_t>(radix) +
            static_cast<std::uint32_t>(DigitValue(text[pos]));
    if (value > kMaxRadixValue) withinSixteenBits = false;
  }
  if (digitCount == 0 || !withinSixteenBits) return {0, pos};

  // The 16 bits read as a signed integer: &HFFFF is -1.
  const auto bits = static_cast<std::uint16_t>(value);
  return {static_cast<Extended>(static_cast<std::int16_t>(bits)), pos};
}

// The decimal form, from the first character after the leading blanks.
NumberScan ReadDecimalForm(std::string_view text, std::size_t pos) {
  bool negative = false;
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
    negative = text[pos] == '-';
    ++pos;
  }

  std::uint64_t mantissa = 0;
  int digitCount = 0;
  int fractionDigits = 0;
  auto readDigits = [&](int& counter) {
    for (; pos < text.size() && IsDecimalDigit(text[pos]); ++pos, ++counter, ++digitCount) {
      if (digitCount < kMaxMantissaDigits)
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(text[pos] - '0');
    }
  };
  int wholeDigits = 0;
  readDigits(wholeDigits);
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    readDigits(fractionDigits);
  }
  if (digitCount == 0) return {0, pos};  // taken ends after the sign and the point
  bool withinLimits = digitCount <= kMaxMantissaDigits;

  int exponent = 0;
  if (pos < text.size() &&
      (text[pos] == 'E' || text[pos] == 'e' || text[pos] == 'D' || text[pos] == 'd')) {
    ++pos;
    bool negativeExponent = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
      negativeExponent = text[pos] == '-';
      ++pos;
    }
    int exponentDigits = 0;
    for (; pos < text.size() && IsDecimalDigit(text[pos]); ++pos, ++exponentDigits) {
      // Once above the limit the value stops growing, so it cannot wrap.
      if (exponent <= kMaxExponent) exponent = exponent * 10 + (text[pos] - '0');
    }
    // An exponent letter without digits discards the whole number.
    if (exponentDigits == 0 || exponent > kMaxExponent) withinLimits = false;
    if (negativeExponent) exponent = -exponent;
  }

  const int scale = exponent - fractionDigits;
  if (!withinLimits || scale < -kMaxScale || scale > kMaxScale) return {0, pos};

  // One rounded product or quotient: for scales within 0..18 either way the
  // power is exact, so the value is the decimal one correctly rounded.
  const Extended digits = static_cast<Extended>(mantissa);
  Extended value = scale >= 0 ? digits * PowerOfTen(static_cast<std::int16_t>(scale))
                              : digits / PowerOfTen(static_cast<std::int16_t>(-scale));
  if (negative) value = -value;  // -0 keeps its sign
  return {value, pos};
}

}  // namespace

NumberScan TextToNumber(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  if (pos < text.size() && text[pos] == '&') return ReadRadixForm(text, pos);
  return ReadDecimalForm(text, pos);
}
