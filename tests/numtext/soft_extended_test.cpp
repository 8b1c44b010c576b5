// The software double-extended type on its own, on every processor: the
// cases where rounding, the range's edges and the NaN rules decide the bits,
// each result worked out by hand. The x87 comparison over random operands is
// soft_extended_differential_test.cpp.
#include "numtext/soft_extended.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// The top bit of signExponent is the sign and the other 15 hold the exponent plus 0x3fff. The
// significand shows its leading 1 as bit 63, so a value is significand x 2^(exponent field -
// 0x3fff - 63). For kOne that is 2^63 x 2^-63.
struct Bits {
  std::uint16_t signExponent;
  std::uint64_t significand;
};

SoftExtended Of(Bits bits) { return SoftExtended::FromBits(bits.signExponent, bits.significand); }

// Sign and exponent field, significand: the bits as the x87 format holds them.
constexpr Bits kOne{0x3fff, 0x8000000000000000};
constexpr Bits kHalf{0x3ffe, 0x8000000000000000};
constexpr Bits kThreeQuarters{0x3ffe, 0xc000000000000000};
constexpr Bits kOneAndAHalf{0x3fff, 0xc000000000000000};
// Exponent field 0x403e is 0x3fff + 63, which cancels the 63 fraction places: the value is the
// significand itself, read as a whole number.
constexpr Bits kTwoTo64Less1{0x403e, 0xffffffffffffffff};
constexpr Bits kTwoToMinus64{0x3fbf, 0x8000000000000000};  // half a unit of 1
constexpr Bits kZero{0x0000, 0};
constexpr Bits kMinusZero{0x8000, 0};
// Field 0 has the same scale as field 1, so one unit here is 2^(1 - 16383 - 63) = 2^-16445. That
// is why the largest subnormal plus this one lands exactly on kSmallestNormal.
constexpr Bits kSmallestSubnormal{0x0000, 1};
constexpr Bits kLargestSubnormal{0x0000, 0x7fffffffffffffff};
constexpr Bits kSmallestNormal{0x0001, 0x8000000000000000};
constexpr Bits kLargest{0x7ffe, 0xffffffffffffffff};
constexpr Bits kInfinity{0x7fff, 0x8000000000000000};
constexpr Bits kMinusInfinity{0xffff, 0x8000000000000000};
// The sign bit is set, so a NaN made by an invalid operation is told apart from a positive one.
constexpr Bits kDefaultNaN{0xffff, 0xc000000000000000};
constexpr Bits kQuietNaN1{0x7fff, 0xc000000000000001};
constexpr Bits kMinusQuietNaN2{0xffff, 0xc000000000000002};
// Bit 62 is clear, which makes the NaN signalling. Quieting sets that bit and keeps the rest:
// 0xa... becomes 0xe....
constexpr Bits kSignallingNaN{0x7fff, 0xa000000000000000};
constexpr Bits kSignallingNaNQuieted{0x7fff, 0xe000000000000000};

// Compares the stored fields and not the values, since == holds +0 equal to -0 and a NaN unequal
// to itself. Both fields are checked even if the first differs, and `what` names the row that
// failed.
void ExpectBits(SoftExtended got, Bits expected, const char* what) {
  EXPECT_EQ(got.signExponent(), expected.signExponent) << what << ": got " << got;
  EXPECT_EQ(got.significand(), expected.significand) << what << ": got " << got;
}

TEST(SoftExtended, ArithmeticRoundsOnceToNearestTiesToEven) {
  struct Row {
    const char* what;
    char operation;
    Bits a, b, result;
  };
  // Ties need an exact half below the last bit kept, so neighbouring rows differ by one unit to
  // show the choice. In the square of 2^64 - 1, the top 64 bits are 2^64 - 2, scaled by 2^64. The
  // leading bit then weighs 2^127, and 0x3fff + 127 gives the field 0x407e.
  const Row rows[] = {
      {"1 + half a unit: the tie goes to the even 1", '+', kOne, kTwoToMinus64, kOne},
      {"(1 + a unit) + half a unit: the tie goes to the even 1 + 2 units",
       '+',
       {0x3fff, 0x8000000000000001},
       kTwoToMinus64,
       {0x3fff, 0x8000000000000002}},
      {"1 + just above half a unit rounds up",
       '+',
       kOne,
       {0x3fbf, 0x8000000000000001},
       {0x3fff, 0x8000000000000001}},
      {"1 - half a unit is exact", '-', kOne, kTwoToMinus64, {0x3ffe, 0xffffffffffffffff}},
      {"x - x is +0", '-', kOneAndAHalf, kOneAndAHalf, kZero},
      {"-0 + -0 is -0", '+', kMinusZero, kMinusZero, kMinusZero},
      {"+0 + -0 is +0", '+', kZero, kMinusZero, kZero},
      {"the largest subnormal and the smallest one make the smallest normal", '+',
       kLargestSubnormal, kSmallestSubnormal, kSmallestNormal},
      {"the largest doubled overflows to infinity", '+', kLargest, kLargest, kInfinity},
      {"infinity - infinity is the default NaN", '-', kInfinity, kInfinity, kDefaultNaN},
      {"(2^64 - 1)^2 = 2^128 - 2^65 + 1 keeps its top 64 bits",
       '*',
       kTwoTo64Less1,
       kTwoTo64Less1,
       {0x407e, 0xfffffffffffffffe}},
      {"half the smallest normal is a subnormal, exact",
       '*',
       kSmallestNormal,
       kHalf,
       {0x0000, 0x4000000000000000}},
      {"half the smallest subnormal: the tie goes to the even 0", '*', kSmallestSubnormal, kHalf,
       kZero},
      {"three quarters of the smallest subnormal rounds up to it", '*', kSmallestSubnormal,
       kThreeQuarters, kSmallestSubnormal},
      {"one and a half smallest subnormals: the tie goes to the even 2",
       '*',
       kSmallestSubnormal,
       kOneAndAHalf,
       {0x0000, 2}},
      {"0 x infinity is the default NaN", '*', kZero, kInfinity, kDefaultNaN},
      {"1/3 = 0.0101...: the bits below the last are 1010..., up",
       '/',
       kOne,
       {0x4000, 0xc000000000000000},
       {0x3ffd, 0xaaaaaaaaaaaaaaab}},
      {"-1/0 is minus infinity", '/', {0xbfff, 0x8000000000000000}, kZero, kMinusInfinity},
      {"0/0 is the default NaN", '/', kZero, kZero, kDefaultNaN},
      {"a quiet NaN and a number give that NaN", '+', kQuietNaN1, kOne, kQuietNaN1},
      {"a signalling NaN comes out quiet", '*', kOne, kSignallingNaN, kSignallingNaNQuieted},
      {"a quiet NaN wins over a signalling one", '+', kSignallingNaN, kQuietNaN1, kQuietNaN1},
      {"between quiet NaNs the larger significand wins, with its sign", '-', kQuietNaN1,
       kMinusQuietNaN2, kMinusQuietNaN2},
      {"between equal significands the positive NaN wins",
       '/',
       {0xffff, 0xc000000000000001},
       kQuietNaN1,
       kQuietNaN1},
  };
  for (const Row& row : rows) {
    const SoftExtended a = Of(row.a);
    const SoftExtended b = Of(row.b);
    // Any character other than '+', '-' and '*' divides, so a mistyped operation in a row would be
    // tested as a division.
    const SoftExtended result = row.operation == '+'   ? a + b
                                : row.operation == '-' ? a - b
                                : row.operation == '*' ? a * b
                                                       : a / b;
    ExpectBits(result, row.result, row.what);
  }
}

TEST(SoftExtended, ScalingByPowersOfTwoRoundsIntoTheSubnormals) {
  struct Row {
    const char* what;
    Bits x;
    int n;
    Bits result;
  };
  // 1 is 2^63 units of 2^-63, and the smallest subnormal is 2^-16445, so the shifts around -16445
  // decide the last bit. For 1.5 x 2^-16446 the exact result is 0.75 of that unit, which rounds to
  // 1. The shift by -1000000 takes the exponent far outside its 15 bits, where a sum cut to the
  // field would wrap.
  const Row rows[] = {
      {"1 x 2^-16445 is the smallest subnormal", kOne, -16445, kSmallestSubnormal},
      {"1 x 2^-16446, half of it: the tie goes to 0", kOne, -16446, kZero},
      {"1.5 x 2^-16446, three quarters of it: up", kOneAndAHalf, -16446, kSmallestSubnormal},
      {"1 x 2^16384 overflows", kOne, 16384, kInfinity},
      {"far beyond the range, down", kOne, -1000000, kZero},
      {"a subnormal scaled up becomes normal", kSmallestSubnormal, 16445, kOne},
  };
  for (const Row& row : rows) ExpectBits(ScaleByTwoPower(Of(row.x), row.n), row.result, row.what);
}

TEST(SoftExtended, ConversionsAndWholeNumbers) {
  EXPECT_EQ(NearestInt64(Of({0x403e, 0x8000000000000000})),
            std::numeric_limits<std::int64_t>::min())
      << "2^63 has no int64: the indefinite value";
  // A NaN gives the same value as an overflow, so a caller cannot tell either from a true -2^63 by
  // the result alone.
  EXPECT_EQ(NearestInt64(Of(kDefaultNaN)), std::numeric_limits<std::int64_t>::min());
  // Field 0xc000 is the sign with exponent 1, and 0xa... is 1.25, so the operand is -1.25 x 2 =
  // -2.5.
  EXPECT_EQ(NearestInt64(Of({0xc000, 0xa000000000000000})), -2) << "-2.5 to the even -2";
  EXPECT_EQ(NearestInt64(Of({0x4000, 0xe000000000000000})), 4) << "3.5 to the even 4";
  ExpectBits(Floor(Of(kMinusZero)), kMinusZero, "floor of -0");
  // Floor goes towards minus infinity, so even the tiniest negative value becomes -1 and not -0.
  ExpectBits(Floor(Of({0x8000, 1})), {0xbfff, 0x8000000000000000},
             "floor of minus the smallest subnormal");
  // With exponent 62 the last significand bit weighs 1/2, so the floor only clears that bit.
  ExpectBits(Floor(Of({0x403d, 0xffffffffffffffff})), {0x403d, 0xfffffffffffffffe},
             "2^63 - 1/2 loses its half");
  ExpectBits(NearestInteger(Of({0xbffe, 0x8000000000000000})), kMinusZero, "-0.5 to the even -0");
  ExpectBits(NearestInteger(Of({0x403d, 0xffffffffffffffff})), {0x403e, 0x8000000000000000},
             "2^63 - 1/2 to the even 2^63, a carry into the exponent");

  // Copies the bytes out, because comparing floats would not show a NaN's payload.
  const auto singleBits = [](float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
  };
  // Below the leading 1, the significand starts 11, which fills the top two of the single's 23
  // fraction bits: 0xff800000 + 0x600000.
  EXPECT_EQ(singleBits(ToSingle(Of({0xffff, 0xe000000000000000}))), 0xffe00000u)
      << "a NaN keeps its top payload";
  EXPECT_EQ(singleBits(ToSingle(Of({0x3f69, 0x8000000000000000}))), 0u)
      << "2^-150: the tie goes to 0";
  EXPECT_EQ(singleBits(ToSingle(Of({0x3f69, 0x8000000000000001}))), 1u) << "just above 2^-150: up";
  // The magnitude 2^63 is beyond the largest int64, so the conversion cannot rely on negating the
  // argument as a signed number.
  ExpectBits(SoftExtended(std::numeric_limits<std::int64_t>::min()), {0xc03e, 0x8000000000000000},
             "-2^63");
  // A single's subnormal is a normal number here, as the exponent range is wider, so its leading 1
  // moves up to bit 63.
  ExpectBits(SoftExtended(std::numeric_limits<float>::denorm_min()), {0x3f6a, 0x8000000000000000},
             "2^-149");
}

TEST(SoftExtended, ComparesAsIeeeDoes) {
  EXPECT_TRUE(Of(kZero) == Of(kMinusZero));
  EXPECT_FALSE(Of(kMinusZero) < Of(kZero));
  EXPECT_FALSE(Of(kQuietNaN1) == Of(kQuietNaN1));
  // A NaN is unordered: both < and >= are false, so >= may not be computed as the negation of <.
  EXPECT_FALSE(Of(kQuietNaN1) < Of(kInfinity) || Of(kQuietNaN1) >= Of(kInfinity));
  EXPECT_TRUE(Of(kMinusInfinity) < Of({0xfffe, 0xffffffffffffffff}));
  EXPECT_TRUE(Of(kLargestSubnormal) < Of(kSmallestNormal));
  // Below zero the larger significand is the smaller value: -2 units come before -1 unit.
  EXPECT_TRUE(Of({0x8000, 2}) < Of({0x8000, 1}));
}

}  // namespace
