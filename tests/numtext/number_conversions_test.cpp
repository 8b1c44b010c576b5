#include "numtext/number_conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "numtext/text_to_number.h"
#include "support/hex.h"

namespace {

constexpr FailPlace kPlace{4711};

template <typename Convert>
void ExpectOverflowAtPlace(Convert convert, Extended x) {
  try {
    convert(x);
    ADD_FAILURE() << "no error for " << Hex(x);
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.errorNumber(), 6) << Hex(x);
    EXPECT_EQ(e.failPosition(), 4711) << Hex(x);
  }
}

TEST(StoreNumber, RoundsToNearestTiesToEven) {
  struct Row {
    Extended x;
    Number stored;
  };
  const Row rows[] = {
      {0x1p24L + 1, 0x1p24f},                       // 2^24 + 1: the tie goes to the even 2^24
      {0x1p24L + 3, 0x1p24f + 4},                   // 2^24 + 3: the tie goes to the even 2^24 + 4
      {1 + 0x1p-24L, 1.0f},                         // half a unit above 1
      {0x1.000001000000001p0L, 0x1.000002p0f},      // just above half a unit above 1
      {0xc.ccccccccccccccdp-7L, 0x1.99999ap-4f},    // the value of the text 0.1
      {-0xc.5851eb851eb851fp0L, -0x1.8b0a3ep3f},    // minus the value of the text 12.345
      {0x1.fffffep127L, 0x1.fffffep127f},           // the largest single-precision value
      {0xf.fffff7fffffffffp124L, 0x1.fffffep127f},  // just below the tie above it
      {-0xf.fffff7fffffffffp124L, -0x1.fffffep127f},
      {0x1p-126L, 0x1p-126f},                   // the smallest normal
      {0x1p-149L, 0x1p-149f},                   // the smallest subnormal
      {0x1.8p-149L, 0x1p-148f},                 // a tie between subnormals goes to the even one
      {0x1.0000000000000002p-150L, 0x1p-149f},  // just above half the smallest subnormal
      {0x1p-150L, 0.0f},                        // half the smallest subnormal: to the even zero
      {-0x1p-151L, -0.0f},
      {-0.0L, -0.0f},
  };
  for (const Row& row : rows) {
    const Number stored = StoreNumber(row.x, kPlace);
    EXPECT_EQ(stored, row.stored) << Hex(row.x);
    EXPECT_EQ(std::signbit(stored), std::signbit(row.stored)) << Hex(row.x);
  }
}

TEST(StoreNumber, BeyondTheLargestFloatRaisesError6AtThePlaceGiven) {
  const auto store = [](Extended x) { return StoreNumber(x, kPlace); };
  ExpectOverflowAtPlace(store, 0x1.ffffffp127L);  // the tie above the largest float rounds up
  ExpectOverflowAtPlace(store, -0x1.ffffffp127L);
  ExpectOverflowAtPlace(store, TextToNumber("1E39").value);
  ExpectOverflowAtPlace(store, TextToNumber("1E306").value);
  ExpectOverflowAtPlace(store, std::numeric_limits<Extended>::infinity());
  ExpectOverflowAtPlace(store, std::numeric_limits<Extended>::quiet_NaN());
}

TEST(NumberToInteger, RoundsToNearestTiesToEven) {
  struct Row {
    Extended x;
    std::int16_t integer;
  };
  const Row rows[] = {
      {2.5L, 2},      {3.5L, 4},         {-2.5L, -2},      {0.5L, 0},           {1.5L, 2},
      {-0.5L, 0},     {2.4999L, 2},      {2.5001L, 3},     {-7.75L, -8},        {255, 255},
      {32767, 32767}, {32767.4L, 32767}, {-32768, -32768}, {-32768.5L, -32768},  // ties to the even
                                                                                 // -32768
  };
  for (const Row& row : rows) {
    EXPECT_EQ(NumberToInteger(row.x, kPlace), row.integer) << Hex(row.x);
  }
}

TEST(NumberToInteger, OutsideSixteenBitsRaisesError6AtThePlaceGiven) {
  const auto convert = [](Extended x) { return NumberToInteger(x, kPlace); };
  for (Extended x : std::initializer_list<Extended>{
           32767.5L, 32768.0L, -32768.6L, -32769.0L, 1e10L, -1e30L,
           std::numeric_limits<Extended>::infinity(), std::numeric_limits<Extended>::quiet_NaN()}) {
    ExpectOverflowAtPlace(convert, x);
  }
}

TEST(FloorNumber, RoundsTowardMinusInfinity) {
  struct Row {
    Extended x;
    Extended floor;
  };
  const Row rows[] = {
      {12.7L, 12},
      {-0.5L, -1},
      {3, 3},
      {-3, -3},
      {0x1.966666p3f, 12},        // 12.7 as the line limit is stored
      {0x1p40L + 0.5L, 0x1p40L},  // beyond 16 bits, kept in the double-extended format
      {-0x1p62L - 0.5L, -0x1p62L - 1},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(FloorNumber(row.x), row.floor) << Hex(row.x);
  }
}

}  // namespace
