#include "numtext/number_to_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "numtext/power_of_ten.h"

namespace {

constexpr Extended kTwoTo52 = Extended(std::uint64_t{1} << 52);
constexpr Extended kTenTo15 = Extended(std::uint64_t{1000000000000000});   // exact: below 2^64
constexpr Extended kTenTo16 = Extended(std::uint64_t{10000000000000000});  // exact: below 2^64

// Significant digits of the scaled form; D has one more when rounding
// carries it up to 10^16.
constexpr int kSignificantDigits = 16;

// The largest n for which 10^n is finite in the double-extended format.
constexpr int kLargestFinitePower = 4932;

// Writes the decimal digits of value so that they end just before `end`;
// gives the first digit's place. Two digits at a time from a table: a block
// number is converted for every line written.
char* WriteDigitsBefore(char* end, std::uint64_t value) {
  static constexpr char kDigitPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  while (value >= 100) {
    const std::uint64_t pair = value % 100;
    value /= 100;
    end -= 2;
    end[0] = kDigitPairs[2 * pair];
    end[1] = kDigitPairs[2 * pair + 1];
  }
  if (value >= 10) {
    end -= 2;
    end[0] = kDigitPairs[2 * value];
    end[1] = kDigitPairs[2 * value + 1];
  } else {
    *--end = static_cast<char>('0' + value);
  }
  return end;
}

// The sign position and all the digits of a whole number, at the end of the room.
std::string_view WholeNumberText(char sign, std::uint64_t value, NumberTextRoom& room) {
  char* const end = room.data() + room.size();
  char* first = WriteDigitsBefore(end, value);
  *--first = sign;
  return std::string_view(first, static_cast<std::size_t>(end - first));
}

// Drops the trailing zeros of the digit run after the point that ends just
// before `end`, and the point too when no digit of the run is left; gives the
// new end. `point` is the place of the ".".
char* DropTrailingZeros(char* point, char* end) {
  while (end > point + 1 && end[-1] == '0') --end;
  return end == point + 1 ? point : end;
}

// The text of sign, D and the decimal scale s, where the value is D x 10^s
// and D has no leading zeros.
std::string_view LayOutDigits(char sign, std::string_view digits, int scale, NumberTextRoom& room) {
  char* const start = room.data();
  char* out = start;
  *out++ = sign;
  const int count = static_cast<int>(digits.size());

  if (scale == 0) {
    out = std::copy(digits.begin(), digits.end(), out);
    return std::string_view(start, static_cast<std::size_t>(out - start));
  }

  const int fractionDigits = -scale;
  if (scale < 0 && fractionDigits <= kSignificantDigits) {
    char* point;
    if (count > fractionDigits) {
      out = std::copy_n(digits.begin(), count - fractionDigits, out);
      point = out;
      *out++ = '.';
      out = std::copy(digits.end() - fractionDigits, digits.end(), out);
    } else {
      point = out;
      *out++ = '.';
      out = std::fill_n(out, fractionDigits - count, '0');
      out = std::copy(digits.begin(), digits.end(), out);
    }
    out = DropTrailingZeros(point, out);
    return std::string_view(start, static_cast<std::size_t>(out - start));
  }

  // Exponent form. For s > 0 the exponent is n - 1 + s; for s < 0 it is
  // -(f - n + 1), which is the same expression.
  const int exponent = count - 1 + scale;
  *out++ = digits.front();
  if (count > 1) {
    char* const point = out;
    *out++ = '.';
    out = std::copy(digits.begin() + 1, digits.end(), out);
    out = DropTrailingZeros(point, out);
  }
  *out++ = 'E';
  *out++ = exponent < 0 ? '-' : '+';
  const std::uint64_t magnitude = static_cast<std::uint64_t>(exponent < 0 ? -exponent : exponent);
  char exponentRoom[8];
  char* const exponentEnd = exponentRoom + sizeof exponentRoom;
  char* exponentFirst = WriteDigitsBefore(exponentEnd, magnitude);
  // Always at least three digits; magnitudes of 1000 and more keep all theirs.
  while (exponentEnd - exponentFirst < 3) *--exponentFirst = '0';
  out = std::copy(exponentFirst, exponentEnd, out);
  return std::string_view(start, static_cast<std::size_t>(out - start));
}

// a x 10^m rounded once; for the few m whose power is beyond the format the
// scaling is split into two products.
Extended ScaleByPowerOfTen(Extended a, int m) {
  if (m > kLargestFinitePower) {
    const int firstStep = m / 2;
    return a * PowerOfTen(static_cast<std::int16_t>(firstStep)) *
           PowerOfTen(static_cast<std::int16_t>(m - firstStep));
  }
  return a * PowerOfTen(static_cast<std::int16_t>(m));
}

// Every value that is not a whole number from 1 to below 2^52: 16 significant
// digits of a, with the decimal scale taken before the final rounding.
std::string_view ScaledNumberText(char sign, Extended a, NumberTextRoom& room) {
  // k estimates the decimal exponent of a and may be one off; the one
  // correction step below brings y into 10^15..10^16.
  // log10 2 = 0.30102999566398119521..., rounded to the double-extended
  // format: 0x9a209a84fbcff799 x 2^-65 (the coprocessor's own constant for it
  // has the same bits).
  static const Extended kLog10Of2 =
      ScaleByTwoPower(Extended(std::uint64_t{0x9a209a84fbcff799}), -65);
  const int binaryExponent = BinaryExponent(a);
  const int k = static_cast<int>(NearestInt64(Extended(binaryExponent) * kLog10Of2));
  int scale = k - (kSignificantDigits - 1);
  Extended y = ScaleByPowerOfTen(a, (kSignificantDigits - 1) - k);
  if (y > kTenTo16) {
    y = y / 10;
    ++scale;
  } else if (y < kTenTo15) {
    y = y * 10;
    --scale;
  }
  // To nearest, ties to even; y is below 2^63, so it fits.
  const std::uint64_t d = static_cast<std::uint64_t>(NearestInt64(y));

  char digitRoom[24];
  char* const digitEnd = digitRoom + sizeof digitRoom;
  const char* const digitFirst = WriteDigitsBefore(digitEnd, d);
  return LayOutDigits(sign, std::string_view(digitFirst, digitEnd - digitFirst), scale, room);
}

}  // namespace

std::string_view WriteNumberText(Extended x, NumberTextRoom& room, FailPlace where) {
  const char sign = SignBit(x) ? '-' : ' ';
  const Extended a = Magnitude(x);

  // The whole-number case, 0 <= k <= 15 with a whole, holds for exactly the
  // whole a from 1 to below 2^52: there the binary exponent e runs 0..51, and
  // 51 log10 2 = 15.35 rounds to 15 while 52 log10 2 = 15.65 rounds to 16.
  // Block numbers take this way, so it costs one conversion and the digits.
  if (a >= 1 && a < kTwoTo52) {
    // Below 2^52 a whole a is exact in a double, and a double converts to an
    // integer in one instruction; for an a with a fraction the whole number
    // found differs from a.
    const auto whole = static_cast<std::int64_t>(ToDouble(a));
    if (whole == a) return WholeNumberText(sign, static_cast<std::uint64_t>(whole), room);
  }

  switch (Classify(a)) {
    case FP_INFINITE:
    case FP_NAN:
      RaiseRunTimeError(error::kOverflow, where);
    case FP_ZERO:
    case FP_SUBNORMAL:
      // Negative zero and the values below the normal range print without
      // a minus sign.
      return " 0";
    default:
      return ScaledNumberText(sign, a, room);
  }
}

Text NumberToText(Extended x, FailPlace where) {
  NumberTextRoom room;
  return Text(WriteNumberText(x, room, where));
}

Text NumberToPaddedText(Extended x, FailPlace where) {
  Text padded = NumberToText(x, where);
  padded.push_back(' ');
  return padded;
}
