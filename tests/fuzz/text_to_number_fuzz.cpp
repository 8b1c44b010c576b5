// Fuzz target: TextToNumber over arbitrary bytes.
//
// Invariants, each checked against a reading of the text made here from the
// number syntax, without the code under test:
// - it never throws and its value is always finite;
// - the count of characters taken never exceeds the text;
// - a decimal of at most 18 digits whose scale (exponent minus digits after
//   the point) lies within -18..18 has exactly the correctly rounded
//   double-extended value, which glibc's strtold gives for the same digits;
//   outside that scale it lies within the few units that the power of ten
//   may be off, and its count taken ends right after the number;
// - a decimal that breaks a limit (19 digits or more, an exponent without
//   digits or above 324, a scale beyond -306..306), or holds no digit, is 0;
// - the radix forms (&H, &O, &Q, &B, & alone) give their 16-bit value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "numtext/text_to_number.h"

namespace {

[[noreturn]] void Fail(std::string_view text, const char* invariant, const NumberScan& scan) {
  std::fprintf(stderr, "TextToNumber invariant broken: %s\n  text (%zu bytes):", invariant,
               text.size());
  for (const char byte : text) std::fprintf(stderr, " %02x", static_cast<unsigned char>(byte));
  std::fprintf(stderr, "\n  value %La, taken %zu\n", scan.value, scan.taken);
  std::abort();
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// What the number syntax makes of a text.
struct Reading {
  enum Kind {
    kNoNumber,     // no digit at all: value 0, taken after blanks, sign and point
    kBreaksLimit,  // value 0; where the count ends is free
    kValue,        // value and end below
  } kind = kNoNumber;
  std::size_t end = 0;         // the count of characters taken
  bool negative = false;       // a leading "-"
  std::string digits;          // the mantissa's digits, the point left out
  int scale = 0;               // exponent minus the number of digits after the point
  long double radixValue = 0;  // for the radix forms
  bool radix = false;
};

int RadixDigitValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return 99;
}

Reading ReadRadixForm(std::string_view text, std::size_t pos) {
  Reading reading;
  reading.radix = true;
  ++pos;  // the "&"
  int radix = 8;
  if (pos < text.size()) {
    switch (text[pos]) {
      case 'H':
      case 'h':
        radix = 16;
        ++pos;
        break;
      case 'O':
      case 'o':
      case 'Q':
      case 'q':
        radix = 8;
        ++pos;
        break;
      case 'B':
      case 'b':
        radix = 2;
        ++pos;
        break;
      default:
        break;  // octal, and the character is not a radix letter
    }
  }
  long value = 0;
  bool anyDigit = false;
  while (pos < text.size() && RadixDigitValue(text[pos]) < radix) {
    value = value * radix + RadixDigitValue(text[pos]);
    anyDigit = true;
    ++pos;
    if (value > 65535) {
      reading.kind = Reading::kBreaksLimit;
      return reading;
    }
  }
  if (!anyDigit) {
    reading.kind = Reading::kBreaksLimit;  // the count after "&" and a letter is not laid down
    return reading;
  }
  reading.kind = Reading::kValue;
  reading.end = pos;
  reading.radixValue = value >= 32768 ? value - 65536 : value;
  return reading;
}

Reading ReadText(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  if (pos < text.size() && text[pos] == '&') return ReadRadixForm(text, pos);

  Reading reading;
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
    reading.negative = text[pos] == '-';
    ++pos;
  }
  while (pos < text.size() && IsDigit(text[pos])) reading.digits += text[pos++];
  int digitsAfterPoint = 0;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    while (pos < text.size() && IsDigit(text[pos])) {
      reading.digits += text[pos++];
      ++digitsAfterPoint;
    }
  }
  if (reading.digits.empty()) {
    reading.kind = Reading::kNoNumber;
    reading.end = pos;
    return reading;
  }
  if (reading.digits.size() > 18) {
    reading.kind = Reading::kBreaksLimit;
    return reading;
  }
  int exponent = 0;
  if (pos < text.size() &&
      (text[pos] == 'E' || text[pos] == 'e' || text[pos] == 'D' || text[pos] == 'd')) {
    ++pos;
    bool negativeExponent = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
      negativeExponent = text[pos] == '-';
      ++pos;
    }
    bool anyDigit = false;
    while (pos < text.size() && IsDigit(text[pos])) {
      exponent = exponent * 10 + (text[pos] - '0');
      anyDigit = true;
      ++pos;
      if (exponent > 324) {
        reading.kind = Reading::kBreaksLimit;
        return reading;
      }
    }
    if (!anyDigit) {
      reading.kind = Reading::kBreaksLimit;
      return reading;
    }
    if (negativeExponent) exponent = -exponent;
  }
  reading.scale = exponent - digitsAfterPoint;
  if (reading.scale < -306 || reading.scale > 306) {
    reading.kind = Reading::kBreaksLimit;
    return reading;
  }
  reading.kind = Reading::kValue;
  reading.end = pos;
  return reading;
}

// The decimal's value correctly rounded to the double-extended format.
long double CorrectlyRounded(const Reading& reading) {
  const std::string plain =
      (reading.negative ? "-" : "") + reading.digits + "e" + std::to_string(reading.scale);
  return std::strtold(plain.c_str(), nullptr);
}

void CheckDecimalValue(std::string_view text, const Reading& reading, const NumberScan& scan) {
  const long double expected = CorrectlyRounded(reading);
  if (std::signbit(scan.value) != reading.negative) Fail(text, "the sign of the value", scan);
  if (reading.scale >= -18 && reading.scale <= 18) {
    if (scan.value != expected) Fail(text, "the value is not the correctly rounded decimal", scan);
    return;
  }
  // Beyond 10^18 the power of ten goes through log2 10 and exp2; a scale of
  // 306 puts about 2^-54 of relative error into it, so 2^-50 leaves room for
  // that and still catches a wrong digit, power or format.
  if (expected == 0) {
    if (scan.value != 0) Fail(text, "a zero mantissa gives a value other than 0", scan);
    return;
  }
  const long double relativeError = std::fabs((scan.value - expected) / expected);
  if (!(relativeError <= 0x1p-50L))
    Fail(text, "the value is further than 2^-50 from the decimal", scan);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  NumberScan scan{};
  try {
    scan = TextToNumber(text);
  } catch (...) {
    Fail(text, "TextToNumber threw", scan);
  }
  if (scan.taken > text.size()) Fail(text, "more characters taken than the text holds", scan);
  if (!std::isfinite(scan.value)) Fail(text, "the value is not finite", scan);

  const Reading reading = ReadText(text);
  switch (reading.kind) {
    case Reading::kNoNumber:
      if (scan.value != 0) Fail(text, "a text without digits gives a value other than 0", scan);
      if (scan.taken != reading.end)
        Fail(text, "without digits the count ends after blanks, sign and point", scan);
      break;
    case Reading::kBreaksLimit:
      if (scan.value != 0)
        Fail(text, "a text that breaks a limit gives a value other than 0", scan);
      break;
    case Reading::kValue:
      if (scan.taken != reading.end)
        Fail(text, "the count taken does not end right after the number", scan);
      if (reading.radix) {
        if (scan.value != reading.radixValue) Fail(text, "the radix form's 16-bit value", scan);
      } else {
        CheckDecimalValue(text, reading, scan);
      }
      break;
  }
  return 0;
}
