#include "numtext/number_to_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "numtext/text_to_number.h"
#include "support/hex.h"

namespace {

constexpr FailPlace kPlace{1234};

struct Row {
  Extended value;
  const char* text;
};

void ExpectTexts(const Row* begin, const Row* end) {
  for (const Row* row = begin; row != end; ++row) {
    EXPECT_EQ(NumberToText(row->value, kPlace), row->text) << "value " << Hex(row->value);
  }
}

// Values held in a variable: single precision, widened exactly.
TEST(NumberToText, ValuesOfVariables) {
  const Row rows[] = {
      {0.0f, " 0"},
      {-0.0f, " 0"},
      {1.0f, " 1"},
      {-1.0f, "-1"},
      {8.0f, " 8"},
      {10.0f, " 10"},
      {100.0f, " 100"},
      {1000.0f, " 1000"},
      {0.5f, " .5"},
      {-0.5f, "-.5"},
      {14.5f, " 14.5"},
      {20.25f, " 20.25"},
      {123456.0f, " 123456"},
      {1234567.0f, " 1234567"},
      {9999999.0f, " 9999999"},
      {12345678.0f, " 12345678"},
      {0x1.d6f346p26f, " 123456792"},  // 123456789 as a variable holds it
      {10000000000.0f, " 10000000000"},
      {0x1.c6bf52p49f, " 999999986991104"},          // 10^15 as a variable holds it
      {0x1.1c3794p53f, " 1.000000027256422E+016"},   // 10^16, held as 10000000272564224
      {0x1.fffffep127f, " 3.402823466385289E+038"},  // the largest single-precision value
      {0x1.99999ap-4f, " .1000000014901161"},        // 0.1
      {0x1.333334p-2f, " .300000011920929"},         // 0.3
      {0x1.19999ap0f, " 1.100000023841858"},         // 1.1
      {0x1.0624dep-10f, " 1.000000047497451E-003"},  // 0.001
      {0x1.ad7f2ap-24f, " 1.000000011686097E-007"},  // 0.0000001
      {0x1p-149f, " 1.401298464324817E-045"},        // the smallest subnormal
      {-0x1p-126f, "-1.175494350822288E-038"},       // the smallest normal, negative
      {0x1p24f, " 16777216"},
  };
  ExpectTexts(std::begin(rows), std::end(rows));
}

// Values formed inside an expression keep the double-extended sum: 20 plus
// the value of a text, never stored as single precision.
TEST(NumberToText, SumsOfTwentyAndTheValueOfAText) {
  struct TextRow {
    const char* text;
    const char* expected;
  };
  const TextRow rows[] = {
      {"-5.5", " 14.5"},
      {"0", " 20"},
      {"-20", " 0"},
      {"-25", "-5"},
      {"12.345", " 32.345"},
      {"1,5", " 21"},
      {"-19.9", " .1"},
      {"-19.99", " 1E-002"},
      {"-19.999", " 9.999999999999992E-004"},
      {"-20.5", "-.5"},
      {"123456789", " 123456809"},
  };
  for (const TextRow& row : rows) {
    const Extended sum = 20 + TextToNumber(row.text).value;
    EXPECT_EQ(NumberToText(sum, kPlace), row.expected) << "20 + value of " << row.text;
  }
}

TEST(NumberToText, ValuesOfTexts) {
  EXPECT_EQ(NumberToText(TextToNumber("0.001").value, kPlace), " 1E-003");
  EXPECT_EQ(NumberToText(TextToNumber("1E16").value, kPlace), " 1E+016");
  // The switch to exponent form lies at 0.1.
  EXPECT_EQ(NumberToText(TextToNumber("0.1").value, kPlace), " .1");
  EXPECT_EQ(NumberToText(TextToNumber("0.05").value, kPlace), " 5E-002");
}

TEST(NumberToText, DoubleExtendedValues) {
  const Row rows[] = {
      {4503599627370495.0L, " 4503599627370495"},  // 2^52 - 1: the largest whole-number case
      {4503599627370496.0L, " 4503599627370496"},  // 2^52: scaled, and still exact in 16 digits
      {0x1.fffffffffffffffp0L, " 2"},  // 2 - 2^-60: the fraction rounds away, and the point with it
      {0x9.fffffffffffffffp0L, " 10"},  // 10 - 2^-60: rounds up to 17 digits in fixed form
      {1e16L, " 1E+016"},
      {9999999999999998.0L, " 9999999999999998"},
      {99999999999999999.0L, " 1E+017"},           // rounds up to 17 digits in exponent form
      {1000000000000000.5L, " 1000000000000000"},  // not whole, no point: ties to even
      {1000000000000001.5L, " 1000000000000002"},
      {-0.25L, "-.25"},
      {0.1234L, " .1234"},
      {12.5e-3L, " 1.25E-002"},
      {123.0625L, " 123.0625"},
      // Just below 0.1, rounding to 16 digits gives 0.1, yet the scale was
      // taken before that rounding: exponent form.
      {0xc.cccccccccccccccp-7L, " 1E-001"},
      {0xc.ccccccccccccccdp-7L, " .1"},  // 0.1 rounded to the double-extended format
      {1e-300L, " 1E-300"},
      {-2.5e300L, "-2.5E+300"},
  };
  ExpectTexts(std::begin(rows), std::end(rows));
}

TEST(NumberToText, BelowTheNormalDoubleExtendedRangeGivesZero) {
  const Extended tiniest = std::numeric_limits<Extended>::denorm_min();
  const Extended belowNormal = std::numeric_limits<Extended>::min() / 2;
  EXPECT_EQ(NumberToText(tiniest, kPlace), " 0");
  EXPECT_EQ(NumberToText(-belowNormal, kPlace), " 0");
}

TEST(NumberToText, EndsOfTheDoubleExtendedRangeGiveExponentTexts) {
  // Their exponents have four digits and their last digit is not fixed; the
  // text must still be the value.
  const Extended ends[] = {std::numeric_limits<Extended>::min(),
                           std::numeric_limits<Extended>::max(),
                           -std::numeric_limits<Extended>::min()};
  const char* leads[] = {" 3.3621031431120", " 1.1897314953572", "-3.3621031431120"};
  const char* exponents[] = {"E-4932", "E+4932", "E-4932"};
  for (int i = 0; i < 3; ++i) {
    const Text text = NumberToText(ends[i], kPlace);
    EXPECT_EQ(text.substr(0, 16), leads[i]) << text;
    EXPECT_EQ(text.substr(text.size() - 6), exponents[i]) << text;
  }
}

TEST(NumberToText, InfinityAndNaNRaiseError6AtThePlaceGiven) {
  const Extended bad[] = {std::numeric_limits<Extended>::infinity(),
                          -std::numeric_limits<Extended>::infinity(),
                          std::numeric_limits<Extended>::quiet_NaN()};
  for (Extended value : bad) {
    try {
      NumberToText(value, kPlace);
      ADD_FAILURE() << "no error for " << value;
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.errorNumber(), 6) << value;
      EXPECT_EQ(e.failPosition(), 1234) << value;
    }
  }
}

TEST(NumberToPaddedText, AddsOneBlank) {
  EXPECT_EQ(NumberToPaddedText(1234, kPlace), " 1234 ");
  EXPECT_EQ(NumberToPaddedText(-0.5L, kPlace), "-.5 ");
  EXPECT_EQ(NumberToPaddedText(1e16L, kPlace), " 1E+016 ");
}

TEST(NumberToText, EveryWholeNumberUpTo2To24PrintsItsDigits) {
  char digits[16];
  for (std::uint32_t i = 0; i <= (1u << 24); ++i) {
    const auto [end, status] = std::to_chars(digits, digits + sizeof digits, i);
    ASSERT_EQ(status, std::errc());
    std::string expected(" ");
    expected.append(digits, end);
    const Text text = NumberToText(static_cast<Number>(i), kPlace);
    if (text != expected) {
      FAIL() << i << " gave \"" << text << "\"";
    }
  }
}

// The text written into a room of the caller's is the text NumberToText
// gives, in every form; the room can be used again.
TEST(WriteNumberText, WritesTheTextIntoTheRoomGiven) {
  const Row rows[] = {
      {12, " 12"},
      {-4500, "-4500"},
      {0, " 0"},
      {0.5L, " .5"},
      {1e16L, " 1E+016"},
      {0x1p52L - 1, " 4503599627370495"},
      {-0x1.fffffep127L, "-3.402823466385289E+038"},
  };
  NumberTextRoom room;
  for (const Row& row : rows) {
    EXPECT_EQ(WriteNumberText(row.value, room, kPlace), row.text) << "value " << Hex(row.value);
  }
}

}  // namespace
