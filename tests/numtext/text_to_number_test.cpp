#include "numtext/text_to_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "numtext/number_conversions.h"
#include "numtext/number_to_text.h"
#include "support/hex.h"

namespace {

// Where a text breaks a limit the number of characters taken is left open;
// no caller reads a second field after it.
constexpr std::size_t kTakenOpen = static_cast<std::size_t>(-1);

struct Row {
  std::string text;
  Extended value;
  std::size_t taken;
};

void ExpectScans(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    const NumberScan scan = TextToNumber(row.text);
    EXPECT_EQ(scan.value, row.value) << "text \"" << row.text << "\" gave " << Hex(scan.value);
    EXPECT_EQ(SignBit(scan.value), SignBit(row.value)) << "sign of \"" << row.text << "\"";
    if (row.taken != kTakenOpen) {
      EXPECT_EQ(scan.taken, row.taken) << "characters taken from \"" << row.text << "\"";
    }
  }
}

TEST(TextToNumber, DecimalForms) {
  ExpectScans({
      {"", 0, 0},
      {"   ", 0, 3},
      {"  12", 12, 4},
      {"\t7", 7, 2},
      {" \n\t5", 5, 4},
      {"1 2", 1, 1},
      {"12abc", 12, 2},
      {"1,5", 1, 1},
      {"1.2.3", 0x9.99999999999999ap-3L, 3},  // 1.2 rounded once
      {"1..5", 1, 2},
      {"-.5", -0.5L, 3},
      {"5.", 5, 2},
      {".5", 0.5L, 2},
      {"-0", -0.0L, 2},
      {"+7", 7, 2},
      {"1E3", 1000, 3},
      {"1e3", 1000, 3},
      {"1D3", 1000, 3},
      {"1d3", 1000, 3},
      {"1E+3", 1000, 4},
      {"1E0003", 1000, 6},
      {"1.E3", 1000, 4},
      {"2.5E-1", 0.25L, 6},
      {"  -12.5e+2xyz", -1250, 10},
      {"1E5.", 100000, 3},
      {"1!", 1, 1},
      {"1#", 1, 1},
      {"5%", 5, 1},
      {"12\xe0", 12, 2},  // a code page 866 letter ends the number
      {"0.1", 0xc.ccccccccccccccdp-7L, 3},
      {"12.345", 0xc.5851eb851eb851fp0L, 6},
      {"-19.999", -0x9.ffdf3b645a1cac1p1L, 7},
      {"0.001", 0x8.3126e978d4fdf3bp-13L, 5},
      {"123456789012345678", 123456789012345678.0L, 18},
      {"000000000000000001", 1, 18},
      {"12345678901234567.8", 0xa.f715175ad2e1f33p50L, 19},  // 18 digits and a point
      {"100000000000000000E-17", 1, 22},
      {"123456789012345678E-18", 0xf.cd6e9ba37b2f85dp-7L, 22},
  });
}

TEST(TextToNumber, TextsWithoutANumberGiveZero) {
  // Without a digit in the mantissa the text taken ends after the sign and
  // the point.
  ExpectScans({
      {"abc", 0, 0},
      {"--3", 0, 1},
      {"+-5", 0, 1},
      {"+", 0, 1},
      {"-", 0, 1},
      {".", 0, 1},
      {"-.", 0, 2},
      {"- 5", 0, 1},
      {"  .x", 0, 3},
      {"\r5", 0, 0},  // carriage return is not a blank
  });
}

TEST(TextToNumber, TextsBreakingALimitGiveZero) {
  ExpectScans({
      {"12E", 0, kTakenOpen},
      {"12E+", 0, kTakenOpen},
      {"1E 3", 0, kTakenOpen},
      {"1E325", 0, kTakenOpen},
      {"1E99999999999", 0, kTakenOpen},
      {"1E307", 0, kTakenOpen},
      {"1E324", 0, kTakenOpen},
      {"0.1E-306", 0, kTakenOpen},
      {"1234E-310", 0, kTakenOpen},
      {"1234567890123456789", 0, kTakenOpen},
      {"0000000000000000001", 0, kTakenOpen},   // 19 digits, leading zeros counted
      {"1.000000000000000000", 0, kTakenOpen},  // 19 digits, trailing zeros counted
  });
}

TEST(TextToNumber, ScalesUpTo306EitherWay) {
  const Extended tenTo306 = 0xb.6472e511c81471ep+1013L;  // 10^306 correctly rounded
  // The largest exponent, 324, less 18 digits after the point is the
  // largest scale.
  for (const char* text : {"1E306", ".000000000000000001E324"}) {
    const Extended big = TextToNumber(text).value;
    EXPECT_LE(Magnitude(big - tenTo306) / tenTo306, 0x1p-53L) << text << " gave " << Hex(big);
  }

  const Extended tenToMinus306 = 0xb.3c4f1ba87bc8697p-1020L;
  for (const char* text : {"1E-306", ".000000000000000001E-288"}) {
    const Extended small = TextToNumber(text).value;
    EXPECT_LE(Magnitude(small - tenToMinus306) / tenToMinus306, 0x1p-53L)
        << text << " gave " << Hex(small);
  }
}

TEST(TextToNumber, RadixForms) {
  ExpectScans({
      {"&H1F", 31, 4},
      {"&h1f", 31, 4},
      {"  &H1F ", 31, 6},
      {"&HFFFF", -1, 6},
      {"&H8000", -32768, 6},
      {"&H7FFF", 32767, 6},
      {"&H0000FFFF", -1, 10},
      {"&O17", 15, 4},
      {"&o17", 15, 4},
      {"&Q17", 15, 4},
      {"&17", 15, 3},
      {"&18", 1, 2},
      {"&177777", -1, 7},
      {"&B101", 5, 5},
      {"&b101", 5, 5},
      {"&B102", 2, 4},
      {"&HZ", 0, 2},
      {"&H", 0, 2},
      {"&", 0, 1},
      {"&X", 0, 1},  // octal, and the X is not a radix letter
      {"&H10000", 0, kTakenOpen},
      {"&200000", 0, kTakenOpen},
      {"-&H10", 0, 1},
      {"+&H10", 0, 1},
  });
}

// A Number printed and read back is the same single-precision value, bit for
// bit: every exponent, both signs, subnormals included.
TEST(TextToNumber, ReadsBackEveryPrintedNumber) {
  std::mt19937 random(20261222);
  std::uniform_int_distribution<std::uint32_t> fraction(0, (1u << 23) - 1);
  constexpr FailPlace kPlace{77};
  int checked = 0;
  for (std::uint32_t biasedExponent = 0; biasedExponent <= 254; ++biasedExponent) {
    for (std::uint32_t sign = 0; sign <= 1; ++sign) {
      for (int i = 0; i < 600; ++i) {
        const std::uint32_t bits = sign << 31 | biasedExponent << 23 | fraction(random);
        Number x;
        std::memcpy(&x, &bits, sizeof x);
        const Text text = NumberToText(x, kPlace);
        const Number back = StoreNumber(TextToNumber(text).value, kPlace);
        std::uint32_t backBits;
        std::memcpy(&backBits, &back, sizeof backBits);
        ++checked;
        // Negative zero prints without its sign, so it comes back as zero.
        const bool negativeZero = bits == 0x80000000u;
        if (backBits != (negativeZero ? 0u : bits)) {
          FAIL() << "bits " << std::hex << bits << " printed as \"" << text << "\" read back as "
                 << backBits;
        }
      }
    }
  }
  EXPECT_EQ(checked, 255 * 2 * 600);
}

}  // namespace
