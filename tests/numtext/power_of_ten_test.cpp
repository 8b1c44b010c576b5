#include "numtext/power_of_ten.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "support/hex.h"

namespace {

TEST(PowerOfTen, ZeroToEighteenAreExact) {
  const std::uint64_t expected[] = {1ULL,
                                    10ULL,
                                    100ULL,
                                    1000ULL,
                                    10000ULL,
                                    100000ULL,
                                    1000000ULL,
                                    10000000ULL,
                                    100000000ULL,
                                    1000000000ULL,
                                    10000000000ULL,
                                    100000000000ULL,
                                    1000000000000ULL,
                                    10000000000000ULL,
                                    100000000000000ULL,
                                    1000000000000000ULL,
                                    10000000000000000ULL,
                                    100000000000000000ULL,
                                    1000000000000000000ULL};
  for (int n = 0; n <= 18; ++n) {
    EXPECT_EQ(PowerOfTen(static_cast<std::int16_t>(n)), static_cast<Extended>(expected[n]))
        << "10^" << n;
  }
}

// Outside 0..18 the power comes from log2 10 and exp2, and its error grows
// with n: t = n log2 10 is rounded to 64 bits (half a unit, at most
// |t| 2^-64) after a constant that is itself off by up to 2^-64 relative, so
// 2^t is off by up to about ln 2 x 1.3 x |t| x 2^-64 relative, plus a few
// units for the rounded steps after it.
TEST(PowerOfTen, OtherExponentsComeCloseToTheTruePower) {
  struct Row {
    int n;
    Extended nearest;  // 10^n correctly rounded to the double-extended format
  };
  const Row rows[] = {
      {-1, 0xc.ccccccccccccccdp-7L},      {-2, 0xa.3d70a3d70a3d70ap-10L},
      {-3, 0x8.3126e978d4fdf3bp-13L},     {-7, 0xd.6bf94d5e57a42bcp-27L},
      {-16, 0xe.69594bec44de15bp-57L},    {-18, 0x9.392ee8e921d5d07p-63L},
      {-23, 0xc.16d9a0095928a27p-80L},    {-45, 0xb.6b00d69bb55c8d1p-153L},
      {-306, 0xb.3c4f1ba87bc8697p-1020L}, {19, 0x8.ac7230489e8p+60L},
      {20, 0xa.d78ebc5ac62p+63L},         {22, 0x8.78678326eac9p+70L},
      {23, 0xa.968163f0a57b4p+73L},       {38, 0x9.6769950b50d88f4p+123L},
      {306, 0xb.6472e511c81471ep+1013L},
  };
  for (const Row& row : rows) {
    const Extended got = PowerOfTen(static_cast<std::int16_t>(row.n));
    const Extended t = Magnitude(row.n * 3.3219280948873623478L);
    const Extended allowed = (t + 8) * 0x1p-64L;
    EXPECT_LE(Magnitude(got - row.nearest) / row.nearest, allowed)
        << "10^" << row.n << " gave " << Hex(got) << ", nearest is " << Hex(row.nearest);
  }
}

TEST(PowerOfTen, NeighbouringPowersDifferByTen) {
  // A wrong split of t into its whole part and fraction shows up as a factor of 2.
  for (int n = -1; n >= -60; --n) {
    const Extended power = PowerOfTen(static_cast<std::int16_t>(n));
    const Extended next = PowerOfTen(static_cast<std::int16_t>(n + 1));
    EXPECT_NEAR(static_cast<double>(next / power), 10.0, 1e-15) << "10^" << n;
  }
}

// The bits that the steps give, each step evaluated apart from this code
// (with exact rationals and 300-bit 2^x): t = n log2 10 rounded, i its
// whole part, h = 2^((t - i)/2) rounded, then h x h rounded and scaled by
// 2^i with one rounding. They are the same on every processor.
TEST(PowerOfTen, OtherExponentsHaveTheBitsOfTheirSteps) {
  struct Row {
    int n;
    Extended bits;
  };
  const Row rows[] = {
      {-1, 0xc.ccccccccccccccep-7L},
      {-2, 0xa.3d70a3d70a3d70bp-10L},
      {-3, 0x8.3126e978d4fdf4p-13L},
      {-7, 0xd.6bf94d5e57a42c6p-27L},
      {-14, 0xb.424dc35095cd81ep-50L},
      {-16, 0xe.69594bec44de166p-57L},
      {-18, 0x9.392ee8e921d5d09p-63L},
      {-23, 0xc.16d9a0095928a19p-80L},
      {-44, 0xe.45c10c42a2b3aebp-150L},
      {-45, 0xb.6b00d69bb55c8b8p-153L},
      {-306, 0xb.3c4f1ba87bc867dp-1020L},
      {19, 0x8.ac7230489e8p+60L},
      {20, 0xa.d78ebc5ac620005p+63L},
      {22, 0x8.78678326eac9008p+70L},
      {23, 0xa.968163f0a57b40cp+73L},
      {37, 0xf.0bdc21abb48db1dp+119L},
      {38, 0x9.6769950b50d88f6p+123L},
      {306, 0xb.6472e511c814736p+1013L},
      {4932, 0xd.72cb2a95c7edd3ap+16380L},
      {-4940, 0x0.000000663278e62p-16385L},
      {-4951, 0.0L},
  };
  for (const Row& row : rows) {
    const Extended got = PowerOfTen(static_cast<std::int16_t>(row.n));
    EXPECT_EQ(got, row.bits) << "10^" << row.n << " gave " << Hex(got) << ", the steps give "
                             << Hex(row.bits);
  }
}

// Every exponent, in the software type and in the x87 type.
TEST(PowerOfTen, TheSoftwareTypeGivesTheX87BitsForEveryExponent) {
  if (std::numeric_limits<long double>::digits != 64)
    GTEST_SKIP() << "long double is not the x87 format here";
  int mismatches = 0;
  for (int n = std::numeric_limits<std::int16_t>::min();
       n <= std::numeric_limits<std::int16_t>::max(); ++n) {
    const long double hardware = PowerOfTenIn<long double>(static_cast<std::int16_t>(n));
    const SoftExtended soft = PowerOfTenIn<SoftExtended>(static_cast<std::int16_t>(n));
    const SoftExtended hardwareBits(hardware);  // the same bits, copied
    if (soft.signExponent() == hardwareBits.signExponent() &&
        soft.significand() == hardwareBits.significand()) {
      continue;
    }
    if (++mismatches <= 10)
      ADD_FAILURE() << "10^" << n << ": software " << soft << ", x87 " << hardwareBits;
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
